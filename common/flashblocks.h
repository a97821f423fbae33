#pragma once
// Flash block files: a project archive of at most 2,400,000 bytes travels to and from the
// controller's flash in blocks of 16384 bytes, each kept in a block file of 16392 bytes (the 16384
// archive bytes, the last block padded with zeros, then 8 zero bytes). A header block (number 100)
// leads them: the archive size (signed 32-bit, little-endian) at offset 0 and the block count
// (signed 16-bit) at offset 4; -1 in either (erased flash) means the controller holds no project.
// Blocks 101, 102 ... follow; the block count is size div 16384 + 1, so an archive of exactly 16384
// bytes gets a second, empty block.
//
// The calibration block 96 holds a small archive of its own: up to 16380 archive bytes, then its
// size (signed 32-bit) at offset 16380; -1 means the block was never written.
//
// Outgoing block files are named after the run file (extension ".f" + number), incoming ones are
// "Vom_Flash.f" + number in the project directory (found without regard to case).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ddc::flash {

constexpr int kBlockData = 16384;           // archive bytes per block
constexpr int kBlockFileSize = 16392;       // bytes of a block file
constexpr qint64 kMaxArchive = 2400000;     // largest archive the flash takes
constexpr int kHeaderBlock = 100;
constexpr int kFirstDataBlock = 101;
constexpr int kCalibrationBlock = 96;
constexpr int kCalibrationSizeOffset = 16380;
constexpr int kLastBlockNumber = 255;       // block files .f0 .. .f255
inline const QString kIncomingName = QStringLiteral("Vom_Flash.f");

/// Number of blocks of an archive of `size` bytes: size div 16384 + 1.
constexpr int blockCount(qint64 size) { return static_cast<int>(size / kBlockData) + 1; }
/// The flash command's parameter for block n: n x 32, low byte first (block 100 gives 3200).
std::array<std::uint8_t, 2> blockParam(int block);

struct Header {
    std::int32_t size = 0;
    std::int16_t count = 0;
    bool noProject() const { return size == -1 || count == -1; }
};
/// The header block for an archive of `size` bytes (16392 bytes).
QByteArray headerBlock(std::int32_t size);
/// Size and count from a header block; nothing when it is shorter than 6 bytes.
std::optional<Header> readHeader(const QByteArray& block);

/// The archive cut into block files (each 16392 bytes). The caller has checked the size.
std::vector<QByteArray> splitArchive(const QByteArray& archive);

/// What a join found wrong, in the order it checks.
struct JoinProblem {
    enum Kind {
        None,
        HeaderMissing,  // no header block, or fewer than 6 bytes
        NoProject,      // size or count -1: erased flash
        BadSize,        // size outside 1..2,400,000
        BadCount,       // count is not size div 16384 + 1
        BlockMissing,   // block `block` does not exist
        BlockSize,      // block `block` is not 16392 bytes (`actual`)
    } kind = None;
    int block = 0;
    qint64 actual = 0;
    Header header;
};
/// The German message of a problem; `fileOf` names block n's file.
QString joinProblemText(const JoinProblem& p, const std::function<QString(int block)>& fileOf);

/// Joins the blocks after checking the header and every block; on a problem the archive is empty
/// and `problem` says why. `block(n)` gives block n's bytes, nothing when it is missing.
QByteArray joinBlocks(const QByteArray& header, const std::function<std::optional<QByteArray>(int block)>& block, JoinProblem* problem);

/// File of outgoing block n: the run file with extension ".f" + n.
QString outgoingBlockFile(const QString& runFile, int block);
/// File of incoming block n in `dir`: an existing "Vom_Flash.f" + n in any case, else that name.
QString incomingBlockFile(const QString& dir, int block);

/// Writes the header and block files of `archive` next to the run file (an existing file of a
/// name is replaced). On failure returns false with the German reason; the files written so far are
/// removed again.
bool writeOutgoingBlocks(const QString& runFile, const QByteArray& archive, QString* error);
/// Joins the incoming block files of `dir`.
QByteArray joinIncomingBlocks(const QString& dir, JoinProblem* problem);

/// Deletes every outgoing (".f0" .. ".f255" of the run file) and incoming ("Vom_Flash.f0" ..
/// "Vom_Flash.f255" in `dir`) block file, names compared without regard to case.
void deleteBlockFiles(const QString& runFile, const QString& dir);

/// The calibration archive in block 96.
struct Calibration {
    enum Status { Ok, Short, NeverWritten, BadSize } status = Short;
    std::int32_t size = 0;
    QByteArray archive;
};
Calibration calibrationArchive(const QByteArray& block);
/// The 16384 flash bytes of a calibration block holding `archive` (at most 16380 bytes).
QByteArray calibrationBlock(const QByteArray& archive);

} // namespace ddc::flash
