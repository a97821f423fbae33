#pragma once
// Drawing the curves of a picture slot into the picture of its curve window.
//
// Fixed picture geometry: plot column x = 1..600 lies on picture column x + 40 (41..640); the
// value axis is column 40, drawn from row 40 to row 449; a slot's value band puts BottomValue on
// row 410 and TopValue on row 10; the abscissa lies on row AbscissaPosition (45..445). The picture
// is the client area of a curve window of 670 x 500; the window shows it scaled when resized,
// the picture itself never changes its size.
//
// A value v becomes row A - ((v - BottomValue - (410 - A) x e) div e), with A the abscissa row and
// e = ValueDivisor div ZoomYFactor (1 when that is 0), in checked 32-bit integer arithmetic.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphcanvas.h"

#include <QString>

#include <array>
#include <vector>

namespace qvxview {

constexpr int kGraphPictureWidth = 662;
constexpr int kGraphPictureHeight = 470;
constexpr int kPlotColumns = 600;
constexpr int kValueAxisColumn = 40;
constexpr int kFirstPlotColumn = 41;
constexpr int kLastPlotColumn = 640;
constexpr int kFirstAbscissaRow = 45;
constexpr int kLastAbscissaRow = 445;

/// The drawing divisor: stored value units per row.
std::int32_t drawingDivisor(const PictureSlot& slot);
/// The picture row of a stored value.
std::int32_t valueToRow(const PictureSlot& slot, std::int32_t v);

/// One pixel of a curve at plot column x (nothing outside rows 1..444 or beyond column 600);
/// bold curves also set the pixel below.
void PlotCurvePoint(GraphCanvas& canvas, const PictureSlot& slot, int x, std::int32_t v, TColor colour);
/// A segment from plot column x to x + 1 in the canvas's pen (bold: once more one row lower).
void PlotCurveSegment(GraphCanvas& canvas, const PictureSlot& slot, int x, std::int32_t va, std::int32_t vb);

/// A tick of the value axis: its value in real units, its row and label (empty for values of
/// -999 and below); `shown` when the row lies within the abscissa rows 45..445.
struct ValueAxisTick {
    long long value = 0;
    long long row = 0;
    QString label;
    bool shown = false;
    int labelX = 0;
    int labelY = 0;
};
std::array<ValueAxisTick, 5> valueAxisTicks(const PictureSlot& slot);

/// A tick of the sample axis at picture column `column`; `labelDrawn` when its label is written
/// (columns above 50); the label of the last tick (column above 500) carries the x-axis text.
struct SampleAxisTick {
    int column = 0;
    QString label;
    bool labelDrawn = false;
    int labelX = 0;
    int labelY = 0;
};
std::vector<SampleAxisTick> sampleAxisTicks(const PictureSlot& slot);
/// Where the y-axis text stands: below the plot when the abscissa is on row 445, else top left.
void yAxisLabelPosition(const PictureSlot& slot, int& x, int& y);

/// Clears the picture, draws the value axis with its ticks and labels, then DrawGraphAxes.
void DrawGraphFrame(GraphCanvas& canvas, const PictureSlot& slot);
/// The abscissa line, its ticks and labels and the y-axis text.
void DrawGraphAxes(GraphCanvas& canvas, const PictureSlot& slot);

/// Variants of DrawSlotCurves.
constexpr int kDrawStretched = 2;   // the 600 samples from FirstSample, one per column
constexpr int kDrawFullWidth = 1;   // every second of samples 1..1200
/// The variant that keeps the view the slot shows (the readout stretch or the full width).
inline int currentDrawVariant(const PictureSlot& slot)
{
    return slot.StepWidth == 1 ? kDrawStretched : kDrawFullWidth;
}

/// Redraws every curve of the slot. Without `zoomCopy` (a curve window) the frame is drawn first
/// and the curves come from ShownData; with it (a zoom window) the caller has prepared the
/// picture and the curves come from the copy.
void DrawSlotCurves(GraphCanvas& canvas, const PictureSlot& slot, int variant, const SampleBlock* zoomCopy = nullptr);

/// Fills ShownData of the current slot with samples first..last-1 (from ReadData after a load,
/// Reset or scatter set-up, when PictureLoaded is set; otherwise shifted within ShownData, the rest
/// set to 0) and plots every second of them as points over a fresh frame; clears PictureLoaded.
void ShowSampleRange(GraphCanvas& canvas, CurveStore& store, int first, int last);

} // namespace qvxview
