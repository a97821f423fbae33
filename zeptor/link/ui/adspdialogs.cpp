/*
 * Holds the dialogs of the ADSP link and the object that ties them to the main window.
 * AdspLinkPart owns the operations, hands the link and the project archive plain pointers to them,
 * and registers two handlers. Firmware1Click takes a file from TfrmFirmware_ADSP and starts the
 * matching transfer; FlashaktionenClick opens TfrmFlashaktionen, which turns a radio button and
 * its numbers into one call of FlashActions. The state dialog works the other way:
 * AdspStateDialogBox fills it from a report and returns whether the user insists on the transfer.
 */
#include "zeptor/link/ui/adspdialogs.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/ui/tspineditnew.h"
#include "zeptor/link/firmwareadsp.h"
#include "zeptor/link/linkstart.h"
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/shell/projectarchive.h"
#include "zeptor/shell/ui/projecttools.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace zeptor {

namespace {

QPixmap mark(QWidget* w, bool ok)
{
    return w->style()->standardIcon(ok ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton).pixmap(20, 20);
}

/// Message texts use "\r" for a line break.
QString shown(const QString& t)
{
    QString s = t;
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

// ---- "Zustandsermittlung Slave" -----------------------------------------------------------------

TfdlgZustSlaveADSP::TfdlgZustSlaveADSP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdlgZustSlaveADSP"));
    setWindowTitle(QStringLiteral("Zustandsermittlung Slave"));
    resize(411, 725);
    auto* v = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlStatus"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    // The running grid row: heading and pair advance it themselves, while a direct addWidget below
    // has to do so in its own call.
    int row = 0;
    const auto heading = [&](const char* name, const QString& text) {
        QLabel* l = add(name, text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        grid->addWidget(l, row++, 0, 1, 3);
    };
    // Caption, value and mark take columns 0, 1 and 2. fill() looks the value and mark labels up
    // by the names given here, so the two places must agree.
    const auto pair = [&](const char* caption, const QString& text, const char* value, const char* image = nullptr) {
        grid->addWidget(add(caption, text), row, 0);
        grid->addWidget(add(value), row, 1);
        if (image) {
            QLabel* img = add(image);
            img->setFixedSize(24, 22);
            grid->addWidget(img, row, 2);
        }
        ++row;
    };
    heading("AWPLabel", QStringLiteral("Anwenderprogramm:"));
    pair("AWPZustandTxtLabel", QStringLiteral("Zustand:"), "AWPZustandLabel");
    // Two widgets share this row, so the row advances only with the second.
    grid->addWidget(add("AWP_Text"), row, 1);
    grid->addWidget(add("imgAWP"), row++, 2);
    heading("FirmwareLabel", QStringLiteral("Firmware:"));
    pair("FirmwarenAnwNrTxtLabel", QStringLiteral("FW - Kennung:"), "FirmwareAnwNrLabel");
    pair("FirmwareVersionTxtLabel", QStringLiteral("Versionsnummer:"), "FirmwareVersionLabel");
    pair("FW_Kenn_PC", QStringLiteral("FW - Kennung PC:"), "FirmwareVersionLbl_PC", "imgFW");
    grid->addWidget(add("FW_Text"), row++, 1, 1, 2);
    heading("IOTxtLabel", QStringLiteral("Peripherie"));
    pair("IO_Kenn_PC", QStringLiteral("IO - Kennung:"), "IOLabel");
    pair("Label1", QStringLiteral("IO - Kennung PC:"), "IOLbl_PC", "imgIO");
    grid->addWidget(add("IO_Text"), row++, 1, 1, 2);
    for (const char* name : {"lblCRCStimmt", "lblSyntFalsch", "lblpasstfalsch"}) {
        QLabel* l = add(name);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        grid->addWidget(l, row++, 0, 1, 3);
    }
    // Made like the other pairs but hidden until a report says that the clock was set. lblUhrLeer
    // just occupies the value column; fill() gives it no text.
    pair("lblUhrgestellt", QStringLiteral("PC - Zeit \u00fcbertragen:"), "lblUhrLeer", "imgUhr");
    label("lblUhrgestellt")->hide();
    label("imgUhr")->hide();
    QLabel* fatal = add("lblFatalrot", QStringLiteral("Fataler Fehler in der Steuerung:"));
    fatal->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    fatal->hide();
    grid->addWidget(fatal, row++, 0, 1, 3);
    // Place i here, in adspFatalTexts() and in the report's fatal flags stands for the same error,
    // so the three must be kept in step.
    static const char* const fatalNames[6] = {"lblFataleins", "lblFatalzwei", "lblFataldrei", "lblFatalvier", "lblFatalfuenf", "lblFatalsechs"};
    for (int i = 0; i < 6; ++i) {
        QLabel* l = add(fatalNames[i], adspFatalTexts()[static_cast<std::size_t>(i)]);
        l->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        l->setWordWrap(true);
        l->hide();
        grid->addWidget(l, row++, 0, 1, 3);
        fatalarray_[static_cast<std::size_t>(i)] = l;
    }
    grid->setRowStretch(row, 1);
    v->addWidget(panel, 1);
    BitBtn2_ = new QPushButton(QStringLiteral("Anwenderprogramm trotzdem \u00fcbertragen ??"), this);
    BitBtn2_->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2_->hide();
    v->addWidget(BitBtn2_);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Schlie\u00dfen"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(help);
    v->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Both buttons accept the dialog, so its result cannot tell them apart; forced_ records that
    // the user chose to transfer anyway.
    connect(BitBtn2_, &QPushButton::clicked, this, [this] {
        forced_ = true;
        accept();
    });
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(630); });
}

// The object name is the key by which label() finds the widget later. The dialog is only the first
// parent; the grid layout moves the label into the panel.
QLabel* TfdlgZustSlaveADSP::add(const char* name, const QString& text)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Searches the whole tree below the dialog, so labels inside the panel are found too. An unknown
// name gives null and callers use the result at once, so a name must be one that the constructor
// passed to add().
QLabel* TfdlgZustSlaveADSP::label(const char* name) const
{
    return findChild<QLabel*>(QString::fromLatin1(name));
}

// Can be called again with another report, since visibility is set both ways and not just switched
// on. The texts go through shown(), which turns each "\r" into a line break that a QLabel
// displays.
void TfdlgZustSlaveADSP::fill(const AdspStateReport& r)
{
    const auto set = [this](const char* name, const QString& text) { label(name)->setText(shown(text)); };
    set("AWPZustandLabel", r.AWPZustandLabel);
    set("FirmwareAnwNrLabel", r.FirmwareAnwNrLabel);
    set("FirmwareVersionLabel", r.FirmwareVersionLabel);
    set("IOLabel", r.IOLabel);
    set("FirmwareVersionLbl_PC", r.FirmwareVersionLbl_PC);
    set("IOLbl_PC", r.IOLbl_PC);
    set("AWP_Text", r.AWP_Text);
    set("IO_Text", r.IO_Text);
    set("FW_Text", r.FW_Text);
    set("lblCRCStimmt", r.lblCRCStimmt);
    set("lblSyntFalsch", r.lblSyntFalsch);
    set("lblpasstfalsch", r.lblpasstfalsch);
    label("imgAWP")->setPixmap(mark(this, r.imgAWP));
    label("imgFW")->setPixmap(mark(this, r.imgFW));
    label("imgIO")->setPixmap(mark(this, r.imgIO));
    label("lblUhrgestellt")->setVisible(r.clockSet);
    label("imgUhr")->setVisible(r.clockSet);
    if (r.clockSet)
        label("imgUhr")->setPixmap(mark(this, true));
    label("lblFatalrot")->setVisible(r.lblFatalrot);
    for (std::size_t b = 0; b < 6; ++b)
        fatalarray_[b]->setVisible(r.fatal[b]);
    BitBtn2_->setVisible(r.BitBtn2);
}

// Modal: returns only after the dialog is closed, with true when the user pressed BitBtn2 and
// false for a plain close.
bool AdspStateDialogBox::show(const AdspStateReport& report)
{
    TfdlgZustSlaveADSP d(parent_);
    d.fill(report);
    d.exec();
    return d.forced();
}

// ---- "Änderung der Firmware  ADSP 2191" ---------------------------------------------------------

TfrmFirmware_ADSP::TfrmFirmware_ADSP(const QString& runFile, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFirmware_ADSP"));
    setWindowTitle(firmwaretext::kCaption);
    resize(539, 247);
    auto* v = new QVBoxLayout(this);
    auto* warning = new QLabel(firmwaretext::kWarning, this);
    warning->setObjectName(QStringLiteral("WarningLabel"));
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignCenter);
    warning->setStyleSheet(QStringLiteral("QLabel { color: red; background: yellow; font-weight: bold; padding: 8px; }"));
    v->addWidget(warning);
    auto* fileLabel = new QLabel(firmwaretext::kFileLabel, this);
    fileLabel->setObjectName(QStringLiteral("FileNameLabel"));
    v->addWidget(fileLabel);
    auto* row = new QHBoxLayout;
    // Prefilled from the run file. The user may type over it, so sendClicked() checks the text as
    // it stands and not just a name chosen in browse().
    edit_ = new QLineEdit(defaultFirmwareFile(runFile), this);
    edit_->setObjectName(QStringLiteral("FileNameEdit"));
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setObjectName(QStringLiteral("OpenDialogSpeedButton"));
    browse_->setFixedWidth(32);
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    v->addLayout(row);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton(firmwaretext::kSend, this);
    send_->setObjectName(QStringLiteral("SendButton"));
    auto* cancel = new QPushButton(firmwaretext::kCancel, this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(browse_, &QPushButton::clicked, this, &TfrmFirmware_ADSP::browse);
    connect(send_, &QPushButton::clicked, this, &TfrmFirmware_ADSP::sendClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmFirmware_ADSP::file() const
{
    return edit_->text();
}

void TfrmFirmware_ADSP::browse()
{
    ddc::FileRequest r;
    r.caption = firmwaretext::kCaption;
    r.dir = ddc::dirOf(edit_->text());
    r.fileName = edit_->text();
    r.filter = firmwaretext::kFilter;
    r.defaultExt = QStringLiteral("ldr");
    r.mustExist = true;
    const QString chosen = ddc::dialogs().openFile(r);
    if (chosen.isEmpty())
        return;
    edit_->setText(chosen);
    // Changes only the button's text. Which transfer runs is decided in Firmware1Click, by the
    // same isBootLoader test on the final name.
    if (isBootLoader(chosen))
        send_->setText(firmwaretext::kSendLoader);
}

void TfrmFirmware_ADSP::sendClicked()
{
    // An empty problem text lets the dialog be accepted. Otherwise it stays open after the
    // message, so that the user can correct the name.
    const QString problem = firmwareFileProblem(edit_->text());
    if (!problem.isEmpty()) {
        ddc::dialogs().message({problem, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        return;
    }
    accept();
}

// ---- "Speicheroperationen" ----------------------------------------------------------------------

TfrmFlashaktionen::TfrmFlashaktionen(FlashActions& actions, TfrmZeptorState& main, QWidget* parent)
    : QDialog(parent), actions_(actions), main_(main)
{
    setObjectName(QStringLiteral("frmFlashaktionen"));
    setWindowTitle(QStringLiteral("Speicheroperationen"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(470, 492);
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("F\u00fcr Testzwecke sind von hier aus einige Flashaktionen einzeln m\u00f6glich.\n"
                                           "Die Fileaktionen beziehen sich auf  <Projektverzeichnis>\\Vom_Flash.f<Ziffer> \n"
                                           "       bzw. <Projektverzeichnis>\\<RunFileName>.f<Ziffer>\n"
                                           "Protokoll (*.csv) -Dateien <Projektverzeichnis>\\<RunFileName>_p<Ziffer>.csv"),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setTextFormat(Qt::PlainText);
    v->addWidget(text);
    static const char* const captions[10] = {
        "Sektor 0 (64k)  l\u00f6schen (Block 0...3)",
        "Sektor 1 (64k)  l\u00f6schen (Block 4..7)",
        "Sektor 2 (64k)  l\u00f6schen (Block 8..11)",
        "gew\u00e4hlten Sektor (64k)  l\u00f6schen (Blocknummer eintragen)",
        "gew\u00e4hlten Block (16k)  lesen (Blocknummer eintagen)",
        "gew\u00e4hlten Block (16k)  schreiben (Blocknummer eintragen)",
        "Gesamten Flash l\u00f6schen",
        "Ein Protoll lesen (Nummer eintragen 0...4)",
        "Skalierung in Flash schreiben",
        "Skalierung aus Flash lesen",
    };
    // The group makes the choices exclusive. Button ids and object names count from 1, the array
    // from 0.
    auto* group = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), this);
        r->setObjectName(QStringLiteral("RadioButton") + QString::number(i + 1));
        group->addButton(r, i + 1);
        grid->addWidget(r, i, 0);
        radios_[static_cast<std::size_t>(i)] = r;
    }
    radios_[0]->setChecked(true);
    // "Gesamten Flash löschen" has no operation behind it.
    radios_[6]->setEnabled(false);
    // Grid rows of the choices that need a number: the fourth, fifth, sixth and eighth, that is
    // RadioButton4, 5, 6 and 8.
    const int spinRows[4] = {3, 4, 5, 7};
    for (int i = 0; i < 4; ++i) {
        auto* s = new ddc::TSpinEditNew(this);
        s->setObjectName(QStringLiteral("SpinEditNew") + QString::number(i + 1));
        s->setMinValue(0);
        // The protocol number in the last box has the limits 0 and 4, the block numbers 0 and 255.
        // The much wider setRange lets the spin box take an entry outside these limits, which is
        // left to checkLimits().
        s->setMaxValue(i == 3 ? 4 : 255);
        s->setRange(-1000000, 1000000);
        // A 64k sector holds four 16k blocks, so the sector box steps from one sector's first
        // block to the next: 0, 4, 8.
        s->setSingleStep(i == 0 ? 4 : 1);
        s->setValue(0);
        s->setFixedWidth(80);
        grid->addWidget(s, spinRows[i], 1);
        spins_[static_cast<std::size_t>(i)] = s;
    }
    // Runs when the entry is finished with Enter or by leaving the box. The limits come first, so
    // that sectorStart() works on the checked number.
    connect(spins_[0], &QSpinBox::editingFinished, this, [this] {
        ddc::TSpinEditNew* s = spins_[0];
        s->checkLimits();
        s->setValue(sectorStart(s->value()));
    });
    v->addLayout(grid);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("Aktion starten"), this);
    ok_->setObjectName(QStringLiteral("bbnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen / Schlie\u00dfen"), this);
    cancel->setObjectName(QStringLiteral("bbnCancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TfrmFlashaktionen::bbnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// radio is 1 to 10, as in the button names, so 4 is the erasing of a sector given by number. The
// four numbers are filled in whichever button is checked; those that do not belong to it are just
// carried along.
FlashActionChoice TfrmFlashaktionen::choice() const
{
    FlashActionChoice c;
    for (int i = 0; i < 10; ++i)
        if (radios_[static_cast<std::size_t>(i)]->isChecked())
            c.radio = i + 1;
    c.sectorBlock = spins_[0]->value();
    c.readBlock = spins_[1]->value();
    c.writeBlock = spins_[2]->value();
    c.protocol = spins_[3]->value();
    return c;
}

void TfrmFlashaktionen::bbnOKClick()
{
    // Checks the limits of the four boxes here, because only the first one does so when its entry
    // is finished. The sector box is then put on a sector start again before choice() reads it.
    for (ddc::TSpinEditNew* s : spins_)
        s->checkLimits();
    spins_[0]->setValue(sectorStart(spins_[0]->value()));
    actions_.run(flashAction(choice()));
}

void TfrmFlashaktionen::closeEvent(QCloseEvent* e)
{
    main_.VonFlashAktionaus = false;
    main_.NurEinFlashBlock = false;
    QDialog::closeEvent(e);
}

void TfrmFlashaktionen::reject()
{
    close();
}

// ---- The type's part of the main window ---------------------------------------------------------

AdspLinkPart::AdspLinkPart(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator)
    : QObject(&host), host_(host), main_(main), ops_(std::make_unique<AdspOperations>(host.link())),
      stateDialog_(std::make_unique<AdspStateDialogBox>(&main))
{
    // As a QObject child of the host, this object is deleted with it. The link gets a plain
    // pointer to the operations and the operations one to the state dialog; both objects stay
    // owned here.
    setObjectName(QStringLiteral("AdspLinkPart"));
    MsLink& link = host.link();
    link.setOperationsAdsp(ops_.get());
    ops_->setStateDialog(stateDialog_.get());
    ops_->setIni(main.shell().ini());
    // The translator may be missing; the operations then get no program and neither of the two
    // callbacks.
    if (translator) {
        ops_->setProgram(&translator->program());
        // The code generator is asked for at each call, since there may be none at that moment;
        // then nothing is read.
        ops_->setReadRefFile([translator] {
            if (TCodeGenerator* cg = translator->codeGenerator())
                cg->ReadRefFile();
        });
        ops_->setHideTranslator([translator] { translator->hide(); });
    }
    // Without project tools actions_ stays empty, and FlashaktionenClick answers with the
    // not-available message.
    if (ProjectTools* tools = projectTools(main)) {
        tools->archive().setFlashLink(ops_.get());
        actions_ = std::make_unique<FlashActions>(*ops_, link, tools->archive().runner());
        ProjectArchive* archive = &tools->archive();
        actions_->setSkalierBauen([archive] { archive->Skalier_Bauen(); });
    }
    main.setHandler(QStringLiteral("FlashaktionenClick"), [this] { FlashaktionenClick(); });
    // The processor type is tested at each click, not once at installation, so a later change of
    // type is respected.
    main.setHandler(QStringLiteral("Firmware1Click"), [this] {
        if (main_.globals().isAdsp2191())
            Firmware1Click();
        else
            ddc::showMessage(ddc::notAvailableText(QStringLiteral("Firmware")), ddc::MsgIcon::Information);
    });
}

// A transfer starts only after the dialog was accepted and CGen_aktiv is 1. A boot loader must
// also pass a second question and a file check. Each refusal returns with nothing started.
void AdspLinkPart::Firmware1Click()
{
    Pelk1glb& g = main_.globals();
    TfrmFirmware_ADSP d(g.Simfile, &main_);
    if (d.exec() != QDialog::Accepted)
        return;
    const QString file = d.file();
    if (g.CGen_aktiv != 1) {
        ddc::dialogs().message({masterSlaveWarning(true), QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 50});
        return;
    }
    if (!isBootLoader(file)) {
        ops_->startFirmware(file);
        return;
    }
    if (ddc::dialogs().message({firmwaretext::bootLoaderQuestion(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::OkCancel, 0, 0}) !=
        ddc::MsgButton::Ok)
        return;
    // A boot loader goes out only with a firmware file beside it, so an empty result from
    // firmwareBesideBootLoader ends the action. The chosen file is also tested again, as it may
    // have changed since sendClicked() did so.
    if (firmwareBesideBootLoader(file).isEmpty() || !firmwareFileProblem(file).isEmpty()) {
        ddc::dialogs().message({QStringLiteral("Im Verzeichnis ") + ddc::dirOf(file) +
                                    QStringLiteral(" fehlt die Datei binfile.ldr.\rEs wird nichts \u00fcbertragen."),
                                QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        return;
    }
    ops_->startBootLoader(file);
}

void AdspLinkPart::FlashaktionenClick()
{
    TfrmZeptorState& st = main_.state();
    st.VonFlashAktionaus = true;
    if (!actions_) {
        ddc::showMessage(ddc::notAvailableText(QStringLiteral("Speicheroperationen")), ddc::MsgIcon::Information);
        return;
    }
    flash_ = new TfrmFlashaktionen(*actions_, st, &main_);
    flash_->show();
}

// The host owns the new object through its QObject parent; the returned pointer is for access, not
// for deletion by the caller.
AdspLinkPart* installAdsp(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator)
{
    return new AdspLinkPart(host, main, translator);
}

} // namespace zeptor
