// The instruments' value format: digit placeholders, rounding of halves away from zero, groups,
// scientific notation, literals and sections.

#include "zeptor/visualisation/valueformat.h"

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

TEST(ValueFormat, Pictures)
{
    struct Case {
        const char* format;
        long double value;
        const char* text;
    } cases[] = {
        {"##0.0", 12.345L, "12.3"},
        {"##0.0", 0.04L, "0.0"},
        {"0.00", 0.125L, "0.13"},          // a half goes away from zero
        {"0.00", -0.125L, "-0.13"},
        {"0.00", -0.001L, "0.00"},         // rounded to zero: no sign
        {"0", 2.5L, "3"},
        {"0", -2.5L, "-3"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"#.##", 0.5L, ".5"},
        {"0.##", 1, "1"},                  // no decimal left: no point
        {"0.##", 1.2L, "1.2"},
        {"0.0#", 1.25L, "1.25"},
        {"0.0", 1000000, "1000000.0"},     // digits beyond the placeholders go in front
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0.00", -1234.5L, "-1,234.50"},
        {"#,##0", 999, "999"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0E-0", 0.00012L, "1.2E-4"},
        {"0.0E-0", 120, "1.2E2"},
        {"0.00E+00", 9.999L, "1.00E+01"},  // the rounding carries into the exponent
        {"00.0E+0", 12345, "12.3E+3"},
        {"0.0 bar", 2.25L, "2.3 bar"},
        {"'T='0", 5, "T=5"},
        {"\"ca. \"0", -4, "ca. -4"},
        {"0.0;(0.0)", -1.5L, "(1.5)"},
        {"0.0;(0.0)", 1.5L, "1.5"},
        {"0.0;(0.0);'null'", 0, "null"},
        {"0.0;(0.0);'null'", 0.01L, "null"},   // rounds to zero in the first section
        {"0.0;;'null'", -2, "-2.0"},       // an empty negative section: the first one
        {"", 1.5L, "1.5"},                 // general format
        {"", 1.0L / 3, "0.333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text))
            << c.format << " " << static_cast<double>(c.value);
}

} // namespace
