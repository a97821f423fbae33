// Full disk: on a small file system of its own (a tmpfs with a size limit, mounted by the test when
// it runs as root, skipped otherwise) every kind of save fails with the German message that names
// the file, the old file stays as it was, and nothing is left beside it.

#include "common/fileio.h"
#include "tests/reliability/savekinds.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <tuple>

#include <sys/mount.h>
#include <unistd.h>

using namespace reliability;

namespace {

class FullDisk : public ::testing::TestWithParam<std::tuple<SaveKind, bool>> {
protected:
    ddc::test::TempDir root;
    QString mountPoint = root.path() + QStringLiteral("small");
    QString dir = mountPoint + QLatin1Char('/');
    bool mounted = false;

    SaveKind kind() const { return std::get<0>(GetParam()); }

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a small file system";
        QDir().mkpath(mountPoint);
        const QByteArray mp = QFile::encodeName(mountPoint);
        if (::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted = true;
        ddc::setUnnamedTempFiles(!std::get<1>(GetParam()));
    }
    void TearDown() override
    {
        ddc::setUnnamedTempFiles(true);
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    }

    // Fills the file system up to its last byte.
    void fill()
    {
        QFile f(dir + QStringLiteral("filler"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'x');
        while (f.write(chunk) == chunk.size() && f.flush()) {
        }
        for (;;) {   // the last partial block
            if (f.write("x", 1) != 1 || !f.flush())
                break;
        }
    }
};

} // namespace

TEST_P(FullDisk, SaveFailsWithItsMessageAndTheOldFileStays)
{
    const QString target = targetPath(kind(), dir);
    ASSERT_TRUE(saveGeneration(kind(), dir, 1));
    const QByteArray old = ddc::test::readAll(target);
    ASSERT_FALSE(old.isEmpty());
    const QByteArray oldBak = ddc::test::readAll(dir + QStringLiteral("ANLAGE.BAK"));
    fill();

    QString shown;
    EXPECT_FALSE(saveAsTheUserDoes(kind(), dir, &shown));
    // German, and it names the file the save was for (the source's backup comes first).
    const QString bak = dir + QStringLiteral("ANLAGE.BAK");
    EXPECT_TRUE(shown.contains(target) || (kind() == SaveKind::Source && shown.contains(bak))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("kann nicht")) || shown.contains(QStringLiteral("nicht gespeichert"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Der Datenträger ist voll."))) << shown.toStdString();
    EXPECT_EQ(ddc::test::readAll(target), old);
    if (kind() == SaveKind::Source)
        EXPECT_EQ(ddc::test::readAll(bak), oldBak);
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeAll(QStringLiteral("filler"));
    left.removeAll(QFileInfo(target).fileName());
    left.removeAll(QStringLiteral("ANLAGE.BAK"));
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FullDisk, ::testing::Combine(::testing::ValuesIn(allSaveKinds()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SaveKind, bool>>& i) {
                             return kindName(std::get<0>(i.param)).toStdString() + (std::get<1>(i.param) ? "_named" : "_unnamed");
                         });
