#pragma once
// A source as the editor holds it and as it goes back to disk. Opening keeps the file's text
// (Windows-1252); every line end (CR LF, LF or a lone CR) becomes one line break of the memo.
// Saving writes every line, the last one included, with CR LF and nothing else changed; a last
// empty line of the memo is no line of the file.
//
// A save never risks the old text: the previous contents are kept as the file with the
// extension ".BAK" and the new text is written to a temporary file that is renamed over the
// source, so a failed save leaves the source as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zeptor {

/// The memo's text of a file's bytes: Windows-1252 decoded, each line end as "\n".
QString memoTextFromBytes(const QByteArray& bytes);
/// The lines of a file's bytes (a line end after the last line starts no further line).
QStringList sourceLines(const QByteArray& bytes);
/// The bytes of the memo's lines (blocks): each line + CR LF, an empty last block dropped.
QByteArray bytesFromMemoLines(const QStringList& blocks);
/// The text holds only characters that Windows-1252 can store.
bool fitsCp1252(const QString& text);

/// The backup of a source: its extension replaced by ".BAK" (an existing backup is found without
/// regard to case, so it is replaced rather than joined by a second one).
QString backupPath(const QString& path);

/// Saves `data` as `path`: the old contents (when the file exists) first go to the backup, then
/// the new bytes are written to a temporary file and renamed over the source. False with the
/// message to show in *error when the backup or the save failed; the source then is unchanged.
bool saveSourceFile(const QString& path, const QByteArray& data, QString* error);

/// The message of a file that cannot be read.
QString cannotReadText(const QString& path, const QString& reason);

} // namespace zeptor
