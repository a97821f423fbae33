/*
 * Shows the project options on five tab pages and passes each change on to an options object as
 * the user makes it. In the other direction fromOptions() fills the controls while a flag mutes
 * the handlers that must not react, and refresh() then derives what is enabled or visible. OK and
 * cancel are handed to the options object, which can refuse to let the dialog close on OK. Two
 * smaller peripheral dialogs open from the implementation page, one writing its choices as they
 * are made and the other only on OK, and the pages are refilled afterwards.
 */
#include "zeptor/shell/ui/projoptionsdialog.h"

#include "common/captions.h"
#include "common/cp1252.h"
#include "common/help.h"
#include "zeptor/shell/zeptorshell.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace zeptor {

namespace {

QCheckBox* check(const QString& caption, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The stretch in front pushes the buttons to the right edge. Null pointers are skipped, so a
// dialog with a single button can use the same row.
QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b, QPushButton* c)
{
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    for (QPushButton* p : {a, b, c})
        if (p)
            h->addWidget(p);
    return h;
}

// The flash options are kept as numbers, not as bool. Reading them back treats every nonzero value
// as on.
std::uint8_t flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

// --- TTabDlgProjOptionen -------------------------------------------------------------------

TTabDlgProjOptionen::TTabDlgProjOptionen(ZeptorShell& shell, QWidget* parent) : QDialog(parent), shell_(shell), opt_(shell)
{
    setObjectName(QStringLiteral("TabDlgProjOptionen"));
    setMinimumWidth(660);
    // The default runs the peripheral dialogs modally. btnPeripherieClick() ignores the returned
    // code, so a replacement may return any value.
    runPeriphery_ = [](QDialog& d) { return d.exec(); };
    // The order matters here: the controls must exist before fromOptions() fills them, and the
    // title and the fill read the options after FormCreate() has run. applyEnglish() comes last
    // because it starts from the captions that buildPages() has set.
    buildPages();
    opt_.FormCreate();
    setWindowTitle(opt_.caption);
    fromOptions();
    applyEnglish();
    pages_->setCurrentIndex(pgKommunikation);
}

// Builds the pages first and makes the connections at the end, when all the widgets they name
// exist. The order of the tabs is part of the contract: applyEnglish() and pageHelpContext()
// address them by position, so a page inserted in the middle would shift the captions and help
// contexts behind it.
void TTabDlgProjOptionen::buildPages()
{
    auto* v = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    v->addWidget(pages_);

    // "Ablaufsteuerung"
    auto* pAblauf = new QWidget;
    auto* la = new QVBoxLayout(pAblauf);
    ablaufBox_ = new QGroupBox(QStringLiteral("Ablauf bei Zeptor Start"), pAblauf);
    auto* lb = new QVBoxLayout(ablaufBox_);
    ablauf_ = new QButtonGroup(this);
    const QStringList abl = ProjectOptionTexts::ablaufCaptions();
    // The index of the caption doubles as the button id. ablaufChosen() receives this id on a
    // click, and fromOptions() looks the button up again with ablaufIndex().
    for (int i = 0; i < abl.size(); ++i) {
        auto* r = new QRadioButton(abl[i], ablaufBox_);
        r->setObjectName(QStringLiteral("rbAblauf") + QString::number(i));
        ablauf_->addButton(r, i);
        lb->addWidget(r);
    }
    la->addWidget(ablaufBox_);
    la->addStretch(1);
    pages_->addTab(pAblauf, QStringLiteral("Ablaufsteuerung"));

    // "Implementierung"
    auto* pImpl = new QWidget;
    auto* li = new QGridLayout(pImpl);
    implementierung_ = check(QStringLiteral("Implementierung"), "cbImplementierung", pImpl);
    li->addWidget(implementierung_, 0, 0, 1, 2);
    basisLabel_ = new QLabel(QStringLiteral("Basissystem:"), pImpl);
    basis_ = new QComboBox(pImpl);
    basis_->setObjectName(QStringLiteral("cbBasissystem"));
    li->addWidget(basisLabel_, 1, 0);
    li->addWidget(basis_, 1, 1);
    mrfLabel_ = new QLabel(QStringLiteral("Max.Reglerfunktion:"), pImpl);
    mrf_ = new QLineEdit(pImpl);
    mrf_->setObjectName(QStringLiteral("edtMaxRegFkt"));
    // Two characters limit the entry to 99. Each edit also goes through functionEdited(), which
    // can turn it down.
    mrf_->setMaxLength(2);
    li->addWidget(mrfLabel_, 2, 0);
    li->addWidget(mrf_, 2, 1);
    echtzeit_ = new QGroupBox(QStringLiteral("Echtzeitteil"), pImpl);
    echtzeit_->setObjectName(QStringLiteral("gbEchtzeitteil"));
    auto* le = new QGridLayout(echtzeit_);
    rtNameLabel_ = new QLabel(QStringLiteral("Dateiname:"), echtzeit_);
    rtName_ = new QLineEdit(echtzeit_);
    rtName_->setObjectName(QStringLiteral("edtRTName"));
    rtName_->setMaxLength(8);
    le->addWidget(rtNameLabel_, 0, 0);
    le->addWidget(rtName_, 0, 1);
    le->addWidget(new QLabel(QStringLiteral("Grundtakt:"), echtzeit_), 1, 0);
    grundtakt_ = new QLabel(echtzeit_);
    grundtakt_->setObjectName(QStringLiteral("lblGrundtakt"));
    le->addWidget(grundtakt_, 1, 1);
    peripherie_ = new QPushButton(QStringLiteral("Peripherie"), echtzeit_);
    peripherie_->setObjectName(QStringLiteral("btnPeripherie"));
    le->addWidget(peripherie_, 2, 0);
    periphOn_ = check(QStringLiteral("PC-Peripherie gewählt"), "cbPeriphOn", echtzeit_);
    // Serves as a display: the user cannot toggle it, and refresh() sets it from periph_on.
    periphOn_->setEnabled(false);
    le->addWidget(periphOn_, 2, 1);
    li->addWidget(echtzeit_, 3, 0, 1, 2);
    li->setRowStretch(4, 1);
    pages_->addTab(pImpl, QStringLiteral("Implementierung"));

    // "Systemsicherheit"
    auto* pSys = new QWidget;
    auto* ls = new QVBoxLayout(pSys);
    grSave_ = check(QStringLiteral("Grafik-Sicherung"), "cbGrSave", pSys);
    lgbSave_ = check(QStringLiteral("Lgbad-Sicherung"), "cbLgbSave", pSys);
    msStart_ = check(QStringLiteral("MS START / STOP"), "cbMSStart", pSys);
    miniMon_ = check(QStringLiteral("MiniMonitor bei MS"), "cbMiniMon", pSys);
    grz_ = check(QStringLiteral("Anzeige von Überschreitungen"), "cbGrz", pSys);
    awb_ = check(QStringLiteral("Zahlenbegrenzung (+/- 32.000)"), "cbAwb", pSys);
    for (QCheckBox* c : {grSave_, lgbSave_, msStart_, miniMon_, grz_, awb_})
        ls->addWidget(c);
    ls->addStretch(1);
    pages_->addTab(pSys, QStringLiteral("Systemsicherheit"));

    // "Protokolle"
    auto* pProt = new QWidget;
    auto* lp = new QGridLayout(pProt);
    lp->addWidget(new QLabel(QStringLiteral("Filelänge (Textfile):"), pProt), 0, 0);
    fileLength_ = new QComboBox(pProt);
    fileLength_->setObjectName(QStringLiteral("cbFileLength"));
    fileLength_->addItems(ProjectOptionTexts::fileLengths());
    lp->addWidget(fileLength_, 0, 1);
    miNam_ = check(QStringLiteral("Variablennamen am Anfang der Bilddatei"), "cbMiNam", pProt);
    lp->addWidget(miNam_, 1, 0, 1, 2);
    auto* procBox = new QGroupBox(QStringLiteral("Prozessortyp"), pProt);
    auto* lpb = new QVBoxLayout(procBox);
    prozessor_ = new QButtonGroup(this);
    // The ids given out here are the values of ProzessorTyp, 0 for the first entry and 1 for the
    // second. fromOptions() finds the button by that value and refresh() tests for 0, so the order
    // of the two texts must not change.
    int i = 0;
    for (const QString& t : {QStringLiteral("80C166"), QStringLiteral("ADSP 2191")}) {
        auto* r = new QRadioButton(t, procBox);
        r->setObjectName(QStringLiteral("rbProzessor") + QString::number(i));
        prozessor_->addButton(r, i++);
        lpb->addWidget(r);
    }
    lp->addWidget(procBox, 2, 0);
    getcommandBox_ = new QGroupBox(QStringLiteral("Getcommand"), pProt);
    getcommandBox_->setObjectName(QStringLiteral("gbGetcommand"));
    auto* lgb = new QVBoxLayout(getcommandBox_);
    getcommand_ = new QButtonGroup(this);
    // The counter starts again because this group has ids of its own, which have to match
    // getcommandIndex().
    i = 0;
    for (const QString& t : {QStringLiteral("16 Bit + 4 Worte"), QStringLiteral("32 Bit + 4 Worte")}) {
        auto* r = new QRadioButton(t, getcommandBox_);
        r->setObjectName(QStringLiteral("rbGetcommand") + QString::number(i));
        getcommand_->addButton(r, i++);
        lgb->addWidget(r);
    }
    lp->addWidget(getcommandBox_, 2, 1);
    lp->setRowStretch(3, 1);
    pages_->addTab(pProt, QStringLiteral("Protokolle"));

    // "Kommunikation"
    auto* pKom = new QWidget;
    auto* lk = new QGridLayout(pKom);
    portBox_ = new QGroupBox(QStringLiteral("Verbindung zur Steuerung"), pKom);
    auto* lpo = new QGridLayout(portBox_);
    portLabel_ = new QLabel(QStringLiteral("Schnittstelle:"), portBox_);
    port_ = new QComboBox(portBox_);
    port_->setObjectName(QStringLiteral("cbSchnittstelle"));
    baudLabel_ = new QLabel(QStringLiteral("Baudrate:"), portBox_);
    baud_ = new QComboBox(portBox_);
    baud_->setObjectName(QStringLiteral("cbBaudrate"));
    baud_->addItems(ProjectOptionTexts::baudRates());
    languageLabel_ = new QLabel(QStringLiteral("Sprachwahl:"), portBox_);
    language_ = new QComboBox(portBox_);
    language_->setObjectName(QStringLiteral("cbSprache"));
    language_->addItems(ProjectOptionTexts::languages());
    lpo->addWidget(portLabel_, 0, 0);
    lpo->addWidget(port_, 0, 1);
    lpo->addWidget(baudLabel_, 1, 0);
    lpo->addWidget(baud_, 1, 1);
    lpo->addWidget(languageLabel_, 2, 0);
    lpo->addWidget(language_, 2, 1);
    lk->addWidget(portBox_, 0, 0);
    phoneBox_ = new QGroupBox(QStringLiteral("Telefonverbindung"), pKom);
    auto* lph = new QGridLayout(phoneBox_);
    modem_ = check(QStringLiteral("Modem Verbindung"), "cbModem", phoneBox_);
    phoneLabel_ = new QLabel(QStringLiteral("Telefonnummer:"), phoneBox_);
    phone_ = new QLineEdit(phoneBox_);
    phone_->setObjectName(QStringLiteral("edtTelefon"));
    phone_->setMaxLength(255);
    mspIdLabel_ = new QLabel(QStringLiteral("MSP-Filekennung:"), phoneBox_);
    mspId_ = new QLineEdit(phoneBox_);
    mspId_->setObjectName(QStringLiteral("edtMspKennung"));
    // Not meant for input; fromOptions() fills it with mspIdentifier().
    mspId_->setEnabled(false);
    lph->addWidget(modem_, 0, 0, 1, 2);
    lph->addWidget(phoneLabel_, 1, 0);
    lph->addWidget(phone_, 1, 1);
    lph->addWidget(mspIdLabel_, 2, 0);
    lph->addWidget(mspId_, 2, 1);
    lk->addWidget(phoneBox_, 0, 1);
    dialOutBox_ = new QGroupBox(QStringLiteral("Steuerung wählt bei Fehler die"), pKom);
    dialOutBox_->setObjectName(QStringLiteral("gbWaehlen"));
    auto* ldo = new QGridLayout(dialOutBox_);
    dialOutLabel_ = new QLabel(QStringLiteral("Telefonnummer:"), dialOutBox_);
    dialOut_ = new QLineEdit(dialOutBox_);
    dialOut_->setObjectName(QStringLiteral("edtSteuerungWaehlt"));
    dialOut_->setMaxLength(MspFile::kDialOutLength);
    dialAllowed_ = check(QStringLiteral("Wählen erlaubt"), "cbWaehlenErlaubt", dialOutBox_);
    repeat_ = check(QStringLiteral("Mit Wiederholung (30 min.)"), "cbWiederholung", dialOutBox_);
    ldo->addWidget(dialOutLabel_, 0, 0);
    ldo->addWidget(dialOut_, 0, 1);
    ldo->addWidget(dialAllowed_, 1, 0, 1, 2);
    ldo->addWidget(repeat_, 2, 0, 1, 2);
    lk->addWidget(dialOutBox_, 1, 0, 1, 2);
    flashBox_ = new QGroupBox(pKom);
    flashBox_->setObjectName(QStringLiteral("pnlFlash"));
    auto* lf = new QVBoxLayout(flashBox_);
    flashSichern_ = check(QStringLiteral("Projektsicherung im Flash der Steuerung"), "cbFlashSichern", flashBox_);
    nurDdt_ = check(QStringLiteral("Nur Quelldateien zum Flash"), "cbNurDdt", flashBox_);
    alleDat_ = check(QStringLiteral("Alle Dateien zum Flash"), "cbAlleDat", flashBox_);
    lf->addWidget(flashSichern_);
    lf->addWidget(nurDdt_);
    lf->addWidget(alleDat_);
    lf->addWidget(new QLabel(QStringLiteral("Die Bautrate für diese Steuerung ist 115200 "), flashBox_));
    lf->addWidget(new QLabel(QStringLiteral("COM, an dem die Steuerung angeschlossen ist"), flashBox_));
    lk->addWidget(flashBox_, 2, 0, 1, 2);
    lk->setRowStretch(3, 1);
    pages_->addTab(pKom, QStringLiteral("Kommunikation"));

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("bbnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("bbnCancel"));
    help_ = new QPushButton(QStringLiteral("&Hilfe"), this);
    help_->setObjectName(QStringLiteral("bbnHelp"));
    v->addLayout(buttonRow(ok_, cancel_, help_));

    // The lambdas below that capture this reference refer to the option record itself, not to the
    // local name, so they stay valid after this function returns. The record lives in the dialog's
    // own opt_, and has to be changed in place for them to keep writing to the right object.
    TConfig_type& a = opt_.akt_optionen;
    connect(ok_, &QPushButton::clicked, this, &TTabDlgProjOptionen::accept);
    connect(cancel_, &QPushButton::clicked, this, &TTabDlgProjOptionen::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(pageHelpContext()); });
    // idClicked comes from clicks and not from setChecked(), so filling the page does not trigger
    // this handler and it needs no guard. The same holds for the activated signals of the combo
    // boxes and for textEdited of the line edits.
    connect(ablauf_, &QButtonGroup::idClicked, this, [this](int id) { opt_.ablaufChosen(id); });
    connect(implementierung_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled is also emitted when fromOptions() calls setChecked(). Without this test, merely
        // loading the page would run setImplementierung() as if the user had clicked, and
        // refresh() would run on half-filled controls.
        if (filling_)
            return;
        opt_.setImplementierung(on);
        refresh();
    });
    connect(basis_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        opt_.targetChosen(i);
        refresh();
    });
    connect(mrf_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A text that is turned down is replaced by the current Mrf value. setText() does not emit
        // textEdited, so this cannot call the handler again.
        if (!opt_.functionEdited(t))
            mrf_->setText(QString::number(opt_.akt_optionen.Mrf));
    });
    connect(rtName_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished is also emitted when the field loses the focus without a change. The
        // modified flag lets just the names the user has really typed reach fileNameLeft().
        if (filling_ || !rtName_->isModified())
            return;
        // Cleared before the name is examined: should that call move the focus, for instance by
        // showing a message, a second editingFinished for the same text ends at the test above.
        rtName_->setModified(false);
        switch (opt_.fileNameLeft(rtName_->text())) {
        case ProjectOptions::NameAnswer::Taken:
            break;
        case ProjectOptions::NameAnswer::PutBack:
            rtName_->setText(ddc::fromCp1252(opt_.akt_optionen.RT_Name));
            break;
        case ProjectOptions::NameAnswer::Refocus:
            // Marks the text as edited again, so that leaving the field a second time examines the
            // name once more even if nothing was typed in between.
            rtName_->setModified(true);
            rtName_->setFocus();
            break;
        }
    });
    connect(peripherie_, &QPushButton::clicked, this, &TTabDlgProjOptionen::btnPeripherieClick);
    // These plain assignments need no filling_ test, since a fill sets the box from the very
    // option that the handler then writes back. The handlers that call a method of opt_ on toggled
    // do test the flag.
    connect(grSave_, &QCheckBox::toggled, this, [&a](bool on) { a.GrSave = on; });
    connect(lgbSave_, &QCheckBox::toggled, this, [&a](bool on) { a.LgbSave = on; });
    connect(grz_, &QCheckBox::toggled, this, [&a](bool on) { a.grz = on; });
    connect(awb_, &QCheckBox::toggled, this, [&a](bool on) { a.awb = on; });
    connect(msStart_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            opt_.setMsStart(on);
    });
    connect(miniMon_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            opt_.setMiniMonitor(on);
    });
    connect(fileLength_, qOverload<int>(&QComboBox::activated), this, [&a](int i) { a.FiLen = static_cast<std::uint8_t>(i); });
    connect(miNam_, &QCheckBox::toggled, this, [&a](bool on) { a.MiNam = on; });
    connect(prozessor_, &QButtonGroup::idClicked, this, [this](int id) {
        opt_.processorChosen(id);
        // A full reload instead of refresh(), so that option values which processorChosen()
        // changes along with the type also appear in the controls.
        fromOptions();
    });
    connect(getcommand_, &QButtonGroup::idClicked, this, [this](int id) { opt_.getcommandChosen(id); });
    connect(port_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        opt_.portChosen(i);
        refresh();
    });
    // The stored rate is the list index plus 3: choosing the fourth entry, index 3, stores 6.
    // fromOptions() subtracts the 3 again, so both places must change together.
    connect(baud_, qOverload<int>(&QComboBox::activated), this, [&a](int i) { a.MS_Rate = static_cast<std::uint8_t>(i + 3); });
    connect(language_, qOverload<int>(&QComboBox::activated), this, [&a](int i) { a.Sprache = static_cast<std::uint8_t>(i); });
    // Uses clicked and not toggled because refresh() sets this box itself while filling_ is off.
    // With toggled, that setChecked() could call setModem() and refresh() again from inside
    // refresh().
    connect(modem_, &QCheckBox::clicked, this, [this](bool on) {
        opt_.setModem(on);
        refresh();
    });
    // The number is kept in code page 1252 and converted on each edit; fromOptions() converts it
    // back for display.
    connect(phone_, &QLineEdit::textEdited, this, [&a](const QString& t) { a.Phone_numb = ddc::toCp1252(t); });
    connect(dialOut_, &QLineEdit::textEdited, this, [this](const QString& t) { opt_.dialOutEdited(t); });
    connect(dialAllowed_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            opt_.setDialAllowed(on);
    });
    connect(repeat_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            opt_.setRepeat(on);
    });
    // A fill can reach these three handlers too, and then brings the number to 1: a stored 5
    // checks the empty box, toggled reports on, and flag() writes 1. The meaning stays the same
    // because nonzero reads as on.
    connect(flashSichern_, &QCheckBox::toggled, this, [&a](bool on) { a.Flash_sichern = flag(on); });
    connect(nurDdt_, &QCheckBox::toggled, this, [&a](bool on) { a.Nur_ddt = flag(on); });
    connect(alleDat_, &QCheckBox::toggled, this, [&a](bool on) { a.Alle_Dat = flag(on); });
}

// Loads the controls from the options and can be repeated at any time, as after a change of
// processor or a peripheral dialog. Values that have no entry in their list show as an empty
// selection and leave the option as it is.
void TTabDlgProjOptionen::fromOptions()
{
    // Nothing resets this flag automatically. A return added before the end of the fill would
    // leave it set, and the guarded handlers would then ignore the user's clicks.
    filling_ = true;
    const TConfig_type& a = opt_.akt_optionen;
    const Pelk1glb& g = shell_.g;
    // button() returns null for an id that the group does not have; the selection then stays as it
    // was.
    if (QAbstractButton* b = ablauf_->button(opt_.ablaufIndex()))
        b->setChecked(true);
    implementierung_->setChecked(a.CGen == 1);
    basis_->clear();
    basis_->addItems(opt_.targetNames);
    // The target list is rebuilt on each fill, so the selection has to be set again. An index past
    // its end selects nothing: with three targets, index 3 gives -1.
    basis_->setCurrentIndex(opt_.targetIndex() < basis_->count() ? opt_.targetIndex() : -1);
    mrf_->setText(QString::number(a.Mrf));
    rtName_->setText(ddc::fromCp1252(a.RT_Name));
    rtName_->setModified(false);
    grSave_->setChecked(a.GrSave);
    lgbSave_->setChecked(a.LgbSave);
    // This state and the next come from the shell's globals, not from the option record that
    // supplies the boxes around them.
    msStart_->setChecked(g.MSSTART);
    miniMon_->setChecked(g.MSMiniMon);
    grz_->setChecked(a.grz);
    awb_->setChecked(a.awb);
    // Values 0 to 6 are list indexes; a larger one, such as 7, leaves the box without a selection.
    fileLength_->setCurrentIndex(a.FiLen <= 6 ? a.FiLen : -1);
    miNam_->setChecked(a.MiNam);
    if (QAbstractButton* b = prozessor_->button(a.ProzessorTyp))
        b->setChecked(true);
    if (QAbstractButton* b = getcommand_->button(opt_.getcommandIndex()))
        b->setChecked(true);
    // The port list is built again only when the number of ports differs, so repeated fills leave
    // it alone. Its selection is set in refresh().
    if (port_->count() != opt_.ports.size()) {
        port_->clear();
        port_->addItems(opt_.ports);
    }
    // Reverses the offset of 3 used when storing: 3 shows the first entry, 11 the ninth, and 2 or
    // 12 show none.
    baud_->setCurrentIndex(a.MS_Rate >= 3 && a.MS_Rate <= 11 ? a.MS_Rate - 3 : -1);
    language_->setCurrentIndex(a.Sprache <= 1 ? a.Sprache : -1);
    phone_->setText(ddc::fromCp1252(a.Phone_numb));
    mspId_->setText(opt_.mspIdentifier());
    dialOut_->setText(opt_.dialOutText());
    dialAllowed_->setChecked(opt_.dialAllowed());
    repeat_->setChecked(opt_.repeat());
    flashSichern_->setChecked(a.Flash_sichern != 0);
    nurDdt_->setChecked(a.Nur_ddt != 0);
    alleDat_->setChecked(a.Alle_Dat != 0);
    filling_ = false;
    refresh();
}

// Derives the enabled, visible and dependent states from the options. It may be called from within
// the handlers because its setters do not start them again: setCurrentIndex() emits no activated,
// and setChecked() emits no clicked.
void TTabDlgProjOptionen::refresh()
{
    const TConfig_type& a = opt_.akt_optionen;
    const bool impl = opt_.implementationControlsEnabled();
    basis_->setEnabled(impl);
    mrf_->setEnabled(impl);
    rtName_->setEnabled(impl);
    peripherie_->setEnabled(opt_.peripherieEnabled());
    // The name field depends on the target, while the group box around it depends on the processor
    // type. The field is therefore seen only when both conditions hold.
    rtName_->setVisible(opt_.i86Target());
    rtNameLabel_->setVisible(opt_.i86Target());
    grundtakt_->setText(opt_.baseCycleText());
    periphOn_->setChecked(opt_.periph_on);
    // The ADSP 2191 type has no status-request choice, real-time part or function limit here.
    getcommandBox_->setVisible(a.ProzessorTyp == 0);
    getcommandBox_->setEnabled(a.ProzessorTyp == 0);
    echtzeit_->setVisible(!opt_.adsp());
    mrf_->setVisible(!opt_.adsp());
    mrfLabel_->setVisible(!opt_.adsp());
    // The opposite condition to the real-time group above, so one of the two groups is offered at
    // a time, each on its own page.
    flashBox_->setVisible(opt_.adsp());
    dialOutBox_->setVisible(opt_.mspControls());
    // A port number beyond the list selects nothing: with four ports, 3 selects the last and 4
    // gives -1. MS_Com itself keeps its value until the user picks an entry.
    port_->setCurrentIndex(a.MS_Com < port_->count() ? a.MS_Com : -1);
    baud_->setEnabled(opt_.baudEnabled());
    modem_->setChecked(opt_.modem());
    phone_->setEnabled(opt_.modem());
}

// Replaces the German captions with numbered texts from the caption file, handing over the present
// caption with each number. In any other language, or when the file cannot be loaded, the function
// returns early and the German texts remain.
void TTabDlgProjOptionen::applyEnglish()
{
    if (!shell_.g.english())
        return;
    const ddc::CaptionFile f = ddc::CaptionFile::load(shell_.g.Startdir, QStringLiteral("Optionen.eng"));
    if (!f.loaded())
        return;
    portLabel_->setText(f.text(1, portLabel_->text()));
    baudLabel_->setText(f.text(2, baudLabel_->text()));
    languageLabel_->setText(f.text(3, languageLabel_->text()));
    portBox_->setTitle(f.text(5, portBox_->title()));
    modem_->setText(f.text(6, modem_->text()));
    phoneBox_->setTitle(f.text(7, phoneBox_->title()));
    phoneLabel_->setText(f.text(8, phoneLabel_->text()));
    // Shares text 8 with the label of the other telephone number, as both have the same German
    // caption.
    dialOutLabel_->setText(f.text(8, dialOutLabel_->text()));
    mspIdLabel_->setText(f.text(9, mspIdLabel_->text()));
    dialOutBox_->setTitle(f.text(10, dialOutBox_->title()));
    dialAllowed_->setText(f.text(12, dialAllowed_->text()));
    repeat_->setText(f.text(13, repeat_->text()));
    cancel_->setText(f.text(14, cancel_->text()));
    help_->setText(f.text(15, help_->text()));
    // Entry i is the text number for tab i. The numbers are not consecutive: tab 2 takes text 19,
    // not 18. A new page needs an entry at its own position and a higher loop limit.
    const int pageLines[5] = {16, 17, 19, 20, 21};
    for (int i = 0; i < 5; ++i)
        pages_->setTabText(i, f.text(pageLines[i], pages_->tabText(i)));
}

// Picks the help context by tab position. An index of -1, which the tab widget reports when it has
// no current page, and pages beyond the table get the context of the dialog as a whole.
int TTabDlgProjOptionen::pageHelpContext() const
{
    const int i = pages_->currentIndex();
    return i >= 0 && i < static_cast<int>(kPageHelp.size()) ? kPageHelp[static_cast<std::size_t>(i)] : kHelpDialog;
}

void TTabDlgProjOptionen::keyPressEvent(QKeyEvent* e)
{
    // F1 ends here and is not passed to QDialog; other keys go on, which keeps Enter and Escape
    // working.
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(pageHelpContext());
        return;
    }
    QDialog::keyPressEvent(e);
}

// The options object decides which dialog fits the current settings, or that none opens. Both
// dialogs are local and work on objects held by opt_, so their changes are already there when they
// are destroyed.
void TTabDlgProjOptionen::btnPeripherieClick()
{
    switch (opt_.btnPeripherieClick()) {
    case ProjectOptions::PeripheryDialog::None:
        break;
    case ProjectOptions::PeripheryDialog::PcBoards: {
        TBBDlgPeripherie d(opt_, this);
        runPeriphery_(d);
        break;
    }
    case ProjectOptions::PeripheryDialog::MasterSlave: {
        TfdlgPeripherieMS d(opt_.msp(), this);
        runPeriphery_(d);
        break;
    }
    }
    // Reached in all three cases, since either the decision itself or a dialog may have changed
    // options shown on the pages.
    fromOptions();
}

void TTabDlgProjOptionen::accept()
{
    // When the options object answers false the dialog stays open and the entries remain for
    // correction.
    if (opt_.bbnOKBtnClick())
        QDialog::accept();
}

void TTabDlgProjOptionen::reject()
{
    // QDialog also sends Escape and the window's close button through reject(), so the options
    // object is told of a cancel in those cases as well.
    opt_.cancel();
    QDialog::reject();
}

// --- TfdlgPeripherieMS ---------------------------------------------------------------------

TfdlgPeripherieMS::TfdlgPeripherieMS(MspFile& msp, QWidget* parent) : QDialog(parent), p_(msp)
{
    setObjectName(QStringLiteral("fdlgPeripherieMS"));
    setWindowTitle(QStringLiteral("Peripherie [MS]"));
    // Has to come before the widgets are built, because they take their captions, check marks and
    // texts from p_ as they are created.
    p_.FormCreate();

    auto* v = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(g == 0 ? QStringLiteral("Eingangstreiber") : QStringLiteral("Ausgangstreiber"), this);
        auto* l = new QVBoxLayout(box);
        for (int i = 1; i <= 10; ++i) {
            // Numbers the drivers across both groups: inputs get 1 to 10 and outputs 11 to 20. The
            // arrays start at 0, hence tag - 1: the third output has g = 1 and i = 3, so its tag
            // is 13 and its index 12.
            const int tag = g * 10 + i;
            auto* c = new QCheckBox(p_.captions[static_cast<std::size_t>(tag - 1)], box);
            c->setObjectName(QStringLiteral("cbTreiber") + QString::number(tag));
            // eventFilter() reads the tag back from this property to learn which driver was
            // clicked with the right button.
            c->setProperty("tag", tag);
            // Set before toggled is connected, so showing the stored state does not count as a
            // click on the driver. The box for run after power-on further down follows the same
            // order.
            c->setChecked(p_.driverOn(tag));
            c->installEventFilter(this);
            connect(c, &QCheckBox::toggled, this, [this, tag](bool on) { p_.driverClicked(tag, on); });
            drivers_[static_cast<std::size_t>(tag - 1)] = c;
            l->addWidget(c);
        }
        groups->addWidget(box);
    }
    v->addLayout(groups);

    auto* grid = new QGridLayout;
    run_ = new QCheckBox(QStringLiteral("Run nach Einschalten"), this);
    run_->setObjectName(QStringLiteral("cbRunNachEinschalten"));
    run_->setChecked(p_.runAfterPowerOn);
    connect(run_, &QCheckBox::toggled, this, [this](bool on) { p_.setRunAfterPowerOn(on); });
    grid->addWidget(run_, 0, 0, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Abtastzeit Meßwerte FFT"), this), 1, 0);
    auto* sampleRow = new QHBoxLayout;
    sample_ = new QLineEdit(p_.sampleText, this);
    sample_->setObjectName(QStringLiteral("edtAbtastzeit"));
    // Lets eventFilter() judge each key before it reaches the field.
    sample_->installEventFilter(this);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("spbAbtastUp"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("spbAbtastDown"));
    down_->setArrowType(Qt::DownArrow);
    sampleRow->addWidget(sample_);
    sampleRow->addWidget(up_);
    sampleRow->addWidget(down_);
    sampleRow->addWidget(new QLabel(QStringLiteral("ms"), this));
    grid->addLayout(sampleRow, 1, 1);
    connect(sample_, &QLineEdit::textEdited, this, [this](const QString& t) { p_.sampleText = t; });
    connect(sample_, &QLineEdit::editingFinished, this, [this] {
        // changeRule() works on sampleText and may leave another text there than the one typed, so
        // the field is brought into line afterwards.
        p_.changeRule();
        showSample();
    });
    connect(up_, &QToolButton::clicked, this, [this] {
        p_.stepUp();
        showSample();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        p_.stepDown();
        showSample();
    });

    grid->addWidget(new QLabel(QStringLiteral("Anzahl der Backup-Blöcke"), this), 2, 0);
    backup_ = new QComboBox(this);
    backup_->setObjectName(QStringLiteral("cbBackupBloecke"));
    backup_->addItems(PeripherieMS::backupChoices());
    backup_->setCurrentIndex(p_.backupIndex);
    connect(backup_, qOverload<int>(&QComboBox::activated), this, [this](int i) { p_.backupChosen(i); });
    grid->addWidget(backup_, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("Tabelle 1.Spalte:"), this), 3, 0);
    table1_ = new QLineEdit(p_.table1, this);
    table1_->setObjectName(QStringLiteral("edtTabelle1"));
    connect(table1_, &QLineEdit::textEdited, this, [this](const QString& t) { p_.table1 = t; });
    grid->addWidget(table1_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tabelle 2.Spalte:"), this), 4, 0);
    table2_ = new QLineEdit(p_.table2, this);
    table2_->setObjectName(QStringLiteral("edtTabelle2"));
    connect(table2_, &QLineEdit::textEdited, this, [this](const QString& t) { p_.table2 = t; });
    grid->addWidget(table2_, 4, 1);
    v->addLayout(grid);

    close_ = new QPushButton(QStringLiteral("&Schließen"), this);
    close_->setObjectName(QStringLiteral("btnSchliessen"));
    // The only button: there is no cancel here, as the changes go into p_ while the user makes
    // them. done() can still keep the dialog open.
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    v->addLayout(buttonRow(close_, nullptr, nullptr));
}

void TfdlgPeripherieMS::showSample()
{
    // setText() moves the cursor to the end and drops the undo history, so a field that already
    // shows the right text is left alone.
    if (sample_->text() != p_.sampleText)
        sample_->setText(p_.sampleText);
}

// Handles two unrelated things: key presses in the sample time field, and right clicks on the
// driver boxes, which rename a driver. Returning true swallows the event, returning false lets the
// widget process it.
bool TfdlgPeripherieMS::eventFilter(QObject* o, QEvent* e)
{
    if (o == sample_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Only backspace and printable characters are examined. Arrow keys produce no text, Enter
        // and Tab lie below the space character, and Delete gives 0x7F, so these go straight to
        // the field.
        if (t.size() == 1 && (t[0] == QLatin1Char('\b') || (t[0] >= QLatin1Char(' ') && t[0] != QChar(0x7F)))) {
            // The field has not processed the key yet. Copying its text first lets keyAccepted()
            // judge the new character against what is really in the field.
            p_.sampleText = sample_->text();
            if (!p_.keyAccepted(t[0]))
                return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The cast sorts out the sample time field, which has the same filter installed; its right
        // clicks go on to the base class.
        if (auto* c = qobject_cast<QCheckBox*>(o)) {
            const int tag = c->property("tag").toInt();
            // The caption changes only if renameDriver() reports a new name. The event is consumed
            // in either case.
            if (tag >= 1 && p_.renameDriver(tag))
                c->setText(p_.captions[static_cast<std::size_t>(tag - 1)]);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Every way of closing passes through here, Escape included, because reject() calls done(). The
// texts are copied first, so the closing check sees the latest input even if editingFinished has
// not been emitted.
void TfdlgPeripherieMS::done(int r)
{
    p_.sampleText = sample_->text();
    p_.table1 = table1_->text();
    p_.table2 = table2_->text();
    if (!p_.FormCloseQuery()) {
        // A refused close keeps the dialog open and puts the focus on the sample time. The field
        // is updated because the check may have altered the text.
        showSample();
        sample_->setFocus();
        return;
    }
    QDialog::done(r);
}

void TfdlgPeripherieMS::closeEvent(QCloseEvent* e)
{
    // The event is ignored because done() hides the dialog itself once the check passes. The
    // default handling would call reject() and report a cancel, while here closing the window
    // counts the same as the close button.
    e->ignore();
    done(QDialog::Accepted);
}

void TfdlgPeripherieMS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(kHelp);
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- TBBDlgPeripherie ----------------------------------------------------------------------

TBBDlgPeripherie::TBBDlgPeripherie(ProjectOptions& options, QWidget* parent) : QDialog(parent), opt_(options)
{
    setObjectName(QStringLiteral("BBDlgPeripherie"));
    setWindowTitle(QStringLiteral("PC-Peripherie"));
    auto* v = new QVBoxLayout(this);
    // The order is that of the periph array: the first board set has indexes 0 to 2 and the second
    // 3 to 5, so "2. MIO" is index 4. accept() returns the states in the same order.
    const QStringList names = {QStringLiteral("1. IGR / DA"), QStringLiteral("1. MIO"), QStringLiteral("1. DA16"),
                               QStringLiteral("2. IGR / DA"), QStringLiteral("2. MIO"), QStringLiteral("2. DA16")};
    for (int i = 0; i < 6; ++i) {
        // These boxes have no handlers. Their states stay in the dialog until accept() collects
        // them, so cancelling leaves the options untouched.
        auto* c = new QCheckBox(names[i], this);
        c->setObjectName(QStringLiteral("cbPeriph") + QString::number(i + 1));
        c->setChecked(opt_.akt_optionen.periph[static_cast<std::size_t>(i)]);
        boards_[static_cast<std::size_t>(i)] = c;
        v->addWidget(c);
    }
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    connect(ok_, &QPushButton::clicked, this, &TBBDlgPeripherie::accept);
    connect(cancel, &QPushButton::clicked, this, &TBBDlgPeripherie::reject);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kHelp); });
    v->addLayout(buttonRow(ok_, cancel, help));
}

void TBBDlgPeripherie::accept()
{
    std::array<bool, 6> b{};
    for (int i = 0; i < 6; ++i)
        b[static_cast<std::size_t>(i)] = boards_[static_cast<std::size_t>(i)]->isChecked();
    // All six states are handed over in one call, so the options object sees the complete
    // selection and not a series of single changes.
    opt_.pcPeripheryOk(b);
    QDialog::accept();
}

void TBBDlgPeripherie::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(kHelp);
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace zeptor
