#pragma once
// Small helpers shared by the tests: temporary directories, file bytes, hex dumps.

#include "common/records.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace ddc::test {

/// A fresh temporary directory; path() ends with "/".
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const { return path() + name; }
    /// Writes raw bytes into a file of the directory and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);
/// "81 00 00 00 00 00" for six bytes.
std::string hex(const std::uint8_t* p, std::size_t n);
std::string hex(const QByteArray& b);
std::string hex(const Bytes& b);
/// Bytes from "81 00 ff" (blanks ignored).
QByteArray unhex(const char* text);
/// The exact decimal text of n / 2^k ("0.5" for 1, 1), for numbers half-way between two reals.
std::string dyadicDecimal(std::uint64_t n, int k);

/// `n` bytes that look random and do not compress (the high byte of a linear congruential
/// sequence from `seed`).
inline QByteArray pseudoRandomBytes(int n, std::uint32_t seed)
{
    QByteArray a(n, '\0');
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        a[i] = static_cast<char>(seed >> 24);
    }
    return a;
}

/// Asks `cond` every 25 ms until it holds or `ms` have passed; its last answer.
bool waitFor(const std::function<bool()>& cond, int ms);
/// The same while the event loop runs (timers, sockets and ports are served meanwhile).
bool spin(const std::function<bool()>& cond, int ms);
/// The environment of a program a test starts: the offscreen platform, its own runtime directory
/// (where the single-instance keys live) and the given logging rules ("a.b.info=true", ...).
QProcessEnvironment programEnvironment(const QString& runtime, const QString& loggingRules);

} // namespace ddc::test

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "bytes[" << ddc::test::hex(b) << ']';
}
