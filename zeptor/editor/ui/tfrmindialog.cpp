/*
 * Builds the entry dialog with all its pages at once, then reuses them: `prepare` selects and
 * labels the page for a command number, and OK collects the fields, passes them to `checkEntry`
 * and acts on the outcome. Code and widgets meet through object names, so a name given in
 * `buildPages` must match the string used in `prepare`, `setSecondStage`, `focusFirstField` and
 * `fields`. `prepare` has to run before the dialog is shown, because the command number it keeps
 * steers the check and the help topic. A refused entry leaves the dialog open; an accepted one is
 * stored in `result_` before the dialog closes.
 */
#include "zeptor/editor/ui/tfrmindialog.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/ui/numedits.h"
#include "common/ui/tspineditnew.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>

namespace zeptor {

namespace {

// Object names of the pages in stack order. `page` and `prepare` cast an `EntryPage` to the stack
// index, so this order must follow the enum, and so must the focus table in `focusFirstField`.
const char* const kPageNames[kEntryPageCount] = {
    "InReal1", "InReal2", "InR1S2", "InR2S2", "InInt1", "InInt2", "InIntB", "InS", "PVECmd", "FEHACmd", "MFKT", "BedTrans", "MarkeCmd",
};

/// A page with its fields in two columns: label, field.
QGridLayout* grid(QWidget* page)
{
    auto* g = new QGridLayout(page);
    g->setColumnStretch(1, 1);
    // Row 10 lies below the last row any grid page fills (row 4 on FEHACmd), so it absorbs spare
    // height and the fields stay together at the top.
    g->setRowStretch(10, 1);
    return g;
}

} // namespace

TfrmInDialog::TfrmInDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setMinimumWidth(380);
    auto* top = new QVBoxLayout(this);
    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(QStringLiteral("nboNotebook1"));
    top->addWidget(notebook_, 1);
    buildPages();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("bbnOKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("bbnCancelBtn"));
    help_ = new QPushButton(QStringLiteral("Hilfe"), this);
    help_->setObjectName(QStringLiteral("bbnHelpBtn"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    top->addLayout(buttons);

    // OK is not wired to `accept`: `bbnOKBtnClick` decides whether the dialog may close.
    connect(ok_, &QPushButton::clicked, this, [this] { bbnOKBtnClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // `n_` is read at the moment of the click, so help follows the latest `prepare`, although the
    // connection is made once.
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(entryHelpTopic(n_)); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ddc::helpContext(entryHelpTopic(n_)); });
}

QLabel* TfrmInDialog::label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

ddc::TEditReal* TfrmInDialog::realField(const char* name, QWidget* parent)
{
    auto* e = new ddc::TEditReal(QStringLiteral("0"), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

ddc::TEditInt* TfrmInDialog::intField(const char* name, QWidget* parent)
{
    auto* e = new ddc::TEditInt(QStringLiteral("1"), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLineEdit* TfrmInDialog::textField(const char* name, QWidget* parent, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Zero, the default argument, leaves the limit of QLineEdit itself in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Sets a start value but no limits; `prepare` applies those when the field's page is chosen.
ddc::TSpinEditNew* TfrmInDialog::spinField(const char* name, int value, QWidget* parent)
{
    auto* s = new ddc::TSpinEditNew(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setValue(value);
    return s;
}

// Adds every page to the stack first, in enum order, so that `page` can fetch each by index, and
// then fills them one by one. Labels created with an empty text depend on the command and get
// their wording from `prepare`.
void TfrmInDialog::buildPages()
{
    for (int i = 0; i < kEntryPageCount; ++i) {
        auto* p = new QWidget(notebook_);
        p->setObjectName(QString::fromLatin1(kPageNames[i]));
        notebook_->addWidget(p);
    }
    auto pg = [this](EntryPage p) { return page(p); };

    QWidget* p = pg(EntryPage::InReal1);
    QGridLayout* g = grid(p);
    g->addWidget(label("lblInReal1", QString(), p), 0, 0);
    g->addWidget(realField("edrInReal1", p), 0, 1);

    p = pg(EntryPage::InReal2);
    g = grid(p);
    g->addWidget(label("lblInReal2_1", QString(), p), 0, 0);
    g->addWidget(realField("edrInReal2_1", p), 0, 1);
    g->addWidget(label("lblInReal2_2", QString(), p), 1, 0);
    g->addWidget(realField("edrInReal2_2", p), 1, 1);

    p = pg(EntryPage::InR1S2);
    g = grid(p);
    g->addWidget(label("lblInR1S2_1", QString(), p), 0, 0);
    // Symbols are cut at four characters here, as on the InR2S2 and FEHACmd pages, where the
    // preset FREE just fits.
    g->addWidget(textField("edtInR1S2", p, 4), 0, 1);
    // Belongs to the second stage, as do the label and value field below it; `setSecondStage`
    // shows and hides the three together.
    QLabel* missing = label("lblNichtExistent", QStringLiteral("Dieses Symbol existiert noch nicht. Bitte einen Anfangswert eingeben."), p);
    missing->setWordWrap(true);
    g->addWidget(missing, 1, 0, 1, 2);
    g->addWidget(label("lblInR1S2_2", QString(), p), 2, 0);
    g->addWidget(realField("edrInR1S2", p), 2, 1);

    p = pg(EntryPage::InR2S2);
    g = grid(p);
    g->addWidget(label("lblInR2S2", QStringLiteral("Störzelle:"), p), 0, 0);
    QLineEdit* cell = textField("edtInR2S2", p, 4);
    cell->setText(QStringLiteral("FREE"));
    g->addWidget(cell, 0, 1);
    g->addWidget(label("lblInR2S2_1", QStringLiteral("oberer Grenzwert:"), p), 1, 0);
    g->addWidget(realField("edrInR2S2_1", p), 1, 1);
    g->addWidget(label("lblInR2S2_2", QStringLiteral("unterer Grenzwert:"), p), 2, 0);
    g->addWidget(realField("edrInR2S2_2", p), 2, 1);

    p = pg(EntryPage::InInt1);
    g = grid(p);
    g->addWidget(label("lblInInt1", QString(), p), 0, 0);
    g->addWidget(intField("ediInInt1", p), 0, 1);

    p = pg(EntryPage::InInt2);
    g = grid(p);
    g->addWidget(label("lblInInt2_1", QStringLiteral("Startbedingung in log. Gerät Nr.:"), p), 0, 0);
    g->addWidget(intField("ediInInt2_1", p), 0, 1);
    g->addWidget(label("lblInInt2_2", QStringLiteral("Erster Parameter in log Gerät Nr.:"), p), 1, 0);
    g->addWidget(intField("ediInInt2_2", p), 1, 1);

    p = pg(EntryPage::InIntB);
    g = grid(p);
    g->addWidget(label("lblInIntB_1", QStringLiteral("Logisches Gerät Nr.:"), p), 0, 0);
    g->addWidget(intField("ediInIntB", p), 0, 1);
    g->addWidget(label("lblInIntB_2", QStringLiteral("Bitposition (1..16):"), p), 1, 0);
    g->addWidget(spinField("senInIntB", 1, p), 1, 1);

    p = pg(EntryPage::InS);
    g = grid(p);
    g->addWidget(label("lblInS", QString(), p), 0, 0);
    g->addWidget(textField("edtInS", p), 0, 1);

    p = pg(EntryPage::PVECmd);
    g = grid(p);
    g->addWidget(label("lblPVECmd_1", QStringLiteral("Marke:"), p), 0, 0);
    QLineEdit* mark = textField("edtPVECmd", p);
    mark->setText(QStringLiteral("M"));
    g->addWidget(mark, 0, 1);
    g->addWidget(label("lblPVECmd_2", QStringLiteral("Schaltwert:"), p), 1, 0);
    g->addWidget(realField("edrPVECmd", p), 1, 1);

    p = pg(EntryPage::FEHACmd);
    g = grid(p);
    g->addWidget(label("lblFEHACmd_1", QStringLiteral("Symbol der 1.Störzelle:"), p), 0, 0);
    QLineEdit* first = textField("edtFEHACmd", p, 4);
    first->setText(QStringLiteral("FREE"));
    g->addWidget(first, 0, 1);
    g->addWidget(label("lblFEHACmd_2", QStringLiteral("Anzahl der Störzellen:"), p), 1, 0);
    g->addWidget(intField("ediFEHACmd_1", p), 1, 1);
    g->addWidget(label("lblFEHACmd_3", QStringLiteral("Vergleichswert:"), p), 2, 0);
    g->addWidget(spinField("senFEHACmd_1", 0, p), 2, 1);
    g->addWidget(label("lblFEHACmd_4", QStringLiteral("Bitposition 1..16:"), p), 3, 0);
    g->addWidget(spinField("senFEHACmd_2", 1, p), 3, 1);
    g->addWidget(label("lblFEHACmd_5", QStringLiteral("E/A-Gerät Nr.:"), p), 4, 0);
    g->addWidget(intField("ediFEHACmd_2", p), 4, 1);

    p = pg(EntryPage::MFKT);
    auto* mv = new QVBoxLayout(p);
    mv->addWidget(label("lblMFKT", QStringLiteral("Bitte wählen Sie die Funktion:"), p));
    gboMFKT_ = new QGroupBox(p);
    gboMFKT_->setObjectName(QStringLiteral("gboMFKT"));
    gboMFKT_->setFocusPolicy(Qt::StrongFocus);
    auto* radios = new QGridLayout(gboMFKT_);
    mfkt_ = new QButtonGroup(this);
    const QStringList functions = mfktFunctions();
    for (int i = 0; i < functions.size(); ++i) {
        auto* r = new QRadioButton(functions[i], gboMFKT_);
        r->setObjectName(QStringLiteral("rbnMFKT") + QString::number(i + 1));
        // Ids start at 1, which leaves 0 free to mean "no function chosen" in `fields`.
        mfkt_->addButton(r, i + 1);
        // Five buttons per column: the 7th function (i = 6) lands in row 1 of column 1.
        radios->addWidget(r, i % 5, i / 5);
    }
    mv->addWidget(gboMFKT_);
    mv->addStretch(1);

    p = pg(EntryPage::BedTrans);
    g = grid(p);
    g->addWidget(label("lblBedTrans_1", QStringLiteral("DEF;Symb, UNDEF;Symb,   IF;Symb, IFNO;Symb, END"), p), 0, 0, 1, 4);
    g->addWidget(label("lblBedTrans_2", QStringLiteral("Kommando;Symb:"), p), 1, 0);
    cboBedTrans1_ = new QComboBox(p);
    cboBedTrans1_->setObjectName(QStringLiteral("cboBedTrans1"));
    cboBedTrans1_->addItems(bedTransChoices());
    // No command is preselected, so `fields` reports an empty string until the user picks one.
    cboBedTrans1_->setCurrentIndex(-1);
    g->addWidget(cboBedTrans1_, 1, 1);
    g->addWidget(label("lblBedTrans_3", QStringLiteral(";"), p), 1, 2);
    g->addWidget(textField("edtBedTrans1", p), 1, 3);
    // `grid` gave the spare width to column 1; here the symbol field sits in column 3, so the
    // stretch moves there.
    g->setColumnStretch(1, 0);
    g->setColumnStretch(3, 1);

    p = pg(EntryPage::MarkeCmd);
    g = grid(p);
    g->addWidget(label("lblMarkeCmd", QStringLiteral("Marke:"), p), 0, 0);
    g->addWidget(textField("edtMarkeCmd", p), 0, 1);
}

QWidget* TfrmInDialog::page(EntryPage p) const
{
    return notebook_->widget(static_cast<int>(p));
}

// Readies the dialog for one command. It does not reset the field contents, so values from an
// earlier entry are still there when the dialog is prepared again.
void TfrmInDialog::prepare(int n, SymbolKnown known)
{
    n_ = n;
    // Kept until OK is pressed, when `checkEntry` receives it; whatever the callable refers to
    // must stay valid that long.
    known_ = std::move(known);
    const EntrySetup s = entrySetup(n);
    setWindowTitle(entryCaption(n));
    notebook_->setCurrentIndex(static_cast<int>(s.page));
    // The dialog takes the size of its page, not of the largest page.
    for (int i = 0; i < notebook_->count(); ++i)
        notebook_->widget(i)->setSizePolicy(i == notebook_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                            i == notebook_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    auto setLabel = [this](const char* name, const QString& text) {
        if (QLabel* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);
    };
    // Just the pages whose wording varies with the command are listed; the others keep the texts
    // given in `buildPages`.
    switch (s.page) {
    case EntryPage::InReal1: setLabel("lblInReal1", s.label1); break;
    case EntryPage::InReal2: setLabel("lblInReal2_1", s.label1); setLabel("lblInReal2_2", s.label2); break;
    case EntryPage::InR1S2: setLabel("lblInR1S2_1", s.label1); setLabel("lblInR1S2_2", s.label2); break;
    case EntryPage::InInt1: setLabel("lblInInt1", s.label1); break;
    case EntryPage::InS: setLabel("lblInS", s.label1); break;
    default: break;
    }
    auto limits = [this](const char* name, int lo, int hi) {
        if (auto* spin = findChild<ddc::TSpinEditNew*>(QString::fromLatin1(name))) {
            spin->setMinValue(lo);
            spin->setMaxValue(hi);
        }
    };
    // The comparison value runs from 0 to 2 and the bit position from 1 to 16, one position for
    // each bit of a data word.
    if (s.page == EntryPage::FEHACmd) {
        limits("senFEHACmd_1", 0, 2);
        limits("senFEHACmd_2", 1, 16);
    }
    if (s.page == EntryPage::InIntB)
        limits("senInIntB", 1, 16);
    // A dialog cancelled in its second stage still has `secondStage_` set and the symbol field
    // locked; this brings it back to the first stage.
    setSecondStage(false);
    // Comes after the visibility changes, so that the size is worked out without the hidden
    // second-stage fields.
    adjustSize();
}

// Switches the InR1S2 page between asking for the symbol and asking for its initial value. The
// lookups are not tested for null, so the named widgets must exist, which `buildPages` ensures.
void TfrmInDialog::setSecondStage(bool on)
{
    secondStage_ = on;
    // The symbol is locked while its value is asked for, so the value belongs to the symbol that
    // was checked.
    findChild<QLineEdit*>(QStringLiteral("edtInR1S2"))->setEnabled(!on);
    for (const char* name : {"lblNichtExistent", "lblInR1S2_2", "edrInR1S2"})
        findChild<QWidget*>(QString::fromLatin1(name))->setVisible(on);
    // Going back needs neither step: `prepare` adjusts the size itself, and `showEvent` sets the
    // focus.
    if (on) {
        adjustSize();
        focusField(QStringLiteral("edrInR1S2"));
    }
}

void TfrmInDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centres the dialog on the free area of its screen. With an area of 1920 x 1040 at the origin
    // and a dialog of 380 x 200, the centres are (959, 519) and (189, 99), so it moves to (770,
    // 420).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    focusFirstField();
}

void TfrmInDialog::focusFirstField()
{
    // One name per page, indexed by the stack position. For MFKT the name is that of the group
    // box, which `focusField` turns into one of its buttons.
    static const char* const first[kEntryPageCount] = {
        "edrInReal1", "edrInReal2_1", "edtInR1S2", "edtInR2S2", "ediInInt1", "ediInInt2_1", "ediInIntB", "edtInS",
        "edtPVECmd",  "edtFEHACmd",   "gboMFKT",   "cboBedTrans1", "edtMarkeCmd",
    };
    focusField(QString::fromLatin1(first[notebook_->currentIndex()]));
}

// Takes an object name, because refusals from `checkEntry` name their field that way too. A name
// without a widget is ignored.
void TfrmInDialog::focusField(const QString& name)
{
    QWidget* w = findChild<QWidget*>(name);
    if (!w)
        return;
    if (w == gboMFKT_) {
        // The group's focus goes to its marked function, or the first.
        QAbstractButton* b = mfkt_->checkedButton() ? mfkt_->checkedButton() : mfkt_->button(1);
        b->setFocus(Qt::TabFocusReason);
        return;
    }
    w->setFocus(Qt::TabFocusReason);
    // Selecting the text lets the user type over a preset or refused value at once.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
}

// Reads the fields of all pages, not just the visible one; `checkEntry` gets the command number
// along with them. The lookups are dereferenced untested, so each name here must match a widget of
// the right type made in `buildPages`.
EntryFields TfrmInDialog::fields() const
{
    auto real = [this](const char* name) {
        const auto* e = findChild<ddc::TEditReal*>(QString::fromLatin1(name));
        // The conversion error travels with the value, so the check can tell a real number from
        // text that did not convert.
        return ddc::RealFieldValue{e->WertReal(), e->ConvError()};
    };
    auto integer = [this](const char* name) {
        const auto* e = findChild<ddc::TEditInt*>(QString::fromLatin1(name));
        return ddc::IntFieldValue{e->Wert(), e->ConvError()};
    };
    auto text = [this](const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
    auto spin = [this](const char* name) { return findChild<ddc::TSpinEditNew*>(QString::fromLatin1(name))->value(); };
    EntryFields f;
    f.edrInReal1 = real("edrInReal1");
    f.edrInReal2_1 = real("edrInReal2_1");
    f.edrInReal2_2 = real("edrInReal2_2");
    f.edtInR1S2 = text("edtInR1S2");
    f.edrInR1S2 = real("edrInR1S2");
    f.edtInR2S2 = text("edtInR2S2");
    f.edrInR2S2_1 = real("edrInR2S2_1");
    f.edrInR2S2_2 = real("edrInR2S2_2");
    f.ediInInt1 = integer("ediInInt1");
    f.ediInInt2_1 = integer("ediInInt2_1");
    f.ediInInt2_2 = integer("ediInInt2_2");
    f.ediInIntB = integer("ediInIntB");
    f.senInIntB = spin("senInIntB");
    f.edtInS = text("edtInS");
    f.edtPVECmd = text("edtPVECmd");
    f.edrPVECmd = real("edrPVECmd");
    f.edtFEHACmd = text("edtFEHACmd");
    f.ediFEHACmd_1 = integer("ediFEHACmd_1");
    f.senFEHACmd_1 = spin("senFEHACmd_1");
    f.senFEHACmd_2 = spin("senFEHACmd_2");
    f.ediFEHACmd_2 = integer("ediFEHACmd_2");
    // QButtonGroup reports -1 when nothing is checked; that becomes 0.
    f.mfkt = mfkt_->checkedId() > 0 ? mfkt_->checkedId() : 0;
    f.cboBedTrans1 = cboBedTrans1_->currentIndex() >= 0 ? cboBedTrans1_->currentText() : QString();
    f.edtBedTrans1 = text("edtBedTrans1");
    f.edtMarkeCmd = text("edtMarkeCmd");
    return f;
}

bool TfrmInDialog::spinsCorrected()
{
    // OK by the Enter key leaves no field, so the spin fields' limits are applied here as well.
    QWidget* p = notebook_->currentWidget();
    // Searches the current page alone, so a value left on a hidden page cannot hold up OK. It
    // stops at the first corrected field; a second one comes up at the next OK.
    for (ddc::TSpinEditNew* s : p->findChildren<ddc::TSpinEditNew*>())
        if (s->checkLimits()) {
            s->setFocus(Qt::OtherFocusReason);
            return true;
        }
    return false;
}

// Runs the spin limits first, then the check, so `checkEntry` sees spin values that needed no
// correction. A correction ends this attempt, and the user has to confirm the new value with
// another OK.
bool TfrmInDialog::bbnOKBtnClick()
{
    if (spinsCorrected())
        return false;
    const EntryResult r = checkEntry(n_, fields(), secondStage_, known_);
    switch (r.outcome) {
    case EntryResult::Refuse:
        // Whatever button closes the box, the entry stays refused and the dialog open.
        ddc::dialogs().message(refusalMessage(r.refusal));
        // Set after the message has closed, so the focus ends up in the field to be changed.
        focusField(r.refusal.focus);
        return false;
    // The dialog stays open with the value field showing; the next OK calls `checkEntry` again,
    // this time with `secondStage_` true.
    case EntryResult::SecondStage:
        setSecondStage(true);
        return false;
    case EntryResult::Insert:
        // Stored before `accept`, so code that reacts to the closing dialog can already read it.
        result_ = r;
        // Unlocks the symbol field for the next use. The second-stage fields stay visible until
        // `prepare` hides them.
        if (secondStage_) {
            secondStage_ = false;
            findChild<QLineEdit*>(QStringLiteral("edtInR1S2"))->setEnabled(true);
        }
        accept();
        return true;
    }
    return false;
}

} // namespace zeptor
