// The CSV protocols: reading five axis files of 150 curves each (both passes: the line table with
// the curves, then the re-parametrisations) beside a plain read of the same five files into lines
// (the reference); and the scatter panel's "Alle Kurven" on one page of 150 curves (the curve table
// and every curve drawn on the plotter) beside its first/last display alone.
#include "common/cp1252.h"
#include "common/fileio.h"
#include "qvxview/protocols/csvprotocol.h"
#include "qvxview/protocols/protocolscatter.h"
#include "qvxview/protocols/ui/tprotokolldlg.h"

#include "tests/protocols/csvfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct CsvFixture {
    QTemporaryDir dir;
    QString base = dir.path() + QLatin1Char('/');
    qvxview::EvaluationSettings settings;
    QStringList files;

    CsvFixture()
    {
        settings.ProgramDirectory = base;
        settings.RunFile = base + "MAIN.DDT";
        QByteArray lib = "#M;ZA1\r\n";
        for (int a = 1; a <= 5; ++a) {
            for (int n = 1; n <= 18; ++n)
                lib += "xModul " + QByteArray::number(n) + "{$1}!  P1] [mm]\r\n";
            lib += "#M;ZA" + QByteArray::number(a + 1) + "\r\n";
        }
        ddc::writeFileAtomic(base + "MAIN.lib", lib);
        QByteArray labels;
        for (int i = 1; i <= 14; ++i)
            labels += "Zeile " + QByteArray::number(i) + "\r\n";
        ddc::writeFileAtomic(base + "PELK.PR0", labels);
        for (int a = 1; a <= 5; ++a) {
            qvxview::test::CsvBuilder b;
            b.channel(a - 1);
            b.curves = 150;
            b.force = [](int c, int r) { return 9 * std::sin(r / 8.0) * (c + 1) / 151.0; };
            b.displacement = [](int c, int r) { return -5 + r * 0.19 + c * 0.001; };
            b.events.clear();
            QStringList cycles;
            for (int e = 0; e < 20; ++e) {
                b.events.push_back({e % 4 ? "5000" : "1002", QString("%1.03. 2004").arg(e + 1, 2, 10, QChar('0')), "10:00:00"});
                cycles << QString::number(100 * (e / 3));
            }
            b.perEvent(7, cycles);
            const QString name = base + QString("p_K%1.csv").arg(a);
            ddc::writeFileAtomic(name, b.bytes());
            files << name;
        }
    }
};

CsvFixture& csvFixture()
{
    static CsvFixture f;
    return f;
}

// Reads the protocol; `firstTime`: as in a project read for the first time, the library's side
// files (".UT", ".UU", ".UV" of five axes) are written as well.
void readProtocol(benchmark::State& state, bool firstTime)
{
    CsvFixture& f = csvFixture();
    for (auto _ : state) {
        if (firstTime) {
            state.PauseTiming();
            for (const char* ext : {".UT", ".UU", ".UV"})
                for (int a = 1; a <= 5; ++a)
                    QFile::remove(f.base + "MAIN" + ext + QString::number(a));
            state.ResumeTiming();
        }
        qvxview::ProtocolGlobals globals;
        qvxview::ProtocolPlotters plotters;
        qvxview::ProtocolModel m(f.settings, globals, plotters);
        m.FileNames[1] = f.files[0];
        qvxview::ReadCsvProtocol(m, f.files[0]);
        benchmark::DoNotOptimize(m.page(5).parameters.cell(5, 10));
    }
}

void BM_ReadFiveCsvFilesOf150Curves(benchmark::State& state)
{
    readProtocol(state, false);
}
BENCHMARK(BM_ReadFiveCsvFilesOf150Curves)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadFiveCsvFilesFirstTime(benchmark::State& state)
{
    readProtocol(state, true);
}
BENCHMARK(BM_ReadFiveCsvFilesFirstTime)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainReadOfTheFiveFiles(benchmark::State& state)
{
    CsvFixture& f = csvFixture();
    for (auto _ : state)
        for (const QString& file : f.files)
            benchmark::DoNotOptimize(ddc::linesFromCp1252(*ddc::readFile(file)));
}
BENCHMARK(BM_PlainReadOfTheFiveFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void scatterPage(benchmark::State& state, void (*command)(qvxview::ProtocolModel&))
{
    CsvFixture& f = csvFixture();
    qvxview::ProtocolGlobals globals;
    qvxview::ui::Tprotokolldlg w(f.settings, globals);
    qvxview::ProtocolModel& m = w.model();
    m.FileNames[1] = f.files[0];
    m.CsvFiles[2] = f.files[1];
    m.PageIndex = 1;
    for (auto _ : state) {
        command(m);
        // The drawing steps replayed onto the plot's picture, as the window shows them.
        w.Plotters(2, 1)->sync();
        benchmark::DoNotOptimize(w.Plotters(2, 1)->Img->Picture().constBits());
    }
}

void BM_AllCurvesOf150(benchmark::State& state)
{
    scatterPage(state, &qvxview::BitBtn9Click);
}
BENCHMARK(BM_AllCurvesOf150)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FirstAndLastCurveOnly(benchmark::State& state)
{
    scatterPage(state, &qvxview::BitBtn8Click);
}
BENCHMARK(BM_FirstAndLastCurveOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
