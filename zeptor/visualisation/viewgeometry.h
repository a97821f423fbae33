#pragma once
// Geometry of the bar and time-course views: the layout computed at every resize, the five
// zero-line heights, the y-axis marks, where a stored course value lies on the drawing, and the
// areas a bar step fills.
//
// Time course: a stored value y (thousandths in simulation, 26 fractional bits from the
// controller) of pixel column x (1..600) lies at row py = XAchse - (y div Faktor) (simulation) or
// XAchse - trunc(y / FaktorRT) (master-slave) and is drawn at pixel (x + 40, py + 20), only when
// 0 < py < the lowest zero-line height and x < 601. Column x holds the odd point 2x - 1.
// Bars: 16 rows, each bar spans +-32 value units around its middle, fQuantFactor pixels a unit.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

constexpr int kCourseColumns = 600;     // pixel columns of the time course
constexpr int kCourseLeft = 40;         // x of the y axis
constexpr int kCourseTop = 20;          // rows are drawn 20 pixels down
constexpr int kBarUnits = 32;           // full scale of a bar each side
constexpr int kMarkerTop = 590;         // the position marker: rows 591..610 of column x + 41
constexpr int kMarkerBottom = 610;

/// Height of the label rows above the time course's drawing area.
constexpr int kCourseLabelRows = 27;
/// The height the zero-line heights are computed for: the drawing area under the label rows less
/// the 20 pixels every row is drawn down, so that all five lines (and the points above the lowest)
/// lie inside the drawing at every window size.
constexpr int zeroLineSpace(int WorkSpaceHeight)
{
    return WorkSpaceHeight - kCourseLabelRows - kCourseTop;
}

/// The five allowed zero-line heights for a work space of H pixels, top to bottom:
/// H div 50, H div 4, H div 2, 3 x (H div 4), 49 x (H div 50).
std::array<int, 5> zeroLinePositions(int H);
/// The zero line after a resize: a line at one of the previous heights (or at the height that
/// position has in a 645-pixel work space, as older sets store it: 12, 161, 322, 483, 588) moves to
/// the same position of the new heights; any other value stays.
int carryXAchse(int XAchse, const std::array<int, 5>& previous, const std::array<int, 5>& now);

/// The layout of `FormResize`.
struct VisuLayout {
    double fWidthFactor = 1.0;   // window width / 800
    int WorkSpaceWidth = 0;
    int WorkSpaceHeight = 0;     // client height less the status strip
    // Bar view.
    int fQuantFactor = 0;        // pixels per value unit
    int fBlkX1 = 0, fBlkMidX = 0, fBlkX2 = 0;
    std::array<int, 16> barTop{};
    std::array<int, 16> barBottom{};
    int barDrawWidth = 0;        // width of the drawing area in the bar view
    int valueBoxLeft = 0;        // x of the value boxes
    int symbLeft = 0, bemLeft = 0;  // x of the name and remark labels
    // Status strip: x of each digit of the device word.
    std::array<int, 16> fPosiLG{};
};
VisuLayout computeLayout(int windowWidth, int clientWidth, int clientHeight, int statusHeight);

/// One mark of the time course's y axis.
struct AxisMark {
    int value = 0;       // L, in value units
    QString text;        // L cut to 4 characters; empty for L <= -999
    int y = 0;           // row (drawn at y + 10, tick at y + 20)
};
/// The marks k = 0..4 of `OutKoordSys`: L = round((((XAchse - 10) div 100) - k) x Faktor / 10),
/// y = L x (-1000) div Faktor + XAchse; marks outside the first..fifth zero-line height are left
/// out. A Faktor of 0 counts as 1.
std::vector<AxisMark> axisMarks(int XAchse, int Faktor, const std::array<int, 5>& positions);

/// Row of a stored simulation value (a Faktor of 0 counts as 1).
std::int64_t pointRowSim(std::int64_t y, std::int32_t Faktor, std::int32_t XAchse);
/// Row of a stored controller value; false when the quotient is no number of 64 bits.
bool pointRowMS(std::int64_t y, double FaktorRT, std::int32_t XAchse, std::int64_t& py);
/// Whether a point of column x at row py is drawn (`lowest`: the fifth zero-line height).
constexpr bool pointDrawable(std::int64_t py, int x, int lowest)
{
    return py > 0 && py < lowest && x < kCourseColumns + 1;
}
/// The pixel column of point j (1..1200): (j + 1) div 2; only odd points are drawn.
constexpr int pointColumn(int j)
{
    return (j + 1) / 2;
}

/// An area of a bar step: columns left..right of the bar's row, in the bar colour or cleared.
struct BarArea {
    int left = 0;
    int right = 0;
    bool bar = false;   // true: the bar colour; false: the button face
};
/// The areas a bar step draws when the length changes from o to L pixels (signed).
std::vector<BarArea> barAreas(int L, int o, int fBlkX1, int fBlkMidX, int fBlkX2);

} // namespace zeptor
