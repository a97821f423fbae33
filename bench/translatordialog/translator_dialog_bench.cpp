// The translator dialog's path against the headless translator on the largest program the
// translator accepts: the dialog steps the translator from zero-time timers, turns the event loop
// after every statement of the run file (and every few milliseconds inside includes), shows its
// counters and gauge, and ends with OK enabled. Both run in the same process, so their times can
// be compared directly. The application comes from the benchmarks' GUI main (bench/support).

#include "bench/translator/largest_program.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/translator.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using zeptor::bench::kLargestFiles;
using zeptor::bench::kLargestLines;

struct Program {
    QTemporaryDir tmp;
    QString dir;
    zeptor::Pelk1glb g;
    Program()
    {
        dir = tmp.path() + QLatin1Char('/');
        zeptor::bench::writeLargestProgram(dir);
        g.CurrentDir = dir;
        g.Simfile = dir + QStringLiteral("MAIN.DDT");
        g.SIMKey = 'S';
    }
};

void counters(benchmark::State& state)
{
    const double lines = static_cast<double>(kLargestFiles * kLargestLines);
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HeadlessTranslator(benchmark::State& state)
{
    Program p;
    zeptor::Translator tr(p.g);
    for (auto _ : state) {
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != kLargestFiles) {
            state.SkipWithError("translation failed");
            break;
        }
    }
    counters(state);
}
BENCHMARK(BM_HeadlessTranslator)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TranslatorDialog(benchmark::State& state)
{
    Program p;
    zeptor::TfrmZeptor main(p.g);
    main.show();
    auto* dlg = new zeptor::TfdlgTranslator(main);
    for (auto _ : state) {
        bool finished = false;
        bool ok = false;
        QEventLoop loop;
        dlg->translate(p.g.Simfile, [&](bool r) {
            ok = r;
            finished = true;
            loop.quit();
        });
        if (!finished)
            loop.exec();
        if (!ok || dlg->program().Regfktanz != kLargestFiles) {
            state.SkipWithError("translation failed");
            break;
        }
    }
    counters(state);
}
BENCHMARK(BM_TranslatorDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
