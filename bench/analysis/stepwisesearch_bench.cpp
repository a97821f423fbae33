// The four stepwise parameter searches over the widest dynamic range the curve window can pick
// (samples 10 to 1199, span 1189), each on a generated step response of its own model (input
// step at sample 10, closed-form response rounded to stored units), proportional and integrating,
// beside a reference: one fine candidate of the first-order search alone, the bare recursion of
// 100 sub-steps over the 1189 samples. Target: every search within 1 s.
#include "qvxview/analysis/stepwisesearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace {

using namespace qvxview;

constexpr int kLeft = 10;
constexpr int kRight = 1199;

// y(k) = 1000 Ks h(k - kLeft), rounded, 0 before the step.
CurveSamples response(const std::function<double(double)>& h, double Ks)
{
    CurveSamples y{};
    for (int k = 1; k <= kMaxSamples; ++k)
        y[static_cast<std::size_t>(k - 1)] = k > kLeft ? static_cast<std::int32_t>(std::lround(1000 * Ks * h(k - kLeft))) : 0;
    return y;
}

double pt1tt(double t) { return t <= 15 ? 0 : 1 - std::exp(-(t - 15) / 40.0); }
double it1tt(double t) { return t <= 15 ? 0 : (t - 15) - 40 * (1 - std::exp(-(t - 15) / 40.0)); }
double pt2(double t) { return 1 - (60 * std::exp(-t / 60) - 15 * std::exp(-t / 15)) / 45; }
double it2(double t) { return t - 75 + (60 * 60 * std::exp(-t / 60) - 15 * 15 * std::exp(-t / 15)) / 45; }
double pt2osc(double t)
{
    const double D = 0.3, T = 40, r = std::sqrt(1 - D * D), w = r / T;
    return 1 - std::exp(-D * t / T) * (std::cos(w * t) + D / r * std::sin(w * t));
}
double it2osc(double t)
{
    const double D = 0.3, T = 40, r = std::sqrt(1 - D * D), w = r / T;
    return t - 2 * D * T + std::exp(-D * t / T) * (2 * D * T * std::cos(w * t) + T * (2 * D * D - 1) / r * std::sin(w * t));
}
double ptn(double t)
{
    const double T = 30;
    double s = 0, term = 1;
    for (int i = 0; i < 4; ++i) {
        s += term;
        term *= (t / T) / (i + 1);
    }
    return 1 - std::exp(-t / T) * s;
}

struct Case {
    CurveSamples y;
    SearchData d;
    explicit Case(const std::function<double(double)>& h, double Ks) : y(response(h, Ks))
    {
        d.output = &y;
        d.inputLevelAfter = 1000;
        d.left = kLeft;
        d.right = kRight;
        d.Ks = Ks;
    }
};

template <class Search>
void run(benchmark::State& state, const Case& c, Search search)
{
    SearchResult r;
    for (auto _ : state) {
        r = search(c.d);
        benchmark::DoNotOptimize(r);
    }
    state.counters["T1"] = r.T1;
    state.counters["T2"] = r.T2;
    state.counters["D"] = r.D;
    state.counters["Tt"] = r.Tt;
    state.counters["n"] = r.n;
}

void BM_SearchPT1Tt(benchmark::State& state)
{
    const bool integrating = state.range(0) != 0;
    const Case c(integrating ? it1tt : pt1tt, integrating ? 0.01 : 1.0);
    run(state, c, [&](const SearchData& d) { return searchPT1Tt(d, integrating); });
}
void BM_SearchPT2Aperiodic(benchmark::State& state)
{
    const bool integrating = state.range(0) != 0;
    const Case c(integrating ? it2 : pt2, integrating ? 0.01 : 1.0);
    run(state, c, [&](const SearchData& d) { return searchPT2Aperiodic(d, integrating); });
}
void BM_SearchPT2Periodic(benchmark::State& state)
{
    const bool integrating = state.range(0) != 0;
    const Case c(integrating ? it2osc : pt2osc, integrating ? 0.01 : 1.0);
    run(state, c, [&](const SearchData& d) { return searchPT2Periodic(d, integrating); });
}
void BM_SearchPTn(benchmark::State& state)
{
    const Case c(ptn, 1.0);
    run(state, c, [](const SearchData& d) { return searchPTn(d); });
}
BENCHMARK(BM_SearchPT1Tt)->ArgName("integrating")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPT2Aperiodic)->ArgName("integrating")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPT2Periodic)->ArgName("integrating")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPTn)->Unit(benchmark::kMillisecond);

// Reference: one fine candidate without comparisons, x := c x + b v over 1189 x 100 sub-steps.
void BM_FineCandidateReference(benchmark::State& state)
{
    const long double c = std::exp(-0.1L / 400.0L);
    const long double b = 1 - c;
    for (auto _ : state) {
        long double x = 0;
        for (int k = kLeft; k <= kRight; ++k)
            for (int i = 0; i < 100; ++i)
                x = c * x + b * 1000.0L;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_FineCandidateReference)->Unit(benchmark::kMillisecond);

} // namespace
