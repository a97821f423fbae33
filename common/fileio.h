#pragma once
// Whole-file reading and safe saving.
//
// A save writes a temporary file beside the target and renames it over the target, so a failed
// save never destroys the old file, and a program killed during a save leaves either the whole old
// or the whole new file. The data is written into a file without a name where the file system
// allows it; otherwise, and for the moment between completing it and renaming it, the temporary
// file is hidden ("." + name + ".~" + process id + ...), and the next save of the same target
// removes one whose process is gone. File and directory reach the disk before the save reports
// success.

#include "common/records.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ddc {

/// The whole file, or nothing when it cannot be opened or read.
std::optional<QByteArray> readFile(const QString& path);
std::optional<Bytes> readFileBytes(const QString& path);
/// The whole file into `buffer`, whose storage is used again when it is large enough (a reader
/// that loads many files keeps one buffer). False when the file cannot be opened or read; the
/// buffer is empty then.
bool readFileInto(const QString& path, QByteArray& buffer);

/// Writes the data atomically. Returns false (and the reason in *error, when given) when the
/// temporary file cannot be written or renamed; the old file then stays as it was.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
bool writeFileAtomic(const QString& path, const Bytes& data, QString* error = nullptr);

/// Whether saves may write through a file without a name (on by default). Switched off, they use
/// the hidden named temporary file, as on file systems that have no unnamed files (tests of that
/// way).
void setUnnamedTempFiles(bool on);
/// Copies a file. The copy goes to a temporary file beside `destination` and replaces it only when
/// the whole source was read and written, so a failed copy leaves the old destination. Returns
/// false with the German reason in *error (it names the file) when the source cannot be opened or
/// read, or the destination cannot be written completely.
bool CopyFile(const QString& source, const QString& destination, QString* error = nullptr);

bool fileExists(const QString& path);
bool dirExists(const QString& path);
/// Size in bytes, -1 when the file does not exist.
qint64 fileSize(const QString& path);

} // namespace ddc
