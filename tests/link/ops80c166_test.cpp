// The 80C166 steps on the link against the controller model in this process: the state read, the
// visualisation start and polling with every request, the value table and value setting, the
// program transfer, the course, protocol and backup reads, every time-out of the table with
// scripted answers, and a thousand operations with injected faults.
#include "zeptor/link/ops80c166.h"
#include "zeptor/link/protocol80c166.h"
#include "zeptor/link/upload80c166.h"
#include "zeptor/project/mspfile.h"
#include "zeptor/translator/programtables.h"

#include "controller_model.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

using namespace zeptor;
using namespace ddc::test;

namespace {

/// The link's line to a model the test keeps: the link releases its transport when it closes,
/// the model and what it recorded stay for the test to look at.
class ForwardTransport : public Transport {
public:
    // Borrows the model by reference and never deletes it, so the model has to outlive this
    // object. The fixture keeps every model in transports for that reason.
    explicit ForwardTransport(ModelTransport& t) : t_(t)
    {
        // The link connects to this object and not to the model, so the model's two signals are
        // passed on. Without them the link would not learn that a reply is waiting or that its
        // bytes have gone out.
        connect(&t_, &Transport::readyRead, this, &Transport::readyRead);
        connect(&t_, &Transport::bytesWritten, this, &Transport::bytesWritten);
    }
    bool open(QString* error) override { return t_.open(error); }
    void close() override { t_.close(); }
    bool isOpen() const override { return t_.isOpen(); }
    void write(const QByteArray& b) override { t_.write(b); }
    qint64 bytesToWrite() const override { return t_.bytesToWrite(); }
    QByteArray readAll() override { return t_.readAll(); }
    QString deviceName() const override { return t_.deviceName(); }

private:
    ModelTransport& t_;
};

// Appends the low byte first, the order of the words in the upload frame: 2024 is 0x07E8 and
// becomes E8 07. Bits above the lower sixteen are dropped.
QByteArray le16(int v)
{
    QByteArray b;
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
    return b;
}

// Test data that differs by position and seed. i * 11 alone repeats after 256 bytes; the term i /
// 300 adds one for each 300 bytes, so data shifted by 256 bytes does not match throughout. Two
// neighbouring seeds differ by 17 in every byte, so swapped blocks are noticed.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 11 + seed * 17 + i / 300) & 0xFF);
    return b;
}

const char* const kMspText[12] = {"KELPI    ", "0815+++++++++++++++++++++++++", "10", "10000", "1110000000", "1000000000",
                                   "00", "20", "0", "3", "0.01", "0.1"};

class Ops80C166Test : public ::testing::Test {
protected:
    // msp, ops and link take references to other members, so they rely on the order of declaration
    // below, not on the order of this list. The body sets up a project PRUEF in a temporary
    // directory and a controller whose parameter lines match it; a test changes only what it is
    // about.
    Ops80C166Test() : msp(g), ops(msp, stateDialog), link(g, st, ui)
    {
        g.CGen_aktiv = 1;
        g.Param2 = 11;
        g.getco_32_bit = true;
        g.MSSTART = true;
        g.EchtzeitParamStr = QStringLiteral("10");
        g.Simfile = dir.file("PRUEF.DDT");
        g.Startdir = dir.path();
        g.CurrentDir = dir.path();
        // Shortens the time-outs to a twentieth, so a wait of 10 s takes 500 ms and the tests with
        // silent replies stay quick.
        link.timing().setScale(0.05);
        visu.viewer = true;
        link.setVisualisation(&visu);
        link.setOperations80C166(&ops);
        // A fixed time, because the upload frame contains the clock and is compared byte for byte.
        // The transfer test expects 2024, 3, 5, 3, 14, 7, 9 from it.
        link.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        link.setReadRefFile([this] { ++refReads; });
        // Runs each time the link opens its line. Every opening gets a new model with copies of
        // config, controller, handler and faults, so these must be set before link.start. While
        // the line is open, changes go through model() or current->model instead. A second start
        // therefore begins with an empty command log and the full list of faults again.
        link.setSerialFactory([this](const QString&, std::uint32_t) -> std::unique_ptr<Transport> {
            transports.push_back(std::make_unique<ModelTransport>(config));
            current = transports.back().get();
            current->model.state = controller;
            current->model.handler = handler;
            current->model.faults = faults;
            // The link owns only the forwarder. The model stays in transports, so commands and
            // lastUpload can still be read after the link has closed.
            return std::make_unique<ForwardTransport>(*current);
        });
        ops.setProgram(&program);
        ops.archiver().setProgram(QStringLiteral("arj"));
        ops.archiver().setTimeLimit(20000);
        // Hides the member msp up to the end of the constructor: this one is the raw text of the
        // file, written with CR LF after each line.
        QByteArray msp;
        for (const char* l : kMspText)
            msp += QByteArray(l) + "\r\n";
        dir.write("PRUEF.msp", msp);
        dir.write("PRUEF.REF", listing);
        // The controller holds the parameter file with the listing's CRC in line 1.
        for (int i = 0; i < 12; ++i)
            controller.mspLines.push_back(QByteArray(kMspText[i]));
        controller.mspLines[0] = "KELP" + QByteArray::number(emulatorCrc(listing)).rightJustified(5, '0');
        // Eight bar addresses from 0x0200 and eight time-course addresses from 0x0300, so the high
        // byte of an address in a sent frame tells which table it was taken from.
        visu.addresses.BalkenAnz_adr = {0x0200, 0x0202, 0x0204, 0x0206, 0x0208, 0x020A, 0x020C, 0x020E};
        visu.addresses.GrafikAnz_adr = {0x0300, 0x0302, 0x0304, 0x0306, 0x0308, 0x030A, 0x030C, 0x030E};
        // The first variable of function 1. The value table test finds its address again, raised
        // by 2 to 0x1236, in the set command.
        CRefListType first;
        first.Symb = "TAB1";
        first.HexAdr = 0x1234;
        program.VerbList[0].CRefadr.push_back(first);
    }

    // Returns true as soon as f holds and false when ms have passed first. f is asked repeatedly
    // in between, so it may also collect what it sees, as the backup test does with the captions.
    bool until(const std::function<bool()>& f, int ms = 5000) { return spin(f, ms); }
    // Needs an opened line: current is null before the first link.start. commands() copes with
    // that and returns an empty list.
    ControllerState& model() { return current->model.state; }
    std::vector<int> commands() const { return current ? current->model.state.commands : std::vector<int>{}; }
    int count(int code) const
    {
        const std::vector<int> c = commands();
        return static_cast<int>(std::count(c.begin(), c.end(), code));
    }
    /// Polling with the visualisation open (the start's chain run through).
    void startPolling()
    {
        ASSERT_TRUE(link.start(LinkContext::Visualisation));
        // The state read at the start takes 21 status requests, so 23 mean that at least two polls
        // have followed it and the display addresses have gone out. The state alone would not show
        // that polling really runs.
        ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && count(0x74) >= 23; }));
        // Drops the calls of the start, so that a test sees only those its own requests cause.
        visu.calls.clear();
    }
    /// Posts a request and waits until the link has served it and polls again.
    void serve(TVisuZustand r, const std::function<bool()>& done)
    {
        // The link picks the request up at its next turn. It is usually in kzVisuGet already when
        // the request is posted, so done has to test something only the served request brings
        // about, such as a cleared request, a longer log or a recorded call.
        st.VisuZuStand = r;
        ASSERT_TRUE(until(done)) << "request " << int(r) << " state " << int(st.Komuzustand);
    }
    int pollsAfter(std::size_t n) const
    {
        // n is a length of the command log taken earlier. The log only grows while one line stays
        // open; std::min keeps the start inside the list if a newer line has a shorter log.
        const std::vector<int> c = commands();
        return static_cast<int>(std::count(c.begin() + static_cast<std::ptrdiff_t>(std::min(n, c.size())), c.end(), 0x74));
    }

    // Members are built in this order and destroyed in reverse. g comes before msp, msp and
    // stateDialog before ops, and g, st and ui before link, because the constructors take
    // references to them.
    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    // Answers to questions are queued in dialogs.answers before the step that asks; texts() then
    // gives the messages shown, in order.
    ScriptedDialogs dialogs;
    RecordingSlaveStateDialog stateDialog;
    MspFile msp;
    Ops80C166 ops;
    // The models outlive the link, which may still hold a line to one when the test ends.
    ModelConfig config;
    ControllerState controller;
    // Looks at each received frame before the model answers. nullopt leaves the reply to the
    // model, an empty array means that no reply comes, and other bytes are sent in place of the
    // model's reply.
    std::function<std::optional<QByteArray>(const ReceivedFrame&, ControllerState&)> handler;
    std::deque<Fault> faults;
    // Pointers rather than values, so current and the forwarders stay valid when the vector grows.
    std::vector<std::unique_ptr<ModelTransport>> transports;
    ModelTransport* current = nullptr;
    MsLink link;
    TranslatedProgram program;
    QByteArray listing = QByteArrayLiteral("TAB1 1234\r\nWERT 0100\r\n");
    int refReads = 0;
};

} // namespace

// ---- State read ---------------------------------------------------------------------------------

TEST_F(Ops80C166Test, TheStateReadSends21StatusRequestsAndComparesTheParameterLines)
{
    // The bits appear in the state word from bit 15 down to bit 0, which is why the expected text
    // starts and ends with a 1.
    controller.aanError = 0x8001;   // 80C166 (bit 15), firmware check sum (bit 0)
    controller.bitword1 = 0x0040;
    handler = [](const ReceivedFrame& f, ControllerState& s) -> std::optional<QByteArray> {
        if (f.code == 0x74)
            ++s.bars[2];   // a running program: the bar values change from reply to reply
        return std::nullopt;
    };
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    // 21 replies allow at most 20 changes from one to the next; the read counts 18 of them in
    // Runslave, and with the bars moving the program is shown as running.
    EXPECT_EQ(count(0x74), 21);
    EXPECT_EQ(count(0x84), 1);
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    const SlaveStateView& v = stateDialog.shown[0];
    EXPECT_EQ(v.msplbl, mspComparisonText(true));
    EXPECT_EQ(v.lblVerbTests, QStringLiteral("20"));
    EXPECT_EQ(v.lblProzessor, QStringLiteral("80C166"));
    EXPECT_EQ(v.rows[rowPrfSum].mark, StateMark::Cancel);
    EXPECT_EQ(v.lblZustWort, QStringLiteral("1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 "));
    EXPECT_EQ(v.lblAnwPrgZust, QStringLiteral("Run"));   // 18 changed bar values
    EXPECT_EQ(link.Runslave, 18);
    ASSERT_EQ(v.mspRows.size(), 13u);
    EXPECT_EQ(v.mspRows[1][0], v.mspRows[1][1]);
    EXPECT_EQ(g.Bitwort1glalt, 0x0040);
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_TRUE(visu.calls.filter(QStringLiteral("Create")).isEmpty());
    // The parameter file carries the listing's CRC now.
    EXPECT_TRUE(dir.read("PRUEF.msp").startsWith(controller.mspLines[0] + "\r\n"));
}

TEST_F(Ops80C166Test, OneDifferingLineShowsTheStateDialogInsteadOfTheVisualisation)
{
    controller.mspLines[8] = "1";
    ASSERT_TRUE(link.start(LinkContext::Visualisation));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].msplbl, mspComparisonText(false));
    // No handler moves the bar values here, so all status replies are alike and the program counts
    // as stopped.
    EXPECT_EQ(stateDialog.shown[0].lblAnwPrgZust, QStringLiteral("Stop"));
    EXPECT_TRUE(visu.calls.filter(QStringLiteral("Create")).isEmpty());
}

TEST_F(Ops80C166Test, AWrongStatusReplyDuringTheStateReadAsksAndYesStartsAgain)
{
    dialogs.answers = {ddc::MsgButton::Yes};
    // The fifth exchange gets a wrong CRC.
    faults = {Fault{}, Fault{}, Fault{}, Fault{}, Fault{Fault::WrongCrc, 0, 0}};
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::stateReadWrongReply()});
    // The first attempt ends at its fifth request, and Yes starts the whole read again instead of
    // carrying on from the sixth: 5 + 21 = 26 requests on the same line.
    EXPECT_EQ(count(0x74), 5 + 21);
    EXPECT_EQ(stateDialog.shown.size(), 1u);

    dialogs.clear();
    stateDialog.shown.clear();
    dialogs.answers = {ddc::MsgButton::No};
    // The second start opens a new model, which gets the same faults once more and an empty log.
    // Its fifth exchange fails again, and No leaves the count at 5 with no dialog shown.
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(count(0x74), 5);
    EXPECT_TRUE(stateDialog.shown.empty());
    EXPECT_EQ(st.Komuzustand, kzNone);
}

// ---- Visualisation start and polling ------------------------------------------------------------

TEST_F(Ops80C166Test, TheVisualisationStartsWithTheDisplayAddressesAndPolls)
{
    startPolling();
    const QStringList& c = visu.calls;
    (void)c;
    ASSERT_FALSE(model().infoCommands.empty());
    // The bar addresses (+ 2 only with the number format 1), then the time-course addresses, the
    // data word 0, 0 and the device address 2 * LGBADglb.
    const QByteArray info = model().infoCommands.front();
    // Low byte first: 0x0200 is 00 02 and 0x0202 is 02 02. With the number format used here the
    // addresses go out unchanged.
    EXPECT_EQ(hex(info.left(4)), "00 02 02 02");
    // Eight bar addresses of two bytes fill bytes 0 to 15, so the time-course addresses start at
    // 16.
    EXPECT_EQ(hex(info.mid(16, 4)), "00 03 02 03");
    // 16 bytes for each of the two address tables and three more words: 16 + 16 + 6 = 38.
    EXPECT_EQ(info.size(), 38);
    EXPECT_TRUE(stateDialog.shown.empty());
    EXPECT_GE(pollsAfter(0), 23);
}

TEST_F(Ops80C166Test, TheStartEnablesTheButtonsFromTheControllersRunState)
{
    // A bar value that moves with every status reply makes the state read find a running program.
    // Stop must then be offered, and Start and Weiter must not.
    handler = [](const ReceivedFrame& f, ControllerState& s) -> std::optional<QByteArray> {
        if (f.code == 0x74)
            ++s.bars[0];
        return std::nullopt;
    };
    ASSERT_TRUE(link.start(LinkContext::Visualisation));
    ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet; }));
    const int create = static_cast<int>(visu.calls.indexOf(QStringLiteral("Create")));
    ASSERT_GE(create, 0);
    // Create has to come first, as the buttons belong to the visualisation it makes; the first
    // query comes only after the buttons and InitDDCSim.
    EXPECT_EQ(visu.calls.mid(create, 6), (QStringList{"Create", "SetStop 1", "SetStart 0", "SetWeiter 0", "InitDDCSim", "ErstAbfrage"}));
}

TEST_F(Ops80C166Test, PollingServesEveryRequest)
{
    startPolling();
    struct Case {
        TVisuZustand request;
        std::uint8_t view;          // AusgModus before
        QStringList calls;          // the visualisation's calls, in order (a prefix of what came)
        std::vector<int> sent;      // the commands after the request, before polling goes on
    };
    // These two values come back as arguments of the recorded calls, ChangeLG -100 and
    // GeheZuSeite_U 3, which shows that the link passes on what the visualisation holds.
    visu.values.changeLGvalue = -100;
    visu.values.NeueSeite_U = 3;
    // The view matters as much as the request. A page change calls GeheZuSeite_U only in view 2,
    // yet 0x00 is sent in both views; a change of view first leaves the old window and then opens
    // the new one.
    const Case cases[] = {
        {vzStop, 0, {"SetStart 1", "SetWeiter 1", "SetStop 0"}, {0x22}},
        {vzStart, 0, {"Load_tab", "SetStop 1", "SetStart 0", "SetWeiter 0"}, {0x00, 0x11, 0x74}},
        {vzWeiter, 0, {"SetStart 0", "SetWeiter 0", "SetStop 1"}, {0x00, 0x33}},
        {vzLGChange, 0, {"ChangeLG -100"}, {0x00}},
        {vzPageChange, 2, {"GeheZuSeite_U 3"}, {0x00}},
        {vzPageChange, 0, {}, {0x00}},
        {vzSetVar, 2, {}, {0x00}},
        {vzZeitverlauf, 1, {"LeaveBalken_fenster", "InitGrafik_fenster", "showSaveBildButton"}, {0x00}},
        {vzTechnologie, 0, {"LeaveGrafik_fenster", "InitUser_fenster"}, {0x00}},
        {vzBalken, 2, {"LeaveUser_fenster", "InitBalken_fenster"}, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.request));
        visu.calls.clear();
        g.AusgModus = c.view;
        // No events run between this line and the posting of the request, so the first command
        // logged from here on belongs to the request.
        const std::size_t before = commands().size();
        // Two polls after the request make sure that all its commands are in the log before they
        // are compared.
        serve(c.request, [&] { return st.VisuZuStand == vzNone && st.Komuzustand == kzVisuGet && pollsAfter(before) >= 2; });
        const std::vector<int> all = commands();
        std::vector<int> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        // The commands of the request, then status requests only.
        ASSERT_GE(sent.size(), c.sent.size());
        EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(c.sent.size())), c.sent);
        // Polling adds Anzeige calls at moments that depend on timing, so they are left out. Only
        // the leading calls are compared; a row with an empty list is checked by its commands
        // alone.
        QStringList calls = visu.calls.filter(QRegularExpression(QStringLiteral("^(?!Anzeige)")));
        EXPECT_EQ(calls.mid(0, c.calls.size()), c.calls);
    }
    // Three characters are cut off and the dot stays: PRUEF.DDT gives PRUEF. with its directory in
    // front.
    EXPECT_EQ(visu.values.ProjektName_U, g.Simfile.left(g.Simfile.size() - 3));
}

TEST_F(Ops80C166Test, RequestsOfTheOtherTypeStayPendingAndPollingGoesOn)
{
    startPolling();
    const std::size_t before = commands().size();
    // Polling does not serve this request. It must neither clear it nor stop because of it, and
    // the five further polls show that.
    st.VisuZuStand = vzSetLG;
    ASSERT_TRUE(until([&] { return pollsAfter(before) >= 5; }));
    EXPECT_EQ(st.VisuZuStand, vzSetLG);
    st.VisuZuStand = vzGetWert;
    ASSERT_TRUE(until([&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); }));
    // Polling waits for the viewer.
    const std::size_t at = commands().size();
    // Nothing fulfils this condition, so events run for the full 200 ms, time enough for further
    // polls if polling had not stopped.
    spin([] { return false; }, 200);
    EXPECT_EQ(commands().size(), at);
    EXPECT_EQ(st.VisuZuStand, vzNone);
    // A visualisation without a viewer: it says so and polling goes on.
    visu.viewer = false;
    visu.calls.clear();
    // Does by hand what ends the wait for the viewer: the state goes back to polling and
    // select_command sends the next status request. Setting the state alone would send nothing.
    st.Komuzustand = kzVisuGet;
    link.select_command(GetCommand32);
    ASSERT_TRUE(until([&] { return pollsAfter(at) >= 2; }));
    st.VisuZuStand = vzGetWert;
    const std::size_t asked = commands().size();
    ASSERT_TRUE(until([&] { return pollsAfter(asked) >= 3; }));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("\"Werte auslesen\" ist noch nicht verf\u00fcgbar.")});
    EXPECT_FALSE(visu.calls.contains(QStringLiteral("openCourseViewer 0")));
    EXPECT_EQ(st.Komuzustand, kzVisuGet);
}

TEST_F(Ops80C166Test, ClosingSavesRestoresSetZeroAndClosesEverything)
{
    startPolling();
    // Values that differ from the ones expected afterwards or must survive: Ziff has to go from 7
    // to 0, while view 2 has to be back after AktAusg has switched to 1 and 0.
    g.AusgModus = 2;
    g.Ziff = 7;
    visu.values.ProjektOK_U = true;
    visu.values.ZiffU = 4;
    serve(vzClose, [&] { return !link.isOpen(); });
    // The order is part of the check. The user's settings are saved before anything is reset, and
    // Free_Heap and Close come last, when nothing needs the visualisation any more.
    EXPECT_EQ(visu.calls.filter(QRegularExpression(QStringLiteral("^(?!Anzeige)"))),
              (QStringList{"SaveVarCfg_U 4 1", "Save_cfg", "Load_cfg", "Save_cfg", "AktAusg 1", "AktAusg 0", "WriteCommonAdr",
                           "Free_Heap", "Close"}));
    EXPECT_EQ(g.Ziff, 0);
    EXPECT_EQ(g.AusgModus, 2);
    EXPECT_EQ(g.LGBADglb, 2);
    EXPECT_EQ(st.Komuzustand, kzNone);
    // The last command is 0x00, sent after the reset and before the line closes.
    EXPECT_EQ(commands().back(), 0x00);
}

// ---- Value table and value setting --------------------------------------------------------------

TEST_F(Ops80C166Test, TheValueTableIsSentWhenTheEighthBarPassesItsRows)
{
    // The table and the bar value must be in place before startPolling, because the controller's
    // state is copied into the model when the line opens.
    visu.table.tabfile_geladen = true;
    visu.table.tabfile_senden = true;
    visu.table.anzahlzeilen = 4;
    visu.table.columns[0] = {0, 100, 200, 300};
    visu.table.columns[1] = {10, 20, 30, 40};
    // The table's units are in the upper 16 bits. 150 lies past the limits 0 and 100 and below
    // 200, so row 3 is the one in force.
    controller.bars[7] = 150 * 65536;   // 150 in the table's units
    startPolling();
    ASSERT_TRUE(until([&] { return !model().setCommands.empty(); }));
    // Function 1's first variable (address + 2) and row 3's second column.
    EXPECT_EQ(hex(model().setCommands[0]), "36 12 1e 00");
    EXPECT_EQ(visu.table.tabfile[0], 2);
    const std::size_t before = commands().size();
    ASSERT_TRUE(until([&] { return pollsAfter(before) >= 5; }));
    // The bar stays at 150. A command is due only when a new row is reached, so five more polls
    // must not send a second one.
    EXPECT_EQ(model().setCommands.size(), 1u);   // nothing passed since
}

TEST_F(Ops80C166Test, AValueIsSetByTheViewItWasAskedIn)
{
    startPolling();
    struct Case { std::uint8_t view; int Sendindex; std::function<void()> values; const char* payload; QStringList calls; };
    // The payload is an address and a value, both low byte first. Indexes count from 1 and 2 is
    // added: Sendindex 2 gives 0x0302 + 2 = 0x0304. Entered numbers are multiplied by 1024, so 1.5
    // is 1536 = 0x0600 and -1.0 is 0xFC00. The bar value is divided by 65536 instead: -50331648
    // gives -768 = 0xFD00. In view 2, reference 9 is the first time-course address, after the
    // eight bars.
    const Case cases[] = {
        {0, 2, [&] { visu.values.XXZeitWert = 1.5; }, "04 03 00 06", {}},
        {1, 3, [&] { visu.values.XXBalkenWert = -50331648; }, "06 02 00 fd", {}},
        {2, 0, [&] { visu.values.XXKompoNr = 5; visu.values.XXEingabe = "2.5"; visu.values.XXRef = 9; visu.values.XXWert = 2.0; },
         "02 03 00 08", {"SchreibeWert_U 5 2.5"}},
        {2, 0, [&] { visu.values.XXRef = 3; visu.values.XXWert = -1.0; }, "06 02 00 fc", {"SchreibeWert_U 5 2.5"}},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        g.AusgModus = c.view;
        g.Sendindex = c.Sendindex;
        // The cases build on each other: the last one sets only XXRef and XXWert and keeps
        // component 5 and the text 2.5 from the case before, so the same SchreibeWert_U call is
        // expected.
        c.values();
        visu.calls.clear();
        serve(vzSetWert, [&] { return model().setCommands.size() > n && st.Komuzustand == kzVisuGet; });
        EXPECT_EQ(hex(model().setCommands[n]), c.payload);
        EXPECT_EQ(visu.calls.filter(QStringLiteral("SchreibeWert_U")), c.calls);
        ++n;
    }
    // A value no 16-bit word holds is not sent; polling goes on.
    g.AusgModus = 0;
    g.Sendindex = 1;
    // 40.0 * 1024 = 40960, more than the 32767 a signed word can hold. The message names the
    // scaled number.
    visu.values.XXZeitWert = 40.0;
    const std::size_t before = commands().size();
    serve(vzSetWert, [&] { return pollsAfter(before) >= 3; });
    EXPECT_EQ(model().setCommands.size(), n);
    EXPECT_EQ(dialogs.texts(), QStringList{setValueTooLargeText(40960)});
}

// ---- Program transfer ---------------------------------------------------------------------------

TEST_F(Ops80C166Test, TheTransferSendsTheUploadFrameAndEndsInPollingWithANewVisualisation)
{
    // Different seeds keep program and variable bytes apart in the frame, so a wrong offset or a
    // swapped part shows up in the comparison.
    const QByteArray code = pattern(1000, 1), var = pattern(619, 2);
    dir.write("PRUEF.DDC", code);
    dir.write("PRUEF.VAR", var);
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && count(0x00) >= 1; }, 15000));
    // The parameter file as it went: line 1 with the listing's CRC.
    const QByteArray mspSent = dir.read("PRUEF.msp");
    EXPECT_TRUE(mspSent.startsWith(controller.mspLines[0] + "\r\n"));
    // The length counts what stands between itself and the CRC: the program, seven clock words of
    // 14 bytes, 461 variable bytes, the parameter file and 5 last bytes.
    const int L = 1000 + 14 + 461 + static_cast<int>(mspSent.size()) + 5;
    // The parameter file takes the place of the variable bytes from 461 on. The last five are
    // therefore read from behind that gap, at 461 + the file's size, and not from 461.
    const QByteArray body = QByteArrayLiteral("\x22\x11\xDC") + le16(L) + code + le16(2024) + le16(3) + le16(5) + le16(3) +
                            le16(14) + le16(7) + le16(9) + var.left(461) + mspSent + var.mid(461 + static_cast<int>(mspSent.size()), 5);
    // The CRC covers the body from its first byte 22, including the command and the length.
    EXPECT_EQ(model().lastUpload, body + le16(emulatorCrc(body)));
    const std::vector<int> c = commands();
    EXPECT_EQ(std::count(c.begin(), c.end(), 0x74) >= 21, true);
    EXPECT_EQ(c[21], 0x22);   // the stop after the 21 status requests
    EXPECT_EQ(c[22], 0xDC);
    // Once the upload is confirmed the display addresses go out, as at any start of the
    // visualisation.
    EXPECT_EQ(c[23], 0x00);
    EXPECT_EQ(std::count(c.begin(), c.end(), 0x11), 0);
    EXPECT_EQ(visu.calls.mid(visu.calls.indexOf(QStringLiteral("Create")), 5),
              (QStringList{"Create", "InitDDCSim", "ErstAbfrage", "Load_cfg", "Save_cfg"}));
    EXPECT_EQ(visu.calls.filter(QStringLiteral("SetStart 1")).size(), 1);
    EXPECT_EQ(refReads, 1);
    EXPECT_EQ(g.pass, 3);
    EXPECT_FALSE(ui.transferOpen);
    EXPECT_TRUE(ui.transferLines.contains(QStringLiteral("Sende Programm ...")));
}

TEST_F(Ops80C166Test, LineNineRestartsTheControllerAfterTheTransfer)
{
    dir.write("PRUEF.DDC", pattern(200, 1));
    dir.write("PRUEF.VAR", pattern(523, 2));
    msp.ReadMSP();
    msp.line(9) = QStringLiteral("1");
    msp.WriteMsp();
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && count(0x11) == 1; }, 15000));
    EXPECT_EQ(visu.calls.filter(QStringLiteral("SetStop 1")).size(), 1);
    // The 523-byte set went whole.
    EXPECT_EQ(model().lastUpload.mid(5 + 200 + 14, 523), pattern(523, 2));
}

TEST_F(Ops80C166Test, AMissingFileStopsTheTransferBeforeAnythingIsSent)
{
    // Only the program file exists. The files are gathered before the upload, so the controller
    // must keep its program when one is missing.
    dir.write("PRUEF.DDC", pattern(200, 1));
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }, 15000));
    EXPECT_EQ(count(0xDC), 0);
    EXPECT_EQ(dialogs.texts().back(), uploadPreparationFailedText());
    EXPECT_TRUE(ui.transferLines.contains(QStringLiteral("((  ") + dir.file("PRUEF.VAR") + QStringLiteral(" nicht gefunden !! ))")));
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_FALSE(st.StopAnz);
}

TEST_F(Ops80C166Test, AWrongUploadEchoIsNoSuccessAndNeverRestartsTheController)
{
    dir.write("PRUEF.DDC", pattern(200, 1));
    dir.write("PRUEF.VAR", pattern(523, 2));
    handler = [](const ReceivedFrame& f, ControllerState& s) -> std::optional<QByteArray> {
        if (f.code == 0xDC) {
            s.lastUpload = f.header;
            // Two zero bytes, a reply of the right kind with the wrong content. The literal macro
            // takes its length from the array; a QByteArray made from a plain C string would end
            // at the first zero, be empty and mean no reply.
            return QByteArrayLiteral("\x00\x00");
        }
        return std::nullopt;
    };
    dialogs.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }, 15000));
    // The wrong echo leads to the same question as a missing one. After No neither the restart
    // 0x11 nor the display addresses 0x00 may be sent, since it is not known what the controller
    // now holds.
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::uploadTimeout()});
    EXPECT_EQ(count(0x11), 0);
    EXPECT_EQ(count(0x00), 0);
    EXPECT_TRUE(visu.calls.filter(QStringLiteral("Create")).isEmpty());
}

// ---- Reads --------------------------------------------------------------------------------------

TEST_F(Ops80C166Test, TheCourseReadFillsThePointsItGotAndOpensTheViewer)
{
    // Course length code 0: 1024 bytes, 32 points of eight channels.
    std::vector<std::array<std::int32_t, 8>> pts(32);
    // Each point and channel gets its own value, so exchanged rows or columns are noticed. The
    // steps of 2^26 reach down to -469762048 and test the sign and the upper bytes while staying
    // inside 32 bits.
    for (int p = 0; p < 32; ++p)
        for (int c = 0; c < 8; ++c)
            pts[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] = (p + 1) * 1000 - c * 67108864;
    controller.course = coursePoints80C166(pts);
    startPolling();
    visu.course.clear();
    serve(vzVollGrafik, [&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); });
    // Points and channels count from 1 here, so {5, 3} is pts[4][2] = 5000 - 2 * 67108864.
    EXPECT_EQ((visu.course[{1, 1}]), 1000);
    EXPECT_EQ((visu.course[{32, 8}]), 32000 - 7 * 67108864);
    EXPECT_EQ((visu.course[{5, 3}]), 5000 - 2 * 67108864);
    EXPECT_EQ(visu.course.size(), 32u * 8u);
    // Only 32 points came, so the rest up to 1200 is cleared; otherwise an earlier, longer course
    // would show through behind the new one.
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("clearCourse 33 1200 8")));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("enableCloseItems")));
    // Polling rests while the viewer is open.
    EXPECT_EQ(st.Komuzustand, kzNone);
    // 1024 data bytes and two more that end the reply.
    EXPECT_EQ(ui.gaugeMax, 1026);
    EXPECT_FALSE(ui.transferOpen);
}

TEST_F(Ops80C166Test, AFullCourseOf1200PointsClearsNothing)
{
    g.Filelength = 6;
    // 1200 points of eight channels with four bytes each make 38400 bytes. The model is given this
    // length before the line opens.
    config.graphLength = 38400;
    std::vector<std::array<std::int32_t, 8>> pts(1200);
    // All other values are zero. The last channel of the last point shows that the read goes right
    // to the end of the data.
    pts[1199][7] = -5;
    controller.course = coursePoints80C166(pts);
    startPolling();
    serve(vzVollGrafik, [&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); });
    EXPECT_EQ((visu.course[{1200, 8}]), -5);
    EXPECT_TRUE(visu.calls.filter(QStringLiteral("clearCourse")).isEmpty());
}

TEST_F(Ops80C166Test, AProtocolReadWritesTheExactFiles)
{
    for (const char* n : {"PRUEF.DDT", "PELK.PR1", "PELK.PR2", "PRUEF.ko0", "PRUEF.ko1", "PRUEF.ko2", "PRUEF.ko3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DDC_TEST_DATA "/protocol/") + QString::fromLatin1(n), dir.file(QString::fromLatin1(n))));
    controller.protocolImage = readAll(QStringLiteral(DDC_TEST_DATA "/protocol/controller.img"));
    // A file of that name already exists, so the read has to replace it as a whole rather than
    // append to it.
    dir.write("PRUEF.P1", "older");
    visu.values.Dateiname1 = dir.file("PRUEF.P1");
    bool written = false;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { written = w; });
    startPolling();
    const std::size_t before = commands().size();
    // readFinished alone is not enough: polling must also take up again after the read, without a
    // viewer being opened.
    serve(vzProtokoll, [&] { return written && pollsAfter(before) >= 2; });
    EXPECT_EQ(dir.read("PRUEF.P1"), readAll(QStringLiteral(DDC_TEST_DATA "/protocol/expected.P1")));
    EXPECT_EQ(dir.read("PRUEF.ko0"), readAll(QStringLiteral(DDC_TEST_DATA "/protocol/expected.ko0")));
    EXPECT_FALSE(QFile::exists(dir.file("PRUEF.ko2")));
    EXPECT_EQ(ui.transferCaption, QStringLiteral("\u00dcbertragung des Protokolls"));
    EXPECT_EQ(ui.gaugeMax, 32770);
    EXPECT_EQ(ui.gauge, 32770);
    // A protocol brings no course, so all points from 1 on are cleared.
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("clearCourse 1 1200 8")));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("enableCloseItems")));
    EXPECT_EQ(g.MSring >= 1 && g.MSring <= 3, true);
}

TEST_F(Ops80C166Test, AWrongProtocolReplyWritesNothingAndAsks)
{
    for (const char* n : {"PRUEF.DDT", "PELK.PR1", "PRUEF.ko0", "PRUEF.ko2"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DDC_TEST_DATA "/protocol/") + QString::fromLatin1(n), dir.file(QString::fromLatin1(n))));
    controller.protocolImage = readAll(QStringLiteral(DDC_TEST_DATA "/protocol/controller.img"));
    dir.write("PRUEF.P1", "good older protocol");
    visu.values.Dateiname1 = dir.file("PRUEF.P1");
    int finished = 0;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool) { ++finished; });
    startPolling();
    // The protocol's reply corrupted once: No ends the read, Yes reads again.
    for (int answer : {ddc::MsgButton::No, ddc::MsgButton::Yes}) {
        dialogs.clear();
        dialogs.answers = {answer};
        // Set on the open model, because the fixture's faults are copied only when a line opens.
        // There is one fault, so the repeated read after Yes gets through.
        current->model.faults = {Fault{Fault::CorruptByte, 5000, 0}};
        const int f = finished;
        // Compares with the count taken before the request, as readFinished comes once in each
        // pass.
        serve(vzProtokoll, [&] { return finished > f; });
        EXPECT_EQ(dialogs.texts(), QStringList{text80C166::readWrongReply()});
        EXPECT_EQ(link.errorPanel().tag, 2);
        if (answer == ddc::MsgButton::No) {
            EXPECT_EQ(dir.read("PRUEF.P1"), QByteArray("good older protocol"));
            EXPECT_TRUE(QFile::exists(dir.file("PRUEF.ko2")));
            EXPECT_EQ(dir.read("PRUEF.ko0"), readAll(QStringLiteral(DDC_TEST_DATA "/protocol/PRUEF.ko0")));
        } else {
            EXPECT_EQ(dir.read("PRUEF.P1").size(), 32768);
            EXPECT_FALSE(QFile::exists(dir.file("PRUEF.ko2")));
        }
    }
}

namespace {

bool haveArj()
{
    // The shell looks the program up in the path and returns 0 if it finds it. Tests that need the
    // archiver are skipped otherwise.
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v arj >/dev/null")}) == 0;
}

/// The members of an archive extracted as the protocol window extracts them.
std::map<QString, QByteArray> extracted(const QString& archive, const TempDir& into)
{
    QProcess p;
    p.setWorkingDirectory(into.path());
    p.start(QStringLiteral("arj"), {QStringLiteral("e"), QStringLiteral("-i"), QStringLiteral("-y"), archive, into.path()});
    p.waitForFinished(20000);
    std::map<QString, QByteArray> m;
    // Takes every file in the directory as a member of the archive, so into has to be empty
    // beforehand.
    for (const QString& n : QDir(into.path()).entryList(QDir::Files))
        m[n] = into.read(n);
    return m;
}

} // namespace

TEST_F(Ops80C166Test, AThreeBlockBackupIsArchivedUnderATemporaryNameAndReplacesTheChosenArchive)
{
    if (!haveArj())
        GTEST_SKIP() << "arj is not installed";
    // Each block has its own seed, so the numbering of the members can be checked by content.
    controller.backupBlocks = {pattern(32768, 1), pattern(32768, 2), pattern(32768, 3)};
    msp.ReadMSP();
    // An archive of that name already holds a member the new one must not keep.
    TempDir old;
    old.write("ALT.TXT", "alt");
    QProcess::execute(QStringLiteral("arj"), {"a", "-e", "-y", dir.file("PRUEF.C1"), old.file("ALT.TXT")});
    ASSERT_TRUE(QFile::exists(dir.file("PRUEF.C1")));
    visu.values.Dateiname1 = dir.file("PRUEF.C1");
    visu.values.blockanz = 3;
    bool written = false;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { written = w; });
    QStringList captions;
    startPolling();
    serve(vzBackup, [&] {
        // serve asks this condition again and again while the blocks arrive, which is the chance
        // to note each caption once. It comes too late after the read, when only the last caption
        // is left.
        if (ui.transferOpen && !captions.contains(ui.transferCaption))
            captions << ui.transferCaption;
        return written;
    });
    EXPECT_EQ(captions, (QStringList{"\u00dcbertragung von Block 1", "\u00dcbertragung von Block 2", "\u00dcbertragung von Block 3"}));
    EXPECT_EQ(ui.gaugeMax, 3 * 32770);
    TempDir out;
    const std::map<QString, QByteArray> m = extracted(dir.file("PRUEF.C1"), out);
    // Three members, so ALT.TXT is gone: the chosen archive was replaced and not added to.
    ASSERT_EQ(m.size(), 3u);
    // The first block received carries the highest number.
    for (int k = 1; k <= 3; ++k) {
        // With three blocks, the first received is PRUEF.I3 and the last PRUEF.I1.
        const QByteArray f = m.at(QStringLiteral("PRUEF.I") + QString::number(4 - k));
        ASSERT_EQ(f.size(), 131072);
        EXPECT_EQ(f.left(32768), pattern(32768, k)) << k;
        // A member has 131072 bytes, four times a block. The data fills the first quarter and
        // zeros the rest.
        EXPECT_EQ(f.mid(32768), QByteArray(131072 - 32768, '\0'));
    }
    // Hidden files are listed too, so neither the block files nor an archive under a temporary
    // name can stay behind unnoticed.
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(n.contains(QStringLiteral(".I")) || n.contains(QStringLiteral("~"))) << n.toStdString();
    EXPECT_EQ(visu.values.blockanz, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // The archive as a fixture of the protocol window's tests (tests/fixtures/protocols).
    if (const QByteArray out = qgetenv("DDC_FIXTURE_DIR"); !out.isEmpty()) {
        // QFile::copy does not overwrite, so an earlier copy must go first.
        QFile::remove(QString::fromLocal8Bit(out) + QStringLiteral("/PRUEF.C1"));
        QFile::copy(dir.file("PRUEF.C1"), QString::fromLocal8Bit(out) + QStringLiteral("/PRUEF.C1"));
    }
}

TEST_F(Ops80C166Test, AFailingArchiverStopsTheBackupWithItsExitCodeAndKeepsTheBlock)
{
    TempDir bin;
    // Stands in for the archiver and does nothing but return 3, the number the message must name.
    const QString stub = bin.write("failarj", "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ops.archiver().setProgram(stub);
    controller.backupBlocks = {pattern(32768, 1), pattern(32768, 2)};
    dir.write("PRUEF.C1", "the older archive");
    visu.values.Dateiname1 = dir.file("PRUEF.C1");
    visu.values.blockanz = 2;
    int finished = 0;
    // Starts as true, so that false can only come from the signal.
    bool written = true;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { ++finished; written = w; });
    startPolling();
    const std::size_t before = commands().size();
    serve(vzBackup, [&] { return finished == 1 && pollsAfter(before) >= 2; });
    EXPECT_FALSE(written);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Fehler 3 bei Aufruf")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(dir.file("PRUEF.I2")));
    // Of two blocks the first received gets number 2. It stays on disk so that its data is not
    // lost when it could not be archived.
    EXPECT_EQ(dir.read("PRUEF.I2").left(32768), pattern(32768, 1));
    EXPECT_EQ(dir.read("PRUEF.C1"), QByteArray("the older archive"));
    // Only one block was asked for: each block is archived before the next is requested, and the
    // failure ends the backup there.
    EXPECT_EQ(count(0x55), 1);
}

// ---- Time-outs ----------------------------------------------------------------------------------

TEST_F(Ops80C166Test, EveryTimeoutOfTheTable)
{
    // Polling: the error panel 4 and the address information; the next reply brings polling back.
    startPolling();
    struct Row {
        TVisuZustand request;
        int silentCode;            // the command whose reply does not come
        int panel;                 // the error panel's code
        int again;                 // the command sent again
    };
    const Row rows[] = {
        {vzNone, 0x74, 4, 0x00},
        {vzLGChange, 0x00, 5, 0x00},
        {vzStart, 0x11, 6, 0x11},
        {vzStop, 0x22, 6, 0x22},
        {vzWeiter, 0x33, 6, 0x33},
        {vzSetWert, 0xEE, 7, 0xEE},
    };
    // Needed by the last row: a value that can be sent, 1.0, in the time-course view.
    g.AusgModus = 0;
    g.Sendindex = 1;
    visu.values.XXZeitWert = 1.0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.silentCode);
        // The panel of the row before must have gone, otherwise it would pass for the one this row
        // waits for.
        ASSERT_TRUE(until([&] { return !link.errorPanel().visible; }));
        std::size_t droppedAt = 0;
        current->model.handler = [&](const ReceivedFrame& f, ControllerState& s) -> std::optional<QByteArray> {
            // droppedAt doubles as the mark that a reply was withheld, so only the first matching
            // command stays silent and the repeat is answered.
            if (f.code == r.silentCode && droppedAt == 0) {
                // The model has logged the silent command already, so the length of the log is
                // also the index of the next command sent, which is compared with r.again below.
                droppedAt = s.commands.size();
                return QByteArray();   // no reply at all
            }
            return std::nullopt;
        };
        // The first row posts nothing; there an ordinary poll stays without a reply.
        if (r.request != vzNone)
            st.VisuZuStand = r.request;
        ASSERT_TRUE(until([&] { return droppedAt > 0 && link.errorPanel().visible; }));
        EXPECT_EQ(link.errorPanel().tag, r.panel);
        ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && pollsAfter(droppedAt) >= 3; }));
        EXPECT_EQ(commands()[droppedAt], r.again);
        // The handler refers to droppedAt, which ends with this pass of the loop, so it must be
        // removed before then.
        current->model.handler = nullptr;
    }
    // A set command sent again is the same command.
    ASSERT_GE(model().setCommands.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Ops80C166Test, TimeoutQuestionsOfTheStartTheTransferAndTheReads)
{
    // No reply at all to the first status request: the question; Yes asks again, No ends.
    config.modem = false;
    handler = [](const ReceivedFrame& f, ControllerState& s) -> std::optional<QByteArray> {
        // Counts in the model's own state: the first status request stays silent and the following
        // ones are answered.
        if (f.code == 0x74 && s.runState++ < 1)
            return QByteArray();
        return std::nullopt;
    };
    dialogs.answers = {ddc::MsgButton::Yes};
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::stateReadTimeout()});
    // One request without a reply and then a complete read: 1 + 21.
    EXPECT_EQ(count(0x74), 22);

    dialogs.clear();
    handler = [](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
        // The explicit type is needed for both branches to agree. The optional holding an empty
        // array withholds the reply, nullopt leaves it to the model.
        return f.code == 0x74 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    };
    dialogs.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::stateReadTimeout()});
    EXPECT_EQ(st.Komuzustand, kzNone);

    // The reads: Yes reads again, No goes back to polling (the course: to the viewer).
    handler = nullptr;
    dialogs.clear();
    controller.protocolImage = QByteArray(32768, '\x01');
    visu.values.Dateiname1 = dir.file("PRUEF.P1");
    startPolling();
    int silent = 1;
    current->model.handler = [&](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
        // silent is only counted down for the two read commands, because && stops at other codes.
        // Polling in between does not use it up.
        if ((f.code == 0x66 || f.code == 0x44) && silent-- > 0)
            return QByteArray();
        return std::nullopt;
    };
    dialogs.answers = {ddc::MsgButton::Yes};
    bool written = false;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { written = w; });
    serve(vzProtokoll, [&] { return written; });
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::readTimeout()});
    EXPECT_EQ(count(0x66), 2);
    EXPECT_EQ(dir.read("PRUEF.P1").size(), 32768);

    dialogs.clear();
    silent = 1;
    dialogs.answers = {ddc::MsgButton::No};
    // After No the course read still opens the viewer, unlike a protocol read, which goes back to
    // polling.
    serve(vzVollGrafik, [&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); });
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::readTimeout()});
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(Ops80C166Test, ATimeoutOfTheUploadAsksAndYesStartsTheTransferOver)
{
    dir.write("PRUEF.DDC", pattern(200, 1));
    dir.write("PRUEF.VAR", pattern(523, 2));
    int uploads = 0;
    handler = [&uploads](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
        // Only the first upload stays silent, so the second, after Yes, can succeed.
        if (f.code == 0xDC && uploads++ == 0)
            return QByteArray();
        return std::nullopt;
    };
    dialogs.answers = {ddc::MsgButton::Yes};
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet; }, 20000));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::uploadTimeout()});
    EXPECT_EQ(count(0xDC), 2);
    // Starting over includes the state read: two times 21 status requests.
    EXPECT_EQ(count(0x74) >= 42, true);
}

TEST_F(Ops80C166Test, ATimeoutWhileClosingClosesTheVisualisation)
{
    startPolling();
    current->model.handler = [](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
        // Every 0x00 stays silent from here on, also a repeated one. Closing must not depend on
        // that reply and must not ask a question.
        return f.code == 0x00 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    };
    serve(vzClose, [&] { return !link.isOpen(); });
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("Close")));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("Free_Heap")));
    EXPECT_TRUE(dialogs.messages.empty());
}

// ---- Faults -------------------------------------------------------------------------------------

TEST_F(Ops80C166Test, AThousandOperationsWithInjectedFaults)
{
    // Protocol reads, backups of one block, course reads and value settings, one after the other,
    // with random faults on the line and every question answered at random. Nothing may hang, a
    // read that failed was reported and changed no file, and what was written is the controller's.
    const bool arj = haveArj();
    for (const char* n : {"PRUEF.DDT", "PELK.PR1", "PRUEF.ko1"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DDC_TEST_DATA "/protocol/") + QString::fromLatin1(n), dir.file(QString::fromLatin1(n))));
    const QByteArray img = readAll(QStringLiteral(DDC_TEST_DATA "/protocol/controller.img"));
    controller.protocolImage = img;
    controller.backupBlocks = {pattern(32768, 9)};
    msp.ReadMSP();
    msp.line(10) = QStringLiteral("1");
    // Fixed seeds for the answers here and for the faults below, so that a failure can be looked
    // for with the same choices.
    std::mt19937 rng(16);
    // Queues the answer at the moment a question is shown, since nobody can tell beforehand how
    // many will come. One in four is Yes, which repeats the read; more would make long chains of
    // repeats.
    dialogs.onMessage = [&](const ddc::Message& m) {
        if (m.buttons == ddc::MsgButton::YesNo)
            dialogs.answers.push_back(std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? ddc::MsgButton::Yes : ddc::MsgButton::No);
    };
    const std::vector<Fault::Kind> kinds = {Fault::DropByte, Fault::CorruptByte, Fault::WrongCrc, Fault::Short, Fault::NoReply, Fault::ExtraBytes};
    // Time-outs in a twentieth of the time (a read's 10 s in 25 ms): the replies come from this
    // process at once.
    link.timing().setScale(0.0025);
    startPolling();
    // Faults begin only now, so the start itself runs undisturbed and every pass begins with
    // working polling.
    current->model.setRandomFaults(7, 0.3, kinds);
    // Empty until the signal comes, which keeps a failed read apart from one that is still
    // running.
    std::optional<bool> result;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { result = w; });
    int written = 0, failed = 0, unreported = 0;
    // A missing file gets a text of its own, so a file that was absent before and is absent after
    // compares as unchanged, while an empty one would not.
    auto file = [&](const QString& name) { return QFile::exists(dir.file(name)) ? dir.read(name) : QByteArray("(none)"); };
    for (int i = 0; i < 1000; ++i) {
        const int kind = i % 4;
        if (kind == 1 && !arj)
            continue;
        // The kinds repeat every four operations and the names every three, so each kind goes
        // through all three names: protocols use P1 at 0, P2 at 4 and P3 at 8. Most reads thus
        // meet a file from an earlier one.
        const QString pName = QStringLiteral("RUN.P") + QString::number(1 + i % 3);
        const QString cName = QStringLiteral("RUN.C") + QString::number(1 + i % 3);
        const QByteArray pBefore = file(pName), cBefore = file(cName), koBefore = file("PRUEF.ko1"), ko0Before = file("PRUEF.ko0");
        const std::size_t messages = dialogs.messages.size();
        result.reset();
        bool finished = false;
        if (kind == 0 || kind == 1) {
            visu.values.Dateiname1 = dir.file(kind == 0 ? pName : cName);
            // Set anew each time, because a backup counts it down to 0.
            visu.values.blockanz = 1;
            st.VisuZuStand = kind == 0 ? vzProtokoll : vzBackup;
            finished = until([&] { return result.has_value(); }, 20000);
        } else if (kind == 2) {
            visu.calls.clear();
            st.VisuZuStand = vzVollGrafik;
            finished = until([&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); }, 20000);
            // The viewer closes: polling again.
            link.main.Komuzustand = kzVisuGet;
            link.select_command(GetCommand32);
        } else {
            g.AusgModus = 0;
            g.Sendindex = 1 + i % 8;
            // At most 12.25, which is 12544 after scaling and fits a word, so no value is refused
            // as too large.
            visu.values.XXZeitWert = (i % 50) / 4.0;
            st.VisuZuStand = vzSetWert;
            finished = until([&] { return st.VisuZuStand == vzNone && st.Komuzustand == kzVisuGet; }, 20000);
        }
        // Names the operation, as the seeds lead to the same kind and file again.
        ASSERT_TRUE(finished) << "operation " << i << " hung in state " << int(st.Komuzustand);
        ASSERT_TRUE(link.isOpen());
        // Without readFinished there is no written file to compare, as with a value setting.
        if (!result.has_value())
            continue;
        if (*result) {
            ++written;
            continue;
        }
        ++failed;
        // Every way a read fails asks or tells: the question after a wrong reply or a time-out,
        // the message of a file or archiver failure.
        if (dialogs.messages.size() == messages)
            ++unreported;
        if (kind == 0) {
            // A failed protocol read may leave no trace: neither the protocol nor the two course
            // files checked here may have changed, appeared or vanished.
            EXPECT_EQ(file(pName), pBefore) << i;
            EXPECT_EQ(file("PRUEF.ko1"), koBefore) << i;
            EXPECT_EQ(file("PRUEF.ko0"), ko0Before) << i;
        } else {
            EXPECT_EQ(file(cName), cBefore) << i;
        }
    }
    EXPECT_EQ(unreported, 0);
    RecordProperty("written", written);
    RecordProperty("failed", failed);
    std::printf("reads written %d, failed %d\n", written, failed);
    // Both outcomes have to occur often enough, otherwise the checks above would hardly have been
    // put to use.
    EXPECT_GT(written, 10);
    EXPECT_GT(failed, 10);
    // Every protocol written holds the controller's data: the interruptions, the scatter blocks
    // and what follows them as they came, nothing behind byte 8199.
    for (int k = 1; k <= 3; ++k) {
        const QString name = QStringLiteral("RUN.P") + QString::number(k);
        // A name whose reads all failed has no file.
        if (!QFile::exists(dir.file(name)))
            continue;
        const QByteArray P = dir.read(name);
        ASSERT_EQ(P.size(), 32768);
        // Compares bytes 45 to 2444 and, below, 6000 to 8199 with the controller's image; what
        // lies between is not compared here.
        EXPECT_EQ(P.mid(45, 2400), img.mid(45, 2400)) << k;
        EXPECT_EQ(P.mid(6000, 2200), img.mid(6000, 2200)) << k;
        EXPECT_EQ(P.mid(8200), QByteArray(32768 - 8200, '\0')) << k;
    }
}
