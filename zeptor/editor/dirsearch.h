#pragma once
// The directory search: every line of every ".ddt" file of the project directory that holds a
// text (exact, with regard to case). File names are matched without regard to case.

#include <QString>
#include <QStringList>

#include <vector>

namespace zeptor {

struct DirSearchHit {
    QString fileName;  // without directory
    int line = 0;      // 0-based
    QString text;      // the line itself
    /// The entry of the file list: name + " Zeile: " + line.
    QString entry() const;
};

struct DirSearchResult {
    bool noFiles = false;       // the directory has no ".ddt" file
    std::vector<DirSearchHit> hits;
    QStringList unreadable;     // files that could not be read (paths)
};

/// Searches the ".ddt" files of `dir` (in the order of their names) for `text`.
DirSearchResult searchDirectory(const QString& dir, const QString& text);

/// The label of the window: the directory shortened to 21 characters, then "*.ddt".
QString dirSearchLabel(const QString& dir);
/// "Keine Dateien (*.ddt) im Verzeichnis " + shortened directory + " gefunden!"
QString noDdtFilesText(const QString& dir);
/// An entry taken apart: the file name before " Zeile: " and the line after the ":". False when
/// the entry is none of the list's.
bool parseDirSearchEntry(const QString& entry, QString& fileName, int& line);

} // namespace zeptor
