#pragma once
// The picture a curve window draws into: a fixed pixel buffer with the drawing rules of the
// class library's canvas, so that every pixel lands where the drawing routines expect it.
//  - Rectangles cover columns left..right-1 and rows top..bottom-1 (right and bottom exclusive):
//    the outline in the pen, the inside in the brush.
//  - lineTo draws from the pen position up to, but not including, its end pixel, and then moves
//    the pen there. A pen of width 2 draws a second line one pixel beside the first.
//  - Everything outside the picture is clipped; a line from far outside costs no more than its
//    visible part.
//  - Text is drawn by a text painter that the window supplies (fonts need the widget library);
//    without one the text is only recorded, which is what the tests look at.
//
// Colours are TColor values (0x00BBGGRR); the buffer holds 0xFFRRGGBB, the layout of
// QImage::Format_RGB32, so the window shows it without a copy.

#include "qvxview/curves/curvestore.h"

#include <QString>

#include "common/tcolor.h"

#include <cstdint>
#include <vector>

namespace qvxview {

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clFuchsia = 0xFF00FF;

/// 0xFFRRGGBB of a TColor.
constexpr std::uint32_t rgbOf(TColor c)
{
    return ddc::argbOfTColor(c);
}
/// The TColor of 0xFFRRGGBB.
constexpr TColor colorOf(std::uint32_t rgb)
{
    return static_cast<TColor>(ddc::tcolorOfArgb(rgb));
}

class GraphCanvas {
public:
    /// A text drawn on the picture: its top-left corner, text and colour; `opaque` with the brush
    /// colour behind it.
    struct TextItem {
        int x = 0;
        int y = 0;
        QString text;
        TColor colour = 0;
        bool opaque = true;
        TColor background = clWhite;
    };

    /// Draws a text into the buffer (set by the window; may be empty).
    class TextPainter {
    public:
        virtual ~TextPainter() = default;
        virtual void drawText(GraphCanvas& canvas, const TextItem& item) = 0;
    };

    GraphCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* bits() { return pixels_.data(); }
    const std::uint32_t* bits() const { return pixels_.data(); }

    /// The pixel's colour; -1 outside the picture.
    TColor pixel(int x, int y) const;
    void setPixel(int x, int y, TColor c)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = rgbOf(c);
    }

    // Pen, brush and font.
    void setPenColor(TColor c) { pen_ = c; }
    TColor penColor() const { return pen_; }
    void setPenWidth(int w) { penWidth_ = w < 1 ? 1 : w; }
    int penWidth() const { return penWidth_; }
    void setBrushColor(TColor c) { brush_ = c; }
    TColor brushColor() const { return brush_; }
    /// A clear brush fills nothing and draws text without a background.
    void setBrushClear(bool clear) { brushClear_ = clear; }
    bool brushClear() const { return brushClear_; }
    void setFontColor(TColor c) { font_ = c; }
    TColor fontColor() const { return font_; }

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    /// Outline in the pen, inside in the brush; right and bottom exclusive.
    void rectangle(int left, int top, int right, int bottom);
    /// Fills columns left..right-1, rows top..bottom-1 with one colour.
    void fillRect(int left, int top, int right, int bottom, TColor c);
    void textOut(int x, int y, const QString& text);

    void setTextPainter(TextPainter* p) { painter_ = p; }
    /// The texts drawn since the picture was last covered completely.
    const std::vector<TextItem>& texts() const { return texts_; }

private:
    void line(long long x0, long long y0, long long x1, long long y1, std::uint32_t rgb);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    TColor pen_ = 0;
    int penWidth_ = 1;
    TColor brush_ = clWhite;
    bool brushClear_ = false;
    TColor font_ = 0;
    long long penX_ = 0;
    long long penY_ = 0;
    TextPainter* painter_ = nullptr;
    std::vector<TextItem> texts_;
};

} // namespace qvxview
