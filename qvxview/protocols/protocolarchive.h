#pragma once
// Protocol archives: "ins Archiv" stores the memory image of the protocol with the archive mark
// and the axis selection (".arb") and beside it the header texts of the selected axes (".art");
// "Archivprotokoll lesen" opens such an archive in the protocol window in archive mode.

#include "common/protocolheader.h"
#include "qvxview/protocols/protocolmodel.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace qvxview {

inline const QString kArchiveDirectoryName = QStringLiteral("archiv");
inline const QString kArchiveImageFilter = QStringLiteral("Archiv - Dateien (*.arb)|*.arb|Alle Dateien (*.*)|*.*");
inline const QString kArchiveImageExtension = QStringLiteral(".arb");
inline const QString kArchiveHeaderExtension = QStringLiteral(".art");
inline const QString kArchiveCaption = QStringLiteral("Archivprotokoll   ");

/// The archive directory: "archiv" in the directory of the run file, with a trailing "/".
QString archiveDirectory(const QString& runFile);

/// The image with byte 5049 "/" and bytes 5050..5054 0 for the axes to archive, 1 for the others.
QByteArray archiveImage(const QByteArray& image, const std::array<bool, 6>& archiveAxis);

/// The archive header: the texts, compound line, comment and set-up picture of the selected axes
/// (blanks, empty lines and "%%%" for the others), the top lines, markers and smoothing counts.
ddc::ProtocolHeader archiveHeader(ProtocolModel& m);

/// Writes image and header through temporary files; when either cannot be written neither
/// replaces an earlier archive. False with a German message in *error.
bool writeArchive(const QString& imagePath, const QByteArray& image, const ddc::ProtocolHeader& header, QString* error);

/// BitBtn4Click ("ins Archiv") for a memory-image protocol: checks that the protocol file is
/// still there, asks for the archive name and writes both files. Messages through the dialogs.
void BitBtn4Click(ProtocolModel& m);

/// "Archivprotokoll lesen" after the window was created: archive mode, caption, the archive as
/// the window's file, its ".art" header (every comment section into its memo), and the header
/// texts, comments and archive boxes made read-only.
void openArchiveProtocol(ProtocolModel& m, const QString& file);

} // namespace qvxview
