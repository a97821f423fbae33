// The link in the main window: the master-slave commands through their handlers, the link window
// during a Hayes dial-up over a socat pty against the emulator, and the main window's close that
// waits for the hang-up. With DDC_SCREENSHOT_DIR set, the dial-up and the transfer dialog are saved
// there as pictures.
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include "tests/linkui/screenshot.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/controller_emulator.h"

#include <QApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::spin;
using zeptor::test::shoot;

namespace {

// The tests steer the link through g after the window is built. SetUp gives the values for a
// working link, and a test overrides the one it is about before it runs a command.
struct LinkInMainWindow : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    ddc::test::PtyPair pair;
    std::unique_ptr<ddc::test::ControllerEmulator> emu;
    LinkHost* host = nullptr;

    void SetUp() override
    {
        StartFixture::SetUp();
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        writeIni("[MasterSlave]\r\nCOM1=" + pair.a().toUtf8() + "\r\n");
        w = std::make_unique<TfrmZeptor>(g);
        w->FormCreate(startdir(), {}, false);
        w->resize(900, 600);
        w->show();
        host = installLink(*w, nullptr, nullptr);
        host->link().timing().setScale(0.2);
        g.CGen_aktiv = 1;
        g.Param1 = 0;
        g.Param2 = 11;
        g.Phonenumb = QStringLiteral("0301234567");
    }
    void TearDown() override
    {
        w.reset();
        emu.reset();
        StartFixture::TearDown();
    }
    // Not part of SetUp, because just the dial-up test needs a controller; the others leave emu
    // empty. The emulator takes end b() of the pty pair, the window has a() as COM1. The 600 ms
    // before the connection leave time to see the link window while it is still dialling.
    void startEmulator(bool modem)
    {
        ddc::test::EmulatorConfig c;
        c.model.modem = modem;
        c.model.connectDelayMs = 600;
        emu = std::make_unique<ddc::test::ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
    }
};

} // namespace

TEST_F(LinkInMainWindow, StateReadWithoutCodeGenerationWarnsAndOpensNothing)
{
    g.CGen_aktiv = 0;
    w->runHandler(QStringLiteral("Zustand1Click"));
    // ASSERT and not EXPECT, since the next line reads element 0.
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung) f\u00fcr Zielsystem eingeschaltet."));
    EXPECT_EQ(host->frmMSLink(), nullptr);
    EXPECT_EQ(w->state().Komuzustand, kzNone);
}

// Follows one call from dialling to hang-up. Each wait ends on something the window shows, a
// label, a button or its own visibility, and the checks after a wait rely on that stage having
// been reached.
TEST_F(LinkInMainWindow, HayesDialUpShowsTheLinkWindowAndClosingTheMainWindowHangsUpFirst)
{
    startEmulator(true);
    g.Modembetrieb = 1;
    w->toolButton(QStringLiteral("tbnVisualis"))->click();
    TfrmMSLink* lw = host->frmMSLink();
    ASSERT_NE(lw, nullptr);
    EXPECT_TRUE(lw->isVisible());
    EXPECT_EQ(lw->windowTitle(), QStringLiteral("Modemverbindung"));
    EXPECT_EQ(lw->Label5()->text(), QStringLiteral("Modemverbindung wird aufgebaut ..."));
    // Label 3 is the latest of the three steps, so once it shows the dialling, labels 1 and 2 must
    // already hold the reset and the initialisation and need no wait of their own.
    ASSERT_TRUE(spin([&] { return lw->label(3)->text().startsWith(QStringLiteral("Modem w\u00e4hlt")); }, 3000));
    EXPECT_EQ(lw->label(1)->text(), QStringLiteral("Modem-Reset"));
    EXPECT_EQ(lw->label(2)->text(), QStringLiteral("Modem wird initialisiert"));
    shoot(w.get(), "link_dialup.png", true);
    ASSERT_TRUE(spin([&] { return w->toolButton(QStringLiteral("tbnModem"))->isEnabled(); }, 5000));
    EXPECT_EQ(w->statusPanel(4)->text(), QStringLiteral("Modemverbindung mit 0301234567"));
    EXPECT_TRUE(w->item(QStringLiteral("Modemverbindungabbauen1"))->isEnabled());
    ASSERT_TRUE(spin([&] { return !lw->isVisible(); }, 3000));
    // The visualisation's steps are not there yet: the operation ends, the connection stays.
    ASSERT_TRUE(spin([&] { return !dlg.messages.empty(); }, 3000));
    EXPECT_EQ(dlg.messages.back().text, QStringLiteral("\"M-S Visualisierung\" ist noch nicht verf\u00fcgbar."));
    EXPECT_TRUE(host->link().isOpen());

    // Closing the main window hangs up first and closes it when the line is down.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(spin([&] { return !w->isVisible(); }, 8000));
    EXPECT_FALSE(w->toolButton(QStringLiteral("tbnModem"))->isEnabled());
    QStringList notes;
    for (const ddc::test::LogEntry& e : emu->log())
        notes << e.text;
    // filter() keeps the entries that contain the text, so the size of 1 proves that the escape
    // was sent once, not merely at least once.
    EXPECT_EQ(notes.filter(QStringLiteral("modem +++")).size(), 1);
    EXPECT_EQ(notes.filter(QStringLiteral("modem ATH0 -> OK")).size(), 1);
}

// Needs no emulator: the test calls the host directly and plays the upload's part by setting the
// link's fields itself.
TEST_F(LinkInMainWindow, TheTransferDialogFollowsTheUpload)
{
    host->openTransferDialog(QString(), true);
    TfdlgGrafCmd* d = host->fdlgGrafCmd();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("\u00dcbertragung l\u00e4uft ..."));
    host->addTransferLines({QStringLiteral("Sende Programm ..."), QString()});
    // File name, length and baud rate must be in place before the TEXTAUS calls, whose lines show
    // them. At ten bits a byte, 1580 bytes at 9600 baud take about 1.65 s, or 0.027 min, which
    // agrees with the 0.03 expected below.
    host->link().Dateiname = QStringLiteral("/projekt/ANLAGE.DDC");
    host->link().Send.BA[0] = 1580;
    host->link().BaudRate = 9600;
    host->link().TEXTAUS(8);
    host->link().TEXTAUS(11);
    host->setTransferGauge(700, 1587);
    EXPECT_EQ(d->ggeGrafCmd()->value(), 700);
    host->setTransferGauge(5000, 1587);   // clamped
    EXPECT_EQ(d->ggeGrafCmd()->value(), 1587);
    // Back from the clamped end value to a position part of the way, so that the saved picture
    // shows a running transfer.
    host->setTransferGauge(700, 1587);
    EXPECT_TRUE(d->mmoMSText()->toPlainText().contains(QStringLiteral("  Gesamtl\u00e4nge:   1580 Bytes")));
    EXPECT_TRUE(d->mmoMSText()->toPlainText().contains(QStringLiteral("  Wartezeit ca.   0.03 min")));
    shoot(d, "link_transfer.png");
    host->closeTransferDialog();
    EXPECT_FALSE(host->transferDialogOpen());
}
