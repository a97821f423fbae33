#pragma once
// Whole-file reading and safe saving.
//
// A save writes a temporary file beside the target and renames it over the target, so a failed
// save never destroys the old file.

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

bool fileExists(const QString& path);
bool dirExists(const QString& path);
/// Size in bytes, -1 when the file does not exist.
qint64 fileSize(const QString& path);

} // namespace ddc
