#pragma once
// The evaluation program's arithmetic rules and the error that ends a command.
//
// Integer arithmetic and array indexes are range-checked; floating-point operations stop on an
// invalid operation, a division by zero and an overflow. A violation raises ArithmeticError with
// the German text the user sees; every command runs inside runCommand, which catches it (and the
// file and number errors of the shared readers), shows the text in an error box and ends the
// command. What the command changed before the error stays changed.

#include "common/dialogs.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace qvxview {

/// An error that ends the current command with a message box.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& text, ddc::MsgIcon icon = ddc::MsgIcon::Error);
    const QString& text() const { return text_; }
    ddc::MsgIcon icon() const { return icon_; }

private:
    QString text_;
    ddc::MsgIcon icon_;
};

enum class ArithmeticFault {
    Range,          // "Bereichsüberschreitung": an integer or an index outside its range
    IntOverflow,    // "Integerüberlauf"
    IntDivByZero,   // "Division durch Null"
    InvalidOp,      // "Ungültige Gleitkommaoperation"
    ZeroDivide,     // "Gleitkommadivision durch Null"
    Overflow,       // "Gleitkommaüberlauf"
};

QString arithmeticFaultText(ArithmeticFault f);

class ArithmeticError : public CommandError {
public:
    explicit ArithmeticError(ArithmeticFault f) : CommandError(arithmeticFaultText(f)), fault_(f) {}
    ArithmeticFault fault() const { return fault_; }

private:
    ArithmeticFault fault_;
};

[[noreturn]] void raise(ArithmeticFault f);

/// Runs one command. A CommandError, a number error of the shared helpers (range, 48-bit real),
/// a damaged record (RecordError) or a failed allocation ends it with an error box showing the
/// German text; returns false then, true when the command ran through.
bool runCommand(const std::function<void()>& command);

namespace checked {

/// v narrowed to T; Range when it does not fit.
template <class T>
T narrow(long long v)
{
    static_assert(std::is_integral_v<T>);
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        raise(ArithmeticFault::Range);
    return static_cast<T>(v);
}

/// An index checked against lo..hi (both included); returns it.
inline long long index(long long i, long long lo, long long hi)
{
    if (i < lo || i > hi)
        raise(ArithmeticFault::Range);
    return i;
}

/// A floating-point result: not-a-number is an invalid operation, an infinity an overflow.
template <class F>
F result(F v)
{
    static_assert(std::is_floating_point_v<F>);
    if (std::isnan(v))
        raise(ArithmeticFault::InvalidOp);
    if (std::isinf(v))
        raise(ArithmeticFault::Overflow);
    return v;
}

// The operations below work on integers and on floating-point values alike; call them qualified
// (checked::div), the C library has functions of similar names.

/// a + b: an integer sum beyond T is an overflow; a floating-point one must stay finite.
template <class T>
T add(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return result<T>(a + b);
    } else {
        T r;
        if (__builtin_add_overflow(a, b, &r))
            raise(ArithmeticFault::IntOverflow);
        return r;
    }
}

template <class T>
T sub(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return result<T>(a - b);
    } else {
        T r;
        if (__builtin_sub_overflow(a, b, &r))
            raise(ArithmeticFault::IntOverflow);
        return r;
    }
}

template <class T>
T mul(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return result<T>(a * b);
    } else {
        T r;
        if (__builtin_mul_overflow(a, b, &r))
            raise(ArithmeticFault::IntOverflow);
        return r;
    }
}

/// a / b. Integers: toward zero, a zero divisor "Division durch Null". Floating point: 0 / 0 is an
/// invalid operation, any other division by zero "Gleitkommadivision durch Null".
template <class T>
T div(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (b == 0) {
            if (a == 0 || std::isnan(a))
                raise(ArithmeticFault::InvalidOp);
            raise(ArithmeticFault::ZeroDivide);
        }
        return result<T>(a / b);
    } else {
        if (b == 0)
            raise(ArithmeticFault::IntDivByZero);
        if constexpr (std::is_signed_v<T>)
            if (a == std::numeric_limits<T>::min() && b == -1)
                raise(ArithmeticFault::IntOverflow);
        return static_cast<T>(a / b);
    }
}

/// Integer remainder with the sign of the dividend.
template <class T>
T mod(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    if (b == 0)
        raise(ArithmeticFault::IntDivByZero);
    if constexpr (std::is_signed_v<T>)
        if (b == -1)
            return 0;
    return static_cast<T>(a % b);
}

/// Natural logarithm: 0 gives a division by zero, a negative value an invalid operation.
template <class F>
F ln(F x)
{
    static_assert(std::is_floating_point_v<F>);
    if (x == 0)
        raise(ArithmeticFault::ZeroDivide);
    if (x < 0 || std::isnan(x))
        raise(ArithmeticFault::InvalidOp);
    return result<F>(std::log(x));
}

template <class F>
F exp(F x)
{
    return result<F>(std::exp(result<F>(x)));
}

template <class F>
F sqrt(F x)
{
    if (x < 0 || std::isnan(x))
        raise(ArithmeticFault::InvalidOp);
    return std::sqrt(x);
}

/// Round (ties to even) into signed 64 bits: beyond it an invalid operation.
long long round(long double v);
/// Trunc (toward zero) into signed 64 bits.
long long trunc(long double v);
/// Round into signed 32 bits: beyond them a range error.
std::int32_t round32(long double v);

} // namespace checked

} // namespace qvxview
