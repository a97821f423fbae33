#pragma once
// The variable-set record that Zeptor's visualisation writes beside the run file (".Var" for set 0,
// ".Va1".. ".Va9", ".V10".. ".V99") and that the evaluation program reads for its channel
// definitions.
//
// One record per file, little-endian, fields without gaps; a string of capacity N is a length byte
// and N bytes (the bytes behind the text carry no meaning; they are written as zeros, except in the
// remarks BemV, which are padded with blanks, an empty remark being 20 blanks). Three forms:
//  - short, 619 bytes (the 80C166 type):
//      0 BVar  16 x str[4]    80 BemV 16 x str[20]   416 ZVar 8 x str[4]
//    456 Fakt  u16           458 XAch u16           460 AMod u8
//    461 XAchs str[10]       472 YAchs str[50]      523 Norm 16 x real48
//  - long, 1771 bytes (every other type): the short form, then
//    619 ZVar1 8 x str[4]    659 ZNorm 16 x real48  755 ZDarst 16 x u8
//    771 LGBBalken u16       773 LGBZeit u16        775 Reserve 996 bytes of zeros
//  - old, 461 bytes: the short form up to and including AMod (also what the 80C166 upload sends).

#include "common/records.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ddc {

enum class VarSetForm {
    Old461,   // fields up to and including AMod
    Short619, // CfgRecTypeN
    Long1771, // CfgRecTypeNExt
};

constexpr std::size_t kVarSetOldSize = 461;
constexpr std::size_t kVarSetShortSize = 619;
constexpr std::size_t kVarSetLongSize = 1771;
/// Bytes up to and including YAchs.
constexpr std::size_t kVarSetAxisTextsEnd = 523;

constexpr std::size_t varSetSize(VarSetForm f)
{
    return f == VarSetForm::Old461 ? kVarSetOldSize : f == VarSetForm::Short619 ? kVarSetShortSize : kVarSetLongSize;
}
/// The form a file of this size holds; nothing for any other size.
std::optional<VarSetForm> varSetFormOfSize(qint64 size);

/// The fields of the short form (strings as raw Windows-1252 bytes).
struct CfgRecTypeN {
    std::array<std::string, 16> BVar;   // str[4] bar variables ("----" unassigned)
    std::array<std::string, 16> BemV;   // str[20] bar remarks
    std::array<std::string, 8> ZVar;    // str[4] time-course variables 1..8
    std::uint16_t Fakt = 0;             // time-course scale
    std::uint16_t XAch = 0;             // zero-line row in pixels
    std::uint8_t AMod = 0;              // view: 0 time course, 1 bars, 2 technology pages
    std::string XAchs;                  // str[10] x-axis title
    std::string YAchs;                  // str[50] y-axis title
    std::array<double, 16> Norm{};      // real48 bar scale factors
};

/// The long form: the short form's fields and those behind them.
struct CfgRecTypeNExt : CfgRecTypeN {
    std::array<std::string, 8> ZVar1;   // str[4] time-course variables 9..16
    std::array<double, 16> ZNorm{};     // real48 time-course scale factors
    std::array<std::uint8_t, 16> ZDarst{}; // 1 shown, 0 hidden
    std::uint16_t LGBBalken = 0;        // device number of the bar view
    std::uint16_t LGBZeit = 0;          // device number of the time-course view
};

/// Decodes the fields that lie wholly within the first `size` bytes: at least 461 bytes give
/// BVar..AMod, 523 add XAchs and YAchs, 619 add Norm, 1771 add the long form's fields. Fields
/// beyond stay as default-constructed. Fewer than 461 bytes raise RecordError; bytes beyond 1771
/// are ignored. A length byte above a string's capacity is clamped.
CfgRecTypeNExt decodeVarSet(const std::uint8_t* data, std::size_t size);
inline CfgRecTypeNExt decodeVarSet(const Bytes& b)
{
    return decodeVarSet(b.data(), b.size());
}

/// Encodes the record in the given form (461, 619 or 1771 bytes). Strings longer than their
/// capacity are cut; a factor that no 48-bit real holds raises Real48Error.
Bytes encodeVarSet(const CfgRecTypeNExt& r, VarSetForm form);

/// The two characters after ".V" for set number n (0..99): "ar" for 0, "a1".."a9", "10".."99".
QString varSetSuffix(int n);
/// The variable-set file of set n beside `runFile` (its extension replaced by ".V" + suffix).
QString varSetFileName(const QString& runFile, int n);

} // namespace ddc
