#pragma once
// The transfer-function dialog "Geschätzte Übertragungsfunktion" (form uefktdlg): the estimated
// G(p) as numerator over denominator, three parameter rows with edit fields and spin buttons,
// "Korrektur", OK, Cancel, "Speichern" and the hints line in red. The rules live in
// TransferFunctionModel. Every way out but OK drops the model curve, as Cancel does.

#include "common/ui/spinbutton.h"
#include "qvxview/analysis/transferfunction.h"

#include <QDialog>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qvxview::ui {

using ddc::SpinButton;

class Tuefktdlg : public QDialog {
    Q_OBJECT
public:
    Tuefktdlg(ModelIdentification& id, QWidget* parent = nullptr);

    TransferFunctionModel& model() { return model_; }

    QLabel* Label(int n) const; // 1..9
    QLineEdit* Edit(int row) const; // 1..3
    SpinButton* Spin(int row) const;
    QFrame* Shape1() const { return shape1_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }
    QPushButton* korrektbtn() const { return correct_; }
    QPushButton* storebtn() const { return store_; }

    void FormActivate();
    void korrektbtnClick();
    void OKBtnClick();
    void storebtnClick();
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync();
    void take();

    TransferFunctionModel model_;
    QLabel* labels_[10] = {};
    QLineEdit* edits_[4] = {};
    SpinButton* spins_[4] = {};
    QFrame* shape1_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* correct_ = nullptr;
    QPushButton* store_ = nullptr;
    bool activated_ = false;
    bool closing_ = false;
};

} // namespace qvxview::ui
