/*
 * Checks the logic behind the window without creating one: text conversion, block files, diagram
 * marks and geometry, table text and the solar evaluation. Blocks are vectors or files of 2500 or
 * more 16-bit words, with 1024 standing for 1.0 in Festkommazahl. Small tables of cases cover the
 * conversions and the marks, while file tests write into a temporary directory and compare the
 * bytes. The solar tests build up from one row to whole series, whose position in the table
 * follows from the series index.
 */
#include "tabulon/tabulonlogic.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace tabulon;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;
using R = Representation;

namespace {

// Writes value(i) for each word, low byte first; -1 becomes FF FF. The parameter is a plain
// function pointer, so a lambda passed here must not capture anything.
QByteArray blockBytes(int words, int (*value)(int))
{
    QByteArray b;
    for (int i = 0; i < words; ++i) {
        const int v = value(i);
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    }
    return b;
}

} // namespace

TEST(TabulonValues, TextOfAValueInTheThreeRepresentations)
{
    // Fixed-point text is value / 1024 with three decimals: 32767 / 1024 = 31.99902 gives 31.999.
    // Hexadecimal shows the 16-bit pattern in four digits, so -1 is FFFF and 255 keeps its leading
    // zeros.
    const struct {
        std::int16_t v;
        R r;
        const char* text;
    } cases[] = {
        {1536, R::Festkommazahl, "1.500"}, {-1024, R::Festkommazahl, "-1.000"}, {32767, R::Festkommazahl, "31.999"},
        {0, R::Festkommazahl, "0.000"},    {-5, R::Ganzzahl, "-5"},            {-1, R::Hexadezimal, "FFFF"},
        {255, R::Hexadezimal, "00FF"},     {-32768, R::Hexadezimal, "8000"},   {0x7ABC, R::Hexadezimal, "7ABC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueToText(c.v, c.r), QString(c.text)) << c.v;
    EXPECT_EQ(ListLine(1536, 12, R::Festkommazahl), "1.500    12");
}

TEST(TabulonValues, TypedTextIsCheckedAgainstTheRepresentation)
{
    // An empty v means the text must be refused. 32 fails because 32 * 1024 = 32768 does not fit
    // in 16 bits, while -32 gives exactly -32768. 31.999 * 1024 = 32766.98 has to be rounded to
    // 32767, not cut off. 8000 depends on the representation: -32768 as a bit pattern, 8000 as
    // Ganzzahl.
    const struct {
        const char* text;
        R r;
        std::optional<std::int16_t> v;
    } cases[] = {
        {"1,5", R::Festkommazahl, 1536},   {"1.5", R::Festkommazahl, 1536},  {"31.999", R::Festkommazahl, 32767},
        {"32", R::Festkommazahl, {}},      {"-32", R::Festkommazahl, -32768}, {"abc", R::Festkommazahl, {}},
        {"8000", R::Hexadezimal, -32768},  {"ffff", R::Hexadezimal, -1},      {"7fFf", R::Hexadezimal, 32767},
        {"12345", R::Hexadezimal, {}},     {"32768", R::Ganzzahl, {}},        {"8000", R::Ganzzahl, 8000},         {"32767", R::Ganzzahl, 32767},
        {"-32768", R::Ganzzahl, -32768},   {"1.5", R::Ganzzahl, {}},          {"", R::Ganzzahl, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToValue(c.text, c.r), c.v) << c.text;
    // The position of the error counts from 1: the G in 12G4 is character 3, and empty text
    // reports 1.
    int pos = 0;
    EXPECT_FALSE(TextToValue("", R::Hexadezimal, &pos));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(TextToValue("12G4", R::Hexadezimal, &pos));
    EXPECT_EQ(pos, 3);
}

TEST(TabulonValues, MeanOfTheSelection)
{
    std::vector<std::int16_t> v(kBlockWords, 0);
    v[3] = 1024;
    v[4] = 2048;
    v[5] = -1;
    v[6] = 1;
    double m = 0;
    EXPECT_EQ(MeanText(v, {3, 4}, R::Festkommazahl, &m), "1.5");
    EXPECT_DOUBLE_EQ(m, 1.5);
    EXPECT_EQ(MeanText(v, {3, 4}, R::Ganzzahl, &m), "1536");
    // Read as signed words, -1 and 1 would average to 0. As bit patterns they sum to 65536, and
    // half of that is 8000 in hexadecimal.
    EXPECT_EQ(MeanText(v, {5, 6}, R::Hexadezimal, &m), "8000");   // unsigned: (65535 + 1) / 2
    EXPECT_EQ(MeanText(v, {3, 6}, R::Hexadezimal, &m), "0200");   // 1025 / 2 truncated
    EXPECT_EQ(MeanText(v, {}, R::Ganzzahl, &m), "");
    // An empty selection also resets m, which earlier calls had set, so a caller does not go on
    // with an old mean.
    EXPECT_EQ(m, 0);
}

TEST(TabulonBlock, AnEditedWordOfAZeptorBlockChangesOnlyItsTwoBytes)
{
    TempDir d;
    // Values that rise by 7 per word make shifted words visible, and the largest, 2500 * 7 - 3000
    // = 14500, still fits in 16 bits.
    const QByteArray stored = blockBytes(2501, [](int i) { return i * 7 - 3000; });   // 5002 bytes
    const QString path = d.write("SIM.LGS", stored);
    BlockDocument doc;
    ASSERT_EQ(doc.LoadBlock(path), BlockDocument::LoadResult::Loaded);
    EXPECT_EQ(doc.BlockValues[10], 10 * 7 - 3000);
    ASSERT_TRUE(doc.CommitEdit("1,5", R::Festkommazahl, {100}));
    EXPECT_TRUE(doc.Modified);
    ASSERT_TRUE(doc.SaveBlock(path));
    EXPECT_FALSE(doc.Modified);
    const QByteArray saved = d.read("SIM.LGS");
    ASSERT_EQ(saved.size(), 5002);
    // Word 100 occupies bytes 200 and 201, the only ones allowed to differ; 1536 is 0x0600, stored
    // as 00 06. The extra word at the end is compared too.
    for (int i = 0; i < saved.size(); ++i)
        if (i != 200 && i != 201)
            ASSERT_EQ(saved[i], stored[i]) << "byte " << i;
    EXPECT_EQ(ddc::test::hex(saved.mid(200, 2)), "00 06");
}

TEST(TabulonBlock, NewBlocksHave5000BytesShortFilesAreRefusedMissingOnesIgnored)
{
    TempDir d;
    ScriptedDialogs dlg;
    BlockDocument doc;
    doc.NewBlock();
    EXPECT_EQ(doc.Caption(), "LGBAD-Editor - Neue Datei");
    // A recognisable value, so that the refused load and the refused edit below can be shown to
    // leave the block alone.
    doc.BlockValues[0] = 42;
    ASSERT_TRUE(doc.SaveBlock(d.file("neu.lgs")));
    EXPECT_EQ(d.read("neu.lgs").size(), 5000);

    d.write("short.lgs", QByteArray(4000, '\x01'));
    EXPECT_EQ(doc.LoadBlock(d.file("short.lgs")), BlockDocument::LoadResult::TooShort);
    EXPECT_EQ(doc.BlockValues[0], 42);   // unchanged
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.contains("short.lgs"));
    // A missing file is reported only through the result: the message count stays at the one from
    // the short file.
    EXPECT_EQ(doc.LoadBlock(d.file("none.lgs")), BlockDocument::LoadResult::Missing);
    EXPECT_EQ(dlg.messages.size(), 1u);

    EXPECT_FALSE(doc.CommitEdit("32", R::Festkommazahl, {0}));
    EXPECT_EQ(doc.BlockValues[0], 42);
}

TEST(TabulonDiagram, MarksStaySortedDisjointAndMerged)
{
    // Each range is a first index and a count. Neighbours join on either side, repeats add
    // nothing, and one mark can close a gap: after 0, 2, 4 the mark 1 gives {0, 3}, {4, 1}, and 3
    // then joins everything to {0, 5}.
    const struct {
        std::vector<int> adds;
        std::vector<MarkRange> ranges;
    } cases[] = {
        {{5, 7, 6}, {{5, 3}}},
        {{5, 4}, {{4, 2}}},
        {{5, 2}, {{2, 1}, {5, 1}}},
        {{1, 2, 3, 3}, {{1, 3}}},
        {{10, 1, 5, 6, 9}, {{1, 1}, {5, 2}, {9, 2}}},
        {{0, 2, 4, 1, 3}, {{0, 5}}},
    };
    for (const auto& c : cases) {
        TDiagram d;
        for (int a : c.adds)
            d.AddMark(a);
        EXPECT_EQ(d.MarkedRanges, c.ranges);
        // Asks for the last index of a range, first + count - 1, where an error by one would show:
        // {5, 3} ends at 7.
        for (const auto& r : c.ranges)
            EXPECT_TRUE(d.IsMarked(r.first + r.count - 1));
    }
}

TEST(TabulonDiagram, GeometryOfTheRepresentations)
{
    for (R r : {R::Festkommazahl, R::Ganzzahl, R::Hexadezimal}) {
        TDiagram d;
        d.ApplyRepresentation(r, 400);
        d.Layout(TDiagram::kPaintWidth, 400);
        // Hexadecimal values are unsigned, so their zero is not at ZeroY in the middle but where
        // YOf puts 0.
        EXPECT_EQ(d.CurveY(0), r == R::Hexadezimal ? d.YOf(0) : d.ZeroY);   // zero lies on the axis
        EXPECT_EQ(d.XOf(0), d.LeftEdge);
    }
    TDiagram d;
    d.ApplyRepresentation(R::Festkommazahl, 400);
    d.Layout(TDiagram::kPaintWidth, 400);
    EXPECT_EQ(d.YStep, 6);                  // round(2400 / 400)
    EXPECT_EQ(d.ZeroY, 200);                // (15 + 385) / 2
    EXPECT_EQ(d.CurveY(-32768), d.YOf(-32));
    // Pixel rows grow downwards, so the larger y is the lower point. 32767 is 31.999 and may lie
    // on the row of 32 or one below it.
    EXPECT_GE(d.CurveY(32767), d.YOf(32));  // just below the top of the range
    EXPECT_LE(d.CurveY(32767), d.YOf(32) + 1);
    // Positions outside the diagram are clamped to the first and last index, which keeps a drag
    // beyond the edge within the block.
    EXPECT_EQ(d.IndexAt(-100), 0);
    EXPECT_EQ(d.IndexAt(100000), 2499);
    EXPECT_EQ(d.IndexAt(d.XOf(1234)), 1234);
    // The expected steps fit 2400 / height, times 1000 for these two representations: 2400 / 4800
    // = 0.5 gives 500 and 2400 / 800 = 3 gives 3000.
    EXPECT_EQ(TDiagram::YStepFor(R::Ganzzahl, 4800), 500);   // s = 0.5
    EXPECT_EQ(TDiagram::YStepFor(R::Hexadezimal, 800), 3000);
}

TEST(TabulonDiagram, TicksSkipTheLabelOfZeroAndCutLabels)
{
    TDiagram d;
    d.ApplyRepresentation(R::Hexadezimal, 400);
    d.Layout(TDiagram::kPaintWidth, 400);
    const auto y = d.YTicks();
    ASSERT_FALSE(y.empty());
    // Ticks lie strictly between the edges, so none falls on the frame.
    for (const auto& t : y) {
        EXPECT_GT(t.pos, d.TopEdge);
        EXPECT_LT(t.pos, d.BottomEdge);
        EXPECT_LE(t.label.size(), 7);
    }
    EXPECT_EQ(y[0].label, "1770");   // 6000 in hexadecimal; 0 lies on the bottom edge
    const auto x = d.XTicks();
    EXPECT_EQ(x.front().label, "50");
}

TEST(TabulonDiagram, DragZoomAndRangeLimits)
{
    // The direction matters: to the right the end index is left out (10 values), to the left both
    // ends belong to the selection (11 values), listed downwards.
    EXPECT_EQ(DragSelection(100, 110).size(), 10u);
    EXPECT_EQ(DragSelection(100, 110).back(), 109);
    EXPECT_EQ(DragSelection(110, 100), (std::vector<int>{110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100}));
    // Zooming changes the height by a factor of 1.5 and stops at 13500 above and, with these
    // arguments, at 400 below, where 500 / 1.5 would be 333.
    EXPECT_EQ(TDiagram::ZoomInHeight(9000), 13500);
    EXPECT_EQ(TDiagram::ZoomInHeight(13500), 13500);
    EXPECT_EQ(TDiagram::ZoomOutHeight(900, 420), 600);
    EXPECT_EQ(TDiagram::ZoomOutHeight(500, 420), 400);
    RangeLimits start{0, 2499, 0, 1199};
    // A range holds at most 1200 values. From 2000 that would reach 3199, so the block's end at
    // 2499 limits it; a last value of 1500 needs a first of at least 1500 - 1199 = 301.
    RangeLimits a = LimitsForFirst(2000, start);
    EXPECT_EQ(a.lastMin, 2000);
    EXPECT_EQ(a.lastMax, 2499);
    RangeLimits b = LimitsForLast(1500, start);
    EXPECT_EQ(b.firstMin, 301);
    EXPECT_EQ(b.firstMax, 1500);
}

TEST(TabulonTable, ARangeExportIsAPictureFileOfExactly1200Rows)
{
    std::vector<std::int16_t> block(kBlockWords, 0);
    // The values run from 512 (0.5) to 5120 (5.0) in steps of a half, so rows 1 and 10 mark both
    // ends of the range.
    for (int i = 100; i <= 109; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i - 99) * 512);
    const QByteArray text = TableText(RangeTable(block, 100, 109));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 1202);     // names, 1200 rows, nothing after the last CR LF
    EXPECT_EQ(lines[0], "LGBAD \r");
    EXPECT_EQ(lines[1], "   0.50000 \r");
    EXPECT_EQ(lines[10], "   5.00000 \r");
    EXPECT_EQ(lines[11], "   0.00000 \r");
    EXPECT_EQ(lines[1200], "   0.00000 \r");
    EXPECT_EQ(lines[1201], "");
}

TEST(TabulonSolar, WindowMeansAndTheTableText)
{
    // 95 words of 96 sum to 9120, and 9120 / 9600 in thousandths is the expected 950.
    std::vector<std::int16_t> block(kBlockWords, 0);
    for (int i = 402; i < 402 + 95; ++i)
        block[static_cast<std::size_t>(i)] = 96;
    block[2238] = 9600;   // energy window 1: 9600 / 9600 = 1
    const auto t = SolarRow(block, SolarKind::Temperaturen);
    EXPECT_EQ(t[0], 950);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(SolarRow(block, SolarKind::Energie)[0], 1000);

    // The table text divides by 1024 like any other value, so the 950 is printed as 0.92773.
    ValueTable table;
    table.rows[0] = t;
    table.TableColumnCount = 8;
    table.TableColumnNames = SolarColumnNames(SolarKind::Temperaturen);
    const QByteArray text = TableText(table);
    EXPECT_TRUE(text.startsWith("SO1 SU1 SO2 SU2 SO3 SU3 AF SWFB \r\n"
                                "   0.92773    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000 \r\n"
                                "   0.00000 "));
}

TEST(TabulonSolar, ASeriesRepeatsTheLastDayForMissingDayFiles)
{
    TempDir d;
    for (int day = 1; day <= 3; ++day) {
        QByteArray b = blockBytes(2500, [](int) { return 0; });
        for (int i = 402; i < 402 + 95; ++i) {
            b[2 * i] = char((96 * day) & 0xFF);
            b[2 * i + 1] = char((96 * day) >> 8);
        }
        d.write("tag.l" + QString::number(day), b);
    }
    // Words 504 to 598 are the second window, so this series shows up in column 1 and cannot be
    // mistaken for the first one. Only day 1 exists; its 95 * 192 / 9600 = 1.9 has to fill the
    // series' 99 rows.
    d.write("zwei.L1", blockBytes(2500, [](int i) { return i >= 504 && i < 599 ? 192 : 0; }));
    BlockDocument doc;
    ValueTable table;
    // CurrentFile is input and output here: it names the first day file, and the evaluation leaves
    // it at the last name of the series, found or not.
    doc.CurrentFile = d.file("tag.l1");
    EvaluateSolarSeries(doc, table, 0, SolarKind::Temperaturen);
    EXPECT_EQ(table.rows[0][0], 0);       // day k at row k: row 0 is left alone
    EXPECT_EQ(table.rows[1][0], 950);
    EXPECT_EQ(table.rows[2][0], 1900);
    EXPECT_EQ(table.rows[3][0], 2850);
    EXPECT_EQ(table.rows[4][0], 2850);    // .l4 is missing: the values of .l3 again
    EXPECT_EQ(table.rows[99][0], 2850);
    EXPECT_EQ(table.rows[100][0], 0);
    EXPECT_EQ(doc.CurrentFile, d.file("tag.l99"));

    doc.CurrentFile = d.file("zwei.l1");   // found without regard to case
    // The series index counts from 0 and each series takes 99 rows: day k of series s goes to row
    // 99 * s + k, so series 1 begins at row 100.
    EvaluateSolarSeries(doc, table, 1, SolarKind::Temperaturen);
    EXPECT_EQ(table.rows[99][0], 2850);    // the first series stays
    EXPECT_EQ(table.rows[100][1], 1900);   // the second series fills rows 100 .. 198
    EXPECT_EQ(table.rows[100][0], 0);
    EXPECT_EQ(table.rows[198][1], 1900);
    EXPECT_EQ(table.rows[199][1], 0);

    // The twelfth series, the most the count allows, ends at row 1188.
    EvaluateSolarSeries(doc, table, kSolarMaxSeries - 1, SolarKind::Temperaturen);
    // Index 11 gives 99 * 11 + 99 = 1188, still inside the 1200 rows. CurrentFile was not set
    // again, so the call starts from the name the second series left.
    EXPECT_EQ(table.rows[1188][1], 1900);
    EXPECT_EQ(table.rows[1189][1], 0);
}
