// One small source per error a source can raise: the exact text, the file, line and column of the
// first error. Error 3 needs an including file that vanishes while it is being read; the
// translator reads each file once per translation, so no source can raise it.

#include "tests/translator/translator_fixture.h"

#include "zeptor/translator/commandtable.h"

using namespace zeptor;
using namespace zeptor::test;

namespace {

// Rows fill this in declaration order and most stop after the column, so the last three members
// carry defaults. A row that needs a later one must spell out those before it: the unplaced label
// gives 'S' and 1 only to reach its own text.
struct ErrorCase {
    const char* what;
    std::vector<std::pair<const char*, QByteArray>> files;  // the first is MAIN.DDT
    int number;
    const char* file;  // where the error is reported
    int line;
    int column;
    char mode = 'S';   // 'S' simulation, 'M' controller with code generation
    int pass = 0;      // 0: do not check
    const char* text = nullptr;  // when it is not the table's text
};

QByteArray repeat(const QByteArray& s, int n)
{
    QByteArray r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

class ErrorTable : public TranslatorTest {};

TEST_F(ErrorTable, EveryErrorWithTextFileLineAndColumn)
{
    // Ten nested files: MAIN includes I1, ..., I8 includes I9 (the tenth level), whose include is
    // one level too deep.
    std::vector<std::pair<const char*, QByteArray>> chain = {{"MAIN.DDT", "EIDA;1\n#I;I1.DDT\nSTOP\n"}};
    static const char* names[] = {"I1.DDT", "I2.DDT", "I3.DDT", "I4.DDT", "I5.DDT", "I6.DDT", "I7.DDT", "I8.DDT", "I9.DDT"};
    // I10.DDT is not put into the list, yet the row built from this chain expects 22 and not 24,
    // the error of a missing include. The depth has to be checked before the file is looked for.
    // Column 11 is the place after the ten characters of #I;I10.DDT.
    for (int i = 0; i < 9; ++i)
        chain.push_back({names[i], i < 8 ? QByteArray("#I;") + names[i + 1] + "\n" : QByteArray("#I;I10.DDT\n")});

    QByteArray pves;
    for (int i = 0; i < 51; ++i)
        pves += repeat("PVE;A;0 ", 10) + "\n";
    // D001 to D030 are only thirty names, yet the last one is reported as the 31st symbol: one
    // place is taken before the source defines anything.
    QByteArray defs;
    for (int i = 1; i <= 30; ++i)
        defs += QByteArray("#B;DEF;D") + QByteArray::number(i).rightJustified(3, '0') + "\n";
    QByteArray lofi;
    for (int i = 0; i < 228; ++i)
        lofi += repeat("LOFI;1;1 ", 8) + "\n";
    QByteArray line401 = "EIDA;1\n" + repeat("\n", 399) + "STOP\n";

    // The column is as a rule the place after the last character read: in MFKT;x the x is column 6
    // and the error 7. Errors found by the command name come before its parameters, so the
    // eleventh ENDE, starting at 71, fails at 75. A zero a0 in GP shows up only after the whole
    // statement, at 17. In the PSUM row A already has its initial value, so ;1.0 is not taken as a
    // parameter and starts a statement of its own at column 7.
    const std::vector<ErrorCase> cases = {
        {"unknown command", {{"MAIN.DDT", "PV;1.0\nSTOP\n"}}, 4, "MAIN.DDT", 1, 3},
        {"statement starting with ;", {{"MAIN.DDT", "EING;A;0.5\nPSUM;A;1.0\nSTOP\n"}}, 4, "MAIN.DDT", 2, 7},
        {"identifier left by #B;IF in a skipped block", {{"MAIN.DDT", "#B;IF;X\n#B;IF;Y\n#B;END\nSTOP\n"}}, 4, "MAIN.DDT", 2, 6},
        {"constant that is no number", {{"MAIN.DDT", "MFKT;x\nSTOP\n"}}, 6, "MAIN.DDT", 1, 7},
        {"constant missing", {{"MAIN.DDT", "EIDA;;\nSTOP\n"}}, 6, "MAIN.DDT", 1, 6},
        {"integer with a fraction", {{"MAIN.DDT", "MFKT;1.5\nSTOP\n"}}, 7, "MAIN.DDT", 1, 9},
        {"integer beyond 32 bits", {{"MAIN.DDT", "AD;2147483648\nSTOP\n"}}, 7, "MAIN.DDT", 1, 14},
        {"integer written with an exponent", {{"MAIN.DDT", "PVN;1E1\nSTOP\n"}}, 7, "MAIN.DDT", 1, 8},
        {"no STOP", {{"MAIN.DDT", "P;1.0\n"}}, 10, "MAIN.DDT", 1, 6},
        {"identifier with a bad first character", {{"MAIN.DDT", "EING;_A;1\nSTOP\n"}}, 13, "MAIN.DDT", 1, 8},
        {"empty identifier", {{"MAIN.DDT", "EING;;1\nSTOP\n"}}, 13, "MAIN.DDT", 1, 6},
        {"working values beyond 32767 bytes", {{"MAIN.DDT", lofi + "STOP\n"}}, 14, "MAIN.DDT", 228, 45},
        {"eleventh controller function", {{"MAIN.DDT", repeat("ENDE;1 ", 11) + "\nSTOP\n"}}, 15, "MAIN.DDT", 1, 75},
        {"GP sample time zero", {{"MAIN.DDT", "GP;1;1;0;1;1;1;1\nSTOP\n"}}, 16, "MAIN.DDT", 1, 9},
        {"GP b0 zero", {{"MAIN.DDT", "GP;0;1;1;0;1;1\nSTOP\n"}}, 16, "MAIN.DDT", 1, 11},
        {"GP an zero", {{"MAIN.DDT", "GP;0;1;1;1;1;0\nSTOP\n"}}, 16, "MAIN.DDT", 1, 15},
        {"GP a0 zero", {{"MAIN.DDT", "GP;0;2;1;1;0;1;1\nSTOP\n"}}, 16, "MAIN.DDT", 1, 17},
        {"label placed twice", {{"MAIN.DDT", "PVE;L1;0 #M;L1 #M;L1\nSTOP\n"}}, 17, "MAIN.DDT", 1, 21},
        {"label without branch", {{"MAIN.DDT", "#M;L2\nSTOP\n"}}, 17, "MAIN.DDT", 1, 6},
        {"501st branch", {{"MAIN.DDT", pves + "STOP\n"}}, 18, "MAIN.DDT", 51, 6},
        {"blank instead of ;", {{"MAIN.DDT", "P 1.0\nSTOP\n"}}, 19, "MAIN.DDT", 1, 3},
        {"tabulator before ;", {{"MAIN.DDT", "P\t;1.0\nSTOP\n"}}, 19, "MAIN.DDT", 1, 2},
        {"; missing after a directive", {{"MAIN.DDT", "#I X.DDT\nSTOP\n"}}, 19, "MAIN.DDT", 1, 4},
        {"FEHA selector 3", {{"MAIN.DDT", "FEHA;1;3;Y;1;0\nSTOP\n"}}, 20, "MAIN.DDT", 1, 9},
        {"bit number 17", {{"MAIN.DDT", "LD;3;17\nSTOP\n"}}, 21, "MAIN.DDT", 1, 8},
        {"bit number 0", {{"MAIN.DDT", "LD;3;0\nSTOP\n"}}, 21, "MAIN.DDT", 1, 7},
        {"comment on the last line of an include", {{"MAIN.DDT", "#I;INC.DDT\nSTOP\n"}, {"INC.DDT", "EIDA;1\n!; end"}}, 22, "INC.DDT", 2, 3},
        {"include at the tenth level", chain, 22, "I9.DDT", 1, 11},
        {"line 401", {{"MAIN.DDT", line401}}, 22, "MAIN.DDT", 401, 1},
        {"statement cut at column 80", {{"MAIN.DDT", QByteArray(78, ' ') + "EIDA;1.5\nSTOP\n"}}, 22, "MAIN.DDT", 1, 81},
        {"parameter cut at column 80", {{"MAIN.DDT", QByteArray(74, ' ') + "EIDA;1.5\nSTOP\n"}}, 22, "MAIN.DDT", 1, 81},
        {"statement beyond column 80", {{"MAIN.DDT", "EIDA;1" + QByteArray(76, ' ') + "EIDA;2\nSTOP\n"}}, 22, "MAIN.DDT", 1, 81},
        {"parameter beyond the end of an include", {{"MAIN.DDT", "#I;INC.DDT\n;1.0\nSTOP\n"}, {"INC.DDT", "EIDA"}}, 22, "INC.DDT", 1, 5},
        {"unplaced label", {{"MAIN.DDT", "PVE;L3;0 ENDE;1\nSTOP\n"}}, 23, "MAIN.DDT", 1, 16, 'S', 1, "23:Marke ohne Referenz :L3"},
        {"missing include", {{"MAIN.DDT", "EIDA;1\n#I;MISSING.DDT\nSTOP\n"}}, 24, "MAIN.DDT", 2, 15},
        {"include naming a folder", {{"MAIN.DDT", "#I;SUB\nSTOP\n"}, {"SUB/X.DDT", "STOP\n"}}, 24, "MAIN.DDT", 1, 7},
        {"real of 32 for the controller", {{"MAIN.DDT", "P;40\nSTOP\n"}}, 25, "MAIN.DDT", 1, 5, 'M'},
        {"initial value of 32 for the controller", {{"MAIN.DDT", "EING;A;-32\nSTOP\n"}}, 25, "MAIN.DDT", 1, 11, 'M'},
        {"ENDE in a skipped block", {{"MAIN.DDT", "#B;IF;X\nENDE;1\nSTOP\n"}}, 26, "MAIN.DDT", 2, 6},
        {"31st conditional symbol", {{"MAIN.DDT", defs + "STOP\n"}}, 27, "MAIN.DDT", 30, 12},
        {"unknown #B keyword", {{"MAIN.DDT", "#B;FOO\nSTOP\n"}}, 28, "MAIN.DDT", 1, 7},
        {"function block in a skipped block", {{"MAIN.DDT", "#B;IF;X\nP;1.0\n#B;END\nSTOP\n"}}, 29, "MAIN.DDT", 2, 3},
        {"function block after the last ENDE", {{"MAIN.DDT", "ENDE;1 P;1.0 STOP\n"}}, 29, "MAIN.DDT", 1, 9, 'S', 2},
    };

    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and new globals for each row keep an INC.DDT or a flag of one row from
        // changing the result of the next.
        ddc::test::TempDir d;
        Pelk1glb gl;
        gl.CurrentDir = d.path();
        gl.Simfile = d.file("MAIN.DDT");
        gl.WorkFilePath = d.file("EDIT.DDT");
        gl.SIMKey = c.mode;
        gl.process_flg = c.mode == 'M' ? MS : SIM;
        // Set for both modes; the two rows that expect error 25 get it by choosing mode 'M' as
        // well.
        gl.CGen_aktiv = 1;
        for (const auto& [name, text] : c.files) {
            QByteArray b = text;
            // The rows are written with bare line feeds and stored with CR LF. The CR follows the
            // last character of a line, so the expected columns still count from the text in the
            // table. A last line without a line feed stays open, which the rows about the end of
            // an include need.
            b.replace("\n", "\r\n");
            const QString path = d.file(name);
            // SUB/X.DDT needs its folder first; that folder is what lets #I;SUB name something
            // that exists but is no file.
            QDir().mkpath(QFileInfo(path).absolutePath());
            ddc::test::writeAll(path, b);
        }
        Translator t(gl);
        EXPECT_EQ(t.run(), TranslationStatus::Failed);
        const TransError& e = t.error();
        EXPECT_EQ(e.number, c.number);
        const QString text = c.text ? QString(c.text) : transErrText(c.number);
        EXPECT_EQ(e.text, text);
        EXPECT_EQ(e.message(), "Fehler " + text);
        EXPECT_EQ(e.helpContext(), 200 + c.number);
        EXPECT_EQ(e.file, d.file(c.file));
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        // The pass matters where the same text is read twice: a function block after the last ENDE
        // must get through pass 1 and fail in pass 2.
        if (c.pass) {
            EXPECT_EQ(e.pass, c.pass);
        }
        EXPECT_TRUE(gl.TransErrFlg);
        EXPECT_EQ(gl.WorkFilePath, d.file("EDIT.DDT"));
        // No partial result may remain, even where functions were complete before the error: the
        // row with eleven ENDE has ten good ones and must still report none and leave no temporary
        // file.
        EXPECT_EQ(t.program().Regfktanz, 0);
        for (int n = 1; n <= 10; ++n)
            EXPECT_FALSE(QFileInfo::exists(d.file(QStringLiteral("rfkt%1.tmp").arg(n)))) << n;
    }
}

TEST_F(ErrorTable, UnplacedLabelShowsTheLabelCutToFortyCharacters)
{
    EXPECT_EQ(translate("PVE;L3;0 ENDE;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().text, "23:Marke ohne Referenz :L3");
    EXPECT_EQ(tr.error().message(), "Fehler 23:Marke ohne Referenz :L3");
    EXPECT_EQ(tr.error().pass, 1);

    // The table's text has 23 characters and the colon is the 24th, which leaves 16 for the label:
    // LABEL_WITH_A_VER. Running it on the same translator also shows that L3 from the first run is
    // gone.
    EXPECT_EQ(translate("PVE;LABEL_WITH_A_VERY_LONG_NAME;0\nENDE;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().text, "23:Marke ohne Referenz :LABEL_WITH_A_VER");
    // The table itself keeps its text.
    EXPECT_EQ(transErrText(23), "23:Marke ohne Referenz ");
}

TEST_F(ErrorTable, RunFileThatDoesNotExistEndsAtLineOne)
{
    // Nothing was written to the folder, so the main file is missing. That counts as a source
    // without STOP, error 10 at the very start, and not as a missing include.
    EXPECT_EQ(tr.run(), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 10);
    EXPECT_EQ(tr.error().line, 1);
    EXPECT_EQ(tr.error().column, 1);
    EXPECT_EQ(tr.error().file, g.Simfile);
    EXPECT_TRUE(g.TransErrFlg);
}

TEST_F(ErrorTable, RangeCheckAppliesOnlyForTheControllerWithLimitingOrCodeGeneration)
{
    const QByteArray src = "P;40\nEING;A;-50\nENDE;100\nSTOP\n";
    // Simulation: accepted.
    EXPECT_EQ(translate(src), TranslationStatus::Succeeded);
    // Controller without code generation and without value limiting: accepted.
    g.SIMKey = 'M';
    // From here on the settings in g stay in force for the following calls, so the order of the
    // steps matters: each one changes only the switches it is about.
    g.process_flg = MS;
    g.CGen_aktiv = 0;
    g.aktwbegr = false;
    EXPECT_EQ(translate(src), TranslationStatus::Succeeded);
    // Value limiting alone switches it on; the sample time is exempt.
    g.aktwbegr = true;
    // 31.99 lies just below the limit of 32, while 100 passes because it is the parameter of ENDE.
    // The same ENDE;100 stands in src, whose failure therefore comes from its other values.
    EXPECT_EQ(translate("EIDA;31.99\nENDE;100\nSTOP\n"), TranslationStatus::Succeeded);
    EXPECT_EQ(translate(src), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 25);
    // A reciprocal that GP stores counts as well: 1/ta = 40.
    g.aktwbegr = false;
    g.CGen_aktiv = 1;
    // 0.025 itself is well within the range. The error at column 13, right after it, shows that
    // the reciprocal is checked as soon as the sample time has been read.
    EXPECT_EQ(translate("GP;0;0;0.025;1;1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 25);
    EXPECT_EQ(tr.error().column, 13);
}
