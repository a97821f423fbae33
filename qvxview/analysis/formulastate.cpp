/*
 * Keeps the editor's working formula and takes operand texts apart. The accessors turn 1-based
 * numbers into checked table entries, and the clearing methods use them to reset operands.
 * Independently of the state, operandParts splits a text by its code, with splitSign for the sign
 * marks, functionPrefix for the leading word and digitsValue for the number. A text of the wrong
 * form gives an empty result instead of an exception, so the caller chooses the error.
 */
#include "qvxview/analysis/formulastate.h"

#include "common/numformat.h"
#include "qvxview/curves/checked.h"

namespace qvxview {

namespace {

std::size_t op(int j)
{
    return static_cast<std::size_t>(checked::index(j, 1, kMaxOperands) - 1);
}

std::size_t lv(int level)
{
    return static_cast<std::size_t>(checked::index(level, 1, kBracketLevels) - 1);
}

// The range ends at 4, while a level's group number reaches 5 once all four groups are closed;
// that number is then no valid group here.
std::size_t gr(int group)
{
    return static_cast<std::size_t>(checked::index(group, 1, kGroupsPerLevel) - 1);
}

// The integer of a stored operand text (digits only).
std::optional<int> digitsValue(const QString& t)
{
    // Six digits keep the value at 999999 or less, so the int cannot overflow. Signs, blanks and
    // an empty text are refused as well.
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    int v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

int helpContextOfMode(const QString& mode)
{
    using namespace FormulaModes;
    if (mode == Load)
        return 906;
    if (mode == Save)
        return 905;
    if (mode == Delete)
        return 907;
    if (mode == Bild)
        return 908;
    if (mode == Prozent || mode == Wertbez || mode == Posinscr || mode == WertbezProz || mode == Konst)
        return 903;
    return 19;
}

bool isGroupOperandMode(const QString& mode)
{
    return mode == FormulaModes::KonstGruppenop || mode == FormulaModes::KurvGruppenop;
}

// The writable forms return references into the tables, so callers assign through them; the const
// forms return copies, except for the text.
QString& FormulaState::text(int j) { return OperandTexts[op(j)]; }
const QString& FormulaState::text(int j) const { return OperandTexts[op(j)]; }
std::uint8_t& FormulaState::code(int j) { return OperandCodes[op(j)]; }
std::uint8_t FormulaState::code(int j) const { return OperandCodes[op(j)]; }
int& FormulaState::position(int j) { return OperandTextPositions[op(j)]; }
int FormulaState::position(int j) const { return OperandTextPositions[op(j)]; }
// Both curve numbers of an operand share one table entry: index 0 is its own curve, index 1 the
// reference curve.
std::uint8_t& FormulaState::curve(int j) { return OperandCurves[op(j)][0]; }
std::uint8_t FormulaState::curve(int j) const { return OperandCurves[op(j)][0]; }
std::uint8_t& FormulaState::reference(int j) { return OperandCurves[op(j)][1]; }
std::uint8_t FormulaState::reference(int j) const { return OperandCurves[op(j)][1]; }
std::uint8_t& FormulaState::kind(int j) { return OperandKinds[op(j)]; }
std::uint8_t FormulaState::kind(int j) const { return OperandKinds[op(j)]; }
std::uint8_t& FormulaState::groupSize(int level, int group) { return GroupSizes[lv(level)][gr(group)]; }
std::uint8_t FormulaState::groupSize(int level, int group) const { return GroupSizes[lv(level)][gr(group)]; }
std::uint8_t& FormulaState::groupStart(int level, int group) { return GroupStarts[lv(level)][gr(group)]; }
std::uint8_t FormulaState::groupStart(int level, int group) const { return GroupStarts[lv(level)][gr(group)]; }
std::uint8_t& FormulaState::groupNumber(int level) { return GroupNumbers[lv(level)]; }
std::uint8_t FormulaState::groupNumber(int level) const { return GroupNumbers[lv(level)]; }

// Later operands do not move up and OperandCount stays as it is; a caller that removes an operand
// has to see to both. A bad j fails at the first access, before anything is changed.
void FormulaState::clearOperand(int j)
{
    text(j).clear();
    code(j) = 0;
    kind(j) = 0;
    position(j) = 0;
    curve(j) = 0;
    reference(j) = 0;
}

void FormulaState::clearFormula()
{
    for (int j = 1; j <= kMaxOperands; ++j)
        clearOperand(j);
    for (auto& level : GroupSizes)
        level.fill(0);
    for (auto& level : GroupStarts)
        level.fill(0);
    // The first group is the one being filled, so an empty level has number 1; a 0 would fail the
    // range check in EvaluateExpression.
    GroupNumbers.fill(1);
    BracketDepth = 0;
    OperandCount = 0;
    ResultKind = kResultNone;
    ResultCurve = 0;
    ReferenceCurveName.clear();
}

SignedText splitSign(const QString& text)
{
    // Takes off one mark only: "(-T)" gives "T" and "-T" gives "T", but "--T" leaves "-T". The
    // minimum length lets "(-)" through with an empty inner text, which callers must handle.
    if (text.size() >= 3 && text.startsWith(QLatin1String("(-")) && text.endsWith(QLatin1Char(')')))
        return {true, text.mid(2, text.size() - 3)};
    if (text.size() >= 2 && text.startsWith(QLatin1Char('-')))
        return {true, text.mid(1)};
    return {false, text};
}

QString functionPrefix(std::uint8_t code)
{
    switch (code) {
    case OperandCode::Absolute:
        return QStringLiteral("ABS[");
    case OperandCode::Mean:
        return QStringLiteral("MW[");
    case OperandCode::RunningSum:
        return QStringLiteral("INT[");
    case OperandCode::Difference:
        return QStringLiteral("DIV[");
    case OperandCode::Variance:
        return QStringLiteral("STREU[");
    case OperandCode::Maximum:
        return QStringLiteral("MAX[");
    case OperandCode::Minimum:
        return QStringLiteral("MIN[");
    default:
        return QString();
    }
}

std::optional<OperandParts> operandParts(std::uint8_t code, const QString& text)
{
    const SignedText outer = splitSign(text);
    const QString& in = outer.inner;
    OperandParts p;
    // X with its own sign marks; the marks of X and of the whole text each negate the input.
    auto takeOwn = [&](const QString& x) {
        const SignedText s = splitSign(x);
        p.own = s.inner;
        // Two marks cancel each other: in "-MW[-T]" both are set, so the input is not negated.
        p.negated = outer.negated != s.negated;
        return !p.own.isEmpty();
    };
    switch (code) {
    // The name is not split a second time, so a further leading minus would stay part of it.
    case OperandCode::Curve:
        p.own = in;
        p.negated = outer.negated;
        return p.own.isEmpty() ? std::nullopt : std::optional(p);
    // The text is not tested for being a number here; operandValue does that when it parses it.
    case OperandCode::Constant:
        p.constantText = in;
        p.negated = outer.negated;
        return p;
    case OperandCode::Difference:
    case OperandCode::RunningSum:
    case OperandCode::Mean:
    case OperandCode::Variance:
    case OperandCode::Maximum:
    case OperandCode::Minimum:
    case OperandCode::Absolute: {
        const QString prefix = functionPrefix(code);
        // The added 2 stands for the closing bracket and at least one character of a name:
        // "ABS[T]" has six characters with a prefix of four.
        if (!in.startsWith(prefix) || !in.endsWith(QLatin1Char(']')) || in.size() < prefix.size() + 2)
            return std::nullopt;
        if (!takeOwn(in.mid(prefix.size(), in.size() - prefix.size() - 1)))
            return std::nullopt;
        return p;
    }
    case OperandCode::Percent: {
        // The last bracket is searched because a curve name may contain one itself; k below 1
        // means no bracket or no name before it. In "T[50%]" k is 1 and the two characters from
        // index 2 are the number.
        const qsizetype k = in.lastIndexOf(QLatin1Char('['));
        if (k < 1 || !in.endsWith(QLatin1String("%]")))
            return std::nullopt;
        const auto n = digitsValue(in.mid(k + 1, in.size() - k - 3));
        if (!n || !takeOwn(in.left(k)))
            return std::nullopt;
        p.number = *n;
        return p;
    }
    case OperandCode::Position: {
        const qsizetype k = in.lastIndexOf(QLatin1String("[Pos."));
        if (k < 1 || !in.endsWith(QLatin1Char(']')))
            return std::nullopt;
        // The mark "[Pos." has five characters, so "T[Pos.12]" gives 12. Whether the position lies
        // within the curve is left to operandValue.
        const auto n = digitsValue(in.mid(k + 5, in.size() - k - 6));
        if (!n || !takeOwn(in.left(k)))
            return std::nullopt;
        p.number = *n;
        return p;
    }
    case OperandCode::AtMaximum:
    case OperandCode::AtMinimum: {
        const QString mark = code == OperandCode::AtMaximum ? QStringLiteral("{Max[") : QStringLiteral("{Min[");
        const qsizetype k = in.lastIndexOf(mark);
        if (k < 1 || !in.endsWith(QLatin1String("]}")))
            return std::nullopt;
        // Both marks are five characters long, so one offset serves maximum and minimum:
        // "T{Max[R]}" gives R. The reference keeps its text as it stands, with no sign split off.
        p.reference = in.mid(k + 5, in.size() - k - 7);
        if (p.reference.isEmpty() || !takeOwn(in.left(k)))
            return std::nullopt;
        return p;
    }
    case OperandCode::AtPercent: {
        const qsizetype k = in.lastIndexOf(QLatin1Char('{'));
        if (k < 1 || !in.endsWith(QLatin1String("%]}")))
            return std::nullopt;
        // The part behind the brace is searched on its own, so a bracket in the own curve's name
        // cannot be mistaken for that of the percentage. "T{R[50%]}" leaves "R[50%]}", which gives
        // R and 50.
        const QString rest = in.mid(k + 1);
        const qsizetype b = rest.lastIndexOf(QLatin1Char('['));
        if (b < 1)
            return std::nullopt;
        p.reference = rest.left(b);
        const auto n = digitsValue(rest.mid(b + 1, rest.size() - b - 4));
        if (!n || !takeOwn(in.left(k)))
            return std::nullopt;
        p.number = *n;
        return p;
    }
    default:
        return std::nullopt;
    }
}

QString constantText(long double value)
{
    QString s = ddc::FloatToStrF(value, ddc::FloatFormat::Fixed, 7, 6);
    // Text with an exponent must leave before the zeros are cut, or an exponent of 10 would shrink
    // to 1.
    if (s.contains(QLatin1Char('E')))
        return ddc::FloatToStrF(value, ddc::FloatFormat::General, 7, 0);
    // At most the six decimals are cut, and the point stops the loop before the whole part:
    // "100.000000" becomes "100." and then "100".
    for (int i = 0; i < 6 && s.endsWith(QLatin1Char('0')); ++i)
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString upperFormulaText(const QString& text)
{
    QString out = text;
    // QString::toUpper can lengthen a text, as with "ß" to "SS"; mapping single characters keeps
    // the length, on which the positions compared in FormulaOperators depend.
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

} // namespace qvxview
