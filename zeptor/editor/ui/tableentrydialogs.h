#pragma once
// The two table dialogs of the command palette: the N-point element (TInPVNForm: a count and a
// grid of switch values and amplitudes) and the transfer elements G(p) and G(z) (TInGkForm:
// orders, sample time, then two coefficient grids). Their checks and lines are in
// zeptor/editor/tableentry.h; OK closes with the lines (lines()), Cancel with none.

#include "zeptor/editor/tableentry.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ddc {
class TEditReal;
class TSpinEditNew;
}

namespace zeptor {

class TInPVNForm : public QDialog {
    Q_OBJECT
public:
    explicit TInPVNForm(QWidget* parent = nullptr);

    ddc::TSpinEditNew* senSchaltpkte() const { return count_; }
    QTableWidget* sgrSchaltpkte() const { return grid_; }
    /// Gives the grid count + 2 rows for the count in the field (done when the grid gets the
    /// focus with another count); cells already filled keep their text.
    void buildGrid();
    /// Writes a cell as typing into it would (row 0 is the heading, column 0 the labels).
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;

    bool OKBtnClick();
    const QStringList& lines() const { return lines_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ddc::TSpinEditNew* count_;
    QTableWidget* grid_;
    QStringList lines_;
};

class TInGkForm : public QDialog {
    Q_OBJECT
public:
    explicit TInGkForm(QWidget* parent = nullptr);

    /// `InGk1`: prepares the dialog for command 22 (G(p)) or 24 (G(z)); false for others.
    bool InGk1(int command);
    GkKind kind() const { return setup_.kind; }

    QSpinBox* sedOrdZaehler() const { return m_; }
    QSpinBox* sedOrdNenner() const { return n_; }
    ddc::TEditReal* edrTastzeit() const { return ta_; }
    QPushButton* btnKoeff() const { return koeff_; }
    QPushButton* okButton() const { return ok_; }
    QTableWidget* sgrZahlerKoeff() const { return num_; }
    QTableWidget* sgrNennerkoeff() const { return den_; }
    /// "Koeffizienten eingeben": true when the grids are open.
    bool btnKoeffClick();
    /// A value cell of a grid (row 0 is b0/q0, a0/p1).
    void setCoefficient(bool numerator, int row, const QString& text);

    bool OKBtnClick();
    const QStringList& lines() const { return lines_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refuse(const Refusal& r);

    GkSetup setup_;
    QSpinBox* m_;
    QSpinBox* n_;
    ddc::TEditReal* ta_;
    QLabel* taLabel_;
    QLabel* lblG_;
    QLabel* lblZahler_;
    QLabel* lblNenner_;
    QLabel* numLabel_;
    QLabel* denLabel_;
    QPushButton* koeff_;
    QPushButton* ok_;
    QPushButton* help_;
    QTableWidget* num_;
    QTableWidget* den_;
    long double taValue_ = 0.1L;
    int mValue_ = 0, nValue_ = 1;
    QStringList lines_;
};

} // namespace zeptor
