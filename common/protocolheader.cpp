/*
 * Turns header text into a ProtocolHeader and back. Both parsers pull lines from a LineSource and
 * share readBlocks1to5; one goes on to markers and filter counts, the other gathers the remaining
 * lines as text up to a limit. The format carries no labels, so a line's meaning rests on its
 * position: reading and writing loops must keep the same order and lengths. A read that stops
 * early hands back what it had filled so far.
 */
#include "common/protocolheader.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/textlines.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace ddc {

namespace {

// Lines of the text in order; the end of the file ends every read.
class LineSource {
public:
    explicit LineSource(const QByteArray& text) : lines_(zeptor::textLines(text)) {}
    std::optional<QString> next()
    {
        if (pos_ >= lines_.size())
            return std::nullopt;
        return fromCp1252(lines_[pos_++]);
    }
    bool atEnd() const { return pos_ >= lines_.size(); }

private:
    std::vector<std::string_view> lines_;
    std::size_t pos_ = 0;
};

QString markerText(double v)
{
    // NaN would pass both limit comparisons below, since each is false for it, so it is caught
    // here together with the infinities.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Beyond 32 bits a marker holds no position of the plot; it is kept at the limit.
    constexpr long double lim = 2147483647.0L;
    // Clamping comes before rounding and is symmetric: 3e9 gives 2147483647 and -3e9 gives
    // -2147483647.
    long double x = v;
    if (x > lim)
        x = lim;
    if (x < -lim)
        x = -lim;
    return QString::number(pascalRound(x));
}

} // namespace

QString compoundLine(int axis)
{
    return QString::number(axis) + QLatin1Char(' ');
}

bool isDefaultHeaderName(const QString& path)
{
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The compared part includes the dot and case counts: "main2.ein" matches, "main2.EIN" does
    // not, and a name without a dot never does.
    return dot >= 0 && name.mid(dot) == kDefaultHeaderExtension;
}

namespace {

/// Blocks 1..5; false when the file ended (or the comment limit was reached) before block 5 was
/// complete. `commentLines` counts block 3's lines with its "%%%" lines.
bool readBlocks1to5(LineSource& src, ProtocolHeader& h, std::array<int, 8>& count, int maxCommentLines,
                    int& commentLines, bool& limitReached)
{
    for (int a = 0; a < kHeaderAxes; ++a)
        for (int row = 0; row < kHeaderRows; ++row) {
            auto l = src.next();
            if (!l)
                return false;
            h.texts[static_cast<std::size_t>(a)][static_cast<std::size_t>(row)] = *l;
            // The index is the block number itself, so element 0 stays unused. Counting after the
            // store keeps the count right when the text ends inside a block.
            ++count[1];
        }
    for (int n = 0; n < kHeaderAxes; ++n) {
        auto l = src.next();
        if (!l)
            return false;
        h.compound[static_cast<std::size_t>(n)] = *l;
        ++count[2];
    }
    // k moves on only at a closing line, because a section may hold any number of lines, even
    // none.
    for (int k = 0; k < kHeaderAxes;) {
        // Tested before each read but not after the fifth closing line: five empty sections pass
        // with a limit of 5, while a limit of 4 stops after the fourth.
        if (commentLines >= maxCommentLines) {
            // When the text ends exactly at the limit, this counts as end of file, not as a limit
            // reached.
            limitReached = !src.atEnd();
            return false;
        }
        auto l = src.next();
        if (!l)
            return false;
        ++commentLines;
        if (*l == kCommentEnd) {
            ++k;
            ++count[3];
        } else {
            h.comments[static_cast<std::size_t>(k)] << *l;
        }
    }
    for (int k = 0; k < kHeaderAxes; ++k) {
        auto l = src.next();
        if (!l)
            return false;
        h.pictures[static_cast<std::size_t>(k)] = *l;
        ++count[4];
    }
    for (int k = 0; k < 2; ++k) {
        auto l = src.next();
        if (!l)
            return false;
        h.topLines[static_cast<std::size_t>(k)] = *l;
        ++count[5];
    }
    return true;
}

} // namespace

ProtocolHeaderRead parseProtocolHeader(const QByteArray& text, bool withMarkers)
{
    ProtocolHeaderRead r;
    ProtocolHeader& h = r.header;
    LineSource src(text);
    int commentLines = 0;
    bool limit = false;
    if (!readBlocks1to5(src, h, r.count, std::numeric_limits<int>::max(), commentLines, limit))
        return r;
    if (withMarkers) {
        for (int a = 0; a < kHeaderAxes; ++a)
            for (int c = 0; c < 4; ++c) {
                auto l = src.next();
                double v = 0;
                // Surrounding blanks are tolerated. A missing or unreadable line ends the read
                // here, with count[6] telling how many markers were stored; the rest keep their
                // zeros.
                if (!l || !parseReal(l->trimmed(), v))
                    return r;
                h.markers[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)] = v;
                ++r.count[6];
            }
        for (int a = 0; a < kHeaderAxes; ++a) {
            auto l = src.next();
            long long v = 0;
            // The range is checked before narrowing to 16 bits; 32768 ends the read instead of
            // wrapping to -32768.
            if (!l || !parseInteger(l->trimmed(), v) || v < std::numeric_limits<std::int16_t>::min() ||
                v > std::numeric_limits<std::int16_t>::max())
                return r;
            h.filterCounts[static_cast<std::size_t>(a)] = static_cast<std::int16_t>(v);
            ++r.count[7];
        }
    }
    r.complete = true;
    return r;
}

HeaderTextRead parseHeaderText(const QByteArray& text, int maxCommentLines, int maxRestLines)
{
    HeaderTextRead r;
    LineSource src(text);
    bool limit = false;
    const bool blocks = readBlocks1to5(src, r.header, r.count, maxCommentLines, r.commentLines, limit);
    // Set before the early return, so a text that breaks off in block 4 still reports its comments
    // as closed.
    r.commentsClosed = r.count[3] == kHeaderAxes;
    r.limitReached = limit;
    if (!blocks)
        return r;
    while (!src.atEnd()) {
        // Reached only while a line is left: with a limit of 2, two remaining lines are a full
        // read, but a third sets limitReached.
        if (r.rest.size() >= maxRestLines) {
            r.limitReached = true;
            break;
        }
        r.rest << *src.next();
    }
    return r;
}

QByteArray formatHeaderText(const ProtocolHeader& header, const QStringList& rest, int restLines)
{
    QByteArray out = formatProtocolHeader(header, false);
    // Surplus entries of rest are dropped and missing ones become empty lines, so the line count
    // does not depend on rest.
    for (int i = 0; i < restLines; ++i)
        out += toCp1252Bytes(i < rest.size() ? rest[i] : QString()) + "\r\n";
    return out;
}

QByteArray formatProtocolHeader(const ProtocolHeader& h, bool withMarkers)
{
    QString out;
    auto line = [&out](const QString& s) {
        out += s;
        out += QStringLiteral("\r\n");
    };
    for (const auto& axis : h.texts)
        for (const QString& t : axis)
            line(t);
    for (const QString& c : h.compound)
        line(c);
    for (const QStringList& section : h.comments) {
        for (const QString& l : section)
            line(l == kCommentEnd ? kCommentEnd + QLatin1Char(' ') : l);
        line(kCommentEnd);
    }
    for (const QString& p : h.pictures)
        line(p);
    for (const QString& t : h.topLines)
        line(t);
    if (withMarkers) {
        for (const auto& m : h.markers)
            for (double v : m)
                line(markerText(v));
        for (std::int16_t f : h.filterCounts)
            line(QString::number(f));
    }
    return toCp1252Bytes(out);
}

bool writeProtocolHeader(const QString& path, const ProtocolHeader& header, bool withMarkers, QString* error)
{
    return writeFileAtomic(path, formatProtocolHeader(header, withMarkers), error);
}

} // namespace ddc
