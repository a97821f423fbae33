#pragma once
// TKorrelDlg, the correlation dialog "Korrelation": the user clicks the first and the second curve
// in the list, then the target curve in the list or types a new name into the formula line
// ("A mit B = X"). "Korrektur" starts again. OK needs a target name; Cancel always closes. Help
// topic 805. The rules live in CorrelationChoiceModel; the form shows its state and hands it the
// clicks and the typed characters (the formula line takes no other edits).
//
// Layout (client area 380 x 216): Label1 (bold, 13 pixels) along the top, ListBox1 at the left,
// OK, Cancel, Help and "Korrektur" beside it, Edit1 along the bottom.

#include "qvxview/analysis/correlationchoice.h"
#include "qvxview/curves/ui/curvehandovers.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qvxview::ui {

class TMainForm;

class TKorrelDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 805;

    /// FormActivate with the slot's curve names 1..CurveCount and the operation kind.
    TKorrelDlg(const QStringList& curveNames, int operationKind, QWidget* parent = nullptr);

    CorrelationChoiceModel& model() { return model_; }
    QListWidget* ListBox1() const { return list_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* Edit1() const { return edit1_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }
    QPushButton* korrektbtn() const { return korrekt_; }

    /// The choice after OK.
    CorrelationChoice choice() const;

    void ListBox1Click(int row);
    void korrektbtnClick();
    void OKBtnClick();
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void sync();

    CorrelationChoiceModel model_;
    QLabel* label1_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* korrekt_ = nullptr;
};

/// The correlation dialog for the window's slot, modal, owned by the main window.
std::optional<CorrelationChoice> runCorrelationDialog(TMainForm& main, Tgraf& window, int operationKind);
/// Installs it as the main window's correlation dialog.
void installCorrelationDialog(TMainForm& main);

} // namespace qvxview::ui
