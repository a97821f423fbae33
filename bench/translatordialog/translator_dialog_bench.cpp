// The translator dialog's road against the headless translator, in the same process so that the
// times compare directly: the dialog steps the translator in slices from the event loop, shows its
// counters and gauge, and ends with OK enabled. Two programs: the largest one the translator
// accepts (the ratio of the two roads), and a program of one statement (the dialog's fixed cost
// per translation: its timers, the turns of the event loop and what it draws). The application
// comes from the benchmarks' GUI main (bench/support).

#include "bench/translator/largest_program.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/translator.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using zeptor::bench::kLargestFiles;
using zeptor::bench::kLargestLines;

enum class Size { Largest, OneStatement };

struct Program {
    QTemporaryDir tmp;
    QString dir;
    zeptor::Pelk1glb g;
    int functions = 0;
    int lines = 0;
    explicit Program(Size size)
    {
        dir = tmp.path() + QLatin1Char('/');
        if (size == Size::Largest) {
            zeptor::bench::writeLargestProgram(dir);
            functions = kLargestFiles;
            lines = kLargestFiles * kLargestLines;
        } else {
            QFile f(dir + QStringLiteral("MAIN.DDT"));
            if (!f.open(QIODevice::WriteOnly) || f.write("ENDE;0.1 STOP\r\n") != 15)
                throw std::runtime_error("cannot write the benchmark program");
            functions = 1;
            lines = 1;
        }
        g.CurrentDir = dir;
        g.Simfile = dir + QStringLiteral("MAIN.DDT");
        g.SIMKey = 'S';
    }
};

void counters(benchmark::State& state, const Program& p)
{
    state.counters["lines/s"] = benchmark::Counter(p.lines, benchmark::Counter::kIsIterationInvariantRate);
}

void headless(benchmark::State& state, Size size)
{
    Program p(size);
    zeptor::Translator tr(p.g);
    for (auto _ : state) {
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != p.functions) {
            state.SkipWithError("translation failed");
            break;
        }
    }
    counters(state, p);
}

void dialog(benchmark::State& state, Size size)
{
    Program p(size);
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
        if (!ok || dlg->program().Regfktanz != p.functions) {
            state.SkipWithError("translation failed");
            break;
        }
    }
    counters(state, p);
}

void BM_HeadlessTranslator(benchmark::State& state) { headless(state, Size::Largest); }
BENCHMARK(BM_HeadlessTranslator)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TranslatorDialog(benchmark::State& state) { dialog(state, Size::Largest); }
BENCHMARK(BM_TranslatorDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessOneStatement(benchmark::State& state) { headless(state, Size::OneStatement); }
BENCHMARK(BM_HeadlessOneStatement)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TranslatorDialogOneStatement(benchmark::State& state) { dialog(state, Size::OneStatement); }
BENCHMARK(BM_TranslatorDialogOneStatement)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
