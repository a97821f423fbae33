/*
 * Locates executables and launches them through QProcess, either blocking until the child ends or
 * detached. Lookup failure shows as an empty string, and a failed or crashed blocking run as 100,
 * so callers test return values. The launchers pass the argument list on unjoined; the joined text
 * built here is only for the error message.
 */
#include "common/process.h"

#include "common/dialogs.h"
#include "common/paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ddc {

QString findProgram(const QString& name, const QString& ownDir)
{
    // A slash makes the name a path: it is checked as given, with no search in ownDir or the PATH.
    if (name.contains(QLatin1Char('/'))) {
        QFileInfo fi(name);
        return fi.isFile() && fi.isExecutable() ? name : QString();
    }
    if (!ownDir.isEmpty()) {
        QString p = findFileNoCase(ownDir, name);
        if (!p.isEmpty() && QFileInfo(p).isFile() && QFileInfo(p).isExecutable())
            return p;
    }
    QString p = QStandardPaths::findExecutable(name);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(name.toLower());
    return p;
}

int runAndWait(const QString& program, const QStringList& args, const QString& workingDir)
{
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(args);
    if (!workingDir.isEmpty())
        proc.setWorkingDirectory(workingDir);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setInputChannelMode(QProcess::ForwardedInputChannel);
    proc.start();
    if (!proc.waitForStarted(-1)) {
        QString cmd = program;
        for (const QString& a : args)
            cmd += QLatin1Char(' ') + a;
        dialogs().message({cmd, QStringLiteral("Could not create process:"), MsgIcon::Error, MsgButton::Ok});
        return 100;
    }
    proc.waitForFinished(-1);
    // The exit code is meaningful only after a normal exit, so a crash is sorted out first.
    if (proc.exitStatus() != QProcess::NormalExit)
        return 100;
    return proc.exitCode();
}

bool startDetached(const QString& program, const QStringList& args, const QString& workingDir)
{
    return QProcess::startDetached(program, args, workingDir);
}

} // namespace ddc
