#pragma once
// The command-entry dialog: a notebook of 13 pages of fields, one page per kind of command. The
// entry for one command selects its page and sets its labels; OK runs the page's check
// (zeptor/editor/commandentry.h) and closes with the line, or shows the refusal and focuses the
// field named there. "InR1S2" asks in two stages within one showing: the symbol, then - for a new
// symbol - its initial value.

#include "zeptor/editor/commandentry.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace ddc {
class TEditInt;
class TEditReal;
class TSpinEditNew;
}

namespace zeptor {

class TfrmInDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInDialog(QWidget* parent = nullptr);

    /// Prepares the entry of command n (a command with a page): caption, page, labels, limits.
    /// `known` answers whether a symbol is already defined.
    void prepare(int n, SymbolKnown known);
    int command() const { return n_; }

    /// OK: the page's check. True when the dialog closed with lines.
    bool bbnOKBtnClick();
    /// What OK produced (valid after the dialog was accepted).
    const EntryResult& result() const { return result_; }
    /// The page's fields as the check reads them.
    EntryFields fields() const;
    /// The symbol field is locked and the initial value asked for.
    bool secondStage() const { return secondStage_; }

    QStackedWidget* nboNotebook1() const { return notebook_; }
    QPushButton* bbnOKBtn() const { return ok_; }
    QPushButton* bbnCancelBtn() const { return cancel_; }
    QPushButton* bbnHelpBtn() const { return help_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* page(EntryPage p) const;
    QLabel* label(const char* name, const QString& text, QWidget* parent);
    ddc::TEditReal* realField(const char* name, QWidget* parent);
    ddc::TEditInt* intField(const char* name, QWidget* parent);
    QLineEdit* textField(const char* name, QWidget* parent, int maxLength = 0);
    ddc::TSpinEditNew* spinField(const char* name, int value, QWidget* parent);
    void buildPages();
    void focusFirstField();
    void focusField(const QString& name);
    void setSecondStage(bool on);
    /// The limits of the page's spin fields, as leaving them would apply them; true when one had
    /// to be corrected (the message is shown and that field focused).
    bool spinsCorrected();

    int n_ = 0;
    SymbolKnown known_;
    EntryResult result_;
    bool secondStage_ = false;

    QStackedWidget* notebook_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QGroupBox* gboMFKT_ = nullptr;
    QButtonGroup* mfkt_ = nullptr;
    QComboBox* cboBedTrans1_ = nullptr;
};

} // namespace zeptor
