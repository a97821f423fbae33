#pragma once
// The window shown while the archiver runs outside a dialog of its own: a line of text and
// "Abbrechen", which ends the archiver. It blocks input to the program's other windows without a
// nested event loop, so everything stays painted, and closes itself when the run ends.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ddc {

class ArchiverRunner;

class ArchiverWaitDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows the window for the run that `runner` has going (none: nothing is shown and the
    /// window deletes itself).
    static ArchiverWaitDialog* showFor(ArchiverRunner& runner, const QString& text, QWidget* parent);

    QPushButton* cancelButton() const { return cancel_; }
    QLabel* textLabel() const { return text_; }

protected:
    void reject() override;

private:
    ArchiverWaitDialog(ArchiverRunner& runner, const QString& text, QWidget* parent);
    ArchiverRunner& runner_;
    QLabel* text_;
    QPushButton* cancel_;
};

} // namespace ddc
