#pragma once
// The display transforms of a curve window ("&Normierung"): doubling the density of the first
// half of the course ("Interpolation", "Stretch"), keeping every n-th sample ("Compress"), and
// "&Reset", which returns the slot to the state of its load. They change the shown samples in
// place and the slot's scale fields; the samples as read stay untouched. The windows draw and
// move the cursor line; what the slot holds is decided here.

#include "qvxview/curves/curvestore.h"

#include <QString>

namespace qvxview {

/// The two ways of doubling the density.
constexpr int kExpandInterpolate = 1; // every second sample the rounded mean of its neighbours
constexpr int kExpandRepeat = 2;      // every sample twice

inline const QString kInterpolationRefusedText = QStringLiteral("Weitere Interpolation nicht möglich.");
inline const QString kStretchCommandRefusedText = QStringLiteral("Weiteres Strecken nicht möglich.");

/// Spreads samples 1..601 of every curve column 1..CurveCount over the 1200 positions: position
/// 2m - 1 takes sample m, position 2m sample m + 1 (repeat) or the mean of samples m and m + 1
/// rounded half to even (interpolate). Samples 602..1200 are dropped.
void ExpandSamples(PictureSlot& slot, int variant);

/// Whether a further doubling is possible: XSpan above 12.0 (seven doublings from 1200.0).
bool canDoubleDensity(const PictureSlot& slot);
/// One doubling: XSpan halved, ZoomLevel + 1, ExpandSamples.
void doubleDensity(PictureSlot& slot, int variant);
/// Where the cursor line goes after a doubling in the readout mode, from CursorX of the last
/// readout, ZoomLevel and CompressFactor (not wrapped yet).
int cursorColumnAfterDoubling(const PictureSlot& slot);

/// Keeps every factor-th sample of every curve column 1..CurveCount as samples 1..1200 div
/// factor, the rest 0; CompressFactor := factor, SampleCount := 1200 div factor (2..5).
void CompressSamples(PictureSlot& slot, int factor);

/// The slot's part of "&Reset", on the current slot: thin unjoined curves, the curve names and
/// count of the load (curves whose display-list name is "----" cleared), mode "zoom" left, the
/// normal view (StepWidth 2, XSpan 1200, no compression, no zoom), the value band from the
/// vertical scale, the zoom range, the sample count of the load, and PictureLoaded so that the
/// following ShowSampleRange (1, 1201) copies the samples as read. The vertical scale stays.
void ResetSlotView(CurveStore& store);
/// Where the cursor line goes after a Reset in the readout mode, from CursorX.
int cursorColumnAfterReset(const PictureSlot& slot);

/// BottomValue and TopValue from AbscissaPosition and ValueDivisor (the values on rows 410 and 10).
void deriveValueBand(PictureSlot& slot);

} // namespace qvxview
