/*
 * Checks the displays that draw stored test cycles instead of live points:
 * Protokollwerte_anzeigen, its smoothing Protokollwerte_filtern, and NVRAM_Werte_anzeigen with
 * modes 0, 1 and 2. Records 0 to 49 of the store are the first cycle, 50 to 99 the second, and 101
 * and 102 hold marks. A test writes the records into the store, calls a display and reads the
 * steps pending on the canvas. The displays show a thousand times the stored values, and the scale
 * they set stays for the calls that follow. Only smoothing changes the store.
 */
#include "controls/xyplot/formatwert.h"
#include "controls/xyplot/xyplotter.h"
#include "tests/xyplot/plotfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace xyplot;
using namespace xyplot::test;

namespace {

// A protocol page's plotter: automatic axes, store of 2000, point marker.
struct ProtocolPlotter {
    XYPlotter p;
    explicit ProtocolPlotter(std::int16_t store = 2000)
    {
        p.setAutoSkalierungX(true);
        p.setAutoSkalierungY(true);
        // These limits do not survive the display: it takes its scale from the stored cycles,
        // which is why the tests expect -1201 to 7638 in x and not -500 to 500.
        p.setXWertMin(-500);
        p.setXWertMax(500);
        p.setYWertMin(-5000);
        p.setYWertMax(5000);
        p.setYNormierGrenze(10);
        p.setFiltertiefe(100);
        p.setLoeschart(TLoeschart::laAnzahl);
        p.setLoeschanzahl(10000);
        p.SetSpeichertiefe(store);
        p.setKursor(TMarkierung::mrPunkt);
    }
    // Two cycles in binary fractions, so that the thousandfold values are exact.
    void fill()
    {
        // Speicherdaten gives access to the plotter's own records, so writing through s fills the
        // store directly.
        auto s = p.Speicherdaten();
        for (int i = 0; i < 50; ++i)
            s[static_cast<std::size_t>(i)] = {(i + 1) / 8.0, (i + 1) / 4.0};
        // The second cycle is the first shifted by 1/16 in x and 1/8 in y. Record 50 is (0.1875,
        // 0.375) and record 99 is (6.3125, 12.625), which sets the upper extremes of both axes.
        for (int i = 50; i < 100; ++i)
            s[static_cast<std::size_t>(i)] = {(i - 49) / 8.0 + 1 / 16.0, (i - 49) / 4.0 + 1 / 8.0};
    }
    // Returns a copy, so a test can keep the state before a call and compare it afterwards.
    std::vector<TSpeicherdaten> store() const { return {p.Speicherdaten().begin(), p.Speicherdaten().end()}; }
};

// Keeps the drawing order, so that front, back and an index refer to the first, last and n-th line
// of one cycle. The colour is what separates the cycles.
std::vector<DrawOp> linesIn(const std::vector<DrawOp>& ops, TColor c)
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Line && op.color == c)
            out.push_back(op);
    return out;
}

// Returns the first match or null. The pointer leads into ops, so it can be used only as long as
// that vector exists unchanged.
const DrawOp* findText(const std::vector<DrawOp>& ops, const QString& text)
{
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

TEST(ProtocolDisplay, ScalesToBothCyclesAndDrawsThemGreenAndRed)
{
    ProtocolPlotter pp;
    pp.fill();
    // A copy of the store in its own units. The display multiplies by 1000 for drawing, and this
    // shows that it does not write the products back.
    const auto before = pp.store();
    pp.p.Protokollwerte_anzeigen();
    const XYState& s = pp.p.state();
    EXPECT_EQ(s.Skal_Start, 103);
    // Extremes 125..6312.5 and 250..12625 in thousandths, with margins of whole numbers.
    EXPECT_EQ(s.xMin, -1201);
    EXPECT_EQ(s.xMax, 7638);
    EXPECT_EQ(s.yMin, -2402);
    EXPECT_EQ(s.yMax, 15277);
    const auto ops = pp.p.canvas().pending();
    const auto green = linesIn(ops, clGreen);
    const auto red = linesIn(ops, clRed);
    // 50 points joined by 49 lines, ending at record 49, which is (6.25, 12.5) and so (6250,
    // 12500) as drawn.
    ASSERT_EQ(green.size(), 49u);
    // The red count is 49 too, although it covers only records 50 to 98: one line is drawn for
    // each record, and the first starts and ends at record 50.
    ASSERT_EQ(red.size(), 49u);
    EXPECT_EQ(green.back().x2, pp.p.pixelX(6250));
    EXPECT_EQ(green.back().y2, pp.p.pixelY(12500));
    EXPECT_EQ(red.front().x1, pp.p.pixelX(187.5));  // the red cycle starts at record 50
    EXPECT_EQ(red.back().x2, pp.p.pixelX(49 / 8.0 * 1000 + 62.5));  // record 98, the last drawn
    const DrawOp* legend = findText(ops, QStringLiteral("1. Zyklus grün, letzter rot"));
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->x1, 113);
    EXPECT_EQ(legend->y1, 5 + kH - 20);
    EXPECT_EQ(pp.store(), before) << "the caller's store keeps its units";
    EXPECT_EQ(pp.p.labelText(1), QStringLiteral("-1201"));
}

// Guards against a display that converts the store in place. A second call would then multiply by
// 1000 again and arrive at another scale.
TEST(ProtocolDisplay, ShowingTheSameStoreTwiceDrawsTheSame)
{
    ProtocolPlotter pp;
    pp.fill();
    pp.p.Protokollwerte_anzeigen();
    // takePending empties the canvas, so the second list holds the steps of the second call alone.
    const auto first = pp.p.canvas().takePending();
    const SpeicherKopf kopf = pp.p.state().SpeicherdatenKopf;
    pp.p.Protokollwerte_anzeigen();
    const auto second = pp.p.canvas().takePending();
    EXPECT_EQ(pp.p.state().SpeicherdatenKopf, kopf);
    EXPECT_EQ(linesIn(second, clGreen).size(), linesIn(first, clGreen).size());
    const auto a = linesIn(first, clRed);
    const auto b = linesIn(second, clRed);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::make_tuple(a[i].x1, a[i].y1, a[i].x2, a[i].y2), std::make_tuple(b[i].x1, b[i].y1, b[i].x2, b[i].y2));
}

TEST(ProtocolDisplay, WithoutASecondHalfOnlyTheFirstCycleIsDrawn)
{
    ProtocolPlotter pp;
    pp.fill();
    // An x of 0 in record 50 means that there is no second cycle. The y of 3 shows that x alone
    // decides, and records 51 to 99 still hold points that must not be drawn.
    pp.p.Speicherdaten()[50] = {0, 3};
    pp.p.Protokollwerte_anzeigen();
    EXPECT_EQ(linesIn(pp.p.canvas().pending(), clGreen).size(), 49u);
    EXPECT_TRUE(linesIn(pp.p.canvas().pending(), clRed).empty());
}

TEST(ProtocolDisplay, ASecondHalfRecordWithXEqualToYRepeatsThePreviousPoint)
{
    ProtocolPlotter pp;
    pp.fill();
    // Record 60 was (1.4375, 2.875). With x equal to y it counts as a gap, not as the point (2000,
    // 2000).
    pp.p.Speicherdaten()[60] = {2, 2};
    pp.p.Protokollwerte_anzeigen();
    const auto red = linesIn(pp.p.canvas().pending(), clRed);
    ASSERT_EQ(red.size(), 49u);
    // Red line n ends at record 50 + n, so index 10 belongs to record 60. It has no length, and
    // the line after it starts from the point of record 59.
    const DrawOp& at60 = red[10];
    const DrawOp& at59 = red[9];
    EXPECT_EQ(std::make_tuple(at60.x2, at60.y2), std::make_tuple(at59.x2, at59.y2));
    EXPECT_EQ(std::make_tuple(red[11].x1, red[11].y1), std::make_tuple(at59.x2, at59.y2));
}

TEST(ProtocolDisplay, NoSpreadShowsKeineWerteAndKeepsTheScale)
{
    ProtocolPlotter pp;
    pp.fill();
    // The same x in both cycles leaves an x range of zero, from which no scale can be calculated.
    // The y values still vary, so lack of spread in one axis is enough.
    for (int i = 0; i < 100; ++i)
        pp.p.Speicherdaten()[static_cast<std::size_t>(i)].x = 1.0;
    // A copy of the state, not a reference, since it has to keep the values from before the call.
    const XYState before = pp.p.state();
    pp.p.Protokollwerte_anzeigen();
    const DrawOp* t = findText(pp.p.canvas().pending(), QStringLiteral("Keine Werte vorhanden !"));
    ASSERT_TRUE(t);
    EXPECT_EQ(std::make_tuple(t->x1, t->y1), std::make_tuple(20, 20));
    EXPECT_EQ(pp.p.state().SpeicherdatenKopf, before.SpeicherdatenKopf);
    EXPECT_EQ(pp.p.state().Skal_Start, before.Skal_Start);
    EXPECT_TRUE(lines(pp.p).empty());
}

TEST(ProtocolDisplay, StoredMarksAreDrawnWithTheirValues)
{
    ProtocolPlotter pp;
    pp.fill();
    // Marks are stored as marker positions in panel pixels, not as plotted values. They lie behind
    // both cycles, so they do not affect the scale.
    pp.p.Speicherdaten()[101] = {155, 52};
    pp.p.Speicherdaten()[102] = {230, 122};
    pp.p.Protokollwerte_anzeigen();
    const auto ops = pp.p.canvas().pending();
    const DrawOp* head = findText(ops, QStringLiteral("Markierte Positionen:"));
    ASSERT_TRUE(head);
    EXPECT_EQ(std::make_tuple(head->x1, head->y1), std::make_tuple(2, 1));
    std::vector<DrawOp> rects;
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Kind::Rectangle)
            rects.push_back(op);
    ASSERT_EQ(rects.size(), 2u);
    // The box starts 55 pixels left of the stored position, 155 - 55 = 100, because the image
    // begins at column 55 of the panel. It is 7 pixels wide and reaches 7 up. The first mark is
    // green and the second red, like the cycles.
    EXPECT_EQ(std::make_tuple(rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2, rects[0].color),
              std::make_tuple(100, 52, 107, 45, clGreen));
    EXPECT_EQ(std::make_tuple(rects[1].x1, rects[1].y1, rects[1].x2, rects[1].y2, rects[1].color),
              std::make_tuple(175, 122, 182, 115, clRed));
    // Values under the marks on the fixed scale -1201..7638, -2402..15277.
    const DrawOp* x1 = findText(ops, QStringLiteral("1399 mm"));
    const DrawOp* y1 = findText(ops, QStringLiteral("11829 N"));
    const DrawOp* x2 = findText(ops, QStringLiteral("3348 mm"));
    const DrawOp* y2 = findText(ops, QStringLiteral("6694 N"));
    ASSERT_TRUE(x1 && y1 && x2 && y2);
    EXPECT_EQ(std::make_tuple(x1->x1, x1->y1, x1->color), std::make_tuple(10, 13, clGreen));
    EXPECT_EQ(std::make_tuple(y1->x1, y1->y1), std::make_tuple(10, 25));
    EXPECT_EQ(std::make_tuple(x2->x1, x2->y1, x2->color), std::make_tuple(10, 42, clRed));
    EXPECT_EQ(std::make_tuple(y2->x1, y2->y1), std::make_tuple(10, 54));
    // The visible marker is left on the second mark, the one drawn last.
    EXPECT_EQ(pp.p.marker().left, 230);
    EXPECT_EQ(pp.p.marker().top, 122);
    EXPECT_EQ(pp.p.canvas().penColor(), clRed) << "the pen keeps the colour of the last mark";
}

TEST(ProtocolDisplay, MarkRecordsThatRoundToZeroDrawNothing)
{
    ProtocolPlotter pp;
    pp.fill();
    // The x of 0.4 rounds to 0, so the record counts as no mark even though its y is 50. With
    // neither mark present the heading is left out as well.
    pp.p.Speicherdaten()[101] = {0.4, 50};
    pp.p.Speicherdaten()[102] = {0, 0};
    pp.p.Protokollwerte_anzeigen();
    EXPECT_FALSE(findText(pp.p.canvas().pending(), QStringLiteral("Markierte Positionen:")));
    EXPECT_TRUE(opsOf(pp.p, DrawOp::Kind::Rectangle).empty());
}

TEST(ProtocolDisplay, ASmallStoreReadsMissingRecordsAsZero)
{
    // With 60 records the store ends inside the second cycle, and the mark records 101 and 102 are
    // beyond it.
    ProtocolPlotter pp(60);
    auto s = pp.p.Speicherdaten();
    for (int i = 0; i < 60; ++i)
        s[static_cast<std::size_t>(i)] = {(i + 1) / 8.0, (i + 1) / 4.0};
    pp.p.Protokollwerte_anzeigen();
    EXPECT_EQ(linesIn(pp.p.canvas().pending(), clGreen).size(), 49u);
    // The count stays 49. Records 60 to 98 are read as (0, 0), where x equals y, so each of them
    // repeats the point of record 59.
    EXPECT_EQ(linesIn(pp.p.canvas().pending(), clRed).size(), 49u);
    pp.p.canvas().takePending();
    // Smoothing and the cycle display address the same record numbers and must neither reach past
    // the end nor enlarge the store.
    pp.p.Protokollwerte_filtern(1);
    pp.p.NVRAM_Werte_anzeigen(1);
    EXPECT_EQ(pp.p.Speicherdaten().size(), 60u);
}

// --- Smoothing ---------------------------------------------------------------------------------

struct SmoothFixture : ::testing::Test {
    // Starts each smoothing test from a plotter that already has its scale. SetUp displays the
    // cycles once and then drops those steps, so the canvas holds only what the smoothing draws.
    ProtocolPlotter pp;
    void SetUp() override
    {
        auto s = pp.p.Speicherdaten();
        // A first cycle that turns at record 25, a second one within its range.
        for (int i = 0; i < 50; ++i)
            s[static_cast<std::size_t>(i)] = {25.0 - std::abs(i - 25), 10.0 + i};
        for (int i = 50; i < 100; ++i)
            s[static_cast<std::size_t>(i)] = {2 + (i - 50) / 8.0, 1.0};
        // The display must come after the records are written, since it takes the scale from them.
        pp.p.Protokollwerte_anzeigen();
        pp.p.canvas().takePending();
    }
};

TEST_F(SmoothFixture, ZeroPassesLeaveEverythingAsItIs)
{
    const auto before = pp.store();
    // The plotter is stopped first so that a call which does nothing can be told from one that
    // starts it again.
    pp.p.sbnStopClick();
    pp.p.Protokollwerte_filtern(0);
    pp.p.Protokollwerte_filtern(-3);
    EXPECT_TRUE(pp.p.canvas().pending().empty());
    EXPECT_EQ(pp.store(), before);
    EXPECT_FALSE(pp.p.running());
}

TEST_F(SmoothFixture, OnePassAveragesFiveNeighboursInPlaceAndKeepsTheTurningPoints)
{
    const auto before = pp.store();
    pp.p.Protokollwerte_filtern(1);
    const auto s = pp.store();
    // The first three records of each cycle are not smoothed, because the average needs three
    // records before the one it replaces. Hence 0 to 2 and 50 to 52 keep their values.
    EXPECT_EQ(s[0].x, 0);
    EXPECT_EQ(s[2].x, 2);
    // The average takes the three records before and the two after and leaves out the record
    // itself. As x equals the index here, record 3 uses 0, 1, 2, 4 and 5.
    EXPECT_DOUBLE_EQ(s[3].x, 2.4);   // (0 + 1 + 2 + 4 + 5) / 5
    EXPECT_DOUBLE_EQ(s[4].x, 3.28);  // (1 + 2 + 2.4 + 5 + 6) / 5, the new value of 3 feeding in
    // Record 5 already uses two smoothed neighbours: (2 + 2.4 + 3.28 + 6 + 7) / 5 = 4.136. Working
    // on a copy of the store would give other numbers.
    EXPECT_DOUBLE_EQ(s[5].x, 4.136);
    EXPECT_EQ(s[25].x, 25) << "the turning point of the first cycle stays";
    EXPECT_NE(s[24].x, before[24].x);
    EXPECT_NE(s[49].x, before[49].x);
    EXPECT_EQ(s[52].x, 2.25);
    EXPECT_DOUBLE_EQ(s[53].x, 2.3);  // (2 + 2.125 + 2.25 + 2.5 + 2.625) / 5
    // The last two records keep their values: there are not two more records of the cycle behind
    // them.
    EXPECT_EQ(s[98].x, 8);
    EXPECT_EQ(s[99].x, 8.125);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(s[i].y, before[i].y) << i;
    const auto ops = pp.p.canvas().pending();
    ASSERT_FALSE(ops.empty());
    // The smoothed curves replace the earlier drawing, so the image has to be cleared before the
    // first line.
    EXPECT_EQ(ops[0].kind, DrawOp::Kind::Clear);
    EXPECT_EQ(linesIn(ops, clGreen).size(), 48u);  // records 0..48
    EXPECT_EQ(linesIn(ops, clRed).size(), 49u);
    const DrawOp* legend = findText(ops, QStringLiteral("1. Zyklus grün, letzter rot"));
    ASSERT_TRUE(legend);
    EXPECT_EQ(std::make_tuple(legend->x1, legend->y1), std::make_tuple(5, 5 + kH - 20));
    EXPECT_TRUE(pp.p.running());
}

TEST_F(SmoothFixture, PassesAddUpAcrossCalls)
{
    ProtocolPlotter twice;
    auto t = twice.p.Speicherdaten();
    auto s = pp.p.Speicherdaten();
    // The second plotter gets the same records but is never displayed, so equal results also show
    // that smoothing does not depend on the scale.
    std::copy(s.begin(), s.end(), t.begin());
    pp.p.Protokollwerte_filtern(1);
    pp.p.Protokollwerte_filtern(1);
    twice.p.Protokollwerte_filtern(2);
    // The comparison is exact, without a tolerance: two single passes carry out the same additions
    // in the same order as one call with two.
    EXPECT_EQ(pp.store(), twice.store());
}

// --- Cycle display -----------------------------------------------------------------------------

TEST(CycleDisplay, ModeTwoClearsAndResets)
{
    ProtocolPlotter pp;
    pp.fill();
    // Two marks and a stopped plotter give the reset something to undo. Otherwise the expectations
    // further down would already hold before the call.
    pp.p.setAnzMarkierung(2);
    pp.p.sbnStopClick();
    const auto before = pp.store();
    pp.p.NVRAM_Werte_anzeigen(2);
    ASSERT_EQ(pp.p.canvas().pending().size(), 1u);
    EXPECT_EQ(pp.p.canvas().pending()[0].kind, DrawOp::Kind::Clear);
    EXPECT_TRUE(pp.p.running());
    EXPECT_FALSE(pp.p.buttonEnabled(Button::Weiter));
    EXPECT_EQ(pp.p.AnzMarkierung(), 0);
    EXPECT_EQ(pp.store(), before);
}

TEST(CycleDisplay, ModeOneScalesToBothCyclesDrawsTheFirstAndPauses)
{
    ProtocolPlotter pp;
    pp.fill();
    const auto before = pp.store();
    // The scale covers both cycles although only the first is drawn, so that later cycles with
    // similar values fit on it.
    pp.p.NVRAM_Werte_anzeigen(1);
    EXPECT_EQ(pp.p.state().Skal_Start, 103);
    EXPECT_EQ(pp.p.state().xMin, -1201);
    EXPECT_EQ(pp.p.state().yMax, 15277);
    EXPECT_EQ(linesIn(pp.p.canvas().pending(), clGreen).size(), 49u);
    EXPECT_TRUE(linesIn(pp.p.canvas().pending(), clRed).empty());
    // The store position goes back to the beginning, while the stored records themselves stay.
    EXPECT_EQ(pp.p.state().j, 0);
    EXPECT_FALSE(pp.p.running());
    EXPECT_TRUE(pp.p.buttonEnabled(Button::Weiter));
    EXPECT_EQ(pp.store(), before);
}

TEST(CycleDisplay, ModeZeroDrawsFurtherCyclesInTheCallersColour)
{
    ProtocolPlotter pp;
    pp.fill();
    // Mode 0 calculates no scale of its own, so mode 1 has to come first.
    pp.p.NVRAM_Werte_anzeigen(1);
    pp.p.canvas().takePending();
    auto s = pp.p.Speicherdaten();
    // Overwrites the first 50 records with another cycle: mode 0 draws from the same place in the
    // store each time. The small offsets make it differ from the cycle before.
    for (int i = 0; i < 50; ++i)
        s[static_cast<std::size_t>(i)] = {(i + 1) / 8.0 + 0.01, (i + 1) / 4.0 + 0.02};
    const TColor lime = 65280;
    // The pen colour must be set before the call, because mode 0 draws with the pen as it finds
    // it.
    pp.p.canvas().setPenColor(lime);
    pp.p.NVRAM_Werte_anzeigen(0);
    const auto l = linesIn(pp.p.canvas().pending(), lime);
    ASSERT_EQ(l.size(), 49u);
    // Record 49 is now 6.25 + 0.01, so the last line ends at the column of 6260.
    EXPECT_EQ(l.back().x2, pp.p.pixelX(s[49].x * 1000));
    EXPECT_EQ(pp.p.state().xMin, -1201) << "on the scale that is set";
    EXPECT_FALSE(pp.p.running());
    EXPECT_EQ(s[0].x, 1 / 8.0 + 0.01);
}

TEST(CycleDisplay, NoSpreadShowsKeineWerte)
{
    ProtocolPlotter pp;
    // A store never filled holds only zeros, so there is no spread and the text appears. Unlike
    // the scale, the pause does not depend on there being values.
    pp.p.NVRAM_Werte_anzeigen(1);
    EXPECT_TRUE(findText(pp.p.canvas().pending(), QStringLiteral("Keine Werte vorhanden !")));
    EXPECT_FALSE(pp.p.running());
}

} // namespace
