#pragma once
// The code image ".DDC" of a translated program for one target system, built in memory.
//
// Layout (M = controller-function slots of the target, n = controller functions of the program):
//   connection part: jump table (M x (JMPCoden + Adrn)), ROM addresses (M x 2 x Adrn), RAM
//   addresses (M x 2 x Adrn), block lengths (M x 4), NUAR (NUARN bytes, 2n), AUFR (NUARN bytes,
//   n - 1), sample-time words (M x 2); slots beyond n are zero;
//   then per function: the call sequence (one call per opcode word, a return for the final 49),
//   the initial symbol values, the parameter block and the initial working values.
// File offset f is the ROM address VerbAdr + f. The RAM area of a function mirrors its last three
// blocks; its symbols occupy consecutive reals from the RAM address where the function starts.
//
// Address numbers are byte strings of up to 9 bytes, most significant byte first; their length is
// the width field that goes with them (Adrn for ROM and RAM addresses). A byte-order descriptor
// (Adr, Integerf, Pointerf, ModulAdrf) gives one code per output byte: below 256 a constant byte,
// 256 + k the byte k + 1 of the value. Descriptors apply when the width is greater than 1, and
// always for integers.
//
// Building checks everything a user can get wrong in the target table or the program (a number
// format beyond the table, more functions than slots, a symbol without cross-reference entry, a
// value the number format cannot hold) and then fails with one message; nothing is written here.

#include "zeptor/project/targetsystem.h"
#include "zeptor/translator/programtables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zeptor {

constexpr int kAdrBytes = 9;
using AdrNum = std::array<std::uint8_t, kAdrBytes>;

/// An image longer than this cannot be sent to a controller.
constexpr int kMaxImageBytes = 32767;

/// Bytes of one real in number format `realf` (0..6); 0 for a format beyond the table.
int realSize(int realf);
/// The label of a number format as the translator dialog shows it ("16 Bit-DDC" ...).
QString realFormatLabel(int realf);

/// Empty when the target record can be used for code generation; otherwise the message that says
/// what is wrong with it (no target selected, a number format beyond the table, a width or a
/// byte-order code out of range, a base cycle that is not positive).
QString checkTarget(const TZielSystType& t);

// ---- Address numbers ------------------------------------------------------------------------

/// The low `width` bytes of a value as an address number.
AdrNum addressNumber(std::uint64_t value, int width);
/// Adds with carry from the last byte of the width towards the first; false when a carry is
/// left over (the sum does not fit the width; the address then holds the sum modulo the width).
bool addToAddress(AdrNum& a, std::uint64_t v, int width);
/// a1 - a2 over the first `width` bytes with borrow (negative results wrap around the width);
/// bytes behind the width are those of a1.
AdrNum subtractAddress(const AdrNum& a1, const AdrNum& a2, int width);
/// The address shifted right by one bit over its width (a word address from a byte address).
AdrNum halveAddress(const AdrNum& a, int width);
/// Two upper-case hexadecimal digits per byte of the width, most significant first (at most 15).
std::string addressHex(const AdrNum& a, int width);
/// The number formed by the first two bytes (the first byte alone for a width of 1).
std::uint16_t addressWord(const AdrNum& a, int width);

/// A 16-bit number as upper-case hexadecimal text without leading zeros ("0" for 0).
std::string DezToHex(std::uint16_t v);
/// Hexadecimal text (upper or lower case, 1 to 4 digits) as a number; false when it is none.
bool HEXtoDez(std::string_view text, std::uint16_t& v);

// ---- Encoders -------------------------------------------------------------------------------

/// Writes `width` bytes of the value through the descriptor (or byte 1 alone when width is 1 and
/// `always` is not set).
void putOrdered(Bytes& out, const AdrNum& value, int width, const AdrType& order, bool always);
/// A signed integer of the parameter block: sign-extended to Integern bytes, then Integerf.
void putInteger(Bytes& out, std::int64_t v, const TZielSystType& t);
/// A 48-bit real (6 bytes) in the target's number format. False (and the message) when the value
/// cannot be held by the format.
bool putReal(Bytes& out, const std::uint8_t* real48, const TZielSystType& t, QString* error);

// ---- The image ------------------------------------------------------------------------------

/// What code generation assigns to one cross-reference entry.
struct SymbolFill {
    std::string HexSymb;
    std::uint16_t HexAdr = 0;
};

/// The connection part (`Verb1recType`) as it is built; slots beyond the functions stay zero.
struct Verb1recType {
    std::array<std::array<std::uint8_t, 18>, maxRegfkt> JMPArr{};   // jump code and target, ordered
    std::array<std::array<AdrNum, 2>, maxRegfkt> ADROArr{};         // ROM addresses of blocks 2 and 4
    std::array<std::array<AdrNum, 2>, maxRegfkt> ADRAArr{};         // RAM addresses after blocks 2 and 3
    std::array<std::array<std::uint16_t, 2>, maxRegfkt> ARRLArr{};  // lengths of blocks 2+3 and 4
    std::uint16_t NUAR = 0;                                          // 2 x functions
    std::uint16_t AUFR = 0;                                          // functions - 1
    std::array<std::uint16_t, maxRegfkt> TAPEArr{};                  // sample-time words
};

struct CodeImage {
    Bytes bytes;                      // the whole image
    int connectionSize = 0;           // bytes of the connection part
    Verb1recType connection;
    AdrNum romEnd{};                  // ROM address of the first byte after the image
    AdrNum ramEnd{};                  // RAM address after the data area
    bool addressOverflow = false;     // some ROM or RAM address did not fit the address width
    /// The symbol-address list: one address per cross-reference entry of all functions, in
    /// function order and list order (the byte addresses of the symbols' RAM cells).
    std::vector<AdrNum> symbolAddresses;
    /// HexSymb and HexAdr of each entry, in the same order.
    std::vector<SymbolFill> fills;
    /// Sample times after the range correction, and the messages the correction gives.
    std::array<double, maxRegfkt> Tape{};
    QStringList warnings;
};

/// Builds the image of the program for target `t` with `maxRegFkt` function slots. False with the
/// message in *error when the program cannot be generated for this target. `afterFunction` (when
/// set) is called after each function. An image longer than kMaxImageBytes is built all the same
/// (the caller refuses it).
bool buildCodeImage(const TranslatedProgram& p, const TZielSystType& t, int maxRegFkt, CodeImage& img,
                    QString* error, const std::function<void(int function)>& afterFunction = {});

/// The address of symbol-address slot `a` as the image's parameter block holds it: halved for a
/// word-addressed target.
AdrNum imageAddress(const AdrNum& a, const TZielSystType& t);

} // namespace zeptor
