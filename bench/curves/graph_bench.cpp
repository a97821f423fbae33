// A full redraw of a curve window's picture: frame, both axes with their labels, and 16 curves
// over 600 columns, as points and as joined segments; and the display transforms, each with the
// redraw that follows it, beside the redraw alone (a transform has a 16 ms frame, its target is
// 2 ms).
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
    // QGuiApplication keeps references to argc and argv, so they must live as long as the
    // application does; hence the statics.
    static int argc = 1;
    static char name[] = "bench_curves_draw";
    static char* argv[] = {name, nullptr};
    // A platform chosen by the caller is kept. The variable has to be set before the application
    // is constructed, since it is read there.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Constructed on the first call and reused by later ones, as a process may hold only one
    // application object.
    static QGuiApplication app(argc, argv);
}

// Slot 1 of a store, loaded with 16 curves in both tables.
struct FullSlot {
    qvxview::CurveStore store;
    // Declared after store because members are initialised in that order. A copied FullSlot would
    // still refer to the slot of the original, so pass it by reference.
    qvxview::PictureSlot& slot = store.slot(1);
    FullSlot()
    {
        slot.AbscissaPosition = 245;
        slot.ValueDivisor = 160;
        // Follows the assignment of ValueDivisor; BM_MagnificationWithRedraw repeats the call
        // after each change of the divisor.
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
                // Each curve has its own period and offset, so the 16 do not coincide: curve 1
                // repeats after about 132 samples (2 pi x 21), curve 16 after about 226 (2 pi x
                // 36). The values lie between -29500 and 38000.
                const auto v = static_cast<std::int32_t>(30000.0 * std::sin(s / (20.0 + i)) + 500 * i);
                slot.ReadData->at(s, i) = v;
                slot.ShownData->at(s, i) = v;
            }
        }
    }
};

// A picture with the text painter of the windows.
struct Picture {
    qvxview::GraphCanvas canvas{qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight};
    qvxview::ui::QtGraphTextPainter painter;
    Picture()
    {
        // The members are already constructed when this runs; what matters is that the application
        // exists before the first label is drawn.
        ensureApplication();
        canvas.setTextPainter(&painter);
    }
};

void run(benchmark::State& state, bool connect, int variant)
{
    FullSlot f;
    f.slot.ConnectPoints = connect;
    // Selects a span of 600 samples from sample 301 on, the middle half of the 1200. It is set
    // once, before timing, so the loop measures drawing alone.
    if (variant == qvxview::kDrawStretched) {
        f.slot.StepWidth = 1;
        f.slot.FirstSample = 301;
        f.slot.XSpan = 600.0;
    }
    Picture p;
    for (auto _ : state) {
        qvxview::DrawSlotCurves(p.canvas, f.slot, variant);
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

void BM_FullRedraw16CurvesPoints(benchmark::State& state)
{
    run(state, false, qvxview::kDrawFullWidth);
}
void BM_FullRedraw16CurvesJoined(benchmark::State& state)
{
    run(state, true, qvxview::kDrawFullWidth);
}
void BM_StretchedRedraw16CurvesJoined(benchmark::State& state)
{
    run(state, true, qvxview::kDrawStretched);
}

// The part of a redraw that does not depend on the curves; the difference from a full redraw is
// the cost of the 16 curves.
void BM_FrameAndAxesOnly(benchmark::State& state)
{
    FullSlot f;
    Picture p;
    for (auto _ : state) {
        qvxview::DrawGraphFrame(p.canvas, f.slot);
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

// --- The display transforms with their redraw ---------------------------------------------------------

void transform(benchmark::State& state, const std::function<void(FullSlot&, qvxview::GraphCanvas&)>& step)
{
    FullSlot f;
    Picture p;
    for (auto _ : state) {
        step(f, p.canvas);
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

void BM_InterpolationWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        // Span and zoom level are set back on every pass so that the doublings do not add up; the
        // sample values are not set back.
        f.slot.XSpan = 1200.0; // a doubling costs the same however many came before
        f.slot.ZoomLevel = 0;
        qvxview::doubleDensity(f.slot, qvxview::kExpandInterpolate);
        qvxview::DrawSlotCurves(c, f.slot, qvxview::kDrawFullWidth);
    });
}

// Differs from the interpolation benchmark only in the expansion mode, so the difference between
// the two times is the price of interpolating.
void BM_StretchWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        f.slot.XSpan = 1200.0;
        f.slot.ZoomLevel = 0;
        qvxview::doubleDensity(f.slot, qvxview::kExpandRepeat);
        qvxview::DrawSlotCurves(c, f.slot, qvxview::kDrawFullWidth);
    });
}

void BM_CompressWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        // Nothing is set back here: from the second pass on, the compression gets the slot as the
        // previous pass left it.
        qvxview::CompressSamples(f.slot, 3);
        qvxview::DrawSlotCurves(c, f.slot, qvxview::kDrawFullWidth);
    });
}

void BM_ResetWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        qvxview::ResetSlotView(f.store);
        // The bounds are 1200 apart, the whole table. ShowSampleRange is given the canvas, so no
        // separate DrawSlotCurves follows.
        qvxview::ShowSampleRange(c, f.store, 1, 1201);
    });
}

void BM_CutWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        // Both fields are assigned on every pass, so each cut starts from the same values. The
        // sample count matches the range, 1101 - 101 = 1000.
        f.store.PictureLoaded = false;
        f.slot.SampleCount = 1000;
        qvxview::ShowSampleRange(c, f.store, 101, 1101);
    });
}

void BM_MagnificationWithRedraw(benchmark::State& state)
{
    transform(state, [](FullSlot& f, qvxview::GraphCanvas& c) {
        // Alternates between 80 and 160, starting with 80 because the slot is built with 160.
        // Every pass is thus a real change, and the reported time averages both magnifications.
        f.slot.ValueDivisor = f.slot.ValueDivisor == 80 ? 160 : 80;
        // The band has to be derived anew between the change of divisor and the redraw, or the
        // drawing would use the band of the old divisor.
        qvxview::deriveValueBand(f.slot);
        qvxview::DrawSlotCurves(c, f.slot, qvxview::kDrawFullWidth);
    });
}

} // namespace

// Times are reported in microseconds, so the 2 ms target for a transform reads as 2000.
BENCHMARK(BM_FullRedraw16CurvesPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw16CurvesJoined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchedRedraw16CurvesJoined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAndAxesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterpolationWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnificationWithRedraw)->Unit(benchmark::kMicrosecond);
