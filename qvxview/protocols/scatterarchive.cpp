/*
 * Turns a backup archive into five scatter files and decodes such a file. ExtractScatterArchive
 * has the archiver unpack the blocks into a temporary directory; when it finishes, the callback
 * hands that directory to cutScatterFiles, which finds, checks and joins the blocks and writes one
 * cut per axis. ScatterFile works apart from this: it copies the words of one file when it is
 * built and computes each count, date and point from that copy on request.
 */
#include "qvxview/protocols/scatterarchive.h"

#include "common/archiver.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace qvxview {

namespace {

constexpr int kCounterLow = 0;
constexpr int kCounterHigh = 1;
constexpr int kDateWord = 3;
// Force and displacement alternate from this word on: point 0 is words 7 and 8, point 49 words 105
// and 106, inside the record's 112 words.
constexpr int kFirstForceWord = 7;
constexpr int kLastRecord = 150;
// Ten fractional bits: a word of 1536 is 1.5 and a word of -1024 is -1.0.
constexpr double kFixedPoint = 1024.0;

// The members "*.I1" .. "*.I8" that an extraction left in its directory (index 1..8).
struct Members {
    // Indexed by block number, so entry 0 stays unused; an empty path means the block was not
    // extracted.
    std::array<QString, kBackupBlocks + 1> paths;
    bool any = false;
};

// Looks each block up without regard to case, as the archive may hold ".I3" or ".i3".
Members blockMembers(const QString& dir, const QString& archive)
{
    Members m;
    for (int k = 1; k <= kBackupBlocks; ++k) {
        m.paths[static_cast<std::size_t>(k)] = ddc::findFileNoCase(dir, backupBlockName(archive, k));
        m.any = m.any || !m.paths[static_cast<std::size_t>(k)].isEmpty();
    }
    return m;
}

// Reads and checks the blocks before writing the first target, so a missing or short block leaves
// scatter files of an earlier run as they were. Returns true only when all five files are written.
bool cutScatterFiles(const QString& archive, const QString& dir)
{
    const Members members = blockMembers(dir, archive);
    if (!members.any) {
        ddc::showMessage(noBackupBlocksText(), ddc::MsgIcon::Error);
        return false;
    }
    std::array<std::optional<QByteArray>, kBackupBlocks + 1> blocks;
    for (int k = 1; k <= kBackupBlocks; ++k) {
        const QString& path = members.paths[static_cast<std::size_t>(k)];
        if (path.isEmpty())
            continue;  // a block the archive does not hold: the blocks after it move up
        auto data = ddc::readFile(path);
        // Only too few bytes are refused; of a longer block, joinBackupBlocks copies just the
        // first 32768.
        if (!data || data->size() < kBackupBlockSize) {
            ddc::showMessage(shortBackupBlockText(ddc::fileNameOf(path)), ddc::MsgIcon::Error);
            return false;
        }
        blocks[static_cast<std::size_t>(k)] = std::move(data);
    }
    const QByteArray joined = joinBackupBlocks(blocks);
    for (int a = 1; a <= kScatterAxes; ++a) {
        const QString target = scatterFileName(archive, a);
        QString error;
        if (!ddc::writeFileAtomic(target, scatterFileBytes(joined, a), &error)) {
            ddc::showMessage(QStringLiteral("Die Streukurvendatei ") + target + QStringLiteral(" kann nicht geschrieben werden: ") + error,
                             ddc::MsgIcon::Error);
            return false;
        }
    }
    return true;
}

} // namespace

// The directory is dropped because members are extracted without theirs: "dir/X.C1" and k = 3 give
// "X.I3".
QString backupBlockName(const QString& archive, int k)
{
    return ddc::fileNameOf(ddc::changeExt(archive, QStringLiteral(".I") + QString::number(k)));
}

QString scatterFileName(const QString& archive, int axis)
{
    return ddc::changeExt(archive, QStringLiteral(".S") + QString::number(axis));
}

// The write position moves on only for a block that is present. With blocks 8 and 6 alone, block 8
// lies at 0, block 6 at 32768, and the rest keeps the zeros of the initial fill.
QByteArray joinBackupBlocks(const std::array<std::optional<QByteArray>, kBackupBlocks + 1>& blocks)
{
    QByteArray joined(kJoinedBackupSize, '\0');
    qsizetype at = 0;
    for (int k = kBackupBlocks; k >= 1; --k) {
        const auto& b = blocks[static_cast<std::size_t>(k)];
        if (!b)
            continue;
        const qsizetype n = std::min(b->size(), kBackupBlockSize);
        std::copy_n(b->constData(), n, joined.data() + at);
        at += kBackupBlockSize;
    }
    return joined;
}

// Axis 2 starts at 320 + 37600 = 37920, while the file of axis 1 runs to 37922, so neighbouring
// files share two bytes. Axis 5 ends at 188322, within the 262144 bytes of the image but in the
// sixth block's room: with fewer than six blocks its tail is zero.
QByteArray scatterFileBytes(const QByteArray& joined, int axis)
{
    return joined.mid(kScatterFileOffset + kScatterFileStride * (axis - 1), kScatterFileSize);
}

QStringList scatterExtractArgs(const QString& archive, const QString& destDir)
{
    // The archiver compares wildcards with regard to case: both spellings of the extension.
    return ddc::archiverExtractArgs(archive, destDir) << QStringLiteral("*.I*") << QStringLiteral("*.i*");
}

QString noBackupBlocksText()
{
    return QStringLiteral("Das Archiv enthält keine Speicherblöcke.");
}

QString shortBackupBlockText(const QString& member)
{
    return QStringLiteral("Der Speicherblock ") + member + QStringLiteral(" ist kürzer als ") + QString::number(kBackupBlockSize) +
           QStringLiteral(" Bytes.");
}

// The callback holds the shared pointer to the temporary directory, which keeps the extracted
// files on disk until they have been read; QTemporaryDir deletes them when the last pointer goes.
void ExtractScatterArchive(ddc::ArchiverRunner& runner, const QString& archive, std::function<void(bool)> done)
{
    // Blocks left over by an earlier extraction can never be taken for this archive's.
    auto dir = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvxview-streukurven-XXXXXX"));
    if (!dir->isValid()) {
        ddc::showMessage(QStringLiteral("Das Archiv kann nicht ausgepackt werden: kein temporäres Verzeichnis."), ddc::MsgIcon::Error);
        // Queued rather than called directly, so that `done` cannot run before this function has
        // returned to its caller.
        QMetaObject::invokeMethod(&runner, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    const QString dest = dir->path();
    const bool started = runner.start(scatterExtractArgs(archive, dest), [dir, dest, archive, done](const ddc::ArchiverResult& r) {
        bool ok = false;
        // A successful exit code does not prove that blocks came out; cutScatterFiles checks the
        // members again.
        if (r.ok())
            ok = cutScatterFiles(archive, dest);
        else if (r.status == ddc::ArchiverResult::Status::Finished && r.exitCode == 1 && !blockMembers(dest, archive).any)
            ddc::showMessage(noBackupBlocksText(), ddc::MsgIcon::Error);  // no member matched
        else
            ddc::showMessage(ddc::archiverFailureText(r), ddc::MsgIcon::Error);
        done(ok);
    });
    if (!started) {
        ddc::showMessage(QStringLiteral("Das Archivprogramm arbeitet noch."), ddc::MsgIcon::Error);
        QMetaObject::invokeMethod(&runner, [done] { done(false); }, Qt::QueuedConnection);
    }
}

ScatterFile::ScatterFile(const QByteArray& bytes)
{
    // A full file has 18801 words, but only the 151 x 112 = 16912 words of the records are kept.
    // An odd last byte is ignored.
    const qsizetype n = std::min<qsizetype>(bytes.size() / 2, static_cast<qsizetype>(words_.size()));
    // Unsigned bytes keep the low byte from being sign-extended into the high one: the bytes 00 FC
    // become 0xFC00, which is -1024. Assembling by shifts makes the result independent of the
    // host's byte order.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i)
        words_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
}

// An index outside the table reads as 0, so callers may pass a record number without checking it
// first.
std::int16_t ScatterFile::word(int record, int w) const
{
    if (record < 0 || record >= kScatterRecords || w < 0 || w >= kScatterRecordWords)
        return 0;
    return words_[static_cast<std::size_t>(record * kScatterRecordWords + w)];
}

// The first record with a zero first force word ends the count, even if later records hold data:
// with records 1 to 5 filled and 6 zero the result is 5.
int ScatterFile::curveCount() const
{
    for (int c = 1; c <= kLastRecord; ++c)
        if (word(c, kFirstForceWord) == 0)
            return c - 1;
    return kLastRecord;
}

long long ScatterFile::cycleCount(int record) const
{
    // The low word has to be taken as unsigned: 0x9000 stands for 36864, which is 9 cycles, but
    // would count as -28672 if signed. With high 1 and low 8192 the result is 73728 / 4096 = 18.
    const long long low = static_cast<std::uint16_t>(word(record, kCounterLow));
    const long long high = word(record, kCounterHigh);
    return (high * 65536 + low) / 4096;
}

int ScatterFile::firstCycleDay() const
{
    return word(1, kDateWord) / 1024;
}

int ScatterFile::firstCycleMonth() const
{
    return word(1, kDateWord) * 256 / 1024000;
}

double ScatterFile::displacement(int record, int s) const
{
    return word(record, kFirstForceWord + 1 + 2 * s) / kFixedPoint;
}

double ScatterFile::force(int record, int s) const
{
    return word(record, kFirstForceWord + 2 * s) / kFixedPoint;
}

} // namespace qvxview
