#include "qvxview/curves/ui/graphimage.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace qvxview::ui {

QtGraphTextPainter::QtGraphTextPainter() : font_(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    font_.setPixelSize(11);
}

QImage imageOf(const GraphCanvas& canvas)
{
    return QImage(reinterpret_cast<const uchar*>(canvas.bits()), canvas.width(), canvas.height(),
                  static_cast<qsizetype>(canvas.width()) * 4, QImage::Format_RGB32);
}

void QtGraphTextPainter::drawText(GraphCanvas& canvas, const GraphCanvas::TextItem& item)
{
    if (item.text.isEmpty())
        return;
    QImage image(reinterpret_cast<uchar*>(canvas.bits()), canvas.width(), canvas.height(),
                 static_cast<qsizetype>(canvas.width()) * 4, QImage::Format_RGB32);
    QPainter p(&image);
    p.setFont(font_);
    const QFontMetrics fm(font_);
    if (item.opaque)
        p.fillRect(QRect(item.x, item.y, fm.horizontalAdvance(item.text), fm.height()),
                   QColor::fromRgb(rgbOf(item.background)));
    p.setPen(QColor::fromRgb(rgbOf(item.colour)));
    p.drawText(QPoint(item.x, item.y + fm.ascent()), item.text);
}

GraphImage::GraphImage(int pictureWidth, int pictureHeight, QWidget* parent)
    : QWidget(parent), canvas_(pictureWidth, pictureHeight)
{
    setObjectName(QStringLiteral("Image1"));
    canvas_.setTextPainter(&painter_);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphImage::setCursorLine(bool visible, int column, int top, int height)
{
    cursorVisible_ = visible;
    cursorColumn_ = column;
    cursorTop_ = top;
    cursorHeight_ = height;
    update();
}

QPoint GraphImage::toPicture(const QPoint& pos) const
{
    if (width() <= 0 || height() <= 0)
        return pos;
    const long long x = static_cast<long long>(pos.x()) * canvas_.width() / width();
    const long long y = static_cast<long long>(pos.y()) * canvas_.height() / height();
    return {static_cast<int>(x), static_cast<int>(y)};
}

int GraphImage::widgetXOf(int column) const
{
    if (canvas_.width() <= 0)
        return column;
    return static_cast<int>(static_cast<long long>(column) * width() / canvas_.width());
}

void GraphImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage image = imageOf(canvas_);
    if (size() == image.size()) {
        p.drawImage(0, 0, image);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect(), image);
    }
    if (cursorVisible_) {
        const double sy = canvas_.height() > 0 ? double(height()) / canvas_.height() : 1.0;
        const int x = widgetXOf(cursorColumn_);
        p.fillRect(QRect(x, int(cursorTop_ * sy), 1, std::max(1, int(cursorHeight_ * sy))), Qt::black);
    }
}

void GraphImage::mousePressEvent(QMouseEvent* e)
{
    if (onPress)
        onPress(e->button(), toPicture(e->position().toPoint()));
}

void GraphImage::mouseMoveEvent(QMouseEvent* e)
{
    if (onMove)
        onMove(e->buttons(), toPicture(e->position().toPoint()));
}

void GraphImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (onRelease)
        onRelease(e->button(), toPicture(e->position().toPoint()));
}

} // namespace qvxview::ui
