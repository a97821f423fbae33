/*
 * Builds the tree of files that a source includes and the condensed command listing of a file.
 * buildIncludeTree reads the root through the caller's line source, then Builder goes depth first:
 * includeOfLine finds a name, the name is resolved from the including file's directory, and the
 * file's own includes follow below it. One Builder serves the whole tree and shares its cache,
 * item count, reported paths and chain of open files between all levels. moduleListing works on
 * lines alone and needs no tree.
 */
#include "zeptor/editor/includetree.h"

#include "common/paths.h"
#include "zeptor/editor/editops.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace zeptor {

// For "#I;sub\a.ddt;rest" the text after the separator loses its ";" and becomes "sub\a.ddtrest";
// the cut three characters after the dot leaves "sub\a.ddt". Without a dot nothing is cut. A bare
// "#I" still returns true, with an empty name.
bool includeOfLine(const QString& line, QString& name, bool& commented)
{
    const qsizetype at = line.indexOf(QLatin1String("#I"));
    if (at < 0)
        return false;
    // The name follows "#I" and its separator; a further ";" goes, and so does everything after
    // the three characters of the file name's extension.
    QString n = line.mid(at + 3);
    const qsizetype semi = n.indexOf(QLatin1Char(';'));
    if (semi >= 0)
        n.remove(semi, 1);
    // The extension of the file name (a directory such as ".." or "v1.2" is no extension).
    const qsizetype sep = std::max(n.lastIndexOf(QLatin1Char('\\')), n.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = n.indexOf(QLatin1Char('.'), sep + 1);
    if (dot >= 0)
        n.truncate(dot + 4);
    name = n.trimmed();
    // Only a "!" before the "#I" comments it out; a later one merely starts a remark.
    const qsizetype bang = line.indexOf(QLatin1Char('!'));
    commented = bang >= 0 && bang < at;
    return true;
}

namespace {

// The canonical path makes one file reached by different routes, such as ".." or a symbolic link,
// compare equal. It is empty for a file that is not on the disk, and the path itself then serves
// as the key.
QString identity(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

struct Builder {
    const IncludeLineSource& source;
    IncludeTree& tree;
    QHash<QString, std::optional<QStringList>> cache;
    QSet<QString> reported;
    QStringList chain;  // identities of the files from the root to the one being read
    int count = 0;

    const std::optional<QStringList>& linesOf(const QString& path)
    {
        // Failures are cached like lines, so the source is asked once for each file, however often
        // it is included. An empty path is never passed to the source.
        const QString key = identity(path);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.insert(key, path.isEmpty() ? std::nullopt : source(path));
        return *it;
    }

    /// `FoundInclude`: the includes of `lines` (a file in `dir`) below `into`.
    void found(const QStringList& lines, const QString& dir, std::vector<IncludeNode>& into)
    {
        for (const QString& line : lines) {
            QString name;
            bool commented = false;
            if (!includeOfLine(line, name, commented))
                continue;
            // The count covers the whole tree, commented and missing includes too, and never goes
            // down. Returning leaves just this level, but the outer levels stop here as well at
            // their next include.
            if (count >= kMaxIncludeItems) {
                tree.truncated = true;
                return;
            }
            ++count;
            IncludeNode node;
            node.name = name;
            node.commented = commented;
            node.text = commented ? QStringLiteral("( ") + name + QStringLiteral(" )") : name;
            node.path = resolveIncludePath(dir, name);
            const std::optional<QStringList>& sub = linesOf(node.path);
            if (!sub) {
                node.missing = true;
                // An unresolved name has no path, so the message shows the including directory
                // with the name.
                const QString shown = node.path.isEmpty() ? dir + ddc::storedNameToLocal(name) : node.path;
                // The "(" test keeps commented includes silent; they still get the mark.
                if (!node.text.contains(QLatin1Char('(')) && !reported.contains(shown)) {
                    reported.insert(shown);
                    tree.messages << missingIncludeText(shown);
                }
                node.text += missingMark();
            } else if (chain.contains(identity(node.path))) {
                // Only files on the way up to the root count as a loop. A file included twice side
                // by side is expanded both times.
                node.loop = true;
                node.text += loopMark();
            } else {
                chain << identity(node.path);
                found(*sub, ddc::dirOf(node.path), node.children);
                // Must undo the push above, or a later sibling that includes the same file would
                // be marked as a loop.
                chain.removeLast();
            }
            into.push_back(std::move(node));
        }
    }
};

} // namespace

IncludeTree buildIncludeTree(const QString& rootPath, const QString& rootDir, const IncludeLineSource& source)
{
    IncludeTree tree;
    Builder b{source, tree, {}, {}, {}, 0};
    // Asked directly, because linesOf refuses the empty path of a new file without a name. When
    // the root cannot be read, the tree stays empty and carries no message.
    const std::optional<QStringList> lines = source(rootPath);
    if (!lines)
        return tree;
    // Puts the root into the chain, so that an include leading back to it is marked as a loop. A
    // root without a name has no identity to compare.
    if (!rootPath.isEmpty()) {
        b.chain << identity(rootPath);
        b.cache.insert(identity(rootPath), lines);
    }
    b.found(*lines, rootDir, tree.items);
    return tree;
}

// Undoes the form given to commented includes: "( A.DDT )" becomes "A.DDT". Marks appended after
// the ")" fall away with it.
QString treeItemFileName(const QString& itemText)
{
    QString t = itemText;
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open >= 0)
        t.remove(open, 1);
    const qsizetype close = t.indexOf(QLatin1Char(')'));
    if (close >= 0)
        t.truncate(close);
    return t.trimmed();
}

namespace {

QString withoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// Removes blanks only; tabs stay.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

/// The word from `from` up to a blank.
QString wordFrom(const QString& s, qsizetype from)
{
    const qsizetype b = s.indexOf(QLatin1Char(' '), from);
    return b < 0 ? s.mid(from) : s.mid(from, b - from);
}

/// The text up to and including the first ";" from `from` on (all of it when there is none).
QString fieldWithSemicolon(const QString& s, qsizetype from, qsizetype& end)
{
    const qsizetype semi = s.indexOf(QLatin1Char(';'), from);
    // Without a ";" the end is the string's size, so a wordFrom call starting there yields an
    // empty string.
    end = semi < 0 ? s.size() : semi + 1;
    return s.mid(from, end - from);
}

} // namespace

// Takes each line apart piece by piece at its blanks. "eing;a b!note" gives "!note", "EING" and
// "B".
QStringList moduleListing(const QStringList& lines)
{
    QStringList out;
    for (const QString& raw : lines) {
        QString rest = withoutLeadingBlanks(raw);
        while (!rest.isEmpty()) {
            const qsizetype bang = rest.indexOf(QLatin1Char('!'));
            if (bang >= 0) {
                // The comment first, then what stands before it.
                out << rest.mid(bang);
                rest = withoutTrailingBlanks(rest.left(bang));
                // The rest now holds no "!", so the next round goes on to the commands; it is
                // empty when the line began with the comment, which ends the loop.
                continue;
            }
            if (rest.startsWith(QLatin1String("#B"))) {
                qsizetype end = 0;
                // Position 3 skips "#B" and its separator, which the output always writes as ";":
                // "#B;x;y z" gives "#B;x;y".
                const QString field = fieldWithSemicolon(rest, 3, end);
                out << QStringLiteral("#B;") + field + wordFrom(rest, end);
            } else if (rest.startsWith(QLatin1String("#I")) || rest.startsWith(QLatin1String("#M"))) {
                qsizetype end = 0;
                const QString head = fieldWithSemicolon(rest, 0, end);
                out << head + wordFrom(rest, end);
            } else {
                const qsizetype semi = rest.indexOf(QLatin1Char(';'));
                const QString word = wordFrom(rest, 0);
                // The first ";" may belong to a later word; then this word is taken whole.
                QString cmd = (semi >= 0 && semi < word.size()) ? withoutTrailingBlanks(rest.left(semi)) : word;
                cmd = cmd.toUpper();
                // PVE alone keeps its first parameter, in its own case: "pve;12;3" gives "PVE;12".
                if (cmd == QLatin1String("PVE") && semi >= 0) {
                    const qsizetype second = rest.indexOf(QLatin1Char(';'), semi + 1);
                    if (second >= 0)
                        cmd += QLatin1Char(';') + withoutLeadingBlanks(rest.mid(semi + 1, second - semi - 1));
                }
                // A piece that starts with ";" names no command.
                if (!cmd.isEmpty())
                    out << cmd;
            }
            // Parameters up to the next blank are dropped with the piece, and what follows is read
            // as a new one.
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            rest = blank < 0 ? QString() : withoutLeadingBlanks(rest.mid(blank + 1));
        }
    }
    return out;
}

QString missingIncludeText(const QString& path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" nicht gefunden!");
}

QString listingFileMissingText(const QString& name)
{
    return QStringLiteral("Datei ") + name + QStringLiteral(" nicht gefunden.");
}

} // namespace zeptor
