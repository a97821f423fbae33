/*
 * Checks the six-byte real format and the rounding helpers beside it. Values are encoded, shown as
 * hexadecimal text and compared byte by byte, or decoded and encoded again. The first byte holds
 * the exponent, the next five the 39 mantissa bits from the lowest up, and the top bit of the last
 * byte is the sign. The second half covers integer rounding and fixed-point scaling, then compares
 * roundToReal48 with an encode and decode over many values.
 */
#include "common/real48.h"
#include "tests/support/testutil.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::hex;

namespace {

std::string enc(double v)
{
    auto b = encodeReal48(v);
    return hex(b.data(), b.size());
}

// Takes the long double overload, so the value is rounded straight from extended precision;
// passing it to enc would narrow it to double first.
std::string encL(long double v)
{
    auto b = encodeReal48(v);
    return hex(b.data(), b.size());
}

struct Case {
    double value;
    const char* bytes;
};

} // namespace

TEST(Real48, EncodesKnownValues)
{
    // The exponent byte is the power of two plus 129. 10 is 1.25 x 2^3, which gives 132 or 84 in
    // hexadecimal; the leading 1 is not stored, and the fraction 0.25 leaves 20 in the last byte.
    const Case cases[] = {
        {0.0, "00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00"},
        {1.0, "81 00 00 00 00 00"},
        {-1.0, "81 00 00 00 00 80"},
        {0.5, "80 00 00 00 00 00"},
        {10.0, "84 00 00 00 00 20"},
        {-10.0, "84 00 00 00 00 a0"},
        {3.14159265358979323846, "82 21 a2 da 0f 49"},
        {kReal48Min, "01 00 00 00 00 00"},
        {kReal48Max, "ff ff ff ff ff 7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enc(c.value), c.bytes) << c.value;
        // Values exact in 48 bits decode to themselves; pi comes back within half a unit of 2^-38.
        EXPECT_NEAR(decodeReal48(encodeReal48(c.value)), c.value, std::fabs(c.value) * 0x1p-39) << c.value;
    }
}

TEST(Real48, RoundsTheMantissaToNearestEven)
{
    const double u = std::ldexp(1.0, -40); // half a unit in the last of the 39 mantissa bits at 1.0
    EXPECT_EQ(enc(1.0 + u), "81 00 00 00 00 00");                          // tie, even stays
    // 1 + 3u lies between the mantissas 1 and 2; the even one is 2, hence the 02.
    EXPECT_EQ(enc(1.0 + 3 * u), "81 02 00 00 00 00");                      // tie, odd goes up
    EXPECT_EQ(enc(1.0 + u + std::ldexp(1.0, -50)), "81 01 00 00 00 00");   // above the tie
    EXPECT_EQ(enc(1.0 + u - std::ldexp(1.0, -50)), "81 00 00 00 00 00");   // below the tie
    EXPECT_EQ(enc(2.0 - std::ldexp(1.0, -41)), "82 00 00 00 00 00");       // carry into the exponent
    EXPECT_EQ(enc(-(1.0 + 3 * u)), "81 02 00 00 00 80");
}

TEST(Real48, LongDoubleIsRoundedOnceNotTwice)
{
    // Through double this would first round to the tie 1 + 2^-40 and then to even (down).
    const long double v = 1.0L + std::ldexp(1.0L, -40) + std::ldexp(1.0L, -62);
    // The value is 2^-62 above the tie. A long double with 63 fraction bits keeps that remainder
    // and rounds up; a double has 52 and would lose it.
    EXPECT_EQ(encL(v), "81 01 00 00 00 00");
    EXPECT_EQ(encL(10.0L), "84 00 00 00 00 20");
    EXPECT_EQ(encL(0.0L), "00 00 00 00 00 00");
    EXPECT_DOUBLE_EQ(roundToReal48(0.1L), roundToReal48(0.1));
}

TEST(Real48, TooSmallBecomesZeroTooLargeIsAnError)
{
    // The smallest real is 2^-128, and there are no denormal numbers below it. 2^-130 is less than
    // half of it and becomes zero.
    EXPECT_EQ(enc(std::ldexp(1.0, -130)), "00 00 00 00 00 00");
    EXPECT_EQ(enc(std::numeric_limits<double>::denorm_min()), "00 00 00 00 00 00");
    // Just below the smallest value, rounding up to it.
    EXPECT_EQ(enc(kReal48Min * (1.0 - std::ldexp(1.0, -45))), "01 00 00 00 00 00");
    EXPECT_THROW(encodeReal48(std::ldexp(1.0, 127)), Real48Error);
    EXPECT_THROW(encodeReal48(-std::ldexp(1.0, 127)), Real48Error);
    // The product lies half-way between the largest real and 2^127. The largest mantissa is odd,
    // so the tie goes up and out of range.
    EXPECT_THROW(encodeReal48(kReal48Max * (1.0 + std::ldexp(1.0, -41))), Real48Error); // rounds past the top
    EXPECT_THROW(encodeReal48(std::numeric_limits<double>::infinity()), Real48Error);
    EXPECT_THROW(encodeReal48(std::numeric_limits<double>::quiet_NaN()), Real48Error);
    EXPECT_THROW(encodeReal48(std::ldexp(1.0L, 200)), Real48Error);
    Real48Bytes b;
    // This form reports a value out of range by returning false instead of throwing. The limit,
    // just under 2^127, is about 1.7E38.
    EXPECT_FALSE(tryEncodeReal48(1e39, b));
    EXPECT_TRUE(tryEncodeReal48(1e38, b));
}

TEST(Real48, ExponentZeroMeansZeroWhateverTheMantissa)
{
    const std::uint8_t b[6] = {0x00, 0x12, 0x34, 0x56, 0x78, 0x9a};
    EXPECT_EQ(decodeReal48(b), 0.0);
    // The last byte has its sign bit set, yet the result must be plain zero, not negative zero.
    EXPECT_FALSE(std::signbit(decodeReal48(b)));
}

TEST(Real48, DecodeRoundTripsEveryMantissaPattern)
{
    // The patterns are no bits, the lowest bit, all 39 bits and the two alternating ones.
    // Exponents start at 1 because 0 decodes to zero and would lose the mantissa.
    for (std::uint64_t m : {0ULL, 1ULL, 0x7FFFFFFFFFULL, 0x5555555555ULL, 0x2AAAAAAAAAULL})
        for (unsigned e : {1u, 100u, 129u, 200u, 255u})
            for (bool neg : {false, true}) {
                std::uint8_t b[6] = {static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(m >> 8),
                                     static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 24),
                                     static_cast<std::uint8_t>(((m >> 32) & 0x7F) | (neg ? 0x80 : 0))};
                // A double has room for all 39 mantissa bits, so decoding is exact and the same
                // bytes must come back.
                auto back = encodeReal48(decodeReal48(b));
                EXPECT_EQ(hex(back.data(), 6), hex(b, 6));
            }
}

TEST(Rounding, PascalRoundIsTiesToEven)
{
    const std::pair<long double, std::int64_t> cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {2.4999L, 2}, {2.5001L, 3}, {-2.5001L, -3}, {0.0L, 0}, {1e15L, 1000000000000000LL}};
    for (auto [v, r] : cases)
        EXPECT_EQ(pascalRound(v), r) << static_cast<double>(v);
    // The result is a 64-bit integer, which ends near 9.22E18.
    EXPECT_THROW(pascalRound(1e19L), std::range_error);
    EXPECT_THROW(pascalRound(std::numeric_limits<long double>::quiet_NaN()), std::range_error);
    // Truncation drops the fraction towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(pascalTrunc(-2.9L), -2);
    EXPECT_EQ(pascalTrunc(2.9L), 2);
    // 2^31 is one more than a 32-bit integer holds, while -2^31 just fits.
    EXPECT_THROW(pascalRound32(2147483648.0L), std::range_error);
    EXPECT_EQ(pascalRound32(-2147483648.0L), std::numeric_limits<std::int32_t>::min());
}

TEST(FixedPoint, ScalesAndRanges)
{
    // The scale is 2^26. -32 becomes exactly -2^31, the lowest 32-bit value, and +32 would need
    // 2^31, so the upper end is excluded.
    EXPECT_EQ(toFix26(1.0L), 67108864);
    EXPECT_EQ(toFix26(-32.0L), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(toFix26(32.0L), std::range_error);
    // Here the scale is 1024: 1.5 and 2.5 units both go to the even 2.
    EXPECT_EQ(toFix10(1.5L / 1024), 2);   // tie, to even
    EXPECT_EQ(toFix10(2.5L / 1024), 2);
    EXPECT_EQ(toFix10(-0.75L), -768);
    EXPECT_DOUBLE_EQ(fromFix10(-768), -0.75);
    EXPECT_DOUBLE_EQ(fromFix26(67108864 / 2), 0.5);
    EXPECT_EQ(toMilli(1.2345678L), 1235);
    EXPECT_EQ(toMilli(-1.2345678L), -1235);
    // In thousandths this is 3000000000, more than a 32-bit integer holds.
    EXPECT_THROW(toMilli(3e6L), std::range_error);
    EXPECT_DOUBLE_EQ(fromMilli(1235), 1.235);
}

TEST(Real48, RoundingLongDoubleAgreesWithTheEncoder)
{
    // roundToReal48 builds its double directly; it must be what encoding and decoding give.
    std::vector<long double> values = {
        0.0L, -0.0L, 1.0L, -1.0L, 0.1L, 1.0L + std::ldexp(1.0L, -40), 1.0L + 3 * std::ldexp(1.0L, -40),
        2.0L - std::ldexp(1.0L, -41), std::ldexp(1.0L, -128), std::ldexp(1.0L, -129), std::ldexp(1.0L, -200),
        std::ldexp(1.0L, -128) * (1.0L - std::ldexp(1.0L, -45)), 1.0E38L, -1.0E38L,
    };
    // A fixed start value makes the sequence the same on every run, so a failure can be repeated.
    // It must not be zero, since shifts and exclusive-ors would then give only zeros.
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const long double m = 1.0L + static_cast<long double>(x >> 1) / 9223372036854775808.0L; // 63 fraction bits
        // m is at least 1 and below 2, and the power runs from -127 to 122. The generated values
        // therefore stay inside the range of the format and neither function may throw.
        values.push_back((i % 2 ? -m : m) * std::ldexp(1.0L, static_cast<int>(x % 250) - 127));
    }
    for (const long double v : values)
        EXPECT_EQ(roundToReal48(v), decodeReal48(encodeReal48(v))) << static_cast<double>(v);
    // Out of range and not-a-number must throw here as they do in the encoder.
    EXPECT_THROW(roundToReal48(std::ldexp(1.0L, 127)), Real48Error);
    EXPECT_THROW(roundToReal48(std::numeric_limits<long double>::quiet_NaN()), Real48Error);
}
