/*
 * Turns the bytes of a parameter-set file into an identifier and values and back, and derives the
 * file names used for such sets. splitPmsText reads both forms, telling them apart by the first
 * line, and pmsV1Text writes the same lines as pmsV2Text without the marker. pmsScanIdentifier is
 * a lighter read that stops at the identifier.
 */
#include "zeptor/library/pmsfile.h"

#include "common/cp1252.h"
#include "common/paths.h"
#include "common/textlines.h"
#include "zeptor/library/libraryfile.h"

namespace zeptor {

QString pmsV2Marker()
{
    return QStringLiteral("!; [ DDC-Pms V2.0 ]");
}

QString newPmsName()
{
    return QStringLiteral("neu_pms.pms");
}

bool isNewPmsName(const QString& path)
{
    return path.isEmpty() || ddc::fileNameOf(path).compare(newPmsName(), Qt::CaseInsensitive) == 0;
}

QString pmsBackupName(const QString& path)
{
    return ddc::changeExt(path, QStringLiteral(".pm~"));
}

PmsText splitPmsText(const QByteArray& bytes)
{
    PmsText t;
    const std::vector<std::string_view> lines = textLines(bytes);
    std::size_t i = 0;
    if (!lines.empty() && trimmed(ddc::fromCp1252(lines[0])) == pmsV2Marker()) {
        t.currentForm = true;
        i = 1;
    }
    for (; i < lines.size(); ++i) {
        const QString id = trimmed(ddc::fromCp1252(lines[i]));
        if (!id.isEmpty()) {
            t.hasIdentifier = true;
            t.identifier = id;
            ++i;
            break;
        }
    }
    for (; i < lines.size(); ++i) {
        t.values.push_back(ddc::fromCp1252(lines[i]));
        t.valueLines.push_back(static_cast<int>(i + 1));
    }
    return t;
}

namespace {

void appendLine(QByteArray& out, const QString& line)
{
    out += ddc::toCp1252Bytes(line);
    out += "\r\n";
}

} // namespace

QByteArray pmsV2Text(const QString& identifier, const std::vector<QString>& values)
{
    QByteArray out;
    appendLine(out, pmsV2Marker());
    appendLine(out, identifier);
    for (const QString& v : values)
        appendLine(out, v);
    return out;
}

QByteArray pmsV1Text(const QString& identifier, const std::vector<QString>& values)
{
    QByteArray out;
    appendLine(out, identifier);
    for (const QString& v : values)
        appendLine(out, v);
    return out;
}

QString pmsScanIdentifier(const QByteArray& bytes)
{
    for (std::string_view l : textLines(bytes)) {
        const QString line = ddc::fromCp1252(l);
        // Looser than splitPmsText: a line that merely contains the marker is passed over, and
        // blank lines may come before it.
        if (trimmed(line).isEmpty() || line.contains(pmsV2Marker()))
            continue;
        const QString id = trimmed(line);
        return id.size() > kIdentifierLength ? QStringLiteral("?") : id;
    }
    return QStringLiteral("?");
}

} // namespace zeptor
