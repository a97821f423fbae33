// The largest program the translator accepts (bench/translator/largest_program.h), both passes and
// the temporary files included, in wall time beside a plain read() of its ten source files in the
// same process. Reports source lines per second.

#include "bench/translator/largest_program.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

using zeptor::bench::kLargestFiles;
using zeptor::bench::kLargestLines;

void lineCounters(benchmark::State& state)
{
    // 10 files of 400 lines make 4000 lines per iteration. The invariant-rate flag multiplies this
    // by the iteration count before dividing by the time, so the caller passes no total.
    const double lines = static_cast<double>(kLargestFiles * kLargestLines);
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    // Unlike the counter above, this takes the total over the whole run, hence the explicit factor
    // of iterations.
    state.SetItemsProcessed(state.iterations() * kLargestFiles * kLargestLines);
}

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
        // Each of the ten files closes exactly one function with its ENDE line, so a count other
        // than 10 means an include was lost, and the timing would cover less work.
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != kLargestFiles) {
            // SkipWithError does not leave the loop by itself; the break does.
            state.SkipWithError(("translation failed: " + tr.error().message().toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(tr.program().Regfktanz);
    }
    lineCounters(state);
}
BENCHMARK(BM_TranslateLargestProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: open, read() and close the same ten files.
void BM_PlainReadOfSources(benchmark::State& state)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    zeptor::bench::writeLargestProgram(dir);
    // The names are built and encoded ahead of the loop, so only the file calls are timed.
    std::vector<QByteArray> paths;
    for (int f = 0; f < kLargestFiles; ++f)
        paths.push_back(QFile::encodeName(dir + (f == 0 ? QStringLiteral("MAIN.DDT") : QStringLiteral("I%1.DDT").arg(f))));
    // A source is 400 lines of 82 bytes with CR LF, 32800 bytes, so it fits into this 65536-byte
    // buffer at once; a further read returning 0 ends the file.
    std::vector<char> buf(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass over the sources, 328000 bytes, and
        // not a sum over iterations.
        bytes = 0;
        for (const QByteArray& p : paths) {
            const int fd = ::open(p.constData(), O_RDONLY);
            if (fd < 0) {
                state.SkipWithError("cannot open a source");
                return;
            }
            for (;;) {
                const ssize_t r = ::read(fd, buf.data(), buf.size());
                if (r <= 0)
                    break;
                bytes += r;
            }
            ::close(fd);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    lineCounters(state);
}
BENCHMARK(BM_PlainReadOfSources)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
