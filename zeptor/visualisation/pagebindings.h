#pragma once
// The binding file of a technology page: which value each page element shows.
//
// Current form (read and written): the identifier "DDC us*-Datei" as a string of capacity 16
// (17 bytes), the 1017-byte header `TVarCfgKopf_U` (start-page mark, page name of 15 characters,
// 1000 reserved bytes), then one 398-byte record `TVarCfgKompo_U` per bound element. Reals are
// 8-byte IEEE doubles, strings a length byte and their capacity in Windows-1252.
//
// Older form (read, converted, never written): one 5587-byte record of 32 entries stored column
// by column, reals as 48-bit reals, one logical device for the whole page. An entry whose element
// name holds "Minitrend_", "Operatingpoint_" or "XYPlotter_" takes the next entry as its second
// channel.
//
// Fields are kept as the file holds them (a logical-device number, bit or kind out of range
// included), so a file read and written again keeps its bytes; the page checks them before use.
// Reserved bytes are written as held; string bytes behind the length are written as zero.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

constexpr int kBindingHeaderSize = 1017;
constexpr int kBindingRecordSize = 398;
constexpr int kBindingIdentSize = 17;
constexpr int kOldBindingFileSize = 5587;
constexpr int kOldBindingEntries = 32;
inline const char* const kBindingIdent = "DDC us*-Datei";

/// `TVarCfgKopf_U`.
struct TVarCfgKopf_U {
    bool IstStartseite = false;
    QString Seitenname;                     // 15 characters at most
    std::array<std::uint8_t, 1000> Reserve{};
};

/// `TVarCfgKompo_U`, with the values of a new record (`AddVarCfgKompo_U`).
struct TVarCfgKompo_U {
    std::uint8_t Art = 0;
    QString Symbol = QStringLiteral("----");
    double Faktor = 1.0;
    double Offset = 0.0;
    double Aenderung = 0.1;
    bool ImmerZeichnen = true;
    bool NiedrigePrio = false;
    bool EingabeMgl = true;
    bool Direkt = false;
    std::uint8_t LGBitNr = 0;
    std::int16_t LGNr = 0;
    QString KompoName;
    QString Bemerkung;
    std::uint8_t Ref = 0;
    double Vorher = 0.0;
    std::uint8_t Art2 = 0;
    QString Symbol2 = QStringLiteral("----");
    double Faktor2 = 1.0;
    double Offset2 = 0.0;
    std::uint8_t LGBitNr2 = 0;
    std::int16_t LgNr2 = 0;
    QString Bemerkung2;
    std::uint8_t Ref2 = 0;
    bool WordDarst = false;
    bool Bitdarst = false;
    std::uint8_t VarBitNr = 0;
    std::array<std::uint8_t, 97> Reserve{};
};

/// A page's bindings as read.
struct PageBindings {
    TVarCfgKopf_U head;
    std::vector<TVarCfgKompo_U> records;
};

enum class BindingFileForm {
    Missing,     // no file: a page without bindings
    Current,     // the current form, read to its end
    CutShort,    // the current form whose last record is cut short: that record is dropped
    Older,       // the older form, converted
    Unreadable,  // neither form: nothing read
};

struct BindingFileRead {
    BindingFileForm form = BindingFileForm::Missing;
    PageBindings bindings;
};

/// Reads the bytes of a binding file (never fails; see `form`).
BindingFileRead parseBindingFile(const QByteArray& bytes);
/// The bytes of the current form.
QByteArray encodeBindingFile(const PageBindings& b);

/// The text of a channel: kind 0 "nicht belegt", 1 the symbol, 2 "Logisches Gerät Nummer " + n,
/// 3 the same + " Bit " + bit, 4 "Taktanzeige"; other kinds give an empty text.
QString GetVarString(const TVarCfgKompo_U& r, bool channel2);

/// The assignment list of a page, line by line (factors, offsets and thresholds formatted as the
/// page formats values).
QStringList assignmentList(const QString& project, int page, const PageBindings& b);

} // namespace zeptor
