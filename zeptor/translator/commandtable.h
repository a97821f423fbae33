#pragma once
// The fixed vocabulary of the control language: the 50 command words (position = command number =
// opcode), their German descriptions for the command palette, and the translator's 29 numbered
// error texts. All of it is initialised data that never changes at run time.

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

namespace zeptor {

constexpr int kCommandCount = 50;      // maxModul
constexpr int kTransErrCount = 29;

// Command numbers used by the translator and its readers.
namespace cmd {
enum : int {
    EIDA = 1, EING, AUSG, AD, DA, PSU1, PSUM, NSU1, NSUM, MUSI, GRWM, BEGR, MFKT, FEHA, ZWSP, RESP,
    PVE, LOFI, P, I, D, GP, PVN, GZ, WURZ, EA, DISI, GRAF, ADIL, ADI, DAIL, DAI, ADL, DAL, ZGEB,
    SNLL, SNLS, INTF, LD, AND, OR, NOT, XOR, SP,
    CondB = 45,   // "#B" conditional translation
    Mark = 46,    // "#M" label
    Include = 47, // "#I" include
    Comment = 48, // "!" comment
    ENDE = 49,
    STOP = 50,
};
/// Commands 1..44 are function blocks; 45..50 are directives of the translator.
constexpr bool isFunctionBlock(int n) { return n >= 1 && n <= 44; }
}

/// One entry of `CCmd`: a record string of capacity 4 (bytes beyond the length are zero).
struct CmdEntry {
    std::uint8_t len;
    char text[4];
    std::string_view view() const { return {text, len}; }
};

/// `CCmd`, entry i-1 is command i. Several entries hold trailing blanks that take part in matching.
extern const std::array<CmdEntry, kCommandCount> CCmd;

/// The command word of command n (1..50) as stored, trailing blanks included.
std::string_view commandEntry(int n);
/// The bare command word: the entry up to its first blank ("AD " -> "AD", "! " -> "!").
QString bareCommandWord(int n);
/// `Dtxt`: the description of command n (1..50), beginning with one blank.
QString commandDescription(int n);
/// `TransErrTxt`: error text n (1..29), beginning with its number and a colon.
QString transErrText(int n);
/// The same text as Windows-1252 bytes (every text fits 40 bytes).
std::string_view transErrBytes(int n);

/// Matches a command term against the command table by unique prefix, position by position.
/// Returns the command number 1..50, or 0 when the term is no command (error 4).
int matchCommand(std::string_view term);

} // namespace zeptor
