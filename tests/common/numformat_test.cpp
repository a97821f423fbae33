/*
 * Checks the conversions between numbers and text in both directions against expected strings,
 * limits and the C library. Printing takes a long double and a format; reading returns a success
 * flag and puts the number into its second argument, so the tests look at the flag before they
 * rely on the number. Values are mostly compared exactly, because a difference in the last bit is
 * a different result. The tests share no data, but one switches the process-wide locale and has to
 * put it back.
 */
#include "common/numformat.h"

#include "common/real48.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string_view>

using namespace ddc;

TEST(NumFormat, FixedRoundsToPrecisionThenToDecimals)
{
    // Literals without the L suffix are doubles widened to long double and bring the double's
    // error with them. That decides the near ties: 0.005 is stored a hair above its decimal value
    // and gives 0.01, while 2.675 is stored a hair below and gives 2.67.
    const struct {
        long double v;
        int prec, dig;
        const char* text;
    } cases[] = {
        {1234.5678L, 7, 3, "1234.568"},
        {123456.789L, 7, 3, "123456.800"},     // seven significant digits, then zeros
        {0.125L, 7, 2, "0.13"},                // exact tie: away from zero
        {-0.125L, 7, 2, "-0.13"},
        {2.675, 7, 2, "2.67"},                 // the double lies below the tie
        {0.005, 7, 2, "0.01"},
        {0.001L, 7, 2, "0.00"},
        {-0.001L, 7, 2, "0.00"},               // no minus for a value that shows as zero
        {0.0L, 7, 3, "0.000"},
        {9.996L, 7, 2, "10.00"},
        {-32.0L, 7, 3, "-32.000"},
        {1.0L, 7, 0, "1"},
        {0.0004L, 7, 3, "0.000"},
        {0.00051L, 7, 3, "0.001"},
        {12345678.9L, 7, 3, "1.234568E+07"},   // too many digits before the point
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.v, FloatFormat::Fixed, c.prec, c.dig), QString(c.text)) << static_cast<double>(c.v);
}

TEST(NumFormat, GeneralIsTheShortestForm)
{
    // FloatToStr works with 15 significant digits. 999999999999999 still fits and is written out,
    // 1e15 needs a sixteenth digit and turns to the exponent form. On the small side 0.00001 stays
    // a plain decimal and 0.000001 becomes 1E-6.
    const struct {
        long double v;
        const char* text;
    } cases[] = {
        {0.0L, "0"},         {1.0L, "1"},       {100.0L, "100"},          {0.1, "0.1"},
        {123.456, "123.456"}, {-2.5L, "-2.5"},   {1e20L, "1E20"},          {1.5e-7L, "1.5E-7"},
        {1e15L, "1E15"},      {999999999999999.0L, "999999999999999"},   {1.0L / 3, "0.333333333333333"},
        {0.00001, "0.00001"}, {-0.000001L, "-1E-6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.v), QString(c.text)) << static_cast<double>(c.v);
    EXPECT_EQ(FloatToStrF(1234.5678L, FloatFormat::General, 4, 0), "1235");
    // Five digits stand before the point but only four are allowed, so the exponent form is taken.
    // 1.2345 is then a tie at the fourth digit and goes away from zero, to 1.235.
    EXPECT_EQ(FloatToStrF(12345.0L, FloatFormat::General, 4, 0), "1.235E4");
}

TEST(NumFormat, ExponentAndNumber)
{
    EXPECT_EQ(FloatToStrF(1234.5L, FloatFormat::Exponent, 4, 2), "1.235E+03");
    // In the exponent format the last argument is the least number of exponent digits, not of
    // decimals: 2 gives E+03 above, 0 gives E-4 here.
    EXPECT_EQ(FloatToStrF(-0.00012345L, FloatFormat::Exponent, 3, 0), "-1.23E-4");
    EXPECT_EQ(FloatToStrF(0.0L, FloatFormat::Exponent, 3, 2), "0.00E+00");
    // Ten significant digits leave 1234567.891 whole; only then is it cut to two decimals and
    // grouped in thousands.
    EXPECT_EQ(FloatToStrF(1234567.891L, FloatFormat::Number, 10, 2), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(1.0L / 0.0L, FloatFormat::Fixed, 7, 3), "INF");
}

TEST(NumFormat, PascalStrWidthAndDecimals)
{
    EXPECT_EQ(PascalStr(3.14159L, 8, 3), "   3.142");
    // The width is a minimum: shorter text is filled with blanks on the left, longer text is never
    // cut. "-3.14" keeps its five characters at width 1.
    EXPECT_EQ(PascalStr(-3.14159L, 1, 2), "-3.14");
    EXPECT_EQ(PascalStr(0.125L, 0, 2), "0.13");
    EXPECT_EQ(PascalStr(99.995L, 7, 2), " 100.00");
    EXPECT_EQ(PascalStr(42LL, 5), "   42");
}

TEST(NumFormat, ParsingTakesOnlyThePoint)
{
    // At least one digit must stand beside the point and at least one after the "e"; outer blanks
    // and a leading plus are accepted.
    const struct {
        const char* text;
        bool ok;
        double v;
    } cases[] = {
        {"1.5", true, 1.5},  {" -2e3 ", true, -2000}, {"+.5", true, 0.5}, {"1.", true, 1.0},
        {"1,5", false, 0},   {".", false, 0},         {"e5", false, 0},   {"1e", false, 0},
        {"", false, 0},      {"1.5x", false, 0},      {"1.2.3", false, 0}, {"3E-2", true, 0.03},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(parseReal(QString(c.text), v), c.ok) << c.text;
        // The value is compared only after a success; the 0 in the rejected rows is a filler.
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
    long long i = 0;
    EXPECT_TRUE(parseInteger(" -12 ", i));
    EXPECT_EQ(i, -12);
    // A leading "$" marks hexadecimal digits in either case: 15 x 16 + 15 = 255.
    EXPECT_TRUE(parseInteger("$ff", i));
    EXPECT_EQ(i, 255);
    EXPECT_FALSE(parseInteger("1.5", i));
}

TEST(NumFormat, ByteParserAgreesWithTheLibraryConversion)
{
    // Short numbers take the exact fast path, long ones the library; both must give the value the
    // C library gives in the "C" locale, bit for bit.
    const char* texts[] = {"1.2345678", "-0.0005", "0.00050", "123456789012345678", "1234567890123456789012",
                           "1e-30", "9.99999999999999999999e5", "3.14159265358979323846264338", "7E+27",
                           "2.5e-27", "0.1", "-1234.50000", "1.7976931348623157e308", "4.9e-324"};
    // A locale object of its own lets strtold_l expect a point whatever locale the process runs
    // in. It is owned here and released after the loop.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    for (const char* t : texts) {
        long double v = 0;
        ASSERT_TRUE(parseReal(std::string_view(t), v)) << t;
        EXPECT_EQ(v, strtold_l(t, nullptr, c)) << t;
    }
    freelocale(c);
    long double v = 0;
    EXPECT_FALSE(parseReal(std::string_view("1,5"), v));
    // The C library would read "nan" and "0x10" as numbers, so the parser has to turn them down
    // itself.
    EXPECT_FALSE(parseReal(std::string_view("nan"), v));
    EXPECT_FALSE(parseReal(std::string_view("0x10"), v));
    EXPECT_FALSE(parseReal(std::string_view("1e99999"), v));
    EXPECT_TRUE(parseReal(std::string_view(" \t-2.5\r\n"), v));
    EXPECT_EQ(v, -2.5L);
}

TEST(NumFormat, PascalStrRealIsTheTwentyThreeCharacterForm)
{
    // The length is constant: one place for the sign (blank when not negative), one digit, the
    // point, 14 decimals, "E", the exponent's sign and four exponent digits make 23.
    EXPECT_EQ(PascalStrReal(1.5L), " 1.50000000000000E+0000");
    EXPECT_EQ(PascalStrReal(-0.001L), "-1.00000000000000E-0003");
    EXPECT_EQ(PascalStrReal(0.0L), " 0.00000000000000E+0000");
    EXPECT_EQ(PascalStrReal(12345.678L).size(), 23);
}

TEST(NumFormat, TheUsersLocaleChangesNothing)
{
    // A Qt program runs in the user's locale; a German one writes numbers with a comma.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Systems spell the name of this locale in two ways, so both are tried before the test is
    // skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    const QString fixed = PascalStr(1.25L, 10, 5);
    const QString general = FloatToStrF(0.1L, FloatFormat::General, 8, 4);
    long double v = 0;
    const bool parsed = parseReal(QStringLiteral("1.5"), v);
    // The old locale returns before the checks run. Its name was copied into a string because a
    // later setlocale call may overwrite the text the first one pointed to.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(fixed, "   1.25000");
    EXPECT_EQ(general, "0.1");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(v, 1.5L);
}

TEST(NumFormat, ParsingBytesGivesTheSameAndHandlesExtremes)
{
    long double v = -1;
    EXPECT_TRUE(parseReal(std::string_view("-0.25"), v));
    EXPECT_EQ(v, -0.25L);
    EXPECT_TRUE(parseReal(std::string_view("1e-6000"), v));  // far below the smallest number
    EXPECT_EQ(v, 0.0L);
    EXPECT_FALSE(parseReal(std::string_view("1e6000"), v));  // beyond the largest number
    // The byte B5 alone is no valid UTF-8; the next line has the same character as UTF-16. Both
    // overloads must reject it rather than stop after the 1.
    EXPECT_FALSE(parseReal(std::string_view("1\xB5"), v));
    EXPECT_FALSE(parseReal(QStringLiteral("1\u00b5"), v));
    EXPECT_FALSE(parseReal(std::string_view(""), v));
}

TEST(NumFormat, RealsReadIntoThe48BitReal)
{
    // Against the extended-precision path for a spread of values, ties of the 48-bit real included.
    const char* texts[] = {"0.1", "1.5", "-0.75", "2E-3", "31.999", "1e30", "1.7e38", "3e-39", "0",
                           "0.30000000000000004", "1099511627776.5", "1.00000000000090949470177292823791503906250",
                           "1.0000000000009094947017729282379150390625", "1.000000000000909494701772928237915039062501"};
    // The direct reading must equal the two-step one, which goes through a long double and then
    // rounds to 48 bits.
    for (const char* t : texts) {
        double v = -1;
        long double lv;
        ASSERT_TRUE(parseReal(std::string_view(t), lv)) << t;
        ASSERT_TRUE(parseReal48(t, v)) << t;
        EXPECT_EQ(v, roundToReal48(lv)) << t;
    }
    double v;
    // 1 + 2^-40 lies half-way between two 48-bit reals: ties go to the even neighbour, 1.0.
    ASSERT_TRUE(parseReal48("1.0000000000009094947017729282379150390625", v));
    EXPECT_EQ(v, 1.0);
    // A hair above the tie is the tie in extended precision already.
    ASSERT_TRUE(parseReal48("1.000000000000909494701772928237915039062501", v));
    EXPECT_EQ(v, 1.0);
    // The tie is at about 1 + 9.095E-13. The fraction 9.1E-13 lies above it and goes up one step
    // of 2^-39; 9.09E-13 below lies under it and falls back to 1.
    ASSERT_TRUE(parseReal48("1.00000000000091", v));
    EXPECT_EQ(v, 1.0 + 0x1p-39);
    ASSERT_TRUE(parseReal48("1.000000000000909", v));
    EXPECT_EQ(v, 1.0);
    EXPECT_FALSE(parseReal48("2e38", v));
    EXPECT_FALSE(parseReal48("x", v));
    // Too small is no failure: the result is zero, whereas 2e38, beyond the largest 48-bit real,
    // is refused.
    ASSERT_TRUE(parseReal48("1e-50", v));
    EXPECT_EQ(v, 0.0);
}
