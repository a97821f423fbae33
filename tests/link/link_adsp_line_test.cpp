// The ADSP 2191 operations through a real QSerialPort on a socat pseudo-terminal pair against the
// controller emulator on its own thread, both directions paced at 115200 baud: state read, the
// visualisation and its requests, the course read, the program transfer, a protocol read to its
// table, erasing, the scaling write and read with the real archiver, both firmware ways with the
// byte order and the waits between the steps, and time-outs on the line.
#include "zeptor/link/flashactions.h"
#include "zeptor/link/opsadsp.h"
#include "zeptor/link/protocolcsv.h"
#include "zeptor/link/serialtransport.h"

#include "common/archiver.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "common/inifile.h"

#include "controller_emulator.h"
#include "link_fakes.h"
#include "recording_state_dialog.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

const QString kFixtures = QStringLiteral(DDC_FIXTURES "/protocols/");

// Builds link, operations and emulator anew for each test. Members are destroyed in reverse order
// of declaration: the emulator first, then ops, which refers to the link, then the link, which
// refers to g, st and ui. The three pointers must therefore stay below the objects they use.
class AdspLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can use link, ops
        // and emu without checking them.
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        g.CGen_aktiv = 1;
        g.Proz_Typ = 1;
        g.Param2 = 11;   // 115200
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("T.DDT");
        g.LastProtokoll = g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        link = std::make_unique<MsLink>(g, st, ui);
        ops = std::make_unique<AdspOperations>(*link);
        LinkSettings s;
        s.comDevices[0] = pair.a();
        link->setSettings(s);
        link->setSerialFactory([](const QString& d, std::uint32_t b) { return std::make_unique<SerialTransport>(d, b); });
        link->setVisualisation(&visu);
        link->setOperationsAdsp(ops.get());
        link->setClock([] { return QDateTime(QDate(2025, 11, 30), QTime(23, 59, 58)); });
        link->timing().setScale(0.05);
        ops->setStateDialog(&stateDialog);
        // These numbers pair with the status bytes set below: IO#12 with adspStatus[1] = 12, FW#3
        // with adspStatus[6] = 3. Changing one side alone makes the state read report a
        // difference.
        dir.write("T.DDT", "IO#12 Peripherie\r\nAW#3 Anwendung\r\nFW#3 Firmware\r\nENDE\r\n");
        image = pseudoRandomBytes(1000, 1);
        dir.write("T.DDC", image);
        EmulatorConfig c;
        c.model.protocol = Protocol::Adsp2191;
        c.baud = 115200;
        emu = std::make_unique<ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
        emu->withState([&](ControllerState& st) {
            st.adspStatus = {0, 12, 0, 0, 0, 0, 3, 1};
            const std::uint16_t crc = emulatorCrc(image);   // 1000 bytes: whole units
            // The CRC of T.DDC, low byte first, makes the controller report the very program that
            // lies on disk. Inside this lambda st is the controller's state, not the fixture's
            // member.
            st.adspStatus[4] = static_cast<std::uint8_t>(crc & 0xFF);
            st.adspStatus[5] = static_cast<std::uint8_t>(crc >> 8);
        });
    }
    std::vector<int> codes()
    {
        std::vector<int> c;
        emu->withState([&](ControllerState& s) { c = s.commands; });
        return c;
    }
    // Copies through withState because the emulator runs on its own thread. The result is a
    // snapshot, so a wait has to call state() again on each pass.
    ControllerState state()
    {
        ControllerState copy;
        emu->withState([&](ControllerState& s) { copy = s; });
        return copy;
    }
    bool closed(int ms = 20000)
    {
        return spin([&] { return !link->isOpen(); }, ms);
    }
    // nth counts from 1 and goes down only for entries that contain the text, because && stops at
    // the others. The result is -1 when there is no such entry.
    double noteTime(const QString& text, int nth = 1)
    {
        for (const LogEntry& e : emu->log())
            if (e.text.contains(text) && --nth == 0)
                return e.ms;
        return -1;
    }
    // The comma belongs to the search text: without it, code 1 would also match the entries of
    // code 11.
    double frameTime(int code, int nth = 1)
    {
        return noteTime(QStringLiteral("frame code %1,").arg(code), nth);
    }

    PtyPair pair;
    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    RecordingStateDialog stateDialog;
    std::unique_ptr<MsLink> link;
    std::unique_ptr<AdspOperations> ops;
    std::unique_ptr<ControllerEmulator> emu;
    QByteArray image;
};

} // namespace

TEST_F(AdspLine, StateReadWithTheClockTheIdentifiersAndTheFatalBits)
{
    emu->withState([](ControllerState& s) {
        // 0x21 is bits 0 and 5, which must come out as the first and the last of the six fatal
        // flags.
        s.adspStatus[3] = 0x21;
        s.adspStatus[6] = 4;   // another firmware
    });
    ASSERT_TRUE(link->start(LinkContext::StateRead));
    EXPECT_EQ(st.Komuzustand, kzTimeSet);
    ASSERT_TRUE(spin([&] { return ui.fatal; }, 5000));   // red while the fatal state is known
    ASSERT_TRUE(closed());
    EXPECT_EQ(codes(), (std::vector<int>{16, 1}));
    // Behind the first byte the fixed clock of SetUp follows in BCD: second 58, minute 59, hour
    // 23, weekday 01 for Sunday, day 30, month 11, year 25.
    EXPECT_EQ(hex(state().clock), "80 58 59 23 01 30 11 25");
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    const AdspStateReport& r = stateDialog.shown[0];
    EXPECT_EQ(r.fatal, (std::array<bool, 6>{true, false, false, false, false, true}));
    EXPECT_EQ(r.lblCRCStimmt, adsptext::kFirmwareDiffers);
    EXPECT_FALSE(r.imgFW);
    EXPECT_TRUE(r.imgIO);
    EXPECT_TRUE(r.clockSet);
    EXPECT_FALSE(ui.fatal);   // the link is closed again
}

TEST_F(AdspLine, VisualisationRequestsCourseAndTransfer)
{
    g.MSSTART = true;
    visu.addresses.BalkenAnz_adr[0] = 0x0400;
    emu->withState([](ControllerState& s) {
        s.visuBars[0] = 0x12345678;
        s.visuCurves[15] = -1;
        s.graphPointer = 5;
        s.course = QByteArray(16384, '\0');
        // Two bytes per channel, low byte first, put channel 2 of the first point at bytes 2 and
        // 3. The 0x0010 stored there must arrive as 0x10 * 65536 = 1048576.
        s.course[2] = 0x10;   // point 1, channel 2
    });
    ASSERT_TRUE(link->start(LinkContext::Visualisation));
    ASSERT_TRUE(spin([&] { return st.Komuzustand == kzVisuGet; }, 5000));
    ASSERT_TRUE(spin([&] { return g.Ausgfeld_B[0] == 0x12345678; }, 5000));
    EXPECT_EQ((visu.course[{g.MSring, 16}]), -1);
    // Requests go one at a time. One is done when VisuZuStand is back at vzNone and the link polls
    // again; setting the next one earlier would overwrite a request still pending.
    for (TVisuZustand r : {vzStop, vzStart, vzWeiter, vzSetWert, vzSetLG}) {
        SCOPED_TRACE(static_cast<int>(r));
        g.AusgModus = 1;
        g.Sendindex = 1;
        visu.values.XXBalkenWert = 0x01000000;
        st.VisuZuStand = r;
        ASSERT_TRUE(spin([&] { return st.VisuZuStand == vzNone && st.Komuzustand == kzVisuGet; }, 5000));
    }
    ASSERT_TRUE(spin([&] { return state().lgCommands.size() == 1; }, 5000));
    EXPECT_EQ(hex(state().setCommands.back()), "00 00 00 02 00 00 00 01");
    // The course: 16 KB at 115200 baud, the gauge following.
    st.VisuZuStand = vzVollGrafik;
    // The message marks the end of the course. At ten line bits per byte 115200 baud carries 11520
    // bytes a second, so 16384 bytes take about 1.4 s.
    ASSERT_TRUE(spin([&] { return !dialogs.messages.empty(); }, 10000));
    EXPECT_EQ((visu.course[{1, 2}]), std::int64_t(0x10) * 65536);
    EXPECT_GE(ui.gaugeSteps.size(), 5u);
    st.VisuZuStand = vzClose;
    ASSERT_TRUE(closed());
    EXPECT_TRUE(visu.calls.contains("Close"));

    // The transfer: the controller then reports the CRC of what it took.
    dir.write("T.DDC", pseudoRandomBytes(3003, 9));
    ASSERT_TRUE(link->start(LinkContext::ProgramTransfer, true));
    ASSERT_TRUE(spin([&] { return st.Komuzustand == kzVisuGet; }, 10000));
    // Uploads are filled with zeros to a multiple of 8: 3003 + 5 = 3008. The 1000-byte image of
    // SetUp is 125 * 8 and needs no filling.
    QByteArray padded = pseudoRandomBytes(3003, 9) + QByteArray(5, '\0');
    EXPECT_EQ(state().lastUpload, padded);
    // After this transfer the link goes on polling instead of closing, so the test has to end it.
    link->closeLink();
}

TEST_F(AdspLine, AProtocolBecomesItsTableAndASectorIsErased)
{
    const QByteArray protocol = *ddc::readFile(kFixtures + "adsp_protocol1.image");
    dir.write("T.k1t", *ddc::readFile(kFixtures + "adsp.k1t"));
    // Cuts the image into four pieces of 16384 bytes for flash blocks 4 to 7, the ones
    // startProtocolRead(1) must fetch.
    emu->withState([&](ControllerState& s) {
        for (int b = 0; b < 4; ++b)
            s.flash[4 + b] = protocol.mid(b * 16384, 16384);
    });
    ddc::IniFile ini(dir.file("ZEPTOR.INI"));
    ops->setIni(&ini);
    ASSERT_TRUE(ops->startProtocolRead(1));
    ASSERT_TRUE(closed(30000));
    EXPECT_EQ(dir.read("protokoll/T_p2.csv"), *ddc::readFile(kFixtures + "adsp_K2.csv"));
    EXPECT_EQ(state().flashReads, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(dialogs.texts(), QStringList{kLabelFactorError});

    // Erasing works on whole sectors: block 6 lies in the sector that starts at block 4, so block
    // 5 disappears with it.
    ASSERT_TRUE(ops->startErase(ddc::flash::blockParam(6)));
    ASSERT_TRUE(closed());
    EXPECT_EQ(state().erasedSectors, std::vector<int>{4});
    EXPECT_EQ(state().flash.count(5), 0u);
}

TEST_F(AdspLine, TheScalingFilesGoIntoBlock96AndComeBackWithTheRealArchiver)
{
    if (QStandardPaths::findExecutable(QStringLiteral("arj")).isEmpty())
        GTEST_SKIP() << "arj is not installed";
    dir.write("skalin.ddt", "SKALIN 1\r\n");
    dir.write("W3_INTU.DDT", "W3 intu\r\n");   // found without regard to case
    ddc::ArchiverRunner runner;
    FlashActions actions(*ops, *link, runner);
    bool packed = false, sent = false;
    // The signal reports the end of packing, not of the transfer. The test therefore waits for
    // packed first and for the link to close after that.
    QObject::connect(&actions, &FlashActions::scalingPacked, [&](bool s) {
        packed = true;
        sent = s;
    });
    ASSERT_TRUE(actions.run(flashAction({9, 0, 0, 0, 0})));
    ASSERT_TRUE(spin([&] { return packed; }, 20000));
    ASSERT_TRUE(sent);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(QFile::exists(dir.file("T.f96")));   // written, confirmed, gone
    const QByteArray block = state().flash.at(96);
    EXPECT_EQ(state().flashMarkers.at(96), 0);
    const ddc::flash::Calibration c = ddc::flash::calibrationArchive(block + QByteArray(8, '\0'));
    ASSERT_EQ(c.status, ddc::flash::Calibration::Ok);
    EXPECT_EQ(block.size(), 16384);
    // Behind the archive the block must be zero up to byte 16380; the last four bytes are left out
    // of this comparison.
    EXPECT_EQ(block.mid(c.size, 16380 - c.size), QByteArray(16380 - c.size, '\0'));

    // Back: the block arrives as "Vom_Flash.f96"; the archive in it holds the two sources.
    int stored = 0;
    actions.setSkalierBauen([&] { ++stored; });
    ASSERT_TRUE(actions.run(flashAction({10, 0, 0, 0, 0})));
    ASSERT_TRUE(spin([&] { return stored == 1; }, 10000));
    EXPECT_TRUE(st.VonFlashAktionaus);
    const QByteArray back = dir.read("Vom_Flash.f96");
    EXPECT_EQ(back.left(16384), block);
    dir.write("kalib.arj", c.archive);
    // Listing the archive with arj shows that the bytes in the block are a readable archive with
    // both sources in it, not just that they came back unchanged.
    QProcess arj;
    arj.start(QStringLiteral("arj"), {QStringLiteral("l"), dir.file("kalib.arj")});
    ASSERT_TRUE(arj.waitForFinished(10000));
    const QString listing = QString::fromLocal8Bit(arj.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("skalin.ddt"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("W3_INTU.DDT"))) << listing.toStdString();
}

TEST_F(AdspLine, BothFirmwareWaysWithTheirOrderAndWaits)
{
    // At 0.2 the 500 ms wait becomes 100 ms and stands clear of the 20 ms tolerance used below; at
    // SetUp's 0.05 it would be 25 ms.
    link->timing().setScale(0.2);
    const QByteArray firmware = pseudoRandomBytes(4000, 3);
    QDir().mkpath(dir.file("FW"));
    dir.write("FW/binfile.ldr", firmware);
    emu->withState([](ControllerState& s) {
        s.firmwareLength = 4000;
        s.newFirmwareId = 7;
        // The first handshake is refused, so the link has to ask again and may start the stream
        // only after the OK.
        s.handshakeAnswers = {"NO", "OK"};
    });
    ASSERT_TRUE(ops->startFirmware(dir.file("FW/binfile.ldr")));
    ASSERT_TRUE(closed(30000));
    EXPECT_EQ(state().firmwareReceived, firmware);
    EXPECT_EQ(codes(), (std::vector<int>{3, 11, 1, 1}));
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].FirmwareAnwNrLabel, QStringLiteral("7"));
    // The waits: 1000 ms after the stop, 500 ms after the announcement, 6000 ms after the stream
    // (scaled by 0.2); 4000 bytes at 115200 baud take about 350 ms on the line.
    EXPECT_GE(frameTime(11) - frameTime(3), 200 - 20);
    EXPECT_GE(noteTime("handshake -> NO") - frameTime(11), 100 - 20);
    // 4000 / 11520 is 0.347 s. Less than 300 ms would mean the line was not paced, more than 1000
    // ms that the stream stalled on its way.
    const double streamed = noteTime("firmware stream complete") - noteTime("handshake -> OK");
    EXPECT_GE(streamed, 300);
    EXPECT_LE(streamed, 1000);
    EXPECT_GE(frameTime(1) - noteTime("firmware stream complete"), 1200 - 50);

    // The boot-loader way: the loader, then "binfile.ldr" beside it, blind, then the state read.
    const QByteArray loader = pseudoRandomBytes(700, 4);
    dir.write("FW/URLADEN.LDR", loader);
    emu->withState([](ControllerState& s) {
        // A fresh state drops what the first way left, so the checks below see just the second
        // one. The emulator's log is not part of it and runs on, which is why they ask for the
        // second frame 11 and the third "handshake -> OK".
        s = ControllerState();
        s.adspStatus = {0, 12, 0, 0, 0, 0, 3, 1};
        s.bootMode = true;
        s.loaderLength = 700;
        s.firmwareLength = 4000;
        s.newFirmwareId = 8;
    });
    stateDialog.shown.clear();
    ASSERT_TRUE(ops->startBootLoader(dir.file("FW/URLADEN.LDR")));
    ASSERT_TRUE(closed(30000));
    EXPECT_EQ(state().loaderReceived, loader);
    EXPECT_EQ(state().firmwareReceived, firmware);
    EXPECT_EQ(state().announcements, 1);
    ASSERT_EQ(stateDialog.shown.size(), 1u);
    EXPECT_EQ(stateDialog.shown[0].FirmwareAnwNrLabel, QStringLiteral("8"));
    EXPECT_GE(frameTime(11, 2) - noteTime("loader stream complete"), 1200 - 50);
    // Here the handshake comes no sooner than 1000 ms after the announcement, scaled to 200,
    // against 500 ms in the first way.
    EXPECT_GE(noteTime("handshake -> OK", 3) - frameTime(11, 2), 200 - 20);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AdspLine, TimeOutsOnTheLineAskAndTheAnswerDecides)
{
    // No answer to the state request: No ends the read.
    emu->withModel([](ControllerModel& m) { m.faults = {Fault{}, Fault{Fault::NoReply}}; });
    // The fault list is used up one entry per frame: the clock frame gets its reply, the state
    // request does not. The answer must be queued before the dialog asks for it.
    dialogs.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(link->start(LinkContext::StateRead));
    ASSERT_TRUE(closed());
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(stateDialog.shown.empty());
    // A flash block written and not answered: Yes sends it again, the block file is kept until the
    // restart is confirmed.
    QString why;
    // 20000 bytes do not fit into one flash block of 16384, so the write has to go on from block
    // to block.
    ASSERT_TRUE(ddc::flash::writeOutgoingBlocks(g.Simfile, pseudoRandomBytes(20000, 5), &why));
    st.Dateiindex = 100;
    st.cmd_Param = ddc::flash::blockParam(100);
    st.NurEinFlashBlock = false;
    // The fourth entry swallows one reply. In flashWrites 101 then stands twice, 100 and 102 once:
    // just the unanswered block is repeated, and the write goes on from there.
    emu->withModel([](ControllerModel& m) { m.faults = {Fault{}, Fault{}, Fault{}, Fault{Fault::NoReply}}; });
    dialogs.answers = {ddc::MsgButton::Yes};
    ops->startFlashWrite();
    ASSERT_TRUE(closed(30000));
    EXPECT_EQ(state().flashWrites, (std::vector<int>{100, 101, 101, 102}));
    EXPECT_FALSE(QFile::exists(dir.file("T.f101")));
}
