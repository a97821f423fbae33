// The value table ".tab": columns and rows, the simulation's 48-bit values and the controller's
// scaled words, and the tables that are refused whole.

#include "common/real48.h"
#include "tests/support/testutil.h"
#include "zeptor/visualisation/valuetable.h"

#include <gtest/gtest.h>

namespace zeptor {
namespace {

// Checks how a value table's text becomes columns of numbers and how Load_tab brings such a file
// into the simulation's or the controller's table. parseValueTable takes the column count from the
// first line, holds the other lines to it and stores values by column first, then row. The mode
// decides the column limit and whether values stay 48-bit reals or become scaled 16-bit words.
// Load_tab derives the table's name from the run file and reports a missing file differently from
// a refused one.
TEST(ValueTable, ColumnsFromTheFirstLineRowsFromEveryLine)
{
    QByteArray text;
    // Row 4 reads "4 2", a tab, then "-4.25", so blanks, tabs and CR LF line ends are mixed in one
    // table.
    for (int r = 0; r < 10; ++r)
        text += QByteArray::number(r) + " " + QByteArray::number(r * 0.5) + "\t-" + QByteArray::number(r) + ".25\r\n";
    const ValueTableParse p = parseValueTable(text, "T.tab", SIM);
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.rows, 10);
    EXPECT_EQ(p.values[0][9], 9.0);
    EXPECT_EQ(p.values[1][3], 1.5);
    EXPECT_EQ(p.values[2][4], ddc::roundToReal48(-4.25));
    // Values are what a 48-bit real holds.
    const ValueTableParse q = parseValueTable("0.1\n", "T.tab", SIM);
    EXPECT_EQ(q.values[0][0], ddc::roundToReal48(0.1L));
}

// Blank lines are dropped just at the end; one between two rows counts as a row with 0 values and
// refuses the table.
TEST(ValueTable, EmptyLinesAtTheEndAreNoRowsAndLfAloneWorks)
{
    const ValueTableParse p = parseValueTable("1 2\n3 4\n\n  \r\n", "T.tab", SIM);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.values[1][1], 4.0);
}

TEST(ValueTable, TablesThatDoNotFitAreRefusedWithAMessage)
{
    // Line and column in the messages count from 1. 1e39 would fit a double but not a 48-bit real,
    // and 40 is too large for a controller word because 40 x 1024 = 40960 exceeds 32767.
    const struct {
        const char* text;
        AktAusg_type mode;
        const char* message;
    } cases[] = {
        {"1 2 3 4 5 6 7 8 9\n", SIM, "Die Wertetabelle \"T.tab\" hat 9 Spalten; erlaubt sind höchstens 8."},
        {"1 2 3\n", MS, "Die Wertetabelle \"T.tab\" hat 3 Spalten; erlaubt sind höchstens 2."},
        {"1 2\n3\n4 5\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 2 hat 1 Werte statt 2."},
        {"1 2\n\n3 4\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 2 hat 0 Werte statt 2."},
        {"1 2\n3 4 5\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 2 hat 3 Werte statt 2."},
        {"1 2\n3 x\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 2, Spalte 2 ist keine Zahl."},
        {"1,5\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 1, Spalte 1 ist keine Zahl."},
        {"1e39\n", SIM, "Die Wertetabelle \"T.tab\": Zeile 1, Spalte 1 liegt außerhalb des Wertebereichs."},
        {"1 40\n", MS, "Die Wertetabelle \"T.tab\": Zeile 1, Spalte 2 liegt außerhalb des Wertebereichs."},
        {"  \n1\n", SIM, "Die Wertetabelle \"T.tab\" hat in der ersten Zeile keine Werte."},
    };
    for (const auto& c : cases) {
        const ValueTableParse p = parseValueTable(c.text, "T.tab", c.mode);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(ValueTable, ControllerWordsAreScaledByTheColumnFactors)
{
    const ValueTableParse p = parseValueTable("1.5 -0.25\n31.99 0.0004\n", "T.tab", MS, {1.0, 2.0});
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    EXPECT_EQ(p.values[0][0], 1536.0);
    // The factor of the column comes in before the scaling: -0.25 x 2 x 1024 = -512.
    EXPECT_EQ(p.values[1][0], -512.0);
    EXPECT_EQ(p.values[0][1], 32758.0);   // round(31.99 x 1024)
    EXPECT_EQ(p.values[1][1], 1.0);       // round(0.8192)
    // Without factors a column counts with 1, so the limits are those of the plain word.
    EXPECT_FALSE(parseValueTable("32\n", "T.tab", MS).ok);   // 32768 does not fit
    EXPECT_TRUE(parseValueTable("-32\n", "T.tab", MS).ok);   // -32768 does
}

TEST(ValueTable, LoadingForTheSimulation)
{
    ddc::test::TempDir dir;
    const QString run = dir.file("Anlage.DDT");
    SimValueTable t;
    QString why;
    // A missing table has its own result, distinct from Refused, and leaves the flag unset.
    EXPECT_EQ(Load_tab(run, t, &why), TableLoad::NoFile);
    EXPECT_FALSE(t.tabfile_geladen);

    dir.write("Anlage.tab", "0 10\n1 20\n2 30\n");
    ASSERT_EQ(Load_tab(run, t, &why), TableLoad::Loaded);
    EXPECT_TRUE(t.tabfile_geladen);
    EXPECT_EQ(t.anzahlspalten, 2);
    EXPECT_EQ(t.anzahlzeilen, 3);
    EXPECT_EQ(t.columns[1], (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(t.tabfile_sim[0], 0);

    // A refused table leaves no table loaded, never a part of one.
    dir.write("Anlage.tab", "0 10\n1\n");
    // The same t still holds the good table from before, so refusing must also clear the old
    // columns and the flag.
    EXPECT_EQ(Load_tab(run, t, &why), TableLoad::Refused);
    EXPECT_FALSE(t.tabfile_geladen);
    EXPECT_TRUE(t.columns[0].empty());
    EXPECT_FALSE(why.isEmpty());
}

TEST(ValueTable, LoadingForTheController)
{
    ddc::test::TempDir dir;
    dir.write("A.TAB", "1 1\n-1 2\n");
    MsValueTable t;
    QString why;
    // The table is found for "A.ddt" although its extension is in upper case. Column 1 has factor
    // 0.5, so 1 becomes 512; column 2 has factor 1, so 2 becomes 2048.
    ASSERT_EQ(Load_tab(dir.file("A.ddt"), t, {0.5, 1.0}, &why), TableLoad::Loaded) << why.toStdString();
    EXPECT_EQ(t.columns[0], (std::vector<std::int16_t>{512, -512}));
    EXPECT_EQ(t.columns[1], (std::vector<std::int16_t>{1024, 2048}));
    t.tabfile = {1, 1};
    // rewind sets the positions back to 0, whereas free also gives up the columns and clears the
    // loaded flag.
    t.rewind();
    EXPECT_EQ(t.tabfile[0], 0);
    t.free();
    EXPECT_FALSE(t.tabfile_geladen);
    EXPECT_TRUE(t.columns[0].empty());
}

} // namespace
} // namespace zeptor
