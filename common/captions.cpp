/*
 * Splits caption text into numbered lines, looks them up with the caller's German text as
 * fallback, and strips accelerator marks for use in messages.
 */
#include "common/captions.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"

namespace ddc {

// Blank lines are kept so that later captions hold their numbers, but a final line break adds
// none: "a\r\n\r\nb\n" gives "a", "" and "b". Empty data still counts as loaded.
CaptionFile CaptionFile::fromText(const QByteArray& data, int maxLines)
{
    CaptionFile c;
    c.loaded_ = true;
    qsizetype start = 0;
    while (start < data.size() && (maxLines <= 0 || c.lines_.size() < maxLines)) {
        qsizetype nl = data.indexOf('\n', start);
        qsizetype end = nl < 0 ? data.size() : nl;
        QByteArray raw = data.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        c.lines_ << fromCp1252(raw);
        if (nl < 0)
            break;
        start = nl + 1;
    }
    return c;
}

CaptionFile CaptionFile::load(const QString& dir, const QString& name, int maxLines)
{
    QString path = findFileNoCase(dir, name);
    if (path.isEmpty())
        return {};
    auto data = readFile(path);
    if (!data)
        return {};
    return fromText(*data, maxLines);
}

QString CaptionFile::text(int line, const QString& german) const
{
    if (line < 1 || line > lines_.size())
        return german;
    return lines_[line - 1];
}

QString plainCaption(const QString& caption)
{
    QString s;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // The second "&" of a pair is skipped here so it cannot begin another mark: "&Save &&
            // Exit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                s += QLatin1Char('&'), ++i;
            continue;
        }
        s += caption[i];
    }
    return s;
}

QString notAvailableText(const QString& caption)
{
    return QStringLiteral("\"") + plainCaption(caption) + QStringLiteral("\" ist noch nicht verfügbar.");
}

} // namespace ddc
