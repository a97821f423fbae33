// The largest program the translator accepts: ten controller functions, a run file of 400 lines
// and nine nested includes of 400 lines each, every line 80 characters of statements (symbols,
// branches, working values). Reports source lines per second, both passes and the temporary
// files included.

#include "zeptor/shell/pelk1glb.h"
#include "zeptor/translator/translator.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kFiles = 10;
constexpr int kLines = 400;

std::string code(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = digits[n % 36];
        n /= 36;
    }
    return s;
}

std::string padded(std::string line)
{
    if (line.size() > 80)
        throw std::logic_error("line longer than 80 characters: " + line);
    line.resize(80, ' ');
    return line;
}

void writeProgram(const QString& dir)
{
    int sym = 0;
    for (int f = 0; f < kFiles; ++f) {
        std::string text;
        for (int l = 1; l <= kLines; ++l) {
            if (l == 1 && f + 1 < kFiles) {
                text += padded("#I;I" + std::to_string(f + 1) + ".DDT") + "\r\n";
                continue;
            }
            if (l == kLines) {
                text += padded(f == 0 ? "ENDE;0.1 STOP" : "ENDE;0.1") + "\r\n";
                continue;
            }
            const std::string c = code(sym++);
            text += padded("EING;A" + c + ";0.5 PSUM;A" + c + " PVE;L" + c + ";0.5 I;0.5;0.0 #M;L" + c +
                           " GRWM;1.0;-1.0;B" + c + " MFKT;7") +
                    "\r\n";
        }
        QFile out(dir + (f == 0 ? QStringLiteral("MAIN.DDT") : QStringLiteral("I%1.DDT").arg(f)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            throw std::runtime_error("cannot write the benchmark program");
    }
}

void BM_TranslateLargestProgram(benchmark::State& state)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    writeProgram(dir);
    zeptor::Pelk1glb g;
    g.CurrentDir = dir;
    g.Simfile = dir + QStringLiteral("MAIN.DDT");
    g.SIMKey = 'S';
    zeptor::Translator tr(g);
    for (auto _ : state) {
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != kFiles) {
            state.SkipWithError(("translation failed: " + tr.error().message().toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(tr.program().Regfktanz);
    }
    const double lines = static_cast<double>(kFiles * kLines);
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * kFiles * kLines);
}
BENCHMARK(BM_TranslateLargestProgram)->Unit(benchmark::kMillisecond);

} // namespace
