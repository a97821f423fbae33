// The curve store: reset, axis indices, curve selection and merging.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;

namespace {

// Clears all sixteen names to empty strings first, so positions behind the list hold an empty name
// and not kEmptyCurveName as after a reset. The list may hold at most sixteen names, because the
// index is not checked here.
void setNames(PictureSlot& s, std::initializer_list<const char*> names)
{
    s.CurveNames.fill(QString());
    int i = 0;
    for (const char* n : names)
        s.CurveNames[static_cast<std::size_t>(i++)] = QString::fromLatin1(n);
}

} // namespace

TEST(CurveStore, StartsWithDefaultColoursAndFreeSlots)
{
    CurveStore store;
    const TColor want[8] = {clRed, clGreen, clBlue, clBlack, clNavy, clMaroon, clTeal, clOlive};
    // Eight colours serve sixteen curves, so the row starts again at index 8: curve 9 is red like
    // curve 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(store.DefaultColours[static_cast<std::size_t>(i)], want[i % 8]) << i;
    // A TColor keeps red in the lowest byte, the reverse of the usual RRGGBB order.
    EXPECT_EQ(clRed, 0x0000FF);
    EXPECT_EQ(store.lowestFreeSlot(), 1);
    store.slot(1).InUse = true;
    store.slot(2).InUse = true;
    EXPECT_EQ(store.lowestFreeSlot(), 3);
    // Slot numbers count from 1, so 0 is as much a range error as 9.
    EXPECT_THROW(store.slot(9), ArithmeticError);
    EXPECT_THROW(store.slot(0), ArithmeticError);
}

TEST(CurveStore, ResetKeepsWhatItMustKeep)
{
    CurveStore store;
    store.CurrentSlot = 3;
    // The reference stays on slot 3, the slot the reset works on, so the checks below see its
    // effect directly.
    PictureSlot& s = store.current();
    s.InUse = true;
    s.FileName = "/d/PROBE.B7";
    s.SampleTime = 0.1L;
    s.CurveColours[0] = clTeal;
    s.XAxisLabel = "Zyk*0.1s";
    s.YAxisLabel = "Grad";
    s.ChooserNames[0] = "Wahl";
    s.ValueDivisor = 40;
    s.AbscissaPosition = 345;
    // The tables must exist before at() can be used. The 5 written next shows later that the reset
    // keeps the contents as well as the allocation.
    s.allocateSampleBlocks();
    s.ReadData->at(1, 1) = 5;
    s.CurveCount = 4;
    s.CurveNames[0] = "A";
    s.CurveOffset = 4;
    s.SampleCount = 17;
    s.GraphMode = kGraphModeLoad;
    s.XSpan = 33;
    s.StepWidth = 1;
    s.AxisRange = {600, 1.0, 5, 600};
    s.ZoomFirstSample = 7;
    s.BoldCurves = true;
    store.ScatterMode = true;
    store.EverySecondValue = true;

    store.ResetPictureSlot();
    // These two flags belong to the store and not to a slot, yet resetting one slot clears them.
    EXPECT_FALSE(store.ScatterMode);
    EXPECT_FALSE(store.EverySecondValue);
    // Kept.
    EXPECT_TRUE(s.InUse);
    EXPECT_EQ(s.FileName, "/d/PROBE.B7");
    EXPECT_EQ(s.SampleTime, 0.1L);
    EXPECT_EQ(s.CurveColours[0], clTeal);
    EXPECT_EQ(s.XAxisLabel, "Zyk*0.1s");
    EXPECT_EQ(s.YAxisLabel, "Grad");
    EXPECT_EQ(s.ChooserNames[0], "Wahl");
    EXPECT_EQ(s.ValueDivisor, 40);
    EXPECT_EQ(s.AbscissaPosition, 345);
    // Stops the test here if the table is gone, since the next line dereferences it.
    ASSERT_TRUE(s.ReadData);
    EXPECT_EQ(s.ReadData->at(1, 1), 5);
    // Reset.
    EXPECT_EQ(s.CurveCount, 0);
    EXPECT_EQ(s.CurveNames[0], kEmptyCurveName);
    EXPECT_EQ(s.CurveOffset, 0);
    EXPECT_EQ(s.SampleCount, 1200);
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_EQ(s.XSpan, 1200.0);
    EXPECT_EQ(s.StepWidth, 2);
    EXPECT_EQ(s.AxisRange, AxisRangeRecord{});
    EXPECT_EQ(s.ZoomFirstSample, 1);
    EXPECT_EQ(s.ZoomLastSample, 1200);
    // The divisor 40 survives but its index goes back to -1, so DeriveAxisIndices has to run again
    // before the index matches the divisor (3 for 40).
    EXPECT_EQ(s.DivisorIndex, -1);
    EXPECT_FALSE(s.BoldCurves);
    // Other slots are untouched.
    EXPECT_FALSE(store.slot(1).InUse);
}

TEST(CurveStore, AxisIndices)
{
    // The band follows from bottom = (abscissa - 410) * divisor and top = (abscissa - 10) *
    // divisor, so it spans 400 * divisor. For 3 and 245 that is -165 * 3 = -495 and 235 * 3 = 705.
    // The indices do not follow the size of the values: divisor 3 has index 0, 640 has 1 and 2 has
    // 7.
    const struct {
        std::int32_t divisor, abscissa;
        std::int16_t divisorIndex, abscissaIndex;
        std::int32_t bottom, top;
    } cases[] = {
        {3, 245, 0, 3, -495, 705},   {10, 245, 5, 3, -1650, 2350}, {2, 45, 7, 1, -730, 70},
        {640, 445, 1, 5, 22400, 278400}, {160, 300, 2, 0, -17600, 46400}, {5, 145, 6, 2, -1325, 675},
        {20, 345, 4, 4, -1300, 6700}, {40, 245, 3, 3, -6600, 9400},
    };
    CurveStore store;
    for (const auto& c : cases) {
        store.current().ValueDivisor = c.divisor;
        store.current().AbscissaPosition = c.abscissa;
        store.DeriveAxisIndices();
        EXPECT_EQ(store.current().DivisorIndex, c.divisorIndex) << c.divisor;
        EXPECT_EQ(store.current().AbscissaIndex, c.abscissaIndex) << c.abscissa;
        EXPECT_EQ(store.current().BottomValue, c.bottom) << c.divisor << "/" << c.abscissa;
        EXPECT_EQ(store.current().TopValue, c.top) << c.divisor << "/" << c.abscissa;
    }
    // The abscissa is still 245 from the last row, so the top would be 235 * 2000000000, far
    // beyond 32 bits. The result must be an error and not a wrapped number.
    store.current().ValueDivisor = 2000000000;
    EXPECT_THROW(store.DeriveAxisIndices(), ArithmeticError);
}

TEST(CurveStore, SelectionCompactsTheChosenColumns)
{
    CurveStore store;
    PictureSlot& s = store.current();
    // Three named columns; the user keeps 1 and 3 (the dialog marked column 2 with "----").
    setNames(s, {"Druck", "----", "Temp"});
    store.ApplyCurveSelection();
    EXPECT_EQ(s.CurveNames[0], "Druck");
    EXPECT_EQ(s.CurveNames[1], "Temp");
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(s.CurveNames[static_cast<std::size_t>(i)], kEmptyCurveName);
    // The map is indexed by file column from 0 and holds the curve number from 1, with 0 for a
    // column that is not loaded. Column 3 becomes curve 2 because column 2 was dropped.
    const std::int16_t map[16] = {1, 0, 2, 0};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(store.ColumnMap[static_cast<std::size_t>(c)], map[c]) << c;

    // Before the merge CurveCount is the number of newly loaded curves. The merge adds CurveOffset
    // to it and leaves the total in both fields, here 0 + 2.
    s.CurveCount = 2;
    store.MergeSelectedCurves();
    EXPECT_EQ(s.CurveCount, 2);
    EXPECT_EQ(s.CurveOffset, 2);
    EXPECT_EQ(s.MergedNames[1], "Temp");
    EXPECT_EQ(s.CurveList[0].Curve, 1);
    EXPECT_EQ(s.CurveList[1].Name, "Temp");
    // The list is numbered through to 16 even where no curve is loaded; only the name tells that
    // an entry is free.
    EXPECT_EQ(s.CurveList[15].Curve, 16);
    EXPECT_EQ(s.CurveList[15].Name, kEmptyCurveName);
}

TEST(CurveStore, EmptyNamesAreNeverLoaded)
{
    CurveStore store;
    PictureSlot& s = store.current();
    setNames(s, {"", "B", "", "D"});
    // An empty name counts as not chosen, just like "----", and takes no curve number: B in column
    // 2 becomes curve 1.
    store.ApplyCurveSelection();
    EXPECT_EQ(store.ColumnMap[0], 0);
    EXPECT_EQ(store.ColumnMap[1], 1);
    EXPECT_EQ(store.ColumnMap[2], 0);
    EXPECT_EQ(store.ColumnMap[3], 2);
    EXPECT_EQ(s.CurveNames[0], "B");
    EXPECT_EQ(s.CurveNames[1], "D");
}

TEST(CurveStore, MergingBehindExistingCurves)
{
    CurveStore store;
    PictureSlot& s = store.current();
    // With fourteen curves present, new ones are numbered from 15.
    s.CurveOffset = 14;
    setNames(s, {"X", "Y"});
    store.ApplyCurveSelection();
    EXPECT_EQ(store.ColumnMap[0], 15);
    EXPECT_EQ(store.ColumnMap[1], 16);
    s.CurveCount = 2;
    store.MergeSelectedCurves();
    // The selection put the names at the front; the merge moves them to the indices behind the
    // existing curves.
    EXPECT_EQ(s.CurveNames[14], "X");
    EXPECT_EQ(s.CurveNames[15], "Y");
    EXPECT_EQ(s.CurveCount, 16);
    EXPECT_EQ(s.CurveOffset, 16);

    // A loaded curve that would land beyond curve 16 is a range error.
    s.CurveOffset = 15;
    setNames(s, {"P", "Q"});
    store.ApplyCurveSelection();
    s.CurveCount = 2;
    // P would be curve 16, but Q would be 17. The selection itself accepts this, and the error
    // comes only with the merge.
    EXPECT_THROW(store.MergeSelectedCurves(), ArithmeticError);
}

TEST(CurveStore, SampleBlocksAreCheckedAndOwnedBySlot)
{
    PictureSlot s;
    s.allocateSampleBlocks();
    // Sample and curve both count from 1, so this is the last element of the table.
    s.ShownData->at(1200, 16) = -7;
    EXPECT_EQ(s.ShownData->values.back(), -7);
    EXPECT_THROW(s.ShownData->at(1201, 1), ArithmeticError);
    EXPECT_THROW(s.ShownData->at(1, 0), ArithmeticError);
    s.freeSampleBlocks();
    EXPECT_FALSE(s.ReadData);
    EXPECT_FALSE(s.ShownData);
}
