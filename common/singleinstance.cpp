/*
 * Settles which of several starts is the running instance by the lock file alone; the socket only
 * carries the wake-up word to the lock's holder. claim() alternates between trying the lock and
 * calling notifyRunning(), and the start that gets the lock calls listen(). From then on
 * onNewConnection() turns each complete activation line into activationRequested(), which needs a
 * running event loop in the first instance.
 */
#include "common/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace ddc {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

QString safeName(const QString& title)
{
    // Other characters become '_', so a title cannot bring a path separator into the file name: "A
    // b/c" gives "A_b_c". Titles that differ only in such characters share one lock and one
    // socket.
    QString out;
    for (QChar c : title)
        out += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QChar(QLatin1Char('_'));
    return out;
}

} // namespace

SingleInstance::SingleInstance(QString title, QObject* parent) : QObject(parent), title_(std::move(title)) {}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

QString SingleInstance::keyDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).absolutePath();
    return QDir::tempPath();
}

QString SingleInstance::lockPath() const
{
    return keyDirectory() + QStringLiteral("/ddc-") + safeName(title_) + QLatin1Char('-') + QString::number(::getuid()) + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return keyDirectory() + QStringLiteral("/ddc-") + safeName(title_) + QLatin1Char('-') + QString::number(::getuid()) + QStringLiteral(".sock");
}

// The deadline is tested after both attempts, so the lock and the socket are tried at least once
// even with waitMs 0.
bool SingleInstance::claim(int waitMs)
{
    if (primary_)
        return true;
    lock_ = std::make_unique<QLockFile>(lockPath());
    lock_->setStaleLockTime(0); // stale only when its owner no longer runs
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            primary_ = listen();
            return primary_;
        }
        // The holder may have its lock but not yet its socket. A failed connection therefore means
        // another round after 50 ms, not an error.
        if (notifyRunning(200))
            return false;
        if (deadline.hasExpired())
            return false; // the lock is held by a running instance that does not answer
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Allowed only because the lock is already held. A leftover socket file would make listen()
    // fail, as the address would count as in use.
    QLocalServer::removeServer(socketPath()); // left behind by a crashed instance
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // Holding the lock already makes this the instance that runs; without the socket a second
    // start cannot raise it, but it still ends.
    server_->listen(socketPath());
    return true;
}

// The blocking waits let this run before the event loop has started. Each wait has its own limit
// of waitMs.
bool SingleInstance::notifyRunning(int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(waitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(waitMs);
    return true;
}

void SingleInstance::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        auto handle = [this, s] {
            // An incomplete line stays buffered until a later readyRead completes it.
            if (!s->canReadLine())
                return;
            const QByteArray line = s->readLine(64);
            s->disconnectFromServer();
            if (line == kActivate)
                emit activationRequested();
        };
        connect(s, &QLocalSocket::readyRead, this, handle);
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // The line may have arrived before readyRead was connected; without this direct call it
        // could go unnoticed.
        handle();
    }
}

} // namespace ddc
