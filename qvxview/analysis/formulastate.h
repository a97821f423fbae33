#pragma once
// The formula editor's working formula. The user builds a formula with buttons, never by typing
// it: up to 12 operands (curves, constants, functions of curves) of one picture slot joined by the
// four basic operators, brackets up to three levels deep with at most four groups per level, and
// a result that is a curve of the slot or a constant. The state lives for the whole program run;
// the editor window only mirrors it.
//
// Tables are kept 0-based; the accessors take the 1-based numbers that the formula's own
// bookkeeping (operand numbers, text positions, curve numbers, levels and groups) uses and
// stores. Formula text positions count characters from 1.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace qvxview {

constexpr int kMaxOperands = 12;
constexpr int kBracketLevels = 3;
constexpr int kGroupsPerLevel = 4;
constexpr int kStoredFormulaCount = 5;
/// The own curve number a constant operand carries.
constexpr std::uint8_t kConstantOperandCurve = 9;
/// The width of the curve list: curve names, and stored formulas.
constexpr int kListWidthCurves = 97;
constexpr int kListWidthFormulas = 423;
/// Capacities of the stored strings.
constexpr int kOperandTextCapacity = 20;
constexpr int kStoredFormulaTextCapacity = 100;

/// Operand codes (0: empty).
namespace OperandCode {
enum : std::uint8_t {
    Curve = 1,        // X
    Difference = 2,   // DIV[X]
    RunningSum = 3,   // INT[X]
    Percent = 4,      // X[P%]
    Position = 5,     // X[Pos.P]
    AtMaximum = 6,    // X{Max[R]}
    AtMinimum = 7,    // X{Min[R]}
    AtPercent = 8,    // X{R[P%]}
    Mean = 9,         // MW[X]
    Variance = 10,    // STREU[X]
    Maximum = 11,     // MAX[X]
    Minimum = 12,     // MIN[X]
    Constant = 13,    // the number
    Absolute = 14,    // ABS[X]
};
}

/// Kinds of a value.
constexpr std::uint8_t kKindConstant = 1;
constexpr std::uint8_t kKindCurve = 2;
/// ResultKind: no result chosen yet, a constant, a curve.
constexpr std::uint8_t kResultNone = 0;
constexpr std::uint8_t kResultConstant = 1;
constexpr std::uint8_t kResultCurve = 2;

/// The mode words of the editor.
namespace FormulaModes {
inline const QString Load = QStringLiteral("load");
inline const QString Save = QStringLiteral("save");
inline const QString Delete = QStringLiteral("delete");
inline const QString Bild = QStringLiteral("bild");
inline const QString Prozent = QStringLiteral("prozent");
inline const QString Wertbez = QStringLiteral("wertbez");
inline const QString Posinscr = QStringLiteral("posinscr");
inline const QString WertbezProz = QStringLiteral("wertbez_proz");
inline const QString Konst = QStringLiteral("konst");
inline const QString Exec = QStringLiteral("exec");
inline const QString Auto = QStringLiteral("auto");
inline const QString NoActivate = QStringLiteral("noactivate");
inline const QString Nix = QStringLiteral("nix");
inline const QString KonstGruppenop = QStringLiteral("konst_gruppenop");
inline const QString KurvGruppenop = QStringLiteral("kurv_gruppenop");
inline const QString Gruppenoperation = QStringLiteral("gruppenoperation");
inline const QString Ergebnis = QStringLiteral("ergebnis");
} // namespace FormulaModes

/// The help topic F1 opens in a mode (19 for every word without a topic of its own).
int helpContextOfMode(const QString& mode);
/// True in the two modes of a group formula with its second operand.
bool isGroupOperandMode(const QString& mode);

struct FormulaState {
    QString FormulaMode = FormulaModes::Nix;  // capacity 20
    std::uint8_t FormulaTargetSlot = 1;       // 1..8
    int OperandCount = 0;                     // 0..12
    std::array<QString, kMaxOperands> OperandTexts;        // without the trailing blank
    std::array<std::uint8_t, kMaxOperands> OperandCodes{};
    std::array<int, kMaxOperands> OperandTextPositions{};  // 1-based, in the formula text
    /// Own curve and reference curve per operand (1-based curve numbers, 0 none).
    std::array<std::array<std::uint8_t, 2>, kMaxOperands> OperandCurves{};
    std::array<std::uint8_t, kMaxOperands> OperandKinds{};
    std::uint8_t ResultKind = kResultNone;
    std::uint8_t ResultCurve = 0;
    int BracketDepth = 0;                     // 0..3
    /// Per level 1..3 and group 1..4: items directly inside, first operand inside (0 none).
    std::array<std::array<std::uint8_t, kGroupsPerLevel>, kBracketLevels> GroupSizes{};
    std::array<std::array<std::uint8_t, kGroupsPerLevel>, kBracketLevels> GroupStarts{};
    /// Per level: the group being filled (one more than the groups closed there), 1..5.
    std::array<std::uint8_t, kBracketLevels> GroupNumbers{1, 1, 1};
    QString ReferenceCurveName;               // capacity 8
    std::array<bool, 16> GroupSelection{};
    std::uint8_t GroupMemberCount = 0;
    std::array<QString, kStoredFormulaCount> StoredFormulaTexts;  // capacity 100
    int StoredFormulaCount = 0;
    std::array<bool, kStoredFormulaCount> SelectedFormulas{};

    // 1-based accessors; a number outside its table is a range error.
    QString& text(int j);
    const QString& text(int j) const;
    std::uint8_t& code(int j);
    std::uint8_t code(int j) const;
    int& position(int j);
    int position(int j) const;
    std::uint8_t& curve(int j);
    std::uint8_t curve(int j) const;
    std::uint8_t& reference(int j);
    std::uint8_t reference(int j) const;
    std::uint8_t& kind(int j);
    std::uint8_t kind(int j) const;
    std::uint8_t& groupSize(int level, int group);
    std::uint8_t groupSize(int level, int group) const;
    std::uint8_t& groupStart(int level, int group);
    std::uint8_t groupStart(int level, int group) const;
    std::uint8_t& groupNumber(int level);
    std::uint8_t groupNumber(int level) const;

    /// Empties operand j (text, code, kind, position, curves).
    void clearOperand(int j);
    /// Every operand entry, the group tables (numbers 1), depth, count, result and reference name;
    /// the group selection and the stored-formula list stay.
    void clearFormula();
};

// --- Operand texts ------------------------------------------------------------------------------

/// An operand text split at the sign marks the editor writes: a leading "-" (first operand) or
/// "(-" ... ")" around the whole text.
struct SignedText {
    bool negated = false;
    QString inner;
};
SignedText splitSign(const QString& text);

/// The text the functions "Dif" ... "ABS" put before the operand ("DIV[", "MW[" ...); empty for
/// the other codes.
QString functionPrefix(std::uint8_t code);

/// What an operand text holds, taken apart by its code: the own curve's name X (without sign
/// marks), the reference curve's name R, the number P, and how often the input curve is negated
/// (sign marks around the whole text and around X) as one flag. For a constant the inner text is
/// the number. Nothing when the text does not have the form of its code.
struct OperandParts {
    QString own;
    QString reference;
    int number = 0;
    bool negated = false;
    QString constantText;
};
std::optional<OperandParts> operandParts(std::uint8_t code, const QString& text);

/// The text of a typed constant: at most 7 significant digits and 6 decimals, trailing zeros and a
/// trailing point removed ("2.5", "100", "2.123457"); beyond 7 digits before the point the
/// general format ("1.234568E10").
QString constantText(long double value);

/// The formula line shows upper case: each character mapped on its own, so that positions stay.
QString upperFormulaText(const QString& text);

} // namespace qvxview
