// The curve window's picture: value rows, the two axes with their ticks and labels, points and
// segments, and the canvas rules they rely on.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphcanvas.h"
#include "qvxview/curves/graphdrawing.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

using namespace qvxview;

namespace {

// A slot scaled as after a load: BottomValue and TopValue from abscissa and divisor.
PictureSlot scaledSlot(int abscissa, int divisor)
{
    PictureSlot s;
    s.AbscissaPosition = abscissa;
    s.ValueDivisor = divisor;
    s.BottomValue = (abscissa - 410) * divisor;
    s.TopValue = (abscissa - 10) * divisor;
    return s;
}

GraphCanvas picture()
{
    return GraphCanvas(kGraphPictureWidth, kGraphPictureHeight);
}

bool isBlack(const GraphCanvas& c, int x, int y)
{
    return c.pixel(x, y) == clBlack;
}

std::vector<QString> textsAt(const GraphCanvas& c, int x, int y)
{
    std::vector<QString> out;
    for (const auto& t : c.texts())
        if (t.x == x && t.y == y)
            out.push_back(t.text);
    return out;
}

} // namespace

TEST(GraphCanvas, LinesLeaveOutTheirEndPixelAndRectanglesTheirRightAndBottomEdge)
{
    GraphCanvas c(20, 20);
    c.setPenColor(clBlack);
    c.moveTo(2, 5);
    c.lineTo(6, 5);
    for (int x = 2; x <= 5; ++x)
        EXPECT_TRUE(isBlack(c, x, 5)) << x;
    EXPECT_FALSE(isBlack(c, 6, 5));
    EXPECT_FALSE(isBlack(c, 1, 5));

    c.moveTo(10, 2);
    c.lineTo(10, 8);
    EXPECT_TRUE(isBlack(c, 10, 2));
    EXPECT_TRUE(isBlack(c, 10, 7));
    EXPECT_FALSE(isBlack(c, 10, 8));

    GraphCanvas r(20, 20);
    r.setPenColor(clBlack);
    r.rectangle(3, 3, 4, 10); // one pixel wide: column 3, rows 3..9
    EXPECT_TRUE(isBlack(r, 3, 3));
    EXPECT_TRUE(isBlack(r, 3, 9));
    EXPECT_FALSE(isBlack(r, 3, 10));
    EXPECT_FALSE(isBlack(r, 4, 5));
}

TEST(GraphCanvas, ALineFromFarOutsideIsClippedToThePicture)
{
    GraphCanvas c(100, 100);
    c.setPenColor(clRed);
    const auto start = std::chrono::steady_clock::now();
    c.moveTo(41, -2000000000);
    c.lineTo(42, 50);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, std::chrono::milliseconds(50));
    // The visible part lies in the second column: the column changes half way, far above.
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(c.pixel(42, y), clRed) << y;
    EXPECT_NE(c.pixel(42, 50), clRed);
    EXPECT_NE(c.pixel(41, 0), clRed);
}

TEST(GraphDrawing, ValueToRow)
{
    const PictureSlot s = scaledSlot(245, 160);
    EXPECT_EQ(valueToRow(s, 16000), 145);
    EXPECT_EQ(valueToRow(s, 0), 245);
    EXPECT_EQ(valueToRow(s, -32000), 445);
    EXPECT_EQ(valueToRow(s, s.BottomValue), 410);
    EXPECT_EQ(valueToRow(s, s.TopValue), 10);
    // Truncation toward zero: 159 units are still on the abscissa, -159 too.
    EXPECT_EQ(valueToRow(s, 159), 245);
    EXPECT_EQ(valueToRow(s, -159), 245);

    PictureSlot zoomed = scaledSlot(245, 160);
    zoomed.ZoomYFactor = 2; // 80 units a row, the band scaled to match
    zoomed.BottomValue = (245 - 410) * 80;
    EXPECT_EQ(valueToRow(zoomed, 8000), 145);
    PictureSlot tiny = scaledSlot(245, 1);
    tiny.ZoomYFactor = 5; // 1 div 5 is 0: taken as 1
    EXPECT_EQ(drawingDivisor(tiny), 1);
    EXPECT_EQ(valueToRow(tiny, 100), 145);
}

TEST(GraphDrawing, ValueAxisTicksOfTheFixedExamples)
{
    const struct {
        int abscissa, divisor;
        std::array<const char*, 5> labels;
        std::array<int, 5> rows;
        std::array<bool, 5> shown;
    } cases[] = {
        {245, 160, {"32", "16", "0", "-16", "-32"}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
        // Magnification 32: 0.5 and -0.5 round to 0 and stand on the abscissa.
        {245, 5, {"1", "0", "0", "0", "-1"}, {45, 245, 245, 245, 445}, {true, true, true, true, true}},
        // Magnification 0.01: values of -999 and below get no label, their ticks stay.
        {45, 16000, {"0", "", "", "", ""}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
        // Values beyond the abscissa rows get neither tick nor label.
        {445, 10, {"4", "3", "2", "1", "0"}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
        {245, 2, {"0", "0", "0", "0", "0"}, {245, 245, 245, 245, 245}, {true, true, true, true, true}},
        {345, 40, {"12", "8", "4", "0", "-4"}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
        {245, 1000, {"200", "100", "0", "-100", "-200"}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
        {245, 640, {"128", "64", "0", "-64", "-128"}, {45, 145, 245, 345, 445}, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        const auto ticks = valueAxisTicks(scaledSlot(c.abscissa, c.divisor));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << c.abscissa << "/" << c.divisor << " tick " << i);
            EXPECT_EQ(ticks[static_cast<std::size_t>(i)].label, QString::fromLatin1(c.labels[static_cast<std::size_t>(i)]));
            EXPECT_EQ(ticks[static_cast<std::size_t>(i)].row, c.rows[static_cast<std::size_t>(i)]);
            EXPECT_EQ(ticks[static_cast<std::size_t>(i)].shown, c.shown[static_cast<std::size_t>(i)]);
        }
    }
    // A tick whose rounded value falls outside the band is left out.
    const auto far = valueAxisTicks(scaledSlot(245, 3));
    EXPECT_EQ(far[0].label, "1"); // round(0.6) = 1 on row 245 - 333 = -88
    EXPECT_FALSE(far[0].shown);
}

TEST(GraphDrawing, ValueAxisTickPixelsAndLabelsOfTheFixedExamples)
{
    const struct {
        int abscissa, divisor;
        std::vector<std::pair<int, const char*>> rowsAndLabels; // drawn ticks, top to bottom
    } cases[] = {
        {245, 160, {{45, "32"}, {145, "16"}, {245, "0"}, {345, "-16"}, {445, "-32"}}},
        {245, 5, {{45, "1"}, {245, "0"}, {445, "-1"}}},
        {45, 16000, {{45, "0"}, {145, ""}, {245, ""}, {345, ""}, {445, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.abscissa << "/" << c.divisor);
        GraphCanvas pic = picture();
        DrawGraphFrame(pic, scaledSlot(c.abscissa, c.divisor));
        std::vector<int> tickRows;
        for (int y = 40; y < 450; ++y)
            if (isBlack(pic, 38, y))
                tickRows.push_back(y);
        std::vector<int> expectedRows;
        for (const auto& [row, label] : c.rowsAndLabels) {
            expectedRows.push_back(row);
            for (int x = 38; x <= 41; ++x)
                EXPECT_TRUE(isBlack(pic, x, row)) << row << " " << x;
            const QString text = QString::fromLatin1(label);
            const int x = (4 - static_cast<int>(text.size())) * 8 + 1;
            const auto at = textsAt(pic, x, row - 10);
            ASSERT_FALSE(at.empty()) << row;
            EXPECT_EQ(at.front(), text) << row;
        }
        EXPECT_EQ(tickRows, expectedRows);
        // Only these labels are written left of the axis.
        for (const auto& t : pic.texts()) {
            if (t.x >= 40 || t.text.isEmpty())
                continue;
            EXPECT_NE(std::find_if(c.rowsAndLabels.begin(), c.rowsAndLabels.end(),
                                   [&](const auto& rl) { return QString::fromLatin1(rl.second) == t.text; }),
                      c.rowsAndLabels.end())
                << t.text.toStdString();
        }
    }
}

TEST(GraphDrawing, ValueAxisPixelsAndLabelPlaces)
{
    GraphCanvas c = picture();
    const PictureSlot s = scaledSlot(245, 160);
    DrawGraphFrame(c, s);
    // The axis: column 40, rows 40..449.
    EXPECT_TRUE(isBlack(c, 40, 40));
    EXPECT_TRUE(isBlack(c, 40, 449));
    EXPECT_FALSE(isBlack(c, 40, 39));
    EXPECT_FALSE(isBlack(c, 40, 450));
    EXPECT_FALSE(isBlack(c, 41, 100));
    for (const int row : {45, 145, 245, 345, 445}) {
        SCOPED_TRACE(row);
        for (int x = 38; x <= 41; ++x)
            EXPECT_TRUE(isBlack(c, x, row)) << x;
        EXPECT_FALSE(isBlack(c, 37, row));
        if (row != 245) { // the abscissa runs through column 42 on its own row
            EXPECT_FALSE(isBlack(c, 42, row));
        }
    }
    EXPECT_FALSE(isBlack(c, 39, 195));
    // Labels right-aligned at 8 pixels a character: "32" at 17, "-16" at 9, "0" at 25.
    EXPECT_EQ(textsAt(c, 17, 35), std::vector<QString>{"32"});
    EXPECT_EQ(textsAt(c, 9, 335), std::vector<QString>{"-16"});
    EXPECT_EQ(textsAt(c, 25, 235), std::vector<QString>{"0"});

    GraphCanvas b = picture();
    PictureSlot bold = scaledSlot(245, 160);
    bold.BoldCurves = true;
    DrawGraphFrame(b, bold);
    EXPECT_TRUE(isBlack(b, 41, 100));
    EXPECT_FALSE(isBlack(b, 42, 100));
}

TEST(GraphDrawing, SampleAxisOfAFreshSlot)
{
    PictureSlot s = scaledSlot(245, 10);
    s.XAxisLabel = "Zyk*0.1s";
    const auto ticks = sampleAxisTicks(s);
    ASSERT_EQ(ticks.size(), 5u);
    const int columns[] = {140, 240, 340, 440, 540};
    const char* labels[] = {"199", "399", "599", "799", "999Zyk*0.1s"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ticks[static_cast<std::size_t>(i)].column, columns[i]);
        EXPECT_EQ(ticks[static_cast<std::size_t>(i)].label, QString::fromLatin1(labels[i]));
        EXPECT_TRUE(ticks[static_cast<std::size_t>(i)].labelDrawn);
    }
    EXPECT_EQ(ticks[0].labelX, 140 - 5 * 2);
    EXPECT_EQ(ticks[4].labelX, 540 - 13 * 2);
    EXPECT_EQ(ticks[0].labelY, 249);

    GraphCanvas c = picture();
    DrawGraphFrame(c, s);
    for (const int col : columns) {
        SCOPED_TRACE(col);
        for (int y = 244; y <= 247; ++y)
            EXPECT_TRUE(isBlack(c, col, y)) << y;
        EXPECT_FALSE(isBlack(c, col, 243)); // the tick's end pixel
        EXPECT_FALSE(isBlack(c, col, 248));
        EXPECT_FALSE(isBlack(c, col + 1, 246));
    }
    // No tick after 540, and the axis line leaves out column 640.
    for (int col = 541; col <= 640; ++col)
        EXPECT_FALSE(isBlack(c, col, 246)) << col;
    EXPECT_TRUE(isBlack(c, 639, 245));
    EXPECT_FALSE(isBlack(c, 640, 245));
    EXPECT_EQ(textsAt(c, 130, 249), std::vector<QString>{"199"});
    EXPECT_EQ(textsAt(c, 514, 249), std::vector<QString>{"999Zyk*0.1s"});
}

TEST(GraphDrawing, SampleAxisInOtherViews)
{
    // Stretched twice (XSpan 300): a tick every 50 samples, labels 1 + 0.5 per column.
    PictureSlot s = scaledSlot(245, 10);
    s.XSpan = 300.0;
    const auto ticks = sampleAxisTicks(s);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].column, 139);
    EXPECT_EQ(ticks[0].label, "50");
    EXPECT_FALSE(ticks.back().label.isEmpty());
    EXPECT_GT(ticks.back().column, 500);

    // The stretched readout view from sample 119: the labels follow FirstSample.
    PictureSlot r = scaledSlot(245, 10);
    r.XSpan = 600.0;
    r.StepWidth = 1;
    r.FirstSample = 119;
    const auto rt = sampleAxisTicks(r);
    ASSERT_FALSE(rt.empty());
    EXPECT_EQ(rt[0].label, "200");
    EXPECT_EQ(rt[0].column, 41 + 81);

    // A tick at column 50 or left of it gets no label.
    PictureSlot early = scaledSlot(245, 10);
    early.FirstSample = 96;
    early.XSpan = 600.0;
    early.StepWidth = 1;
    const auto et = sampleAxisTicks(early);
    ASSERT_FALSE(et.empty());
    EXPECT_LE(et[0].column, 50);
    EXPECT_FALSE(et[0].labelDrawn);

    // Scatter display: x from the axis range, labels with three decimals.
    PictureSlot sc = scaledSlot(245, 10);
    sc.XCurveName = "WEG";
    sc.AxisRange = {60000, 0.5, 0, 1200}; // half a unit a column, a tick every 10 units
    const auto st = sampleAxisTicks(sc);
    ASSERT_FALSE(st.empty());
    EXPECT_EQ(st[0].column, 61);
    EXPECT_EQ(st[0].label, "10.000");
}

TEST(GraphDrawing, YAxisTextBelowThePlotOnlyWithTheLowestAbscissa)
{
    int x = 0, y = 0;
    yAxisLabelPosition(scaledSlot(445, 10), x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 455);
    yAxisLabelPosition(scaledSlot(345, 10), x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
}

TEST(GraphDrawing, PointsAndSegments)
{
    const PictureSlot s = scaledSlot(245, 160);
    GraphCanvas c = picture();
    PlotCurvePoint(c, s, 1, 16000, clBlue);
    EXPECT_EQ(c.pixel(41, 145), clBlue);
    EXPECT_NE(c.pixel(41, 146), clBlue);
    // Outside rows 1..444 or beyond column 600: nothing.
    PlotCurvePoint(c, s, 5, 400000, clBlue);  // row -2255
    PlotCurvePoint(c, s, 6, -32160, clBlue);  // row 446
    PlotCurvePoint(c, s, 601, 0, clBlue);
    EXPECT_NE(c.pixel(46, 445), clBlue);
    EXPECT_NE(c.pixel(641, 245), clBlue);
    PlotCurvePoint(c, s, 7, -31840, clBlue); // row 444
    EXPECT_EQ(c.pixel(47, 444), clBlue);

    PictureSlot bold = scaledSlot(245, 160);
    bold.BoldCurves = true;
    PlotCurvePoint(c, bold, 10, 0, clGreen);
    EXPECT_EQ(c.pixel(50, 245), clGreen);
    EXPECT_EQ(c.pixel(50, 246), clGreen);

    // A segment to a value far above the band is clipped, not dropped.
    GraphCanvas seg = picture();
    seg.setPenColor(clRed);
    PlotCurveSegment(seg, s, 100, 0, 400000);
    int drawn = 0;
    for (int y = 0; y < kGraphPictureHeight; ++y)
        drawn += seg.pixel(140, y) == clRed || seg.pixel(141, y) == clRed;
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(seg.pixel(140, 245), clRed);
}

TEST(GraphDrawing, ShowSampleRangePlotsEverySecondSampleOfEveryCurve)
{
    CurveStore store;
    store.CurrentSlot = 2;
    PictureSlot& s = store.current();
    s = scaledSlot(245, 160);
    s.allocateSampleBlocks();
    s.CurveCount = 2;
    s.CurveList[0] = {1, "A"};
    s.CurveList[1] = {2, "B"};
    s.CurveColours[0] = clRed;
    s.CurveColours[1] = clBlue;
    for (int i = 1; i <= 1200; ++i) {
        s.ReadData->at(i, 1) = 16000;              // row 145
        s.ReadData->at(i, 2) = i % 2 ? -16000 : 0; // odd samples on row 345
    }
    store.PictureLoaded = true;
    GraphCanvas c = picture();
    ShowSampleRange(c, store, 1, 1201);
    EXPECT_FALSE(store.PictureLoaded);
    EXPECT_EQ(s.ShownData->at(1200, 1), 16000);
    for (const int x : {41, 340, 640}) {
        EXPECT_EQ(c.pixel(x, 145), clRed) << x;
        EXPECT_EQ(c.pixel(x, 345), clBlue) << x;
    }
    EXPECT_NE(c.pixel(641, 145), clRed);

    // Without a fresh load the samples are shifted within ShownData and the rest cleared.
    for (int i = 1; i <= 1200; ++i)
        s.ShownData->at(i, 1) = i;
    ShowSampleRange(c, store, 101, 701);
    EXPECT_EQ(s.ShownData->at(1, 1), 101);
    EXPECT_EQ(s.ShownData->at(600, 1), 700);
    EXPECT_EQ(s.ShownData->at(601, 1), 0);
}

TEST(GraphDrawing, DrawSlotCurvesVariants)
{
    PictureSlot s = scaledSlot(245, 10);
    s.allocateSampleBlocks();
    s.CurveCount = 1;
    s.CurveList[0] = {1, "A"};
    s.CurveColours[0] = clGreen;
    for (int i = 1; i <= 1200; ++i)
        s.ShownData->at(i, 1) = (i - 1) * 10; // sample i on row 245 - (i - 1)

    GraphCanvas full = picture();
    DrawSlotCurves(full, s, kDrawFullWidth);
    EXPECT_EQ(full.pixel(41, 245), clGreen);     // sample 1
    EXPECT_EQ(full.pixel(42, 243), clGreen);     // sample 3
    EXPECT_NE(full.pixel(42, 244), clGreen);

    s.StepWidth = 1;
    s.FirstSample = 101;
    GraphCanvas stretched = picture();
    DrawSlotCurves(stretched, s, kDrawStretched);
    EXPECT_EQ(stretched.pixel(41, 145), clGreen); // sample 101
    EXPECT_EQ(stretched.pixel(42, 144), clGreen); // sample 102

    s.ConnectPoints = true;
    GraphCanvas joined = picture();
    DrawSlotCurves(joined, s, kDrawStretched);
    // The segment from column 41 to 42 leaves out its end pixel; the next one starts there.
    EXPECT_EQ(joined.pixel(41, 145), clGreen);
    EXPECT_EQ(joined.pixel(42, 144), clGreen);
    EXPECT_NE(joined.pixel(42, 145), clGreen);

    // Variant 2 past the last sample is a range error, not a stray read.
    s.FirstSample = 602;
    GraphCanvas bad = picture();
    EXPECT_THROW(DrawSlotCurves(bad, s, kDrawStretched), ArithmeticError);
}

TEST(GraphDrawing, AValueBeyondThe32BitRowArithmeticEndsTheDrawingWithAnError)
{
    PictureSlot s = scaledSlot(245, 10);
    GraphCanvas c = picture();
    EXPECT_THROW(PlotCurvePoint(c, s, 1, 2147483000, clRed), ArithmeticError);
}
