// The zoom window without widgets: the factor search, the enlargement of the zoom copy, the
// vertical range down to one stored unit a row, the axes, the readout, the caption, the scale put
// back on close and the names the zoom window proposes. Expected values worked out by hand from
// the rules in the comments.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/zoomview.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qvxview;
using ddc::test::TempDir;

namespace {

// A slot of the normal view with abscissa row 245 and divisor 10, curves filled by formulas.
struct ZoomFixture : ::testing::Test {
    PictureSlot slot;
    SampleBlock copy;

    void SetUp() override
    {
        slot.ValueDivisor = 10;
        slot.AbscissaPosition = 245;
        slot.BottomValue = (245 - 410) * 10;
        slot.TopValue = (245 - 10) * 10;
        slot.GraphMode = kGraphModeZoom;
        slot.FileName = QStringLiteral("/data/PROBE.B1");
    }
    void curves(const std::vector<std::function<std::int32_t(int)>>& f)
    {
        slot.CurveCount = static_cast<std::uint8_t>(f.size());
        for (std::size_t c = 0; c < f.size(); ++c) {
            slot.CurveList[c] = {static_cast<std::int16_t>(c + 1), QStringLiteral("K%1").arg(c + 1)};
            for (int s = 1; s <= kMaxSamples; ++s)
                copy.at(s, static_cast<int>(c + 1)) = f[c](s);
        }
    }
};

// Picture corners of a rectangle given in plot columns and rows.
ZoomRectangle plotRect(int x1, int y1, int x2, int y2)
{
    return {x1 + 40, y1 + 10, x2 + 40, y2 + 10};
}

} // namespace

TEST(ZoomFactor, LargestDivisorNotAboveTheQuotientPlusOne)
{
    struct Case {
        int extent, full, factor;
    };
    const Case cases[] = {
        {100, 600, 6},  // at most trunc(600/100) + 1 = 7, 600 not divisible by 7
        {150, 600, 5},  // at most 5
        {7, 600, 75},   // at most 86: 75 is the largest divisor of 600 below
        {600, 600, 2},  // the whole width still doubles (the copy has two positions a column)
        {1, 600, 600},  // at most 601
        {80, 400, 5},   // at most 6, 400 not divisible by 6
        {400, 400, 2},
        {3, 400, 100},  // at most 134
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoomFactor(c.extent, c.full), c.factor) << c.extent << " of " << c.full;
    EXPECT_THROW(zoomFactor(0, 600), ArithmeticError);
}

TEST_F(ZoomFixture, A150WideRectangleFillsExactly1200PositionsByFive)
{
    // Curve 1 rises by 10, curve 2 falls by 7 a sample, curve 3 is not a curve of the slot.
    curves({[](int s) { return 10 * s; }, [](int s) { return -7 * s; }});
    for (int s = 1; s <= kMaxSamples; ++s)
        copy.at(s, 3) = 99;
    // Plot columns 101..251: factor 5, so 600 div 5 = 120 columns from 101 (x2 becomes 221),
    // samples 202..441 of the copy, each followed by 4 steps towards the next.
    const ZoomStep step = zoomSamples(slot, copy, plotRect(101, 100, 251, 300));
    ASSERT_FALSE(step.empty);
    EXPECT_EQ(step.xFactor, 5);
    EXPECT_EQ(step.firstSample, 202);
    EXPECT_EQ(step.lastSample, 442);
    EXPECT_EQ(slot.ZoomXFactor, 5);
    for (int p = 1; p <= kMaxSamples; ++p) {
        // d = trunc(-10 / 5) = -2: 2020, 2022, ... up to 2020 + 2 x 1199 = 4418 at position 1200.
        ASSERT_EQ(copy.at(p, 1), 2020 + 2 * (p - 1)) << p;
        // d = trunc(7 / 5) = 1: -7 j - k.
        const int j = 202 + (p - 1) / 5, k = (p - 1) % 5;
        ASSERT_EQ(copy.at(p, 2), -7 * j - k) << p;
        ASSERT_EQ(copy.at(p, 3), 99);
    }
}

TEST_F(ZoomFixture, A7WideRectangleIsWidenedTo8ColumnsAndLeavesNoOldSamples)
{
    curves({[](int s) { return 10 * s; }, [](int s) { return 1000 * s; }});
    // Columns 101..108: factor 75, 600 div 75 = 8 columns, samples 202..217 of the copy.
    const ZoomStep step = zoomSamples(slot, copy, plotRect(101, 100, 108, 300));
    ASSERT_FALSE(step.empty);
    EXPECT_EQ(step.xFactor, 75);
    EXPECT_EQ(step.lastSample - step.firstSample, 16);
    for (int p = 1; p <= kMaxSamples; ++p) {
        const int j = 202 + (p - 1) / 75, k = (p - 1) % 75;
        // d = trunc(-10 / 75) = 0: each sample repeated 75 times, up to the last position.
        ASSERT_EQ(copy.at(p, 1), 10 * j) << p;
        // d = trunc(-1000 / 75) = -13 (toward zero, not -14).
        ASSERT_EQ(copy.at(p, 2), 1000 * j + 13 * k) << p;
    }
}

TEST_F(ZoomFixture, CornersArePutInOrderAndKeptOnThePlot)
{
    curves({[](int s) { return 10 * s; }});
    SampleBlock other = copy;
    PictureSlot dragged;
    dragged.ValueDivisor = slot.ValueDivisor;
    dragged.AbscissaPosition = slot.AbscissaPosition;
    dragged.BottomValue = slot.BottomValue;
    dragged.TopValue = slot.TopValue;
    dragged.CurveCount = 1;
    // Dragged up and to the left: the same rectangle as dragged down and to the right.
    const ZoomStep a = zoomSamples(slot, copy, plotRect(101, 100, 251, 300));
    const ZoomStep b = zoomSamples(dragged, other, plotRect(251, 300, 101, 100));
    EXPECT_EQ(b.firstSample, a.firstSample);
    EXPECT_EQ(b.lastSample, a.lastSample);
    EXPECT_EQ(dragged.BottomValue, slot.BottomValue);
    EXPECT_EQ(dragged.TopValue, slot.TopValue);
    for (int p = 1; p <= kMaxSamples; ++p)
        ASSERT_EQ(other.at(p, 1), copy.at(p, 1));
}

TEST_F(ZoomFixture, ARectangleAtTheRightEdgeMovesLeftToEndOnColumn600)
{
    curves({[](int s) { return s; }});
    // Columns 555..600 (the corner dragged beyond column 640 is kept on the plot): width 45,
    // factor 12 (at most 14), 50 columns, so the rectangle moves left to 550..600.
    const ZoomStep step = zoomSamples(slot, copy, {555 + 40, 150, 700, 300});
    EXPECT_EQ(step.xFactor, 12);
    EXPECT_EQ(step.firstSample, 1100);
    EXPECT_EQ(step.lastSample, 1200);
    // The last position holds the last sample's way towards sample 1200.
    EXPECT_EQ(copy.at(1, 1), 1100);
    EXPECT_EQ(copy.at(kMaxSamples - 11, 1), 1199);
}

TEST_F(ZoomFixture, ARectangleWithoutWidthOrHeightChangesNothing)
{
    curves({[](int s) { return s; }});
    for (const ZoomRectangle& r : {plotRect(100, 50, 100, 200), plotRect(100, 50, 300, 50)}) {
        GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
        canvas.fillRect(0, 0, canvas.width(), canvas.height(), clRed);
        const ZoomStep step = ExecuteZoom(canvas, slot, copy, r);
        EXPECT_TRUE(step.empty);
        EXPECT_EQ(copy.at(700, 1), 700);
        EXPECT_EQ(slot.BottomValue, -1650);
        EXPECT_EQ(slot.ZoomYFactor, 1);
        // The window stays as it was, still picking.
        EXPECT_EQ(canvas.pixel(300, 300), clRed);
        EXPECT_EQ(slot.GraphMode, kGraphModeZoom);
    }
}

TEST_F(ZoomFixture, VerticalRangeAfterOneAndNestedZoomsDownToOneUnitARow)
{
    curves({[](int s) { return s; }});
    // Rows 145..345 with the abscissa at 245: Bottom (245 - 410 + 65) x 10 = -1000, Top 1000,
    // factor 4000 div 2000 = 2.
    zoomSamples(slot, copy, {141, 145, 291, 345});
    EXPECT_EQ(slot.BottomValue, -1000);
    EXPECT_EQ(slot.TopValue, 1000);
    EXPECT_EQ(slot.ZoomYFactor, 2);
    // Plot rows 100..200 of that: Bottom -1000 + 200 x 10 div 2 = 0, Top -1000 + 300 x 10 div 2 =
    // 500, factor 4000 div 500 = 8: 10 div 8 is below 2, so one unit a row: factor 10, Top 400.
    zoomSamples(slot, copy, plotRect(101, 100, 251, 200));
    EXPECT_EQ(slot.BottomValue, 0);
    EXPECT_EQ(slot.TopValue, 400);
    EXPECT_EQ(slot.ZoomYFactor, 10);
    EXPECT_EQ(drawingDivisor(slot), 1);
    // Rows 100..300 once more: Bottom 0 + 100 = 100, Top 300, then one unit a row again.
    zoomSamples(slot, copy, plotRect(101, 100, 251, 300));
    EXPECT_EQ(slot.BottomValue, 100);
    EXPECT_EQ(slot.TopValue, 500);
    EXPECT_EQ(slot.ZoomYFactor, 10);
}

TEST_F(ZoomFixture, ALargeDivisorReachesOneUnitARowWithoutLeaving16Bits)
{
    // Magnification 0.01: 16000 units a row, the band -2640000 .. 3760000.
    slot.ValueDivisor = 16000;
    slot.BottomValue = (245 - 410) * 16000;
    slot.TopValue = (245 - 10) * 16000;
    curves({[](int s) { return s; }});
    // One row (200..201): Bottom -2640000 + 199 x 16000 = 544000, Top 560000, factor 400.
    zoomSamples(slot, copy, plotRect(101, 200, 251, 201));
    EXPECT_EQ(slot.BottomValue, 544000);
    EXPECT_EQ(slot.TopValue, 560000);
    EXPECT_EQ(slot.ZoomYFactor, 400);
    // Again: Bottom 544000 + 199 x 16000 div 400 = 551960, Top 552000; 6400000 div 40 = 160000
    // would not fit a 16-bit factor, but it is finer than 2 units a row anyway: factor 16000.
    zoomSamples(slot, copy, plotRect(101, 200, 251, 201));
    EXPECT_EQ(slot.BottomValue, 551960);
    EXPECT_EQ(slot.ZoomYFactor, 16000);
    EXPECT_EQ(slot.TopValue, 551960 + 400);
}

TEST_F(ZoomFixture, ExecuteZoomDrawsTheCopyWithItsAxesAndTheAppliedFactorsInTheCaption)
{
    curves({[](int s) { return 10 * s - 3000; }});
    slot.CurveColours[0] = clBlue;
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    // Columns 101..251 (factor 5), rows 135..335 (factor 2).
    const ZoomStep step = ExecuteZoom(canvas, slot, copy, {141, 145, 291, 345});
    ASSERT_FALSE(step.empty);
    EXPECT_EQ(slot.GraphMode, kGraphModeNone);
    // The x range follows the samples: 1 + 202 div 1, 1 + 442 div 1; 1200 div 240 = 5.
    EXPECT_EQ(slot.ZoomFirstSample, 203);
    EXPECT_EQ(slot.ZoomLastSample, 443);
    EXPECT_EQ(zoomCaption(slot.FileName, slot.ZoomXFactor, slot.ZoomYFactor),
              QStringLiteral("Zoom :/data/PROBE.B1  Faktor(Abszisse): 5  Faktor(Ordinate): 2"));
    // Position 1 holds sample 202 (value -980), on row 410 - (-980 + 1000) div 5 = 406, column 41.
    EXPECT_EQ(canvas.pixel(41, 406), clBlue);
    // The abscissa (value 0) on row 410 + (-1000 x 2) div 10 = 210; the value axis on column 40.
    EXPECT_EQ(canvas.pixel(300, 210), clBlack);
    EXPECT_EQ(canvas.pixel(40, 100), clBlack);
    EXPECT_EQ(canvas.pixel(300, 300), clWhite);
}

TEST_F(ZoomFixture, AxesOfTheCourseDisplay)
{
    curves({[](int s) { return s; }});
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    const ZoomStep step = zoomSamples(slot, copy, {141, 145, 291, 345});
    const ZoomAxes axes = DrawZoomAxes(canvas, slot, slot.TopValue - slot.BottomValue, &step);
    EXPECT_EQ(axes.abscissaRow, 210);
    // Range 2000, a tenth 200 units: -1.00 .. 0.80 on rows 410, 370 ... 50.
    const char* values[10] = {"-1.00", "-0.80", "-0.60", "-0.40", "-0.20", "0.00", "0.20", "0.40", "0.60", "0.80"};
    for (int k = 0; k <= 9; ++k) {
        const ZoomAxisTick& t = axes.valueTicks[static_cast<std::size_t>(k)];
        EXPECT_EQ(t.label, QString::fromLatin1(values[k])) << k;
        EXPECT_EQ(t.y, 410 - 40 * k);
        EXPECT_EQ(t.labelY, 400 - 40 * k);
        EXPECT_EQ(t.labelX, 40 - 8 * static_cast<int>(t.label.size()) + 1);
    }
    // Span 240, t = 24: n from 203 + 24 - 2 = 225 on column 60 k + 40 - 5 + 1.
    for (int k = 1; k <= 10; ++k) {
        const ZoomAxisTick& t = axes.sampleTicks[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(t.x, 60 * k + 36) << k;
        EXPECT_EQ(t.label, QString::number(225 + 24 * (k - 1))) << k;
        EXPECT_EQ(t.labelY, 215);
        EXPECT_EQ(t.labelX, t.x - 4 * static_cast<int>(t.label.size()) + 1);
    }
    // Without a zoom step the range stays: a redraw gives the same ticks.
    const ZoomAxes again = DrawZoomAxes(canvas, slot, slot.TopValue - slot.BottomValue);
    EXPECT_EQ(slot.ZoomFirstSample, 203);
    EXPECT_EQ(again.sampleTicks[0].label, QStringLiteral("225"));
    // The abscissa at the top or the bottom when 0 is outside the range.
    slot.TopValue = -5;
    EXPECT_EQ(DrawZoomAxes(canvas, slot, 100).abscissaRow, 10);
    slot.TopValue = 500;
    slot.BottomValue = 0;
    EXPECT_EQ(DrawZoomAxes(canvas, slot, 500).abscissaRow, 410);
}

TEST_F(ZoomFixture, AxesAndReadoutOfTheScatterDisplay)
{
    // x from 0 to 150.000: RangeFactor 0.25 (x units a column), exact in a 48-bit real.
    slot.XCurveName = QStringLiteral("Weg");
    slot.AxisRange = {150000, 0.25, 0, 150000};
    slot.ZoomFirstSample = 0;
    slot.ZoomLastSample = 150000;
    curves({[](int s) { return s; }});
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    const ZoomStep step = zoomSamples(slot, copy, {141, 145, 291, 345});
    const ZoomAxes axes = DrawZoomAxes(canvas, slot, slot.TopValue - slot.BottomValue, &step);
    // trunc(0.25 x 202 x 500) = 25250, trunc(0.25 x 442 x 500) = 55250; 150000 div 30000 = 5.
    EXPECT_EQ(slot.ZoomFirstSample, 25250);
    EXPECT_EQ(slot.ZoomLastSample, 55250);
    EXPECT_EQ(slot.ZoomXFactor, 5);
    // Step 30000 / 10000 = 3.0 from 3.0 + 25.25, on columns 5 div 2 + 60 k + 40.
    const char* labels[10] = {"28.250", "31.250", "34.250", "37.250", "40.250",
                              "43.250", "46.250", "49.250", "52.250", "55.250"};
    for (int k = 1; k <= 10; ++k) {
        const ZoomAxisTick& t = axes.sampleTicks[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(t.x, 2 + 60 * k + 40);
        EXPECT_EQ(t.label, QString::fromLatin1(labels[k - 1])) << k;
    }
    // Readout at column 41 (position 1): 0.25 / 2 / 5 x (1 - 5) + 25.25 = 25.15.
    EXPECT_EQ(ShowZoomCursorValues(slot, copy, 41).xValue, QStringLiteral("X-Wert: 25.150"));
}

TEST_F(ZoomFixture, ReadoutTexts)
{
    curves({[](int s) { return 10 * s; }, [](int s) { return -7 * s; }});
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    ExecuteZoom(canvas, slot, copy, {141, 145, 291, 345});
    // Column 41: position 1, x = 0 / 5 + 203.
    ZoomReadout r = ShowZoomCursorValues(slot, copy, 41);
    EXPECT_EQ(r.left, 41);
    EXPECT_EQ(r.position, 1);
    EXPECT_EQ(r.xValue, QStringLiteral("X-Wert: 203.000"));
    EXPECT_EQ(r.samplePosition, QStringLiteral("X-Position (SCRSPCH): 1"));
    EXPECT_EQ(r.values[0], QStringLiteral("2.020"));
    EXPECT_EQ(r.values[1], QStringLiteral("-1.414"));
    EXPECT_EQ(r.values[2], QStringLiteral("0.000"));
    // Column 640: position 1199, x = 1198 / 5 + 203 = 442.6; curve 1 2020 + 2 x 1198.
    r = ShowZoomCursorValues(slot, copy, 640);
    EXPECT_EQ(r.position, 1199);
    EXPECT_EQ(r.xValue, QStringLiteral("X-Wert: 442.600"));
    EXPECT_EQ(r.samplePosition, QStringLiteral("X-Position (SCRSPCH): 1199"));
    EXPECT_EQ(r.values[0], QStringLiteral("4.416"));
    // The line wraps at both ends.
    EXPECT_EQ(ShowZoomCursorValues(slot, copy, 641).left, 41);
    EXPECT_EQ(ShowZoomCursorValues(slot, copy, 40).left, 640);
    // The x text keeps 10 characters: 1234567 shows as 1234567.00.
    slot.ZoomFirstSample = 1234567;
    EXPECT_EQ(ShowZoomCursorValues(slot, copy, 41).xValue, QStringLiteral("X-Wert: 1234567.00"));
}

TEST_F(ZoomFixture, ClosingPutsTheScaleOfTheCurveWindowBack)
{
    curves({[](int s) { return s; }});
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    ExecuteZoom(canvas, slot, copy, {141, 145, 291, 345});
    ExecuteZoom(canvas, slot, copy, {141, 145, 291, 345});
    ASSERT_NE(slot.ZoomYFactor, 1);
    restoreAfterZoom(slot);
    EXPECT_EQ(slot.BottomValue, -1650);
    EXPECT_EQ(slot.TopValue, 2350);
    EXPECT_EQ(slot.ZoomFirstSample, 1);
    EXPECT_EQ(slot.ZoomLastSample, 1200);
    EXPECT_EQ(slot.ZoomXFactor, 1);
    EXPECT_EQ(slot.ZoomYFactor, 1);
}

TEST(ZoomNames, SaveProposalIsTheFirstFreeNumber)
{
    TempDir dir;
    const QString x = dir.file("x.b1");
    EXPECT_EQ(zoomSaveProposal(x), dir.file("x.b1"));
    ddc::test::writeAll(dir.file("x.b1"), "a");
    ddc::test::writeAll(dir.file("X.B2"), "a"); // taken in any case of its letters
    EXPECT_EQ(zoomSaveProposal(x), dir.file("x.b3"));
    for (int n = 3; n <= 99; ++n)
        ddc::test::writeAll(dir.file(QStringLiteral("x.b%1").arg(n)), "a");
    EXPECT_EQ(zoomSaveProposal(x), dir.file("x.b99"));
}

TEST(ZoomNames, BitmapProposals)
{
    struct Case {
        const char* file;
        const QString& suffix;
        const char* proposal;
    };
    const Case cases[] = {
        {"/data/messung12.b3", kZoomBitmapSuffix, "messun_z.bmp"},
        {"kurz.b1", kZoomBitmapSuffix, "kurz_z.bmp"},
        {"/d/ABCDEF.B1", kZoomBitmapSuffix, "ABCDEF_z.bmp"},
        {"/d/ABCDEFG.B1", kZoomBitmapSuffix, "ABCDEF_z.bmp"},
        {"/d/a.b.c.B1", kZoomBitmapSuffix, "a_z.bmp"},
        {"/x.y/VERSUCHSREIHE.B2", kBinaryBitmapSuffix, "VERSUC_b.bmp"},
        {"TEST.B1", kBinaryBitmapSuffix, "TEST_b.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowBitmapProposal(QString::fromLatin1(c.file), c.suffix), QString::fromLatin1(c.proposal)) << c.file;
}
