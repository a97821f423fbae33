/*
 * Computes the value of a formula, a curve or a constant, from its state, its text line and the
 * stored samples. EvaluateFormula first turns each operand into a value by its code;
 * EvaluateExpression then reads the operators out of the text and collapses the bracket groups,
 * innermost level first, until one flat sequence is left. Two values are joined by combine, on
 * 48-bit constants or sample by sample. The same n must go through all steps, because combine
 * indexes curves up to it. A text that does not fit the state ends in a CommandError, and
 * evaluation leaves the state unchanged.
 */
#include "qvxview/analysis/formulaevaluation.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/numerichelpers.h"

#include <cmath>

namespace qvxview {

namespace {

const QString kDamagedText = QStringLiteral("Die Formel ist beschädigt: ");

[[noreturn]] void damaged(const QString& why)
{
    throw CommandError(kDamagedText + why);
}

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// Rounding happens here, so a chain of constants is rounded after each step and its result can
// depend on the order of the steps.
OperandValue constantValue(long double v)
{
    OperandValue r;
    r.Kind = kKindConstant;
    r.Constant = ddc::roundToReal48(v);
    return r;
}

long double apply(long double a, QChar op, long double b)
{
    switch (op.unicode()) {
    case '+':
        return checked::add(a, b);
    case '-':
        return checked::sub(a, b);
    case '*':
        return checked::mul(a, b);
    default:
        // A zero divisor gives 0.
        return b == 0 ? 0.0L : checked::div(a, b);
    }
}

// One of the five element-wise operations: two constants give a constant, anything else a curve.
OperandValue combine(const OperandValue& a, QChar op, const OperandValue& b, int n)
{
    // Two constants take the checked path through apply, and the result's Curve stays empty. With
    // one curve, the constant side is repeated for each sample.
    if (a.Kind == kKindConstant && b.Kind == kKindConstant)
        return constantValue(apply(a.Constant, op, b.Constant));
    OperandValue r;
    r.Kind = kKindCurve;
    r.Curve.resize(static_cast<std::size_t>(n));
    const bool curveA = a.Kind == kKindCurve;
    const bool curveB = b.Kind == kKindCurve;
    const long double ca = a.Constant;
    const long double cb = b.Constant;
    // The samples are formed first and checked once: a product with 0 stays 0 for every finite
    // value, so the sum of them is not a number exactly when some sample is not finite.
    long double guard = 0;
    const char o = static_cast<char>(op.unicode());
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const long double x = curveA ? a.Curve[i] : ca;
        const long double y = curveB ? b.Curve[i] : cb;
        long double v;
        switch (o) {
        case '+':
            v = x + y;
            break;
        case '-':
            v = x - y;
            break;
        case '*':
            v = x * y;
            break;
        default:
            // The divisor is tested per sample, so one zero in a curve gives 0 at that place and
            // leaves the guard untouched.
            v = y == 0 ? 0.0L : x / y;
            break;
        }
        r.Curve[i] = v;
        guard += v * 0.0L;
    }
    // This second pass runs only after the guard has turned into NaN; it hands the samples one by
    // one to the check that reports the range error.
    if (std::isnan(guard))
        for (long double v : r.Curve)
            checked::result(v);
    return r;
}

// A sequence of `count` operands from position s (1-based), operator k of the sequence being
// ops[s + k - 2]: products and quotients are chained into work entries, which the sums and
// differences then join from left to right.
OperandValue evaluateSequence(const std::vector<OperandValue>& v, int s, int count, const std::vector<QChar>& ops, int n)
{
    // A single operand passes through unchanged, without a look at ops.
    if (count == 1)
        return v[static_cast<std::size_t>(s - 1)];
    std::vector<OperandValue> work;
    std::vector<QChar> workOps;
    // True while the last work entry already contains the left operand. For A+B*C-D the steps
    // store A, then B*C, then D, with + and - in workOps; without the flag C would be added again
    // as an entry of its own.
    bool chain = false;
    for (int k = 1; k <= count - 1; ++k) {
        // Example: with s = 3 and k = 1 this takes operands 3 and 4 (v[2], v[3]) and ops[2], the
        // operator between them.
        const OperandValue& left = v[static_cast<std::size_t>(s + k - 2)];
        const OperandValue& right = v[static_cast<std::size_t>(s + k - 1)];
        const QChar op = ops[static_cast<std::size_t>(s + k - 2)];
        if (op == QLatin1Char('*') || op == QLatin1Char('/')) {
            if (!chain)
                work.push_back(combine(left, op, right, n));
            else
                work.back() = combine(work.back(), op, right, n);
            chain = true;
        } else {
            workOps.push_back(op);
            if (!chain)
                work.push_back(left);
            // No later step would store the last operand after a sum or difference, so it is added
            // here. After a product it is already part of the chain.
            if (k == count - 1)
                work.push_back(right);
            chain = false;
        }
    }
    OperandValue r = work.front();
    for (std::size_t e = 1; e < work.size(); ++e)
        r = combine(r, workOps[e - 1], work[e], n);
    return r;
}

// The first index with the largest (smallest) value; later equal values do not replace it.
std::size_t extremeIndex(const std::vector<long double>& y, bool largest)
{
    std::size_t p = 0;
    for (std::size_t i = 1; i < y.size(); ++i)
        if (largest ? y[i] > y[p] : y[i] < y[p])
            p = i;
    return p;
}

std::vector<long double> curveInput(const SampleBlock& data, int curve, int n, bool negated)
{
    const int c = static_cast<int>(checked::index(curve, 1, kMaxCurves));
    // Called for its check alone: n sets how far the pointer below walks through the block.
    checked::index(n, 1, kMaxSamples);
    // Curve c of sample i lies at (i - 1) x 16 + (c - 1); both are checked above.
    const std::int32_t* p = data.data() + (c - 1);
    std::vector<long double> x(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < x.size(); ++i, p += kMaxCurves) {
        const long double v = static_cast<long double>(*p) / 1000.0L;
        // Subtracting from zero keeps a zero sample at +0, where a plain minus sign would give -0.
        x[i] = negated ? 0.0L - v : v;
    }
    return x;
}

OperandValue curveValue(std::vector<long double> x)
{
    OperandValue r;
    r.Kind = kKindCurve;
    r.Curve = std::move(x);
    return r;
}

// The text supplies the sign, the number P and a constant's digits, while the curves are taken
// from the curve numbers in the state, not from the names in the text.
OperandValue operandValue(const FormulaState& s, int j, const SampleBlock& data, int n)
{
    const std::uint8_t code = s.code(j);
    const auto parts = operandParts(code, s.text(j));
    if (!parts)
        damaged(QStringLiteral("Der Operand ") + s.text(j) + QStringLiteral(" ist unvollständig."));
    if (code == OperandCode::Constant) {
        double v = 0;
        if (!ddc::parseReal48(parts->constantText.toStdString(), v))
            damaged(QStringLiteral("Die Konstante ") + s.text(j) + QStringLiteral(" ist keine Zahl."));
        return constantValue(parts->negated ? 0.0L - static_cast<long double>(v) : static_cast<long double>(v));
    }
    // The sign goes onto the input before the function is applied. For samples 1 and 5, "-MAX[X]"
    // is the maximum of -1 and -5, so -1 and not -5; "-ABS[X]" equals "ABS[X]".
    std::vector<long double> x = curveInput(data, s.curve(j), n, parts->negated);
    const std::size_t N = x.size();
    switch (code) {
    case OperandCode::Curve:
        return curveValue(std::move(x));
    case OperandCode::Difference: {
        // The first and last entries stay 0, since a step needs a neighbour on both sides; fewer
        // than three samples give all zeros. Samples 1, 2, 4, 4, 5 give 0, 2, 2, 1, 0.
        std::vector<long double> d(N, 0.0L);
        for (std::size_t i = 1; i + 1 < N; ++i) {
            // A step onto a zero sample counts as no slope: 4 followed by 0 gives 0, not -4. The
            // zeros behind the picture's last sample therefore cause no jump.
            if (x[i + 1] == 0) {
                d[i] = 0;
                continue;
            }
            d[i] = checked::sub(x[i + 1], x[i]);
            // A flat step keeps the slope before it.
            if (d[i] == 0 && x[i] - x[i - 1] != 0)
                d[i] = d[i - 1];
        }
        return curveValue(std::move(d));
    }
    case OperandCode::RunningSum: {
        // The sum starts at 0 and leaves out the first sample: 5, 2, 3 gives 0, 2, 5.
        std::vector<long double> t(N, 0.0L);
        for (std::size_t i = 1; i < N; ++i)
            t[i] = checked::add(t[i - 1], x[i]);
        return curveValue(std::move(t));
    }
    case OperandCode::Absolute:
        for (long double& v : x)
            if (v < 0)
                v = 0.0L - v;
        return curveValue(std::move(x));
    case OperandCode::Percent: {
        // P percent of the largest sample: a maximum of 50 with P = 20 gives 10. The maximum is
        // rounded to 48 bits before it is scaled.
        const double m = ddc::roundToReal48(x[extremeIndex(x, true)]);
        return constantValue(static_cast<long double>(m) / 100.0L * static_cast<long double>(parts->number));
    }
    case OperandCode::Position: {
        // The text form also admits 0 and numbers beyond n, so both ends are tested before P is
        // used as an index.
        if (parts->number < 1 || parts->number > n)
            throw CommandError(QStringLiteral("Die Position ") + QString::number(parts->number) +
                               QStringLiteral(" liegt nicht zwischen 1 und ") + QString::number(n) + QLatin1Char('.'));
        return constantValue(x[static_cast<std::size_t>(parts->number - 1)]);
    }
    case OperandCode::AtMaximum:
    case OperandCode::AtMinimum: {
        // The reference curve is read without the sign, which belongs to the operand's own curve;
        // it decides where to read, not what is read.
        const std::vector<long double> y = curveInput(data, s.reference(j), n, false);
        return constantValue(x[extremeIndex(y, code == OperandCode::AtMaximum)]);
    }
    case OperandCode::AtPercent: {
        const std::vector<long double> y = curveInput(data, s.reference(j), n, false);
        const double m = ddc::roundToReal48(y[extremeIndex(y, true)]);
        const double t = ddc::roundToReal48(static_cast<long double>(m) / 100.0L * static_cast<long double>(parts->number));
        // Finds the reference sample nearest to the target t, the first one on a tie. For y = 0,
        // 4, 10, 6 and P = 50, t is 5; 4 and 6 are equally near, so the result is the second
        // sample of x.
        std::size_t p = 0;
        long double best = std::fabs(static_cast<long double>(t) - y[0]);
        for (std::size_t i = 1; i < N; ++i) {
            const long double dist = std::fabs(static_cast<long double>(t) - y[i]);
            if (dist < best) {
                best = dist;
                p = i;
            }
        }
        return constantValue(x[p]);
    }
    case OperandCode::Mean:
    case OperandCode::Variance: {
        // The running sums are rounded to 48 bits after each sample, so replacing them by one
        // extended-precision sum could change the last digits. The variance divides by n, not n -
        // 1: samples 1 and 3 have mean 2 and variance 1.
        double sum = 0;
        for (long double v : x)
            sum = ddc::roundToReal48(checked::add(static_cast<long double>(sum), v));
        const double mean = ddc::roundToReal48(static_cast<long double>(sum) / static_cast<long double>(n));
        if (code == OperandCode::Mean)
            return constantValue(mean);
        double q = 0;
        for (long double v : x) {
            const long double e = std::fabs(v - static_cast<long double>(mean));
            if (e != 0)
                q = ddc::roundToReal48(checked::add(static_cast<long double>(q),
                                                    static_cast<long double>(RaiseToPower(static_cast<double>(e), 2.0))));
        }
        return constantValue(static_cast<long double>(q) / static_cast<long double>(n));
    }
    case OperandCode::Maximum:
    case OperandCode::Minimum:
        return constantValue(x[extremeIndex(x, code == OperandCode::Maximum)]);
    default:
        damaged(QStringLiteral("Der Operand ") + s.text(j) + QStringLiteral(" hat keinen gültigen Code."));
    }
}

} // namespace

// Decides by the operand codes alone, so it can run before any value is computed. A formula
// without operands counts as a constant.
void DetermineResultKind(FormulaState& s)
{
    s.ResultKind = kResultConstant;
    for (int j = 1; j <= s.OperandCount; ++j) {
        const std::uint8_t c = s.code(j);
        if (c == OperandCode::Curve || c == OperandCode::Difference || c == OperandCode::RunningSum ||
            c == OperandCode::Absolute) {
            s.kind(j) = kKindCurve;
            s.ResultKind = kResultCurve;
        } else {
            s.kind(j) = kKindConstant;
        }
    }
    // This must follow the loop, which would otherwise set the kind of operand 1 back by its code.
    // It applies even when no operand is entered yet.
    if (isGroupOperandMode(s.FormulaMode)) {
        s.kind(1) = kKindCurve;
        s.ResultKind = kResultCurve;
    }
}

std::vector<QChar> FormulaOperators(const FormulaState& s, const QString& formula)
{
    const QString upper = upperFormulaText(formula);
    // Confirms that operand j stands at its recorded position. Both sides are compared in upper
    // case because the formula line is shown that way, and a position of 0, as in a cleared
    // operand, is refused.
    auto check = [&](int j) {
        const int p = s.position(j);
        const QString t = upperFormulaText(s.text(j));
        if (p < 1 || t.isEmpty() || upper.mid(p - 1, t.size()) != t)
            damaged(QStringLiteral("Der Operand ") + s.text(j) + QStringLiteral(" steht nicht an seiner Stelle im Formeltext."));
        return p + static_cast<int>(t.size());   // the first position behind the operand
    };
    std::vector<QChar> ops;
    if (s.OperandCount < 1)
        return ops;
    int behind = check(1);
    for (int k = 1; k < s.OperandCount; ++k) {
        const int next = s.position(k + 1);
        QChar found;
        int count = 0;
        // Only the gap between two operand texts is searched, so the minus in a name or in a sign
        // mark is not counted, and brackets or blanks are passed over. The next position is not
        // yet confirmed here, hence the second limit at the end of the text.
        for (int p = behind; p < next && p <= upper.size(); ++p)
            if (isOperator(upper[p - 1])) {
                found = upper[p - 1];
                ++count;
            }
        // Overlapping operands leave an empty gap and fail here too, as do two operators in one
        // gap.
        if (count != 1)
            damaged(QStringLiteral("Zwischen den Operanden ") + s.text(k) + QStringLiteral(" und ") + s.text(k + 1) +
                    QStringLiteral(" steht kein Rechenzeichen."));
        ops.push_back(found);
        behind = check(k + 1);
    }
    return ops;
}

std::vector<OperandValue> EvaluateOperands(const FormulaState& s, const SampleBlock& data, int n)
{
    checked::index(n, 1, kMaxSamples);
    checked::index(s.OperandCount, 1, kMaxOperands);
    std::vector<OperandValue> values;
    values.reserve(static_cast<std::size_t>(s.OperandCount));
    for (int j = 1; j <= s.OperandCount; ++j)
        values.push_back(operandValue(s, j, data, n));
    return values;
}

OperandValue EvaluateExpression(const FormulaState& s, const QString& formula, std::vector<OperandValue> values, int n)
{
    // From here on ops[i] joins values[i] and values[i + 1]; each collapse below has to keep that
    // pairing.
    std::vector<QChar> ops = FormulaOperators(s, formula);
    int count = s.OperandCount;
    auto starts = s.GroupStarts;
    for (int level = kBracketLevels; level >= 1; --level) {
        // The stored number is that of the group being filled, so 3 means two closed groups and 5
        // means all four.
        const int groups = static_cast<int>(checked::index(s.groupNumber(level), 1, kGroupsPerLevel + 1)) - 1;
        for (int g = 1; g <= groups; ++g) {
            const int size = s.groupSize(level, g);
            if (size == 0)
                continue;
            // Read from the local copy, because earlier collapses may have shifted the start; the
            // state still holds the original operand number. The size counts inner groups as one
            // item, which holds once the deeper levels are done.
            const int start = starts[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(g - 1)];
            checked::index(start, 1, count);
            checked::index(start + size - 1, start, count);
            values[static_cast<std::size_t>(start - 1)] = evaluateSequence(values, start, size, ops, n);
            // The operands and operators behind the group move up to it.
            values.erase(values.begin() + start, values.begin() + start + size - 1);
            // In A*(B+C)-D the group has start 2 and size 2: B+C replaces B, C is erased, and the
            // + at ops[1] goes with it, leaving * and - for three values.
            ops.erase(ops.begin() + (start - 1), ops.begin() + (start - 1) + (size - 1));
            // Deeper levels are finished and need no update. In (A+B)*(C+D) the second group's
            // start moves from 3 to 2; a group that begins at the same operand keeps its start.
            for (int l = 1; l <= level; ++l)
                for (std::uint8_t& st : starts[static_cast<std::size_t>(l - 1)])
                    if (st > start)
                        st = static_cast<std::uint8_t>(st - (size - 1));
            count -= size - 1;
        }
    }
    return evaluateSequence(values, 1, count, ops, n);
}

OperandValue EvaluateFormula(const FormulaState& s, const QString& formula, const SampleBlock& data, int n)
{
    return EvaluateExpression(s, formula, EvaluateOperands(s, data, n), n);
}

std::vector<std::int32_t> StoredSamples(const OperandValue& v, int n)
{
    std::vector<std::int32_t> out(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A constant fills all n samples with the same number; a curve must hold at least n
        // samples.
        const long double x = v.Kind == kKindCurve ? v.Curve[i] : static_cast<long double>(v.Constant);
        out[i] = checked::narrow<std::int32_t>(checked::trunc(checked::mul(x, 1000.0L)));
    }
    return out;
}

QString ConstantResultText(double value)
{
    return ddc::FloatToStrF(value, ddc::FloatFormat::General, 15, 0);
}

} // namespace qvxview
