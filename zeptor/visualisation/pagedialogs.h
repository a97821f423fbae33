#pragma once
// What the binding and value dialogs of the technology pages do, without their widgets: each
// form holds its controls' state under their names (texts, choices, enabled and visible flags),
// the rules that tie them together, and OK, which checks the entries and writes the page's
// binding records or the value. The dialogs (zeptor/visualisation/ui/pagedialogs) show a form,
// copy every change of a control into it and read the flags back.
//
//   SetVarForm       `TBBDlgSetVar_U`      "Variable zuweisen": one channel
//   SetMtrendForm    `TBBDlgSetMtrend_U`   two channels (mini trend, operating point, plotter)
//   LGAuswahlForm    `TBBDlgLGAuswahl_U`   "Logisches Gerät auswählen" (the page's device)
//   SetWertForm      `TBBDlgSetWert_U`     "Wert setzen", with the extremes `TBBDlgMinMaxAnz_U`
//   LGBitForm        `TBBDlgLGBitSetzen`   "Bit eines LG setzen"
//
// A refused OK says why (`Refusal`: the German text and the control to focus); the dialog then
// stays open. Cancel changes nothing of the page: a device chosen with "LG ändern ..." is applied
// to the page's records by OK alone.

#include "common/numedit.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pageelement.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zeptor {

class TechnologyView;

/// Why OK was refused: the message and the control that gets the focus.
struct Refusal {
    QString text;
    QString focus;
};

/// A real field as the dialog read it: its text, value and conversion error.
struct RealEntry {
    QString text;
    ddc::RealFieldValue field;
    /// Sets the text as typed (the value follows the real field's rules).
    void setText(const QString& t)
    {
        text = t;
        ddc::convertRealField(t, field);
    }
    long double value() const { return field.value; }
};

/// The text a real field shows for a value (the class library's float text).
QString realFieldText(double v);

/// The items of a binding dialog's variable box: the design items ("-", "----", "#LG", with
/// `withTakt` "#Takt") and every symbol of every cross-reference entry of control functions
/// 1..Regfktanz in upper case (once per function that has it), sorted as the box sorts.
QStringList variableItems(const TechnologyView& page, bool withTakt);

/// A choice of the variable box as a binding: kind (0 none, 1 variable, 2 device word, 3 device
/// bit, 4 cycle counter) and the symbol stored (the first four characters of the text).
struct VariableChoice {
    std::uint8_t art = 0;
    QString symbol;
};
VariableChoice choiceOf(const QString& text, bool singleBit);
/// The box's text for a binding of `art` with `symbol`.
QString choiceText(std::uint8_t art, const QString& symbol);

// ---- TBBDlgSetVar_U -----------------------------------------------------------------------------

class SetVarForm {
public:
    explicit SetVarForm(TechnologyView& page);

    enum class Display : std::uint8_t { Festkomma, Worddarst, VarBit };

    // Controls.
    QStringList items;              // cboVariable's list
    QString cboVariable = QStringLiteral("----");
    RealEntry edrFaktor, edrOffset, edrAenderung;
    bool rdbImmerZeichnen = true;   // false: rdbNichtImmerZeichnen
    bool cbxNiedrigePrio = false;
    bool cbxEingabeMgl = true;
    QString lblLGNr = QStringLiteral("LG 2500");
    bool rdbBit = false;            // false: rdbFestkomma
    int senBitNr = 1;               // 1..16
    QString edtBemerkung;           // at most 80 characters
    Display display = Display::Festkomma;
    int senVarBitNr = 1;            // 1..16
    // Enabled and visible states.
    bool lgEnabled = false;         // lblLGNr, rdbFestkomma/rdbBit, btnLGAendern
    bool displayEnabled = false;    // rbnWorddarst, rbnVarBit
    bool aenderungEnabled = false;  // edrAenderung
    bool redrawEnabled = true;      // rdbImmerZeichnen, rdbNichtImmerZeichnen
    bool prioEnabled = true;        // cbxNiedrigePrio
    bool eingabeEnabled = true;     // cbxEingabeMgl
    bool senBitNrVisible = false;
    bool senVarBitNrVisible = false;

    // What the form remembers.
    int FKompoNr = 0;               // the record being edited (0-based)
    QString FKompoName;
    /// The device chosen with "LG ändern ..." (applied to every record of the page on OK).
    std::optional<int> chosenLG;

    /// `SetKompo`: binding index (0: not bound yet; a record is appended), kind, name, input.
    void SetKompo(int nr, int kind, const QString& name, bool inputElement);
    /// The rules after a change of the variable box, the redraw choice, the device's fixed/bit
    /// choice or the display choice.
    void variableChanged();
    void applyVisibility();
    /// The device of the page's first record ("LG ändern ..." starts with it).
    int pageLG() const;
    /// "LG ändern ..." closed with OK and this number.
    void lgChosen(int lg);
    /// OK: nothing when accepted (the record is written, tags and slots are set again and, in
    /// master-slave operation, vzSetVar is posted).
    std::optional<Refusal> ok();

private:
    TechnologyView& page_;
};

// ---- TBBDlgSetMtrend_U --------------------------------------------------------------------------

class SetMtrendForm {
public:
    explicit SetMtrendForm(TechnologyView& page);

    struct Channel {
        QString cboVariable = QStringLiteral("----");
        RealEntry edrFaktor, edrOffset;
        QString lblLGNr = QStringLiteral("LG 2500");
        bool rdbBit = false;        // false: " Festkommawert"
        int senBitNr = 0;           // 0..15, as stored
        QString edtBemerkung;
        bool lgEnabled = false;
        bool senBitNrVisible = false;
    };
    QStringList items;
    Channel ch[2];
    int FKompoNr = 0;
    QString FKompoName;
    std::optional<int> chosenLG;

    /// `SetKompo`: binding index (below 1: not bound yet) and the element's name.
    void SetKompo(int nr, const QString& name);
    void variableChanged(int channel);
    int pageLG() const;
    void lgChosen(int lg);
    std::optional<Refusal> ok();

private:
    TechnologyView& page_;
};

// ---- TBBDlgLGAuswahl_U --------------------------------------------------------------------------

struct LGAuswahlForm {
    ddc::IntFieldValue ediLGNr;
    QString text;
    explicit LGAuswahlForm(int lg)
    {
        setText(QString::number(lg));
    }
    void setText(const QString& t)
    {
        text = t;
        ddc::convertIntField(t, ediLGNr);
    }
    /// The number when it lies in 0..2500; else the refusal.
    std::optional<Refusal> ok() const;
    static QString rangeText();
};

// ---- TBBDlgSetWert_U and TBBDlgMinMaxAnz_U ------------------------------------------------------

class SetWertForm {
public:
    explicit SetWertForm(TechnologyView& page);

    QString lblSymbol1, lblSymbol2;
    RealEntry edrWert1, edrWert2;
    bool rdbDirekt = false;         // false: rdbIndirekt
    bool edrWert1Enabled = false, edrWert2Enabled = true;
    bool MinMaxBtnEnabled = false;

    PageElement* FKompo = nullptr;
    int FKompoNr = 0;
    int FKompoTyp = 0;

    /// `SetKompo`. Nothing when the dialog may open; the refusal when the binding's factor is 0
    /// (no raw value can be computed).
    std::optional<Refusal> SetKompo(PageElement& element, int recordIndex, int kind);
    /// The choice of " Wert direkt auf die Variable schreiben" (true) or " Faktor und Offset mit
    /// einrechnen".
    void setDirect(bool direct);
    /// OK: nothing when the value was written (or posted).
    std::optional<Refusal> ok();

    /// The texts of the extremes display.
    struct MinMaxTexts {
        QString Minimum, Maximum, MinDate, MaxDate, letzterWert;
    };
    static MinMaxTexts minMaxTexts(const TechnologyView& page, const PageElement& instrument);

private:
    TechnologyView& page_;
    const TVarCfgKompo_U* record() const;
};

// ---- TBBDlgLGBitSetzen --------------------------------------------------------------------------

class LGBitForm {
public:
    explicit LGBitForm(TechnologyView& page);
    QString lblBez;
    bool rbtnBitist1 = false;   // false: rbtnBitist0
    int FKompoNr = 0;

    void SetKompo(int recordIndex);
    /// OK: sets or clears the bit (simulation) or says that devices cannot be written in
    /// master-slave operation. The dialog closes either way.
    void ok();

private:
    TechnologyView& page_;
};

} // namespace zeptor
