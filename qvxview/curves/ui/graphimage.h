#pragma once
// The plot of a curve window: its fixed-size picture (GraphCanvas) shown in a widget, 1:1 at the
// window's standard size and scaled when the window is resized; the drawing is never redone for
// a new size. The cursor line is drawn over the picture, not into it. Mouse positions are
// reported in picture pixels, whatever the scale.

#include "qvxview/curves/graphcanvas.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

namespace qvxview::ui {

/// Paints the canvas's texts with the picture's font. Each text is rendered once and then copied
/// (the labels of a redraw are mostly the ones of the last).
class QtGraphTextPainter : public GraphCanvas::TextPainter {
public:
    QtGraphTextPainter();
    void drawText(GraphCanvas& canvas, const GraphCanvas::TextItem& item) override;
    const QFont& font() const { return font_; }

private:
    const QImage& rendered(const GraphCanvas::TextItem& item);

    QFont font_;
    QHash<QString, QImage> cache_;
};

/// The canvas's pixels as an image (no copy; valid while the canvas lives).
QImage imageOf(const GraphCanvas& canvas);

class GraphImage : public QWidget {
    Q_OBJECT
public:
    explicit GraphImage(int pictureWidth, int pictureHeight, QWidget* parent = nullptr);

    GraphCanvas& canvas() { return canvas_; }
    const GraphCanvas& canvas() const { return canvas_; }
    /// A copy of the picture.
    QImage picture() const { return imageOf(canvas_).copy(); }

    /// The cursor line: picture column, top row and height; hidden when not visible.
    void setCursorLine(bool visible, int column, int top, int height);
    bool cursorVisible() const { return cursorVisible_; }
    int cursorColumn() const { return cursorColumn_; }
    int cursorTop() const { return cursorTop_; }
    int cursorHeight() const { return cursorHeight_; }

    /// A vertical marker line drawn over the picture beneath the cursor line (the range markers of
    /// the model identification); index 0.. as the caller numbers them.
    struct Marker {
        bool visible = false;
        int column = 0;
        int top = 0;
        int height = 0;
        QColor colour;
    };
    void setMarker(int index, const Marker& m);
    const QList<Marker>& markers() const { return markers_; }
    /// The visible marker (or the cursor line, -1) whose line stands within `slack` columns of a
    /// picture point; -2 when none does.
    int lineAt(QPoint picturePos, int slack) const;

    /// The zoom rectangle while it is picked: from its first corner by a width and height that may
    /// be negative (dragged to the left or upwards), a dotted navy outline over the picture.
    void setZoomShape(bool visible, QRect r);
    bool zoomShapeVisible() const { return zoomShapeVisible_; }
    QRect zoomShape() const { return zoomShape_; }

    /// Widget position -> picture pixel, and a picture column -> widget x (its middle).
    QPoint toPicture(const QPoint& widgetPos) const;
    int widgetXOf(int pictureColumn) const;

    // Mouse events in picture pixels.
    std::function<void(Qt::MouseButton, QPoint)> onPress;
    std::function<void(Qt::MouseButtons, QPoint)> onMove;
    std::function<void(Qt::MouseButton, QPoint)> onRelease;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    GraphCanvas canvas_;
    QtGraphTextPainter painter_;
    bool cursorVisible_ = false;
    int cursorColumn_ = 40;
    int cursorTop_ = 40;
    int cursorHeight_ = 415;
    QList<Marker> markers_;
    bool zoomShapeVisible_ = false;
    QRect zoomShape_;
};

} // namespace qvxview::ui
