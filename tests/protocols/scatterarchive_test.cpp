// The scatter-curve archive: joining the backup blocks, cutting the five scatter files, the real
// archiver on archives made with it (the expected files from tests/protocols/data/
// make_scatter_golden.py), its failures, and the records of a scatter file.
#include "common/archiver.h"
#include "common/fileio.h"
#include "qvxview/protocols/scatterarchive.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Block k as the golden script builds it: 32768 bytes of a pattern, then 98304 bytes 0xEE.
QByteArray block(int k)
{
    QByteArray b(131072, '\xee');
    for (int i = 0; i < 32768; ++i)
        b[i] = static_cast<char>((i * 7 + k * 31 + (i >> 9) * 13) & 0xFF);
    return b;
}

QStringList golden()
{
    QFile f(QStringLiteral(DDC_TEST_DATA) + "/scatter_golden.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString sha(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

struct ScatterArchive : ::testing::Test {
    TempDir tmp;
    ScriptedDialogs dlg;
    ddc::ArchiverRunner runner;
    QString dir = tmp.path() + "daten mit blank/";

    ScatterArchive() { QDir().mkpath(dir); }

    // Packs the files (then deletes them) into the archive.
    void pack(const QString& archive, const std::vector<std::pair<QString, QByteArray>>& members)
    {
        QStringList files;
        for (const auto& [name, bytes] : members) {
            ddc::test::writeAll(dir + name, bytes);
            files << dir + name;
        }
        std::optional<ddc::ArchiverResult> r;
        ASSERT_TRUE(runner.start(ddc::archiverAddArgs(archive, files), [&](const ddc::ArchiverResult& x) { r = x; }));
        ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
        ASSERT_TRUE(r->ok()) << r->exitCode;
        for (const QString& f : files)
            QFile::remove(f);
    }
    std::optional<bool> extract(const QString& archive)
    {
        std::optional<bool> result;
        ExtractScatterArchive(runner, archive, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result.has_value());  // always later, from the event loop
        EXPECT_TRUE(ddc::test::spin([&] { return result.has_value(); }, 20000));
        return result;
    }
    bool anyScatterFile(const QString& archive) const
    {
        for (int a = 1; a <= 5; ++a)
            if (QFile::exists(scatterFileName(archive, a)))
                return true;
        return false;
    }
    // The backup blocks of the golden script: 3 and 6 missing, member names in mixed case.
    std::vector<std::pair<QString, QByteArray>> blocks(const QString& base) const
    {
        std::vector<std::pair<QString, QByteArray>> m;
        for (int k : {1, 2, 4, 5, 7, 8})
            m.push_back({(k == 2 ? base.toLower() + ".i" : base + ".I") + QString::number(k), block(k)});
        return m;
    }
};

} // namespace

TEST(ScatterImage, BlocksJoinFromEightDownAndMoveUpOverGaps)
{
    std::array<std::optional<QByteArray>, 9> blocks;
    for (int k = 1; k <= 8; ++k)
        blocks[static_cast<std::size_t>(k)] = QByteArray(32768, static_cast<char>(k));
    QByteArray joined = joinBackupBlocks(blocks);
    ASSERT_EQ(joined.size(), 262144);
    // Axis 1 starts at byte 320 of block 8; axis 5 at 320 + 4 x 37600 = 150720, in the fifth
    // block joined (block 4).
    EXPECT_EQ(scatterFileBytes(joined, 1), QByteArray(32768 - 320, 8) + QByteArray(37602 - 32448, 7));
    EXPECT_EQ(scatterFileBytes(joined, 5).at(0), 4);
    EXPECT_EQ(scatterFileBytes(joined, 2).size(), 37602);
    // Consecutive files share two bytes.
    EXPECT_EQ(scatterFileBytes(joined, 1).right(2), scatterFileBytes(joined, 2).left(2));

    blocks[6].reset();
    blocks[8] = QByteArray(131072, '\x08');  // only the first 32768 bytes count
    joined = joinBackupBlocks(blocks);
    EXPECT_EQ(joined.at(32768), 7);
    EXPECT_EQ(joined.at(65536), 5);  // block 6 is missing: block 5 moves up
    EXPECT_EQ(scatterFileBytes(joined, 5).at(0), 3);
    // Behind the last block the image is zero.
    EXPECT_EQ(joined.mid(7 * 32768), QByteArray(32768, '\0'));
}

TEST(ScatterImage, ArgumentsAndNames)
{
    EXPECT_EQ(scatterExtractArgs("/a b/T12.C1", "/tmp/x"), (QStringList{"e", "-i", "-y", "--", "/a b/T12.C1", "/tmp/x/", "*.I*", "*.i*"}));
    EXPECT_EQ(backupBlockName("/d.x/T12.C1", 8), "T12.I8");
    EXPECT_EQ(scatterFileName("/d.x/T12.C17", 3), "/d.x/T12.S3");
}

TEST_F(ScatterArchive, FiveScatterFilesFromTheRealArchiver)
{
    const QString archive = dir + "T12.C1";
    pack(archive, blocks("T12"));
    ddc::test::writeAll(dir + "T12.S2", "alt");  // replaced
    ASSERT_EQ(extract(archive), true);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
    const QStringList want = golden();
    ASSERT_EQ(want.size(), 5);
    for (int a = 1; a <= 5; ++a) {
        const QByteArray s = ddc::test::readAll(scatterFileName(archive, a));
        EXPECT_EQ(s.size(), 37602) << a;
        EXPECT_EQ(QString("S%1 ").arg(a) + sha(s), want[a - 1]) << a;
    }
    // The blocks were extracted elsewhere: nothing is left beside the archive.
    EXPECT_FALSE(QFile::exists(dir + "T12.I1"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 6);

    // A damaged archive with the same member names: the failure, and no scatter file from the
    // blocks of the first one.
    for (int a = 1; a <= 5; ++a)
        QFile::remove(scatterFileName(archive, a));
    QByteArray damaged = ddc::test::readAll(archive);
    for (int i = 200; i < 400; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x55);
    const QString second = dir + "T12.C2";
    ddc::test::writeAll(second, damaged);
    ASSERT_EQ(extract(second), false);
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(QRegularExpression("^Fehler [1-9][0-9]* bei Aufruf von DOS-Applikation arj !$").match(dlg.texts()[0]).hasMatch())
        << dlg.texts()[0].toStdString();
    EXPECT_FALSE(anyScatterFile(archive));
}

TEST_F(ScatterArchive, ArchivesWithoutUsableBlocks)
{
    // No member "*.I*".
    const QString none = dir + "L.C1";
    pack(none, {{"L.txt", "kein Block"}});
    EXPECT_EQ(extract(none), false);
    EXPECT_EQ(dlg.texts(), QStringList{"Das Archiv enthält keine Speicherblöcke."});
    EXPECT_FALSE(anyScatterFile(none));

    // Blocks of another name only.
    dlg.clear();
    const QString other = dir + "M.C1";
    pack(other, {{"X.I8", block(8)}});
    EXPECT_EQ(extract(other), false);
    EXPECT_EQ(dlg.texts(), QStringList{"Das Archiv enthält keine Speicherblöcke."});

    // A short block.
    dlg.clear();
    const QString shortOne = dir + "K.C3";
    pack(shortOne, {{"K.I8", block(8)}, {"K.I7", QByteArray(1000, 'x')}});
    EXPECT_EQ(extract(shortOne), false);
    EXPECT_EQ(dlg.texts(), QStringList{"Der Speicherblock K.I7 ist kürzer als 32768 Bytes."});
    EXPECT_FALSE(anyScatterFile(shortOne));

    // An archiver that cannot be found.
    dlg.clear();
    runner.setProgram(tmp.path() + "gibt-es-nicht/arj");
    EXPECT_EQ(extract(shortOne), false);
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(dlg.texts()[0].startsWith("Das Archivprogramm \"")) << dlg.texts()[0].toStdString();
}

TEST(ScatterFileRecords, CurveCountCounterDateAndPoints)
{
    auto put = [](QByteArray& b, int record, int word, int v) {
        const int at = 2 * (112 * record + word);
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    QByteArray b(37602, '\0');
    for (int r = 1; r <= 12; ++r)
        put(b, r, 7, 1024 * r);
    put(b, 12, 0, 0x2000);
    put(b, 12, 1, 3);
    put(b, 1, 3, 5120);
    put(b, 2, 8 + 2 * 49, -512);
    const ScatterFile f(b);
    EXPECT_EQ(f.curveCount(), 12);
    EXPECT_EQ(f.cycleCount(12), 50);
    EXPECT_EQ(f.firstCycleDay(), 5);
    EXPECT_EQ(f.firstCycleMonth(), 1);
    EXPECT_EQ(f.force(3, 0), 3.0);
    EXPECT_EQ(f.displacement(2, 49), -0.5);

    // Record 1 in use, record 2 not: N = 1. None ends the list: N = 150. Record 1 not in use: 0.
    QByteArray one(37602, '\0');
    put(one, 1, 7, 5);
    EXPECT_EQ(ScatterFile(one).curveCount(), 1);
    QByteArray full(37602, '\0');
    for (int r = 1; r <= 150; ++r)
        put(full, r, 7, -1);
    EXPECT_EQ(ScatterFile(full).curveCount(), 150);
    EXPECT_EQ(ScatterFile(QByteArray()).curveCount(), 0);
    // A negative high word counts towards zero; the low word is unsigned.
    QByteArray neg(37602, '\0');
    put(neg, 4, 0, 0xF000);
    put(neg, 4, 1, -1);
    EXPECT_EQ(ScatterFile(neg).cycleCount(4), (-65536 + 0xF000) / 4096);
    // A short file reads as zero behind its end.
    EXPECT_EQ(ScatterFile(b.left(30)).word(1, 3), 0);
}
