#pragma once
// Windows-1252 text, the encoding of every text file and record string of the system.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D (undefined in Windows-1252) map to the C1 controls
// U+0081 .. U+009D, as Windows does, so every byte string survives a round trip.

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace ddc {

QString fromCp1252(std::string_view bytes);
QString fromCp1252(const QByteArray& bytes);
/// Characters that Windows-1252 cannot hold become "?".
std::string toCp1252(const QString& text);
QByteArray toCp1252Bytes(const QString& text);
/// The lines of a Windows-1252 text (split at LF, a CR before it dropped; see textlines.h).
QStringList linesFromCp1252(const QByteArray& text);

/// One character each way; toCp1252Char returns '?' for characters outside the code page.
char16_t cp1252ToUnicode(unsigned char c);
char unicodeToCp1252(char16_t u);

} // namespace ddc
