#pragma once
// CRC-16/CCITT, the checksum of both controller protocols: polynomial 0x1021, initial value
// 0xFFFF, no reflection, no final XOR; "123456789" gives 0x29B1, zero bytes give 0xFFFF. Wherever
// a CRC travels in a frame it is stored low byte first.

#include <cstddef>
#include <cstdint>

namespace zeptor {

constexpr std::uint16_t kCrcInit = 0xFFFF;

/// Continues a CRC over `size` more bytes (table-driven, one table look-up per byte).
std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

/// `CRCIntern`: the CRC of `size` bytes.
inline std::uint16_t CRCIntern(const std::uint8_t* data, std::size_t size)
{
    return crc16Update(kCrcInit, data, size);
}

} // namespace zeptor
