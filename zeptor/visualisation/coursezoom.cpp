/*
 * Magnifies a rectangle of a course copy and draws the result with its axes and readouts.
 * `zoomausfuehren` stretches the samples themselves and narrows `range` to match, so a further
 * call zooms into what is shown. Drawing, labels and cursor texts then depend on the stretched
 * copy and `range` agreeing. Samples and y ranges are in thousandths, and the `ZoomScale` passed
 * in supplies the zero line and the scale of the unzoomed picture.
 */
#include "zeptor/visualisation/coursezoom.h"

#include "common/numformat.h"
#include "common/real48.h"

#include <algorithm>

namespace zeptor {

namespace {

constexpr int kZoomWidth = 600;     // plotting columns
constexpr int kZoomHeight = 400;    // plotting rows
constexpr int kLeft = 40;
constexpr int kTop = 10;
constexpr int kBottom = 410;
constexpr int kLowestRow = 438;     // rows below it are not drawn

std::int64_t faktorOf(const ZoomScale& s)
{
    return s.Faktor == 0 ? 1 : s.Faktor;
}

/// Point j (1..1200) of the copy; a number outside the course reads the nearest end.
const CoursePoint& pointAt(const std::vector<CoursePoint>& c, std::int64_t j)
{
    return c[static_cast<std::size_t>(std::clamp<std::int64_t>(j, 1, kCoursePoints) - 1)];
}

} // namespace

// Values at the bottom and top plotting rows: with `XAchse` 210 and Faktor 10 they are -2000 and
// 2000.
ZoomRange initialZoomRange(const ZoomScale& s)
{
    ZoomRange r;
    const std::int64_t F = faktorOf(s);
    r.ymin = (static_cast<std::int64_t>(s.XAchse) - kBottom) * F;
    r.ymax = (static_cast<std::int64_t>(s.XAchse) - kTop) * F;
    return r;
}

// For 600 and a limit of 7 it tries 7, which leaves a remainder, and returns 6. A limit below 1
// counts as 1, and 1 divides everything, so the loop ends.
int largestDivisorAtMost(int of, int limit)
{
    // Counted down from limit + 1, decremented before each test.
    int i = std::max(limit, 1) + 1;
    do {
        --i;
    } while (i > 1 && of % i != 0);
    return i;
}

// A divisor is needed so that `size` columns or rows can be cut without remainder. The added 1 can
// round the factor up: 150 of 600 columns give 5, and the zoom then shows 120 columns.
int zoomFactor(int of, int size)
{
    return largestDivisorAtMost(of, of / std::max(size, 1) + 1);
}

CourseZoom::CourseZoom(std::vector<CoursePoint> copy, const ZoomRange& r) : zoomSpch(std::move(copy)), range(r)
{
    // Guarantees 1200 points, which the indexing below relies on; missing ones are zero.
    zoomSpch.resize(kCoursePoints);
}

// Returns false, with nothing changed, for a rectangle empty after clipping. Columns 140..240 and
// rows 110..190 become 100..200 and 100..180, giving factors 6 and 5. `channels` limits the
// stretch: channels beyond it keep their old samples.
bool CourseZoom::zoomausfuehren(const ZoomRect& r, const ZoomScale& s, int channels)
{
    // 1. The rectangle in plotting coordinates.
    int sx = r.startx - kLeft, ex = r.endx - kLeft;
    int sy = r.starty - kTop, ey = r.endy - kTop;
    sx = std::max(sx, 1);
    sy = std::max(sy, 1);
    int w = ex - sx, h = ey - sy;
    if (w <= 0 || h <= 0)
        return false;

    // 2. The magnification.
    const int xf = zoomFactor(kZoomWidth, w);
    const int yf = zoomFactor(kZoomHeight, h);

    // 3. The rectangle of that magnification, inside the picture.
    w = kZoomWidth / xf;
    h = kZoomHeight / yf;
    // The window keeps its size and is moved back inside rather than cut, since the stretch fills
    // a picture of exactly that width.
    if (sx + w > kZoomWidth)
        sx = kZoomWidth - w;
    ex = sx + w;
    if (sy + h > kZoomHeight)
        sy = kZoomHeight - h;
    ey = sy + h;
    rect = {sx, sy, ex, ey};

    // 4. Columns counted in points.
    const std::int64_t sxPts = static_cast<std::int64_t>(sx) * lang;
    const std::int64_t exPts = static_cast<std::int64_t>(ex) * lang;

    // 5. The stretch.
    channels = std::clamp(channels, 0, kCourseChannels);
    // The stretched points would overwrite samples still to be read, so each channel is built here
    // and copied back afterwards.
    std::vector<CoursePoint> scratch(kCoursePoints, CoursePoint{});
    for (int k = 0; k < channels; ++k) {
        const auto c = static_cast<std::size_t>(k);
        for (std::int64_t i = sxPts; i < exPts; ++i) {
            const std::int64_t here = pointAt(zoomSpch, i)[c];
            const std::int64_t d = here - pointAt(zoomSpch, i + 1)[c];
            // Linear steps towards the next point: 100 followed by 160 at factor 6 gives 100, 110,
            // up to 150. A difference smaller than the factor gives step 0, a flat run that jumps
            // at the next point.
            const std::int64_t step = d / xf;   // truncated toward zero
            const std::int64_t base = (i - sxPts) * xf + 1;
            if (base < 1 || base > kCoursePoints)
                continue;
            scratch[static_cast<std::size_t>(base - 1)][c] = here;
            for (std::int64_t j = 1; j < xf && base + j <= kCoursePoints; ++j)
                scratch[static_cast<std::size_t>(base + j - 1)][c] = here - step * j;
        }
        for (std::size_t j = 0; j < zoomSpch.size(); ++j)
            zoomSpch[j][c] = scratch[j][c];
    }

    // 6. The vertical range.
    const std::int64_t F = faktorOf(s);
    const std::int64_t D = kZoomHeight * F;
    // The vertical magnification before this zoom; it converts rows of the shown picture into
    // thousandths.
    const std::int64_t current = std::max<std::int64_t>(D / std::max<std::int64_t>(range.ymax - range.ymin, 1), 1);
    // Both new limits are measured from the old minimum, so it is saved before being overwritten.
    const std::int64_t oldYmin = range.ymin;
    // Rows count downwards, so the lower edge `ey` gives the minimum. With Faktor 10, -2000..2000
    // and rows 100..180, the range becomes 200..1000 and `yfaktor` 4000 / 800 = 5.
    range.ymin = oldYmin + ((kZoomHeight - ey) * F) / current;
    range.ymax = oldYmin + ((kZoomHeight - sy) * F) / current;
    std::int64_t yfaktor = std::max<std::int64_t>(D / std::max<std::int64_t>(range.ymax - range.ymin, 1), 1);
    // With Faktor 10 a factor of 8 would leave less than 2 thousandths per pixel; it becomes 10
    // and the range 400 thousandths high.
    if (F / yfaktor < 2) {
        // One thousandth per pixel at most.
        yfaktor = F;
        range.ymax = range.ymin + D / F;
    }
    range.yfaktor = static_cast<std::int32_t>(yfaktor);
    shownRange = range.ymax - range.ymin;

    // The x range of the new picture.
    std::int64_t n = range.xmax - range.xmin;
    if (n == 0)
        n = 1;
    // The points were already spread by this factor, so stretched positions are divided by it to
    // get course points. From 1..1200, stretched points 200 and 400 lead to 201..401 and `xfaktor`
    // 6.
    const std::int64_t before = std::max<std::int64_t>(kCoursePoints / n, 1);
    const std::int64_t oldXmin = range.xmin;
    range.xmin = oldXmin + sxPts / before;
    range.xmax = oldXmin + exPts / before;
    n = range.xmax - range.xmin;
    if (n == 0)
        n = 1;
    range.xfaktor = static_cast<std::int32_t>(std::max<std::int64_t>(kCoursePoints / n, 1));
    return true;
}

// Maps the range onto rows 410 to 10. With Faktor 10, `yfaktor` 5, `XAchse` 210 and `ymin` 200,
// `c` is 2 and `o` 400: sample 200 lands on row 410, sample 1000 on row 10.
std::int64_t CourseZoom::rowOf(std::int64_t sample, const ZoomScale& s) const
{
    std::int64_t c = faktorOf(s) / std::max(range.yfaktor, 1);
    const std::int64_t o = (kBottom - static_cast<std::int64_t>(s.XAchse)) * c;
    if (c == 0)
        c = 1;
    const std::int64_t d = sample - range.ymin - o;
    return s.XAchse - d / c;
}

// Adds pixels without clearing, so the caller has to blank the surface. Every second stretched
// point is plotted, 1 to 1199 in columns 41 to 640.
void CourseZoom::reset_screen(VisuSurface& surface, const ZoomScale& s, const std::array<std::uint32_t, 16>& colours,
                              bool bold, int channels) const
{
    channels = std::clamp(channels, 0, kCourseChannels);
    for (int k = 0; k < channels; ++k) {
        const auto c = static_cast<std::size_t>(k);
        for (int j = 1; j < kCoursePoints; j += 2) {
            const int x = (j + 1) / 2;
            const std::int64_t y = rowOf(zoomSpch[static_cast<std::size_t>(j - 1)][c], s);
            if (y <= 0 || y >= kLowestRow)
                continue;
            surface.setPixel(x + kLeft, static_cast<int>(y), colours[c]);
            if (bold)
                surface.setPixel(x + kLeft, static_cast<int>(y) + 1, colours[c]);
        }
    }
}

ZoomAxes CourseZoom::axes(const ZoomScale& s) const
{
    ZoomAxes a;
    const std::int64_t F = faktorOf(s);
    // A range without zero puts the axis on the nearer edge. Otherwise its row follows from the
    // minimum: -2000 at factor 1 and Faktor 10 gives 410 - 200 = 210.
    if (range.ymax < 0)
        a.zeroRow = kTop;
    else if (range.ymin > 0)
        a.zeroRow = kBottom;
    else
        a.zeroRow = static_cast<int>(kBottom + (range.ymin * range.yfaktor) / F);

    // Ten y labels, the value accumulated in a 48-bit real.
    const std::int64_t step = shownRange / 10;
    // Starts two steps above the minimum, as dividing by 500 doubles a step in thousandths: 200
    // with a shown range of 800 gives 0.36, then 0.44.
    long double v = ddc::roundToReal48(static_cast<long double>(range.ymin) / 1000.0L +
                                       static_cast<long double>(step) / 500.0L);
    const int base = s.XAchsenFeld[4] - static_cast<int>(ddc::pascalRound(0.9116 * s.XAchsenFeld[1])) + 6;
    for (int i = 0; i <= 9; ++i) {
        ZoomLabel l;
        l.text = ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 2);
        l.tick = base - i * 5 * s.XAchsenFeld[0];
        l.x = 41 - 8 * static_cast<int>(l.text.size());
        l.y = l.tick - 6;
        a.y.push_back(l);
        v = ddc::roundToReal48(v + static_cast<long double>(step) / 1000.0L);
    }

    // Ten x labels.
    std::int64_t n = range.xmax - range.xmin;
    if (n == 0)
        n = 1;
    const std::int64_t xstep = n / 10;
    for (int i = 1; i <= 10; ++i) {
        ZoomLabel l;
        // With `lang` 2, a range of 201..401 and `xfaktor` 6 the first label reads 219 at column
        // 95.
        l.text = QString::number(range.xmin + i * xstep - lang);
        l.tick = kLeft + (i * 120) / lang - range.xfaktor + 1;
        // Centred on the tick, taking half of 8 pixels per character.
        l.x = l.tick - 4 * static_cast<int>(l.text.size()) + 1;
        l.y = a.zeroRow + 5;
        a.x.push_back(l);
    }
    return a;
}

void CourseZoom::drawAxes(VisuSurface& surface, const ZoomScale& s) const
{
    const ZoomAxes a = axes(s);
    surface.line(kLeft, s.XAchsenFeld[4] - 5, kLeft, s.XAchsenFeld[0] + 5, clBlack);
    surface.line(kLeft, a.zeroRow, kLeft + kZoomWidth, a.zeroRow, clBlack);
    for (const ZoomLabel& l : a.y) {
        surface.line(38, l.tick, 42, l.tick, clBlack);
        surface.text(l.x, l.y, l.text, clBlack);
    }
    for (const ZoomLabel& l : a.x) {
        surface.line(l.tick, a.zeroRow - 2, l.tick, a.zeroRow + 2, clBlack);
        surface.text(l.x, l.y, l.text, clBlack);
    }
}

void CourseZoom::draw(VisuSurface& surface, const ZoomScale& s, const std::array<std::uint32_t, 16>& colours, bool bold,
                      int channels) const
{
    // Clearing comes first because the curves are only added; the axes go last and lie over them.
    surface.fill(clWhite);
    reset_screen(surface, s, colours, bold, channels);
    drawAxes(surface, s);
}

// Columns 41 to 640; a step past either end lands on the other, without carrying the overshoot.
int CourseZoom::wrapCursor(int x)
{
    if (x < kLeft + 1)
        return kLeft + kZoomWidth;
    if (x > kLeft + kZoomWidth)
        return kLeft + 1;
    return x;
}

QString CourseZoom::xValueText(int x) const
{
    const int p = readoutPoint(x);
    // Turns a stretched position back into a course point, fractions included: position 7 at
    // factor 6 from `xmin` 201 is 202.000.
    const long double v = static_cast<long double>(p - 1) / std::max(range.xfaktor, 1) + range.xmin;
    return QStringLiteral("X-Wert: ") + ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 3).left(10);
}

QString CourseZoom::xPositionText(int x)
{
    return QStringLiteral("X-Position (SCRSPCH): ") + QString::number(readoutPoint(x));
}

// `k` counts from 1, unlike the channel loops above; outside 1..16 the text is empty. An
// interpolated point shows its interpolated value.
QString CourseZoom::valueText(int x, int k) const
{
    if (k < 1 || k > kCourseChannels)
        return QString();
    const int p = readoutPoint(x);
    const std::int64_t v = zoomSpch[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k - 1)];
    return ddc::FloatToStrF(static_cast<long double>(v) / 1000.0L, ddc::FloatFormat::Fixed, 7, 3);
}

} // namespace zeptor
