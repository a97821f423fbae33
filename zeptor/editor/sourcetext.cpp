/*
 * Converts a source between the bytes on disk and the lines of the editor, and saves it with a
 * backup. memoTextFromBytes and sourceLines lead from bytes to lines, bytesFromMemoLines leads
 * back. saveSourceFile works on finished bytes: it copies the old file to backupPath first and
 * writes the new contents after that, and each failing step returns before the next one starts.
 */
#include "zeptor/editor/sourcetext.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"

#include <QFileInfo>

namespace zeptor {

QString memoTextFromBytes(const QByteArray& bytes)
{
    QString t = ddc::fromCp1252(bytes);
    // The pairs must go first; otherwise the CR of a CR LF would become a break of its own and
    // every line would be followed by an empty one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QStringList sourceLines(const QByteArray& bytes)
{
    QStringList lines = memoTextFromBytes(bytes).split(QLatin1Char('\n'));
    // Just one empty entry is dropped: "a\r\n\r\n" stays the two lines "a" and "", and an empty
    // file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray bytesFromMemoLines(const QStringList& blocks)
{
    qsizetype n = blocks.size();
    if (n > 0 && blocks.last().isEmpty())
        --n;
    QString text;
    qsizetype size = 0;
    for (qsizetype i = 0; i < n; ++i)
        size += blocks[i].size() + 2;
    text.reserve(size);
    for (qsizetype i = 0; i < n; ++i) {
        text += blocks[i];
        text += QLatin1String("\r\n");
    }
    return ddc::toCp1252Bytes(text);
}

bool fitsCp1252(const QString& text)
{
    // A "?" from the conversion marks a character without a Windows-1252 code, so a real "?" in
    // the text has to be let through beforehand.
    for (QChar c : text)
        if (c.unicode() != u'?' && ddc::unicodeToCp1252(c.unicode()) == '?')
            return false;
    return true;
}

QString backupPath(const QString& path)
{
    return ddc::existingPathNoCase(ddc::changeExt(path, QStringLiteral(".BAK")));
}

QString cannotReadText(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht gelesen werden.") +
           (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason);
}

namespace {

bool sameExistingFile(const QString& a, const QString& b)
{
    // The canonical path resolves links and is empty for a file that does not exist, so a backup
    // not yet there never counts as the source itself.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

bool saveSourceFile(const QString& path, const QByteArray& data, QString* error)
{
    QString why;
    // A new file has no old contents to keep, so its first save goes straight to the write below.
    if (QFileInfo(path).isFile()) {
        const QString bak = backupPath(path);
        // A source that is itself named ".BAK" has no backup of its own.
        if (!sameExistingFile(bak, path)) {
            // The old contents are read from disk, not from the editor, so the backup holds what
            // the last save or another program left there.
            const auto old = ddc::readFile(path);
            if (!old) {
                if (error)
                    *error = cannotReadText(path, QString()) + QStringLiteral("\rDie Änderungen wurden nicht gespeichert.");
                return false;
            }
            if (!ddc::writeFileAtomic(bak, *old, &why)) {
                if (error)
                    *error = QStringLiteral("Die Sicherungsdatei \"") + bak + QStringLiteral("\" kann nicht geschrieben werden:\r") + why +
                             QStringLiteral("\rDie Änderungen wurden nicht gespeichert.");
                return false;
            }
        }
    }
    if (!ddc::writeFileAtomic(path, data, &why)) {
        if (error)
            *error = QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
        return false;
    }
    return true;
}

} // namespace zeptor
