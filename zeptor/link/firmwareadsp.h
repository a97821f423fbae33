#pragma once
// The choice of a loader-code file for an ADSP 2191 controller ("Änderung der Firmware  ADSP
// 2191") without its widgets: the file offered first, the boot loader recognised by its name, the
// checks before anything is sent, and the question before the boot-loader way.

#include <QString>

namespace zeptor {

namespace firmwaretext {
inline const QString kCaption = QStringLiteral("\u00c4nderung der Firmware  ADSP 2191");
inline const QString kWarning = QStringLiteral("Dieser Programmteil \u00e4ndert die Firmware der angeschlossenen DDC - Steuerung !");
inline const QString kFileLabel = QStringLiteral("Ausgew\u00e4hlte Firmwaredatei:");
inline const QString kSend = QStringLiteral("Firmware senden");
inline const QString kSendLoader = QStringLiteral("Urlader senden");
inline const QString kCancel = QStringLiteral("Abbrechen");
inline const QString kFilter = QStringLiteral("Loadercode|*.ldr");
inline const QString kNotFound = QStringLiteral("Die angegebene Datei wurde nicht gefunden.");
/// The question before the boot loader is sent.
QString bootLoaderQuestion();
} // namespace firmwaretext

/// The file offered when the dialog opens: "FW/binfile.ldr" beside the run file (found without
/// regard to case) when it exists, else nothing.
QString defaultFirmwareFile(const QString& runFile);
/// The boot loader "URLADEN.LDR", in any case.
bool isBootLoader(const QString& file);
/// What keeps `file` from being sent (missing, empty, beyond 32768 bytes); empty when it can go.
QString firmwareFileProblem(const QString& file);
/// "binfile.ldr" beside the boot loader (found without regard to case); empty when missing.
QString firmwareBesideBootLoader(const QString& bootLoader);

} // namespace zeptor
