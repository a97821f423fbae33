#pragma once
// The curve selection dialog "Kurven auswählen", shown when a picture is loaded: the curves of the
// time display (one check box per file column) or the x and y curve of the scatter display (one
// radio button per column in each group), every-second-value reading and "do not show again".
// The rules live in CurveSelection; the dialog shows its state.

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qvxview {
class CurveSelection;
}

namespace qvxview::ui {

class Tkurvauswdlg : public QDialog {
    Q_OBJECT
public:
    Tkurvauswdlg(CurveSelection& selection, QWidget* parent = nullptr);

    QRadioButton* xRadio(int c) const { return x_[static_cast<std::size_t>(c - 1)]; }
    QCheckBox* curveCheck(int c) const { return check_[static_cast<std::size_t>(c - 1)]; }
    QRadioButton* yRadio(int c) const { return y_[static_cast<std::size_t>(c - 1)]; }
    QRadioButton* scatterButton() const { return scatter_; }
    QRadioButton* timeButton() const { return time_; }
    QCheckBox* everySecondBox() const { return everySecond_; }
    QCheckBox* doNotShowBox() const { return doNotShow_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* HelpBtn() const { return help_; }

    /// OK: closes the dialog, or shows why it stays open.
    void OKBtnClick();

private:
    void sync();

    CurveSelection& selection_;
    std::array<QRadioButton*, 16> x_{};
    std::array<QCheckBox*, 16> check_{};
    std::array<QRadioButton*, 16> y_{};
    QRadioButton* scatter_ = nullptr;
    QRadioButton* time_ = nullptr;
    QCheckBox* everySecond_ = nullptr;
    QCheckBox* doNotShow_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* help_ = nullptr;
    bool syncing_ = false;
};

} // namespace qvxview::ui
