// Two real zeptor processes: the second start ends at once and the first comes to the front.
#include "tests/support/testutil.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using ddc::test::TempDir;

namespace {

QProcessEnvironment environmentFor(const QString& runtime)
{
    return ddc::test::programEnvironment(runtime, "zeptor.instance.info=true");
}

using ddc::test::waitFor;

} // namespace

TEST(SingleInstanceProcesses, ASecondZeptorRaisesTheFirstAndEndsWithoutItsArgument)
{
    TempDir root;
    const QString runtime = root.path() + "run";
    const QString prog = root.path() + "prog/";
    const QString other = root.path() + "other/";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(prog));
    ASSERT_TRUE(QDir().mkpath(other));
    // The program directory holds ZEPTOR.INI; a copy of the program keeps the test's files apart.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPTOR_BIN), prog + "zeptor"));
    ddc::test::writeAll(prog + "ZEPTOR.INI", "[HISTORY]\r\nLastEditPath=" + prog.toUtf8() + "\r\n");
    const QString source = other + "Zweite.ddt";
    ddc::test::writeAll(source, "ENDE\r\n");

    QProcess first;
    first.setProcessEnvironment(environmentFor(runtime));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(prog + "zeptor", {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = runtime + "/ddc-Zeptor-" + QString::number(::getuid()) + ".sock";
    ASSERT_TRUE(waitFor([&] { return QFile::exists(socket) && QFile::exists(prog + "DDC.CFG"); }, 20000));

    QProcess second;
    second.setProcessEnvironment(environmentFor(runtime));
    second.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    second.start(prog + "zeptor", {source});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QByteArray log;
    EXPECT_TRUE(waitFor([&] {
        first.waitForReadyRead(50);
        log += first.readAll();
        return log.contains("on request of another start");
    }, 10000)) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second start handed nothing over and started nothing: its argument's directory got no
    // configuration, and the first instance still runs its own project.
    EXPECT_FALSE(QFile::exists(other + "DDC.CFG"));
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}
