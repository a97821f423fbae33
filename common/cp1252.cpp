/*
 * Converts between Windows-1252 bytes and QString, one byte to one UTF-16 unit, so lengths match
 * both ways. The string functions all go through the two character functions, which need the table
 * only for bytes 0x80 to 0x9F.
 */
#include "common/cp1252.h"

#include "common/textlines.h"

#include <array>

namespace ddc {

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t cp1252ToUnicode(unsigned char c)
{
    // 0x80 takes kHigh[0], U+20AC; 0xE4 lies outside the range and is already its own code point.
    if (c >= 0x80 && c < 0xA0)
        return kHigh[c - 0x80];
    return c;
}

char unicodeToCp1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // The table is searched backwards: U+20AC at index 0 gives 0x80, while U+0085 is not in it and
    // ends as "?".
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString fromCp1252(std::string_view bytes)
{
    QString s;
    s.resize(static_cast<qsizetype>(bytes.size()));
    QChar* out = s.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return s;
}

QString fromCp1252(const QByteArray& bytes)
{
    return fromCp1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string toCp1252(const QString& text)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        s.push_back(unicodeToCp1252(c.unicode()));
    return s;
}

QByteArray toCp1252Bytes(const QString& text)
{
    std::string s = toCp1252(text);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QStringList linesFromCp1252(const QByteArray& text)
{
    QStringList out;
    for (std::string_view l : zeptor::textLines(text))
        out << fromCp1252(l);
    return out;
}

} // namespace ddc
