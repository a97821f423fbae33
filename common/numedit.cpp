/*
 * Checks and converts what is typed into numeric entry fields, and translates between digit texts
 * and bytes. For real and integer fields a key filter admits single characters, and a conversion
 * then judges the whole text. Digit-group fields hold groups of digits separated by one blank; the
 * mask object keeps the layout and the digits of fixed groups, while the text belongs to the
 * caller and is passed in where needed. Groups are numbered from 1, and a new layout forgets which
 * groups were fixed. The conversions from text to byte throw on bad input.
 */
#include "common/numedit.h"

#include "common/numformat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ddc {

// --- Real and integer fields -------------------------------------------------------------------

bool realFieldKeyPasses(QChar c, const QString& text)
{
    // isDigit() also accepts the decimal digits of other scripts, so the test against 128 limits
    // the result to ASCII.
    if (c == QChar(kBackspace) || c == QLatin1Char('-') || c == QLatin1Char('E') || c.isDigit())
        return c.unicode() < 128;
    if (c == QLatin1Char('.'))
        return !text.contains(QLatin1Char('.'));
    return false;
}

bool intFieldKeyPasses(QChar c)
{
    return c == QChar(kBackspace) || c == QLatin1Char('-') || (c.unicode() < 128 && c.isDigit());
}

void convertRealField(const QString& text, RealFieldValue& field)
{
    // An empty text clears the error and keeps the previous value; a bad text sets the error and
    // the value 0.
    field.convError = false;
    if (text.isEmpty())
        return;
    // A text that begins with anything but "-", "." or a digit is no number either (it could
    // only have been pasted, or begin with "E"): it is reported like any other bad text rather
    // than leaving the last good value in place.
    long double v = 0;
    if (parseReal(text, v) && std::isfinite(v)) {
        field.value = v;
        return;
    }
    field.convError = true;
    field.value = 0;
}

void convertIntField(const QString& text, IntFieldValue& field)
{
    field.convError = false;
    if (text.isEmpty())
        return;
    qsizetype i = 0;
    bool neg = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        neg = text[0] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    // A sign alone leaves no digits and is an error.
    bool ok = i < text.size();
    for (; ok && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            break;
        }
        v = v * 10 + (c - u'0');
        // 2147483648 is the magnitude of the lowest 32-bit value, so it is let through here and
        // the sign decides below: "-2147483648" is accepted, "2147483648" is not. Stopping beyond
        // it also keeps v far from the 64-bit limit, however long the text.
        if (v > 2147483648LL)
            ok = false;
    }
    if (ok) {
        v = neg ? -v : v;
        ok = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }
    if (ok) {
        field.value = static_cast<std::int32_t>(v);
        return;
    }
    field.convError = true;
    field.value = 0;
}

// --- Digit-group fields --------------------------------------------------------------------------

namespace {

// Control characters of editing commands; keyPasses() lets them through, since a pure digit filter
// would swallow them.
constexpr char16_t kCtrlC = 3, kEnter = 13, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26, kEscape = 27;

/// Characters of the class library's edit-mask notation that a fixed hexadecimal or base-2 digit
/// can be, and that must therefore be escaped to stand for themselves.
bool classMaskSpecial(DigitBase base, QChar c)
{
    if (base == DigitBase::Dual)
        return c == QLatin1Char('0');
    return c == QLatin1Char('0') || c == QLatin1Char('9') || c == QLatin1Char('A') || c == QLatin1Char('C');
}

/// Characters with a meaning in Qt's input-mask notation.
bool qtMaskSpecial(DigitBase, QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{};");
    return special.contains(c);
}

} // namespace

bool DigitGroupMask::setGroups(int n)
{
    // An unchanged count returns early and so keeps the fixed groups; a new count drops them all
    // through BuildEditMask().
    if (n == groups_)
        return false;
    groups_ = n;
    BuildEditMask();
    return true;
}

void DigitGroupMask::setDigitsPerGroup(int n)
{
    digits_ = n;
    BuildEditMask();
}

void DigitGroupMask::BuildEditMask()
{
    // fixed_ needs one entry per group, since other methods index it with k - 1 after checking k
    // against groups_. An empty entry means the group is editable.
    fixed_.assign(groups_ > 0 ? static_cast<std::size_t>(groups_) : 0, QString());
}

// Both notations share this builder; the place character, the escape test and the suffix differ.
// An unescaped fixed digit could be read as a place for input. For two hexadecimal groups of two
// digits, the first fixed to "A0", EditMask() gives ">\A\0 aa;1;0" and inputMask() gives ">\A\0
// hh;0".
QString DigitGroupMask::maskText(QChar place, bool (*special)(DigitBase, QChar), const QString& suffix) const
{
    if (!hasMask())
        return QString();
    QString m = base_ == DigitBase::Hex ? QStringLiteral(">") : QString();
    for (int k = 1; k <= groups_; ++k) {
        if (k > 1)
            m += QLatin1Char(' ');
        const QString& f = fixed_[static_cast<std::size_t>(k - 1)];
        if (f.isEmpty()) {
            m += QString(digits_, place);
            continue;
        }
        for (QChar c : f) {
            if (special(base_, c))
                m += QLatin1Char('\\');
            m += c;
        }
    }
    return m + suffix;
}

QString DigitGroupMask::EditMask() const
{
    return maskText(base_ == DigitBase::Hex ? QLatin1Char('a') : QLatin1Char('9'), classMaskSpecial, QStringLiteral(";1;0"));
}

QString DigitGroupMask::inputMask() const
{
    return maskText(base_ == DigitBase::Hex ? QLatin1Char('h') : QLatin1Char('b'), qtMaskSpecial, QStringLiteral(";0"));
}

int DigitGroupMask::textLength() const
{
    // No blank follows the last group: 4 groups of 2 digits take 4 x 3 - 1 = 11 characters.
    return hasMask() ? groups_ * (digits_ + 1) - 1 : 0;
}

QString DigitGroupMask::emptyText() const
{
    if (!hasMask())
        return QString();
    QString t;
    for (int k = 1; k <= groups_; ++k) {
        if (k > 1)
            t += QLatin1Char(' ');
        const QString& f = fixed_[static_cast<std::size_t>(k - 1)];
        t += f.isEmpty() ? QString(digits_, QLatin1Char('0')) : f;
    }
    return t;
}

bool DigitGroupMask::isDigit(QChar c, bool capitalOnly) const
{
    const char16_t u = c.unicode();
    if (base_ == DigitBase::Dual)
        return u == u'0' || u == u'1';
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (!capitalOnly && u >= u'a' && u <= u'f');
}

bool DigitGroupMask::keyPasses(QChar c) const
{
    switch (c.unicode()) {
    case kCtrlC: case kEnter: case kCtrlV: case kCtrlX: case kCtrlZ: case kEscape:
        return true;
    default:
        return isDigit(c);
    }
}

QString DigitGroupMask::cleanPasted(const QString& text) const
{
    QString t = text;
    // Replacing instead of removing keeps the positions. Lower-case hexadecimal letters are
    // blanked too, which is why pasteInto() capitalizes the pasted text first.
    for (QChar& c : t)
        if (c != QLatin1Char(' ') && !isDigit(c, true))
            c = QLatin1Char(' ');
    return t;
}

// Overwrites from pos on, passing over separators and fixed groups, and drops what runs past the
// end. Pasting "1a2b" or "1A 2B" at 0 into the hexadecimal text "00 00" gives "1A 2B" both times.
QString DigitGroupMask::pasteInto(const QString& text, int pos, const QString& pasted) const
{
    const int len = textLength();
    QString t = text.left(len).leftJustified(len, QLatin1Char(' '));
    const QString in = base_ == DigitBase::Hex ? pasted.toUpper() : pasted;
    int i = std::max(0, pos);
    for (QChar c : in) {
        // A pasted blank that meets a separator is used up by it; otherwise it would overwrite the
        // first digit of the next group.
        if (i < len && !isEditablePlace(i) && c == QLatin1Char(' ') && t[i] == QLatin1Char(' '))
            ++i;   // the blank between two groups
        else {
            while (i < len && !isEditablePlace(i))
                ++i;
            if (i >= len)
                break;
            t[i++] = c;
        }
    }
    return cleanPasted(t);
}

QString DigitGroupMask::cleanGroup(const QString& s) const
{
    QString t = base_ == DigitBase::Hex ? s.toUpper() : s;
    for (QChar& c : t)
        if (!isDigit(c, true))
            c = QLatin1Char(' ');
    return t;
}

QString DigitGroupMask::GetGroupString(const QString& text, int k) const
{
    if (k < 1 || k > groups_ || digits_ <= 0)
        return QString();
    return text.mid(groupStart(k), digits_);
}

bool DigitGroupMask::SetGroupString(QString& text, int k, const QString& s) const
{
    if (k < 1 || k > groups_ || s.size() != digits_ || digits_ <= 0)
        return false;
    // Fixed groups change only through the other overload. A refusal leaves the text untouched.
    if (isFixed(k))
        return false;
    if (text.size() < textLength())
        text = text.leftJustified(textLength(), QLatin1Char(' '));
    text.replace(groupStart(k), digits_, cleanGroup(s));
    return true;
}

bool DigitGroupMask::SetGroupString(QString& text, int k, const QString& s, bool fixed)
{
    if (k < 1 || k > groups_ || s.size() != digits_ || digits_ <= 0)
        return false;
    const QString digits = cleanGroup(s);
    // Writes even to a fixed group, and sets or lifts the fixing: with fixed false the group
    // becomes editable again.
    fixed_[static_cast<std::size_t>(k - 1)] = fixed ? digits : QString();
    if (text.size() < textLength())
        text = text.leftJustified(textLength(), QLatin1Char(' '));
    text.replace(groupStart(k), digits_, digits);
    return true;
}

bool DigitGroupMask::isFixed(int k) const
{
    return k >= 1 && k <= groups_ && !fixed_[static_cast<std::size_t>(k - 1)].isEmpty();
}

bool DigitGroupMask::isEditablePlace(int i) const
{
    if (!hasMask() || i < 0 || i >= textLength())
        return false;
    // With 2 digits per group, place 2 is a separator (2 % 3 = 2) and place 3 belongs to group 3 /
    // 3 + 1 = 2.
    if (i % (digits_ + 1) == digits_)
        return false;   // the blank between two groups
    return !isFixed(i / (digits_ + 1) + 1);
}

// --- Byte conversions ---------------------------------------------------------------------------

namespace {

std::uint8_t digitsToByte(const QString& s, const QString& digits, int radix, const char* kind)
{
    // The weights grow from the right; once a weight is beyond a byte only zeros may follow, so
    // the total is kept as "above 255" instead of ever wrapping.
    int total = 0;
    long long weight = 1;
    bool weightBeyond = false;
    // The loop runs on after an overflow, so a bad character further left is still reported as a
    // conversion error. "1FF" adds 15 and 240, then meets the 1 at weight 256 and becomes 256, a
    // range error; "00FF" stays 255.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const qsizetype d = digits.indexOf(s[i]);
        if (d < 0)
            throw ConvertError((QStringLiteral("Umwandlungsfehler: \"") + s + QStringLiteral("\" ist keine ") +
                                QString::fromLatin1(kind))
                                   .toStdString());
        if (d != 0) {
            if (weightBeyond || d * weight > 255)
                total = 256;
            else
                total = std::min(256, total + static_cast<int>(d * weight));
        }
        if (!weightBeyond) {
            weight *= radix;
            weightBeyond = weight > 255;
        }
    }
    if (total > 255)
        throw RangeError((QStringLiteral("Bereichsüberschreitung: \"") + s + QStringLiteral("\" ist keine 8-Bit-Zahl")).toStdString());
    return static_cast<std::uint8_t>(total);
}

} // namespace

std::uint8_t HexToByte(const QString& s)
{
    // Surrounding blanks and lower-case letters are accepted. An empty text gives 0, as no digit
    // is added.
    return digitsToByte(s.trimmed().toUpper(), QStringLiteral("0123456789ABCDEF"), 16, "Hexadezimalzahl");
}

std::uint8_t DualToByte(const QString& s)
{
    return digitsToByte(s.trimmed(), QStringLiteral("01"), 2, "Dualzahl");
}

QString ByteToDual(std::uint8_t b)
{
    QString t(8, QLatin1Char('0'));
    // The highest bit comes first: 5 gives "00000101".
    for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i))
            t[i] = QLatin1Char('1');
    return t;
}

} // namespace ddc
