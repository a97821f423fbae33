// A full redraw of a curve window's picture: frame, both axes with their labels, and 16 curves
// over 600 columns, as points and as joined segments.
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/ui/graphimage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>

namespace {

// Text needs the font machinery of a GUI application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_curves_draw";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

struct FullSlot {
    qvxview::PictureSlot slot;
    FullSlot()
    {
        slot.AbscissaPosition = 245;
        slot.ValueDivisor = 160;
        slot.BottomValue = (245 - 410) * 160;
        slot.TopValue = (245 - 10) * 160;
        slot.XAxisLabel = " Zyk*0.1s";
        slot.YAxisLabel = "Temperatur";
        slot.allocateSampleBlocks();
        slot.CurveCount = 16;
        for (int i = 1; i <= 16; ++i) {
            slot.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), QStringLiteral("K%1").arg(i)};
            slot.CurveColours[static_cast<std::size_t>(i - 1)] = 0x101010 * i;
            for (int s = 1; s <= 1200; ++s)
                slot.ShownData->at(s, i) = static_cast<std::int32_t>(30000.0 * std::sin(s / (20.0 + i)) + 500 * i);
        }
    }
};

void run(benchmark::State& state, bool connect, int variant)
{
    ensureApplication();
    FullSlot f;
    f.slot.ConnectPoints = connect;
    if (variant == qvxview::kDrawStretched) {
        f.slot.StepWidth = 1;
        f.slot.FirstSample = 301;
        f.slot.XSpan = 600.0;
    }
    qvxview::GraphCanvas canvas(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    qvxview::ui::QtGraphTextPainter painter;
    canvas.setTextPainter(&painter);
    for (auto _ : state) {
        qvxview::DrawSlotCurves(canvas, f.slot, variant);
        benchmark::DoNotOptimize(canvas.bits());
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

void BM_FrameAndAxesOnly(benchmark::State& state)
{
    ensureApplication();
    FullSlot f;
    qvxview::GraphCanvas canvas(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    qvxview::ui::QtGraphTextPainter painter;
    canvas.setTextPainter(&painter);
    for (auto _ : state) {
        qvxview::DrawGraphFrame(canvas, f.slot);
        benchmark::DoNotOptimize(canvas.bits());
    }
}

} // namespace

BENCHMARK(BM_FullRedraw16CurvesPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw16CurvesJoined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchedRedraw16CurvesJoined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAndAxesOnly)->Unit(benchmark::kMicrosecond);
