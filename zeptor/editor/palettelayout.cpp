#include "zeptor/editor/palettelayout.h"

#include <algorithm>

namespace zeptor {

namespace {

constexpr int BW = kPaletteButtonWidth;
constexpr int BH = kPaletteButtonHeight;
constexpr int TH = kPaletteTitleHeight;

/// The rows that `columns` buttons a row need for all 50 (at least one column).
int rowsFor(int columns)
{
    columns = std::max(1, columns);
    return kPaletteButtons / columns + (kPaletteButtons % columns != 0 ? 1 : 0);
}

/// The columns that `rows` rows need (at least one row: a main window too low for a single row
/// of buttons still gets a palette, cut off at the bottom).
int columnsFor(int rows)
{
    return rowsFor(rows);
}

/// The rows a palette docked at the left or right edge gets.
int sideRows(const PaletteFrame& f)
{
    return std::max(1, (f.freeHeight() - TH) / BH);
}

} // namespace

PaletteGeometry creationGeometry(TDlgEditPos pos, const PaletteFrame& f, QPoint floatAt)
{
    PaletteGeometry g;
    g.pos = pos;
    const QPoint o = f.origin;
    switch (pos) {
    case dpLeft:
    case dpRight: {
        // Laid out for the designed height: 20 rows, and as many columns as 20 rows give (2), so
        // the last buttons continue below in further rows of two.
        g.rows = kPaletteDesignedHeight / BH + (kPaletteButtons % (kPaletteDesignedHeight / BH) != 0 ? 1 : 0);
        g.columns = std::max(1, kPaletteButtons / g.rows);
        const int width = g.columns * BW;
        const int height = f.freeHeight();
        const int left = pos == dpRight ? o.x() + f.clientWidth - width : o.x();
        g.rect = QRect(left, o.y() + f.reserved, width, height);
        break;
    }
    case dpTop:
    case dpBottom: {
        g.columns = std::max(1, f.clientWidth / BW);
        g.rows = rowsFor(g.columns);
        const int height = g.rows * BH + TH;
        const int top = pos == dpBottom ? o.y() + f.clientHeight - f.status - height : o.y() + f.reserved;
        g.rect = QRect(o.x(), top, f.clientWidth, height);
        break;
    }
    case dpNone:
    default:
        g.pos = dpNone;
        g.columns = kPaletteFloatColumns;
        g.rows = rowsFor(g.columns);
        g.rect = QRect(floatAt, QSize(g.columns * BW + 8, g.rows * BH + TH + 12));
        break;
    }
    return g;
}

std::optional<PaletteGeometry> dockPalette(const PaletteRequest& r, const PaletteFrame& f)
{
    const QPoint o = f.origin;
    const int x = r.rect.x(), y = r.rect.y();
    PaletteGeometry g;
    if (x < f.screenLeft - 20) {
        g.pos = dpLeft;
        g.rows = sideRows(f);
        g.columns = columnsFor(g.rows);
        g.rect = QRect(o.x(), o.y() + f.reserved, g.columns * BW + 3, f.freeHeight());
        return g;
    }
    if (y < o.y() + f.reserved / 2 && x > o.x()) {
        g.pos = dpTop;
        g.columns = std::max(1, (f.clientWidth - 8) / BW);
        g.rows = rowsFor(g.columns);
        g.rect = QRect(o.x(), o.y() + f.reserved, f.clientWidth, g.rows * BH + TH + 3);
        return g;
    }
    if (x > o.x() + f.clientWidth - r.currentWidth / 2) {
        g.pos = dpRight;
        g.rows = sideRows(f);
        g.columns = columnsFor(g.rows);
        const int cx = g.columns * BW + 3;
        g.rect = QRect(o.x() + f.clientWidth - cx, o.y() + f.reserved, cx, f.freeHeight());
        return g;
    }
    if (y > f.statusTop() - 20) {
        g.pos = dpBottom;
        g.columns = std::max(1, (f.clientWidth - 8) / BW);
        g.rows = rowsFor(g.columns);
        const int cy = g.rows * BH + TH + 3;
        g.rect = QRect(o.x(), o.y() + f.clientHeight - f.status - cy, f.clientWidth, cy);
        return g;
    }
    const bool withinX = o.x() + 10 < x && x < f.windowLeft + f.windowWidth;
    const bool withinY = o.y() + f.reserved + 10 < y && y < f.statusTop() && r.moves;
    if (withinX || withinY) {
        g.pos = dpNone;
        g.columns = r.current == dpNone ? std::max(1, (r.rect.width() - 8) / BW) : kPaletteFloatColumns;
        g.rows = rowsFor(g.columns);
        g.rect = QRect(x, y, g.columns * BW + 12, g.rows * BH + TH + 12);
        return g;
    }
    return std::nullopt;
}

QRect paletteButtonRect(int i, int columns, bool floating)
{
    columns = std::max(1, columns);
    const int row = (i - 1) / columns;
    const int column = (i - 1) % columns;
    return QRect(column * BW + (floating ? 1 : 0), row * BH + TH + 1, BW, BH);
}

TitleHit paletteTitleHit(QPoint p, int paletteWidth)
{
    if (p.y() < 0 || p.y() >= TH || p.x() < 0 || p.x() >= paletteWidth)
        return TitleHit::None;
    return p.x() < kPaletteSysMenuWidth ? TitleHit::SystemMenu : TitleHit::Caption;
}

} // namespace zeptor
