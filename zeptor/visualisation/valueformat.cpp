/*
 * Formats a number by a picture text with up to three sections separated by semicolons, for
 * positive, negative and zero values. formatValue picks the section, analyse counts its
 * placeholders, and render rounds the value to decimal digits and walks the same text again to
 * place them. Both walks must agree on quotes, the point and the exponent, otherwise digits land
 * at the wrong placeholders. Digits are handled as a list of decimals, so rounding and carrying
 * happen once, before any text is written.
 */
#include "zeptor/visualisation/valueformat.h"

#include "common/numformat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace zeptor {

namespace {

/// Sections split at ";" outside quotes.
QStringList sections(const QString& f)
{
    // The quotes stay in the section because analyse and render interpret them again. At least one
    // section is returned, even if empty, and an unclosed quote makes the rest of the text one
    // section.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : f) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

/// The value's decimal digits: 18 significant digits of the binary value, then rounded (halves
/// away from zero) to `decimals` decimals. ds holds the digits, `point` how many stand before the
/// decimal point (0.ds x 10^point).
struct Decimal {
    std::vector<int> ds;
    int point = 0;
    bool zero() const
    {
        for (int d : ds)
            if (d != 0)
                return false;
        return true;
    }
    int digitAt(int i) const   // i: 0 = the first digit after the point ... negative: before it
    {
        // For 12.5 point is 2, so i = -2 gives 1 and i = 0 gives 5. Positions outside the stored
        // digits read as 0, which supplies both the zeros after the point of 0.05 and any padding
        // behind the last digit.
        const int idx = point + i;
        return idx >= 0 && idx < static_cast<int>(ds.size()) ? ds[static_cast<std::size_t>(idx)] : 0;
    }
};

// Expects a finite value that is not negative: a minus would be lost, and infinity has no exponent
// to find. Zero gives no digits at all, which zero() also counts as zero.
Decimal decimalOf(long double a)
{
    Decimal d;
    if (a == 0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", a);
    const std::string s(buf);
    const std::size_t e = s.find('e');
    // Taking only digit characters skips the decimal separator, whichever one the locale uses.
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            d.ds.push_back(s[i] - '0');
    // The printed form has one digit before its point and Decimal has none, hence the 1 added:
    // 12.5 prints as 1.25e+01 and gets point 2.
    d.point = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

void roundTo(Decimal& d, int decimals)
{
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.ds.size()))
        return;
    // The value lies below a tenth of the last kept decimal, so it cannot round up: 0.004 at one
    // decimal has point -2 and keep -1. With keep 0 the first digit still decides, and 0.05
    // becomes 0.1.
    if (keep < 0) {
        d.ds.clear();
        return;
    }
    const bool up = d.ds[static_cast<std::size_t>(keep)] >= 5;
    d.ds.resize(static_cast<std::size_t>(keep));
    if (!up)
        return;
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (++d.ds[static_cast<std::size_t>(i)] < 10)
            break;
        d.ds[static_cast<std::size_t>(i)] = 0;
    }
    // The carry ran through every kept digit. For 0.96 at one decimal the 9 turns to 0, a 1 goes
    // in front and point rises from 0 to 1, giving 1.0.
    if (i < 0) {
        d.ds.insert(d.ds.begin(), 1);
        ++d.point;
    }
}

struct Picture {
    QString text;          // the section
    int intPlaces = 0;     // placeholders before the point
    int fracPlaces = 0;    // placeholders after the point
    QString fracKinds;     // "0" or "#" of each decimal placeholder
    bool thousands = false;
    bool scientific = false;
    bool expSign = false;  // "+": the sign always
    int expDigits = 0;
};

// For "#,##0.00" this yields four integer places, two decimals and thousands. Quoted characters
// are passed over, so a 0 or # inside quotes is plain text.
Picture analyse(const QString& s)
{
    Picture p;
    p.text = s;
    bool afterPoint = false;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++p.fracPlaces;
                p.fracKinds += c;
            } else {
                ++p.intPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            p.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            p.scientific = true;
            p.expSign = s[i + 1] == u'+';
            qsizetype j = i + 2;
            while (j < s.size() && s[j] == u'0' && p.expDigits < 4) {
                ++p.expDigits;
                ++j;
            }
            break;   // placeholders after the exponent are its own
        }
    }
    return p;
}

QString render(const Picture& p, long double value, bool withMinus)
{
    long double a = std::fabs(value);
    int exponent = 0;
    if (p.scientific && a != 0) {
        // The number of integer placeholders sets how many digits stand before the point. With
        // "0.00E+00", 12345 has point 5, so the exponent is 4 and the mantissa 1.2345 is shown as
        // 1.23E+04.
        const int lead = std::max(p.intPlaces, 1);
        Decimal probe = decimalOf(a);
        exponent = probe.point - lead;
        a = a / std::pow(10.0L, exponent);
    }
    Decimal d = decimalOf(a);
    roundTo(d, p.fracPlaces);
    if (p.scientific && !d.zero() && d.point > std::max(p.intPlaces, 1)) {
        // Rounding carried into a new digit (9.99 -> 10.0): one more step of the exponent.
        ++exponent;
        d = decimalOf(std::fabs(value) / std::pow(10.0L, exponent));
        roundTo(d, p.fracPlaces);
    }
    // A value that rounds to zero loses its minus: -0.004 in "0.00" gives 0.00.
    const bool minus = withMinus && value < 0 && !d.zero();

    // Integer digits without leading zeros.
    QString intDigits;
    for (int i = -d.point; i < 0; ++i)
        intDigits += QChar(u'0' + d.digitAt(i));
    while (!intDigits.isEmpty() && intDigits[0] == u'0')
        intDigits.remove(0, 1);
    // Decimals kept: up to the last that is not 0 or stands at a "0".
    int fracKeep = p.fracPlaces;
    // In "0.0##" the value 1.5 keeps one decimal, because the two # places hold zeros. A "0" place
    // stops the loop even if its digit is 0.
    while (fracKeep > 0 && p.fracKinds[fracKeep - 1] == u'#' && d.digitAt(fracKeep - 1) == 0)
        --fracKeep;

    QString out;
    bool signDone = !minus;
    // The minus is written at the first digit or point, not at the start, so literal text in front
    // of the number stays in front: -5 in "$0" gives $-5.
    auto sign = [&] {
        if (!signDone) {
            out += u'-';
            signDone = true;
        }
    };
    const int L = static_cast<int>(intDigits.size());
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false, started = false;
    QChar quote;
    const QString& s = p.text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            // Integer placeholder number intSeen (0-based) of intPlaces; digits beyond the
            // placeholders go before the first.
            const int fromRight = p.intPlaces - 1 - intSeen;   // digits to its right
            auto put = [&](int pos, QChar digit) {             // pos: digits to the right
                sign();
                out += digit;
                started = true;
                if (p.thousands && pos > 0 && pos % 3 == 0)
                    out += u',';
            };
            // In "0" the value 123 has two digits too many. They are written here, then the
            // placeholder itself takes the 3, so integer digits are never cut off.
            if (intSeen == 0)
                for (int k = 0; k < L - p.intPlaces; ++k)
                    put(L - 1 - k, intDigits[k]);
            // A negative index means the number is shorter than the picture: 7 in "000" gives 007,
            // while # places write nothing.
            const int idx = L - 1 - fromRight;
            if (idx >= 0)
                put(fromRight, intDigits[idx]);
            else if (c == u'0')
                put(fromRight, u'0');
            ++intSeen;
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            if (fracSeen < fracKeep)
                out += QChar(u'0' + d.digitAt(fracSeen));
            ++fracSeen;
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                // Without integer placeholders the digits have to go out before the point, so 12.5
                // in ".00" gives 12.50.
                if (p.intPlaces == 0)
                    for (int k = 0; k < L; ++k) {
                        sign();
                        out += intDigits[k];
                        started = true;
                    }
                // When all decimals were dropped the point goes too, so 3 in "0.##" gives 3.
                if (fracKeep > 0) {
                    sign();
                    out += u'.';
                }
            }
        } else if (c == u',') {
            // placed by the digits
        } else if ((c == u'E' || c == u'e') && p.scientific && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            out += c;
            if (exponent < 0)
                out += u'-';
            else if (p.expSign)
                out += u'+';
            // The zeros in the picture are a minimum width; a longer exponent is written in full.
            QString digits = QString::number(std::abs(exponent));
            while (digits.size() < p.expDigits)
                digits.prepend(u'0');
            out += digits;
            // Passes the sign and the counted zeros, which would otherwise be taken for
            // placeholders; the loop itself steps over the E.
            i += 1 + p.expDigits;
        } else {
            out += c;
        }
    }
    // A section without integer placeholders or a point gets the integer digits after its text.
    // Zero has none, so a zero section of quoted text shows just that text.
    if (!afterPoint && p.intPlaces == 0 && L > 0 && !started) {
        sign();
        out += intDigits;
    }
    return out;
}

} // namespace

QString formatValue(const QString& format, long double value)
{
    // Infinity and NaN must leave here, as decimalOf cannot take them apart.
    if (format.isEmpty() || !std::isfinite(value))
        return ddc::FloatToStrF(value, ddc::FloatFormat::General, 15, 0);
    const QStringList secs = sections(format);
    const Picture positive = analyse(secs[0]);
    // The zero section counts when the value rounds to zero in the first section.
    Decimal r = decimalOf(std::fabs(value));
    roundTo(r, positive.fracPlaces);
    // With "0.0;-0.0;'off'" the value 0.04 rounds to zero and shows off. A scientific first
    // section scales small values instead, so there only an exact 0 counts.
    if (secs.size() >= 3 && !secs[2].isEmpty() && (value == 0 || (r.zero() && !positive.scientific)))
        return render(analyse(secs[2]), 0, false);
    // The negative section supplies its own sign, so -2.5 in "0.0;(0.0)" gives (2.5). If that
    // section is empty, the first one is used with a minus.
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty())
        return render(analyse(secs[1]), value, false);
    return render(positive, value, true);
}

} // namespace zeptor
