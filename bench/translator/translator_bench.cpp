// The largest program the translator accepts (bench/translator/largest_program.h). Reports source
// lines per second, both passes and the temporary files included.

#include "bench/translator/largest_program.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using zeptor::bench::kLargestFiles;
using zeptor::bench::kLargestLines;

void BM_TranslateLargestProgram(benchmark::State& state)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    zeptor::bench::writeLargestProgram(dir);
    zeptor::Pelk1glb g;
    g.CurrentDir = dir;
    g.Simfile = dir + QStringLiteral("MAIN.DDT");
    g.SIMKey = 'S';
    zeptor::Translator tr(g);
    for (auto _ : state) {
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != kLargestFiles) {
            state.SkipWithError(("translation failed: " + tr.error().message().toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(tr.program().Regfktanz);
    }
    const double lines = static_cast<double>(kLargestFiles * kLargestLines);
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * kLargestFiles * kLargestLines);
}
BENCHMARK(BM_TranslateLargestProgram)->Unit(benchmark::kMillisecond);

} // namespace
