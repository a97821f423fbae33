// The binary display without widgets: the range check, the bit traces of device words, their
// drawing in the overview and the zoom, the time axis, the readout in both views and the switch
// between them. Expected values worked out by hand from the rules in the comments.
#include "qvxview/curves/binarydisplay.h"
#include "qvxview/curves/checked.h"

#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qvxview;
using ddc::test::ScriptedDialogs;

namespace {

struct BinaryFixture : ::testing::Test {
    CurveStore store;
    PictureSlot* slot = nullptr;
    BinaryDisplay display;

    void SetUp() override
    {
        store.setDefaultColours();
        slot = &store.slot(1);
        slot->allocateSampleBlocks();
        slot->CurveCount = 2;
        slot->CurveNames[0] = QStringLiteral("Status");
        slot->CurveNames[1] = QStringLiteral("Wort");
    }
    void curve(int c, const std::function<std::int32_t(int)>& f)
    {
        for (int s = 1; s <= kMaxSamples; ++s)
            slot->ShownData->at(s, c) = f(s);
    }
};

// The level of trace p (1..8) with its bit: 25 - 3 p, one unit higher when set, x 1000.
std::int32_t level(int p, int bit)
{
    return (25 - 3 * p + bit) * 1000;
}

} // namespace

TEST_F(BinaryFixture, RangeCheckAcceptsExactlyTheWordsValues)
{
    ScriptedDialogs dlg;
    slot->CurrentCurve = 2;
    struct Case {
        std::int32_t extreme;
        bool accepted;
    };
    // 32.000 does not fit the word (it would show as -32.000).
    const Case cases[] = {{-32000, true}, {31999, true}, {32000, false}, {-32001, false}, {0, true}};
    for (const Case& c : cases) {
        dlg.clear();
        curve(2, [&](int s) { return s == 777 ? c.extreme : 1500; });
        EXPECT_EQ(CheckBinaryRange(*slot), c.accepted) << c.extreme;
        if (c.accepted) {
            EXPECT_TRUE(dlg.texts().isEmpty());
        } else {
            EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Kurve Wort liegt nicht im zulässigen Wertebereich.")});
            EXPECT_EQ(dlg.messages.back().icon, ddc::MsgIcon::Information);
        }
    }
}

TEST_F(BinaryFixture, TracesOfDeviceWords)
{
    // 1.5: bits 6 and 7 (2^0 and 2^-1) in the upper byte; -1.5: bits 1..5 and 7 set; 0.999: the
    // ten fraction bits, three in the upper byte, seven in the lower.
    curve(1, [](int s) { return s == 1 ? 1500 : (s == 2 ? -1500 : (s == 3 ? 999 : 0)); });
    display.load(*slot, 1);
    EXPECT_EQ(display.curve(), 1);
    const char* words[3] = {"0000011000000000", "1111101000000000", "0000001111111111"};
    for (int s = 1; s <= 3; ++s) {
        for (int p = 1; p <= 8; ++p) {
            EXPECT_EQ(display.highTrace(s, p), level(p, words[s - 1][p - 1] - '0')) << s << " b" << 17 - p;
            EXPECT_EQ(display.lowTrace(s, p), level(p, words[s - 1][7 + p] - '0')) << s << " b" << 9 - p;
        }
    }
    // A curve of zeros: flat traces at the clear levels.
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(display.highTrace(1200, p), level(p, 0));
        EXPECT_EQ(display.lowTrace(600, p), level(p, 0));
    }
    EXPECT_EQ(display.names()[0], QStringLiteral("b16"));
    EXPECT_EQ(display.names()[7], QStringLiteral("b9"));
    EXPECT_EQ(display.names()[8], QStringLiteral("b8"));
    EXPECT_EQ(display.names()[15], QStringLiteral("b1"));
    EXPECT_THROW(display.highTrace(1201, 1), ArithmeticError);
}

TEST_F(BinaryFixture, ReadoutAndEnterThereAndBack)
{
    curve(1, [](int s) { return s == 119 ? 1500 : 0; });
    display.load(*slot, 1);
    // Overview, column 100: row (100 - 41) x 2 + 1 = 119.
    BinaryReadout r = display.readout(*slot, 100);
    EXPECT_EQ(r.row, 119);
    EXPECT_EQ(r.position, QStringLiteral("X - Position: 119.000"));
    EXPECT_EQ(r.value, QStringLiteral("ABS (Status) : 1.500"));
    EXPECT_EQ(r.bits, QStringLiteral("LG : 0 0 0 0 0 1 1 0  0 0 0 0 0 0 0 0"));
    EXPECT_EQ(r.bits.size(), 5 + 32);
    // Enter: the zoom from row 119, the cursor to 41 on the same row.
    EXPECT_EQ(display.switchView(100), 41);
    EXPECT_TRUE(display.zoomed());
    EXPECT_EQ(display.offset(), 119);
    EXPECT_EQ(display.step(), 1);
    EXPECT_EQ(display.readout(*slot, 41).row, 119);
    EXPECT_EQ(display.readout(*slot, 42).row, 120);
    // Enter again: (41 - 40) x 1 + 119 = 120, the cursor at 120 div 2 + 40 = 100.
    EXPECT_EQ(display.switchView(41), 100);
    EXPECT_FALSE(display.zoomed());
    EXPECT_EQ(display.offset(), 1);
    EXPECT_EQ(display.readout(*slot, 100).row, 119);
}

TEST_F(BinaryFixture, ZoomFromTheRightEndReadsUpToRow1199)
{
    curve(1, [](int s) { return s; });
    display.load(*slot, 1);
    EXPECT_EQ(display.readout(*slot, 640).row, 1199);
    // 2 x 600 - 1 is more than 600: the zoom starts at 600.
    display.switchView(640);
    EXPECT_EQ(display.offset(), 600);
    EXPECT_EQ(display.readout(*slot, 640).row, 1199);
    EXPECT_EQ(display.readout(*slot, 640).value, QStringLiteral("ABS (Status) : 1.199"));
    // The cursor wraps at both ends.
    EXPECT_EQ(display.readout(*slot, 641).left, 41);
    EXPECT_EQ(display.readout(*slot, 641).row, 600);
    EXPECT_EQ(display.readout(*slot, 40).left, 640);
}

TEST_F(BinaryFixture, TheZoomDrawsTheRowTheReadoutNames)
{
    // Row 150 alone has 2^0 set (bit b11, upper trace 6).
    curve(1, [](int s) { return s == 150 ? 1000 : 0; });
    display.load(*slot, 1);
    GraphCanvas canvas(kBinaryPictureWidth, kBinaryPictureHeight);
    display.switchView(100); // offset 119
    display.draw(canvas, store, QString());
    const TColor colour = store.DefaultColours[5];
    // Set level of trace 6: 180 - 8000 div 160 = 130; clear level 180 - 7000 div 160 = 137.
    const int column = 41 + (150 - 119); // the column whose readout is row 150
    EXPECT_EQ(display.readout(*slot, column).row, 150);
    EXPECT_EQ(canvas.pixel(column, 130), colour);
    EXPECT_EQ(canvas.pixel(column, 137), clWhite);
    EXPECT_EQ(canvas.pixel(column - 1, 130), clWhite);
    EXPECT_EQ(canvas.pixel(column + 1, 130), clWhite);
    EXPECT_EQ(canvas.pixel(column + 1, 137), colour);
    // In the overview the row lies under no column of its own (rows 1, 3 ... are shown), row 149
    // and 151 are clear: the trace is flat.
    display.switchView(41);
    display.draw(canvas, store, QString());
    for (int x = 41; x <= 640; ++x)
        ASSERT_EQ(canvas.pixel(x, 130), clWhite) << x;
}

TEST_F(BinaryFixture, BoldTracesAndThePicturesFrame)
{
    curve(1, [](int) { return 0; });
    display.load(*slot, 1);
    display.setBold(true);
    GraphCanvas canvas(kBinaryPictureWidth, kBinaryPictureHeight);
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), clRed);
    display.draw(canvas, store, QStringLiteral(" Zyk*0.1s"));
    // Lower trace 8 (b1) at 350 - 1000 div 160 = 344, bold also 345; colour 8 olive.
    EXPECT_EQ(canvas.pixel(41, 344), store.DefaultColours[7]);
    EXPECT_EQ(canvas.pixel(41, 345), store.DefaultColours[7]);
    EXPECT_EQ(canvas.pixel(41, 346), clWhite);
    // The Y axis (40, 20..364) and the X axis (40..639, 360).
    EXPECT_EQ(canvas.pixel(40, 20), clBlack);
    EXPECT_EQ(canvas.pixel(40, 364), clBlack);
    EXPECT_EQ(canvas.pixel(40, 365), clWhite);
    EXPECT_EQ(canvas.pixel(639, 360), clBlack);
    EXPECT_EQ(canvas.pixel(645, 100), clWhite);
    // The names at x 10: b16 at 181 - 19 x 8 = 29, b1 at 351 - 19 = 332.
    bool b16 = false, b1 = false;
    for (const GraphCanvas::TextItem& t : canvas.texts()) {
        b16 = b16 || (t.text == QLatin1String("b16") && t.x == 10 && t.y == 29);
        b1 = b1 || (t.text == QLatin1String("b1") && t.x == 10 && t.y == 332);
    }
    EXPECT_TRUE(b16);
    EXPECT_TRUE(b1);
}

TEST(BinaryPlot, PointsOutsideThePlotAreLeftOut)
{
    GraphCanvas canvas(kBinaryPictureWidth, kBinaryPictureHeight);
    struct Case {
        int y0, x;
        std::int32_t v;
        int row; // 0: nothing drawn
    };
    const Case cases[] = {
        {180, 1, 22000, 43},   // 22000 div 160 = 137
        {350, 2, -170, 351},   // toward zero: -1
        {350, 3, -8000, 0},    // row 400
        {180, 4, 28800, 0},    // row 0
        {180, 601, 1000, 0},   // beyond column 600
        {180, 600, 1000, 174},
    };
    for (const Case& c : cases) {
        GraphCanvas fresh(kBinaryPictureWidth, kBinaryPictureHeight);
        PlotBitSample(fresh, c.y0, c.x, c.v, clBlue, false);
        int drawn = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (fresh.pixel(x, y) == clBlue) {
                    ++drawn;
                    EXPECT_EQ(x, c.x + 40);
                    EXPECT_EQ(y, c.row);
                }
        EXPECT_EQ(drawn, c.row == 0 ? 0 : 1) << c.x;
    }
}

TEST(BinaryAxis, TicksOfBothViews)
{
    const QString label = QStringLiteral(" Zyk*0.1s");
    struct Case {
        bool zoomed;
        int offset;
        std::vector<int> x;
        std::vector<int> values;
    };
    const Case cases[] = {
        // Overview: every 100 columns from 140, labelled 200 .. 1000.
        {false, 1, {140, 240, 340, 440, 540}, {200, 400, 600, 800, 1000}},
        // Zoom from row 119: m 1, r 19; column 122 shows row 81 + 119 = 200.
        {true, 119, {122, 222, 322, 422, 522}, {200, 300, 400, 500, 600}},
        // Zoom from row 600: m 5, r 100; the first tick at 41 has no label.
        {true, 600, {41, 141, 241, 341, 441, 541}, {600, 700, 800, 900, 1000, 1100}},
        // Zoom from row 1: r 1.
        {true, 1, {140, 240, 340, 440, 540}, {100, 200, 300, 400, 500}},
    };
    for (const Case& c : cases) {
        const std::vector<BinaryAxisTick> ticks = binaryTimeAxisTicks(c.zoomed, c.offset, label);
        ASSERT_EQ(ticks.size(), c.x.size()) << c.offset;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const bool last = i + 1 == ticks.size();
            const QString text = QString::number(c.values[i]) + (last ? label : QString());
            EXPECT_EQ(ticks[i].x, c.x[i]);
            EXPECT_EQ(ticks[i].label, text);
            EXPECT_EQ(ticks[i].labelDrawn, c.x[i] >= 51);
            EXPECT_EQ(ticks[i].labelX, c.x[i] - (2 * static_cast<int>(text.size()) + 4));
        }
    }
}

TEST(BinaryCaption, NamesFileAndCurve)
{
    EXPECT_EQ(binaryDisplayCaption(QStringLiteral("/d/TEST.B1"), QStringLiteral("Status")),
              QStringLiteral("Logische Geräte [/d/TEST.B1] Kurve : Status"));
}
