// Splitting the largest project archive (2,400,000 bytes) into its 148 flash block files and
// joining them again, beside a plain write and read of the same bytes as one file.
#include "common/fileio.h"
#include "common/flashblocks.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray largestArchive()
{
    QByteArray b(ddc::flash::kMaxArchive, Qt::Uninitialized);
    quint32 x = 1;
    for (char& c : b) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return b;
}

void BM_SplitIntoBlockFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray a = largestArchive();
    const QString run = dir.path() + "/Anlage.ddt";
    for (auto _ : state) {
        // As a flash save does it: the old block files go first.
        ddc::flash::deleteBlockFiles(run, dir.path() + "/");
        QString error;
        if (!ddc::flash::writeOutgoingBlocks(run, a, &error))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * a.size());
}
BENCHMARK(BM_SplitIntoBlockFiles)->Unit(benchmark::kMillisecond);

void BM_JoinBlockFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray a = largestArchive();
    const QString base = dir.path() + "/";
    QString error;
    ddc::flash::writeOutgoingBlocks(base + "Anlage.ddt", a, &error);
    for (int n = 100; n <= 100 + ddc::flash::blockCount(a.size()); ++n)
        QDir(base).rename("Anlage.f" + QString::number(n), "Vom_Flash.f" + QString::number(n));
    for (auto _ : state) {
        ddc::flash::JoinProblem p;
        const QByteArray joined = ddc::flash::joinIncomingBlocks(base, &p);
        if (joined.size() != a.size())
            state.SkipWithError("join failed");
        benchmark::DoNotOptimize(joined.constData());
    }
    state.SetBytesProcessed(state.iterations() * a.size());
}
BENCHMARK(BM_JoinBlockFiles)->Unit(benchmark::kMillisecond);

// The reference: the same bytes written and read as one file.
void BM_PlainWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray a = largestArchive();
    for (auto _ : state)
        ddc::writeFileAtomic(dir.path() + "/archiv.arj", a);
    state.SetBytesProcessed(state.iterations() * a.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray a = largestArchive();
    ddc::writeFileAtomic(dir.path() + "/archiv.arj", a);
    for (auto _ : state) {
        const auto d = ddc::readFile(dir.path() + "/archiv.arj");
        benchmark::DoNotOptimize(d->constData());
    }
    state.SetBytesProcessed(state.iterations() * a.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

} // namespace
