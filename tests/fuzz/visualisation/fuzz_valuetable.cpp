// The value table ".tab" from arbitrary bytes, for the simulation and for the controller. Besides
// crashes: an accepted table has its column and row counts in range and exactly that many values,
// each a 48-bit value (simulation) or a 16-bit word (controller); a refused one says why.
#include "common/real48.h"
#include "zeptor/visualisation/valuetable.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const AktAusg_type mode : {SIM, MS}) {
        const ValueTableParse t = parseValueTable(text, QStringLiteral("/p/ANLAGE.tab"), mode, {0.5, 3.0});
        if (!t.ok) {
            check(!t.message.isEmpty());
            continue;
        }
        check(t.columns >= 0 && t.columns <= (mode == SIM ? 8 : 2));
        check(t.rows >= 0 && t.rows <= 65535);
        check(t.values.size() == static_cast<std::size_t>(t.columns));
        for (const auto& col : t.values) {
            check(col.size() == static_cast<std::size_t>(t.rows));
            for (const double v : col) {
                check(std::isfinite(v));
                if (mode == SIM)
                    check(ddc::roundToReal48(v) == v);
                else
                    check(v >= -32768 && v <= 32767 && v == std::nearbyint(v));
            }
        }
    }
    return 0;
}
