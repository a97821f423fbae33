/*
 * Holds the state of the correlation dialog as a small step machine. activate loads the curve
 * names and resets; two clicks then choose the operands, and a third click or typed text names the
 * target. Each action rebuilds the prompt and formula line, which the dialog reads back together
 * with the chosen positions and name.
 */
#include "qvxview/analysis/correlationchoice.h"

#include "qvxview/curves/curvestore.h"

namespace qvxview {

void CorrelationChoiceModel::activate(const QStringList& curveNames, int operationKind)
{
    operationKind_ = operationKind;
    readOnly_ = curveNames.size() >= kMaxCurves;
    list_ = curveNames;
    // Must be set before reset(), which builds the first prompt from it.
    verb_ = QStringLiteral("korrelieren");
    joiner_ = QStringLiteral(" mit ");
    reset();
}

void CorrelationChoiceModel::reset()
{
    line_.clear();
    typed_.clear();
    step_ = 0;
    first_ = second_ = target_ = 0;
    name_.clear();
    selected_ = -1;
    lineFocus_ = false;
    prompt_ = QStringLiteral("Kurven ") + verb_ + QStringLiteral(" : Kurve 1");
}

QString CorrelationChoiceModel::entry(int position) const
{
    // Positions count from 1, so the unset value 0 yields an empty string.
    return position >= 1 && position <= list_.size() ? list_[position - 1] : QString();
}

QString CorrelationChoiceModel::basePrefix() const
{
    return entry(first_) + joiner_ + entry(second_) + QStringLiteral(" = ");
}

void CorrelationChoiceModel::describe()
{
    if (first_ == second_)
        prompt_ = QStringLiteral("Autokorrelation von ") + entry(second_);
    else
        prompt_ = QStringLiteral("Kreuzkorrelation von ") + entry(first_) + joiner_ + entry(second_);
}

void CorrelationChoiceModel::clickEntry(int row)
{
    if (row < 0 || row >= list_.size())
        return;
    const QString x = list_[row];
    const auto position = static_cast<std::uint8_t>(row + 1);
    selected_ = row;
    // A target is already set: only that part is dropped, both operands stay, and the click below
    // appends the new name to a fresh prefix.
    if (!name_.isEmpty()) {
        line_ = basePrefix();
        name_.clear();
        typed_.clear();
        target_ = 0;
    }
    switch (step_) {
    case 0:
        prompt_ = QStringLiteral("Kurven ") + verb_ + QStringLiteral(" : Kurve 2");
        line_ = x + joiner_;
        first_ = position;
        step_ = 1;
        break;
    case 1:
        prompt_ = QStringLiteral("Kurven ") + verb_ + QStringLiteral(" : Zielkurve");
        line_ += x + QStringLiteral(" = ");
        second_ = position;
        lineFocus_ = true;
        step_ = 2;
        break;
    default:
        // The dialog stays in this step: a further click replaces the target.
        name_ = x.left(kCorrelationNameCapacity);
        target_ = position;
        describe();
        line_ += x;
        lineFocus_ = true;
        break;
    }
}

std::optional<QString> CorrelationChoiceModel::typeCharacter(QChar c)
{
    if (readOnly_)
        return kCorrelationFullText;
    if (step_ < 2)
        return std::nullopt; // both curves first
    // Tested separately because the control character 8 is not printable and would be refused
    // below.
    const bool backspace = c == QChar(8);
    if (!backspace && !c.isPrint())
        return std::nullopt;
    if (target_ != 0 && !name_.isEmpty()) {
        // A typed name replaces the target picked from the list: it becomes a new curve.
        target_ = 0;
        name_.clear();
        typed_.clear();
        line_ = basePrefix();
    }
    if (backspace)
        typed_.chop(1);
    else
        typed_ += c;
    typed_ = typed_.toUpper();
    // typed_ keeps the full text and only the name is cut: "KURVE12" stays visible in the line
    // while the name is "KURVE", so Backspace first removes the surplus.
    name_ = typed_.left(kCorrelationNameCapacity);
    line_ = basePrefix() + typed_;
    lineFocus_ = true;
    if (operationKind_ == kOperationKindCorrelation)
        describe();
    return std::nullopt;
}

bool CorrelationChoiceModel::canClose(bool ok) const
{
    return !ok || !name_.isEmpty();
}

void CorrelationChoiceModel::close()
{
    // Only the list goes; the chosen positions and the name remain readable after closing.
    list_.clear();
}

} // namespace qvxview
