#pragma once
// The zoom of a recorded course: a rectangle dragged over a course picture is stretched to the
// whole picture. A zoom owns its copy of the course (`zoomSpch`) and its range, so several zooms
// can be open at once and closing one never touches another.
//
// The picture of a zoom (and the rectangle handed to it) has its plotting area in columns 41..640
// and rows 10..410; two course points lie in each pixel column. The copy holds every course in
// thousandths of a value unit (a controller course is converted when the copy is made), so its
// curves follow the zoomed axes whatever the run mode. All arithmetic is 64-bit, so large jumps
// between neighbouring points zoom without a range error.
//
// What a zoom does, in its order (`zoomausfuehren`):
//  1. The rectangle less 40 columns and 10 rows, start values below 1 raised to 1; a rectangle
//     with no width or height changes nothing.
//  2. xfaktor := the largest divisor of 600 that is at most Trunc(600 / width) + 1, yfaktor the
//     same for 400 and the height.
//  3. The rectangle takes the size of that magnification (600 div xfaktor, 400 div yfaktor) and is
//     shifted back inside 600 x 400 when it reaches past it.
//  4. Its columns counted in points (x 2), each point of the marked part stretched over xfaktor
//     points, the steps in between on the straight line to the next point.
//  5. The vertical range: the part marked in the current range, the magnification stopping at one
//     thousandth per pixel.
//  6. The x range of the new picture (for the axis labels and the readout).

#include "zeptor/visualisation/coursebuffer.h"
#include "zeptor/visualisation/visusurface.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

/// A rectangle in picture pixels; -1 where not set.
struct ZoomRect {
    int startx = -1;
    int starty = -1;
    int endx = -1;
    int endy = -1;
};

/// The part of the course a zoom shows and its magnification against the course picture.
struct ZoomRange {
    std::int64_t xmin = 1;          // point shown at the left edge
    std::int64_t xmax = kCoursePoints;
    std::int64_t ymin = 0;          // value x 1000 at row 410
    std::int64_t ymax = 0;          // value x 1000 at row 10
    std::int32_t xfaktor = 1;
    std::int32_t yfaktor = 1;
};

/// The scale of the course picture: zero line, thousandths per pixel, the five zero-line rows.
struct ZoomScale {
    std::int32_t XAchse = 0;
    std::int32_t Faktor = 1;        // 0 counts as 1
    std::array<int, 5> XAchsenFeld{};
};

/// The range of an unzoomed picture: points 1..1200, rows 410..10 of the zero line XAchse.
ZoomRange initialZoomRange(const ZoomScale& s);

/// The largest divisor of `of` that is at most `limit` (at least 1).
int largestDivisorAtMost(int of, int limit);
/// The magnification of a rectangle `size` pixels wide (of 600) or high (of 400).
int zoomFactor(int of, int size);

/// One label of a zoom's axes.
struct ZoomLabel {
    QString text;
    int x = 0;          // where the text starts
    int y = 0;
    int tick = 0;       // the tick's row (y labels) or column (x labels)
};

struct ZoomAxes {
    int zeroRow = 0;                    // the x axis
    std::vector<ZoomLabel> y;           // ten labels up the y axis
    std::vector<ZoomLabel> x;           // ten labels along the x axis
};

class CourseZoom {
public:
    /// A zoom of `copy` (1200 points, values x 1000) showing `range`.
    CourseZoom(std::vector<CoursePoint> copy, const ZoomRange& range);

    std::vector<CoursePoint> zoomSpch;
    ZoomRange range;
    /// The rectangle of the last zoom, as reworked (picture columns less 40, rows less 10).
    ZoomRect rect;
    /// The range the axes of the last zoom were drawn for (ymax - ymin).
    std::int64_t shownRange = 0;
    /// Points per pixel column of the picture.
    static constexpr int lang = 2;

    /// `zoomausfuehren` for a rectangle in picture pixels; false (nothing changed) when it has no
    /// width or height.
    bool zoomausfuehren(const ZoomRect& r, const ZoomScale& s, int channels = kCourseChannels);
    /// `reset_screen`: the curves of the copy. `colours` per channel, `bold` two pixels high.
    void reset_screen(VisuSurface& surface, const ZoomScale& s, const std::array<std::uint32_t, 16>& colours,
                      bool bold, int channels = kCourseChannels) const;
    /// `zoom_KO_sys`: the axes and their labels for the current range.
    ZoomAxes axes(const ZoomScale& s) const;
    void drawAxes(VisuSurface& surface, const ZoomScale& s) const;
    /// The whole picture: white, curves, axes.
    void draw(VisuSurface& surface, const ZoomScale& s, const std::array<std::uint32_t, 16>& colours, bool bold,
              int channels = kCourseChannels) const;

    /// The row of a value of the copy (`reset_screen`).
    std::int64_t rowOf(std::int64_t sample, const ZoomScale& s) const;

    // ---- Readout ----------------------------------------------------------------------------
    /// A cursor column brought back into 41..640 (left of 41 to 640, right of 640 to 41).
    static int wrapCursor(int x);
    /// The copy's point under a cursor column (41..640): 2 x (x - 40) - 1.
    static int readoutPoint(int x) { return 2 * (wrapCursor(x) - 40) - 1; }
    /// "X-Wert: " + the first 10 characters of (p - 1) / xfaktor + xmin (fixed, 3 decimals).
    QString xValueText(int x) const;
    /// "X-Position (SCRSPCH): " + p.
    static QString xPositionText(int x);
    /// The value of channel k (1..16) under the cursor, fixed with 3 decimals.
    QString valueText(int x, int k) const;
};

} // namespace zeptor
