#pragma once
// The include tree of a source: the files it pulls in with "#I" lines, level by level, and the
// condensed listing of a file's commands ("Modul-Listing").
//
// A file that includes itself, directly or through others, is listed where it closes the loop
// and marked, but not followed again; so the tree always ends.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zeptor {

struct IncludeNode {
    QString text;          // the item's text: the name, "( name )" when commented out, marks appended
    QString name;          // the include name as written
    QString path;          // the file it names (resolved from the including file's directory); empty when none
    bool commented = false;
    bool missing = false;  // marked " (?) "
    bool loop = false;     // marked " (Schleife) ": the file is already one of its own includers
    std::vector<IncludeNode> children;
};

/// The lines of a file: from an open editor when one holds it (unsaved changes count), else from
/// the disk; nothing when it cannot be read.
using IncludeLineSource = std::function<std::optional<QStringList>(const QString& path)>;

struct IncludeTree {
    std::vector<IncludeNode> items;   // the includes of the root file
    QStringList messages;             // "Datei <path> nicht gefunden!", once per missing file
    bool truncated = false;           // the tree reached kMaxIncludeItems and was not continued
};

constexpr int kMaxIncludeItems = 10000;

/// The include named by a line holding "#I"; false when it holds none. `commented`: a "!" stands
/// before the "#I".
bool includeOfLine(const QString& line, QString& name, bool& commented);

/// The tree of `rootPath`'s includes. `rootDir` is where names of the root file are resolved
/// (its directory; for a new file without name the project directory).
IncludeTree buildIncludeTree(const QString& rootPath, const QString& rootDir, const IncludeLineSource& source);

/// The file name an item's text stands for: the first "(" removed, everything from the first ")"
/// on removed, trimmed.
QString treeItemFileName(const QString& itemText);

/// "Modul-Listing": the comment and the commands of each line, one entry each.
QStringList moduleListing(const QStringList& lines);

QString missingIncludeText(const QString& path);  // "Datei " + path + " nicht gefunden!"
QString listingFileMissingText(const QString& name); // "Datei " + name + " nicht gefunden."
inline QString missingMark() { return QStringLiteral(" (?) "); }
inline QString loopMark() { return QStringLiteral(" (Schleife) "); }

} // namespace zeptor
