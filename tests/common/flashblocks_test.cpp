/*
 * Splits an archive into numbered fixed-size blocks with a header block in front, joins them again
 * and checks that damaged input is refused. Number 100 is the header and the data blocks count up
 * from 101, whether they come from a callback or from files. The later tests carry the same round
 * trip through the file system: blocks written under the run file's name are copied or renamed to
 * the incoming name and joined, and one result is finally handed to the archiver's own test.
 */
#include "common/archiver.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace fb = ddc::flash;

namespace {

// The i / 251 term keeps blocks distinguishable: i * 7 alone repeats after 256 bytes, so every
// 16384-byte block would start alike. With it, byte 16384 is 65 instead of 0.
QByteArray pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return b;
}

QByteArray le32(std::int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

// Builds a header block by hand so that tests can store sizes and counts that do not fit together.
// The size takes bytes 0 to 3, the count bytes 4 and 5, and zeros fill the rest.
QByteArray header(std::int32_t size, std::int16_t count)
{
    QByteArray h = le32(size);
    h += static_cast<char>(count & 0xFF);
    h += static_cast<char>((static_cast<std::uint16_t>(count) >> 8) & 0xFF);
    return h + QByteArray(fb::kBlockFileSize - 6, '\0');
}

struct SplitCase {
    qsizetype size;
    int blocks;          // worked out as size div 16384 + 1
    qsizetype lastBytes; // archive bytes in the last block
};

TEST(FlashBlocks, SplitSizesAroundTheBlockLengthAndTheLimit)
{
    // A size that is an exact multiple of 16384 gets one more block with no archive bytes, so
    // 16384 gives two blocks and lastBytes 0. 2400000 is the largest size the join accepts.
    const SplitCase cases[] = {
        {1, 1, 1}, {16383, 1, 16383}, {16384, 2, 0}, {16385, 2, 1}, {32767, 2, 16383}, {32768, 3, 0}, {2400000, 147, 2400000 - 146 * 16384},
    };
    for (const SplitCase& c : cases) {
        const QByteArray a = pattern(c.size);
        const std::vector<QByteArray> blocks = fb::splitArchive(a);
        ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks) << c.size;
        EXPECT_EQ(fb::blockCount(c.size), c.blocks);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            ASSERT_EQ(blocks[i].size(), 16392);
            const qsizetype from = static_cast<qsizetype>(i) * 16384;
            // Only the last block may be part full; the others must hold 16384 archive bytes. A
            // block is 16392 long, so even a full one ends in 8 zero bytes.
            const qsizetype n = i + 1 == blocks.size() ? c.lastBytes : 16384;
            EXPECT_EQ(blocks[i].left(n), a.mid(from, n)) << c.size << " block " << i;
            EXPECT_EQ(blocks[i].mid(n), QByteArray(16392 - n, '\0')) << "padding and the 8 closing bytes are zero";
        }
        fb::JoinProblem p;
        const QByteArray joined = fb::joinBlocks(fb::headerBlock(static_cast<std::int32_t>(c.size)),
                                                 [&](int n) -> std::optional<QByteArray> {
                                                     // Block numbers start at 101 and the vector at 0; a
                                                     // number outside the vector is reported as absent
                                                     // instead of being read out of bounds.
                                                     const int i = n - 101;
                                                     if (i < 0 || i >= static_cast<int>(blocks.size()))
                                                         return std::nullopt;
                                                     return blocks[static_cast<std::size_t>(i)];
                                                 },
                                                 &p);
        EXPECT_EQ(p.kind, fb::JoinProblem::None);
        EXPECT_EQ(joined, a) << c.size;
    }
}

TEST(FlashBlocks, HeaderHoldsSizeAndCountLittleEndian)
{
    const QByteArray h = fb::headerBlock(16384);
    ASSERT_EQ(h.size(), 16392);
    EXPECT_EQ(ddc::test::hex(h.left(6)), "00 40 00 00 02 00");
    EXPECT_EQ(ddc::test::hex(fb::headerBlock(2400000).left(6)), "00 9f 24 00 93 00");
    // Six bytes are enough to parse a header, five are not. All FF means size -1 and count -1,
    // which is read as no project.
    const auto parsed = fb::readHeader(ddc::test::unhex("ff ff ff ff ff ff"));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->noProject());
    EXPECT_FALSE(fb::readHeader(QByteArray(5, '\0')));
}

TEST(FlashBlocks, BlockParameterIsTheNumberTimes32LowByteFirst)
{
    // 100 * 32 is 3200, or 0x0C80, so the low byte 0x80 comes first.
    EXPECT_EQ(fb::blockParam(100), (std::array<std::uint8_t, 2>{0x80, 0x0C}));
    EXPECT_EQ(fb::blockParam(96), (std::array<std::uint8_t, 2>{0x00, 0x0C}));
    EXPECT_EQ(fb::blockParam(101), (std::array<std::uint8_t, 2>{0xA0, 0x0C}));
}

// One damaged input for the join, with the problem and the message it must lead to. The blocks
// field says how many blocks the callback can deliver, whatever count the header claims.
struct JoinCase {
    const char* what;
    QByteArray header;
    int blocks;               // blocks 101.. present, each 16392 bytes
    int shortBlock;           // this block has 16391 bytes (0: none)
    fb::JoinProblem::Kind kind;
    const char* text;
};

TEST(FlashBlocks, TheJoinTrustsNoHeaderAndNoBlock)
{
    const QString head = "Das Projekt aus der Steuerung kann nicht zusammengesetzt werden:\r";
    // A header can be wrong even when the blocks are there: 16384 bytes need 2 blocks, so a count
    // of 1 is a BadCount although both can be delivered. With the right count and only block 101
    // present, the problem is the missing block.
    const JoinCase cases[] = {
        {"erased flash: size -1", header(-1, 5), 5, 0, fb::JoinProblem::NoProject, "Die Steuerung enthält kein gültiges Projekt"},
        {"erased flash: count -1", header(100, -1), 1, 0, fb::JoinProblem::NoProject, "Die Steuerung enthält kein gültiges Projekt"},
        {"no header", QByteArray(), 1, 0, fb::JoinProblem::HeaderMissing, "Der Kopfblock \"F100\" fehlt oder ist zu kurz."},
        {"size 0", header(0, 1), 1, 0, fb::JoinProblem::BadSize, "Die Projektgröße 0 Bytes liegt außerhalb von 1..2400000 Bytes."},
        {"size above the limit", header(2400001, 147), 147, 0, fb::JoinProblem::BadSize,
         "Die Projektgröße 2400001 Bytes liegt außerhalb von 1..2400000 Bytes."},
        {"negative size", header(-2, 1), 1, 0, fb::JoinProblem::BadSize, "Die Projektgröße -2 Bytes liegt außerhalb von 1..2400000 Bytes."},
        {"count too small for 16384 bytes", header(16384, 1), 2, 0, fb::JoinProblem::BadCount,
         "Die Blockzahl 1 passt nicht zur Projektgröße 16384 Bytes (erwartet: 2)."},
        {"count too large", header(100, 9), 9, 0, fb::JoinProblem::BadCount,
         "Die Blockzahl 9 passt nicht zur Projektgröße 100 Bytes (erwartet: 1)."},
        {"the empty last block is missing", header(16384, 2), 1, 0, fb::JoinProblem::BlockMissing, "Der Block \"F102\" fehlt."},
        {"a short block", header(20000, 2), 2, 102, fb::JoinProblem::BlockSize, "Der Block \"F102\" hat 16391 statt 16392 Bytes."},
    };
    for (const JoinCase& c : cases) {
        fb::JoinProblem p;
        const QByteArray a = fb::joinBlocks(c.header,
                                            [&](int n) -> std::optional<QByteArray> {
                                                if (n < 101 || n > 100 + c.blocks)
                                                    return std::nullopt;
                                                // A shortBlock of 0 matches no number, since those
                                                // below 101 are already turned away. The filling
                                                // does not matter because every case must be
                                                // refused.
                                                return QByteArray(n == c.shortBlock ? 16391 : 16392, 'x');
                                            },
                                            &p);
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_TRUE(a.isEmpty()) << c.what;
        const QString text = fb::joinProblemText(p, [](int n) { return "F" + QString::number(n); });
        const QString want = QString::fromUtf8(c.text);
        EXPECT_EQ(text, c.kind == fb::JoinProblem::NoProject ? want : head + want) << c.what;
    }
}

TEST(FlashBlocks, CalibrationBlockChecksItsStoredSize)
{
    QByteArray block(16392, '\0');
    block.replace(0, 5, "ARCHV");
    // The archive length sits in the four bytes at 16380, just below the 16384 mark, which leaves
    // 16380 bytes for the archive.
    auto withSize = [&](std::int32_t n) {
        QByteArray b = block;
        b.replace(16380, 4, le32(n));
        return b;
    };
    fb::Calibration c = fb::calibrationArchive(withSize(5));
    EXPECT_EQ(c.status, fb::Calibration::Ok);
    EXPECT_EQ(c.archive, QByteArray("ARCHV"));
    EXPECT_EQ(fb::calibrationArchive(withSize(-1)).status, fb::Calibration::NeverWritten);
    EXPECT_EQ(fb::calibrationArchive(withSize(0)).status, fb::Calibration::BadSize);
    // One byte more than 16380 would run into the length field itself.
    EXPECT_EQ(fb::calibrationArchive(withSize(16381)).status, fb::Calibration::BadSize);
    EXPECT_EQ(fb::calibrationArchive(withSize(16380)).status, fb::Calibration::Ok);
    // With 16383 bytes the length field lacks its last byte, so there is no size to check.
    EXPECT_EQ(fb::calibrationArchive(QByteArray(16383, '\0')).status, fb::Calibration::Short);

    const QByteArray built = fb::calibrationBlock("ARCHV");
    // The built block has no 8 closing bytes, and it must still be read back like the 16392-byte
    // one above.
    ASSERT_EQ(built.size(), 16384);
    EXPECT_EQ(ddc::test::hex(built.mid(16380, 4)), "05 00 00 00");
    EXPECT_EQ(fb::calibrationArchive(built).archive, QByteArray("ARCHV"));
}

TEST(FlashBlocks, BlockFilesBesideTheRunFileAndInTheProject)
{
    ddc::test::TempDir tmp;
    const QString dir = tmp.path() + "mein projekt/";
    QDir().mkpath(dir);
    const QString run = dir + "Anlage.ddt";
    // Ten bytes beyond one block give two data blocks, the second starting with those ten bytes.
    const QByteArray a = pattern(16384 + 10);
    QString error;
    ASSERT_TRUE(fb::writeOutgoingBlocks(run, a, &error)) << error.toStdString();
    EXPECT_EQ(ddc::test::readAll(dir + "Anlage.f100").left(6), fb::headerBlock(16394).left(6));
    EXPECT_EQ(ddc::test::readAll(dir + "Anlage.f101").size(), 16392);
    EXPECT_EQ(ddc::test::readAll(dir + "Anlage.f102").left(10), a.right(10));
    EXPECT_FALSE(QFile::exists(dir + "Anlage.f103"));

    // The link stores incoming blocks under its own names; any case is found.
    for (int n : {100, 101, 102})
        QFile::copy(dir + "Anlage.f" + QString::number(n), dir + (n == 100 ? "VOM_FLASH.F" : "Vom_Flash.f") + QString::number(n));
    EXPECT_EQ(fb::incomingBlockFile(dir, 100), dir + "VOM_FLASH.F100");
    EXPECT_EQ(fb::incomingBlockFile(dir, 103), dir + "Vom_Flash.f103");
    fb::JoinProblem p;
    EXPECT_EQ(fb::joinIncomingBlocks(dir, &p), a);
    EXPECT_EQ(p.kind, fb::JoinProblem::None);
}

TEST(FlashBlocks, DeletingTakesEveryBlockFileAndNothingElse)
{
    ddc::test::TempDir tmp;
    const QString dir = tmp.path();
    // Suffixes 0 to 255 written without a leading zero count as blocks, in either case of letters.
    // The names with f01, f256 and .arj must survive, as must a block of another run file.
    const QStringList gone = {"Anlage.f0", "Anlage.f100", "ANLAGE.F255", "anlage.f96", "Vom_Flash.f100", "vom_flash.f0", "VOM_FLASH.F255"};
    const QStringList kept = {"Anlage.f256", "Anlage.f01", "Anlage.fx", "Anlage.f", "Other.f1", "Anlage.ddt", "Vom_Flash.f1000", "Vom_Flash.arj"};
    for (const QString& n : gone + kept)
        tmp.write(n, "x");
    fb::deleteBlockFiles(dir + "Anlage.ddt", dir);
    for (const QString& n : gone)
        EXPECT_FALSE(QFile::exists(dir + n)) << n.toStdString();
    for (const QString& n : kept)
        EXPECT_TRUE(QFile::exists(dir + n)) << n.toStdString();
}

TEST(FlashBlocks, AJoinedArchivePassesTheArchiversTest)
{
    ddc::test::TempDir tmp;
    const QString dir = tmp.path() + "mit blank/";
    QDir().mkpath(dir);
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        // Incompressible contents so that the archive spans several blocks.
        QByteArray data(9000, Qt::Uninitialized);
        // The top byte of each step is used because the low bits of such a generator repeat after
        // short periods. The seed differs per file, and 4 * 9000 bytes give 36000, above the 32768
        // needed below.
        quint32 x = 12345 + static_cast<quint32>(i);
        for (char& ch : data) {
            x = x * 1103515245u + 12345u;
            ch = static_cast<char>(x >> 24);
        }
        files << tmp.write("mit blank/datei" + QString::number(i) + ".ddt", data);
    }
    ddc::ArchiverRunner runner;
    std::optional<ddc::ArchiverResult> r;
    ASSERT_TRUE(runner.start(ddc::archiverAddArgs(dir + "temp.arj", files), [&](const ddc::ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    ASSERT_TRUE(r->ok());
    const QByteArray archive = ddc::test::readAll(dir + "temp.arj");
    ASSERT_GT(archive.size(), 2 * 16384);

    QString error;
    ASSERT_TRUE(fb::writeOutgoingBlocks(dir + "Anlage.ddt", archive, &error));
    const int count = fb::blockCount(archive.size());
    // The range is inclusive because the header, 100, comes on top of the data blocks that count
    // covers.
    for (int n = 100; n <= 100 + count; ++n)
        ASSERT_TRUE(QFile::rename(dir + "Anlage.f" + QString::number(n), dir + "Vom_Flash.f" + QString::number(n)));
    fb::JoinProblem p;
    const QByteArray joined = fb::joinIncomingBlocks(dir, &p);
    ASSERT_EQ(p.kind, fb::JoinProblem::None);
    ASSERT_TRUE(ddc::writeFileAtomic(dir + "VOM_FLASH.ARJ", joined));
    // Without the reset the wait below would end at once on the result of the first run.
    r.reset();
    ASSERT_TRUE(runner.start(ddc::archiverTestArgs(dir + "VOM_FLASH.ARJ"), [&](const ddc::ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    EXPECT_TRUE(r->ok()) << r->exitCode;
}

} // namespace
