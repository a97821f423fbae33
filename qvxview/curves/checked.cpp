/*
 * Carries a command's failure from the arithmetic that detects it to one error box. The checks in
 * the header call raise, the error unwinds through the command's code, and runCommand turns it
 * into German text, shows it and returns false. Code that uses these checks therefore has to run
 * inside runCommand.
 */
#include "qvxview/curves/checked.h"

#include "common/real48.h"
#include "common/records.h"

#include <cstring>
#include <new>

namespace qvxview {

// The base class gets the text as UTF-8 for what(), while the QString copy serves the message box
// without a conversion back.
CommandError::CommandError(const QString& text, ddc::MsgIcon icon)
    : std::runtime_error(text.toStdString()), text_(text), icon_(icon)
{
}

QString arithmeticFaultText(ArithmeticFault f)
{
    switch (f) {
    case ArithmeticFault::Range:
        return QStringLiteral("Bereichsüberschreitung");
    case ArithmeticFault::IntOverflow:
        return QStringLiteral("Integerüberlauf");
    case ArithmeticFault::IntDivByZero:
        return QStringLiteral("Division durch Null");
    case ArithmeticFault::InvalidOp:
        return QStringLiteral("Ungültige Gleitkommaoperation");
    case ArithmeticFault::ZeroDivide:
        return QStringLiteral("Gleitkommadivision durch Null");
    case ArithmeticFault::Overflow:
        return QStringLiteral("Gleitkommaüberlauf");
    }
    return QString();
}

void raise(ArithmeticFault f)
{
    throw ArithmeticError(f);
}

// CommandError must be caught ahead of std::exception, its base, or its own text and icon would
// give way to the internal error wording.
bool runCommand(const std::function<void()>& command)
{
    QString text;
    ddc::MsgIcon icon = ddc::MsgIcon::Error;
    try {
        command();
        return true;
    } catch (const CommandError& e) {
        text = e.text();
        icon = e.icon();
    } catch (const ddc::Real48Error& e) {
        text = QString::fromUtf8(e.what());
    } catch (const std::range_error& e) {
        // The shared rounding helpers raise these two texts; any other range error is one of range.
        const QString invalid = arithmeticFaultText(ArithmeticFault::InvalidOp);
        // The cause is recognised by comparing texts, so rewording InvalidOp in one place would
        // make invalid operations show up as range errors.
        text = QString::fromUtf8(e.what()) == invalid ? invalid : arithmeticFaultText(ArithmeticFault::Range);
    } catch (const ddc::RecordError&) {
        text = QStringLiteral("Lesefehler: Die Datei ist kürzer als erwartet.");
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Zu wenig Arbeitsspeicher.");
    } catch (const std::exception& e) {
        text = QStringLiteral("Interner Fehler: ") + QString::fromUtf8(e.what());
    }
    ddc::dialogs().message({text, QString(), icon, ddc::MsgButton::Ok, 0, 0});
    return false;
}

namespace checked {

long long round(long double v)
{
    try {
        return ddc::pascalRound(v);
    } catch (const std::range_error&) {
        raise(ArithmeticFault::InvalidOp);
    }
}

long long trunc(long double v)
{
    try {
        return ddc::pascalTrunc(v);
    } catch (const std::range_error&) {
        raise(ArithmeticFault::InvalidOp);
    }
}

// Two limits apply in turn: 3e9 fits 64 bits and fails in narrow with Range, while 1e19 already
// fails in round with InvalidOp.
std::int32_t round32(long double v)
{
    return narrow<std::int32_t>(round(v));
}

} // namespace checked

} // namespace qvxview
