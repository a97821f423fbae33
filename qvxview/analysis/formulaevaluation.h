#pragma once
// Evaluation of the formula editor's formula over the curves of its target slot.
//
// Every operand gets a value: a curve of N samples in extended precision (in real units, the
// stored value / 1000) or a constant held as a 48-bit real. Groups are evaluated from the
// innermost level out, each collapsing into one operand; inside a group and at the top level
// multiplication and division go before addition and subtraction, left to right. A zero divisor
// gives 0 (for a curve, at that sample). Constants combined with constants stay constants, rounded
// to 48 bits after every step; anything that meets a curve is a curve.
//
// The operators and signs come from the formula's structure, never from re-reading its text:
// operator k is the one character of "+-*/" between the end of operand k's text and the start
// of operand k+1's (their text positions and lengths), and a sign is the marks the editor writes
// around an operand text (a leading "-", or "(-" ... ")"). A curve named "T-1" or a constant
// typed as "-3" therefore adds no operator. Every sign mark negates the operand's input curve
// (for a constant: the number).
//
// N is the formula length; samples up to N take part even beyond the picture's SampleCount (they
// are 0 there).

#include "qvxview/analysis/formulastate.h"
#include "qvxview/curves/curvestore.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qvxview {

/// The value of an operand or of a part of the formula.
struct OperandValue {
    std::uint8_t Kind = kKindConstant;
    double Constant = 0;                 // held as 48-bit real
    std::vector<long double> Curve;      // samples 1..N at 0..N-1 (only for a curve)
};

/// ResultKind := constant, unless an operand is a curve (codes 1, 2, 3, 14); sets OperandKinds.
/// A group formula's result is a curve.
void DetermineResultKind(FormulaState& s);

/// The operators between operands 1..OperandCount taken from the structure of `formula` (the
/// formula line). A CommandError when an operand text does not stand at its position or no single
/// operator stands between two operands (a damaged stored formula).
std::vector<QChar> FormulaOperators(const FormulaState& s, const QString& formula);

/// The values of operands 1..OperandCount from `data` (the target slot's shown samples).
/// Throws CommandError for an operand text that does not have the form of its code or a position
/// beyond N; ArithmeticError (range) for a curve number outside 1..16.
std::vector<OperandValue> EvaluateOperands(const FormulaState& s, const SampleBlock& data, int n);

/// The formula's value from the operand values: groups level 3, 2, 1, then the top level. The
/// state is not changed (the group tables are collapsed on a copy).
OperandValue EvaluateExpression(const FormulaState& s, const QString& formula, std::vector<OperandValue> values, int n);

/// Operands, then expression.
OperandValue EvaluateFormula(const FormulaState& s, const QString& formula, const SampleBlock& data, int n);

/// A curve value as stored samples: value x 1000 truncated toward zero, for samples 1..n. Every
/// sample is checked before any is returned: beyond 32 bits it is a range error.
std::vector<std::int32_t> StoredSamples(const OperandValue& v, int n);

/// The text of a constant result: general format with up to 15 significant digits.
QString ConstantResultText(double value);

} // namespace qvxview
