// The link's hot paths: the CRC beside a plain read of the same bytes, and whole transfers
// through QSerialPort on a socat pty pair against the controller emulator running as its own
// program, paced at the line's rate. For the transfers the counters say which share of the line
// the link used (bytes over time against baud / 10 bytes a second) and which share of one CPU
// this process took meanwhile.
#include "zeptor/link/crc16.h"
#include "zeptor/link/linkcore.h"
#include "zeptor/link/serialtransport.h"

#include "tests/support/controller_emulator.h"
#include "tests/support/link_fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench/link/line_support.h"

#include <sys/resource.h>

#include <numeric>
#include <vector>

using namespace zeptor;
using zeptor::bench::app;
using zeptor::bench::cpuSeconds;

namespace {

// Fills n bytes with a fixed pattern, so that every run works on the same data: 7, 38, 69 and so
// on, wrapping at 256. As 31 is odd, all 256 byte values occur before the pattern repeats.
std::vector<std::uint8_t> block(std::size_t n)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return b;
}

// The buffer is built before the loop, so only the CRC is timed. The sizes match those of
// BM_PlainRead, which makes the two rates directly comparable.
void BM_Crc16(benchmark::State& state)
{
    const std::vector<std::uint8_t> b = block(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CRCIntern(b.data(), b.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(16392)->Arg(65536);

/// The reference: every byte read once.
void BM_PlainRead(benchmark::State& state)
{
    const std::vector<std::uint8_t> b = block(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::accumulate(b.begin(), b.end(), 0u));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainRead)->Arg(16392)->Arg(65536);

// Ends an exchange at its first reply instead of starting a follow-up step, so one select_command
// gives one measurable transfer. The benchmark polls replies and then checks error.
class DoneOps : public LinkOperations {
public:
    int replies = 0;
    std::uint8_t error = 0;
    void reply(MsLink& l) override
    {
        ++replies;
        error = l.Antwort.Error;
        l.main.Komuzustand = kzNone;
    }
    // A timeout counts as a reply too, so the wait ends at once and the nonzero error marks the
    // run as failed.
    void timeout(MsLink&) override { ++replies; error = 0xFF; }
    void firmwareAfterConnect(MsLink&) override {}
};

// The values index cmds in BM_LineTransfer, so both must keep the same order.
enum Transfer { Upload32K = 0, Reply32770 = 1, FlashWrite = 2, FlashRead = 3 };

// Opens the link with an untimed status read, then prepares the command record for the chosen
// transfer, sends it and waits for DoneOps to report the end.
void BM_LineTransfer(benchmark::State& state)
{
    app();
    const auto kind = static_cast<Transfer>(state.range(0));
    const int baud = static_cast<int>(state.range(1));
    const bool adsp = kind == FlashWrite || kind == FlashRead;
    ddc::test::PtyPair pair;
    if (!pair.ok()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    QProcess emu;
    emu.start(QStringLiteral(DDC_EMULATOR_BIN), {QStringLiteral("--port"), pair.b(), QStringLiteral("--protocol"),
                                                 adsp ? QStringLiteral("adsp") : QStringLiteral("80c166"), QStringLiteral("--baud"),
                                                 QString::number(baud)});
    // The emulator's first output is taken as the sign that it is running; the link is started
    // only after that. On an early return the QProcess destructor kills it.
    if (!emu.waitForReadyRead(5000)) {
        state.SkipWithError("the emulator did not start");
        return;
    }
    Pelk1glb g;
    TfrmZeptorState st;
    ddc::test::RecordingLinkUi ui;
    g.CGen_aktiv = 1;
    g.Proz_Typ = adsp ? 1 : 0;
    // Only 9600 and 115200 are told apart here; another rate in the argument list would need its
    // own value.
    g.Param2 = baud == 9600 ? 7 : 11;
    g.getco_32_bit = true;
    MsLink link(g, st, ui);
    LinkSettings s;
    s.comDevices[0] = pair.a();
    link.setSettings(s);
    link.setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
    DoneOps ops;
    link.setOperations80C166(&ops);
    link.setOperationsAdsp(&ops);
    link.start(LinkContext::StateRead);
    if (!zeptor::bench::spin([&] { return ops.replies > 0; }, 5000) || ops.error) {
        state.SkipWithError("no status reply");
        return;
    }
    double lineShare = 0, cpuShare = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Must be cleared before the command goes out, or the count left by the status read would
        // end the wait immediately.
        ops.replies = 0;
        std::vector<std::uint8_t> image = block(32768);
        std::copy(image.begin(), image.end(), link.CodeBuf_mem.begin());
        switch (kind) {
        case Upload32K: {
            // 32761 is 0x7FF9, so byte 3 becomes 0xF9 and byte 4 0x7F; Send.BA[0] carries the same
            // length.
            const std::uint16_t L = 32761;   // the frame is L + 7 = 32768 bytes
            link.CodeBuf_mem[0] = 0x22;
            link.CodeBuf_mem[1] = 0x11;
            link.CodeBuf_mem[2] = 0xDC;
            link.CodeBuf_mem[3] = static_cast<std::uint8_t>(L & 0xFF);
            link.CodeBuf_mem[4] = static_cast<std::uint8_t>(L >> 8);
            link.Send.BA[0] = L;
            st.Komuzustand = kzProgSend;
            bytes = L + 7;
            break;
        }
        case Reply32770:
            st.Komuzustand = kzVisuProtokoll;
            bytes = 32770;
            break;
        case FlashWrite:
            // Points into the link's own buffer, which was filled above and must stay unchanged
            // until the transfer ends.
            link.Send.Buffer = link.CodeBuf_mem.data();
            link.Send.Size = 16392;
            st.Komuzustand = kzFlashSchreiben;
            bytes = 16392 + 8;
            break;
        case FlashRead:
            st.cmd_Param = {0x80, 0x0C};
            st.Komuzustand = kzFlashLesen;
            bytes = 16392;
            break;
        }
        // Both clocks start after the buffer is filled, which keeps the preparation out of the
        // result.
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        static constexpr TCommandType cmds[] = {CodeCommand, Protokollcommand, cmdFlashSchreiben, cmdFlashLesen};
        link.select_command(cmds[kind]);
        // The limit has to cover the slowest case: 32770 bytes at 9600 baud take about 34 s. The
        // condition is polled every 20 ms, which bounds the resolution of the measured time.
        if (!zeptor::bench::spin([&] { return ops.replies > 0; }, 120000) || ops.error) {
            state.SkipWithError("transfer failed");
            break;
        }
        const double wall = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(wall);
        // For example, 32768 bytes in 3.0 s at 115200 baud are 10923 of 11520 bytes a second, a
        // share of 0.95.
        lineShare = bytes / wall / (baud / 10.0);
        cpuShare = (cpuSeconds() - cpu0) / wall;
    }
    state.counters["line_share_pct"] = lineShare * 100;
    state.counters["cpu_share_pct"] = cpuShare * 100;
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    link.cancelbtnClick();
    emu.terminate();
    emu.waitForFinished(3000);
}
// One iteration is enough, as a single transfer lasts seconds. The time reported is the one set by
// SetIterationTime.
BENCHMARK(BM_LineTransfer)
    ->ArgNames({"transfer", "baud"})
    ->ArgsProduct({{Upload32K, Reply32770, FlashWrite, FlashRead}, {115200, 9600}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
