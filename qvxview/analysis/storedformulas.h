#pragma once
// The five stored formulas of a picture, kept in its settings file (".jyr", one record of 20398
// bytes shared by all pictures of a recording) at bytes 18216..20365, 430 bytes each:
//
//     0  101       text, string of capacity 100 (a constant result stands as "KONSTANTE")
//   101    1       result curve
//   102    1       operand count (0: the entry is empty)
//   103  12 x 21   operand texts 1..12, strings of capacity 20
//   355   12       operand codes
//   367   12       text positions
//   379  12 x 2    own curve, reference curve per operand
//   403   12       group sizes: level 1 groups 1..4, level 2, level 3
//   415   12       group starts, same order
//   427    3       group numbers of levels 1..3
//
// A string is a length byte and its characters (Windows-1252); the bytes behind its length are
// never cleared. Entries in use lie contiguous from entry 1. Every change reads the whole file,
// changes the entries in memory and writes the file back whole through a temporary file: the
// bytes outside the entries stay as they were.

#include "qvxview/analysis/formulastate.h"
#include "qvxview/curves/curvestore.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qvxview {

namespace FormulaSlotLayout {
constexpr std::size_t Size = 430;
constexpr std::size_t Text = 0;
constexpr std::size_t ResultCurve = 101;
constexpr std::size_t OperandCount = 102;
constexpr std::size_t OperandTexts = 103;
constexpr std::size_t OperandTextSize = 21;
constexpr std::size_t OperandCodes = 355;
constexpr std::size_t TextPositions = 367;
constexpr std::size_t OperandCurves = 379;
constexpr std::size_t GroupSizes = 403;
constexpr std::size_t GroupStarts = 415;
constexpr std::size_t GroupNumbers = 427;
} // namespace FormulaSlotLayout

/// The result name that marks a constant result in a stored text.
inline const QString kConstantResultName = QStringLiteral("KONSTANTE");

/// One stored formula as its 430 bytes hold it.
struct FormulaSlot {
    QString Text;
    std::uint8_t ResultCurve = 0;
    std::uint8_t OperandCount = 0;
    std::array<QString, kMaxOperands> OperandTexts;
    std::array<std::uint8_t, kMaxOperands> OperandCodes{};
    std::array<std::uint8_t, kMaxOperands> TextPositions{};
    std::array<std::array<std::uint8_t, 2>, kMaxOperands> OperandCurves{};
    std::array<std::array<std::uint8_t, kGroupsPerLevel>, kBracketLevels> GroupSizes{};
    std::array<std::array<std::uint8_t, kGroupsPerLevel>, kBracketLevels> GroupStarts{};
    std::array<std::uint8_t, kBracketLevels> GroupNumbers{};

    bool empty() const { return OperandCount == 0; }
};

FormulaSlot decodeFormulaSlot(const std::uint8_t* p);
/// Writes every field; of a string only its length byte and characters (cut to the capacity).
void encodeFormulaSlot(const FormulaSlot& f, std::uint8_t* p);
/// The emptied entry of "CA": every length byte and every other field 0.
void clearFormulaSlotBytes(std::uint8_t* p);

/// The entry of the state's formula with the given text.
FormulaSlot formulaSlotOf(const FormulaState& s, const QString& text);
/// Loads an entry into the state: depth 0, result curve, operands 1..count (text, code, position,
/// curves), every group table. A CommandError when the entry cannot be a formula the editor
/// built (count, codes, positions, group tables out of their ranges); the state is then unchanged.
void loadFormulaSlot(const FormulaSlot& f, FormulaState& s);

/// The settings file of a picture slot, as it exists on disk (found without regard to case).
QString formulaFileOf(const PictureSlot& slot);

/// The five entries of a settings file. A CommandError when the file cannot be read or is shorter
/// than a record.
std::array<FormulaSlot, kStoredFormulaCount> readFormulaFile(const QString& path);

/// Reads the file, lets `change` work on the 5 x 430 bytes of the entries and writes the file back
/// whole. A CommandError when it cannot be read, is too short, or cannot be written (then it
/// stays as it was).
void changeFormulaFile(const QString& path, const std::function<void(std::uint8_t* entries)>& change);

} // namespace qvxview
