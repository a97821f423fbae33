// The model simulation of every model type over all 1200 samples (ten sub-steps each, the
// chain of ten lags included), written into the slot as the identification does, beside a
// reference: the bare first-order recursion over the same 12000 sub-steps. Target: every type
// within 1 ms.
#include "qvxview/analysis/modelsimulation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace qvxview;

struct NoView : IdentificationView {
    void drawSlotCurves(int) override {}
    void setBusyCursor(bool) override {}
    void showTransferFunction() override {}
    void hideRangeMarkers() override {}
};

struct Run {
    CurveStore store;
    ModelSettings settings;
    NoView view;
    ModelIdentification id{store, settings, view};

    Run(int type, int n)
    {
        PictureSlot& s = store.slot(1);
        s.InUse = true;
        s.allocateSampleBlocks();
        s.CurveCount = 3;
        for (int k = 1; k <= kMaxSamples; ++k) {
            s.ShownData->at(k, 1) = k > 100 ? 1200 + (k % 7) : 200 - (k % 5);
            s.ShownData->at(k, 2) = 0;
        }
        settings.Strecke = static_cast<std::uint8_t>(type);
        settings.LeftDyn = 101;
        id.result = {0.75, 12.5, 5.5, 0.3, 3.6, static_cast<std::uint8_t>(n), {}};
        id.state.InputCurve = 1;
        id.state.OutputCurve = 2;
        id.state.InputLevelBefore = 200;
        id.state.InputLevelAfter = 1200;
        id.state.OutputLevelBefore = 50;
        id.state.AppendModelCurve = false; // the correction's overwrite: the same curve each time
    }
};

void BM_SimulateModel(benchmark::State& state)
{
    Run r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // A model left at rest (parameters outside its domain) would time nothing but the fill.
    SimulateModel(r.id);
    if (r.store.slot(1).ShownData->at(kMaxSamples, 3) == r.id.state.OutputLevelBefore) {
        state.SkipWithError("the model output stays at rest");
        return;
    }
    for (auto _ : state) {
        SimulateModel(r.id);
        benchmark::DoNotOptimize(r.store.slot(1).ShownData->at(1200, 3));
    }
}
BENCHMARK(BM_SimulateModel)
    ->ArgNames({"type", "n"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({2, 0})
    ->Args({11, 0})
    ->Args({3, 0})
    ->Args({12, 0})
    ->Args({4, 1})
    ->Args({4, 3})
    ->Args({4, 10})
    ->Unit(benchmark::kMicrosecond);

// Reference: x := c x + b v over 12000 sub-steps in extended precision, one sample kept per ten.
void BM_FirstOrderRecursionReference(benchmark::State& state)
{
    const long double c = std::exp(-0.1L / 12.5L);
    const long double b = 0.75L * (1 - c);
    std::int32_t out[kMaxSamples];
    for (auto _ : state) {
        long double x = 0;
        for (int k = 0; k < kMaxSamples; ++k) {
            out[k] = static_cast<std::int32_t>(x);
            const long double v = k > 100 ? 1000.0L : 0.0L;
            for (int i = 0; i < 10; ++i)
                x = c * x + b * v;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FirstOrderRecursionReference)->Unit(benchmark::kMicrosecond);

} // namespace
