#pragma once
// ReadMemoryProtocol: fills the five axis pages of the protocol window from a protocol memory
// image (common/protocolimage.h): page titles from the test begin and end, the parametrisations
// with their parameter values, the cycle counters, the interruption tables with their reasons,
// the compound axes, the archive selection and the force-over-displacement plots.

#include "common/protocolimage.h"
#include "qvxview/protocols/protocolmodel.h"

#include <QString>

#include <cstdint>

namespace qvxview {

inline const QString kProtocolFileMissingText = QStringLiteral("Ich kann das angegebene File nicht finden ..");
inline const QString kProtocolFileShortText = QStringLiteral("Lesefehler: Die Datei ist kürzer als erwartet.");
inline const QString kProtocolFileUnreadableText = QStringLiteral("Lesefehler: Die Datei kann nicht gelesen werden.");
inline const QString kNoProtocolTitle = QStringLiteral(" Keine Protokollierung ");

/// "09.12. 07:05 Uhr" (page titles).
QString stampShortText(const ddc::ProtocolStamp& s);
/// "09. 12.  07:05 Uhr" (interruption rows).
QString stampInterruptionText(const ddc::ProtocolStamp& s);
/// "09.12. 07:05  " (parametrisation columns).
QString stampParametrisationText(const ddc::ProtocolStamp& s);

/// The reason texts of an interruption's bits in bit order, in the language ("deutsch",
/// "englisch"; none for any other value).
QString reasonTexts(std::uint16_t bits, const QString& language);

/// A parameter value (x 1000) as the grid shows it: 3 decimals; from 100 on 2 decimals in a
/// field of 4; from 1000 on no decimals right-aligned in a field of 6.
QString parameterValueText(std::int32_t raw);

/// The cycle counter: round(x / 67108860.0 x 16384), halves to even.
long long cycleCount(std::int32_t raw);

/// The page title of axis a: begin and end texts, or " Keine Protokollierung ".
QString memoryPageTitle(const ddc::ProtocolImage& img, int axis, bool protocolled, bool english);

/// Reads the image file into the window. A missing file or one shorter than 32768 bytes is
/// reported and leaves the window as it is; the name is kept as ProtocolImagePath in any case.
void ReadMemoryProtocol(ProtocolModel& m, const QString& file);

/// The compound flag of the image in a file ("!" at byte 5099); false when the file cannot be
/// read that far.
bool imageCompoundFlag(const QString& file);

} // namespace qvxview
