// The steps of the ADSP 2191 type against the controller model in this process: state read with
// the identification check, visualisation start and the requests of the polling, the course read,
// the program transfer, flash write, read and erase, the time-outs and the firmware download.
#include "zeptor/link/flashactions.h"
#include "zeptor/link/firmwareadsp.h"
#include "zeptor/link/opsadsp.h"

#include "common/archiver.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "zeptor/link/protocolcsv.h"
#include "zeptor/translator/programtables.h"

#include "controller_model.h"
#include "link_fakes.h"
#include "recording_state_dialog.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <random>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

/// The status bytes the model answers with: I/O 12, firmware 3 version 7, the program CRC `crc`.
std::array<std::uint8_t, 8> status(std::uint16_t crc, std::uint8_t io = 12, std::uint8_t fw = 3, std::uint8_t fatal = 0)
{
    // The controller's reply is fixed by position: byte 1 is the I/O identifier, byte 3 the
    // fatal-error bits, bytes 4 and 5 the CRC with the low byte first, bytes 6 and 7 the firmware
    // identifier and version. A CRC of 0xA1B2 therefore goes out as B2 A1.
    return {0, io, 0, fatal, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), fw, 7};
}

/// A model transport that leaves its model behind when the link lets it go.
class KeptTransport : public ModelTransport {
public:
    KeptTransport(ModelConfig c, std::optional<ControllerModel>& kept, KeptTransport*& current)
        : ModelTransport(std::move(c)), kept_(kept), current_(current) {}
    // The model is copied out here because it is destroyed with the transport; tests read the
    // recorded commands mostly after the link has closed. The pointer is cleared only if it still
    // names this transport, so that an older transport released after a newer one was made does
    // not hide the newer one.
    ~KeptTransport() override
    {
        kept_ = model;
        if (current_ == this)
            current_ = nullptr;
    }

private:
    // Both references lead into the fixture, so the transport must be gone before the fixture's
    // members are.
    std::optional<ControllerModel>& kept_;
    KeptTransport*& current_;
};

// Fixture that joins a real link and its operations to a simulated controller. Each opening of the
// link builds a new model from `initial` and `faults`, so a test prepares those before it calls
// run() and afterwards reads the outcome through model() and codes(). Changing `initial` has no
// effect on a model already running; for that a test writes to model() itself. Recorded commands
// start anew with each link, whereas seenCodes and faultSeed carry on from one link to the next.
class LinkAdsp : public ::testing::Test {
protected:
    // The defaults describe a controller that matches the project in I/O, firmware and program
    // CRC. A test of a mismatch changes just the one value it needs.
    LinkAdsp() : link(g, st, ui), ops(link)
    {
        g.CGen_aktiv = 1;
        g.Proz_Typ = 1;
        g.Param2 = 11;
        g.CurrentDir = dir.path();
        g.Simfile = dir.file(QStringLiteral("T.DDT"));
        g.LastProtokoll = QStringLiteral("KEINES");
        g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        modelConfig.protocol = Protocol::Adsp2191;
        // Runs the link's waiting times at a hundredth of their length, so that tests which
        // provoke time-outs end well inside the limits given to spin().
        link.timing().setScale(0.01);
        link.setVisualisation(&visu);
        link.setOperationsAdsp(&ops);
        ops.setStateDialog(&stateDialog);
        // Called for each new link; port name and baud rate are ignored because no serial port is
        // involved.
        link.setSerialFactory([this](const QString&, std::uint32_t) -> std::unique_ptr<Transport> {
            auto t = std::make_unique<KeptTransport>(modelConfig, kept, current);
            t->model.state = initial;
            t->model.faults = faults;
            // Each link takes the next seed, 1, 2, 3 and so on. The faults thus differ from link
            // to link, yet the same sequence of links meets the same faults in every run of the
            // test.
            if (randomFaults > 0)
                t->model.setRandomFaults(++faultSeed, randomFaults, faultKinds, 120);
            // The plain pointer stays good when the unique_ptr is returned: ownership moves, but
            // the transport on the heap, and the model inside it, stay where they are.
            ControllerModel* m = &t->model;
            // Sees each command before the model does. Returning nullopt leaves the command to the
            // model; returning bytes replaces the model's whole treatment of it, and an empty
            // array means that nothing comes back.
            t->model.handler = [this, m](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
                // Counts the occurrences of each code since seenCodes was last cleared, not since
                // the link opened. With dropAt {{20, 1}} the first erase goes unanswered, and the
                // repeated one counts as 2 and gets its reply.
                const int seen = ++seenCodes[f.code];
                const auto it = dropAt.find(f.code);
                const bool drop = (it != dropAt.end() && it->second == seen) || (dropIf && dropIf(m->state.commands, f.code));
                if (!drop)
                    return std::nullopt;
                // The condition works once and then disarms itself; otherwise the repeat of the
                // command would be dropped too and the link could not recover.
                dropIf = nullptr;
                // As the model does not treat a dropped command, it has to be recorded here, or
                // codes() would miss a command that did reach the controller.
                m->state.commands.push_back(f.code);
                if (shortBy == 0)
                    return QByteArray();   // no reply at all
                // A second model without a handler builds the full reply, which is then cut short.
                // Asking the first model would lead straight back into this handler. The second
                // one works on a copy of the state, so whatever the command changes is not kept.
                ControllerModel plain(m->config);
                plain.state = m->state;
                return plain.replyFor(f).chopped(shortBy);
            };
            // Set before the transport is handed over, so that controller() finds the live model
            // from the moment the link is open.
            current = t.get();
            return t;
        });
        // A fixed time makes the clock command predictable; the state read test compares its
        // bytes.
        link.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        source(12, 3, 3);
        // Thirteen bytes, so that the image is no multiple of 8 and the padding takes part in the
        // CRC and in the transfer.
        image = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 13);
        dir.write(QStringLiteral("T.DDC"), image);
        // Has to follow the assignment of `image`, since imageCrc() computes over that member.
        initial.adspStatus = status(imageCrc());
    }

    // Writes the identification lines of the project source: I/O, application and firmware
    // identifier. The text takes effect with the next link started. In a matching project io and
    // fw equal the controller's values, and awp equals fw.
    void source(int io, int awp, int fw)
    {
        dir.write(QStringLiteral("T.DDT"), QStringLiteral("IO#%1 Peripherie A\r\nAW#%2 Pruefstand\r\nFW#%3 Firmware B\r\nENDE\r\n")
                                               .arg(io).arg(awp).arg(fw).toLatin1());
    }
    /// The CRC the controller reports for our code image: over the image padded to 8 bytes.
    std::uint16_t imageCrc() const
    {
        // For 13 bytes this appends (8 - 5) % 8 = 3 zeros. The outer remainder makes it 0 rather
        // than 8 when the length already divides by 8.
        QByteArray padded = image;
        padded.append(QByteArray((8 - padded.size() % 8) % 8, '\0'));
        return emulatorCrc(padded);
    }
    /// Runs the entry, takes the line's pacing away (the model is in this process) and waits
    /// until `done` holds, by default until the link has closed.
    bool run(const std::function<bool()>& entry, std::function<bool()> done = {}, int ms = 20000)
    {
        // An entry that refuses to start ends the run at once, without waiting for a link that
        // will never close.
        if (!entry())
            return false;
        link.BaudRate = 0;
        // Waiting for the link to close suits operations that end by themselves. A visualisation
        // polls until it is told to stop, so those tests have to pass their own condition.
        if (!done)
            done = [this] { return !link.isOpen(); };
        return spin(done, ms);
    }
    // While a link is open this is its live model, afterwards the copy the last transport left. At
    // least one link must have been opened before. After a start that was refused without opening
    // the link, the copy still shows the previous link's commands.
    ControllerModel& controller() { return current ? current->model : *kept; }
    ControllerState& model() { return controller().state; }
    std::vector<int> codes() { return model().commands; }
    // Command 15 is the poll for values.
    long polls() { const std::vector<int>& c = model().commands; return std::count(c.begin(), c.end(), 15); }

    // Declared first and so destroyed last: the files outlive everything that might still refer to
    // them.
    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    RecordingStateDialog stateDialog;
    // Built from g, st and ui and used by ops, so these members have to keep their order of
    // declaration.
    MsLink link;
    AdspOperations ops;
    ModelConfig modelConfig;
    // The state each new model starts with; it is copied, so what the controller does during a
    // link never shows up here.
    ControllerState initial;
    // One entry per exchange, in order; a plain Fault{} leaves the exchange undisturbed, and so
    // are the exchanges after the last entry. The list {Fault{}, Fault{WrongCrc}} spoils only the
    // second reply. It is copied for each link, so it applies again on the next one until a test
    // clears it.
    std::deque<Fault> faults;
    double randomFaults = 0;        // each exchange's chance of a fault from faultKinds
    std::vector<Fault::Kind> faultKinds;
    std::uint32_t faultSeed = 0;
    std::map<int, int> dropAt;      // command code -> the occurrence whose reply is left off
    std::map<int, int> seenCodes;
    int shortBy = 0;                // instead: the reply that many bytes short
    /// Leaves off the reply of the first command it holds for (commands so far, this command).
    std::function<bool(const std::vector<int>&, int)> dropIf;
    // This pointer and `kept` are declared after `link` and are therefore destroyed before it,
    // while a transport writes to both in its destructor. A test that leaves the polling running
    // has to end with closeLink().
    KeptTransport* current = nullptr;
    std::optional<ControllerModel> kept;
    QByteArray image;
};

} // namespace

// ---- State read ---------------------------------------------------------------------------------

TEST_F(LinkAdsp, AStateReadSetsTheClockThenShowsTheStateDialog)
{
    // 0x21 has bits 0 and 5 set, so the first and the last of the report's six fatal flags are
    // expected to be true.
    initial.adspStatus[3] = 0x21;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
    EXPECT_EQ(codes(), (std::vector<int>{16, 1}));
    // From the fixed time 14:07:09 on 5 March 2024 come 09, 07 and 14 behind the first byte and
    // 05, 03 and 24 at the end, each byte holding two decimal digits.
    EXPECT_EQ(hex(model().clock), "80 09 07 14 03 05 03 24");
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    const AdspStateReport& r = stateDialog.shown[0];
    EXPECT_EQ(r.AWPZustandLabel, QStringLiteral("Stop"));
    EXPECT_EQ(r.FirmwareAnwNrLabel, QStringLiteral("3"));
    EXPECT_EQ(r.FirmwareVersionLabel, QStringLiteral("7"));
    EXPECT_EQ(r.IOLabel, QStringLiteral("12"));
    EXPECT_EQ(r.IOLbl_PC, QStringLiteral("12"));
    EXPECT_EQ(r.FirmwareVersionLbl_PC, QStringLiteral("3"));
    EXPECT_EQ(r.AWP_Text, QStringLiteral("Pruefstand"));
    EXPECT_TRUE(r.imgAWP && r.imgFW && r.imgIO);
    EXPECT_TRUE(r.lblCRCStimmt.isEmpty());
    EXPECT_TRUE(r.clockSet);
    EXPECT_FALSE(r.BitBtn2);
    EXPECT_TRUE(r.lblFatalrot);
    EXPECT_EQ(r.fatal, (std::array<bool, 6>{true, false, false, false, false, true}));
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Runs one state read per mismatch. A new link is needed each time, because both the source text
// and the controller's status are taken up when a link starts.
TEST_F(LinkAdsp, EachIdentificationMismatchHasItsText)
{
    struct Case {
        const char* name;
        int io, awp, fw;            // in the source
        std::uint8_t ctrlIo, ctrlFw;
        bool crcDiffers;
        QString crcText, syntText, passtText;
        bool imgFW, imgIO, imgAWP;
    };
    const QString crc = adsptext::crcDiffers(dir.file(QStringLiteral("T.DDC")));
    // The third row has two mismatches at once, I/O 13 and firmware 4: both images turn false, but
    // only the I/O text is shown. In the fourth the controller agrees with the source, and it is
    // the source's own application and firmware identifiers, 5 and 3, that do not belong together;
    // this has its own label and leaves the CRC text empty.
    const Case cases[] = {
        {"program CRC", 12, 3, 3, 12, 3, true, crc, {}, {}, true, true, true},
        {"firmware", 12, 3, 3, 12, 4, false, adsptext::kFirmwareDiffers, {}, {}, false, true, true},
        {"I/O over firmware", 12, 3, 3, 13, 4, false, adsptext::kIoDiffers, {}, {}, false, false, true},
        {"application and firmware identifier", 12, 5, 3, 12, 3, false, {}, {}, adsptext::kPasstFalsch, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source(c.io, c.awp, c.fw);
        // An exclusive-or with a value other than zero always yields a different CRC, whatever the
        // image's own CRC is.
        initial.adspStatus = status(c.crcDiffers ? imageCrc() ^ 0x5555 : imageCrc(), c.ctrlIo, c.ctrlFw);
        stateDialog.shown.clear();
        ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
        ASSERT_EQ(stateDialog.shown.size(), 1u);
        const AdspStateReport& r = stateDialog.shown[0];
        EXPECT_EQ(r.lblCRCStimmt, c.crcText);
        EXPECT_EQ(r.lblpasstfalsch, c.passtText);
        EXPECT_EQ(r.imgFW, c.imgFW);
        EXPECT_EQ(r.imgIO, c.imgIO);
        EXPECT_EQ(r.imgAWP, c.imgAWP);
    }
    // Identification lines that are no such lines.
    dir.write(QStringLiteral("T.DDT"), "PVN;1;2\r\n");
    stateDialog.shown.clear();
    ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    // A source without valid identification lines does not fail the state read; the dialog still
    // appears and reports the syntax.
    EXPECT_EQ(stateDialog.shown[0].lblSyntFalsch, adsptext::kSyntFalsch);
    EXPECT_EQ(stateDialog.shown[0].FW_Text, QStringLiteral("Kein g\u00fcltiger Eintrag in der DDC - Quelle"));
}

TEST_F(LinkAdsp, AWrongStateReplyAsksAndYesAsksAgain)
{
    // The clock reply is not examined; the state reply is, twice wrong: Yes, then No.
    faults = {Fault{}, Fault{Fault::WrongCrc}, Fault{Fault::CorruptByte, 3}};
    // Answers are used up in the order of the questions, so the list has to match the number of
    // faults that lead to a question.
    dialogs.answers = {ddc::MsgButton::Yes, ddc::MsgButton::No};
    ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
    // Yes repeats just the state command; the clock, command 16, is not set a second time.
    EXPECT_EQ(codes(), (std::vector<int>{16, 1, 1}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Falsche Antwort bei der Zustandsermittlung.\r(")));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral(")\rNeuer Versuch?")));
    // After the final No there is no valid status, so no dialog may appear.
    EXPECT_TRUE(stateDialog.shown.empty());
    EXPECT_EQ(st.Komuzustand, kzNone);
}

// ---- Visualisation ------------------------------------------------------------------------------

namespace {

/// The commands after index `from`, the polls before the first other command dropped.
std::vector<int> after(const std::vector<int>& all, std::size_t from)
{
    // `from` usually falls among polls, whose number depends on timing. For {1, 13, 15, 15, 3, 15}
    // and from = 3 the result is {3, 15}. If nothing but polls follow, the result is empty, which
    // the tests use to show that no other command went out.
    std::size_t i = from;
    while (i < all.size() && all[i] == 15)
        ++i;
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(i, all.size())), all.end()};
}

bool startsWith(const std::vector<int>& v, const std::vector<int>& prefix)
{
    // The length is compared first because std::equal with three iterators would otherwise read
    // past the end of `v`.
    return v.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), v.begin());
}

} // namespace

TEST_F(LinkAdsp, AVisualisationStartsOnlyWhenTheProgramMatches)
{
    g.MSSTART = true;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); },
                    [&] { return polls() >= 3; }));
    // The status, command 1, is read and compared before the display addresses go out with command
    // 13.
    EXPECT_EQ((std::vector<int>{codes()[0], codes()[1]}), (std::vector<int>{1, 13}));
    // The buttons start out as they are after a halt: Start and Weiter enabled, Stop disabled.
    EXPECT_EQ(visu.calls.mid(0, 7), (QStringList{"resetCommonRT", "Create", "SetStop 0", "SetStart 1", "SetWeiter 1", "InitDDCSim", "ErstAbfrage"}));
    EXPECT_TRUE(stateDialog.shown.empty());   // everything matches: no dialog
    EXPECT_EQ(st.Komuzustand, kzVisuGet);
    EXPECT_EQ(g.pass, 3);
    link.closeLink();

    // The controller runs another program: the dialog, and no window.
    initial.adspStatus = status(imageCrc() ^ 1);
    // Replaces the recorder's contents but not the object, so the pointer the link was given stays
    // good.
    visu = RecordingVisualisation();
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].lblCRCStimmt, adsptext::crcDiffers(dir.file(QStringLiteral("T.DDC"))));
    EXPECT_FALSE(visu.calls.contains("Create"));
    // The link ends right after the status, before any addresses have been sent to a controller
    // running a different program.
    EXPECT_EQ(codes(), (std::vector<int>{1}));
}

// Works through the requests on one open link. The controller's records add up over the table, so
// the order of the rows decides which set command is checked at which index below.
TEST_F(LinkAdsp, TheRequestsOfTheVisualisationAreServedAfterAValueReply)
{
    g.MSSTART = true;
    g.LGBADglb = 7;
    // Addresses in the project count bytes and go to the controller halved, as word addresses:
    // 0x0124 becomes 0x0092, and the bar address 0x0200 becomes 0x0100.
    visu.addresses.GrafikAnz_adr[1] = 0x0124;
    visu.addresses.BalkenAnz_adr[2] = 0x0200;
    visu.addresses.GrafikAnz_adr[1] = 0x0124;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }, [&] { return st.Komuzustand == kzVisuGet; }));
    struct Case {
        TVisuZustand request;
        std::vector<int> commands;   // what goes out, up to the next poll
        QStringList calls;           // what the visualisation is asked to do, in order
        // Put into AusgModus before the request. For the set command it selects where address and
        // value are taken from.
        std::uint8_t modus = 0;
    };
    // Requests that change what is displayed send the addresses anew with command 13 before
    // polling goes on. Start and continue do so too, ahead of their own commands 2 and 4, while
    // halt sends only command 3.
    const Case cases[] = {
        {vzStop, {3, 15}, {"SetStart 1", "SetWeiter 1", "SetStop 0"}},
        {vzStart, {13, 2, 15, 15}, {"Load_tab", "SetStop 1", "SetStart 0", "SetWeiter 0"}},
        {vzWeiter, {13, 4, 15}, {"SetStart 0", "SetWeiter 0", "SetStop 1"}},
        {vzLGChange, {13, 15}, {"ChangeLG 2"}},
        {vzPageChange, {13, 15}, {"GeheZuSeite_U 4"}, 2},
        {vzSetVar, {13, 15}, {}},
        {vzZeitverlauf, {13, 15}, {"LeaveBalken_fenster", "InitGrafik_fenster", "showSaveBildButton"}, 1},
        {vzTechnologie, {13, 15}, {"LeaveGrafik_fenster", "InitUser_fenster"}, 0},
        {vzBalken, {13, 15}, {"LeaveUser_fenster", "InitBalken_fenster"}, 2},
        {vzSetWert, {12, 15}, {}, 0},
        {vzSetLG, {14, 15}, {}},
        {vz_Nox, {12, 15}, {}},
    };
    visu.values.changeLGvalue = 2;
    visu.values.NeueSeite_U = 4;
    visu.values.XXZeitWert = 1.5;
    visu.values.XXLG = 0x1234;
    g.Sendindex = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        g.AusgModus = c.modus;
        visu.calls.clear();
        // Remembered before the request is made, so that everything from here on belongs to this
        // request, apart from the polls that after() skips.
        const std::size_t from = codes().size();
        st.VisuZuStand = c.request;
        // Both conditions are needed: the request has been taken back to vzNone, and the commands
        // have come through up to the next poll.
        ASSERT_TRUE(spin([&] { return st.VisuZuStand == vzNone && startsWith(after(codes(), from), c.commands); }, 5000))
            << ::testing::PrintToString(after(codes(), from));
        QStringList calls = visu.calls;
        // How many value displays occur depends on how many polls fit in, so those calls are left
        // out of the comparison.
        calls.removeAll(QStringLiteral("Anzeige 1"));
        calls.erase(std::remove_if(calls.begin(), calls.end(), [](const QString& s) { return s.startsWith("Anzeige"); }), calls.end());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(st.Komuzustand, kzVisuGet);
    }
    // The set commands as the controller took them: page, word address, value with 26 fractional bits.
    ASSERT_EQ(model().setCommands.size(), 2u);
    // The address 0x0092 shows that Sendindex counts from 1: index 2 takes GrafikAnz_adr[1]. The
    // value is 1.5 times 2 to the power 26, 0x06000000, sent low byte first.
    EXPECT_EQ(hex(model().setCommands[0]), "00 00 92 00 00 00 00 06");
    // vz_Nox sends a command with page, address and value all zero.
    EXPECT_EQ(hex(model().setCommands[1]), "00 00 00 00 00 00 00 00");
    ASSERT_EQ(model().lgCommands.size(), 1u);
    // Device number 7 and the value 0x1234, low byte first, the pair sent twice.
    EXPECT_EQ(hex(model().lgCommands[0]), "07 00 34 12 07 00 34 12");
    // The display addresses went out as word addresses, the device number behind them.
    EXPECT_EQ(hex(model().infoBlock.mid(32, 4)), "00 00 92 00");
    EXPECT_EQ(hex(model().infoBlock.mid(2 * 2, 2)), "00 01");
    EXPECT_EQ(hex(model().infoBlock.mid(64, 2)), "07 00");

    // The bar and page forms of the value.
    g.AusgModus = 1;
    g.Sendindex = 3;
    // This is -1.0 already in 26 fractional bits, 0xFC000000, and goes out without further
    // scaling, unlike the 1.5 of the course value. Sendindex 3 takes the third bar address,
    // 0x0200, as word address 0x0100.
    visu.values.XXBalkenWert = -67108864;
    std::size_t from = codes().size();
    st.VisuZuStand = vzSetWert;
    ASSERT_TRUE(spin([&] { return startsWith(after(codes(), from), {12, 15}); }, 5000));
    EXPECT_EQ(hex(model().setCommands.back()), "00 00 00 01 00 00 00 fc");
    g.AusgModus = 2;
    // The page form refers to an address by its place in the whole block, counted from 1: 18 is
    // word 17, the course address 0x0092 again. The value -0.25 becomes 0xFF000000.
    visu.values.XXRef = 18;
    visu.values.XXWert = -0.25;
    visu.values.XXKompoNr = 5;
    visu.values.XXEingabe = QStringLiteral("-0.25");
    visu.calls.clear();
    from = codes().size();
    st.VisuZuStand = vzSetWert;
    ASSERT_TRUE(spin([&] { return startsWith(after(codes(), from), {12, 15}); }, 5000));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("SchreibeWert_U 5 -0.25")));
    EXPECT_EQ(hex(model().setCommands.back()), "00 00 92 00 00 00 00 ff");

    // The scatter backup has no command on this type.
    from = codes().size();
    st.VisuZuStand = vzBackup;
    ASSERT_TRUE(spin([&] { return st.VisuZuStand == vzNone && !dialogs.messages.empty(); }, 5000));
    EXPECT_EQ(dialogs.texts().last(), adsptext::kBackupDisabled);
    // Lets the polling run on for a while before the check, since a command sent late would
    // otherwise go unnoticed.
    ASSERT_TRUE(spin([&] { return codes().size() > from + 2; }, 5000));
    EXPECT_EQ(after(codes(), from), std::vector<int>());

    // Closing: the sets saved, the addresses sent once more, then the window closed.
    visu.calls.clear();
    g.AusgModus = 2;
    visu.values.ProjektOK_U = true;
    visu.values.ZiffU = 3;
    st.VisuZuStand = vzClose;
    ASSERT_TRUE(spin([&] { return !link.isOpen(); }, 5000));
    // The order matters: the settings are saved and the addresses written while the window and its
    // data still exist; freeing the data and closing come last.
    EXPECT_EQ(visu.calls.filter(QRegularExpression("^(?!Anzeige)")),
              (QStringList{"SaveVarCfg_U 3 1", "Save_cfg", "Load_cfg", "Save_cfg", "AktAusg 1", "AktAusg 0", "WriteCommonAdr", "Free_Heap",
                           "Close"}));
    // Closing leaves the display mode as the user had it.
    EXPECT_EQ(g.AusgModus, 2);
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(LinkAdsp, TheValueTableGoesToTheFirstVariableOfFunctionOne)
{
    TranslatedProgram program;
    CRefListType entry;
    entry.Symb = "XSOL";
    // A byte address once more; half of it, 0x0123, appears as 23 01 in the set commands below.
    entry.HexAdr = 0x0246;
    program.VerbList[0].CRefadr.push_back(entry);
    ops.setProgram(&program);
    visu.table.tabfile_geladen = true;
    visu.table.anzahlzeilen = 4;
    // The first column is compared with the controller's value, the second is what gets sent.
    // Table values stand in the upper half of the 32-bit number, hence the factor 65536.
    visu.table.columns = {std::vector<std::int16_t>{0, 100, 200, 300}, std::vector<std::int16_t>{10, 20, 30, -40}};
    initial.visuBars[7] = 150 * 65536;   // 150/1024 in the controller's 26 fractional bits
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }, [&] { return st.Komuzustand == kzVisuGet; }));
    st.VisuZuStand = vzStart;   // a loaded table starts sending with the program
    ASSERT_TRUE(spin([&] { return model().setCommands.size() == 1; }, 5000));
    // The value 150 lies past 100 and before 200, and the expected row is 2 with the output 30,
    // hexadecimal 1e, in the upper two bytes.
    EXPECT_EQ(hex(model().setCommands[0]), "00 00 23 01 00 00 1e 00");
    EXPECT_EQ(visu.table.tabfile[0], 2);
    // The controller's value stays: no further step, no further write.
    const std::size_t polls = codes().size();
    ASSERT_TRUE(spin([&] { return codes().size() > polls + 20; }, 5000));
    EXPECT_EQ(model().setCommands.size(), 1u);
    // Beyond the table: the last row.
    model().visuBars[7] = 5000 * 65536;
    ASSERT_TRUE(spin([&] { return model().setCommands.size() == 2; }, 5000));
    // 5000 lies above the last threshold of 300, so the last row's -40 goes out, which is FFD8 in
    // 16 bits.
    EXPECT_EQ(hex(model().setCommands[1]), "00 00 23 01 00 00 d8 ff");
    // At the last row a value at or below zero starts the table again (and writes nothing).
    model().visuBars[7] = 0;
    ASSERT_TRUE(spin([&] { return visu.table.tabfile[0] == 0; }, 5000));
    // Starting again resets just the row number; the next write has to wait until the controller's
    // value moves on.
    EXPECT_EQ(model().setCommands.size(), 2u);
    // Halting ends the sending.
    st.VisuZuStand = vzStop;
    ASSERT_TRUE(spin([&] { return !visu.table.tabfile_senden; }, 5000));
    link.closeLink();
}

TEST_F(LinkAdsp, TheCourseBufferIsReadIntoTheCourseAndTheViewerOpens)
{
    // 512 points of 16 channels with two bytes each. A value stands at (point - 1) * 32 + (channel
    // - 1) * 2, low byte first. The first and the last value are filled, so that a shift in either
    // direction shows.
    QByteArray course(16384, '\0');
    course[0] = '\xff';
    course[1] = '\xff';   // point 1, channel 1: -1
    course[(511 * 32) + 15 * 2] = 0x34;
    course[(511 * 32) + 15 * 2 + 1] = 0x12;   // point 512, channel 16
    initial.course = course;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }, [&] { return st.Komuzustand == kzVisuGet; }));
    st.VisuZuStand = vzVollGrafik;
    ASSERT_TRUE(spin([&] { return !dialogs.messages.empty(); }, 5000));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("\"Werte auslesen\" ist noch nicht verf\u00fcgbar."));
    // Course values are kept with 16 further bits behind them, so the raw -1 becomes -65536.
    EXPECT_EQ(visu.course.at({1, 1}), -65536);
    EXPECT_EQ(visu.course.at({512, 16}), std::int64_t(0x1234) * 65536);
    EXPECT_EQ(visu.course.at({2, 1}), 0);
    EXPECT_TRUE(visu.calls.contains("enableCloseItems"));
    // The points behind the 512 that were read, beginning at 513, are cleared for all 16 channels.
    EXPECT_TRUE(visu.calls.contains("clearCourse 513 1200 16"));
    EXPECT_FALSE(ui.transferOpen);
    // Without the viewer the polling goes on.
    const std::size_t n = codes().size();
    ASSERT_TRUE(spin([&] { return codes().size() > n + 2; }, 5000));
    EXPECT_EQ(codes().back(), 15);

    // With the viewer: it opens and the polling waits for it.
    visu.viewer = true;
    // Removes the notice of the first pass; otherwise the check for no messages would find it.
    dialogs.clear();
    st.VisuZuStand = vzVollGrafik;
    ASSERT_TRUE(spin([&] { return visu.calls.contains("openCourseViewer 1"); }, 5000));
    EXPECT_EQ(st.Komuzustand, kzNone);
    EXPECT_TRUE(dialogs.messages.empty());
    // The link is still open although its state is kzNone, because the polling is waiting for the
    // viewer.
    link.closeLink();
}

// ---- Program transfer ---------------------------------------------------------------------------

TEST_F(LinkAdsp, TheProgramTransferStopsSendsTheImageAndEndsInPolling)
{
    g.MSSTART = true;
    int refReads = 0;
    ops.setReadRefFile([&] { ++refReads; });
    ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }, [&] { return polls() >= 2; }));
    // Clock, status, stop, image, addresses, then polling. There is no restart command 2 after the
    // image, yet the buttons are expected to show a running program.
    EXPECT_TRUE(startsWith(codes(), {16, 1, 3, 10, 13, 15}));
    // The controller receives whole groups of 8 bytes, here 13 + 3 zeros = 16, the same bytes its
    // CRC covers.
    QByteArray padded = image + QByteArray(3, '\0');
    EXPECT_EQ(model().lastUpload, padded);
    EXPECT_EQ(ui.transferLines, (QStringList{"Sende Programm ...", "Datei: " + dir.file("T.DDC")}));
    EXPECT_FALSE(ui.transferOpen);
    EXPECT_TRUE(stateDialog.shown.empty());
    EXPECT_EQ(refReads, 1);
    EXPECT_EQ(g.pass, 3);
    const QStringList calls = visu.calls.filter(QRegularExpression("^(?!Anzeige)"));
    EXPECT_EQ(calls.mid(0, 9), (QStringList{"resetCommonRT", "Create", "InitDDCSim", "ErstAbfrage", "Load_cfg", "Save_cfg", "SetStart 0",
                                            "SetWeiter 0", "SetStop 1"}));
    link.closeLink();
}

TEST_F(LinkAdsp, AProgramWithWrongIdentifiersGoesOnlyWhenTheUserInsists)
{
    source(12, 5, 3);   // application identifier 5, firmware identifier 3
    ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_TRUE(stateDialog.shown[0].BitBtn2);
    EXPECT_EQ(stateDialog.shown[0].lblpasstfalsch, adsptext::kPasstFalsch);
    // Neither the stop nor the image has gone out: the running program is left untouched while the
    // user has not insisted.
    EXPECT_EQ(codes(), (std::vector<int>{16, 1}));
    EXPECT_TRUE(model().lastUpload.isEmpty());

    // Makes the state dialog answer as if the user had pressed its button, after which the same
    // mismatch no longer holds up the transfer.
    stateDialog.press = true;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }, [&] { return polls() >= 1; }));
    EXPECT_TRUE(startsWith(codes(), {16, 1, 3, 10, 13}));
    link.closeLink();
}

TEST_F(LinkAdsp, AnImageBeyond32767BytesIsRefusedAndAWrongTransferReplyStartsOver)
{
    dir.write(QStringLiteral("T.DDC"), QByteArray(32768, '\x11'));
    ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }));
    // The size is examined only after the stop, command 3, so the controller is already halted
    // when the transfer is refused. The CRC of the new file differs from the controller's as well,
    // but for a transfer that is no obstacle.
    EXPECT_EQ(codes(), (std::vector<int>{16, 1, 3}));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("32768 Bytes zu gro\u00df")));
    EXPECT_FALSE(ui.transferOpen);

    dir.write(QStringLiteral("T.DDC"), image);
    dialogs.clear();
    // The first three exchanges are clock, status and stop; the fourth, the image, gets the wrong
    // reply.
    faults = {Fault{}, Fault{}, Fault{}, Fault{Fault::WrongCrc}};
    dialogs.answers = {ddc::MsgButton::Yes};
    ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }, [&] { return polls() >= 1; }));
    // Starting over goes back to the status and repeats the stop, but does not set the clock
    // again.
    EXPECT_TRUE(startsWith(codes(), {16, 1, 3, 10, 1, 3, 10, 13})) << ::testing::PrintToString(codes());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Falsche Antwort beim \rSenden des Anwenderprogramms.\r(")));
    link.closeLink();
}

// ---- Flash --------------------------------------------------------------------------------------


QByteArray archiveBytes(int size, int seed = 7)
{
    // The same size and seed give the same bytes, so a test can compare against them without
    // storing the data.
    return pseudoRandomBytes(size, static_cast<std::uint32_t>(seed));
}

// Adds the two forms in which a project's blocks appear. In the controller's flash a block has
// 16384 bytes; the forms handled by the block functions carry 8 more, which are cut off or added
// as zeros where data crosses between the two.
class LinkAdspFlash : public LinkAdsp {
protected:
    void writeBlocks(const QByteArray& archive)
    {
        QString why;
        // In a helper a failed ASSERT leaves only the helper itself; the calling test runs on and
        // fails at its later checks.
        ASSERT_TRUE(ddc::flash::writeOutgoingBlocks(g.Simfile, archive, &why)) << why.toStdString();
        flashSave();
    }
    /// What the project's flash save sets before it hands over.
    void flashSave()
    {
        // Writing begins with the header, block 100, and goes up from there. These values move on
        // during a write, so each new write needs them set again.
        st.Dateiindex = ddc::flash::kHeaderBlock;
        st.cmd_Param = ddc::flash::blockParam(ddc::flash::kHeaderBlock);
        st.NurEinFlashBlock = false;
    }
    /// The controller's flash holding `archive` as a project.
    void flashHolds(const QByteArray& archive)
    {
        const std::vector<QByteArray> blocks = ddc::flash::splitArchive(archive);
        // The header holds the archive's size and goes to block 100, the data to 101 and onward:
        // 40000 bytes fill 101 to 103.
        initial.flash[100] = ddc::flash::headerBlock(static_cast<std::int32_t>(archive.size())).left(16384);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            initial.flash[101 + static_cast<int>(i)] = blocks[i].left(16384);
    }
    QStringList blockFiles() const
    {
        // The pattern finds the project's outgoing blocks and the Vom_Flash dumps alike, so a test
        // can check both kinds with one list.
        return QDir(dir.path()).entryList({"*.f*", "*.F*"}, QDir::Files, QDir::Name);
    }
    QByteArray joinedFromController()
    {
        return ddc::flash::joinBlocks(
            model().flash[100] + QByteArray(8, '\0'),
            [&](int n) -> std::optional<QByteArray> {
                const auto it = model().flash.find(n);
                // A block the controller does not hold is reported as absent, so that the gap
                // cannot pass for data.
                if (it == model().flash.end())
                    return std::nullopt;
                return it->second + QByteArray(8, '\0');
            },
            nullptr);
    }
};

TEST_F(LinkAdspFlash, AProjectIsWrittenBlockByBlockAndItsFilesGoOnlyAfterTheRestart)
{
    const QByteArray archive = archiveBytes(40000);
    writeBlocks(archive);
    ASSERT_TRUE(run([&] { ops.startFlashWrite(); return true; }));
    // Status, stop, the header and three data blocks, then the restart. The controller stays
    // halted during the whole write.
    EXPECT_EQ(codes(), (std::vector<int>{1, 3, 18, 18, 18, 18, 2}));
    EXPECT_EQ(model().flashWrites, (std::vector<int>{100, 101, 102, 103}));
    // The marker is at block 100 and at none of the three behind it. Sectors have four blocks and
    // 100 is the first of one; block 244 in the next test is too.
    EXPECT_EQ(model().flashMarkers, (std::map<int, std::uint16_t>{{100, 0x1234}, {101, 0}, {102, 0}, {103, 0}}));
    EXPECT_EQ(joinedFromController(), archive);
    EXPECT_TRUE(blockFiles().isEmpty()) << blockFiles().join(' ').toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(st.Komuzustand, kzNone);
    // Two lines for each of the four blocks, a heading and the file name.
    EXPECT_EQ(ui.transferLines.size(), 8);
    EXPECT_EQ(ui.transferLines[7], "Datei: " + dir.file("T.f103"));
}

TEST_F(LinkAdspFlash, TheLargestProjectReachesBlock247)
{
    const QByteArray archive = archiveBytes(2400000);
    writeBlocks(archive);
    ASSERT_TRUE(run([&] { ops.startFlashWrite(); return true; }, {}, 60000));
    // 2400000 bytes need 147 data blocks, and the header makes 148, from 100 to 247. Protocol 3
    // begins at block 248, so the project ends right before it.
    ASSERT_EQ(model().flashWrites.size(), 148u);
    EXPECT_EQ(model().flashWrites.back(), 247);
    EXPECT_EQ(model().flashMarkers[244], 0x1234);
    EXPECT_EQ(model().flashMarkers[245], 0);
    EXPECT_EQ(joinedFromController(), archive);
}

TEST_F(LinkAdspFlash, AFailedWriteKeepsTheBlockFiles)
{
    const QByteArray archive = archiveBytes(40000);
    // A wrong reply to block 101: Yes sends it again; then no reply to block 103: No ends.
    writeBlocks(archive);
    // The exchanges are status, stop, block 100, block 101 with the wrong reply, 101 again, 102
    // and then 103 without a reply.
    faults = {Fault{}, Fault{}, Fault{}, Fault{Fault::WrongCrc}, Fault{}, Fault{}, Fault{Fault::NoReply}};
    dialogs.answers = {ddc::MsgButton::Yes, ddc::MsgButton::No};
    ASSERT_TRUE(run([&] { ops.startFlashWrite(); return true; }));
    // Block 103 is listed because the controller did receive it; just the reply was missing. The
    // link cannot tell this apart from a lost command.
    EXPECT_EQ(model().flashWrites, (std::vector<int>{100, 101, 101, 102, 103}));
    EXPECT_EQ(codes().back(), 18);   // no restart
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Falsche Antwort beim \rSchreiben des Flash-Speichers.\r(")));
    EXPECT_TRUE(dialogs.texts()[1].startsWith(QStringLiteral("Keine \u00dcbertragung zur Steuerung m\u00f6glich")));
    // All files stay, including those of blocks already written, so that the write can be repeated
    // from the start.
    EXPECT_EQ(blockFiles(), (QStringList{"T.f100", "T.f101", "T.f102", "T.f103"}));
    EXPECT_EQ(st.Komuzustand, kzNone);

    // A block file that is missing stops the write before that block; nothing is restarted.
    QFile::remove(dir.file("T.f102"));
    dialogs.clear();
    faults.clear();
    // Resets only the starting values. writeBlocks() would create the missing file again and
    // defeat this case.
    flashSave();
    ASSERT_TRUE(run([&] { ops.startFlashWrite(); return true; }));
    EXPECT_EQ(model().flashWrites, (std::vector<int>{100, 101}));
    EXPECT_EQ(dialogs.texts(), (QStringList{"Die Blockdatei " + dir.file("T.f102") +
                                           " fehlt.\rDas Schreiben des Flash-Speichers wird abgebrochen; die Blockdateien bleiben erhalten."}));
    EXPECT_EQ(blockFiles(), (QStringList{"T.f100", "T.f101", "T.f103"}));

    // A header that does not fit its blocks is refused before anything is written.
    QByteArray header = dir.read("T.f100");
    header[4] = 9;
    dir.write("T.f100", header);
    dialogs.clear();
    flashSave();
    ASSERT_TRUE(run([&] { ops.startFlashWrite(); return true; }));
    // The link did open for this attempt: had it not, model() would still show blocks 100 and 101
    // of the previous one.
    EXPECT_TRUE(model().flashWrites.empty());
    EXPECT_EQ(dialogs.texts(), (QStringList{"Die Blockdatei " + dir.file("T.f100") + " ist kein g\u00fcltiger Kopfblock.\rEs wird nichts \u00fcbertragen."}));
}

TEST_F(LinkAdspFlash, AProjectIsReadBackByteForByteAndJoinedAfterTheLink)
{
    const QByteArray archive = archiveBytes(40000, 3);
    flashHolds(archive);
    st.Dateiindex = 100;
    int stored = 0;
    bool linkOpenWhenStored = true;
    ASSERT_TRUE(run([&] {
        ops.startFlashRead({"Flash-Speicher auslesen ...", "Speichern in Datei: Vom_Falsh.f100", 16384}, [&] {
            ++stored;
            linkOpenWhenStored = link.isOpen();
        });
        return true;
    }, [&] { return stored > 0; }));
    // The callback has to come after the link has closed, which is also why the run waits for the
    // callback and not for the closing.
    EXPECT_FALSE(linkOpenWhenStored);
    // Reading needs neither a stop nor a restart, so the program in the controller runs on.
    EXPECT_EQ(codes(), (std::vector<int>{19, 19, 19, 19}));
    ddc::flash::JoinProblem problem;
    EXPECT_EQ(ddc::flash::joinIncomingBlocks(dir.path(), &problem), archive);
    EXPECT_EQ(problem.kind, ddc::flash::JoinProblem::None);
    EXPECT_EQ(ui.transferLines.mid(0, 4), (QStringList{"Flash-Speicher auslesen ...", "Speichern in Datei: Vom_Falsh.f100",
                                                       "Flash-Speicher auslesen ...", "Speichern in Datei:Vom_Flash.f101"}));
    // The number of the last block to read, taken from the header: 100 plus three data blocks.
    EXPECT_EQ(st.ARJ_Blockzahl, 103);

    // An erased flash or a header whose count does not fit: one block read, nothing joined.
    for (const QByteArray& header : {QByteArray(16384, '\xff'), ddc::flash::headerBlock(40000).left(16384).replace(4, 1, "\x05")}) {
        // Leftovers from the successful read would make the check for Vom_Flash.f101 below
        // meaningless.
        for (int n = 100; n <= 103; ++n)
            QFile::remove(dir.file("Vom_Flash.f" + QString::number(n)));
        initial.flash = {{100, header}};
        dialogs.clear();
        stored = 0;
        st.Dateiindex = 100;
        ASSERT_TRUE(run([&] {
            ops.startFlashRead({"Flash-Speicher auslesen ...", QString(), 16384}, [&] { ++stored; });
            return true;
        }));
        EXPECT_EQ(codes(), (std::vector<int>{19}));
        EXPECT_EQ(dialogs.texts(), QStringList{adsptext::kNoProject});
        EXPECT_FALSE(QFile::exists(dir.file("Vom_Flash.f101")));
        // Gives a callback that might be waiting in the event queue the chance to run; without
        // this the count of 0 would prove little.
        QCoreApplication::processEvents();
        EXPECT_EQ(stored, 0);
    }
}

TEST_F(LinkAdspFlash, AFailedReadAnsweredNoClosesTheLinkAndStoresNothing)
{
    flashHolds(archiveBytes(20000));
    // The header arrives intact and the first data block is damaged, so the read fails after it
    // has begun.
    faults = {Fault{}, Fault{Fault::CorruptByte, 100}};
    dialogs.answers = {ddc::MsgButton::No};
    int stored = 0;
    st.Dateiindex = 100;
    ASSERT_TRUE(run([&] {
        ops.startFlashRead({"Flash-Speicher auslesen ...", QString(), 16384}, [&] { ++stored; });
        return true;
    }));
    EXPECT_EQ(codes(), (std::vector<int>{19, 19}));
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Falsche Antwort beim \rAuslesen des Flash-Speichers.\r(")));
    EXPECT_FALSE(ui.windowExists);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored, 0);
    EXPECT_FALSE(QFile::exists(dir.file("Vom_Flash.f101")));
}

TEST_F(LinkAdspFlash, SingleBlocksAndErasingLeaveOtherBlockFilesAlone)
{
    dir.write("Vom_Flash.f5", QByteArray(16392, 'u'));   // the user's dump of an earlier read
    dir.write("T.f7", QByteArray(300, 'b'));
    // Write block 7 alone: no marker, a short file padded with 0xFF, only its own file kept.
    ASSERT_TRUE(run([&] { return ops.startBlockWrite(7); }));
    // A single block is written inside the same frame as a project: status, stop, write, restart.
    EXPECT_EQ(codes(), (std::vector<int>{1, 3, 18, 2}));
    EXPECT_EQ(model().flashMarkers.at(7), 0);
    // 300 bytes from the file and 16084 bytes of 0xFF make up the 16384 of the block.
    EXPECT_EQ(model().flash.at(7), QByteArray(300, 'b') + QByteArray(16084, '\xff'));
    EXPECT_EQ(blockFiles(), (QStringList{"T.f7", "Vom_Flash.f5"}));
    // The scaling file written by this program goes once written.
    dir.write("T.f96", QByteArray(16384, 's'));
    // Handing over the path is what makes the file go after the write; the call above without it
    // left T.f7 in place.
    ASSERT_TRUE(run([&] { return ops.startBlockWrite(96, dir.file("T.f96")); }));
    EXPECT_EQ(blockFiles(), (QStringList{"T.f7", "Vom_Flash.f5"}));
    // A missing block file is refused before the link starts.
    EXPECT_FALSE(ops.startBlockWrite(9));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(dialogs.texts().last().startsWith("Die Blockdatei " + dir.file("T.f9") + " fehlt"));

    // Erase the sector of blocks 4..7.
    initial.flash = {{4, QByteArray(16384, 'a')}, {8, QByteArray(16384, 'c')}};
    ASSERT_TRUE(run([&] { return ops.startErase(ddc::flash::blockParam(4)); }));
    // Erasing sends no status command first, but does halt and restart the controller.
    EXPECT_EQ(codes(), (std::vector<int>{3, 20, 2}));
    EXPECT_EQ(model().erasedSectors, std::vector<int>{4});
    EXPECT_EQ(model().flash.count(4), 0u);
    EXPECT_EQ(model().flash.count(8), 1u);
    EXPECT_EQ(blockFiles(), (QStringList{"T.f7", "Vom_Flash.f5"}));

    // Read block 5 alone.
    initial.flash = {{5, QByteArray(16384, 'r')}};
    st.Dateiindex = 5;
    ASSERT_TRUE(run([&] { ops.startBlockRead({"Flash-Speicher auslesen ...", "Speichern in Datei: Vom_Falsh.f5", 16384}, {}); return true; }));
    EXPECT_EQ(dir.read("Vom_Flash.f5").left(16384), QByteArray(16384, 'r'));
    // The dump file carries 8 bytes more than the block itself. It replaces the earlier file of
    // the same name, which erasing and writing had left alone.
    EXPECT_EQ(dir.read("Vom_Flash.f5").size(), 16392);
}

// ---- Time-outs ----------------------------------------------------------------------------------

namespace {
const QString kKeine = QStringLiteral("Keine \u00dcbertragung zur Steuerung m\u00f6glich \rBitte COM1/2 .. Baudrate .. \u00fcberpr\u00fcfen...\r    Neuer Versuch?");
} // namespace

// Leaves one reply out at a chosen point of an operation. Each row gives the answer to the
// question and the complete list of commands that must follow from it.
TEST_F(LinkAdspFlash, TimeOutsOfTheOperationsAskAndYesSendsThePendingCommand)
{
    struct Case {
        const char* name;
        std::function<bool()> entry;
        int code, occurrence, shortBy;
        int answer;                 // 0: no question expected
        std::vector<int> commands;
        bool stateDialog;
    };
    const auto stateRead = [this] { return link.start(LinkContext::StateRead); };
    const auto erase = [this] { return ops.startErase(ddc::flash::blockParam(8)); };
    const auto write = [this] {
        // 100 bytes make one data block, so with the header a full write shows command 18 twice.
        writeBlocks(archiveBytes(100));
        ops.startFlashWrite();
        return true;
    };
    // Yes sends just the command that got no reply, not the whole operation. The reply that is one
    // byte short is a case of its own: the command is repeated without asking.
    const Case cases[] = {
        {"clock", stateRead, 16, 1, 0, ddc::MsgButton::Yes, {16, 16, 1}, true},
        {"state, given up", stateRead, 1, 1, 0, ddc::MsgButton::No, {16, 1}, false},
        {"state one byte short", stateRead, 1, 1, 1, 0, {16, 1, 1}, true},
        {"erase", erase, 20, 1, 0, ddc::MsgButton::Yes, {3, 20, 20, 2}, false},
        {"restart after the erase", erase, 2, 1, 0, ddc::MsgButton::Yes, {3, 20, 2, 2}, false},
        {"stop before the write", write, 3, 1, 0, ddc::MsgButton::No, {1, 3}, false},
        {"stop before the write, again", write, 3, 1, 0, ddc::MsgButton::Yes, {1, 3, 3, 18, 18, 2}, false},
        {"restart after the write", write, 2, 1, 0, ddc::MsgButton::Yes, {1, 3, 18, 18, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        stateDialog.shown.clear();
        // The counts carry over from link to link; without clearing them, the first occurrence in
        // this case would no longer count as 1.
        seenCodes.clear();
        dropAt = {{c.code, c.occurrence}};
        shortBy = c.shortBy;
        if (c.answer)
            dialogs.answers = {c.answer};
        ASSERT_TRUE(run(c.entry));
        EXPECT_EQ(codes(), c.commands);
        EXPECT_EQ(dialogs.texts(), c.answer ? QStringList{kKeine} : QStringList{});
        EXPECT_EQ(stateDialog.shown.size(), c.stateDialog ? 1u : 0u);
        EXPECT_EQ(st.Komuzustand, kzNone);
    }
    // The write given up before it began keeps its block files; the one finished removed them.
    EXPECT_TRUE(blockFiles().isEmpty());
}

TEST_F(LinkAdsp, TimeOutsOfTheTransferStartItOver)
{
    g.MSSTART = true;
    struct Case {
        const char* name;
        int code;
        std::vector<int> commands;
    };
    // A lost reply to the stop repeats only the stop. A lost reply to the image leads back to the
    // status, since the whole transfer is started over.
    for (const Case& c : {Case{"stop", 3, {16, 1, 3, 3, 10, 13}}, Case{"image", 10, {16, 1, 3, 10, 1, 3, 10, 13}}}) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        seenCodes.clear();
        dropAt = {{c.code, 1}};
        dialogs.answers = {ddc::MsgButton::Yes};
        ASSERT_TRUE(run([&] { return link.start(LinkContext::ProgramTransfer, true); }, [&] { return polls() >= 1; }));
        EXPECT_TRUE(startsWith(codes(), c.commands)) << ::testing::PrintToString(codes());
        EXPECT_EQ(dialogs.texts(), QStringList{kKeine});
        link.closeLink();
    }
}

// All rows share one link, so each also shows that the polling recovered from the time-out before.
TEST_F(LinkAdsp, TimeOutsDuringTheVisualisation)
{
    g.MSSTART = true;
    g.LGBADglb = 7;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }, [&] { return st.Komuzustand == kzVisuGet; }));
    struct Case {
        const char* name;
        TVisuZustand request;
        int code;
        int answer;
        QString question;           // empty: none
        std::vector<int> commands;  // from the request on, up to the next poll
    };
    const QString lg = QStringLiteral("Fehler beim Setzen der Adressen (LG 7).\rNeuer Versuch?");
    // The run commands 2, 3 and 4 are repeated without a question, while addresses, values, the
    // device and the course ask first. An unanswered poll sends the addresses again and then goes
    // on. After a No the link returns to polling and does not close.
    const Case cases[] = {
        {"polling", vzNone, 15, 0, {}, {13, 15}},
        {"first values after the restart", vzStart, 15, ddc::MsgButton::Yes, kKeine, {13, 2, 15, 15}},
        {"halt", vzStop, 3, 0, {}, {3, 3, 15}},
        {"continue", vzWeiter, 4, 0, {}, {13, 4, 4, 15}},
        {"restart", vzStart, 2, 0, {}, {13, 2, 2, 15}},
        {"addresses before the restart", vzStart, 13, ddc::MsgButton::No, lg, {13, 2, 15}},
        {"addresses", vzLGChange, 13, ddc::MsgButton::No, lg, {13, 15}},
        {"value", vzSetWert, 12, ddc::MsgButton::No, QStringLiteral("Fehler beim Setzen einer Variablen.\rNeuer Versuch?"), {12, 15}},
        {"device", vzSetLG, 14, ddc::MsgButton::Yes, QStringLiteral("Fehler beim Setzen des logischen Ger\u00e4tes 7.\rNeuer Versuch?"), {14, 14, 15}},
        {"course", vzVollGrafik, 5, ddc::MsgButton::No, QStringLiteral("Timeout bei der Daten\u00fcbertragung. \rNeuer Versuch?"), {5, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        if (c.answer)
            dialogs.answers = {c.answer};
        const std::size_t from = codes().size();
        // The reply left off: the first of the code after the request (after the restart for the
        // first values of a restarted program).
        const bool afterRestart = c.request == vzStart && c.code == 15;
        const int code = c.code;
        // Armed before the request is made; both happen between two turns of the event loop, so no
        // command can slip in between.
        dropIf = [code, afterRestart](const std::vector<int>& sofar, int now) {
            return now == code && (!afterRestart || (!sofar.empty() && sofar.back() == 2));
        };
        st.VisuZuStand = c.request;
        ASSERT_TRUE(spin([&] { return startsWith(after(codes(), from), c.commands) && st.Komuzustand == kzVisuGet; }, 5000))
            << ::testing::PrintToString(after(codes(), from));
        QStringList questions = dialogs.texts();
        // The course request ends with this notice, which is not a question and would upset the
        // comparison.
        questions.removeAll(QStringLiteral("\"Werte auslesen\" ist noch nicht verf\u00fcgbar."));
        EXPECT_EQ(questions, c.question.isEmpty() ? QStringList{} : QStringList{c.question});
        dropIf = nullptr;
    }
    EXPECT_EQ(ui.panel.tag, 6);   // the last error panel: the run commands' time-out
    // A time-out of the last address transfer while closing closes all the same.
    dropIf = [](const std::vector<int>&, int now) { return now == 13; };
    st.VisuZuStand = vzClose;
    ASSERT_TRUE(spin([&] { return !link.isOpen(); }, 5000));
    EXPECT_TRUE(visu.calls.contains("Close"));
    EXPECT_EQ(st.Komuzustand, kzNone);
}

// ---- Firmware -----------------------------------------------------------------------------------

TEST_F(LinkAdsp, TheFirmwareIsAnnouncedStreamedAfterTheHandshakeAndTheStateReadShowsIt)
{
    const QByteArray firmware = archiveBytes(3000, 11);
    QDir().mkpath(dir.file("FW"));
    dir.write("FW/binfile.ldr", firmware);
    // Tells the model how many bytes belong to the firmware, so that it knows when the stream is
    // complete.
    initial.firmwareLength = 3000;
    initial.newFirmwareId = 9;
    initial.handshakeAnswers = {"KO", "OK"};   // the second handshake is answered
    ASSERT_TRUE(run([&] { return ops.startFirmware(dir.file("FW/binfile.ldr")); }));
    // The controller is halted before the firmware is announced with command 11; the commands 1
    // behind it belong to the state read after the restart.
    EXPECT_EQ(codes(), (std::vector<int>{3, 11, 1, 1}));
    EXPECT_EQ(model().handshakes, 2);
    EXPECT_EQ(model().firmwareReceived, firmware);
    EXPECT_EQ(ui.transferLines, (QStringList{"Sende Loadercode ...", "Datei: " + dir.file("FW/binfile.ldr"), QString(), "Neustart der Steuerung ..."}));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].FirmwareAnwNrLabel, QStringLiteral("9"));
    EXPECT_EQ(stateDialog.shown[0].lblCRCStimmt, adsptext::kFirmwareDiffers);   // the source still names firmware 3
    // The commands contain no 16, so the dialog must not claim that the clock was set.
    EXPECT_FALSE(stateDialog.shown[0].clockSet);
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(LinkAdsp, TheBootLoaderWayStreamsBothFilesBlindAndTheStateReadDecides)
{
    const QByteArray loader = archiveBytes(500, 5), firmware = archiveBytes(2500, 6);
    // Upper and lower case differ between the two names: the firmware is found beside the boot
    // loader whatever its spelling.
    dir.write("urladen.LDR", loader);
    dir.write("BinFile.ldr", firmware);
    initial.bootMode = true;
    initial.loaderLength = 500;
    initial.firmwareLength = 2500;
    initial.newFirmwareId = 3;
    // Only the boot loader is named; the firmware file is looked for in the same folder.
    ASSERT_TRUE(run([&] { return ops.startBootLoader(dir.file("urladen.LDR")); }));
    EXPECT_EQ(model().loaderReceived, loader);
    EXPECT_EQ(model().firmwareReceived, firmware);
    EXPECT_EQ(model().announcements, 1);
    EXPECT_EQ(model().handshakes, 2);
    // No stop is sent here, unlike in the ordinary download: the list begins with the
    // announcement.
    EXPECT_EQ(codes(), (std::vector<int>{11, 1, 1}));
    EXPECT_EQ(ui.transferLines,
              (QStringList{"Sende Urladercode ...", "Datei: " + dir.file("urladen.LDR"), QString(), "Bitte warten ...", QString(),
                           "Urlader ist angekommen.", QString(), "Sende Firmware der Steuerung ...", "Datei: " + dir.file("BinFile.ldr"),
                           QString(), "Neustart der Steuerung ...", "Bitte warten !"}));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].FirmwareAnwNrLabel, QStringLiteral("3"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LinkAdsp, AnAnnouncementFrameIsTheFirmwareHeader)
{
    CommandFrame s;
    s.ID = cmdFirmware;
    // The second byte, 0b, is the command code 11 that the download tests find among the recorded
    // commands.
    EXPECT_EQ(hex(encodeAdsp(s, FrameContext{}).frame.data(), 8), "11 0b 00 00 00 00 cb bd");
}

TEST_F(LinkAdsp, HandshakesThatNeverSayOkAndTheBootLoaderWithoutAnswerGiveUp)
{
    QDir().mkpath(dir.file("FW"));
    dir.write("FW/binfile.ldr", archiveBytes(100));
    initial.firmwareLength = 100;
    // Exactly as many refusals as attempts are allowed, so the limit ends the handshaking and not
    // a lack of answers.
    initial.handshakeAnswers.assign(AdspOperations::kMaxHandshakes, "KO");
    dialogs.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(run([&] { return ops.startFirmware(dir.file("FW/binfile.ldr")); }));
    EXPECT_EQ(model().handshakes, AdspOperations::kMaxHandshakes);
    EXPECT_EQ(dialogs.texts(), (QStringList{adsptext::kFirmwareRetry, adsptext::kMustRestart}));
    EXPECT_TRUE(model().firmwareReceived.isEmpty());

    // Yes: restart the controller by hand, then the announcement again.
    dialogs.clear();
    initial.handshakeAnswers = {"", "OK"};   // no answer to the first handshake
    // The first answer is for the question, the second for the request to restart the controller,
    // which has to be confirmed before the announcement is repeated.
    dialogs.answers = {ddc::MsgButton::Yes, ddc::MsgButton::Ok};
    ASSERT_TRUE(run([&] { return ops.startFirmware(dir.file("FW/binfile.ldr")); }));
    EXPECT_EQ(dialogs.texts(), (QStringList{adsptext::kFirmwareRetry, adsptext::kRestartController}));
    // The announcement, 11, goes out twice, but the stop only once.
    EXPECT_EQ(codes(), (std::vector<int>{3, 11, 11, 1, 1}));
    EXPECT_EQ(model().firmwareReceived.size(), 100);

    dialogs.clear();
    dir.write("URLADEN.LDR", archiveBytes(50));
    // Starts from an empty controller, so that nothing set for the download above carries over.
    initial = ControllerState();
    initial.bootMode = true;
    initial.handshakeAnswers = {""};
    ASSERT_TRUE(run([&] { return ops.startBootLoader(dir.file("URLADEN.LDR")); }));
    EXPECT_EQ(dialogs.texts(), QStringList{adsptext::kBootFailed});
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(LinkAdsp, AFirmwareFileThatVanishedIsNamedInTheMessage)
{
    ASSERT_TRUE(run([&] { return ops.startFirmware(dir.file("FW/neu.ldr")); }));
    // The file is opened only after the stop has gone out, and without it nothing is announced.
    // The message gives the file name without its folder.
    EXPECT_EQ(codes(), std::vector<int>{3});
    EXPECT_EQ(dialogs.texts(), QStringList{"Fehler beim Lesen der\rDatei \"neu.ldr\"."});
}

// ---- Protocols ----------------------------------------------------------------------------------

namespace {

/// A protocol image: one end-mark record of channel-word-2 `group` with the shut-down word
/// `shutDown` (N2 29 for protocol 0, else 30), both ring positions 1/1.
QByteArray protocolImage(int protocol, std::uint16_t group, std::uint16_t shutDown)
{
    // 65536 bytes are the four blocks of a protocol; everything not written below stays at 0xFF
    // like erased flash.
    QByteArray img(65536, '\xff');
    // R counts the words that are filled at the start, 149 for protocol 0 and 150 for the others.
    // D is the index of the first of two words set to 1024, 35 or 36; the second follows 56 words
    // later.
    const int n2 = protocol == 0 ? 29 : 30, R = 112 + n2 + 8, D = n2 + 6;
    // Writes 16-bit words by index, low byte first, so word w lies at bytes 2w and 2w + 1.
    const auto put = [&](int w, std::uint16_t v) {
        img[2 * w] = static_cast<char>(v & 0xFF);
        img[2 * w + 1] = static_cast<char>(v >> 8);
    };
    for (int i = 0; i < R; ++i)
        put(i, 0);
    put(0, 0x1004);
    put(1, group);
    put(protocol == 0 ? 34 : 32, shutDown);
    put(D, 1024);
    put(D + 56, 1024);
    // The last two of the 32768 words hold 112 and n2, the same numbers from which R and D are
    // computed above.
    put(32766, 112);
    put(32767, static_cast<std::uint16_t>(n2));
    return img;
}

void holdProtocol(ControllerState& s, int protocol, const QByteArray& image)
{
    // A protocol lies in four consecutive blocks: protocol 0 in 0 to 3, protocol 2 in 8 to 11,
    // protocol 3 in 248 to 251.
    for (int b = 0; b < 4; ++b)
        s.flash[protocolFirstBlock(protocol) + b] = image.mid(b * 16384, 16384);
}

} // namespace

TEST_F(LinkAdsp, AProtocolIsReadInFourBlocksAndConverted)
{
    holdProtocol(initial, 3, protocolImage(3, 1, 0x0008));
    ASSERT_TRUE(run([&] { return ops.startProtocolRead(3); }));
    EXPECT_EQ(model().flashReads, (std::vector<int>{248, 249, 250, 251}));
    // File names count from 1 while the protocols count from 0, so protocol 3 ends up in T_p4.csv,
    // though the heading inside says 3.
    const QByteArray table = dir.read("protokoll/T_p4.csv");
    EXPECT_TRUE(table.startsWith("Protokollkanal 3\r\nKanalwort 1; 1004; \r\n"));
    EXPECT_EQ(ui.transferLines.mid(0, 4),
              (QStringList{"Flash-Speicher auslesen ...", "Speichern in Datei: Vom_Falsh.f248", "Flash-Speicher auslesen ...", "Speichern in Datei:Vom_Flash.f249"}));
    EXPECT_EQ(QFile(dir.file("Vom_Flash.f251")).size(), 16392);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(st.Komuzustand, kzNone);
}

TEST_F(LinkAdsp, AProtocolReadFromTheVisualisationAlsoReadsTheChannelsThatStoppedWithIt)
{
    // Protocol 0 shut down in group A together with channel 2; channel 2's protocol adds none.
    holdProtocol(initial, 0, protocolImage(0, 1, 0x0005));
    holdProtocol(initial, 2, protocolImage(2, 1, 0x0005));
    ASSERT_TRUE(run([&] { return link.start(LinkContext::Visualisation); }, [&] { return st.Komuzustand == kzVisuGet; }));
    // What the visualisation's protocol command sets.
    g.zweites_Protokoll = true;
    g.prot = {};
    st.Dateiindex = 0;
    st.ProtoNummer = 0;
    st.cmd_Param = ddc::flash::blockParam(0);
    st.Protokollzahl = 0;
    st.ADSP_ProtokollName = dir.file("arch/03052024_K1.csv");
    st.NurEinProtokoll = true;
    st.VonVisualisAus = true;
    // Switches the open link from polling to reading flash; the values set above are what the read
    // works with.
    st.Komuzustand = kzFlashLesen;
    // Both parts are needed: eight block reads make two protocols, and the state shows that the
    // link has returned to polling.
    ASSERT_TRUE(spin([&] { return st.Komuzustand == kzVisuGet && model().flashReads.size() == 8; }, 10000));
    EXPECT_EQ(model().flashReads, (std::vector<int>{0, 1, 2, 3, 8, 9, 10, 11}));
    EXPECT_TRUE(QFile::exists(dir.file("arch/03052024_K1.csv")));
    // The second name is derived from the first by changing the number at the end: channel 2
    // becomes K3.
    EXPECT_TRUE(QFile::exists(dir.file("arch/03052024_K3.csv")));
    EXPECT_EQ(g.ADSP_LastProtokoll, dir.file("arch/03052024_K3.csv"));
    // The marks for channels still to be read are all cleared, so a later read does not pick them
    // up again.
    EXPECT_EQ(g.prot, (std::array<bool, 5>{}));
    EXPECT_FALSE(g.zweites_Protokoll);
    EXPECT_FALSE(ui.transferOpen);
    EXPECT_TRUE(link.isOpen());   // the polling goes on
    link.closeLink();
}

// ---- Flash operations dialog and firmware file choice -------------------------------------------

TEST(FlashActionTable, RadioButtonsAndFieldsBecomeActions)
{
    // The choice lists the radio button, then the fields for the erase, read and write block and
    // the protocol; fields left out are zero.
    struct Case {
        FlashActionChoice c;
        FlashActionKind kind;
        int param, block, protocol;
    };
    // An erase parameter is the sector's first block times 32: block 4 gives 128, block 252 gives
    // 8064. Block numbers above 255 are held at 255, so 300 reads block 255 and erases the sector
    // from 252.
    const Case cases[] = {
        {{1}, FlashActionKind::Erase, 0, 0, 0},
        {{2}, FlashActionKind::Erase, 128, 0, 0},
        {{3}, FlashActionKind::Erase, 256, 0, 0},
        {{4, 7}, FlashActionKind::Erase, 128, 0, 0},       // 7 is lowered to the sector's block 4
        {{4, 300}, FlashActionKind::Erase, 252 * 32, 0, 0},
        {{5, 0, 300}, FlashActionKind::ReadBlock, 0, 255, 0},
        {{6, 0, 0, 17}, FlashActionKind::WriteBlock, 0, 17, 0},
        {{7}, FlashActionKind::None, 0, 0, 0},              // "Gesamten Flash löschen": nothing
        {{8, 0, 0, 0, 3}, FlashActionKind::ReadProtocol, 0, 0, 3},
        {{9}, FlashActionKind::WriteScaling, 0, 96, 0},
        {{10}, FlashActionKind::ReadScaling, 0, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c.radio);
        const FlashAction a = flashAction(c.c);
        EXPECT_EQ(a.kind, c.kind);
        // The parameter is two bytes with the low byte first. For erasing it alone is compared;
        // the block number counts only for the other actions.
        if (a.kind == FlashActionKind::Erase)
            EXPECT_EQ(a.param[0] | (a.param[1] << 8), c.param);
        else
            EXPECT_EQ(a.block, c.block);
        EXPECT_EQ(a.protocol, c.protocol);
    }
    EXPECT_EQ(sectorStart(7), 4);
    EXPECT_EQ(sectorStart(300), 252);
    // Negative input ends up at the first sector.
    EXPECT_EQ(sectorStart(-3), 0);
}

TEST(FirmwareFile, TheOfferTheBootLoaderAndTheSizeLimit)
{
    TempDir d;
    EXPECT_EQ(defaultFirmwareFile(d.file("T.DDT")), QString());
    QDir().mkpath(d.file("fw"));
    d.write("fw/BINFILE.LDR", "x");
    // The result keeps the spelling found on the disk, whatever the case of folder and file.
    EXPECT_EQ(defaultFirmwareFile(d.file("T.DDT")), d.file("fw/BINFILE.LDR"));
    EXPECT_TRUE(isBootLoader("/a/urladen.ldr"));
    EXPECT_TRUE(isBootLoader("/a/UrLaDeN.LdR"));
    // Only the file name decides; a folder of that name does not make a boot loader.
    EXPECT_FALSE(isBootLoader("/urladen.ldr/binfile.ldr"));
    EXPECT_EQ(firmwareFileProblem(d.file("fehlt.ldr")), firmwaretext::kNotFound);
    d.write("big.ldr", QByteArray(32769, 'x'));
    d.write("max.ldr", QByteArray(32768, 'x'));
    d.write("leer.ldr", QByteArray());
    EXPECT_EQ(firmwareFileProblem(d.file("big.ldr")), "Die Datei " + d.file("big.ldr") + " hat 32769 Bytes; gesendet werden k\u00f6nnen 1 bis 32768 Bytes.");
    EXPECT_TRUE(firmwareFileProblem(d.file("max.ldr")).isEmpty());
    // An empty file is refused as well, so the permitted range is 1 to 32768 bytes with both ends
    // tested.
    EXPECT_FALSE(firmwareFileProblem(d.file("leer.ldr")).isEmpty());
    d.write("urladen.ldr", "u");
    // Without the firmware file next to it the answer is empty, not the boot loader itself.
    EXPECT_TRUE(firmwareBesideBootLoader(d.file("urladen.ldr")).isEmpty());
    d.write("BinFile.LDR", "b");
    EXPECT_EQ(firmwareBesideBootLoader(d.file("urladen.ldr")), d.file("BinFile.LDR"));
}

TEST_F(LinkAdspFlash, TheScalingWriteChecksTheArchiverAndTheSizeBeforeSending)
{
    ddc::ArchiverRunner runner;
    FlashActions actions(ops, link, runner);
    // Empty until the signal has come, so that waiting for it can be told apart from the result
    // false.
    std::optional<bool> packed;
    QObject::connect(&actions, &FlashActions::scalingPacked, [&](bool s) { packed = s; });
    // A stand-in for the archiver: writes `size` bytes as the archive and ends with `code`.
    const auto archiver = [&](int code, int size) {
        const QString path = dir.file("stub-arj");
        // The script writes to its eighth argument, so it relies on the archive's path standing at
        // that place in the call. It needs a shell and the execute permission set below.
        writeAll(path, QStringLiteral("#!/bin/sh\nhead -c %1 /dev/zero > \"$8\"\nexit %2\n").arg(size).arg(code).toLatin1());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runner.setProgram(path);
    };
    // No scaling source in the project: nothing packed, nothing sent.
    archiver(0, 10);
    // The stub would succeed here, so the refusal can only come from the missing scaling files.
    EXPECT_FALSE(actions.run(flashAction({9})));
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("keine Skalierungsdateien")));
    dir.write("skalout.ddt", "s");

    struct Case {
        const char* name;
        int code, size;
        bool sent;
        QString message;
    };
    // Exit code 1 counts as a warning and the archive is still sent; code 2 is an error. The limit
    // is 16380 bytes because the last 4 of the block's 16384 hold the archive's length.
    const Case cases[] = {
        {"a warning: what was packed goes", 1, 1000, true, {}},
        {"the archiver failed", 2, 1000, false, QStringLiteral("Fehler 2 bei Aufruf von DOS-Applikation arj !")},
        {"one byte too many", 0, 16381, false,
         QStringLiteral("Das Archiv der Skalierungsdateien hat 16381 Bytes; in den Flashblock passen h\u00f6chstens 16380 Bytes.\rEs wird nichts \u00fcbertragen.")},
        {"exactly the block", 0, 16380, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Forgets the result of the previous row, or the wait below would end before this row's
        // archiver has run.
        packed.reset();
        initial.flash.clear();
        archiver(c.code, c.size);
        ASSERT_TRUE(actions.run(flashAction({9})));
        ASSERT_TRUE(spin([&] { return packed.has_value(); }, 5000));
        EXPECT_EQ(*packed, c.sent);
        if (!c.sent) {
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_FALSE(link.isOpen());
            EXPECT_FALSE(QFile::exists(dir.file("T.f96")));
            continue;
        }
        // This test does not start through run(), so it takes the line's pacing away itself.
        link.BaudRate = 0;
        ASSERT_TRUE(spin([&] { return !link.isOpen(); }, 5000));
        const QByteArray block = model().flash.at(96);
        ASSERT_EQ(block.size(), 16384);
        // Between the archive and the length the block is filled with zeros; with 16380 bytes
        // nothing is left to fill.
        EXPECT_EQ(block.mid(c.size, 16380 - c.size), QByteArray(16380 - c.size, '\0'));
        // The length stands low byte first: 1000 is 0x03E8 and 16380 is 0x3FFC.
        EXPECT_EQ(hex(block.right(4)), c.size == 1000 ? "e8 03 00 00" : "fc 3f 00 00");
        EXPECT_EQ(model().flashMarkers.at(96), 0);
        EXPECT_FALSE(QFile::exists(dir.file("T.f96")));
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// ---- Many operations with faults ----------------------------------------------------------------

TEST_F(LinkAdspFlash, AThousandOperationsWithFaultsNeverHangAndAFailedOneChangesNoFile)
{
    const QByteArray archive = archiveBytes(40000, 21);
    flashHolds(archive);
    const QByteArray userBlock = archiveBytes(5000, 22);
    dir.write("T.f7", userBlock);
    initial.flash[5] = archiveBytes(16384, 23);
    const QByteArray image = *ddc::readFile(QStringLiteral(DDC_FIXTURES "/protocols/adsp_protocol1.image"));
    // Blocks 8 to 11 are those of protocol 2, which the loop reads.
    for (int b = 0; b < 4; ++b)
        initial.flash[8 + b] = image.mid(b * 16384, 16384);
    // Computed with the program's own conversion, so this test shows whether the data arrived
    // intact, not whether the conversion is right.
    const QByteArray table = protocolTable(image, 2, {}, false).text;
    QDir().mkpath(dir.file("protokoll"));
    // Old contents let the loop notice a failed operation that has emptied or partly overwritten a
    // file.
    dir.write("protokoll/T_p3.csv", "eine alte Tabelle");
    dir.write("Vom_Flash.f5", "ein alter Auszug");

    randomFaults = 0.12;
    faultKinds = {Fault::DropByte, Fault::CorruptByte, Fault::WrongCrc, Fault::Short, Fault::NoReply, Fault::Late, Fault::ExtraBytes,
                  Fault::CorruptRequest};
    std::mt19937 rng(5);
    int questions = 0;
    // Called for each message before its answer is taken, so the answer can be decided on the
    // spot. Seven in ten questions get Yes, the others No; messages with other buttons get nothing
    // added.
    dialogs.onMessage = [&](const ddc::Message& m) {
        if (m.buttons == ddc::MsgButton::YesNo) {
            ++questions;
            dialogs.answers.push_back(std::uniform_int_distribution<int>(0, 9)(rng) < 7 ? ddc::MsgButton::Yes : ddc::MsgButton::No);
        }
    };
    int succeeded = 0, failed = 0;
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        // The six operations take turns, so each runs 166 or 167 times in the thousand.
        const int kind = i % 6;
        const std::size_t messagesBefore = dialogs.messages.size();
        // Taken before the operation, because a successful earlier read has already changed this
        // file.
        const QByteArray dumpBefore = dir.read("Vom_Flash.f5");
        const QByteArray csvBefore = dir.read("protokoll/T_p3.csv");
        stateDialog.shown.clear();
        int stored = 0;
        bool ok = false;
        switch (kind) {
        case 0:
            ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }, {}, 20000));
            ok = stateDialog.shown.size() == 1;
            break;
        case 1:
            ASSERT_TRUE(run([&] { return ops.startErase(ddc::flash::blockParam(12)); }, {}, 20000));
            // Strict on purpose of counting: an erase that succeeded after a question still counts
            // as failed, which is harmless as its question is the message asked for below. The
            // sector list is looked at only once a restart has been seen.
            ok = model().commands.size() >= 3 && model().commands.back() == 2 && model().erasedSectors.back() == 12 && st.Komuzustand == kzNone &&
                 dialogs.messages.size() == messagesBefore;
            break;
        case 2:
            ASSERT_TRUE(run([&] { return ops.startBlockWrite(7); }, {}, 20000));
            ok = dialogs.messages.size() == messagesBefore || model().commands.back() == 2;
            if (ok && model().flash.count(7)) {
                // Written and restarted: the controller holds the file's bytes.
                EXPECT_EQ(model().flash.at(7), userBlock + QByteArray(16384 - userBlock.size(), '\xff'));
            }
            // Block 7 is not in the initial flash, so its presence means that this very link wrote
            // it.
            ok = ok && model().flash.count(7) && model().commands.back() == 2;
            EXPECT_EQ(dir.read("T.f7"), userBlock);   // the user's block file always stays
            break;
        case 3:
            st.Dateiindex = 5;
            ASSERT_TRUE(run([&] { ops.startBlockRead({"Flash-Speicher auslesen ...", QString(), 16384}, [&] { ++stored; }); return true; }, {}, 20000));
            QCoreApplication::processEvents();
            ok = stored == 1;
            if (ok) {
                EXPECT_EQ(dir.read("Vom_Flash.f5").left(16384), initial.flash[5]);
            } else {
                EXPECT_EQ(dir.read("Vom_Flash.f5"), dumpBefore);
            }
            break;
        case 4:
            ASSERT_TRUE(run([&] { return ops.startProtocolRead(2); }, {}, 20000));
            // Success is judged by the file's contents. It is put back to the old text after each
            // round, so a table from an earlier round cannot pass for a new one.
            ok = dir.read("protokoll/T_p3.csv") == table;
            if (!ok) {
                EXPECT_EQ(dir.read("protokoll/T_p3.csv"), csvBefore);
            }
            dir.write("protokoll/T_p3.csv", "eine alte Tabelle");
            break;
        case 5:
            st.Dateiindex = 100;
            ASSERT_TRUE(run([&] { ops.startFlashRead({"Flash-Speicher auslesen ...", QString(), 16384}, [&] { ++stored; }); return true; }, {}, 20000));
            QCoreApplication::processEvents();
            ok = stored == 1;
            if (ok) {
                EXPECT_EQ(ddc::flash::joinIncomingBlocks(dir.path(), nullptr), archive);
            }
            break;
        }
        EXPECT_EQ(st.Komuzustand, kzNone);
        EXPECT_FALSE(link.isOpen());
        if (ok) {
            ++succeeded;
        } else {
            ++failed;
            // A failure must have shown at least one message, be it a question or a notice.
            EXPECT_GT(dialogs.messages.size(), messagesBefore) << "a failure nobody was told of";
        }
    }
    RecordProperty("succeeded", succeeded);
    RecordProperty("failed", failed);
    RecordProperty("questions", questions);
    // The lower bounds make sure that the faults really struck and that operations still succeeded
    // in spite of them; without them a run with no faults, or with nothing but failures, could
    // pass.
    EXPECT_GT(succeeded, 500);
    EXPECT_GT(failed, 20);
    EXPECT_GT(questions, 100);
}
