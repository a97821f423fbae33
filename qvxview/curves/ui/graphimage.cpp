/*
 * Shows a GraphCanvas picture stretched to the widget's size and paints markers, cursor line and
 * zoom rectangle over it without changing its pixels. Text takes another path: the canvas is given
 * a QtGraphTextPainter, which renders each string once, caches the image and blends it into the
 * canvas. Mouse positions are converted back to picture coordinates before the callbacks get them,
 * so callers need not know the scale.
 */
#include "qvxview/curves/ui/graphimage.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace qvxview::ui {

QtGraphTextPainter::QtGraphTextPainter() : font_(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    // The font is not part of the cache key, so changing it later would also require emptying the
    // cache.
    font_.setPixelSize(11);
}

QImage imageOf(const GraphCanvas& canvas)
{
    // The image wraps the canvas memory without copying it, so it must not outlive the canvas or
    // its pixel buffer. A line is width * 4 bytes long.
    return QImage(reinterpret_cast<const uchar*>(canvas.bits()), canvas.width(), canvas.height(),
                  static_cast<qsizetype>(canvas.width()) * 4, QImage::Format_RGB32);
}

const QImage& QtGraphTextPainter::rendered(const GraphCanvas::TextItem& item)
{
    // The letter separates the two colour numbers and the bar ends the second, so different items
    // cannot share a key. Opaque "A" in colour 255 on 0 gives "255o0|A".
    const QString key = QString::number(item.colour) + QLatin1Char(item.opaque ? 'o' : 't') +
                        QString::number(item.background) + QLatin1Char('|') + item.text;
    auto it = cache_.find(key);
    if (it != cache_.end())
        return *it;
    // Emptying the cache invalidates references returned earlier, so a caller must finish with one
    // image before asking for the next.
    if (cache_.size() > 1024)
        cache_.clear();
    const QFontMetrics fm(font_);
    // At least one pixel each way, because a QPainter cannot paint on an empty image.
    QImage img(std::max(1, fm.horizontalAdvance(item.text)), std::max(1, fm.height()),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(item.opaque ? QColor::fromRgb(rgbOf(item.background)) : QColor(Qt::transparent));
    QPainter p(&img);
    p.setFont(font_);
    p.setPen(QColor::fromRgb(rgbOf(item.colour)));
    // drawText takes the baseline, so the ascent moves the top of the text to row 0.
    p.drawText(QPoint(0, fm.ascent()), item.text);
    p.end();
    return *cache_.insert(key, img);
}

void QtGraphTextPainter::drawText(GraphCanvas& canvas, const GraphCanvas::TextItem& item)
{
    if (item.text.isEmpty())
        return;
    const QImage& img = rendered(item);
    // Copied (opaque) or laid over (transparent) pixel by pixel, clipped to the picture.
    for (int y = 0; y < img.height(); ++y) {
        const int cy = item.y + y;
        if (cy < 0 || cy >= canvas.height())
            continue;
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::uint32_t* dst = canvas.bits() + static_cast<std::size_t>(cy) * static_cast<std::size_t>(canvas.width());
        for (int x = 0; x < img.width(); ++x) {
            const int cx = item.x + x;
            if (cx < 0 || cx >= canvas.width())
                continue;
            const QRgb s = src[x];
            const int a = qAlpha(s);
            if (a == 255) {
                dst[cx] = s | 0xFF000000u;
            } else if (a > 0) {
                const QRgb d = dst[cx];
                const int k = 255 - a;
                // The source is premultiplied, so only the old pixel is weighted. With alpha 128,
                // a stored red of 100 over a red of 100 gives 100 + 100 * 127 / 255 = 149.
                dst[cx] = qRgb(qRed(s) + qRed(d) * k / 255, qGreen(s) + qGreen(d) * k / 255, qBlue(s) + qBlue(d) * k / 255);
            }
        }
    }
}

GraphImage::GraphImage(int pictureWidth, int pictureHeight, QWidget* parent)
    : QWidget(parent), canvas_(pictureWidth, pictureHeight)
{
    setObjectName(QStringLiteral("Image1"));
    canvas_.setTextPainter(&painter_);
    // Without tracking, moves would arrive only while a button is held down.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the picture, so Qt need not erase the background
    // first.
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

void GraphImage::setMarker(int index, const Marker& m)
{
    if (index < 0)
        return;
    // Fills the gap with default markers: index 2 on an empty list appends three, then the last is
    // replaced.
    while (markers_.size() <= index)
        markers_.append(Marker{});
    markers_[index] = m;
    update();
}

void GraphImage::setZoomShape(bool visible, QRect r)
{
    zoomShapeVisible_ = visible;
    zoomShape_ = r;
    update();
}

// Takes picture coordinates and returns -1 for the cursor line, a marker's index, or -2 for no
// hit. The cursor is tested first and wins over a marker in the same place, as does a lower index
// over a higher one. The slack applies only sideways.
int GraphImage::lineAt(QPoint p, int slack) const
{
    auto near = [&](bool visible, int column, int top, int height) {
        return visible && std::abs(p.x() - column) <= slack && p.y() >= top && p.y() <= top + height;
    };
    if (near(cursorVisible_, cursorColumn_, cursorTop_, cursorHeight_))
        return -1;
    for (int i = 0; i < markers_.size(); ++i) {
        const Marker& m = markers_[i];
        if (near(m.visible, m.column, m.top, m.height))
            return i;
    }
    return -2;
}

QPoint GraphImage::toPicture(const QPoint& pos) const
{
    if (width() <= 0 || height() <= 0)
        return pos;
    // Multiplies in 64 bits before dividing. On a widget 1200 wide, x 301 of a picture 600 wide
    // becomes column 150.
    const long long x = static_cast<long long>(pos.x()) * canvas_.width() / width();
    const long long y = static_cast<long long>(pos.y()) * canvas_.height() / height();
    return {static_cast<int>(x), static_cast<int>(y)};
}

// Taking the middle makes toPicture lead back to the same column when the picture is enlarged:
// column 150 of 600 on a width of 1200 gives 301.
int GraphImage::widgetXOf(int column) const
{
    if (canvas_.width() <= 0)
        return column;
    // The middle of the picture column on the widget.
    return static_cast<int>((2LL * column + 1) * width() / (2LL * canvas_.width()));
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
    const double sy = canvas_.height() > 0 ? double(height()) / canvas_.height() : 1.0;
    auto line = [&](int column, int top, int h, const QColor& c) {
        // Overlay lines stay one widget pixel wide at any scale and at least one pixel high when
        // the picture is shrunk.
        p.fillRect(QRect(widgetXOf(column), int(top * sy), 1, std::max(1, int(h * sy))), c);
    };
    for (const Marker& m : markers_)
        if (m.visible)
            line(m.column, m.top, m.height, m.colour);
    // Painted after the markers, so the cursor stays visible where they coincide.
    if (cursorVisible_)
        line(cursorColumn_, cursorTop_, cursorHeight_, Qt::black);
    if (zoomShapeVisible_) {
        // A rectangle drawn upwards or to the left has negative sizes, which normalized() turns
        // round before scaling.
        const QRect r = zoomShape_.normalized();
        const double sx = canvas_.width() > 0 ? double(width()) / canvas_.width() : 1.0;
        QPen pen(QColor(0, 0, 128));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(int(r.x() * sx), int(r.y() * sy), std::max(1, int(r.width() * sx)), std::max(1, int(r.height() * sy))));
    }
}

void GraphImage::mousePressEvent(QMouseEvent* e)
{
    if (onPress)
        onPress(e->button(), toPicture(e->position().toPoint()));
}

void GraphImage::mouseMoveEvent(QMouseEvent* e)
{
    // A move passes all buttons held down, whereas press and release pass the one that changed.
    if (onMove)
        onMove(e->buttons(), toPicture(e->position().toPoint()));
}

void GraphImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (onRelease)
        onRelease(e->button(), toPicture(e->position().toPoint()));
}

} // namespace qvxview::ui
