// The library window's load and merge at the window's limit: every place of the 51 pages × 23
// places holds a placeholder, spread over ten libraries (the main one naming nine), each with its
// parameter set. Measured: reading the libraries and loading the ten sets; that plus the merge of
// every library with its values; and that plus writing the ten sources as the run commands do
// (each through a temporary file brought to the disk). Beside them two floors: the plain read of
// the same twenty files, and writing ten files of the sources' sizes the same durable way.

#include "common/dialogs.h"
#include "common/fileio.h"
#include "zeptor/library/libwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kLibraries = 10;
constexpr int kPlaces = zeptor::maxside * zeptor::maxplace;   // 1173

// Answers every dialog at once so that no window can stall a measurement. Messages get their first
// button and are counted; file, directory and text requests come back empty, as if cancelled.
class Silent : public ddc::DialogSeam {
public:
    int message(const ddc::Message& m) override
    {
        // The count is never set back and the object is shared, so one message also marks the
        // later benchmarks that check it.
        ++messages;
        return ddc::firstButton(m.buttons);
    }
    QString openFile(const ddc::FileRequest&) override { return {}; }
    QString saveFile(const ddc::FileRequest&) override { return {}; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const ddc::InputRequest&) override { return std::nullopt; }
    int messages = 0;
};

// File names, the header line of each library and the references in MAIN all come from here, so
// they agree. Library 0 is the main one, the others are L1 to L9.
QString name(int k)
{
    return k == 0 ? QStringLiteral("MAIN") : QStringLiteral("L%1").arg(k);
}

// Replaces an existing file; a failed open or a short write throws, so nothing is measured on a
// broken fixture.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
}

/// Ten libraries and their sets; the kinds go round B, E, I, R, K, two placeholders a line.
struct Fixture {
    QTemporaryDir tmp;
    QString dir;
    QStringList files;
    Fixture()
    {
        dir = tmp.path() + QLatin1Char('/');
        // Rounded up so that no place is left over: (1173 + 9) / 10 = 118. Nine libraries take 118
        // places each, 1062 together, and the last takes the remaining 111.
        const int per = (kPlaces + kLibraries - 1) / kLibraries;
        for (int k = 0; k < kLibraries; ++k) {
            QByteArray lib = "{" + name(k).toLatin1() + "}\r\n";
            QByteArray pms = "!; [ DDC-Pms V2.0 ]\r\n" + name(k).toLatin1() + "\r\n";
            // Only the main library names the others, so reading MAIN.LIB alone has to bring in
            // all ten; load() checks this.
            if (k == 0)
                for (int s = 1; s < kLibraries; ++s)
                    lib += "!;{" + name(s).toLatin1() + ".LIB;Baustein}\r\n";
            const int from = k * per;
            // Cuts the last range at the limit: 9 * 118 + 118 would be 1180, beyond the 1173
            // places.
            const int to = std::min(kPlaces, from + per);
            for (int n = from; n < to; ++n) {
                // Pages and places count from 1. The last placeholder, n = 1172, gives 1172 / 23 =
                // 50 with remainder 22, thus page 51, place 23.
                const QByteArray page = QByteArray::number(n / zeptor::maxplace + 1);
                const QByteArray place = QByteArray::number(n % zeptor::maxplace + 1);
                const char kind = "BEIRK"[n % 5];
                // Kinds B and E stand in front of the statements and carry a choice text in angle
                // brackets; I, R and K stand in the place of a statement's parameter.
                if (kind == 'B' || kind == 'E')
                    lib += "%P" + QByteArray::number(n) + "<j/n>{0," + kind + "," + page + "," + place + "}EIDA;1 PSUM;X" +
                           QByteArray::number(n) + ";0";
                else
                    lib += "EIDA;%P" + QByteArray::number(n) + "{2," + kind + "," + page + "," + place + "} PSUM;Y;0";
                // An odd n ends the line. As 118 is even, each library starts with an even n and
                // the pairs stay whole.
                lib += (n % 2) ? "\r\n" : " ";
                pms += kind == 'B' || kind == 'E' ? "  \r\n" : kind == 'K' ? "!;\xfc\r\n" : "1.25000000000E+00\r\n";
            }
            lib += "\r\nSTOP\r\n";
            put(dir + name(k) + ".LIB", lib);
            put(dir + name(k) + ".pms", pms);
            files << dir + name(k) + ".LIB" << dir + name(k) + ".pms";
        }
    }
};

// Built at the first call and shared, so the files are written once. Each benchmark fetches it
// before its timed loop.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Installs the silent dialogs; it has to be called before a window is loaded. The object is
// static, so the registered pointer stays valid after the benchmark returns.
Silent& silent()
{
    static Silent s;
    ddc::setDialogs(&s);
    return s;
}

zeptor::Pelk1glb globals(const Fixture& f)
{
    zeptor::Pelk1glb g;
    g.CurrentDir = f.dir;
    g.Simfile = f.dir + "MAIN.DDT";
    return g;
}

// The steps build on each other: the libraries must be read before their sets can be named, and
// the names must be set before LoadAllPms() loads them.
void load(zeptor::LibraryWindow& w, const Fixture& f)
{
    w.FormCreate();
    w.ReadLib(f.dir + "MAIN.LIB");
    if (w.FileList.size() != kLibraries)
        throw std::runtime_error("not every library was read");
    // Names are given by position, so this relies on the list holding MAIN first and then L1 to L9
    // in the order MAIN.LIB names them.
    for (std::size_t k = 0; k < w.FileList.size(); ++k)
        w.FileList[k]->pmsname = name(static_cast<int>(k)) + ".pms";
    w.LoadAllPms();
}

void BM_PlainReadOfTheFiles(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& p : f.files)
            bytes += ddc::readFile(p)->size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PlainReadOfTheFiles)->Unit(benchmark::kMillisecond);

void BM_ReadLibrariesAndLoadSets(benchmark::State& state)
{
    const Fixture& f = fixture();
    Silent& s = silent();
    zeptor::Pelk1glb g = globals(f);
    for (auto _ : state) {
        // A new window each round, so nothing loaded earlier is reused; building and destroying it
        // is part of the time.
        zeptor::LibraryWindow w(g);
        load(w, f);
        benchmark::DoNotOptimize(w.FileList.back()->params.back()->wert);
    }
    if (s.messages)
        state.SkipWithError("the load reported something");
}
BENCHMARK(BM_ReadLibrariesAndLoadSets)->Unit(benchmark::kMillisecond);

void BM_ReadLoadAndMerge(benchmark::State& state)
{
    const Fixture& f = fixture();
    Silent& s = silent();
    zeptor::Pelk1glb g = globals(f);
    for (auto _ : state) {
        zeptor::LibraryWindow w(g);
        load(w, f);
        qint64 bytes = 0;
        for (const auto& set : w.FileList) {
            std::vector<QString> values;
            values.reserve(set->params.size());
            // The values are passed in the order of the parameters, without names, so this order
            // must be kept.
            for (const auto& p : set->params)
                values.push_back(p->wert);
            bytes += zeptor::mergeLibrary(set->libraryBytes, values).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (s.messages)
        state.SkipWithError("the load reported something");
}
BENCHMARK(BM_ReadLoadAndMerge)->Unit(benchmark::kMillisecond);

void BM_WriteTenFilesDurably(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::vector<QByteArray> sources;
    // Only the size matters for this floor, so the files are filled with one letter. They are
    // prepared before the timed loop.
    for (int k = 0; k < kLibraries; ++k)
        sources.push_back(QByteArray(static_cast<qsizetype>(ddc::fileSize(f.dir + name(k) + ".LIB")), 'x'));
    for (auto _ : state)
        for (int k = 0; k < kLibraries; ++k)
            ddc::writeFileAtomic(f.dir + "W" + name(k) + ".ddt", sources[static_cast<std::size_t>(k)]);
}
// Wall time, because waiting for the disk uses hardly any CPU time and would otherwise not show.
BENCHMARK(BM_WriteTenFilesDurably)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLoadAndMergeIntoTenSources(benchmark::State& state)
{
    const Fixture& f = fixture();
    Silent& s = silent();
    zeptor::Pelk1glb g = globals(f);
    for (auto _ : state) {
        zeptor::LibraryWindow w(g);
        load(w, f);
        if (!w.Verbinden(false))
            state.SkipWithError("the merge failed");
    }
    if (s.messages)
        state.SkipWithError("the merge reported something");
}
BENCHMARK(BM_ReadLoadAndMergeIntoTenSources)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
