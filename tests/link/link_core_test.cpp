// The link object against a controller model in this process: entries, the first commands, the
// Hayes dial-up and hang-up, telephony, the lifecycle, busy refusal, time-outs and the rules that
// keep handlers apart.
#include "zeptor/link/linkcore.h"

#include "controller_model.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {


/// Steps that record what reached them and end the operation.
class RecordingOps : public LinkOperations {
public:
    // Holds the ID of the command last sent, taken from Send and not from the response, so a test
    // can tell which command a reply belonged to.
    std::vector<TCommandType> replies;
    std::vector<std::uint8_t> errors;
    std::vector<TKomuZustand> timeouts;
    // depth counts the reply calls now running. A maxDepth above 1 would mean that a reply was
    // handled while an earlier handler was still active.
    int depth = 0, maxDepth = 0;
    // When set, it replaces the default ending below: the callback itself must then set kzNone and
    // close the link, or the operation goes on.
    std::function<void(MsLink&)> onReply;
    // With false and no onReply, a reply is recorded but the state stays as it is, which keeps the
    // link busy for tests that need a running operation.
    bool end = true;

    void reply(MsLink& l) override
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        replies.push_back(l.Send.ID);
        errors.push_back(l.Antwort.Error);
        if (onReply)
            onReply(l);
        else if (end) {
            l.main.Komuzustand = kzNone;
            l.closeUnlessConnected();
        }
        --depth;
    }
    void timeout(MsLink& l) override
    {
        // Recorded before the next line clears it, so the tests see the state in which the
        // time-out struck.
        timeouts.push_back(l.main.Komuzustand);
        l.main.Komuzustand = kzNone;
        l.closeUnlessConnected();
    }
    void firmwareAfterConnect(MsLink&) override {}
};

class LinkCore : public ::testing::Test {
protected:
    // g, st and ui are declared before link and therefore exist when it is built. What a test
    // later changes in them, such as g.Proz_Typ, takes effect in the link.
    LinkCore() : link(g, st, ui)
    {
        g.CGen_aktiv = 1;
        g.Param2 = 11;   // 115200
        g.Phonenumb = QStringLiteral("0815");
        g.neu_getcomm = true;
        modelConfig.statusFormat = StatusFormat::New40;
        // Waiting is cut to a hundredth: a time-out of 1500 ms lasts about 15 ms. interval() still
        // reports the unscaled value, which is what the tests compare.
        link.timing().setScale(0.01);
        link.setVisualisation(&visu);
        // Runs for each port that is opened, so changes to modelConfig, portOpens or prepare reach
        // the next connection and not one that is already open.
        link.setSerialFactory([this](const QString& device, std::uint32_t baud) -> std::unique_ptr<Transport> {
            devices << device;
            bauds.push_back(baud);
            auto t = std::make_unique<ModelTransport>(modelConfig);
            t->openOk = portOpens;
            // allWritten collects the bytes outside the transport, so a test can still check them
            // after the link has closed.
            t->mirror = &allWritten;
            // Only a borrowed pointer, as ownership goes to the link with the return. It is
            // replaced at the next opening; prepare runs before the link has the transport, so
            // faults are in place before the first byte.
            current = t.get();
            if (prepare)
                prepare(*t);
            return t;
        });
        link.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    }

    // Both controller types share one recorder. A test that leaves this call out gets the link's
    // own answer to missing steps.
    void useOps()
    {
        link.setOperations80C166(&ops);
        link.setOperationsAdsp(&ops);
    }
    // Returns whether f came true within ms. Where the result is ignored, the checks that follow
    // have to show that the awaited event took place.
    bool until(const std::function<bool()>& f, int ms = 3000) { return spin(f, ms); }

    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    RecordingOps ops;
    MsLink link;
    ModelConfig modelConfig;
    bool portOpens = true;
    ModelTransport* current = nullptr;
    std::function<void(ModelTransport&)> prepare;
    QStringList devices;
    QByteArray allWritten;
    std::vector<std::uint32_t> bauds;
};

} // namespace

TEST_F(LinkCore, EachEntrySendsItsFirstCommandForBothTypes)
{
    // proz is the value for Proz_Typ, and first the two leading bytes on the line in hex. Type 0
    // opens with 47 74 in all three contexts, while type 1 has 11 10 for the state read and the
    // program transfer but 11 01 for the visualisation.
    struct Case { LinkContext ctx; std::uint8_t proz; const char* first; TKomuZustand state; };
    useOps();
    for (const Case& c : {Case{LinkContext::StateRead, 0, "47 74", kzSlavezustandGet1}, Case{LinkContext::Visualisation, 0, "47 74", kzVisuGet1},
                          Case{LinkContext::ProgramTransfer, 0, "47 74", kzPROGGet1}, Case{LinkContext::StateRead, 1, "11 10", kzTimeSet},
                          Case{LinkContext::Visualisation, 1, "11 01", kzVisuGet1}, Case{LinkContext::ProgramTransfer, 1, "11 10", kzPROGGet1}}) {
        g.Proz_Typ = c.proz;
        modelConfig.protocol = c.proz ? Protocol::Adsp2191 : Protocol::P80C166;
        // Without this, the wait below would be satisfied by the reply of the previous case.
        ops.replies.clear();
        ASSERT_TRUE(link.start(c.ctx));
        EXPECT_EQ(st.Komuzustand, c.state);
        ASSERT_TRUE(current);
        // Checked before any event loop runs: the command must already be written when start
        // returns.
        EXPECT_EQ(hex(current->written.left(2)), c.first);
        EXPECT_EQ(g.process_flg, MS);
        EXPECT_EQ(g.SIMKey, 'M');
        ASSERT_TRUE(until([&] { return !ops.replies.empty(); }));
        EXPECT_EQ(ops.errors[0], 0);
        // The link has to be closed before the next round, because the model takes over a changed
        // protocol only when the factory builds a new transport.
        EXPECT_TRUE(until([&] { return !link.isOpen(); }));
    }
    // The port number counts from zero: Param1 is untouched here and gives ttyS0, while a value of
    // 2 gives ttyS2, shown to the user as COM3.
    EXPECT_EQ(devices.front(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(bauds.front(), 115200u);
    EXPECT_EQ(link.BaudRate, 115200u);
    // The visualisation reads the cross-reference file and sets pass 3 ... (no reader installed here)
    EXPECT_EQ(g.pass, 3);
}

TEST_F(LinkCore, AStatusRequestFollowsTheConfiguredFormatAndTheClockBlockIsBcd)
{
    useOps();
    g.getco_32_bit = false;
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    EXPECT_EQ(link.Send.ID, GetCommand);
    EXPECT_EQ(link.ExpectedNum, 42);   // 40 data bytes with the new format, and the CRC
    until([&] { return !link.isOpen(); });
    g.Proz_Typ = 1;
    modelConfig.protocol = Protocol::Adsp2191;
    st.Komuzustand = kzNone;
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    // Each decimal pair is kept as its hex digits, so hour 14 is the byte 14 and not 0E. Seconds,
    // minutes and hours come as 09 07 14, and the block ends with day, month and year as 05 03 24.
    EXPECT_EQ(hex(link.Send.TimeBlock.data(), 8), "80 09 07 14 03 05 03 24");
    EXPECT_EQ(st.Komuzustand, kzTimeSet);
    until([&] { return !link.isOpen(); });
    // In a program transfer the clock leaves the state alone.
    st.Komuzustand = kzPROGGet1;
    // Called directly, without start, so that nothing but the encoding itself could change the
    // state set just before.
    link.Zeitcodieren(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(st.Komuzustand, kzPROGGet1);
}

TEST_F(LinkCore, WithoutTheTypesStepsAReplyEndsTheOperationWithTheNotAvailableText)
{
    // useOps is left out on purpose: the command still goes out and its reply arrives, but there
    // are no steps to take it.
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("\"M-S Zustand\" ist noch nicht verf\u00fcgbar.")});
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_FALSE(ui.windowExists);
}

TEST_F(LinkCore, PreconditionBusyRefusalAndAPortThatCannotBeOpened)
{
    // This refusal comes before a window is created and before the state changes, so nothing has
    // to be undone.
    g.CGen_aktiv = 0;
    EXPECT_FALSE(link.start(LinkContext::Visualisation));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung) f\u00fcr Zielsystem eingeschaltet."));
    EXPECT_EQ(ui.windowsCreated, 0);
    EXPECT_EQ(st.Komuzustand, kzNone);

    g.CGen_aktiv = 1;
    ops.end = false;   // the operation stays in its state
    useOps();
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    until([&] { return !ops.replies.empty(); });
    // A copy taken before the second start. Comparing it afterwards shows that the refused entry
    // put no byte on the line of the running operation.
    const QByteArray written = current->written;
    EXPECT_FALSE(link.start(LinkContext::Visualisation));
    EXPECT_EQ(dialogs.texts().last(), linktext::kBusy);
    EXPECT_EQ(current->written, written);
    EXPECT_EQ(ui.windowsCreated, 1);
    // Ends the operation that was held open, as the next start would otherwise be refused as busy
    // and never reach the port.
    link.cancelbtnClick();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(st.Komuzustand, kzNone);

    portOpens = false;
    g.Param1 = 2;
    EXPECT_FALSE(link.start(LinkContext::StateRead));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Die Schnittstelle COM3 (/dev/ttyS2) kann nicht ge\u00f6ffnet werden.\rKeine Berechtigung"));
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(ui.windowExists);
}

TEST_F(LinkCore, HayesDialUpReuseAndHangUp)
{
    useOps();
    g.Modembetrieb = 1;
    modelConfig.modem = true;
    ASSERT_TRUE(link.start(LinkContext::Visualisation));
    EXPECT_EQ(ui.heading, linktext::kDialHeading);
    EXPECT_TRUE(ui.windowVisible);
    ASSERT_TRUE(until([&] { return !ops.replies.empty(); }));
    // Each modem command ends with a carriage return. The status request follows as two raw bytes,
    // given with their length, and only once the connection is up.
    EXPECT_EQ(current->written, QByteArray("ATZ0\rATE0\rATX0Q0M0\rATDT0815\r") + QByteArray("\x47\x74", 2));
    EXPECT_EQ(ui.lineTexts(), (QStringList{QStringLiteral("Modem-Reset"), QStringLiteral("Modem-Reset"), QStringLiteral("Modem wird initialisiert"),
                                           QStringLiteral("Modem w\u00e4hlt 0815"), QStringLiteral("Connect!")}));
    EXPECT_EQ(ui.panels[4], QStringLiteral("Modemverbindung mit 0815"));
    EXPECT_TRUE(ui.modem);
    EXPECT_FALSE(ui.windowVisible);
    EXPECT_TRUE(link.isOpen());          // connected: the link stays for the next operation
    EXPECT_EQ(st.Komuzustand, kzNone);

    // A second entry reuses the connection: no new window, no dial-up, the status request at once.
    current->written.clear();
    ops.replies.clear();
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    EXPECT_EQ(ui.windowsCreated, 1);
    EXPECT_EQ(hex(current->written), "47 74");
    ASSERT_TRUE(until([&] { return !ops.replies.empty(); }));

    // The hang-up is checked through allWritten, since the transport behind current goes when the
    // link closes. The escape +++ carries no carriage return of its own; ATH0 follows it directly.
    allWritten.clear();
    link.hangUpCommand();
    EXPECT_EQ(ui.heading, linktext::kHangUpHeading);
    EXPECT_TRUE(ui.hangUpLayout);
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(allWritten, QByteArray("+++ATH0\rATZ0\r"));
    EXPECT_FALSE(ui.modem);
    EXPECT_EQ(ui.panels[4], QStringLiteral("Keine Modemverbindung"));
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(LinkCore, HayesFailuresGiveTheirLinesAndRetryStartsOver)
{
    useOps();
    g.Modembetrieb = 1;
    modelConfig.modem = true;
    // The answer is filed under ATZ although the command sent is ATZ0, so the very first step of
    // the dial-up fails.
    prepare = [](ModelTransport& t) { t.model.modemAnswers[QByteArray("ATZ")] = "ERROR"; };
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return ui.retryEnabled; }));
    EXPECT_EQ(ui.lineTexts().last(), QStringLiteral("Keine Verbindung. Modem \u00fcberpr\u00fcfen!"));
    EXPECT_TRUE(st.StopAnz);
    // The state of the failed dial-up is kept rather than cleared, and the window stays, so that a
    // retry is possible.
    EXPECT_EQ(st.Komuzustand, kzSZModem1);

    // Wiederholen: the port again, the dial-up from the start; this time the line answers but
    // nobody at the number does.
    prepare = [](ModelTransport& t) { t.model.config.connectText = "NO CARRIER"; };
    link.retrybtnClick();
    EXPECT_FALSE(st.StopAnz);
    EXPECT_FALSE(ui.retryEnabled);
    ASSERT_TRUE(until([&] { return ui.retryEnabled; }));
    EXPECT_EQ(ui.lineTexts().last(), QStringLiteral("Keine Verbindung erreicht!"));
    // The new transport starts with an empty record, so this is the second attempt alone: the
    // whole sequence again, and no status request because no connection came about.
    EXPECT_EQ(current->written, QByteArray("ATZ0\rATE0\rATX0Q0M0\rATDT0815\r"));

    // No answer to the echo command: line 53 after the command's time-out.
    prepare = [](ModelTransport& t) { t.model.modemAnswers[QByteArray("ATE0")] = ""; };
    link.retrybtnClick();
    ASSERT_TRUE(until([&] { return ui.retryEnabled; }));
    EXPECT_EQ(ui.lineTexts().last(), QStringLiteral("Initialisierung fehlerhaft !"));
    link.cancelbtnClick();
    EXPECT_FALSE(link.isOpen());
}

TEST_F(LinkCore, AFailedHangUpSaysSoAndReleasesTheLink)
{
    useOps();
    g.Modembetrieb = 1;
    modelConfig.modem = true;
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !ops.replies.empty(); }));
    // Changed on the live model after the connection is up: the dial-up has to succeed first, and
    // only the later ATH0 is answered with an error.
    current->model.modemAnswers[QByteArray("ATH")] = "ERROR";
    st.ddc_ende = true;   // the main window is closing: it closes again once the link is gone
    link.hangUpCommand();
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Fehler beim Abbau\rder Modemverbindung."));
    EXPECT_FALSE(ui.modem);
    EXPECT_EQ(ui.mainWindowCloses, 1);
}

TEST_F(LinkCore, TelephonyConnectsWithTheRateOfTheCall)
{
    useOps();
    // Values from 4 on lead to telephony instead of a serial port, with the device counted from
    // there: 5 gives device 1.
    g.Param1 = 5;   // telephony device 1
    // Lives in the test body while the link belongs to the fixture and outlives it, so the link
    // has to be hung up before the test ends.
    ModelTransport data;
    int device = -1;
    FakeTelephonyLine* line = nullptr;
    link.setTelephonyFactory([&](int d) {
        device = d;
        auto l = std::make_unique<FakeTelephonyLine>(FakeTelephonyLine::Outcome::Connect, &data, 14400);
        line = l.get();
        return l;
    });
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    EXPECT_EQ(device, 1);
    EXPECT_EQ(link.BaudRate, 0u);   // not known before the call is up
    ASSERT_TRUE(until([&] { return !ops.replies.empty(); }));
    EXPECT_EQ(link.BaudRate, 14400u);
    EXPECT_EQ(ui.panels[4], QStringLiteral("Modemverbindung mit 0815 (14400 Baud)"));
    EXPECT_EQ(ui.lineTexts(), (QStringList{QStringLiteral("Modem wird initialisiert"), QStringLiteral("Modem w\u00e4hlt"),
                                           QStringLiteral("Verbindung wird ge\u00f6ffnet"), QStringLiteral("Connect!")}));
    EXPECT_EQ(hex(data.written), "47 74");   // the state read after a telephony connect: the status request
    EXPECT_EQ(line->number, QStringLiteral("0815"));
    link.hangUpCommand();
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(line->hangUps, 1);
    EXPECT_EQ(ui.panels[4], QStringLiteral("Keine Modemverbindung"));
}

TEST_F(LinkCore, TelephonyWithoutAnswerEndsAfterThirtySecondsAndAbbrechenEndsAtOnce)
{
    useOps();
    g.Param1 = 4;
    FakeTelephonyLine* line = nullptr;
    link.setTelephonyFactory([&](int) {
        auto l = std::make_unique<FakeTelephonyLine>(FakeTelephonyLine::Outcome::NoAnswer, nullptr);
        line = l.get();
        return l;
    });
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(link.start(LinkContext::Visualisation));
    EXPECT_EQ(link.timer1().interval(), 30000);
    EXPECT_TRUE(link.timer1().running());
    ASSERT_TRUE(until([&] { return ui.retryEnabled; }));
    // 30000 ms at the scale of 0.01 are 300 ms; the bound of 290 leaves some room for timer
    // rounding.
    EXPECT_GE(t.elapsed(), 290);   // 30 s at the test's scale of 1/100
    EXPECT_EQ(ui.lineTexts().last(), QStringLiteral("Fehler beim Aufbau der Verbindung!"));
    EXPECT_GE(line->cancels, 1);
    EXPECT_TRUE(link.isOpen());   // the window stays with its failure line

    // Wiederholen dials again; Abbrechen during the dial-up ends it at once.
    link.retrybtnClick();
    // The factory ran again and moved the pointer to the new object, so the count is 1 and not 2.
    EXPECT_EQ(line->dials, 1);   // a new line
    EXPECT_TRUE(link.TAPIOpening);
    link.cancelbtnClick();
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.TAPIOpening);
    EXPECT_TRUE(link.TAPICancel);
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_GE(line->cancels, 1);

    // Lines that fail at once give 71 and 72.
    for (auto [outcome, text] : {std::pair{FakeTelephonyLine::Outcome::OpenFails, "Modem kann nicht initialisiert werden!"},
                                 std::pair{FakeTelephonyLine::Outcome::DialRefused, "Fehler beim w\u00e4hlen!"}}) {
        // The init capture is needed because a structured binding cannot be captured by name in a
        // lambda before C++20.
        link.setTelephonyFactory([o = outcome](int) { return std::make_unique<FakeTelephonyLine>(o, nullptr); });
        ui.lines.clear();
        ASSERT_TRUE(link.start(LinkContext::StateRead));
        // The failure line is there as soon as start returns, without an event loop. start still
        // reports true, since the window stays open for a retry.
        EXPECT_EQ(ui.lineTexts().last(), QString::fromUtf8(text));
        EXPECT_TRUE(ui.retryEnabled);
        link.cancelbtnClick();
    }
}

TEST_F(LinkCore, AQuestionInsideAHandlerEndsBeforeTheNextReplyIsHandled)
{
    useOps();
    int replies = 0;
    ops.onReply = [&](MsLink& l) {
        if (++replies == 1) {
            // The next command goes out, then a modal question runs its own event loop while the
            // reply comes in: it must wait until this handler is over.
            l.select_command(GetCommand32);
            QEventLoop loop;
            // Real milliseconds, not scaled by the link's timing: long enough for the model's
            // reply to arrive while the handler is still running.
            QTimer::singleShot(60, &loop, &QEventLoop::quit);
            loop.exec();
            EXPECT_EQ(l.ReceivedNum, 74);   // in the buffer, not handled
            // Leaves without ending the operation, so the reply waiting in the buffer is handled
            // next, as the second call.
            return;
        }
        l.main.Komuzustand = kzNone;
        l.closeUnlessConnected();
    };
    g.getco_32_bit = true;
    modelConfig.statusFormat = StatusFormat::Bits32;
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(ops.maxDepth, 1);
}

TEST_F(LinkCore, AReplyIsTakenOutOfTheBufferBeforeItIsHandled)
{
    useOps();
    g.getco_32_bit = true;
    modelConfig.statusFormat = StatusFormat::Bits32;
    prepare = [](ModelTransport& t) { t.model.state.bars[0] = 77; };
    ops.onReply = [&](MsLink& l) {
        // The buffer is empty while Antwort holds the 74 bytes, so a command sent from a handler
        // does not meet remains of the reply being handled.
        EXPECT_EQ(l.ReceivedNum, 0);
        EXPECT_EQ(l.Antwort.received.size(), 74u);
        EXPECT_EQ(l.Antwort.status32().AANDATA32[0], 77);
        l.main.Komuzustand = kzNone;
        l.closeUnlessConnected();
    };
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(ops.replies.size(), 1u);
}

TEST_F(LinkCore, TimeOutsEndInTheStepsAndALateTimerEventDoesNothing)
{
    useOps();
    prepare = [](ModelTransport& t) { t.model.faults.push_back({Fault::NoReply}); };
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    EXPECT_EQ(link.timer1().interval(), 1500);
    ASSERT_TRUE(until([&] { return !ops.timeouts.empty(); }));
    EXPECT_EQ(ops.timeouts[0], kzSlavezustandGet1);
    EXPECT_TRUE(ops.replies.empty());

    // A timer of its own at scale 1.0, so the milliseconds below are real ones.
    LinkTiming timing(1.0);
    LinkTimer t(timing);
    int fired = 0;
    QObject::connect(&t, &LinkTimer::fired, [&] { ++fired; });
    t.start(5);
    t.stop();
    // Sleeps past the 5 ms without an event loop and only then processes events, so that an expiry
    // still pending after stop would show up.
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
    t.start(5);
    EXPECT_TRUE(spin([&] { return fired == 1; }, 500));
    // The timer is single-shot: it no longer runs after firing, and the earlier stop did not keep
    // it from being started again.
    EXPECT_FALSE(t.running());
}

TEST_F(LinkCore, TheTimeOutCountsFromTheEndOfTheTransmission)
{
    useOps();
    g.Param2 = 7;   // 9600 baud: 1000 bytes take about 1.04 s on the line
    link.timing().setScale(0.001);   // 15 s become 15 ms
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    until([&] { return !link.isOpen(); });
    ops.replies.clear();
    // Keeps the program transfer open after its first reply, so the upload below can be sent over
    // the same link.
    ops.end = false;
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer));
    until([&] { return !ops.replies.empty(); });
    ops.replies.clear();
    // The upload frame: header, L = 995, image bytes.
    const std::uint16_t L = 995;
    link.CodeBuf_mem[0] = 0x22;
    link.CodeBuf_mem[1] = 0x11;
    link.CodeBuf_mem[2] = 0xDC;
    // The length goes low byte first: 995 is 0x03E3, stored as E3 and then 03.
    link.CodeBuf_mem[3] = static_cast<std::uint8_t>(L & 0xFF);
    link.CodeBuf_mem[4] = static_cast<std::uint8_t>(L >> 8);
    link.Send.BA[0] = L;
    st.Komuzustand = kzProgSend;
    current->model.faults.push_back({Fault::NoReply});
    QElapsedTimer t;
    t.start();
    bool done = false;
    qint64 doneAt = 0;
    // Connected before the command is sent, so the end of the transmission cannot be missed. Its
    // time is the reference for the checks below.
    QObject::connect(&link, &MsLink::transmitted, [&] { done = true; doneAt = t.elapsed(); });
    link.select_command(CodeCommand);
    EXPECT_EQ(link.gaugeMaximum(), L + 7);
    // The timer must not run yet. At this scale the time-out is about 15 ms, while the 1002 bytes
    // need about 1.04 s, so counting from the start would end the upload in mid-transmission.
    EXPECT_FALSE(link.timer1().running());
    ASSERT_TRUE(until([&] { return !ops.timeouts.empty(); }, 5000));
    EXPECT_TRUE(done);
    EXPECT_GE(doneAt, 950);              // (L + 7) * 10 / 9600 s on the line
    EXPECT_GE(t.elapsed(), doneAt + 10);
    EXPECT_EQ(link.gaugePosition(), L + 7);
    // The gauge followed the line, never ahead of it, never beyond its maximum.
    EXPECT_TRUE(std::is_sorted(ui.gaugeSteps.begin(), ui.gaugeSteps.end()));
    EXPECT_GT(ui.gaugeSteps.size(), 20u);
}

TEST_F(LinkCore, WriteResultFollowsTheControllersCoursePosition)
{
    struct Case { std::int32_t MSring; std::uint16_t ring; bool neu; std::int32_t next; };
    // With neu set, the controller's position counts: 11 and 12 both move 10 on to 11, 9 sets it
    // back to 9, and 1025 after 1024 wraps to 1. Without it the received position is ignored and
    // the ring simply steps on, 10 to 11 and 1024 to 1.
    for (const Case& c : {Case{10, 11, true, 11}, Case{10, 12, true, 11}, Case{10, 9, true, 9}, Case{1024, 1025, true, 1},
                          Case{10, 500, false, 11}, Case{1024, 3, false, 1}}) {
        g.neu_getcomm = c.neu;
        g.MSring = c.MSring;
        g.LGBADglb = 17;
        ResponseFrame r;
        r.ID = StatusResponse;
        r.data[0] = 3;      // bar 1 = 3
        // Both bytes FF form the signed 16-bit value -1. Byte 16 starts the ninth word, which is
        // why the result is expected in Ausgfeld_B[8].
        r.data[16] = 0xFF;  // curve 1 = -1
        r.data[17] = 0xFF;
        r.data[32] = 0x34;  // AANERROR
        r.data[38] = static_cast<std::uint8_t>(c.ring & 0xFF);
        r.data[39] = static_cast<std::uint8_t>(c.ring >> 8);
        link.WriteResult(r);
        EXPECT_EQ(g.MSring, c.next) << c.MSring << " " << c.ring;
        // Values are kept with 16 fractional bits, so 3 becomes 196608 and -1 becomes -65536.
        EXPECT_EQ(g.Ausgfeld_B[0], 3 * 65536);
        EXPECT_EQ(g.Ausgfeld_B[8], -65536);
        // The inner parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        EXPECT_EQ((visu.course[{c.next, 1}]), -65536);
        // The error byte is filed under the device number set in LGBADglb above.
        EXPECT_EQ(visu.devices[17], 0x34);
    }
}

TEST_F(LinkCore, TheErrorPanelGrowsOnRepeatedAdspErrorsAndGoesWhenRepliesComeBack)
{
    g.Proz_Typ = 1;
    link.Timer3Flag = false;
    // The first error only shows the panel, at height 0; the repeated one below adds 1 to the
    // height.
    link.FehlerMelden(4);
    EXPECT_TRUE(ui.panel.visible);
    EXPECT_EQ(ui.panel.height, 0);
    EXPECT_EQ(ui.panel.caption, QStringLiteral("Verbindung unterbrochen! Die Steuerung antwortet nicht mehr..."));
    link.FehlerMelden(9);   // no caption of its own: the last one stays
    EXPECT_EQ(ui.panel.height, 1);
    EXPECT_EQ(ui.panel.tag, 9);
    EXPECT_EQ(ui.panel.caption, QStringLiteral("Verbindung unterbrochen! Die Steuerung antwortet nicht mehr..."));
    QThread::msleep(10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.panel.visible);   // no reply yet: the panel stays
    // Set by hand in place of an arriving reply. From then on the panel may go, though only once
    // the event loop runs, hence the wait below.
    link.Timer3Flag = true;
    link.FehlerMelden(2);
    EXPECT_TRUE(spin([&] { return !ui.panel.visible; }, 1000));
    EXPECT_EQ(ui.panel.height, 57);
}
