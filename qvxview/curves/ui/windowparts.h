#pragma once
// Small parts the zoom window and the binary display share: the label look, the colour of the
// active caption for the status bands, the busy cursor, the bitmap file of a window picture and
// the frame a slot window asks of the MDI area.

#include "qvxview/curves/curvestore.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QImage;
class QLabel;
class QMdiSubWindow;
class QWidget;

namespace qvxview::ui {

/// The colour of an active window's caption, behind the status bands.
inline const QColor kActiveCaptionColour(0x99, 0xB4, 0xD1);

/// Arial, 11 pixels: the curve-name and value labels.
QFont slotLabelFont();
/// The text colour of a label.
void setLabelTextColour(QLabel* label, TColor colour);

/// Writes a picture as a bitmap file (through a temporary file); false when it cannot be written.
bool saveBitmap(const QImage& picture, const QString& fileName);

/// Resizes a child of the MDI area so that its client (the widget) gets `client`.
void setClientSize(QMdiSubWindow* sub, QWidget* client, QSize size);

/// The busy cursor for one step, unless one is shown already.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool own_;
};

} // namespace qvxview::ui
