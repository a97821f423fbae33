// The zoom window, the scatter display and the binary display, each step with the redraw it
// triggers (a step has a 16 ms frame, its target is 2 ms): a zoom of 16 curves by 5 and 2 with the
// copy taken from the shown samples, the branches of a displacement swinging 5 times with their
// drawing, and building and drawing the 16 bit traces of a curve of device words. Beside them the
// plain copy of one sample table and the curve window's full redraw of 16 curves, measured in the
// same run.
#include "qvxview/curves/binarydisplay.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/displaytransforms.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/scatterdisplay.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/zoomview.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Text needs the font machinery of a GUI application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_curves_windows";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

// A picture of the given size with the text painter of the windows.
struct Picture {
    qvxview::ui::QtGraphTextPainter painter;
    qvxview::GraphCanvas canvas;
    Picture(int w, int h) : canvas(w, h)
    {
        ensureApplication();
        canvas.setTextPainter(&painter);
    }
};

// Slot 1 of a store: abscissa row 245, 160 units a row, 16 curves in both tables.
struct CourseSlot {
    qvxview::CurveStore store;
    qvxview::PictureSlot& slot = store.slot(1);
    CourseSlot()
    {
        store.setDefaultColours();
        store.CurrentSlot = 1;
        slot.InUse = true;
        slot.AbscissaPosition = 245;
        slot.ValueDivisor = 160;
        qvxview::deriveValueBand(slot);
        slot.XAxisLabel = " Zyk*0.1s";
        slot.FileName = "/daten/PROBE.B1";
        slot.allocateSampleBlocks();
        slot.CurveCount = 16;
        for (int i = 1; i <= 16; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            slot.CurveList[k] = {static_cast<std::int16_t>(i), QStringLiteral("K%1").arg(i)};
            slot.CurveNames[k] = QStringLiteral("K%1").arg(i);
            slot.CurveColours[k] = 0x101010 * i;
            for (int s = 1; s <= qvxview::kMaxSamples; ++s) {
                const auto v = static_cast<std::int32_t>(30000.0 * std::sin(s / (20.0 + i)) + 500 * i);
                slot.ReadData->at(s, i) = v;
                slot.ShownData->at(s, i) = v;
            }
        }
    }
};

// --- References ---------------------------------------------------------------------------------

void BM_CopyOfOneSampleTable(benchmark::State& state)
{
    CourseSlot f;
    auto copy = std::make_unique<qvxview::SampleBlock>();
    for (auto _ : state) {
        *copy = *f.slot.ShownData;
        benchmark::DoNotOptimize(copy->data());
        benchmark::ClobberMemory();
    }
}

void BM_CurveWindowRedraw16Curves(benchmark::State& state)
{
    CourseSlot f;
    Picture p(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    for (auto _ : state) {
        qvxview::DrawSlotCurves(p.canvas, f.slot, qvxview::kDrawFullWidth);
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

// --- Zoom window ---------------------------------------------------------------------------------

// The rectangle of columns 101..251, rows 135..335 (factors 5 and 2) picked over the curve window,
// the zoom copy taken afresh and the zoom window drawn; the scale put back for the next round.
void BM_Zoom16CurvesWithRedraw(benchmark::State& state)
{
    CourseSlot f;
    f.slot.ConnectPoints = state.range(0) != 0;
    Picture p(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    auto copy = std::make_unique<qvxview::SampleBlock>();
    const qvxview::ZoomRectangle picked{141, 145, 291, 345};
    for (auto _ : state) {
        qvxview::restoreAfterZoom(f.slot);
        f.slot.GraphMode = qvxview::kGraphModeZoom;
        *copy = *f.slot.ShownData;
        const qvxview::ZoomStep step = qvxview::ExecuteZoom(p.canvas, f.slot, *copy, picked);
        if (step.empty || f.slot.ZoomXFactor != 5 || f.slot.ZoomYFactor != 2) {
            state.SkipWithError("the zoom did not enlarge by 5 and 2");
            break;
        }
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

// A zoom in the zoom window: the copy enlarged again in place and redrawn.
void BM_NestedZoom16CurvesWithRedraw(benchmark::State& state)
{
    CourseSlot f;
    Picture p(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    auto copy = std::make_unique<qvxview::SampleBlock>();
    const qvxview::ZoomRectangle picked{141, 145, 291, 345};
    for (auto _ : state) {
        state.PauseTiming();
        qvxview::restoreAfterZoom(f.slot);
        f.slot.GraphMode = qvxview::kGraphModeZoom;
        *copy = *f.slot.ShownData;
        qvxview::ExecuteZoom(p.canvas, f.slot, *copy, picked);
        f.slot.GraphMode = qvxview::kGraphModeZoom;
        state.ResumeTiming();
        qvxview::ExecuteZoom(p.canvas, f.slot, *copy, picked);
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

// --- Scatter display -----------------------------------------------------------------------------

// A displacement swinging between 0 and 36.000 five times (10 branches found, 7 kept) and a force
// following it with a lag; both as read, in curves 1 and 2 of slot 1.
struct ScatterSlot {
    qvxview::CurveStore store;
    std::unique_ptr<qvxview::SampleBlock> read = std::make_unique<qvxview::SampleBlock>();
    ScatterSlot()
    {
        store.setDefaultColours();
        store.CurrentSlot = 1;
        qvxview::PictureSlot& slot = store.slot(1);
        slot.InUse = true;
        slot.AbscissaPosition = 245;
        slot.ValueDivisor = 160;
        qvxview::deriveValueBand(slot);
        slot.FileName = "/daten/FEDER.B1";
        slot.allocateSampleBlocks();
        slot.CurveCount = 2;
        slot.CurveNames[0] = "Weg";
        slot.CurveNames[1] = "Kraft";
        slot.CurveList[0] = {1, "Weg"};
        slot.CurveList[1] = {2, "Kraft"};
        for (int s = 1; s <= qvxview::kMaxSamples; ++s) {
            const double phase = 2 * M_PI * 5 * (s - 1) / 1200.0;
            slot.ReadData->at(s, 1) = static_cast<std::int32_t>(std::lround(18000 * (1 - std::cos(phase))));
            slot.ReadData->at(s, 2) = static_cast<std::int32_t>(std::lround(12000 * (1 - std::cos(phase - 0.3))));
        }
        *read = *slot.ReadData;
    }
    // The branches replace the curves they came from: each round starts from the samples as read.
    void reset() { *store.slot(1).ReadData = *read; }
};

void BM_ScatterBranchesWithDrawing(benchmark::State& state)
{
    ScatterSlot f;
    Picture p(qvxview::kGraphPictureWidth, qvxview::kGraphPictureHeight);
    for (auto _ : state) {
        f.reset();
        const qvxview::ScatterBranchTable t = qvxview::DrawScatterBranches(p.canvas, f.store, 1, 1201, 1, 2);
        if (t.count != qvxview::kMaxScatterBranches) {
            state.SkipWithError("the swinging displacement did not give 7 branches");
            break;
        }
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

void BM_ScatterBranchesWithoutDrawing(benchmark::State& state)
{
    ScatterSlot f;
    for (auto _ : state) {
        f.reset();
        const qvxview::ScatterBranchTable t = qvxview::buildScatterBranches(f.store, 1, 1201, 1, 2);
        benchmark::DoNotOptimize(t.count);
        benchmark::ClobberMemory();
    }
}

// --- Binary display ------------------------------------------------------------------------------

// A curve of device words: every bit pattern changes from sample to sample, so each trace steps.
struct WordSlot {
    qvxview::CurveStore store;
    WordSlot()
    {
        store.setDefaultColours();
        store.CurrentSlot = 1;
        qvxview::PictureSlot& slot = store.slot(1);
        slot.InUse = true;
        slot.allocateSampleBlocks();
        slot.CurveCount = 1;
        slot.CurveNames[0] = "Status";
        slot.CurrentCurve = 1;
        for (int s = 1; s <= qvxview::kMaxSamples; ++s)
            slot.ShownData->at(s, 1) = ((s * 7919) % 64000) - 32000;
    }
};

void BM_BinaryTracesBuildAndDraw(benchmark::State& state)
{
    WordSlot f;
    Picture p(qvxview::kBinaryPictureWidth, qvxview::kBinaryPictureHeight);
    qvxview::BinaryDisplay display;
    const bool zoomed = state.range(0) != 0;
    for (auto _ : state) {
        display.load(f.store.slot(1), 1);
        if (zoomed)
            display.switchView(341);
        display.draw(p.canvas, f.store, " Zyk*0.1s");
        benchmark::DoNotOptimize(p.canvas.bits());
    }
}

} // namespace

BENCHMARK(BM_CopyOfOneSampleTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveWindowRedraw16Curves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zoom16CurvesWithRedraw)->Arg(0)->Arg(1)->ArgName("joined")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NestedZoom16CurvesWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatterBranchesWithDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatterBranchesWithoutDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinaryTracesBuildAndDraw)->Arg(0)->Arg(1)->ArgName("zoomed")->Unit(benchmark::kMicrosecond);
