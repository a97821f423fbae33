/*
 * Converts parameter values between their stored text and what a field shows. Stored text is
 * parsed to a long double, multiplied by the norm for display and divided by it again for storage.
 * Both directions pass the same norm check, so a field that cannot be scaled is neither editable
 * nor stored. No state is kept between calls.
 */
#include "zeptor/library/paramvalues.h"

#include "common/numformat.h"
#include "common/real48.h"

#include <cmath>

namespace zeptor {

QString valueOn()
{
    return QStringLiteral("  ");
}

QString valueOff()
{
    return QStringLiteral("!;");
}

QString shownName(const QString& name)
{
    const qsizetype at = name.indexOf(QStringLiteral("<j/n>"));
    return at < 0 ? name : name.left(at);
}

std::optional<QString> defaultValue(const TParameter& p)
{
    switch (p.kind().unicode()) {
    case u'B':
    case u'E':
        return valueOff();
    case u'I':
    case u'R':
        return QStringLiteral("0");
    case u'K':
        return QStringLiteral("!;\u00fc");
    default:
        return std::nullopt;
    }
}

bool parseValueNumber(const QString& text, long double* out)
{
    QString t = text;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    long double v = 0;
    // On failure `*out` keeps its old value, so callers must test the result first.
    if (!ddc::parseReal(t, v) || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

namespace {

/// x rounded to `decimals` decimals (ties to even); values too large to carry a fraction stay.
long double roundDecimals(long double x, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = x * scale;
    // The negated comparison also catches NaN; the bound keeps the scaled value within a signed
    // 64-bit integer.
    if (!(std::fabs(scaled) < 0x1p62L))
        return x;
    return static_cast<long double>(ddc::pascalRound(scaled)) / scale;
}

bool usableNorm(const QString& norm, long double* n)
{
    return parseValueNumber(norm, n) && *n != 0.0L;
}

} // namespace

RealFieldText realFieldText(const QString& wert, const QString& norm)
{
    long double v = 0;
    long double n = 0;
    if (!usableNorm(norm, &n))
        return {wert, false};
    if (!parseValueNumber(wert, &v))
        return {wert, true};
    // Two finite factors can still overflow, hence the second finiteness test.
    const long double x = v * n;
    if (!std::isfinite(x))
        return {wert, true};
    QString s;
    // For example, 0.5 with norm 25 gives 12.5 and takes the middle branch.
    if (x < 10.0L)
        s = ddc::FloatToStrF(roundDecimals(x, 7), ddc::FloatFormat::General, 10, 0);
    else if (x < 1000.0L)
        s = ddc::FloatToStrF(roundDecimals(x, 5), ddc::FloatFormat::General, 8, 0);
    else
        s = ddc::FloatToStrF(roundDecimals(x, 3), ddc::FloatFormat::General, 6, 0);
    return {s, true};
}

QString realStoreText(long double fieldValue, const QString& norm)
{
    long double n = 0;
    if (!usableNorm(norm, &n))
        return {};
    // Entering 5 with norm 4 stores 1.25, which realFieldText multiplies back to 5.
    return ddc::FloatToStrF(fieldValue / n, ddc::FloatFormat::Exponent, 12, 2);
}

} // namespace zeptor
