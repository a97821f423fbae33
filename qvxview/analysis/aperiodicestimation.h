#pragma once
// The classic estimation of the aperiodic proportional models (PT1 with dead time, PT2 with two
// time constants, PTn) from characteristic values of the measured step response: the inflection
// tangent, and the times at which the response reaches 10, 30, 50, 70 and 90 per cent of its
// rise, turned into parameters through the stored tables below.
//
// The tables hold their values as 48-bit reals, as printed, anomalies included: row t10/t50 of
// the PT2 ratios ends 0.226, 0.288, and column 11 of the PT2 t50 times holds 9.673.

#include "qvxview/analysis/identification.h"

#include <array>
#include <cstdint>
#include <span>

namespace qvxview {

/// Ratios of crossing times over T1/T2 = 1..16: rows t30/t70, t10/t90, t10/t70, t10/t50, t10/t30.
const std::array<std::array<double, 16>, 5>& PT2RatioTable();
/// The crossing times t10, t30, t50, t70, t90 divided by T2, over T1/T2 = 1..16.
const std::array<std::array<double, 16>, 5>& PT2TimeTable();
/// A linear fit value = a x + b.
struct LinearFit {
    double a = 0;
    double b = 0;
};
/// Per row of PT2RatioTable three fits of the ratio over the column index beyond 16.
const std::array<std::array<LinearFit, 3>, 5>& PT2RatioFits();
/// Per row of PT2TimeTable three fits of time/T2 over m = T1/T2: 17..20, 21..25, 26..50.
const std::array<std::array<LinearFit, 3>, 5>& PT2TimeFits();
/// Ratios of crossing times over the order n = 1..10: t90/t10, t70/t10, t90/t30, t50/t10,
/// t90/t50, t70/t30, t30/t10, t90/t70, t50/t30, t70/t50.
const std::array<std::array<double, 10>, 10>& PTnRatioTable();
/// The crossing times divided by T as functions of the order: index 0..4 for t10 .. t90.
long double PTnTimeFit(int index, long double order);

/// t10, t30, t50, t70, t90: sample intervals from the step sample (negative when the level is
/// crossed before it).
using CrossingTimes = std::array<std::int16_t, 5>;
/// The crossing times of the levels ys + p (ym - ys), p = 0.1, 0.3, 0.5, 0.7, 0.9: at the first
/// sample k above the level, k - leftDyn when it lies at least as near to the level as sample
/// k - 1, else k - 1 - leftDyn; a time of 0 is taken again at the next sample above the level.
CrossingTimes crossingTimes(const CurveSamples& y, int leftDyn, long double ys, long double ym);

/// The column (1-based) of a falling table row nearest to r: the first column c from 2 on whose
/// value lies below r, or c - 1 when that one is nearer; 0 when no value from column 2 on lies
/// below r.
int nearestColumn(std::span<const double> row, long double r);

/// What an estimator gives. `defined` is false when it would divide by a crossing time of 0 or
/// the PT2 ratio m lies above 50 (no normalized time): the estimate then fails without a message.
struct AperiodicEstimate {
    double T1 = 0; // held as 48-bit reals
    double T2 = 0;
    double Tt = 0;
    std::uint8_t n = 0;
    bool defined = true;
};

/// PT1 with dead time from the steepest rise: Tt where its tangent meets the start value; T1
/// from the tangent's rise to the maximum, or from the 63, 70 and 95 per cent times when the
/// steepest rise lies within the dead time.
AperiodicEstimate EstimatePT1Tt(const CurveSamples& y, int leftDyn, long double ys, long double ym);
/// PT2 with two time constants: the ratio m = T1/T2 from the five time ratios, T2 from the five
/// times and their normalized values at m.
AperiodicEstimate EstimatePT2Aperiodic(const CurveSamples& y, int leftDyn, long double ys, long double ym);
/// PTn: the order from the ten time ratios, T from the five times over their fits at the order.
AperiodicEstimate EstimatePTn(const CurveSamples& y, int leftDyn, long double ys, long double ym);

/// The classic estimation of type 2, 3 or 4: both checks, the gain from the maximum, the
/// estimator, the redraw, and the simulation when the parameters are sound. Degenerate
/// parameters (a time constant or an order of 0 or below, a negative dead time, an undefined
/// estimate) set IdentifyFailed without a message.
void EstimateAperiodic(ModelIdentification& id, int type);

} // namespace qvxview
