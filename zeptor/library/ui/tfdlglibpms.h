#pragma once
// "Auswahl Parametersätze": the choice of a parameter-set file per library (load mode) and of the
// source files (save mode, with "Verbinden"). The rules are LibPmsSelection's
// (zeptor/library/libpmsselection.h); this dialog shows its rows.
//
// Row 0 (the main library) uses edtMainLib, cboMainPms and edtMainDDT; row i >= 1 stands in the
// scroll box scxLibPms as "edtLib" + i, "cboPms" + i and "edtDDT" + i, 28 × (i − 1) + 12 from its
// top. The dialog ends with Accepted (OK), Rejected (Cancel) or kMerged ("Verbinden": saved and
// merged already).

#include "zeptor/library/libpmsselection.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace zeptor {

class TfdlgLibPms : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMerged = 2;

    TfdlgLibPms(LibraryWindow& window, LibPmsMode mode, QWidget* parent = nullptr);
    ~TfdlgLibPms() override;

    LibPmsSelection& selection() { return sel_; }
    QComboBox* choice(int row) const { return choices_.at(static_cast<std::size_t>(row)); }
    QLineEdit* source(int row) const { return sources_.at(static_cast<std::size_t>(row)); }
    QLineEdit* library(int row) const { return libs_.at(static_cast<std::size_t>(row)); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* verbindenButton() const { return verbinden_; }
    QScrollArea* scxLibPms() const { return scroll_; }

    /// Cancel, Escape and closing the dialog.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void okClick();
    void verbindenClick();
    QStringList choiceTexts() const;
    QStringList sourceTexts() const;
    void focusField(int row, bool sourceField);

    LibPmsSelection sel_;
    std::vector<QLineEdit*> libs_;
    std::vector<QComboBox*> choices_;
    std::vector<QLineEdit*> sources_;
    QScrollArea* scroll_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* verbinden_ = nullptr;
    bool busy_ = false;
};

} // namespace zeptor
