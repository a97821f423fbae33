// The power spectral density of the longest range (N = 1024, Hann window, normalised) beside the
// read of its 1024 samples out of the slot; the spectrum window's axes and bars drawn into its
// picture (with the window's text painter) beside a clear of that picture. Targets: the spectrum
// within 10 us and faster than numpy's FFT and power on the same samples
// (bench/analysis/spectrum_reference.py prints that time beside this one); the drawing within
// 1 ms.
#include "qvxview/analysis/spectrum.h"
#include "qvxview/analysis/spectrumdrawing.h"
#include "qvxview/curves/ui/graphimage.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qvxview;

// The samples of spectrum_reference.py: integers from a formula both sides compute alike.
std::int32_t sample(int k)
{
    return ((k * 7919) % 20011 - 10000) * 10 + (k % 64 < 32 ? 40000 : -40000);
}

struct Slot {
    PictureSlot slot;
    Slot()
    {
        slot.allocateSampleBlocks();
        slot.CurveCount = 1;
        slot.CurveNames[0] = QStringLiteral("SIG");
        slot.SampleTime = 0.01L;
        for (int s = 1; s <= kMaxSamples; ++s)
            slot.ShownData->at(s, 1) = sample(s - 1);
    }
};

void BM_ReadSamples1024(benchmark::State& state)
{
    Slot f;
    for (auto _ : state) {
        // The column of one curve: every 16th value of the block.
        const std::int32_t* column = f.slot.ShownData->data();
        long long sum = 0;
        for (int k = 0; k < 1024; ++k)
            sum += column[static_cast<std::size_t>(k) * kMaxCurves];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadSamples1024)->Unit(benchmark::kMicrosecond);

void BM_ComputeSpectrum(benchmark::State& state)
{
    Slot f;
    const auto n = static_cast<std::int32_t>(state.range(0));
    SpectrumState s;
    for (auto _ : state) {
        const SpectrumOutcome o = ComputeSpectrum(f.slot, 1, 0, n, {true, true}, s);
        benchmark::DoNotOptimize(o);
        benchmark::DoNotOptimize(s.Computed[1]);
    }
}
BENCHMARK(BM_ComputeSpectrum)->Arg(1024)->Arg(256)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_ClearPicture(benchmark::State& state)
{
    GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
    for (auto _ : state) {
        canvas.fillRect(0, 0, canvas.width(), canvas.height(), clWhite);
        benchmark::DoNotOptimize(canvas.bits()[100]);
    }
}
BENCHMARK(BM_ClearPicture)->Unit(benchmark::kMicrosecond);

void BM_DrawAxesAndBars(benchmark::State& state)
{
    Slot f;
    SpectrumState s;
    ComputeSpectrum(f.slot, 1, 0, 1024, {true, false}, s);
    s.YZoom = static_cast<std::int32_t>(state.range(0));
    ui::GraphImage image(kSpectrumPictureWidth, kSpectrumPictureHeight);
    for (auto _ : state) {
        DrawSpectrumAxes(image.canvas(), s);
        DrawSpectrumCurve(image.canvas(), s);
        benchmark::DoNotOptimize(image.canvas().bits()[100]);
    }
}
BENCHMARK(BM_DrawAxesAndBars)->Arg(1)->Arg(1009)->Unit(benchmark::kMicrosecond);

} // namespace
