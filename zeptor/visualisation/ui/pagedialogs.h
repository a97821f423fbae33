#pragma once
// The binding and value dialogs of the technology pages and the time course's value entry. Each
// dialog shows a form of zeptor/visualisation/pagedialogs.h: every change of a control goes into
// the form, the form's rules decide what is enabled and shown, and OK is the form's. Controls
// carry the names of the form's fields ("cboVariable", "edrFaktor" ...).
//
// `TPageDialogs` is the page's `PageDialogs`: it runs the dialogs modally for element clicks.
// `TdlgWertSetzen` is the non-modal entry the time course opens on a curve's value.

#include "zeptor/visualisation/pagedialogs.h"
#include "zeptor/visualisation/technologyview.h"
#include "zeptor/visualisation/visualis.h"

#include <QDialog>
#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ddc {
class TEditInt;
class TEditReal;
class TSpinEditNew;
} // namespace ddc

namespace zeptor {

class VisualisationHost;

/// Shows a refusal: the message, then the focus on its control.
void showRefusal(QWidget* dialog, const Refusal& r);
/// "LG ändern ...": TBBDlgLGAuswahl_U starting with `current`; the number on OK.
std::optional<int> askLG(int current, QWidget* parent);

class TBBDlgLGAuswahl_U : public QDialog {
    Q_OBJECT
public:
    TBBDlgLGAuswahl_U(int lg, QWidget* parent = nullptr);
    LGAuswahlForm& form() { return form_; }
    int number() const { return form_.ediLGNr.value; }
    void done(int r) override;

private:
    LGAuswahlForm form_;
    ddc::TEditInt* ediLGNr_;
};

class TBBDlgSetVar_U : public QDialog {
    Q_OBJECT
public:
    TBBDlgSetVar_U(TechnologyView& page, QWidget* parent = nullptr);
    SetVarForm& form() { return form_; }
    /// Shows the form's state in the controls (after SetKompo).
    void showForm();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void read();
    void showState();

    SetVarForm form_;
    bool updating_ = false;
    QComboBox* cboVariable_;
    ddc::TEditReal *edrFaktor_, *edrOffset_, *edrAenderung_;
    QRadioButton *rdbImmerZeichnen_, *rdbNichtImmerZeichnen_;
    QCheckBox *cbxNiedrigePrio_, *cbxEingabeMgl_;
    QLabel* lblLGNr_;
    QPushButton* btnLGAendern_;
    QRadioButton *rdbFestkomma_, *rdbBit_;
    ddc::TSpinEditNew* senBitNr_;
    QLineEdit* edtBemerkung_;
    QRadioButton *rbnFestkomma_, *rbnWorddarst_, *rbnVarBit_;
    ddc::TSpinEditNew* senVarBitNr_;
};

class TBBDlgSetMtrend_U : public QDialog {
    Q_OBJECT
public:
    TBBDlgSetMtrend_U(TechnologyView& page, const PageDialogs::TwoChannelTexts& texts, QWidget* parent = nullptr);
    SetMtrendForm& form() { return form_; }
    void showForm();
    void done(int r) override;

private:
    struct Controls {
        QGroupBox* group;
        QComboBox* cboVariable;
        ddc::TEditReal *edrFaktor, *edrOffset;
        QLabel* lblLGNr;
        QRadioButton *rdbFestkomma, *rdbBit;
        ddc::TSpinEditNew* senBitNr;
        QPushButton* btnLGAendern;
        QLineEdit* edtBemerkung;
    };
    void read();
    void showState();

    SetMtrendForm form_;
    bool updating_ = false;
    Controls c_[2];
};

class TBBDlgMinMaxAnz_U : public QDialog {
    Q_OBJECT
public:
    explicit TBBDlgMinMaxAnz_U(QWidget* parent = nullptr);
    void setTexts(const SetWertForm::MinMaxTexts& t);
    /// The "Reset" button's result.
    static constexpr int kRetry = 2;

private:
    QLabel *Minimum_, *Maximum_, *MinDate_, *MaxDate_, *letzterWert_;
};

/// The extremes of an instrument: shown again after each "Reset" until closed.
void runMinMax(TechnologyView& page, PageElement& instrument, const QString& caption, QWidget* parent);

class TBBDlgSetWert_U : public QDialog {
    Q_OBJECT
public:
    TBBDlgSetWert_U(TechnologyView& page, QWidget* parent = nullptr);
    SetWertForm& form() { return form_; }
    void showForm();
    void done(int r) override;

private:
    void read();
    SetWertForm form_;
    TechnologyView& page_;
    bool updating_ = false;
    QLabel *lblSymbol1_, *lblSymbol2_;
    ddc::TEditReal *edrWert1_, *edrWert2_;
    QRadioButton *rdbDirekt_, *rdbIndirekt_;
    QPushButton* MinMaxBtn_;
};

class TBBDlgLGBitSetzen : public QDialog {
    Q_OBJECT
public:
    TBBDlgLGBitSetzen(TechnologyView& page, QWidget* parent = nullptr);
    LGBitForm& form() { return form_; }
    void showForm();
    void done(int r) override;

private:
    LGBitForm form_;
    QLabel* lblBez_;
    QRadioButton *rbtnBitist0_, *rbtnBitist1_;
};

/// The page's dialogs, run modally over the active window.
class TPageDialogs : public QObject, public PageDialogs {
    Q_OBJECT
public:
    using QObject::QObject;
    bool setVariable(TechnologyView& page, int bindingIndex, int kind, const QString& elementName,
                     bool inputElement) override;
    bool setTwoChannels(TechnologyView& page, int bindingIndex, const QString& elementName,
                        const TwoChannelTexts& texts) override;
    void setValue(TechnologyView& page, PageElement& element, int recordIndex, int kind) override;
    void setBit(TechnologyView& page, int recordIndex, const QString& elementName) override;
    void minMax(TechnologyView& page, PageElement& element) override;
};

/// "Setzen Wert n": the time course's value entry, non-modal and on top; it frees itself.
class TdlgWertSetzen : public QDialog {
    Q_OBJECT
public:
    TdlgWertSetzen(Visualis& v, const Visualis::WertSetzenEntry& entry, QWidget* parent);
    QLineEdit* edtWert() const { return edtWert_; }
    QLabel* lblText() const { return lblText_; }
    int fGrafNr() const { return fGrafNr_; }
    void done(int r) override;

private:
    Visualis& v_;
    int fGrafNr_;
    QLabel* lblText_;
    QLineEdit* edtWert_;
};

} // namespace zeptor
