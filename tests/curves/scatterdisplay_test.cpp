// The scatter display without widgets: the branches of an x curve and the grid of each branch,
// against tests/curves/data/make_scatter_cases.py, which follows the rules with a 48-bit emulation
// of the grid value; the new slot of "Streukurvendarstellung" and its curves.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/scatterdisplay.h"

#include "tests/curves/scatter_cases.h"

#include <gtest/gtest.h>

using namespace qvxview;

namespace {

// Slot 1 holds the case's x curve as curve 3 and its y curve as curve 1 (as read), besides a
// curve 2 that the display does not use.
void loadCase(CurveStore& store, const test::scatter_cases::Case& c)
{
    // The slot is chosen first because store.current() works on the slot that CurrentSlot names.
    store.CurrentSlot = 1;
    PictureSlot& slot = store.current();
    slot.InUse = true;
    // The blocks are held by pointer and have to exist before ReadData is written below.
    slot.allocateSampleBlocks();
    slot.CurveCount = 3;
    const QString names[3] = {QStringLiteral("Kraft"), QStringLiteral("Temp"), QStringLiteral("Weg")};
    for (int i = 0; i < 3; ++i) {
        slot.CurveNames[static_cast<std::size_t>(i)] = names[i];
        slot.CurveList[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i + 1), names[i]};
    }
    slot.XCurveName = QStringLiteral("Weg");
    // Samples and curves count from 1 in a block but from 0 in the case arrays, hence the s - 1.
    // Only ReadData is filled; the build has to produce ShownData itself.
    for (int s = 1; s <= kMaxSamples; ++s) {
        slot.ReadData->at(s, 3) = c.x[static_cast<std::size_t>(s - 1)];
        slot.ReadData->at(s, 1) = c.y[static_cast<std::size_t>(s - 1)];
        // A constant that belongs to neither axis, so taking the wrong curve shows up as a wrong
        // range or grid.
        slot.ReadData->at(s, 2) = 777;
    }
}

} // namespace

// Each case gets a fresh store, because the build overwrites the slot's curves, names and both
// sample blocks with the branches. The arguments 3 and 1 are the x and the y curve in the
// numbering of loadCase.
TEST(ScatterBranches, MatchTheScriptsGridInEveryCase)
{
    for (const auto& c : test::scatter_cases::kCases) {
        SCOPED_TRACE(c.name);
        CurveStore store;
        loadCase(store, c);
        const ScatterBranchTable table = buildScatterBranches(store, 1, 1201, 3, 1);
        const PictureSlot& slot = store.current();
        EXPECT_EQ(slot.AxisRange.RangeFirst, c.rangeFirst);
        EXPECT_EQ(slot.AxisRange.RangeLast, c.rangeLast);
        EXPECT_EQ(slot.AxisRange.RangeEnd, c.rangeEnd);
        // The zoom range starts as the whole x range of the axis, not as sample numbers.
        EXPECT_EQ(slot.ZoomFirstSample, c.rangeFirst);
        EXPECT_EQ(slot.ZoomLastSample, c.rangeLast);
        EXPECT_EQ(table.threshold, c.threshold);
        // The count must hold before going on, since it bounds the loops over borders and grids
        // below.
        ASSERT_EQ(table.count, c.count);
        // Neighbouring branches share a border, so n branches have n + 1 of them: 2 branches are
        // checked at borders 1, 2 and 3.
        for (int b = 1; b <= c.count + 1; ++b)
            EXPECT_EQ(table.border(b), c.borders[static_cast<std::size_t>(b - 1)]) << "border " << b;
        EXPECT_EQ(slot.CurveCount, c.count);
        // The names of the source curves must be gone too: with 2 branches the entries read Z_1
        // and Z_2, and entry 3, which held "Weg", is empty like the rest up to 8.
        for (int b = 1; b <= 8; ++b) {
            const QString name = b <= c.count ? QStringLiteral("Z_%1").arg(b) : kEmptyCurveName;
            EXPECT_EQ(slot.CurveNames[static_cast<std::size_t>(b - 1)], name);
            EXPECT_EQ(slot.CurveList[static_cast<std::size_t>(b - 1)].Name, name);
        }
        for (int b = 1; b <= c.count; ++b) {
            const auto& grid = c.grid[static_cast<std::size_t>(b - 1)];
            // Only the first three differences of a branch are printed, as a shifted grid could
            // give up to 1200; the counter runs on, so the check after the loop reports the full
            // number.
            int differing = 0;
            for (int n = 1; n <= kMaxSamples; ++n) {
                const std::int32_t expected = grid[static_cast<std::size_t>(n - 1)];
                // Both blocks have to carry the grid, as the branches now count as the slot's read
                // curves as well as its shown ones.
                if (slot.ShownData->at(n, b) != expected || slot.ReadData->at(n, b) != expected) {
                    if (++differing <= 3)
                        ADD_FAILURE() << "branch " << b << " position " << n << ": " << slot.ShownData->at(n, b)
                                      << " shown, " << slot.ReadData->at(n, b) << " read, " << expected << " expected";
                }
            }
            EXPECT_EQ(differing, 0) << "branch " << b;
        }
    }
}

TEST(ScatterBranches, RisingCourseFillsTheGridFromTheSmallestX)
{
    const auto& c = test::scatter_cases::kCases[0];
    // The case is picked by index, so its name is checked in case the script's order changes.
    ASSERT_STREQ(c.name, "rising");
    CurveStore store;
    loadCase(store, c);
    buildScatterBranches(store, 1, 1201, 3, 1);
    const SampleBlock& shown = *store.current().ShownData;
    // x = 7 + 5 s, y = 20 s + s^2 div 50, the grid from x 12 (sample 1) by 5995 / 1200: position
    // 1 is sample 1 itself, and every position holds a value on the way between its samples. The
    // branches end at sample 1199, so the last position (x 12 + 1199 x 5995 / 1200) is not reached.
    EXPECT_EQ(shown.at(1, 1), 20);
    // y grows with x here, so the filled positions may never step down. The loop stops before the
    // last position, which would break the rule with its 0.
    for (int n = 2; n < kMaxSamples; ++n)
        ASSERT_GE(shown.at(n, 1), shown.at(n - 1, 1)) << n;
    // A position that no branch reaches keeps 0.
    EXPECT_EQ(shown.at(kMaxSamples, 1), 0);
}

TEST(ScatterBranches, FallingFirstBranchIsFilledFromTheTop)
{
    const auto& c = test::scatter_cases::kCases[2];
    ASSERT_STREQ(c.name, "fall then rise");
    CurveStore store;
    loadCase(store, c);
    buildScatterBranches(store, 1, 1201, 3, 1);
    const SampleBlock& shown = *store.current().ShownData;
    // y = -4 x + 1000: the first branch starts at the largest x (8970, y -34880) on position 1200.
    EXPECT_EQ(shown.at(kMaxSamples, 1), -4 * c.rangeLast + 1000);
    // Positions holding 0 are taken as not filled. A filled position whose y happens to be 0 is
    // missed, so the count is a lower bound.
    int filled = 0;
    for (int n = 1; n <= kMaxSamples; ++n)
        if (shown.at(n, 1) != 0)
            ++filled;
    EXPECT_GT(filled, 1000);
}

TEST(ScatterBranches, GroupsWithZeroSamplesYieldNoTurningPoint)
{
    // x rises to sample 600 and falls; but every group around the turn holds a sample with x and
    // y both 0, so no reversal is seen there. The later groups only fall: one branch.
    SampleBlock shown;
    // x climbs to 6000 at sample 600 and is back at 0 at sample 1200. y stays 1, so even that last
    // sample is not a pair of zeros in the first search.
    for (int s = 1; s <= kMaxSamples; ++s) {
        shown.at(s, 1) = s <= 600 ? 10 * s : 10 * (1200 - s);
        shown.at(s, 2) = 1;
    }
    // The search first runs on the intact course: the 2 branches prove that the turn is found at
    // threshold 11, so the later result of 1 can only come from the zeroed samples.
    ScatterBranchTable turn = findScatterBranches(shown, 11);
    ASSERT_EQ(turn.count, 2);
    // Every third sample from 550 to 1198 is cleared, so any three neighbours from 550 on include
    // one.
    for (int s = 550; s <= 1200; s += 3) {
        shown.at(s, 1) = 0;
        shown.at(s, 2) = 0;
    }
    turn = findScatterBranches(shown, 11);
    EXPECT_EQ(turn.count, 1);
    // Border 2 closes the only branch, at the same sample 1199 where the rising course ends.
    EXPECT_EQ(turn.border(2), 1199);
}

TEST(ScatterBranches, DrawingPlotsEveryOddSampleOfEachBranch)
{
    const auto& c = test::scatter_cases::kCases[1];
    CurveStore store;
    loadCase(store, c);
    PictureSlot& slot = store.current();
    // A branch is drawn in the colour stored at its own number, so these two tell the branches
    // apart in the picture.
    slot.CurveColours[0] = clBlue;
    slot.CurveColours[1] = clRed;
    slot.ValueDivisor = 160;
    store.DeriveAxisIndices();
    // Set only so that the check after the drawing can see it cleared.
    store.PictureLoaded = true;
    GraphCanvas canvas(kGraphPictureWidth, kGraphPictureHeight);
    const ScatterBranchTable table = DrawScatterBranches(canvas, store, 1, 1201, 3, 1);
    ASSERT_EQ(table.count, 2);
    EXPECT_FALSE(store.PictureLoaded);
    int checked = 0;
    // Two samples share a column: sample 1 lies on column 41 and sample 1199 on column 640, the
    // two ends of the plot.
    for (int s : {1, 301, 601, 1199}) {
        const int row1 = valueToRow(slot, slot.ShownData->at(s, 1));
        const int row2 = valueToRow(slot, slot.ShownData->at(s, 2));
        // The second branch is drawn over the first.
        EXPECT_EQ(canvas.pixel((s + 1) / 2 + 40, row2), clRed) << s;
        // Where both branches fall on one row the red pixel hides the blue one, so blue can be
        // tested only on differing rows. The count at the end makes sure that at least two of the
        // four samples did test it.
        if (row1 != row2) {
            EXPECT_EQ(canvas.pixel((s + 1) / 2 + 40, row1), clBlue) << s;
            ++checked;
        }
    }
    EXPECT_GE(checked, 2);
}

TEST(ScatterSlot, AnXCurveWithoutRangeIsRefused)
{
    PictureSlot slot;
    slot.allocateSampleBlocks();
    for (int s = 1; s <= kMaxSamples; ++s)
        slot.ReadData->at(s, 2) = 5000;
    EXPECT_FALSE(scatterAxisHasRange(slot, 2));
    // One unit at the very last sample is enough, which shows that the check reaches to sample
    // 1200 and has no tolerance.
    slot.ReadData->at(1200, 2) = 5001;
    EXPECT_TRUE(scatterAxisHasRange(slot, 2));
    EXPECT_EQ(scatterWithoutRangeText(QStringLiteral("Weg")),
              QStringLiteral("Die Kurve Weg hat über das ganze Bild denselben Wert: Über ihr lässt sich keine Streukurve darstellen."));
}

TEST(ScatterSlot, NewSlotTakesTheSourcesShownSamplesAsRead)
{
    CurveStore store;
    store.setDefaultColours();
    PictureSlot& source = store.slot(2);
    source.InUse = true;
    source.FileName = QStringLiteral("/d/FEDER.B4");
    source.ValueDivisor = 40;
    source.AbscissaPosition = 445;
    source.allocateSampleBlocks();
    source.CurveCount = 2;
    source.CurveNames[0] = QStringLiteral("Weg");
    source.CurveNames[1] = QStringLiteral("Kraft");
    source.CurveList[0] = {1, QStringLiteral("Weg")};
    source.CurveList[1] = {2, QStringLiteral("Kraft")};
    source.ColumnSelected[0] = source.ColumnSelected[1] = true;
    source.CurveColours[1] = clTeal;
    // The read samples of curve 1 differ from the shown ones on purpose: 99 in the new slot would
    // mean that the wrong block was copied.
    for (int s = 1; s <= kMaxSamples; ++s) {
        source.ShownData->at(s, 1) = s;
        source.ShownData->at(s, 2) = -s;
        source.ReadData->at(s, 1) = 99;
    }
    // With slots 1 and 2 taken, 3 is the first free one.
    store.slot(1).InUse = true;
    store.OpenWindowCount = 2;
    store.CurrentSlot = 2;

    const int n = prepareScatterSlot(store, 2);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(store.CurrentSlot, 3);
    EXPECT_EQ(store.OpenWindowCount, 3);
    EXPECT_TRUE(store.ScatterMode);
    const PictureSlot& slot = store.slot(3);
    EXPECT_TRUE(slot.InUse);
    EXPECT_EQ(slot.FileName, source.FileName);
    EXPECT_EQ(slot.ValueDivisor, 40);
    EXPECT_EQ(slot.AbscissaPosition, 445);
    // The vertical range follows from the copied abscissa row and divisor: 35 x 40 = 1400 at the
    // bottom row 410 and 435 x 40 = 17400 at the top row 10.
    EXPECT_EQ(slot.BottomValue, (445 - 410) * 40);
    EXPECT_EQ(slot.TopValue, (445 - 10) * 40);
    EXPECT_EQ(slot.CurveNames[1], QStringLiteral("Kraft"));
    EXPECT_EQ(slot.CurveList[1].Curve, 2);
    EXPECT_TRUE(slot.ColumnSelected[1]);
    EXPECT_EQ(slot.CurveColours[1], clTeal);
    EXPECT_EQ(slot.ReadData->at(700, 1), 700);
    EXPECT_EQ(slot.ReadData->at(700, 2), -700);
    // The shown block exists but is still empty; buildScatterBranches fills it once the curves are
    // chosen.
    EXPECT_EQ(slot.ShownData->at(700, 1), 0);

    // Cancel of the selection gives the slot back.
    releaseScatterSlot(store, n, 2);
    EXPECT_FALSE(store.slot(3).InUse);
    EXPECT_FALSE(store.slot(3).ReadData);
    EXPECT_FALSE(store.ScatterMode);
    EXPECT_EQ(store.OpenWindowCount, 2);
    EXPECT_EQ(store.CurrentSlot, 2);
}

// Slots count from 1, so the result 0 can mean "none free". The caller's slot stays current and
// the window count stays at 8.
TEST(ScatterSlot, AllEightSlotsInUseChangeNothing)
{
    CurveStore store;
    for (int n = 1; n <= kSlotCount; ++n)
        store.slot(n).InUse = true;
    store.OpenWindowCount = 8;
    store.CurrentSlot = 4;
    EXPECT_EQ(prepareScatterSlot(store, 4), 0);
    EXPECT_EQ(store.OpenWindowCount, 8);
    EXPECT_EQ(store.CurrentSlot, 4);
}

TEST(ScatterSlot, CurvesAndCaptionAfterTheSelection)
{
    PictureSlot slot;
    slot.CurrentCurve = 3;
    slot.ColumnSelected.fill(false);
    slot.ColumnSelected[0] = slot.ColumnSelected[2] = true;
    // The current curve comes first, then a selected column other than it: columns 1 and 3 are
    // selected and 3 is current, which leaves 1.
    EXPECT_EQ(scatterCurves(slot), std::make_pair(3, 1));
    slot.CurrentCurve = 1;
    slot.ColumnSelected[3] = true;
    // With columns 1, 3 and 4 selected and 1 current, both 3 and 4 would do; the last one wins.
    EXPECT_EQ(scatterCurves(slot), std::make_pair(1, 4));
    slot.ColumnSelected.fill(false);
    // Without any selected column the second number is still a valid curve, 1 and not 0.
    EXPECT_EQ(scatterCurves(slot), std::make_pair(1, 1));
    EXPECT_EQ(scatterCaption(QStringLiteral("/d/FEDER.B4"), QStringLiteral("Kraft"), QStringLiteral("Weg")),
              QStringLiteral("/d/FEDER.B4  Kraft über Weg"));
}
