#pragma once
// The tables of a translated program: one group per controller function (at most 10), built by
// the translator in two passes and read by the code generator, the simulation engine, the link and
// the visualisation.
//
// Per function (VerbRecType):
//  - the opcode sequence: 16-bit words, little-endian, one per statement (the command number);
//    it always ends with the word 49, and its byte length before that word is a multiple of 4;
//  - the parameter stream: packed entries of one type byte (TypeSet) and the value, without gaps:
//      ADRS 5 bytes (4-byte cell handle), INTG 3 (signed 16-bit), REA 7 (48-bit real),
//      DISP 3 (signed 16-bit branch count), MASK 3 (16-bit mask);
//  - the symbol cells: one 48-bit real per symbol defined in the function, in definition order,
//    holding its initial value after translation (the engine reads and writes the live value here),
//    and an equally long block for the engine's saved initial values;
//  - the working values: initial (filled by the translator) and live (the engine's), 48-bit reals;
//  - the cross-reference list: one entry per symbol defined in the function;
//  - the resolved-branch table: entry i belongs to the i-th "PVE" of the function.
//
// A symbol cell is referred to by a 32-bit handle, never by a host pointer: the function number
// (1..10) in bits 16..23 and the byte offset of the cell in that function's symbol cells in bits
// 0..15. The handle is what an ADRS entry of the parameter stream holds, so every entry keeps the
// size it has in the controller tables, and the handle stays valid when the tables are moved,
// reloaded or copied.

#include "common/real48.h"
#include "common/records.h"
#include "zeptor/project/pelk1glb.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeptor {

using ddc::Bytes;

constexpr int kMaxTableBytes = 32767;     // every table of one function holds fewer than 32768 bytes
constexpr int kWorkCRefEntries = 5085;    // symbols per controller function
constexpr int kMarke1Bytes = 16;          // one resolved-branch entry
constexpr int kMarke1TableBytes = maxmarke * kMarke1Bytes; // 8000

// ---- Cell handles ---------------------------------------------------------------------------

using CellHandle = std::uint32_t;
constexpr CellHandle kNoCell = 0;
constexpr CellHandle makeCellHandle(int function, int offset)
{
    return (static_cast<CellHandle>(function) << 16) | static_cast<CellHandle>(offset & 0xFFFF);
}
constexpr int cellFunction(CellHandle h) { return static_cast<int>(h >> 16); }
constexpr int cellOffset(CellHandle h) { return static_cast<int>(h & 0xFFFF); }

// ---- Parameter stream -----------------------------------------------------------------------

/// Bytes of a parameter-stream entry (type byte included) for its type byte; 0 for an unknown type.
constexpr int paramEntrySize(std::uint8_t typ)
{
    switch (typ) {
    case ADRS: return typesetLength + pointerlength;   // 5
    case INTG: return typesetLength + integerlength;   // 3
    case REA:  return typesetLength + reallength;      // 7
    case DISP: return typesetLength + integerlength;   // 3
    case MASK: return typesetLength + integerlength;   // 3
    default:   return 0;
    }
}

/// One entry of the parameter stream, decoded (`paramRecType`: the type byte `typ` and the
/// overlay of R, P, I, D and M; only the member of its type is meaningful).
struct paramRecType {
    TypeSet typ = ADRS;
    double R = 0.0;          // REA
    CellHandle P = kNoCell;  // ADRS
    std::int16_t I = 0;      // INTG
    std::int16_t D = 0;      // DISP
    std::uint16_t M = 0;     // MASK
    int size = 0;            // bytes of the entry in the stream
    /// The value as the engine reads a constant entry: R, or the integer of INTG, DISP, MASK.
    double number() const;
};

/// Decodes the entry at byte `pos` of a parameter stream. False when the type byte is unknown or
/// the entry does not fit into the stream.
bool readParam(const Bytes& stream, std::size_t pos, paramRecType& out);

// Encoders of single entries (the translator's appends; the engine's in-place writes).
void putParamAdrs(std::uint8_t* at, CellHandle h);
void putParamInt(std::uint8_t* at, TypeSet typ, std::int16_t v);   // INTG, DISP, MASK
void putParamReal(std::uint8_t* at, const ddc::Real48Bytes& r);

/// A 48-bit real at a byte offset of a table (symbol cells, working values, REA values at pos+1).
double real48At(const Bytes& table, std::size_t offset);
/// Stores a value there, rounded to the 48-bit real; throws ddc::Real48Error when it cannot be held.
void setReal48At(Bytes& table, std::size_t offset, double v);

// ---- Cross-reference list, branches ---------------------------------------------------------

/// `CRefListType`: one symbol of a controller function (16 bytes in its record form).
struct CRefListType {
    std::string Symb;              // str[4]: the first four characters of the name, upper case (Windows-1252)
    CellHandle Symbadr = kNoCell;  // the symbol's cell; kNoCell for entries read from a listing
    std::string HexSymb = "-";     // str[4]: controller address as hexadecimal text; "-" until known
    std::uint16_t HexAdr = 0;      // controller address as a number; 0 until known

    /// The 16-byte record: str[4] Symb, 4-byte Symbadr, str[4] HexSymb, 16-bit HexAdr.
    void write(ddc::RecordWriter& w) const;
};

/// `marke1_type_rec`: a resolved branch (16 bytes, four signed 32-bit fields).
struct marke1_type_rec {
    std::int32_t reihe_anz = 0;  // byte distance in the opcode sequence from after the branch's word to the label
    std::int32_t STO_anz = 0;    // byte offset of the label in the parameter stream
    std::int32_t ASO_anz = 0;    // byte distance in the working values from the branch to the label
    std::int32_t neunr = 0;      // 1 + the number of "PVE" words from the sequence's start up to the label
};

// ---- Per-function descriptor ----------------------------------------------------------------

/// `VerbRecType`. The tables are byte vectors; an empty vector with its flag cleared is a table
/// that is not allocated ("none").
struct VerbRecType {
    Bytes ASTO1adr;              // saved initial symbol values (the engine's image; the translator leaves zeros)
    Bytes ASTO0adr;              // symbol cells
    std::int16_t ASTO1Len = 0;   // bytes of each of the two symbol tables (6 per symbol)
    Bytes STO1adr;               // parameter stream
    std::int16_t STO1Len = 0;
    Bytes ASO1adr;               // initial working values
    Bytes ASO0adr;               // live working values
    std::int16_t ASO1Len = 0;    // bytes of each of the two working-value tables (6 per value)
    std::vector<CRefListType> CRefadr;  // cross-reference list
    std::int32_t CRefLen = 0;    // bytes of the list in its record form (16 per entry)
    Bytes Reihe1adr;             // opcode sequence
    std::int16_t Reihe1Len = 0;
    std::vector<marke1_type_rec> marke1adr; // resolved-branch table (500 entries when allocated)

    /// Parameter stream, symbol cells and cross-reference list are allocated.
    bool symbolTablesAllocated = false;
    /// The five tables of the temporary file (both working-value tables, the saved symbol values,
    /// the opcode sequence, the resolved branches) are allocated.
    bool runTablesAllocated = false;

    int opcodeCount() const { return static_cast<int>(Reihe1adr.size() / 2); }
    /// Opcode word i (0-based).
    std::uint16_t opcode(int i) const;
    int symbolCount() const { return static_cast<int>(CRefadr.size()); }
    int workingValueCount() const { return ASO1Len / reallength; }
};

/// The translated program: the global state that the translator owns.
struct TranslatedProgram {
    std::uint8_t Regfktanz = 0;                 // controller functions in use, 0..10
    std::array<VerbRecType, maxRegfkt> VerbList; // function n is VerbList[n - 1]
    std::array<double, maxRegfkt> Tape{};       // sample time of function n in seconds (48-bit values), Tape[n - 1]
    std::array<double, maxRegfkt> Zeit{};       // countdown of function n (the engine's), Zeit[n - 1]

    // The engine's running positions (byte offsets into the tables of the function it executes)
    // and its branch counter; the translator keeps positions of its own and leaves these at 0.
    std::int32_t reiheptr = 0;   // opcode sequence
    std::int32_t STOptr = 0;     // parameter stream
    std::int32_t ASOptr = 0;     // working values
    std::uint16_t marke_nr = 0;

    /// Function n (1..10).
    VerbRecType& verb(int n) { return VerbList[static_cast<std::size_t>(n - 1)]; }
    const VerbRecType& verb(int n) const { return VerbList[static_cast<std::size_t>(n - 1)]; }

    /// The 6 bytes of a symbol cell, or nullptr when the handle names no allocated cell.
    std::uint8_t* cell(CellHandle h);
    const std::uint8_t* cell(CellHandle h) const;
    /// Current value of a cell (0.0 for an invalid handle).
    double cellValue(CellHandle h) const;
    /// Stores into a cell, rounded to the 48-bit real. False for an invalid handle; throws
    /// ddc::Real48Error when the value cannot be held.
    bool setCellValue(CellHandle h, double v);

    /// The cross-reference entry of a symbol by name (its first four characters, compared in
    /// upper case), searched in functions 1, 2, ... in order; nullptr when there is none.
    /// *function receives the number of the function whose list holds it.
    const CRefListType* findSymbol(std::string_view name, int* function = nullptr) const;
    CRefListType* findSymbol(std::string_view name, int* function = nullptr);
    /// The cross-reference entry whose Symbadr is the handle, searched in all functions in order.
    const CRefListType* findCell(CellHandle h, int* function = nullptr) const;

    /// Everything back to the empty program (no function, nothing allocated).
    void clear();

    // -- Table operations of the two-pass translation ---------------------------------------
    /// `SaveVerbList`: writes function n's temporary file in `dir` once, in its final form; the
    /// tables stay in memory. A file of that name from an earlier translation is written over
    /// (never cut to nothing first); nothing is synced, as the file is deleted when the tables are
    /// released. False (with a message in *error) when the file cannot be written.
    bool SaveVerbList(int n, const QString& dir, QString* error);
    /// `ReleaseSIMTabROM`: frees every table of every function, deletes the temporary files of
    /// functions 1..10 in `dir` (a failed deletion is ignored) and leaves the empty program
    /// (Regfktanz 0).
    void ReleaseSIMTabROM(const QString& dir);
};

/// Path of the temporary file of function n in `dir` (which ends with "/"): "rfkt" + n + ".tmp".
QString tempFilePath(const QString& dir, int n);
/// Deletes the temporary files of functions `from`..10 in `dir` (a failed deletion is ignored).
void removeTempFiles(const QString& dir, int from);
/// The bytes of function n's temporary file: ASO1Len twice, ASTO1Len, Reihe1Len (signed 16-bit),
/// initial and live working values, opcode sequence, saved symbol values, 500 resolved branches.
Bytes encodeTempFile(const VerbRecType& v);
/// Reads such bytes into the five tables of v. False when the lengths are negative or odd where
/// they must be even, do not add up to the size, or (when v's symbol tables are allocated) the
/// symbol-table length differs from v's.
bool decodeTempFile(const Bytes& data, VerbRecType& v);

} // namespace zeptor
