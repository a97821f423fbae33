// The display transforms of a curve window over 16 curves of 1200 samples, each with the redraw
// that follows it, beside the redraw alone measured in the same run. A transform has a 16 ms
// frame; its target is 2 ms.
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/displaytransforms.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/ui/graphimage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Text needs the font machinery of a GUI application.
void ensureApplication()
{
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static like the application itself. A second call finds everything already built and creates
    // nothing.
    static int argc = 1;
    static char name[] = "bench_curves_transforms";
    static char* argv[] = {name, nullptr};
    // This has to happen before the application is constructed, because the platform plugin is
    // chosen there. A platform already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

// A loaded slot of 16 curves: the store's slot 1, both tables filled.
struct Loaded {
    qvxview::CurveStore store;
    // The reference points into store, so store must stay declared above it: members are built in
    // declaration order.
    qvxview::PictureSlot& slot = store.slot(1);
    qvxview::GraphCanvas canvas{qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight};
    qvxview::ui::QtGraphTextPainter painter;
    Loaded()
    {
        // The members, painter included, are already built when this runs, so their constructors
        // have to do without the application. It must exist before text is drawn.
        ensureApplication();
        canvas.setTextPainter(&painter);
        slot.AbscissaPosition = 245;
        slot.ValueDivisor = 160;
        qvxview::deriveValueBand(slot);
        slot.XAxisLabel = " Zyk*0.1s";
        slot.YAxisLabel = "Temperatur";
        slot.allocateSampleBlocks();
        slot.CurveCount = 16;
        for (int i = 1; i <= 16; ++i) {
            slot.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), QStringLiteral("K%1").arg(i)};
            slot.CurveNames[static_cast<std::size_t>(i - 1)] = QStringLiteral("K%1").arg(i);
            slot.CurveColours[static_cast<std::size_t>(i - 1)] = 0x101010 * i;
            for (int s = 1; s <= 1200; ++s) {
                // Curve i swings by 30000 around 500 * i, with a period of about 6.28 * (20 + i)
                // samples. For i = 1 and s = 33 the sine is just under 1, the sum 30499.99, and
                // the cast cuts it to 30499.
                const auto v = static_cast<std::int32_t>(30000.0 * std::sin(s / (20.0 + i)) + 500 * i);
                slot.ReadData->at(s, i) = v;
                slot.ShownData->at(s, i) = v;
            }
        }
    }
};

// The fixture is built once, outside the timed loop, and shared by all rounds. A step that needs
// the same start each time must put back what it changes.
void run(benchmark::State& state, const std::function<void(Loaded&)>& step)
{
    Loaded f;
    for (auto _ : state) {
        step(f);
        benchmark::DoNotOptimize(f.canvas.bits());
    }
}

// The baseline: what a transform costs beyond this time is roughly its own share, as the slot and
// the draw call are the same.
void BM_RedrawAlone(benchmark::State& state)
{
    run(state, [](Loaded& f) { qvxview::DrawSlotCurves(f.canvas, f.slot, qvxview::kDrawFullWidth); });
}

void BM_InterpolationWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        f.slot.XSpan = 1200.0; // a doubling's cost does not depend on how many came before
        // Only the span and the zoom level are put back each round; the sample tables are not
        // refilled.
        f.slot.ZoomLevel = 0;
        qvxview::doubleDensity(f.slot, qvxview::kExpandInterpolate);
        qvxview::DrawSlotCurves(f.canvas, f.slot, qvxview::kDrawFullWidth);
    });
}

void BM_StretchWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        f.slot.XSpan = 1200.0;
        f.slot.ZoomLevel = 0;
        qvxview::doubleDensity(f.slot, qvxview::kExpandRepeat);
        qvxview::DrawSlotCurves(f.canvas, f.slot, qvxview::kDrawFullWidth);
    });
}

void BM_CompressWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        // Nothing is put back between rounds, so each call takes the slot as the round before left
        // it.
        qvxview::CompressSamples(f.slot, 3);
        qvxview::DrawSlotCurves(f.canvas, f.slot, qvxview::kDrawFullWidth);
    });
}

void BM_ResetWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        qvxview::ResetSlotView(f.store);
        // The bounds differ by 1200, the number of samples the fixture filled for each curve.
        qvxview::ShowSampleRange(f.canvas, f.store, 1, 1201);
    });
}

void BM_CutWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        // Flag and count are set anew in each round, so the call meets the same values even if it
        // changes them. The count fits the range: 1101 - 101 = 1000.
        f.store.PictureLoaded = false;
        f.slot.SampleCount = 1000;
        qvxview::ShowSampleRange(f.canvas, f.store, 101, 1101);
    });
}

void BM_MagnificationWithRedraw(benchmark::State& state)
{
    run(state, [](Loaded& f) {
        // The divisor alternates, 80 in the first round, 160 in the second, so every round is a
        // real change of scale and the result averages both. The value band depends on the divisor
        // and must be derived again before drawing.
        f.slot.ValueDivisor = f.slot.ValueDivisor == 80 ? 160 : 80;
        qvxview::deriveValueBand(f.slot);
        qvxview::DrawSlotCurves(f.canvas, f.slot, qvxview::kDrawFullWidth);
    });
}

} // namespace

BENCHMARK(BM_RedrawAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterpolationWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnificationWithRedraw)->Unit(benchmark::kMicrosecond);
