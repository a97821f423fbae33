/*
 * Turns a measured step response into the parameters of a PT1Tt, PT2 or PTn model.
 * EstimateAperiodic drives the run: it checks the input step and the output curve, computes the
 * gain, calls one estimator and starts the simulation if the parameters hold up. The PT2 and PTn
 * estimators share one path: crossingTimes gives five times, their ratios are looked up with
 * nearestColumn, and the resulting ratio or order selects normalized times that scale the measured
 * ones. The PT1Tt estimator works from the steepest rise instead. The estimators report failure
 * through the returned struct, and only EstimateAperiodic writes to the identification state.
 */
#include "qvxview/analysis/aperiodicestimation.h"

#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/analysis/stepchecks.h"
#include "qvxview/curves/checked.h"

#include <cmath>

namespace qvxview {

namespace {

// Passes each literal through real48 once, so later comparisons and divisions use the 48-bit value
// rather than the closer double.
template <std::size_t Rows, std::size_t Cols>
std::array<std::array<double, Cols>, Rows> held(const double (&v)[Rows][Cols])
{
    std::array<std::array<double, Cols>, Rows> t{};
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < Cols; ++c)
            t[r][c] = real48(static_cast<long double>(v[r][c]));
    return t;
}

std::array<std::array<LinearFit, 3>, 5> heldFits(const double (&v)[5][6])
{
    std::array<std::array<LinearFit, 3>, 5> t{};
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t f = 0; f < 3; ++f)
            t[r][f] = {real48(static_cast<long double>(v[r][2 * f])), real48(static_cast<long double>(v[r][2 * f + 1]))};
    return t;
}

constexpr double kPT2Ratios[5][16] = {
    {0.454, 0.438, 0.422, 0.405, 0.393, 0.38, 0.372, 0.363, 0.358, 0.352, 0.348, 0.343, 0.34, 0.337, 0.3345, 0.332},
    {0.138, 0.128, 0.118, 0.107, 0.101, 0.094, 0.09, 0.086, 0.083, 0.08, 0.078, 0.076, 0.074, 0.072, 0.071, 0.07},
    {0.221, 0.21, 0.199, 0.187, 0.178, 0.169, 0.163, 0.157, 0.152, 0.147, 0.143, 0.14, 0.137, 0.134, 0.132, 0.13},
    {0.321, 0.31, 0.299, 0.288, 0.279, 0.269, 0.261, 0.254, 0.248, 0.242, 0.237, 0.232, 0.228, 0.224, 0.226, 0.288},
    {0.488, 0.479, 0.471, 0.462, 0.454, 0.446, 0.439, 0.431, 0.425, 0.419, 0.413, 0.408, 0.404, 0.399, 0.395, 0.391},
};

constexpr double kPT2Times[5][16] = {
    {0.3, 0.76, 0.937, 1.113, 1.261, 1.409, 1.543, 1.677, 1.804, 1.93, 2.051, 2.171, 2.288, 2.405, 2.5195, 2.634},
    {1.2, 1.587, 1.999, 2.41, 2.786, 3.162, 3.526, 3.89, 4.247, 4.604, 4.961, 5.317, 5.672, 6.027, 6.382, 6.737},
    {1.7, 2.456, 3.162, 3.868, 4.554, 5.24, 5.925, 6.61, 7.272, 7.984, 9.673, 9.362, 10.052, 10.742, 11.4235, 12.123},
    {2.2, 3.624, 4.79, 5.955, 7.136, 8.317, 9.509, 10.7, 11.9, 13.093, 14.293, 15.492, 16.693, 17.893, 19.0945, 20.296},
    {4.1, 5.939, 8.15, 10.361, 12.636, 14.91, 17.12, 19.489, 21.785, 24.08, 26.378, 28.675, 30.974, 33.273, 35.5735, 37.874},
};

// a and b of fit 1, fit 2, fit 3.
constexpr double kPT2RatioFits[5][6] = {
    {-0.0018, 0.361, -0.0012, 0.3488, -0.004, 0.3176},
    {-0.0012, 0.0894, -0.0007, 0.0795, -0.0003, 0.0616},
    {-0.0019, 0.1606, -0.0012, 0.146, -0.0008, 0.1223},
    {-0.0026, 0.2588, -0.0018, 0.2426, -0.0009, 0.198},
    {-0.0034, 0.4453, -0.0023, 0.4234, -0.0013, 0.365},
};

constexpr double kPT2TimeFits[5][6] = {
    {0.111, 0.858, 0.1096, 0.886, 0.1053, 0.994},
    {0.3553, 1.052, 0.3504, 1.15, 0.3566, 0.996},
    {0.691, 1.067, 0.6924, 1.039, 0.6922, 1.045},
    {1.2015, 1.072, 1.1966, 1.17, 1.19, 1.1704},
    {2.2968, 1.125, 2.2816, 1.429, 2.28, 1.702},
};

constexpr double kPTnRatios[10][10] = {
    {21.2, 7.3, 4.84, 3.84, 3.29, 2.94, 2.71, 2.43, 2.39, 2.28},
    {10, 4.44, 3.25, 2.65, 2.42, 2.21, 2.09, 1.98, 1.9, 1.83},
    {14.3, 3.51, 2.77, 2.4, 2.18, 2.05, 1.98, 1.86, 1.77, 1.72},
    {6.6, 3.16, 2.43, 2.11, 1.92, 1.8, 1.71, 1.65, 1.6, 1.55},
    {5, 2.37, 1.98, 1.81, 1.68, 1.58, 1.51, 1.44, 1.4, 1.38},
    {3.3, 2.21, 1.9, 1.74, 1.61, 1.53, 1.46, 1.4, 1.36, 1.33},
    {3.3, 2.07, 1.75, 1.58, 1.47, 1.42, 1.37, 1.35, 1.33, 1.3},
    {2.5, 1.6, 1.49, 1.4, 1.37, 1.33, 1.3, 1.27, 1.25, 1.24},
    {1.9, 1.51, 1.43, 1.35, 1.31, 1.27, 1.25, 1.23, 1.2, 1.19},
    {1.8, 1.4, 1.36, 1.3, 1.26, 1.23, 1.2, 1.18, 1.16, 1.15},
};

// PTn time fits: quadratic coefficient, linear coefficient, constant, for t10 .. t90.
constexpr double kPTnTimeFits[5][3] = {
    {0.018674, 0.487068, -0.47183},
    {0.008523, 0.776614, -0.47183},
    {0.0, 0.9985, -0.3187},
    {0.0, 1.127, 0.196},
    {0.0, 1.309, 1.2947},
};

constexpr long double kCrossingFractions[5] = {0.1L, 0.3L, 0.5L, 0.7L, 0.9L};

// Samples are counted from 1 here, as in the loops below, so k = 1 reads y[0].
std::int32_t at(const CurveSamples& y, int k)
{
    return y[static_cast<std::size_t>(checked::index(k, 1, kMaxSamples) - 1)];
}

// a / b, or nothing when the divisor is 0 (the estimate is then undefined).
bool divide(long double a, long double b, long double& out)
{
    if (b == 0)
        return false;
    out = a / b;
    // A non-finite quotient is refused too. By then out has been overwritten, so callers may use
    // it only after a true result.
    return std::isfinite(out);
}

// The PT2 ratio rows, ordered as the five ratios r1 .. r5 use them.
constexpr int kPT2RatioRowOf[5] = {4, 3, 2, 1, 0}; // t10/t30, t10/t50, t10/t70, t10/t90, t30/t70
// Limits on the extrapolated column x, not on the measured ratio: above the first the second fit
// is used, above the second the third.
constexpr double kPT2Fit1Limit = 21.0;
constexpr double kPT2Fit2Limit = 26.0;
constexpr int kPT2LargestRatio = 50;

} // namespace

const std::array<std::array<double, 16>, 5>& PT2RatioTable()
{
    // Built on the first call and then shared; the returned reference stays valid until the
    // program ends. The other table functions work the same way.
    static const auto t = held(kPT2Ratios);
    return t;
}

const std::array<std::array<double, 16>, 5>& PT2TimeTable()
{
    static const auto t = held(kPT2Times);
    return t;
}

const std::array<std::array<LinearFit, 3>, 5>& PT2RatioFits()
{
    static const auto t = heldFits(kPT2RatioFits);
    return t;
}

const std::array<std::array<LinearFit, 3>, 5>& PT2TimeFits()
{
    static const auto t = heldFits(kPT2TimeFits);
    return t;
}

const std::array<std::array<double, 10>, 10>& PTnRatioTable()
{
    static const auto t = held(kPTnRatios);
    return t;
}

// Evaluates the quadratic at a possibly fractional order. Index 2 at order 2 gives 0.9985 * 2 -
// 0.3187 = 1.6783.
long double PTnTimeFit(int index, long double order)
{
    static const auto fits = [] {
        std::array<std::array<double, 3>, 5> f{};
        for (std::size_t i = 0; i < 5; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                f[i][j] = real48(static_cast<long double>(kPTnTimeFits[i][j]));
        return f;
    }();
    const auto& f = fits[static_cast<std::size_t>(checked::index(index, 0, 4))];
    return f[0] * order * order + f[1] * order + f[2];
}

CrossingTimes crossingTimes(const CurveSamples& y, int leftDyn, long double ys, long double ym)
{
    CrossingTimes t{};
    for (std::size_t p = 0; p < t.size(); ++p) {
        // With ys = 100 and ym = 1100 the five levels are 200, 400, 600, 800 and 1000.
        const long double level = ys + kCrossingFractions[p] * (ym - ys);
        long long time = 0;
        // time doubles as the "not found yet" mark, so it is still 0 after the loop when no sample
        // exceeds the level.
        for (int k = 2; k <= kMaxSamples && time == 0; ++k) {
            if (at(y, k) > level) {
                // A tie goes to the later sample. For level 400 with 380 at k - 1 and 410 at k =
                // 60, the distances are 20 and 10, so with leftDyn = 50 the time is 10.
                const bool laterNearer = std::fabs(at(y, k - 1) - level) >= std::fabs(at(y, k) - level);
                time = laterNearer ? k - leftDyn : k - 1 - leftDyn;
            }
        }
        t[p] = checked::narrow<std::int16_t>(time);
    }
    return t;
}

int nearestColumn(std::span<const double> row, long double r)
{
    const int last = static_cast<int>(row.size());
    // Starting at column 2 guarantees a left neighbour to compare with. In the row 0.454, 0.438,
    // 0.422, r = 0.435 stops at column 3, but 0.438 is nearer and the result is 2. An r above the
    // whole row gives column 1, and an exact tie keeps the later column.
    for (int c = 2; c <= last; ++c) {
        const long double here = row[static_cast<std::size_t>(c - 1)];
        if (here < r) {
            const long double before = row[static_cast<std::size_t>(c - 2)];
            return std::fabs(r - before) < std::fabs(r - here) ? c - 1 : c;
        }
    }
    return 0;
}

AperiodicEstimate EstimatePT1Tt(const CurveSamples& y, int leftDyn, long double ys, long double ym)
{
    AperiodicEstimate e;
    // The steepest rise and the first sample where it occurs.
    std::int32_t d = 0;
    int kS = 0;
    for (int k = 2; k <= kMaxSamples; ++k) {
        const std::int32_t step = checked::sub(at(y, k), at(y, k - 1));
        // The strict comparison keeps the first of several equally steep steps; flat and falling
        // steps never count, so d stays 0 for a curve that never rises.
        if (step > d) {
            d = step;
            kS = k;
        }
    }
    long double ratio = 0;
    // d must be tested first: when it is 0, kS is still 0 too, and that is no valid sample number
    // for at().
    if (d == 0 || !divide(at(y, kS) - ys, d, ratio)) {
        e.defined = false;
        return e;
    }
    // Where the inflection tangent meets the start value.
    long double tt = static_cast<long double>(kS) - ratio - leftDyn + 1;
    // The tangent can meet the start value before the step, and a dead time cannot be negative.
    // With kS = 60, leftDyn = 50, a height of 400 above ys and d = 100, tt is 60 - 4 - 50 + 1 = 7.
    if (tt < 0)
        tt = 0;
    e.Tt = real48(tt);
    // Without the clamp this holds exactly when ratio exceeds 1, meaning the curve had already
    // left the start value before its steepest step. Continuing the example, 60 > 57, and a total
    // rise of 1000 gives T1 = 1000 / 100 = 10.
    if (kS > e.Tt + leftDyn) {
        e.T1 = real48((ym - ys) / d);
        return e;
    }
    // Counts samples from kS, not from the step. A level that is never exceeded yields 0, which
    // still enters the mean below.
    auto timeAfterSteepest = [&](long double fraction) {
        const long double level = ys + fraction * (ym - ys);
        for (int k = kS + 1; k <= kMaxSamples; ++k)
            if (at(y, k) > level)
                return static_cast<long double>(k - kS);
        return 0.0L;
    };
    const long double t63 = timeAfterSteepest(0.63L);
    const long double t70 = timeAfterSteepest(0.7L);
    const long double t95 = timeAfterSteepest(0.95L);
    // A first-order lag reaches 63 per cent after about T, 70 per cent after 1.2 T and 95 per cent
    // after 3 T, so each term is an estimate of T1. Times of 10, 12 and 30 all give 10.
    e.T1 = real48((t63 + t70 / 1.2L + t95 / 3.0L) / 3.0L);
    return e;
}

AperiodicEstimate EstimatePT2Aperiodic(const CurveSamples& y, int leftDyn, long double ys, long double ym)
{
    AperiodicEstimate e;
    const CrossingTimes t = crossingTimes(y, leftDyn, ys, ym);
    const long double t10 = t[0], t30 = t[1], t50 = t[2], t70 = t[3], t90 = t[4];
    long double r[5];
    // The chain stops at the first undefined quotient, so r is complete only once all five
    // divisions have succeeded.
    if (!divide(t10, t30, r[0]) || !divide(t10, t50, r[1]) || !divide(t10, t70, r[2]) || !divide(t10, t90, r[3]) ||
        !divide(t30, t70, r[4])) {
        e.defined = false;
        return e;
    }
    const auto& table = PT2RatioTable();
    const auto& fits = PT2RatioFits();
    long double sum = 0;
    for (int i = 0; i < 5; ++i) {
        const auto row = static_cast<std::size_t>(kPT2RatioRowOf[i]);
        long double x = nearestColumn(table[row], r[i]);
        if (x == 0) {
            // Beyond the table: extrapolated with the row's fits.
            const auto& f = fits[row];
            // Inverts ratio = a x + b, giving a fractional column. For t10/t30 = 0.37 the first
            // fit gives about 22.1, which is above 21; the second gives about 23.2, which is
            // within 26 and is kept.
            x = (r[i] - f[0].b) / f[0].a;
            if (x > kPT2Fit1Limit)
                x = (r[i] - f[1].b) / f[1].a;
            if (x > kPT2Fit2Limit)
                x = (r[i] - f[2].b) / f[2].a;
        }
        sum += x;
    }
    const long long m = checked::round(sum / 5);
    // defined stays true here; EstimateAperiodic rejects the result because its time constants are
    // 0.
    if (m <= 0)
        return e; // T1 = T2 = 0: the estimate fails
    if (m > kPT2LargestRatio) {
        e.defined = false;
        return e;
    }
    const auto& times = PT2TimeTable();
    const auto& timeFits = PT2TimeFits();
    long double t2sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        long double tau = 0;
        // The table has one column for each whole m up to 16; beyond that the fits take over. For
        // m = 18 the normalized t10 is 0.111 * 18 + 0.858 = 2.856.
        if (m <= 16) {
            tau = times[i][static_cast<std::size_t>(m - 1)];
        } else {
            const std::size_t fit = m <= 20 ? 0 : (m <= 25 ? 1 : 2);
            tau = timeFits[i][fit].a * m + timeFits[i][fit].b;
        }
        long double q = 0;
        if (!divide(t[i], tau, q)) {
            e.defined = false;
            return e;
        }
        t2sum += q;
    }
    e.T2 = real48(t2sum / 5);
    // Uses the already rounded T2, so T1 follows from the value that is actually returned.
    e.T1 = real48(m * static_cast<long double>(e.T2));
    return e;
}

AperiodicEstimate EstimatePTn(const CurveSamples& y, int leftDyn, long double ys, long double ym)
{
    AperiodicEstimate e;
    const CrossingTimes t = crossingTimes(y, leftDyn, ys, ym);
    const long double t10 = t[0], t30 = t[1], t50 = t[2], t70 = t[3], t90 = t[4];
    // Dividend and divisor of the ten ratios, in the order of the table's rows.
    const long double pairs[10][2] = {{t90, t10}, {t70, t10}, {t90, t30}, {t50, t10}, {t90, t50},
                                      {t70, t30}, {t30, t10}, {t90, t70}, {t50, t30}, {t70, t50}};
    const auto& table = PTnRatioTable();
    int orders = 0;
    for (std::size_t j = 0; j < 10; ++j) {
        long double r = 0;
        if (!divide(pairs[j][0], pairs[j][1], r)) {
            e.defined = false;
            return e;
        }
        // Column numbers are orders here: t90/t10 = 4 stops at 3.84 in column 4, which is nearer
        // than 4.84, and adds 4.
        orders += nearestColumn(table[j], r);
    }
    // The mean order keeps its fraction for the time fits, while n is rounded. A sum of 34 gives n
    // = 3, but the times are divided by the fits at 3.4.
    const long double nu = orders / 10.0L;
    e.n = static_cast<std::uint8_t>(checked::round(nu));
    long double sum = 0;
    for (int i = 0; i < 5; ++i) {
        long double q = 0;
        if (!divide(t[static_cast<std::size_t>(i)], PTnTimeFit(i, nu), q)) {
            e.defined = false;
            return e;
        }
        sum += q;
    }
    e.T1 = real48(sum / 5);
    return e;
}

void EstimateAperiodic(ModelIdentification& id, int type)
{
    IdentificationState& st = id.state;
    ModelResult& res = id.result;
    const bool inputOk = CheckInputStep(id);
    // Both checks run before either result is tested, so a rejected input step does not skip the
    // output check.
    const AperiodicOutputCheck out = CheckAperiodicOutput(id, st.OutputCurve);
    if (!inputOk || !out.accepted) {
        st.IdentifyFailed = true;
    } else {
        const std::int32_t du = checked::sub(st.InputLevelAfter, st.InputLevelBefore);
        // Output rise over input step: a rise from 100 to 1100 for an input going from 200 to 700
        // gives Ks = 2. The cast makes the subtraction run in long double.
        res.Ks = real48(checked::div<long double>(static_cast<long double>(out.maximum) - out.start, du));
        // Set once both checks have passed; the verdict on the estimated parameters goes into
        // IdentifyFailed alone.
        st.IdentifyOk = true;
        st.IdentifyFailed = false;
        const CurveSamples y = id.curve(st.OutputCurve);
        const int left = id.settings.LeftDyn;
        AperiodicEstimate e;
        switch (type) {
        case ModelType::PT2:
            e = EstimatePT2Aperiodic(y, left, out.start, out.maximum);
            res.T1 = e.T1;
            res.T2 = e.T2;
            // The parameters are stored before they are judged, so a failed estimate also replaces
            // the earlier values in the result.
            st.IdentifyFailed = !e.defined || res.T1 <= 0 || res.T2 <= 0;
            break;
        case ModelType::PTn:
            e = EstimatePTn(y, left, out.start, out.maximum);
            res.T1 = e.T1;
            res.n = e.n;
            st.IdentifyFailed = !e.defined || res.T1 <= 0 || res.n == 0;
            break;
        case ModelType::PT1Tt:
            e = EstimatePT1Tt(y, left, out.start, out.maximum);
            res.T1 = e.T1;
            res.Tt = e.Tt;
            st.IdentifyFailed = !e.defined || res.T1 <= 0 || res.Tt < 0;
            break;
        default:
            // Any other type ends as failed, with only the gain updated.
            st.IdentifyFailed = true;
            break;
        }
    }
    // Runs on failure as well, and before the simulation.
    id.redraw();
    if (!st.IdentifyFailed)
        SimulateModel(id);
}

} // namespace qvxview
