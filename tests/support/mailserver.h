#pragma once
// A loopback POP3 or SMTP server for the mail tests: it listens on 127.0.0.1 at a free port,
// answers one session at a time from a small script and records every line it receives (the
// message's lines too). It ends by itself after its lifetime, or when it is destroyed.

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ddc::test {

/// What the server does differently from a plain login and delivery.
struct MailServerScript {
    /// POP3: PASS is answered "-ERR"; SMTP: AUTH is answered 535.
    bool refuseLogin = false;
    /// SMTP: EHLO offers AUTH PLAIN and LOGIN (the server asks for authentication).
    bool offerAuth = false;
};

class LoopbackMailServer {
public:
    enum class Kind { Pop3, Smtp };
    using Script = MailServerScript;

    explicit LoopbackMailServer(Kind kind, Script script = {}, int lifetimeMs = 20000);
    ~LoopbackMailServer();
    LoopbackMailServer(const LoopbackMailServer&) = delete;
    LoopbackMailServer& operator=(const LoopbackMailServer&) = delete;

    std::uint16_t port() const { return port_; }
    /// "127.0.0.1:port", as a settings file names the host.
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
    /// The lines received, in order.
    QStringList received() const;
    /// The connections accepted so far.
    int connections() const { return connections_; }
    /// Waits until `n` sessions have ended (true) or `ms` passed.
    bool waitSessions(int n, int ms) const;

private:
    void run();
    void session(int fd);
    bool readLine(int fd, QByteArray& line);
    void send(int fd, const QByteArray& text);
    void record(const QByteArray& line);

    Kind kind_;
    Script script_;
    int lifetimeMs_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex m_;
    mutable std::condition_variable ended_;
    int sessionsEnded_ = 0;
    QStringList received_;
    QByteArray buffer_;
    std::thread thread_;
};

} // namespace ddc::test
