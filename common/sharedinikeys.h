#pragma once
// Keys of "ZEPTOR.INI" that Zeptor and Qvxview share. Key names compare without regard to case.

#include <QString>

namespace ddc::SharedIniKeys {

inline const QString kIniFileName = QStringLiteral("ZEPTOR.INI");

// Qvxview's data path for its file dialogs; Zeptor keeps it as Lastbild.
inline const QString kQvxviewSection = QStringLiteral("QVXVIEW");
inline const QString kJyrFilePath = QStringLiteral("JyrFilePath");
inline const QString kJyrFilePathWritten = QStringLiteral("Jyrfilepath"); // Zeptor's spelling when it writes
inline const QString kJyrFilePathQvxviewDefault = QStringLiteral("c:\\");

// Zeptor's run file, written by Zeptor when it closes; read by Qvxview at start.
inline const QString kSimulatorSection = QStringLiteral("Simulator");
inline const QString kSimfile = QStringLiteral("Simfile");

// Last protocol path; "KEINES" means none.
inline const QString kProtokollSection = QStringLiteral("PROTOKOLL");
inline const QString kLastprotokollPath = QStringLiteral("LastprotokollPath");
inline const QString kAdspProtokollSection = QStringLiteral("ADSP_PROTOKOLL");
inline const QString kAdspLastprotokoll = QStringLiteral("ADSP_Lastprotokoll");
inline const QString kKeines = QStringLiteral("KEINES");

} // namespace ddc::SharedIniKeys
