/*
 * Checks the editor's text functions without any window: line operations on a selection, the word
 * at the caret and its help topic, the symbols defined in a source, fixed messages and the lookup
 * of include files. Most tests are tables of input and expected result. The functions build on
 * each other in use: a word found by FindBefehl suits commandHelpTopic, and MarkenListe gathers
 * the kind of names that Symbol_lesen takes from a single statement.
 */
#include "tests/support/testutil.h"
#include "zeptor/editor/editops.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zeptor;

TEST(LineOps, EachOperationOnOneLine)
{
    struct Case {
        LineOp op;
        const char* line;
        const char* result;
    };
    // Outdent removes five blanks or nothing, and Uncomment needs "!;" at the very start of the
    // line. Commenting out and back restores leading blanks, but trailing ones are lost.
    const Case cases[] = {
        {LineOp::Indent, "EING;A1", "     EING;A1"},
        {LineOp::Indent, "", "     "},
        {LineOp::Outdent, "      EING;A1", " EING;A1"},
        {LineOp::Outdent, "    EING;A1", "    EING;A1"},  // fewer than five blanks: unchanged
        {LineOp::Outdent, "\tEING", "\tEING"},
        {LineOp::CommentOut, "  EING;A1  ", "!;  EING;A1"},  // leading blanks stay, trailing go
        {LineOp::CommentOut, "ENDE\t ", "!;ENDE"},
        {LineOp::Uncomment, "!;  EING;A1", "  EING;A1"},
        {LineOp::Uncomment, "! EING", "! EING"},
        {LineOp::Uncomment, "  !;EING", "  !;EING"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyLineOp(c.op, QString::fromLatin1(c.line)), QString::fromLatin1(c.result)) << c.line;
}

TEST(LineOps, SelectionStartStaysAndItsLengthFollowsTheText)
{
    const QStringList lines = {"     A", "B", "     C"};
    LineOpResult r = applyLineOp(LineOp::Indent, lines, 3, 10);
    EXPECT_EQ(r.lines, (QStringList{"          A", "     B", "          C"}));
    EXPECT_EQ(r.selStart, 3);
    // Three lines grow by five characters each: 10 + 15 = 25.
    EXPECT_EQ(r.selLength, 25);
    // Outdenting lines of which only some start with five blanks changes only those lines.
    r = applyLineOp(LineOp::Outdent, lines, 0, 14);
    EXPECT_EQ(r.lines, (QStringList{"A", "B", "C"}));
    // Only two lines lose five blanks: 14 - 10 = 4.
    EXPECT_EQ(r.selLength, 4);
    r = applyLineOp(LineOp::Outdent, {"B"}, 2, 0);
    EXPECT_EQ(r.selLength, 0);
    r = applyLineOp(LineOp::CommentOut, {"A  ", "B"}, 0, 5);
    EXPECT_EQ(r.lines, (QStringList{"!;A", "!;B"}));
    // The first line gains "!;" but loses two trailing blanks, the second only gains: 5 + 0 + 2 =
    // 7.
    EXPECT_EQ(r.selLength, 7);
}

TEST(TranslatorLimits, TextsAndPositionDisplay)
{
    EXPECT_EQ(lineLimitText(), QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 400 Zeilen umfassen.\rEvtl. Includes verwenden!"));
    EXPECT_EQ(columnLimitText(),
              QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 80 Zeichen / Zeile haben.\rNeue Zeile nehmen!"));
    // Lines are passed from 0 and shown from 1, while columns are shown as they are. The leading
    // blanks are fixed and do not pad to a width, as the 399 below shows.
    EXPECT_EQ(caretPositionText(0, 0), "  1: 0");
    EXPECT_EQ(caretPositionText(398, 79), "  399: 79");
    EXPECT_EQ(openedPositionText(), "   1:   0");
    EXPECT_EQ(newEditorPositionText(), " 0: 0");
}

// Semicolons and blanks separate words, a point does not, so a file name is found whole. The caret
// has to stand inside the line: column 0 and the end of the line give no word.
TEST(WordAtCaret, FindBefehl)
{
    struct Case {
        const char* line;
        int column;
        const char* word;
    };
    const Case cases[] = {
        {"EING;A1;0.5", 2, "EING"},
        {"EING;A1;0.5", 4, "EING"},   // right behind the word, before its ";"
        {"EING;A1;0.5", 5, "A1"},     // right behind the ";"
        {"EING;A1;0.5", 6, "A1"},
        {"eing;a1;0.5", 6, "A1"},     // in upper case
        {"   ENDE", 5, "ENDE"},
        {"ENDE;0.1 STOP", 11, "STOP"},
        {"#I;inc.ddt", 5, "INC.DDT"},
        {"EING;A1", 0, ""},           // column 0
        {"EING;A1", 7, ""},           // behind the last character
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindBefehl(QString::fromLatin1(c.line), c.column), QString::fromLatin1(c.word)) << c.line << " @" << c.column;
}

// 0 stands for "no topic", so the caller can tell unknown words from commands. The padding of the
// table names must be ignored, yet a prefix must not match.
TEST(WordAtCaret, HelpTopicIsOneHundredPlusTheCommandNumber)
{
    EXPECT_EQ(commandHelpTopic("ENDE"), 149);
    EXPECT_EQ(commandHelpTopic("EIDA"), 101);
    EXPECT_EQ(commandHelpTopic("AD"), 104);     // stored as "AD " in the table
    EXPECT_EQ(commandHelpTopic("STOP"), 150);
    EXPECT_EQ(commandHelpTopic("!"), 148);
    EXPECT_EQ(commandHelpTopic("EIN"), 0);      // a prefix is no command here
    EXPECT_EQ(commandHelpTopic("A1"), 0);
    EXPECT_EQ(commandHelpTopic(""), 0);
}

TEST(Symbols, SymbolLesenTakesTheDefinedName)
{
    struct Case {
        const char* stmt;
        const char* symbol;
    };
    // Which field holds the name depends on the command: the second for EING, PSUM and DISI, the
    // fourth for GRWM and FEHA. Commands that define nothing give an empty text, even if a field
    // looks like a name.
    const Case cases[] = {
        {"EING;a1;0.5", "A1"},
        {"PSUM;Sum1 NSUM;x", "SUM1"},
        {"DISI;D;1", "D"},
        {"GRWM;1.0;-1.0;Bgr MFKT;7", "Bgr"},  // the fourth field, as written
        {"FEHA;1;2;F1;3", "F1"},
        {"GRWM;1.0 ;-1.0;B", ""},             // the scan ends at the first blank
        {"GRWM;1.0;-1.0", ""},
        {"EING", ""},
        {"EING ;A1", ""},
        {"MFKT;7", ""},
        {"PVE;L1;0.5", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Symbol_lesen(QString::fromLatin1(c.stmt)), QString::fromLatin1(c.symbol)) << c.stmt;
}

TEST(Symbols, MarkenListeCollectsEveryDefinitionOnceAndStopsAtComments)
{
    SymbolList list;
    // The second a1 is the same symbol as A1, and C1 and Z9 stand behind a comment mark. B2 counts
    // although its command follows an x directly, and it is sorted in although it is found last.
    MarkenListe({"EING;A1;0.5 PSUM;a1 AUSG;Out", "  GRWM;1;-1;Lim ! EING;C1", "!;EING;Z9", "xEING;B2"}, list);
    EXPECT_EQ(list.items(), (QStringList{"A1", "B2", "Lim", "OUT"}));
    EXPECT_TRUE(list.contains("lim"));
    EXPECT_FALSE(list.contains("C1"));
    // Adding ignores case as contains does, so OUT stays the single entry and the size remains 4.
    list.add("out");
    EXPECT_EQ(list.size(), 4);
}

TEST(EditorTexts, Messages)
{
    EXPECT_EQ(saveChangesText("NONAME"), "Änderungen Speichen in \"NONAME\"?");
    EXPECT_EQ(overwriteText("/p/A.ddt"), "Die Datei \"/p/A.ddt\"? existiert bereits, überschreiben ?");
    EXPECT_EQ(tooManyWindowsText(), "20 offene Dateien sollten genügen ! Ich mach' kein weiteres auf..");
    EXPECT_EQ(fileNotFoundText("X.DDT"), "Die Datei X.DDT konnte im angegebenen bzw. aktuellen Verzeichnis nicht gefunden werden.");
}

TEST(EditorTexts, IncludeNamesResolveWithoutRegardToCase)
{
    ddc::test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("Sub")));
    dir.write("Sub/Inc.ddt", "ENDE\r\n");
    // Backslashes count as separators, and the result has the spelling found on disk, not the one
    // in the source, so it can be opened on a case-sensitive file system.
    EXPECT_EQ(resolveIncludePath(dir.path(), "SUB\\INC.DDT"), dir.file("Sub/Inc.ddt"));
    EXPECT_EQ(resolveIncludePath(dir.path(), "sub/inc.ddt"), dir.file("Sub/Inc.ddt"));
    EXPECT_EQ(resolveIncludePath(dir.path(), "SUB"), QString());  // a directory is no include
    EXPECT_EQ(resolveIncludePath(dir.path(), "  "), QString());
}
