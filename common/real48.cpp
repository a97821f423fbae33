#include "common/real48.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace ddc {

namespace {

// Packs exponent, 39-bit mantissa and sign.
inline void pack(std::uint8_t* out, unsigned exp, std::uint64_t mant, bool neg)
{
    const std::uint64_t w = static_cast<std::uint64_t>(exp) | (mant << 8) | (neg ? (1ULL << 47) : 0);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &w, 6);
    } else {
        for (int i = 0; i < 6; ++i)
            out[i] = static_cast<std::uint8_t>(w >> (8 * i));
    }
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

// The x87 80-bit extended format of long double (as on x86 and x86-64 with gcc and clang).
constexpr bool kX87 = std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

struct X87 {
    std::uint64_t mant;   // with the explicit leading one
    int exp;              // biased by 16383; 0x7FFF for infinities and NaNs
    bool neg;
};

inline void zero(std::uint8_t* out) noexcept
{
    std::memset(out, 0, 6);
}

inline X87 splitX87(long double v) noexcept
{
    if constexpr (sizeof(long double) < 10)
        return {0, 0, false};
    unsigned char raw[sizeof(long double) < 10 ? 10 : sizeof(long double)] = {};
    std::memcpy(raw, &v, sizeof raw);
    std::uint64_t mant;
    std::memcpy(&mant, raw, 8);
    const unsigned se = static_cast<unsigned>(raw[8]) | (static_cast<unsigned>(raw[9]) << 8);
    return {mant, static_cast<int>(se & 0x7FFF), (se & 0x8000) != 0};
}

[[noreturn]] void overflow(long double v)
{
    if (std::isnan(v))
        throw Real48Error("Ungültige Gleitkommaoperation");
    throw Real48Error("Gleitkommaüberlauf");
}

// An 80-bit value rounded to the 48-bit real's 40 significant bits (halves to even): its biased
// exponent (0: zero, or below the smallest 48-bit real) and its 39 stored mantissa bits. Beyond
// the largest 48-bit real, infinities and NaNs raise Real48Error.
struct Rounded {
    int exp = 0;
    std::uint64_t mant = 0;
    bool neg = false;
};

inline Rounded roundX87(long double v)
{
    const X87 x = splitX87(v);
    if (x.exp == 0x7FFF)
        overflow(v);
    if (x.mant == 0 || x.exp == 0)
        return {};   // zero, or far below the smallest 48-bit real
    std::uint64_t q = x.mant >> 24;   // 40 significant bits
    const std::uint64_t rest = x.mant & 0xFFFFFF;
    if (rest > 0x800000 || (rest == 0x800000 && (q & 1)))
        ++q;
    int exp = x.exp - 16383 + 129;
    if (q == (1ULL << 40)) {
        q >>= 1;
        ++exp;
    }
    if (exp <= 0)
        return {};
    if (exp > 255)
        overflow(v);
    return {exp, q & ((1ULL << 39) - 1), x.neg};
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

void encodeReal48(long double v, std::uint8_t* out)
{
    if constexpr (kX87) {
        // Straight from the 80-bit format: 64 mantissa bits with the leading one, 15 exponent bits.
        const Rounded r = roundX87(v);
        if (r.exp == 0)
            return zero(out);
        pack(out, static_cast<unsigned>(r.exp), r.mant, r.neg);
        return;
    }
    if (!std::isfinite(v))
        overflow(v);
    if (v == 0.0L)
        return zero(out);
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
        return zero(out);
    if (exp > 255)
        overflow(v);
    pack(out, static_cast<unsigned>(exp), q & ((1ULL << 39) - 1), neg);
}

Real48Bytes encodeReal48(long double v)
{
    Real48Bytes b;
    encodeReal48(v, b.data());
    return b;
}

double roundToReal48(double v)
{
    std::uint8_t b[6];
    encodeReal48(v, b);
    return decodeReal48(b);
}

double roundToReal48(long double v)
{
    if constexpr (kX87) {
        // The encoder's rounding, with the result built as a double at once (hot in the model
        // searches): 40 significant bits, halves to even, zero below the smallest 48-bit real.
        const Rounded r = roundX87(v);
        if (r.exp == 0)
            return 0.0;
        const std::uint64_t bits = (r.neg ? (1ULL << 63) : 0) | (static_cast<std::uint64_t>(r.exp + 1023 - 129) << 52) |
                                   (r.mant << 13);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return decodeReal48(encodeReal48(v));
}

std::int64_t pascalRound(long double v)
{
    if (!std::isfinite(v) || v >= 9223372036854775807.5L || v < -9223372036854775808.5L)
        throw std::range_error("Ungültige Gleitkommaoperation");
    if constexpr (kX87) {
        const X87 x = splitX87(v);
        const int e = x.exp - 16383;   // |v| = mant * 2^(e - 63)
        if (e < -1)
            return 0;                  // below one half
        if (e <= 62) {
            const int shift = 63 - e;  // 1..64
            std::uint64_t q, rest, half;
            if (shift == 64) {
                q = 0;
                rest = x.mant;
                half = 1ULL << 63;
            } else {
                q = x.mant >> shift;
                rest = x.mant & ((1ULL << shift) - 1);
                half = 1ULL << (shift - 1);
            }
            if (rest > half || (rest == half && (q & 1)))
                ++q;
            return x.neg ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
        }
    }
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
    if constexpr (kX87) {
        const X87 x = splitX87(v);
        const int e = x.exp - 16383;
        if (e < 0)
            return 0;
        if (e <= 62) {
            const std::uint64_t q = x.mant >> (63 - e);
            return x.neg ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
        }
    }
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
