/*
 * Plays the controller at the far end of a serial line. A worker thread reads from the device,
 * feeds the bytes to the model, holds each reply until it is due and writes it back, on request no
 * faster than a given baud rate. Tests change the model and read the log from their own thread, so
 * both are guarded by one mutex. PtyPair supplies a line without hardware: two pseudo terminals
 * joined by a socat process.
 */
#include "controller_emulator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it hands our environment on to socat.
extern char** environ;

namespace ddc::test {

using Clock = std::chrono::steady_clock;

ControllerEmulator::ControllerEmulator(EmulatorConfig c) : config_(c), model_(c.model) {}

ControllerEmulator::~ControllerEmulator()
{
    stop();
}

bool ControllerEmulator::start(const QString& device)
{
    stop();
    // O_NONBLOCK keeps reads and writes from holding up the loop, which would also hold up stop().
    // O_NOCTTY keeps the device from becoming the controlling terminal.
    fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    t0_ = Clock::now();
    // Must be cleared before the thread starts: the stop() above left it true, and run() would end
    // at once.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void ControllerEmulator::stop()
{
    // The order matters: the thread uses fd_ until it is joined, so the descriptor is closed last.
    // Calling this twice does no harm.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ControllerEmulator::withModel(const std::function<void(ControllerModel&)>& f)
{
    // f runs under the lock and must not call log(), exchanges() or the like, which would lock the
    // same mutex again.
    std::lock_guard<std::mutex> lock(mutex_);
    f(model_);
}

void ControllerEmulator::withState(const std::function<void(ControllerState&)>& f)
{
    std::lock_guard<std::mutex> lock(mutex_);
    f(model_.state);
}

void ControllerEmulator::pushFault(const Fault& f)
{
    std::lock_guard<std::mutex> lock(mutex_);
    model_.faults.push_back(f);
}

int ControllerEmulator::exchanges()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.exchanges();
}

std::vector<LogEntry> ControllerEmulator::log()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

bool ControllerEmulator::waitExchanges(int n, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (exchanges() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, so an exchange that arrives during the final sleep still counts.
    return exchanges() >= n;
}

void ControllerEmulator::note(char dir, const QString& text, int bytes)
{
    // Called with the lock held.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0_).count();
    log_.push_back({ms, dir, text, bytes});
}

void ControllerEmulator::run()
{
    struct Pending {
        Clock::time_point due;
        QByteArray bytes;
    };
    std::deque<Pending> pending;   // replies waiting for their time
    QByteArray out;                // bytes being sent
    // Ten bits per byte with start and stop bit: 9600 baud gives 960. Zero turns the pacing off.
    const double rate = config_.baud > 0 ? config_.baud / 10.0 : 0.0;   // bytes per second
    auto rxStart = Clock::now();
    double rxCredit = 0, txCredit = 0;
    auto last = Clock::now();
    char buf[4096];
    while (!stop_) {
        // Ask only for what the line may carry now, so a paced line does not spin.
        pollfd p{fd_, 0, 0};
        if (rate <= 0 || rxCredit >= 1)
            p.events |= POLLIN;
        if (!out.isEmpty() && (rate <= 0 || txCredit >= 1))
            p.events |= POLLOUT;
        ::poll(&p, 1, 2);
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A line carries no more than its rate; a little credit lets the pacing keep up in steps.
        if (rate > 0) {
            // The cap keeps idle time from saving up a long burst: at 9600 baud, 960 * 0.02 + 64
            // allows about 83 bytes.
            rxCredit = std::min(rxCredit + dt * rate, rate * 0.02 + 64);
            txCredit = std::min(txCredit + dt * rate, rate * 0.02 + 64);
        }
        (void)rxStart;
        if (p.revents & POLLIN) {
            const int want = rate > 0 ? std::min<int>(sizeof buf, static_cast<int>(rxCredit)) : static_cast<int>(sizeof buf);
            if (want > 0) {
                const ssize_t n = ::read(fd_, buf, static_cast<std::size_t>(want));
                if (n > 0) {
                    rxCredit -= static_cast<double>(n);
                    in_ += n;
                    std::lock_guard<std::mutex> lock(mutex_);
                    const QByteArray got(buf, static_cast<qsizetype>(n));
                    const int before = model_.exchanges();
                    const std::vector<Reply> replies = model_.feed(got);
                    // One read can complete no frame or several. If the count goes from 3 to 5,
                    // frames 3 and 4 are logged.
                    for (int k = before; k < model_.exchanges(); ++k) {
                        const ReceivedFrame& f = model_.frames()[static_cast<std::size_t>(k)];
                        note('r', QStringLiteral("frame code %1, %2 bytes").arg(f.code).arg(f.header.size() + f.data.size()),
                             static_cast<int>(f.header.size() + f.data.size()));
                    }
                    for (const Reply& r : replies) {
                        pending.push_back({now + std::chrono::milliseconds(r.delayMs), r.bytes});
                        note('n', r.note, static_cast<int>(r.bytes.size()));
                    }
                }
            }
        }
        // Only the front is examined, so replies keep their order: one due in 10 ms waits behind
        // one due in 50 ms.
        while (!pending.empty() && pending.front().due <= now) {
            out += pending.front().bytes;
            pending.pop_front();
        }
        if (!out.isEmpty()) {
            int allow = rate > 0 ? static_cast<int>(txCredit) : static_cast<int>(out.size());
            allow = std::min<int>(allow, static_cast<int>(out.size()));
            if (allow > 0) {
                const ssize_t n = ::write(fd_, out.constData(), static_cast<std::size_t>(allow));
                // A failed or partial write leaves the rest in out for the next round.
                if (n > 0) {
                    txCredit -= static_cast<double>(n);
                    out_ += n;
                    out.remove(0, n);
                    if (out.isEmpty()) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        note('t', QStringLiteral("reply sent"), static_cast<int>(n));
                    }
                }
            }
        }
    }
}

// ---- socat ----------------------------------------------------------------------------------------

PtyPair::PtyPair()
{
    QTemporaryDir tmp;
    // tmp ends with this constructor, but the links must outlive it; the destructor removes the
    // directory.
    tmp.setAutoRemove(false);
    dir_ = tmp.path();
    a_ = dir_ + QStringLiteral("/ptyA");
    b_ = dir_ + QStringLiteral("/ptyB");
    const QByteArray la = ("pty,raw,echo=0,link=" + a_).toLocal8Bit();
    const QByteArray lb = ("pty,raw,echo=0,link=" + b_).toLocal8Bit();
    char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(la.constData()), const_cast<char*>(lb.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "socat", nullptr, nullptr, argv, environ) != 0)
        return;
    pid_ = pid;
    // A successful spawn does not prove that socat runs, so only the two links count. Waits up to
    // 400 * 5 ms, about two seconds.
    for (int i = 0; i < 400; ++i) {
        if (QFileInfo::exists(a_) && QFileInfo::exists(b_)) {
            ok_ = true;
            break;
        }
        usleep(5000);
    }
}

PtyPair::~PtyPair()
{
    // The check matters because kill() with 0 or -1 would reach a whole group of processes.
    // Waiting afterwards leaves no zombie behind.
    if (pid_ > 0) {
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
        int status = 0;
        ::waitpid(static_cast<pid_t>(pid_), &status, 0);
    }
    if (!dir_.isEmpty())
        QDir(dir_).removeRecursively();
}

} // namespace ddc::test
