#pragma once
// A colour value 0x00BBGGRR as a QColor and back.

#include "common/tcolor.h"

#include <QColor>

namespace ddc {

template <class C>
inline QColor toQColor(C c)
{
    return QColor::fromRgb(argbOfTColor(c));
}

inline std::uint32_t fromQColor(const QColor& c)
{
    return tcolorOfArgb(c.rgb());
}

} // namespace ddc
