/*
 * Gives the tests temporary files, hex text, waiting and exact decimals. File writes go through
 * writeAll, which throws on failure, while readAll answers a failed open with empty bytes. The hex
 * overloads all end in the pointer version. waitFor blocks its own thread, so a condition that
 * depends on Qt events of that thread needs spin, which runs an event loop.
 */
#include "tests/support/testutil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QThread>

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace ddc::test {

TempDir::TempDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
}

QString TempDir::path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const
{
    writeAll(file(name), bytes);
    return file(name);
}

QByteArray TempDir::read(const QString& name) const
{
    return readAll(file(name));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

std::string hex(const std::uint8_t* p, std::size_t n)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        if (i)
            s += ' ';
        s += buf;
    }
    return s;
}

std::string hex(const QByteArray& b)
{
    return hex(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
}

std::string hex(const Bytes& b)
{
    return hex(b.data(), b.size());
}

QByteArray unhex(const char* text)
{
    QByteArray clean;
    for (const char* p = text; *p; ++p)
        if (std::isxdigit(static_cast<unsigned char>(*p)))
            clean += *p;
    return QByteArray::fromHex(clean);
}

bool waitFor(const std::function<bool()>& cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (cond())
            return true;
        QThread::msleep(25);
    }
    // Asked once more after the deadline, so a condition that came true during the last sleep
    // still counts, and with ms = 0 it is asked at least once.
    return cond();
}

bool spin(const std::function<bool()>& cond, int ms)
{
    if (cond())
        return true;
    QEventLoop loop;
    QTimer poll;
    // The loop ends only after the events already due have run, and they may change what `cond`
    // looks at: once it held, the wait is over.
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!held && cond()) {
            held = true;
            loop.quit();
        }
    });
    poll.start(2);
    // The time limit ends the same loop, so the return value has to tell the two endings apart.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return held || cond();
}

QProcessEnvironment programEnvironment(const QString& runtime, const QString& loggingRules)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    return env;
}

// Uses n / 2^k = n * 5^k / 10^k, so no floating point rounds the digits. For n = 1, k = 4 the text
// grows 5, 25, 125, 625, is padded to 00625 and becomes 0.0625.
std::string dyadicDecimal(std::uint64_t n, int k)
{
    // n * 5^k as decimal digits, then the point k digits from the right.
    std::string d = std::to_string(n);
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        for (auto it = d.rbegin(); it != d.rend(); ++it) {
            const int v = (*it - '0') * 5 + carry;
            *it = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        // The carry is at most 4 (9 * 5 + 4 = 49), so one new leading digit is enough.
        if (carry)
            d.insert(d.begin(), static_cast<char>('0' + carry));
    }
    if (k == 0)
        return d;
    // Pads until one digit is left before the point. Trailing zeros stay: n = 2, k = 1 gives 1.0.
    if (static_cast<int>(d.size()) <= k)
        d.insert(0, static_cast<std::size_t>(k - static_cast<int>(d.size()) + 1), '0');
    d.insert(d.size() - static_cast<std::size_t>(k), ".");
    return d;
}

} // namespace ddc::test
