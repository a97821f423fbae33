#pragma once
// Colours as the class library's colour values are stored (in records, settings and page files):
// 0x00BBGGRR, red in the lowest byte. Images and Qt use 0xAARRGGBB.

#include <cstdint>

namespace ddc {

/// 0xFFRRGGBB of a colour value 0x00BBGGRR (signed or unsigned).
template <class C>
constexpr std::uint32_t argbOfTColor(C c)
{
    const auto u = static_cast<std::uint32_t>(c);
    return 0xFF000000u | ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}

/// The colour value 0x00BBGGRR of 0xAARRGGBB (alpha dropped).
constexpr std::uint32_t tcolorOfArgb(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

} // namespace ddc
