// The ADSP 2191 operations whole: a project's flash write and read and the program image's
// transfer through QSerialPort on a socat pty pair against the controller emulator running as its
// own program, paced at 115200 baud. The counters: the share of the line the operation used
// (bytes over time against baud / 10 bytes a second; the 50 ms after every status reply count as
// time) and this process's share of one CPU. Beside them the protocol table from its image, with
// a plain read of the image as the reference.
#include "zeptor/link/opsadsp.h"
#include "zeptor/link/protocolcsv.h"
#include "zeptor/link/serialtransport.h"

#include "common/flashblocks.h"

#include "tests/support/controller_emulator.h"
#include "tests/support/link_fakes.h"
#include "tests/support/testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench/link/line_support.h"

#include <sys/resource.h>

#include <numeric>

using namespace zeptor;
using zeptor::bench::app;
using zeptor::bench::cpuSeconds;

namespace {

/// The steps of the type, with the moment the program image's reply came in.
class TimedOps : public AdspOperations {
public:
    using AdspOperations::AdspOperations;
    qint64 stopReplyNs = 0, imageReplyNs = 0;
    QElapsedTimer clock;
    void reply(MsLink& l) override
    {
        if (l.Send.ID == cmdStop && l.main.Komuzustand == kzProgStop)
            stopReplyNs = clock.nsecsElapsed();
        if (l.Send.ID == cmdAWP)
            imageReplyNs = clock.nsecsElapsed();
        AdspOperations::reply(l);
    }
};

class NoDialog : public AdspStateDialog {
public:
    bool show(const AdspStateReport&) override { return false; }
};

enum Operation { FlashWriteRead = 0, ImageTransfer = 1 };

void BM_AdspLine(benchmark::State& state)
{
    app();
    const auto op = static_cast<Operation>(state.range(0));
    constexpr int baud = 115200;
    ddc::test::PtyPair pair;
    if (!pair.ok()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    QProcess emu;
    emu.start(QStringLiteral(DDC_EMULATOR_BIN), {QStringLiteral("--port"), pair.b(), QStringLiteral("--protocol"), QStringLiteral("adsp"),
                                                 QStringLiteral("--baud"), QString::number(baud)});
    if (!emu.waitForReadyRead(5000)) {
        state.SkipWithError("the emulator did not start");
        return;
    }
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    ddc::test::RecordingLinkUi ui;
    ddc::test::RecordingVisualisation visu;
    g.CGen_aktiv = 1;
    g.Proz_Typ = 1;
    g.Param2 = 11;
    g.CurrentDir = dir.path() + QLatin1Char('/');
    g.Simfile = g.CurrentDir + QStringLiteral("T.DDT");
    MsLink link(g, st, ui);
    LinkSettings s;
    s.comDevices[0] = pair.a();
    link.setSettings(s);
    link.setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
    link.setVisualisation(&visu);
    TimedOps ops(link);
    NoDialog noDialog;
    ops.setStateDialog(&noDialog);
    link.setOperationsAdsp(&ops);
    {
        QFile f(g.Simfile);
        f.open(QIODevice::WriteOnly);
        f.write("IO#0 Peripherie\r\nAW#0 Anwendung\r\nFW#0 Firmware\r\nENDE\r\n");
    }
    double writeShare = 0, readShare = 0, imageShare = 0, writeCpu = 0, readCpu = 0, imageCpu = 0;
    for (auto _ : state) {
        if (op == FlashWriteRead) {
            // Ten blocks and the header: 11 x 16400 bytes out, then 11 x 16392 bytes in.
            const QByteArray archive = ddc::test::pseudoRandomBytes(10 * 16384 - 100, 3);
            QString why;
            ddc::flash::writeOutgoingBlocks(g.Simfile, archive, &why);
            st.Dateiindex = 100;
            st.cmd_Param = ddc::flash::blockParam(100);
            st.NurEinFlashBlock = false;
            double cpu0 = cpuSeconds();
            QElapsedTimer t;
            t.start();
            ops.startFlashWrite();
            if (!zeptor::bench::spin([&] { return !link.isOpen(); }, 120000, 5) || QFile::exists(g.CurrentDir + "T.f100")) {
                state.SkipWithError("the write failed");
                break;
            }
            double wall = t.nsecsElapsed() / 1e9;
            writeShare = 11 * 16400.0 / wall / (baud / 10.0);
            writeCpu = (cpuSeconds() - cpu0) / wall;
            bool stored = false;
            st.Dateiindex = 100;
            cpu0 = cpuSeconds();
            t.restart();
            ops.startFlashRead({QStringLiteral("Flash-Speicher auslesen ..."), QString(), 16384}, [&] { stored = true; });
            if (!zeptor::bench::spin([&] { return stored; }, 120000, 5)) {
                state.SkipWithError("the read failed");
                break;
            }
            wall = t.nsecsElapsed() / 1e9;
            readShare = 11 * 16392.0 / wall / (baud / 10.0);
            readCpu = (cpuSeconds() - cpu0) / wall;
            state.SetIterationTime(wall);
        } else {
            // The largest image; the share counts from the end of the 100 ms before it to its reply.
            QFile f(g.CurrentDir + QStringLiteral("T.DDC"));
            f.open(QIODevice::WriteOnly);
            f.write(ddc::test::pseudoRandomBytes(32767, 5));
            f.close();
            ops.clock.start();
            const double cpu0 = cpuSeconds();
            link.start(LinkContext::ProgramTransfer, true);
            if (!zeptor::bench::spin([&] { return st.Komuzustand == kzVisuGet; }, 120000, 5)) {
                state.SkipWithError("the transfer failed");
                break;
            }
            const double wall = (ops.imageReplyNs - ops.stopReplyNs) / 1e9 - 0.1;
            imageShare = (32768 + 8) / wall / (baud / 10.0);
            imageCpu = (cpuSeconds() - cpu0) / (ops.clock.nsecsElapsed() / 1e9);
            state.SetIterationTime(wall);
            link.closeLink();
            zeptor::bench::spin([&] { return !link.isOpen(); }, 5000, 5);
        }
    }
    if (op == FlashWriteRead) {
        state.counters["write_line_pct"] = writeShare * 100;
        state.counters["write_cpu_pct"] = writeCpu * 100;
        state.counters["read_line_pct"] = readShare * 100;
        state.counters["read_cpu_pct"] = readCpu * 100;
    } else {
        state.counters["image_line_pct"] = imageShare * 100;
        state.counters["image_cpu_pct"] = imageCpu * 100;
    }
    emu.terminate();
    emu.waitForFinished(3000);
}
BENCHMARK(BM_AdspLine)->Arg(FlashWriteRead)->Arg(ImageTransfer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A protocol image with `records` records of the usual size, the last an end mark.
QByteArray protocolImage(int records)
{
    QByteArray img(65536, '\xff');
    const int n2 = 30, R = 112 + n2 + 8, D = n2 + 6;
    const auto put = [&](int w, std::uint16_t v) {
        img[2 * w] = static_cast<char>(v & 0xFF);
        img[2 * w + 1] = static_cast<char>(v >> 8);
    };
    for (int k = 0; k < records; ++k) {
        for (int i = 0; i < R; ++i)
            put(R * k + i, static_cast<std::uint16_t>((i * 37 + k) & 0x3FFF));
        put(R * k, k + 1 == records ? 0x1004 : 0x1002);
        put(R * k + D, 1024);
        put(R * k + D + 1, 3 * 1024);
        put(R * k + D + 56, 1024);
        put(R * k + D + 57, 7 * 1024);
    }
    put(32766, 112);
    put(32767, n2);
    return img;
}

void BM_ProtocolTable(benchmark::State& state)
{
    const QByteArray img = protocolImage(static_cast<int>(state.range(0)));
    ProtocolLabels labels;
    for (double& f : labels.factors)
        f = 1.5;
    for (auto _ : state) {
        const ProtocolTable t = protocolTable(img, 1, labels, true);
        benchmark::DoNotOptimize(t.text.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * img.size());
}
BENCHMARK(BM_ProtocolTable)->Arg(3)->Arg(201)->Unit(benchmark::kMillisecond);

/// The reference: the image read once, word by word.
void BM_ImageRead(benchmark::State& state)
{
    const QByteArray img = protocolImage(201);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (int i = 0; i + 1 < img.size(); i += 2)
            sum += static_cast<std::uint8_t>(img[i]) | (static_cast<std::uint8_t>(img[i + 1]) << 8);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * img.size());
}
BENCHMARK(BM_ImageRead)->Unit(benchmark::kMillisecond);

} // namespace
