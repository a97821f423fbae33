// Reading numbers into 48-bit reals: the short road for plain decimals and the double road must
// give, token by token, the bytes of the general conversion (extended precision, then the 48-bit
// real), and fail where it fails.

#include "common/numformat.h"
#include "common/real48.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace ddc;

namespace {

class RealMaker {
public:
    explicit RealMaker(std::uint32_t seed) : rng_(seed) {}

    std::string next()
    {
        switch (pick(10)) {
        case 0: case 1: case 2: return plain(pick(16), pick(8));
        case 3: return plain(pick(21), pick(21));  // up to 20 digits on each side
        case 4: return tie();
        case 5: return exponent();
        case 6: return extreme();
        case 7: return junk();
        case 8: return "0." + std::string(static_cast<std::size_t>(pick(25)), '0') + digits(1 + pick(15));
        default: return plain(1 + pick(3), pick(4));
        }
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    std::string digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + pick(10));
        return s;
    }
    std::string sign()
    {
        const int r = pick(8);
        return r < 3 ? "-" : (r == 3 ? "+" : "");
    }
    std::string plain(int k, int f)
    {
        std::string s = sign() + digits(k);
        if (f > 0 || pick(5) == 0)
            s += "." + digits(f);
        if (k == 0 && f == 0)
            s += '0';
        return s;
    }
    // Exactly half-way between two neighbouring 48-bit reals, or right next to it.
    std::string tie()
    {
        const std::uint64_t frac = (static_cast<std::uint64_t>(rng_()) << 8 ^ rng_()) & ((1ULL << 39) - 1);
        const int e = pick(30) - 10;
        std::string s;
        if (e >= 0 && e <= 40) {
            s = ddc::test::dyadicDecimal((1ULL << 40) + 2 * frac + 1, 40 - e);
        } else {
            s = ddc::test::dyadicDecimal((1ULL << 40) + 2 * frac + 1, 40) + "E" + (e < 0 ? "-" : "") + "0";  // plain tie at 2^0
        }
        switch (pick(4)) {
        case 0: break;
        case 1: s += "0001"; break;
        case 2: if (s.size() > 20) s.resize(s.size() - 1 - static_cast<std::size_t>(pick(12))); break;
        default: if (s.size() > 18) s.resize(17 + static_cast<std::size_t>(pick(3))); break;
        }
        return sign() + s;
    }
    std::string exponent()
    {
        std::string s = plain(pick(6), pick(6));
        s += pick(2) ? "E" : "e";
        const int r = pick(5);
        s += r == 0 ? "-" : (r == 1 ? "+" : "");
        s += std::to_string(pick(r == 4 ? 5000 : 45));
        return s;
    }
    std::string extreme()
    {
        static const char* texts[] = {"1.7014118346046923E38", "1.7014118346046924E38", "1.70141183460469E38",
                                      "1.8E38",  "2.938735877055719E-39", "2.9387358770557188E-39",
                                      "1.4693679385278594E-39", "1.4693679385278593E-39", "1E-39", "1E-400",
                                      "-0",      "-0.0",  "0E99999", "4.9E-324", "1.7976931348623157E308",
                                      "1E309",   "1E4933", "340282366920938463463374607431768211455"};
        return texts[pick(static_cast<int>(sizeof texts / sizeof *texts))];
    }
    std::string junk()
    {
        static const char* texts[] = {"", ".", "-", "+", "-.", "1.2.3", "--1", "1e", "1e+", "e5", "1,5", "0x1",
                                      "nan", "inf", "1 2", "\t1", "1\t", " 1.5 ", "1.5\x0b", "12a"};
        return texts[pick(static_cast<int>(sizeof texts / sizeof *texts))];
    }

    std::mt19937 rng_;
};

} // namespace

TEST(Real48Parse, ShortAndDoubleRoadsAgreeWithTheGeneralConversion)
{
    RealMaker make(48);
    int differ = 0, failing = 0;
    for (int i = 0; i < 1000000; ++i) {
        const std::string t = make.next();
        Real48Bytes fast{}, exact{};
        const bool okFast = parseReal48(t, fast);
        const bool okExact = parseReal48Exact(t, exact);
        double v = -1;
        const bool okValue = parseReal48(t, v);
        failing += okExact ? 0 : 1;
        const bool same = okFast == okExact && okValue == okExact &&
                          (!okExact || (fast == exact && v == decodeReal48(exact)));
        if (!same && ++differ <= 20)
            ADD_FAILURE() << "\"" << t << "\": " << okFast << okValue << " against " << okExact;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(failing, 1000);  // junk and values beyond the range were among them
}

TEST(Real48Parse, TiesGoToTheEvenNeighbourOnEveryRoad)
{
    // 1 + 2^-40 and 1 + 3 x 2^-40 lie half-way between 48-bit reals (39 bits after the point):
    // the first goes down to 1, the second up to 1 + 2^-38 (worked out from the layout).
    Real48Bytes b;
    ASSERT_TRUE(parseReal48("1.0000000000009094947017729282379150390625", b));
    EXPECT_EQ(decodeReal48(b), 1.0);
    ASSERT_TRUE(parseReal48("1.0000000000027284841053187847137451171875", b));
    EXPECT_EQ(decodeReal48(b), 1.0 + 0x1p-38);
    // Short decimals whose double is no tie: straight from the digits.
    ASSERT_TRUE(parseReal48("0.5", b));
    EXPECT_EQ(decodeReal48(b), 0.5);
    EXPECT_EQ(b, (Real48Bytes{0x80, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(parseReal48("-2.5", b));
    EXPECT_EQ(b, (Real48Bytes{0x82, 0, 0, 0, 0, 0xA0}));
    EXPECT_FALSE(parseReal48("1.8E38", b));
}
