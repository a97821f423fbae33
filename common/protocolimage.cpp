/*
 * Checks the field table at compile time and gives byte-level access to an image buffer that both
 * constructors size to exactly kProtocolImageSize bytes. The bounds checks sit in u8 and setU8
 * alone; the wider reads and writes are composed from them, so a value straddling the end is
 * handled byte by byte.
 */
#include "common/protocolimage.h"

namespace ddc {

namespace {

// protocolFieldLayout indexes the table by enum value without searching, so a misplaced row would
// silently yield another field's offset.
constexpr bool layoutInFieldOrder()
{
    for (std::size_t i = 0; i < kProtocolImageLayout.size(); ++i)
        if (static_cast<std::size_t>(kProtocolImageLayout[i].field) != i)
            return false;
    return true;
}
static_assert(layoutInFieldOrder(), "the layout table is indexed by its field");

constexpr bool layoutInsideImage()
{
    for (const ProtocolFieldLayout& l : kProtocolImageLayout) {
        const std::size_t axes = l.axisStride == 0 ? 0 : kProtocolAxes - 1;
        // Exclusive end of the field's last entry, so equality with the image size is allowed.
        // ParameterValue: 2503 + 500*4 + 100*4 + 4*19 + 4 = 4983.
        const std::size_t last = l.offset + l.axisStride * axes + l.stride * static_cast<std::size_t>(l.indexCount - 1) +
                                 l.stride2 * static_cast<std::size_t>(l.indexCount2 - 1) + l.size;
        if (last > kProtocolImageSize)
            return false;
    }
    return true;
}
static_assert(layoutInsideImage(), "every field lies inside the image");

} // namespace

ProtocolImage::ProtocolImage() : bytes_(static_cast<qsizetype>(kProtocolImageSize), '\0') {}

ProtocolImage::ProtocolImage(const QByteArray& bytes, bool* ok)
{
    const bool whole = bytes.size() >= static_cast<qsizetype>(kProtocolImageSize);
    bytes_ = bytes.left(static_cast<qsizetype>(kProtocolImageSize));
    // Short input is zero-padded, so the accessors work even when *ok is false.
    if (!whole)
        bytes_.append(static_cast<qsizetype>(kProtocolImageSize) - bytes_.size(), '\0');
    if (ok)
        *ok = whole;
}

std::uint8_t ProtocolImage::u8(std::size_t offset) const
{
    if (offset >= kProtocolImageSize)
        return 0;
    return static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(offset)]);
}

std::uint16_t ProtocolImage::u16(std::size_t offset) const
{
    // At offset 32767 the high byte reads as 0 and the last byte becomes the low half.
    return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
}

std::int32_t ProtocolImage::i32(std::size_t offset) const
{
    // Widened to unsigned before shifting, because a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    const std::uint32_t v = static_cast<std::uint32_t>(u8(offset)) | (static_cast<std::uint32_t>(u8(offset + 1)) << 8) |
                            (static_cast<std::uint32_t>(u8(offset + 2)) << 16) |
                            (static_cast<std::uint32_t>(u8(offset + 3)) << 24);
    return static_cast<std::int32_t>(v);
}

ProtocolStamp ProtocolImage::stamp(std::size_t offset) const
{
    return {u8(offset), u8(offset + 1), u8(offset + 2), u8(offset + 3)};
}

void ProtocolImage::setU8(std::size_t offset, std::uint8_t v)
{
    if (offset < kProtocolImageSize)
        bytes_[static_cast<qsizetype>(offset)] = static_cast<char>(v);
}

void ProtocolImage::setU16(std::size_t offset, std::uint16_t v)
{
    setU8(offset, static_cast<std::uint8_t>(v & 0xFF));
    setU8(offset + 1, static_cast<std::uint8_t>(v >> 8));
}

void ProtocolImage::setI32(std::size_t offset, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Shifting the unsigned copy keeps the two's complement pattern: -2 is stored as FE FF FF FF.
    for (int b = 0; b < 4; ++b)
        setU8(offset + static_cast<std::size_t>(b), static_cast<std::uint8_t>((u >> (8 * b)) & 0xFF));
}

void ProtocolImage::setStamp(std::size_t offset, const ProtocolStamp& s)
{
    setU8(offset, s.day);
    setU8(offset + 1, s.month);
    setU8(offset + 2, s.hour);
    setU8(offset + 3, s.minute);
}

} // namespace ddc
