#pragma once
// The scatter display of the protocol window's force-over-displacement plots.
//
// Memory images: the marker panel "Panel11" smooths the plot of the visible page ("Filtern"),
// resets the smoothing count for the next opening ("Rückgängig") and switches the markers off
// ("Ausschalten "), redrawing the stored cycles.
//
// CSV protocols: the scatter panel "Panel12" reads the scatter section of the visible page's CSV
// file and draws the first and the last curve, then, on request, all curves, every tenth curve or
// a range of curves, in colours from red towards green. The curve count N comes from
// the length of line 36; the tables hold the curves 0..N, curve 0 the first (leftmost field).

#include "qvxview/protocols/protocolmodel.h"

#include <QString>

#include <optional>

namespace qvxview {

/// The curve count N of a scatter section from the length of its line 36: (length - 12) div 7,
/// truncated towards zero.
int scatterCurveCount(const QString& line36);

/// The curve table of a scatter section: rows 0..50 the force block, rows 50..100 the
/// displacement block (its first row overwrites row 50), columns 0..N (curve c from the left).
/// Each value is the last field cut from the line's end, seven characters (eight with a minus
/// sign) at a time, at most 6 characters without blanks and ";", with a decimal point.
std::vector<std::vector<QString>> scatterCurveTable(const QStringList& lines, int curves);

/// The pen colour of curve u of N: 255 + (u x 63000) div N (a colour value, red in the low byte).
xyplot::TColor scatterPenColor(int u, int curves);

/// BitBtn5Click "Filtern": one more smoothing pass on the visible page's plot.
void BitBtn5Click(ProtocolModel& m);
/// BitBtn6Click "Rückgängig": no smoothing at the next opening.
void BitBtn6Click(ProtocolModel& m);
/// BitBtn7Click "Ausschalten " (memory images) and BitBtn10Click "Rücksetzten" (CSV): both
/// markers of the visible page's plot to (0, 0), then the plot drawn again without them: the
/// stored cycles of a memory image, the first and last curve of a CSV protocol.
void BitBtn7Click(ProtocolModel& m);
/// BitBtn8Click "1./ letzte Kurve": the first and the last curve of the page's scatter section.
void BitBtn8Click(ProtocolModel& m);
/// BitBtn9Click "Alle Kurven": the first and the last curve, then every curve over them.
void BitBtn9Click(ProtocolModel& m);
/// BitBtn11Click "jede 10. Kurve": the first and the last curve, then every tenth curve.
void BitBtn11Click(ProtocolModel& m);
/// BitBtn12Click "Darstellen": the curves "Edit43" .. "Edit44" alone (counted from the last
/// curve back), after a check of the range against N.
void BitBtn12Click(ProtocolModel& m);

/// The message for a text that is no whole number.
QString notAnIntegerText(const QString& text);

} // namespace qvxview
