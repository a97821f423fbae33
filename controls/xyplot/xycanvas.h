#pragma once
// The plotter's drawing surface without a window: it keeps the pen, the font colour and the pen
// position as a class-library canvas does and records every drawing step in a list that the
// widget replays onto its picture. A clearing step makes the steps before it moot, so they are
// dropped; when the list grows long without being replayed, the flush hook is called.

#include "controls/xyplot/xyplottypes.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace xyplot {

struct DrawOp {
    enum class Kind : std::uint8_t {
        Clear,      // white fill over the whole picture, outline in `color`
        Line,       // from (x1, y1) to (x2, y2), the end point excluded, in `color`
        Rectangle,  // corners (x1, y1) and (x2, y2) in any order, white fill, outline in `color`
        Text,       // `text` with its top left at (x1, y1) on white, in `color`
    };
    Kind kind = Kind::Line;
    TColor color = clBlack;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
};

class XYCanvas {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int w, int h);

    TColor penColor() const { return pen_; }
    void setPenColor(TColor c) { pen_ = c; }
    TColor fontColor() const { return font_; }
    void setFontColor(TColor c) { font_ = c; }
    int penX() const { return penX_; }
    int penY() const { return penY_; }

    void moveTo(int x, int y);
    /// A line from the pen position to (x, y); the pen then stands there.
    void lineTo(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const QString& text);
    /// White over the whole picture with an outline in the pen colour.
    void clear();

    const std::vector<DrawOp>& pending() const { return ops_; }
    std::vector<DrawOp> takePending();
    /// Called once the list holds `threshold` steps (the widget replays them then).
    void setFlushHook(std::function<void()> hook, std::size_t threshold = 8192);

private:
    void push(DrawOp&& op);
    int width_ = 0;
    int height_ = 0;
    TColor pen_ = clBlack;
    TColor font_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<DrawOp> ops_;
    std::function<void()> hook_;
    std::size_t threshold_ = 8192;
};

} // namespace xyplot
