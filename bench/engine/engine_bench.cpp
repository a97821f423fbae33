// Speed of the simulation engine:
//  - block executions per second of a program of 10 controller functions with 32 mixed
//    statements each (every function due at every base step, display hand-over stubbed);
//  - base steps per second of a program without functions, turn by turn and through the event
//    loop;
//  - paced runs of 10 s: how far simulated time is from wall time, and the CPU time used.

#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/engine/engine.h"
#include "zeptor/translator/translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace zeptor;

// Takes the place of the display, so that the engine's time is measured without drawing. Only what
// the engine can read back is kept: the block, the value table and the halt flag.
class StubView : public SimulationView {
public:
    LGBADType block{};
    bool halt = false;
    SimValueTable table;
    LGBADType& LGBAD() override { return block; }
    void InitDDCSim() override {}
    void ErstAbfrage() override {}
    void Anzeige(std::uint16_t) override {}
    void AktGrafBuf() override {}
    void SetStart(bool) override {}
    // The flag is stored because haltEnabled() gives it back; the other switches have no getter
    // here and are dropped.
    void SetStop(bool e) override { halt = e; }
    void SetWeiter(bool) override {}
    bool haltEnabled() const override { return halt; }
    void Close() override {}
    void GrenzAnz(const LimitDisplayInfo&) override {}
    double barValue(int) const override { return 0.0; }
    SimValueTable* valueTable() override { return &table; }
};

class StubHost : public SimulationHost {
public:
    StubView view;
    // The view is a member of the host, so the caller must not delete it and the host has to
    // outlive the engine.
    SimulationView* createVisualisation() override { return &view; }
    void setSimulationStatus(const QString&) override {}
};

// Builds the source text of one controller function. The number f goes into every name, so ten
// functions can stand in one program without sharing names; sampleTime ends up in the closing ENDE
// line.
std::string functionSource(int f, const char* sampleTime)
{
    const std::string n = std::to_string(f);
    // Each function gets its own range of 20 numbers, of which offsets 0 to 11 are used: f = 1
    // takes 20 to 31, f = 2 takes 40 to 51. An offset of 20 or more would run into the next
    // function.
    auto k = [f](int off) { return std::to_string(f * 20 + off); };
    return "EING;E" + n + ";0.5 PSUM;S" + n + ";0 P;0.5 I;0.01;0 D;0.1;0\r\n" +
           "MUSI;M" + n + ";0.99 BEGR;10;-10;Z" + n + " GRWM;5;-5;W" + n + " DISI;Q" + n + ";2\r\n" +
           "AD;" + k(0) + " DA;" + k(1) + " ADL;" + k(2) + " DAL;" + k(4) + " ZGEB;" + k(6) + "\r\n" +
           "LD;" + k(8) + ";1 AND;" + k(9) + ";2 OR;" + k(9) + ";3 XOR;" + k(9) + ";4 NOT SP;" + k(10) + ";5\r\n" +
           "PVE;L" + n + ";0.2 EIDA;1 #M;L" + n + "\r\n" +
           "PVN;2;0;1;-1;0;1 GZ;1;1;0.5;0.25;0.5 GP;1;1;0.5;1;3;1;2\r\n" +
           "LOFI;0.5;1 FEHA;1;0;Z" + n + ";1;" + k(11) + " WURZ MFKT;7 ZWSP RESP AUSG;O" + n + ";0\r\n" +
           "ENDE;" + sampleTime + "\r\n";
}

/// A translated program and an engine around it.
struct Sim {
    // The order of the members matters. The translator refers to g, and the engine is given g,
    // main, the translated program and host, so it is declared last and destroyed first.
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    StubHost host;
    std::unique_ptr<TfrmModule> engine;

    // Goes from source text to an engine ready to start: write the file, translate it, build the
    // engine, run its test. A failing step throws, so no benchmark measures a half-built
    // simulation.
    explicit Sim(const std::string& source)
    {
        g.CurrentDir = dir.path() + "/";
        g.Simfile = g.CurrentDir + "BENCH.DDT";
        g.SIMKey = 'S';
        g.aktwbegr = true;
        QFile f(g.Simfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(source.data(), static_cast<qint64>(source.size())) < 0)
            throw std::runtime_error("cannot write the source");
        // Closing flushes the buffered text, so that the translator, which opens the file by its
        // name, finds all of it.
        f.close();
        if (tr.run() != TranslationStatus::Succeeded)
            throw std::runtime_error("translation failed: " + tr.error().message().toStdString());
        engine = std::make_unique<TfrmModule>(g, main, tr.program(), host);
        // The path starts from the executable's directory, so the working directory does not
        // matter. applicationDirPath() needs a living QCoreApplication, which main() provides.
        engine->setPalvioLibrary(QStringLiteral("palvio"), QCoreApplication::applicationDirPath() + "/../../bin");
        if (!engine->Regtest(0))
            throw std::runtime_error("Regtest failed");
    }
    void start()
    {
        main.VisuZuStand = vzStart;
        engine->SimStart_neu();
    }
    // Setting the state only asks for the stop; the engine has to be turned until runTurn()
    // returns a negative value. Otherwise the simulation would be destroyed in the middle of a
    // run.
    void stop()
    {
        main.VisuZuStand = vzStop;
        while (engine->runTurn() >= 0) {
        }
    }
};

std::string tenFunctions(const char* sampleTime)
{
    std::string s;
    for (int f = 1; f <= 10; ++f)
        s += functionSource(f, sampleTime);
    return s + "STOP\r\n";
}

// CPU time of the whole process, all threads together, in seconds: 3 s and 500000000 ns give 3.5.
// Only the difference of two readings is of use.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_BlockExecutions(benchmark::State& state)
{
    Sim sim(tenFunctions("0"));
    sim.start();
    // Read after the start, so that blocks executed while starting do not count.
    const std::uint64_t blocks0 = sim.engine->blockExecutions();
    for (auto _ : state)
        sim.engine->runTurn();   // base steps for one turn of the run loop (a few ms)
    const auto blocks = static_cast<double>(sim.engine->blockExecutions() - blocks0);
    // kIsRate divides by the measured time, which is CPU time here, as UseRealTime is not set.
    state.counters["blocks/s"] = benchmark::Counter(blocks, benchmark::Counter::kIsRate);
    // Blocks per base step, shared among the 10 functions: 32000 blocks in 100 steps give 32000 /
    // 100 / 10 = 32. The divisor 10 must follow the number of functions in tenFunctions().
    state.counters["blocks_per_function"] = static_cast<double>(sim.engine->blockExecutions() - blocks0) /
                                            static_cast<double>(sim.engine->baseSteps()) / 10.0;
    sim.stop();
}
BENCHMARK(BM_BlockExecutions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EmptyProgramBaseSteps(benchmark::State& state)
{
    // With nothing but STOP in the program, what remains is the cost of the run loop itself.
    Sim sim("STOP\r\n");
    sim.start();
    const std::uint64_t steps0 = sim.engine->baseSteps();
    for (auto _ : state)
        sim.engine->runTurn();
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(sim.engine->baseSteps() - steps0), benchmark::Counter::kIsRate);
    sim.stop();
}
BENCHMARK(BM_EmptyProgramBaseSteps)->Unit(benchmark::kMillisecond)->MinTime(1.0);

/// The same through the Qt event loop (a zero-time timer per turn), 1 s.
void BM_EmptyProgramEventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        Sim sim("STOP\r\n");
        sim.start();
        // The timer only requests the stop. The loop is left when the engine reports runEnded, so
        // sim, captured by reference, is still alive when the timer fires.
        QTimer::singleShot(1000, Qt::PreciseTimer, [&] { sim.main.VisuZuStand = vzStop; });
        QObject::connect(sim.engine.get(), &TfrmModule::runEnded, QCoreApplication::instance(),
                         &QCoreApplication::quit);
        // The clock covers the event loop alone; translating and building the simulation stay out
        // of the rate, which is why it is computed by hand.
        const auto t0 = std::chrono::steady_clock::now();
        QCoreApplication::exec();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["steps/s"] = static_cast<double>(sim.engine->baseSteps()) / secs;
    }
}
BENCHMARK(BM_EmptyProgramEventLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A paced run of 10 s through the event loop. Argument: the shortest sample time in ms (the base
/// step is a tenth of it).
void BM_PacedRun(benchmark::State& state)
{
    const int ms = static_cast<int>(state.range(0));
    // Any argument other than 1 or 10 gets 0.1 s, so a further sample time needs its own branch
    // here.
    const std::string sample = ms == 1 ? "0.001" : (ms == 10 ? "0.01" : "0.1");
    for (auto _ : state) {
        Sim sim(tenFunctions(sample.c_str()));
        // Pacing must be switched on before start().
        sim.g.EchtzeitSim = true;
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        sim.start();
        QTimer::singleShot(10000, Qt::PreciseTimer, [&] { sim.main.VisuZuStand = vzStop; });
        QObject::connect(sim.engine.get(), &TfrmModule::runEnded, QCoreApplication::instance(),
                         &QCoreApplication::quit);
        QCoreApplication::exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = cpuSeconds() - cpu0;
        // With a sample time of 1 ms the base step is 0.0001 s, so 100000 steps make 10 s of
        // simulated time.
        const double simulated = static_cast<double>(sim.engine->baseSteps()) * sim.engine->Zeit_bas;
        state.counters["wall_s"] = wall;
        state.counters["simulated_s"] = simulated;
        // Negative when the simulation lags behind: 9.9 s simulated in 10 s of wall time give -1
        // %.
        state.counters["deviation_%"] = (simulated - wall) / wall * 100.0;
        state.counters["cpu_%"] = cpu / wall * 100.0;
        state.counters["base_steps"] = static_cast<double>(sim.engine->baseSteps());
    }
}
BENCHMARK(BM_PacedRun)->Arg(1)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// A main of its own is needed because the event loop runs and the library path rely on the
// application object, which therefore comes first and lives until the benchmarks are done.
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
