#pragma once
// The model dialog "Modellschätzung" (form modelldlg): the model type on the pages "P-Strecke"
// and "I-Strecke", the input and output curve from the slot's list (or a typed step height), the
// simulation step, and "Optionen" for the options dialog. The rules live in ModelDialogModel; the
// form shows its state and hands clicks and keys over. OK closes only when the model accepts.

#include "qvxview/analysis/modeldialogs.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qvxview::ui {

class Tmodelldlg : public QDialog {
    Q_OBJECT
public:
    Tmodelldlg(ModelIdentification& id, QWidget* parent = nullptr);

    ModelDialogModel& model() { return model_; }

    QTabWidget* TabbedNotebook1() const { return notebook_; }
    /// The radio button of a model type (1..4, 10..12).
    QRadioButton* typeButton(int type) const;
    QListWidget* ListBox1() const { return list_; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QLineEdit* Edit3() const { return edit3_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* BitBtn1() const { return options_; }
    QPushButton* HelpBtn() const { return help_; }

    void FormActivate();
    void OKBtnClick();
    /// "Optionen": the options dialog, modal; then the types and OK follow the stepwise setting.
    void BitBtn1Click();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync();
    void takeTexts();
    void listClick(int row);

    ModelIdentification& id_;
    ModelDialogModel model_;
    QTabWidget* notebook_ = nullptr;
    std::array<QRadioButton*, 4> pButtons_{};
    std::array<QRadioButton*, 3> iButtons_{};
    QListWidget* list_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* options_ = nullptr;
    QPushButton* help_ = nullptr;
    bool activated_ = false;
    bool syncing_ = false;
    int rowAtPress_ = -1;
    bool pressing_ = false;
    bool keying_ = false;
};

} // namespace qvxview::ui
