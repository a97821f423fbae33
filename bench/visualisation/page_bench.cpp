// What a technology page costs. A page of 200 instruments (generic element widgets in the page
// area, offscreen), each bound to one of the ten variables of a two-function program, drawn on
// every 20 ms pass:
//  - the page step of the display cycle when no page timer has fired (the engine calls it once
//    per executed function), beside a plain read of the two flags;
//  - a full refresh of the 200 elements (after a page load or a value write), and a screen frame:
//    three full refreshes and one turn of the event loop that paints them, beside the 16 ms frame
//    (`paints/element` shows that the repaints of one frame are coalesced into one);
//  - base steps per second of the engine alone and with the page open (between the run loop's
//    turns the 20 ms page timer and the 16 ms frame, as the event loop has them), and their ratio
//    `slowdown`.

#include "zeptor/engine/engine.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pagefiles.h"
#include "zeptor/visualisation/ui/pagearea.h"
#include "zeptor/visualisation/visualis.h"
#include "bench/visualisation/benchpage.h"
#include "bench/visualisation/benchview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

using namespace zeptor;
using Clock = std::chrono::steady_clock;
using zeptor::bench::BenchHost;
using zeptor::bench::BenchWindow;
using zeptor::bench::put;
using zeptor::bench::BenchView;
using zeptor::bench::kProgram;
using zeptor::bench::kShown;

constexpr int kElements = 200;

// ---- A page layout of instruments, written as the layout format lays it out --------------------

QByteArray shortStr(const QByteArray& s)
{
    return static_cast<char>(s.size()) + s;
}
QByteArray int16(std::int16_t v)
{
    return QByteArray(1, 3) + static_cast<char>(v & 0xFF) + static_cast<char>((v >> 8) & 0xFF);
}
QByteArray instrumentsLayout()
{
    QByteArray s = "TPF0" + shortStr("TScrollBox") + shortStr("scxUserForm") + '\0';
    for (int i = 0; i < kElements; ++i) {
        s += shortStr("TAbVBar") + shortStr("Bar" + QByteArray::number(i));
        s += shortStr("Left") + int16(static_cast<std::int16_t>(10 + (i % 20) * 50));
        s += shortStr("Top") + int16(static_cast<std::int16_t>(10 + (i / 20) * 60));
        s += shortStr("Width") + int16(45) + shortStr("Height") + int16(55) + shortStr("Tag") + int16(16);
        s += QByteArray(2, '\0');
    }
    s += '\0';
    QByteArray file = QByteArray("\xff\x0a", 2) + '\0' + "TSCROLLBOX" + '\0' + QByteArray("\x30\x10", 2);
    const auto n = static_cast<std::uint32_t>(s.size());
    for (int k = 0; k < 4; ++k)
        file += static_cast<char>((n >> (8 * k)) & 0xFF);
    return file + s;
}

struct PageSim {
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    std::unique_ptr<Visualis> visu;
    std::unique_ptr<BenchWindow> window;
    BenchHost host;
    std::unique_ptr<TfrmModule> engine;
    Clock::time_point timer_ = Clock::now();
    Clock::time_point frame_ = Clock::now();

    explicit PageSim(bool page, bool run = true)
    {
        g.CurrentDir = dir.path() + "/";
        g.Simfile = g.CurrentDir + "BENCH.DDT";
        g.SIMKey = 'S';
        g.ContinousSim = true;
        put(g.Simfile, kProgram);
        if (tr.run() != TranslationStatus::Succeeded)
            throw std::runtime_error("translation failed: " + tr.error().message().toStdString());
        if (page) {
            const QString base = projectBaseName(g.Simfile);
            put(pageFileName(base, 1, PageFile::Layout), instrumentsLayout());
            PageBindings b;
            for (int i = 0; i < kElements; ++i) {
                TVarCfgKompo_U k;
                k.KompoName = "Bar" + QString::number(i);
                k.Art = 1;
                k.Symbol = QString::fromLatin1(kShown[i % 10]);
                b.records.push_back(k);
            }
            put(pageFileName(base, 1, PageFile::Bindings), encodeBindingFile(b));
            visu = std::make_unique<Visualis>(g, main, tr.program());
            window = std::make_unique<BenchWindow>();
            visu->tech.setWindow(window.get());
            visu->FormCreate();
            visu->tech.InitUser_fenster();
            if (visu->tech.elements().size() != static_cast<std::size_t>(kElements))
                throw std::runtime_error("the page did not load");
            QCoreApplication::processEvents();
        }
        if (!run)
            return;
        host.view = std::make_unique<BenchView>(visu.get());
        engine = std::make_unique<TfrmModule>(g, main, tr.program(), host);
        engine->setPalvioLibrary(QStringLiteral("palvio"), QCoreApplication::applicationDirPath() + "/../../bin");
        if (!engine->Regtest(0))
            throw std::runtime_error("Regtest failed");
        main.VisuZuStand = vzStart;
        engine->SimStart_neu();
    }
    ~PageSim()
    {
        if (!engine)
            return;
        main.VisuZuStand = vzStop;
        while (engine->runTurn() >= 0) {
        }
    }
    /// One turn of the run loop, then what the event loop does between turns: the 20 ms page
    /// timer sets its flag, the 16 ms frame paints what changed.
    void turn()
    {
        engine->runTurn();
        if (!visu)
            return;
        const Clock::time_point now = Clock::now();
        if (now - timer_ >= std::chrono::milliseconds(20)) {
            visu->tech.Timer20ms_UTimer();
            timer_ = now;
        }
        if (now - frame_ >= std::chrono::milliseconds(16)) {
            QCoreApplication::processEvents();
            frame_ = now;
        }
    }
    double stepsPerSecond(double seconds)
    {
        const std::uint64_t s0 = engine->baseSteps();
        const double t0 = threadSeconds();
        double elapsed = 0;
        do {
            turn();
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

// ---- The page step --------------------------------------------------------------------------------

void BM_ReadTwoFlags(benchmark::State& state)
{
    PageSim sim(true, false);
    TechnologyView& t = sim.visu->tech;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Timer20msFlag_U);
        benchmark::DoNotOptimize(t.Timer500msFlag_U);
    }
}
BENCHMARK(BM_ReadTwoFlags);

void BM_PageStepNoTimerFlag(benchmark::State& state)
{
    PageSim sim(true, false);
    TechnologyView& t = sim.visu->tech;
    t.pageStep();   // the first full pass after the load
    for (auto _ : state) {
        t.pageStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageStepNoTimerFlag);

/// Counts the paints of the page's elements.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_FullRefresh200Elements(benchmark::State& state)
{
    PageSim sim(true, false);
    TechnologyView& t = sim.visu->tech;
    for (auto _ : state) {
        t.StartFlag_U = true;
        t.Timer20msFlag_U = true;
        t.pageStep();
    }
    QCoreApplication::processEvents();
    state.counters["budget_ms"] = 4;
}
BENCHMARK(BM_FullRefresh200Elements)->Unit(benchmark::kMillisecond);

void BM_ScreenFrameOf200Elements(benchmark::State& state)
{
    PageSim sim(true, false);
    TechnologyView& t = sim.visu->tech;
    PaintCounter counter;
    for (PageElementWidget* w : sim.window->area.widgets())
        w->widget()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {   // three passes changing every element, one frame
            sim.tr.program().setCellValue(sim.tr.program().findSymbol("E1")->Symbadr, static_cast<double>(frames * 3 + i));
            t.StartFlag_U = true;
            t.Timer20msFlag_U = true;
            t.pageStep();
        }
        QCoreApplication::processEvents();
        ++frames;
    }
    state.counters["paints/element"] = static_cast<double>(counter.paints) / static_cast<double>(frames * kElements);
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_ScreenFrameOf200Elements)->Unit(benchmark::kMillisecond);

// ---- The engine with the page open ----------------------------------------------------------------

void runSteps(benchmark::State& state, bool page)
{
    PageSim sim(page);
    const std::uint64_t s0 = sim.engine->baseSteps();
    for (auto _ : state)
        sim.turn();
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(sim.engine->baseSteps() - s0), benchmark::Counter::kIsRate);
}
void BM_EngineAlone(benchmark::State& state) { runSteps(state, false); }
void BM_EngineWithPage(benchmark::State& state) { runSteps(state, true); }
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineWithPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Engine alone and with the page, alternately, 1 s of CPU time each, three rounds; the best of each.
void BM_PageSlowdown(benchmark::State& state)
{
    for (auto _ : state) {
        double alone = 0, page = 0;
        for (int round = 0; round < 3; ++round) {
            alone = std::max(alone, PageSim(false).stepsPerSecond(1.0));
            page = std::max(page, PageSim(true).stepsPerSecond(1.0));
        }
        state.counters["alone_steps/s"] = alone;
        state.counters["page_steps/s"] = page;
        state.counters["slowdown"] = alone / page;
    }
}
BENCHMARK(BM_PageSlowdown)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
