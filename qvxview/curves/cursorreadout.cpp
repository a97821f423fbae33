/*
 * Turns a cursor column into a sample number and formats what the curves hold there. A key gives a
 * new column, which may lie outside the plot; ShowCursorValues wraps it, derives the sample from
 * the slot's step width and first sample, and reads the shown data. It also stores the position in
 * the slot, so a call changes state as well as returning text.
 */
#include "qvxview/curves/cursorreadout.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/numerichelpers.h"

namespace qvxview {

namespace {

QString fixed3(long double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 3);
}

} // namespace

// The overshoot is dropped: column 636 plus 11 gives 647, which becomes 41 and not 48.
int wrapCursorColumn(int left)
{
    if (left < kFirstPlotColumn)
        return kLastPlotColumn;
    if (left > kLastPlotColumn)
        return kFirstPlotColumn;
    return left;
}

int cursorColumnAfterKey(int left, CursorKey key, bool ctrlOnly)
{
    switch (key) {
    case CursorKey::Right: return left + (ctrlOnly ? 11 : 1);
    case CursorKey::Left: return left - (ctrlOnly ? 11 : 1);
    case CursorKey::End: return kLastPlotColumn;
    case CursorKey::Home: return kFirstPlotColumn;
    case CursorKey::Other: break;
    }
    return left;
}

CursorKey cursorKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Right: return CursorKey::Right;
    case Qt::Key_Left: return CursorKey::Left;
    case Qt::Key_Home: return CursorKey::Home;
    case Qt::Key_End: return CursorKey::End;
    default: return CursorKey::Other;
    }
}

bool onlyCtrlHeld(Qt::KeyboardModifiers modifiers)
{
    // The mask leaves out the keypad flag, which Qt may set for arrow keys and which would make a
    // plain comparison with Ctrl fail.
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
}

QString spacedBinaryDigits(const QString& digits)
{
    QString field(32, QLatin1Char(' '));
    for (int j = 1; j <= 16 && j <= digits.size(); ++j) {
        // Digit 8 lands on position 15 and digit 9 on 18, which leaves the double blank between
        // the bytes; digit 16 fills position 32.
        const int pos = j <= 8 ? 2 * j - 1 : 2 * j;
        field[pos - 1] = digits[j - 1];
    }
    return field;
}

CursorReadout ShowCursorValues(PictureSlot& slot, int left)
{
    using namespace checked;
    CursorReadout r;
    r.left = wrapCursorColumn(left);
    const int step = slot.StepWidth;
    // Column 41 shows FirstSample. With step 2 and FirstSample 1, column 640 gives 600 * 2 - 2 + 1
    // = 1199.
    const int s = add<int>(sub<int>(mul<int>(r.left - 40, step), step), slot.FirstSample);
    const long double dx = ddc::roundToReal48(static_cast<double>(
        div<long double>(slot.XSpan, step == 2 ? 1200.0L : 600.0L)));
    // CursorX is written before the sample is narrowed and the data is checked, so it stays
    // changed if one of those steps ends the command.
    slot.CursorX = ddc::roundToReal48(static_cast<double>(result<long double>(dx * (s - 1) + 1)));
    long double x;
    // Without an x curve the axis is the sample position scaled by XSpan. Otherwise it runs
    // linearly from RangeFirst: factor 0.5, RangeFirst 2000 and sample 41 give 0.5 * 40 / 2 + 2 =
    // 12.
    if (slot.XCurveName == kEmptyCurveName)
        x = slot.CursorX;
    else
        x = static_cast<long double>(slot.AxisRange.RangeFactor) * (s - 1) / 2 +
            static_cast<long double>(slot.AxisRange.RangeFirst) / 1000.0L;
    slot.CursorSample = narrow<std::int16_t>(s);
    r.sample = s;
    r.xValue = capped(QStringLiteral("X-Wert: ") + fixed3(x).left(10), 18);
    const SampleBlock* shown = slot.ShownData.get();
    if (!shown)
        raise(ArithmeticFault::Range);
    for (int i = 1; i <= kMaxCurves; ++i)
        r.values[static_cast<std::size_t>(i - 1)] = fixed3(static_cast<long double>(shown->at(s, i)) / 1000.0L);
    if (slot.GraphMode == kGraphModeReadout) {
        r.samplePosition = QStringLiteral("X-Position (SCRSPCH): ") + QString::number(s);
        if (slot.ReadoutCurve != 0) {
            const float v = static_cast<float>(static_cast<double>(shown->at(s, slot.ReadoutCurve)) / 1000.0);
            r.binary = capped(QStringLiteral("LG : ") + spacedBinaryDigits(ValueToBinaryText(v)), 41);
        }
    }
    return r;
}

} // namespace qvxview
