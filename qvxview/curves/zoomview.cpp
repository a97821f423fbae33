/*
 * Enlarges a picked rectangle of a curve plot by whole factors and draws it with its own axes.
 * ExecuteZoom runs a step: zoomSamples stretches the copy in place and narrows the slot's value
 * range, DrawSlotCurves draws the copy, then DrawZoomAxes narrows the x range and labels it. The
 * slot carries the scale between these calls, so their order matters and repeated steps build on
 * each other. RedrawZoom and ShowZoomCursorValues work from that stored scale, and
 * restoreAfterZoom sets it back.
 */
#include "qvxview/curves/zoomview.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"

#include <algorithm>
#include <utility>

namespace qvxview {

namespace {

constexpr int kPlotRows = 400;
// The copy is shown two positions a column, whatever view the curve window shows.
constexpr int kZoomStep = 2;

// A value held in a 48-bit real.
double held48(long double v)
{
    return ddc::roundToReal48(static_cast<double>(checked::result(v)));
}

QString fixed(long double v, int decimals)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, decimals);
}

bool courseDisplay(const PictureSlot& slot)
{
    return slot.XCurveName == kEmptyCurveName;
}

} // namespace

int zoomFactor(int extent, int full)
{
    checked::index(extent, 1, full);
    // The loop steps down before its first test, so the search starts at full / extent + 1 and
    // ends at 1 at the latest. Of 600 columns, an extent of 170 gives 4, while 100 starts at 7 and
    // gives 6.
    int f = full / extent + 2;
    do {
        --f;
    } while (full % f != 0);
    return f;
}

ZoomStep zoomSamples(PictureSlot& slot, SampleBlock& copy, const ZoomRectangle& picked)
{
    using namespace checked;
    ZoomStep step;
    // Plot coordinates, in order and on the plot: a rectangle dragged to the left or upwards is
    // the same rectangle.
    int x1 = picked.x1 - kValueAxisColumn, x2 = picked.x2 - kValueAxisColumn;
    int y1 = picked.y1 - 10, y2 = picked.y2 - 10;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::clamp(x1, 1, kPlotColumns);
    x2 = std::clamp(x2, 1, kPlotColumns);
    y1 = std::clamp(y1, 1, kPlotRows);
    y2 = std::clamp(y2, 1, kPlotRows);
    const int w = x2 - x1;
    const int h = y2 - y1;
    // A plain click, or a drag that clamping flattens against an edge, ends here before slot or
    // copy is touched.
    if (w == 0 || h == 0)
        return step;

    // The factor decides the width kept, which can be less or more than was picked: 170 columns
    // get factor 4 and keep 150, 90 columns get factor 6 and become 100.
    const int xFactor = zoomFactor(w, kPlotColumns);
    const int yFactor = zoomFactor(h, kPlotRows);
    // The rectangle keeps 600 div factor columns, so the enlargement fills positions 1..1200.
    const int wCut = kPlotColumns / xFactor;
    const int hCut = kPlotRows / yFactor;
    if (x1 + wCut > kPlotColumns)
        x1 = kPlotColumns - wCut;
    x2 = x1 + wCut;
    if (y1 + hCut > kPlotRows) {
        y1 = kPlotRows - hCut;
        y2 = y1 + hCut;
    }
    const int s1 = x1 * kZoomStep;
    const int s2 = x2 * kZoomStep;

    // Horizontal enlargement: each sample and the straight way to the next in `xFactor` steps.
    const int count = static_cast<int>(index(slot.CurveCount, 0, kMaxCurves));
    // The result is collected apart from the copy because writing runs ahead of reading: with s1 =
    // 2 and factor 4, sample 3 fills positions 5 to 8 before sample 5 is read.
    std::array<std::int32_t, kMaxSamples + 1> column{};
    for (int c = 1; c <= count; ++c) {
        for (int s = 1; s <= kMaxSamples; ++s)
            column[static_cast<std::size_t>(s)] = copy.at(s, c);
        for (int j = s1; j <= s2 - 1; ++j) {
            const std::int32_t zj = copy.at(j, c);
            const std::int32_t diff = sub<std::int32_t>(zj, copy.at(j + 1, c));
            // The difference is current minus next, so the steps are subtracted: from 1000 to 1100
            // at factor 4, d is -25 and the positions get 1000, 1025, 1050 and 1075. d is cut
            // toward zero; the remainder falls into the last step to the next sample.
            const auto d = static_cast<std::int32_t>(static_cast<long double>(diff) / xFactor);
            const int base = xFactor * (j - s1) + 1;
            column[static_cast<std::size_t>(index(base, 1, kMaxSamples))] = zj;
            for (int k = 1; k <= xFactor - 1; ++k) {
                const int p = base + k;
                if (p <= kMaxSamples)
                    column[static_cast<std::size_t>(p)] = sub<std::int32_t>(zj, mul<std::int32_t>(d, k));
            }
        }
        for (int s = 1; s <= kMaxSamples; ++s)
            copy.at(s, c) = column[static_cast<std::size_t>(s)];
    }

    // Vertical range. The factor is worked out in 32 bits; only the one kept goes into the slot.
    const std::int32_t divisor = slot.ValueDivisor;
    const std::int32_t full = mul<std::int32_t>(kPlotRows, divisor);
    std::int32_t factor = div<std::int32_t>(full, sub<std::int32_t>(slot.TopValue, slot.BottomValue));
    const std::int32_t b = slot.BottomValue;
    // Rows count downwards, so y2 gives the bottom. Both limits start from the old bottom kept in
    // b, as BottomValue is overwritten first. With divisor 10 and a range of -1000 to 3000 the
    // factor is 1; rows 100 to 200 give 1000 to 2000 and a new factor of 4.
    slot.BottomValue = add<std::int32_t>(b, div<std::int32_t>(mul<std::int32_t>(kPlotRows - y2, divisor), factor));
    slot.TopValue = add<std::int32_t>(b, div<std::int32_t>(mul<std::int32_t>(kPlotRows - y1, divisor), factor));
    factor = div<std::int32_t>(full, sub<std::int32_t>(slot.TopValue, slot.BottomValue));
    // With divisor 10, a range of 500 gives factor 8 and 10 / 8 is 1, so the factor becomes 10 and
    // the range 400 units.
    if (div<std::int32_t>(divisor, factor) < 2) {
        // Finer than two stored units a row: one unit a row.
        factor = divisor;
        slot.TopValue = add<std::int32_t>(slot.BottomValue, div<std::int32_t>(full, factor));
    }
    slot.ZoomYFactor = narrow<std::int16_t>(factor);
    // Holds this step's own factor until DrawZoomAxes replaces it with the one over the whole x
    // range.
    slot.ZoomXFactor = narrow<std::int16_t>(xFactor);

    step.empty = false;
    step.firstSample = s1;
    step.lastSample = s2;
    step.top = y1;
    step.bottom = y2;
    step.xFactor = xFactor;
    return step;
}

ZoomAxes DrawZoomAxes(GraphCanvas& canvas, PictureSlot& slot, std::int32_t range, const ZoomStep* step)
{
    using namespace checked;
    ZoomAxes axes;
    int r = 0;
    // The abscissa stays on the plot's edge when zero lies outside the range. Otherwise its row
    // follows from the bottom value: -200 with factor 4 and divisor 10 gives 410 - 80 = 330.
    if (slot.TopValue <= 0)
        r = 10;
    else if (slot.BottomValue >= 0)
        r = 410;
    else
        r = add<std::int32_t>(410, div<std::int32_t>(mul<std::int32_t>(slot.BottomValue, slot.ZoomYFactor), slot.ValueDivisor));
    axes.abscissaRow = r;
    canvas.setPenColor(clBlack);
    canvas.setFontColor(clBlack);
    canvas.rectangle(40, 40, 41, 450);
    canvas.moveTo(40, r);
    canvas.lineTo(640, r);

    // Value ticks 40 rows apart; the label's value runs on in a 48-bit real.
    const std::int32_t tenth = div<std::int32_t>(range, 10);
    double v = held48(static_cast<long double>(slot.BottomValue) / 1000.0L);
    for (int k = 0; k <= 9; ++k) {
        ZoomAxisTick& t = axes.valueTicks[static_cast<std::size_t>(k)];
        t.x = 38;
        t.y = 410 - 40 * k;
        t.label = fixed(v, 2);
        t.labelX = 40 - 8 * static_cast<int>(t.label.size()) + 1;
        t.labelY = 400 - 40 * k;
        canvas.moveTo(38, t.y);
        canvas.lineTo(42, t.y);
        canvas.textOut(t.labelX, t.labelY, t.label);
        v = held48(static_cast<long double>(v) + static_cast<long double>(tenth) / 1000.0L);
    }

    // A range cut down to nothing counts as 1, since the span is a divisor below.
    auto spanOf = [&slot] {
        const std::int32_t s = sub<std::int32_t>(slot.ZoomLastSample, slot.ZoomFirstSample);
        return s == 0 ? 1 : s;
    };
    auto tick = [&](int k, int p, const QString& label) {
        ZoomAxisTick& t = axes.sampleTicks[static_cast<std::size_t>(k - 1)];
        t.x = p;
        t.y = r;
        t.label = label;
        t.labelX = p - 4 * static_cast<int>(label.size()) + 1;
        t.labelY = r + 5;
        canvas.moveTo(p, r - 2);
        canvas.lineTo(p, r + 2);
        canvas.textOut(t.labelX, t.labelY, label);
    };
    std::int32_t span = spanOf();
    if (courseDisplay(slot)) {
        if (step && !step->empty) {
            // f is the factor reached by earlier steps and turns positions of the copy into
            // samples: with a range of 400 to 700, f is 4 and positions 200 to 400 become samples
            // 450 to 500.
            const std::int16_t f = narrow<std::int16_t>(div<std::int32_t>(kMaxSamples, span));
            const std::int32_t first = slot.ZoomFirstSample;
            slot.ZoomFirstSample = add<std::int32_t>(first, div<std::int32_t>(step->firstSample, f));
            slot.ZoomLastSample = add<std::int32_t>(first, div<std::int32_t>(step->lastSample, f));
            span = spanOf();
        }
        slot.ZoomXFactor = narrow<std::int16_t>(div<std::int32_t>(kMaxSamples, span));
        const std::int32_t t = span / 10;
        // Tick and label both stand two samples before the tenth. For 400 to 700 at factor 4 the
        // first tick is at column 97 with the label 428, the value the readout gives there too.
        std::int32_t n = sub<std::int32_t>(add<std::int32_t>(slot.ZoomFirstSample, t), kZoomStep);
        for (int k = 1; k <= 10; ++k) {
            tick(k, (120 * k) / kZoomStep + 40 - slot.ZoomXFactor + 1, QString::number(n));
            n = add<std::int32_t>(n, t);
        }
    } else {
        const AxisRangeRecord& a = slot.AxisRange;
        if (step && !step->empty) {
            const std::int16_t f = narrow<std::int16_t>(div<std::int32_t>(a.RangeEnd, span));
            const std::int32_t first = slot.ZoomFirstSample;
            auto offset = [&](int sample) {
                // RangeFactor is the x distance of one column, or two positions, so times 500 it
                // is thousandths per position. With 0.5, position 400 gives 100000, and f = 4
                // makes the offset 25000.
                const long long x = trunc(static_cast<long double>(a.RangeFactor) * sample * 500.0L);
                return narrow<std::int32_t>(div<long long>(x, f));
            };
            slot.ZoomFirstSample = add<std::int32_t>(first, offset(step->firstSample));
            slot.ZoomLastSample = add<std::int32_t>(first, offset(step->lastSample));
            span = spanOf();
        }
        slot.ZoomXFactor = narrow<std::int16_t>(div<std::int32_t>(a.RangeEnd, span));
        const double stepX = held48(static_cast<long double>(span) / 10000.0L);
        double x = held48(static_cast<long double>(stepX) + static_cast<long double>(slot.ZoomFirstSample) / 1000.0L);
        for (int k = 1; k <= 10; ++k) {
            tick(k, slot.ZoomXFactor / 2 + 60 * k + 40, fixed(x, 3));
            x = held48(static_cast<long double>(x) + stepX);
        }
    }
    return axes;
}

QString zoomCaption(const QString& fileName, int xFactor, int yFactor)
{
    return QStringLiteral("Zoom :") + fileName + QStringLiteral("  Faktor(Abszisse): ") + QString::number(xFactor) +
           QStringLiteral("  Faktor(Ordinate): ") + QString::number(yFactor);
}

namespace {

void clearPicture(GraphCanvas& canvas)
{
    // The white pen keeps the filled rectangle from leaving a border.
    canvas.setPenColor(clWhite);
    canvas.setBrushClear(false);
    canvas.setBrushColor(clWhite);
    canvas.rectangle(0, 0, canvas.width(), canvas.height());
    canvas.setPenColor(clBlack);
}

} // namespace

ZoomStep ExecuteZoom(GraphCanvas& canvas, PictureSlot& slot, SampleBlock& copy, const ZoomRectangle& picked)
{
    const ZoomStep step = zoomSamples(slot, copy, picked);
    if (step.empty)
        return step;
    clearPicture(canvas);
    DrawSlotCurves(canvas, slot, kDrawFullWidth, &copy);
    // The range is taken after zoomSamples has changed it, and the step makes DrawZoomAxes move
    // the x range once.
    DrawZoomAxes(canvas, slot, checked::sub<std::int32_t>(slot.TopValue, slot.BottomValue), &step);
    slot.GraphMode = kGraphModeNone;
    return step;
}

void RedrawZoom(GraphCanvas& canvas, PictureSlot& slot, const SampleBlock& copy)
{
    clearPicture(canvas);
    DrawSlotCurves(canvas, slot, kDrawFullWidth, &copy);
    // No step is passed, because with one the x range would move a second time.
    DrawZoomAxes(canvas, slot, checked::sub<std::int32_t>(slot.TopValue, slot.BottomValue));
}

ZoomReadout ShowZoomCursorValues(const PictureSlot& slot, const SampleBlock& copy, int left)
{
    using namespace checked;
    ZoomReadout r;
    r.left = wrapCursorColumn(left);
    // Column 41 gives position 1 and column 97 gives 113, so the readout shows the odd position of
    // a column's two.
    const int s = (r.left - 40) * kZoomStep - 1;
    r.position = s;
    long double x = 0;
    if (courseDisplay(slot)) {
        x = add<long double>(div<long double>(s - 1, slot.ZoomXFactor), slot.ZoomFirstSample);
    } else {
        // Subtracting the factor from the position is the counterpart of the ticks' shift by half
        // a factor in columns.
        const long double perPosition =
            div<long double>(static_cast<long double>(slot.AxisRange.RangeFactor) / 2.0L, slot.ZoomXFactor);
        x = result<long double>(perPosition * (s - slot.ZoomXFactor) + static_cast<long double>(slot.ZoomFirstSample) / 1000.0L);
    }
    r.xValue = QStringLiteral("X-Wert: ") + fixed(x, 3).left(10);
    r.samplePosition = QStringLiteral("X-Position (SCRSPCH): ") + QString::number(s);
    for (int i = 1; i <= kMaxCurves; ++i)
        r.values[static_cast<std::size_t>(i - 1)] = fixed(static_cast<long double>(copy.at(s, i)) / 1000.0L, 3);
    return r;
}

void restoreAfterZoom(PictureSlot& slot)
{
    using namespace checked;
    // The plot's rows 10 and 410 are measured from the abscissa, one divisor of units a row:
    // abscissa row 310 and divisor 10 give -1000 to 3000.
    slot.BottomValue = mul<std::int32_t>(sub<std::int32_t>(slot.AbscissaPosition, 410), slot.ValueDivisor);
    slot.TopValue = mul<std::int32_t>(sub<std::int32_t>(slot.AbscissaPosition, 10), slot.ValueDivisor);
    slot.ZoomFirstSample = slot.AxisRange.RangeFirst;
    slot.ZoomLastSample = slot.AxisRange.RangeLast;
    slot.ZoomXFactor = 1;
    slot.ZoomYFactor = 1;
}

} // namespace qvxview
