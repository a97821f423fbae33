// Code generation as a whole: success or failure with exactly one message, no stale image after
// a failure, what a success leaves in the program, and what the translator dialog is shown.

#include "tests/codegen/codegen_fixture.h"

#include "common/real48.h"

#include <QDir>

using namespace zeptor;
using namespace zeptor::test;

namespace {

/// A target on which "EIDA;1" adds 11 bytes to the image (a 1-byte call, a 10-byte real), and a
/// program of 2976 such statements: 20 bytes of connection part, 32736 bytes of statements and a
/// return of 2 bytes plus RetCoden, so that JMPCoden and RetCoden can set the size to the byte.
constexpr int kFillStatements = 2976;

// Works to the byte only with one slot, because each slot has its own jump entry and JMPCoden
// would otherwise count several times. Bytes up to 9 go to JMPCoden and the rest to RetCoden: 9
// gives 9 and 0, 10 gives 9 and 1.
TZielSystType fillTarget(int extraBytes)
{
    TZielSystType t = relTarget();
    t.CallCoden = 0;
    t.ModulAdrn = 1;
    t.Realf = 5;
    t.AdrArt = 1;
    t.JMPCoden = static_cast<std::uint8_t>(std::min(extraBytes, 9));
    t.RetCoden = static_cast<std::uint8_t>(extraBytes - t.JMPCoden);
    return t;
}

QByteArray fillProgram()
{
    QByteArray t;
    // Counting from 1 puts the line break after every eleventh statement, so a full line holds 11
    // x 7 = 77 characters. 2976 = 270 x 11 + 6 leaves a last line of six statements, which the
    // break before ENDE closes.
    for (int i = 1; i <= kFillStatements; ++i)
        t += i % 11 ? "EIDA;1 " : "EIDA;1\n";
    return t + "\nENDE;0.1\nSTOP\n";
}

} // namespace

class CodeGen : public CodeGenTest {
protected:
    // Planted before a run so that a missing MAIN.DDC afterwards proves removal, not merely that
    // nothing was written.
    void staleImage() { dir.write("MAIN.DDC", "old image"); }
    /// The generation failed with exactly this one message, and no image of the run file exists.
    void expectFailure(const QString& message)
    {
        EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Failed);
        // The whole list is compared, so a caller whose translation or setup may have shown
        // dialogs has to clear them first.
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        // Stops the helper before messages[0] is read from an empty list; the calling test itself
        // goes on.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].icon, ddc::MsgIcon::Error);
        EXPECT_EQ(cg.failure(), message);
        EXPECT_FALSE(exists(".DDC"));
    }
};

TEST_F(CodeGen, FailuresEndWithOneMessageAndNoImage)
{
    // `arrange` runs after the golden program has been translated and relTarget() set with 2
    // slots, so it states only what differs and may replace either of them.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
    };
    const QString crossadr = QStringLiteral("Fehler in Crossadr             !!!");
    const Case cases[] = {
        {"no target", [this] { use(TZielSystType{}, 2); }, QString::fromUtf8("Kein Zielsystem ausgew\u00e4hlt.")},
        {"number format beyond the table",
         [this] {
             TZielSystType z = relTarget();
             z.Realf = 9;
             use(z, 2);
         },
         "Fehler in Realformatinstallation"},
        {"more functions than slots", [this] { translateOk("EIDA;1\nENDE;1\nEIDA;2\nENDE;1\nSTOP\n"); use(relTarget(), 1); },
         "Das Programm hat 2 Reglerfunktionen, das Zielsystem nimmt nur 1 auf."},
        {"no slots", [this] { use(relTarget(), 0); },
         "Die Zahl der Reglerfunktionen des Zielsystems (0) liegt nicht zwischen 1 und 10."},
        {"eleven slots", [this] { use(relTarget(), 11); },
         "Die Zahl der Reglerfunktionen des Zielsystems (11) liegt nicht zwischen 1 und 10."},
        {"symbol without cross-reference entry", [this] { tr.program().verb(1).CRefadr.pop_back(); }, crossadr},
        {"address given before that is no number", [this] { tr.program().verb(1).CRefadr[1].HexSymb = "X1!"; },
         QString::fromUtf8("Fehler beim F\u00fcllen CRef X1!")},
        {"RAM beyond the address width",
         [this] {
             // Blocks 2 and 3 of the golden program alone take 24 bytes of RAM: FFF0h + 18h =
             // 10008h, which two address bytes cannot hold.
             TZielSystType z = relTarget();
             z.AnwRAM = opc({0xFF, 0xF0});
             use(z, 2);
         },
         "Die Adressen des Programms passen nicht in die Adressbreite des Zielsystems \"TEST_REL\" (2 Bytes)."},
        {"value beyond the number format",
         [this] {
             // Translated for simulation, where no range check keeps values below 32.
             g.SIMKey = 'S';
             g.process_flg = SIM;
             // The 16-bit format scales by 1024, so 100 becomes 102400, far above 32767.
             translateOk("EIDA;100\nENDE;0.1\nSTOP\n");
         },
         "Der Wert 100 passt nicht in das Zahlenformat \"16 Bit-DDC\" des Zielsystems."},
        {"nothing translated", [this] { tr.releaseTables(); }, QString::fromUtf8("Es ist kein \u00fcbersetztes Programm vorhanden.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the program and the target are set anew for each case. SIMKey and process_flg stay
        // as the simulation case leaves them, so a case placed after it is translated under those
        // settings.
        translateOk(kGoldenProgram);
        use(relTarget(), 2);
        c.arrange();
        // An empty list gives "none", since front() must not be called on it.
        const auto firstHexSymb = [this] {
            const auto& list = tr.program().verb(1).CRefadr;
            return list.empty() ? std::string("none") : list.front().HexSymb;
        };
        // Taken after `arrange`, which may itself change the entries; a later difference can then
        // come only from the generation.
        const std::string hexSymb = firstHexSymb();
        staleImage();
        dir.write("MAIN.REF", "old listing");
        dialogs.clear();
        expectFailure(c.message);
        // A failed run removes the old image but leaves an old listing untouched.
        EXPECT_EQ(side(".REF"), QByteArray("old listing"));
        EXPECT_EQ(firstHexSymb(), hexSymb);   // no address assigned
    }
}

TEST_F(CodeGen, AnImageOfExactlyTheLimitIsGenerated)
{
    translateOk(fillProgram());
    use(fillTarget(0), 1);
    CodeImage img;
    // A first build without extra bytes measures the size, so the test need not fix it: 20 + 32736
    // + 2 = 32758, which makes `extra` 9.
    ASSERT_TRUE(buildCodeImage(tr.program(), g.basisFlg, 1, img, nullptr));
    const int extra = 32767 - static_cast<int>(img.bytes.size());
    ASSERT_GE(extra, 0);
    // Up to 17, fillTarget() gives JMPCoden at most 9 and RetCoden at most 8.
    ASSERT_LE(extra, 17);
    use(fillTarget(extra), 1);
    EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
    EXPECT_EQ(side(".DDC").size(), 32767);
}

TEST_F(CodeGen, AnImageAboveTheLimitIsRefusedBeforeAnySideFile)
{
    translateOk(fillProgram());
    use(fillTarget(0), 1);
    CodeImage img;
    ASSERT_TRUE(buildCodeImage(tr.program(), g.basisFlg, 1, img, nullptr));
    // One byte more than the limit test: 32768 - 32758 = 10, split into JMPCoden 9 and RetCoden 1.
    use(fillTarget(32768 - static_cast<int>(img.bytes.size())), 1);
    // Building still succeeds at this size, so the refusal expected below comes from CodeGen() and
    // not from buildCodeImage().
    ASSERT_TRUE(buildCodeImage(tr.program(), g.basisFlg, 1, img, nullptr));
    ASSERT_EQ(img.bytes.size(), 32768u);
    staleImage();
    startDir.write("PELK.PR1", "A\r\n1\r\n");
    dir.write("Kanstop.ddt", "EING;HK35\r\n");
    expectFailure("Die Datei " + dir.file("MAIN.DDC") + " ist zu lang und kann deshalb nicht gesendet werden");
    EXPECT_FALSE(exists(".REF"));
    EXPECT_FALSE(exists(".rgs"));
    EXPECT_FALSE(exists(".ko1"));
}

TEST_F(CodeGen, AnImageThatCannotBeWritten)
{
    translateOk(kGoldenProgram);
    // Redirected only after the translation, which needs the real directory; the image path
    // follows Simfile into a directory that does not exist.
    g.Simfile = dir.file("missing/MAIN.DDT");
    EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Die Datei " + dir.file("missing/MAIN.DDC") + " kann nicht geschrieben werden."))
        << dialogs.texts()[0].toStdString();
}

TEST_F(CodeGen, AListingThatCannotBeWrittenTakesTheImageWithIt)
{
    translateOk(kGoldenProgram);
    // A directory of that name cannot be opened as a file for writing, which makes the listing
    // fail while the image path stays writable.
    ASSERT_TRUE(QDir(dir.path()).mkdir("MAIN.REF"));
    EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Die Datei " + dir.file("MAIN.REF") + " kann nicht geschrieben werden."));
    // A run that fails at the listing must not leave an image without its listing.
    EXPECT_FALSE(exists(".DDC"));
}

TEST_F(CodeGen, SwitchedOffDoesNothing)
{
    translateOk(kGoldenProgram);
    staleImage();
    g.CGen_aktiv = 0;
    EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Disabled);
    EXPECT_TRUE(dialogs.messages.empty());
    // Unlike a failure, a switched-off generator leaves the old image in place.
    EXPECT_EQ(side(".DDC"), QByteArray("old image"));
    EXPECT_FALSE(exists(".REF"));
}

TEST_F(CodeGen, SuccessAssignsAddressesAndSampleTimes)
{
    translateOk("EING;A;0.5\nAUSG;B;1\nENDE;0\nEING;C;2\nENDE;0.5\nSTOP\n");
    std::vector<std::pair<QString, QString>> shown;
    cg.set_ShowCG = [&](const QString& format, const QString& target) { shown.emplace_back(format, target); };
    EXPECT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated);
    const TranslatedProgram& p = tr.program();
    // Function 1 holds two 16-bit cells, A at 2000h and B at 2002h, then its two parameter
    // addresses of 2 bytes each. C of function 2 therefore starts at 2000h + 4 + 4 = 2008h.
    EXPECT_EQ(p.verb(1).CRefadr[0].HexSymb, "2000");
    EXPECT_EQ(p.verb(1).CRefadr[1].HexSymb, "2002");
    EXPECT_EQ(p.verb(2).CRefadr[0].HexSymb, "2008");
    EXPECT_EQ(p.verb(2).CRefadr[0].HexAdr, 0x2008);
    EXPECT_EQ(p.Tape[0], 1.0);                            // corrected from 0
    EXPECT_EQ(p.Tape[1], 0.5);
    // The sample-time correction is a warning, shown once the generation has succeeded.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8("Falscher Wert f\u00fcr Tastzeit [wird auf 1 gesetzt]"));
    EXPECT_EQ(dialogs.messages[0].icon, ddc::MsgIcon::Warning);
    const std::pair<QString, QString> label{"16 Bit-DDC", "TEST_REL"};
    // The callback gets the name of the number format first, then that of the target; two calls
    // with the same pair are expected for this program of two functions.
    EXPECT_EQ(shown, (std::vector<std::pair<QString, QString>>{label, label}));
    EXPECT_EQ(cg.image().bytes.size(), static_cast<std::size_t>(side(".DDC").size()));
}

TEST_F(CodeGen, ASecondGenerationKeepsTheAssignedAddresses)
{
    translateOk(kGoldenProgram);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated);
    const QByteArray first = side(".DDC");
    const QByteArray listing = side(".REF");
    // The second run starts with HexSymb already filled by the first, so equal bytes show that
    // given addresses are taken over and not shifted again.
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated);
    EXPECT_EQ(side(".DDC"), first);
    EXPECT_EQ(side(".REF"), listing);
}

TEST_F(CodeGen, AnExistingImageOfAnotherCaseIsReplaced)
{
    translateOk(kGoldenProgram);
    dir.write("MAIN.ddc", "old image");
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated);
    // Holds on a file system that distinguishes case: the new image keeps the spelling of the
    // existing file, and no second one appears beside it.
    EXPECT_FALSE(exists(".DDC"));
    // 38 bytes of connection part, 27 of code, 4 of symbol cells, 20 of parameters and 2 for the
    // working value make 91.
    EXPECT_EQ(side(".ddc").size(), 91);
}
