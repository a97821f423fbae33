// Real qvxview processes: a picture named on the command line opens without a dialog, and a
// second start brings the first to the front and ends.
#include "tests/support/testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using ddc::test::TempDir;

namespace {

// Switches on the info messages of the instance and load categories; the tests read them from the
// process output as their evidence of what the program did.
QProcessEnvironment environmentFor(const QString& runtime)
{
    return ddc::test::programEnvironment(runtime, "qvxview.instance.info=true\nqvxview.load.info=true");
}

using ddc::test::waitFor;

// The directories are built from root.path(), so root has to stay the first member: members are
// initialised in declaration order.
struct Program {
    TempDir root;
    QString runtime = root.path() + "run";
    QString prog = root.path() + "prog/";
    QString data = root.path() + "daten/";

    Program()
    {
        QDir().mkpath(runtime);
        // Mode 0700, the owner-only access expected of a Unix runtime directory.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(prog);
        QDir().mkpath(data);
        // The program directory holds ZEPTOR.INI; a copy of the program keeps the test's files apart.
        QFile::copy(QStringLiteral(QVXVIEW_BIN), prog + "qvxview");
        ddc::test::writeAll(prog + "ZEPTOR.INI", "[QVXVIEW]\r\nJyrFilePath=" + data.toUtf8() + "\r\n");
    }

    void start(QProcess& p, const QStringList& args)
    {
        p.setProcessEnvironment(environmentFor(runtime));
        // Standard error joins standard output, so logContains finds messages from either with a
        // single readAll.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(prog + "qvxview", args);
    }

    // Asks politely first and kills after five seconds, so a hanging program delays a test by
    // about ten seconds at most.
    static void stop(QProcess& p)
    {
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

// What is read is gone from the process, so it is appended to log. Pass the same log again, and
// later checks also see the earlier output.
bool logContains(QProcess& p, QByteArray& log, const QByteArray& what, int ms)
{
    return waitFor([&] {
        p.waitForReadyRead(50);
        log += p.readAll();
        return log.contains(what);
    }, ms);
}

} // namespace

TEST(QvxviewProcess, APictureOnTheCommandLineOpensWithoutADialog)
{
    Program q;
    QByteArray picture = "SIN COS RAMPE \r\n";
    // Row 8 reads "8 -1 8": the remainder takes the sign of -i, so the second curve runs from 0
    // down to -6.
    for (int i = 1; i <= 1500; ++i)
        picture += QByteArray::number(i % 10) + " " + QByteArray::number(-i % 7) + " " + QByteArray::number(i) + "\r\n";
    const QString file = q.data + "Probe Messung.B1";
    ddc::test::writeAll(file, picture);

    QProcess p;
    q.start(p, {file, "ohne"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray log;
    // A dialog would hold the load before its windows open.
    EXPECT_TRUE(logContains(p, log, "curve window of slot 2 with 300 samples", 20000)) << log.toStdString();
    // The 1500 rows are spread over two windows, 1200 in slot 1 and the remaining 300 in slot 2.
    // Slot 2 is awaited first, and log then already holds an earlier line for slot 1.
    EXPECT_TRUE(log.contains("curve window of slot 1 with 1200 samples: " + file.toUtf8() + "   *** 1. Fenster ***"))
        << log.toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(q.data + "Probe Messung.jyr"));
    Program::stop(p);
}

TEST(QvxviewProcess, ASecondStartRaisesTheFirstAndEndsWithoutItsArguments)
{
    Program q;
    const QString other = q.root.path() + "anderswo/";
    QDir().mkpath(other);
    ddc::test::writeAll(other + "ZWEI.B1", "A B \r\n1 2\r\n");

    QProcess first;
    q.start(first, {"\u00A7\u00A7\u00A7", "ohne"});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = q.runtime + "/ddc-ZEPTOR-Auswertung-" + QString::number(::getuid()) + ".sock";
    // Until the socket exists the second start has nothing to find and could come up as a first
    // instance itself.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, 20000));

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    q.start(second, {other + "ZWEI.B1", "ohne"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QByteArray log;
    EXPECT_TRUE(logContains(first, log, "on request of another start", 10000)) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second start loaded nothing: its picture got no settings file, the first opened nothing.
    EXPECT_FALSE(QFile::exists(other + "ZWEI.jyr"));
    // The log covers the first program from its start up to the request, so a window opened in
    // that time would show here.
    EXPECT_FALSE(log.contains("curve window"));
    Program::stop(first);
}
