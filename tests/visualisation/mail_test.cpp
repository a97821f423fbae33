// The mail of a page's text line against loopback POP3 and SMTP servers (tests/support): a
// changed line sends exactly one mail after a POP3 login, a refused login opens no SMTP
// connection and is reported, a server that asks for authentication gets it, and what can go
// wrong before a connection (no key, no settings, a scrambled password that is no number, a full
// queue) is told in the status texts, never with the password.

#include "common/cp1252.h"
#include "tests/support/mailserver.h"
#include "tests/support/testutil.h"
#include "zeptor/visualisation/mailsender.h"
#include "zeptor/visualisation/pagecomponents.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zeptor::test {
namespace {

using ddc::test::LoopbackMailServer;

// The scrambled form takes each character code times the factor plus the offset and writes it as
// four decimal digits: 71 * 7 + 100 = 597 becomes 0597.
const MailKey kKey{100, 7};
// "Geheim!" with offset 100 and factor 7: G 71 -> 0597, e 101 -> 0807, h 104 -> 0828, i 105 -> 0835,
// m 109 -> 0863, ! 33 -> 0331.
const char* const kScrambled = "0597080708280807083508630331";

// Shared ground of the tests: temporary settings and text files, and the status texts in the order
// they arrive. The queue is a local of each test, so it is gone before `status` and `context` are
// destroyed.
struct Mail : ::testing::Test {
    ddc::test::TempDir dir;
    QStringList status;
    QObject context;

    // Writes to the same mail.ini on each call, so a second call replaces the settings of the
    // first. A job still waiting with that path could then read the new contents; tests therefore
    // settle the queue before they write different settings.
    QString settings(const QString& pop3, const QString& smtp, const QString& password = kScrambled,
                     QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        const QString path = dir.write("mail.ini", ddc::toCp1252Bytes(
            "[Servereinstellungen]\r\nPOP3=" + pop3 + "\r\nSMTP=" + smtp + "\r\n"
            "[Benutzereinstellungen]\r\nBenutzername=pruefer\r\nKennwort=" + password + "\r\n"
            "Mailadresse=anlage@example.org\r\nName=Pr\u00fcfstand 3\r\n"));
        // Set explicitly, because a file that others may read adds a warning to the status texts,
        // and several tests compare the whole list.
        QFile::setPermissions(path, perms);
        return path;
    }
    std::unique_ptr<MailQueue> queue(std::unique_ptr<MailTransport> t = std::make_unique<CurlMailTransport>(5),
                                     std::optional<MailKey> key = kKey, int capacity = 8)
    {
        auto q = std::make_unique<MailQueue>(std::move(t), capacity);
        q->setKeySource([key] { return key; });
        // With `context` as receiver, a signal emitted on another thread is queued to the test's
        // thread. The lambda then appends to `status` there, without a lock, but not before events
        // are processed.
        QObject::connect(q.get(), &MailQueue::status, &context, [this](const QString& s) { status << s; });
        return q;
    }
    /// Waits for the queue and takes the status texts it sent.
    void settle(MailQueue& q)
    {
        // A failed assertion leaves only this helper, not the test that called it, and the status
        // texts are then not collected.
        ASSERT_TRUE(q.waitIdle(20000));
        QCoreApplication::processEvents();
    }
    /// A text line with a sending file, as a page has it, sending through `q`.
    LabelAusDateiModel label(MailQueue& q, const QString& settingsFile)
    {
        // The model holds the queue by reference, so the queue must outlive it. The tests declare
        // the queue first, which destroys the model first.
        LabelAusDateiModel m([&q](const MailJob& j) { q.enqueue(j); });
        m.NeueDatei(dir.write("texte.txt", ddc::toCp1252Bytes("Kessel aus\r\nKessel an\r\nSt\u00f6rung Pumpe\r\n")));
        m.Sendungsdatei = dir.write("senden.txt", ddc::toCp1252Bytes("3;Pumpe pr\u00fcfen\r\n"));
        m.Emaileinstellungen = settingsFile;
        m.Email = true;
        m.EmailSendenAktiv = true;
        return m;
    }
};

TEST_F(Mail, AChangedLineSendsOneMailAfterThePop3Login)
{
    // The servers come before the queue, since their addresses go into the settings file, and as
    // locals they also outlive it.
    LoopbackMailServer pop(LoopbackMailServer::Kind::Pop3);
    LoopbackMailServer smtp(LoopbackMailServer::Kind::Smtp);
    auto q = queue();
    LabelAusDateiModel m = label(*q, settings(pop.host(), smtp.host()));
    m.NeueZeilennummer(3);
    settle(*q);
    // An idle queue speaks only for the client side; the servers are waited for as well before
    // their records are read.
    ASSERT_TRUE(pop.waitSessions(1, 5000));
    ASSERT_TRUE(smtp.waitSessions(1, 5000));
    const QStringList p = pop.received();
    EXPECT_TRUE(p.contains("USER pruefer")) << p.join("|").toStdString();
    EXPECT_TRUE(p.contains("PASS Geheim!")) << p.join("|").toStdString();
    EXPECT_EQ(p.last(), "QUIT");
    const QStringList s = smtp.received();
    EXPECT_TRUE(s.contains("MAIL FROM:<anlage@example.org>")) << s.join("|").toStdString();
    EXPECT_TRUE(s.contains("RCPT TO:<anlage@example.org>")) << s.join("|").toStdString();
    EXPECT_EQ(s.count("DATA"), 1);
    EXPECT_TRUE(s.contains("From: =?UTF-8?B?UHLDvGZzdGFuZCAz?= <anlage@example.org>"));
    EXPECT_TRUE(s.contains("To: <anlage@example.org>"));
    EXPECT_TRUE(s.contains("Subject: =?UTF-8?B?U3TDtnJ1bmcgUHVtcGU=?="));   // "Störung Pumpe"
    // The first empty line ends the headers. The mail text follows it, and the single dot after
    // that is the SMTP end of data.
    const qsizetype body = s.indexOf("");
    ASSERT_GT(body, 0);
    EXPECT_EQ(s.mid(body + 1, 2), (QStringList{QString::fromUtf8("Pumpe prüfen"), "."}));
    EXPECT_FALSE(s.join("|").contains("AUTH"));   // the server did not ask
    EXPECT_EQ(q->sent(), 1);
    EXPECT_EQ(status, QStringList{QString::fromUtf8("E-Mail \"Störung Pumpe\" an anlage@example.org gesendet.")});
    // The same line again sends nothing; another line without an entry neither.
    m.NeueZeilennummer(3);
    m.NeueZeilennummer(2);
    settle(*q);
    // Still the one connection from the first change: neither of the two later calls reached a
    // server.
    EXPECT_EQ(pop.connections(), 1);
    EXPECT_EQ(smtp.connections(), 1);
}

TEST_F(Mail, ARefusedPop3LoginOpensNoSmtpConnectionAndIsReported)
{
    // The first option makes the server refuse the login, the second makes it ask for
    // authentication.
    LoopbackMailServer pop(LoopbackMailServer::Kind::Pop3, {true, false});
    LoopbackMailServer smtp(LoopbackMailServer::Kind::Smtp);
    auto q = queue();
    LabelAusDateiModel m = label(*q, settings(pop.host(), smtp.host()));
    m.NeueZeilennummer(3);
    settle(*q);
    // The password was really sent, so the refusal comes from the server and not from a check made
    // before the login.
    EXPECT_TRUE(pop.received().contains("PASS Geheim!"));
    EXPECT_EQ(smtp.connections(), 0);
    EXPECT_EQ(q->failed(), 1);
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].startsWith(QString::fromUtf8("E-Mail \"Störung Pumpe\" nicht gesendet: Anmeldung am POP3-Server \"") +
                                     pop.host() + "\" fehlgeschlagen"))
        << status[0].toStdString();
    EXPECT_FALSE(status[0].contains("Geheim"));
}

TEST_F(Mail, AServerThatAsksForAuthenticationGetsIt)
{
    LoopbackMailServer pop(LoopbackMailServer::Kind::Pop3);
    LoopbackMailServer smtp(LoopbackMailServer::Kind::Smtp, {false, true});
    auto q = queue();
    // Enqueued directly, without a text line: settings file, mail text, subject.
    q->enqueue(MailJob{settings(pop.host(), smtp.host()), "Text", "Betreff"});
    settle(*q);
    const QString all = smtp.received().join("|");
    // PLAIN: "\0pruefer\0Geheim!" in base64.
    EXPECT_TRUE(all.contains("AHBydWVmZXIAR2VoZWltIQ==")) << all.toStdString();
    EXPECT_EQ(q->sent(), 1);
    // Refused: reported, nothing delivered.
    LoopbackMailServer refusing(LoopbackMailServer::Kind::Smtp, {true, true});
    // Drops the success message of the first mail, so that the single text expected below belongs
    // to the refusal.
    status.clear();
    q->enqueue(MailJob{settings(pop.host(), refusing.host()), "Text", "Betreff"});
    settle(*q);
    EXPECT_FALSE(refusing.received().contains("DATA"));
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].startsWith("E-Mail \"Betreff\" nicht gesendet: Senden über den SMTP-Server")) << status[0].toStdString();
}

/// A transport that notes its calls and, when asked, holds each send until released.
class HeldTransport : public MailTransport {
public:
    std::mutex m;
    std::condition_variable cv;
    bool hold = false;
    int calls = 0;
    // Atomic because the test polls it without taking the mutex.
    std::atomic<int> running{0};
    int mostAtOnce = 0;
    QByteArray lastPassword;
    // Counts the call, then waits while `hold` is set. The wait gives up the mutex, so a second
    // send running at the same time could enter and raise `running` to 2, which is what
    // `mostAtOnce` would show. An empty result means the mail was sent.
    std::optional<QString> send(const MailAccount&, const QByteArray& password, const QByteArray&) override
    {
        std::unique_lock<std::mutex> l(m);
        ++calls;
        mostAtOnce = std::max(mostAtOnce, ++running);
        lastPassword = password;
        cv.wait(l, [this] { return !hold; });
        --running;
        return std::nullopt;
    }
    // Changes `hold` under the mutex: otherwise a sender that has just tested it, but does not
    // sleep yet, could miss the notification and wait on.
    void release()
    {
        {
            std::lock_guard<std::mutex> l(m);
            hold = false;
        }
        cv.notify_all();
    }
};

TEST_F(Mail, WhatFailsBeforeAConnectionIsToldAndNothingIsSent)
{
    auto t = std::make_unique<HeldTransport>();
    // Taken before the pointer moves into the queue, which owns the transport from then on; the
    // reference is valid only as long as the queue lives.
    HeldTransport& held = *t;
    auto q = queue(std::move(t));
    const QString good = settings("pop.example.org", "smtp.example.org");
    const QString missing = dir.file("fehlt.ini");
    const struct { const char* what; bool key; QString file; const char* password; QString reason; } cases[] = {
        {"no key", false, good, nullptr,
         QString::fromUtf8("In ZEPTOR.INI fehlt der Schlüssel des Kennworts ([EMail] KennwortOffset und KennwortFaktor).")},
        {"no settings file", true, missing, nullptr, "Die E-Mail-Einstellungen \"" + missing + "\" sind nicht vorhanden."},
        {"password no number", true, good, "0597x8070828", QString::fromUtf8("Das Kennwort in \"mail.ini\" ist keine gültige Ziffernfolge.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        status.clear();
        // Only the last case rewrites mail.ini, the very file `good` names, with an "x" among the
        // digits. The cases before it need the file intact or do not use it.
        if (c.password)
            settings("pop.example.org", "smtp.example.org", c.password);
        // The flag is copied into the lambda, since the queue keeps the source beyond this pass of
        // the loop.
        q->setKeySource([k = c.key] { return k ? std::optional<MailKey>(kKey) : std::nullopt; });
        q->enqueue(MailJob{c.file, "Text", "Betreff"});
        settle(*q);
        EXPECT_EQ(status, QStringList{"E-Mail \"Betreff\" nicht gesendet: " + c.reason});
    }
    // The transport was not called in any of the three cases.
    EXPECT_EQ(held.calls, 0);
    // The key and a good file: the decoded password reaches the transport, and nothing else.
    q->setKeySource([] { return std::optional<MailKey>(kKey); });
    status.clear();
    // Writes a valid mail.ini again, as the last case left one with a bad password.
    q->enqueue(MailJob{settings("pop.example.org", "smtp.example.org"), "Text", "Betreff"});
    settle(*q);
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.lastPassword, "Geheim!");
    for (const QString& s : status)
        EXPECT_FALSE(s.contains("Geheim")) << s.toStdString();
}

TEST_F(Mail, SettingsThatOthersMayReadAreWarnedAbout)
{
    auto t = std::make_unique<HeldTransport>();
    HeldTransport& held = *t;
    auto q = queue(std::move(t));
    // The read permission for others is the only difference from the usual settings. The short
    // server names do no harm, because this transport ignores the account.
    q->enqueue(MailJob{settings("p", "s", kScrambled, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther),
                       "Text", "Betreff"});
    settle(*q);
    // The warning comes first and does not stop the mail, which still reaches the transport and
    // adds its own text.
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0], QString::fromUtf8("Warnung: Die E-Mail-Einstellungen \"mail.ini\" sind für andere Benutzer lesbar."));
    EXPECT_EQ(held.calls, 1);
}

TEST_F(Mail, OneSendAtATimeAndABoundedQueue)
{
    auto t = std::make_unique<HeldTransport>();
    HeldTransport& held = *t;
    // Set before the queue exists, so the first send is sure to find it.
    held.hold = true;
    auto q = queue(std::move(t), kKey, 2);
    const QString file = settings("p", "s");
    // The first is taken by the worker and held; two wait; the fourth finds the queue full.
    ASSERT_TRUE(q->enqueue(MailJob{file, "1", "Eins"}));
    // Without this wait the first mail might still occupy one of the two places, and the third
    // would be turned away instead of the fourth.
    ASSERT_TRUE(ddc::test::waitFor([&] { return held.running == 1; }, 5000));
    EXPECT_TRUE(q->enqueue(MailJob{file, "2", "Zwei"}));
    EXPECT_TRUE(q->enqueue(MailJob{file, "3", "Drei"}));
    EXPECT_FALSE(q->enqueue(MailJob{file, "4", "Vier"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(status.contains("E-Mail \"Vier\" nicht gesendet: Es warten schon 2 E-Mails."));
    // Must come before settling, as the queue cannot become idle while a send is held.
    held.release();
    settle(*q);
    EXPECT_EQ(held.calls, 3);
    EXPECT_EQ(held.mostAtOnce, 1);
    EXPECT_EQ(q->sent(), 3);
    // A mail turned away by the full queue counts as failed: three sent and one failed make the
    // four.
    EXPECT_EQ(q->failed(), 1);
}

} // namespace
} // namespace zeptor::test
