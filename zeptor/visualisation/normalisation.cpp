/*
 * Holds the choices of the normalisation dialog and turns them into the scale and zero line of the
 * time axis it refers to. activate has to run first: it notes the axis values for cancel and
 * derives both items and both edit texts from them. The choose methods then change only the
 * dialog's own state. ok writes to the axis step by step, so a refusal can leave part of the new
 * values there until cancel puts the old ones back.
 */
#include "zeptor/visualisation/normalisation.h"

#include "common/numformat.h"
#include "common/real48.h"

#include <cmath>

namespace zeptor {

namespace {

QString invalidValue()
{
    return QStringLiteral("Ung\u00fcltiger Wert.");
}

QString threeDecimals(double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 3);
}

} // namespace

QStringList NormDialogModel::magnificationItems()
{
    return {QStringLiteral("frei"), QStringLiteral("0.25"), QStringLiteral("1.0"), QStringLiteral("4.0"),
            QStringLiteral("16.0"), QStringLiteral("32.0"), QStringLiteral("80.0")};
}

QStringList NormDialogModel::abscissaItems()
{
    return {QStringLiteral("frei (12...580)"), QStringLiteral("oben (12)"), QStringLiteral("hoch (161)"),
            QStringLiteral("mitte (322)"), QStringLiteral("tief (483)"), QStringLiteral("unten (580)")};
}

// The axis is held by reference and must outlive the model; the zero-line rows are copied.
NormDialogModel::NormDialogModel(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld)
    : achseunten(XAchsenFeld[4]), axis_(axis), feld_(XAchsenFeld)
{
}

// Only ever cuts the height. The callers set fullHeight to true themselves when an item is "frei",
// because its edit must then be visible.
void NormDialogModel::cutWhenBothFixed()
{
    if (magnificationItem > 0 && abscissaItem > 0)
        fullHeight = false;
}

void NormDialogModel::activate()
{
    oldfaktor = axis_.Faktor;
    oldachse = axis_.XAchse;
    // A scale of 0 is divided as 1, which gives 160 instead of a division by zero. A scale of 40
    // gives 4.0.
    vergrfaktor = ddc::roundToReal48(160.0L / (axis_.Faktor == 0 ? 1 : axis_.Faktor));
    // The last fixed item of the scale table (640, 160, 40, 10, 5, 2) and of the zero lines.
    magnificationItem = 0;
    // The table index is also the item number, since item 0 is "frei": a scale of 40 stands at
    // index 3 and selects item 3, "4.0". A scale outside the table leaves 0.
    for (int i = 2; i <= 7; ++i)
        if (FaktorFeld[static_cast<std::size_t>(i - 1)] == axis_.Faktor)
            magnificationItem = i - 1;
    abscissaItem = 0;
    for (int i = 1; i <= 5; ++i)
        if (feld_[static_cast<std::size_t>(i - 1)] == axis_.XAchse)
            abscissaItem = i;
    fullHeight = true;
    cutWhenBothFixed();
    focus = Focus::None;
    if (magnificationItem == 0) {
        magnificationText = threeDecimals(vergrfaktor);
        magnificationEnabled = true;
        fullHeight = true;
        focus = Focus::Magnification;
    } else {
        magnificationText = magnificationItems()[magnificationItem];
        magnificationEnabled = false;
    }
    // Runs after the magnification, so when both values are free the abscissa edit ends up with
    // the focus.
    if (abscissaItem == 0) {
        abscissaText = QString::number(axis_.XAchse);
        abscissaEnabled = true;
        fullHeight = true;
        focus = Focus::Abscissa;
    } else {
        abscissaText = abscissaItems()[abscissaItem];
        abscissaEnabled = false;
    }
}

void NormDialogModel::chooseMagnification(int item)
{
    if (item < 0 || item >= magnificationItems().size())
        return;
    magnificationItem = item;
    if (item == 0) {
        // Shows the value from activate or from the last accepted magnification in ok; choosing a
        // fixed item in between does not change it.
        magnificationText = threeDecimals(vergrfaktor);
        magnificationEnabled = true;
        fullHeight = true;
        focus = Focus::Magnification;
    } else {
        cutWhenBothFixed();
        magnificationText = magnificationItems()[item];
        magnificationEnabled = false;
    }
}

void NormDialogModel::chooseAbscissa(int item)
{
    if (item < 0 || item >= abscissaItems().size())
        return;
    abscissaItem = item;
    if (item == 0) {
        // Free entry starts from 410, not from the current zero line of the axis.
        abscissaText = QStringLiteral("410");
        abscissaEnabled = true;
        fullHeight = true;
        focus = Focus::Abscissa;
    } else {
        cutWhenBothFixed();
        abscissaText = abscissaItems()[item];
        abscissaEnabled = false;
    }
}

std::optional<NormDialogModel::Refusal> NormDialogModel::ok()
{
    // 1. The magnification.
    long double m = 0;
    if (magnificationItem == 0) {
        if (!ddc::parseReal(magnificationText.trimmed(), m))
            return Refusal{invalidValue(), Focus::Magnification};
    } else if (magnificationItem > 0) {
        // The item's text is itself the number, so rewording magnificationItems would change the
        // value taken here.
        ddc::parseReal(magnificationItems()[magnificationItem], m);
    } else {
        return Refusal{QStringLiteral("Vergr\u00f6\u00dferung ausw\u00e4hlen."), Focus::None};
    }
    // 2. Its range, then the scale.
    if (!(m <= 80.0L && m >= 0.25L))
        return Refusal{invalidValue(), Focus::Magnification};
    // The range check bounds the scale between 640 (for 0.25) and 2 (for 80) and keeps the divisor
    // from being 0. The fraction is dropped: 3.0 gives 53.
    vergrfaktor = ddc::roundToReal48(m);
    axis_.Faktor = static_cast<std::int32_t>(std::trunc(160.0L / vergrfaktor));
    // 3. The abscissa.
    if (abscissaItem == 0) {
        long long x = 0;
        // The 32-bit limits are tested before the cast, which could otherwise turn a huge entry
        // into a different number.
        if (!ddc::parseInteger(abscissaText.trimmed(), x) || x < INT32_MIN || x > INT32_MAX)
            return Refusal{invalidValue(), Focus::Abscissa};
        axis_.XAchse = static_cast<std::int32_t>(x);
    } else if (abscissaItem > 0) {
        // The row value counts here, not the number printed in the item's text.
        axis_.XAchse = feld_[static_cast<std::size_t>(abscissaItem - 1)];
    } else {
        return Refusal{QStringLiteral("Abszissenposition ausw\u00e4hlen."), Focus::None};
    }
    // 4. Its range.
    if (axis_.XAchse < 10 || axis_.XAchse > achseunten)
        return Refusal{invalidValue(), Focus::Abscissa};
    return std::nullopt;
}

// Also undoes what a refused ok had already written. Without an earlier activate it would write 0
// to both values.
void NormDialogModel::cancel()
{
    axis_.XAchse = oldachse;
    axis_.Faktor = oldfaktor;
}

} // namespace zeptor
