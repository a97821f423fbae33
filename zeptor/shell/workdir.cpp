/*
 * Builds the slash-terminated path of a new directory below a listed one, then makes it on disk
 * and tells the user how that went.
 */
#include "zeptor/shell/workdir.h"

#include "common/dialogs.h"
#include "common/paths.h"

#include <QDir>

namespace zeptor {

QString newWorkdirPath(const QString& listedDir, const QString& name)
{
    QString dir = listedDir;
    // Length 1 ends the trimming, so "/" stays as it is while "/a//" becomes "/a".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    QString path;
    if (name.startsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('/')))
        path = dir + name;
    else
        path = dir + QLatin1Char('/') + name;
    return ddc::withTrailingSlash(path);
}

QString createWorkdir(const QString& listedDir, const QString& name)
{
    if (name.isEmpty()) {
        ddc::showMessage(QStringLiteral("Bitte geben Sie einen Verzeichnisnamen ein!"));
        return {};
    }
    const QString path = newWorkdirPath(listedDir, name);
    QString target = path;
    if (target.size() > 1)
        target.chop(1);
    // mkdir makes one level and also fails when the directory exists, so a missing parent and a
    // duplicate name both end here.
    if (!QDir().mkdir(target)) {
        ddc::showMessage(path + QStringLiteral(" konnte nicht erstellt werden."), ddc::MsgIcon::Warning);
        return {};
    }
    ddc::showMessage(path + QStringLiteral(" wurde erstellt. Das Arbeitsverzeichnis wurde auf diesen Pfad gesetzt."),
                     ddc::MsgIcon::Information);
    return path;
}

} // namespace zeptor
