#pragma once
// Small shared operations of the shell: the texts of program-start errors. (Path shortening,
// copying and starting a program and waiting for it are in common/paths.h, common/fileio.h and
// common/process.h.)

#include <QString>

namespace zeptor {

/// The text of a program-start error by its number ("Datei nicht gefunden." for 2).
QString FehlerText(int number);

/// Start-error numbers this platform reports: the program is not found, it may not be run, or it
/// could not be started.
constexpr int kStartNotFound = 2;
constexpr int kStartAccessDenied = 5;
constexpr int kStartFailed = 11;

} // namespace zeptor
