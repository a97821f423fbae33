/*
 * Lays out the firmware window at fixed pixel positions, hands its clicks to Firmware80C166 and
 * shows that object's state. The state lives in the logic object: its changed signal leads to
 * refresh(), which copies paths, messages, button states and the busy flag into the widgets.
 * FormShow runs at the first show and FormClose once, from done() or else from the destructor.
 * runFirmware80C166 is the entry: it builds the window, fills in the HEX paths found on disk and
 * runs it modally.
 */
#include "zeptor/link/ui/tfrmfirmware.h"

#include "common/help.h"
#include "common/paths.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace zeptor {

TfrmFirmware::TfrmFirmware(Pelk1glb& g, const LinkSettings& settings, Firmware80C166::TransportFactory factory, QWidget* parent)
    : QDialog(parent), logic_(std::make_unique<Firmware80C166>(g, settings, std::move(factory)))
{
    setObjectName(QStringLiteral("frmFirmware"));
    setWindowTitle(QStringLiteral("\u00c4nderung der Firmware"));
    setFixedSize(597, 301);
    auto label = [this](const char* name, const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, w, 20);
        return l;
    };
    QLabel* l1 = label("Label1", QStringLiteral("Dieser Programmteil \u00e4ndert die Firmware der angeschlossenen DDC - Steuerung !"),
                       16, 10, 565);
    QFont bold = l1->font();
    bold.setBold(true);
    l1->setFont(bold);
    label("Label2", QStringLiteral("Folgende HEX - Files werden konvertiert:"), 16, 38, 400);
    auto edit = [this](const char* name, int y) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(16, y, 520, 24);
        // Disabled because the path comes from the logic; text typed here would not reach it, and
        // the next refresh() would overwrite it.
        e->setEnabled(false);
        return e;
    };
    edit1_ = edit("Hexfileedit1", 62);
    edit2_ = edit("Hexfileedit2", 92);
    auto chooser = [this](const char* name, int y) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Fileauswahldialog"));
        b->setGeometry(544, y, 36, 24);
        return b;
    };
    choose1_ = chooser("SpeedButton1", 62);
    choose2_ = chooser("SpeedButton2", 92);
    auto button = [this](const char* name, const QString& text, const QString& hint, int x, int y, int w) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setGeometry(x, y, w, 27);
        return b;
    };
    convert_ = button("fwkonvBtn", QStringLiteral("Konvertieren"),
                      QStringLiteral("Die Hex - Files werden in \u00fcbertragbare Dateien konvertiert"), 16, 128, 170);
    base_ = button("BitBtn1", QStringLiteral("Laden Basisfirmware"),
                   QStringLiteral("Es wird der Basisteil der Firmware \u00fcbertragen (ab 04000H) "), 16, 176, 170);
    library_ = button("BitBtn2", QStringLiteral("Laden Firmwarebibliothek"),
                      QStringLiteral("Es wird die erweiterte Firmware \u00fcbertragen (ab 18000H)"), 16, 212, 170);
    label3_ = label("Label3", QString(), 200, 126, 385);
    label4_ = label("Label4", QString(), 200, 174, 385);
    label5_ = label("Label5", QString(), 200, 210, 385);
    for (QLabel* l : {label3_, label4_, label5_}) {
        // A long folder or message takes a second line.
        l->setWordWrap(true);
        l->setFixedHeight(36);
    }
    cancel_ = button("CancelBtn", QStringLiteral("Fertig / Abbruch / Schlie\u00dfen"), QString(), 16, 260, 230);
    help_ = button("HelpBtn", QStringLiteral("&Hilfe"), QString(), 480, 260, 100);

    connect(choose1_, &QToolButton::clicked, this, [this] { logic_->SpeedButton1Click(); });
    connect(choose2_, &QToolButton::clicked, this, [this] { logic_->SpeedButton2Click(); });
    connect(convert_, &QPushButton::clicked, this, [this] { logic_->fwkonvBtnClick(); });
    connect(base_, &QPushButton::clicked, this, [this] { logic_->BitBtn1Click(); });
    connect(library_, &QPushButton::clicked, this, [this] { logic_->BitBtn2Click(); });
    // reject() ends in done(), so this button runs FormClose as well.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpContext); });
    // Connected after the widgets above exist, since refresh() dereferences their pointers, which
    // hold no valid value until the constructor sets them.
    connect(logic_.get(), &Firmware80C166::changed, this, &TfrmFirmware::refresh);
    // The size is fixed above, so rect() is final here. On a free area of 1920 x 1040 at the
    // origin the centre is (959, 519); minus (298, 150) the top left corner comes to (661, 369).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    refresh();
}

TfrmFirmware::~TfrmFirmware()
{
    // Cut first, so that a changed signal during the teardown does not reach refresh(). cursor_
    // then keeps its value, and the wait cursor is popped below if this window still has one set.
    disconnect(logic_.get(), nullptr, this, nullptr);
    if (!closed_)
        logic_->FormClose();
    if (cursor_)
        QApplication::restoreOverrideCursor();
}

void TfrmFirmware::prefill(const QString& hex1, const QString& hex2)
{
    // An empty path leaves what the logic already holds.
    if (!hex1.isEmpty())
        logic_->Hexfileedit1 = hex1;
    if (!hex2.isEmpty())
        logic_->Hexfileedit2 = hex2;
    refresh();
}

void TfrmFirmware::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again after a hide or a minimise; the flag keeps FormShow to the first.
    if (shown_)
        return;
    shown_ = true;
    logic_->FormShow();
}

void TfrmFirmware::done(int r)
{
    if (!closed_) {
        // Set before the call, so that neither a done() reached from within FormClose nor the
        // destructor runs it again.
        closed_ = true;
        logic_->FormClose();
    }
    QDialog::done(r);
}

void TfrmFirmware::refresh()
{
    const Firmware80C166& f = *logic_;
    edit1_->setText(f.Hexfileedit1);
    edit2_->setText(f.Hexfileedit2);
    base_->setEnabled(f.BitBtn1);
    library_->setEnabled(f.BitBtn2);
    label3_->setText(f.Label3);
    label4_->setText(f.Label4);
    label5_->setText(f.Label5);
    // Qt stacks override cursors, so one is pushed or popped just when busy changes: busy true,
    // true, false gives one push and one pop.
    if (f.busy && !cursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!f.busy && cursor_)
        QApplication::restoreOverrideCursor();
    cursor_ = f.busy;
}

std::array<QString, 2> firmwarePrefill(const QString& CurrentDir)
{
    const QString fw = ddc::findFileNoCase(CurrentDir, QStringLiteral("fw"));
    // Ends here so that the file search is not given an empty folder name.
    if (fw.isEmpty())
        return {};
    return {ddc::findFileNoCase(fw, QStringLiteral("ddc2181.hex")), ddc::findFileNoCase(fw, QStringLiteral("main.hex"))};
}

void runFirmware80C166(TfrmZeptor& main, Firmware80C166::TransportFactory factory)
{
    Pelk1glb& g = main.globals();
    // The settings are read anew at each opening, so a changed ini file counts without a restart.
    // The window lives on the stack and is gone when exec() returns.
    TfrmFirmware w(g, readLinkSettings(main.shell().ini()), std::move(factory), &main);
    const std::array<QString, 2> hex = firmwarePrefill(g.CurrentDir);
    w.prefill(hex[0], hex[1]);
    w.exec();
}

} // namespace zeptor
