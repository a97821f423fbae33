// Reading a full picture (16 curves x 1200 samples) and writing it back. The load road (from the
// file into a slot, as "Bild laden" does it without the window) runs beside a plain read() of the
// same file, both in wall time, so their ratio holds on a busy machine too.
//
// With PICTURE_BENCH_FILE set, the full picture is also written to that path, so that a reference
// reader (bench/curves/loadtxt_reference.py) can be timed on the same bytes.

#include "common/picturefile.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/pictureloading.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

struct FullPicture {
    QStringList names;
    std::vector<std::int32_t> values = std::vector<std::int32_t>(1200 * 16);
    QByteArray text;

    FullPicture()
    {
        for (int i = 1; i <= 16; ++i)
            names << QStringLiteral("K%1").arg(i);
        std::mt19937 rng(1);
        std::uniform_int_distribution<std::int32_t> v(-9999999, 9999999); // up to 9999.999
        for (auto& x : values)
            x = v(rng);
        text = ddc::formatPictureMilli(names, 1200, values.data());
    }
};

const FullPicture& picture()
{
    static const FullPicture p;
    return p;
}

/// The full picture as a file "PROBE.B1" in a temporary directory.
struct PictureOnDisk {
    QTemporaryDir dir;
    QString file;
    PictureOnDisk()
    {
        file = dir.path() + QStringLiteral("/PROBE.B1");
        write(file);
        if (const char* keep = std::getenv("PICTURE_BENCH_FILE"))
            write(QString::fromLocal8Bit(keep));
    }
    static void write(const QString& path)
    {
        QFile f(path);
        const QByteArray& t = picture().text;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(t) != t.size())
            throw std::runtime_error("cannot write the benchmark picture");
    }
};

void BM_ReadFullPicture(benchmark::State& state)
{
    const FullPicture& p = picture();
    std::vector<std::int32_t> out(1200 * 16);
    for (auto _ : state) {
        const ddc::PictureNames header = ddc::parsePictureNames(p.text);
        ddc::PictureBlockRequest q;
        q.columnCount = header.columnCount;
        for (int c = 0; c < q.columnCount; ++c)
            q.target[static_cast<std::size_t>(c)] = c;
        const ddc::PictureBlock b = ddc::readPictureBlock(p.text, q, out.data());
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.text.size());
}
BENCHMARK(BM_ReadFullPicture)->UseRealTime();

void BM_WriteFullPicture(benchmark::State& state)
{
    const FullPicture& p = picture();
    for (auto _ : state) {
        QByteArray t = ddc::formatPictureMilli(p.names, 1200, p.values.data());
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.text.size());
}
BENCHMARK(BM_WriteFullPicture);

// The reference: open, read() and close the same file.
void BM_PlainReadOfPictureFile(benchmark::State& state)
{
    PictureOnDisk disk;
    const QByteArray path = QFile::encodeName(disk.file);
    std::vector<char> buf(static_cast<std::size_t>(picture().text.size()) + 4096);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("cannot open the picture");
            break;
        }
        std::size_t got = 0;
        for (;;) {
            const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buf.data());
        if (got != static_cast<std::size_t>(picture().text.size())) {
            state.SkipWithError("short read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * picture().text.size());
}
BENCHMARK(BM_PlainReadOfPictureFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

struct NoWindows : qvxview::LoadPort {
    bool selectCurves(qvxview::CurveSelection&) override { return true; }
    void openCurveWindow(const QString&, int, int) override {}
    void pictureLoaded() override {}
    void setBusy(bool) override {}
};

// "Bild laden" without its dialogs and window: the per-picture settings, the names line, all
// curves selected, and the 1200 samples into slot 1.
void BM_LoadPictureIntoSlot(benchmark::State& state)
{
    PictureOnDisk disk;
    qvxview::CurveStore store;
    qvxview::EvaluationSettings settings;
    settings.SelectionSwitch = qvxview::kSwitchNoSelection;
    NoWindows port;
    qvxview::PictureLoader loader(store, settings, port);
    for (auto _ : state) {
        store.CurrentSlot = 1;
        store.OpenWindowCount = 1;
        store.SkipBlocks = 0;
        qvxview::PictureSlot& slot = store.current();
        slot.FileName = disk.file;
        if (!loader.OpenPictureInSlot(disk.file, disk.file) || slot.SampleCount != 1200 || slot.CurveCount != 16) {
            state.SkipWithError("the picture did not load");
            break;
        }
        benchmark::DoNotOptimize(slot.ShownData->data());
        slot.InUse = false;
        slot.freeSampleBlocks();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * picture().text.size());
}
BENCHMARK(BM_LoadPictureIntoSlot)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
