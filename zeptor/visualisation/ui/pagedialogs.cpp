/*
 * Builds the Qt dialogs in which an operator binds variables to page elements, sets values or
 * bits, and looks at an instrument's extremes. Most of them hold a form object with the rules.
 * read() copies the controls into the form, a form method reacts to the change, and showState() or
 * showForm() copies the result back, with updating_ holding off the signals this causes. OK and
 * Cancel both end in the virtual done(), where the form's ok() can refuse and so keep the window
 * open. The TPageDialogs methods build a dialog on the stack, hand it its element with SetKompo(),
 * call showForm() where there is a form to show, and then run exec(). The curve's value entry is
 * the exception: it is non-modal and reports to Visualis instead of a form.
 */
#include "zeptor/visualisation/ui/pagedialogs.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/ui/numedits.h"
#include "common/ui/tspineditnew.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zeptor {

namespace {

// Handed to ddc::helpContext() by both Help buttons, the one from buttonRow() and the one in the
// minimum/maximum dialog.
constexpr int kHelpContext = 7;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. The object names matter at run time: showRefusal() finds the control to focus by
// them.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    return named(new QPushButton(text, parent), name);
}

/// OK, Cancel and (optionally) Help in a row at the bottom right.
QHBoxLayout* buttonRow(QDialog* d, bool help, QPushButton** okOut = nullptr)
{
    // The row is created without a parent. The caller has to add it to a layout of the dialog,
    // which then takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = button(d, QStringLiteral("OK"), "bbnOK");
    ok->setDefault(true);
    QPushButton* cancel = button(d, QStringLiteral("Abbrechen"), "bbnCancel");
    // accept() and reject() both call the virtual done(), with Accepted or Rejected. That is why
    // the dialogs check their input in done() and need no handler of their own for the OK button.
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (help) {
        QPushButton* h = button(d, QStringLiteral("&Hilfe"), "bbnHelp");
        QObject::connect(h, &QPushButton::clicked, d, [] { ddc::helpContext(kHelpContext); });
        row->addWidget(h);
    }
    if (okOut)
        *okOut = ok;
    return row;
}

ddc::TSpinEditNew* spin(QWidget* parent, const char* name, int lo, int hi)
{
    auto* s = named(new ddc::TSpinEditNew(parent), name);
    s->setRange(lo, hi);
    s->setMinValue(lo);
    s->setMaxValue(hi);
    return s;
}

// Fills an editable combo box and makes it show `text` whether or not the list contains it.
// Refilling the list and choosing an index both change the edit text, and each change can emit
// currentTextChanged, so callers must set updating_ first.
void setCombo(QComboBox* c, const QStringList& items, const QString& text)
{
    c->clear();
    c->addItems(items);
    c->setEditText(text);
    // With items "A" and "B" and the text "B", the index is 1 and the list opens on that entry.
    // With the text "C" findText() gives -1 and the index is left as addItems() set it; the last
    // setEditText() still makes the box show "C".
    const int i = c->findText(text, Qt::MatchExactly);
    if (i >= 0)
        c->setCurrentIndex(i);
    c->setEditText(text);
}

QWidget* parentForDialogs()
{
    // activeWindow() is null when no window of the application is active. The dialog then simply
    // has no parent.
    return QApplication::activeWindow();
}

} // namespace

// The search by object name covers nested children too, so controls inside group boxes are found.
// An empty name, or one that no child carries, leaves the focus where it is; renaming a control
// therefore silently loses its focus jump.
void showRefusal(QWidget* dialog, const Refusal& r)
{
    ddc::showMessage(r.text, ddc::MsgIcon::Warning);
    if (!r.focus.isEmpty())
        if (auto* w = dialog->findChild<QWidget*>(r.focus))
            w->setFocus(Qt::OtherFocusReason);
}

// Runs its own modal loop on top of the calling dialog. Accepted can only come back after the
// form's ok() raised no refusal, so number() is read from a checked form. Cancel, Escape and the
// window's close button all give nullopt.
std::optional<int> askLG(int current, QWidget* parent)
{
    TBBDlgLGAuswahl_U dlg(current, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.number();
}

// ---- TBBDlgLGAuswahl_U --------------------------------------------------------------------------

TBBDlgLGAuswahl_U::TBBDlgLGAuswahl_U(int lg, QWidget* parent) : QDialog(parent), form_(lg)
{
    setObjectName(QStringLiteral("BBDlgLGAuswahl_U"));
    setWindowTitle(QStringLiteral("Logisches Ger\u00e4t ausw\u00e4hlen"));
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(named(new QLabel(QStringLiteral("Nummer des Logischen Ger\u00e4tes"), this), "Label1"));
    ediLGNr_ = named(new ddc::TEditInt(QString::number(lg), this), "ediLGNr");
    // Limits the entry to four characters, so 9999 is the largest number that can be typed.
    ediLGNr_->setMaxLength(4);
    row->addWidget(ediLGNr_);
    l->addLayout(row);
    auto* warn = named(new QLabel(QStringLiteral("ACHTUNG, Wird ein anderes Logisches Ger\u00e4t\n"
                                                 "ausgew\u00e4hlt, so gilt dieses auch f\u00fcr alle anderen\n"
                                                 "Objekte auf dieser Seite !"),
                                  this),
                       "Label2");
    l->addWidget(warn);
    l->addLayout(buttonRow(this, false));
    // Connected after the start text is set. The form already got the same number through its
    // constructor, and from here on each edit is passed to it as text, so done() needs no separate
    // read step.
    connect(ediLGNr_, &ddc::TEditInt::Change, this, [this] { form_.setText(ediLGNr_->text()); });
}

// Returning without QDialog::done() leaves the window open and exec() running, so the user can
// correct the number. A rejected result skips the check, so Cancel works even with an invalid
// entry.
void TBBDlgLGAuswahl_U::done(int r)
{
    if (r == QDialog::Accepted)
        if (const std::optional<Refusal> why = form_.ok()) {
            showRefusal(this, *why);
            return;
        }
    QDialog::done(r);
}

// ---- TBBDlgSetVar_U -----------------------------------------------------------------------------

TBBDlgSetVar_U::TBBDlgSetVar_U(TechnologyView& page, QWidget* parent) : QDialog(parent), form_(page)
{
    setObjectName(QStringLiteral("BBDlgSetVar_U"));
    setWindowTitle(QStringLiteral("Variable zuweisen"));
    auto* l = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    cboVariable_ = named(new QComboBox(this), "cboVariable");
    // The user may type a name that is not in the list. NoInsert keeps Enter from adding the typed
    // text to the list as a new item.
    cboVariable_->setEditable(true);
    cboVariable_->setInsertPolicy(QComboBox::NoInsert);
    top->addWidget(named(new QLabel(QStringLiteral("Variable:"), this), "lblVariable"), 0, 0);
    top->addWidget(cboVariable_, 0, 1);
    edrFaktor_ = named(new ddc::TEditReal(this), "edrFaktor");
    edrOffset_ = named(new ddc::TEditReal(this), "edrOffset");
    top->addWidget(named(new QLabel(QStringLiteral("Faktor:"), this), "lblFaktor"), 1, 0);
    top->addWidget(edrFaktor_, 1, 1);
    top->addWidget(named(new QLabel(QStringLiteral("Offset:"), this), "lblOffset"), 2, 0);
    top->addWidget(edrOffset_, 2, 1);
    l->addLayout(top);

    auto* redraw = named(new QGroupBox(QStringLiteral("Zeichnen"), this), "gbxZeichnen");
    auto* rl = new QGridLayout(redraw);
    rdbImmerZeichnen_ = named(new QRadioButton(QStringLiteral(" immer Zeichnen"), redraw), "rdbImmerZeichnen");
    rdbNichtImmerZeichnen_ = named(new QRadioButton(QStringLiteral(" nur zeichnen wenn \u00c4nderung gr\u00f6\u00dfer ist als:"), redraw),
                                   "rdbNichtImmerZeichnen");
    edrAenderung_ = named(new ddc::TEditReal(redraw), "edrAenderung");
    cbxNiedrigePrio_ = named(new QCheckBox(QStringLiteral(" niedrige Priorit\u00e4t"), redraw), "cbxNiedrigePrio");
    rl->addWidget(rdbImmerZeichnen_, 0, 0, 1, 2);
    rl->addWidget(rdbNichtImmerZeichnen_, 1, 0);
    rl->addWidget(edrAenderung_, 1, 1);
    rl->addWidget(cbxNiedrigePrio_, 2, 0, 1, 2);
    l->addWidget(redraw);

    cbxEingabeMgl_ = named(new QCheckBox(QStringLiteral(" Eingabe w\u00e4hrend der Lauftzeit m\u00f6glich"), this), "cbxEingabeMgl");
    l->addWidget(cbxEingabeMgl_);

    auto* lg = named(new QGroupBox(QStringLiteral("Logisches Ger\u00e4t"), this), "gbxLG");
    auto* gl = new QGridLayout(lg);
    lblLGNr_ = named(new QLabel(QStringLiteral("LG 2500"), lg), "lblLGNr");
    btnLGAendern_ = button(lg, QStringLiteral("LG \u00e4ndern ..."), "btnLGAendern");
    rdbFestkomma_ = named(new QRadioButton(QStringLiteral(" Festkommazahl  -32...+32"), lg), "rdbFestkomma");
    rdbBit_ = named(new QRadioButton(QStringLiteral(" einzelnes Bit"), lg), "rdbBit");
    // Bits run from 1 to 16 in this dialog, for both spin boxes, whereas the two-channel dialog
    // offers 0 to 15. Keep the two countings apart when moving code between the dialogs.
    senBitNr_ = spin(lg, "senBitNr", 1, 16);
    gl->addWidget(lblLGNr_, 0, 0);
    gl->addWidget(btnLGAendern_, 0, 1);
    gl->addWidget(rdbFestkomma_, 1, 0, 1, 2);
    gl->addWidget(rdbBit_, 2, 0);
    gl->addWidget(senBitNr_, 2, 1);
    l->addWidget(lg);

    auto* rem = named(new QGroupBox(QStringLiteral("Bemerkung"), this), "gbxBemerkung");
    auto* reml = new QVBoxLayout(rem);
    edtBemerkung_ = named(new QLineEdit(rem), "edtBemerkung");
    edtBemerkung_->setMaxLength(80);
    reml->addWidget(edtBemerkung_);
    l->addWidget(rem);

    auto* disp = named(new QGroupBox(QStringLiteral("Darstellung"), this), "gbxDarstellung");
    auto* dl = new QGridLayout(disp);
    rbnFestkomma_ = named(new QRadioButton(QStringLiteral("Festkomma"), disp), "rbnFestkomma");
    rbnWorddarst_ = named(new QRadioButton(QStringLiteral("Darstellung  0...65535"), disp), "rbnWorddarst");
    rbnVarBit_ = named(new QRadioButton(QStringLiteral("einzelnes Bit"), disp), "rbnVarBit");
    senVarBitNr_ = spin(disp, "senVarBitNr", 1, 16);
    dl->addWidget(rbnFestkomma_, 0, 0);
    dl->addWidget(rbnWorddarst_, 1, 0);
    dl->addWidget(rbnVarBit_, 2, 0);
    dl->addWidget(senVarBitNr_, 2, 1);
    l->addWidget(disp);
    l->addLayout(buttonRow(this, true));

    // One group for each choice, so that checking a button unchecks only its own alternatives.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rdbImmerZeichnen_);
    g1->addButton(rdbNichtImmerZeichnen_);
    auto* g2 = new QButtonGroup(this);
    g2->addButton(rdbFestkomma_);
    g2->addButton(rdbBit_);
    auto* g3 = new QButtonGroup(this);
    g3->addButton(rbnFestkomma_);
    g3->addButton(rbnWorddarst_);
    g3->addButton(rbnVarBit_);

    auto changed = [this] {
        if (updating_)
            return;
        read();
        showState();
    };
    // read() comes first so that the form's rule works on what all controls show now, not only on
    // the new name. Afterwards showState() is used, not showForm(): showForm() would refill the
    // combo box and rewrite the number fields while the user is still typing.
    connect(cboVariable_, &QComboBox::currentTextChanged, this, [this, changed] {
        if (updating_)
            return;
        read();
        form_.variableChanged();
        showState();
    });
    for (QRadioButton* b : {rdbImmerZeichnen_, rdbNichtImmerZeichnen_, rdbFestkomma_, rdbBit_, rbnFestkomma_, rbnWorddarst_, rbnVarBit_})
        connect(b, &QRadioButton::toggled, this, [this, changed](bool on) {
            // Switching within a group emits toggled twice, off for the old button and on for the
            // new one. Reacting only to the "on" signal handles the switch once, at a point where
            // the old button is already unchecked and read() sees a consistent pair.
            if (on && !updating_) {
                read();
                form_.applyVisibility();
                showState();
            }
        });
    connect(btnLGAendern_, &QPushButton::clicked, this, [this] {
        // Entries made so far are saved into the form before the number is asked for. After Cancel
        // lgChosen() is skipped and showState() just shows the unchanged state again.
        read();
        if (const std::optional<int> n = askLG(form_.pageLG(), this))
            form_.lgChosen(*n);
        showState();
    });
    // Gives the controls the state of a fresh form. The caller must call showForm() again after
    // SetKompo(), because nothing else carries the element's data into the text fields.
    showForm();
}

// Copies the controls into the form. It overwrites the form's fields, so it must not run while
// showForm() is only halfway through.
void TBBDlgSetVar_U::read()
{
    SetVarForm& f = form_;
    f.cboVariable = cboVariable_->currentText();
    // Keeps the raw text next to the converted number and its conversion error. The text is what
    // showForm() writes back, so an entry that does not convert is not lost.
    auto real = [](RealEntry& e, ddc::TEditReal* w) {
        e.text = w->text();
        e.field = {w->WertReal(), w->ConvError()};
    };
    real(f.edrFaktor, edrFaktor_);
    real(f.edrOffset, edrOffset_);
    real(f.edrAenderung, edrAenderung_);
    // One button of a pair is enough, since the other is its opposite. The same holds for rdbBit_
    // below.
    f.rdbImmerZeichnen = rdbImmerZeichnen_->isChecked();
    f.cbxNiedrigePrio = cbxNiedrigePrio_->isChecked();
    f.cbxEingabeMgl = cbxEingabeMgl_->isChecked();
    f.rdbBit = rdbBit_->isChecked();
    f.senBitNr = senBitNr_->value();
    f.edtBemerkung = edtBemerkung_->text();
    // Festkomma is the fallback: it is chosen whenever neither of the other two buttons is
    // checked.
    f.display = rbnWorddarst_->isChecked() ? SetVarForm::Display::Worddarst
                : rbnVarBit_->isChecked()  ? SetVarForm::Display::VarBit
                                           : SetVarForm::Display::Festkomma;
    f.senVarBitNr = senVarBitNr_->value();
}

void TBBDlgSetVar_U::showForm()
{
    // Without this flag the first control filled would spoil the rest. setCombo() emits
    // currentTextChanged while edrFaktor_ still has its old text; read() would then copy that old
    // factor over the new one in the form before it was ever shown.
    updating_ = true;
    const SetVarForm& f = form_;
    setCombo(cboVariable_, f.items, f.cboVariable);
    edrFaktor_->setText(f.edrFaktor.text);
    edrOffset_->setText(f.edrOffset.text);
    edrAenderung_->setText(f.edrAenderung.text);
    cbxNiedrigePrio_->setChecked(f.cbxNiedrigePrio);
    cbxEingabeMgl_->setChecked(f.cbxEingabeMgl);
    senBitNr_->setValue(f.senBitNr);
    edtBemerkung_->setText(f.edtBemerkung);
    senVarBitNr_->setValue(f.senVarBitNr);
    // Cleared before showState(), which sets and clears the flag itself. It is a plain bool and
    // not a counter, so a nested call would end the protection of the outer one too early.
    updating_ = false;
    showState();
}

// Shows only what the form's rules decide: checked buttons, the LG caption, and what is enabled or
// visible. Text fields and spin box values are left alone, so a rule that changes one of those
// needs showForm() to become visible.
void TBBDlgSetVar_U::showState()
{
    // The setChecked() calls below emit toggled, which would otherwise lead back through read()
    // into this method. Only the chosen button of each group is set, because an exclusive group
    // unchecks the others and does not let its checked button be switched off directly.
    updating_ = true;
    const SetVarForm& f = form_;
    (f.rdbImmerZeichnen ? rdbImmerZeichnen_ : rdbNichtImmerZeichnen_)->setChecked(true);
    (f.rdbBit ? rdbBit_ : rdbFestkomma_)->setChecked(true);
    (f.display == SetVarForm::Display::Worddarst ? rbnWorddarst_
     : f.display == SetVarForm::Display::VarBit ? rbnVarBit_
                                                 : rbnFestkomma_)
        ->setChecked(true);
    lblLGNr_->setText(f.lblLGNr);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLGNr_, rdbFestkomma_, rdbBit_, btnLGAendern_})
        w->setEnabled(f.lgEnabled);
    // rbnFestkomma_ is left out on purpose of the enabling here, so one way of display stays
    // selectable when displayEnabled is false.
    rbnWorddarst_->setEnabled(f.displayEnabled);
    rbnVarBit_->setEnabled(f.displayEnabled);
    edrAenderung_->setEnabled(f.aenderungEnabled);
    rdbImmerZeichnen_->setEnabled(f.redrawEnabled);
    rdbNichtImmerZeichnen_->setEnabled(f.redrawEnabled);
    cbxNiedrigePrio_->setEnabled(f.prioEnabled);
    cbxEingabeMgl_->setEnabled(f.eingabeEnabled);
    // showForm() sets this mark as well. It is repeated here so that a change made by a form rule
    // shows up after an ordinary control change too.
    cbxEingabeMgl_->setChecked(f.cbxEingabeMgl);
    senBitNr_->setVisible(f.senBitNrVisible);
    senVarBitNr_->setVisible(f.senVarBitNrVisible);
    updating_ = false;
}

void TBBDlgSetVar_U::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Set at each showing, after the base class has handled the event, so that typing starts in
    // the variable's name.
    cboVariable_->setFocus(Qt::OtherFocusReason);
}

void TBBDlgSetVar_U::done(int r)
{
    if (r == QDialog::Accepted) {
        // The limits are checked before read(), so that the form receives the spin boxes' values
        // as they stand after the check. A number still being typed could otherwise reach the form
        // unchecked.
        senBitNr_->checkLimits();
        senVarBitNr_->checkLimits();
        read();
        if (const std::optional<Refusal> why = form_.ok()) {
            showRefusal(this, *why);
            return;
        }
    }
    QDialog::done(r);
}

// ---- TBBDlgSetMtrend_U --------------------------------------------------------------------------

TBBDlgSetMtrend_U::TBBDlgSetMtrend_U(TechnologyView& page, const PageDialogs::TwoChannelTexts& texts, QWidget* parent)
    : QDialog(parent), form_(page)
{
    setObjectName(QStringLiteral("BBDlgSetMtrend_U"));
    setWindowTitle(texts.title);
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // Index k links c_[k] with the form's ch[k], while object names count from 1: k = 0 gives
    // "cboVariable1" and k = 1 gives "cboVariable2". A refusal's focus name has to use this
    // numbering to find its control.
    for (int k = 0; k < 2; ++k) {
        Controls& c = c_[k];
        const QByteArray n = QByteArray::number(k + 1);
        c.group = new QGroupBox(k == 0 ? texts.group1 : texts.group2, this);
        c.group->setObjectName(QStringLiteral("gbxKanal") + QString::number(k + 1));
        auto* g = new QGridLayout(c.group);
        c.cboVariable = new QComboBox(c.group);
        c.cboVariable->setObjectName("cboVariable" + n);
        c.cboVariable->setEditable(true);
        c.cboVariable->setInsertPolicy(QComboBox::NoInsert);
        c.edrFaktor = new ddc::TEditReal(c.group);
        c.edrFaktor->setObjectName("edrFaktor" + n);
        c.edrOffset = new ddc::TEditReal(c.group);
        c.edrOffset->setObjectName("edrOffset" + n);
        c.lblLGNr = new QLabel(QStringLiteral("LG 2500"), c.group);
        c.lblLGNr->setObjectName("lblLGNr" + n);
        c.rdbFestkomma = new QRadioButton(QStringLiteral(" Festkommawert"), c.group);
        c.rdbFestkomma->setObjectName("rdbFestkomma" + n);
        c.rdbBit = new QRadioButton(QStringLiteral(" einzelnes Bit"), c.group);
        c.rdbBit->setObjectName("rdbBit" + n);
        // The joined name is a temporary that lives until the end of this statement. That is long
        // enough, because named() converts it into a QString of its own.
        c.senBitNr = spin(c.group, ("senBitNr" + n).constData(), 0, 15);
        c.btnLGAendern = new QPushButton(QStringLiteral("LG \u00e4ndern ..."), c.group);
        c.btnLGAendern->setObjectName("btnLGAendern" + n);
        c.edtBemerkung = new QLineEdit(c.group);
        c.edtBemerkung->setObjectName("edtBemerkung" + n);
        c.edtBemerkung->setMaxLength(80);
        g->addWidget(c.cboVariable, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Faktor:"), c.group), 1, 0);
        g->addWidget(c.edrFaktor, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Offset:"), c.group), 2, 0);
        g->addWidget(c.edrOffset, 2, 1);
        g->addWidget(c.lblLGNr, 3, 0);
        g->addWidget(c.btnLGAendern, 3, 1);
        g->addWidget(c.rdbFestkomma, 4, 0, 1, 2);
        g->addWidget(c.rdbBit, 5, 0);
        g->addWidget(c.senBitNr, 5, 1);
        g->addWidget(new QLabel(QStringLiteral("Bemerkung:"), c.group), 6, 0, 1, 2);
        g->addWidget(c.edtBemerkung, 7, 0, 1, 2);
        // Each channel has its own group, so choosing a bit in one channel does not touch the
        // choice in the other.
        auto* bg = new QButtonGroup(this);
        bg->addButton(c.rdbFestkomma);
        bg->addButton(c.rdbBit);
        row->addWidget(c.group);
        // k is captured by value, since the loop variable is gone by the time the signal arrives.
        // The order is the same as in the single-variable dialog: read, apply the rule for this
        // channel, show.
        connect(c.cboVariable, &QComboBox::currentTextChanged, this, [this, k] {
            if (updating_)
                return;
            read();
            form_.variableChanged(k);
            showState();
        });
        for (QRadioButton* b : {c.rdbFestkomma, c.rdbBit})
            connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
                if (on && !updating_) {
                    read();
                    // Switching between fixed point and bit goes through the same form rule as a
                    // new name. The single-variable dialog calls applyVisibility() at this point
                    // instead.
                    form_.variableChanged(k);
                    showState();
                }
            });
        // k is not needed here: the number belongs to the page, so the button of either channel
        // changes the same one, and showState() refreshes both channels.
        connect(c.btnLGAendern, &QPushButton::clicked, this, [this] {
            read();
            if (const std::optional<int> lg = askLG(form_.pageLG(), this))
                form_.lgChosen(*lg);
            showState();
        });
    }
    l->addLayout(row);
    l->addLayout(buttonRow(this, false));
    showForm();
}

// Reads both channels even if only one has changed, so the form always matches the whole window
// when a rule or ok() runs.
void TBBDlgSetMtrend_U::read()
{
    for (int k = 0; k < 2; ++k) {
        SetMtrendForm::Channel& f = form_.ch[k];
        const Controls& c = c_[k];
        f.cboVariable = c.cboVariable->currentText();
        f.edrFaktor.text = c.edrFaktor->text();
        f.edrFaktor.field = {c.edrFaktor->WertReal(), c.edrFaktor->ConvError()};
        f.edrOffset.text = c.edrOffset->text();
        f.edrOffset.field = {c.edrOffset->WertReal(), c.edrOffset->ConvError()};
        f.rdbBit = c.rdbBit->isChecked();
        f.senBitNr = c.senBitNr->value();
        f.edtBemerkung = c.edtBemerkung->text();
    }
}

void TBBDlgSetMtrend_U::showForm()
{
    // One protected stretch covers both channels. Filling channel 1 emits signals, and a read() at
    // that moment would overwrite the form's data for channel 2 with what its controls showed
    // before.
    updating_ = true;
    for (int k = 0; k < 2; ++k) {
        const SetMtrendForm::Channel& f = form_.ch[k];
        const Controls& c = c_[k];
        setCombo(c.cboVariable, form_.items, f.cboVariable);
        c.edrFaktor->setText(f.edrFaktor.text);
        c.edrOffset->setText(f.edrOffset.text);
        c.senBitNr->setValue(f.senBitNr);
        c.edtBemerkung->setText(f.edtBemerkung);
    }
    updating_ = false;
    showState();
}

void TBBDlgSetMtrend_U::showState()
{
    updating_ = true;
    // Both channels are refreshed although a rule may have been run for one only. Text fields are
    // not written, so the cursor stays put while the user types.
    for (int k = 0; k < 2; ++k) {
        const SetMtrendForm::Channel& f = form_.ch[k];
        const Controls& c = c_[k];
        (f.rdbBit ? c.rdbBit : c.rdbFestkomma)->setChecked(true);
        c.lblLGNr->setText(f.lblLGNr);
        for (QWidget* w : std::initializer_list<QWidget*>{c.lblLGNr, c.rdbFestkomma, c.rdbBit, c.btnLGAendern})
            w->setEnabled(f.lgEnabled);
        c.senBitNr->setVisible(f.senBitNrVisible);
    }
    updating_ = false;
}

void TBBDlgSetMtrend_U::done(int r)
{
    if (r == QDialog::Accepted) {
        // As in the single-variable dialog, this must come before read(). Both spin boxes are
        // checked, including one that is hidden at the moment.
        for (const Controls& c : c_)
            c.senBitNr->checkLimits();
        read();
        if (const std::optional<Refusal> why = form_.ok()) {
            showRefusal(this, *why);
            return;
        }
    }
    QDialog::done(r);
}

// ---- TBBDlgMinMaxAnz_U --------------------------------------------------------------------------

TBBDlgMinMaxAnz_U::TBBDlgMinMaxAnz_U(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BBDlgMinMaxAnz_U"));
    setWindowTitle(QStringLiteral("Minimum und Maximum"));
    auto* g = new QGridLayout(this);
    // Adds one line to the grid and stores the new labels through the pointers to the members.
    // Without a date name the third column stays empty and `d` is not touched, which is why the
    // last line may pass nullptr for both.
    auto row = [&](int r, const QString& caption, const char* value, const char* date, QLabel** v, QLabel** d) {
        g->addWidget(new QLabel(caption, this), r, 0);
        *v = named(new QLabel(this), value);
        g->addWidget(*v, r, 1);
        if (date) {
            *d = named(new QLabel(this), date);
            g->addWidget(*d, r, 2);
        }
    };
    row(0, QStringLiteral("Minimum"), "Minimum", "MinDate", &Minimum_, &MinDate_);
    row(1, QStringLiteral("Maximum"), "Maximum", "MaxDate", &Maximum_, &MaxDate_);
    row(2, QStringLiteral("letzter"), "letzterWert", nullptr, &letzterWert_, nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* close = button(this, QStringLiteral("Schlie\u00dfen"), "bbnClose");
    close->setDefault(true);
    QPushButton* reset = button(this, QStringLiteral("Reset"), "btnReset");
    QPushButton* help = button(this, QStringLiteral("&Hilfe"), "bbnHelp");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Ends exec() with kRetry. Its value 2 differs from Rejected (0) and Accepted (1), so
    // runMinMax() can tell a reset from closing.
    connect(reset, &QPushButton::clicked, this, [this] { done(kRetry); });
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpContext); });
    buttons->addWidget(close);
    buttons->addWidget(reset);
    buttons->addWidget(help);
    g->addLayout(buttons, 3, 0, 1, 3);
}

void TBBDlgMinMaxAnz_U::setTexts(const SetWertForm::MinMaxTexts& t)
{
    Minimum_->setText(t.Minimum);
    Maximum_->setText(t.Maximum);
    MinDate_->setText(t.MinDate);
    MaxDate_->setText(t.MaxDate);
    letzterWert_->setText(t.letzterWert);
}

void runMinMax(TechnologyView& page, PageElement& instrument, const QString& caption, QWidget* parent)
{
    TBBDlgMinMaxAnz_U dlg(parent);
    dlg.setWindowTitle(caption);
    for (;;) {
        // The texts are fetched once per pass and do not change while the window is open. After
        // Reset exec() returns 2, the extremes are cleared, and the next pass fetches the new
        // texts for the same dialog object; any other result ends the loop.
        dlg.setTexts(SetWertForm::minMaxTexts(page, instrument));
        if (dlg.exec() != TBBDlgMinMaxAnz_U::kRetry)
            return;
        instrument.ResetMinMax();
    }
}

// ---- TBBDlgSetWert_U ----------------------------------------------------------------------------

TBBDlgSetWert_U::TBBDlgSetWert_U(TechnologyView& page, QWidget* parent) : QDialog(parent), form_(page), page_(page)
{
    // Unlike the binding dialogs, this constructor does not call showForm(). Until the caller has
    // done so after SetKompo(), the symbol labels are empty and neither radio button is checked.
    // The page is kept by reference and must outlive the dialog.
    setObjectName(QStringLiteral("BBDlgSetWert_U"));
    setWindowTitle(QStringLiteral("Wert setzen"));
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    lblSymbol1_ = named(new QLabel(this), "lblSymbol1");
    lblSymbol2_ = named(new QLabel(this), "lblSymbol2");
    edrWert1_ = named(new ddc::TEditReal(this), "edrWert1");
    edrWert2_ = named(new ddc::TEditReal(this), "edrWert2");
    g->addWidget(lblSymbol1_, 0, 0);
    g->addWidget(edrWert1_, 0, 1);
    g->addWidget(lblSymbol2_, 1, 0);
    g->addWidget(edrWert2_, 1, 1);
    l->addLayout(g);
    rdbDirekt_ = named(new QRadioButton(QStringLiteral(" Wert direkt auf die Variable schreiben"), this), "rdbDirekt");
    rdbIndirekt_ = named(new QRadioButton(QStringLiteral(" Faktor und Offset mit einrechnen"), this), "rdbIndirekt");
    l->addWidget(rdbDirekt_);
    l->addWidget(rdbIndirekt_);
    auto* bg = new QButtonGroup(this);
    bg->addButton(rdbDirekt_);
    bg->addButton(rdbIndirekt_);
    MinMaxBtn_ = button(this, QStringLiteral("MinMax"), "MinMaxBtn");
    MinMaxBtn_->setEnabled(false);
    QHBoxLayout* buttons = buttonRow(this, false);
    // Position 0 lies before the row's stretch, so this button stands at the left edge while OK
    // and Cancel stay at the right.
    buttons->insertWidget(0, MinMaxBtn_);
    l->addLayout(buttons);
    // One connection covers both buttons: choosing rdbIndirekt_ unchecks rdbDirekt_, which arrives
    // here as false. The current entries are read before setDirect(), and showForm() then writes
    // both fields again, so changes setDirect() makes to them are displayed.
    connect(rdbDirekt_, &QRadioButton::toggled, this, [this](bool direct) {
        if (updating_)
            return;
        read();
        form_.setDirect(direct);
        showForm();
    });
    connect(MinMaxBtn_, &QPushButton::clicked, this, [this] {
        // The pointer is tested because the form may not have been given an element. The extremes
        // open on top of this dialog, which stays open behind them with its entries intact.
        if (form_.FKompo)
            runMinMax(page_, *form_.FKompo, PageDialogs::dialogCaption(QStringLiteral("Minimum und Maximum"), form_.FKompo->name()),
                      this);
    });
}

// Takes over only the two values. The choice between direct and indirect reaches the form through
// setDirect() in the toggled handler.
void TBBDlgSetWert_U::read()
{
    form_.edrWert1.text = edrWert1_->text();
    form_.edrWert1.field = {edrWert1_->WertReal(), edrWert1_->ConvError()};
    form_.edrWert2.text = edrWert2_->text();
    form_.edrWert2.field = {edrWert2_->WertReal(), edrWert2_->ConvError()};
}

void TBBDlgSetWert_U::showForm()
{
    // Keeps setChecked() below from calling setDirect() a second time for a choice the form
    // already holds.
    updating_ = true;
    lblSymbol1_->setText(form_.lblSymbol1);
    lblSymbol2_->setText(form_.lblSymbol2);
    edrWert1_->setText(form_.edrWert1.text);
    edrWert2_->setText(form_.edrWert2.text);
    edrWert1_->setEnabled(form_.edrWert1Enabled);
    edrWert2_->setEnabled(form_.edrWert2Enabled);
    (form_.rdbDirekt ? rdbDirekt_ : rdbIndirekt_)->setChecked(true);
    MinMaxBtn_->setEnabled(form_.MinMaxBtnEnabled);
    updating_ = false;
}

// On refusal the entries stay as typed and the window remains open. Cancel passes straight
// through, without reading the fields or calling ok().
void TBBDlgSetWert_U::done(int r)
{
    if (r == QDialog::Accepted) {
        read();
        if (const std::optional<Refusal> why = form_.ok()) {
            showRefusal(this, *why);
            return;
        }
    }
    QDialog::done(r);
}

// ---- TBBDlgLGBitSetzen --------------------------------------------------------------------------

TBBDlgLGBitSetzen::TBBDlgLGBitSetzen(TechnologyView& page, QWidget* parent) : QDialog(parent), form_(page)
{
    setObjectName(QStringLiteral("BBDlgLGBitSetzen"));
    setWindowTitle(QStringLiteral("Bit eines LG setzen"));
    auto* l = new QVBoxLayout(this);
    lblBez_ = named(new QLabel(this), "lblBez");
    rbtnBitist0_ = named(new QRadioButton(QStringLiteral(" 0"), this), "rbtnBitist0");
    rbtnBitist1_ = named(new QRadioButton(QStringLiteral(" 1"), this), "rbtnBitist1");
    l->addWidget(lblBez_);
    l->addWidget(rbtnBitist0_);
    l->addWidget(rbtnBitist1_);
    l->addLayout(buttonRow(this, false));
}

// No updating_ flag is needed here, since no signal of the radio buttons is connected. The caller
// runs this after SetKompo().
void TBBDlgLGBitSetzen::showForm()
{
    lblBez_->setText(form_.lblBez);
    (form_.rbtnBitist1 ? rbtnBitist1_ : rbtnBitist0_)->setChecked(true);
}

void TBBDlgLGBitSetzen::done(int r)
{
    if (r == QDialog::Accepted) {
        // The choice enters the form only now, on OK. There is no refusal in this dialog, so it
        // closes whatever is chosen.
        form_.rbtnBitist1 = rbtnBitist1_->isChecked();
        form_.ok();
    }
    QDialog::done(r);
}

// ---- The page's dialogs -------------------------------------------------------------------------

bool TPageDialogs::setVariable(TechnologyView& page, int bindingIndex, int kind, const QString& name, bool input)
{
    TBBDlgSetVar_U dlg(page, parentForDialogs());
    dlg.setWindowTitle(dialogCaption(QStringLiteral("Variable zuweisen"), name));
    // SetKompo() must come before showForm(), which only displays what the form holds. The result
    // is true only if OK was pressed and the form's ok() raised no refusal.
    dlg.form().SetKompo(bindingIndex, kind, name, input);
    dlg.showForm();
    return dlg.exec() == QDialog::Accepted;
}

bool TPageDialogs::setTwoChannels(TechnologyView& page, int bindingIndex, const QString& name, const TwoChannelTexts& texts)
{
    TBBDlgSetMtrend_U dlg(page, texts, parentForDialogs());
    dlg.setWindowTitle(dialogCaption(texts.title, name));
    dlg.form().SetKompo(bindingIndex, name);
    dlg.showForm();
    return dlg.exec() == QDialog::Accepted;
}

void TPageDialogs::setValue(TechnologyView& page, PageElement& element, int recordIndex, int kind)
{
    TBBDlgSetWert_U dlg(page, parentForDialogs());
    dlg.setWindowTitle(dialogCaption(QStringLiteral("Wert setzen"), element.name()));
    // The form can refuse the element before the dialog has been shown. The message is then shown
    // directly, without showRefusal(), as there is no open window in which to set the focus, and
    // exec() is never reached.
    if (const std::optional<Refusal> why = dlg.form().SetKompo(element, recordIndex, kind)) {
        ddc::showMessage(why->text, ddc::MsgIcon::Warning);
        return;
    }
    dlg.showForm();
    // The result is not needed: on OK the form's ok() has already run inside done().
    dlg.exec();
}

void TPageDialogs::setBit(TechnologyView& page, int recordIndex, const QString& name)
{
    TBBDlgLGBitSetzen dlg(page, parentForDialogs());
    dlg.setWindowTitle(dialogCaption(QStringLiteral("Bit eines LG setzen"), name));
    dlg.form().SetKompo(recordIndex);
    dlg.showForm();
    dlg.exec();
}

void TPageDialogs::minMax(TechnologyView& page, PageElement& element)
{
    runMinMax(page, element, dialogCaption(QStringLiteral("Minimum und Maximum"), element.name()), parentForDialogs());
}

// ---- TdlgWertSetzen -----------------------------------------------------------------------------

TdlgWertSetzen::TdlgWertSetzen(Visualis& v, const Visualis::WertSetzenEntry& entry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), v_(v), fGrafNr_(entry.GrafNr)
{
    setObjectName(QStringLiteral("dlgWertSetzen"));
    // Closing deletes the object, so it has to be created with new and must not be used after it
    // is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(entry.texts.caption);
    auto* l = new QVBoxLayout(this);
    lblText_ = named(new QLabel(entry.texts.prompt, this), "lblText");
    edtWert_ = named(new QLineEdit(entry.texts.value, this), "edtWert");
    l->addWidget(lblText_);
    l->addWidget(edtWert_);
    l->addLayout(buttonRow(this, false));
    // The present value is selected, so typing replaces it at once.
    edtWert_->selectAll();
    edtWert_->setFocus(Qt::OtherFocusReason);
}

void TdlgWertSetzen::done(int r)
{
    // WertSetzenOK() returns true when the entry was refused, not when it went well. It is asked
    // only on OK; Cancel goes straight on to closing.
    if (r == QDialog::Accepted && v_.WertSetzenOK(edtWert_->text())) {
        edtWert_->setFocus(Qt::OtherFocusReason);
        return;   // refused (the message was shown): the entry stays
    }
    // Reached on Cancel and on an accepted entry alike, but not after a refusal. Visualis is told
    // first, because QDialog::done() closes the window and so sets off its deletion.
    v_.WertSetzenClosed();
    QDialog::done(r);
}

} // namespace zeptor
