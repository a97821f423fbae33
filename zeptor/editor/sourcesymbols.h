#pragma once
// The symbols a source defines, known the way the translator knows them: by their first four
// characters, with the letters a..z in capitals, across all functions of the source and the files
// it includes. The command-entry dialog asks it whether a symbol is new (then the entry needs an
// initial value) or already defined (then it must not get one).
//
// The scan reads statements as the translator does: terms separated by blanks, tabulators and
// ";", a statement's parameters each after a ";", statements and parameters across line ends; a
// "!" statement skips the rest of its line, "#I" reads the named file in its place. Conditional
// parts ("#B") are all read: a symbol defined in any of them counts as known.

#include "zeptor/editor/includetree.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace zeptor {

/// A symbol as the translator compares it: its first four characters, a..z in capitals (other
/// letters stay as they are).
QString symbolKeyText(const QString& symbol);
/// The letters a..z of a text in capitals, nothing else changed.
QString asciiUpper(const QString& s);

class SourceSymbols {
public:
    bool contains(const QString& symbol) const { return keys_.contains(symbolKeyText(symbol)); }
    void add(const QString& symbol) { keys_.insert(symbolKeyText(symbol)); }
    int size() const { return static_cast<int>(keys_.size()); }

private:
    QSet<QString> keys_;
};

/// The symbols `lines` define, with those of the files they include; names of includes are
/// resolved from `dir` (the including file's directory), their lines read through `source`.
SourceSymbols scanSourceSymbols(const QStringList& lines, const QString& dir, const IncludeLineSource& source);

} // namespace zeptor
