/*
 * Reads a source file into one buffer and indexes its lines as offsets into that buffer, without
 * copying text. load fetches the bytes and hands them to fromBytes, which cuts at the first
 * Ctrl-Z, splits at line ends and applies the line and column limits. The views given out by the
 * class point into the buffer, so they last no longer than its bytes.
 */
#include "zeptor/translator/sourcefile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace zeptor {

namespace {

// An empty range counts as blank.
bool blankOnly(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\t')
            return false;
    return true;
}

// The first CR or LF at or after i (n when there is none), 16 bytes at a time where it can.
std::size_t lineEnd(const char* d, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Whole blocks inside n are loaded, so nothing past the text is read. The lowest set bit of
    // the mask is the earliest hit: CR LF at bytes 5 and 6 of the block at 32 gives 37.
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
        if (m != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
#endif
    // Handles the last bytes that fill no block, or the whole range without SSE2.
    while (i < n && d[i] != '\n' && d[i] != '\r')
        ++i;
    return i;
}

} // namespace

SourceFile SourceFile::load(const QString& path)
{
    // One read of the whole file into its buffer.
    QByteArray bytes;
    bool ok = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st = {};
        // Folders, pipes and devices are treated as unreadable.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            bytes.resize(static_cast<qsizetype>(st.st_size));
            qsizetype got = 0;
            ok = true;
            for (;;) {
                // A full buffer is enlarged before reading, since a zero-length read would look
                // like the end of the file. A 1000-byte file is read in full, the buffer grows to
                // 5096, the next read returns 0, and the size is set back to 1000.
                if (got == bytes.size())
                    bytes.resize(got + 4096);  // the file grew since fstat
                const ssize_t r = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0) {
                    ok = false;
                    break;
                }
                if (r == 0)
                    break;
                got += r;
            }
            bytes.resize(got);
        }
        ::close(fd);
    }
    // After a read error the partial bytes are discarded. fromBytes sets exists_ to true, so the
    // real result has to be assigned afterwards.
    SourceFile s = fromBytes(path, ok ? bytes : QByteArray());
    s.exists_ = ok;
    return s;
}

SourceFile SourceFile::fromBytes(const QString& path, const QByteArray& bytes)
{
    SourceFile s;
    s.path_ = path;
    s.exists_ = true;
    s.data_ = bytes;
    const char* d = s.data_.constData();
    std::size_t n = static_cast<std::size_t>(s.data_.size());
    // Bytes from the Ctrl-Z on stay in data_ but belong to no line.
    if (const void* z = std::memchr(d, 0x1A, n))
        n = static_cast<std::size_t>(static_cast<const char*>(z) - d);
    s.lines_.reserve(std::min<std::size_t>(n / 16 + 1, kMaxSourceLines));
    std::size_t i = 0;
    while (i < n) {
        const std::size_t e = lineEnd(d, i, n);
        // Reached with a 401st line at hand, which is examined but not stored.
        if (static_cast<int>(s.lines_.size()) == kMaxSourceLines) {
            // Only line ends and blanks may follow the last line that is read.
            for (std::size_t k = i; k < n; ++k)
                if (d[k] != ' ' && d[k] != '\t' && d[k] != '\r' && d[k] != '\n') {
                    s.beyond_ = true;
                    break;
                }
            break;
        }
        Line l;
        l.begin = static_cast<std::uint32_t>(i);
        const std::size_t full = e - i;
        l.len = static_cast<std::uint32_t>(std::min<std::size_t>(full, kMaxLineChars));
        // A line of 95 characters keeps 80 and gets rest 15, or rest 0 if the 15 are all blanks or
        // tabulators.
        if (full > kMaxLineChars && !blankOnly(d + i + kMaxLineChars, full - kMaxLineChars))
            l.rest = static_cast<std::uint32_t>(full - kMaxLineChars);
        s.lines_.push_back(l);
        // CR LF is skipped as one end; otherwise each such line would be followed by an empty one.
        // An end of line at the very end of the text adds no further line.
        if (e < n && d[e] == '\r' && e + 1 < n && d[e + 1] == '\n')
            i = e + 2;
        else
            i = e < n ? e + 1 : e;
    }
    // Keeps line(1) valid for an empty text.
    if (s.lines_.empty())
        s.lines_.push_back(Line{});
    return s;
}

} // namespace zeptor
