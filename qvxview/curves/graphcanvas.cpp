#include "qvxview/curves/graphcanvas.h"

#include <algorithm>
#include <cstdlib>

namespace qvxview {

namespace {

// a / b rounded to nearest, halves upward; b > 0.
long long roundDiv(__int128 a, long long b)
{
    const __int128 twice = 2 * a + b;
    const __int128 d = 2 * static_cast<__int128>(b);
    __int128 q = twice / d;
    if (twice % d != 0 && twice < 0)
        --q;
    return static_cast<long long>(q);
}

} // namespace

GraphCanvas::GraphCanvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), rgbOf(clWhite))
{
}

TColor GraphCanvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    return colorOf(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]);
}

void GraphCanvas::moveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void GraphCanvas::line(long long x0, long long y0, long long x1, long long y1, std::uint32_t rgb)
{
    const long long dx = x1 - x0;
    const long long dy = y1 - y0;
    const long long adx = std::llabs(dx);
    const long long ady = std::llabs(dy);
    if (adx == 0 && ady == 0)
        return;
    auto put = [&](long long x, long long y) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = rgb;
    };
    if (adx >= ady) {
        // One pixel per column, the end column left out; only the columns inside the picture.
        const long long sx = dx > 0 ? 1 : -1;
        long long iFirst = 0, iLast = adx - 1;
        if (sx > 0) {
            iFirst = std::max(iFirst, -x0);
            iLast = std::min(iLast, static_cast<long long>(width_) - 1 - x0);
        } else {
            iFirst = std::max(iFirst, x0 - (static_cast<long long>(width_) - 1));
            iLast = std::min(iLast, x0);
        }
        for (long long i = iFirst; i <= iLast; ++i)
            put(x0 + i * sx, y0 + roundDiv(static_cast<__int128>(i) * dy, adx));
    } else {
        const long long sy = dy > 0 ? 1 : -1;
        long long iFirst = 0, iLast = ady - 1;
        if (sy > 0) {
            iFirst = std::max(iFirst, -y0);
            iLast = std::min(iLast, static_cast<long long>(height_) - 1 - y0);
        } else {
            iFirst = std::max(iFirst, y0 - (static_cast<long long>(height_) - 1));
            iLast = std::min(iLast, y0);
        }
        for (long long i = iFirst; i <= iLast; ++i)
            put(x0 + roundDiv(static_cast<__int128>(i) * dx, ady), y0 + i * sy);
    }
}

void GraphCanvas::lineTo(int x, int y)
{
    const std::uint32_t rgb = rgbOf(pen_);
    line(penX_, penY_, x, y, rgb);
    if (penWidth_ > 1) {
        // The second line lies beside the first: below a flat line, right of a steep one.
        const bool flat = std::llabs(x - penX_) >= std::llabs(y - penY_);
        for (int w = 1; w < penWidth_; ++w)
            line(penX_ + (flat ? 0 : w), penY_ + (flat ? w : 0), x + (flat ? 0 : w), y + (flat ? w : 0), rgb);
    }
    penX_ = x;
    penY_ = y;
}

void GraphCanvas::fillRect(int left, int top, int right, int bottom, TColor c)
{
    const int l = std::max(left, 0), t = std::max(top, 0);
    const int r = std::min(right, width_), b = std::min(bottom, height_);
    if (l >= r || t >= b)
        return;
    const std::uint32_t rgb = rgbOf(c);
    for (int y = t; y < b; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::fill(row + l, row + r, rgb);
    }
}

void GraphCanvas::rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (!brushClear_) {
        fillRect(left, top, right, bottom, brush_);
        if (left <= 0 && top <= 0 && right >= width_ && bottom >= height_)
            texts_.clear();
    }
    // The outline: pen-width pixels inside the rectangle.
    const int w = penWidth_;
    fillRect(left, top, right, std::min(top + w, bottom), pen_);
    fillRect(left, std::max(bottom - w, top), right, bottom, pen_);
    fillRect(left, top, std::min(left + w, right), bottom, pen_);
    fillRect(std::max(right - w, left), top, right, bottom, pen_);
}

void GraphCanvas::textOut(int x, int y, const QString& text)
{
    TextItem item{x, y, text, font_, !brushClear_, brush_};
    if (painter_)
        painter_->drawText(*this, item);
    texts_.push_back(std::move(item));
}

} // namespace qvxview
