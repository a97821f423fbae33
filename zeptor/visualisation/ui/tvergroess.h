#pragma once
// "Normierung": the normalisation dialog of the time course (the visualisation's "&Norm" and the
// course viewer's). It edits the scale and the zero line of the visualisation's axis in place; its
// rules are NormDialogModel (zeptor/visualisation/normalisation.h).

#include "zeptor/visualisation/normalisation.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zeptor {

class Tvergroess : public QDialog {
    Q_OBJECT
public:
    Tvergroess(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld, QWidget* parent = nullptr);

    NormDialogModel& model() { return model_; }
    QGroupBox* rgrVergroess() const { return vergroess_; }
    QGroupBox* rgrAbszpos() const { return abszpos_; }
    QLineEdit* edtVergroess() const { return edtVergroess_; }
    QLineEdit* edtAbszpos() const { return edtAbszpos_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    /// Selects a magnification or abscissa item as a click on it would.
    void chooseMagnification(int item);
    void chooseAbscissa(int item);
    /// The dialog's full client height (`fFormHeight`) and the height when both choices are fixed.
    static constexpr int kFullHeight = 256;
    static int cutHeight();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void show(const NormDialogModel& m);
    void focusEdit(NormDialogModel::Focus f);

    NormDialogModel model_;
    QGroupBox* vergroess_ = nullptr;
    QGroupBox* abszpos_ = nullptr;
    QButtonGroup* vergrItems_ = nullptr;
    QButtonGroup* abszItems_ = nullptr;
    QLineEdit* edtVergroess_ = nullptr;
    QLineEdit* edtAbszpos_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool shownOnce_ = false;
};

/// `vergrinit`: the dialog, modal, on the axis (its zero line and scale); true in every case.
bool vergrinit(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld, QWidget* parent);

} // namespace zeptor
