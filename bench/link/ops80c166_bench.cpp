// The 80C166 operations through QSerialPort on a socat pty pair against the controller emulator
// running as its own program, paced at the line's rate: the program transfer's upload (a
// 32 KB program assembled from its files, sent, echoed) and the protocol read (the request, the
// 32770-byte reply, the protocol file and the channel overview written). The counters give the
// share of the line (bytes over time against baud / 10 bytes a second) and of one CPU this
// process took meanwhile, as the link's own transfers report them.
#include "zeptor/link/ops80c166.h"
#include "zeptor/link/serialtransport.h"
#include "zeptor/project/mspfile.h"

#include "bench/link/line_support.h"
#include "tests/support/controller_emulator.h"
#include "tests/support/link_fakes.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace zeptor;
using zeptor::bench::app;
using zeptor::bench::cpuSeconds;
using zeptor::bench::spin;

namespace {


class OpenOnly : public LinkOperations {
public:
    int replies = 0;
    void reply(MsLink& l) override
    {
        ++replies;
        l.main.Komuzustand = kzNone;
    }
    void timeout(MsLink&) override { ++replies; }
    void firmwareAfterConnect(MsLink&) override {}
};

/// The link's windows as a test records them; the transfer dialog's opening (the transfer
/// begins) and its close (the upload's echo is in) are reported.
class TimedUi : public ddc::test::RecordingLinkUi {
public:
    std::function<void()> onTransferOpened, onTransferClosed;
    void openTransferDialog(const QString& c, bool memo) override
    {
        RecordingLinkUi::openTransferDialog(c, memo);
        if (onTransferOpened)
            onTransferOpened();
    }
    void closeTransferDialog() override
    {
        RecordingLinkUi::closeTransferDialog();
        if (onTransferClosed)
            onTransferClosed();
    }
};

class NoDialog : public Ops80C166Ui {
public:
    void showStateDialog(const SlaveStateView&) override {}
};

enum Operation { Upload = 0, ProtocolRead = 1 };

void BM_Operation80C166(benchmark::State& state)
{
    app();
    const auto op = static_cast<Operation>(state.range(0));
    const int baud = static_cast<int>(state.range(1));
    ddc::test::PtyPair pair;
    if (!pair.ok()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    QProcess emu;
    emu.start(QStringLiteral(DDC_EMULATOR_BIN), {QStringLiteral("--port"), pair.b(), QStringLiteral("--protocol"),
                                                 QStringLiteral("80c166"), QStringLiteral("--baud"), QString::number(baud)});
    if (!emu.waitForReadyRead(5000)) {
        state.SkipWithError("the emulator did not start");
        return;
    }
    ddc::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    Pelk1glb g;
    TfrmZeptorState st;
    TimedUi ui;
    ddc::test::RecordingVisualisation visu;
    g.CGen_aktiv = 1;
    g.Param2 = baud == 9600 ? 7 : 11;
    g.getco_32_bit = true;
    g.EchtzeitParamStr = QStringLiteral("10");
    g.Simfile = base + QStringLiteral("BENCH.DDT");
    g.Startdir = base;
    auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(base + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    QByteArray program(32761 - 5 - 14 - 461 - 200, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = static_cast<char>(i * 13 + 1);
    put("BENCH.DDC", program);
    put("BENCH.VAR", QByteArray(619, '\x11'));
    put("BENCH.REF", "WERT 0100\r\n");
    put("BENCH.DDT", "ANFA;\r\n  #B;VEA1;x\r\nENDE;\r\n");
    MspFile msp(g);
    msp.NEUMsp();
    MsLink link(g, st, ui);
    LinkSettings s;
    s.comDevices[0] = pair.a();
    link.setSettings(s);
    link.setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
    link.setVisualisation(&visu);
    OpenOnly opener;
    link.setOperations80C166(&opener);
    link.start(LinkContext::StateRead);
    if (!spin([&] { return opener.replies > 0; }, 5000)) {
        state.SkipWithError("no status reply");
        return;
    }
    NoDialog noDialog;
    Ops80C166 ops(msp, noDialog);
    link.setOperations80C166(&ops);
    visu.open = true;
    double lineShare = 0, cpuShare = 0;
    std::int64_t bytes = 0;
    // The transfer runs from the opening of its transfer dialog (the upload's assembly, the read's
    // request) to the upload's echo or the end of the read, both events of the link, so the
    // measurement adds no work of its own.
    QElapsedTimer t;
    double cpu0 = 0, wall = 0, cpu = 0;
    bool started = false, ended = false;
    std::int64_t frame = 0;
    QEventLoop loop;
    ui.onTransferOpened = [&] {
        if (!started) {
            started = true;
            t.start();
            cpu0 = cpuSeconds();
        }
    };
    ui.onTransferClosed = [&] {
        if (started && !ended && op == Upload && st.Komuzustand == kzProgSend) {
            ended = true;
            frame = link.Send.BA[0] + 7;   // the upload's frame, still in the command record
            wall = t.nsecsElapsed() / 1e9;
            cpu = cpuSeconds() - cpu0;
            loop.quit();
        }
    };
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool) {
        if (started && !ended) {
            ended = true;
            wall = t.nsecsElapsed() / 1e9;
            cpu = cpuSeconds() - cpu0;
            loop.quit();
        }
    });
    for (auto _ : state) {
        started = ended = false;
        if (op == Upload) {
            st.Komuzustand = kzProgStop;
            link.select_command(StopCommand);
        } else {
            visu.values.Dateiname1 = base + QStringLiteral("BENCH.P1");
            st.VisuZuStand = vzProtokoll;
            st.Komuzustand = kzVisuGet;
            link.select_command(GetCommand32);
        }
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!ended || (op == ProtocolRead && !QFile::exists(base + QStringLiteral("BENCH.P1")))) {
            const std::string why = "the operation failed in state " + std::to_string(int(st.Komuzustand)) + ": " +
                                    dialogs.texts().join(QStringLiteral(" | ")).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        // The upload: the frame (its length + 7) and the two bytes of its echo; the read: the request
        // and the 32770 bytes of the reply.
        bytes = op == Upload ? frame + 2 : 2 + 32770;
        state.SetIterationTime(wall);
        lineShare = bytes / wall / (baud / 10.0);
        cpuShare = cpu / wall;
    }
    state.counters["line_share_pct"] = lineShare * 100;
    state.counters["cpu_share_pct"] = cpuShare * 100;
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    st.Komuzustand = kzNone;
    link.cancelbtnClick();
    emu.terminate();
    emu.waitForFinished(3000);
}
BENCHMARK(BM_Operation80C166)
    ->ArgNames({"operation", "baud"})
    ->ArgsProduct({{Upload, ProtocolRead}, {115200, 9600}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
