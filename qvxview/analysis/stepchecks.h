#pragma once
// The checks every classic identification starts with: where the input step lies, the levels of
// input and output before and after it, the gain that follows, and whether the output is an
// aperiodic step response.
//
// A mean of samples is their checked 32-bit sum divided in floating point by their number and
// rounded (halves to even). Every sample index is checked: an output without data end (samples
// 1..1199 all 0) or one that ends before sample 10 stops the run with the range message.

#include "qvxview/analysis/identification.h"

#include <QString>

#include <cstdint>

namespace qvxview {

inline const QString kInputStepRejectedText =
    QStringLiteral("Der Eingang kann nicht als Sprungfunktion akzeptiert werden.");
inline const QString kAperiodicOutputRejectedText =
    QStringLiteral("Der Ausgang kann nicht als aperiod. Verlauf akzeptiert werden.");

/// The rounded mean of samples first..last of a curve (1-based); a range error for an index
/// outside 1..1200, an invalid operation for an empty range.
std::int32_t roundedMean(const CurveSamples& y, int first, int last);

/// Finds the step in the input (InputCurve, or the typed height of StepText with InputCurve 0)
/// and sets RightDyn (the output's last non-zero sample below 1200), LeftDyn (the step's
/// sample), the four levels and, when it accepts, Ks. A rejected input, and an input whose two
/// levels are equal (the gain has no divisor), shows "Der Eingang kann nicht als Sprungfunktion
/// akzeptiert werden." and gives false.
bool CheckInputStep(ModelIdentification& id);

/// The tolerance below the maximum that the samples after the peak may reach: 0 with
/// "Überschwingen zulassen" on, 0.05 with it off.
long double OvershootTolerance(const ModelSettings& settings);

struct AperiodicOutputCheck {
    bool accepted = false;
    double start = 0;     // sample 1 (held as 48-bit real)
    double maximum = 0;   // the largest sample (held as 48-bit real)
    std::int16_t peak = 1; // the first sample holding it
};
/// Accepts a curve (all 1200 rows) as an aperiodic step response: after its peak no non-zero
/// sample lies below maximum x (1 - tolerance), sample 8 has risen less than half way, sample 20
/// is not negative, and the maximum lies above the start. Otherwise shows "Der Ausgang kann
/// nicht als aperiod. Verlauf akzeptiert werden.".
AperiodicOutputCheck CheckAperiodicOutput(ModelIdentification& id, int curve);

/// True when the three ranges picked for the stepwise approximation can be computed over: each
/// within samples 1..1200 with its left border first, the dynamic range at least two samples
/// and ending before sample 1200.
bool pickedRangesUsable(const ModelSettings& settings);

/// The levels of the stepwise approximation from the picked ranges: input and output means over
/// the range before the step and the range after it (a typed step: 0 and its height), the input
/// level before 0 when both input levels are equal, then Ks = output rise / input step. An unset
/// or empty range shows "Der Bereich des Ausgleichsvorganges ist zu kurz.", an input step of 0
/// "Der Eingang kann nicht als Sprungfunktion akzeptiert werden."; both give false.
bool ComputeStepLevels(ModelIdentification& id);
/// ComputeStepLevels, then Ks for an integrating plant: the output's rise per sample interval
/// over the range after the step, (y(RightNachSp) - y(LeftNachSp)) / (RightNachSp - LeftNachSp),
/// per unit of input step. A range after the step of a single sample has no rise and is refused
/// like an input step of 0.
bool ComputeIntegratingStepLevels(ModelIdentification& id);

} // namespace qvxview
