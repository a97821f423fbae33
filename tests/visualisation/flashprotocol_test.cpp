// The protocol command of the visualisation with an ADSP 2191 controller: the proposed name, the
// page's protocol and channels, and that a cancelled dialog or a page without protocols changes
// nothing.
#include "zeptor/visualisation/flashprotocol.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

// Sets up a controller session in which the command may post its read: master-slave mode, and
// Komuzustand at kzVisuGet. Both tests start from this state and then change one condition at a
// time.
class FlashProtocol : public ::testing::Test {
protected:
    FlashProtocol()
    {
        g.Proz_Typ = 1;
        g.process_flg = MS;
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("T.DDT");
        g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        main.Komuzustand = kzVisuGet;
    }
    // Fixed so that the proposed names can be compared literally. 030520241407 is month, day,
    // year, hour and minute; the 9 seconds do not appear.
    const QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    TranslatedProgram prog;
    // Built from g, main and prog, so those three must stay declared above it: members are
    // constructed in declaration order.
    Visualis v{g, main, prog};
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FlashProtocol, EachPageReadsItsProtocolAndPageSixAllOfThem)
{
    struct Case {
        int page;
        int block, protocol;
        std::array<bool, 5> prot;   // after the command, starting from all set
        const char* name;
    };
    // Pages 2 to 5 clear the entry at index page - 1, and page 1 leaves all five set. Page 6
    // shares block 0 and protocol 0 with page 1 but takes the K5 name.
    const Case cases[] = {
        {1, 0, 0, {true, true, true, true, true}, "030520241407_K1.csv"},
        {2, 4, 1, {true, false, true, true, true}, "030520241407_K2.csv"},
        {3, 8, 2, {true, true, false, true, true}, "030520241407_K3.csv"},
        {4, 248, 3, {true, true, true, false, true}, "030520241407_K4.csv"},
        {5, 252, 4, {true, true, true, true, false}, "030520241407_K5.csv"},
        {6, 0, 0, {false, true, true, true, true}, "030520241407_K5.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        v.tech.ZiffU = c.page;
        g.prot = {true, true, true, true, true};
        // Page 6 starts from all clear instead, so the four true entries in its row must have been
        // written by the command.
        if (c.page == 6)
            g.prot = {};
        // An accepted run overwrites this name and Komuzustand, so both are put back before each
        // page.
        g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        main.Komuzustand = kzVisuGet;
        // The chosen name differs from the proposed one, which lets the checks below tell them
        // apart: ADSP_ProtokollName takes the choice, ADSP_LastProtokoll the proposal.
        dialogs.files = {dir.file("wahl.csv")};
        ASSERT_TRUE(FlashProtoSpeichern(v, now));
        ASSERT_FALSE(dialogs.fileRequests.empty());
        const ddc::FileRequest& r = dialogs.fileRequests.back();
        EXPECT_EQ(r.caption, QStringLiteral("Protokoll - aus Flash auslesen"));
        EXPECT_EQ(r.fileName, dir.file("protokoll/") + c.name);
        EXPECT_TRUE(QFileInfo(dir.file("protokoll")).isDir());
        EXPECT_EQ(main.Dateiindex, c.block);
        EXPECT_EQ(main.ProtoNummer, c.protocol);
        // The block times 32, low byte first. Block 252 gives 8064 = 0x1F80, so the bytes are 0x80
        // and 0x1F.
        EXPECT_EQ(main.cmd_Param, (std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(c.block * 32 & 0xFF), static_cast<std::uint8_t>(c.block * 32 >> 8)}));
        EXPECT_EQ(g.prot, c.prot);
        EXPECT_EQ(main.Komuzustand, kzFlashLesen);
        EXPECT_TRUE(main.NurEinProtokoll && main.VonVisualisAus && g.zweites_Protokoll);
        EXPECT_EQ(main.ADSP_ProtokollName, dir.file("wahl.csv"));
        EXPECT_EQ(g.ADSP_LastProtokoll, dir.file("protokoll/") + c.name);
        EXPECT_EQ(main.Protokollzahl, 0);
    }
    // The next time the last protocol's directory is proposed.
    g.ADSP_LastProtokoll = QStringLiteral("/archiv/alt_K1.csv");
    EXPECT_EQ(flashProtocolProposal(g, 2, now), QStringLiteral("/archiv/030520241407_K2.csv"));
}

TEST_F(FlashProtocol, NothingChangesWithoutOkOnAPageWithProtocols)
{
    // No file is scripted up to the last case, which stands for a cancelled dialog.
    v.tech.ZiffU = 2;
    g.prot = {true, true, true, true, true};
    // Cancel.
    EXPECT_FALSE(FlashProtoSpeichern(v, now));
    EXPECT_EQ(g.ADSP_LastProtokoll, QStringLiteral("KEINES"));
    EXPECT_FALSE(g.zweites_Protokoll);
    EXPECT_EQ(g.prot, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(main.Komuzustand, kzVisuGet);
    // Page 7: no dialog at all.
    v.tech.ZiffU = 7;
    // Emptied so that a request left by the cancelled dialog cannot be taken for one from page 7
    // or from simulation.
    dialogs.fileRequests.clear();
    EXPECT_FALSE(FlashProtoSpeichern(v, now));
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_EQ(dialogs.texts().last(), flashprotocoltext::kWrongPage);
    // In simulation the command does nothing.
    v.tech.ZiffU = 1;
    g.process_flg = SIM;
    EXPECT_FALSE(FlashProtoSpeichern(v, now));
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_EQ(main.Komuzustand, kzVisuGet);
    // While the link is busy with something else the read is not posted.
    g.process_flg = MS;
    main.Komuzustand = kzVisuSetWert;
    // With a file ready, the refusal cannot come from a cancelled dialog, only from the busy link.
    dialogs.files = {dir.file("x.csv")};
    EXPECT_FALSE(FlashProtoSpeichern(v, now));
    EXPECT_EQ(main.Komuzustand, kzVisuSetWert);
    EXPECT_EQ(g.ADSP_LastProtokoll, QStringLiteral("KEINES"));
}
