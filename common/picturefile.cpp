#include "common/picturefile.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/real48.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace ddc {

namespace {

inline bool isSeparator(unsigned char c)
{
    return c <= 0x20;
}

// Skips `lines` lines from `pos`: a line ends at CR LF, LF or CR.
std::size_t skipLines(const char* d, std::size_t n, std::size_t pos, long long lines)
{
    while (lines > 0 && pos < n) {
        const void* lf = std::memchr(d + pos, '\n', n - pos);
        const void* cr = std::memchr(d + pos, '\r', n - pos);
        const char* end = nullptr;
        if (lf && cr)
            end = static_cast<const char*>(std::min(lf, cr));
        else
            end = static_cast<const char*>(lf ? lf : cr);
        if (!end)
            return n;
        pos = static_cast<std::size_t>(end - d) + 1;
        if (*end == '\r' && pos < n && d[pos] == '\n')
            ++pos;
        --lines;
    }
    return pos;
}

// The next number token; an empty view at the end of the data.
inline std::string_view nextToken(const char* d, std::size_t n, std::size_t& pos)
{
    while (pos < n && isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    const std::size_t start = pos;
    while (pos < n && !isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    return std::string_view(d + start, pos - start);
}

// The value of a token: 0 for the end of the file, for a token that is no number and for one
// longer than the 64 characters a number may have.
inline long double tokenValue(std::string_view t)
{
    long double x = 0;
    if (t.empty() || t.size() > 64 || !parseReal(t, x))
        return 0;
    return x;
}

inline bool onlyBlanksLeft(const char* d, std::size_t n, std::size_t& pos)
{
    while (pos < n && isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    return pos >= n;
}

// x * 1000 as a sample holds it: rounded (ties to even), or truncated toward zero.
std::int32_t toSample(long double x, bool truncate)
{
    if (!truncate)
        return toMilli(x);
    const std::int64_t t = pascalTrunc(x * 1000.0L);
    if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max())
        throw std::range_error("sample out of range");
    return static_cast<std::int32_t>(t);
}

} // namespace

PictureValueError::PictureValueError(int sampleLine, int column)
    : std::range_error("picture value out of range"), line_(sampleLine), column_(column)
{
}

PictureNames parsePictureNames(const char* data, std::size_t size)
{
    PictureNames r;
    std::array<std::string, kPictureMaxColumns> work;
    int k = 1;
    std::size_t i = 0;
    int read = 0;
    while (read < kPictureNamesLineChars) {
        if (i >= size) {
            ++k; // the end of the file ends the line
            break;
        }
        const char c = data[i++];
        ++read;
        if (c == '\r' || c == '\n') {
            ++k;
            break;
        }
        if (c == '-')
            continue;
        if (c == ' ') {
            ++k;
            continue;
        }
        if (k > kPictureMaxColumns) {
            r.status = PictureNamesStatus::TooManyColumns;
            return r;
        }
        std::string& f = work[static_cast<std::size_t>(k - 1)];
        if (f.size() < static_cast<std::size_t>(kPictureNameLength))
            f.push_back(c);
    }
    if (k < 3) {
        r.status = PictureNamesStatus::NoBlank;
        return r;
    }
    if (k - 2 > kPictureMaxColumns) {
        r.status = PictureNamesStatus::TooManyColumns;
        return r;
    }
    r.status = PictureNamesStatus::Ok;
    r.columnCount = k - 2;
    for (int c = 0; c < kPictureMaxColumns; ++c)
        r.names[static_cast<std::size_t>(c)] = fromCp1252(work[static_cast<std::size_t>(c)]);
    return r;
}

PictureBlock readPictureBlock(const char* d, std::size_t n, const PictureBlockRequest& q, std::int32_t* out,
                              int rowStride)
{
    if (q.columnCount < 0 || q.columnCount > kPictureMaxColumns || q.skipBlocks < 0 || rowStride < 1)
        throw std::invalid_argument("picture block request out of range");
    for (int c = 0; c < q.columnCount; ++c) {
        const int t = q.target[static_cast<std::size_t>(c)];
        if (t < -1 || t >= rowStride)
            throw std::invalid_argument("picture column target out of range");
    }

    const long long blockLines = q.everySecond ? 2 * kPictureBlockSamples : kPictureBlockSamples;
    // The block's lines follow the names line and the lines of the blocks before it.
    std::size_t pos = skipLines(d, n, 0, static_cast<long long>(q.skipBlocks) * blockLines + 1);

    PictureBlock result;
    // Normal mode reads up to 1200 lines, every-second mode up to 2400 lines of which it keeps the
    // odd ones. Reading stops at the last line of a block, so the next block starts right after it.
    const int lastLine = static_cast<int>(blockLines);
    int r = 0;
    bool eof = false;
    do {
        ++r;
        const bool keep = !q.everySecond || (r % 2) == 1;
        const int row = q.everySecond ? (r + 1) / 2 : r;
        for (int c = 0; c < q.columnCount; ++c) {
            const std::string_view tok = nextToken(d, n, pos);
            const int t = q.target[static_cast<std::size_t>(c)];
            if (!keep || t < 0)
                continue;
            std::int32_t v = 0;
            try {
                v = toSample(tokenValue(tok), q.everySecond);
            } catch (const std::range_error&) {
                throw PictureValueError(r, c + 1);
            }
            out[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(rowStride) + static_cast<std::size_t>(t)] = v;
        }
        eof = onlyBlanksLeft(d, n, pos);
    } while (!eof && r < lastLine);
    result.endOfFile = eof;
    result.sampleCount = q.everySecond ? std::min((r + 1) / 2, kPictureBlockSamples) : r;
    return result;
}

QStringList fitPictureNames(const QStringList& names)
{
    if (names.size() > kPictureMaxColumns)
        throw std::invalid_argument("more than 16 picture columns");
    QStringList out;
    out.reserve(names.size());
    for (QString s : names) {
        for (QChar& ch : s)
            if (ch.unicode() <= 0x20 || ch.unicode() == 0x7f)
                ch = QLatin1Char('_');
        out.append(s.left(kPictureNameLength));
    }
    // The line without its CR may hold 80 characters: each name and its blank.
    const int budget = kPictureNamesLineChars - 1;
    auto width = [&](int cap) {
        int w = 0;
        for (const QString& s : out)
            w += static_cast<int>(std::min<qsizetype>(s.size(), cap)) + 1;
        return w;
    };
    if (width(kPictureNameLength) <= budget)
        return out;
    int cap = kPictureNameLength;
    while (cap > 0 && width(cap) > budget)
        --cap;
    int spare = budget - width(cap);
    for (QString& s : out) {
        if (s.size() > cap) {
            const int keep = cap + (spare > 0 ? 1 : 0);
            if (spare > 0)
                --spare;
            s.truncate(keep);
        }
    }
    return out;
}

QByteArray pictureNamesLine(const QStringList& names)
{
    QByteArray line;
    for (const QString& s : fitPictureNames(names)) {
        line += toCp1252Bytes(s);
        line += ' ';
    }
    line += "\r\n";
    return line;
}

QByteArray formatMilliFixed(std::int32_t v)
{
    // v / 1000 has exactly three decimals, so its five-decimal text is the digits of v and "00".
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = '0';
    *--p = '0';
    std::int64_t a = v < 0 ? -static_cast<std::int64_t>(v) : v;
    for (int i = 0; i < 3; ++i) {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a > 0);
    if (v < 0)
        *--p = '-';
    const int len = static_cast<int>(buf + sizeof buf - p);
    QByteArray s;
    if (len < 10)
        s.fill(' ', 10 - len);
    s.append(p, len);
    return s;
}

QByteArray formatPicture(const QStringList& names, int samples, const PictureValueAt& value, PictureNumberForm form,
                         bool namesLine)
{
    const int columns = static_cast<int>(names.size());
    QByteArray text = namesLine ? pictureNamesLine(names) : QByteArray();
    text.reserve(text.size() + static_cast<qsizetype>(std::max(samples, 0)) * (columns * 24 + 2));
    for (int s = 0; s < samples; ++s) {
        for (int c = 0; c < columns; ++c) {
            const long double v = value(s, c);
            QString t;
            if (form == PictureNumberForm::Scientific) {
                t = PascalStrReal(v);
            } else {
                t = PascalStr(v, 10, 5);
                if (form == PictureNumberForm::FixedComma)
                    t.replace(QLatin1Char('.'), QLatin1Char(','));
            }
            text += t.toLatin1();
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

QByteArray formatPictureMilli(const QStringList& names, int samples, const std::int32_t* values, int rowStride)
{
    const int columns = static_cast<int>(names.size());
    QByteArray text = pictureNamesLine(names);
    text.reserve(text.size() + static_cast<qsizetype>(std::max(samples, 0)) * (columns * 12 + 2));
    for (int s = 0; s < samples; ++s) {
        const std::int32_t* row = values + static_cast<std::size_t>(s) * static_cast<std::size_t>(rowStride);
        for (int c = 0; c < columns; ++c) {
            text += formatMilliFixed(row[c]);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

bool writePictureFile(const QString& path, const QByteArray& text, QString* error)
{
    return writeFileAtomic(path, text, error);
}

} // namespace ddc
