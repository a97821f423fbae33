/*
 * Turns the stored samples of a picture slot into pixels: integer arithmetic maps values to rows,
 * helpers work out the ticks of both axes, and the drawing functions put everything on the canvas.
 * DrawGraphFrame clears the picture, so it has to run before the curves are drawn. DrawSlotCurves
 * redraws samples that are already in place, while ShowSampleRange first refills ShownData and
 * then plots it. Pen, brush and font stay on the canvas between calls, so PlotCurveSegment draws
 * in whatever pen its caller has set.
 */
#include "qvxview/curves/graphdrawing.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"

namespace qvxview {

namespace {

constexpr int kBottomRow = 410;
constexpr int kLowestPointRow = 444;

// Rounds to the 48-bit real format, so the axis steps and the running position below accumulate in
// that precision and not in long double.
double r48(long double v)
{
    return ddc::roundToReal48(static_cast<double>(checked::result(v)));
}

} // namespace

std::int32_t drawingDivisor(const PictureSlot& slot)
{
    // With positive numbers the quotient is 0 once the zoom factor exceeds the divisor, as in 160
    // div 200; the 1 returned instead keeps valueToRow from dividing by zero.
    const std::int32_t e = checked::div<std::int32_t>(slot.ValueDivisor, slot.ZoomYFactor);
    return e == 0 ? 1 : e;
}

// Example with abscissa row 245, e = 160 and BottomValue 0: below is 165 x 160 = 26400. Value 0
// gives d = -26400, quotient -165 and row 410; value 16000 gives d = -10400, quotient -65 and row
// 310.
std::int32_t valueToRow(const PictureSlot& slot, std::int32_t v)
{
    using namespace checked;
    const std::int32_t e = drawingDivisor(slot);
    const std::int32_t a = slot.AbscissaPosition;
    const std::int32_t below = mul<std::int32_t>(sub<std::int32_t>(kBottomRow, a), e);
    const std::int32_t d = sub<std::int32_t>(sub<std::int32_t>(v, slot.BottomValue), below);
    return sub<std::int32_t>(a, div<std::int32_t>(d, e));
}

void PlotCurvePoint(GraphCanvas& canvas, const PictureSlot& slot, int x, std::int32_t v, TColor colour)
{
    const std::int32_t y = valueToRow(slot, v);
    // Rows are tested before the bold pixel is added, so that pixel can reach row 445. There is no
    // lower limit for x here; the callers start at column 1.
    if (y < 1 || y > kLowestPointRow || x > kPlotColumns)
        return;
    canvas.setPixel(x + kValueAxisColumn, y, colour);
    if (slot.BoldCurves)
        canvas.setPixel(x + kValueAxisColumn, y + 1, colour);
}

// lineTo leaves out its end pixel, and the next segment starts exactly there, so chained segments
// join without a gap. Unlike points, segments are not limited to rows 1..444; only the canvas
// clips them.
void PlotCurveSegment(GraphCanvas& canvas, const PictureSlot& slot, int x, std::int32_t va, std::int32_t vb)
{
    const std::int32_t ya = valueToRow(slot, va);
    const std::int32_t yb = valueToRow(slot, vb);
    canvas.moveTo(x + kValueAxisColumn, ya);
    canvas.lineTo(x + kValueAxisColumn + 1, yb);
    if (slot.BoldCurves) {
        canvas.moveTo(x + kValueAxisColumn, checked::add<std::int32_t>(ya, 1));
        canvas.lineTo(x + kValueAxisColumn + 1, checked::add<std::int32_t>(yb, 1));
    }
}

std::array<ValueAxisTick, 5> valueAxisTicks(const PictureSlot& slot)
{
    std::array<ValueAxisTick, 5> ticks;
    const long long a = slot.AbscissaPosition;
    const long long divisor = slot.ValueDivisor;
    // The row formula below divides with the plain operator, so a zero divisor has to be caught
    // here.
    if (divisor == 0)
        raise(ArithmeticFault::IntDivByZero);
    for (int i = 0; i <= 4; ++i) {
        ValueAxisTick& t = ticks[static_cast<std::size_t>(i)];
        // The integer division finds how many 100-row steps fit above the abscissa. Row 245 gives
        // 2, so the factors run 2, 1, 0, -1, -2; with divisor 160 the values are 32, 16, 0, -16,
        // -32 on rows 45, 145, 245, 345, 445.
        const long double raw = static_cast<long double>((a - 10) / 100 - i) * static_cast<long double>(divisor) / 10.0L;
        t.value = checked::round(raw);
        // The row follows from the rounded value, so the tick stands where its label is true. With
        // divisor 16 and abscissa row 445 the top value 6.4 becomes 6 and moves from row 45 to row
        // 70.
        t.row = t.value * -1000 / divisor + a;
        if (t.value > -999)
            t.label = QString::number(t.value).left(4);
        t.shown = t.row >= kFirstAbscissaRow && t.row <= kLastAbscissaRow;
        // Right-aligns the label at 8 pixels per character: "32" starts at 17, "-32" at 9. The cut
        // to four characters keeps this at 1 or more.
        t.labelX = (4 - static_cast<int>(t.label.size())) * 8 + 1;
        t.labelY = static_cast<int>(t.row) - 10;
    }
    return ticks;
}

std::vector<SampleAxisTick> sampleAxisTicks(const PictureSlot& slot)
{
    std::vector<SampleAxisTick> ticks;
    // Without an x curve the axis is scaled by XSpan; otherwise the scale comes from AxisRange,
    // where StepWidth 1 halves both the column width and the tick distance.
    const bool course = slot.XCurveName == kEmptyCurveName;
    const long double first = slot.FirstSample;
    double dx, step, x;
    if (course) {
        dx = r48(checked::div<long double>(slot.XSpan, 600.0L));
        step = r48(static_cast<long double>(checked::trunc(checked::div<long double>(slot.XSpan, 6.0L))));
        // Starts one column early because the loop adds dx before it looks at x.
        x = r48(dx * (first - 1) + 1 - dx);
    } else {
        const AxisRangeRecord& r = slot.AxisRange;
        dx = r48(static_cast<long double>(r.RangeFactor) / 2 * slot.StepWidth);
        step = r48(static_cast<long double>(r.RangeEnd) / 12000.0L * slot.StepWidth);
        x = r48(dx * (first - 1) + static_cast<long double>(r.RangeFirst) / 1000.0L - dx);
    }
    long long n = checked::trunc(checked::div<long double>(x, step)) + 1;
    const int a = slot.AbscissaPosition;
    for (int c = kFirstPlotColumn; c <= kLastPlotColumn; ++c) {
        x = r48(static_cast<long double>(x) + dx);
        const long double mark = static_cast<long double>(n) * step;
        // Takes the first column less than dx away from the mark. With XSpan 1200 and FirstSample
        // 1, dx is 2 and step 200, so mark 200 is met at x = 199 on column 140.
        if (!(mark - dx < x && x < mark + dx))
            continue;
        // Moving on to the next mark at once keeps the neighbouring column, also within dx, from
        // getting a second tick.
        ++n;
        SampleAxisTick t;
        t.column = c;
        t.label = course ? QString::number(checked::trunc(x)) : ddc::FloatToStrF(x, ddc::FloatFormat::Fixed, 7, 3);
        const bool last = c > 500;
        if (last)
            t.label = capped(t.label + slot.XAxisLabel, 18);
        t.labelDrawn = c > 50;
        t.labelX = c - (static_cast<int>(t.label.size()) + 2) * 2;
        t.labelY = a + 4;
        ticks.push_back(t);
        if (last)
            break;
    }
    return ticks;
}

void yAxisLabelPosition(const PictureSlot& slot, int& x, int& y)
{
    if (slot.AbscissaPosition == kLastAbscissaRow) {
        x = 40;
        y = 455;
    } else {
        x = 50;
        y = 40;
    }
}

void DrawGraphFrame(GraphCanvas& canvas, const PictureSlot& slot)
{
    canvas.setPenWidth(1);
    canvas.setPenColor(clWhite);
    canvas.setBrushClear(false);
    canvas.setBrushColor(clWhite);
    // White pen and white brush over the full size clear the picture, which also drops the texts
    // recorded so far.
    canvas.rectangle(0, 0, canvas.width(), canvas.height());
    canvas.setPenColor(clBlack);
    // The value axis, one or two pixels wide: the abscissa rows 45..445 widened by 5.
    canvas.rectangle(40, 40, slot.BoldCurves ? 42 : 41, 450);
    canvas.setFontColor(clBlack);
    for (const ValueAxisTick& t : valueAxisTicks(slot)) {
        if (!t.shown)
            continue;
        canvas.textOut(t.labelX, t.labelY, t.label);
        // Covers columns 38..41, since the end pixel is not drawn.
        canvas.moveTo(38, static_cast<int>(t.row));
        canvas.lineTo(42, static_cast<int>(t.row));
    }
    DrawGraphAxes(canvas, slot);
}

// Sets no pen or font itself; DrawGraphFrame has made both black before it calls this.
void DrawGraphAxes(GraphCanvas& canvas, const PictureSlot& slot)
{
    const int a = slot.AbscissaPosition;
    canvas.moveTo(40, a);
    canvas.lineTo(640, a);
    for (const SampleAxisTick& t : sampleAxisTicks(slot)) {
        canvas.moveTo(t.column, a + 2);
        canvas.lineTo(t.column, a - 2);
        if (t.labelDrawn)
            canvas.textOut(t.labelX, t.labelY, t.label);
    }
    int x = 0, y = 0;
    yAxisLabelPosition(slot, x, y);
    canvas.textOut(x, y, slot.YAxisLabel);
}

void DrawSlotCurves(GraphCanvas& canvas, const PictureSlot& slot, int variant, const SampleBlock* zoomCopy)
{
    const bool curveWindow = zoomCopy == nullptr;
    if (curveWindow)
        DrawGraphFrame(canvas, slot);
    const SampleBlock* source = curveWindow ? slot.ShownData.get() : zoomCopy;
    if (!source)
        raise(ArithmeticFault::Range);
    const int count = static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
    for (int i = 1; i <= count; ++i) {
        const TColor colour = slot.CurveColours[static_cast<std::size_t>(i - 1)];
        const int k = slot.CurveList[static_cast<std::size_t>(i - 1)].Curve;
        canvas.setPenColor(colour);
        // A zoom window takes the other branch whatever the variant, so its copy is read at every
        // second sample.
        if (variant == kDrawStretched && curveWindow) {
            for (int j = 1; j <= kPlotColumns; ++j) {
                // Column j shows sample FirstSample + j - 1; a FirstSample of at most 600 keeps
                // the last one at 1199.
                const int s = checked::add<int>(slot.FirstSample, j - 1);
                if (!slot.ConnectPoints)
                    PlotCurvePoint(canvas, slot, j, source->at(s, k), colour);
                else if (j > 1)
                    PlotCurveSegment(canvas, slot, j - 1, source->at(s - 1, k), source->at(s, k));
            }
        } else {
            for (int j = 1; j <= kMaxSamples - 1; j += 2) {
                // Odd samples 1, 3, .. 1199 go to columns 1, 2, .. 600; a segment therefore joins
                // samples j - 2 and j.
                const int h = (j + 1) / 2;
                if (!slot.ConnectPoints)
                    PlotCurvePoint(canvas, slot, h, source->at(j, k), colour);
                else if (h > 1)
                    PlotCurveSegment(canvas, slot, h - 1, source->at(j - 2, k), source->at(j, k));
            }
        }
    }
}

void ShowSampleRange(GraphCanvas& canvas, CurveStore& store, int first, int last)
{
    PictureSlot& slot = store.current();
    canvas.setFontColor(clBlack);
    DrawGraphFrame(canvas, slot);
    if (!slot.ShownData || !slot.ReadData)
        raise(ArithmeticFault::Range);
    SampleBlock& shown = *slot.ShownData;
    const SampleBlock& read = *slot.ReadData;
    const int n = checked::sub<int>(last, first);
    const int count = static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
    for (int i = 1; i <= count; ++i) {
        const TColor colour = slot.CurveColours[static_cast<std::size_t>(i - 1)];
        const int k = slot.CurveList[static_cast<std::size_t>(i - 1)].Curve;
        if (store.PictureLoaded) {
            for (int s = 1; s <= n; ++s)
                shown.at(s, k) = read.at(first + s - 1, k);
        } else {
            // Shifting within one block works in ascending order because, with first at least 1,
            // the source never lies before the target. For 201..801, samples 201..800 move to
            // 1..600 and 601..1200 become 0.
            for (int s = 1; s <= n; ++s)
                shown.at(s, k) = shown.at(first + s - 1, k);
            for (int s = n + 1; s <= kMaxSamples; ++s)
                shown.at(s, k) = 0;
        }
        for (int s = 1; s <= kMaxSamples - 1; s += 2)
            PlotCurvePoint(canvas, slot, (s + 1) / 2, shown.at(s, k), colour);
    }
    // Cleared only after the loop, since each curve reads the flag to choose its source.
    store.PictureLoaded = false;
}

} // namespace qvxview
