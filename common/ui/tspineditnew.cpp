/*
 * Enforces the limits of a whole-number spin field when the focus leaves it, not while a value is
 * being typed. The focus-out handler lets QSpinBox finish first, then has the raw text read,
 * stored and corrected against the two limits, with a message for each correction. The inherited
 * range stays the full int range, so the base class never clamps to those limits itself.
 */
#include "common/ui/tspineditnew.h"

#include "common/dialogs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <limits>

namespace ddc {

const QString TSpinEditNew::kBelowMinimumText =
    QStringLiteral("Eingegebener Wert kleiner als zulässiger Minimalwert! Setze Wert auf Minimalwert.");
const QString TSpinEditNew::kAboveMaximumText =
    QStringLiteral("Eingegebener Wert größer als zulässiger Maximalwert! Setze Wert auf Maximalwert.");

TSpinEditNew::TSpinEditNew(QWidget* parent) : QSpinBox(parent)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(c);
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

bool TSpinEditNew::checkLimits()
{
    // A text that is no whole number counts as MinValue.
    bool ok = false;
    // Parsed as 64 bits so that 3000000000 is seen as too large for an int and falls back to min_
    // instead of wrapping to a negative number.
    const long long typed = lineEdit()->text().trimmed().toLongLong(&ok);
    const bool fits = ok && typed >= std::numeric_limits<int>::min() && typed <= std::numeric_limits<int>::max();
    const int v = fits ? static_cast<int>(typed) : min_;
    QSpinBox::setValue(v);
    if (max_ == min_)
        return false;
    if (v < min_) {
        showMessage(kBelowMinimumText, MsgIcon::Warning);
        QSpinBox::setValue(min_);
        return true;
    }
    if (v > max_) {
        showMessage(kAboveMaximumText, MsgIcon::Warning);
        QSpinBox::setValue(max_);
        return true;
    }
    return false;
}

void TSpinEditNew::focusOutEvent(QFocusEvent* e)
{
    QSpinBox::focusOutEvent(e);
    // If the message box causes another focus-out, this ends the nested call before a second
    // message appears.
    if (checking_)
        return;
    checking_ = true;
    const bool changed = checkLimits();
    checking_ = false;
    // Waits for the event loop, because the focus change that led here is still being handled.
    if (changed)
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void TSpinEditNew::keyPressEvent(QKeyEvent* e)
{
    if (e->text() == QStringLiteral(",")) {
        QKeyEvent point(e->type(), Qt::Key_Period, e->modifiers(), QStringLiteral("."), e->isAutoRepeat(), e->count());
        QSpinBox::keyPressEvent(&point);
        return;
    }
    QSpinBox::keyPressEvent(e);
}

} // namespace ddc
