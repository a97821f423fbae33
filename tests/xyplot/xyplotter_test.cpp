/*
 * Feeds points into an XYPlotter and checks its state, labels, marker, store and pending draw
 * operations. Start-up moves Skal_Start from 0 to 1 with the first point, to 101 once the filter
 * is filled and to 102 when the limits are known and plotting can begin; tests about later
 * behaviour shorten this with a ScaledPlotter or a ready header file. Draw operations collect
 * until takePending is called, so a test empties them before the step whose output it examines.
 * Marker and marking tests press sbnStopClick first, because the marker can be moved by mouse
 * while plotting is paused.
 */
#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/formatwert.h"
#include "controls/xyplot/xyplotter.h"
#include "tests/support/testutil.h"
#include "tests/xyplot/plotfixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace xyplot;
using namespace xyplot::test;

namespace {

// --- Start-up and autoscaling --------------------------------------------------------------------

struct StartCase {
    const char* name;
    double xWertMin, xWertMax, yWertMin, yWertMax;
    std::vector<double> xs;  // entered in this order; Filtertiefe 0, so the means are the values
    std::vector<double> ys;
    double xMin, xMax, yMin, yMax;  // once the turning points are found
};

// The parameterized cases run as Signals/Autoscaling. The plain TESTs of the same name derive from
// ::testing::Test and not from this class, so a SetUp added here would not reach them.
class Autoscaling : public ::testing::TestWithParam<StartCase> {};

TEST_P(Autoscaling, FindsTheTurningPointsAndAddsMarginsOfWholeNumbers)
{
    const StartCase& c = GetParam();
    XYPlotter p;
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.setXWertMin(c.xWertMin);
    p.setXWertMax(c.xWertMax);
    p.setYWertMin(c.yWertMin);
    p.setYWertMax(c.yWertMax);
    // Takes effect when the y span is too small: the single point at 50 ends with limits 45..55, a
    // span of exactly this 10.
    p.setYNormierGrenze(10);
    p.setFiltertiefe(0);
    p.SetSpeichertiefe(200);
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
        // Checked before each feed, so the last point of the list must be the one that completes
        // the search. In "positive", x climbs to 40, falls back to 10 and still needs the final 20
        // to show that 10 was a turning point.
        EXPECT_LT(p.state().Skal_Start, 102) << "plotting began early at point " << i;
        feed(p, c.xs[i], c.ys[i]);
    }
    const XYState& s = p.state();
    ASSERT_EQ(s.Skal_Start, 102);
    // Exact comparison is fine here because the limits are whole numbers. The factors below are
    // quotients and get the tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(s.xMin, c.xMin);
    EXPECT_EQ(s.xMax, c.xMax);
    EXPECT_EQ(s.yMin, c.yMin);
    EXPECT_EQ(s.yMax, c.yMax);
    EXPECT_DOUBLE_EQ(s.FaktorX, kW / (c.xMax - c.xMin));
    EXPECT_DOUBLE_EQ(s.FaktorY, kH / (c.yMax - c.yMin));
    // The offset shifts the scaled value so that xMin falls on pixel column 0: xMin * FaktorX +
    // OffsetX is 0.
    EXPECT_DOUBLE_EQ(s.OffsetX, -c.xMin * s.FaktorX);
    // The header array holds the same limits as the state, with xMin at index 0, xMax at 1 and
    // yMax at 3. A later run takes its scaling from these values.
    EXPECT_EQ(s.SpeicherdatenKopf[0], c.xMin);
    EXPECT_EQ(s.SpeicherdatenKopf[3], c.yMax);
    EXPECT_TRUE(lines(p).empty()) << "the start-up draws nothing";
    EXPECT_EQ(p.labelText(1), FormatWert(c.xMin));
    EXPECT_EQ(p.labelText(6), FormatWert(c.yMax));
    EXPECT_TRUE(p.labelsVisible());
}

// The expected limits are the extremes plus 15/70 of the span on each side, rounded to the nearest
// whole number. For x in "positive", 10..40 spans 30, the margin is 6.43, and 3.57..46.43 becomes
// 4..46. For y in "mixed", -500..1500 gives a margin of 428.57 and so -929..1929.
INSTANTIATE_TEST_SUITE_P(
    Signals, Autoscaling,
    ::testing::Values(
        StartCase{"positive", 0, 100, 0, 1000, {10, 20, 30, 40, 30, 20, 10, 20}, {100, 200, 300, 400, 300, 200, 100, 200},
                  4, 46, 36, 464},
        StartCase{"negative", -100, 0, -1000, 0, {-10, -20, -30, -40, -30, -20, -10, -20},
                  {-100, -200, -300, -400, -300, -200, -100, -200}, -46, -4, -464, -36},
        StartCase{"mixed", -200, 200, -2000, 2000, {0, -50, -100, -50, 0, 50, 100, 50}, {500, 0, -500, 0, 500, 1000, 1500, 1000},
                  -143, 143, -929, 1929},
        // One point over and over: every turning point is found at once; span 0 is widened.
        StartCase{"single point", -10, 10, -100, 100, {3, 3, 3}, {50, 50, 50}, 2, 4, 45, 55}),
    [](const auto& info) {
        // Google Test accepts only letters, digits and underscores in a parameterized test name,
        // so the space in "single point" has to be replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(Autoscaling, PlottingStartsWithAMoveAndDrawsFromTheSecondPoint)
{
    XYPlotter p;
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.setXWertMax(100);
    p.setYWertMax(1000);
    p.setYNormierGrenze(10);
    p.SetSpeichertiefe(200);
    const double xs[] = {10, 20, 30, 40, 30, 20, 10, 20};
    for (double x : xs)
        feed(p, x, 10 * x);
    // Drops what the start-up left on the canvas, so that the checks below see the operations of
    // the two plotted points alone.
    p.canvas().takePending();
    feed(p, 25, 300);  // limits 4..46 and 36..464
    EXPECT_TRUE(lines(p).empty());
    feed(p, 46, 464);
    const auto l = lines(p);
    ASSERT_EQ(l.size(), 1u);
    // With limits 4..46 the first point lies at (25 - 4) / 42 * 340 = 170. Its y is (300 - 36) /
    // 428 * 241 = 148.65 above the lower edge, and since rows count from the top this is row 92.
    // The second point is the upper right corner of the range, hence 340 and 0.
    EXPECT_EQ(l[0].x1, 170);
    EXPECT_EQ(l[0].y1, 92);
    EXPECT_EQ(l[0].x2, 340);
    EXPECT_EQ(l[0].y2, 0);
    EXPECT_EQ(l[0].color, clBlack);
    EXPECT_EQ(p.labelText(2), QStringLiteral("46.00"));
    EXPECT_EQ(p.labelText(5), QStringLiteral("464.0"));
}

// The labels already show a provisional range while the state still holds reversed start limits,
// +1e10 as minimum and -1e10 as maximum. This first point of 10 has not entered the search for the
// extremes.
TEST(Autoscaling, TheFirstPointSetsTheConfiguredRangeAndDrawsNothing)
{
    XYPlotter p;
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.setXWertMax(100);
    p.setYWertMax(1000);
    feed(p, 10, 100);
    EXPECT_EQ(p.state().Skal_Start, 1);
    // 70 % of the range with a margin of 15/70 of the span on each side.
    EXPECT_EQ(p.labelText(1), QStringLiteral("-15.00"));
    EXPECT_EQ(p.labelText(3), QStringLiteral("85.00"));
    EXPECT_EQ(p.labelText(4), QStringLiteral("-150.0"));
    EXPECT_EQ(p.labelText(6), QStringLiteral("850.0"));
    EXPECT_TRUE(lines(p).empty());
    // The automatic limits wait for the turning points.
    EXPECT_EQ(p.state().xMin, 1e10);
    EXPECT_EQ(p.state().xMax, -1e10);
}

// A fixed axis takes its limits with the first point, exactly as configured and without margins.
// The automatic x axis still needs the turning points: three equal points at 3 end the search and
// give 2..4.
TEST(Autoscaling, AFixedYAxisShowsItsWholeConfiguredRange)
{
    XYPlotter p;
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(false);
    p.setXWertMin(-500);
    p.setXWertMax(500);
    p.setYWertMin(-5000);
    p.setYWertMax(5000);
    p.setYNormierGrenze(10);
    p.SetSpeichertiefe(100);
    feed(p, 3, 20);
    EXPECT_EQ(p.state().yMin, -5000);
    EXPECT_EQ(p.state().yMax, 5000);
    EXPECT_EQ(p.labelText(4), QStringLiteral("-5000"));
    EXPECT_EQ(p.labelText(6), QStringLiteral("5000"));
    // The second point fills the filter and the third finds the turning points, so three points in
    // all are the shortest way to Skal_Start 102.
    feed(p, 3, 20);
    feed(p, 3, 20);
    ASSERT_EQ(p.state().Skal_Start, 102);
    EXPECT_EQ(p.state().yMin, -5000);
    EXPECT_EQ(p.state().yMax, 5000);
    EXPECT_EQ(p.state().xMin, 2);
    EXPECT_EQ(p.state().xMax, 4);
    EXPECT_DOUBLE_EQ(p.state().FaktorY, kH / 10000.0);
}

TEST(Autoscaling, FillPhaseTakesFiltertiefePointsAndAtLeastOne)
{
    for (int depth : {0, 1, 2, 5, 100}) {
        XYPlotter p;
        p.setFiltertiefe(depth);
        p.SetSpeichertiefe(10);
        feed(p, 1, 1);  // the first point after the reset
        // A depth of 0 still takes one filling point, the same as a depth of 1. The point fed
        // before the loop belongs to the reset and is not counted.
        const int fill = std::max(1, depth);
        for (int i = 0; i < fill; ++i) {
            EXPECT_NE(p.state().Skal_Start, 101) << "depth " << depth << " point " << i;
            feed(p, 1, 1);
        }
        EXPECT_EQ(p.state().Skal_Start, 101) << "depth " << depth;
    }
}

// With Filtertiefe 2 the mean covers three values, the new one and two older ones, which the reset
// set to the first point. So y is (6 + 0 + 0) / 3 = 2. The store receives the raw point 3, 6 in
// all five records, not the mean, and xk[1] holds the newest value with older ones behind it.
TEST(Autoscaling, FillPhaseAveragesTheHistoryAndFillsTheWholeStore)
{
    XYPlotter p;
    p.setFiltertiefe(2);
    p.SetSpeichertiefe(5);
    feed(p, 0, 0);
    feed(p, 3, 6);
    EXPECT_DOUBLE_EQ(p.state().xm, 1.0);  // (3 + 0 + 0) / 3
    EXPECT_DOUBLE_EQ(p.state().ym, 2.0);
    for (const TSpeicherdaten& r : p.Speicherdaten())
        EXPECT_EQ(r, (TSpeicherdaten{3, 6}));
    EXPECT_EQ(p.state().xk[1], 3);
    EXPECT_EQ(p.state().xk[2], 0);
}

TEST(Autoscaling, FiltertiefeAbove100IsTakenAs100)
{
    XYPlotter p;
    p.setFiltertiefe(250);
    EXPECT_EQ(p.Filtertiefe(), 100);
}

// --- Edge rescaling ----------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    double xMin, xMax, yMin, yMax, yNGr;
    double x0, y0;  // a point inside
    double x, y;    // the point that leaves the range
    double nxMin, nxMax, nyMin, nyMax;
};

class EdgeRescaling : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeRescaling, OneRescaleTakesThePointIn)
{
    const EdgeCase& c = GetParam();
    // Starts with the limits of the case already in force, so the next points exercise the
    // rescaling and not the search for turning points.
    ScaledPlotter sp(c.xMin, c.xMax, c.yMin, c.yMax);
    XYPlotter& p = sp.p;
    p.setYNormierGrenze(c.yNGr);
    feed(p, c.x0, c.y0);
    ASSERT_EQ(p.state().xMin, c.xMin) << "the inside point rescaled";
    feed(p, c.x, c.y);
    const XYState& s = p.state();
    EXPECT_EQ(s.xMin, c.nxMin);
    EXPECT_EQ(s.xMax, c.nxMax);
    EXPECT_EQ(s.yMin, c.nyMin);
    EXPECT_EQ(s.yMax, c.nyMax);
    // Both ends are allowed: a point exactly on a limit maps to 0 or to the full width or height,
    // and still counts as inside.
    EXPECT_GE(p.pixelX(c.x), 0);
    EXPECT_LE(p.pixelX(c.x), kW);
    EXPECT_GE(p.pixelY(c.y), 0);
    EXPECT_LE(p.pixelY(c.y), kH);
    // The same point again lies inside: no further rescale.
    feed(p, c.x, c.y);
    EXPECT_EQ(p.state().xMin, c.nxMin);
    EXPECT_EQ(p.state().xMax, c.nxMax);
    EXPECT_EQ(p.state().yMin, c.nyMin);
    EXPECT_EQ(p.state().yMax, c.nyMax);
    // The header file follows the new scaling.
    auto k = parseKopf(reinterpret_cast<const std::uint8_t*>(ddc::test::readAll(p.Kopfdatei()).constData()), kKopfBytes);
    // Stops the test when the file cannot be parsed, because the result is dereferenced right
    // after.
    ASSERT_TRUE(k);
    EXPECT_EQ((*k)[0], c.nxMin);
    EXPECT_EQ((*k)[3], c.nyMax);
}

// Worked example for "both_axes": x -30 becomes a minimum of -33 and the maximum 100 shrinks to
// 90, so the span is 123, the margin 26.36 and the limits -59 and 116. For y, 1500 becomes 1650,
// the minimum stays 0, and a margin of 353.57 gives -354 and 2004. In "negative_below", -200
// becomes -220 against a kept -50, which ends at -256 and -14.
INSTANTIATE_TEST_SUITE_P(
    Exits, EdgeRescaling,
    ::testing::Values(
        // Right of a positive range: 1.1 x, the minimum times 1.1, then the margins.
        EdgeCase{"positive_right", 0, 100, 0, 1000, 10, 50, 500, 150, 500, -35, 200, 0, 1000},
        // Left of a negative range: the new minimum lies below the point.
        EdgeCase{"negative_left", -110, -100, 0, 1000, 10, -105, 500, -120, 500, -141, -81, 0, 1000},
        // Above a negative range: the new maximum lies above the point, the axis keeps its sense.
        EdgeCase{"negative_above", 0, 100, -105, -101, 0, 50, -103, 50, -100, 0, 100, -108, -88},
        EdgeCase{"negative_below", 0, 100, -100, -50, 10, 50, -75, 50, -200, 0, 100, -256, -14},
        EdgeCase{"both_axes", 0, 100, 0, 1000, 10, 50, 500, -30, 1500, -59, 116, -354, 2004}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EdgeRescaling, ANegativeSignalLeavingStepByStepIsTakenInAtEachStep)
{
    ScaledPlotter sp(-110, -100, 0, 1000);
    XYPlotter& p = sp.p;
    p.setYNormierGrenze(10);
    feed(p, -105, 500);
    int rescaled = 0;
    // The signal grows by 30 % per step from -120 and stops before -2000, which makes eleven
    // steps.
    for (double x = -120; x > -2000; x *= 1.3) {
        // Must be worked out before the feed, because feeding changes the scaling. A step may
        // already fit into the room an earlier rescale left, and then no new minimum is demanded.
        const bool outside = p.pixelX(x) < 0;
        const double before = p.state().xMin;
        feed(p, x, 500);
        EXPECT_GE(p.pixelX(x), 0) << x;
        if (outside) {
            EXPECT_LT(p.state().xMin, before) << x;
            ++rescaled;
        }
        const double after = p.state().xMin;
        feed(p, x, 500);
        EXPECT_EQ(p.state().xMin, after) << "rescaled twice for " << x;
    }
    // Guards against a loop that proves nothing: without it the test would pass even if hardly a
    // point had left the range.
    EXPECT_GE(rescaled, 5);
}

TEST(EdgeRescaling, AnyPointThatLeavesEndsInside)
{
    // The fixed seed repeats the same sequence in each run, so the n printed on failure identifies
    // the case. Adding or removing a draw from u changes all the cases after it.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    ddc::test::TempDir dir;
    const QString kopf = dir.file(QStringLiteral("k.xyk"));
    const double scales[] = {0.01, 1, 3, 100, 1e5};
    for (int n = 0; n < 3000; ++n) {
        const double scale = scales[n % 5];
        const double lo = (u(rng) * 2 - 1) * scale;
        // The span is at least 0.02 of the scale, so the header never describes an empty range,
        // which would leave no usable factor.
        const double span = (0.02 + u(rng)) * scale;
        const double ylo = (u(rng) * 2 - 1) * scale;
        const double yspan = (0.02 + u(rng)) * scale;
        ddc::test::writeAll(kopf, toQByteArray(kopfBytes(kopfFor(lo, lo + span, ylo, ylo + yspan))));
        XYPlotter p;
        p.setKopfdatei(kopf);
        p.setAutoSkalierungX(true);
        p.setAutoSkalierungY(true);
        // The limit alternates with n while the scale has a cycle of five, so the 3000 rounds
        // cover all ten combinations 300 times each.
        p.setYNormierGrenze(n % 2 ? 0.0 : scale / 10);
        p.SetSpeichertiefe(50);
        // This point is spent on reading the header. It brings the plotter straight to 102 without
        // a search for turning points.
        feed(p, 0, 0);
        ASSERT_EQ(p.state().Skal_Start, 102);
        p.setKopfdatei(QString());  // the scaling is taken; no need to write it back
        // The factor runs from -2.5 to 3.5 spans measured from the lower limit, so a point can lie
        // up to 2.5 spans outside on either side, and some fall inside.
        const double x = lo + span * (u(rng) * 6 - 2.5);
        const double y = ylo + yspan * (u(rng) * 6 - 2.5);
        feed(p, lo + span / 2, ylo + yspan / 2);
        feed(p, x, y);
        ASSERT_GE(p.pixelX(x), 0) << n << ": " << lo << ".." << lo + span << " x " << x;
        ASSERT_LE(p.pixelX(x), kW) << n << ": " << lo << ".." << lo + span << " x " << x;
        ASSERT_GE(p.pixelY(y), 0) << n << ": " << ylo << ".." << ylo + yspan << " y " << y;
        ASSERT_LE(p.pixelY(y), kH) << n << ": " << ylo << ".." << ylo + yspan << " y " << y;
        // The limits must stay strictly ordered, since the scaling factor divides by their
        // difference.
        ASSERT_LT(p.state().xMin, p.state().xMax);
        ASSERT_LT(p.state().yMin, p.state().yMax);
    }
}

TEST(EdgeRescaling, FixedAxesAndTheFixedScaleNeverRescale)
{
    // The two flags switch automatic scaling off for x and y, so even a point far outside on both
    // axes leaves the limits alone.
    ScaledPlotter sp(0, 100, 0, 1000, false, false);
    feed(sp.p, 50, 500);
    feed(sp.p, 500, -5000);
    EXPECT_EQ(sp.p.state().xMin, 0);
    EXPECT_EQ(sp.p.state().xMax, 100);
    EXPECT_EQ(sp.p.state().yMin, 0);
    EXPECT_EQ(sp.p.state().yMax, 1000);
}

// --- Plotting ----------------------------------------------------------------------------------

TEST(Plotting, AFullStoreRescalesToItsExtremes)
{
    // The store holds ten records, so the tenth point fills it and triggers the rescale. X spans
    // 10..100, the margin is 19.29 and the limits become -9 and 119; y spans 100..1000 with a
    // margin of 192.86, which gives -93 and 1193. The write index j then starts again at 0.
    ScaledPlotter sp(0, 100, 0, 1000, true, true, 10);
    XYPlotter& p = sp.p;
    for (int i = 1; i <= 10; ++i)
        feed(p, 10 * i, 100 * i);
    EXPECT_EQ(p.state().xMin, -9);
    EXPECT_EQ(p.state().xMax, 119);
    EXPECT_EQ(p.state().yMin, -93);
    EXPECT_EQ(p.state().yMax, 1193);
    EXPECT_EQ(p.state().j, 0);
    p.canvas().takePending();
    feed(p, 50, 500);
    EXPECT_TRUE(lines(p).empty()) << "the point after a full store starts a new line";
}

TEST(Plotting, AFullStoreTakesSmallExtremesAsOne)
{
    ScaledPlotter sp(-1, 1, -1, 1, true, true, 4);
    XYPlotter& p = sp.p;
    const double ys[] = {0.2, 0.8, 0.5, 0.3};
    for (double y : ys)
        feed(p, 0.5, y);
    // Both extremes below 1 in magnitude: -1 and +1, margins of 0.43 round away.
    EXPECT_EQ(p.state().yMin, -1);
    EXPECT_EQ(p.state().yMax, 1);
    // X is 0.5 in all four records, yet it follows the same rule as y and gets no limits around
    // 0.5.
    EXPECT_EQ(p.state().xMin, -1);
    EXPECT_EQ(p.state().xMax, 1);
}

TEST(Plotting, MarkedPositionsTakeNoPartInTheStoreScaling)
{
    // The store must be larger than 102 records, because marking writes the marker's place into
    // record 101, over a plotted point. Counted as data, its 255 and 152 would push the limits far
    // past the 120 and 2 allowed at the end.
    ScaledPlotter sp(0, 100, 0, 1, true, true, 110, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    p.setYNormierGrenze(0);
    for (int i = 0; i < 105; ++i)
        feed(p, 10 + 80.0 * i / 105, 0.5);
    // The marker reacts to the mouse only while plotting is paused. The press puts it at 200 + 55
    // and 150 + 2, and releasing the right button on it stores that place.
    p.sbnStopClick();
    p.ImgMouseDown(200, 150);
    p.CursorMouseUp(MouseButton::Right, 0, 0);
    ASSERT_EQ(p.AnzMarkierung(), 1);
    ASSERT_EQ(p.Speicherdaten()[101], (TSpeicherdaten{255, 152}));
    p.sbnWeiterClick();
    for (int i = 0; i < 5; ++i)
        feed(p, 50, 0.5);
    ASSERT_EQ(p.state().j, 0) << "the store was full";
    EXPECT_LE(p.state().yMax, 2);
    EXPECT_LE(p.state().xMax, 120);
}

TEST(Plotting, EraseModes)
{
    {
        ScaledPlotter sp(0, 340, 0, 241);
        sp.p.setLoeschart(TLoeschart::laAnzahl);
        sp.p.setLoeschanzahl(0);
        for (int i = 0; i < 3; ++i) {
            feed(sp.p, 10 + i, 10);
            // The list must not be empty before its first entry is read. That entry has to be the
            // Clear, since clearing after drawing would wipe out the new point.
            ASSERT_FALSE(sp.p.canvas().pending().empty());
            EXPECT_EQ(sp.p.canvas().pending()[0].kind, DrawOp::Kind::Clear) << "cleared at every point";
            sp.p.canvas().takePending();
        }
    }
    {
        ScaledPlotter sp(0, 340, 0, 241);
        sp.p.setLoeschart(TLoeschart::laAnzahl);
        sp.p.setLoeschanzahl(3);
        std::vector<int> cleared;
        for (int i = 1; i <= 7; ++i) {
            feed(sp.p, 10 + i, 10);
            if (!opsOf(sp.p, DrawOp::Kind::Clear).empty())
                cleared.push_back(i);
            sp.p.canvas().takePending();
        }
        // The count starts again after each clearing, so with Loeschanzahl 3 the seven points
        // clear at the third and the sixth.
        EXPECT_EQ(cleared, (std::vector<int>{3, 6}));
    }
    {
        ScaledPlotter sp(0, 340, 0, 241);
        sp.p.setLoeschart(TLoeschart::laLinie);
        // The range equals the image size, so x 100 is column 100. The white line runs one column
        // to its right and stops 2 pixels short of the top and bottom.
        feed(sp.p, 100, 50);
        const auto l = lines(sp.p);
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l[0].color, clWhite);
        EXPECT_EQ(l[0].x1, 101);
        EXPECT_EQ(l[0].y1, 2);
        EXPECT_EQ(l[0].x2, 101);
        EXPECT_EQ(l[0].y2, kH - 2);
    }
}

TEST(Plotting, PausedPointsAreDroppedAndWeiterJoinsTheNextOne)
{
    ScaledPlotter sp(0, 340, 0, 241);
    XYPlotter& p = sp.p;
    feed(p, 100, 100);
    p.sbnStopClick();
    EXPECT_FALSE(p.buttonEnabled(Button::Stop));
    EXPECT_TRUE(p.buttonEnabled(Button::Weiter));
    p.canvas().takePending();
    feed(p, 150, 150);
    feed(p, 160, 160);
    EXPECT_TRUE(p.canvas().pending().empty());
    // The filter history also ignores the paused points: the newest value is still the 100 from
    // before the pause.
    EXPECT_EQ(p.state().xk[1], 100);
    p.sbnWeiterClick();
    feed(p, 200, 141);
    const auto l = lines(p);
    ASSERT_EQ(l.size(), 1u);
    // One unit is one pixel here and rows count from the top, so y 100 is row 141 and y 141 is row
    // 100. The line begins at the last point before the pause, not at a dropped one.
    EXPECT_EQ(l[0].x1, 100);
    EXPECT_EQ(l[0].y1, 141);
    EXPECT_EQ(l[0].x2, 200);
    EXPECT_EQ(l[0].y2, 100);
}

TEST(Plotting, AFixedXAxisStartsANewLineWhenThePointGoesBack)
{
    ScaledPlotter sp(0, 340, 0, 241, false, true);
    XYPlotter& p = sp.p;
    feed(p, 100, 100);
    feed(p, 120, 100);
    feed(p, 110, 100);  // back: moves only
    feed(p, 130, 100);
    const auto l = lines(p);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].x1, 100);
    EXPECT_EQ(l[0].x2, 120);
    EXPECT_EQ(l[1].x1, 110);
    EXPECT_EQ(l[1].x2, 130);
}

TEST(Plotting, PointsThatAreNoNumbersAreDropped)
{
    ScaledPlotter sp(0, 340, 0, 241);
    feed(sp.p, 100, 100);
    const XYState before = sp.p.state();
    // One bad coordinate is enough to drop the whole point, so a bad x comes with a good y here
    // and the reverse below.
    feed(sp.p, std::numeric_limits<double>::quiet_NaN(), 10);
    feed(sp.p, 10, std::numeric_limits<double>::infinity());
    EXPECT_EQ(sp.p.state().xMin, before.xMin);
    EXPECT_EQ(sp.p.state().xk[1], 100);
    EXPECT_EQ(sp.p.state().j, before.j);
}

TEST(Plotting, WithoutAStoreThePointsAreStillDrawnAndJoined)
{
    // With a store depth of 0 there is no record to write, yet three points still give two lines,
    // as the first just sets the start.
    ScaledPlotter sp(0, 340, 0, 241, true, true, 0);
    feed(sp.p, 10, 10);
    feed(sp.p, 20, 20);
    feed(sp.p, 30, 30);
    EXPECT_EQ(lines(sp.p).size(), 2u);
    EXPECT_TRUE(sp.p.Speicherdaten().empty());
}

// --- Header file -------------------------------------------------------------------------------

TEST(HeaderFile, ASecondRunPlotsAtOnceWithTheScalingOfTheFirst)
{
    ddc::test::TempDir dir;
    const QString kopf = dir.file(QStringLiteral("plot.xyk"));
    SpeicherKopf first{};
    {
        XYPlotter p;
        p.setKopfdatei(kopf);
        p.setAutoSkalierungX(true);
        p.setAutoSkalierungY(true);
        p.setXWertMax(10);
        p.setYWertMax(10);
        p.setYNormierGrenze(10);
        p.SetSpeichertiefe(20);
        // Three equal points are enough to finish the start-up. They give 2..4 for x and 45..55
        // for y, which the second plotter has to find in the file.
        for (int i = 0; i < 3; ++i)
            feed(p, 3, 50);
        ASSERT_EQ(p.state().Skal_Start, 102);
        first = p.state().SpeicherdatenKopf;
        EXPECT_EQ(ddc::test::readAll(kopf), toQByteArray(kopfBytes(first)));
    }
    // No value range is configured on this plotter, so the limits 2..4 can come only from the
    // header.
    XYPlotter p;
    p.setKopfdatei(kopf);
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.SetSpeichertiefe(20);
    feed(p, 3.5, 52);
    EXPECT_EQ(p.state().Skal_Start, 102);
    EXPECT_EQ(p.state().SpeicherdatenKopf, first);
    EXPECT_EQ(p.state().xMin, 2);
    EXPECT_EQ(p.state().xMax, 4);
    // The first point was spent on reading the header, this one sets the start of the line and the
    // next one draws, hence a single line.
    feed(p, 3.5, 52);
    feed(p, 3.6, 53);
    EXPECT_EQ(lines(p).size(), 1u);
}

TEST(HeaderFile, AnUnreadableHeaderIsWrittenAnewAndReadWithTheNextPoint)
{
    // Two kinds of damage are covered: a file too short to hold the 11 doubles (88 bytes), and one
    // of full length whose first value is not a number.
    const QByteArray nanKopf = toQByteArray(kopfBytes(SpeicherKopf{std::numeric_limits<double>::quiet_NaN(), 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
    for (const QByteArray& damaged : {QByteArray(10, '\x01'), nanKopf}) {
        ddc::test::TempDir dir;
        const QString kopf = dir.write(QStringLiteral("plot.xyk"), damaged);
        XYPlotter p;
        p.setKopfdatei(kopf);
        p.setAutoSkalierungX(true);
        p.setAutoSkalierungY(true);
        p.setXWertMin(-100);
        p.setXWertMax(100);
        p.setYWertMin(-100);
        p.setYWertMax(100);
        feed(p, 1, 1);
        // The start-up stays at 0 after writing the new header, so the next point reads it back
        // and goes straight to 102.
        EXPECT_EQ(p.state().Skal_Start, 0);
        const QByteArray fresh = ddc::test::readAll(kopf);
        ASSERT_EQ(fresh.size(), 88);
        auto k = parseKopf(reinterpret_cast<const std::uint8_t*>(fresh.constData()), 88);
        // 70 % of -100..100 is -70..70, a span of 140 with a margin of 30 on each side, which
        // leads back to -100 and 100.
        EXPECT_EQ((*k)[0], -100);  // 70 % of the range with its margins
        EXPECT_EQ((*k)[1], 100);
        feed(p, 1, 1);
        EXPECT_EQ(p.state().Skal_Start, 102);
    }
}

TEST(HeaderFile, AHeaderThatCannotBeWrittenIsNoReasonToStop)
{
    ddc::test::TempDir dir;
    // The folder "missing" does not exist, so the header can be neither read nor created. The
    // plotter goes on with the normal start-up and Skal_Start becomes 1.
    const QString kopf = dir.file(QStringLiteral("missing/plot.xyk"));
    XYPlotter p;
    p.setKopfdatei(kopf);
    feed(p, 1, 1);
    EXPECT_EQ(p.state().Skal_Start, 1);
    EXPECT_FALSE(QFile::exists(kopf));
}

// --- Marker read-out ---------------------------------------------------------------------------

struct CursorCase {
    int x, y;           // image coordinates of the press
    int left, top;      // marker place (image panel coordinates)
    const char* xText;
    const char* yText;
};

class CursorReadout : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorReadout, ShowsTheValuesUnderTheMarker)
{
    const CursorCase& c = GetParam();
    ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    p.sbnStopClick();
    p.ImgMouseDown(c.x, c.y);
    EXPECT_EQ(p.marker().left, c.left);
    EXPECT_EQ(p.marker().top, c.top);
    EXPECT_EQ(p.labelText(2), QString::fromLatin1(c.xText));
    EXPECT_EQ(p.labelText(5), QString::fromLatin1(c.yText));
}

INSTANTIATE_TEST_SUITE_P(Places, CursorReadout,
                         ::testing::Values(CursorCase{100, 50, 155, 52, "-205.9", "3050"},
                                           CursorCase{170, 120, 225, 122, "0", "145.2"},
                                           CursorCase{0, 0, 55, 2, "-500.0", "5124"}));

TEST(CursorReadout, DraggingKeepsTheMarkerOnTheImage)
{
    ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    p.sbnStopClick();
    p.ImgMouseDown(100, 50);
    // Past the edge the marker stops at the last column and row, 339 and 240, so the labels read
    // 497.1 and -4959 and not the ends of the axes.
    p.ImgMouseMove(500, 400);
    EXPECT_EQ(p.marker().left, 55 + kW - 1);
    EXPECT_EQ(p.marker().top, 5 + kH - 1);
    EXPECT_EQ(p.labelText(2), QStringLiteral("497.1"));
    EXPECT_EQ(p.labelText(5), QStringLiteral("-4959"));
    p.ImgMouseUp(-50, -50);
    EXPECT_EQ(p.marker().left, 55);
    EXPECT_EQ(p.marker().top, 5);
    p.ImgMouseMove(100, 100);  // no button held any more
    EXPECT_EQ(p.marker().left, 55);
    // Dragging the marker itself moves it by the way the mouse went.
    p.ImgMouseDown(100, 50);
    p.ImgMouseUp(100, 50);
    p.CursorMouseDown(2, 2);
    p.CursorMouseMove(12, -8);
    EXPECT_EQ(p.marker().left, 165);
    EXPECT_EQ(p.marker().top, 42);
    // Mouse positions here are relative to the marker. It has already moved with the mouse, so the
    // same 12, -8 means another step of 10 right and 10 up.
    p.CursorMouseUp(MouseButton::Left, 12, -8);
    EXPECT_EQ(p.marker().left, 175);
    EXPECT_EQ(p.marker().top, 32);
    EXPECT_EQ(p.AnzMarkierung(), 0);
}

TEST(CursorReadout, OnlyWhilePaused)
{
    ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrPunkt);
    const MarkerState before = sp.p.marker();
    sp.p.ImgMouseDown(100, 50);
    EXPECT_EQ(sp.p.marker().left, before.left);
    EXPECT_EQ(sp.p.marker().tag, 0);
}

// The line marker fills the image height, so its row says nothing about y. The value comes from
// what was last drawn in that column: 80 in column 200, whatever the row of the press.
TEST(CursorReadout, TheLineMarkerShowsTheLastYDrawnInItsColumn)
{
    ScaledPlotter sp(0, 340, 0, 241, true, true, 300, TMarkierung::mrLinie);
    XYPlotter& p = sp.p;
    EXPECT_TRUE(p.marker().visible);
    EXPECT_EQ(p.marker().width, 1);
    EXPECT_EQ(p.marker().height, kH);
    feed(p, 100, 50);
    feed(p, 200, 80);
    EXPECT_EQ(p.marker().left, 255);  // follows the latest point
    p.sbnStopClick();
    p.ImgMouseDown(200, 10);
    EXPECT_EQ(p.labelText(2), QStringLiteral("200.0"));
    EXPECT_EQ(p.labelText(5), QStringLiteral("80.00"));
    p.ImgMouseUp(200, 10);
    p.ImgMouseDown(100, 10);  // a point that started the line was not joined: nothing kept there
    EXPECT_EQ(p.labelText(5), QStringLiteral("0"));
    p.ImgMouseUp(100, 10);
    // A column the image did not have at the last reset shows no y.
    p.setControlSize(600, 300);
    p.ImgMouseDown(400, 10);
    EXPECT_EQ(p.labelText(5), QString());
}

// --- Marks -------------------------------------------------------------------------------------

TEST(Marks, TwoRightButtonReleasesMarkTwoPositionsAndAThirdNone)
{
    ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    p.sbnStopClick();
    p.ImgMouseDown(100, 50);
    p.ImgMouseUp(100, 50);
    p.canvas().takePending();
    p.CursorMouseDown(2, 2);
    p.CursorMouseUp(MouseButton::Right, 2, 2);
    // The release is at the spot of the press, so the marker does not move and the mark falls
    // exactly where it was placed.
    EXPECT_EQ(p.AnzMarkierung(), 1);
    {
        const auto ops = p.canvas().takePending();
        // The first mark draws four operations because the heading comes with it; the second draws
        // three.
        ASSERT_EQ(ops.size(), 4u);
        EXPECT_EQ(ops[0].kind, DrawOp::Kind::Text);
        EXPECT_EQ(ops[0].text, QStringLiteral("Markierte Positionen:"));
        EXPECT_EQ(ops[0].x1, 2);
        EXPECT_EQ(ops[0].y1, 1);
        EXPECT_EQ(ops[1].kind, DrawOp::Kind::Rectangle);
        EXPECT_EQ(ops[1].color, clGreen);
        // Canvas coordinates count from the image, so the panel column 155 becomes 100, while the
        // store below keeps the panel values 155 and 52.
        EXPECT_EQ(std::make_tuple(ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2), std::make_tuple(100, 52, 107, 45));
        EXPECT_EQ(ops[2].text, QStringLiteral("-205.9 mm"));
        EXPECT_EQ(std::make_tuple(ops[2].x1, ops[2].y1, ops[2].color), std::make_tuple(10, 13, clGreen));
        EXPECT_EQ(ops[3].text, QStringLiteral("3050 N"));
        EXPECT_EQ(std::make_tuple(ops[3].x1, ops[3].y1), std::make_tuple(10, 25));
    }
    EXPECT_EQ(p.Speicherdaten()[101], (TSpeicherdaten{155, 52}));
    // The marks use green and red, so the pen has to be black again or the plot would go on in the
    // colour of the mark.
    EXPECT_EQ(p.canvas().penColor(), clBlack);

    p.ImgMouseDown(170, 120);
    p.ImgMouseUp(170, 120);
    p.canvas().takePending();
    p.CursorMouseDown(2, 2);
    p.CursorMouseUp(MouseButton::Right, 2, 2);
    EXPECT_EQ(p.AnzMarkierung(), 2);
    {
        const auto ops = p.canvas().takePending();
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].color, clRed);
        EXPECT_EQ(std::make_tuple(ops[0].x1, ops[0].y1, ops[0].x2, ops[0].y2), std::make_tuple(170, 122, 177, 115));
        EXPECT_EQ(ops[1].text, QStringLiteral("0 mm"));
        EXPECT_EQ(std::make_tuple(ops[1].x1, ops[1].y1, ops[1].color), std::make_tuple(10, 42, clRed));
        EXPECT_EQ(ops[2].text, QStringLiteral("145.2 N"));
        EXPECT_EQ(std::make_tuple(ops[2].x1, ops[2].y1), std::make_tuple(10, 54));
    }
    EXPECT_EQ(p.Speicherdaten()[102], (TSpeicherdaten{225, 122}));

    p.CursorMouseDown(2, 2);
    p.CursorMouseUp(MouseButton::Right, 2, 2);
    EXPECT_EQ(p.AnzMarkierung(), 2);
    EXPECT_TRUE(p.canvas().pending().empty());
}

TEST(Marks, NoMarkWithTheLeftButtonTheLineMarkerOrWhenForbidden)
{
    {
        ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrPunkt);
        sp.p.sbnStopClick();
        sp.p.CursorMouseDown(2, 2);
        sp.p.CursorMouseUp(MouseButton::Left, 2, 2);
        EXPECT_EQ(sp.p.AnzMarkierung(), 0);
        // Two is the full number of marks, so setting the count to 2 by hand blocks a right-button
        // release just as two real marks would.
        sp.p.setAnzMarkierung(2);  // the protocol window forbids marking so
        sp.p.CursorMouseDown(2, 2);
        sp.p.CursorMouseUp(MouseButton::Right, 2, 2);
        EXPECT_EQ(sp.p.AnzMarkierung(), 2);
        EXPECT_TRUE(texts(sp.p).empty());
    }
    {
        ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 300, TMarkierung::mrLinie);
        sp.p.sbnStopClick();
        // The line marker is one pixel wide, so 0 is the only column inside it.
        sp.p.CursorMouseDown(0, 2);
        sp.p.CursorMouseUp(MouseButton::Right, 0, 2);
        EXPECT_EQ(sp.p.AnzMarkierung(), 0);
        EXPECT_TRUE(texts(sp.p).empty());
    }
}

TEST(Marks, MarksNeverWritePastTheStore)
{
    // With 102 records the last index is 101. The first mark fits there, while the second would
    // need record 102 and must leave the store's size and contents alone.
    ScaledPlotter sp(-500, 500, -5000, 5000, true, true, 102, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    p.sbnStopClick();
    for (int i = 0; i < 2; ++i) {
        p.ImgMouseDown(100 + 20 * i, 50);
        p.ImgMouseUp(100 + 20 * i, 50);
        p.CursorMouseDown(2, 2);
        p.CursorMouseUp(MouseButton::Right, 2, 2);
    }
    EXPECT_EQ(p.AnzMarkierung(), 2);
    EXPECT_EQ(opsOf(p, DrawOp::Kind::Rectangle).size(), 2u) << "the marks are drawn all the same";
    ASSERT_EQ(p.Speicherdaten().size(), 102u);
    EXPECT_EQ(p.Speicherdaten()[101], (TSpeicherdaten{155, 52})) << "record 101 exists";
}

} // namespace
