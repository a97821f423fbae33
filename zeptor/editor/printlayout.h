#pragma once
// What the editor prints: the lines with the left margin, optionally with line numbers (counted
// from 0) and with a heading at the top of every page (margin, date, file name, page number).
// Lines are not wrapped; a page takes as many lines as fit.

#include <QString>
#include <QStringList>

#include <vector>

namespace zeptor {

struct PrintOptions {
    int leftMargin = 10;       // "Linker Rand": blanks in front of every line
    bool heading = true;       // "Kopfzeile / Seitenn-Nr."
    bool lineNumbers = false;  // "Zeilennummern"
};

/// The pages of a print: `lines` are the printed lines, the first being line `firstIndex` of the
/// file; `fileName` the upper-case name without directory; `date` the current date as the short
/// date format gives it; `linesPerPage` at least 1.
std::vector<QStringList> printPages(const QStringList& lines, int firstIndex, const PrintOptions& options,
                                    const QString& fileName, const QString& date, int linesPerPage);

/// The heading of page `page`.
QString printHeading(const PrintOptions& options, const QString& fileName, const QString& date, int page);

} // namespace zeptor
