#pragma once
// The glyphs of the plotter's title-bar buttons, drawn by the program itself.

#include <QIcon>

namespace xyplot {

/// "XY_START", "XY_STOP", "XY_WEITER", "XY_LADEN" or "XY_SPEICHERN"; an empty icon for others.
QIcon xyGlyph(const char* name);

} // namespace xyplot
