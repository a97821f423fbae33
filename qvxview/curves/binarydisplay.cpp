/*
 * Turns one curve into sixteen bit traces, plots them in two panels and reads them back at a
 * cursor column. load() fills the tables high_ and low_ from the slot's shown samples; draw() and
 * readout() then work from those tables. step_, offset_ and zoomed_ together describe the view,
 * and switchView() changes them as a set, so that plotted columns and cursor rows keep matching.
 * load() must come before readout(), which needs a valid curve number.
 */
#include "qvxview/curves/binarydisplay.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/numerichelpers.h"

#include <algorithm>

namespace qvxview {

namespace {

// Traces in each panel; two panels make up the 16 bits of a word.
constexpr int kTraces = 8;
// Pixel rows of value 0 in the two panels; PlotBitSample() counts upwards from them.
constexpr int kUpperBase = 180;
constexpr int kLowerBase = 350;
// Plotting 600 rows from here ends at row 600 + 599 = 1199, still inside the 1200 samples.
constexpr int kHighestZoomOffset = 600;

QString fixed3(long double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 3);
}

// Raises a range fault for a slot without shown data, before the pointer is followed.
const SampleBlock& shownOf(const PictureSlot& slot)
{
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    return *slot.ShownData;
}

QString curveName(const PictureSlot& slot, int curve)
{
    return slot.CurveNames[static_cast<std::size_t>(checked::index(curve, 1, kMaxCurves) - 1)];
}

} // namespace

QString binaryRangeText(const QString& curveName)
{
    return QStringLiteral("Kurve ") + curveName + QStringLiteral(" liegt nicht im zulässigen Wertebereich.");
}

bool CheckBinaryRange(const PictureSlot& slot)
{
    const int curve = static_cast<int>(checked::index(slot.CurrentCurve, 1, kMaxCurves));
    const SampleBlock& shown = shownOf(slot);
    // The first sample out of range ends the search, so the user sees one message however many
    // samples fail.
    for (int s = 1; s <= kMaxSamples; ++s) {
        const std::int32_t v = shown.at(s, curve);
        if (v < kLowestBinaryValue || v > kHighestBinaryValue) {
            ddc::showMessage(binaryRangeText(curveName(slot, curve)), ddc::MsgIcon::Information);
            return false;
        }
    }
    return true;
}

QString binaryDisplayCaption(const QString& fileName, const QString& curveName)
{
    return kBinaryDisplayTitle + QStringLiteral(" [") + fileName + QStringLiteral("] Kurve : ") + curveName;
}

void PlotBitSample(GraphCanvas& canvas, int y0, int x, std::int32_t v, TColor colour, bool bold)
{
    // Screen rows grow downwards, hence the subtraction. A value of 22000 in the upper panel gives
    // 180 - 137 = row 43.
    const int y = y0 - v / 160;
    if (y >= 400 || y <= 0 || x > 600)
        return;
    canvas.setPixel(x + 40, y, colour);
    if (bold)
        canvas.setPixel(x + 40, y + 1, colour);
}

std::vector<BinaryAxisTick> binaryTimeAxisTicks(bool zoomed, int offset, const QString& xAxisLabel)
{
    std::vector<BinaryAxisTick> ticks;
    int m = 0;
    int r = offset;
    if (zoomed) {
        // Offset 250 leaves r = 50 and m = 2, so the first tick lies at 141 - 50 = 91 with the
        // label 300. Column 91 is plot column 51, which shows row 250 + 50 = 300.
        while (r > 100) {
            r -= 100;
            ++m;
        }
    }
    for (int i = 1;; ++i) {
        BinaryAxisTick t;
        int value = 0;
        if (zoomed) {
            t.x = 100 * i + 41 - r;
            value = 100 * i + 100 * m;
        } else {
            t.x = 100 * i + 40;
            value = 200 * i;
        }
        t.label = QString::number(value);
        // This also ends the loop, as x grows by 100 each time. In the overview the fifth tick, at
        // 540, is the last.
        const bool last = t.x > 500;
        if (last)
            t.label += xAxisLabel;
        t.labelDrawn = t.x >= 51;
        // Shifts the text left by its length, 10 pixels for a three-digit label. The axis text is
        // already appended here, so the last label moves further left.
        t.labelX = t.x - (2 * static_cast<int>(t.label.size()) + 4);
        ticks.push_back(t);
        if (last)
            break;
    }
    return ticks;
}

BinaryDisplay::BinaryDisplay()
    : high_(static_cast<std::size_t>(kMaxSamples) * kTraces, 0), low_(static_cast<std::size_t>(kMaxSamples) * kTraces, 0)
{
}

// The table is flat, with the eight traces of a sample side by side: sample 2, trace 3 is element
// 8 + 2 = 10. Both indices count from 1 and are checked before the access.
std::int32_t& BinaryDisplay::cell(std::vector<std::int32_t>& t, int s, int p)
{
    checked::index(s, 1, kMaxSamples);
    checked::index(p, 1, kTraces);
    return t[static_cast<std::size_t>(s - 1) * kTraces + static_cast<std::size_t>(p - 1)];
}

std::int32_t BinaryDisplay::cell(const std::vector<std::int32_t>& t, int s, int p) const
{
    checked::index(s, 1, kMaxSamples);
    checked::index(p, 1, kTraces);
    return t[static_cast<std::size_t>(s - 1) * kTraces + static_cast<std::size_t>(p - 1)];
}

std::int32_t BinaryDisplay::highTrace(int s, int p) const
{
    return cell(high_, s, p);
}

std::int32_t BinaryDisplay::lowTrace(int s, int p) const
{
    return cell(low_, s, p);
}

// The slot's data and the curve number are checked before any member changes, so a refused call
// leaves the previous display intact.
void BinaryDisplay::load(const PictureSlot& slot, int curve)
{
    const SampleBlock& shown = shownOf(slot);
    checked::index(curve, 1, kMaxCurves);
    curve_ = curve;
    step_ = 2;
    zoomed_ = false;
    offset_ = 1;
    // The samples go through a work column of 32-bit floats, then a word each.
    for (int k = 1; k <= kMaxSamples; ++k) {
        const float work = static_cast<float>(shown.at(k, curve));
        const QString t = ValueToBinaryText(static_cast<float>(static_cast<long double>(work) / 1000.0L));
        for (int p = 1; p <= kTraces; ++p) {
            const int highBit = t[p - 1] == QLatin1Char('1') ? 1 : 0;
            const int lowBit = t[kTraces + p - 1] == QLatin1Char('1') ? 1 : 0;
            // Each trace gets its own level, three units apart: trace 1 is 22000 when clear and
            // 23000 when set, trace 8 is 1000 or 2000. readout() reverses this formula, so the two
            // must change together.
            cell(high_, k, p) = (25 - 3 * p + highBit) * 1000;
            cell(low_, k, p) = (25 - 3 * p + lowBit) * 1000;
        }
    }
    for (int p = 1; p <= kTraces; ++p) {
        names_[static_cast<std::size_t>(p - 1)] = QStringLiteral("b") + QString::number(17 - p);
        names_[static_cast<std::size_t>(kTraces + p - 1)] = QStringLiteral("b") + QString::number(9 - p);
    }
}

void BinaryDisplay::draw(GraphCanvas& canvas, const CurveStore& store, const QString& xAxisLabel) const
{
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), clWhite);
    canvas.setPenWidth(1);
    canvas.setPenColor(clBlack);
    canvas.setFontColor(clBlack);
    canvas.setBrushClear(false);
    canvas.setBrushColor(clWhite);
    canvas.moveTo(40, 20);
    canvas.lineTo(40, 365);
    canvas.moveTo(40, 360);
    canvas.lineTo(640, 360);
    for (const BinaryAxisTick& t : binaryTimeAxisTicks(zoomed_, offset_, xAxisLabel)) {
        canvas.moveTo(t.x, 362);
        canvas.lineTo(t.x, 358);
        if (t.labelDrawn)
            canvas.textOut(t.labelX, 364, t.label);
    }
    // Runs from the bottom of each panel upwards, so the names are taken backwards: i = 1 writes
    // b1 and b9. The spacing of 19 rows follows the trace distance of 3000 / 160.
    for (int i = 1; i <= kTraces; ++i) {
        canvas.textOut(10, 351 - 19 * i, names_[static_cast<std::size_t>(16 - i)]);
        canvas.textOut(10, 181 - 19 * i, names_[static_cast<std::size_t>(8 - i)]);
    }
    for (int p = 1; p <= kTraces; ++p) {
        const TColor colour = store.DefaultColours[static_cast<std::size_t>(p - 1)];
        if (!zoomed_) {
            // Only odd rows are plotted, 1 to 1199 in columns 1 to 600; these are the rows
            // readout() names with a step of 2.
            for (int j = 1; j <= kMaxSamples - 1; j += 2) {
                const int x = (j + 1) / 2;
                PlotBitSample(canvas, kUpperBase, x, cell(high_, j, p), colour, bold_);
                PlotBitSample(canvas, kLowerBase, x, cell(low_, j, p), colour, bold_);
            }
        } else {
            for (int x = 1; x <= 600; ++x) {
                // offset_ is at most 600, which keeps the row inside the tables.
                const int row = offset_ + x - 1;
                PlotBitSample(canvas, kUpperBase, x, cell(high_, row, p), colour, bold_);
                PlotBitSample(canvas, kLowerBase, x, cell(low_, row, p), colour, bold_);
            }
        }
    }
}

BinaryReadout BinaryDisplay::readout(const PictureSlot& slot, int left) const
{
    BinaryReadout r;
    r.left = wrapCursorColumn(left);
    // Column 41 is the first plot column. In the overview column 141 gives 100 * 2 + 1 = row 201.
    const int s = (r.left - 41) * step_ + offset_;
    r.row = s;
    r.position = QStringLiteral("X - Position: ") + fixed3(s);
    // The value comes from the slot but the bits come from the tables, so the slot must be the one
    // last loaded for the two to agree.
    r.value = QStringLiteral("ABS (") + curveName(slot, curve_) + QStringLiteral(") : ") +
              fixed3(static_cast<long double>(shownOf(slot).at(s, curve_)) / 1000.0L);
    QString digits(16, QLatin1Char('0'));
    for (int p = 1; p <= kTraces; ++p) {
        // Removing the trace's base level leaves 1 for a set bit and 0 for a clear one: 23 - 22 =
        // 1 for trace 1.
        if (cell(high_, s, p) / 1000 - (25 - 3 * p) == 1)
            digits[p - 1] = QLatin1Char('1');
        if (cell(low_, s, p) / 1000 - (25 - 3 * p) == 1)
            digits[kTraces + p - 1] = QLatin1Char('1');
    }
    r.bits = QStringLiteral("LG : ") + spacedBinaryDigits(digits);
    return r;
}

int BinaryDisplay::switchView(int left)
{
    const int x = wrapCursorColumn(left);
    if (!zoomed_) {
        // The same row as in readout(): column 141 gives 2 * 101 - 1 = 201, and the returned
        // column 41 then shows row 201.
        offset_ = std::min(2 * (x - 40) - 1, kHighestZoomOffset);
        step_ = 1;
        zoomed_ = true;
        return 41;
    }
    // Must be computed before step_ and offset_ are reset. With offset 201, column 41 gives 202,
    // and 202 / 2 + 40 returns to column 141. An even row lands on the column of the odd row
    // before it.
    const int t = (x - 40) * step_ + offset_;
    step_ = 2;
    zoomed_ = false;
    offset_ = 1;
    return t / 2 + 40;
}

} // namespace qvxview
