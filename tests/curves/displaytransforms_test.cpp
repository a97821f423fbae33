// The display transforms of a curve window: doubling the density, compressing, and Reset back to
// the course of the load. Expected values are worked out by hand from the rules in the comments.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/displaytransforms.h"
#include "qvxview/curves/graphcanvas.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace qvxview;

namespace {

// A slot with `curves` curves, sample s of curve i holding value(s, i) in both tables.
struct SlotFixture : ::testing::Test {
    CurveStore store;
    PictureSlot& slot = store.slot(1);

    void fill(int curves, const std::function<std::int32_t(int, int)>& value)
    {
        slot.allocateSampleBlocks();
        slot.CurveCount = static_cast<std::uint8_t>(curves);
        for (int i = 1; i <= curves; ++i) {
            slot.CurveNames[static_cast<std::size_t>(i - 1)] = QStringLiteral("K%1").arg(i);
            slot.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), QStringLiteral("K%1").arg(i)};
            slot.ColumnSelected[static_cast<std::size_t>(i - 1)] = true;
        }
        for (int s = 1; s <= kMaxSamples; ++s)
            for (int i = 1; i <= kMaxCurves; ++i) {
                slot.ReadData->at(s, i) = value(s, i);
                slot.ShownData->at(s, i) = value(s, i);
            }
    }
    std::int32_t shown(int s, int i = 1) const { return slot.ShownData->at(s, i); }
};

} // namespace

TEST_F(SlotFixture, DoublingTheDensityOfTheFirstHalf)
{
    // Curve 1: 10, 20, 31 at the start, halves of both signs and the 32-bit ends further on;
    // sample 602 onwards must drop out.
    std::vector<std::int32_t> o(kMaxSamples + 1, 7);
    o[1] = 10, o[2] = 20, o[3] = 31;
    o[10] = -10, o[11] = -21;   // -15.5 -> -16
    o[20] = 1, o[21] = 2;       // 1.5 -> 2
    o[30] = 2, o[31] = 3;       // 2.5 -> 2
    o[40] = std::numeric_limits<std::int32_t>::max(), o[41] = std::numeric_limits<std::int32_t>::max() - 1;
    o[50] = std::numeric_limits<std::int32_t>::min(), o[51] = std::numeric_limits<std::int32_t>::min() + 1;
    o[600] = 5, o[601] = 8;     // 6.5 -> 6
    o[602] = 99999;
    const struct { int variant; std::vector<std::pair<int, std::int32_t>> expect; } cases[] = {
        {kExpandInterpolate,
         {{1, 10}, {2, 15}, {3, 20}, {4, 26}, {5, 31}, {19, -10}, {20, -16}, {21, -21}, {40, 2}, {60, 2},
          {79, 2147483647}, {80, 2147483646}, {100, -2147483648}, {99, -2147483648}, {1199, 5}, {1200, 6}}},
        {kExpandRepeat,
         {{1, 10}, {2, 20}, {3, 20}, {4, 31}, {5, 31}, {20, -21}, {80, 2147483646}, {1199, 5}, {1200, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        fill(2, [&](int s, int i) { return i == 1 ? o[static_cast<std::size_t>(s)] : (i == 2 ? s : -s); });
        ExpandSamples(slot, c.variant);
        for (const auto& [s, v] : c.expect)
            EXPECT_EQ(shown(s), v) << "position " << s;
        for (int s = 1; s <= kMaxSamples; ++s)
            EXPECT_NE(shown(s), 99999) << s;
        // Curve 2 holds s: position 2m - 1 reads m.
        EXPECT_EQ(shown(1199, 2), 600);
        // Curves beyond CurveCount stay as they were.
        EXPECT_EQ(shown(1200, 3), -1200);
    }
}

TEST_F(SlotFixture, SevenDoublingsThenTheRefusal)
{
    fill(1, [](int s, int) { return s; });
    const double spans[] = {600.0, 300.0, 150.0, 75.0, 37.5, 18.75, 9.375};
    int done = 0;
    while (canDoubleDensity(slot)) {
        doubleDensity(slot, kExpandRepeat);
        ASSERT_LT(done, 7);
        EXPECT_EQ(slot.XSpan, spans[done]);
        ++done;
        EXPECT_EQ(slot.ZoomLevel, done);
    }
    EXPECT_EQ(done, 7);
    // A repeat puts sample floor(p / 2) + 1 on position p; seven of them: g(g(...g(p))) with
    // g(p) = floor(p / 2) + 1, so 1 -> 1, 2 -> 2 and 129 -> 65 -> 33 -> 17 -> 9 -> 5 -> 3 -> 2.
    EXPECT_EQ(shown(1), 1);
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(shown(129), 2);
}

TEST_F(SlotFixture, TheCursorStaysOnItsPartOfTheCourse)
{
    // f = 2^(ZoomLevel - 1) after the doubling; left = trunc(CursorX f / C + 40 - (f - 1) + ZoomLevel)
    // when compressed (C > 1), else trunc(CursorX f + 40 - (f - 1)).
    const struct { double cursorX; int zoom; int compress; int left; } cases[] = {
        {301.0, 1, 1, 341},  // first doubling: sample S to column S + 40
        {150.5, 2, 1, 340},  // 150.5 x 2 + 40 - 1
        {301.0, 1, 3, 141},  // 301 / 3 + 40 + 1 = 141.33
        {10.25, 3, 2, 60},   // 10.25 x 4 / 2 + 40 - 3 + 3 = 60.5
        {1199.0, 1, 1, 1239}, // beyond the plot: the readout wraps it
    };
    for (const auto& c : cases) {
        slot.CursorX = c.cursorX;
        slot.ZoomLevel = static_cast<std::int16_t>(c.zoom);
        slot.CompressFactor = static_cast<std::int16_t>(c.compress);
        EXPECT_EQ(cursorColumnAfterDoubling(slot), c.left) << c.cursorX << " " << c.zoom;
    }

    // Through the readout: the cursor on sample 301 (column 191) reads the same sample after a
    // doubling, now at position 601.
    slot.ZoomLevel = 0;
    slot.CompressFactor = 1;
    fill(1, [](int s, int) { return s * 1000; });
    slot.GraphMode = kGraphModeReadout;
    EXPECT_EQ(ShowCursorValues(slot, 191).values[0], "301.000");
    doubleDensity(slot, kExpandInterpolate);
    const int left = cursorColumnAfterDoubling(slot);
    EXPECT_EQ(left, 341);
    const CursorReadout r = ShowCursorValues(slot, left);
    EXPECT_EQ(r.sample, 601);
    EXPECT_EQ(r.values[0], "301.000");
}

TEST_F(SlotFixture, CompressKeepsEveryNthSample)
{
    for (int c = 2; c <= 5; ++c) {
        SCOPED_TRACE(c);
        fill(2, [](int s, int i) { return i * 10000 + s; });
        CompressSamples(slot, c);
        const int n = 1200 / c;
        EXPECT_EQ(slot.SampleCount, n);
        EXPECT_EQ(slot.CompressFactor, c);
        // Sample j takes sample j c - (c - 1): 1, 1 + c, 1 + 2c, ...
        EXPECT_EQ(shown(1), 10001);
        EXPECT_EQ(shown(2), 10001 + c);
        EXPECT_EQ(shown(n), 10000 + n * c - c + 1);
        EXPECT_EQ(shown(n, 2), 20000 + n * c - c + 1);
        EXPECT_EQ(shown(n + 1), 0);
        EXPECT_EQ(shown(1200, 2), 0);
        EXPECT_EQ(shown(1200, 3), 30000 + 1200); // not a curve of the slot
    }
    // Factor 3: samples 1, 4, ..., 1198 as 1..400.
    fill(1, [](int s, int) { return s; });
    CompressSamples(slot, 3);
    EXPECT_EQ(shown(400), 1198);
    EXPECT_EQ(slot.SampleCount, 400);
}

TEST_F(SlotFixture, ResetBringsBackTheCourseAndTheLengthOfTheLoad)
{
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    struct Case { const char* name; std::function<void()> transform; };
    const Case cases[] = {
        {"compress", [&] { CompressSamples(slot, 4); }},
        {"cut", [&] {
             slot.SampleCount = 300 - 101;
             ShowSampleRange(canvas, store, 101, 300);
         }},
        {"stretch twice", [&] {
             doubleDensity(slot, kExpandRepeat);
             doubleDensity(slot, kExpandInterpolate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(2, [](int s, int i) { return i * 100000 + s; });
        slot.LoadedSampleCount = 1100;
        slot.SampleCount = 1100;
        slot.AbscissaPosition = 345;
        slot.ValueDivisor = 20;
        slot.GraphMode = kGraphModeZoom;
        slot.BoldCurves = true;
        slot.ZoomYFactor = 4;
        c.transform();
        ASSERT_NE(shown(1200), 101200);
        store.CurrentSlot = 1;
        ResetSlotView(store);
        EXPECT_TRUE(store.PictureLoaded);
        ShowSampleRange(canvas, store, 1, 1201);
        EXPECT_EQ(shown(2), 100002);
        EXPECT_EQ(shown(1200, 2), 201200);
        EXPECT_EQ(slot.SampleCount, 1100);
        EXPECT_EQ(slot.CompressFactor, 1);
        EXPECT_EQ(slot.XSpan, 1200.0);
        EXPECT_EQ(slot.ZoomLevel, 0);
        EXPECT_EQ(slot.StepWidth, 2);
        EXPECT_EQ(slot.FirstSample, 1);
        EXPECT_EQ(slot.ZoomYFactor, 1);
        EXPECT_EQ(slot.GraphMode, kGraphModeNone);
        EXPECT_FALSE(slot.BoldCurves);
        // The vertical scale stays; the value band follows it.
        EXPECT_EQ(slot.ValueDivisor, 20);
        EXPECT_EQ(slot.BottomValue, (345 - 410) * 20);
        EXPECT_EQ(slot.TopValue, (345 - 10) * 20);
    }
}

TEST_F(SlotFixture, ResetRestoresTheNamesOfTheLoadAndDropsLaterCurves)
{
    fill(2, [](int s, int i) { return i * 1000 + s; });
    // A third curve added after the load (a duplicate), a renamed first curve, the readout mode.
    slot.CurveCount = 3;
    slot.CurveNames[0] = QStringLiteral("NEU");
    slot.CurveNames[2] = QStringLiteral("DUP1");
    slot.ColumnSelected[1] = false;
    slot.GraphMode = kGraphModeReadout;
    ResetSlotView(store);
    EXPECT_EQ(slot.CurveCount, 2);
    EXPECT_EQ(slot.CurveNames[0], "K1");
    EXPECT_EQ(slot.CurveNames[2], "----");
    EXPECT_TRUE(slot.ColumnSelected[1]);
    EXPECT_EQ(shown(5, 3), 0);
    EXPECT_EQ(shown(5, 2), 2005);
    EXPECT_EQ(slot.GraphMode, kGraphModeReadout);
    // The cursor goes back to the column of its CursorX: trunc(CursorX / 2 + 40.5).
    slot.CursorX = 301.0;
    EXPECT_EQ(cursorColumnAfterReset(slot), 191);
    slot.CursorX = 150.5;
    EXPECT_EQ(cursorColumnAfterReset(slot), 115);
}

TEST_F(SlotFixture, TransformsOnASlotWithoutCurvesChangeNoSamples)
{
    fill(0, [](int s, int i) { return s + i; });
    doubleDensity(slot, kExpandInterpolate);
    CompressSamples(slot, 2);
    for (int s : {1, 600, 1200})
        EXPECT_EQ(shown(s, 1), s + 1);
    ResetSlotView(store);
    EXPECT_EQ(slot.CurveCount, 0);
    // Without sample tables a transform ends with the range error, not a crash.
    PictureSlot empty;
    EXPECT_THROW(ExpandSamples(empty, kExpandRepeat), ArithmeticError);
    EXPECT_THROW(CompressSamples(empty, 3), ArithmeticError);
}
