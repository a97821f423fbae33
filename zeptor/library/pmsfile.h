#pragma once
// Parameter-set files ".pms": the values of one library's placeholders.
//
// Current form (text, Windows-1252, CR LF):
//     "!; [ DDC-Pms V2.0 ]"
//     the library's identifier
//     one value per parameter in the order of the placeholders, exactly as stored
// Old form (still read; written by the save filter "Pms DDC 1.0"): the identifier, then the values
// of the placed parameters by page 1 places 1..23, page 2 places 1..23 and so on.
// The backup of a set is the same name with the extension ".pm~".

#include <QByteArray>
#include <QString>

#include <vector>

namespace zeptor {

/// "!; [ DDC-Pms V2.0 ]".
QString pmsV2Marker();
/// "neu_pms.pms": the name of a set not yet named.
QString newPmsName();
/// The file name is "neu_pms.pms" (an empty name counts as one too).
bool isNewPmsName(const QString& path);
/// The backup name: the extension replaced by ".pm~".
QString pmsBackupName(const QString& path);

/// A parameter-set file split into its parts (no value rules applied).
struct PmsText {
    bool currentForm = false;          // the first line is the marker
    bool hasIdentifier = false;
    QString identifier;                // trimmed
    std::vector<QString> values;       // every line after the identifier, as it stands
    std::vector<int> valueLines;       // the line number (1-based) of each value
};
PmsText splitPmsText(const QByteArray& bytes);

/// The file in the current form.
QByteArray pmsV2Text(const QString& identifier, const std::vector<QString>& values);
/// The file in the old form.
QByteArray pmsV1Text(const QString& identifier, const std::vector<QString>& values);

/// The identifier the selection dialog files a ".pms" under: its first line that is neither empty
/// nor holds the marker, trimmed; "?" when longer than 17 characters (or when there is none).
QString pmsScanIdentifier(const QByteArray& bytes);

} // namespace zeptor
