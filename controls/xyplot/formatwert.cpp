#include "controls/xyplot/formatwert.h"

#include "common/numformat.h"
#include "common/real48.h"

#include <cmath>

namespace xyplot {

QString FormatWert(double value)
{
    if (!std::isfinite(value))
        return ddc::FloatToStr(value);
    // The value passes through the shared 48-bit type; beyond its range it stays as it is.
    long double v = value;
    ddc::Real48Bytes b;
    if (ddc::tryEncodeReal48(value, b))
        v = ddc::decodeReal48(b);
    const long double a = std::fabs(v);
    if (a >= 1000.0L) {
        if (a < 4.0e18L)
            return QString::number(ddc::pascalRound(v));
        return ddc::PascalStr(v, 0, 0);  // whole already: no halves to round
    }
    struct Step {
        long double from;
        int decimals;
        int width;
    };
    static constexpr Step steps[] = {
        {100.0L, 1, 4},   {10.0L, 2, 4},     {0.1L, 3, 4},     {0.01L, 4, 5},
        {0.001L, 5, 6},   {0.0001L, 6, 7},   {0.00001L, 7, 8}, {1e-8L, 6, 7},
    };
    for (const Step& s : steps)
        if (a >= s.from)
            return ddc::PascalStr(v, s.width, s.decimals);
    return QStringLiteral("0");
}

} // namespace xyplot
