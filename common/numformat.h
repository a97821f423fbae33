#pragma once
// Number formatting and parsing of all three programs: always with the point as the decimal
// separator, never the locale.
//
// FloatToStrF follows the class library's rules: the value is first rounded to `precision`
// significant decimal digits (ties away from zero, on the exact binary value), then laid out.
//  - General: fixed notation when the value has at most `precision` digits before the point and
//    is at least 0.00001, trailing zeros removed; otherwise scientific "d.dddE-d" with at least
//    `digits` exponent digits and no "+" ("1E20", "1.5E-7").
//  - Exponent: "d.ddd" with `precision` digits, "E", the sign, at least `digits` exponent digits.
//  - Fixed: `digits` decimals (zeros added after the significant digits); values with more than
//    `precision` digits before the point switch to Exponent.
//  - Number: Fixed with "," between groups of three digits.
// Not-a-number gives "NAN", infinities "INF" and "-INF".

#include "common/real48.h"

#include <QString>

#include <string_view>

namespace ddc {

enum class FloatFormat { General, Exponent, Fixed, Number };

QString FloatToStrF(long double value, FloatFormat format, int precision, int digits);
/// General format with 15 digits.
QString FloatToStr(long double value);
/// Fixed notation with `decimals` decimals, right-aligned to `width` (Str(x:w:d)).
QString PascalStr(long double value, int width, int decimals);
/// An integer right-aligned to `width` (Str(i:w)).
QString PascalStr(long long value, int width);
/// A real without width (Str(x) of an extended value): 23 characters, a blank or "-", one digit, the
/// point, 14 digits, "E", the exponent's sign and 4 exponent digits (" 1.50000000000000E+0000").
QString PascalStrReal(long double value);

/// Parses a real number: optional blanks, sign, digits with one optional point, optional exponent
/// ("E" or "e", sign, digits), optional blanks. A comma is no decimal separator. Returns false when
/// the text is no number.
bool parseReal(const QString& text, long double& out);
bool parseReal(const QString& text, double& out);
/// The same on Windows-1252 bytes (blanks and control characters around allowed); independent of
/// the C locale, and fast for the short numbers of text tables.
bool parseReal(std::string_view text, long double& out);
/// A real number as a 48-bit real field takes it: the decimal value rounded to
/// extended precision, then to the 48-bit real. False when the text is no number or the value
/// is beyond the 48-bit real's range; values below its smallest number become 0.
bool parseReal48(std::string_view text, double& value);
/// The same, giving the 48-bit real itself (its value is decodeReal48(bytes)). Plain decimals of up
/// to 15 significant digits take a short road; both give what parseReal48Exact gives.
bool parseReal48(std::string_view text, Real48Bytes& bytes);
/// The general conversion alone: the text parsed in extended precision, then rounded to the
/// 48-bit real. The reference of the two above.
bool parseReal48Exact(std::string_view text, Real48Bytes& bytes);
/// Parses a signed integer (blanks around allowed, "$" for hexadecimal); false when no integer.
bool parseInteger(const QString& text, long long& out);

} // namespace ddc
