/*
 * Holds the state and rules of one dialog with two forms, chosen in FormActivate from the slot's
 * GraphMode: a compression factor, or the magnification and abscissa row of the value axis. In the
 * axis form FormActivate saves the slot's values, the click handlers keep lists, fields and focus
 * in step, and FormCloseQuery checks the input and writes it to the slot. cancel restores the
 * saved values, and FormClose stores the list choices for the next opening. In any other mode the
 * slot is left alone.
 */
#include "qvxview/curves/magnification.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphmode.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qvxview {

namespace {

const QStringList kMagnificationItems = {
    QStringLiteral("frei (0.01 .. 80)"), QStringLiteral("0.25"), QStringLiteral("1.0"), QStringLiteral("4.0"),
    QStringLiteral("8.0"), QStringLiteral("16.0"), QStringLiteral("32.0"), QStringLiteral("80.0"),
};
// Runs parallel to kMagnificationItems; entry 0 only holds the place of "frei", whose number comes
// from the edit field.
constexpr std::array<long double, 8> kMagnifications = {0, 0.25L, 1.0L, 4.0L, 8.0L, 16.0L, 32.0L, 80.0L};

const QStringList kAbscissaItems = {
    QStringLiteral("frei (45...445)"), QStringLiteral("oben(45)"), QStringLiteral("hoch (145)"),
    QStringLiteral("mitte (245)"), QStringLiteral("tief(345)"), QStringLiteral("unten (445)"),
};
// Parallel to kAbscissaItems in the same way, with entry 0 for the typed row.
constexpr std::array<std::int32_t, 6> kAbscissaRows = {0, 45, 145, 245, 345, 445};

const QStringList kCompressItems = {
    QStringLiteral("Faktor 2"), QStringLiteral("Faktor 3"), QStringLiteral("Faktor 4"), QStringLiteral("Faktor 5"),
};

constexpr long double kSmallestMagnification = 0.01L;
constexpr long double kLargestMagnification = 80.0L;

// Turns an index outside the list, such as one stored in the slot, into -1, meaning nothing is
// chosen; FormCloseQuery then asks for a choice.
int listIndex(int index, const QStringList& items)
{
    return index >= 0 && index < items.size() ? index : -1;
}

void notice(const QString& text)
{
    ddc::showMessage(text, ddc::MsgIcon::Information);
}

} // namespace

// Truncates to whole units: 1.0 gives 160, 32 gives 5, and 3 gives 53. The caller has to rule out
// zero first, as FormCloseQuery does with its bounds.
std::int32_t divisorOfMagnification(long double m)
{
    return checked::narrow<std::int32_t>(checked::trunc(checked::div<long double>(160.0L, m)));
}

MagnificationDialogModel::MagnificationDialogModel(CurveStore& store, MagnificationMemory& memory)
    : group1Items(kMagnificationItems), group2Items(kAbscissaItems), store_(store), memory_(memory)
{
}

QString MagnificationDialogModel::freeMagnificationText() const
{
    return ddc::FloatToStrF(memory_.FreeMagnification, ddc::FloatFormat::Fixed, 7, 3);
}

void MagnificationDialogModel::fieldsShown(bool shown)
{
    height = shown ? kHeightWithFields : kHeightWithoutFields;
}

void MagnificationDialogModel::FormActivate()
{
    PictureSlot& s = slot();
    compress_ = s.GraphMode == kGraphModeCompress;
    xAxis_ = s.GraphMode == kGraphModeXAxis;
    if (compress_) {
        helpContext = 17;
        group1Items = kCompressItems;
        group1Index = 0;
        caption = QStringLiteral("Kurven komprimieren");
        // Matches the preselected first item, "Faktor 2".
        store_.CompressChoice = 2;
        group2Visible = false;
        label3Visible = false;
        label2 = QStringLiteral("Compressfaktor");
        width = 272;
        height = 280;
        buttonsLeft = 164;
        return;
    }
    if (!xAxis_)
        return;
    helpContext = 701;
    // Kept for cancel, because FormCloseQuery writes into the slot before all its checks are done.
    memory_.SavedDivisor = s.ValueDivisor;
    memory_.SavedAbscissa = s.AbscissaPosition;
    // A divisor of 0 or below (a damaged settings file) has no magnification: the dialog opens on
    // "frei" with an empty field.
    const bool divisorUsable = s.ValueDivisor > 0;
    // Derived from the truncated divisor, so a typed 3 comes back as 160 / 53, shown as 3.019.
    if (divisorUsable)
        memory_.FreeMagnification =
            ddc::roundToReal48(static_cast<double>(checked::div<long double>(160.0L, s.ValueDivisor)));
    group1Index = divisorUsable ? listIndex(s.DivisorIndex, group1Items) : 0;
    group2Index = listIndex(s.AbscissaIndex, group2Items);
    // Both edit fields share one height, so the form shrinks only when neither group is on "frei".
    // The branches below enlarge it again as needed, and with both on "frei" the second field ends
    // up with the focus.
    if (group1Index != 0 && group2Index != 0)
        fieldsShown(false);
    if (group1Index == 0) {
        edit1Text = divisorUsable ? freeMagnificationText() : QString();
        edit1Enabled = true;
        fieldsShown(true);
        focus = Field::Edit1;
    } else {
        edit1Enabled = false;
    }
    if (group2Index == 0) {
        edit2Text = QString::number(s.AbscissaPosition);
        edit2Enabled = true;
        fieldsShown(true);
        focus = Field::Edit2;
    } else {
        edit2Enabled = false;
    }
}

void MagnificationDialogModel::RadioGroup1Click(int index)
{
    // The group takes the click in either form; only "xachse" has a field to go with it.
    group1Index = listIndex(index, group1Items);
    if (!xAxis_)
        return;
    if (group1Index == 0) {
        // Offers the last magnification in memory, which may come from a preset accepted earlier.
        edit1Text = freeMagnificationText();
        fieldsShown(true);
        edit1Enabled = true;
        focus = Field::Edit1;
    } else if (group1Index > 0) {
        // The other group may still need its field, so the height stays while that one is on
        // "frei".
        if (group2Index != 0)
            fieldsShown(false);
        edit1Text = group1Items[group1Index];
        edit1Enabled = false;
        // The field has just been disabled and cannot keep the focus.
        if (focus == Field::Edit1)
            focus = Field::None;
    }
}

void MagnificationDialogModel::RadioGroup2Click(int index)
{
    group2Index = listIndex(index, group2Items);
    if (group2Index == 0) {
        // Starts from the lowest permitted row, not from the slot's current one.
        edit2Text = QStringLiteral("445");
        fieldsShown(true);
        edit2Enabled = true;
        focus = Field::Edit2;
    } else if (group2Index > 0) {
        if (group1Index != 0)
            fieldsShown(false);
        edit2Text = group2Items[group2Index];
        edit2Enabled = false;
        if (focus == Field::Edit2)
            focus = Field::None;
    }
}

bool MagnificationDialogModel::FormCloseQuery(bool ok)
{
    // Closing without OK needs no valid input.
    if (!ok)
        return true;
    if (compress_) {
        // List positions 0..3 stand for factors 2..5; no selection counts as position 0 and gives
        // 2.
        store_.CompressChoice = static_cast<std::uint8_t>(std::max(group1Index, 0) + 2);
        return true;
    }
    if (!xAxis_)
        return true;
    PictureSlot& s = slot();
    long double m = 0;
    if (group1Index == 0) {
        if (!ddc::parseReal(edit1Text, m)) {
            notice(kInvalidValueText);
            focus = Field::Edit1;
            return false;
        }
        memory_.FreeMagnification = ddc::roundToReal48(m);
    } else if (group1Index > 0) {
        m = kMagnifications[static_cast<std::size_t>(group1Index)];
        memory_.FreeMagnification = static_cast<double>(m);
    } else {
        notice(kChooseMagnificationText);
        return false;
    }
    // The bounds and the divisor come from the number as typed, so 0.01 is allowed and gives
    // 16000; its 48-bit copy lies a little below 0.01.
    if (m > kLargestMagnification || m < kSmallestMagnification) {
        notice(kInvalidValueText);
        focus = Field::Edit1;
        return false;
    }
    // The bounds above guarantee a divisor between 2 and 16000.
    s.ValueDivisor = divisorOfMagnification(m);
    if (group2Index == 0) {
        long long row = 0;
        // The number is tested against the 32-bit range before the cast, so a huge entry is
        // refused and cannot wrap into a permitted row.
        if (!ddc::parseInteger(edit2Text, row) || row < std::numeric_limits<std::int32_t>::min() ||
            row > std::numeric_limits<std::int32_t>::max()) {
            notice(kInvalidValueText);
            focus = Field::Edit2;
            return false;
        }
        s.AbscissaPosition = static_cast<std::int32_t>(row);
    } else if (group2Index > 0) {
        s.AbscissaPosition = kAbscissaRows[static_cast<std::size_t>(group2Index)];
    } else {
        notice(kChooseAbscissaText);
        return false;
    }
    // Tests the row after it is stored. When it is refused, the slot keeps it, along with the new
    // divisor, until a corrected entry replaces it or cancel restores the old values.
    if (s.AbscissaPosition < 45 || s.AbscissaPosition > 445) {
        notice(kInvalidValueText);
        focus = Field::Edit2;
        return false;
    }
    return true;
}

void MagnificationDialogModel::cancel()
{
    if (!xAxis_)
        return;
    PictureSlot& s = slot();
    s.AbscissaPosition = memory_.SavedAbscissa;
    s.ValueDivisor = memory_.SavedDivisor;
}

// Stores the list positions beside the values, so FormActivate can reopen on the same preset even
// though a divisor alone does not tell a preset from a typed number.
void MagnificationDialogModel::FormClose()
{
    if (!xAxis_)
        return;
    PictureSlot& s = slot();
    s.DivisorIndex = static_cast<std::int16_t>(group1Index);
    s.AbscissaIndex = static_cast<std::int16_t>(group2Index);
}

} // namespace qvxview
