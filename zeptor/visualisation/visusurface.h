#pragma once
// The drawing area of the visualisation (the paint box of the bar and time-course views) as the
// display logic draws into it, with the drawing rules of the class library's canvas:
//  - a line runs from its start up to, but not including, its end pixel;
//  - a rectangle covers columns left..right-1 and rows top..bottom-1 (corners in any order), its
//    outline in the pen and its inside in the brush;
//  - everything outside the area is clipped.
// Colours are TColor values (0x00BBGGRR: red in the low byte).
//
// MemorySurface keeps the pixels in memory (0xFFRRGGBB, the layout of a 32-bit RGB image, so a
// window shows it without a copy) and records the texts drawn; a window that can render fonts
// draws them by overriding drawTextPixels. It also collects the rectangle that changed since the
// window last showed it, so a window repaints only that and only once a frame.

#include <QString>

#include <cstdint>
#include <vector>

#include "common/tcolor.h"

namespace zeptor {

using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBtnFace = 0xF0F0F0;

/// 0xFFRRGGBB of a TColor.
constexpr std::uint32_t argbOf(TColor c)
{
    return ddc::argbOfTColor(c);
}

class VisuSurface {
public:
    virtual ~VisuSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void fill(TColor c) = 0;
    virtual void setPixel(int x, int y, TColor c) = 0;
    virtual void line(int x1, int y1, int x2, int y2, TColor c) = 0;
    virtual void rectangle(int left, int top, int right, int bottom, TColor pen, TColor brush) = 0;
    /// The outline only.
    virtual void frame(int left, int top, int right, int bottom, TColor pen) = 0;
    /// A text with its top-left corner at (x, y), without background.
    virtual void text(int x, int y, const QString& s, TColor c) = 0;
};

class MemorySurface : public VisuSurface {
public:
    struct TextItem {
        int x = 0;
        int y = 0;
        QString text;
        TColor colour = 0;
    };
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;   // right and bottom exclusive
        bool empty() const { return right <= left || bottom <= top; }
    };

    MemorySurface(int width = 0, int height = 0);
    /// New size; the picture is cleared to white.
    void resize(int width, int height);

    int width() const override { return w_; }
    int height() const override { return h_; }
    void fill(TColor c) override;
    void setPixel(int x, int y, TColor c) override
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)] = argbOf(c);
            touch(x, y, x + 1, y + 1);
        }
    }
    void line(int x1, int y1, int x2, int y2, TColor c) override;
    void rectangle(int left, int top, int right, int bottom, TColor pen, TColor brush) override;
    void frame(int left, int top, int right, int bottom, TColor pen) override;
    void text(int x, int y, const QString& s, TColor c) override;

    /// The pixel as a TColor; -1 outside the area.
    std::int64_t pixel(int x, int y) const;
    std::uint32_t* bits() { return px_.data(); }
    const std::uint32_t* bits() const { return px_.data(); }
    /// The texts drawn since the area was last filled.
    const std::vector<TextItem>& texts() const { return texts_; }
    /// The changed rectangle since the last call, and empty again.
    Rect takeDirty();
    bool dirty() const { return !dirty_.empty(); }

protected:
    /// Renders a text's glyphs into the pixels (nothing here: the texts are only recorded).
    virtual void drawTextPixels(const TextItem&) {}
    void touch(int left, int top, int right, int bottom);

private:
    void fillRect(int left, int top, int right, int bottom, std::uint32_t argb);

    int w_ = 0;
    int h_ = 0;
    std::vector<std::uint32_t> px_;
    std::vector<TextItem> texts_;
    Rect dirty_;
};

} // namespace zeptor
