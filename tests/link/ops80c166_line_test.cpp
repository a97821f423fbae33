// The 80C166 operations through a real QSerialPort on a socat pseudo-terminal pair against the
// controller emulator on its own thread: the state read with equal and differing parameter lines,
// the visualisation start and polling with value setting, the course, protocol and backup reads,
// and the firmware frames on the wire.
#include "zeptor/link/firmware80c166.h"
#include "zeptor/link/ops80c166.h"
#include "zeptor/link/serialtransport.h"
#include "zeptor/project/mspfile.h"
#include "zeptor/translator/programtables.h"

#include "controller_emulator.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

// Test bytes that differ by seed and position. With seed 1, byte 0 is 29, byte 1 is 34 and byte
// 700 is (3500 + 29 + 1) & 0xFF = 202. The i / 700 term breaks the period of 256 that i * 5 alone
// would have, so data shifted by a whole period is noticed.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 5 + seed * 29 + i / 700) & 0xFF);
    return b;
}

// The parameter lines of the project, used for the file on disk and for the controller's memory.
// Index 3 is shown as row 4 in the state dialog, since the rows there are one higher.
const char* const kMsp[12] = {"KELPI    ", "0815+++++++++++++++++++++++++", "10", "10000", "1110000000", "1000000000",
                              "00", "20", "0", "3", "0.01", "0.1"};

class Line80C166 : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so msp and states, which ops is given,
    // must stay declared before it, and g, st and ui before link.
    Line80C166() : msp(g), ops(msp, states), link(g, st, ui) {}

    void SetUp() override
    {
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        g.CGen_aktiv = 1;
        g.Param2 = 11;
        g.getco_32_bit = true;
        g.MSSTART = true;
        g.EchtzeitParamStr = QStringLiteral("10");
        // The project's base name comes from here: PRUEF.msp and PRUEF.REF below lie beside it in
        // the same temporary directory.
        g.Simfile = dir.file("PRUEF.DDT");
        g.Startdir = dir.path();
        LinkSettings s;
        s.comDevices[0] = pair.a();
        link.setSettings(s);
        link.setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
        visu.viewer = true;
        link.setVisualisation(&visu);
        link.setOperations80C166(&ops);
        link.timing().setScale(0.2);
        ops.setProgram(&program);
        QByteArray text;
        for (const char* l : kMsp)
            text += QByteArray(l) + "\r\n";
        dir.write("PRUEF.msp", text);
        const QByteArray listing = "WERT 0100\r\n";
        dir.write("PRUEF.REF", listing);
        EmulatorConfig c;
        c.model.protocol = Protocol::P80C166;
        c.model.statusFormat = StatusFormat::Bits32;
        emu = std::make_unique<ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
        // The parameter st is the controller's state and hides the fixture member of the same name
        // inside this lambda.
        emu->withState([&](ControllerState& st) {
            for (const char* l : kMsp)
                st.mspLines.push_back(QByteArray(l));
            // The controller's first line carries the CRC of the listing as five digits with
            // leading zeros, while the file has KELPI and blanks. The first test still expects the
            // lines to be reported as equal.
            st.mspLines[0] = "KELP" + QByteArray::number(emulatorCrc(listing)).rightJustified(5, '0');
        });
        // These addresses come back in the frames low byte first: 0x0400 appears as "00 04".
        visu.addresses.BalkenAnz_adr[0] = 0x0400;
        visu.addresses.GrafikAnz_adr[0] = 0x0500;
    }
    bool until(const std::function<bool()>& f, int ms = 10000) { return spin(f, ms); }
    // Takes a copy through withState because the emulator's thread keeps changing the original.
    // Two calls can return different moments, so values that belong together should come from one
    // copy.
    ControllerState state()
    {
        ControllerState s;
        emu->withState([&](ControllerState& x) { s = x; });
        return s;
    }
    int count(int code)
    {
        // The local copy is needed: begin() and end() must belong to the same vector, and each
        // state() call returns a new one.
        const std::vector<int> c = state().commands;
        return static_cast<int>(std::count(c.begin(), c.end(), code));
    }
    void startPolling()
    {
        ASSERT_TRUE(link.start(LinkContext::Visualisation));
        // A state read sends 21 requests of code 0x74, as the first test counts, so a 22nd
        // together with kzVisuGet is taken as the sign that cyclic polling has begun. The count
        // covers everything since the emulator started.
        ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && count(0x74) >= 22; }));
    }

    PtyPair pair;
    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    RecordingSlaveStateDialog states;
    MspFile msp;
    Ops80C166 ops;
    MsLink link;
    TranslatedProgram program;
    std::unique_ptr<ControllerEmulator> emu;
};

} // namespace

TEST_F(Line80C166, TheStateReadWithEqualAndDifferingLines)
{
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(count(0x74), 21);
    EXPECT_EQ(count(0x84), 1);
    ASSERT_EQ(states.shown.size(), 1u);
    EXPECT_EQ(states.shown[0].msplbl, mspComparisonText(true));
    // Changes one line in the controller alone; the file keeps 10000. In the dialog column 0 then
    // shows the controller's value and column 1 the file's.
    emu->withState([](ControllerState& s) { s.mspLines[3] = "00500"; });
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    ASSERT_EQ(states.shown.size(), 2u);
    EXPECT_EQ(states.shown[1].msplbl, mspComparisonText(false));
    EXPECT_EQ(states.shown[1].mspRows[4][0], QStringLiteral("00500"));
    EXPECT_EQ(states.shown[1].mspRows[4][1], QStringLiteral("10000"));
}

TEST_F(Line80C166, PollingWithRequestsAndAValueSet)
{
    startPolling();
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("Create")));
    ASSERT_FALSE(state().infoCommands.empty());
    EXPECT_EQ(hex(state().infoCommands.back().left(2)), "00 04");
    // The values of a status reply reach the visualisation.
    emu->withState([](ControllerState& s) { s.curves[0] = 123456; s.bars[1] = -7; });
    // Curve index 0 of the controller is curve 1 in the recorded course. The count test comes
    // first so that waiting does not insert an empty entry through operator[].
    ASSERT_TRUE(until([&] { return visu.course.count({g.MSring, 1}) && visu.course[{g.MSring, 1}] == 123456; }));
    EXPECT_EQ(g.Ausgfeld_B[1], -7);
    // Halt, start and a value.
    st.VisuZuStand = vzStop;
    // Besides the effect in the controller, the return to kzVisuGet is awaited, so the next
    // request is posted while the link is polling again.
    ASSERT_TRUE(until([&] { return state().runState == 0 && count(0x22) == 1 && st.Komuzustand == kzVisuGet; }));
    st.VisuZuStand = vzStart;
    ASSERT_TRUE(until([&] { return state().runState == 1 && st.Komuzustand == kzVisuGet; }));
    g.AusgModus = 0;
    g.Sendindex = 1;
    // The value goes out in steps of 1/1024: -2.5 * 1024 = -2560, which is 0xF600 as 16 bits and
    // "00 f6" on the wire. Sendindex 1 moves the address by one two-byte word, from 0x0500 to
    // 0x0502.
    visu.values.XXZeitWert = -2.5;
    st.VisuZuStand = vzSetWert;
    ASSERT_TRUE(until([&] { return state().setCommands.size() == 1 && st.Komuzustand == kzVisuGet; }));
    EXPECT_EQ(hex(state().setCommands[0]), "02 05 00 f6");   // 0x0500 + 2, -2560
    st.VisuZuStand = vzClose;
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("Close")));
}

TEST_F(Line80C166, TheCourseTheProtocolAndAThreeBlockBackup)
{
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v arj >/dev/null")}) != 0)
        GTEST_SKIP() << "arj is not installed";
    // QFile::copy does not overwrite, so none of these names may already have been written by
    // SetUp.
    for (const char* n : {"PRUEF.DDT", "PELK.PR1", "PELK.PR2", "PRUEF.ko0", "PRUEF.ko1", "PRUEF.ko2", "PRUEF.ko3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DDC_TEST_DATA "/protocol/") + QString::fromLatin1(n), dir.file(QString::fromLatin1(n))));
    std::vector<std::array<std::int32_t, 8>> pts(32);
    // Curve 0 rises by 3 per point, so the last of the 32 points holds 93. The visualisation
    // counts points and curves from 1 and finds it under {32, 1}.
    for (int p = 0; p < 32; ++p)
        pts[static_cast<std::size_t>(p)][0] = p * 3;
    emu->withState([&](ControllerState& s) {
        s.course = coursePoints80C166(pts);
        s.protocolImage = readAll(QStringLiteral(DDC_TEST_DATA "/protocol/controller.img"));
        s.backupBlocks = {pattern(32768, 1), pattern(32768, 2), pattern(32768, 3)};
    });
    msp.ReadMSP();
    startPolling();
    st.VisuZuStand = vzVollGrafik;
    // Opening the viewer marks the end of the course read; polling rests until the lines below
    // restart it by hand.
    ASSERT_TRUE(until([&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); }));
    EXPECT_EQ((visu.course[{32, 1}]), 31 * 3);
    // The viewer's close resumes polling.
    link.main.Komuzustand = kzVisuGet;
    link.select_command(GetCommand32);

    // An empty optional means that the read is still running, which a plain bool could not tell
    // from a read that failed.
    std::optional<bool> done;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { done = w; });
    visu.values.Dateiname1 = dir.file("PRUEF.P1");
    st.VisuZuStand = vzProtokoll;
    ASSERT_TRUE(until([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(dir.read("PRUEF.P1"), readAll(QStringLiteral(DDC_TEST_DATA "/protocol/expected.P1")));
    EXPECT_EQ(dir.read("PRUEF.ko0"), readAll(QStringLiteral(DDC_TEST_DATA "/protocol/expected.ko0")));
    // The file was copied in at the start, so its absence shows that the protocol read removed it.
    EXPECT_FALSE(QFile::exists(dir.file("PRUEF.ko2")));

    // Without the reset the wait for the backup would return at once with the protocol's result.
    done.reset();
    visu.values.Dateiname1 = dir.file("PRUEF.C1");
    visu.values.blockanz = 3;
    st.VisuZuStand = vzBackup;
    ASSERT_TRUE(until([&] { return done.has_value(); }, 30000));
    EXPECT_TRUE(*done);
    TempDir out;
    QProcess arj;
    arj.start(QStringLiteral("arj"), {QStringLiteral("e"), QStringLiteral("-i"), QStringLiteral("-y"), dir.file("PRUEF.C1"), out.path()});
    ASSERT_TRUE(arj.waitForFinished(20000));
    EXPECT_EQ(arj.exitCode(), 0);
    for (int k = 1; k <= 3; ++k) {
        // The files are numbered backwards: block 1 is in PRUEF.I3 and block 3 in PRUEF.I1. Each
        // file has 131072 bytes, four times the block size, and the block fills its first quarter.
        const QByteArray f = out.read(QStringLiteral("PRUEF.I") + QString::number(4 - k));
        ASSERT_EQ(f.size(), 131072) << k;
        EXPECT_EQ(f.left(32768), pattern(32768, k)) << k;
    }
    EXPECT_EQ(st.Komuzustand, kzVisuGet);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(Line80C166, FirmwareFramesOnTheWire)
{
    // The firmware window's own port on the same line (the link is not open).
    g.Param1 = 0;
    LinkSettings s;
    s.comDevices[0] = pair.a();
    Firmware80C166 fw(g, s, [](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
    fw.timing().setScale(0.01);
    // Intel HEX: a type 02 record sets the segment, a type 00 record carries data, and type 01
    // ends the file. Each checksum brings the sum of the record's bytes to zero modulo 256; the
    // first record sums to 04, hence FC.
    QByteArray base = ":020000020000FC\r\n";
    base += ":04400000DEADBEEF84\r\n";
    base += ":00000001FF\r\n";
    // Segment 1000H times 16 gives 10000H, and the record's offset 8000H makes 18000H, the address
    // of the two library bytes.
    const QByteArray library = ":020000021000EC\r\n:02800000123438\r\n:00000001FF\r\n";
    fw.Hexfileedit1 = dir.write("ddc2181.hex", base);
    fw.Hexfileedit2 = dir.write("main.hex", library);
    fw.FormShow();
    fw.fwkonvBtnClick();
    ASSERT_TRUE(fw.BitBtn1) << dialogs.texts().join("|").toStdString();
    fw.BitBtn1Click();
    // The buttons mirror the progress: the first transfer ends when the second button is released
    // and the first is locked, and the library may be sent from then on.
    ASSERT_TRUE(until([&] { return fw.BitBtn2 && !fw.BitBtn1; }, 20000)) << dialogs.texts().join("|").toStdString();
    fw.BitBtn2Click();
    ASSERT_TRUE(until([&] { return !fw.BitBtn2; }, 20000)) << dialogs.texts().join("|").toStdString();
    const ControllerState c = state();
    ASSERT_EQ(c.codeFrames.size(), 3u);
    EXPECT_EQ(c.codeFrames[0].size(), 16383);
    EXPECT_EQ(hex(c.codeFrames[0].mid(5, 4)), "de ad be ef");   // 4000H is the first byte sent
    EXPECT_EQ(c.codeFrames[1].size(), 16383);
    EXPECT_EQ(c.codeFrames[2].size(), 14359);
    ASSERT_EQ(c.firmwareFrames.size(), 1u);
    EXPECT_EQ(c.firmwareFrames[0].size(), 32766);
    EXPECT_EQ(hex(c.firmwareFrames[0].mid(5, 2)), "12 34");      // 18000H
    // The last command is the library frame itself, so the stop is looked for one place before it.
    EXPECT_EQ(c.commands.end()[-2], 0x22);                       // the stop before the library
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    fw.FormClose();
}

TEST_F(Line80C166, EveryRequestAndTheValueTable)
{
    visu.table.tabfile_geladen = true;
    visu.table.anzahlzeilen = 3;
    // Column 0 holds the limits that the 8th bar is compared with, and column 1 the values to be
    // sent.
    visu.table.columns[0] = {0, 10, 20};
    visu.table.columns[1] = {7, 8, 9};
    CRefListType first;
    first.HexAdr = 0x0600;
    program.VerbList[0].CRefadr.push_back(first);
    startPolling();
    struct Case { TVisuZustand request; std::uint8_t view; std::vector<int> sent; };
    // Each row names the request, the view it is posted in and the command codes that must follow
    // in this order. The rows share one controller, so stop comes before start, and start leaves
    // the table's sending switched on for the check after the loop.
    const Case cases[] = {
        {vzStop, 0, {0x22}},          {vzStart, 0, {0x00, 0x11}}, {vzWeiter, 0, {0x00, 0x33}}, {vzLGChange, 0, {0x00}},
        {vzPageChange, 2, {0x00}},    {vzSetVar, 2, {0x00}},      {vzZeitverlauf, 1, {0x00}},  {vzTechnologie, 0, {0x00}},
        {vzBalken, 2, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.request));
        g.AusgModus = c.view;
        const std::size_t before = state().commands.size();
        st.VisuZuStand = c.request;
        // vzNone shows that the request was taken. The two extra commands leave room for a status
        // request already under way and one after the sequence. For vzStart with 30 commands
        // before, at least 34 must have arrived.
        ASSERT_TRUE(until([&] {
            const std::vector<int> all = state().commands;
            return st.VisuZuStand == vzNone && st.Komuzustand == kzVisuGet && all.size() >= before + c.sent.size() + 2;
        }));
        // A status request may have been on its way when the request was posted.
        const std::vector<int> all = state().commands;
        auto at = all.begin() + static_cast<std::ptrdiff_t>(before);
        while (at != all.end() && *at == 0x74)
            ++at;
        // Guards the range built below, which would otherwise run past the end of the list.
        ASSERT_GE(all.end() - at, static_cast<std::ptrdiff_t>(c.sent.size()));
        EXPECT_EQ(std::vector<int>(at, at + static_cast<std::ptrdiff_t>(c.sent.size())), c.sent);
    }
    // The start switched the table's sending on: the 8th bar at 15 passes two rows.
    emu->withState([](ControllerState& s) { s.bars[7] = 15 * 65536; });
    ASSERT_TRUE(until([&] { return state().setCommands.size() == 1; }));
    // With the bar at 15, the limits 0 and 10 are passed and 20 is not. One command goes out, with
    // the third value, 9, unscaled and low byte first, to 0x0600 + 2.
    EXPECT_EQ(hex(state().setCommands[0]), "02 06 09 00");
    // The course viewer pauses polling.
    st.VisuZuStand = vzGetWert;
    ASSERT_TRUE(until([&] { return visu.calls.contains(QStringLiteral("openCourseViewer 0")); }));
}

TEST_F(Line80C166, TimeoutsWithScriptedAnswers)
{
    // The state read: no answer to the first request, "Nein".
    emu->pushFault({Fault::NoReply, 0, 0});
    dialogs.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(link.start(LinkContext::StateRead));
    ASSERT_TRUE(until([&] { return !link.isOpen(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::stateReadTimeout()});
    EXPECT_TRUE(states.shown.empty());
    // Polling: the error panel and the address information, then polling again.
    dialogs.clear();
    startPolling();
    // The starting count is kept because the visualisation start has already sent its own address
    // information; the time-out must add exactly one.
    const int infos = count(0x00);
    emu->pushFault({Fault::NoReply, 0, 0});
    ASSERT_TRUE(until([&] { return link.errorPanel().visible && link.errorPanel().tag == 4; }));
    ASSERT_TRUE(until([&] { return count(0x00) == infos + 1 && st.Komuzustand == kzVisuGet; }));
    // A protocol read without an answer: "Ja" reads again and writes the file.
    emu->withState([](ControllerState& s) { s.protocolImage = QByteArray(32768, '\x05'); });
    std::optional<bool> done;
    QObject::connect(&ops, &Ops80C166::readFinished, [&](bool w) { done = w; });
    dialogs.answers = {ddc::MsgButton::Yes};
    visu.values.Dateiname1 = dir.file("ZWEI.P1");
    // The handler runs on the emulator's thread, hence the atomic, and shares ownership so that
    // the counter lives as long as the handler. A pushed fault strikes the next exchange, which
    // could be a status poll, so this one is tied to code 0x66.
    auto silent = std::make_shared<std::atomic<int>>(1);
    emu->withModel([silent](ControllerModel& m) {
        m.handler = [silent](const ReceivedFrame& f, ControllerState&) -> std::optional<QByteArray> {
            // fetch_sub returns the old value: the first protocol request sees 1 and gets an empty
            // answer, the second sees 0 and falls through to nullopt, the model's normal reply.
            // Other codes do not touch the counter.
            if (f.code == 0x66 && silent->fetch_sub(1) > 0)
                return QByteArray();   // the first protocol request gets no answer
            return std::nullopt;
        };
    });
    st.VisuZuStand = vzProtokoll;
    ASSERT_TRUE(until([&] { return done.has_value(); }, 20000));
    EXPECT_EQ(dialogs.texts(), QStringList{text80C166::readTimeout()});
    EXPECT_TRUE(*done);
    const QByteArray P = dir.read("ZWEI.P1");
    ASSERT_EQ(P.size(), 32768);
    // The controller's image is 0x05 throughout, yet the file is zero from byte 8200 on, so that
    // tail does not come from the controller.
    EXPECT_EQ(P.mid(45, 2400), QByteArray(2400, '\x05'));
    EXPECT_EQ(P.mid(8200), QByteArray(32768 - 8200, '\0'));
}

TEST_F(Line80C166, TheTransferEndsInPollingWithANewVisualisation)
{
    dir.write("PRUEF.DDC", pattern(3000, 1));
    dir.write("PRUEF.VAR", pattern(1771, 2));
    ASSERT_TRUE(link.start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(until([&] { return st.Komuzustand == kzVisuGet && count(0x00) == 1 && count(0x74) > 21; }, 20000));
    const QByteArray up = state().lastUpload;
    // The upload has 5 bytes in front, then the program from offset 5, the variables from 3019 and
    // the parameter file from 3480. Of the 1771 variable bytes the first 461 are sent. The frame
    // is 7 bytes longer than L.
    const int L = 3000 + 14 + 461 + static_cast<int>(dir.read("PRUEF.msp").size()) + 5;
    ASSERT_EQ(up.size(), L + 7);
    EXPECT_EQ(up.mid(5, 3000), pattern(3000, 1));
    EXPECT_EQ(up.mid(5 + 3000 + 14, 461), pattern(1771, 2).left(461));
    EXPECT_EQ(up.mid(5 + 3000 + 14 + 461, static_cast<int>(dir.read("PRUEF.msp").size())), dir.read("PRUEF.msp"));
    EXPECT_TRUE(visu.calls.contains(QStringLiteral("Create")));
    EXPECT_EQ(state().runState, 0);   // line 9 "0": the controller is not restarted
}
