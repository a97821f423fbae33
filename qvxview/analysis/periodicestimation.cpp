#include "qvxview/analysis/periodicestimation.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/analysis/stepchecks.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/numerichelpers.h"

#include <cmath>

namespace qvxview {

namespace {

constexpr long double kEndFraction = 0.15L;   // the settled end: the last 15 % of the recorded samples
constexpr long double kSettledBand = 0.05L;   // within 5 % of its mean
constexpr long double kLargeDamping = 0.65L;
constexpr long double kTimeScale = 100.0L;    // the envelope's times: sample / 100

std::int32_t at(const CurveSamples& y, int k)
{
    return y[static_cast<std::size_t>(checked::index(k, 1, kMaxSamples) - 1)];
}

bool reject(ModelIdentification& id, const QString& text)
{
    id.defaultCursor();
    ddc::showMessage(text, ddc::MsgIcon::Error);
    return false;
}

long double square(long double x)
{
    return RaiseToPower(static_cast<double>(x), 2.0);
}

// The damping from the ratio of two successive deviations from the final value; nothing for a
// ratio of 0 or of magnitude 1 (or one without a divisor), whose logarithm has no use here.
bool dampingOfRatio(long double num, long double den, long double& d)
{
    if (den == 0)
        return false;
    const long double r = num / den;
    if (r == 0 || std::fabs(r) == 1 || !std::isfinite(r))
        return false;
    const long double l = std::fabs(std::log(std::fabs(r)));
    d = 1.0L / std::sqrt(square(kPi / l) + 1.0L);
    return std::isfinite(d);
}

// The first sample from `from` on that reaches M from the side `rising` says, or the one before it
// when that one lies at least as near to M; 1200 when none does.
int crossing(const CurveSamples& y, int from, long double M, bool rising)
{
    for (int k = from; k <= kMaxSamples; ++k) {
        const long double v = at(y, k);
        if (rising ? v >= M : v <= M) {
            if (k == 1)
                return 1;
            return std::fabs(v - M) >= std::fabs(at(y, k - 1) - M) ? k - 1 : k;
        }
    }
    return kMaxSamples;
}

} // namespace

PeriodicExtrema findPeriodicExtrema(const CurveSamples& y)
{
    PeriodicExtrema x;
    std::int32_t top = at(y, 1);
    int topAt = 1;
    for (int k = 2; k <= kMaxSamples; ++k)
        if (at(y, k) > top) {
            top = at(y, k);
            topAt = k;
        }
    x.e[0] = top;
    x.i[0] = topAt;

    // The first trough: the running minimum up to the first sample above it.
    std::int32_t low = top;
    int lowAt = topAt;
    bool turned = false;
    for (int k = topAt + 1; k < kMaxSamples; ++k) {
        if (at(y, k) <= low) {
            low = at(y, k);
            lowAt = k;
        } else {
            turned = true;
            break;
        }
    }
    if (!turned)
        return x;
    x.e[1] = low;
    x.i[1] = lowAt;
    x.count = 2;

    for (std::size_t j = 2; j < x.e.size(); ++j) {
        const bool maximum = j % 2 == 0;
        std::int32_t cur = x.e[j - 1];
        int curAt = x.i[j - 1];
        if (cur == 0)
            break;
        int k = curAt + 1;
        bool turn = false;
        for (; k <= kMaxSamples; ++k) {
            const std::int32_t v = at(y, k);
            if (maximum ? v >= cur : v <= cur) {
                cur = v;
                curAt = k;
            } else {
                turn = true;
                break;
            }
        }
        // A turn counts when the sample after the turning one is not 0 (the data go on).
        if (!turn || k + 1 > kMaxSamples || at(y, k + 1) == 0)
            break;
        x.e[j] = cur;
        x.i[j] = curAt;
        x.count = static_cast<int>(j) + 1;
    }
    return x;
}

bool AnalysePeriodicResponse(ModelIdentification& id)
{
    IdentificationState& st = id.state;
    ModelResult& res = id.result;
    const ModelSettings& ms = id.settings;
    const CurveSamples y = id.curve(st.OutputCurve);
    const PeriodicExtrema x = findPeriodicExtrema(y);
    const int c = x.count;
    if (c == 0)
        return reject(id, kPeriodicOutputRejectedText);
    if (c >= 3 && x.e[0] <= x.e[2])
        return reject(id, kNoSettlingText);
    const std::int32_t duStored = checked::sub(st.InputLevelAfter, st.InputLevelBefore);
    if (duStored == 0)
        return reject(id, kPeriodicOutputRejectedText);

    // The extrema and the step in the units the formulas use: stored units for the settled end,
    // real units (/ 1000) for the envelope.
    std::array<long double, 6> e{};
    for (std::size_t j = 0; j < e.size(); ++j)
        e[j] = x.e[j];
    long double du = duStored;
    long double M = 0; // the final value in stored units
    bool settled = false;

    if (!ms.periodisch_Ks) {
        int N = 0;
        for (int k = 1; k <= kMaxSamples; ++k)
            if (at(y, k) != 0)
                ++N;
        const long long q = checked::trunc(kEndFraction * N);
        const int first = N - static_cast<int>(q);
        long double sum = 0;
        long double lo = at(y, first);
        long double hi = lo;
        for (int k = first; k <= N; ++k) {
            const std::int32_t v = at(y, k);
            if (v == 0)
                continue;
            sum += v / 1000.0L;
            lo = std::min<long double>(lo, v);
            hi = std::max<long double>(hi, v);
        }
        M = checked::round(sum / (q + 1) * 1000.0L);
        const long double dlo = std::fabs(M - lo);
        const long double dhi = std::fabs(M - hi);
        settled = dlo < kSettledBand * M && dhi < kSettledBand * M;
        if (settled) {
            const long double deviation = std::max(dlo * 100 / M, dhi * 100 / M);
            res.Hints = kSettledHintPrefix + ddc::FloatToStrF(deviation, ddc::FloatFormat::Fixed, 15, 3) + QStringLiteral(" %");
            res.Ks = real48(M / du);
        }
    }
    if (!settled) {
        for (long double& v : e)
            v /= 1000.0L;
        du /= 1000.0L;
        auto tau = [&](int j) { return static_cast<long double>(x.i[static_cast<std::size_t>(j - 1)]) / kTimeScale; };
        auto ex = [&](int j) { return e[static_cast<std::size_t>(j - 1)]; };
        // The asymptote of two maxima or two minima, and of a maximum and a minimum.
        auto K = [&](int a, int b) {
            const long double ea = std::exp(-tau(a)), eb = std::exp(-tau(b));
            return (ex(a) * eb - ex(b) * ea) / (eb - ea);
        };
        auto Km = [&](int a, int b) {
            const long double ea = std::exp(-tau(a)), eb = std::exp(-tau(b));
            return (ex(a) * eb + ex(b) * ea) / (ea + eb);
        };
        auto R = [](long double v) { return static_cast<long double>(checked::round(v * 1000.0L)) / 1000.0L; };
        long double ks = 0;
        if (c >= 4) {
            ks = R((K(1, 3) + K(2, 4)) / 2) / du;
        } else if (c == 3) {
            ks = R((K(1, 3) + Km(3, 2)) / 2) / du;
            res.Hints = kThreeExtremaHint;
        } else {
            ks = Km(1, 2) / du;
            res.Hints = kTwoExtremaHint;
        }
        res.Ks = real48(checked::result(ks));
        M = res.Ks * du * 1000.0L;
    }

    const long double Y = res.Ks * du; // the final value in the units of the extrema
    if (Y == 0)
        return reject(id, kPeriodicOutputRejectedText);

    long double Th = 0;
    if (!ms.periodisch_Tx) {
        const int c1 = crossing(y, 1, M, true);
        const int c2 = crossing(y, c1 + 1, M, false);
        Th = c2 - c1;
    } else {
        Th = c >= 3 ? ((x.i[1] - x.i[0]) + (x.i[2] - x.i[1])) / 2.0L : x.i[1] - x.i[0];
    }

    if (!ms.periodisch_D) {
        long double d1 = 0;
        if (!dampingOfRatio(e[1] - Y, e[0] - Y, d1))
            return reject(id, kPeriodicOutputRejectedText);
        long double d = d1;
        if (c > 2) {
            long double d2 = 0;
            if (!dampingOfRatio(e[2] - Y, e[1] - Y, d2))
                return reject(id, kPeriodicOutputRejectedText);
            d = (d1 + d2) / 2;
        }
        res.D = real48(d);
        if (res.D > kLargeDamping)
            res.Hints = kLargeDampingHint;
        const long double rest = 1.0L - square(res.D);
        if (rest < 0)
            return reject(id, kPeriodicOutputRejectedText);
        res.T1 = real48(Th * std::sqrt(rest) / kPi);
    } else {
        const long double d = 12.648L * std::exp(-2.7377L * e[0] / Y);
        res.D = real48(checked::result(d));
        res.Hints = kEstimatedDampingHint;
        const long double rest = 1.0L - square(res.D);
        if (res.D >= 1 || rest < 0)
            return reject(id, kPeriodicOutputRejectedText);
        // The time of the first peak counts from the step.
        const long double peakTime = static_cast<long double>(x.i[0]) - id.settings.LeftDyn;
        res.T1 = real48(peakTime * std::sqrt(rest) / kPi);
    }
    return true;
}

void EstimatePeriodicPT2(ModelIdentification& id)
{
    id.result.Ks = 0.0;
    if (!CheckInputStep(id))
        return;
    if (!AnalysePeriodicResponse(id))
        return;
    id.state.IdentifyOk = true;
    if (id.result.T1 == 0.0)
        id.result.T1 = 100.0;
    id.redraw();
    SimulateModel(id);
}

} // namespace qvxview
