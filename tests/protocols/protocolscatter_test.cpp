// The scatter display of the protocol window on a recording plotter: the curve count of line 36,
// the first/last display, all curves, every tenth, a range, the marker and smoothing buttons of
// memory images, and the faults of missing files and bad range texts.
#include "qvxview/protocols/csvprotocol.h"
#include "qvxview/protocols/protocolscatter.h"

#include "tests/protocols/csvfixture.h"
#include "tests/protocols/protocolfixture.h"

#include <cmath>

using namespace qvxview;
using qvxview::test::CsvBuilder;
using qvxview::test::ProtocolFixture;
using qvxview::test::RecordingPlotter;
using qvxview::test::RecordingPlotters;

namespace {

// Values that stay within the seven-character fields of the layout (-9.5 .. 9.49).
double forceOf(int c, int r)
{
    return ((c * 37 + r * 11) % 1900 - 950) / 100.0;
}
// Dividing by 97 gives decimals that do not end after three places, so expected values must go
// through asWritten() before they are compared.
double displacementOf(int c, int r)
{
    return ((c * 53 + r * 29) % 1800 - 900) / 97.0;
}
// The value as the file holds it: three decimals.
double asWritten(double v)
{
    return CsvBuilder::number(v).replace(',', '.').toDouble();
}

// Replaces the fixture's model by one that draws on recording plotters, so a test can press a
// button function and then compare the calls, points and pens. Plotters are indexed by axis and
// plot, both from 1; force() is plot 1 of axis 2 by default.
struct ScatterPanel : ProtocolFixture {
    RecordingPlotters rec;
    RecordingPlotter& force(int a = 2) { return rec.p[a][1]; }

    ScatterPanel() { model = std::make_unique<ProtocolModel>(settings, globals, rec); }

    // The CSV file of page 2 with N curves; page 2 is the visible one.
    void page2(int curves)
    {
        CsvBuilder b;
        b.channel(1);
        b.curves = curves;
        b.force = forceOf;
        b.displacement = displacementOf;
        model->CsvFiles[2] = write("s_K2.csv", b.bytes());
        model->FileNames[1] = dir.file("s_K1.csv");
        model->PageIndex = 1;
    }
    // The columns of the curves drawn after the first/last display, read back from their points.
    std::vector<int> drawnColumns(int curves) const
    {
        // Each drawn curve is compared with the expected columns over its first 50 points. N
        // curves mean columns 0 to N; a curve that matches none of them is reported as -1.
        std::vector<int> out;
        for (const RecordingPlotter::Curve& c : rec.p[2][1].curves) {
            int found = -1;
            for (int col = 0; col <= curves && found < 0; ++col) {
                bool same = true;
                for (int i = 0; i < 50 && same; ++i)
                    same = c.points[static_cast<std::size_t>(i)].y == asWritten(forceOf(col, i)) &&
                           c.points[static_cast<std::size_t>(i)].x == asWritten(displacementOf(col, i));
                if (same)
                    found = col;
            }
            out.push_back(found);
        }
        return out;
    }
    std::vector<xyplot::TColor> pens() const
    {
        std::vector<xyplot::TColor> out;
        for (const RecordingPlotter::Curve& c : rec.p[2][1].curves)
            out.push_back(c.pen);
        return out;
    }
};

} // namespace

TEST(ScatterSection, CurveCountFromLine36)
{
    // The count is (length - 12) / 7 in integer division, so an incomplete field does not count:
    // 47 gives 5 and 18 gives 0. Division towards zero makes an empty line -1, not -2.
    const std::pair<int, int> cases[] = {{47, 5}, {12, 0}, {18, 0}, {19, 1}, {5, -1}, {0, -1}, {1062, 150}, {1069, 151}};
    for (const auto& [length, n] : cases)
        EXPECT_EQ(scatterCurveCount(QString(length, 'x')), n) << length;
}

TEST(ScatterSection, PenColourFromRedTowardsGreen)
{
    // The value is 255 + 63000 * u / N: for u = 2 and N = 5 it is 255 + 25200. With u = 0 this is
    // pure red.
    EXPECT_EQ(scatterPenColor(0, 5), 255u);
    EXPECT_EQ(scatterPenColor(2, 5), 255u + 25200u);
    EXPECT_EQ(scatterPenColor(5, 5), 255u + 63000u);
    EXPECT_EQ(scatterPenColor(1, 3), 255u + 21000u);
    EXPECT_EQ(scatterPenColor(3, 0), xyplot::clBlack);  // no curves: no division
}

TEST(ScatterSection, CurveTableColumnsAreTheCurvesFromTheLeft)
{
    CsvBuilder b;
    b.curves = 3;
    b.force = forceOf;
    b.displacement = displacementOf;
    const auto table = scatterCurveTable(b.lines(), 3);
    // Rows come first and columns second, and 3 curves give 4 columns. The size checks protect the
    // accesses below.
    ASSERT_EQ(table.size(), 107u);
    ASSERT_EQ(table[0].size(), 4u);
    EXPECT_EQ(table[0][0], "-9.500");
    EXPECT_EQ(table[1][2], "-8.650");  // 2 * 37 + 11 = 85
    EXPECT_EQ(table[49][3], "-3.000");  // 3 * 37 + 49 * 11 = 650
    // Row 50 holds the displacement block's first row; rows 51..100 the rest of it.
    EXPECT_EQ(table[50][1], CsvBuilder::number(displacementOf(1, 0)).replace(',', '.'));
    EXPECT_EQ(table[100][3], CsvBuilder::number(displacementOf(3, 50)).replace(',', '.'));
    EXPECT_TRUE(table[101][0].isEmpty());
}

// The plot stores 100 curve points: entries 0 to 50 hold 51 rows of the first column, and entries
// 51 to 99 hold the first 49 rows of the last column.
TEST_F(ScatterPanel, FirstAndLastCurve)
{
    page2(5);
    BitBtn8Click(*model);
    EXPECT_EQ(force().drawing(), (QStringList{"nvram 2", "anzeigen", "Buttons_aus"}));
    const auto& s = force().store;
    for (int i = 0; i <= 50; ++i) {
        EXPECT_EQ(s[static_cast<std::size_t>(i)].y, asWritten(forceOf(0, i))) << i;
        EXPECT_EQ(s[static_cast<std::size_t>(i)].x, asWritten(displacementOf(0, i))) << i;
    }
    for (int i = 0; i <= 48; ++i) {
        EXPECT_EQ(s[static_cast<std::size_t>(i + 51)].y, asWritten(forceOf(5, i))) << i;
        EXPECT_EQ(s[static_cast<std::size_t>(i + 51)].x, asWritten(displacementOf(5, i))) << i;
    }
    EXPECT_EQ(force().pen, xyplot::clBlack);
    // The other two plots of the page are not drawn; they only have their buttons switched off.
    // Page 1 is not touched.
    const QStringList off{"button 1 aus", "button 2 aus", "button 0 aus", "button 4 aus"};
    EXPECT_EQ(rec.p[2][2].calls, off);
    EXPECT_EQ(rec.p[2][3].calls, off);
    EXPECT_TRUE(rec.p[1][1].calls.isEmpty());
    EXPECT_EQ(model->scatter.ScatterCurveCount, 5);
}

TEST_F(ScatterPanel, AllCurvesFromTheLastBackToTheFirst)
{
    page2(5);
    // The first/last display comes first, then the curves from column 5 down to 0, so the first
    // cycle is drawn last.
    BitBtn9Click(*model);
    EXPECT_EQ(force().drawing().mid(0, 4), (QStringList{"nvram 2", "anzeigen", "Buttons_aus", "nvram 0"}));
    EXPECT_EQ(drawnColumns(5), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    std::vector<xyplot::TColor> colours;
    for (int u = 0; u <= 5; ++u)
        colours.push_back(255 + 12600 * static_cast<xyplot::TColor>(u));
    EXPECT_EQ(pens(), colours);
    // The pen must be black again afterwards, or later drawing would take on the colour of the
    // last curve.
    EXPECT_EQ(force().pen, xyplot::clBlack);
    EXPECT_TRUE(dlg.texts().isEmpty());
}

// The curve storage has to grow with the file: 160 curves need 161 columns, and each must still be
// drawn in the right order.
TEST_F(ScatterPanel, MoreThan150Curves)
{
    page2(160);
    BitBtn9Click(*model);
    const std::vector<int> cols = drawnColumns(160);
    ASSERT_EQ(cols.size(), 161u);
    for (int u = 0; u <= 160; ++u)
        EXPECT_EQ(cols[static_cast<std::size_t>(u)], 160 - u) << u;
    EXPECT_EQ(model->scatter.ProtocolScatterData.front().size(), 161u);
}

TEST_F(ScatterPanel, EveryTenthCurve)
{
    struct Case {
        // The column drawn for u is N + 1 - u, with u = 10, 20, ... below N. For 25 curves that is
        // 16 and 6; for 10 curves u = 10 is no longer below N and nothing is drawn.
        int curves;
        std::vector<int> columns;
    } cases[] = {{25, {16, 6}}, {10, {}}, {11, {2}}, {31, {22, 12, 2}}};
    for (const Case& c : cases) {
        // Assigning to the recorder empties it in place, so the model goes on drawing into the
        // same object.
        rec = RecordingPlotters{};
        page2(c.curves);
        BitBtn11Click(*model);
        EXPECT_EQ(drawnColumns(c.curves), c.columns) << c.curves;
        // The never-filled column N + 1 (u = 0) is not drawn: the first curve drawn is u = 10.
        if (!c.columns.empty()) {
            EXPECT_EQ(pens().front(), scatterPenColor(10, c.curves)) << c.curves;
        }
        // The mode flag must be cleared after drawing, otherwise the next "Alle Kurven" would
        // again skip curves.
        EXPECT_FALSE(model->scatter.EveryTenthCurve);
    }
}

TEST_F(ScatterPanel, RangeOfCurves)
{
    // Both limits belong to the range and are drawn from the last to the first, so 2 to 3 gives
    // {3, 2}. Limits below 0, above the curve count or in reverse order are refused with a
    // message.
    struct Case {
        const char* first;
        const char* last;
        std::vector<int> columns;
        QString message;
    } cases[] = {
        {"2", "3", {3, 2}, ""},
        {"4", "4", {4}, ""},
        {"0", "5", {5, 4, 3, 2, 1, 0}, ""},
        {"1", "10", {}, "Die Zahlen sind irgendwie nicht in Ordnung - es gibt 5 Kurven"},
        {"3", "2", {}, "Die Zahlen sind irgendwie nicht in Ordnung - es gibt 5 Kurven"},
        {"-1", "2", {}, "Die Zahlen sind irgendwie nicht in Ordnung - es gibt 5 Kurven"},
    };
    for (const Case& c : cases) {
        rec = RecordingPlotters{};
        dlg.clear();
        page2(5);
        model->setCaption("Edit43", c.first);
        model->setCaption("Edit44", c.last);
        BitBtn12Click(*model);
        EXPECT_EQ(drawnColumns(5), c.columns) << c.first << ".." << c.last;
        // Cleared after a refusal too, which the final "Alle Kurven" at the end of the test
        // depends on.
        EXPECT_FALSE(model->scatter.CurveRangeMode);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dlg.texts().isEmpty());
            // The range clears the first/last display, and is named under the curves.
            const QStringList d = force().drawing();
            EXPECT_EQ(d.mid(0, 4), (QStringList{"nvram 2", "anzeigen", "Buttons_aus", "nvram 2"}));
            EXPECT_EQ(d.constLast(), QString("text 25 285 Kurven von %1 bis %2").arg(c.first, c.last));
        } else {
            EXPECT_EQ(dlg.texts(), QStringList{c.message});
            // A refused range leaves the first/last display standing: the message comes after it
            // was drawn and before any curve.
            EXPECT_EQ(force().drawing(), (QStringList{"nvram 2", "anzeigen", "Buttons_aus"}));
        }
    }
    // After a refused range, "Alle Kurven" draws all curves again.
    rec = RecordingPlotters{};
    BitBtn9Click(*model);
    EXPECT_EQ(drawnColumns(5).size(), 6u);
}

TEST_F(ScatterPanel, RangeTextsThatAreNoWholeNumbers)
{
    page2(5);
    // The third value is the text the message must quote. A decimal comma and an empty field count
    // as errors, and a single message appears per click.
    for (const auto& [first, last, bad] : {std::tuple{"x", "10", "x"}, std::tuple{"1", "2,5", "2,5"}, std::tuple{"", "3", ""}}) {
        dlg.clear();
        model->setCaption("Edit43", first);
        model->setCaption("Edit44", last);
        BitBtn12Click(*model);
        EXPECT_EQ(dlg.texts(), QStringList{QString("'%1' ist kein gültiger ganzzahliger Wert.").arg(bad)});
    }
    // The texts are converted before anything is drawn, so the plot has not received a single
    // call.
    EXPECT_TRUE(force().calls.isEmpty());
}

TEST_F(ScatterPanel, FewerThanOneCurveDrawsOnlyFirstAndLast)
{
    for (int n : {0, -1}) {
        rec = RecordingPlotters{};
        page2(3);
        CsvBuilder b;
        b.channel(1).raw(36, QString(n == 0 ? 12 : 4, 'D'));
        model->CsvFiles[2] = write("s_K2.csv", b.bytes());
        BitBtn9Click(*model);
        BitBtn11Click(*model);
        EXPECT_EQ(force().drawing(), (QStringList{"nvram 2", "anzeigen", "Buttons_aus", "nvram 2", "anzeigen", "Buttons_aus"})) << n;
        EXPECT_TRUE(force().curves.empty());
    }
}

TEST_F(ScatterPanel, ShortAndMissingFiles)
{
    // A file that ends inside the tables reads the missing lines as 0.
    CsvBuilder b;
    b.channel(1).cutAfter(60);
    model->CsvFiles[2] = write("s_K2.csv", b.bytes());
    model->PageIndex = 1;
    BitBtn8Click(*model);
    EXPECT_EQ(force().store[23], (xyplot::TSpeicherdaten{0, asWritten(0.23)}));  // line 60, no displacements
    EXPECT_EQ(force().store[30], (xyplot::TSpeicherdaten{0, 0}));
    EXPECT_EQ(force().store[74], (xyplot::TSpeicherdaten{0, asWritten(0.04 * 23)}));
    EXPECT_TRUE(dlg.texts().isEmpty());

    // A missing file is reported and draws nothing.
    rec = RecordingPlotters{};
    // With the CSV entry cleared, the name in the message comes from FileNames.
    model->CsvFiles[2].clear();
    model->FileNames[2] = dir.file("fehlt_K2.csv");
    BitBtn9Click(*model);
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("fehlt_K2.csv") + " nicht finden .."});
    EXPECT_TRUE(force().calls.isEmpty());
}

TEST_F(ScatterPanel, MarkersAndSmoothingOfAMemoryImage)
{
    // An image file in place of a CSV name turns page 3 into a memory image page. The points are
    // set directly in the plotter, as this test does not depend on the contents of the file.
    model->FileNames[1] = write("T12.P3", QByteArray(32768, '\0'));
    model->PageIndex = 2;
    RecordingPlotter& p = rec.p[3][1];
    p.store[5] = {1, 2};
    p.store[101] = {3, 4};
    p.store[102] = {5, 6};
    BitBtn5Click(*model);
    BitBtn5Click(*model);
    EXPECT_EQ(model->FilterCounts[3], 2);
    // Resets the smoothing count to 0. The recorded calls show the two smoothings followed by a
    // single redraw.
    BitBtn6Click(*model);
    EXPECT_EQ(model->FilterCounts[3], 0);
    // "Ausschalten ": markers off and the stored cycles drawn again; no file is read.
    BitBtn7Click(*model);
    EXPECT_EQ(p.calls, (QStringList{"filtern 1", "filtern 1", "anzeigen", "Buttons_aus"}));
    EXPECT_EQ(p.store[101], (xyplot::TSpeicherdaten{}));
    EXPECT_EQ(p.store[102], (xyplot::TSpeicherdaten{}));
    EXPECT_EQ(p.store[5], (xyplot::TSpeicherdaten{1, 2}));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(ScatterPanel, ResetOfACsvPageRedrawsFirstAndLast)
{
    page2(5);
    // Entry 101 is a marker. The reset clears it and, unlike on a memory image, loads the first
    // and last curve again, so entry 0 holds the file's value -9.5 at the end.
    force().store[101] = {3, 4};
    BitBtn7Click(*model);
    EXPECT_EQ(force().store[101], (xyplot::TSpeicherdaten{}));
    EXPECT_EQ(force().drawing(), (QStringList{"nvram 2", "anzeigen", "Buttons_aus"}));
    EXPECT_EQ(force().store[0].y, asWritten(forceOf(0, 0)));
}
