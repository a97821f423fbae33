#pragma once
// "Zustandsermittlung Slave", the state dialog of the 80C166 family, and "Fehlermeldung aus der
// Steuerung", the error display: thin views of SlaveStateView and ErrorDisplayView
// (zeptor/link/slavestate80c166.h). The error display opens from the state dialog and from the
// visualisation's "Fehlermeldungen".

#include "zeptor/link/ops80c166.h"
#include "zeptor/link/slavestate80c166.h"
#include "zeptor/project/pelk1glb.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zeptor {

/// The bitmaps "OK" (green mark), "CANCEL" (red mark) and "KREUZ" (cross).
QPixmap stateMarkPixmap(StateMark m);

class TfrmFehler : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFehler(QWidget* parent = nullptr);
    /// `Anzeigen`: the view from the gathered bit words.
    void Anzeigen(const ErrorDisplayView& v);
    /// Row 1..16, top to bottom.
    QLabel* row(int n) const { return rows_[static_cast<std::size_t>(n - 1)]; }
    QPushButton* HelpBtn() const { return help_; }
    QPushButton* bbnOK() const { return ok_; }

    static constexpr int kHelpContext = 620;

private:
    std::array<QLabel*, 16> rows_{};
    QPushButton* help_;
    QPushButton* ok_;
};

/// Opens the error display modally over `parent` with the globals' bit words.
void showControllerErrors(QWidget* parent, const Pelk1glb& g);

class TfdlgZustSlave : public QDialog {
    Q_OBJECT
public:
    TfdlgZustSlave(const Pelk1glb& g, QWidget* parent = nullptr);
    /// Shows what `Slave_Zustand_Out` computed, and the parameter comparison when there is one.
    void Slave_Zustand_Out(const SlaveStateView& v);

    QLabel* label(const QString& name) const;
    QLabel* image(StateRow r) const { return images_[r]; }
    StateMark mark(StateRow r) const { return marks_[r]; }
    QTableWidget* mmoMSText() const { return grid_; }
    QPushButton* mspbtn() const { return mspbtn_; }
    QPushButton* Fehlermeldungen() const { return errors_; }
    QPushButton* BitBtn1() const { return close_; }
    QPushButton* HelpBtn() const { return help_; }

    void mspbtnClick();
    void FehlermeldungenClick();

    static constexpr int kHelpContext = 630;

private:
    QLabel* makeLabel(const char* name, QWidget* parent, int x, int y, int w, int h = 18);

    const Pelk1glb& g_;
    bool english_ = false;
    QWidget* panel_;
    std::array<QLabel*, kStateRows> rowLabels_{};
    std::array<QLabel*, kStateRows> images_{};
    std::array<StateMark, kStateRows> marks_{};
    QTableWidget* grid_;
    QPushButton* mspbtn_;
    QPushButton* errors_;
    QPushButton* close_;
    QPushButton* help_;
};

/// The 80C166 steps' dialogs over the main window.
class StateDialogHost : public Ops80C166Ui {
public:
    StateDialogHost(QWidget* parent, const Pelk1glb& g) : parent_(parent), g_(g) {}
    void showStateDialog(const SlaveStateView& v) override;

private:
    QWidget* parent_;
    const Pelk1glb& g_;
};

} // namespace zeptor
