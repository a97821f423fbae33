/*
 * Splits an x curve where its direction turns and resamples y over x on an even grid, so that each
 * branch can be drawn like an ordinary curve. prepareScatterSlot copies a source slot into a free
 * one, scatterCurves reads the selection, and buildScatterBranches rewrites that slot's tables in
 * place before DrawScatterBranches plots them. Building and drawing work on the store's current
 * slot, so CurrentSlot must already name the scatter slot. A build uses up its input, because the
 * branches overwrite the first columns of ReadData as well as ShownData.
 */
#include "qvxview/curves/scatterdisplay.h"

#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphdrawing.h"

#include <algorithm>
#include <vector>

namespace qvxview {

namespace {

// Neighbouring groups overlap by three samples, so each half is compared with the next one. The
// last group covers samples 1192..1197.
constexpr int kGroups = 398;        // t = 0..397, samples 3t + 1 .. 3t + 6
constexpr int kLastBorder = 1199;
constexpr int kBorderDistance = 5;  // a new border lies more than 5 samples after the last

// The grid value and its step pass through here after each calculation, so repeated additions
// carry the rounding of a 48-bit real, not that of a double.
double held48(long double v)
{
    return ddc::roundToReal48(static_cast<double>(checked::result(v)));
}

// A slot without sample blocks raises a range fault here instead of dereferencing null. The
// reference lasts only as long as the slot keeps its block.
SampleBlock& blockOf(const std::unique_ptr<SampleBlock>& b)
{
    if (!b)
        raise(ArithmeticFault::Range);
    return *b;
}

// The grid of the branches: 1200 positions of up to 7 branches, 0 where a branch does not reach.
class Grid {
public:
    Grid() : w_(static_cast<std::size_t>(kMaxSamples) * kMaxScatterBranches, 0) {}
    std::int32_t& at(int n, int b)
    {
        checked::index(n, 1, kMaxSamples);
        checked::index(b, 1, kMaxScatterBranches);
        // The branches of one position lie side by side: position 2 of branch 3 is element 1 * 7 +
        // 2 = 9.
        return w_[static_cast<std::size_t>(n - 1) * kMaxScatterBranches + static_cast<std::size_t>(b - 1)];
    }

private:
    std::vector<std::int32_t> w_;
};

} // namespace

ScatterBranchTable findScatterBranches(const SampleBlock& shown, int threshold)
{
    using namespace checked;
    ScatterBranchTable table;
    table.threshold = threshold;
    table.borders.fill(0);
    table.borders[0] = 1;
    int k = 1;
    std::int32_t sp = 0;
    const std::int32_t th = threshold;
    for (int t = 0; t < kGroups; ++t) {
        const int base = 3 * t;
        bool zero = false;
        for (int s = base + 1; s <= base + 6; ++s)
            if (shown.at(s, 1) == 0 && shown.at(s, 2) == 0)
                zero = true;
        // A skipped group leaves sp alone, so the direction before a gap is still compared with
        // the one after it.
        if (zero)
            continue;
        // The comparisons are strict, so among equal samples the first one becomes the turning
        // point.
        int iMax = base + 1, iMin = base + 1;
        for (int s = base + 2; s <= base + 6; ++s) {
            if (shown.at(s, 1) > shown.at(iMax, 1))
                iMax = s;
            if (shown.at(s, 1) < shown.at(iMin, 1))
                iMin = s;
        }
        auto sum3 = [&](int from) {
            return add<std::int32_t>(add<std::int32_t>(shown.at(from, 1), shown.at(from + 1, 1)), shown.at(from + 2, 1));
        };
        // With threshold 10, samples 4..9 = 10 20 30 40 45 50 give d = 135 - 60 = 75. The next
        // group, 7..12 = 40 45 50 44 36 30, gives 110 - 135 = -25: a reversal, with the border at
        // its maximum, sample 9.
        const std::int32_t d = sub<std::int32_t>(sum3(base + 4), sum3(base + 1));
        const int p = d < 0 ? iMax : (d > 0 ? iMin : 0);
        if ((sp > th && d < -th) || (sp < -th && d > th)) {
            // After border 1 the next can be sample 7 at the earliest. A refused border is not
            // tried again, since sp takes the new direction all the same.
            if (k < kMaxScatterBranches && p > table.border(k) + kBorderDistance) {
                ++k;
                table.borders[static_cast<std::size_t>(k - 1)] = p;
            }
        }
        // Groups within the threshold do not touch sp, so a slow turn or a plateau still counts as
        // a reversal once x clearly moves the other way.
        if (d > th || d < -th)
            sp = d;
    }
    // k is at most 7, so the closing border fits the eighth and last element.
    table.borders[static_cast<std::size_t>(k)] = kLastBorder;
    table.count = k;
    return table;
}

ScatterBranchTable buildScatterBranches(CurveStore& store, int first, int last, int xCurve, int yCurve)
{
    using namespace checked;
    PictureSlot& slot = store.current();
    SampleBlock& shown = blockOf(slot.ShownData);
    SampleBlock& read = blockOf(slot.ReadData);
    const int rows = sub<int>(last, first);
    // Checked up front because the curve numbers also index CurveNames directly.
    index(xCurve, 1, kMaxCurves);
    index(yCurve, 1, kMaxCurves);
    for (int s = 1; s <= rows; ++s) {
        shown.at(s, 1) = read.at(first + s - 1, xCurve);
        shown.at(s, 2) = read.at(first + s - 1, yCurve);
    }
    slot.CurveNames[0] = slot.CurveNames[static_cast<std::size_t>(xCurve - 1)];

    AxisRangeRecord& range = slot.AxisRange;
    range.RangeFirst = range.RangeLast = shown.at(1, 1);
    for (int s = 1; s <= kMaxSamples; ++s) {
        range.RangeLast = std::max(range.RangeLast, shown.at(s, 1));
        range.RangeFirst = std::min(range.RangeFirst, shown.at(s, 1));
    }
    range.RangeEnd = sub<std::int32_t>(range.RangeLast, range.RangeFirst);
    // A RangeEnd of 600000 gives RangeFactor 1, a grid step gs of 500 and a branch threshold of
    // 600.
    range.RangeFactor = held48(static_cast<long double>(range.RangeEnd) / 600000.0L);
    const double gs = held48(static_cast<long double>(range.RangeFactor) * 500.0L);
    slot.ZoomFirstSample = range.RangeFirst;
    slot.ZoomLastSample = range.RangeLast;

    const ScatterBranchTable table = findScatterBranches(shown, range.RangeEnd / 1000);

    slot.CurveCount = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        slot.CurveNames[i] = kEmptyCurveName;
        slot.CurveList[i].Name = kEmptyCurveName;
    }

    auto x = [&](int s) { return shown.at(s, 1); };
    auto y = [&](int s) { return shown.at(s, 2); };
    // The branches gather here because columns 1 and 2 of ShownData remain the x and y source
    // until the last branch is done.
    Grid w;
    // The grid runs from the end the first branch starts at: the bottom for a rising branch, the
    // top for a falling one.
    const bool fallingFirst = x(table.border(2)) < x(table.border(1));
    // Both starts lie one outside the grid, since n moves before a value is stored: the first
    // store goes to 1200 or to 1.
    int n = fallingFirst ? kMaxSamples + 1 : 0;
    double g = fallingFirst ? range.RangeLast : range.RangeFirst;
    // The grid value rounded, formed again only when g moves.
    auto row = checked::round(g);
    auto advance = [&](double by) {
        g = held48(static_cast<long double>(g) + by);
        row = checked::round(g);
    };
    for (int b = 1; b <= table.count; ++b) {
        slot.CurveCount = static_cast<std::uint8_t>(slot.CurveCount + 1);
        const QString name = capped(QStringLiteral("Z_") + QString::number(b), 8);
        slot.CurveNames[static_cast<std::size_t>(b - 1)] = name;
        slot.CurveList[static_cast<std::size_t>(b - 1)].Name = name;
        for (int s = table.border(b); s <= table.border(b + 1) - 1; ++s) {
            const std::int32_t x1 = x(s), x2 = x(s + 1), y1 = y(s);
            const std::int32_t dx = sub<std::int32_t>(x2, x1);
            // Without a change in x there is no slope to divide by, and with a zero step the grid
            // value would not move.
            if (dx == 0 || gs <= 0)
                continue;
            // The slope is a whole number, so interpolated values cannot follow a fractional slope
            // exactly.
            const std::int32_t m = div<std::int32_t>(sub<std::int32_t>(y(s + 1), y1), dx);
            auto interpolated = [&] {
                const long double v = (static_cast<long double>(g) - x1) * m;
                return add<std::int32_t>(round32(result(v)), y1);
            };
            if (dx > 0) {
                // From x1 90, y1 10 to x2 200, y2 230 the slope is 2. With g 100 and gs 50 the
                // grid takes 30 at 100 and 130 at 150; then g rounds to x2 and 230 is taken
                // directly from the end sample.
                while (x2 > row && n != kMaxSamples) {
                    if (x2 > row) {
                        ++n;
                        if (n <= kMaxSamples)
                            w.at(n, b) = interpolated();
                        advance(gs);
                    }
                    if (x2 == row && n < kMaxSamples) {
                        ++n;
                        w.at(n, b) = y(s + 1);
                        advance(gs);
                    }
                }
            } else {
                // The mirror image for falling x: n and g both count down, and position 1 ends the
                // run.
                while (x2 < row && n != 1) {
                    if (x2 < row) {
                        --n;
                        if (n > 0)
                            w.at(n, b) = interpolated();
                        advance(-gs);
                    }
                    if (x2 == row && n > 1) {
                        --n;
                        w.at(n, b) = y(s + 1);
                        advance(-gs);
                    }
                }
            }
        }
    }

    for (int b = 1; b <= table.count; ++b) {
        for (int s = 1; s <= rows; ++s) {
            // The grid is read from position first onwards but stored from row 1. Positions a
            // branch did not reach arrive as 0.
            const std::int32_t v = w.at(first + s - 1, b);
            shown.at(s, b) = v;
            read.at(s, b) = v;
        }
    }
    return table;
}

ScatterBranchTable DrawScatterBranches(GraphCanvas& canvas, CurveStore& store, int first, int last, int xCurve, int yCurve)
{
    const ScatterBranchTable table = buildScatterBranches(store, first, last, xCurve, yCurve);
    PictureSlot& slot = store.current();
    DrawGraphFrame(canvas, slot);
    const SampleBlock& shown = blockOf(slot.ShownData);
    const int rows = last - first;
    for (int b = 1; b <= table.count; ++b) {
        const TColor colour = slot.CurveColours[static_cast<std::size_t>(b - 1)];
        // Two samples share one picture column: sample 1 goes to column 1, sample 3 to column 2
        // and sample 1199 to column 600.
        for (int s = 1; s <= rows; s += 2)
            PlotCurvePoint(canvas, slot, (s + 1) / 2, shown.at(s, b), colour);
    }
    store.PictureLoaded = false;
    return table;
}

// Compares with the first row and stops at the first difference. Segments of a constant x have dx
// 0, so buildScatterBranches could not interpolate across them.
bool scatterAxisHasRange(const PictureSlot& slot, int xCurve)
{
    const SampleBlock& read = blockOf(slot.ReadData);
    checked::index(xCurve, 1, kMaxCurves);
    const std::int32_t v = read.at(1, xCurve);
    for (int s = 2; s <= kMaxSamples; ++s)
        if (read.at(s, xCurve) != v)
            return true;
    return false;
}

QString scatterWithoutRangeText(const QString& xName)
{
    return QStringLiteral("Die Kurve ") + xName +
           QStringLiteral(" hat über das ganze Bild denselben Wert: Über ihr lässt sich keine Streukurve darstellen.");
}

int prepareScatterSlot(CurveStore& store, int sourceSlot)
{
    const int n = store.lowestFreeSlot();
    if (n == 0)
        return 0;
    PictureSlot& source = store.slot(sourceSlot);
    // Fetched before the store is changed, so a source without samples raises while the counters
    // and the current slot are still as they were.
    const SampleBlock& sourceShown = blockOf(source.ShownData);
    store.OpenWindowCount = checked::narrow<std::uint8_t>(store.OpenWindowCount + 1);
    // Must come before store.current() and the reset, neither of which is given a slot number.
    store.CurrentSlot = static_cast<std::uint8_t>(n);
    PictureSlot& slot = store.current();
    slot.InUse = true;
    store.ResetPictureSlot();
    slot.ValueDivisor = source.ValueDivisor;
    slot.AbscissaPosition = source.AbscissaPosition;
    slot.FileName = source.FileName;
    store.DeriveAxisIndices();
    store.ScatterMode = true;
    slot.CurveColours = source.CurveColours;
    slot.allocateSampleBlocks();
    SampleBlock& read = *slot.ReadData;
    for (int j = 1; j <= kMaxCurves; ++j) {
        const auto i = static_cast<std::size_t>(j - 1);
        slot.CurveNames[i] = source.CurveNames[i];
        slot.CurveList[i] = CurveListEntry{static_cast<std::int16_t>(j), source.CurveList[i].Name};
        slot.ColumnSelected[i] = source.ColumnSelected[i];
        // The samples are copied, not shared, so a later build can overwrite this ReadData while
        // the source window keeps its curves.
        for (int s = 1; s <= kMaxSamples; ++s)
            read.at(s, j) = sourceShown.at(s, j);
    }
    return n;
}

void releaseScatterSlot(CurveStore& store, int slot, int sourceSlot)
{
    // The slot to release has to be current for the reset. The source slot becomes current only
    // after the blocks are freed.
    store.CurrentSlot = static_cast<std::uint8_t>(slot);
    PictureSlot& s = store.current();
    store.ResetPictureSlot();
    s.InUse = false;
    s.freeSampleBlocks();
    if (store.OpenWindowCount > 0)
        --store.OpenWindowCount;
    store.CurrentSlot = static_cast<std::uint8_t>(sourceSlot);
}

std::pair<int, int> scatterCurves(const PictureSlot& slot)
{
    const int x = slot.CurrentCurve;
    int y = x;
    // Later matches replace earlier ones: with current curve 3 and curves 1, 3 and 5 selected the
    // result is {3, 5}.
    for (int j = 1; j <= kMaxCurves; ++j)
        if (slot.ColumnSelected[static_cast<std::size_t>(j - 1)] && j != x)
            y = j;
    return {x, y};
}

QString scatterCaption(const QString& fileName, const QString& yName, const QString& xName)
{
    return fileName + QStringLiteral("  ") + yName + QStringLiteral(" über ") + xName;
}

} // namespace qvxview
