#pragma once
// The classic estimation of the oscillating PT2 model Ks / (1 + 2 D T p + T^2 p^2) from the extrema
// of the measured step response: their heights give the final value and the damping, their
// spacing or the crossings with the final value the half period. Three options choose between
// the formulas (ModelSettings::periodisch_Ks, periodisch_Tx, periodisch_D); the estimate leaves a
// hint about its accuracy in ModelResult::Hints.
//
// pi is 3.14159 throughout, and squares are taken with RaiseToPower(x, 2).

#include "qvxview/analysis/identification.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

inline const QString kPeriodicOutputRejectedText =
    QStringLiteral("Der Ausgang kann nicht als period. Verlauf akzeptiert werden.");
inline const QString kNoSettlingText = QStringLiteral("Der Ausgang ist wahrscheinlich ohne Ausgleich !");
inline const QString kSettledHintPrefix = QStringLiteral("Maximale Abweichung von gemitteltem Ks: ");
inline const QString kThreeExtremaHint =
    QStringLiteral("Ks wird aus Hüllkurve berechnet mit nur 3 Extrema: Ks & D ungenau !");
inline const QString kTwoExtremaHint =
    QStringLiteral("Ks wird aus Hüllkurve berechnet mit nur 2 Extrema: Ks & D sehr ungenau !");
inline const QString kLargeDampingHint = QStringLiteral("D relativ groß -> D & T ungenau !");
inline const QString kEstimatedDampingHint = QStringLiteral("D und T nur geschätzt !");

constexpr long double kPi = 3.14159L;

/// The extrema of a response: e[0] the largest value, then alternately minimum, maximum, minimum,
/// maximum, minimum; `count` of them confirmed (2..6), or 0 when no trough follows the maximum.
struct PeriodicExtrema {
    std::array<std::int32_t, 6> e{};
    std::array<int, 6> i{}; // their samples
    int count = 0;
};
/// The maximum (its first sample), the first trough (the running minimum up to the first sample
/// above it, before sample 1200), then up to four further extrema, each confirmed at a turn whose
/// next sample is not 0; the search stops at the first extremum not confirmed.
PeriodicExtrema findPeriodicExtrema(const CurveSamples& y);

/// Accepts the output as a decaying oscillation and sets Ks, D, T1 and Hints. Rejects, with
/// "Der Ausgang kann nicht als period. Verlauf akzeptiert werden.", a response without a trough
/// and one whose formulas have no value (a final value or input step of 0, an amplitude ratio of
/// 0 or of magnitude 1, a damping of 1 or more); with "Der Ausgang ist wahrscheinlich ohne
/// Ausgleich !" a second maximum at least as high as the first.
bool AnalysePeriodicResponse(ModelIdentification& id);

/// The classic estimation of type 1: the input check, the analysis, then (both accepted)
/// IdentifyOk, T1 := 100 when it came out as 0, the redraw and the simulation.
void EstimatePeriodicPT2(ModelIdentification& id);

} // namespace qvxview
