/*
 * Draws into a picture held in memory, one 32-bit value per pixel, row after row from the top.
 * Lines and rectangles are clipped to the picture before they touch the pixels, so coordinates may
 * lie outside it. The pen position is shared state: moveTo sets it, and lineTo draws from it and
 * moves it on. Texts are also kept as a list of items beside the pixels, which an opaque rectangle
 * over the whole picture empties.
 */
#include "qvxview/curves/graphcanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qvxview {

// The pixel count comes from the clamped members, not the parameters, so a negative size gives an
// empty picture instead of a huge allocation.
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
    // Besides having nothing to draw, a line of no length would make major 0 and the division
    // below impossible.
    if (adx == 0 && ady == 0)
        return;
    // One pixel per step along the major axis, the end pixel left out; the minor coordinate of
    // step i is round(i x minor / major), halves upward, kept incrementally. Only the steps whose
    // major coordinate lies inside the picture are taken.
    const bool flat = adx >= ady;
    const long long major = flat ? adx : ady;
    const long long minor = flat ? dy : dx;
    const long long m0 = flat ? x0 : y0;
    const long long n0 = flat ? y0 : x0;
    const long long sm = (flat ? dx : dy) > 0 ? 1 : -1;
    const long long limit = flat ? width_ : height_;
    const long long otherLimit = flat ? height_ : width_;
    long long iFirst = 0, iLast = major - 1;
    // With width 100, a flat line from x = -5 to 20 has steps 0 to 24, and clipping leaves 5 to
    // 24. A line reaching far outside thus costs no more than its part within the picture's major
    // range.
    if (sm > 0) {
        iFirst = std::max(iFirst, -m0);
        iLast = std::min(iLast, limit - 1 - m0);
    } else {
        iFirst = std::max(iFirst, m0 - (limit - 1));
        iLast = std::min(iLast, m0);
    }
    if (iFirst > iLast)
        return;
    const long long den = 2 * major;
    const long long step = 2 * minor; // |step| <= den
    // This is i x minor / major + 1/2 over the common denominator 2 x major. The product can
    // exceed 64 bits for far-off end points, hence the wider type.
    const __int128 num = 2 * static_cast<__int128>(iFirst) * minor + major;
    long long q = static_cast<long long>(num / den);
    long long r = static_cast<long long>(num % den);
    // Division truncates toward zero, but a floor is needed. With major 4, minor -3 and step 1,
    // num is -2: q = 0 and r = -2 become q = -1 and r = 6, the rounded value of -0.75.
    if (r < 0) {
        r += den;
        --q;
    }
    const std::size_t stride = static_cast<std::size_t>(width_);
    for (long long i = iFirst; i <= iLast; ++i) {
        const long long m = m0 + i * sm;
        const long long n = n0 + q;
        // Clipping covered the major axis alone, so the minor coordinate is tested at each pixel.
        if (n >= 0 && n < otherLimit) {
            const std::size_t x = static_cast<std::size_t>(flat ? m : n);
            const std::size_t y = static_cast<std::size_t>(flat ? n : m);
            pixels_[y * stride + x] = rgb;
        }
        // r stays within 0 to den - 1; as step is never larger than den in size, one correction
        // per pixel is enough.
        r += step;
        if (r >= den) {
            r -= den;
            ++q;
        } else if (r < 0) {
            r += den;
            --q;
        }
    }
}

void GraphCanvas::lineTo(int x, int y)
{
    const std::uint32_t rgb = rgbOf(pen_);
    line(penX_, penY_, x, y, rgb);
    if (penWidth_ > 1) {
        // The second line lies beside the first: below a flat line, right of a steep one.
        const bool flat = std::llabs(x - penX_) >= std::llabs(y - penY_);
        // A pen of width 3 on a flat line adds copies one and two rows lower. They start from the
        // old pen position, which is why it is updated after the loop.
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
    // right and bottom are exclusive, so an empty rectangle, or one wholly outside, ends here
    // before the count is formed.
    if (l >= r || t >= b)
        return;
    const std::uint32_t rgb = rgbOf(c);
    const std::size_t stride = static_cast<std::size_t>(width_);
    std::uint32_t* first = pixels_.data() + static_cast<std::size_t>(t) * stride + static_cast<std::size_t>(l);
    const std::size_t count = static_cast<std::size_t>(r - l);
    // Full rows are one block; a colour of four equal bytes (white) fills bytewise.
    const bool whole = l == 0 && r == width_;
    // Rows spanning the full width follow each other in memory without a gap, so they can be
    // filled in one run.
    const std::size_t rows = whole ? 1 : static_cast<std::size_t>(b - t);
    const std::size_t len = whole ? count * static_cast<std::size_t>(b - t) : count;
    const std::uint8_t byte = static_cast<std::uint8_t>(rgb);
    const bool bytewise = rgb == byte * 0x01010101u;
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint32_t* row = first + y * stride;
        if (bytewise)
            std::memset(row, byte, len * sizeof(std::uint32_t));
        else
            std::fill_n(row, len, rgb);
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
        // Recorded texts are dropped when the fill hides the whole picture; a partial fill leaves
        // the list alone.
        if (left <= 0 && top <= 0 && right >= width_ && bottom >= height_)
            texts_.clear();
    }
    // The outline: pen-width pixels inside the rectangle.
    const int w = penWidth_;
    // Drawn after the fill, which would otherwise cover it. The min and max keep a pen wider than
    // the rectangle from painting beyond it.
    fillRect(left, top, right, std::min(top + w, bottom), pen_);
    fillRect(left, std::max(bottom - w, top), right, bottom, pen_);
    fillRect(left, top, std::min(left + w, right), bottom, pen_);
    fillRect(std::max(right - w, left), top, right, bottom, pen_);
}

void GraphCanvas::textOut(int x, int y, const QString& text)
{
    // The item takes the font and brush as they are now, so it does not depend on later settings.
    TextItem item{x, y, text, font_, !brushClear_, brush_};
    if (painter_)
        painter_->drawText(*this, item);
    // Recorded with or without a painter, and after the drawing, because the move gives the item's
    // contents away.
    texts_.push_back(std::move(item));
}

} // namespace qvxview
