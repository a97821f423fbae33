#pragma once
// The curve chooser: the one modal dialog in which a curve-window command lets the user pick a
// curve of the current slot (and type a name, a filter constant or a sample time). It arranges
// itself by the slot's mode word; the rules live in CurveChooserModel, the form shows its state.
//
// Layout (client area, the outer heights of the model minus the frame): Panel4 at the top with
// the list, the buttons and "Dieses Fenster nicht mehr anzeigen"; Panel2 (spectrum options and
// sample time) or Panel3 (filter choice) below it; Panel1 at the bottom with Label1 and Edit1.

#include "qvxview/curves/curvechooser.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qvxview::ui {

class TMainForm;

class Tauswahldlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 30;
    static constexpr int kPanel4Height = 150;
    static constexpr int kPanel1Height = 40;

    Tauswahldlg(CurveStore& store, EvaluationSettings& settings, ChooserResults& results, QWidget* parent = nullptr);

    CurveChooserModel& model() { return model_; }

    QWidget* Panel1() const { return panel1_; }
    QWidget* Panel2() const { return panel2_; }
    QWidget* Panel3() const { return panel3_; }
    QWidget* Panel4() const { return panel4_; }
    QListWidget* ListBox1() const { return list_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QCheckBox* CheckBox1() const { return check1_; }
    QCheckBox* CheckBox2() const { return check2_; }
    QCheckBox* CheckBox3() const { return check3_; }
    QRadioButton* radioItem(int i) const { return radio_[static_cast<std::size_t>(i)]; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }

    /// Arranges itself for the slot's mode word (once per use).
    void FormActivate();
    void OKBtnClick();
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync();
    void layoutPanels();
    void listSelectionChanged();
    void enterEdit1();
    void leaveEdit1();

    CurveChooserModel model_;
    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    QWidget* panel3_ = nullptr;
    QWidget* panel4_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QCheckBox* check3_ = nullptr;
    QGroupBox* group_ = nullptr;
    std::array<QRadioButton*, 3> radio_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    bool activated_ = false;
    bool syncing_ = false;
    bool inEdit1_ = false;
};

/// The chooser as the main window's CurveChooser: created for one modal use with the main window
/// as owner; "Dieses Fenster nicht mehr anzeigen" shows only for the binary readout of "GetWert".
bool runCurveChooser(TMainForm& main);

} // namespace qvxview::ui
