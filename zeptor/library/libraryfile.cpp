/*
 * Takes library lines apart as text and builds the merged source; it opens no file and keeps no
 * state between calls. The reader in the window classifies a line with lineKind and then calls
 * referencedName, parsePageTitle or findPlaceholders for its contents. mergeLibrary goes through
 * the same lineKind and findPlaceholders, so the n-th parameter read and the n-th value written
 * belong to the same placeholder. A change to how lines or placeholders are recognised therefore
 * has to hold for both paths at once.
 */
#include "zeptor/library/libraryfile.h"

#include "common/cp1252.h"
#include "common/textlines.h"

namespace zeptor {

namespace {

const QString kReferenceMark = QStringLiteral("!;{");
const QString kTitleMark = QStringLiteral("!; {#");

bool isBlank(QChar c)
{
    // Tabs and other control characters count as blank, a no-break space (U+00A0) does not.
    return c.unicode() <= 0x20;
}

} // namespace

QChar TParameter::kind() const
{
    // An empty kind gives a null character, which equals no kind letter, so comparisons simply
    // fail.
    return art.isEmpty() ? QChar() : art.at(0).toUpper();
}

QString capped(const QString& text, int cap)
{
    return text.size() > cap ? text.left(cap) : text;
}

QString trimmed(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    // The bound is `b`, not 0, so a text of blanks alone ends with both at the same place and
    // gives an empty string.
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b).toString();
}

IdentifierState parseIdentifier(QStringView line, QString* ident)
{
    const qsizetype close = line.indexOf(QLatin1Char('}'));
    if (line.isEmpty() || line[0] != QLatin1Char('{') || close < 0)
        return IdentifierState::NotOk;
    // Set files hold the identifier on a line of its own, read without blanks around it; so
    // blanks inside the braces are not part of it, and an empty one could never be found again.
    const QString id = trimmed(line.mid(1, close - 1));
    if (id.isEmpty())
        return IdentifierState::NotOk;
    // Measured after trimming: 17 characters pass, 18 are too long. `ident` is written only on
    // success.
    if (id.size() > kIdentifierLength)
        return IdentifierState::TooLong;
    if (ident)
        *ident = id;
    return IdentifierState::Ok;
}

std::vector<Placeholder> findPlaceholders(QStringView line, int* bad)
{
    std::vector<Placeholder> out;
    if (bad)
        *bad = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype pct = line.indexOf(QLatin1Char('%'), from);
        if (pct < 0)
            break;
        const qsizetype open = line.indexOf(QLatin1Char('{'), pct + 1);
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('}'), open + 1);
        qsizetype c1 = -1, c2 = -1, c3 = -1;
        // In "%Kp{1,R,2,5}" the "{" is at 3, the commas at 5, 7 and 9 and the "}" at 11, so the
        // placeholder covers [0, 12). A comma found behind the "}" belongs to later text and does
        // not count.
        if (close >= 0) {
            c1 = line.indexOf(QLatin1Char(','), open + 1);
            c2 = c1 < 0 || c1 > close ? -1 : line.indexOf(QLatin1Char(','), c1 + 1);
            c3 = c2 < 0 || c2 > close ? -1 : line.indexOf(QLatin1Char(','), c2 + 1);
        }
        if (close < 0 || c3 < 0 || c3 > close) {
            if (bad)
                ++*bad;
            // Only this "%" is passed over, so later ones on the line are still tried. "10% 20%"
            // has no brace and counts two.
            from = pct + 1;
            continue;
        }
        Placeholder p;
        p.begin = static_cast<int>(pct);
        p.end = static_cast<int>(close + 1);
        p.name = line.mid(pct + 1, open - pct - 1).toString();
        p.norm = line.mid(open + 1, c1 - open - 1).toString();
        p.kind = line.mid(c1 + 1, c2 - c1 - 1).toString();
        p.page = line.mid(c2 + 1, c3 - c2 - 1).toString();
        // Further commas stay in the last field: "%A{1,R,2,3,4}" gives the place "3,4", which
        // toPlaceNumber refuses.
        p.place = line.mid(c3 + 1, close - c3 - 1).toString();
        out.push_back(std::move(p));
        from = close + 1;
    }
    return out;
}

LineKind lineKind(QStringView line)
{
    // The markers may stand anywhere in the line. A line holding both is a reference, because this
    // test comes first.
    if (line.contains(kReferenceMark))
        return LineKind::Reference;
    if (line.contains(kTitleMark))
        return LineKind::PageTitle;
    return LineKind::Text;
}

QString referencedName(QStringView line)
{
    const qsizetype at = line.indexOf(kReferenceMark);
    if (at < 0)
        return {};
    const QStringView rest = line.mid(at + kReferenceMark.size());
    qsizetype end = rest.indexOf(QLatin1Char(';'));
    if (end < 0)
        end = rest.indexOf(QLatin1Char('}'));
    if (end < 0)
        end = rest.size();
    return trimmed(rest.left(end));
}

bool parsePageTitle(QStringView line, QString* pageText, QString* title)
{
    const qsizetype at = line.indexOf(kTitleMark);
    if (at < 0)
        return false;
    // The mark ends in "#", so this is the index of the "#". For "!; {#3} Regler" it is 4, the "}"
    // is at 6, the page text is "3" and the title "Regler".
    const qsizetype hash = at + kTitleMark.size() - 1;
    const qsizetype close = line.indexOf(QLatin1Char('}'), hash + 1);
    if (close < 0)
        return false;
    *pageText = line.mid(hash + 1, close - hash - 1).toString();
    *title = capped(trimmed(line.mid(close + 1)), kPageTitleLength);
    return true;
}

bool toPlaceNumber(const QString& text, int* out)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    // An empty text, a lone sign or a lone "$" ends here without a digit and is no number.
    if (i >= text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            return false;
        v = v * base + d;
        // Checked after each digit, so `v` cannot overflow however long the text is. 0x80000000
        // still passes, because with a minus sign it is the smallest int; the range test after the
        // sign refuses it otherwise.
        if (v > 0x80000000LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 0x7fffffffLL || v < -0x7fffffffLL - 1)
        return false;
    *out = static_cast<int>(v);
    return true;
}

QByteArray mergeLibrary(const QByteArray& library, const std::vector<QString>& values, int* placeholders)
{
    const std::vector<std::string_view> lines = textLines(library);
    QByteArray out;
    out.reserve(library.size() + library.size() / 4 + 16);
    std::size_t next = 0;
    bool identSeen = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const QString line = ddc::fromCp1252(lines[n]);
        // The identifier line is not read for placeholders; the merge drops line 1 (where it
        // belongs) and copies it unchanged when it stands lower.
        const bool identLine = !identSeen && !trimmed(line).isEmpty();
        identSeen = identSeen || identLine;
        if (n == 0)
            continue;
        // The reader takes no parameters from reference lines; replacing placeholders here would
        // shift the values of all that follow.
        if (identLine || lineKind(line) == LineKind::Reference) {
            out += lines[n];
            out += "\r\n";
            continue;
        }
        const std::vector<Placeholder> ph = findPlaceholders(line);
        // Lines without placeholders are copied as bytes and do not pass through the text
        // conversion.
        if (ph.empty()) {
            out += lines[n];
            out += "\r\n";
            continue;
        }
        QString merged;
        merged.reserve(line.size());
        int pos = 0;
        // With the value "7", "X=%A{1,I,1,2};" has its placeholder at [2, 13): "X=" is copied,
        // then "7", then the rest ";".
        for (const Placeholder& p : ph) {
            merged += QStringView(line).mid(pos, p.begin - pos);
            if (next < values.size())
                merged += values[next];
            else
                merged += QStringView(line).mid(p.begin, p.end - p.begin);
            // Counts placeholders without a value too, so the caller can compare the number found
            // with the number of values.
            ++next;
            pos = p.end;
        }
        merged += QStringView(line).mid(pos);
        out += ddc::toCp1252Bytes(merged);
        out += "\r\n";
    }
    if (placeholders)
        *placeholders = static_cast<int>(next);
    return out;
}

} // namespace zeptor
