/*
 * Runs several SingleInstance objects in one process to check who becomes primary, how a later one
 * wakes it, and how leftovers of a dead process are replaced. The fixture points XDG_RUNTIME_DIR
 * at a temporary directory before each test, so lock and socket stay apart from those of a running
 * program, and restores it afterwards.
 */
#include "common/singleinstance.h"
#include "tests/support/testutil.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using ddc::SingleInstance;
using ddc::test::TempDir;

namespace {

// Lock file and socket in a directory of the test's own.
struct InstanceFixture : ::testing::Test {
    TempDir runtime;
    // Read while the fixture is constructed, before SetUp overwrites the variable.
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }
    void TearDown() override
    {
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
};

} // namespace

TEST_F(InstanceFixture, ASecondInstanceAsksTheFirstToComeToTheFrontAndEnds)
{
    SingleInstance first("Zeptor");
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.isPrimary());
    EXPECT_TRUE(first.socketPath().startsWith(runtime.path()));
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second("Zeptor");
    EXPECT_FALSE(second.claim(2000));
    EXPECT_FALSE(second.isPrimary());
    // The first instance lives in this thread, so the request reaches it only while wait() runs
    // the event loop.
    EXPECT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.count(), 1);
    // Another program title runs on its own.
    SingleInstance other("Qvxview");
    EXPECT_TRUE(other.claim());
}

TEST_F(InstanceFixture, TheLockOfAnInstanceThatNoLongerRunsIsTakenOver)
{
    // A lock file left by a process that has ended.
    QProcess p;
    p.start("true", {});
    ASSERT_TRUE(p.waitForFinished(5000));
    const qint64 deadPid = p.processId() ? p.processId() : 999999;
    // Never claims; it only supplies the two paths.
    SingleInstance probe("Zeptor");
    {
        // Three lines as QLockFile writes them: process id, program name, host name.
        QFile f(probe.lockPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(deadPid) + "\nzeptor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QFile(probe.socketPath()).open(QIODevice::WriteOnly); // a stale socket file as well
    SingleInstance next("Zeptor");
    EXPECT_TRUE(next.claim(1000));
    QSignalSpy spy(&next, &SingleInstance::activationRequested);
    SingleInstance again("Zeptor");
    EXPECT_FALSE(again.claim(1000));
    // The new owner must also listen on a working socket in place of the stale file.
    EXPECT_TRUE(spy.wait(3000));
}
