/*
 * Drives the real main window and its dialogs against temporary project and start directories,
 * with fakes in place of editors, translator and help. A test first writes the INI, configuration
 * and source files, then calls start(), which runs FormCreate and reads them; files written later
 * count only after another FormActivate or menu update. Results are read back from the widgets,
 * from the shared globals g and from the files on disk. Message boxes and file choices go through
 * the fixture's dlg, which records requests and plays back prepared answers.
 */
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/ui/numedits.h"
#include "tests/shell/onmodal.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/ui/editorfactory.h"
#include "zeptor/shell/ui/filepane.h"
#include "zeptor/shell/ui/shelldialogs.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include <QAction>
#include <QTest>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace zeptor;
using zeptor::test::configBytes;
using zeptor::test::onModal;

namespace {

// Editors as plain text windows that remember their file.
struct FakeEditors : EditorFactory {
    // Both lists keep the order of the calls, so a test can tell opening a path from creating an
    // empty editor and notice a second call for the same file.
    QStringList opened;
    QStringList created;
    QMdiSubWindow* make(TfrmZeptor& main, const QString& caption, const QString& file)
    {
        // The sub window takes over the text widget and the MDI area takes over the sub window, so
        // nothing here has to delete them. A test may still delete the sub window itself to play a
        // closed editor.
        auto* text = new QPlainTextEdit;
        // The path travels with the widget as a property and editorFile() reads it back from
        // there. A new editor stores an empty string, which stands for "no file yet".
        text->setProperty("file", file);
        QMdiSubWindow* w = main.mdiArea()->addSubWindow(text);
        w->setWindowTitle(caption);
        w->show();
        main.mdiArea()->setActiveSubWindow(w);
        return w;
    }
    QMdiSubWindow* newEditor(TfrmZeptor& main, const QString& caption) override
    {
        created << caption;
        return make(main, caption, QString());
    }
    QMdiSubWindow* openEditor(TfrmZeptor& main, const QString& path) override
    {
        opened << path;
        return make(main, ddc::fileNameOf(path), path);
    }
    // Gives an empty string for a null window and for one whose inner widget is gone, so it can be
    // asked while an editor is being taken down.
    QString editorFile(QMdiSubWindow* w) const override { return w && w->widget() ? w->widget()->property("file").toString() : QString(); }
};

// Writes all calls into one list, so the order between translating and the dialog buttons can be
// compared as a whole.
struct FakeTranslator : TranslatorPort {
    QStringList calls;
    bool ok = true;
    void translate(const QString& f, std::function<void(bool)> done) override
    {
        calls << "translate " + ddc::fileNameOf(f);
        // Reports the result before translate() returns. Whatever the caller does on success is
        // therefore already in calls when the handler comes back, and the test needs no event
        // loop.
        done(ok);
    }
    void closeDialog() override { calls << "close"; }
    void enableOk() override { calls << "enableOk"; }
    void pressOk() override { calls << "pressOk"; }
};

struct Recorder : ddc::HelpSeam {
    std::vector<ddc::HelpRequest> requests;
    void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
};

// Runs the event loop until the condition holds or the time is up. The condition is evaluated
// repeatedly and once more at the end, so it must be free of side effects; a condition that
// becomes true in the last round still counts.
bool waitUntil(const std::function<bool()>& cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

// Builds the window but leaves FormCreate to start(), because each test has to lay out its files
// first. The window works on g by reference: tests change g after the start and expect the
// handlers to see it.
struct MainWindow : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    FakeEditors editors;
    Recorder help;
    ddc::HelpSeam* helpBefore = nullptr;

    void SetUp() override
    {
        StartFixture::SetUp();
        // The help receiver is global to the process. The previous one is kept so that TearDown
        // can put it back for the tests that follow.
        helpBefore = ddc::setHelp(&help);
        w = std::make_unique<TfrmZeptor>(g);
    }
    void TearDown() override
    {
        // The window goes first, while the editors, the help recorder and the globals it may still
        // reach are alive. Left to the member order, editors and help would be destroyed before
        // it.
        w.reset();
        ddc::setHelp(helpBefore);
        StartFixture::TearDown();
    }
    void start(const QStringList& args = {}, bool splash = false) { w->FormCreate(startdir(), args, splash); }
    // True only if every top-level action of that menu bar is visible. hiddenTop() is not its
    // opposite: with a mix of visible and hidden actions both return false.
    bool visibleTop(MenuBarKind k) const
    {
        bool all = true;
        for (QAction* a : w->menuBarActions(k))
            all = all && a->isVisible();
        return all;
    }
    bool hiddenTop(MenuBarKind k) const
    {
        for (QAction* a : w->menuBarActions(k))
            if (a->isVisible())
                return false;
        return true;
    }
};

} // namespace

TEST_F(MainWindow, StartInAnEmptyProjectDirectory)
{
    // The project directory exists but holds no file. The start has to write a DDC.CFG of 1392
    // bytes, fall back to the name NONAME.DDT and, as that file is missing, show the reduced menu.
    const QString proj = makeProject("leer");
    lastProject(proj);
    start();
    EXPECT_EQ(w->windowTitle(), "Zeptor");
    EXPECT_EQ(ddc::fileSize(proj + "DDC.CFG"), 1392);
    EXPECT_TRUE(visibleTop(MenuBarKind::Reduced));
    EXPECT_TRUE(hiddenTop(MenuBarKind::Full));
    EXPECT_EQ(w->statusPanel(2)->text(), "Edit: NONAME.DDT");
    EXPECT_EQ(w->statusPanel(3)->text(), "Run: NONAME.DDT");
    EXPECT_EQ(w->statusPanel(1)->text(), ddc::shortenPath(proj, 21));
    EXPECT_EQ(w->statusPanel(4)->text(), " ");
    EXPECT_FALSE(w->toolButton("tbnSIM")->isEnabled());
    EXPECT_FALSE(w->toolButton("tbnZustand")->isEnabled());
    EXPECT_FALSE(w->toolButton("tbnLib")->isEnabled());
    EXPECT_FALSE(w->toolButton("tbnModem")->isEnabled());
    EXPECT_EQ(w->toolButton("tbnSIM")->text(), "SIM");
    EXPECT_EQ(w->toolButton("tbnSIM")->toolTip(), "Run Simulation");
    EXPECT_EQ(w->toolButton("tbnNeu")->size(), QSize(35, 26));
    // The window is never shown in this test, so isVisible() would be false for every child
    // widget. isVisibleTo() asks whether the panel would appear if the window did.
    EXPECT_FALSE(w->errorpanel()->isVisibleTo(w.get()));
    ASSERT_TRUE(w->errorpanel()->findChild<QLabel*>("errorpanelCaption"));
    EXPECT_EQ(w->errorpanel()->findChild<QLabel*>("errorpanelCaption")->text(), "Falsche Antwort (... mehr Werte erwartet oder CRC-Fehler)");
    EXPECT_FALSE(w->item("History1")->isVisible());
    EXPECT_FALSE(w->item("Trennstrich")->isVisible());

    // Once a run file exists the full menu comes.
    ddc::test::writeAll(proj + "NONAME.DDT", "ENDE\r\n");
    // Called directly instead of waiting for a real activation. It has to look at the disk again,
    // since the run file appeared after the start.
    w->FormActivate();
    EXPECT_TRUE(hiddenTop(MenuBarKind::Reduced));
    EXPECT_TRUE(w->item("Datei1")->isVisible());
    EXPECT_TRUE(w->item("Run1")->isEnabled());
    EXPECT_TRUE(w->toolButton("tbnSIM")->isEnabled());
    EXPECT_FALSE(w->item("NurUebersetzen1")->isEnabled());
}

TEST_F(MainWindow, StatusPanelsHoldTheirLongestTextsInTheRunningFont)
{
    start();
    w->resize(1280, 800);
    w->show();
    // The label widths are only real once the window has been shown and the layout has run, so the
    // events are processed before anything is measured.
    QApplication::processEvents();
    struct Case {
        int panel;
        QString text;
    };
    // The project path goes through shortenPath with 21, the same limit the first test expects in
    // panel 1, so the text measured is one the panel can really show.
    const Case cases[] = {
        {0, "Öffnen Edit-Datei / Ändern Run-Datei"},
        {0, "Parametrierung v. Bibliotheksfiles"},
        {1, ddc::shortenPath("/home/nutzer/Projekte/Versuchsstand/Anlage1/", 21)},
        {2, "Edit: NONAME.DDT"},
        {2, "Edit: KESSEL12.DDT"},
        {3, "Run: NONAME.DDT"},
        {4, "Keine Modemverbindung"},
        {5, "Keine Echtzeitsimulation"},
        {5, "Fataler Fehler in der Steuerung !"},
    };
    // Starts below 0 so that the first panel passes even when it sits at x = 0.
    int left = -1;
    for (int i = 0; i < 6; ++i) {
        // In their order, side by side.
        EXPECT_GT(w->statusPanel(i)->x(), left) << i;
        left = w->statusPanel(i)->x();
    }
    for (const Case& c : cases) {
        QLabel* l = w->statusPanel(c.panel);
        // Compares pixels, not characters: the room inside the label's margins against the text's
        // width in the label's own font. The result therefore depends on the font the test runs
        // with.
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(c.text)) << c.panel << " " << c.text.toStdString();
    }
    // The panels give way in a narrow window instead of widening it.
    EXPECT_LT(w->statusBar()->minimumSizeHint().width(), 600);
}

TEST_F(MainWindow, AnArgumentNamingASourceIsOpenedAtTheFirstActivation)
{
    const QString proj = makeProject("p");
    const QString src = writeFile(proj + "Anlage.ddt", "ENDE\r\n");
    w->setEditorFactory(&editors);
    start({src});
    // FormCreate only remembers the argument. The editor opens at the first activation, and the
    // second activation further down must not open it again.
    EXPECT_TRUE(editors.opened.isEmpty());
    w->FormActivate();
    EXPECT_EQ(editors.opened, QStringList{src});
    ASSERT_EQ(w->tstFiles()->count(), 1);
    EXPECT_EQ(w->tstFiles()->tabText(0), "Anlage.ddt");
    w->FormActivate();
    EXPECT_EQ(editors.opened.size(), 1);
    EXPECT_EQ(w->statusPanel(3)->text(), "Run: Anlage.ddt");
    // Opening the argument has also made it the run file and the newest history entry, which
    // brings up the separator as well.
    EXPECT_EQ(w->item("History1")->text(), "&1 " + src);
    EXPECT_TRUE(w->item("History1")->isVisible());
    EXPECT_TRUE(w->item("Trennstrich")->isVisible());
    // Opening the same file again selects its tab instead of a second editor.
    w->openEditorWindow(src);
    EXPECT_EQ(editors.opened.size(), 1);
    // A closed editor takes its tab along.
    delete w->fileTabWindow(0);
    // The tab must be gone as soon as the delete returns, as no events are processed in between.
    EXPECT_EQ(w->tstFiles()->count(), 0);
}

TEST_F(MainWindow, HandlersAreReachableByNameAndReplaceable)
{
    start();
    EXPECT_EQ(w->action("Translator1Click"), w->item("Simulation1"));
    // One handler name can serve several menu items, here one in the full and one in the reduced
    // menu. actions() returns all of them, action() a single one.
    EXPECT_EQ(w->actions("NewPrimaryChild"), (QList<QAction*>{w->item("Neu1"), w->item("NeuNone")}));
    EXPECT_EQ(w->actions("Flashlesen1Click").size(), 2);

    // Not built yet: a plain message naming the item.
    w->item("Lib1")->trigger();
    w->item("Zustand1")->trigger();
    EXPECT_EQ(dlg.texts(), (QStringList{"\"Lib\" ist noch nicht verfügbar.", "\"M-S Zustand\" ist noch nicht verfügbar."}));
    dlg.clear();

    int calls = 0;
    // Replaces the handler for the name, not for one item. The menu item and the tool button both
    // have to reach the new function, hence two calls below.
    w->setHandler("Lib1Click", [&] { ++calls; });
    w->item("Lib1")->trigger();
    // tbnLib is disabled at this point, and click() on a disabled button does nothing.
    w->toolButton("tbnLib")->setEnabled(true);
    w->toolButton("tbnLib")->click();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(dlg.messages.empty());

    // The run command through a translator.
    w->item("Simulation1")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{"\"Simulation\" ist noch nicht verfügbar."});
    FakeTranslator t;
    w->setTranslator(&t);
    // With the value 10 a successful translation has to be followed by enableOk and pressOk. The
    // fake's ok is true, so the whole chain runs inside runHandler.
    g.ablauf = 10;
    w->runHandler("Translator1Click");
    EXPECT_EQ(t.calls, (QStringList{"translate NONAME.DDT", "enableOk", "pressOk"}));

    // Help menu items and F1-less commands go to the help layer.
    w->item("Inhalt1")->trigger();
    w->item("SucheNone")->trigger();
    // Stops the test here if a request is missing, as the next lines index the vector.
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].command, ddc::HelpCommand::Contents);
    EXPECT_EQ(help.requests[1].command, ddc::HelpCommand::Keyword);
}

TEST_F(MainWindow, HistoryItemsShowOnlyExistingFiles)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    const QString a = writeFile(proj + "a.ddt", "ENDE\r\n");
    const QString b = writeFile(proj + "b.ddt", "ENDE\r\n");
    const QString c = writeFile(proj + "c.ddt", "ENDE\r\n");
    // Entry 2 names a file that was never written. The gap closes and b and c move up, so they
    // show as items 2 and 3 and item 4 hides.
    writeIni("[HISTORY]\r\nLastEditPath=" + proj.toUtf8() + "\r\nLastEditPath1=" + a.toUtf8() + "\r\nLastEditPath2=" + proj.toUtf8() +
             "weg.ddt\r\nLastEditPath3=" + b.toUtf8() + "\r\nLastEditPath4=" + c.toUtf8() + "\r\n");
    start();
    // NONAME.DDT of the project does not exist and does not show; "weg.ddt" is gone.
    EXPECT_EQ(w->item("History1")->text(), "&1 " + a);
    EXPECT_EQ(w->item("History2")->text(), "&2 " + b);
    EXPECT_EQ(w->item("History3")->text(), "&3 " + c);
    EXPECT_FALSE(w->item("History4")->isVisible());
    // c is already in the list at place 3. It moves to the top and the others slide down: a, b, c
    // becomes c, a, b.
    w->NewLastFile(c);
    EXPECT_EQ(w->item("History1")->text(), "&1 " + c);
    EXPECT_EQ(w->item("History2")->text(), "&2 " + a);
    // Deleting a file does not touch the menu by itself; the update after it drops a, which leaves
    // c, b.
    QFile::remove(a);
    w->UpdateHistoryMenu();
    EXPECT_EQ(w->item("History2")->text(), "&2 " + b);
    EXPECT_FALSE(w->item("History3")->isVisible());

    // Choosing an entry makes it the project (full menu, run file) without opening an editor.
    w->setEditorFactory(&editors);
    w->item("History2")->trigger();
    EXPECT_EQ(g.Simfile, b);
    EXPECT_EQ(w->statusPanel(3)->text(), "Run: b.ddt");
    EXPECT_TRUE(editors.opened.isEmpty());
}

TEST_F(MainWindow, ClosingIsRefusedWhileTheVisualisationOrLibraryIsOpenAndWritesTheIniOtherwise)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    start();
    w->show();
    // The bytes are kept to show that a refused close writes nothing at all to the INI.
    const QByteArray iniBefore = ddc::test::readAll(startdir() + "ZEPTOR.INI");
    w->state().GSim_offen = true;
    EXPECT_FALSE(w->close());
    w->state().GSim_offen = false;
    w->state().Lib_offen = true;
    // The menu item has to take the same refusal as close(), this time because of the library
    // flag.
    w->item("Beenden1")->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ddc::test::readAll(startdir() + "ZEPTOR.INI"), iniBefore);

    int hangUps = 0;
    // The replacement also clears the connected state, as a real hang-up would. It is installed
    // after the two refused attempts, so the count covers the successful close alone.
    w->setHandler("Modemverbindungabbauen1Click", [&] { ++hangUps; w->setModemConnected(false); });
    w->setModemConnected(true);
    EXPECT_TRUE(w->toolButton("tbnModem")->isEnabled());
    w->state().Lib_offen = false;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(hangUps, 1);
    // Opened only after the close, so the values come from what was written to disk.
    ddc::IniFile ini(startdir() + "ZEPTOR.INI");
    EXPECT_EQ(ini.readString("HISTORY", "LastEditPath", ""), proj);
    EXPECT_EQ(ini.readString("Simulator", "Simfile", ""), proj + "NONAME.DDT");
    EXPECT_EQ(ini.readString("Editor", "ShowDialogeditor", ""), "1");
}

TEST_F(MainWindow, EnglishCaptionsReplaceTheirLinesOnly)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    writeFile(proj + "DDC.CFG", configBytes(1, 1));
    writeFile(startdir() + "DDC_Main.eng", "&File\r\n&New\r\n&Open\r\n");
    start();
    EXPECT_EQ(w->item("Datei1")->text(), "&File");
    EXPECT_EQ(w->item("DateiNone")->text(), "&File");
    EXPECT_EQ(w->item("Neu1")->text(), "&New");
    EXPECT_EQ(w->item("OeffnenNone")->text(), "&Open");
    EXPECT_EQ(w->item("Beenden1")->text(), "&Beenden"); // line 5 is missing
    EXPECT_EQ(w->toolButton("tbnSIM")->toolTip(), "Run Simulation");
    EXPECT_EQ(w->state().formats.ShortDateFormat, "MM/DD/yy");
}

TEST_F(MainWindow, Flash80C166ItemsAndKalvex)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    // The first value 0 switches the flash items off one by one, while their parent menu stays
    // usable. It also gives panel 4 a modem text, where the start in an empty project shows a
    // single blank.
    writeFile(proj + "DDC.CFG", configBytes(0));
    writeFile(proj + "NONAME.DDT", "ENDE\r\n");
    start();
    EXPECT_FALSE(w->item("Flashschreiben1")->isEnabled());
    EXPECT_FALSE(w->item("Flashlesen1")->isEnabled());
    EXPECT_FALSE(w->item("FlashlesenNone")->isEnabled());
    EXPECT_TRUE(w->item("Flashaktionen")->isEnabled());
    EXPECT_EQ(w->statusPanel(4)->text(), "Keine Modemverbindung");
    EXPECT_FALSE(w->item("Reglerentwurf")->isVisible());
    // The item depends on a file in the start directory, looked up again at each activation. Two
    // bytes are enough for the test because the program is not run.
    writeFile(startdir() + "Kalvex.exe", "MZ");
    w->FormActivate();
    EXPECT_TRUE(w->item("Reglerentwurf")->isVisible());
}

TEST_F(MainWindow, HintsGoToStatusPanelZero)
{
    start();
    // Qt sends this event when the mouse rests on an item with a status tip. QMainWindow would by
    // default show it as a temporary message over the status bar's panels; here it has to go into
    // panel 0 and leave the others readable.
    QStatusTipEvent tip("Eine neue Datei erzeugen");
    QApplication::sendEvent(w.get(), &tip);
    EXPECT_EQ(w->statusPanel(0)->text(), "Eine neue Datei erzeugen");
    EXPECT_EQ(w->statusPanel(3)->text(), "Run: NONAME.DDT");
}

TEST_F(MainWindow, TabsBringTheirEditorToTheFront)
{
    start();
    w->setEditorFactory(&editors);
    w->NewChild();
    w->NewChild();
    // The captions handed to the factory are numbered, but the tabs of editors without a file all
    // read "Noname".
    EXPECT_EQ(editors.created, (QStringList{"NONAME1", "NONAME2"}));
    ASSERT_EQ(w->tstFiles()->count(), 2);
    EXPECT_EQ(w->tstFiles()->tabText(0), "Noname");
    EXPECT_EQ(w->tstFiles()->currentIndex(), 1);
    // The second tab is current after the two calls, so this is a real change and has to bring the
    // matching window to the front, maximized.
    w->tstFiles()->setCurrentIndex(0);
    EXPECT_EQ(w->mdiArea()->activeSubWindow(), w->fileTabWindow(0));
    EXPECT_TRUE(w->fileTabWindow(0)->isMaximized());
}

TEST_F(MainWindow, SplashClosesAfterTwoSecondsAndStartsTheStartBehaviour)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    // The third value, 12, is the start behaviour that leads to Visualisierung1Click once the
    // splash has closed.
    writeFile(proj + "DDC.CFG", configBytes(1, 0, 12));
    int visual = 0;
    w->setHandler("Visualisierung1Click", [&] { ++visual; });
    start({}, true);
    TAboutBox* box = w->splash();
    ASSERT_TRUE(box);
    // It waits for the main window and comes after it, as its child: on top with a window
    // manager and without one.
    EXPECT_FALSE(box->isVisible());
    // The box appears from the event loop after the window is shown, so the test waits for it
    // instead of checking at once.
    w->show();
    EXPECT_TRUE(waitUntil([&] { return box->isVisible(); }, 1000));
    EXPECT_EQ(box->parentWidget(), w.get());
    // The native window exists only once the box has been shown, and the next line uses the
    // pointer.
    ASSERT_TRUE(box->windowHandle());
    EXPECT_EQ(box->windowHandle()->transientParent(), w->windowHandle());
    EXPECT_FALSE(box->okButton()->isVisible());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(box->timer()->isActive());
    EXPECT_EQ(box->timer()->interval(), 2000);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(visual, 0);
    // The timer runs for 2000 ms; the limit of 5000 leaves room for a slow machine. The handler
    // must not have run before the box closed, which the zero above establishes.
    EXPECT_TRUE(waitUntil([&] { return visual == 1; }, 5000));
    EXPECT_EQ(w->splash(), nullptr); // freed
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // From the menu the box starts nothing.
    onModal<TAboutBox>([](TAboutBox* b) {
        EXPECT_TRUE(b->okButton()->isVisibleTo(b));
        b->okButton()->click();
    });
    // The callback is registered before the trigger because a modal box holds up the call until
    // somebody closes it.
    w->item("Info1")->trigger();
    // Gives a start that was queued by mistake the chance to run, so that the unchanged count
    // below means something.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(visual, 1);
    EXPECT_FALSE(w->state().ohne_Ablauf);
}

TEST_F(MainWindow, SplashDispatchForEachStartBehaviour)
{
    struct Case {
        std::uint8_t ablauf;
        const char* handler;
    };
    for (const Case c : {Case{10, "Translator1Click"}, Case{14, "Anwenderprogramm1Click"}, Case{0, ""}}) {
        // Each case gets its own globals and window, so no splash or handler carries over from the
        // case before. The fixture's own window is not started here.
        Pelk1glb gg;
        TfrmZeptor ww(gg);
        QStringList ran;
        // All three handlers are recorded, so a case fails on a wrong or additional start as well
        // as on a missing one. The name is captured by value because h changes with each round.
        for (const char* h : {"Translator1Click", "Visualisierung1Click", "Anwenderprogramm1Click"})
            ww.setHandler(h, [&ran, h] { ran << h; });
        ww.FormCreate(startdir(), {}, true);
        ww.show();
        QCoreApplication::processEvents();
        // Set after FormCreate, which takes this value from the project's configuration and would
        // overwrite an earlier one.
        gg.ablauf = c.ablauf;
        // Calls the timer's slot directly to save the two seconds. The handler starts from the
        // event loop, so the events are processed before the list is compared.
        ww.splash()->timerFired();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, c.handler[0] ? QStringList{c.handler} : QStringList{}) << int(c.ablauf);
    }
}

TEST_F(MainWindow, EnvironmentOptionsDialogWritesExactlyItsSevenKeys)
{
    // "Fremd" and "Simfile" do not belong to the dialog and must survive the writing. The seven
    // keys are three in "Editor" and four in "Simulator".
    writeIni("[Editor]\r\nFremd=x\r\n[Simulator]\r\nSimfile=/a.ddt\r\n");
    start();
    TfdlgUmgOptionen d(w->shell());
    EXPECT_EQ(d.windowTitle(), "Umgebungsoptionen");
    // The INI has no such key yet, so the default is on.
    EXPECT_TRUE(d.showDlgEdit()->isChecked());
    EXPECT_TRUE(d.position()->isVisibleTo(&d));
    d.showDlgEdit()->setChecked(false);
    EXPECT_FALSE(d.position()->isVisibleTo(&d)); // shown only with the palette
    // The button's id is the stored value: id 4 becomes dpBottom in the state and "4" in the INI.
    d.positionButtons()->button(4)->setChecked(true);
    d.autosave()->setChecked(true);
    d.colored()->setChecked(true);
    d.echtzeit()->setChecked(true);
    // The help context follows the page in front, so F1 can lead to the text for the visible tab.
    EXPECT_EQ(d.pageHelpContext(), 902);
    d.tabs()->setCurrentIndex(1);
    EXPECT_EQ(d.pageHelpContext(), 903);
    d.accept();
    EXPECT_TRUE(w->state().EditAutosave);
    EXPECT_FALSE(w->state().ShowDlgEdit);
    EXPECT_EQ(w->state().DlgEditPos, dpBottom);
    EXPECT_TRUE(g.BalkenBunt);
    EXPECT_TRUE(g.EchtzeitSim);
    ddc::IniFile ini(startdir() + "ZEPTOR.INI");
    // The new keys follow the existing ones in a fixed order, and keys nobody changed are written
    // too, such as "Fett".
    EXPECT_EQ(ini.readSection("Editor"), (QStringList{"Fremd", "Autosave", "ShowDialogeditor", "DlgEditPosition"}));
    EXPECT_EQ(ini.readSection("Simulator"), (QStringList{"Simfile", "ContinousSim", "EchtzeitSim", "Colored", "Fett"}));
    EXPECT_EQ(ini.readString("Editor", "DlgEditPosition", ""), "4");
    EXPECT_EQ(ini.readString("Simulator", "Colored", ""), "1");
    EXPECT_EQ(ini.readString("Simulator", "Simfile", ""), "/a.ddt");

    // Cancel changes nothing.
    const QByteArray after = ddc::test::readAll(startdir() + "ZEPTOR.INI");
    TfdlgUmgOptionen d2(w->shell());
    // One box is changed before the cancel; otherwise an unchanged file would prove nothing.
    d2.fett()->setChecked(true);
    d2.reject();
    EXPECT_FALSE(g.KurvenFett);
    EXPECT_EQ(ddc::test::readAll(startdir() + "ZEPTOR.INI"), after);
}

TEST_F(MainWindow, OptionListingDialogShowsTheListing)
{
    start();
    TBBDlgAktOpt d(w->shell());
    EXPECT_EQ(d.windowTitle(), "Werte der Optionen");
    const QStringList lines = d.memo()->toPlainText().split('\n');
    // The first line shows a current value from g, the last one a fixed text, so both ends of the
    // listing are covered.
    EXPECT_EQ(lines.first(), "WorkFilePath: " + g.WorkFilePath);
    EXPECT_EQ(lines.last(), "Protokollkanal 4 nicht aktiv");
    EXPECT_TRUE(d.memo()->isReadOnly());
}

TEST_F(MainWindow, WorkingDirectoryCreatedInTheDialogCountsOnlyWithOk)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    start();
    const QString simBefore = g.Simfile;
    {
        TBRDlgWorkdirChange d(w->shell());
        EXPECT_EQ(d.pane()->directory(), proj);
        // An empty name is refused with a message, and the dialog stays usable for the next
        // attempt.
        d.nameEdit()->setText("");
        d.createDirectory();
        EXPECT_EQ(dlg.texts(), QStringList{"Bitte geben Sie einen Verzeichnisnamen ein!"});
        d.nameEdit()->setText("Neu1");
        d.createDirectory();
        // Creating the directory moves the pane into it right away, but g is left alone until OK.
        EXPECT_EQ(d.pane()->directory(), proj + "Neu1/");
        d.reject();
    }
    EXPECT_EQ(g.Simfile, simBefore);
    EXPECT_EQ(g.CurrentDir, proj);
    {
        // A fresh dialog starts again in the unchanged working directory, so "Neu2" ends up beside
        // "Neu1" and not inside it.
        TBRDlgWorkdirChange d(w->shell());
        d.nameEdit()->setText("Neu2");
        EXPECT_EQ(d.nameEdit()->maxLength(), 12);
        d.createDirectory();
        d.accept();
    }
    EXPECT_EQ(g.CurrentDir, proj + "Neu2/");
    // OK after creating a directory makes it a new project: run file and edit file get the default
    // name there and a configuration is written.
    EXPECT_EQ(g.Simfile, proj + "Neu2/Noname.ddt");
    EXPECT_EQ(g.WorkFilePath, proj + "Neu2/Noname.ddt");
    EXPECT_EQ(ddc::fileSize(proj + "Neu2/DDC.CFG"), 1392);
    {
        // OK without a new directory only changes the working directory.
        TBRDlgWorkdirChange d(w->shell());
        d.pane()->setDirectory(proj);
        d.accept();
    }
    EXPECT_EQ(g.CurrentDir, proj);
    // The run file stays in Neu2 although the working directory has moved back to the project.
    // Only a directory created in the same dialog changes the project.
    EXPECT_EQ(g.Simfile, proj + "Neu2/Noname.ddt");
}

TEST_F(MainWindow, ReturnOnADirectoryEntersItAndKeepsTheWorkingDirectoryDialogOpen)
{
    const QString proj = makeProject("p");
    QDir().mkpath(proj + "sub");
    lastProject(proj);
    start();
    TBRDlgWorkdirChange d(w->shell());
    // The dialog has to be shown, as the test checks that it stays open and sends keys to its
    // list.
    d.show();
    auto* list = d.findChild<QListWidget*>("directoryList");
    ASSERT_NE(list, nullptr);
    const auto up = list->findItems("..", Qt::MatchExactly);
    ASSERT_FALSE(up.isEmpty());
    list->setCurrentItem(up.first());
    list->setFocus();
    // In a QDialog, Return normally presses the default button. The list has to use the key
    // itself, or the dialog would close with the directory just marked.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Return ended the dialog";
    EXPECT_EQ(d.pane()->directory(), root.path());
    EXPECT_EQ(g.CurrentDir, proj);   // nothing chosen yet
    const auto sub = list->findItems("p", Qt::MatchExactly);
    ASSERT_FALSE(sub.isEmpty());
    list->setCurrentItem(sub.first());
    // The keypad's Enter is a different key code from Return and needs the same treatment. Entry
    // "p" leads from the parent back into the project.
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.pane()->directory(), proj);
    d.reject();
}

TEST_F(MainWindow, RunAndEditFileDialog)
{
    const QString a = makeProject("a");
    const QString b = makeProject("b");
    lastProject(a);
    writeFile(a + "DDC.CFG", configBytes(0));
    const QString runA = writeFile(a + "Lauf.DDT", "ENDE\r\n");
    writeFile(a + "lib.LIB", "x");
    const QString srcB = writeFile(b + "Neu.ddt", "ENDE\r\n");
    start();
    // Set after the start, which would otherwise choose the run file itself.
    g.Simfile = runA;
    {
        TfdlgOpenFiles d(w->shell());
        EXPECT_EQ(d.windowTitle(), "Auswahl Run- und Edit-Dateien");
        EXPECT_EQ(d.runPane()->directory(), a);
        EXPECT_EQ(d.runPane()->nameEdit()->text(), "Lauf.DDT");
        EXPECT_EQ(d.runPane()->listedFiles(), QStringList{"Lauf.DDT"}); // "*.DDT" without regard to case
        EXPECT_EQ(d.editPane()->directory(), startdir()); // no edit file yet
        d.editPane()->filterList()->setCurrentIndex(1);
        d.runPane()->selectFile(runA);
        // Row 0 is already current after selectFile, and QListWidget reports only a change. Going
        // to -1 first makes the next call count as a new choice.
        d.runPane()->fileList()->setCurrentRow(-1);
        d.runPane()->fileList()->setCurrentRow(0);
        EXPECT_EQ(d.editPane()->selectedPath(), runA); // the same path in the edit pane
        d.runPane()->selectFile(srcB);
        EXPECT_EQ(d.editPane()->selectedPath(), srcB);
        // The link works in one direction: choosing a run file also sets the edit file, but
        // choosing an edit file leaves the run file alone.
        d.editPane()->selectFile(runA); // then another edit file
        d.finish(QDialog::Accepted);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The run pane decides the project (srcB and its directory b), the edit pane only the work
    // file (runA in a).
    EXPECT_EQ(g.Simfile, srcB);
    EXPECT_EQ(g.CurrentDir, b);
    EXPECT_EQ(g.WorkFilePath, runA);

    // Through the menu with "Zum Editor": the edit file opens in an editor, then the project change.
    w->setEditorFactory(&editors);
    // Registered before the menu item is triggered, since the modal dialog runs inside that call.
    onModal<TfdlgOpenFiles>([&](TfdlgOpenFiles* d) {
        d->editPane()->selectFile(srcB);
        d->editorButton()->click();
    });
    w->item("OeffnenNone")->trigger();
    EXPECT_EQ(editors.opened, QStringList{srcB});
    EXPECT_EQ(g.WorkFilePath, srcB);
    // Directory b started without a configuration; moving the project there has to leave one of
    // the usual size.
    EXPECT_EQ(ddc::fileSize(b + "DDC.CFG"), 1392);
    EXPECT_EQ(w->item("History1")->text(), "&1 " + srcB);
    EXPECT_TRUE(w->item("Datei1")->isVisible());
}

TEST_F(MainWindow, EnglishOpenFilesDialogAndRunFileDialog)
{
    const QString a = makeProject("a");
    lastProject(a);
    // The second value 1 selects English. The file dialog for run and edit files follows it, while
    // the title of the run file dialog below stays German.
    writeFile(a + "DDC.CFG", configBytes(1, 1));
    const QString run = writeFile(a + "eins.ddt", "ENDE\r\n");
    writeFile(a + "zwei.DDT", "ENDE\r\n");
    start();
    {
        TfdlgOpenFiles d(w->shell());
        EXPECT_EQ(d.windowTitle(), "Select run and edit file");
        EXPECT_EQ(d.cancelButton()->text(), "Exit");
        EXPECT_EQ(d.helpButton()->text(), "help");
        EXPECT_EQ(d.runPane()->nameLabel()->text(), "Filename:");
        EXPECT_EQ(d.editPane()->driveLabel()->text(), "Drive:");
    }
    g.Simfile = run;
    TfdlgSelectFile s(w->shell());
    EXPECT_EQ(s.windowTitle(), "Run-Datei ändern");
    // Both spellings of the extension are listed. Row 1, chosen below, is therefore zwei.DDT.
    EXPECT_EQ(s.pane()->listedFiles(), (QStringList{"eins.ddt", "zwei.DDT"}));
    EXPECT_TRUE(s.pane()->nameEdit()->isReadOnly());
    EXPECT_EQ(s.pane()->directoryLabel()->text(), ddc::shortenPath(a, 21));
    s.pane()->fileList()->setCurrentRow(1);
    s.accept();
    EXPECT_EQ(g.Simfile, a + "zwei.DDT");
    // Read from the shell's view, so the status text is checked without going through the label.
    EXPECT_EQ(w->shell().view().status[3], "Run: zwei.DDT");
}

TEST_F(MainWindow, EditOpensTheChosenFileAndMakesTheProjectDirectoryCurrent)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    const QString src = writeFile(proj + "quelle.ddt", "ENDE\r\n");
    start();
    w->item("Edit1")->trigger();
    // Without an editor factory the command only reports that it is not available and asks for no
    // file.
    EXPECT_EQ(dlg.texts(), QStringList{"\"Edit\" ist noch nicht verfügbar."});
    dlg.clear();

    w->setEditorFactory(&editors);
    int palette = 0;
    w->setCommandPalette([&] { ++palette; });
    // Moves the process elsewhere first; otherwise the check for the project directory could pass
    // without any change.
    QDir::setCurrent(root.path());
    // The prepared answer to the file dialog. It is used up by the first request, so the second
    // trigger further down acts like a cancel.
    dlg.files.push_back(src);
    w->item("Edit1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].dir, proj);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "NONAME.DDT");
    EXPECT_EQ(dlg.fileRequests[0].filter, "DDC - Dateien  (*.ddt / *.lib)|*.ddt;*.lib|Alle Dateien  (*.*)|*.*");
    EXPECT_EQ(dlg.fileRequests[0].defaultExt, "ddt");
    EXPECT_TRUE(dlg.fileRequests[0].mustExist);
    EXPECT_EQ(editors.opened, QStringList{src});
    EXPECT_EQ(palette, 1); // "ShowDialogeditor" is on by default
    // Canonical paths even out symbolic links and the trailing slash, which may differ between the
    // temporary path and what the system returns.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(proj).canonicalFilePath());

    // Cancelled: no editor, no palette.
    w->item("Edit1")->trigger();
    EXPECT_EQ(editors.opened.size(), 1);
    EXPECT_EQ(palette, 1);

    // An editor's tool bar goes into the reserved panel.
    auto* bar = new QWidget;
    // The bar is created without a parent. Adding it makes the panel its parent, which then also
    // deletes it.
    w->addReservedWidget(bar);
    EXPECT_EQ(bar->parentWidget(), w->pnlReservedSpace());
}

TEST_F(MainWindow, PrintOptions)
{
    TfdlgDruckOpt d;
    EXPECT_EQ(d.windowTitle(), "Druckoptionen");
    EXPECT_FALSE(d.markierterBlock()->isEnabled());
    int rand = 0;
    EXPECT_TRUE(d.linkerRand(rand));
    EXPECT_EQ(rand, 10);
    // "Linker Rand" takes the keys of a whole number only.
    d.linkerRandEdit()->clear();
    // The letter and the point are dropped one by one as they are typed, which leaves 1, 2 and 5,
    // and linkerRand() gives 125.
    QTest::keyClicks(d.linkerRandEdit(), "1a2.5");
    EXPECT_EQ(d.linkerRandEdit()->text(), "125");
    EXPECT_TRUE(d.linkerRand(rand));
    EXPECT_EQ(rand, 125);
    // setText() bypasses the key filter, so a lone minus gets in. It is not a number, and OK has
    // to refuse it with one message; result() then still has its initial 0.
    d.linkerRandEdit()->setText("-");
    d.accept();
    EXPECT_EQ(d.result(), 0); // refused
    EXPECT_EQ(dlg.messages.size(), 1u);
    d.linkerRandEdit()->clear();
    // An empty field is no number either: linkerRand() returns false instead of delivering a
    // default.
    EXPECT_FALSE(d.linkerRand(rand));
}
