// The two-pass driver: stepping, cancelling, the globals it sets, its temporary files, and the
// faults it must not hide (lost lines, lost includes, missing temporary files).

#include "tests/translator/translator_fixture.h"

#include "zeptor/translator/commandtable.h"

#include <QFile>

using namespace zeptor;
using namespace zeptor::test;

class Driver : public TranslatorTest {};

TEST_F(Driver, SuccessLeavesTablesFlagsAndFiles)
{
    g.TransErrFlg = true;
    g.pass = 0;
    ASSERT_EQ(translate("EIDA;1\nGRAF\nENDE;0.1\nEIDA;2\nENDE;0.2\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_FALSE(g.TransErrFlg);
    EXPECT_EQ(g.pass, 3);
    EXPECT_EQ(g.graf_aktiv, 1);
    EXPECT_EQ(g.WorkFilePath, dir.file("EDIT.DDT"));
    const TranslatedProgram& p = tr.program();
    EXPECT_EQ(p.Regfktanz, 2);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_TRUE(p.verb(n).runTablesAllocated) << n;
        EXPECT_TRUE(p.verb(n).symbolTablesAllocated) << n;
        EXPECT_TRUE(tempFileExists(n)) << n;
    }
    EXPECT_FALSE(tempFileExists(3));
    EXPECT_FALSE(p.verb(3).runTablesAllocated);
    EXPECT_EQ(tr.progress().gaugeMax, 2 * (6 + 1));
    EXPECT_EQ(tr.progress().gaugeValue, tr.progress().gaugeMax);

    // Closing the dialog releases everything.
    tr.releaseTables();
    EXPECT_EQ(tr.program().Regfktanz, 0);
    EXPECT_FALSE(tempFileExists(1));
    EXPECT_FALSE(tempFileExists(2));
}

TEST_F(Driver, StepsOneStatementAtATimeWithProgress)
{
    put("INC.DDT", "P;1\n!; a comment\nP;2\n");
    put("MAIN.DDT", "EIDA;1 EIDA;2\n#I;INC.DDT\n!; note\nENDE;1\nSTOP\n");
    ASSERT_TRUE(tr.begin());
    EXPECT_TRUE(tr.running());
    EXPECT_EQ(tr.progress().gaugeMax, 2 * (5 + 1));
    std::vector<std::tuple<int, int, int, bool>> seen; // pass, statements, gauge, in include
    std::vector<QString> reading;
    while (tr.step()) {
        const TranslationProgress& pr = tr.progress();
        seen.emplace_back(pr.pass, pr.statements, pr.gaugeValue, pr.inInclude);
        reading.push_back(g.WorkFilePath);
    }
    EXPECT_EQ(tr.status(), TranslationStatus::Succeeded);
    // Pass 1: EIDA, EIDA, #I (not counted), P, ! (not counted), P, ! (main, not counted),
    // ENDE, STOP; the gauge follows the run file's line only outside the include.
    const std::vector<std::tuple<int, int, int, bool>> expected = {
        {1, 1, 1, false}, {1, 2, 1, false}, {1, 2, 1, true}, {1, 3, 1, true}, {1, 3, 1, true},
        {1, 4, 1, true}, {1, 4, 4, false}, {1, 5, 4, false}, {2, 0, 5, false}, // STOP ends pass 1
        {2, 1, 7, false}, {2, 2, 7, false}, {2, 2, 7, true}, {2, 3, 7, true}, {2, 3, 7, true},
        {2, 4, 7, true}, {2, 4, 10, false}, {2, 5, 10, false},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_GE(reading.size(), 4u);
    EXPECT_EQ(reading[2], dir.file("INC.DDT"));  // the file being read
    EXPECT_EQ(reading[0], dir.file("MAIN.DDT"));
    EXPECT_EQ(g.WorkFilePath, dir.file("EDIT.DDT"));
    EXPECT_FALSE(tr.step());
}

TEST_F(Driver, CancelEndsBeforeTheNextStatementWithoutAnError)
{
    put("MAIN.DDT", "EIDA;1\nEIDA;2\nENDE;1\nEIDA;3\nENDE;1\nSTOP\n");
    ASSERT_TRUE(tr.begin());
    ASSERT_TRUE(tr.step());
    // Into pass 2 until function 1 has ended, so that its temporary file exists, then cancel.
    while (!(tr.progress().pass == 2 && tr.progress().function == 2))
        ASSERT_TRUE(tr.step());
    ASSERT_TRUE(tempFileExists(1));
    tr.cancel();
    EXPECT_FALSE(tr.step());
    EXPECT_EQ(tr.status(), TranslationStatus::Cancelled);
    EXPECT_EQ(tr.error().number, 0);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(tr.program().Regfktanz, 0);
    EXPECT_FALSE(tempFileExists(1));
    EXPECT_EQ(g.WorkFilePath, dir.file("EDIT.DDT"));

    // run() with a callback that cancels.
    int calls = 0;
    EXPECT_EQ(tr.run([&](const TranslationProgress&) {
                  if (++calls == 2)
                      tr.cancel();
              }),
              TranslationStatus::Cancelled);
    EXPECT_EQ(calls, 2);
}

TEST_F(Driver, NoRunFileNeverCountsAsSuccess)
{
    ASSERT_EQ(translate("EIDA;1\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded);
    ASSERT_FALSE(g.TransErrFlg);
    g.Simfile.clear();
    EXPECT_FALSE(tr.begin());
    EXPECT_EQ(tr.status(), TranslationStatus::NoRunFile);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(Translator::noRunFileText(), QStringLiteral("Kein Simfile ausgew\u00e4hlt! Bitte ausw\u00e4hlen."));
}

TEST_F(Driver, EmptyRunFileFails)
{
    EXPECT_EQ(translate(""), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 10);
    EXPECT_EQ(tr.error().line, 1);
    EXPECT_TRUE(g.TransErrFlg);
}

TEST_F(Driver, TemporaryFileThatCannotBeWrittenFailsClearly)
{
    g.CurrentDir = dir.file("no/such/folder/");
    EXPECT_EQ(translate("EIDA;1\nENDE;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 0);
    EXPECT_TRUE(tr.error().text.contains(dir.file("no/such/folder/rfkt1.tmp"))) << tr.error().text.toStdString();
    EXPECT_EQ(tr.error().message(), tr.error().text);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(tr.program().Regfktanz, 0);
}

TEST_F(Driver, EachTemporaryFileIsWrittenOnceInItsFinalForm)
{
    put("MAIN.DDT", "EING;A;1 I;1;0.5\nENDE;1\nEIDA;2\nENDE;1\nSTOP\n");
    ASSERT_TRUE(tr.begin());
    // Pass 1 writes no temporary file.
    while (tr.progress().pass == 1)
        ASSERT_TRUE(tr.step());
    EXPECT_FALSE(tempFileExists(1));
    EXPECT_FALSE(tempFileExists(2));
    // Pass 2 writes function 1's file when the function ends, and never again: a file put in its
    // place is still there at the end, and the tables do not come from it.
    while (!(tr.progress().pass == 2 && tr.progress().function == 2))
        ASSERT_TRUE(tr.step());
    ASSERT_TRUE(tempFileExists(1));
    EXPECT_FALSE(tempFileExists(2));
    const QByteArray written = tempFile(1);
    ddc::test::writeAll(dir.file("rfkt1.tmp"), "not rewritten");
    while (tr.step()) {
    }
    ASSERT_EQ(tr.status(), TranslationStatus::Succeeded);
    EXPECT_EQ(tempFile(1), QByteArray("not rewritten"));
    ASSERT_TRUE(tempFileExists(2));
    // The tables in memory are the ones the file had: ASO1Len twice, ASTO1Len, Reihe1Len, then the
    // tables.
    const VerbRecType& v = tr.program().verb(1);
    EXPECT_EQ(hexOf(encodeTempFile(v)), ddc::test::hex(written));
    EXPECT_EQ(written.size(), 8 + 2 * 6 + 6 + 6 + 8000);
    EXPECT_EQ(v.ASO1Len, 6);
    EXPECT_EQ(v.Reihe1Len, 6);  // EING, I and ENDE
}

TEST_F(Driver, NewTranslationReplacesThePreviousProgram)
{
    ASSERT_EQ(translate("EING;A;1\nENDE;1\nEIDA;1\nENDE;1\nEIDA;1\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded);
    ASSERT_TRUE(tempFileExists(3));
    ASSERT_EQ(translate("EIDA;1\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_EQ(tr.program().Regfktanz, 1);
    EXPECT_TRUE(tr.program().verb(1).CRefadr.empty());
    EXPECT_FALSE(tr.program().verb(2).symbolTablesAllocated);
    EXPECT_FALSE(tempFileExists(2));
    EXPECT_FALSE(tempFileExists(3));
    // Stale files of an earlier run are deleted before pass 1.
    ddc::test::writeAll(dir.file("rfkt7.tmp"), "x");
    ASSERT_EQ(translate("EIDA;1\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_FALSE(tempFileExists(7));
}

TEST_F(Driver, ATranslationCannotStartWhileOneRuns)
{
    put("MAIN.DDT", "EIDA;1\nENDE;1\nSTOP\n");
    ASSERT_TRUE(tr.begin());
    EXPECT_FALSE(tr.begin());
    EXPECT_TRUE(tr.running());
    while (tr.step()) {
    }
    EXPECT_EQ(tr.status(), TranslationStatus::Succeeded);
}

TEST_F(Driver, ProgramWithoutFunctionsTranslates)
{
    ASSERT_EQ(translate("!; nothing\n#B;DEF;X\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_EQ(tr.program().Regfktanz, 0);
    EXPECT_FALSE(tempFileExists(1));
    // Text after STOP is not read.
    ASSERT_EQ(translate("EIDA;1 ENDE;1 STOP this is not read ;;; ?\n"), TranslationStatus::Succeeded);
    EXPECT_EQ(tr.program().Regfktanz, 1);
}

TEST_F(Driver, IncludesResolveWithoutRegardToCaseFromTheIncludingFile)
{
    put("Lib/Deep/Inner.ddt", "EIDA;3\n");
    put("Lib/Outer.DDT", "EIDA;2\n#I;deep\\INNER.DDT\n");
    ASSERT_EQ(translate("EIDA;1\n#I;LIB\\outer.ddt\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded)
        << tr.error().message().toStdString();
    EXPECT_EQ(tr.program().verb(1).STO1Len, 21);
    // An error in the inner file names that file.
    put("Lib/Deep/Inner.ddt", "EIDA;x\n");
    EXPECT_EQ(translate("EIDA;1\n#I;LIB\\outer.ddt\nENDE;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().file, dir.file("Lib/Deep/Inner.ddt"));
    EXPECT_EQ(tr.error().line, 1);
    EXPECT_EQ(tr.error().column, 7);
    // The run file itself is found without regard to case of its name.
    QFile::remove(dir.file("MAIN.DDT"));
    put("main.ddt", "EIDA;1\nENDE;1\nSTOP\n");
    EXPECT_EQ(tr.run(), TranslationStatus::Succeeded);
}

TEST_F(Driver, NineNestedIncludesAreTheLimit)
{
    // MAIN and nine included levels translate.
    QByteArray main = "#I;N1.DDT\nENDE;1\nSTOP\n";
    for (int i = 1; i <= 9; ++i)
        put(QStringLiteral("N%1.DDT").arg(i), i < 9 ? QByteArray("EIDA;1\n#I;N") + QByteArray::number(i + 1) + ".DDT\n" : QByteArray("EIDA;9\n"));
    ASSERT_EQ(translate(main), TranslationStatus::Succeeded) << tr.error().message().toStdString();
    EXPECT_EQ(tr.program().verb(1).STO1Len, 9 * 7);
}

TEST_F(Driver, LongLinesKeepTranslatingWhenOnlyBlanksOrCommentsAreCut)
{
    const QByteArray longComment = "EIDA;1 !; " + QByteArray(120, 'c') + "\n";
    const QByteArray blanks = "EIDA;2" + QByteArray(100, ' ') + "\t \n";
    const QByteArray commentBeyond = "EIDA;3" + QByteArray(80, ' ') + "! ; note beyond column 80\n";
    EXPECT_EQ(translate(longComment + blanks + commentBeyond + "ENDE;1\nSTOP\n"), TranslationStatus::Succeeded)
        << tr.error().message().toStdString() << " line " << tr.error().line;
    EXPECT_EQ(tr.program().verb(1).STO1Len, 21);
    // A term that ends exactly at column 80 followed by blanks is not cut.
    EXPECT_EQ(translate(QByteArray(74, ' ') + "EIDA;1" + QByteArray(10, ' ') + "\nENDE;1\nSTOP\n"),
              TranslationStatus::Succeeded);
}

TEST_F(Driver, LinesPastFourHundred)
{
    // Blank lines after line 400 lose nothing.
    QByteArray src = "EIDA;1\nENDE;1\nSTOP\n";
    for (int i = 0; i < 500; ++i)
        src += "   \n";
    EXPECT_EQ(translate(src), TranslationStatus::Succeeded);
    // An include whose 401st line holds a statement fails instead of dropping it.
    QByteArray inc;
    for (int i = 0; i < 400; ++i)
        inc += "EIDA;1\n";
    inc += "EIDA;2\n";
    put("BIG.DDT", inc);
    EXPECT_EQ(translate("#I;BIG.DDT\nENDE;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 22);
    EXPECT_EQ(tr.error().file, dir.file("BIG.DDT"));
    EXPECT_EQ(tr.error().line, 401);
}

TEST_F(Driver, LineEndsTabulatorsAndEndOfText)
{
    // LF only, CR only, tabulators after ";", and a Ctrl-Z that ends the text.
    putRaw("MAIN.DDT", QByteArray("EIDA;\t1\nEIDA;2\rEIDA;\t3 ENDE;1\r\nSTOP\x1a" "garbage"));
    EXPECT_EQ(tr.run(), TranslationStatus::Succeeded) << tr.error().message().toStdString();
    EXPECT_EQ(tr.program().verb(1).STO1Len, 21);
    // Before the Ctrl-Z there is no STOP: the end of the text comes first.
    putRaw("MAIN.DDT", QByteArray("EIDA;1 ENDE;1\x1aSTOP\r\n"));
    EXPECT_EQ(tr.run(), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 10);
}

TEST_F(Driver, LabelsResolveWhateverNumberOfBranchesIsPending)
{
    QByteArray src;
    for (int i = 0; i < 50; ++i)
        src += "PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0 PVE;A;0\n";
    src += "#M;A\nENDE;1\nSTOP\n";
    ASSERT_EQ(translate(src), TranslationStatus::Succeeded) << tr.error().message().toStdString();
    const VerbRecType& v = tr.program().verb(1);
    // The last branch jumps over nothing but its own entries.
    EXPECT_EQ(v.marke1adr[499].reihe_anz, 0);
    EXPECT_EQ(v.marke1adr[499].neunr, 501);
    EXPECT_EQ(v.marke1adr[0].reihe_anz, 499 * 2);
    EXPECT_EQ(v.marke1adr[0].STO_anz, 500 * 25);
}

TEST_F(Driver, GpAndCountsThatWouldBreakTheTables)
{
    const struct {
        const char* src;
        int column;
    } cases[] = {
        {"GP;-1;1;1;1;1;1", 6},
        {"GP;0;21;1;1", 8},
        {"GP;0;-1;1;1", 8},
        {"GZ;-1;0", 6},
        {"GZ;0;-2;1", 8},
        {"PVN;-1;1", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        EXPECT_EQ(translate(QByteArray(c.src) + "\nENDE;1\nSTOP\n"), TranslationStatus::Failed);
        EXPECT_EQ(tr.error().number, 7);
        EXPECT_EQ(tr.error().line, 1);
        EXPECT_EQ(tr.error().column, c.column);
    }
    // The largest GP the entry dialog offers translates.
    QByteArray gp = "GP;2;20;0.1;1;1;1";
    for (int i = 0; i <= 20; ++i)
        gp += ";1";
    EXPECT_EQ(translate(gp + "\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_EQ(tr.program().verb(1).ASO1Len, (2 + 20 + 1) * 6);
}

TEST_F(Driver, SymbolsBeyondTheCrossReferenceCapacity)
{
    // 5085 symbols fit into one function; the 5086th fails. Six definitions a line, in the run
    // file (398 lines, then the include and "ENDE;1 STOP") and two includes.
    auto name = [](int i) {
        QByteArray n = "N";
        n += char('A' + i / 676);
        n += char('A' + (i / 26) % 26);
        n += char('A' + i % 26);
        return n;
    };
    const int total = 5086;
    const int lines[3] = {398, 399, 400};
    QByteArray files[3];
    int i = 0;
    for (int f = 0; f < 3 && i < total; ++f) {
        for (int line = 0; line < lines[f] && i < total; ++line) {
            QByteArray l;
            for (int k = 0; k < 6 && i < total; ++k, ++i)
                l += "EING;" + name(i) + ";0 ";
            files[f] += l + "\n";
        }
        if (f < 2)
            files[f] += "#I;S" + QByteArray::number(f + 2) + ".DDT\n";
    }
    files[0] += "ENDE;1 STOP\n";
    put("S2.DDT", files[1]);
    put("S3.DDT", files[2]);
    EXPECT_EQ(translate(files[0]), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 14);
    EXPECT_EQ(tr.error().file, dir.file("S3.DDT"));
    // (398 + 399) x 6 = 4782 before S3; symbol 5086 is the 4th of line 51 there.
    EXPECT_EQ(tr.error().line, 51);
    EXPECT_EQ(tr.error().column, 3 * 12 + 10);
    // One symbol fewer translates.
    QByteArray s3 = files[2];
    s3.chop(QByteArray("EING;" + name(total - 1) + ";0 \n").size());
    s3 += "\n";
    put("S3.DDT", s3);
    EXPECT_EQ(translate(files[0]), TranslationStatus::Succeeded) << tr.error().message().toStdString();
    EXPECT_EQ(tr.program().verb(1).symbolCount(), 5085);
    EXPECT_EQ(tr.program().verb(1).ASTO1Len, 5085 * 6);
    EXPECT_EQ(tr.program().verb(1).CRefLen, 5085 * 16);
}
