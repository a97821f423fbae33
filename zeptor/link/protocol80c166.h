#pragma once
// What the 80C166 link writes when it reads a test-rig protocol or a backup of the controller.
//
// Protocol: the reply's bytes 0..8199 in a 32768-byte image (the rest zero), edited by
// `Kontrollfilesdazu` from the project's control files and run file, then written as the protocol
// file ".P" + n the visualisation chose. `Kontrollfilesdazu` on the image:
//   1. the parameter-change areas of the five channels cleared;
//   2. per channel with a start date, the records of its control file ".ko" + c: record k (1..5)
//      in slot k of the channel's area (its date, then one value x 1000 per label pair of the
//      template "PELK.PR" + c), the count of records and of the last record's values; an ended
//      channel loses its control file (or, when it has none, gets "**" in the overview); a
//      channel without a start date loses its control file and gets "**";
//   3. the overview ".ko0" written from the start dates (an old line marked ended that agrees in
//      its first 12 characters with a new unmarked one stays); a channel marked ended in both is
//      cleared in the image;
//   4. the shut-down groups from the ten lines at each "VEA1" of the run file;
//   5. the active axes from the lines " #B;DEF;ACS1" of the run file.
// Nothing is written unless the whole protocol can be: the image goes first, then the overview,
// and only then are control files deleted.
//
// Backup: each block of 32768 bytes as a block file of 131072 bytes (the rest zero) named like
// the archive with ".I" + the number of blocks still to come, packed into an archive built under
// a temporary name beside the chosen one, which replaces it after the last block.

#include "common/protocolimage.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace zeptor {

constexpr int kProtocolDataBytes = 8200;
constexpr int kBackupBlockBytes = 32768;
constexpr int kBackupBlockFileBytes = 131072;
/// Parameter-change records of a channel.
constexpr int kParameterRecords = 5;

/// What `Kontrollfilesdazu` reads besides the image.
struct ControlFilesInput {
    std::array<std::optional<QByteArray>, 5> ko;     // ".ko1" .. ".ko5" (nothing: no such file)
    std::optional<QByteArray> ko0;                   // ".ko0" (nothing: no such file)
    std::array<int, 5> labelPairs{};                 // pairs of "PELK.PR1" .. "PELK.PR5" (0 when missing)
    QByteArray runFile;                              // the run file's text
};

/// What it decides about the files.
struct ControlFilesPlan {
    std::array<QString, 5> ko0Lines;                 // the new overview
    std::array<bool, 5> deleteKo{};                  // control files to delete
};

/// The date bytes of a control file's date line: day (characters 1-2), month (4-5), hour (the two
/// after the first "#"), minute (the two starting three places after it); 0 for what is no number.
ddc::ProtocolStamp controlLineStamp(std::string_view dateLine);

/// `Kontrollfilesdazu` on an image.
ControlFilesPlan Kontrollfilesdazu(ddc::ProtocolImage& P, const ControlFilesInput& in);

/// The files of one protocol read.
struct ProtocolPaths {
    QString protocol;     // ".P" + n, chosen by the visualisation
    QString runFile;      // Simfile
    QString Startdir;     // where "PELK.PR1" .. "PELK.PR5" are
};

/// Reads the control files, the templates and the run file.
ControlFilesInput readControlFilesInput(const ProtocolPaths& p);

/// The image of a reply: its first 8200 bytes, the rest zero.
ddc::ProtocolImage protocolImageFromReply(const std::uint8_t* data, std::size_t n);

/// The header file that belongs to a protocol file: the first letter of its extension replaced by
/// "t" (".P3" -> ".t3").
QString protocolHeaderFile(const QString& protocol);

/// The whole protocol read's file work on a good reply: the image edited, written over the chosen
/// file, the overview written, the control files and the old header file deleted. Nothing but the
/// image when it is written (a failure changes no file); the reason in *error.
bool writeProtocol(const ProtocolPaths& p, const std::uint8_t* reply, std::size_t n, QString* error);

/// The block file of a backup: the archive's name with ".I" + the blocks still to come.
QString backupBlockFile(const QString& archive, int remaining);
/// The block file's bytes: the block and zeros up to 131072 bytes.
QByteArray backupBlockFileBytes(const std::uint8_t* block, std::size_t n);
/// The temporary archive of a backup, beside the chosen one.
QString backupTemporaryArchive(const QString& archive);

} // namespace zeptor
