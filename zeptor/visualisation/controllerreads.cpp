/*
 * Two user-started reads share one pattern: settle what the read needs, ask for a file name, keep
 * it in `Dateiname1` and post a state code. `post` is handed just that code, so the file name and
 * block count travel in fields of `v`. A false return means nothing was posted.
 */
#include "zeptor/visualisation/controllerreads.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/visualisation/visualis.h"

#include <QDir>

namespace zeptor {

QString zeroBackupBlocksText()
{
    return QStringLiteral("Anzahl der Speicherbl\u00f6cke ist Null!");
}

bool SaveGrafbin(Visualis& v, const QString& mspLine10)
{
    bool ok = false;
    // Surrounding blanks are accepted; an empty line or "12a" leaves `ok` false and ends in the
    // message.
    const int blocks = mspLine10.trimmed().toInt(&ok);
    if (!ok) {
        // As the class library reports a text that is no number.
        ddc::showMessage(QStringLiteral("'") + mspLine10 + QStringLiteral("' ist kein g\u00fcltiger Integerwert"), ddc::MsgIcon::Error);
        return false;
    }
    if (blocks == 0) {
        ddc::showMessage(zeroBackupBlocksText(), ddc::MsgIcon::None);
        return false;
    }
    ddc::FileRequest r;
    r.caption = QStringLiteral("Backup - Speicher auslesen");
    r.dir = ddc::dirOf(v.g.Simfile);
    r.fileName = ddc::numberedSideFile(v.g.Simfile, QLatin1Char('C'));
    r.filter = QStringLiteral("Backup *.c*|*.c*|Alle Dateien (*.*)|*.*");
    const QString chosen = ddc::dialogs().saveFile(r);
    if (chosen.isEmpty())
        return false;
    v.Dateiname1 = chosen;
    v.post(vzBackup);
    v.blockanz = blocks;
    return true;
}

QString protocolDialogTitle(bool english)
{
    return english ? QStringLiteral("Read protocol from control device and save as")
                   : QStringLiteral("Protokoll - Speicher auslesen");
}

bool Protospeichern(Visualis& v)
{
    Pelk1glb& g = v.g;
    QString dir;
    QString proposed;
    // "KEINES" marks that no protocol name is remembered yet.
    if (g.LastProtokoll == QStringLiteral("KEINES")) {
        // Found regardless of case, so an existing "PROTOKOL" is reused instead of gaining a twin.
        QString folder = ddc::findFileNoCase(g.CurrentDir, QStringLiteral("protokol"));
        if (folder.isEmpty()) {
            // The name is appended directly, so `CurrentDir` has to end in a separator.
            folder = g.CurrentDir + QStringLiteral("protokol");
            QDir().mkpath(folder);
        }
        dir = ddc::withTrailingSlash(folder);
        proposed = dir + ddc::fileNameOf(g.Simfile);
        // Kept before the dialog opens: after a cancel the next call takes the other branch and
        // proposes the same folder.
        g.LastProtokoll = proposed;
    } else {
        dir = ddc::dirOf(g.LastProtokoll);
        proposed = g.LastProtokoll;
    }
    ddc::FileRequest r;
    r.caption = protocolDialogTitle(g.english());
    r.dir = dir;
    r.fileName = ddc::numberedSideFile(proposed, QLatin1Char('P'));
    r.filter = QStringLiteral("Protokoll *.p*|*.p*|Alle Dateien (*.*)|*.*");
    const QString chosen = ddc::dialogs().saveFile(r);
    if (chosen.isEmpty())
        return false;
    v.Dateiname1 = chosen;
    g.LastProtokoll = chosen;
    v.post(vzProtokoll);
    return true;
}

} // namespace zeptor
