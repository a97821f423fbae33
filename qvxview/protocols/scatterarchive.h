#pragma once
// The scatter-curve archive: a controller's backup saved as an archive (extension ".C" and a
// number) whose members are the backup blocks, named like the archive with ".I1" .. ".I8". The
// blocks 8, 7, .. 1 that the archive holds are joined (the first 32768 bytes of each, without
// gaps, the rest of the eight blocks' room zero) and cut into five scatter files, one per axis,
// named like the archive with ".S1" .. ".S5" beside it: 37602 bytes each from offset
// 320 + 37600 (a - 1) of the joined image.
//
// A scatter file is read as 16-bit little-endian words, record r (0..150) at words 112 r ..
// 112 r + 111: word 0 the cycle counter's low word, word 1 its high word (1/4096 cycles), word 3
// of record 1 the date of the first cycle, then 50 points of force and displacement (10
// fractional bits). Records 2 .. N hold the curves; N is the record before the first record
// (from 1) whose first force word is 0, at most 150.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace ddc {
class ArchiverRunner;
}

namespace qvxview {

constexpr qsizetype kBackupBlockSize = 32768;
constexpr int kBackupBlocks = 8;
constexpr qsizetype kJoinedBackupSize = kBackupBlockSize * kBackupBlocks;
constexpr qsizetype kScatterFileSize = 37602;
constexpr qsizetype kScatterFileOffset = 320;
constexpr qsizetype kScatterFileStride = 37600;
constexpr int kScatterAxes = 5;
constexpr int kScatterRecords = 151;
constexpr int kScatterRecordWords = 112;
constexpr int kScatterPoints = 50;

/// The member of block k (1..8): the archive's file name with ".I" + k.
QString backupBlockName(const QString& archive, int k);
/// The scatter file of axis a (1..5) beside the archive: ".S" + a.
QString scatterFileName(const QString& archive, int axis);

/// The joined image of the blocks given (index 1..8; each at least 32768 bytes, of which the
/// first 32768 count), in the order 8 .. 1; 262144 bytes, zero behind the last block.
QByteArray joinBackupBlocks(const std::array<std::optional<QByteArray>, kBackupBlocks + 1>& blocks);
/// The bytes of the scatter file of axis a in a joined image.
QByteArray scatterFileBytes(const QByteArray& joined, int axis);

/// The archiver's arguments: extract the members "*.I*" (in either case) into `destDir` without
/// their directories, answering yes.
QStringList scatterExtractArgs(const QString& archive, const QString& destDir);

/// ExtractScatterArchive: runs the archiver (asynchronously, through `runner`) into a fresh
/// temporary directory, checks its exit code and the members, joins the blocks and writes the
/// five scatter files beside the archive. Every failure is reported through the dialog seam and
/// writes no scatter file. `done` is called once, from the event loop, with the outcome.
void ExtractScatterArchive(ddc::ArchiverRunner& runner, const QString& archive, std::function<void(bool ok)> done);

/// The texts of the failures of the extraction that the archiver does not report.
QString noBackupBlocksText();
QString shortBackupBlockText(const QString& member);

/// A scatter file as the scatter-curve window reads it.
class ScatterFile {
public:
    ScatterFile() = default;
    /// The words of a file's bytes; a short file reads as zero behind its end.
    explicit ScatterFile(const QByteArray& bytes);

    std::int16_t word(int record, int w) const;
    /// N: the last record in use (0 when record 1 is not in use).
    int curveCount() const;
    /// The cycle counter of a record: (high x 65536 + low) div 4096.
    long long cycleCount(int record) const;
    /// The date of the first cycle from word 3 of record 1: day w div 1024, month (w x 256) div
    /// 1024000.
    int firstCycleDay() const;
    int firstCycleMonth() const;
    /// Point s (0..49) of record r: displacement and force, divided by 1024.
    double displacement(int record, int s) const;
    double force(int record, int s) const;

private:
    std::array<std::int16_t, kScatterRecords * kScatterRecordWords> words_{};
};

} // namespace qvxview
