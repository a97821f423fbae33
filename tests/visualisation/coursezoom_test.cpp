// The zoom of a recorded course: the magnification found for a rectangle, its shift into the
// picture, the stretch of the copy, the vertical range and where it stops, the axes with their
// labels, the readout, and zooms inside a zoom. Every expected number is worked out by hand from
// the rules in coursezoom.h (the scale of the examples: zero line 322, 160 thousandths a pixel,
// zero-line rows 12, 161, 322, 483, 588).

#include "zeptor/visualisation/coursezoom.h"
#include "zeptor/visualisation/visusurface.h"

#include <gtest/gtest.h>

namespace zeptor {
namespace {

const ZoomScale kScale{322, 160, {12, 161, 322, 483, 588}};

std::vector<CoursePoint> ramp()
{
    // Channel 1: point j holds j x 100 (value j / 10).
    std::vector<CoursePoint> c(kCoursePoints, CoursePoint{});
    for (int j = 1; j <= kCoursePoints; ++j)
        c[static_cast<std::size_t>(j - 1)][0] = j * 100;
    return c;
}

TEST(CourseZoom, TheMagnificationIsTheLargestDivisorAtMostTheRatioPlusOne)
{
    struct Case {
        int of, size, factor;
    } cases[] = {
        {600, 100, 6},   // 7 is no divisor of 600, 6 is
        {600, 150, 5},   // 5: the rectangle becomes 120 wide
        {600, 600, 2},
        {600, 601, 1},
        {600, 5000, 1},
        {600, 7, 75},    // 86 -> 75
        {600, 1, 600},
        {400, 40, 10},   // 11 -> 10
        {400, 7, 50},    // 58 -> 50
        {400, 1, 400},
        {400, 399, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoomFactor(c.of, c.size), c.factor) << c.of << " / " << c.size;
}

TEST(CourseZoom, AFirstZoomStretchesTheMarkedPartAndSetsItsRange)
{
    std::vector<CoursePoint> c = ramp();
    // Channel 2: a step down of 7 between points 202 and 203; channel 3: a jump far beyond 32 bits.
    c[202][1] = -7;
    c[201][2] = 5'000'000'000'000;
    c[202][2] = -5'000'000'000'000;
    CourseZoom z(c, initialZoomRange(kScale));
    EXPECT_EQ(z.range.ymin, -14080);   // (322 - 410) x 160
    EXPECT_EQ(z.range.ymax, 49920);    // (322 - 10) x 160

    // 100 x 40 pixels: columns 101..201, rows 100..140 of the plotting area.
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    EXPECT_EQ(z.rect.startx, 101);
    EXPECT_EQ(z.rect.endx, 201);
    EXPECT_EQ(z.rect.starty, 100);
    EXPECT_EQ(z.rect.endy, 140);

    // Points 202..401, each over 6 points: the steps toward the next point truncated (-100 / 6
    // gives -16, 7 / 6 gives 1, -7 / 6 gives -1).
    const auto& s = z.zoomSpch;
    EXPECT_EQ(s[0][0], 20200);
    EXPECT_EQ(s[1][0], 20216);
    EXPECT_EQ(s[5][0], 20280);
    EXPECT_EQ(s[6][0], 20300);
    EXPECT_EQ(s[1199][0], 40180);   // point 401 plus 5 x 16
    const std::vector<std::int64_t> ch2{0, -1, -2, -3, -4, -5, -7, -6, -5, -4, -3, -2, 0};
    for (std::size_t j = 0; j < ch2.size(); ++j)
        EXPECT_EQ(s[j][1], ch2[j]) << j;
    EXPECT_EQ(s[0][2], 5'000'000'000'000);
    EXPECT_EQ(s[1][2], 3'333'333'333'334);   // 10^13 / 6 truncated: 1 666 666 666 666 a step
    EXPECT_EQ(s[5][2], -3'333'333'333'330);

    // The marked rows 100..140 of 400 x 160: a range of 40 x 160 = 6400, magnification 10.
    EXPECT_EQ(z.range.ymin, 27520);    // -14080 + (400 - 140) x 160
    EXPECT_EQ(z.range.ymax, 33920);    // -14080 + (400 - 100) x 160
    EXPECT_EQ(z.range.yfaktor, 10);
    EXPECT_EQ(z.shownRange, 6400);
    // Points 203..403: 200 points, magnification 6.
    EXPECT_EQ(z.range.xmin, 203);
    EXPECT_EQ(z.range.xmax, 403);
    EXPECT_EQ(z.range.xfaktor, 6);
}

TEST(CourseZoom, RectanglesAreFittedToTheirMagnificationAndShiftedIntoThePicture)
{
    struct Case {
        const char* what;
        ZoomRect r;
        ZoomRect expected;   // the reworked rectangle
        int xfaktor;         // the x range's magnification afterwards
    } cases[] = {
        {"150 wide becomes 120", {101, 50, 251, 90}, {61, 40, 181, 80}, 5},
        {"past column 600: shifted to end there", {601, 50, 681, 90}, {525, 40, 600, 80}, 8},
        {"a start left of the area counts from column 1", {20, 50, 140, 90}, {1, 40, 101, 80}, 6},
        {"wider than the picture: the whole width", {41, 50, 700, 90}, {0, 40, 600, 80}, 1},
        {"below the picture: shifted up", {141, 390, 241, 450}, {101, 320, 201, 400}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CourseZoom z(ramp(), initialZoomRange(kScale));
        ASSERT_TRUE(z.zoomausfuehren(c.r, kScale));
        EXPECT_EQ(z.rect.startx, c.expected.startx);
        EXPECT_EQ(z.rect.starty, c.expected.starty);
        EXPECT_EQ(z.rect.endx, c.expected.endx);
        EXPECT_EQ(z.rect.endy, c.expected.endy);
        EXPECT_EQ(z.range.xfaktor, c.xfaktor);
    }
}

TEST(CourseZoom, ARectangleWithoutWidthOrHeightChangesNothing)
{
    const ZoomRect cases[] = {
        {10, 50, 30, 90},     // wholly left of column 41
        {141, 110, 141, 150}, // no width
        {141, 5, 241, 8},     // wholly above row 11
    };
    for (const ZoomRect& r : cases) {
        CourseZoom z(ramp(), initialZoomRange(kScale));
        EXPECT_FALSE(z.zoomausfuehren(r, kScale));
        EXPECT_EQ(z.zoomSpch, ramp());
        EXPECT_EQ(z.range.ymin, -14080);
        EXPECT_EQ(z.range.ymax, 49920);
        EXPECT_EQ(z.range.xfaktor, 1);
        EXPECT_EQ(z.range.yfaktor, 1);
    }
}

TEST(CourseZoom, AZoomInsideAZoomAccumulatesAndStopsAtOneThousandthAPixel)
{
    CourseZoom z(ramp(), initialZoomRange(kScale));
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    // 40 x 20 pixels of the zoomed picture: x 15, y 20 against it.
    ASSERT_TRUE(z.zoomausfuehren({101, 210, 141, 230}, kScale));
    EXPECT_EQ(z.rect.startx, 61);
    EXPECT_EQ(z.rect.endx, 101);
    // The range of rows 200..220 in the range of 6400 (10 to a pixel of 160) would be 320, a
    // magnification of 200: more than one thousandth a pixel, so it stops at 160 and a range of 400.
    EXPECT_EQ(z.range.ymin, 30400);    // 27520 + (180 x 160) div 10
    EXPECT_EQ(z.range.yfaktor, 160);
    EXPECT_EQ(z.range.ymax, 30800);
    EXPECT_EQ(z.shownRange, 400);
    // Points 122..202 of the zoomed copy are 20..33 points after point 203.
    EXPECT_EQ(z.range.xmin, 223);
    EXPECT_EQ(z.range.xmax, 236);
    EXPECT_EQ(z.range.xfaktor, 92);    // 1200 div 13
    // The stretched copy stretched again: point 122 of the first zoom lies one step after point
    // 222 (22200 + 16); its steps of 16 become steps of 1 (16 / 15 truncated).
    EXPECT_EQ(z.zoomSpch[0][0], 22216);
    EXPECT_EQ(z.zoomSpch[1][0], 22217);
    // Once stopped it stays stopped.
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    EXPECT_EQ(z.range.yfaktor, 160);
    EXPECT_EQ(z.shownRange, 400);
}

TEST(CourseZoom, AxesLabelsAndTheirPlacesAfterAZoom)
{
    CourseZoom z(ramp(), initialZoomRange(kScale));
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    const ZoomAxes a = z.axes(kScale);
    EXPECT_EQ(a.zeroRow, 410);   // ymin > 0
    // y: steps of 640 from 27520 + 2 x 640; rows 588 - 60 i - Round(0.9116 x 161) + 6 = 447 - 60 i.
    ASSERT_EQ(a.y.size(), 10u);
    const char* yTexts[] = {"28.80", "29.44", "30.08", "30.72", "31.36", "32.00", "32.64", "33.28", "33.92", "34.56"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.y[static_cast<std::size_t>(i)].text, yTexts[i]);
        EXPECT_EQ(a.y[static_cast<std::size_t>(i)].tick, 447 - 60 * i);
        EXPECT_EQ(a.y[static_cast<std::size_t>(i)].y, 441 - 60 * i);
        EXPECT_EQ(a.y[static_cast<std::size_t>(i)].x, 1);   // 41 - 8 x 5
    }
    // x: points 203..403 in steps of 20, less 2; columns 40 + 60 i - 6 + 1.
    ASSERT_EQ(a.x.size(), 10u);
    EXPECT_EQ(a.x[0].text, "221");
    EXPECT_EQ(a.x[0].tick, 95);
    EXPECT_EQ(a.x[0].x, 84);
    EXPECT_EQ(a.x[0].y, 415);
    EXPECT_EQ(a.x[9].text, "401");
    EXPECT_EQ(a.x[9].tick, 635);
}

TEST(CourseZoom, TheZeroRowFollowsTheRange)
{
    struct Case {
        std::int64_t ymin, ymax;
        int yfaktor;
        int row;
    } cases[] = {
        {0, 6400, 10, 410},       // ymin 0: the bottom row
        {100, 6500, 10, 410},     // all above zero
        {-6500, -100, 10, 10},    // all below zero: the top row
        {-6400, 0, 10, 10},       // ymax 0: 410 + (-6400 x 10) div 160
        {-3200, 3200, 10, 210},
        {-1000, 5400, 10, 348},   // 410 - 62.5 truncated
    };
    for (const Case& c : cases) {
        ZoomRange r;
        r.ymin = c.ymin;
        r.ymax = c.ymax;
        r.yfaktor = c.yfaktor;
        CourseZoom z(ramp(), r);
        EXPECT_EQ(z.axes(kScale).zeroRow, c.row) << c.ymin << ".." << c.ymax;
    }
}

TEST(CourseZoom, TheCurvesFollowTheZoomedRange)
{
    std::vector<CoursePoint> c(kCoursePoints, CoursePoint{});
    for (CoursePoint& p : c)
        p[3] = 30000;   // channel 4: 30.0 everywhere
    CourseZoom z(c, initialZoomRange(kScale));
    // Unzoomed: row XAchse - 30000 div 160 = 322 - 187.
    EXPECT_EQ(z.rowOf(30000, kScale), 135);
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    // Zoomed: 16 thousandths a pixel from 27520 at row 410: row 410 - (30000 - 27520) div 16.
    EXPECT_EQ(z.rowOf(30000, kScale), 255);
    EXPECT_EQ(z.rowOf(27520, kScale), 410);
    EXPECT_EQ(z.rowOf(33920, kScale), 10);

    std::array<std::uint32_t, 16> colours{};
    colours[3] = 0x00FF00;
    MemorySurface s(680, 470);
    z.draw(s, kScale, colours, true);
    EXPECT_EQ(s.pixel(41, 255), 0x00FF00);
    EXPECT_EQ(s.pixel(41, 256), 0x00FF00);   // bold
    EXPECT_EQ(s.pixel(640, 255), 0x00FF00);
    EXPECT_EQ(s.pixel(300, 254), clWhite);
    EXPECT_EQ(s.pixel(300, 410), clBlack);   // the x axis
}

TEST(CourseZoom, TheReadoutShowsTheCopyUnderTheCursor)
{
    std::vector<CoursePoint> c = ramp();
    c[202][1] = -7;
    CourseZoom z(c, initialZoomRange(kScale));
    ASSERT_TRUE(z.zoomausfuehren({141, 110, 241, 150}, kScale));
    EXPECT_EQ(CourseZoom::wrapCursor(40), 640);
    EXPECT_EQ(CourseZoom::wrapCursor(641), 41);
    EXPECT_EQ(CourseZoom::readoutPoint(41), 1);
    EXPECT_EQ(CourseZoom::readoutPoint(40), 1199);
    EXPECT_EQ(z.xValueText(41), "X-Wert: 203.000");
    EXPECT_EQ(z.xValueText(100), "X-Wert: 222.667");   // (119 - 1) / 6 + 203
    EXPECT_EQ(CourseZoom::xPositionText(100), "X-Position (SCRSPCH): 119");
    EXPECT_EQ(z.valueText(41, 1), "20.200");
    EXPECT_EQ(z.valueText(42, 2), "-0.002");   // point 3
}

TEST(CourseZoom, EachZoomKeepsItsOwnCopyAndRange)
{
    const std::vector<CoursePoint> course = ramp();
    auto first = std::make_unique<CourseZoom>(course, initialZoomRange(kScale));
    CourseZoom second(course, initialZoomRange(kScale));
    ASSERT_TRUE(first->zoomausfuehren({141, 110, 241, 150}, kScale));
    ASSERT_TRUE(second.zoomausfuehren({341, 210, 441, 250}, kScale));
    first.reset();
    // The second zoom: points 602..801 stretched, its own range.
    EXPECT_EQ(second.zoomSpch[0][0], 60200);
    EXPECT_EQ(second.range.xmin, 603);
    EXPECT_EQ(second.range.ymin, 11520);    // -14080 + 160 x 160
    EXPECT_EQ(second.range.ymax, 17920);
}

} // namespace
} // namespace zeptor
