// The link through a real QSerialPort on a socat pseudo-terminal pair against the controller
// emulator on its own thread: first commands direct and over the Hayes modem, a thousand
// exchanges per protocol with random faults, closing during a long read.
#include "zeptor/link/linkcore.h"
#include "zeptor/link/serialtransport.h"

#include "controller_emulator.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {


// Each test gets its own pseudo-terminal pair. The link opens one end as COM port 0 and the
// emulator serves the other, so the bytes pass through a real serial port. The link runs in the
// test's event loop and the emulator on its own thread, so a test has to spin before it judges a
// result.
class LinkLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, which matters because link and emu are still
        // null at this point.
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        g.CGen_aktiv = 1;
        g.Param2 = 11;
        g.Phonenumb = QStringLiteral("4711");
        g.getco_32_bit = true;
        link = std::make_unique<MsLink>(g, st, ui);
        LinkSettings s;
        s.comDevices[0] = pair.a();
        link->setSettings(s);
        link->setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
        link->setVisualisation(&visu);
    }
    // Replaces the emulator on the pair's second end. The tests stop the old one first so that the
    // end is free. The assertion is inside a helper, so a failed start leaves this function but
    // does not end the calling test.
    void startEmulator(Protocol p, bool modem = false, int baud = 0, int graph = 1024)
    {
        EmulatorConfig c;
        c.model.protocol = p;
        c.model.modem = modem;
        c.model.graphLength = graph;
        c.baud = baud;
        emu = std::make_unique<ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
    }

    // Members are destroyed in reverse order: the link goes first, then the emulator, and the pair
    // last, so both ends are released before the line itself disappears.
    PtyPair pair;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    std::unique_ptr<ControllerEmulator> emu;
    std::unique_ptr<MsLink> link;
};

/// Sends `total` commands one after the other and judges each reply: accepted only when it is
/// the controller's true answer; a wrong, short or missing reply is a reported failure.
class SoakOps : public LinkOperations {
public:
    SoakOps(int total, std::vector<TCommandType> cycle, ControllerState truth) : total_(total), cycle_(std::move(cycle)), truth_(truth) {}
    int accepted = 0, failed = 0, wrongAccepted = 0;
    bool finished = false;

    void reply(MsLink& l) override
    {
        if (l.Antwort.Error == 0) {
            ++accepted;
            if (!isTrue(l))
                ++wrongAccepted;
        } else {
            ++failed;
        }
        // Reply and time-out both go on through next(), so each exchange is counted once and a
        // lost answer cannot stop the run.
        next(l);
    }
    void timeout(MsLink& l) override
    {
        ++failed;
        next(l);
    }
    void firmwareAfterConnect(MsLink&) override {}

private:
    // Compares a few fields per reply type with the state the emulator was given. The ADSP status
    // bytes 4 and 5 are 0x78 and 0x56, which read low byte first give the CRCRef 0x5678.
    bool isTrue(MsLink& l)
    {
        const ResponseFrame& a = l.Antwort;
        switch (a.ID) {
        case StatusResponse32: {
            const Status32 s = a.status32();
            return s.AANDATA32[0] == truth_.bars[0] && s.UEDATA32[7] == truth_.curves[7] && s.Ringzaehler32 == truth_.ring;
        }
        case rStatus: return a.adspState().CRCRef == 0x5678;
        case rVisu: return a.adspVisu().Balken[3] == truth_.visuBars[3] && a.adspVisu().GraphZeiger == truth_.graphPointer;
        default: return true;   // acknowledges and CRC echoes carry nothing else
        }
    }
    void next(MsLink& l)
    {
        // The link's entry sends the first request itself, so its outcome already makes done_ 1
        // and the next command is cycle_[1]. With three commands, outcome 3 selects cycle_[0]
        // again. Outcome 1000 ends the run without sending anything more.
        if (++done_ >= total_) {
            finished = true;
            l.main.Komuzustand = kzNone;
            return;
        }
        l.select_command(cycle_[static_cast<std::size_t>(done_) % cycle_.size()]);
    }
    int total_;
    int done_ = 0;
    std::vector<TCommandType> cycle_;
    ControllerState truth_;
};

} // namespace

TEST_F(LinkLine, EntriesSendTheirFirstCommandsDirectAndOverTheHayesModem)
{
    startEmulator(Protocol::P80C166);
    ASSERT_TRUE(link->start(LinkContext::StateRead));
    ASSERT_TRUE(spin([&] { return !link->isOpen(); }, 3000));
    // The emulator counts on its own thread, so the number is awaited before it is compared.
    ASSERT_TRUE(emu->waitExchanges(1, 1000));
    EXPECT_EQ(emu->exchanges(), 1);
    emu->stop();

    g.Proz_Typ = 1;
    startEmulator(Protocol::Adsp2191);
    ASSERT_TRUE(link->start(LinkContext::ProgramTransfer));
    ASSERT_TRUE(spin([&] { return !link->isOpen(); }, 3000));
    emu->withModel([](ControllerModel& m) { EXPECT_EQ(m.frames().at(0).code, 16); });   // cmdSetTime
    emu->stop();

    // Over the Hayes modem: the AT sequence, CONNECT, panel 4, the status request, the hang-up.
    link->timing().setScale(0.05);
    g.Modembetrieb = 1;
    startEmulator(Protocol::Adsp2191, true);
    ASSERT_TRUE(link->start(LinkContext::Visualisation));
    // In this context the link stays open after the first status reply, so the test waits for the
    // modem flag and the idle state, not for a closed port.
    ASSERT_TRUE(spin([&] { return ui.modem && st.Komuzustand == kzNone; }, 5000));
    EXPECT_EQ(ui.panels[4], QStringLiteral("Modemverbindung mit 4711"));
    emu->withModel([](ControllerModel& m) {
        ASSERT_EQ(m.frames().size(), 1u);
        EXPECT_EQ(m.frames()[0].code, 1);   // cmdGetState after CONNECT
    });
    // Hanging up takes several steps with the modem, so the port closes some time after this call.
    link->hangUpCommand();
    ASSERT_TRUE(spin([&] { return !link->isOpen(); }, 5000));
    EXPECT_EQ(ui.panels[4], QStringLiteral(" "));
    QStringList notes;
    for (const LogEntry& e : emu->log())
        if (e.direction == 'n')
            notes << e.text;
    EXPECT_TRUE(notes.filter(QStringLiteral("modem ATDT4711 -> CONNECT")).size() == 1) << notes.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(notes.filter(QStringLiteral("modem +++")).size() == 1);
    EXPECT_TRUE(notes.filter(QStringLiteral("modem ATH0 -> OK")).size() == 1);
}

TEST_F(LinkLine, AThousandExchangesPerProtocolWithRandomFaultsNeverHang)
{
    const std::vector<Fault::Kind> kinds = {Fault::DropByte, Fault::CorruptByte, Fault::WrongCrc, Fault::Short, Fault::NoReply,
                                            Fault::Late, Fault::ExtraBytes, Fault::CorruptRequest};
    for (Protocol p : {Protocol::P80C166, Protocol::Adsp2191}) {
        const bool adsp = p == Protocol::Adsp2191;
        g.Proz_Typ = adsp ? 1 : 0;
        startEmulator(p);
        ControllerState truth;
        // The first bar has four different bytes, and other values are negative, so swapped bytes
        // or a lost sign would not pass for the truth.
        truth.bars = {0x01020304, 5, 6, 7, 8, 9, 10, -11};
        truth.curves = {1, 2, 3, 4, 5, 6, 7, -0x7000000};
        truth.ring = 321;
        truth.adspStatus = {0, 2, 0, 0, 0x78, 0x56, 3, 1};
        truth.visuBars[3] = -1234567;
        truth.graphPointer = 77;
        // Late replies arrive after the time-out (ADSP 5 s and 80C166 1.5 s become 50 and 30 ms).
        link->timing().setScale(adsp ? 0.01 : 0.02);
        emu->withModel([&](ControllerModel& m) {
            m.state = truth;
            // The last values, 120 and 80, lie above the scaled time-outs of 50 and 30 ms.
            m.setRandomFaults(adsp ? 11 : 7, 0.3, kinds, adsp ? 120 : 80);
        });
        SoakOps ops(1000, adsp ? std::vector<TCommandType>{cmdGetState, cmdGetVisu, cmdSet}
                               : std::vector<TCommandType>{GetCommand32, RestartCommand, InfoCommand},
                    truth);
        // The same object serves both protocols; Proz_Typ decides which one the link speaks.
        link->setOperations80C166(&ops);
        link->setOperationsAdsp(&ops);
        ops.firmwareAfterConnect(*link);
        st.Komuzustand = kzNone;
        ASSERT_TRUE(link->start(LinkContext::Visualisation));
        if (adsp) {
            // The visualisation entry sends the status request first on both types.
            EXPECT_EQ(link->Send.ID, cmdGetState);
        }
        ASSERT_TRUE(spin([&] { return ops.finished; }, 60000)) << ops.accepted << " " << ops.failed;
        EXPECT_EQ(ops.accepted + ops.failed, 1000);
        // This is the central check: a reply accepted without error must carry the true values,
        // whatever fault hit the line.
        EXPECT_EQ(ops.wrongAccepted, 0);
        // The two lower bounds show that the run was neither mostly broken nor free of faults.
        EXPECT_GT(ops.accepted, 500);
        EXPECT_GT(ops.failed, 100);
        // Ends the link's work before ops goes out of scope at the end of this pass.
        link->cancelbtnClick();
        emu->stop();
    }
}

TEST_F(LinkLine, ClosingDuringALongReadEndsCleanlyAndTheLineServesTheNextOperation)
{
    // A course of 32768 bytes at 115200 baud takes almost three seconds.
    startEmulator(Protocol::P80C166, false, 115200, 32768);
    g.Filelength = 5;
    class LongRead : public LinkOperations {
    public:
        int replies = 0;
        void reply(MsLink& l) override
        {
            // The first reply belongs to the entry's status request and starts the course read. A
            // second reply would mean that the course was delivered, so the count stays 1 if the
            // cancel works.
            if (++replies == 1) {
                l.main.Komuzustand = kzVisuVollGrafik;
                l.setGauge(0, 32770);
                l.select_command(GraphCommand);
            }
        }
        void timeout(MsLink&) override {}
        void firmwareAfterConnect(MsLink&) override {}
    } ops;
    link->setOperations80C166(&ops);
    ASSERT_TRUE(link->start(LinkContext::Visualisation));
    // More than 2000 of 32770 bytes proves that the read is under way and still far from its end.
    ASSERT_TRUE(spin([&] { return link->gaugePosition() > 2000; }, 3000));
    EXPECT_EQ(link->ExpectedNum, 32770);
    EXPECT_EQ(link->timer1().interval(), 10000);
    link->cancelbtnClick();
    // Checked without spinning in between: the cancel closes the port before it returns.
    EXPECT_FALSE(link->isOpen());
    // The rest of the course still arrives on the line; nobody handles it.
    QElapsedTimer t;
    t.start();
    // Keeps the event loop running so that any late data or timer event would reach the link and
    // show up in the reply count.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ops.replies, 1);
    emu->stop();
    startEmulator(Protocol::P80C166);
    // Without operations the state read ends in the message checked below, which shows that the
    // link completed an exchange on the same line after the cancel.
    link->setOperations80C166(nullptr);
    ASSERT_TRUE(link->start(LinkContext::StateRead));
    ASSERT_TRUE(spin([&] { return !link->isOpen(); }, 3000));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("\"M-S Zustand\" ist noch nicht verf\u00fcgbar."));
}
