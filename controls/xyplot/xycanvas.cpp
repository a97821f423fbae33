/*
 * Turns pen moves, lines, boxes and text into a queue of drawing steps. Each step carries its own
 * colour and corners, so later changes of the pen leave queued steps alone. Every step goes
 * through push(), which calls the hook once the queue reaches the threshold; takePending() hands
 * the queue over and leaves it empty.
 */
#include "controls/xyplot/xycanvas.h"

#include <algorithm>

namespace xyplot {

void XYCanvas::setSize(int w, int h)
{
    width_ = std::max(0, w);
    height_ = std::max(0, h);
}

void XYCanvas::moveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void XYCanvas::lineTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.color = pen_;
    op.x1 = penX_;
    op.y1 = penY_;
    op.x2 = x;
    op.y2 = y;
    penX_ = x;
    penY_ = y;
    push(std::move(op));
}

void XYCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.color = pen_;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    push(std::move(op));
}

void XYCanvas::textOut(int x, int y, const QString& text)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.color = font_;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    push(std::move(op));
}

void XYCanvas::clear()
{
    ops_.clear();
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.color = pen_;
    op.x2 = width_;
    op.y2 = height_;
    push(std::move(op));
}

std::vector<DrawOp> XYCanvas::takePending()
{
    std::vector<DrawOp> out;
    out.swap(ops_);
    return out;
}

void XYCanvas::setFlushHook(std::function<void()> hook, std::size_t threshold)
{
    hook_ = std::move(hook);
    threshold_ = std::max<std::size_t>(1, threshold);
}

void XYCanvas::push(DrawOp&& op)
{
    ops_.push_back(std::move(op));
    // The step is queued before the hook runs, so a hook that calls takePending() receives it too.
    if (hook_ && ops_.size() >= threshold_)
        hook_();
}

} // namespace xyplot
