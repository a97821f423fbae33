// The curve arithmetic on one curve of 1200 samples: the correlation over the longest range (600
// samples, about 360000 terms in extended precision) beside a plain 64-bit sum of the same
// products; and each in-place command beside the restore of the curve that every iteration does
// first. Targets: the correlation within 5 ms, each in-place command within 0.1 ms.
#include "qvxview/curves/curvearithmetic.h"
#include "qvxview/curves/curvestore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using namespace qvxview;

// Curves 1 and 2 are inputs and curve 3 is room for the correlation's result. asLoaded keeps a
// copy of curve 1 alone, so an operation run through inPlace has to work on curve 1: changes to
// another curve or to other slot fields would carry over into the next iteration.
struct Slot {
    PictureSlot slot;
    std::array<std::int32_t, kMaxSamples> asLoaded{};
    Slot()
    {
        slot.allocateSampleBlocks();
        slot.CurveCount = 3;
        for (int s = 1; s <= kMaxSamples; ++s) {
            // Values beyond 46.34: every product is beyond 32 bits.
            const auto a = static_cast<std::int32_t>(250000.0 * std::sin(s / 17.0) + 60000.0);
            const auto b = static_cast<std::int32_t>(200000.0 * std::cos(s / 23.0) - 70000.0);
            slot.ShownData->at(s, 1) = a;
            slot.ShownData->at(s, 2) = b;
            // The sample table counts from 1, the array from 0.
            asLoaded[static_cast<std::size_t>(s - 1)] = a;
        }
    }
    void restore()
    {
        for (int s = 1; s <= kMaxSamples; ++s)
            slot.ShownData->at(s, 1) = asLoaded[static_cast<std::size_t>(s - 1)];
    }
};

// For each shift k from 599 down to 1, the i = 600 - k overlapping pairs are multiplied both ways
// round, curve 1 ahead of curve 2 and the reverse. With i = 1 only samples 600 and 1 meet; with i
// = 599 samples 2 to 600 meet samples 1 to 599. That gives 599 x 600 / 2 = 179700 pairs and 359400
// products.
void BM_CorrelationPlainSum(benchmark::State& state)
{
    Slot f;
    const SampleBlock& d = *f.slot.ShownData;
    for (auto _ : state) {
        long long sum = 0;
        const int D = 600;
        for (int i = 1; i <= D - 1; ++i) {
            const int k = D - i;
            for (int j = 1; j <= i; ++j) {
                // The cast comes before the multiplication, which would otherwise overflow in 32
                // bits. The sum has ample room: a product is at most 310000 x 270000, about
                // 8.4e10, and 359400 of them stay near 3e16.
                sum += static_cast<long long>(d.at(k + j, 1)) * d.at(j, 2);
                sum += static_cast<long long>(d.at(k + j, 2)) * d.at(j, 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CorrelationPlainSum)->Unit(benchmark::kMillisecond);

void BM_Correlation600(benchmark::State& state)
{
    Slot f;
    for (auto _ : state) {
        // The bounds 1 and 601 are 600 apart, the same length as D in the plain sum, so the two
        // times can be compared directly.
        CorrelateRange(f.slot, 1, 2, 3, 1, 601);
        benchmark::DoNotOptimize(f.slot.ShownData->at(600, 3));
    }
}
BENCHMARK(BM_Correlation600)->Unit(benchmark::kMillisecond);

// The restore is inside the timed loop, so each reported time includes it; subtract
// BM_RestoreAlone to get the command itself. Without the restore every pass would work on the
// previous result: a factor of -2.5 applied again and again takes 310000 past 32 bits by the tenth
// pass.
void inPlace(benchmark::State& state, const std::function<void(PictureSlot&)>& op)
{
    Slot f;
    for (auto _ : state) {
        f.restore();
        op(f.slot);
        benchmark::DoNotOptimize(f.slot.ShownData->at(600, 1));
    }
}

void BM_RestoreAlone(benchmark::State& state)
{
    // The empty operation still goes through std::function, so this baseline carries the same call
    // overhead as the commands.
    inPlace(state, [](PictureSlot&) {});
}
BENCHMARK(BM_RestoreAlone)->Unit(benchmark::kMicrosecond);

void BM_Integrate(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { IntegrateCurve(s, 1); });
}
BENCHMARK(BM_Integrate)->Unit(benchmark::kMicrosecond);

void BM_Differentiate(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { DifferentiateCurve(s, 1); });
}
BENCHMARK(BM_Differentiate)->Unit(benchmark::kMicrosecond);

void BM_MovingAverage5(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { MovingAverage(s, 1, 5); });
}
BENCHMARK(BM_MovingAverage5)->Unit(benchmark::kMicrosecond);

void BM_FirstOrderFilter20(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { FirstOrderFilter(s, 1, 20); });
}
BENCHMARK(BM_FirstOrderFilter20)->Unit(benchmark::kMicrosecond);

void BM_AddConstant(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { AddConstant(s, 1, 1.25L); });
}
BENCHMARK(BM_AddConstant)->Unit(benchmark::kMicrosecond);

void BM_MultiplyByConstant(benchmark::State& state)
{
    inPlace(state, [](PictureSlot& s) { MultiplyByConstant(s, 1, -2.5L); });
}
BENCHMARK(BM_MultiplyByConstant)->Unit(benchmark::kMicrosecond);

void BM_Maximum(benchmark::State& state)
{
    // The result is handed to DoNotOptimize because nothing else uses it. The time includes the
    // restore, as for the other commands.
    inPlace(state, [](PictureSlot& s) { benchmark::DoNotOptimize(ExtremeSample(s, 1, true)); });
}
BENCHMARK(BM_Maximum)->Unit(benchmark::kMicrosecond);

// Runs without inPlace, so there is no restore to subtract; the time is that of both calls
// together.
void BM_MeanAndSpread1200(benchmark::State& state)
{
    Slot f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeanOfRange(f.slot, 1, 1, kMaxSamples));
        benchmark::DoNotOptimize(SpreadOfRange(f.slot, 1, 1, kMaxSamples));
    }
}
BENCHMARK(BM_MeanAndSpread1200)->Unit(benchmark::kMicrosecond);

} // namespace
