/*
 * Splits, joins and looks up path strings, taking both "/" and "\" as separators when splitting.
 * The splitting helpers rest on lastSep and work on the text alone. The look-ups go through
 * findFileNoCase, which asks the file system: resolvePathNoCase calls it once per component,
 * numberedSideFile once per candidate. No state is kept between calls, so an answer holds only for
 * the moment of the look-up.
 */
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ddc {

QString storedNameToLocal(const QString& stored)
{
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QString withTrailingSlash(const QString& dir)
{
    // An empty path means the current directory here; adding "/" would turn it into the root.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir;
    return dir + QLatin1Char('/');
}

static qsizetype lastSep(const QString& path)
{
    // -1 when there is no separator, which the callers rely on: fileNameOf then takes the text
    // from index 0, the whole path.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString dirOf(const QString& path)
{
    qsizetype i = lastSep(path);
    return i < 0 ? QString() : path.left(i + 1);
}

QString fileNameOf(const QString& path)
{
    return path.mid(lastSep(path) + 1);
}

QString withoutExt(const QString& path)
{
    qsizetype sep = lastSep(path);
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot and a dot that belongs to a directory: "a.b/c" has its dot at 1
    // and its separator at 3, so it stays whole.
    if (dot <= sep)
        return path;
    return path.left(dot);
}

QString changeExt(const QString& path, const QString& ext)
{
    return withoutExt(path) + ext;
}

QString findFileNoCase(const QString& dir, const QString& name)
{
    // "." serves the look-up only; the result is built from `dir`, so an empty one gives a bare
    // name.
    QString d = dir.isEmpty() ? QStringLiteral(".") : dir;
    QDir qd(d);
    if (QFileInfo::exists(qd.filePath(name)))
        return withTrailingSlash(dir) + name;
    const QStringList entries = qd.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return withTrailingSlash(dir) + e;
    return QString();
}

QString resolvePathNoCase(const QString& base, const QString& relative)
{
    QString rel = storedNameToLocal(relative);
    // Tested after the conversion, so a stored "\data" also starts at the root.
    QString cur = rel.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : withTrailingSlash(base);
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p == QLatin1String(".") || p == QLatin1String("..")) {
            // Appended without a look-up; a result that ends here keeps its trailing "/".
            cur = withTrailingSlash(cur + p);
            continue;
        }
        QString found = findFileNoCase(cur.isEmpty() ? QString() : cur, p);
        if (found.isEmpty())
            return QString();
        cur = (i + 1 < parts.size()) ? withTrailingSlash(found) : found;
    }
    return cur;
}

QString existingPathNoCase(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    QString found = findFileNoCase(dirOf(path), fileNameOf(path));
    return found.isEmpty() ? path : found;
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing file is empty; without this test two missing files would
    // count as the same.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString shortenPath(const QString& path, int maxLen)
{
    if (path.size() <= maxLen)
        return path;
    auto firstSep = [](const QString& s) {
        qsizetype a = s.indexOf(QLatin1Char('/'));
        qsizetype b = s.indexOf(QLatin1Char('\\'));
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        return std::min(a, b);
    };
    qsizetype h = firstSep(path);
    QString head = (h < 0 ? path : path.left(h + 1)) + QStringLiteral("...");
    // 1-based position (length - L) is the 0-based index length - L - 1.
    qsizetype start = std::max<qsizetype>(0, path.size() - maxLen - 1);
    QString tail = path.mid(start);
    qsizetype t = firstSep(tail);
    // With maxLen 10, "/home/user/data/file.txt" (24 characters) has its tail start at 13,
    // "ta/file.txt"; cut at its separator this gives "/.../file.txt". A tail without a separator
    // stays whole.
    if (t > 0)
        tail = tail.mid(t);
    return head + tail;
}

QString numberedSideFile(const QString& path, QChar letter)
{
    const QString base = withoutExt(path);
    const QString dir = dirOf(base);
    const QString name = fileNameOf(base);
    for (int n = 1; n <= 99; ++n) {
        QString candidate = name + QLatin1Char('.') + letter + QString::number(n);
        // Ignoring case, an existing "PIC.B1" also rules out "pic.b1", and "pic.b2" is tried next.
        if (findFileNoCase(dir, candidate).isEmpty())
            return base + QLatin1Char('.') + letter + QString::number(n);
    }
    return base + QLatin1Char('.') + letter + QStringLiteral("99");
}

} // namespace ddc
