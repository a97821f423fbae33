// "M-S Einstellungen senden" up to the hand-over to the link, and the shipped target table.

#include "tests/codegen/codegen_fixture.h"

#include "common/fileio.h"
#include "zeptor/project/projectconfig.h"
#include "zeptor/codegen/defaulttargets.h"
#include "zeptor/codegen/sendroad.h"

using namespace zeptor;
using namespace zeptor::test;

// Puts the globals into the state left by a simulation and writes the golden program as MAIN.DDT.
// A test that finds master-slave mode afterwards therefore knows that the road itself switched to
// it.
class SendRoad : public CodeGenTest {
protected:
    SendRoad()
    {
        // The state the menu command finds: the last run was a simulation.
        g.SIMKey = 'S';
        g.process_flg = SIM;
        g.TransErrFlg = false;
        put("MAIN.DDT", kGoldenProgram);
    }
    // Member initialisers run before the constructor body, so the road is built before the globals
    // above are set. It has to work with the values they hold when it is called, which tests also
    // change later.
    SendSettingsRoad road{g, tr, cg};
};

TEST_F(SendRoad, TranslatesForTheControllerAndGenerates)
{
    int merged = 0;
    // The callback is called inside run(), once, and the mode must already be switched by then.
    EXPECT_TRUE(road.run([&] {
        EXPECT_EQ(g.process_flg, MS);   // the libraries are merged in master-slave mode
        ++merged;
    }));
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(g.SIMKey, 'M');
    EXPECT_EQ(g.process_flg, MS);
    EXPECT_FALSE(g.TransErrFlg);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(side(".DDC").size(), 91);
    EXPECT_TRUE(exists(".REF"));
}

TEST_F(SendRoad, WithoutCodeGenerationNothingHappens)
{
    // This switch is tested before anything else is done. The mode stays at simulation, the
    // callback is not called, the translator stays idle and the old image is kept; the message and
    // the error flag are the only traces.
    g.CGen_aktiv = 0;
    dir.write("MAIN.DDC", "old image");
    bool merged = false;
    EXPECT_FALSE(road.run([&] { merged = true; }));
    EXPECT_FALSE(merged);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung "
                                                             "(Implementierung) f\u00fcr Zielsystem eingeschaltet.")});
    EXPECT_EQ(dialogs.messages[0].icon, ddc::MsgIcon::Warning);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(g.SIMKey, 'S');
    EXPECT_EQ(g.process_flg, SIM);
    EXPECT_EQ(tr.status(), TranslationStatus::Idle);
    EXPECT_EQ(side(".DDC"), QByteArray("old image"));
}

TEST_F(SendRoad, InTwoHalvesAroundTheDialogsTranslation)
{
    // run() does the whole way in one call, while a dialog that steps the translation itself calls
    // begin() before it and afterTranslation() with the final status behind it.
    ASSERT_TRUE(road.begin());
    // The first half leaves the error flag set, although no translation step has run yet.
    EXPECT_TRUE(g.TransErrFlg);
    ASSERT_TRUE(tr.begin());
    // step() returns true as long as there is work left, so the loop needs no body.
    while (tr.step()) {
    }
    // Switched off while the translation ran: the warning, no generation.
    g.CGen_aktiv = 0;
    EXPECT_FALSE(road.afterTranslation(tr.status()));
    EXPECT_EQ(dialogs.texts(), QStringList{SendSettingsRoad::notPossibleText()});
    EXPECT_FALSE(exists(".DDC"));
    g.CGen_aktiv = 1;
    dialogs.clear();
    // The refusal above used nothing up: the same status passed again, with generation switched
    // on, now writes the image.
    EXPECT_TRUE(road.afterTranslation(tr.status()));
    EXPECT_TRUE(exists(".DDC"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SendRoad, AFailedTranslationGeneratesNothing)
{
    put("MAIN.DDT", "EING;A;0.5\nP;40\nENDE;0.1\nSTOP\n");   // 40 is beyond the controller's range
    dir.write("MAIN.DDC", "old image");
    EXPECT_FALSE(road.run());
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Fehler 25:Zahl zu gro\u00df (Betrag > 31.999 !!)")});
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(side(".DDC"), QByteArray("old image"));   // the generator never ran
    // A cancelled translation is refused without a message of its own, so the count stays at the
    // one from the failed run.
    EXPECT_FALSE(road.afterTranslation(TranslationStatus::Cancelled));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SendRoad, AFailedGenerationLeavesNoImage)
{
    // The target takes one function and the program below has two. The translation succeeds, and
    // the generator is the one to refuse.
    use(relTarget(), 1);
    put("MAIN.DDT", "EIDA;1\nENDE;1\nEIDA;2\nENDE;1\nSTOP\n");
    dir.write("MAIN.DDC", "old image");
    EXPECT_FALSE(road.run());
    EXPECT_EQ(dialogs.texts(), QStringList{"Das Programm hat 2 Reglerfunktionen, das Zielsystem nimmt nur 1 auf."});
    // Unlike after a failed translation, the old image is gone, so it cannot be taken for the
    // result of this run.
    EXPECT_FALSE(exists(".DDC"));
}

TEST(TargetTable, TheShippedTableLoadsAndGenerates)
{
    const ddc::Bytes table = defaultTargetTable();
    // The table is a plain row of ten records of fixed size, without room for a header.
    ASSERT_EQ(table.size(), 10 * TZielSystType::kSize);
    // The build installs exactly this table beside the programs.
    const auto installed = ddc::readFileBytes(QStringLiteral(DDC_COD_FILE));
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(*installed, table);

    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dialogs;
    Pelk1glb g;
    // The table is written byte for byte and loaded through the normal configuration code, so the
    // loop below uses targets as a program would read them.
    g.optiDatDir = dir.write("ddc.cod", QByteArray(reinterpret_cast<const char*>(table.data()), static_cast<qsizetype>(table.size())));
    ProjectConfig(g).OpenCodeFile();
    ASSERT_EQ(g.ZielSystLen(), 10);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(g.ZielSyst[0].displayName(), "80C166_10");
    EXPECT_EQ(g.ZielSyst[9].displayName(), "ADSP2191_1");   // the target of a new project

    // Every target generates the golden program; its size follows from the widths.
    g.CurrentDir = dir.path();
    g.Simfile = dir.write("MAIN.DDT", QByteArray(kGoldenProgram).replace("\n", "\r\n"));
    // This test runs without the CodeGenTest fixture and sets the mode, the generation switch and
    // the function limit itself, before the translator runs.
    g.SIMKey = 'M';
    g.process_flg = MS;
    g.CGen_aktiv = 1;
    g.OptioMaxRegFkt = 10;
    Translator tr(g);
    // One translation serves all targets; the loop only exchanges the target and generates again
    // from the same program.
    ASSERT_EQ(tr.run(), TranslationStatus::Succeeded);
    TCodeGenerator cg(g, tr.program());
    for (const TZielSystType& t : g.ZielSyst) {
        SCOPED_TRACE(t.name);
        // An empty text means that the target has passed the check.
        EXPECT_EQ(checkTarget(t), QString());
        g.basisFlg = t;
        for (CRefListType& e : tr.program().verb(1).CRefadr)
            e.HexSymb = "-";   // addresses of this target, not of the one before
        ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
        const int r = realSize(t.Realf);
        // Summed over all parts, the real size r counts five times. With otherwise equal widths, a
        // target with six-byte reals thus needs 5 x 4 = 20 bytes more than one with two-byte
        // reals.
        const int size = 10 * t.JMPCoden + 50 * t.Adrn + 60 + 2 * t.NUARN                // connection part
                         + 8 * (t.CallCoden + t.ModulAdrn) + t.RetCoden + t.Adrn          // calls, return
                         + 2 * r + (3 * t.Pointern + 3 * t.Integern + 2 * r + 2 * t.Integern) // symbols, parameters
                         + r;                                                             // working value
        EXPECT_EQ(static_cast<int>(cg.image().bytes.size()), size);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    }
}
