/*
 * Draws lines, rectangles and fills into a row-by-row pixel array and grows one bounding box
 * around whatever changed. Straight lines, rectangles, frames and fills go through fillRect, which
 * clips and then calls touch; slanted lines go pixel by pixel through setPixel. Texts take a
 * separate path: they are handed to drawTextPixels and kept in a list until the next fill or
 * resize. A window collects the box with takeDirty, which also empties it.
 */
#include "zeptor/visualisation/visusurface.h"

#include <algorithm>
#include <cstdlib>

namespace zeptor {

MemorySurface::MemorySurface(int width, int height)
{
    resize(width, height);
}

void MemorySurface::resize(int width, int height)
{
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    // This can reallocate the pixels, so pointers from an earlier bits() call must be fetched
    // again.
    px_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), argbOf(clWhite));
    texts_.clear();
    dirty_ = {0, 0, w_, h_};
}

void MemorySurface::touch(int left, int top, int right, int bottom)
{
    // An empty box is replaced, not merged, because its zero corners would stretch the union to
    // the origin.
    if (dirty_.empty()) {
        dirty_ = {left, top, right, bottom};
        return;
    }
    dirty_.left = std::min(dirty_.left, left);
    dirty_.top = std::min(dirty_.top, top);
    dirty_.right = std::max(dirty_.right, right);
    dirty_.bottom = std::max(dirty_.bottom, bottom);
}

MemorySurface::Rect MemorySurface::takeDirty()
{
    const Rect r = dirty_;
    dirty_ = {};
    return r;
}

void MemorySurface::fillRect(int left, int top, int right, int bottom, std::uint32_t argb)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, w_);
    bottom = std::min(bottom, h_);
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = px_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_);
        std::fill(row + left, row + right, argb);
    }
    touch(left, top, right, bottom);
}

void MemorySurface::fill(TColor c)
{
    // Only a full fill or a resize drops recorded texts; a rectangle painted over one leaves it
    // listed.
    texts_.clear();
    fillRect(0, 0, w_, h_, argbOf(c));
}

void MemorySurface::line(int x1, int y1, int x2, int y2, TColor c)
{
    // Bresenham without the end pixel; clipped pixel by pixel, with the run cut to the area.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    if (dx == 0 && dy == 0)
        return;
    if (dx == 0 || dy == 0) {
        // Straight lines (all the views draw) as one filled run.
        if (dx == 0) {
            // fillRect needs ascending bounds, so an upward line shifts both by one to keep its
            // start and omit its end: y 5 to 2 gives a = 3, b = 6, rows 3 to 5.
            const int a = sy > 0 ? y1 : y2 + 1, b = sy > 0 ? y2 : y1 + 1;
            fillRect(x1, a, x1 + 1, b, argbOf(c));
        } else {
            const int a = sx > 0 ? x1 : x2 + 1, b = sx > 0 ? x2 : x1 + 1;
            fillRect(a, y1, b, y1 + 1, argbOf(c));
        }
        return;
    }
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        setPixel(x, y, c);
        // Both tests use the same e2, so one pass may step diagonally. From (0,0) to (3,1) this
        // sets (0,0), (1,0) and (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

namespace {

/// Corners in order; false for a rectangle without area.
bool ordered(int& left, int& top, int& right, int& bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return right - left >= 1 && bottom - top >= 1;
}

} // namespace

void MemorySurface::rectangle(int left, int top, int right, int bottom, TColor pen, TColor brush)
{
    if (!ordered(left, top, right, bottom))
        return;
    fillRect(left, top, right, bottom, argbOf(pen));
    // At a width or height of 2 or less the inside is empty, and only the pen colour shows.
    fillRect(left + 1, top + 1, right - 1, bottom - 1, argbOf(brush));
}

void MemorySurface::frame(int left, int top, int right, int bottom, TColor pen)
{
    if (!ordered(left, top, right, bottom))
        return;
    const std::uint32_t p = argbOf(pen);
    fillRect(left, top, right, top + 1, p);
    fillRect(left, bottom - 1, right, bottom, p);
    fillRect(left, top, left + 1, bottom, p);
    fillRect(right - 1, top, right, bottom, p);
}

void MemorySurface::text(int x, int y, const QString& s, TColor c)
{
    TextItem t{x, y, s, c};
    // Must come before the move below, which empties t.
    drawTextPixels(t);
    texts_.push_back(std::move(t));
    // The extent is estimated at 8 pixels per character plus 8, and 16 high: three characters at x
    // = 10 reach 42. An override drawing further must call touch itself.
    touch(std::max(x, 0), std::max(y, 0), std::min(w_, x + 8 * static_cast<int>(s.size()) + 8), std::min(h_, y + 16));
}

std::int64_t MemorySurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return -1;
    const std::uint32_t v = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    return static_cast<std::int64_t>(ddc::tcolorOfArgb(v));
}

} // namespace zeptor
