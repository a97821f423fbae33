/*
 * Splits a project archive into numbered blocks of fixed size behind a header block, and rebuilds
 * it from them. Sending writes the header and then the data as files beside the run file;
 * receiving checks the header before it fetches any data block, because its size and count steer
 * the joining. Calibration data takes a simpler path, a single block with its size stored at a
 * fixed offset. Both naming schemes are cleared together by deleteBlockFiles.
 */
#include "common/flashblocks.h"

#include "common/fileio.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace ddc::flash {

namespace {

std::int32_t le32(const QByteArray& b, qsizetype at)
{
    // The caller must make sure that four bytes exist at `at`. They are joined unsigned, so FF FF
    // FF FF becomes -1 only in the final cast.
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void putLe32(QByteArray& b, qsizetype at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The block-file names of one base ("anlage.f", "vom_flash.f") in lower case, numbers 0..255.
bool isBlockName(const QString& lowerName, const QString& lowerBase)
{
    if (!lowerName.startsWith(lowerBase))
        return false;
    const QStringView num = QStringView(lowerName).mid(lowerBase.size());
    if (num.isEmpty() || num.size() > 3)
        return false;
    // isDigit() also accepts digits of other scripts, hence the ASCII bound. The strict test
    // matters because matches are deleted: "anlage.f12" passes, "anlage.f012" and "anlage.frm" do
    // not.
    for (QChar c : num)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return false;
    // Names carry the number without leading zeros.
    if (num.size() > 1 && num[0] == QLatin1Char('0'))
        return false;
    return num.toInt() <= kLastBlockNumber;
}

void deleteMatching(const QString& dir, const QString& lowerBase)
{
    // QDir takes an empty path as the current directory, whose files must not be touched.
    if (dir.isEmpty())
        return;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : entries)
        if (isBlockName(fi.fileName().toLower(), lowerBase))
            QFile::remove(fi.absoluteFilePath());
}

} // namespace

std::array<std::uint8_t, 2> blockParam(int block)
{
    // Low byte first: block 10 gives 320, which is 0x40, 0x01.
    const int p = block * 32;
    return {static_cast<std::uint8_t>(p & 0xFF), static_cast<std::uint8_t>((p >> 8) & 0xFF)};
}

QByteArray headerBlock(std::int32_t size)
{
    QByteArray b(kBlockFileSize, '\0');
    putLe32(b, 0, size);
    const auto count = static_cast<std::uint16_t>(blockCount(size));
    b[4] = static_cast<char>(count & 0xFF);
    b[5] = static_cast<char>(count >> 8);
    return b;
}

std::optional<Header> readHeader(const QByteArray& block)
{
    // Only the six bytes used are required; the exact block size is demanded of data blocks alone,
    // in joinBlocks.
    if (block.size() < 6)
        return std::nullopt;
    Header h;
    h.size = le32(block, 0);
    h.count = static_cast<std::int16_t>(static_cast<std::uint8_t>(block[4]) | static_cast<std::uint8_t>(block[5]) << 8);
    return h;
}

std::vector<QByteArray> splitArchive(const QByteArray& archive)
{
    const int count = blockCount(archive.size());
    std::vector<QByteArray> blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each block starts as zeros at full file size, so a short last block is padded and still
        // has the length joinBlocks expects.
        QByteArray b(kBlockFileSize, '\0');
        const qsizetype from = static_cast<qsizetype>(i) * kBlockData;
        const qsizetype n = std::min<qsizetype>(kBlockData, archive.size() - from);
        if (n > 0)
            std::memcpy(b.data(), archive.constData() + from, static_cast<std::size_t>(n));
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// `fileOf` is called only for the kinds that name a block file. The size and count texts rely on
// joinBlocks having stored the header before those checks.
QString joinProblemText(const JoinProblem& p, const std::function<QString(int block)>& fileOf)
{
    const QString head = QStringLiteral("Das Projekt aus der Steuerung kann nicht zusammengesetzt werden:\r");
    switch (p.kind) {
    case JoinProblem::None:
        return {};
    case JoinProblem::NoProject:
        return QStringLiteral("Die Steuerung enthält kein gültiges Projekt");
    case JoinProblem::HeaderMissing:
        return head + QStringLiteral("Der Kopfblock \"") + fileOf(kHeaderBlock) + QStringLiteral("\" fehlt oder ist zu kurz.");
    case JoinProblem::BadSize:
        return head + QStringLiteral("Die Projektgröße ") + QString::number(p.header.size) +
               QStringLiteral(" Bytes liegt außerhalb von 1..2400000 Bytes.");
    case JoinProblem::BadCount:
        return head + QStringLiteral("Die Blockzahl ") + QString::number(p.header.count) + QStringLiteral(" passt nicht zur Projektgröße ") +
               QString::number(p.header.size) + QStringLiteral(" Bytes (erwartet: ") + QString::number(blockCount(p.header.size)) +
               QStringLiteral(").");
    case JoinProblem::BlockMissing:
        return head + QStringLiteral("Der Block \"") + fileOf(p.block) + QStringLiteral("\" fehlt.");
    case JoinProblem::BlockSize:
        return head + QStringLiteral("Der Block \"") + fileOf(p.block) + QStringLiteral("\" hat ") + QString::number(p.actual) +
               QStringLiteral(" statt 16392 Bytes.");
    }
    return {};
}

QByteArray joinBlocks(const QByteArray& header, const std::function<std::optional<QByteArray>(int block)>& block, JoinProblem* problem)
{
    // Filled in as the checks advance, first the header, then the block number, then its actual
    // size, so fail() passes on what was known at that point.
    JoinProblem p;
    auto fail = [&](JoinProblem::Kind k) {
        p.kind = k;
        if (problem)
            *problem = p;
        return QByteArray();
    };
    const std::optional<Header> h = readHeader(header);
    if (!h)
        return fail(JoinProblem::HeaderMissing);
    p.header = *h;
    // Tested first, so that such a header is reported as no project and not as a bad size or
    // count.
    if (h->noProject())
        return fail(JoinProblem::NoProject);
    // The range is checked before the size is used to work out the count and to allocate the
    // buffer.
    if (h->size <= 0 || h->size > kMaxArchive)
        return fail(JoinProblem::BadSize);
    if (h->count != blockCount(h->size))
        return fail(JoinProblem::BadCount);

    // The buffer starts uninitialised. The loop fills it completely only because the count was
    // found to match the size.
    QByteArray archive(h->size, Qt::Uninitialized);
    qsizetype at = 0;
    for (int i = 0; i < h->count; ++i) {
        p.block = kFirstDataBlock + i;
        const std::optional<QByteArray> b = block(p.block);
        if (!b)
            return fail(JoinProblem::BlockMissing);
        if (b->size() != kBlockFileSize) {
            p.actual = b->size();
            return fail(JoinProblem::BlockSize);
        }
        // The last block gives only what the archive still lacks: with 100 bytes left, 100 are
        // copied and the padding is dropped.
        const qsizetype n = std::min<qsizetype>(kBlockData, archive.size() - at);
        if (n > 0)
            std::memcpy(archive.data() + at, b->constData(), static_cast<std::size_t>(n));
        at += n;
    }
    // Clears what an earlier call may have left in the caller's struct. A joined archive has at
    // least one byte, so an empty result always means failure.
    if (problem)
        *problem = JoinProblem{};
    return archive;
}

QString outgoingBlockFile(const QString& runFile, int block)
{
    return changeExt(runFile, QStringLiteral(".f") + QString::number(block));
}

QString incomingBlockFile(const QString& dir, int block)
{
    const QString name = kIncomingName + QString::number(block);
    const QString found = findFileNoCase(dir, name);
    // When the search finds nothing, the plain name is returned, so a path from here does not
    // prove that the file exists.
    return found.isEmpty() ? withTrailingSlash(dir) + name : found;
}

bool writeOutgoingBlocks(const QString& runFile, const QByteArray& archive, QString* error)
{
    // The index is the distance from kHeaderBlock: the header is at 0 and the first data block at
    // 1. joinBlocks counts from kFirstDataBlock, so both numberings must agree.
    std::vector<QByteArray> files;
    files.push_back(headerBlock(static_cast<std::int32_t>(archive.size())));
    for (QByteArray& b : splitArchive(archive))
        files.push_back(std::move(b));
    // Block files are scratch files for one transfer: they are written plainly (a failure removes
    // all of them again, and the next flash operation deletes any left over).
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = outgoingBlockFile(runFile, kHeaderBlock + static_cast<int>(i));
        QString why;
        QFile f(path);
        // A file of that name is deleted first rather than truncated, which would make the file
        // system flush the new contents at once.
        QFile::remove(path);
        // NewOnly makes the open fail if the old file could not be removed. A short write counts
        // as a failure too.
        bool ok = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(files[i]) == files[i].size();
        if (!ok)
            why = f.errorString();
        // Closing flushes what QFile still buffers, so a full disk may show only now; the error is
        // therefore looked at once more.
        f.close();
        if (ok && f.error() != QFileDevice::NoError) {
            ok = false;
            why = f.errorString();
        }
        if (!ok) {
            f.remove();
            // The current file is already removed and later ones do not exist yet: a failure at
            // index 2 leaves 0 and 1 to delete.
            for (std::size_t j = 0; j < i; ++j)
                QFile::remove(outgoingBlockFile(runFile, kHeaderBlock + static_cast<int>(j)));
            if (error)
                *error = QStringLiteral("Die Blockdatei \"") + path + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
            return false;
        }
    }
    return true;
}

QByteArray joinIncomingBlocks(const QString& dir, JoinProblem* problem)
{
    auto read = [&dir](int n) -> std::optional<QByteArray> {
        const QString path = incomingBlockFile(dir, n);
        // An absent file and an unreadable one both end as nothing, which joinBlocks reports as a
        // missing block.
        if (!fileExists(path))
            return std::nullopt;
        std::optional<QByteArray> d = readFile(path);
        return d;
    };
    const std::optional<QByteArray> header = read(kHeaderBlock);
    // Without a header file an empty array is passed, which readHeader rejects as too short,
    // giving HeaderMissing.
    return joinBlocks(header.value_or(QByteArray()), read, problem);
}

void deleteBlockFiles(const QString& runFile, const QString& dir)
{
    // Without a run file there is no base name to match, so only the incoming blocks are deleted.
    if (!runFile.isEmpty())
        deleteMatching(dirOf(runFile), fileNameOf(withoutExt(runFile)).toLower() + QStringLiteral(".f"));
    deleteMatching(dir, kIncomingName.toLower());
}

Calibration calibrationArchive(const QByteArray& block)
{
    Calibration c;
    if (block.size() < kCalibrationSizeOffset + 4) {
        c.status = Calibration::Short;
        return c;
    }
    c.size = le32(block, kCalibrationSizeOffset);
    // Must come before the range check, which would report -1 as a bad size.
    if (c.size == -1) {
        c.status = Calibration::NeverWritten;
        return c;
    }
    // The data lies in front of its size field, so a size beyond that offset would run into the
    // field itself.
    if (c.size <= 0 || c.size > kCalibrationSizeOffset) {
        c.status = Calibration::BadSize;
        return c;
    }
    c.status = Calibration::Ok;
    c.archive = block.left(c.size);
    return c;
}

QByteArray calibrationBlock(const QByteArray& archive)
{
    QByteArray b(kBlockData, '\0');
    // Limits the data so that it cannot overlap the size field. An empty archive stores 0, which
    // calibrationArchive answers with BadSize.
    const qsizetype n = std::min<qsizetype>(archive.size(), kCalibrationSizeOffset);
    std::memcpy(b.data(), archive.constData(), static_cast<std::size_t>(n));
    putLe32(b, kCalibrationSizeOffset, static_cast<std::int32_t>(n));
    return b;
}

} // namespace ddc::flash
