/*
 * Finds the lines of a directory's ".ddt" files that hold a text and converts a hit to its list
 * entry and back. searchDirectory gathers hits, unreadable paths and a flag for an empty file list
 * in one result. DirSearchHit::entry and parseDirSearchEntry share one separator and must change
 * together.
 */
#include "zeptor/editor/dirsearch.h"

#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/editor/sourcetext.h"

#include <QDir>

namespace zeptor {

namespace {
const QString kZeile = QStringLiteral(" Zeile: ");
}

QString DirSearchHit::entry() const
{
    return fileName + kZeile + QString::number(line);
}

DirSearchResult searchDirectory(const QString& dir, const QString& text)
{
    DirSearchResult r;
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    // Name filters of QDir compare without regard to case unless told otherwise.
    const QStringList files = d.entryList({QStringLiteral("*.ddt")}, QDir::Files | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::IgnoreCase);
    // A directory that does not exist lists no files either and ends here.
    if (files.isEmpty()) {
        r.noFiles = true;
        return r;
    }
    for (const QString& name : files) {
        const auto bytes = ddc::readFile(d.filePath(name));
        if (!bytes) {
            r.unreadable << d.filePath(name);
            continue;
        }
        const QStringList lines = sourceLines(*bytes);
        // A line gives one hit, however often it holds the text.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                r.hits.push_back({name, static_cast<int>(i), lines[i]});
    }
    return r;
}

QString dirSearchLabel(const QString& dir)
{
    return ddc::shortenPath(dir, 21) + QStringLiteral("*.ddt");
}

QString noDdtFilesText(const QString& dir)
{
    return QStringLiteral("Keine Dateien (*.ddt) im Verzeichnis ") + ddc::shortenPath(dir, 21) + QStringLiteral(" gefunden!");
}

bool parseDirSearchEntry(const QString& entry, QString& fileName, int& line)
{
    // The last separator counts, so a file name may itself hold " Zeile: ".
    const qsizetype z = entry.lastIndexOf(kZeile);
    if (z < 0)
        return false;
    bool ok = false;
    // A bad number leaves 0 in line, while fileName stays untouched.
    line = entry.mid(z + kZeile.size()).toInt(&ok);
    if (!ok)
        return false;
    fileName = entry.left(z);
    return true;
}

} // namespace zeptor
