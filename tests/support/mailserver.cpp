/*
 * Runs a small line-based mail server on its own thread. The constructor opens the port and starts
 * run(), which accepts one connection after another and passes each to session(); that reads lines
 * with readLine() and answers by their first word. The test's thread reads the recorded lines and
 * the count of ended sessions, so both are guarded by m_, while buffer_ is used by the server
 * thread alone.
 */
#include "tests/support/mailserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ddc::test {

namespace {

using Clock = std::chrono::steady_clock;

// The line is put in upper case first, so clients may write commands in either case; the command
// passed in must itself be in upper case.
bool startsWith(const QByteArray& line, const char* command)
{
    return line.toUpper().startsWith(command);
}

} // namespace

LoopbackMailServer::LoopbackMailServer(Kind kind, Script script, int lifetimeMs)
    : kind_(kind), script_(script), lifetimeMs_(lifetimeMs)
{
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0)
        throw std::runtime_error("no socket");
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reports. That happens
    // before the thread starts, so port() is final once the constructor returns, and early clients
    // wait in the listen queue.
    a.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

LoopbackMailServer::~LoopbackMailServer()
{
    // The order matters: the thread uses the listening socket until it has ended, so the socket is
    // closed only after the join. The waits in run() and readLine() last 20 ms at a time, so the
    // flag is seen soon.
    stop_ = true;
    thread_.join();
    ::close(listen_);
}

QStringList LoopbackMailServer::received() const
{
    std::lock_guard<std::mutex> l(m_);
    return received_;
}

bool LoopbackMailServer::waitSessions(int n, int ms) const
{
    std::unique_lock<std::mutex> l(m_);
    // The condition is checked before waiting, so sessions that ended earlier count too. The lock
    // is released during the wait, which lets run() raise the count.
    return ended_.wait_for(l, std::chrono::milliseconds(ms), [&] { return sessionsEnded_ >= n; });
}

void LoopbackMailServer::record(const QByteArray& line)
{
    std::lock_guard<std::mutex> l(m_);
    received_ << QString::fromUtf8(line);
}

void LoopbackMailServer::run()
{
    // The lifetime is checked only between connections; a session already open when it runs out is
    // still played to its end.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(lifetimeMs_);
    while (!stop_ && Clock::now() < end) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++connections_;
        // Bytes left over from the last client must not be read as commands of the next one.
        buffer_.clear();
        session(fd);
        ::close(fd);
        {
            // Counted after the socket is closed, so a successful waitSessions() means that the
            // lines of that session are complete. Holding the lock keeps a waiter from missing the
            // change between its check and its sleep.
            std::lock_guard<std::mutex> l(m_);
            ++sessionsEnded_;
        }
        ended_.notify_all();
    }
}

void LoopbackMailServer::send(int fd, const QByteArray& text)
{
    const char* d = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        // A send may take only part of the text, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns a closed connection into an error return; otherwise SIGPIPE would end the test
        // process.
        const ssize_t n = ::send(fd, d, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        d += n;
        left -= n;
    }
}

bool LoopbackMailServer::readLine(int fd, QByteArray& line)
{
    // The 10 seconds apply to each line, not to the whole session.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The buffer is searched before the socket is polled. If "USER a" and "PASS b" arrive in
        // one packet, the second line is already here, and waiting for new data would stall.
        const qsizetype nl = buffer_.indexOf('\n');
        if (nl >= 0) {
            line = buffer_.left(nl);
            if (line.endsWith('\r'))
                line.chop(1);
            buffer_.remove(0, nl + 1);
            return true;
        }
        if (stop_ || Clock::now() >= end)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char chunk[1024];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero means the client closed the connection; a line without its newline is dropped.
        if (n <= 0)
            return false;
        buffer_.append(chunk, n);
    }
}

void LoopbackMailServer::session(int fd)
{
    QByteArray line;
    if (kind_ == Kind::Pop3) {
        send(fd, "+OK loopback POP3 ready\r\n");
        // The mailbox is always empty. The answers to CAPA and LIST span several lines and so end
        // with a single dot.
        while (readLine(fd, line)) {
            record(line);
            if (startsWith(line, "CAPA"))
                send(fd, "+OK capabilities\r\nUSER\r\nUIDL\r\n.\r\n");
            else if (startsWith(line, "USER"))
                send(fd, "+OK\r\n");
            else if (startsWith(line, "PASS"))
                send(fd, script_.refuseLogin ? "-ERR login refused\r\n" : "+OK logged in\r\n");
            else if (startsWith(line, "NOOP"))
                send(fd, "+OK\r\n");
            else if (startsWith(line, "LIST"))
                send(fd, "+OK 0 messages\r\n.\r\n");
            else if (startsWith(line, "STAT"))
                send(fd, "+OK 0 0\r\n");
            else if (startsWith(line, "QUIT")) {
                send(fd, "+OK bye\r\n");
                return;
            } else
                send(fd, "-ERR unknown command\r\n");
        }
        return;
    }
    send(fd, "220 loopback ESMTP ready\r\n");
    while (readLine(fd, line)) {
        record(line);
        if (startsWith(line, "EHLO")) {
            // In a multi-line SMTP reply "250-" announces more lines and "250 " marks the last
            // one, so the AUTH line has to come before the final OK.
            send(fd, QByteArray("250-loopback\r\n") + (script_.offerAuth ? "250-AUTH PLAIN LOGIN\r\n" : "") + "250 OK\r\n");
        } else if (startsWith(line, "HELO")) {
            send(fd, "250 loopback\r\n");
        } else if (startsWith(line, "AUTH")) {
            const QList<QByteArray> parts = line.split(' ');
            // Three words mean that the first answer came with the command, as in "AUTH PLAIN
            // answer"; "AUTH LOGIN" has two and is prompted for. The answers are recorded but not
            // checked: script_ alone decides the outcome.
            bool got = parts.size() >= 3;
            if (!got) {
                // The mechanism without its first answer: ask for it (LOGIN asks twice).
                const bool login = parts.size() >= 2 && parts[1].toUpper() == "LOGIN";
                send(fd, login ? "334 VXNlcm5hbWU6\r\n" : "334 \r\n");
                got = readLine(fd, line);
                if (got)
                    record(line);
                if (got && login) {
                    send(fd, "334 UGFzc3dvcmQ6\r\n");
                    got = readLine(fd, line);
                    if (got)
                        record(line);
                }
            }
            if (!got)
                return;
            send(fd, script_.refuseLogin ? "535 authentication failed\r\n" : "235 authenticated\r\n");
        } else if (startsWith(line, "MAIL FROM") || startsWith(line, "RCPT TO") || startsWith(line, "RSET") ||
                   startsWith(line, "NOOP")) {
            send(fd, "250 OK\r\n");
        } else if (startsWith(line, "DATA")) {
            send(fd, "354 end with a dot\r\n");
            // Message lines are recorded without being matched as commands, so a line "QUIT" in a
            // mail does not end the session. Only a line holding a single dot does end the
            // message.
            while (readLine(fd, line)) {
                record(line);
                if (line == ".")
                    break;
            }
            send(fd, "250 queued\r\n");
        } else if (startsWith(line, "QUIT")) {
            send(fd, "221 bye\r\n");
            return;
        } else {
            send(fd, "502 not implemented\r\n");
        }
    }
}

} // namespace ddc::test
