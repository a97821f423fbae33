#pragma once
// The mail a text line of a technology page sends when its line changes (`TEmailSenden`): one
// worker thread takes the mails from a bounded queue and sends one at a time, so the page never
// waits for a mail server. A mail is a POP3 login first (the account is checked there), then
// SMTP to the account's own address: sender and recipient are "Mailadresse", the sender's name
// "Name", the subject the line's caption and the body one line.
//
// The account comes from the mail settings file (an ini file written outside the program):
//   [Servereinstellungen] POP3, SMTP      hosts, each optionally with ":port"
//   [Benutzereinstellungen] Benutzername, Kennwort, Mailadresse, Name
// "Kennwort" is scrambled: a group of four decimal digits per character, (group - offset) div
// factor its code. Offset and factor are two settings of Zeptor's ini file ([EMail]
// "KennwortOffset", "KennwortFaktor"); there is no built-in key, so without them no mail goes.
// The password is decoded on the worker just before the send, never logged or shown, and wiped
// afterwards. STARTTLS is used when a server offers it, SMTP authentication when the server asks.
//
// Nothing here shows a box: what went wrong (and a settings file that others may read) is told
// through `status`, which the window writes into its status bar.

#include "zeptor/visualisation/pagecomponents.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zeptor {

/// Offset and factor of the password's digit groups; both positive.
struct MailKey {
    int offset = 0;
    int factor = 0;
};

/// The section and keys of the key in Zeptor's ini file.
inline const QString kMailKeySection = QStringLiteral("EMail");
inline const QString kMailKeyOffset = QStringLiteral("KennwortOffset");
inline const QString kMailKeyFactor = QStringLiteral("KennwortFaktor");

/// Offset and factor as written in the ini file; nothing unless both are positive integers.
std::optional<MailKey> mailKeyFromTexts(const QString& offset, const QString& factor);

/// `Entschluesseln`: the password's bytes (Windows-1252), or nothing when a group is no number
/// or gives no character code.
std::optional<QByteArray> Entschluesseln(const QString& code, const MailKey& key);

/// The account of a settings file, the password still scrambled.
struct MailAccount {
    QString pop3Host, smtpHost;
    QString user;
    QString scrambledPassword;
    QString address, name;
};
MailAccount readMailAccount(const QString& settingsFile);

/// The message text sent through SMTP (headers and the one body line, CR LF, dot-stuffed by the
/// transport).
QByteArray mailMessage(const MailAccount& a, const MailJob& job, const QDateTime& date);

/// A host as written in the settings file ("name" or "name:port") as a URL of `scheme`.
QByteArray mailUrl(const QString& scheme, const QString& host);

/// How a mail reaches the servers. `send` logs in at POP3 and, only when that worked, sends
/// through SMTP; it returns the German reason when it failed.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual std::optional<QString> send(const MailAccount& account, const QByteArray& password,
                                        const QByteArray& message) = 0;
};

/// The transport through libcurl.
class CurlMailTransport : public MailTransport {
public:
    /// `timeoutSeconds` bounds each of the two connections.
    explicit CurlMailTransport(int timeoutSeconds = 30);
    std::optional<QString> send(const MailAccount& account, const QByteArray& password,
                                const QByteArray& message) override;

private:
    int timeout_;
};

class MailQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 8;
    explicit MailQueue(std::unique_ptr<MailTransport> transport = nullptr, int capacity = kDefaultCapacity,
                       QObject* parent = nullptr);
    /// Waits for the mail being sent; mails still waiting are dropped.
    ~MailQueue() override;

    /// Where the key comes from (asked on the window thread when a mail is queued).
    void setKeySource(std::function<std::optional<MailKey>()> f) { keySource_ = std::move(f); }
    /// Queues a mail; false (and a status text) when the queue is full.
    bool enqueue(const MailJob& job);
    /// True once every queued mail is done (or `ms` passed). For tests and closing.
    bool waitIdle(int ms);
    /// Mails sent and failed so far.
    int sent() const;
    int failed() const;

signals:
    /// What happened to a mail, for the status bar (emitted on the worker; receivers in the
    /// window thread get it there).
    void status(const QString& text);

private:
    struct Item {
        MailJob job;
        std::optional<MailKey> key;
    };
    void run();
    void process(const Item& item);

    std::unique_ptr<MailTransport> transport_;
    std::size_t capacity_;
    std::function<std::optional<MailKey>()> keySource_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::deque<Item> queue_;
    bool busy_ = false;
    bool stop_ = false;
    int sent_ = 0, failed_ = 0;
    std::thread worker_;
};

/// The queue the program's text lines send through (nullptr: no mail goes). Not owned.
MailQueue* pageMailQueue();
void setPageMailQueue(MailQueue* q);

} // namespace zeptor
