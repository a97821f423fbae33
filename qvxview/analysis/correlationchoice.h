#pragma once
// The choice the correlation dialog collects, in three steps: the first curve, the second curve,
// then the curve that receives the result, either picked from the list or typed as a new name of
// at most 5 upper-case letters. The dialog shows this model: the prompt and description line
// (Label1), the formula line (Edit1, "A mit B = X") with its caret at the end, the list selection.
//
// A slot holds at most 16 curves: with 16 the formula line is read-only and typing says so, while
// an existing curve can still be picked as the target. Typing before both curves are chosen does
// nothing.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qvxview {

inline const QString kCorrelationFullText = QStringLiteral("Es sind bereits 16 Kurven geladen.");
constexpr int kCorrelationNameCapacity = 5;
/// The operation kind that makes the dialog describe a correlation.
constexpr int kOperationKindCorrelation = 5;

class CorrelationChoiceModel {
public:
    /// FormActivate: the slot's curve names 1..CurveCount, the operation kind (5: correlation).
    void activate(const QStringList& curveNames, int operationKind);
    /// "Korrektur": everything chosen so far goes.
    void reset();
    /// A click on list entry `row` (0-based).
    void clickEntry(int row);
    /// A character typed into the formula line; Backspace (8) takes the last typed one back.
    /// Returns the message to show, if any (the line is read-only with 16 curves).
    std::optional<QString> typeCharacter(QChar c);
    /// The close query: OK closes only with a target name, Cancel always.
    bool canClose(bool ok) const;
    /// FormClose: the list is emptied.
    void close();

    // --- What the dialog shows ------------------------------------------------------------------
    const QStringList& listEntries() const { return list_; }
    const QString& prompt() const { return prompt_; }          // Label1
    const QString& formulaLine() const { return line_; }       // Edit1
    bool lineReadOnly() const { return readOnly_; }
    /// The list row to show selected, -1 for none.
    int selectedRow() const { return selected_; }
    /// The formula line takes the focus with its caret at the end (after a step that asks it).
    bool lineWantsFocus() const { return lineFocus_; }

    // --- The results ----------------------------------------------------------------------------
    int step() const { return step_; }
    std::uint8_t first() const { return first_; }
    std::uint8_t second() const { return second_; }
    /// 1-based position of an existing curve chosen as the target; 0: a new curve.
    std::uint8_t targetPosition() const { return target_; }
    const QString& targetName() const { return name_; }

private:
    QString entry(int position) const;
    QString basePrefix() const;
    void describe();

    QStringList list_;
    int operationKind_ = 5;
    QString verb_;
    QString joiner_;
    bool readOnly_ = false;
    QString prompt_;
    QString line_;
    QString typed_;
    int selected_ = -1;
    bool lineFocus_ = false;
    int step_ = 0;
    std::uint8_t first_ = 0;
    std::uint8_t second_ = 0;
    std::uint8_t target_ = 0;
    QString name_;
};

} // namespace qvxview
