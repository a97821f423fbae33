#pragma once
// The simulation's small value dialogs and the limit display (their rules are in
// zeptor/visualisation/valuedialogs.h):
//  - TfdlgSetVar "Auswahl-Dialog": the variables of the 16 bars or curves (modeless);
//  - TfdlgSetVar_Z "Set Variable": the variable of one curve (modal, `SetGraf`);
//  - TfdlgLGSet "Logisches Gerät setzen": one data-block word (modal, result in Tag());
//  - TfdlgSetAnfWert "Werte setzen": which shown variable gets a value (modeless);
//  - TfrmGrenzAnz "Grenzwert-Überschreitung": the limit display the engine shows inside the run.

#include "zeptor/engine/simhost.h"
#include "zeptor/visualisation/valuedialogs.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zeptor {

class TfrmGSim;
class TfrmZeptor;
class VisualisationHost;

/// The grid of TfdlgSetVar: list items dropped on a name cell.
class TSetVarGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    /// Where a dragged list item arrives: its index in the list and the grid row (0-based).
    std::function<void(int item, int row)> dropped;
    QListWidget* source = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class TfdlgSetVar : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgSetVar(TfrmGSim& owner);

    SetVarModel& model() { return model_; }
    QListWidget* lstVariablen() const { return list_; }
    TSetVarGrid* grdVariablen() const { return grid_; }
    QPushButton* btnAdd() const { return add_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    /// The list item `item` dropped on grid row `row` (1..16).
    void dropItem(int item, int row);

    void accept() override;

private:
    void showModel();
    void readGrid();
    void addClick();

    TfrmGSim& owner_;
    SetVarModel model_;
    QListWidget* list_ = nullptr;
    TSetVarGrid* grid_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class TfdlgSetVar_Z : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgSetVar_Z(TfrmGSim& owner);

    SetVarZModel& model() { return model_; }
    QComboBox* cbxVariable() const { return combo_; }
    QToolButton* btnUp() const { return up_; }
    QToolButton* btnDown() const { return down_; }
    QLabel* lblGrafNr() const { return number_; }
    QPushButton* okButton() const { return ok_; }
    /// Curve n (1..16) shown, then the dialog modal.
    int SetGraf(int n);

    void accept() override;

private:
    void showModel();
    void step(int d);
    void applied();

    TfrmGSim& owner_;
    SetVarZModel model_;
    QComboBox* combo_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QLabel* number_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class TfdlgLGSet : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgLGSet(QWidget* parent = nullptr);

    QLabel* LGLabel2() const { return label2_; }
    /// The shown edit (`LGEditReal`, `LGHexEdit` or `LGDualEdit`).
    QLineEdit* edit() const { return edit_; }
    LGFormat format() const { return format_; }
    /// The edit's text as its form shows it.
    QString editText() const;
    /// A radio choice, as a click on it.
    void choose(LGFormat f);
    /// The preset of the real edit.
    void setRealText(const QString& t);
    /// The word after OK.
    int Tag() const { return tag_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

private:
    void makeEdit(LGFormat f, const QString& text);

    QLabel* label2_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QButtonGroup* forms_ = nullptr;
    QPushButton* ok_ = nullptr;
    LGFormat format_ = LGFormat::Real;
    int tag_ = 0;
};

class TfdlgSetAnfWert : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgSetAnfWert(TfrmGSim& owner);

    QButtonGroup* items() const { return items_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void okClick();

    TfrmGSim& owner_;
    QButtonGroup* items_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class TfrmGrenzAnz : public QDialog {
    Q_OBJECT
public:
    /// `halt` posts the halt request (`vzStop`).
    TfrmGrenzAnz(TfrmZeptor& main, std::function<void()> halt);

    /// Shows the violation modally, 400 right of and 350 below the active child window's corner.
    void GrenzAnz(const LimitDisplayInfo& info);
    QLabel* field(const QString& name) const;
    QPushButton* btnWeiter() const { return weiter_; }
    QPushButton* btnAnhalten() const { return anhalten_; }

private:
    TfrmZeptor& main_;
    std::function<void()> halt_;
    QPushButton* weiter_ = nullptr;
    QPushButton* anhalten_ = nullptr;
};

/// The host's limit display: with "Anzeige von Überschreitungen" on, TfrmGrenzAnz inside the run;
/// "Anhalten" halts the run of the open visualisation.
void installLimitDisplay(VisualisationHost& host, TfrmZeptor& main);

} // namespace zeptor
