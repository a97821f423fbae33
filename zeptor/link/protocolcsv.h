#pragma once
// Test protocols of an ADSP 2191 controller as text tables. The controller keeps up to five
// protocols (channels 0..4, one per axis of the rig) in its flash, four blocks of 16384 bytes each;
// once the link has read the four blocks of one protocol into incoming block files, the protocol
// becomes one file of semicolon-separated values: one line per field, one column per record, CR LF
// after every line, "; " after every field, decimal commas (written as such, whatever the
// program's number settings). The evaluation program reads these files per axis.
//
// The protocol image (65536 bytes, 32768 little-endian words): its last two words give N1, the data
// values per record (112), and N2, the value fields per record. Records of R = N1 + N2 + 8 words
// follow each other from word 0: channel word 1 (the record kind: "FFFF" empty, "1004", "0004",
// "0000" end marks), channel word 2 (shut-down group 1 = A, 2 = B), a BCD date and time in bytes
// 4..9, two 32-bit values, the value fields (10 fractional bits) and the data values: two rings of
// 54 samples, each behind its position (dividend over divisor).
//
// An image that does not fit this layout (records beyond the image, N1 other than 112 or 113, more
// than 301 lines, a ring position that cannot be computed or lies below 0) gives
// "Formatierungsfehler im Protokoll" and no file.

#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace ddc {
class IniFile;
}

namespace zeptor {

/// First flash block of protocol k (0..4): 0, 4, 8, 248, 252.
int protocolFirstBlock(int k);

constexpr int kProtocolImageBytes = 65536;
constexpr int kProtocolBlocks = 4;
inline const QString kProtocolFormatError = QStringLiteral("Formatierungsfehler im Protokoll");
inline const QString kLabelFactorError = QStringLiteral("Ging schiefff !");

/// The label file of a protocol (the run file with ".k" + protocol + "t"): up to 30 pairs of
/// lines for the rows 5..34, a label (carrying its own "; ") and a factor ("." as the decimal
/// separator; empty: 0).
struct ProtocolLabels {
    std::array<std::optional<QByteArray>, 30> labels;   // rows 5..34
    std::array<double, 32> factors{};                    // factor of row j at j - 5
    int badFactors = 0;                                  // factor lines that are no number
};
ProtocolLabels parseProtocolLabels(const QByteArray& file);

struct ProtocolTable {
    bool ok = false;                  // false: the image does not fit the layout
    QByteArray text;                  // the file's bytes (Windows-1252, CR LF)
    int lines = 0;
    std::vector<int> records;         // the records written, in order
    std::array<bool, 5> addChannels{};   // channels the shut-down groups add (their flags)
};

/// A value of the table: fixed notation with precision 6 and 3 decimals (halves away from zero on
/// the exact value), a decimal comma.
QByteArray protocolValueText(long double v);

/// The table of protocol `protocol` (0..4) from its 65536-byte image. `zweitesProtokoll`: the
/// shut-down groups add channels (only the first protocol of a read does).
ProtocolTable protocolTable(const QByteArray& image, int protocol, const ProtocolLabels& labels, bool zweitesProtokoll);

/// Where the table of a protocol goes, and what the names remembered become.
struct ProtocolCsvName {
    QString file;                  // the file written
    QString ADSP_ProtokollName;    // after writing
    QString ADSP_LastProtokoll;    // after writing
};
/// Without the visualisation: the run file's directory + "protokoll/" + its name with the
/// extension replaced by "_p" + channel (1..5) + ".csv". With the visualisation's `chosen` name:
/// a file name holding "_K" gets the channel digit after its first "_K" (and is remembered as the
/// last protocol); otherwise the name (given ".csv" when its file name has no dot) gets the digit
/// before the first dot of its file name and the chosen name stays remembered.
ProtocolCsvName protocolCsvName(const QString& runFile, int protocol, bool fromVisualisation, const QString& chosen,
                                const QString& lastProtokoll);

/// `AlsCsvSpeichern`: converts the protocol `ProtoNummer` whose last block is `Dateiindex` and
/// whose blocks so far are `Protokollzahl` + 1 from the incoming block files of `CurrentDir`;
/// writes the file (its directory created), the flags of the channels to read next, the names
/// remembered and the two protocol keys of `ini`; copies the run file's ".ein" to the file's
/// ".tsv". Any failure shows its message and changes no file, name or key. True when written.
bool AlsCsvSpeichern(Pelk1glb& g, TfrmZeptorState& st, ddc::IniFile* ini);

} // namespace zeptor
