/*
 * Checks how FormatWert turns a double into label text: a table of values for the layout by
 * magnitude, then single tests for the precision of the 48-bit real and for values it cannot hold.
 */
#include "controls/xyplot/formatwert.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <limits>

using xyplot::FormatWert;

namespace {

struct Case {
    double value;
    const char* text;
};

class FormatWertTable : public ::testing::TestWithParam<Case> {};

// Each table row becomes a test of its own. The value is added to the message because gtest can
// print a Case only as raw bytes.
TEST_P(FormatWertTable, LaysOutByMagnitude)
{
    EXPECT_EQ(FormatWert(GetParam().value), QString::fromLatin1(GetParam().text)) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Magnitudes, FormatWertTable,
    ::testing::Values(
        // From 1000 on: whole numbers, halves to the even neighbour.
        Case{1234.5, "1234"}, Case{1235.5, "1236"}, Case{-1234.5, "-1234"}, Case{1000.0, "1000"},
        Case{-4958.506, "-4959"},
        // Fixed decimals by magnitude.
        Case{999.94, "999.9"}, Case{100.0, "100.0"}, Case{-563.0, "-563.0"}, Case{50.0, "50.00"},
        Case{-12.3, "-12.30"}, Case{5.0, "5.000"}, Case{0.5, "0.500"}, Case{-0.05, "-0.0500"},
        Case{0.002, "0.00200"}, Case{0.0003, "0.000300"}, Case{0.00002, "0.0000200"},
        // Below 0.00001 only six decimals again, and nothing below 1e-8.
        Case{5e-6, "0.000005"}, Case{2e-8, "0.000000"}, Case{5e-9, "0"}, Case{-5e-9, "0"}, Case{0.0, "0"}));

// At 1e20 neighbouring values with 40 significant bits lie 134217728 apart (2 to the power 27).
// The nearest one is 51380224 below 1e20, and its digits are printed in full.
TEST(FormatWert, ValuesPassThroughThe48BitReal)
{
    // 1e20 as a 48-bit real keeps 40 significant bits.
    EXPECT_EQ(FormatWert(1e20), QStringLiteral("99999999999948619776"));
}

// 1e39 is above the largest 48-bit real, about 1.7e38, so its digits are those of the double
// itself, without the rounding to 40 bits.
TEST(FormatWert, ValuesBeyondThe48BitRealAndNonNumbersStillShow)
{
    EXPECT_EQ(FormatWert(1e39), QStringLiteral("999999999999999939709166371603178586112"));
    EXPECT_EQ(FormatWert(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FormatWert(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(FormatWert(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

} // namespace
