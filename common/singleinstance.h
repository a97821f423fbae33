#pragma once
// One running instance per program title and user.
//
// The first instance holds a lock file and listens on a local socket, both named after the title
// and the user id, in the user's runtime directory ($XDG_RUNTIME_DIR) or else the temporary
// directory. A later start finds the lock held, connects to the socket, sends the single word
// "activate" (never its command line) and is told to end; the first instance then emits
// activationRequested() and brings its window to the front. A lock left by a crashed instance is
// taken over.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace ddc {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString title, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when this process is the instance that runs on. False when another instance of the same
    /// title and user runs: it has been asked to come to the front, and this process should end.
    /// `waitMs` bounds the wait for a first instance that is still starting.
    bool claim(int waitMs = 5000);
    bool isPrimary() const { return primary_; }

    const QString& title() const { return title_; }
    /// The directory of the lock file and the socket, and their paths.
    static QString keyDirectory();
    QString lockPath() const;
    QString socketPath() const;

signals:
    /// Another start of this program asked this instance to restore or raise its window.
    void activationRequested();

private:
    bool listen();
    bool notifyRunning(int waitMs);
    void onNewConnection();

    QString title_;
    bool primary_ = false;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace ddc
