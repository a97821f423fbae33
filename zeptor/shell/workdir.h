#pragma once
// Creating a working directory from the working-directory chooser.

#include <QString>

namespace zeptor {

/// The directory " Verzeichnis neu" makes for `name` in the listed directory: the name is appended
/// to the listed directory with one "/" between them (none more when the name starts with "/" or
/// the listed directory is the root), and the result ends with "/".
QString newWorkdirPath(const QString& listedDir, const QString& name);

/// Creates that directory (one level) and reports the outcome as the dialog does: an empty name
/// "Bitte geben Sie einen Verzeichnisnamen ein!", a failure "<path> konnte nicht erstellt werden.",
/// success "<path> wurde erstellt. Das Arbeitsverzeichnis wurde auf diesen Pfad gesetzt.".
/// Returns the new directory (with trailing "/"), or empty when nothing was created.
QString createWorkdir(const QString& listedDir, const QString& name);

} // namespace zeptor
