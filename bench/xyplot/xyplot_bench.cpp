// Entering points with autoscaling, with and without the widget, and figure files. The
// application comes from the benchmarks' GUI main (bench/support).

#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/ui/txyplotter.h"
#include "controls/xyplot/xyplotter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A force-over-displacement loop that grows, so the scale keeps following it at the edges.
void signal(int i, double& x, double& y)
{
    const double t = i * 2.0 * M_PI / 200.0;
    const double grow = 1.0 + i / 5000.0;
    x = 400.0 * grow * std::sin(t) + 3.0 * std::sin(37.0 * t);
    y = 4000.0 * grow * std::sin(t + 0.6) + 50.0 * std::sin(53.0 * t);
}

template <class P>
void configure(P& p)
{
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.setXWertMin(-500);
    p.setXWertMax(500);
    p.setYWertMin(-5000);
    p.setYWertMax(5000);
    p.setYNormierGrenze(10);
    p.setFiltertiefe(10);
    p.SetSpeichertiefe(2000);
    p.setKursor(xyplot::TMarkierung::mrPunkt);
}

// 10,000 points from a reset (start-up, plotting, edge and store rescaling) and one repaint.
void BM_TenThousandPointsAndOneRepaint(benchmark::State& state)
{
    xyplot::TXYPlotter w;
    configure(w);
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.sbnResetClick();
        for (int i = 0; i < 10000; ++i) {
            double x, y;
            signal(i, x, y);
            w.setXWert(x);
            w.setYWert(y);
            w.NeuerPunkt();
        }
        w.sync();
        w.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandPointsAndOneRepaint)->Unit(benchmark::kMillisecond);

// The same points on the logic alone.
void BM_TenThousandPointsWithoutWindow(benchmark::State& state)
{
    xyplot::XYPlotter p;
    configure(p);
    for (auto _ : state) {
        p.sbnResetClick();
        for (int i = 0; i < 10000; ++i) {
            double x, y;
            signal(i, x, y);
            p.setXWert(x);
            p.setYWert(y);
            p.NeuerPunkt();
        }
        benchmark::DoNotOptimize(p.canvas().takePending());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandPointsWithoutWindow)->Unit(benchmark::kMillisecond);

// Saving and loading a figure of a full store of 20,000 points.
void BM_FigureOf20000Points(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fig.str"));
    xyplot::XYPlotter p;
    configure(p);
    p.SetSpeichertiefe(20000);
    for (int i = 0; i < 25000; ++i) {
        double x, y;
        signal(i, x, y);
        p.setXWert(x);
        p.setYWert(y);
        p.NeuerPunkt();
    }
    for (auto _ : state) {
        p.saveFigure(file);
        p.loadFigure(file);
        benchmark::DoNotOptimize(p.canvas().takePending());
    }
}
BENCHMARK(BM_FigureOf20000Points)->Unit(benchmark::kMillisecond);

} // namespace
