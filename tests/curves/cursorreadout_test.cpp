// The cursor readout of the curve window, its key steps and wrap, and the readout mode's stretch.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/numerichelpers.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;

namespace {

// A slot whose samples encode their own position, so that a readout shows which sample and curve
// it was taken from. Values are stored in thousandths: sample 3 of curve 16 holds 3016 and reads
// 3.016.
struct ReadoutFixture : ::testing::Test {
    PictureSlot slot;
    ReadoutFixture()
    {
        slot.allocateSampleBlocks();
        for (int s = 1; s <= 1200; ++s)
            for (int i = 1; i <= 16; ++i)
                slot.ShownData->at(s, i) = s * 1000 + i; // sample s, curve i: s.00i
    }
};

} // namespace

TEST(CursorKeys, StepsAndWrap)
{
    // The last argument is the Ctrl key: it widens a step from 1 to 11 columns, while Home and End
    // ignore it. The result is not yet wrapped.
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Right, false), 101);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Left, false), 99);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Right, true), 111);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Left, true), 89);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::End, false), 640);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Home, true), 41);
    EXPECT_EQ(cursorColumnAfterKey(100, CursorKey::Other, true), 100);

    // The plot covers columns 41 to 640. A column beyond one end lands exactly on the other end,
    // however far it overshot.
    EXPECT_EQ(wrapCursorColumn(641), 41);
    EXPECT_EQ(wrapCursorColumn(40), 640);
    EXPECT_EQ(wrapCursorColumn(41), 41);
    EXPECT_EQ(wrapCursorColumn(640), 640);
    // Ctrl+Right from 635 gives 646, which the readout puts at the left end.
    EXPECT_EQ(wrapCursorColumn(cursorColumnAfterKey(635, CursorKey::Right, true)), 41);
    // 45 - 11 = 34 lies left of the plot, so the cursor goes to the right end.
    EXPECT_EQ(wrapCursorColumn(cursorColumnAfterKey(45, CursorKey::Left, true)), 640);
}

// With the default step of 2 from sample 1, a column reads sample (left - 41) x 2 + 1. Column 640
// gives 599 x 2 + 1 = 1199, so even-numbered samples are not reached in this view.
TEST_F(ReadoutFixture, NormalViewReadsEverySecondSample)
{
    slot.GraphMode = kGraphModeReadout;
    const struct { int left, sample; const char* x; } cases[] = {
        {41, 1, "X-Wert: 1.000"},
        {42, 3, "X-Wert: 3.000"},
        {640, 1199, "X-Wert: 1199.000"},
        {641, 1, "X-Wert: 1.000"},     // wrapped
        {30, 1199, "X-Wert: 1199.000"}, // wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const CursorReadout r = ShowCursorValues(slot, c.left);
        EXPECT_EQ(r.sample, c.sample);
        // The call also stores the sample and its x value in the slot, besides returning them.
        EXPECT_EQ(slot.CursorSample, c.sample);
        EXPECT_DOUBLE_EQ(slot.CursorX, c.sample); // XSpan 1200: the x value is the sample
        EXPECT_EQ(r.xValue, QString::fromLatin1(c.x));
        EXPECT_EQ(r.samplePosition, QStringLiteral("X-Position (SCRSPCH): ") + QString::number(c.sample));
        EXPECT_EQ(r.values[0], QString::number(c.sample) + ".001");
        EXPECT_EQ(r.values[15], QString::number(c.sample) + ".016");
    }
    // The returned column is the wrapped one, where the cursor has to be placed.
    EXPECT_EQ(ShowCursorValues(slot, 641).left, 41);
    EXPECT_EQ(ShowCursorValues(slot, 40).left, 640);
}

TEST_F(ReadoutFixture, StretchedAndScatterViews)
{
    // One sample per column from 119 on: column 640 reads 119 + 599 = 718. The span is halved
    // along with the step, so x still equals the sample number.
    slot.StepWidth = 1;
    slot.FirstSample = 119;
    slot.XSpan = 600.0;
    const CursorReadout r = ShowCursorValues(slot, 41);
    EXPECT_EQ(r.sample, 119);
    EXPECT_DOUBLE_EQ(slot.CursorX, 119.0);
    EXPECT_EQ(ShowCursorValues(slot, 640).sample, 718);
    // Outside the readout mode no sample position and no binary readout.
    EXPECT_TRUE(r.samplePosition.isEmpty());
    EXPECT_TRUE(r.binary.isEmpty());

    PictureSlot sc;
    sc.allocateSampleBlocks();
    sc.XCurveName = "WEG";
    // Here x comes from the axis range and not from the sample number. RangeFirst is in
    // thousandths, so 2000 stands for 2.0.
    sc.AxisRange.RangeFactor = 0.5;
    sc.AxisRange.RangeFirst = 2000;
    const CursorReadout s = ShowCursorValues(sc, 42); // sample 3: 0.5 x 2 / 2 + 2
    EXPECT_EQ(s.xValue, "X-Wert: 2.500");
    // Seven significant digits, three decimals.
    sc.AxisRange.RangeFirst = 123456789;
    // 123456.789 + 0.5 = 123457.289 is rounded to seven digits, 123457.3, and then filled up to
    // three decimals.
    EXPECT_EQ(ShowCursorValues(sc, 42).xValue, "X-Wert: 123457.300");
    // The x text is cut to 10 characters.
    sc.AxisRange.RangeFirst = 2000000000;
    // 2000000.5 becomes 2000001 at seven digits; "2000001.000" has 11 characters and loses the
    // last.
    EXPECT_EQ(ShowCursorValues(sc, 42).xValue, "X-Wert: 2000001.00");
}

TEST_F(ReadoutFixture, BinaryReadoutOfOneCurve)
{
    slot.GraphMode = kGraphModeReadout;
    // Column 41 reads sample 1 in the normal view, so this is the value the binary readout has to
    // show.
    slot.ShownData->at(1, 3) = 1000; // 1.0
    slot.ReadoutCurve = 3;
    const CursorReadout r = ShowCursorValues(slot, 41);
    const QString digits = ValueToBinaryText(1.0f);
    ASSERT_EQ(digits, "0000010000000000");
    EXPECT_EQ(r.binary, "LG : 0 0 0 0 0 1 0 0  0 0 0 0 0 0 0 0");
    // 16 digits, 14 single spaces within the two bytes and a double space between them make 32,
    // behind the 5 characters of the prefix.
    EXPECT_EQ(r.binary.size(), 5 + 32);
    EXPECT_EQ(spacedBinaryDigits("1111111100000000"), "1 1 1 1 1 1 1 1  0 0 0 0 0 0 0 0");
}

TEST(GraphModes, HelpContextsByMode)
{
    // Modes without a help page of their own give 0; "mw" and "streu" share one.
    const struct { QString mode; int context; } cases[] = {
        {"getwerte", 16}, {"mw", 18}, {"streu", 18}, {kGraphModeSpectrum, 806}, {"zoom", 20}, {"cut", 706},
        {"korrel", 0}, {"nix", 0}, {"load", 0}, {"xachse", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(curveWindowHelpContext(c.mode), c.context) << c.mode.toStdString();
    EXPECT_EQ(graphModePosition("getwerte"), 1);
    EXPECT_EQ(graphModePosition("get_dyn"), 18);
    EXPECT_EQ(graphModePosition("export"), 20);
}

TEST(GraphModes, ReadoutStretchAroundTheCursorAndBack)
{
    PictureSlot s;
    s.GraphMode = kGraphModeReadout;
    // Cursor at x 100 in the normal view reads sample 119.
    ReadoutStretchResult r = toggleReadoutStretch(s, 100);
    EXPECT_TRUE(r.stretched);
    EXPECT_EQ(s.FirstSample, 119);
    EXPECT_EQ(s.StepWidth, 1);
    EXPECT_DOUBLE_EQ(s.XSpan, 600.0);
    EXPECT_EQ(s.ZoomLevel, 1);
    EXPECT_EQ(r.cursorLeft, 41);
    r = toggleReadoutStretch(s, 41);
    EXPECT_FALSE(r.stretched);
    // Sample 119 lies under (119 - 1) / 2 + 41 = 100 again.
    EXPECT_EQ(r.cursorLeft, 100);
    EXPECT_EQ(s.FirstSample, 1);
    EXPECT_EQ(s.StepWidth, 2);
    EXPECT_DOUBLE_EQ(s.XSpan, 1200.0);
    EXPECT_EQ(s.ZoomLevel, 0);

    // The stretch starts at sample 600 at most.
    toggleReadoutStretch(s, 600);
    // Column 600 reads sample 1119, but 600 columns of one sample each must fit into 1200 samples,
    // so the start is held at 600.
    EXPECT_EQ(s.FirstSample, 600);

    PictureSlot narrow;
    // At this narrow span the stretch is refused, and a refusal must leave step and span as they
    // were.
    narrow.XSpan = 9.375;
    const ReadoutStretchResult refused = toggleReadoutStretch(narrow, 100);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(narrow.StepWidth, 2);
    EXPECT_DOUBLE_EQ(narrow.XSpan, 9.375);
}

TEST(GraphModes, EndingAModeUndoesTheStretchAndClearsTheBorders)
{
    PictureSlot s;
    GraphModeState state;
    s.GraphMode = kGraphModeReadout;
    s.ReadoutCurve = 4;
    s.CursorSample = 77;
    // Stretches the view first, so that ending the mode has something to undo.
    toggleReadoutStretch(s, 100);
    state.LeftBorder = 5;
    const EndGraphModeResult r = endGraphModeOfSlot(s, state);
    EXPECT_TRUE(r.undidStretch);
    EXPECT_TRUE(r.redrawBorder);
    EXPECT_EQ(s.GraphMode, kGraphModeNone);
    EXPECT_EQ(s.ReadoutCurve, 0);
    EXPECT_EQ(s.CursorSample, 1);
    EXPECT_EQ(s.StepWidth, 2);
    EXPECT_EQ(s.FirstSample, 1);
    EXPECT_DOUBLE_EQ(s.XSpan, 1200.0);
    // -1 means that no border is set.
    EXPECT_EQ(state.LeftBorder, -1);
    EXPECT_EQ(state.RightBorder, -1);

    // Mean and spread leave no border line to remove.
    s.GraphMode = "mw";
    // Set again because the call above cleared it; the result then depends on the mode and not on
    // a missing border.
    state.LeftBorder = 5;
    EXPECT_FALSE(endGraphModeOfSlot(s, state).redrawBorder);
}
