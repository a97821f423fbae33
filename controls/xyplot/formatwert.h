#pragma once
// Label text of a plotter value.

#include <QString>

namespace xyplot {

/// The value as the plotter's labels show it: held as a 48-bit real first, then laid out in
/// fixed-point notation by its magnitude a (point as decimal separator, leading minus):
///   a >= 1000: rounded to a whole number (halves to even);  100 <= a: 1 decimal;
///   10 <= a: 2 decimals;  0.1 <= a: 3;  0.01 <= a: 4;  0.001 <= a: 5;  0.0001 <= a: 6;
///   0.00001 <= a: 7;  1e-8 <= a: 6 (so 5e-6 shows as 0.000005);  below: "0".
/// Values a 48-bit real cannot hold are laid out as they are; NaN and infinities as "NAN", "INF".
QString FormatWert(double value);

} // namespace xyplot
