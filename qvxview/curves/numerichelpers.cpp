#include "qvxview/curves/numerichelpers.h"

#include "qvxview/curves/checked.h"

#include <array>
#include <cmath>

namespace qvxview {

double RaiseToPower(double base, double exponent)
{
    if (!(base > 0))
        raise(ArithmeticFault::InvalidOp);
    // The product is formed in extended precision and then held as a 32-bit float.
    const long double product =
        checked::mul(static_cast<long double>(exponent), std::log(static_cast<long double>(base)));
    if (std::fabs(product) > static_cast<long double>(std::numeric_limits<float>::max()))
        raise(ArithmeticFault::Overflow);
    const float p = static_cast<float>(product);
    // The result is a 64-bit float: beyond its range it is an overflow.
    return checked::result(static_cast<double>(checked::exp(static_cast<long double>(p))));
}

bool ByteToBool(std::uint8_t b)
{
    return b == 1;
}

QString ValueToBinaryText(float x)
{
    // The weights 2^0 .. 2^10 as the power function gives them, formed once: the binary display
    // converts every sample of a curve.
    static const std::array<double, 11> powers = [] {
        std::array<double, 11> p{};
        for (int e = 0; e <= 10; ++e)
            p[static_cast<std::size_t>(e)] = RaiseToPower(2.0, e);
        return p;
    }();
    std::array<bool, 16> bit{};
    float i = std::fabs(std::trunc(x));
    float f = std::fabs(x - std::trunc(x));
    // Integer bits 2^5 .. 2^0 into characters 1..6.
    for (int s = 5; s >= 0; --s) {
        const long long w = checked::round(powers[static_cast<std::size_t>(s)]);
        if (static_cast<long double>(w) > static_cast<long double>(i)) {
            bit[static_cast<std::size_t>(5 - s)] = false;
        } else {
            bit[static_cast<std::size_t>(5 - s)] = true;
            i = static_cast<float>(static_cast<long double>(i) - static_cast<long double>(w));
        }
    }
    // Fraction bits 2^-1 .. 2^-10 into characters 7..16, with the tolerance at every comparison.
    for (int r = 1; r <= 10; ++r) {
        const long double w = 1.0L / static_cast<long double>(powers[static_cast<std::size_t>(r)]);
        if (static_cast<long double>(f) + 0.0009L >= w) {
            bit[static_cast<std::size_t>(5 + r)] = true;
            f = static_cast<float>(static_cast<long double>(f) - w);
        } else {
            bit[static_cast<std::size_t>(5 + r)] = false;
        }
    }
    if (x < 0) {
        for (bool& b : bit)
            b = !b;
        for (int k = 15; k >= 0; --k) {
            bit[static_cast<std::size_t>(k)] = !bit[static_cast<std::size_t>(k)];
            if (bit[static_cast<std::size_t>(k)])
                break; // 0 became 1: the carry stops
        }
    }
    QString s(16, QLatin1Char('0'));
    for (int k = 0; k < 16; ++k)
        if (bit[static_cast<std::size_t>(k)])
            s[k] = QLatin1Char('1');
    return s;
}

} // namespace qvxview
