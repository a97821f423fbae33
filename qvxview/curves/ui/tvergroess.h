#pragma once
// The magnification dialog "Normierung" (form laid out at client 424 x 316): the vertical
// magnification and the abscissa row of "Vergrößerung/X-Achse", or the factor of "Compress",
// after the slot's mode word. The rules live in MagnificationDialogModel; the form shows its
// state and hands clicks and typed texts over. Every way out but OK (Cancel, Esc, the close
// button) puts the scale of the opening back.

#include "qvxview/curves/magnification.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qvxview::ui {

class Tvergroess : public QDialog {
    Q_OBJECT
public:
    /// The frame around the client area: outer sizes of the model minus these are client sizes.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 30;

    Tvergroess(CurveStore& store, MagnificationMemory& memory, QWidget* parent = nullptr);

    MagnificationDialogModel& model() { return model_; }

    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QGroupBox* RadioGroup1() const { return group1_; }
    QGroupBox* RadioGroup2() const { return group2_; }
    /// Item i (0-based) of a group.
    QRadioButton* item1(int i) const;
    QRadioButton* item2(int i) const;
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }

    /// Takes the form of the slot's mode word (once per use).
    void FormActivate();
    void OKBtnClick();
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setItems(QGroupBox* group, std::vector<QRadioButton*>& buttons, const QStringList& items, int which);
    void sync();

    MagnificationDialogModel model_;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QGroupBox* group1_ = nullptr;
    QGroupBox* group2_ = nullptr;
    std::vector<QRadioButton*> items1_;
    std::vector<QRadioButton*> items2_;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    bool activated_ = false;
    bool syncing_ = false;
};

} // namespace qvxview::ui
