#include "common/real48.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ddc {

namespace {

// Packs exponent, 39-bit mantissa and sign.
inline void pack(std::uint8_t* out, unsigned exp, std::uint64_t mant, bool neg)
{
    out[0] = static_cast<std::uint8_t>(exp);
    out[1] = static_cast<std::uint8_t>(mant);
    out[2] = static_cast<std::uint8_t>(mant >> 8);
    out[3] = static_cast<std::uint8_t>(mant >> 16);
    out[4] = static_cast<std::uint8_t>(mant >> 24);
    out[5] = static_cast<std::uint8_t>(((mant >> 32) & 0x7F) | (neg ? 0x80 : 0));
}

// Returns false for overflow / not finite; writes zero for values too small.
inline bool encodeBits(double v, std::uint8_t* out) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    const bool neg = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t frac = bits & ((1ULL << 52) - 1);
    if (e == 0x7FF)
        return false;
    if (e == 0) { // zero or a double subnormal: far below the smallest 48-bit real
        std::memset(out, 0, 6);
        return true;
    }
    int exp = e - 1023 + 129;
    std::uint64_t mant = frac >> 13;
    const std::uint64_t rest = frac & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (mant & 1)))
        ++mant;
    if (mant == (1ULL << 39)) {
        mant = 0;
        ++exp;
    }
    if (exp <= 0) {
        std::memset(out, 0, 6);
        return true;
    }
    if (exp > 255)
        return false;
    pack(out, static_cast<unsigned>(exp), mant, neg);
    return true;
}

[[noreturn]] void overflow(long double v)
{
    if (std::isnan(v))
        throw Real48Error("Ungültige Gleitkommaoperation");
    throw Real48Error("Gleitkommaüberlauf");
}

} // namespace

void encodeReal48(double v, std::uint8_t* out)
{
    if (!encodeBits(v, out))
        overflow(v);
}

Real48Bytes encodeReal48(double v)
{
    Real48Bytes b;
    encodeReal48(v, b.data());
    return b;
}

bool tryEncodeReal48(double v, Real48Bytes& out) noexcept
{
    return encodeBits(v, out.data());
}

Real48Bytes encodeReal48(long double v)
{
    Real48Bytes b{};
    if (!std::isfinite(v))
        overflow(v);
    if (v == 0.0L)
        return b;
    const bool neg = std::signbit(v);
    int e2 = 0;
    long double m = std::frexp(std::fabs(v), &e2);        // m in [0.5, 1)
    long double scaled = std::ldexp(m, 40);               // 40 significant bits above the point
    long double ip = std::floor(scaled);
    long double fr = scaled - ip;
    std::uint64_t q = static_cast<std::uint64_t>(ip);
    if (fr > 0.5L || (fr == 0.5L && (q & 1)))
        ++q;
    int exp = e2 - 1 + 129;
    if (q == (1ULL << 40)) {
        q >>= 1;
        ++exp;
    }
    if (exp <= 0)
        return b;
    if (exp > 255)
        overflow(v);
    pack(b.data(), static_cast<unsigned>(exp), q & ((1ULL << 39) - 1), neg);
    return b;
}

double decodeReal48(const std::uint8_t* p) noexcept
{
    const unsigned exp = p[0];
    if (exp == 0)
        return 0.0;
    const std::uint64_t mant = static_cast<std::uint64_t>(p[1]) | (static_cast<std::uint64_t>(p[2]) << 8) |
                               (static_cast<std::uint64_t>(p[3]) << 16) | (static_cast<std::uint64_t>(p[4]) << 24) |
                               (static_cast<std::uint64_t>(p[5] & 0x7F) << 32);
    const std::uint64_t sign = static_cast<std::uint64_t>(p[5] >> 7) << 63;
    const std::uint64_t bits = sign | (static_cast<std::uint64_t>(exp + 1023 - 129) << 52) | (mant << 13);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

double roundToReal48(double v)
{
    std::uint8_t b[6];
    encodeReal48(v, b);
    return decodeReal48(b);
}

double roundToReal48(long double v)
{
    return decodeReal48(encodeReal48(v));
}

std::int64_t pascalRound(long double v)
{
    if (!std::isfinite(v) || v >= 9223372036854775807.5L || v < -9223372036854775808.5L)
        throw std::range_error("Ungültige Gleitkommaoperation");
    long double f = std::floor(v);
    long double d = v - f;
    std::int64_t r = static_cast<std::int64_t>(f);
    if (d > 0.5L || (d == 0.5L && (r & 1)))
        ++r;
    return r;
}

std::int64_t pascalTrunc(long double v)
{
    if (!std::isfinite(v) || v >= 9223372036854775808.0L || v <= -9223372036854775809.0L)
        throw std::range_error("Ungültige Gleitkommaoperation");
    return static_cast<std::int64_t>(v);
}

std::int32_t pascalRound32(long double v)
{
    const std::int64_t r = pascalRound(v);
    if (r > std::numeric_limits<std::int32_t>::max() || r < std::numeric_limits<std::int32_t>::min())
        throw std::range_error("Bereichsüberschreitung");
    return static_cast<std::int32_t>(r);
}

std::int32_t toFixed(long double value, int fracBits)
{
    return pascalRound32(value * static_cast<long double>(1LL << fracBits));
}

std::int32_t toMilli(long double value)
{
    return pascalRound32(value * 1000.0L);
}

} // namespace ddc
