#pragma once
// The options dialog "Optionen für Modellschätzung" (form optionsdlg): on a notebook headed
// "Einstellungen vornehmen für:" the method (page "Allgemein"), the overshoot tolerance
// ("Aperiodisch"), the three formulas of the periodic estimate ("Periodisch") and the dead-time
// limit of the stepwise approximation ("schrittweise Annäherung"). The rules live in
// OptionsDialogModel; OK writes the seven settings back, Cancel nothing.

#include "qvxview/analysis/modeldialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ddc {
class TSpinEditNew;
}

namespace qvxview::ui {

class Toptionsdlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFrameHeight = 30;
    static constexpr int kClientWidth = 562;

    Toptionsdlg(ModelSettings& settings, QWidget* parent = nullptr);

    OptionsDialogModel& model() { return model_; }

    QTabWidget* TabbedNotebook1() const { return notebook_; }
    QRadioButton* RadioButton(int n) const; // 1..8
    QCheckBox* CheckBox1() const { return checkBox1_; }
    QCheckBox* cbxTotzeitBegr() const { return limit_; }
    ddc::TSpinEditNew* speMaxTt() const { return spin_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* defaultbtn() const { return default_; }
    QPushButton* HelpBtn() const { return help_; }

    void FormActivate();
    void OKBtnClick();
    void defaultbtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void sync();
    void take();

    OptionsDialogModel model_;
    QTabWidget* notebook_ = nullptr;
    QRadioButton* radio_[9] = {};
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* limit_ = nullptr;
    ddc::TSpinEditNew* spin_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* help_ = nullptr;
    bool activated_ = false;
    bool syncing_ = false;
};

} // namespace qvxview::ui
