/*
 * Small Qt helpers for the slot windows: label font and colour, bitmap saving, sizing an MDI child
 * by its client, and a wait cursor that lasts for a scope.
 */
#include "qvxview/curves/ui/windowparts.h"

#include "common/fileio.h"
#include "qvxview/curves/graphcanvas.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>

namespace qvxview::ui {

QFont slotLabelFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return f;
}

void setLabelTextColour(QLabel* label, TColor colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgbOf(colour)));
    label->setPalette(p);
}

bool saveBitmap(const QImage& picture, const QString& fileName)
{
    // Encoding goes to memory first, so a failed encoding does not reach the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "BMP") && ddc::writeFileAtomic(fileName, bytes);
}

void setClientSize(QMdiSubWindow* sub, QWidget* client, QSize size)
{
    if (!sub) {
        client->resize(size);
        return;
    }
    // The difference of the current sizes is what the frame adds around the client.
    const QSize frame = sub->size() - client->size();
    sub->resize(size + frame);
}

// In nested use, just the object that found no override cursor sets and restores one.
BusyCursor::BusyCursor() : own_(QApplication::overrideCursor() == nullptr)
{
    if (own_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (own_)
        QApplication::restoreOverrideCursor();
}

} // namespace qvxview::ui
