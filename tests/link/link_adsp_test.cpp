// The steps of the ADSP 2191 type against the controller model in this process: state read with
// the identification check, visualisation start and the requests of the polling, the course read,
// the program transfer, flash write, read and erase, the time-outs and the firmware download.
#include "zeptor/link/opsadsp.h"

#include "common/flashblocks.h"
#include "zeptor/link/protocolcsv.h"
#include "zeptor/translator/programtables.h"

#include "controller_model.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

class RecordingStateDialog : public AdspStateDialog {
public:
    std::vector<AdspStateReport> shown;
    bool press = false;   // "Anwenderprogramm trotzdem übertragen ??"
    bool show(const AdspStateReport& r) override
    {
        shown.push_back(r);
        return press;
    }
};

/// The status bytes the model answers with: I/O 12, firmware 3 version 7, the program CRC `crc`.
std::array<std::uint8_t, 8> status(std::uint16_t crc, std::uint8_t io = 12, std::uint8_t fw = 3, std::uint8_t fatal = 0)
{
    return {0, io, 0, fatal, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), fw, 7};
}

/// A model transport that leaves its model behind when the link lets it go.
class KeptTransport : public ModelTransport {
public:
    KeptTransport(ModelConfig c, std::optional<ControllerModel>& kept, KeptTransport*& current)
        : ModelTransport(std::move(c)), kept_(kept), current_(current) {}
    ~KeptTransport() override
    {
        kept_ = model;
        if (current_ == this)
            current_ = nullptr;
    }

private:
    std::optional<ControllerModel>& kept_;
    KeptTransport*& current_;
};

class LinkAdsp : public ::testing::Test {
protected:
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
        link.timing().setScale(0.01);
        link.setVisualisation(&visu);
        link.setOperationsAdsp(&ops);
        ops.setStateDialog(&stateDialog);
        link.setSerialFactory([this](const QString&, std::uint32_t) -> std::unique_ptr<Transport> {
            auto t = std::make_unique<KeptTransport>(modelConfig, kept, current);
            t->model.state = initial;
            t->model.faults = faults;
            current = t.get();
            return t;
        });
        link.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        source(12, 3, 3);
        image = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 13);
        dir.write(QStringLiteral("T.DDC"), image);
        initial.adspStatus = status(imageCrc());
    }

    void source(int io, int awp, int fw)
    {
        dir.write(QStringLiteral("T.DDT"), QStringLiteral("IO#%1 Peripherie A\r\nAW#%2 Pruefstand\r\nFW#%3 Firmware B\r\nENDE\r\n")
                                               .arg(io).arg(awp).arg(fw).toLatin1());
    }
    /// The CRC the controller reports for our code image: over the image padded to 8 bytes.
    std::uint16_t imageCrc() const
    {
        QByteArray padded = image;
        padded.append(QByteArray((8 - padded.size() % 8) % 8, '\0'));
        return emulatorCrc(padded);
    }
    /// Runs the entry, takes the line's pacing away (the model is in this process) and waits
    /// until `done` holds, by default until the link has closed.
    bool run(const std::function<bool()>& entry, std::function<bool()> done = {}, int ms = 20000)
    {
        if (!entry())
            return false;
        link.BaudRate = 0;
        if (!done)
            done = [this] { return !link.isOpen(); };
        return spin(done, ms);
    }
    ControllerModel& controller() { return current ? current->model : *kept; }
    ControllerState& model() { return controller().state; }
    std::vector<int> codes() { return model().commands; }

    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    RecordingLinkUi ui;
    RecordingVisualisation visu;
    ScriptedDialogs dialogs;
    RecordingStateDialog stateDialog;
    MsLink link;
    AdspOperations ops;
    ModelConfig modelConfig;
    ControllerState initial;
    std::deque<Fault> faults;
    KeptTransport* current = nullptr;
    std::optional<ControllerModel> kept;
    QByteArray image;
};

} // namespace

// ---- State read ---------------------------------------------------------------------------------

TEST_F(LinkAdsp, AStateReadSetsTheClockThenShowsTheStateDialog)
{
    initial.adspStatus[3] = 0x21;
    ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
    EXPECT_EQ(codes(), (std::vector<int>{16, 1}));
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
    const Case cases[] = {
        {"program CRC", 12, 3, 3, 12, 3, true, crc, {}, {}, true, true, true},
        {"firmware", 12, 3, 3, 12, 4, false, adsptext::kFirmwareDiffers, {}, {}, false, true, true},
        {"I/O over firmware", 12, 3, 3, 13, 4, false, adsptext::kIoDiffers, {}, {}, false, false, true},
        {"application and firmware identifier", 12, 5, 3, 12, 3, false, {}, {}, adsptext::kPasstFalsch, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source(c.io, c.awp, c.fw);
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
    EXPECT_EQ(stateDialog.shown[0].lblSyntFalsch, adsptext::kSyntFalsch);
    EXPECT_EQ(stateDialog.shown[0].FW_Text, QStringLiteral("Kein g\u00fcltiger Eintrag in der DDC - Quelle"));
}

TEST_F(LinkAdsp, AWrongStateReplyAsksAndYesAsksAgain)
{
    // The clock reply is not examined; the state reply is, twice wrong: Yes, then No.
    faults = {Fault{}, Fault{Fault::WrongCrc}, Fault{Fault::CorruptByte, 3}};
    dialogs.answers = {ddc::MsgButton::Yes, ddc::MsgButton::No};
    ASSERT_TRUE(run([&] { return link.start(LinkContext::StateRead); }));
    EXPECT_EQ(codes(), (std::vector<int>{16, 1, 1}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Falsche Antwort bei der Zustandsermittlung.\r(")));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral(")\rNeuer Versuch?")));
    EXPECT_TRUE(stateDialog.shown.empty());
    EXPECT_EQ(st.Komuzustand, kzNone);
}
