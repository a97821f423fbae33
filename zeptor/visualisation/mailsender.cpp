/*
 * Builds a mail from a text line's job and sends it through libcurl on one worker thread. The
 * caller's thread fetches the key and puts job and key into a bounded queue; the worker takes one
 * item at a time, reads the account from the settings file, decodes the password, builds the
 * message and hands all of it to the transport. Queue, flags and counters are shared under one
 * mutex, which is released while a mail is processed. Each outcome of a mail is counted and
 * reported through the status signal.
 */
#include "zeptor/visualisation/mailsender.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zeptor {

namespace {

QString fileName(const QString& path)
{
    return ddc::fileNameOf(path);
}

// Overwrites the bytes before the array is cleared, because clearing alone would leave the old
// contents in memory.
void wipe(QByteArray& b)
{
    if (!b.isEmpty())
        std::memset(b.data(), 0, static_cast<std::size_t>(b.size()));
    b.clear();
}

/// A header text: plain when it is printable ASCII, else an encoded word in UTF-8.
QByteArray headerText(const QString& s)
{
    bool plain = true;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            plain = false;
    if (plain)
        return s.toLatin1();
    // Base64 over UTF-8 keeps the header line in ASCII: a subject of just "ü" (bytes C3 BC)
    // becomes "=?UTF-8?B?w7w=?=".
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

/// Line breaks inside a single-line value would start new header lines or body lines.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The function-local static runs the global setup once, on the first call, even when several
// threads arrive together; the cleanup follows at program exit.
void curlGlobal()
{
    static CurlGlobal g;
}

// Reports the whole block as consumed. A smaller count would make libcurl abort the transfer with
// a write error.
size_t discard(char*, size_t size, size_t n, void*)
{
    return size * n;
}

// Read position in a message that is not owned; the bytes must stay alive until the transfer has
// ended.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Hands libcurl the next piece of the message and moves the position on. A 1000-byte message with
// a 400-byte buffer gives 400, 400, 200 and then 0, which libcurl takes as the end of the data.
size_t readUpload(char* buffer, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype left = u->data->size() - u->pos;
    const auto k = static_cast<qsizetype>(std::min<size_t>(size * n, static_cast<size_t>(std::max<qsizetype>(left, 0))));
    if (k > 0)
        std::memcpy(buffer, u->data->constData() + u->pos, static_cast<size_t>(k));
    u->pos += k;
    return static_cast<size_t>(k);
}

/// The common options: time limits, no signals (a worker thread), STARTTLS when offered.
void commonOptions(CURL* c, const QByteArray& url, const QByteArray& user, const QByteArray& password, int timeout)
{
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Connecting may use a third of the total time, 10 of 30 seconds. The lower bound of 1 matters
    // for totals below 3, where the division gives 0 and libcurl would use its own default
    // instead.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1, timeout / 3)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    // Passed as a C string, which ends at the first zero byte; Entschluesseln lets no code 0
    // through, so a decoded password arrives whole.
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
}

// Prefers the detailed text of the error buffer and falls back to libcurl's general text for the
// code when the buffer is empty.
QString curlReason(CURLcode code, const char* detail)
{
    const QString d = QString::fromUtf8(detail).trimmed();
    return d.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : d;
}

} // namespace

// A missing ini value arrives here as text that is no number and so yields no key. Zero is refused
// too, since the factor is a divisor.
std::optional<MailKey> mailKeyFromTexts(const QString& offset, const QString& factor)
{
    bool ok1 = false, ok2 = false;
    const int o = offset.trimmed().toInt(&ok1);
    const int f = factor.trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || o <= 0 || f <= 0)
        return std::nullopt;
    return MailKey{o, f};
}

// Works through the code in groups of four. With offset 100 and factor 10 the group "0750" gives
// (750 - 100) / 10 = 65, the letter A. An empty code gives an empty password, not a failure.
std::optional<QByteArray> Entschluesseln(const QString& code, const MailKey& key)
{
    if (key.factor <= 0)
        return std::nullopt;
    QByteArray out;
    // Positions 1, 5, 9, ... while the position lies below the length of the code.
    for (qsizetype pos = 1; pos < code.size(); pos += 4) {
        const QString group = code.mid(pos - 1, 4);
        bool ok = false;
        const int n = group.toInt(&ok);
        // toInt accepts blanks around a number, so a group such as " 750" has to be refused
        // separately.
        if (!ok || group.trimmed() != group) {
            wipe(out);
            return std::nullopt;
        }
        const int c = (n - key.offset) / key.factor;   // integer division, toward zero
        // A group below or just above the offset ends here: with offset 100 and factor 10, 105
        // gives 0. What was decoded so far is wiped before giving up.
        if (c < 1 || c > 255) {
            wipe(out);
            return std::nullopt;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Hosts and address are trimmed, while user name, password code and display name keep the blanks
// that the ini reader returns.
MailAccount readMailAccount(const QString& settingsFile)
{
    const ddc::IniFile ini(settingsFile);
    const QString server = QStringLiteral("Servereinstellungen");
    const QString user = QStringLiteral("Benutzereinstellungen");
    MailAccount a;
    a.pop3Host = ini.readString(server, QStringLiteral("POP3"), QString()).trimmed();
    a.smtpHost = ini.readString(server, QStringLiteral("SMTP"), QString()).trimmed();
    a.user = ini.readString(user, QStringLiteral("Benutzername"), QString());
    a.scrambledPassword = ini.readString(user, QStringLiteral("Kennwort"), QString());
    a.address = ini.readString(user, QStringLiteral("Mailadresse"), QString()).trimmed();
    a.name = ini.readString(user, QStringLiteral("Name"), QString());
    return a;
}

QByteArray mailUrl(const QString& scheme, const QString& host)
{
    // A host with a port ("mail.example.org:2525") is taken as written; IPv6 addresses need
    // their brackets, as in any URL.
    return scheme.toLatin1() + "://" + host.trimmed().toUtf8() + "/";
}

QByteArray mailMessage(const MailAccount& a, const MailJob& job, const QDateTime& date)
{
    const QByteArray addr = oneLine(a.address).toUtf8();
    // The date with the zone as +hhmm.
    const int off = date.offsetFromUtc() / 60;
    // The sign is written once and both parts use the absolute value: 330 minutes become "+0530",
    // -210 become "-0330".
    const QByteArray zone = QByteArray(off < 0 ? "-" : "+") + QByteArray::number(std::abs(off) / 60).rightJustified(2, '0') +
                            QByteArray::number(std::abs(off) % 60).rightJustified(2, '0');
    // The C locale keeps day and month names English, as mail headers require, whatever the system
    // language is.
    QByteArray m = "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone + "\r\n";
    const QString name = oneLine(a.name).trimmed();
    m += "From: " + (name.isEmpty() ? QByteArray() : headerText(name) + " ") + "<" + addr + ">\r\n";
    m += "To: <" + addr + ">\r\n";
    m += "Subject: " + headerText(oneLine(job.subject)) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";
    m += oneLine(job.body).toUtf8() + "\r\n";
    return m;
}

// ---- libcurl ------------------------------------------------------------------------------------

CurlMailTransport::CurlMailTransport(int timeoutSeconds) : timeout_(timeoutSeconds)
{
    curlGlobal();
}

std::optional<QString> CurlMailTransport::send(const MailAccount& a, const QByteArray& password, const QByteArray& message)
{
    const QByteArray user = ddc::toCp1252Bytes(a.user);
    char error[CURL_ERROR_SIZE] = {0};

    // POP3 first: the account is checked there, and only a login that worked goes on to SMTP.
    CURL* pop = curl_easy_init();
    if (!pop)
        return QStringLiteral("Die Verbindung kann nicht angelegt werden.");
    commonOptions(pop, mailUrl(QStringLiteral("pop3"), a.pop3Host), user, password, timeout_);
    // NOOP replaces the mailbox listing libcurl would request by default, so the connection only
    // logs in. NOBODY goes with it, because the reply to NOOP has no body to wait for.
    curl_easy_setopt(pop, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(pop, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(pop, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(pop, CURLOPT_ERRORBUFFER, error);
    const CURLcode p = curl_easy_perform(pop);
    curl_easy_cleanup(pop);
    if (p != CURLE_OK)
        return QStringLiteral("Anmeldung am POP3-Server \"%1\" fehlgeschlagen: %2").arg(a.pop3Host, curlReason(p, error));

    // Empties the buffer shared by both connections, so that no text from the POP3 step can appear
    // as the reason of an SMTP failure.
    error[0] = 0;
    CURL* smtp = curl_easy_init();
    if (!smtp)
        return QStringLiteral("Die Verbindung kann nicht angelegt werden.");
    const QByteArray from = "<" + a.address.toUtf8() + ">";
    // The list has to live until the transfer is over, so it is freed only after
    // curl_easy_perform.
    curl_slist* rcpt = curl_slist_append(nullptr, from.constData());
    Upload up{&message};
    commonOptions(smtp, mailUrl(QStringLiteral("smtp"), a.smtpHost), user, password, timeout_);
    curl_easy_setopt(smtp, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(smtp, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(smtp, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(smtp, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(smtp, CURLOPT_READDATA, &up);
    curl_easy_setopt(smtp, CURLOPT_ERRORBUFFER, error);
    const CURLcode s = curl_easy_perform(smtp);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(smtp);
    if (s != CURLE_OK)
        return QStringLiteral("Senden \u00fcber den SMTP-Server \"%1\" fehlgeschlagen: %2").arg(a.smtpHost, curlReason(s, error));
    return std::nullopt;
}

// ---- The queue ----------------------------------------------------------------------------------

namespace {
MailQueue* g_pageMailQueue = nullptr;
}

MailQueue* pageMailQueue()
{
    return g_pageMailQueue;
}

void setPageMailQueue(MailQueue* q)
{
    g_pageMailQueue = q;
}

// A missing transport is replaced by the libcurl one, and a capacity below 1 becomes 1. The thread
// starts in the body, when all the members it uses are initialised.
MailQueue::MailQueue(std::unique_ptr<MailTransport> transport, int capacity, QObject* parent)
    : QObject(parent), transport_(transport ? std::move(transport) : std::make_unique<CurlMailTransport>()),
      capacity_(static_cast<std::size_t>(std::max(capacity, 1)))
{
    worker_ = std::thread([this] { run(); });
}

// The worker sees stop_ only between two mails, so join waits for the one in progress. The page
// pointer is cleared if it still refers to this queue.
MailQueue::~MailQueue()
{
    {
        std::lock_guard<std::mutex> l(m_);
        stop_ = true;
        queue_.clear();
    }
    cv_.notify_all();
    worker_.join();
    if (g_pageMailQueue == this)
        g_pageMailQueue = nullptr;
}

bool MailQueue::enqueue(const MailJob& job)
{
    // The key is fetched here, before the lock and on the caller's thread, so the worker never
    // calls keySource_. A job without a key is still queued and fails in process.
    Item item{job, keySource_ ? keySource_() : std::nullopt};
    {
        std::lock_guard<std::mutex> l(m_);
        // Only waiting mails count: with a capacity of 8, one mail can be in progress and eight
        // more behind it. A refused mail counts as failed.
        if (queue_.size() >= capacity_) {
            ++failed_;
            emit status(QStringLiteral("E-Mail \"%1\" nicht gesendet: Es warten schon %2 E-Mails.")
                            .arg(oneLine(job.subject)).arg(capacity_));
            return false;
        }
        queue_.push_back(std::move(item));
    }
    cv_.notify_all();
    return true;
}

bool MailQueue::waitIdle(int ms)
{
    std::unique_lock<std::mutex> l(m_);
    // An empty queue alone is not enough, because the last mail has left it while still being
    // sent; busy_ covers that time.
    return idle_.wait_for(l, std::chrono::milliseconds(ms), [this] { return queue_.empty() && !busy_; });
}

int MailQueue::sent() const
{
    std::lock_guard<std::mutex> l(m_);
    return sent_;
}

int MailQueue::failed() const
{
    std::lock_guard<std::mutex> l(m_);
    return failed_;
}

void MailQueue::run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait(l, [this] { return stop_ || !queue_.empty(); });
            // Stopping takes precedence over waiting mails.
            if (stop_)
                return;
            item = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the removal, so waitIdle cannot find the queue empty and
            // the worker idle in between.
            busy_ = true;
        }
        // Runs without the lock, since process takes it for the counters and enqueue must not wait
        // for a mail server.
        process(item);
        {
            std::lock_guard<std::mutex> l(m_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

// Checks run from settings file to key, account and password; the first that fails ends the mail
// with one failure count and one status text.
void MailQueue::process(const Item& item)
{
    const MailJob& job = item.job;
    const QString subject = oneLine(job.subject);
    // The lock covers only the counter and is released before the signal, so a directly connected
    // receiver may call sent() or failed().
    auto fail = [&](const QString& why) {
        {
            std::lock_guard<std::mutex> l(m_);
            ++failed_;
        }
        emit status(QStringLiteral("E-Mail \"%1\" nicht gesendet: %2").arg(subject, why));
    };
    const QString settings = job.settingsFile;
    if (settings.isEmpty() || !ddc::fileExists(settings))
        return fail(QStringLiteral("Die E-Mail-Einstellungen \"%1\" sind nicht vorhanden.").arg(settings));
    if (!item.key)
        return fail(QStringLiteral("In ZEPTOR.INI fehlt der Schl\u00fcssel des Kennworts ([%1] %2 und %3).")
                        .arg(kMailKeySection, kMailKeyOffset, kMailKeyFactor));
    // This only warns; the mail goes on.
    if (QFileInfo(settings).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup))
        emit status(QStringLiteral("Warnung: Die E-Mail-Einstellungen \"%1\" sind f\u00fcr andere Benutzer lesbar.")
                        .arg(fileName(settings)));
    MailAccount a = readMailAccount(settings);
    if (a.pop3Host.isEmpty() || a.smtpHost.isEmpty() || a.address.isEmpty())
        return fail(QStringLiteral("In \"%1\" fehlen Server oder Mailadresse.").arg(fileName(settings)));
    std::optional<QByteArray> password = Entschluesseln(a.scrambledPassword, *item.key);
    a.scrambledPassword.fill(QLatin1Char('0'));
    a.scrambledPassword.clear();
    if (!password)
        return fail(QStringLiteral("Das Kennwort in \"%1\" ist keine g\u00fcltige Ziffernfolge.").arg(fileName(settings)));
    const std::optional<QString> why = transport_->send(a, *password, mailMessage(a, job, QDateTime::currentDateTime()));
    // Comes before the result is examined, so a failed send passes through it as well.
    wipe(*password);
    if (why)
        return fail(*why);
    {
        std::lock_guard<std::mutex> l(m_);
        ++sent_;
    }
    emit status(QStringLiteral("E-Mail \"%1\" an %2 gesendet.").arg(subject, a.address));
}

} // namespace zeptor
