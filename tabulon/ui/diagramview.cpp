/*
 * Paints the block's curve, marks, axes and mean from the layout held in a shared TDiagram, and
 * turns mouse input into index signals. Layout() has to run for the current size before painting,
 * because paintEvent and the hit tests read their edges and scales from it. The view never changes
 * the selection itself: a press or drag is reported by signal, and the receiver writes the outcome
 * back into the marks, selection and focusedIndex.
 */
#include "tabulon/ui/diagramview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tabulon {

// Both references are kept, not copied, so the document and the diagram must outlive the view.
DiagramView::DiagramView(const BlockDocument& doc, TDiagram& diagram, QWidget* parent)
    : QWidget(parent), doc_(doc), d_(diagram)
{
    setFixedWidth(TDiagram::kPaintWidth);
    // The white window colour is filled in before each paintEvent, which therefore draws no
    // background of its own.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void DiagramView::setPaintHeight(int h)
{
    setFixedHeight(h);
    // Laid out here as well as in resizeEvent, because Qt sends no resize event for an unchanged
    // height and delays it for a hidden widget.
    d_.Layout(width(), h);
    update();
}

void DiagramView::resizeEvent(QResizeEvent*)
{
    d_.Layout(width(), height());
}

void DiagramView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect clip = e->rect();
    // Visible x range of the values.
    const double visMin = std::max(d_.XMin, d_.XMin + (clip.left() - d_.LeftEdge) / d_.XPixelScale);
    const double visMax = std::min(d_.XMax, (clip.right() - d_.LeftEdge) / d_.XPixelScale + d_.XMin);

    // Marked ranges in blue.
    p.setPen(Qt::blue);
    p.setBrush(Qt::blue);
    for (const MarkRange& r : d_.MarkedRanges) {
        const int x1 = d_.XOf(r.first);
        // The right edge stops one pixel before the next value: first 10 with count 5 ends at
        // XOf(15) - 1.
        if (r.count > 1)
            p.drawRect(QRect(QPoint(x1, d_.TopEdge), QPoint(d_.XOf(r.first + r.count) - 1, d_.BottomEdge - 1)));
        else
            p.drawLine(x1, d_.TopEdge, x1, d_.BottomEdge);
    }

    // Axes with arrowheads.
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawLine(d_.LeftEdge, d_.ZeroY, d_.RightEdge, d_.ZeroY);
    const QPoint xArrow[3] = {{d_.RightEdge, d_.ZeroY - 2}, {d_.RightEdge, d_.ZeroY + 2}, {d_.RightEdge + 5, d_.ZeroY}};
    p.drawPolygon(xArrow, 3);
    p.drawLine(d_.ZeroX, d_.BottomEdge, d_.ZeroX, d_.TopEdge);
    const QPoint yArrow[3] = {{d_.ZeroX - 2, d_.TopEdge}, {d_.ZeroX + 2, d_.TopEdge}, {d_.ZeroX, d_.TopEdge - 5}};
    p.drawPolygon(yArrow, 3);
    const QFontMetrics fm = p.fontMetrics();
    for (const auto& t : d_.XTicks()) {
        p.drawLine(t.pos, d_.ZeroY - 2, t.pos, d_.ZeroY + 2);
        if (!t.label.isEmpty())
            p.drawText(t.pos - fm.horizontalAdvance(t.label) / 2, d_.ZeroY + 3 + fm.ascent(), t.label);
    }
    for (const auto& t : d_.YTicks()) {
        p.drawLine(d_.ZeroX - 2, t.pos, d_.ZeroX + 2, t.pos);
        // The baseline lies half of ascent minus descent below the tick, which centres the text:
        // 11 and 3 give 4 pixels.
        if (!t.label.isEmpty())
            p.drawText(d_.ZeroX - 5 - fm.horizontalAdvance(t.label), t.pos + (fm.ascent() - fm.descent()) / 2, t.label);
    }

    if (!doc_.BlockPresent)
        return;
    // The curve: a short stroke per value.
    const int n = kBlockWords - 1;
    // Maps the exposed x range linearly onto indices 0 to n, clamped to the array, so a small
    // repaint draws few values.
    const int firstIdx = std::max(0, static_cast<int>((visMin - d_.XMin) * n / (d_.XMax - d_.XMin)));
    // Both differences are negated, so their quotient equals the plain form used for firstIdx.
    const int lastIdx = std::min(n, static_cast<int>((d_.XMin - visMax) * n / (d_.XMin - d_.XMax)));
    QPen pen(CurveColour);
    pen.setWidth(curveWidth);
    p.setPen(pen);
    const bool unsignedCurve = d_.representation == Representation::Hexadezimal;
    for (int i = firstIdx; i <= lastIdx; ++i) {
        const int x = d_.XOf(i);
        const int y = d_.CurveY(doc_.BlockValues[static_cast<std::size_t>(i)]);
        if (unsignedCurve)
            p.drawLine(x, y, x + 1, y);
        else
            p.drawLine(x, y, x + 1, y - 1);
    }
    if (showMean) {
        p.setPen(QPen(Qt::yellow, 1));
        // Screen y grows downwards, hence the subtraction: a mean of 100 at scale 0.5 lies 50
        // pixels above ZeroY.
        const int my = d_.ZeroY - static_cast<int>(std::nearbyint(d_.YPixelScale * SelectionMean));
        for (int i : selection)
            if (i >= firstIdx && i <= lastIdx)
                p.drawLine(d_.XOf(i), my, d_.XOf(i) + 1, my);
    }
    if (dragging_ && dragged_) {
        const int a = d_.XOf(focusedIndex), b = d_.XOf(dragIndex_);
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(std::min(a, b), d_.TopEdge), QPoint(std::max(a, b), d_.BottomEdge)));
    }
}

void DiagramView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int c = d_.IndexAt(static_cast<int>(e->position().x()));
    dragging_ = true;
    dragged_ = false;
    dragIndex_ = c;
    // Emitted last, with the drag state already set. The receiver is expected to set focusedIndex,
    // the anchor used by the drag frame and by rangeDragged.
    emit indexPressed(c);
}

void DiagramView::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    const int idx = d_.IndexAt(static_cast<int>(e->position().x()));
    // Movement within the pressed index is still a click. Once a drag has begun, returning to the
    // start keeps it a drag, so 40 to 41 and back reports 40 to 40.
    if (idx != dragIndex_ || dragged_) {
        dragged_ = true;
        dragIndex_ = idx;
        update();
    }
}

void DiagramView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    if (dragged_) {
        dragged_ = false;
        update();
        emit rangeDragged(focusedIndex, dragIndex_);
    }
}

} // namespace tabulon
