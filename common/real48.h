#pragma once
// The 48-bit real of the record files and simulation data, the fixed-point scales and the
// rounding rule of the whole system.
//
// Layout of a 48-bit real (6 bytes, little-endian): byte 0 is the exponent biased by 129 (0 means
// the value is zero, whatever the mantissa holds); bytes 1..5 hold 39 mantissa bits below an
// implicit leading 1, the lowest byte first; the top bit of byte 5 is the sign.
// value = (-1)^sign * 1.mantissa * 2^(exponent - 129).

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace ddc {

using Real48Bytes = std::array<std::uint8_t, 6>;

/// Raised when a value cannot be held: beyond the largest 48-bit real, infinite or not a number.
class Real48Error : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

/// Smallest and largest positive 48-bit reals.
constexpr double kReal48Min = 0x1p-128;              // 2^-128
constexpr double kReal48Max = 0x1.fffffffffep126;     // (2 - 2^-39) * 2^126

/// Encodes with rounding to the nearest 39-bit mantissa (ties to even). Values too small for the
/// format become zero; values too large throw Real48Error.
Real48Bytes encodeReal48(double v);
Real48Bytes encodeReal48(long double v);
bool tryEncodeReal48(double v, Real48Bytes& out) noexcept;
void encodeReal48(double v, std::uint8_t* out);
void encodeReal48(long double v, std::uint8_t* out);

inline double decodeReal48(const std::uint8_t* p) noexcept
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
inline double decodeReal48(const Real48Bytes& b) noexcept { return decodeReal48(b.data()); }

/// The value as a 48-bit real holds it (a value "held as 48-bit real"). Throws Real48Error.
double roundToReal48(double v);
double roundToReal48(long double v);

/// Round: to the nearest integer, ties to even. Throws std::range_error when the
/// result does not fit into 64 bits (or the value is not finite).
std::int64_t pascalRound(long double v);
/// Trunc: towards zero, with the same range check.
std::int64_t pascalTrunc(long double v);
/// Round into a signed 32-bit integer; throws std::range_error beyond its range.
std::int32_t pascalRound32(long double v);

// Fixed-point scales.
constexpr std::int32_t kFrac10Scale = 1024;       // data-block values, 10 fractional bits
constexpr std::int32_t kFrac26Scale = 67108864;   // controller values, 26 fractional bits

/// value * 2^bits rounded (ties to even) into signed 32 bits; std::range_error beyond the range.
std::int32_t toFixed(long double value, int fracBits);
inline double fromFixed(std::int64_t raw, int fracBits) { return static_cast<double>(raw) / static_cast<double>(1LL << fracBits); }
inline std::int32_t toFix26(long double v) { return toFixed(v, 26); }
inline std::int32_t toFix10(long double v) { return toFixed(v, 10); }
inline double fromFix26(std::int64_t raw) { return fromFixed(raw, 26); }
inline double fromFix10(std::int64_t raw) { return fromFixed(raw, 10); }

/// value * 1000 rounded (ties to even) into signed 32 bits, as curve samples are stored;
/// std::range_error beyond the range.
std::int32_t toMilli(long double value);
inline double fromMilli(std::int64_t raw) { return static_cast<double>(raw) / 1000.0; }

} // namespace ddc
