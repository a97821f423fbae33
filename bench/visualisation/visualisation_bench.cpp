// What the display costs the simulation: base steps per second of a program of two controller
// functions (both due at every base step, function 1 records a course point every step), with the
// engine alone (display hand-over stubbed) and with the visualisation's display cycle attached
// (time course with 10 curves drawing into the picture, or 10 bars). The `slowdown` counter is
// engine-alone steps/s divided by with-display steps/s, measured in one process.

#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/engine/engine.h"
#include "zeptor/translator/translator.h"
#include "zeptor/visualisation/visualis.h"
#include "bench/visualisation/benchview.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

using namespace zeptor;
using zeptor::bench::BenchHost;
using zeptor::bench::BenchView;
using zeptor::bench::kProgram;
using zeptor::bench::kShown;


enum class Display { None, TimeCourse, Bars };

struct Sim {
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    BenchHost host;
    MemorySurface surface{1280, 700};
    std::unique_ptr<Visualis> visu;
    std::unique_ptr<TfrmModule> engine;

    explicit Sim(Display d)
    {
        g.CurrentDir = dir.path() + "/";
        g.Simfile = g.CurrentDir + "BENCH.DDT";
        g.SIMKey = 'S';
        g.ContinousSim = true;   // no automatic stop after 1200 points
        QFile f(g.Simfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(kProgram) < 0)
            throw std::runtime_error("cannot write the source");
        f.close();
        if (tr.run() != TranslationStatus::Succeeded)
            throw std::runtime_error("translation failed: " + tr.error().message().toStdString());
        if (d != Display::None) {
            visu = std::make_unique<Visualis>(g, main, tr.program());
            visu->setSurface(&surface);
            visu->FormCreate();
            for (std::size_t i = 0; i < std::size(kShown); ++i) {
                g.Zuweis_Z[i] = QString::fromLatin1(kShown[i]);
                g.Zuweis_B[i] = QString::fromLatin1(kShown[i]);
                g.NormierungZ[i] = 10.0;
            }
            visu->FormResize(1280, 1280, 744, 44);
            visu->axis.Faktor = 10;
            if (d == Display::TimeCourse)
                visu->InitGrafik_fenster();
            else
                visu->InitBalken_fenster();
            visu->FormPaint();
        }
        host.view = std::make_unique<BenchView>(visu.get());
        engine = std::make_unique<TfrmModule>(g, main, tr.program(), host);
        engine->setPalvioLibrary(QStringLiteral("palvio"), QCoreApplication::applicationDirPath() + "/../../bin");
        if (!engine->Regtest(0))
            throw std::runtime_error("Regtest failed");
        if (visu)
            visu->startCommand();
        else
            main.VisuZuStand = vzStart;
        engine->SimStart_neu();
    }
    ~Sim()
    {
        main.VisuZuStand = vzStop;
        while (engine->runTurn() >= 0) {
        }
    }
    /// Base steps per second of this thread's CPU time over `seconds` of run-loop turns (CPU time,
    /// so that other work on the machine does not count).
    double stepsPerSecond(double seconds)
    {
        const std::uint64_t s0 = engine->baseSteps();
        const double t0 = threadSeconds();
        double elapsed = 0;
        do {
            engine->runTurn();
            elapsed = threadSeconds() - t0;
        } while (elapsed < seconds);
        return static_cast<double>(engine->baseSteps() - s0) / elapsed;
    }
    static double threadSeconds()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

void runSteps(benchmark::State& state, Display d)
{
    Sim sim(d);
    const std::uint64_t s0 = sim.engine->baseSteps();
    for (auto _ : state)
        sim.engine->runTurn();   // base steps for one turn of the run loop (a few ms)
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(sim.engine->baseSteps() - s0), benchmark::Counter::kIsRate);
}

void BM_EngineAlone(benchmark::State& state) { runSteps(state, Display::None); }
void BM_EngineWithTimeCourse(benchmark::State& state) { runSteps(state, Display::TimeCourse); }
void BM_EngineWithBars(benchmark::State& state) { runSteps(state, Display::Bars); }
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineWithTimeCourse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineWithBars)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Engine alone and with each display, alternately, 1 s of CPU time each, three rounds; the best
/// of each.
void BM_Slowdown(benchmark::State& state)
{
    for (auto _ : state) {
        double alone = 0, course = 0, bars = 0;
        for (int round = 0; round < 3; ++round) {
            alone = std::max(alone, Sim(Display::None).stepsPerSecond(1.0));
            course = std::max(course, Sim(Display::TimeCourse).stepsPerSecond(1.0));
            bars = std::max(bars, Sim(Display::Bars).stepsPerSecond(1.0));
        }
        state.counters["alone_steps/s"] = alone;
        state.counters["timecourse_steps/s"] = course;
        state.counters["bars_steps/s"] = bars;
        state.counters["slowdown_timecourse"] = alone / course;
        state.counters["slowdown_bars"] = alone / bars;
    }
}
BENCHMARK(BM_Slowdown)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
