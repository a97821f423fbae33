#pragma once
// The print of the visible axis page ("Drucken"), laid out without a printer: a list of pages,
// each a list of drawing steps in the printer's device units. The window's printer code draws
// the steps onto the printer; tests read them directly.
//
// Page 1 holds the head, the header rows, the parameter table, the interruptions, the comment,
// the signature line and the set-up picture; a comment too long for page 1 continues on further
// pages (the signature, file name and set-up picture then follow on the last of them). Then one
// page per plot: plot 1 with "Zweite Seite", plots 2 and 3 once their title is no longer
// "Titeltext". Plot pages show a copy of the plot image with its annotations; the plotters
// themselves are not drawn on.

#include "controls/xyplot/xyplottypes.h"
#include "qvxview/protocols/protocolmodel.h"

#include <QSize>
#include <QString>

#include <vector>

namespace qvxview {

struct PrintFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 10;
    bool bold = false;
    bool underline = false;
    xyplot::TColor color = xyplot::clBlack;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

struct PrintStep {
    enum class Kind {
        Text,          // text with its top left at (x1, y1) in `font`
        Line,          // (x1, y1) to (x2, y2)
        Rectangle,     // outline (x1, y1)-(x2, y2), right and bottom edges excluded, in `pen`
        SetupPicture,  // the page's set-up image stretched into (x1, y1)-(x2, y2)
        PlotPicture,   // a copy of plot `plotter`'s image, `annotations` drawn on it in its own
                       // pixels, stretched into (x1, y1)-(x2, y2)
    };
    Kind kind = Kind::Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    PrintFont font;
    xyplot::TColor pen = xyplot::clBlack;
    int plotter = 0;
    std::vector<PrintStep> annotations;
};

using PrintPage = std::vector<PrintStep>;

struct PrintJob {
    int axis = 1;
    std::vector<PrintPage> pages;
};

/// Text sizes as the printer and the window draw them.
class PrintMeasure {
public:
    virtual ~PrintMeasure() = default;
    /// Width of a text in the printer's device units.
    virtual int textWidth(const QString& text, const PrintFont& font) const = 0;
    /// Size of a text on the protocol window's own canvas (its font), in screen pixels.
    virtual QSize screenTextSize(const QString& text) const = 0;
};

/// Margins of the print in device units.
constexpr int kPrintLeft = 150;
constexpr int kPrintTop = 40;

/// The question before printing; empty for a language other than "deutsch" and "englisch"
/// (nothing is printed then).
QString printConfirmationText(const QString& language);

/// Lines of a comment that continues past page 1 stand from T + 5S down to this bottom.
int continuationBottom(int printableHeight);

/// The print of the visible axis page on a printable area of W x H device units.
PrintJob layoutProtocolPrint(ProtocolModel& m, int W, int H, const PrintMeasure& measure);

} // namespace qvxview
