#include "common/numformat.h"

#include "common/real48.h"

#include <bit>
#include <charconv>
#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace ddc {

namespace {

// The "C" locale: the C library's number conversions are made in it, whatever locale the program
// runs in (a Qt program takes the user's locale, whose decimal separator may be a comma).
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for the lifetime of the object.
class ScopedCLocale {
public:
    ScopedCLocale() : old_(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(old_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t old_;
};

// Decimal digits of |v| rounded to `sig` significant digits, ties away from zero.
// Returns the digit string (without leading zeros, exactly `sig` digits) and the decimal exponent
// e such that |v| = 0.d1d2d3... * 10^e. For v == 0 returns sig zeros and e = 0.
struct Decimal {
    std::string digits;
    int exp = 0;
    bool zero = true;
};

Decimal toDecimal(long double v, int sig)
{
    Decimal d;
    if (sig < 1)
        sig = 1;
    if (sig > 36)
        sig = 36;
    v = std::fabs(v);
    if (v == 0.0L) {
        d.digits.assign(static_cast<std::size_t>(sig), '0');
        return d;
    }
    // Exact enough digits: glibc prints the correctly rounded value; 30 guard digits decide ties.
    char buf[128];
    {
        const ScopedCLocale c;
        std::snprintf(buf, sizeof buf, "%.*Le", sig + 29, v);
    }
    // buf: "d.ddddde[+-]xx"
    std::string s(buf);
    const std::size_t epos = s.find('e');
    const int e10 = std::stoi(s.substr(epos + 1));
    std::string all;
    for (std::size_t i = 0; i < epos; ++i)
        if (s[i] != '.')
            all.push_back(s[i]);
    std::string keep = all.substr(0, static_cast<std::size_t>(sig));
    bool up = all[static_cast<std::size_t>(sig)] >= '5';
    int exp = e10 + 1;
    if (up) {
        int i = sig - 1;
        while (i >= 0) {
            if (keep[static_cast<std::size_t>(i)] == '9') {
                keep[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++keep[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            keep.insert(keep.begin(), '1');
            keep.pop_back();
            ++exp;
        }
    }
    d.digits = keep;
    d.exp = exp;
    d.zero = keep.find_first_not_of('0') == std::string::npos;
    return d;
}

QString exponentText(int e, int minDigits, bool plusSign)
{
    QString s;
    if (e < 0)
        s += QLatin1Char('-');
    else if (plusSign)
        s += QLatin1Char('+');
    QString n = QString::number(std::abs(e));
    while (n.size() < minDigits)
        n.prepend(QLatin1Char('0'));
    return s + n;
}

QString special(long double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString groupThousands(const QString& intPart)
{
    QString out;
    int n = 0;
    for (qsizetype i = intPart.size() - 1; i >= 0; --i) {
        out.prepend(intPart[i]);
        if (++n % 3 == 0 && i > 0)
            out.prepend(QLatin1Char(','));
    }
    return out;
}

QString exponentForm(const Decimal& d, bool neg, int precision, int digits, bool general)
{
    std::string m = d.digits;
    if (general) {
        while (m.size() > 1 && m.back() == '0')
            m.pop_back();
    }
    QString s = neg ? QStringLiteral("-") : QString();
    s += QLatin1Char(m[0]);
    if (m.size() > 1) {
        s += QLatin1Char('.');
        s += QString::fromLatin1(m.c_str() + 1);
    }
    s += QLatin1Char('E');
    s += exponentText(d.zero ? 0 : d.exp - 1, std::min(std::max(digits, 0), 4), !general);
    (void)precision;
    return s;
}

} // namespace

QString FloatToStrF(long double value, FloatFormat format, int precision, int digits)
{
    if (!std::isfinite(value))
        return special(value);
    if (precision < 1)
        precision = 1;
    if (precision > 18)
        precision = 18;
    const bool neg = std::signbit(value) && value != 0.0L;

    switch (format) {
    case FloatFormat::Exponent: {
        Decimal d = toDecimal(value, precision);
        return exponentForm(d, neg && !d.zero, precision, digits, false);
    }
    case FloatFormat::General: {
        Decimal d = toDecimal(value, precision);
        if (d.zero)
            return QStringLiteral("0");
        if (d.exp > precision || std::fabs(value) < 0.00001L)
            return exponentForm(d, neg, precision, digits, true);
        std::string m = d.digits;
        while (!m.empty() && m.back() == '0')
            m.pop_back();
        QString s = neg ? QStringLiteral("-") : QString();
        if (d.exp <= 0) {
            s += QStringLiteral("0.") + QString(-d.exp, QLatin1Char('0')) + QString::fromLatin1(m.c_str());
        } else if (static_cast<int>(m.size()) <= d.exp) {
            s += QString::fromLatin1(m.c_str()) + QString(d.exp - static_cast<int>(m.size()), QLatin1Char('0'));
        } else {
            s += QString::fromLatin1(m.substr(0, static_cast<std::size_t>(d.exp)).c_str()) + QLatin1Char('.') +
                 QString::fromLatin1(m.c_str() + d.exp);
        }
        return s;
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
        if (digits < 0)
            digits = 0;
        if (digits > 18)
            digits = 18;
        Decimal d = toDecimal(value, precision);
        if (!d.zero && d.exp > precision)
            return exponentForm(d, neg, precision, 2, false);
        // Round to `digits` decimals, once, on the exact value: keep exp + digits significant digits
        // when that is fewer than `precision`.
        const int keepSig = d.zero ? 0 : d.exp + digits;
        if (!d.zero && keepSig < precision) {
            if (keepSig > 0) {
                d = toDecimal(value, keepSig);
            } else {
                // Every significant digit lies below the last decimal: 0, or one unit of the last
                // decimal when the first dropped digit is 5 or more.
                const Decimal exact = toDecimal(value, 30);
                const bool up = keepSig == 0 && exact.exp == d.exp && exact.digits[0] >= '5';
                d.digits = up ? "1" : "0";
                d.exp = up ? 1 - digits : 0;
                d.zero = !up;
            }
        }
        // Lay out the digits at their decimal positions.
        QString intPart, fracPart;
        if (d.zero) {
            intPart = QStringLiteral("0");
        } else {
            const std::string& m = d.digits;
            const int n = static_cast<int>(m.size());
            if (d.exp <= 0) {
                intPart = QStringLiteral("0");
                fracPart = QString(-d.exp, QLatin1Char('0')) + QString::fromLatin1(m.c_str());
            } else if (n <= d.exp) {
                intPart = QString::fromLatin1(m.c_str()) + QString(d.exp - n, QLatin1Char('0'));
            } else {
                intPart = QString::fromLatin1(m.substr(0, static_cast<std::size_t>(d.exp)).c_str());
                fracPart = QString::fromLatin1(m.c_str() + d.exp);
            }
        }
        if (fracPart.size() > digits)
            fracPart.truncate(digits);
        while (fracPart.size() < digits)
            fracPart += QLatin1Char('0');
        QString s = (neg && !d.zero) ? QStringLiteral("-") : QString();
        s += format == FloatFormat::Number ? groupThousands(intPart) : intPart;
        if (digits > 0)
            s += QLatin1Char('.') + fracPart;
        return s;
    }
    }
    return QString();
}

QString FloatToStr(long double value)
{
    return FloatToStrF(value, FloatFormat::General, 15, 0);
}

QString PascalStr(long double value, int width, int decimals)
{
    QString s;
    if (!std::isfinite(value)) {
        s = special(value);
    } else {
        // Str rounds half away from zero at the last decimal, on the exact binary value.
        char buf[512];
        {
            const ScopedCLocale c;
            std::snprintf(buf, sizeof buf, "%.*Lf", decimals + 25, std::fabs(value));
        }
        std::string t(buf);
        std::size_t dot = t.find('.');
        std::string ip = t.substr(0, dot);
        std::string fp = t.substr(dot + 1);
        std::string keep = ip + fp.substr(0, static_cast<std::size_t>(decimals));
        if (fp[static_cast<std::size_t>(decimals)] >= '5') {
            int i = static_cast<int>(keep.size()) - 1;
            while (i >= 0 && keep[static_cast<std::size_t>(i)] == '9')
                keep[static_cast<std::size_t>(i--)] = '0';
            if (i < 0)
                keep.insert(keep.begin(), '1');
            else
                ++keep[static_cast<std::size_t>(i)];
        }
        std::string intp = keep.substr(0, keep.size() - static_cast<std::size_t>(decimals));
        std::string frac = keep.substr(keep.size() - static_cast<std::size_t>(decimals));
        bool nonzero = keep.find_first_not_of('0') != std::string::npos;
        s = (value < 0 && nonzero) ? QStringLiteral("-") : QString();
        s += QString::fromLatin1(intp.c_str());
        if (decimals > 0)
            s += QLatin1Char('.') + QString::fromLatin1(frac.c_str());
    }
    while (s.size() < width)
        s.prepend(QLatin1Char(' '));
    return s;
}

QString PascalStr(long long value, int width)
{
    QString s = QString::number(value);
    while (s.size() < width)
        s.prepend(QLatin1Char(' '));
    return s;
}

QString PascalStrReal(long double value)
{
    if (!std::isfinite(value))
        return special(value).rightJustified(23, QLatin1Char(' '));
    QString s = FloatToStrF(value, FloatFormat::Exponent, 15, 4);
    if (!s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char(' '));
    return s;
}

namespace {

// Powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr int kExactPow10 = 27;
const long double kPow10[kExactPow10 + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

long double strtoldC(const std::string& s, char** end)
{
    return strtold_l(s.c_str(), end, cLocale());
}

} // namespace

bool parseReal(std::string_view t, long double& out)
{
    while (!t.empty() && isAsciiSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isAsciiSpace(t.back()))
        t.remove_suffix(1);
    const std::size_t n = t.size();
    std::size_t i = 0;
    bool neg = false;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    // Up to 19 significant digits go into m; the decimal exponent of m's last digit is e10.
    std::uint64_t m = 0;
    int sig = 0;
    long e10 = 0;
    bool inexact = false;
    int mantDigits = 0;
    // A digit before the point scales m up when it cannot be kept; one after it scales m down
    // when it is kept.
    auto digits = [&](bool fraction) {
        while (i < n && isDigit(t[i])) {
            const int d = t[i++] - '0';
            ++mantDigits;
            if (sig < 19) {
                m = m * 10 + static_cast<std::uint64_t>(d);
                if (m != 0)
                    ++sig;
                if (fraction)
                    --e10;
            } else {
                inexact = true;
                if (!fraction)
                    ++e10;
            }
        }
    };
    digits(false);
    if (i < n && t[i] == '.') {
        ++i;
        digits(true);
    }
    if (mantDigits == 0)
        return false;
    long exp = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            eneg = t[i++] == '-';
        int ed = 0;
        while (i < n && isDigit(t[i])) {
            if (exp < 1000000)
                exp = exp * 10 + (t[i] - '0');
            ++i;
            ++ed;
        }
        if (ed == 0)
            return false;
        if (eneg)
            exp = -exp;
    }
    if (i != n)
        return false;
    if (m == 0 && !inexact) {
        out = neg ? -0.0L : 0.0L;
        return true;
    }
    const long total = e10 + exp;
    if (!inexact && total >= -kExactPow10 && total <= kExactPow10) {
        // Exact operands and one correctly rounded operation: the same value as the C library gives.
        long double x = static_cast<long double>(m);
        x = total >= 0 ? x * kPow10[total] : x / kPow10[-total];
        out = neg ? -x : x;
        return true;
    }
    char* end = nullptr;
    const std::string s(t);
    out = strtoldC(s, &end);
    return std::isfinite(out);
}

bool parseReal(const QString& text, long double& out)
{
    const QString t = text.trimmed();
    std::string s;
    s.reserve(static_cast<std::size_t>(t.size()));
    for (QChar c : t) {
        if (c.unicode() >= 128)
            return false;
        s.push_back(static_cast<char>(c.unicode()));
    }
    return parseReal(std::string_view(s), out);
}

bool parseReal(const QString& text, double& out)
{
    long double v;
    if (!parseReal(text, v))
        return false;
    if (std::fabs(v) > 1.7976931348623157e308L)
        return false;
    out = static_cast<double>(v);
    return true;
}

bool parseInteger(const QString& text, long long& out)
{
    QString t = text.trimmed();
    bool ok = false;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    if (t.startsWith(QLatin1Char('$')))
        out = t.mid(1).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        out = t.toLongLong(&ok, 10);
    if (ok && neg)
        out = -out;
    return ok;
}

namespace {

// The syntax of a real number: optional blanks, sign, digits with one optional point (at least
// one digit), optional exponent ("E" or "e", sign, digits), optional blanks. On success `body`
// is the number without blanks and sign.
bool realSyntax(std::string_view text, std::string_view& body, bool& neg, bool& negExp)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || (text[b] >= '\t' && text[b] <= '\r')))
        ++b;
    while (e > b && (text[e - 1] == ' ' || (text[e - 1] >= '\t' && text[e - 1] <= '\r')))
        --e;
    const std::string_view t = text.substr(b, e - b);
    if (t.empty())
        return false;
    std::size_t i = 0;
    const std::size_t n = t.size();
    neg = false;
    negExp = false;
    if (t[i] == '+' || t[i] == '-')
        neg = t[i++] == '-';
    const std::size_t mantStart = i;
    auto digit = [&](std::size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
    int mant = 0;
    while (digit(i)) {
        ++i;
        ++mant;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++mant;
        }
    }
    if (mant == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            negExp = t[i++] == '-';
        int ed = 0;
        while (digit(i)) {
            ++i;
            ++ed;
        }
        if (ed == 0)
            return false;
    }
    if (i != n)
        return false;
    body = t.substr(mantStart);
    return true;
}

} // namespace

namespace {

constexpr double kExactDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The short road of a 48-bit real: a plain decimal (optional sign, digits with an optional point,
// no exponent) of at most 19 digits whose digits make a number below 10^15. Its digits and the power of ten
// are exact doubles, so one division rounds the value correctly to a double; rounding that double
// to the 48-bit real gives what rounding the value itself (and its extended-precision rounding)
// gives unless the double lies exactly half-way between two 48-bit reals - then, and for every
// other text, false, and the general conversion decides.
inline bool shortReal48(const char* p, const char* e, Real48Bytes& out)
{
    bool neg = false;
    if (p != e && (*p == '-' || *p == '+'))
        neg = *p++ == '-';
    // At most 19 digits in all (no overflow); the significant ones then make mant, which must stay
    // below 10^15.
    const char* const first = p;
    std::uint64_t mant = 0;
    for (; p != e && static_cast<unsigned>(*p - '0') < 10; ++p)
        mant = mant * 10 + static_cast<unsigned>(*p - '0');
    const long intDigits = p - first;
    long decimals = 0;
    if (p != e && *p == '.') {
        const char* const frac = ++p;
        for (; p != e && static_cast<unsigned>(*p - '0') < 10; ++p)
            mant = mant * 10 + static_cast<unsigned>(*p - '0');
        decimals = p - frac;
    }
    if (p != e || intDigits + decimals == 0 || intDigits + decimals > 19 || decimals > 22 ||
        mant >= 1000000000000000ULL)
        return false;
    if (mant == 0) {
        out = Real48Bytes{};
        return true;
    }
    const double d = static_cast<double>(mant) / kExactDoublePow10[decimals];
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    const std::uint64_t rest = bits & 0x1FFF;
    if (rest == 0x1000)
        return false;
    // The 52 bits after the point rounded to 39 (no tie here), the exponent rebiased from 1023 to
    // 129; 1e-22 .. 1e15 lie well within the 48-bit real's range.
    std::uint64_t m39 = (bits & ((1ULL << 52) - 1)) >> 13;
    int exp = static_cast<int>((bits >> 52) & 0x7FF) - 1023 + 129;
    if (rest > 0x1000 && ++m39 == (1ULL << 39)) {
        m39 = 0;
        ++exp;
    }
    const std::uint64_t w = static_cast<std::uint64_t>(exp) | (m39 << 8) | (neg ? (1ULL << 47) : 0);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data(), &w, 6);
    } else {
        for (int i = 0; i < 6; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (8 * i));
    }
    return true;
}

} // namespace

bool parseReal48Exact(std::string_view text, Real48Bytes& bytes)
{
    long double v;
    if (!parseReal(text, v) || std::fabs(v) > static_cast<long double>(kReal48Max))
        return false;
    try {
        bytes = encodeReal48(v);
    } catch (const Real48Error&) {
        return false;
    }
    return true;
}

bool parseReal48(std::string_view text, Real48Bytes& bytes)
{
    if (shortReal48(text.data(), text.data() + text.size(), bytes))
        return true;
    double v;
    if (!parseReal48(text, v))
        return false;
    bytes = encodeReal48(v);
    return true;
}

bool parseReal48(std::string_view text, double& value)
{
    std::string_view body;
    bool neg, negExp;
    if (!realSyntax(text, body, neg, negExp))
        return false;
    // The decimal value is rounded to extended precision and then to the 48-bit real. Rounding
    // to double first gives the same 48-bit real unless the double lies exactly half-way between
    // two 48-bit reals; only then the slower extended conversion decides.
    double d = 0.0;
    bool haveDouble = false;
    {
        // Short numbers: an integer mantissa below 2^53 and a power of ten up to 22 are exact
        // doubles, so one multiplication or division rounds correctly.
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t mant = 0;
        int digits = 0, frac = 0, exp10 = 0;
        bool inFrac = false, ok = true;
        std::size_t i = 0;
        for (; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '.') {
                inFrac = true;
            } else if (c >= '0' && c <= '9') {
                if (mant == 0 && c == '0') {
                    if (inFrac)
                        ++frac;
                    continue;
                }
                if (++digits > 15) {
                    ok = false;
                    break;
                }
                mant = mant * 10 + static_cast<std::uint64_t>(c - '0');
                if (inFrac)
                    ++frac;
            } else {
                break;  // the exponent
            }
        }
        if (ok && i < body.size()) {
            int e = 0;
            std::size_t k = i + 1;
            const bool en = body[k] == '-';
            if (body[k] == '+' || body[k] == '-')
                ++k;
            for (; k < body.size() && ok; ++k) {
                e = e * 10 + (body[k] - '0');
                if (e > 400)
                    ok = false;
            }
            exp10 = en ? -e : e;
        }
        const int p = exp10 - frac;
        if (ok && p >= -22 && p <= 22) {
            d = p < 0 ? static_cast<double>(mant) / kPow10[-p] : static_cast<double>(mant) * kPow10[p];
            haveDouble = true;
        }
    }
    if (!haveDouble) {
        const auto r = std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
        haveDouble = r.ec == std::errc() && r.ptr == body.data() + body.size();
    }
    if (haveDouble && std::isfinite(d)) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        const bool tie = ((bits >> 52) & 0x7FF) != 0 && (bits & 0x1FFF) == 0x1000;
        if (!tie) {
            Real48Bytes b;
            if (!tryEncodeReal48(neg ? -d : d, b))
                return false;
            value = decodeReal48(b);
            return true;
        }
    }
    long double v;
    if (!parseReal(text, v) || std::fabs(v) > static_cast<long double>(kReal48Max))
        return false;
    Real48Bytes b;
    try {
        b = encodeReal48(v);
    } catch (const Real48Error&) {
        return false;
    }
    value = decodeReal48(b);
    return true;
}

} // namespace ddc
