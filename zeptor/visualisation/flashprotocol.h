#pragma once
// The protocol command of the visualisation with an ADSP 2191 controller (`FlashProtoSpeichern`):
// the shown technology page (1..5: its channel, 6: all channels) chooses the protocol to read from
// the controller's flash; the user picks the table's name (proposed: the last protocol's directory
// with a name of date, time and "_K" + channel). Only after OK on a page 1..6 does anything change:
// the read is posted to the polling link, which reads the blocks and writes the tables.

#include "zeptor/visualisation/visualis.h"

#include <QDateTime>
#include <QString>

namespace zeptor {

/// The proposed name: "MMDDyyyyHHMM_K" + k + ".csv" (k the page, 5 for page 6) in the last
/// protocol's directory, or in the project's "protokoll/" the first time.
QString flashProtocolProposal(const Pelk1glb& g, int page, const QDateTime& now);

/// The command; true when the read was posted.
bool FlashProtoSpeichern(Visualis& v, const QDateTime& now);

namespace flashprotocoltext {
inline const QString kTitle = QStringLiteral("Protokoll - aus Flash auslesen");
inline const QString kFilter = QStringLiteral("Protokoll *.csv|*.csv*|Alle Dateien (*.*)|*.*");
inline const QString kWrongPage = QStringLiteral("Protokolle werden auf den Technologieseiten 1 bis 6 ausgelesen.");
} // namespace flashprotocoltext

} // namespace zeptor
