#pragma once
// Where the command palette sits and how big it is, without the widget: its size and place when
// it is built, the docking rules that run while it is dragged or resized, the places of its 50
// buttons and the hit test of its title strip. Everything is in screen pixels; the main window
// is given as a PaletteFrame.
//
// The palette docks to the left, right, top or bottom edge of the main window's free client area
// (below the tool-bar band, above the status bar) or floats as a tool window of its own.

#include "zeptor/project/shellini.h"

#include <QPoint>
#include <QRect>

#include <optional>

namespace zeptor {

constexpr int kPaletteButtons = 50;
constexpr int kPaletteButtonWidth = 42;
constexpr int kPaletteButtonHeight = 20;
constexpr int kPaletteTitleHeight = 10;     // the title strip `lblTitleBar`
constexpr int kPaletteSysMenuWidth = 18;    // its left part `lblSysMenu`
constexpr int kPaletteDesignedHeight = 382; // the height the palette was laid out for
constexpr int kPaletteFloatColumns = 3;     // `FColumns`

/// The main window as the palette sees it (screen coordinates).
struct PaletteFrame {
    QPoint origin;        // O: the client area's top left corner on the screen
    int clientWidth = 0;  // CW
    int clientHeight = 0; // CH: from below the menu bar to the bottom of the status bar
    int reserved = 0;     // R: the band at the top of the client area (tool bars, tabs)
    int status = 0;       // S: the status bar's height
    int windowLeft = 0;   // ML: the main window's left edge
    int windowWidth = 0;  // MW
    int screenLeft = 0;   // the left edge of the screen the main window is on
    /// The status bar's top edge on the screen.
    int statusTop() const { return origin.y() + clientHeight - status; }
    /// The height between the band and the status bar.
    int freeHeight() const { return clientHeight - status - reserved; }
};

struct PaletteGeometry {
    TDlgEditPos pos = dpNone;   // FDlgEditPos
    QRect rect;                 // the palette's place and size
    int rows = 0;               // maxZeilen
    int columns = 0;            // maxSpalten
    /// Floating palettes have a sizeable border; docked ones none.
    bool floating() const { return pos == dpNone; }
};

/// The palette as it is built for `pos` (`DlgEditPos`). A floating palette goes to `floatAt`.
PaletteGeometry creationGeometry(TDlgEditPos pos, const PaletteFrame& f, QPoint floatAt);

/// A move or resize of the palette's window.
struct PaletteRequest {
    QRect rect;              // x, y, cx, cy requested
    bool moves = true;       // the change moves the window (not a resize in place)
    int currentWidth = 0;    // W: the palette's width before the change
    TDlgEditPos current = dpNone;
};

/// The docking rules, the first that applies wins: off the screen's left edge docks left, up into
/// the band docks top, over the right half of the client area docks right, down to the status
/// bar docks bottom, within the main window floats; otherwise the request stays unchanged
/// (nullopt). Every comparison is made in screen coordinates.
std::optional<PaletteGeometry> dockPalette(const PaletteRequest& r, const PaletteFrame& f);

/// Button i (1..50) within the palette for `columns` buttons a row.
QRect paletteButtonRect(int i, int columns, bool floating);

enum class TitleHit { SystemMenu, Caption, None };
/// What a point of the palette (palette coordinates) is: the system-menu area and the caption
/// are the title strip's left 18 pixels and the rest of it.
TitleHit paletteTitleHit(QPoint p, int paletteWidth);

} // namespace zeptor
