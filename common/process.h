#pragma once
// Starting outside programs: always with an argument list, never through a shell, so no argument
// can change what is run.

#include <QString>
#include <QStringList>

namespace ddc {

/// The program `name` (e.g. "arj", "qvxview"): looked up in `ownDir` first (name compared without
/// regard to case), then on the PATH. Empty when it is found nowhere.
QString findProgram(const QString& name, const QString& ownDir);

/// Starts the program and waits for its end without limit. Returns its exit code; 100 when it
/// cannot be started (or crashed), after the message "Could not create process:" with the
/// command line through the dialog seam.
int runAndWait(const QString& program, const QStringList& args, const QString& workingDir = QString());

/// Starts the program without waiting. Returns false when it cannot be started.
bool startDetached(const QString& program, const QStringList& args, const QString& workingDir = QString());

} // namespace ddc
