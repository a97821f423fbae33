#pragma once
// The reads from the controller that the visualisation starts in master-slave operation: it
// chooses the file and posts the request; the link reads the data and writes the file.
// - `SaveGrafbin` ("&Streukurven speichern unter .."): the backup of the scatter-curve memory, as
//   many blocks as line 10 of the parameter file says, into an archive ".C" + n.
// - `Protospeichern` ("&Protokoll speichern unter"): the protocol image of the 80C166 type into a
//   protocol file ".P" + n, in the project's folder "protokol" the first time.
// A cancelled dialog posts nothing.

#include <QString>

namespace zeptor {

class Visualis;

/// "Anzahl der Speicherblöcke ist Null!"
QString zeroBackupBlocksText();

/// `SaveGrafbin`. `mspLine10`: line 10 of the parameter file. True when `vzBackup` was posted.
bool SaveGrafbin(Visualis& v, const QString& mspLine10);

/// `Protospeichern` for the 80C166 type (the ADSP 2191 type reads its protocols from the flash
/// with a dialog of its own). True when `vzProtokoll` was posted: the window then disables its
/// four "Schließen" items until the link has ended the read.
bool Protospeichern(Visualis& v);

/// The protocol dialog's title.
QString protocolDialogTitle(bool english);

} // namespace zeptor
