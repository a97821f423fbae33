#include "qvxview/analysis/stepwisesearch.h"

#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/analysis/stepchecks.h"
#include "qvxview/curves/checked.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qvxview {

namespace {

using Real = long double;

constexpr int kCoarseSubSteps = 10;  // per sample in the coarse pass
constexpr int kFineSubSteps = 100;   // per sample in the fine pass
constexpr int kFineWidth = 40;       // a fine range holds kFineWidth + 1 values
constexpr int kFineBelow = 20;       // tenths below the coarse winner
constexpr int kDampingValues = 100;  // 0, 0.01, ..., 0.99
constexpr int kMaxOrder = 10;
constexpr double kStartBest = 1.0E38;

Real sq(Real v)
{
    return v * v;
}

// The best error of a pass, held as a 48-bit real.
class Best {
public:
    Best() { reset(); }
    void reset() { value_ = real48(kStartBest); }
    bool beats(Real e) const { return e < value_; }
    void take(Real e) { value_ = real48(e); }

private:
    double value_ = 0;
};

// The measured output and the input deviation as the searches read them, 1-based. Only the
// samples a search can reach (LeftDyn..RightDyn + 1) are computed.
struct Series {
    std::vector<Real> y;
    std::vector<Real> u;

    explicit Series(const SearchData& d) : y(kMaxSamples + 2, 0), u(kMaxSamples + 2, 0)
    {
        const int last = std::min(d.right + 1, kMaxSamples);
        for (int k = d.left; k <= last; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            y[static_cast<std::size_t>(k)] = (*d.output)[i];
            u[static_cast<std::size_t>(k)] =
                d.input ? checked::sub((*d.input)[i], d.inputLevelBefore) : d.inputLevelAfter;
        }
    }
    Real Y(int k) const { return y[static_cast<std::size_t>(k)]; }
    Real U(int k) const { return u[static_cast<std::size_t>(k)]; }
};

// The wizard's gauge: maximum 2 x span and the coarse time constant during the coarse pass, then
// 40 of 80 and one more per fine time constant.
class Gauge {
public:
    explicit Gauge(SearchProgress* p) : p_(p) {}
    void coarse(int span)
    {
        if (p_)
            p_->setMaximum(2 * span);
    }
    void set(int v)
    {
        value_ = v;
        if (p_)
            p_->setProgress(v);
    }
    void fine()
    {
        set(kFineWidth);
        if (p_)
            p_->setMaximum(2 * kFineWidth);
    }
    void step() { set(value_ + 1); }

private:
    SearchProgress* p_;
    int value_ = 0;
};

void check(const SearchData& d)
{
    if (!d.output || d.left < 1 || d.right >= kMaxSamples || d.span() < 1)
        throw CommandError(kDynamicRangeTooShortText);
}

// What every search starts with: the range checked, the series read, the gauge at 2 x span.
struct Start {
    Series series;
    Gauge gauge;
    explicit Start(const SearchData& d) : series((check(d), d)), gauge(d.progress) { gauge.coarse(d.span()); }
};

void tell(const SearchData& d, int pass, int first, int second)
{
    if (d.candidate)
        d.candidate(pass, first, second);
}

double tenths(int v)
{
    return real48(static_cast<Real>(v) / 10.0L);
}

} // namespace

FineRange fineRange(int coarse, int lowest)
{
    const int first = std::max(lowest, 10 * coarse - kFineBelow);
    return {first, first + kFineWidth};
}

int coarseDeadTimeLimit(int span, bool limited, int maxDeadTime)
{
    return limited ? std::clamp(maxDeadTime, 0, span) : span;
}

FineRange fineDeadTimeRange(int coarse, bool limited, int maxDeadTime)
{
    FineRange r = fineRange(coarse, 0);
    if (limited) {
        r.last = std::min(r.last, 10 * std::max(maxDeadTime, 0));
        r.first = std::min(r.first, r.last);
    }
    return r;
}

// --- PT1 with dead time ------------------------------------------------------------------------

SearchResult searchPT1Tt(const SearchData& d, bool integrating)
{
    Start start(d);
    const Series& s = start.series;
    Gauge& gauge = start.gauge;
    const int L = d.left, R = d.right, span = d.span();
    const Real y0 = d.y0, Ks = d.Ks;
    const int M = coarseDeadTimeLimit(span, d.limitDeadTime, d.maxDeadTime);

    // Coarse: one response per T (held as 48-bit reals), shifted over every dead time.
    Best best;
    int winT = 1;
    int winTt = 0;
    std::vector<double> B(kMaxSamples + 2, 0.0);
    for (int T = 1; T <= span; ++T) {
        gauge.set(T);
        const Real c = std::exp(-0.1L / T);
        const Real b = Ks * (1.0L - c);
        Real y = 0;
        Real z = 0;
        for (int k = L; k <= R; ++k) {
            B[static_cast<std::size_t>(k)] = real48((integrating ? z / 10.0L : y) + y0);
            const Real v = s.U(k);
            for (int i = 0; i < kCoarseSubSteps; ++i) {
                y = c * y + b * v;
                if (integrating)
                    z += y;
            }
        }
        Real E0 = 0;
        for (int Tt = 0; Tt <= M; ++Tt) {
            tell(d, kCoarsePass, T, Tt);
            E0 += sq(y0 - s.Y(L + Tt));
            Real E = E0;
            for (int m = L; m + Tt + 1 <= R; ++m) {
                if (d.earlyAbandon && !best.beats(E))
                    break;
                E += sq(static_cast<Real>(B[static_cast<std::size_t>(m)]) - s.Y(m + Tt + 1));
            }
            if (best.beats(E)) {
                best.take(E);
                winT = T;
                winTt = Tt;
            }
        }
    }

    // Fine: T' and Tt' in tenths; the dead time as whole samples of rest plus a phase of tenths.
    const FineRange fT = fineRange(winT, 1);
    const FineRange fTt = fineDeadTimeRange(winTt, true, M);
    best.reset();
    gauge.fine();
    const int j0First = L + fTt.first / 10;
    Real E0first = 0;
    for (int j = L; j <= j0First; ++j)
        E0first += sq(y0 - s.Y(j));
    int winTf = fT.first;
    int winTtf = fTt.first;
    for (int Tf = fT.first; Tf <= fT.last; ++Tf) {
        gauge.step();
        const Real c = std::exp(-0.1L / Tf);
        const Real b = Ks * (1.0L - c);
        Real deadSum = E0first;
        int j0 = j0First;
        int phase = 1;
        for (int Ttf = fTt.first; Ttf <= fTt.last; ++Ttf) {
            tell(d, kFinePass, Tf, Ttf);
            Real E = deadSum;
            Real x = 0;
            Real y = 0;
            Real v = 0;
            int outCount = phase;
            int inCount = 10;
            int j = j0;
            int i = L;
            while (j <= R && (!d.earlyAbandon || best.beats(E))) {
                if (inCount == 10) {
                    v = s.U(i);
                    ++i;
                    inCount = 1;
                } else {
                    ++inCount;
                }
                if (outCount == 10) {
                    ++j;
                    E += sq(y + y0 - s.Y(j));
                    outCount = 1;
                } else {
                    ++outCount;
                }
                if (integrating) {
                    for (int n = 0; n < 10; ++n) {
                        x = c * x + b * v;
                        y += x / 100.0L;
                    }
                } else {
                    for (int n = 0; n < 10; ++n)
                        x = c * x + b * v;
                    y = x;
                }
            }
            if (phase == 10) {
                ++j0;
                deadSum += sq(y0 - s.Y(j0));
                phase = 1;
            } else {
                ++phase;
            }
            if (best.beats(E)) {
                best.take(E);
                winTf = Tf;
                winTtf = Ttf;
            }
        }
    }
    SearchResult r;
    r.T1 = tenths(winTf);
    r.Tt = tenths(winTtf);
    return r;
}

// --- Two lags in series -----------------------------------------------------------------------

namespace {

// The second stage of up to kLanes candidates side by side (their recursions are independent, so
// the processor overlaps them). Each candidate keeps its own sum and order of operations, and is
// abandoned against the best value at the start of the group: a candidate abandoned here has a
// running error at or above the best value of its turn, so the winners come out as one candidate
// after the other would give them.
constexpr int kLanes = 8;
struct Lanes {
    Real E[kLanes];
};

template <class Row>
Lanes secondStage(const SearchData& d, const Series& s, const Best& best, int firstT2, int count, int firstK, Real E0,
                  int perSample, Row row)
{
    const Real y0 = d.y0;
    // The second stage in double precision, so that its lanes run in the processor's vector unit;
    // its input, the stored first stage, holds 48-bit reals, which a double carries exactly.
    double c2[kLanes], b2[kLanes], x2[kLanes];
    bool alive[kLanes];
    Lanes l;
    for (int i = 0; i < kLanes; ++i) {
        const int T2 = firstT2 + std::min(i, count - 1);
        c2[i] = static_cast<double>(std::exp(-0.1L / T2));
        b2[i] = 1.0 - c2[i];
        x2[i] = 0;
        l.E[i] = E0;
        alive[i] = i < count && (!d.earlyAbandon || best.beats(E0));
    }
    bool any = std::find(alive, alive + kLanes, true) != alive + kLanes;
    for (int k = firstK; k <= d.right && any; ++k) {
        const double* a = row(k);
        for (int sub = 0; sub < perSample - 1; ++sub) {
            const double v = a[sub];
            for (int i = 0; i < kLanes; ++i)
                x2[i] = c2[i] * x2[i] + b2[i] * v;
        }
        any = false;
        for (int i = 0; i < kLanes; ++i) {
            if (alive[i]) {
                l.E[i] += sq(x2[i] + y0 - s.Y(k));
                alive[i] = !d.earlyAbandon || best.beats(l.E[i]);
                any = any || alive[i];
            }
        }
        const double v = a[perSample - 1];
        for (int i = 0; i < kLanes; ++i)
            x2[i] = c2[i] * x2[i] + b2[i] * v;
    }
    return l;
}

} // namespace

SearchResult searchPT2Aperiodic(const SearchData& d, bool integrating)
{
    Start start(d);
    const Series& s = start.series;
    Gauge& gauge = start.gauge;
    const int L = d.left, R = d.right, span = d.span();
    const Real y0 = d.y0, Ks = d.Ks;

    // The first stage's output per sub-step (48-bit reals): 1200 x 10 x 10 values; the coarse
    // pass uses the first 1200 x 10 of them.
    std::vector<double> A(static_cast<std::size_t>(kMaxSamples) * kFineSubSteps, 0.0);
    auto at = [&](int k, int sub, int perSample) -> double& {
        return A[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(perSample) + static_cast<std::size_t>(sub)];
    };

    // The first stage of one T1, built sample by sample as far as a candidate asks for it (most
    // candidates are abandoned long before RightDyn); every value as it would be built in one go.
    struct FirstStage {
        Real c1 = 0, b1 = 0, x1 = 0, z = 0, v = 0;
        int built = 0;
    } f;
    const auto startStage = [&](int T1) {
        f.c1 = std::exp(-0.1L / T1);
        f.b1 = Ks * (1.0L - f.c1);
        f.x1 = 0;
        f.z = 0;
        f.v = 0;
        f.built = L - 1;
    };
    // Coarse: stored after each sub-step.
    const auto coarseRow = [&](int k) -> const double* {
        while (f.built < k) {
            const int j = ++f.built;
            double* a = &at(j, 0, kCoarseSubSteps);
            for (int sub = 0; sub < kCoarseSubSteps; ++sub) {
                f.x1 = f.c1 * f.x1 + f.b1 * f.v;
                if (integrating) {
                    f.z += f.x1 / 10.0L;
                    a[sub] = real48(f.z);
                } else {
                    a[sub] = real48(f.x1);
                }
            }
            f.v = s.U(j); // the input of sample j acts from sample j + 1 on
        }
        return &at(k, 0, kCoarseSubSteps);
    };
    // Fine: stored before each sub-step.
    const auto fineRow = [&](int k) -> const double* {
        while (f.built < k) {
            const int j = ++f.built;
            double* a = &at(j, 0, kFineSubSteps);
            for (int sub = 0; sub < kFineSubSteps; ++sub) {
                if (integrating) {
                    f.z += f.x1 / 100.0L;
                    a[sub] = real48(f.z);
                } else {
                    a[sub] = real48(f.x1);
                }
                f.x1 = f.c1 * f.x1 + f.b1 * f.v;
            }
            f.v = s.U(j);
        }
        return &at(k, 0, kFineSubSteps);
    };

    Best best;
    int win1 = 1;
    int win2 = 1;
    for (int T1 = 1; T1 <= span; ++T1) {
        gauge.set(T1);
        startStage(T1);
        coarseRow(L);
        // T2 = T1..span, four candidates at a time over the stored first stage.
        for (int T2 = T1; T2 <= span; T2 += kLanes) {
            const int count = std::min(kLanes, span - T2 + 1);
            const Lanes l = secondStage(d, s, best, T2, count, L + 1, sq(s.Y(L) - y0), kCoarseSubSteps, coarseRow);
            for (int i = 0; i < count; ++i) {
                tell(d, kCoarsePass, T1, T2 + i);
                if (best.beats(l.E[i])) {
                    best.take(l.E[i]);
                    win1 = T1;
                    win2 = T2 + i;
                }
            }
        }
    }

    const FineRange f1 = fineRange(win1, 1);
    const FineRange f2 = fineRange(win2, 1);
    best.reset();
    gauge.fine();
    int fine1 = f1.first;
    int fine2 = f2.first;
    for (int T1 = f1.first; T1 <= f1.last; ++T1) {
        gauge.step();
        startStage(T1);
        for (int T2 = f2.first; T2 <= f2.last; T2 += kLanes) {
            const int count = std::min(kLanes, f2.last - T2 + 1);
            const Lanes l = secondStage(d, s, best, T2, count, L, 0.0L, kFineSubSteps, fineRow);
            for (int i = 0; i < count; ++i) {
                tell(d, kFinePass, T1, T2 + i);
                if (best.beats(l.E[i])) {
                    best.take(l.E[i]);
                    fine1 = T1;
                    fine2 = T2 + i;
                }
            }
        }
    }
    SearchResult r;
    r.T1 = tenths(fine1);
    r.T2 = tenths(fine2);
    return r;
}

// --- Oscillating second order -----------------------------------------------------------------

namespace {

// The step-invariant discretisation of Ks / (1 + 2 D T p + T^2 p^2) for one sub-step, T counted
// in sub-steps.
struct SecondOrder {
    Real a1, a2, b1, b2;
    SecondOrder(Real Ks, Real D, Real Tn)
    {
        const Real root = std::sqrt(1.0L - D * D);
        const Real w = root / Tn;
        const Real decay = std::exp(-D / Tn);
        a1 = -2.0L * decay * std::cos(w);
        a2 = std::exp(-2.0L * D / Tn);
        b1 = Ks * (1.0L - decay * (std::cos(w) + D / root * std::sin(w)));
        b2 = Ks * (a2 + decay * (D / root * std::sin(w) - std::cos(w)));
    }
};

// The error of one candidate over L..R with `subSteps` sub-steps per sample.
Real secondOrderError(const SearchData& d, const Series& s, const SecondOrder& m, bool integrating, int subSteps,
                      const Best& best)
{
    const Real y0 = d.y0;
    const Real scale = subSteps;
    Real y = 0, y1 = 0, y2 = 0, q1 = 0, q2 = 0, z = 0;
    Real E = 0;
    for (int k = d.left; k <= d.right && (!d.earlyAbandon || best.beats(E)); ++k) {
        for (int i = 0; i < subSteps; ++i) {
            y2 = y1;
            y1 = y;
            y = -m.a1 * y1 - m.a2 * y2 + m.b1 * q1 + m.b2 * q2;
            if (integrating)
                z += y;
            q2 = q1;
        }
        q1 = s.U(k);
        E += sq((integrating ? z / scale : y) + y0 - s.Y(k));
    }
    return E;
}

} // namespace

SearchResult searchPT2Periodic(const SearchData& d, bool integrating)
{
    Start start(d);
    const Series& s = start.series;
    Gauge& gauge = start.gauge;
    const int span = d.span();

    Best best;
    int winT = 1;
    double winD = 0.0;
    for (int T = 1; T <= span; ++T) {
        gauge.set(T);
        double D = 0.0; // a 48-bit real, 0.01 added for each of the 100 values
        for (int count = 0; count < kDampingValues; ++count) {
            tell(d, kCoarsePass, T, count);
            const Real E = secondOrderError(d, s, SecondOrder(d.Ks, D, 10.0L * T), integrating, kCoarseSubSteps, best);
            if (best.beats(E)) {
                best.take(E);
                winT = T;
                winD = D;
            }
            D = real48(static_cast<Real>(D) + 0.01L);
        }
    }

    const FineRange fT = fineRange(winT, 1);
    best.reset();
    gauge.fine();
    int fineT = fT.first;
    for (int T = fT.first; T <= fT.last; ++T) {
        gauge.step();
        tell(d, kFinePass, T, 0);
        const Real E = secondOrderError(d, s, SecondOrder(d.Ks, winD, 10.0L * T), integrating, kFineSubSteps, best);
        if (best.beats(E)) {
            best.take(E);
            fineT = T;
        }
    }
    SearchResult r;
    r.T1 = tenths(fineT);
    r.D = winD;
    return r;
}

// --- n equal lags -----------------------------------------------------------------------------

SearchResult searchPTn(const SearchData& d)
{
    Start start(d);
    const Series& s = start.series;
    Gauge& gauge = start.gauge;
    const int L = d.left, R = d.right, span = d.span();
    const Real y0 = d.y0, Ks = d.Ks;
    const Real typed = Ks * static_cast<Real>(d.inputLevelAfter);

    // Coarse: the chain of ten lags once per T, the orders 2..10 compared side by side.
    Best best;
    int winT = 1;
    int winN = 2;
    for (int T = 1; T <= span; ++T) {
        gauge.set(T);
        tell(d, kCoarsePass, T, 0);
        const Real c = std::exp(-0.1L / T);
        const Real b = 1.0L - c;
        Real x[kMaxOrder + 1] = {};
        Real E[kMaxOrder + 1] = {};
        bool active[kMaxOrder + 1] = {};
        for (int m = 2; m <= kMaxOrder; ++m)
            active[m] = true;
        bool anyActive = true;
        for (int k = L; k <= R && anyActive; ++k) {
            // Compared after the sample's sub-steps, so they take the input of the sample before:
            // sample k is compared with the response to u(L)..u(k - 1), as in the fine pass and
            // the model simulation. Nothing acts during sample L.
            const Real v = k > L ? (d.input ? Ks * s.U(k - 1) : typed) : 0.0L;
            for (int j = 0; j < kCoarseSubSteps; ++j) {
                for (int i = kMaxOrder; i >= 2; --i)
                    x[i] = c * x[i] + b * x[i - 1];
                x[1] = c * x[1] + b * v;
            }
            anyActive = false;
            for (int m = 2; m <= kMaxOrder; ++m) {
                if (!active[m])
                    continue;
                E[m] += sq(x[m] + y0 - s.Y(k));
                active[m] = !d.earlyAbandon || best.beats(E[m]);
                anyActive = anyActive || active[m];
            }
        }
        for (int m = 2; m <= kMaxOrder; ++m) {
            if (active[m] && best.beats(E[m])) {
                best.take(E[m]);
                winT = T;
                winN = m;
            }
        }
    }

    const FineRange fT = fineRange(winT, 1);
    best.reset();
    gauge.fine();
    int fineT = fT.first;
    const int n = winN;
    for (int T = fT.first; T <= fT.last; ++T) {
        gauge.step();
        tell(d, kFinePass, T, n);
        const Real c = std::exp(-0.1L / T);
        const Real b = 1.0L - c;
        Real x[kMaxOrder + 1] = {};
        Real E = 0;
        for (int k = L; k <= R && (!d.earlyAbandon || best.beats(E)); ++k) {
            const Real v = d.input ? Ks * s.U(k) : typed;
            E += sq(x[n] + y0 - s.Y(k)); // compared before the sample's sub-steps
            for (int j = 0; j < kFineSubSteps; ++j) {
                for (int i = n; i >= 2; --i)
                    x[i] = c * x[i] + b * x[i - 1];
                x[1] = c * x[1] + b * v;
            }
        }
        if (best.beats(E)) {
            best.take(E);
            fineT = T;
        }
    }
    SearchResult r;
    r.T1 = tenths(fineT);
    r.n = static_cast<std::uint8_t>(n);
    return r;
}

// --- The searches of an identification run ----------------------------------------------------

namespace {

// The wizard goes and the range markers hide however the search ends; on success before the
// redraw.
class SearchEnd {
public:
    explicit SearchEnd(ModelIdentification& id) : id_(id) {}
    ~SearchEnd() { now(); }
    SearchEnd(const SearchEnd&) = delete;
    SearchEnd& operator=(const SearchEnd&) = delete;
    void now()
    {
        if (done_)
            return;
        done_ = true;
        id_.view.releaseWizard();
        id_.view.hideRangeMarkers();
    }

private:
    ModelIdentification& id_;
    bool done_ = false;
};

template <class Search, class Take>
void runSearch(ModelIdentification& id, bool integrating, Search search, Take take)
{
    SearchEnd end(id);
    try {
        if (!(integrating ? ComputeIntegratingStepLevels(id) : ComputeStepLevels(id)))
            return;
        const IdentificationState& st = id.state;
        const ModelSettings& ms = id.settings;
        const CurveSamples output = id.curve(st.OutputCurve);
        CurveSamples input{};
        if (st.InputCurve != 0)
            input = id.curve(st.InputCurve);
        SearchData d;
        d.output = &output;
        d.input = st.InputCurve != 0 ? &input : nullptr;
        d.inputLevelBefore = st.InputLevelBefore;
        d.inputLevelAfter = st.InputLevelAfter;
        d.y0 = st.OutputLevelBefore;
        d.left = ms.LeftDyn;
        d.right = ms.RightDyn;
        d.Ks = id.result.Ks;
        d.limitDeadTime = ms.TotzeitBegrenzung;
        d.maxDeadTime = ms.MaximaleTotzeit;
        d.progress = id.view.searchProgress();
        take(id.result, search(d));
        end.now();
        id.redraw();
        SimulateModel(id);
        id.state.IdentifyOk = true;
    } catch (...) {
        // A run-time error leaves no half model behind.
        id.state.IdentifyOk = false;
        id.result.clearParameters();
        throw;
    }
}

} // namespace

void SearchPT1Tt(ModelIdentification& id, bool integrating)
{
    runSearch(id, integrating, [&](const SearchData& d) { return searchPT1Tt(d, integrating); },
              [](ModelResult& m, const SearchResult& r) {
                  m.T1 = r.T1;
                  m.Tt = r.Tt;
              });
}

void SearchPT2Aperiodic(ModelIdentification& id, bool integrating)
{
    runSearch(id, integrating, [&](const SearchData& d) { return searchPT2Aperiodic(d, integrating); },
              [](ModelResult& m, const SearchResult& r) {
                  m.T1 = r.T1;
                  m.T2 = r.T2;
              });
}

void SearchPT2Periodic(ModelIdentification& id, bool integrating)
{
    runSearch(id, integrating, [&](const SearchData& d) { return searchPT2Periodic(d, integrating); },
              [](ModelResult& m, const SearchResult& r) {
                  m.T1 = r.T1;
                  m.D = r.D;
              });
}

void SearchPTn(ModelIdentification& id)
{
    runSearch(id, false, [](const SearchData& d) { return searchPTn(d); },
              [](ModelResult& m, const SearchResult& r) {
                  m.T1 = r.T1;
                  m.n = r.n;
              });
}

} // namespace qvxview
