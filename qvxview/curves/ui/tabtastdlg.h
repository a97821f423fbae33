#pragma once
// The small dialog "Abtastzeit" that asks for one real number: the sample time of a text export,
// or, with caption and prompt replaced by its caller, the constant of an addition or
// multiplication. The number is read with the point as decimal separator; a text that is no
// number keeps the dialog open with the text selected. The entered number keeps its value from
// one use to the next.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qvxview {
class CurveStore;
}

namespace qvxview::ui {

class Tabtastdlg : public QDialog {
    Q_OBJECT
public:
    Tabtastdlg(const CurveStore& store, QWidget* parent = nullptr);

    /// The number entered at the last OK.
    static long double enteredNumber();
    static void setEnteredNumber(long double v);

    void setPrompt(const QString& text);
    void setHelpContext(int context) { helpContext_ = context; }

    QLabel* Label1() const { return label1_; }
    QLineEdit* Edit1() const { return edit1_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }

    /// Fills the field from the slot's sample time in the export mode; gives it the focus.
    void FormActivate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const CurveStore& store_;
    QLabel* label1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    int helpContext_ = 0;
};

} // namespace qvxview::ui
