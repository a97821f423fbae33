/*
 * Steps a CRC-16 over bytes through a 256-entry table computed at compile time; the running value
 * is passed in and returned, so one checksum can span several calls.
 */
#include "zeptor/link/crc16.h"

#include <array>

namespace zeptor {

namespace {

// Entry i is what remains of i, placed in the high byte, after eight shifts: entry 1 reaches
// 0x8000 after seven and ends as 0x1021.
constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b)
            c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();

} // namespace

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size)
{
    // Four bytes a turn: the loop's branch costs as much as a look-up.
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i + 1]) & 0xFF]);
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i + 2]) & 0xFF]);
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i + 3]) & 0xFF]);
    }
    // Takes the up to three bytes left over; a size of 0 returns `crc` unchanged.
    for (; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

} // namespace zeptor
