// The command palette's size and place when built and under the docking rules.
//
// The main window of these cases: client area at (0, 22) on the screen, 1000 x 700 pixels, a
// tool-bar band of 50 and a status bar of 20 pixels (free height 630, status bar top at 702).

#include "zeptor/editor/palettelayout.h"

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

PaletteFrame frame()
{
    PaletteFrame f;
    f.origin = QPoint(0, 22);
    f.clientWidth = 1000;
    f.clientHeight = 700;
    f.reserved = 50;
    f.status = 20;
    f.windowLeft = 0;
    f.windowWidth = 1000;
    return f;
}

} // namespace

TEST(PaletteLayout, CreationAtEachPosition)
{
    const struct {
        TDlgEditPos pos;
        QRect rect;
        int rows, columns;
    } cases[] = {
        {dpLeft, QRect(0, 72, 84, 630), 20, 2},      // 382 div 20 = 19, one more: 20 rows, 2 columns
        {dpRight, QRect(916, 72, 84, 630), 20, 2},
        {dpNone, QRect(300, 200, 134, 362), 17, 3},  // 3 x 42 + 8, 17 x 20 + 10 + 12
        {dpTop, QRect(0, 72, 1000, 70), 3, 23},      // 1000 div 42 = 23 columns, 3 rows
        {dpBottom, QRect(0, 632, 1000, 70), 3, 23},  // above the status bar: 22 + 700 - 20 - 70
    };
    for (const auto& c : cases) {
        const PaletteGeometry g = creationGeometry(c.pos, frame(), QPoint(300, 200));
        EXPECT_EQ(g.pos, c.pos);
        EXPECT_EQ(g.rect, c.rect) << int(c.pos);
        EXPECT_EQ(g.rows, c.rows) << int(c.pos);
        EXPECT_EQ(g.columns, c.columns) << int(c.pos);
        EXPECT_EQ(g.floating(), c.pos == dpNone);
    }
}

TEST(PaletteLayout, ButtonsRowByRow)
{
    // Docked at the left: 2 buttons a row, so the 50 buttons fill 25 rows.
    EXPECT_EQ(paletteButtonRect(1, 2, false), QRect(0, 11, 42, 20));
    EXPECT_EQ(paletteButtonRect(2, 2, false), QRect(42, 11, 42, 20));
    EXPECT_EQ(paletteButtonRect(50, 2, false), QRect(42, 24 * 20 + 11, 42, 20));
    // Floating: one pixel in from the border.
    EXPECT_EQ(paletteButtonRect(4, 3, true), QRect(1, 31, 42, 20));
    EXPECT_EQ(paletteButtonRect(50, 3, true), QRect(43, 16 * 20 + 11, 42, 20));
}

TEST(PaletteLayout, DockingRules)
{
    const struct {
        const char* what;
        QRect request;
        bool moves;
        TDlgEditPos current;
        int currentWidth;
        std::optional<PaletteGeometry> result;
    } cases[] = {
        // Off the screen's left edge: docked left with (630 - 10) div 20 = 31 rows and 2 columns.
        {"left", QRect(-21, 300, 134, 362), true, dpNone, 134, PaletteGeometry{dpLeft, QRect(0, 72, 87, 630), 31, 2}},
        {"not yet left", QRect(-20, 300, 134, 362), true, dpNone, 134, PaletteGeometry{dpNone, QRect(-20, 300, 138, 362), 17, 3}},
        // Up into the upper half of the band: docked top, (1000 - 8) div 42 = 23 columns.
        {"top", QRect(5, 40, 134, 362), true, dpNone, 134, PaletteGeometry{dpTop, QRect(0, 72, 1000, 73), 3, 23}},
        {"top needs x beyond O.x", QRect(0, 40, 134, 362), true, dpNone, 134, std::nullopt},
        // Over the right half of its own width at the right edge.
        {"right", QRect(950, 300, 134, 362), true, dpNone, 134, PaletteGeometry{dpRight, QRect(913, 72, 87, 630), 31, 2}},
        // Within 20 pixels above the status bar's top (702 on the screen).
        {"bottom", QRect(300, 690, 134, 362), true, dpNone, 134, PaletteGeometry{dpBottom, QRect(0, 629, 1000, 73), 3, 23}},
        // 670 lies below the status bar's top as a client coordinate (680 - 20), but not on the
        // screen: the palette floats.
        {"not bottom", QRect(300, 670, 134, 362), true, dpNone, 134, PaletteGeometry{dpNone, QRect(300, 670, 138, 362), 17, 3}},
        // From a docked position into the middle: the floating columns, 138 x 362.
        {"float from docked", QRect(400, 300, 87, 630), true, dpLeft, 87, PaletteGeometry{dpNone, QRect(400, 300, 138, 362), 17, 3}},
        // A floating palette resized in place keeps whole columns: (300 - 8) div 42 = 6, 9 rows.
        {"resize", QRect(300, 200, 300, 362), false, dpNone, 134, PaletteGeometry{dpNone, QRect(300, 200, 264, 202), 9, 6}},
        {"resize narrow", QRect(300, 200, 20, 362), false, dpNone, 134, PaletteGeometry{dpNone, QRect(300, 200, 54, 1022), 50, 1}},
        {"near the corner", QRect(5, 75, 134, 362), true, dpNone, 134, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<PaletteGeometry> g = dockPalette(PaletteRequest{c.request, c.moves, c.currentWidth, c.current}, frame());
        ASSERT_EQ(g.has_value(), c.result.has_value()) << c.what;
        if (!g)
            continue;
        EXPECT_EQ(g->pos, c.result->pos) << c.what;
        EXPECT_EQ(g->rect, c.result->rect) << c.what;
        EXPECT_EQ(g->rows, c.result->rows) << c.what;
        EXPECT_EQ(g->columns, c.result->columns) << c.what;
    }
}

TEST(PaletteLayout, TooSmallAMainWindowStillGivesAPalette)
{
    PaletteFrame f = frame();
    f.clientHeight = 85;   // free height 15: not one row of buttons
    f.clientWidth = 30;    // not one column
    const auto left = dockPalette(PaletteRequest{QRect(-50, 30, 134, 362), true, 134, dpNone}, f);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->rows, 1);
    EXPECT_EQ(left->columns, 50);
    const auto top = dockPalette(PaletteRequest{QRect(5, 30, 134, 362), true, 134, dpNone}, f);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->pos, dpTop);
    EXPECT_EQ(top->columns, 1);
    EXPECT_EQ(top->rows, 50);
    EXPECT_EQ(creationGeometry(dpBottom, f, QPoint()).columns, 1);
}

TEST(PaletteLayout, TitleStripHitTest)
{
    EXPECT_EQ(paletteTitleHit(QPoint(5, 5), 134), TitleHit::SystemMenu);
    EXPECT_EQ(paletteTitleHit(QPoint(17, 9), 134), TitleHit::SystemMenu);
    EXPECT_EQ(paletteTitleHit(QPoint(18, 0), 134), TitleHit::Caption);
    EXPECT_EQ(paletteTitleHit(QPoint(133, 9), 134), TitleHit::Caption);
    EXPECT_EQ(paletteTitleHit(QPoint(50, 10), 134), TitleHit::None);
    EXPECT_EQ(paletteTitleHit(QPoint(134, 5), 134), TitleHit::None);
}
