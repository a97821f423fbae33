#include "zeptor/translator/sourcefile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>

namespace zeptor {

namespace {

bool blankOnly(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\t')
            return false;
    return true;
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
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            bytes.resize(static_cast<qsizetype>(st.st_size));
            qsizetype got = 0;
            ok = true;
            for (;;) {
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
    if (const void* z = std::memchr(d, 0x1A, n))
        n = static_cast<std::size_t>(static_cast<const char*>(z) - d);
    s.lines_.reserve(std::min<std::size_t>(n / 16 + 1, kMaxSourceLines));
    std::size_t i = 0;
    while (i < n) {
        std::size_t e = i;
        while (e < n && d[e] != '\n' && d[e] != '\r')
            ++e;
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
        if (full > kMaxLineChars && !blankOnly(d + i + kMaxLineChars, full - kMaxLineChars))
            l.rest = static_cast<std::uint32_t>(full - kMaxLineChars);
        s.lines_.push_back(l);
        if (e < n && d[e] == '\r' && e + 1 < n && d[e + 1] == '\n')
            e += 2;
        else if (e < n)
            e += 1;
        i = e;
    }
    if (s.lines_.empty())
        s.lines_.push_back(Line{});
    return s;
}

} // namespace zeptor
