#pragma once
// The values the 80C166 link writes into the controller, as pure steps:
// - the value-table step of polling: the table's first column is a course of the controller's
//   8th bar value, the second the value to write when that course is passed;
// - the set command of a value the visualisation asks to set, by its view.
// A set command carries the address + 2 and a signed 16-bit word.

#include "zeptor/link/linkvisualisation.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zeptor {

/// The 8th bar value (26 fractional bits) in the table's units: / 2^26 * 1024, rounded (ties to even).
std::int64_t tableCourseValue(std::int32_t Ausgfeld_B8);

/// The value-table step: both pointers back to the first row when the first column stands on its
/// last row and x <= 0; then both advance while the first column's value is below x and the
/// pointer stands before the last row. The second column's value when at least one step was
/// made (the value to write), else nothing. A table with fewer than two columns or no rows makes
/// no step.
std::optional<std::int16_t> valueTableStep(LinkValueTable& t, std::int64_t x);

/// A set command's address (without the + 2) and value.
struct SetValue {
    std::uint16_t address = 0;
    std::int64_t value = 0;       // the scaled value, cut towards zero
    bool valid = false;           // false: no display address for the output
    bool fits() const { return value >= -32768 && value <= 32767; }
};

/// Time course: output `Sendindex` (1..16) of `GrafikAnz_adr`, XXZeitWert * 1024.
SetValue timeCourseSetValue(const DisplayAddresses& a, int Sendindex, double XXZeitWert);
/// Bars: output `Sendindex` of `BalkenAnz_adr`, XXBalkenWert / 2^26 * 1024.
SetValue barSetValue(const DisplayAddresses& a, int Sendindex, std::int32_t XXBalkenWert);
/// Technology page: output XXRef (1..8 a bar output, 9..24 time-course output XXRef - 8), XXWert * 1024.
SetValue pageSetValue(const DisplayAddresses& a, int XXRef, double XXWert);

/// The message for a value that no 16-bit word holds.
QString setValueTooLargeText(std::int64_t value);

} // namespace zeptor
