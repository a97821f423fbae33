// The project commands driven from the main window's menu, offscreen.
#include "common/flashblocks.h"
#include "common/paths.h"
#include "common/ui/archiverwait.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/ui/projecttools.h"
#include "zeptor/shell/ui/projoptionsdialog.h"
#include "zeptor/shell/ui/tfdlgprojsave.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zeptor;
using zeptor::test::configBytes;

namespace {

/// Acts on the next modal dialog of that class once it is shown.
template <class Dialog>
void onModal(std::function<void(Dialog*)> act)
{
    // A modal dialog keeps the triggering call from returning until it closes, so the handler has
    // to be armed beforehand. The timer then fires inside the dialog's own event loop and looks
    // for an active modal widget of the wanted class. Dialogs of other classes are ignored and
    // polling goes on.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may open a further dialog with its own event
            // loop. A timer still running there could find the first dialog active again and
            // handle it twice.
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

// Main window on a project in a temporary directory. The globals g are declared before w because
// the window is constructed on them and has to be destroyed first. SetUp stops short of FormCreate
// so that each test can choose the processor type or language in DDC.CFG before the project is
// opened.
struct ProjectCommands : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    ProjectTools* tools = nullptr;
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        proj = makeProject("mein projekt");
        // Writes ZEPTOR.INI with the project as last edit path, before the window is constructed.
        lastProject(proj);
        writeFile(proj + "Anlage.ddt", "ENDE\r\n");
        w = std::make_unique<TfrmZeptor>(g);
        tools = installProjectTools(*w);
    }
    void TearDown() override
    {
        // The window goes while the project directory is still the process's current one; the base
        // class then restores the old working directory.
        w.reset();
        StartFixture::TearDown();
    }
    // DDC.CFG has to exist before FormCreate opens the project. Zero for language and start
    // behaviour keeps the German captions.
    void start(std::uint8_t proz)
    {
        writeFile(proj + "DDC.CFG", configBytes(proz, 0, 0, 10, "Anlage.ddt", "Anlage.ddt"));
        w->FormCreate(startdir(), {proj + "Anlage.ddt"}, false);
    }
    static QByteArray standardLine2() { return QByteArray("123") + QByteArray(26, '+'); }
    QByteArray msp(const QByteArray& line2) const
    {
        return QByteArray("KELPI    \r\n") + line2 + "\r\n01\r\n10000\r\n1110000000\r\n1000000000\r\n0000000000\r\n20\r\n0\r\n0\r\n0.01\r\n0.1\r\n";
    }
};

TEST_F(ProjectCommands, OptionsOkWritesTheConfigurationAndTheParameterFile)
{
    start(0);
    writeFile(proj + "Anlage.msp", msp(standardLine2()));
    ASSERT_TRUE(projectTools(*w) == tools);
    // The expectations in the handler run only if the dialog appears. Without this flag a command
    // that opens nothing would skip them unnoticed.
    bool seen = false;
    onModal<TTabDlgProjOptionen>([&](TTabDlgProjOptionen* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Optionen:  " + proj);
        EXPECT_EQ(d->pages()->currentIndex(), TTabDlgProjOptionen::pgKommunikation);
        EXPECT_EQ(d->pageHelpContext(), 506);
        // isHidden() reports an explicit hide. isVisible() would also be false for a control whose
        // tab page is not the current one.
        EXPECT_FALSE(d->dialOutBox()->isHidden());
        EXPECT_TRUE(d->flashBox()->isHidden());
        d->awb()->click();
        // Selecting first makes the typed digits replace the stored number instead of being
        // inserted into it.
        d->dialOut()->selectAll();
        QTest::keyClicks(d->dialOut(), "0301234");
        d->dialAllowed()->click();
        // The port combo: choosing COM 3 and unticking the modem returns to COM 1.
        d->modem()->click();
        EXPECT_TRUE(d->phone()->isEnabled());

        // "Peripherie [MS]": the sample time takes no letter, closing stores it.
        onModal<TfdlgPeripherieMS>([](TfdlgPeripherieMS* p) {
            EXPECT_EQ(p->windowTitle(), "Peripherie [MS]");
            EXPECT_EQ(p->sampleTime()->text(), "16");
            p->sampleTime()->selectAll();
            // The typed keys are filtered one by one: "a" is refused, and so is the second point,
            // which leaves "0.2".
            QTest::keyClicks(p->sampleTime(), "0a.2.");
            EXPECT_EQ(p->sampleTime()->text(), "0.2");
            p->driver(2)->click();
            p->closeButton()->click();
        });
        d->pages()->setCurrentIndex(TTabDlgProjOptionen::pgImplementierung);
        d->peripherie()->click();
        d->okButton()->click();
    });
    w->action("ProjektOptClick")->trigger();
    ASSERT_TRUE(seen);
    const QByteArray cfg = ddc::test::readAll(proj + "DDC.CFG");
    // The size is asserted before the raw bytes are handed to read(), which receives a pointer
    // without a length.
    ASSERT_EQ(cfg.size(), 1392);
    const TConfig_type r = TConfig_type::read(reinterpret_cast<const std::uint8_t*>(cfg.constData()), false);
    EXPECT_TRUE(r.awb);
    EXPECT_EQ(r.Modem_betrieb, 1);
    // The limit setting has to reach the running program's globals as well as the record on disk.
    EXPECT_TRUE(g.aktwbegr);
    EXPECT_EQ(ddc::test::readAll(proj + "Anlage.msp"),
              QByteArray("KELPI    \r\n0301234") + QByteArray(22, '+') + QByteArray("\r\n01\r\n00125\r\n1010000000\r\n1000000000\r\n1000000000\r\n20\r\n0\r\n0\r\n0.01\r\n0.1\r\n"));
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}

TEST_F(ProjectCommands, OptionsCancelWritesNothing)
{
    start(0);
    writeFile(proj + "Anlage.msp", msp(standardLine2()));
    // Both files are kept as bytes, so that even a rewrite with equal settings but a different
    // layout would be noticed.
    const QByteArray cfg = ddc::test::readAll(proj + "DDC.CFG");
    const QByteArray before = ddc::test::readAll(proj + "Anlage.msp");
    onModal<TTabDlgProjOptionen>([&](TTabDlgProjOptionen* d) {
        d->awb()->click();
        d->dialOut()->selectAll();
        QTest::keyClicks(d->dialOut(), "999");
        d->cancelButton()->click();
    });
    w->action("ProjektOptClick")->trigger();
    EXPECT_EQ(ddc::test::readAll(proj + "DDC.CFG"), cfg);
    EXPECT_EQ(ddc::test::readAll(proj + "Anlage.msp"), before);
    EXPECT_FALSE(g.aktwbegr);
    // The parameter file held in memory must be unchanged too; otherwise a later save could still
    // write the cancelled number.
    EXPECT_EQ(w->shell().msp().line(2), QString::fromLatin1(standardLine2()));
}

TEST_F(ProjectCommands, EnglishCaptionsComeFromTheirLines)
{
    QByteArray eng;
    // Every line carries its own number, so a wrong caption shows directly which line it was taken
    // from.
    for (int i = 1; i <= 21; ++i)
        eng += "L" + QByteArray::number(i) + "\r\n";
    writeFile(startdir() + "Optionen.eng", eng);
    // Language 1 selects the English captions. start() always writes 0, hence the separate
    // configuration and FormCreate call.
    writeFile(proj + "DDC.CFG", configBytes(0, 1, 0, 10, "Anlage.ddt", "Anlage.ddt"));
    w->FormCreate(startdir(), {proj + "Anlage.ddt"}, false);
    onModal<TTabDlgProjOptionen>([&](TTabDlgProjOptionen* d) {
        QStringList tabs;
        for (int i = 0; i < d->pages()->count(); ++i)
            tabs << d->pages()->tabText(i);
        // The tabs do not use consecutive lines: L18 is skipped between the second and the third
        // tab.
        EXPECT_EQ(tabs, (QStringList{"L16", "L17", "L19", "L20", "L21"}));
        EXPECT_EQ(d->modem()->text(), "L6");
        EXPECT_EQ(d->dialAllowed()->text(), "L12");
        EXPECT_EQ(d->repeat()->text(), "L13");
        EXPECT_EQ(d->cancelButton()->text(), "L14");
        EXPECT_EQ(d->helpButton()->text(), "L15");
        EXPECT_EQ(d->dialOutBox()->title(), "L10");
        d->cancelButton()->click();
    });
    w->action("ProjektOptClick")->trigger();
}

TEST_F(ProjectCommands, TheAdspTypeShowsTheFlashPanelAndNoPeripheralDialog)
{
    start(1);
    onModal<TTabDlgProjOptionen>([&](TTabDlgProjOptionen* d) {
        EXPECT_FALSE(d->flashBox()->isHidden());
        EXPECT_TRUE(d->dialOutBox()->isHidden());
        EXPECT_TRUE(d->echtzeitteil()->isHidden());
        EXPECT_TRUE(d->getcommandBox()->isHidden());
        // Back to the 80C166 type: its controls come, its parameter file is created.
        d->prozessor()->button(0)->click();
        EXPECT_FALSE(d->dialOutBox()->isHidden());
        EXPECT_FALSE(d->getcommandBox()->isHidden());
        d->okButton()->click();
    });
    w->action("ProjektOptClick")->trigger();
    // The processor type chosen in the dialog reaches the globals on OK.
    EXPECT_EQ(g.Proz_Typ, 0);
    // This test writes no Anlage.msp, so changing to type 0 has to announce and create one.
    EXPECT_EQ(dlg.texts(), QStringList{"*.msp File nicht vorhanden! Es wird ein File in Standardform angelegt "});
    EXPECT_TRUE(QFile::exists(proj + "Anlage.msp"));
    EXPECT_FALSE(w->action("Flashschreiben1Click")->isEnabled()) << "the 80C166 type has no project in flash";
}

TEST_F(ProjectCommands, SaveAndRestoreFromTheMenu)
{
    start(0);
    writeFile(proj + "werte.VAR", "v");
    // A file without an extension, to show further down that the restore leaves it out.
    writeFile(proj + "noext", "n");
    // The archive name depends on the time. With this clock it is p_201214.arj: day 20, month 12,
    // hour 14.
    tools->archive().setClock([] { return QDateTime(QDate(2010, 12, 20), QTime(14, 5, 9)); });
    QDir().mkpath(proj + "SAVE");
    bool seen = false;
    onModal<TfdlgProjSave>([&](TfdlgProjSave* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Projekt sichern");
        EXPECT_FALSE(d->edtProjekt()->isEnabled());
        EXPECT_EQ(d->edtProjekt()->text(), ddc::shortenPath(proj + "Anlage.ddt", 32));
        EXPECT_EQ(d->edtSaveRestorePath()->text(), proj + "SAVE/p_201214.arj");
        EXPECT_TRUE(d->fileTypes()->isHidden());
        EXPECT_TRUE(d->spbQuelle()->isHidden());
        d->okButton()->click();
    });
    w->action("ProjektSichernClick")->trigger();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(QFileInfo(proj + "SAVE/p_201214.arj").isFile()) << dlg.texts().join("|").toStdString();
    // The path remembered for reading back is not that of the dated archive, so the restore below
    // enters the dated name itself.
    EXPECT_EQ(w->state().EinlesPath, proj + "SAVE/P_SAVEV1RD.ARJ");

    // Restore into a new directory, answering Yes to create it.
    const QString dest = root.path() + "wieder her/";
    seen = false;
    // Queued before the command runs; the question about the missing directory takes it.
    dlg.answers = {ddc::MsgButton::Yes};
    onModal<TfdlgProjSave>([&](TfdlgProjSave* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Projekt einlesen");
        EXPECT_EQ(d->lblVrzBez()->text(), "Einlesen nach:");
        EXPECT_FALSE(d->fileTypes()->isHidden());
        EXPECT_FALSE(d->spbZiel()->isHidden());
        // The proposed target is the project directory without its trailing slash.
        EXPECT_EQ(d->edtSaveRestorePath()->text(), proj.chopped(1));
        d->edtProjekt()->setText(proj + "SAVE/p_201214.arj");
        d->edtSaveRestorePath()->setText(dest);
        // With this group ticked, DDC.CFG is expected among the restored files.
        d->groupBox(rgCfg)->setChecked(true);
        d->okButton()->click();
    });
    w->action("ProjektEinlesenClick")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(QFileInfo(dest + "Anlage.ddt").isFile());
    EXPECT_TRUE(QFileInfo(dest + "werte.VAR").isFile());
    EXPECT_TRUE(QFileInfo(dest + "DDC.CFG").isFile());
    EXPECT_FALSE(QFileInfo::exists(dest + "noext")) << "in no group";
    // After the restore the program works in the new directory: globals, run file and the
    // process's current directory all move there. The last one is compared in canonical form
    // because the temporary path may contain symbolic links.
    EXPECT_EQ(g.CurrentDir, dest);
    EXPECT_EQ(g.Simfile, dest + "Anlage.ddt");
    EXPECT_EQ(ddc::withTrailingSlash(QDir::currentPath()), ddc::withTrailingSlash(QFileInfo(dest).canonicalFilePath()));
    EXPECT_EQ(dlg.texts(), QStringList{"DasVerzeichnis " + ddc::shortenPath(dest, 20) + "  existiert nicht.\r Anlegen?"});
}

TEST_F(ProjectCommands, CancelDuringARunEndsTheArchiverAndKeepsTheOldArchive)
{
    start(0);
    const QString stub = root.path() + "langsam";
    // Stands in for the archiver and sleeps for 30 seconds, so it is certainly still running when
    // Cancel is clicked after 200 ms.
    ddc::test::writeAll(stub, "#!/bin/sh\nsleep 30\n");
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeIni("[Archiv]\r\nProgramm=" + stub.toUtf8() + "\r\n");
    // The INI file is replaced after the window has started, so the shell must read it again to
    // find the new archiver.
    w->shell().ini()->reload();
    QDir().mkpath(proj + "SAVE");
    tools->archive().setClock([] { return QDateTime(QDate(2010, 12, 20), QTime(14, 5, 9)); });
    // The fixed clock leads to this same name, so the save meets an existing archive. Its content
    // "ALT" makes any overwriting visible.
    writeFile(proj + "SAVE/p_201214.arj", "ALT");
    dlg.answers = {ddc::MsgButton::Yes}; // replace it
    bool wasRunning = false;
    onModal<TfdlgProjSave>([&](TfdlgProjSave* d) {
        d->okButton()->click();
        // Read directly after the click: OK returns while the archiver is still running, and the
        // button is disabled against a second start.
        wasRunning = d->running() && !d->okButton()->isEnabled();
        // Delayed so that the dialog's event loop runs before the cancel. With d as context the
        // call is dropped if the dialog is gone by then.
        QTimer::singleShot(200, d, [d] { d->cancelButton()->click(); });
    });
    w->action("ProjektSichernClick")->trigger();
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(ddc::test::readAll(proj + "SAVE/p_201214.arj"), QByteArray("ALT"));
    EXPECT_EQ(dlg.texts().last(), "Projekt sichern wurde abgebrochen; die alte Sicherung bleibt erhalten.");
}

TEST_F(ProjectCommands, FlashSaveShowsTheWaitWindowAndWritesTheBlocks)
{
    start(1);
    bool waited = false;
    // The wait window may come and go before the test looks for it, so a 1 ms probe records that
    // it was there at some moment.
    auto* probe = new QTimer(w.get());
    probe->setInterval(1);
    QObject::connect(probe, &QTimer::timeout, [&] {
        if (w->findChild<ddc::ArchiverWaitDialog*>())
            waited = true;
    });
    probe->start();
    w->action("Flashschreiben1Click")->trigger();
    ASSERT_TRUE(ddc::test::spin([&] { return QFile::exists(proj + "Anlage.f100"); }, 20000));
    // The block file can exist before the run has ended. This waits until the wait window is gone
    // and the second message has arrived; a timeout shows up in the expectations below.
    ddc::test::spin([&] { return !w->findChild<ddc::ArchiverWaitDialog*>() && dlg.messages.size() >= 2; }, 5000);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(QFile::exists(proj + "Anlage.f101"));
    EXPECT_EQ(dlg.texts(), (QStringList{"Alle Dateien des Projekts werden zur Übertragung vorbereitet.\rDie Übertragung beginnen ?",
                                        "\"Übertragung zur Steuerung\" ist noch nicht verfügbar.\rDie Blockdateien des Projekts liegen bereit."}));
}

} // namespace
