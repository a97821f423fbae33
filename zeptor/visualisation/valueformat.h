#pragma once
// The display instruments' value format (`SignalSettings.ValueFormat`): a picture of the class
// library's float formatting, always with the point as decimal separator and "," between groups
// of three digits.
//
//   0      a digit, or 0 where the value has none
//   #      a digit, or nothing where the value has none
//   .      the decimal point (the first one counts); the value is rounded (halves away from zero)
//          to as many decimals as placeholders follow it; decimals at trailing "#" that are 0 are
//          left out, and so is the point when no decimal is left
//   ,      the value's integer part in groups of three digits
//   E+ E- e+ e-  scientific notation with as many exponent digits as "0" follow (at most 4);
//          "+" shows the exponent's sign always, "-" only when negative
//   'x' "x"  literal text; any other character is literal too
//   ;      sections: positive;negative;zero. An empty section uses the first one. In the negative
//          section the value is written without its minus sign.
// Digits beyond the integer placeholders are written before the first one. An empty format gives
// the general format with 15 significant digits.

#include <QString>

namespace zeptor {

QString formatValue(const QString& format, long double value);

} // namespace zeptor
