#pragma once
// The cursor line of a curve window and what it reads: the sample under the line, the x value
// and the values of all 16 curves, the sample number in the readout mode and the binary readout
// of one curve. The line stands on picture columns 41..640 and wraps from one end to the other.

#include "qvxview/curves/curvestore.h"

#include <QString>
#include <Qt>

#include <array>

namespace qvxview {

/// A cursor column moved outside 41..640 comes back at the other end.
int wrapCursorColumn(int left);

/// The keys the cursor line answers to.
enum class CursorKey { Right, Left, Home, End, Other };
/// The column after a key: Right and Left move 1, with Ctrl alone 11; End 640, Home 41; other
/// keys leave it. The result is not wrapped yet (the readout wraps it).
int cursorColumnAfterKey(int left, CursorKey key, bool ctrlOnly);
/// The cursor key of a Qt key code (Other for every key but Right, Left, Home and End).
CursorKey cursorKeyOf(int qtKey);
/// Ctrl held down without Shift, Alt or Meta.
bool onlyCtrlHeld(Qt::KeyboardModifiers modifiers);

struct CursorReadout {
    int left = 41;            // the cursor column after wrapping
    int sample = 1;           // the sample under the line
    QString xValue;           // "X-Wert: " + the x value
    QString samplePosition;   // readout mode: "X-Position (SCRSPCH): " + the sample
    QString binary;           // readout mode with a readout curve: "LG : " + 16 spaced digits
    std::array<QString, kMaxCurves> values; // curve column i at the cursor, 3 decimals
};

/// The readout at cursor column `left` (wrapped first); writes CursorX and CursorSample of the
/// slot.
CursorReadout ShowCursorValues(PictureSlot& slot, int left);

/// The 16 binary digits spaced as the readout shows them: one blank between digits, two between
/// the bytes, 32 characters.
QString spacedBinaryDigits(const QString& digits);

} // namespace qvxview
