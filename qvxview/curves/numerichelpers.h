#pragma once
// Small numeric routines used by several windows of the evaluation program: powers, option bytes
// and the 16-bit pattern of a value.

#include <QString>

#include <cstdint>

namespace qvxview {

/// e raised to (exponent x ln base), the product rounded to a 32-bit float before the
/// exponential. A base of zero or below has no logarithm: ArithmeticError (an invalid operation).
double RaiseToPower(double base, double exponent);

/// True only for 1.
bool ByteToBool(std::uint8_t b);

/// The 16 characters "0"/"1" of x as a signed 16-bit fixed-point number with 6 integer and 10
/// fraction bits, most significant first; negative values in two's complement. Each fraction bit
/// is set when the rest plus 0.0009 reaches its weight.
QString ValueToBinaryText(float x);

} // namespace qvxview
