// The library window in the main window, driven as a user would: "&Lib" loads the history's
// library, the pages show its placeholders, edits reach the parameter set, "Verbinden" writes the
// source, Run > Simulation merges and translates, the channel buttons end protocol channels.

#include "common/inifile.h"
#include "tests/shell/onmodal.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/library/ui/tfdlglibpms.h"
#include "zeptor/library/ui/tfrmlib.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

using namespace zeptor;
using zeptor::test::onModal;

namespace {

// Page 1 "Regler": a heading, the factor (R), the second function (B) and its step (I); page 2
// "Auswahl": two boxes of one group and a drop-down list of two.
const QByteArray kLib = "{ANLAGE}\r\n"
                        "!; {#1} Regler\r\n"
                        "%Kopf{0,K,1,1}\r\n"
                        "EIDA;%Faktor{1,R,1,2} PSUM;N;0 ZWSP ENDE;0.1\r\n"
                        "%Zweite<j/n>{0,B,1,3}EIDA;%Schritt{0,I,1,4} PSUM;M;0 ZWSP ENDE;0.5\r\n"
                        "!; {#2} Auswahl\r\n"
                        "%Erste{0,E,2,1}!; eins\r\n"
                        "%Andere{0,E,2,2}!; zwei\r\n"
                        "%Liste A{0,E,2,5}!; A\r\n"
                        "%Liste B{0,E,2,5}!; B\r\n"
                        "STOP\r\n";
// Kopf, Faktor, Zweite, Schritt, Erste, Andere, Liste A, Liste B.
const QByteArray kPms = "!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n!;\xfc\r\n2.50000000000E-01\r\n!;\r\n3\r\n  \r\n!;\r\n!;\r\n  \r\n";
// Only the entries, without the section name: start() puts them under [LIBHISTORY]. MainLib,
// MainPms and MainDDT name the library, its parameter set and its source, and are read back from
// that section after a save.
const QByteArray kHistory = "MainLib=ANLAGE.LIB\r\nMainPms=ANLAGE.pms\r\nMainDDT=ANLAGE.DDT\r\n";

// A main window over a project made afresh for each test. The window is held in w and refers to g,
// so g is declared first and outlives it. t and host are plain pointers which the fixture never
// deletes; they are null until start() has run, so a test calls start() before anything else.
struct LibWindow : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    TfdlgTranslator* t = nullptr;
    LibraryHost* host = nullptr;
    QString proj;

    // Writes the project and the ini file first, then builds the window, so that its start-up
    // finds them. The two numbers go into DDC.CFG: proz is the controller type, sprache the
    // language, where 1 gives English captions. A test that needs other library files overwrites
    // them after start() and before open(), since the library is read when its window opens.
    void start(std::uint8_t proz = 0, std::uint8_t sprache = 0, const QByteArray& history = kHistory)
    {
        // proj is joined directly to file names from here on, so it has to end with a separator.
        proj = makeProject("Anlage");
        writeIni("[HISTORY]\r\nLastEditPath=" + proj.toUtf8() + "\r\n[LIBHISTORY]\r\n" + history);
        writeFile(proj + "DDC.CFG", zeptor::test::configBytes(proz, sprache, 0, 10, "ANLAGE.DDT", "ANLAGE.DDT"));
        writeFile(proj + "ANLAGE.LIB", kLib);
        writeFile(proj + "ANLAGE.pms", kPms);
        writeFile(proj + "ANLAGE.DDT", "STOP\r\n");
        // The editors, the translator and the library attach themselves to the window before
        // FormCreate runs; keep this order.
        w = std::make_unique<TfrmZeptor>(g);
        installEditors(*w);
        t = new TfdlgTranslator(*w);
        t->install();
        host = installLibrary(*w);
        w->FormCreate(startdir(), {}, false);
        w->resize(1200, 900);
        w->show();
        QApplication::processEvents();
        // Set after FormCreate, so these values replace whatever start-up left in them. SetWindow
        // then brings the window in line with them.
        g.CurrentDir = proj;
        g.Simfile = proj + "ANLAGE.DDT";
        w->SetWindow();
        // Drops what was recorded during start-up; the tests count messages and expect only those
        // they cause.
        dlg.clear();
    }
    // The main window goes first, while g and whatever the base fixture takes down still exist.
    void TearDown() override
    {
        w.reset();
        StartFixture::TearDown();
    }
    /// "&Lib" with the selection dialog confirmed ("Laden").
    TfrmLib* open()
    {
        // The answer has to be registered before the handler runs, because the handler does not
        // return until the modal dialog is closed. Use this helper only where the dialog really
        // comes up: a library that fails to load, or one already open, shows none. The result may
        // be null, so the callers assert it.
        onModal<TfdlgLibPms>([](TfdlgLibPms* d) { d->okButton()->click(); });
        w->runHandler("Lib1Click");
        QApplication::processEvents();
        return host->frmLib();
    }
    // Finds a control of the page on show by its name, a prefix for its kind plus its place, as in
    // "chkPlace3". Changing the page replaces the controls, so the result is null for a place of
    // another page, and a pointer fetched earlier must not be used after a change; fetch it again.
    template <class T>
    T* control(TfrmLib* f, const char* name) const
    {
        return f->pageArea()->findChild<T*>(QString::fromLatin1(name));
    }
    QByteArray file(const QString& name) const { return ddc::test::readAll(proj + name); }
    // The texts of the visible entries from left to right. Hidden entries are left out, so the
    // positions the tests compare are those a user sees.
    QStringList menuBarTexts() const
    {
        QStringList out;
        for (QAction* a : w->menuBar()->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    }
    /// A click on a check box's indicator.
    void clickBox(QCheckBox* b)
    {
        // A failed ASSERT here leaves just this helper and marks the test as failed; the calling
        // test runs on. The same holds for clickTab.
        ASSERT_NE(b, nullptr);
        // Aims 8 pixels from the left edge, at half height. The middle of a box 300 pixels wide
        // can lie to the right of a short caption, where a click need not count.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    void clickTab(TfrmLib* f, int i)
    {
        // Works for a tab that is on show; an empty rectangle offers no point to click. The index
        // starts at 0, so index 1 is page 2.
        const QRect r = f->tstSeiten()->tabRect(i);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(f->tstSeiten(), Qt::LeftButton, {}, r.center());
    }
    void closeLibrary(TfrmLib* f)
    {
        // Deletion of the window is deferred, and processEvents alone does not deliver such
        // deletions here, so they are sent explicitly. Afterwards host->frmLib() is null and f
        // dangles; fetch a new pointer with open().
        f->action("LibSchliessen1")->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

} // namespace

// Opens the library of the history and compares both pages with kLib and kPms: captions come from
// the placeholder names, positions from the places, and states from the stored values. "!;" stands
// for a box that is off and two blanks for one that is on.
TEST_F(LibWindow, TheHistorysLibraryOpensWithItsPagesTabsAndControls)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_TRUE(w->state().Lib_offen);
    // The pixel figures below are those at factor 1.
    EXPECT_DOUBLE_EQ(f->fHeightFactor(), 1.0);
    EXPECT_EQ(f->subWindow()->windowTitle(), "Lib");

    EXPECT_EQ(f->tstSeiten()->tabs(), (QStringList{"Regler", "Auswahl"}));
    EXPECT_EQ(f->tstSeiten()->tabIndex(), 0);
    EXPECT_TRUE(f->tstSeiten()->isVisible());
    EXPECT_TRUE(f->scrollLeftButton()->isVisible());
    // Two buttons of 22 pixels take up the right end of the panel, and the tabs fill the rest: the
    // left button starts at panel - 44, exactly where the tabs end, and the right one at panel -
    // 22.
    const int panel = f->tstSeiten()->parentWidget()->width();
    EXPECT_EQ(f->scrollLeftButton()->x(), panel - 44);
    EXPECT_EQ(f->scrollRightButton()->x(), panel - 22);
    EXPECT_EQ(f->tstSeiten()->width(), panel - 44);
    EXPECT_EQ(f->lblPgNum()->text(), "1   ");

    auto* kopf = control<QLabel>(f, "lblPlace1");
    ASSERT_NE(kopf, nullptr);
    // Rows are 34 pixels apart, so a control's top is 34 times its place: 34 for place 1, 68 for
    // place 2, 102 for place 3, 136 for place 4 and 170 for the list at place 5 of page 2.
    EXPECT_EQ(kopf->geometry().topLeft(), QPoint(40, 34));
    EXPECT_EQ(kopf->font().family(), "Times New Roman");
    EXPECT_TRUE(kopf->font().bold());
    auto* faktor = control<QLineEdit>(f, "edtPlace2");
    ASSERT_NE(faktor, nullptr);
    EXPECT_EQ(faktor->geometry(), QRect(400, 68, 120, 24));
    // The stored 2.50000000000E-01 times the norm 1 is shown in short form.
    EXPECT_EQ(faktor->text(), "0.25");
    EXPECT_EQ(faktor->property("tag").toInt(), 2);
    auto* zweite = control<QCheckBox>(f, "chkPlace3");
    ASSERT_NE(zweite, nullptr);
    EXPECT_EQ(zweite->geometry(), QRect(60, 102, 300, 24));
    // The "<j/n>" behind the name in the library is not part of the caption.
    EXPECT_EQ(zweite->text(), "Zweite");
    EXPECT_FALSE(zweite->isChecked());
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace4")->geometry().topLeft(), QPoint(340, 136));
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace4")->text(), "3");
    EXPECT_EQ(control<QLabel>(f, "lblPlace4")->text(), "Schritt");
    // The frame belongs to a group of boxes, and page 1 has none.
    EXPECT_EQ(control<QWidget>(f, "bvlSeiten"), nullptr);

    // Its menus stand in the main menu bar, its tool bar in the reserved panel.
    const QStringList bar = menuBarTexts();
    // Counted rather than just looked for: a second visible "&Datei" beside the first has to fail.
    EXPECT_EQ(bar.count("&Datei"), 1);
    EXPECT_EQ(bar.count("Protokollgenerator"), 1);
    EXPECT_FALSE(bar.contains("&Lib"));
    EXPECT_LT(bar.indexOf("&Edit"), bar.indexOf("Verbinden"));
    EXPECT_EQ(bar.indexOf("Verbinden") + 1, bar.indexOf("&Archiv"));
    EXPECT_EQ(bar.indexOf("&Archiv") + 1, bar.indexOf("&Run"));
    EXPECT_LT(bar.indexOf("&Master-Slave"), bar.indexOf("Protokollgenerator"));
    EXPECT_LT(bar.indexOf("Protokollgenerator"), bar.indexOf("&Optionen"));
    EXPECT_TRUE(f->dateiMenu()->menuAction()->isVisible());
    EXPECT_TRUE(w->menuBar()->actions().contains(f->dateiMenu()->menuAction()));
    EXPECT_TRUE(f->action("Protokollgenerator1")->isVisible());
    EXPECT_FALSE(f->action("Archiv1")->isEnabled());
    EXPECT_TRUE(f->action("NeuerParametersatz1")->isEnabled());
    EXPECT_EQ(f->toolBar()->parentWidget(), w->pnlReservedSpace());
    EXPECT_TRUE(f->toolBar()->isVisible());

    // Page 2 by its tab: the group's frame and the drop-down list.
    clickTab(f, 1);
    EXPECT_EQ(f->lblPgNum()->text(), "2   ");
    // Page 1 has a label at place 1 and page 2 has not, so null shows that the old page's controls
    // are gone.
    EXPECT_EQ(control<QLabel>(f, "lblPlace1"), nullptr);
    auto* erste = control<QCheckBox>(f, "chkPlace1");
    auto* andere = control<QCheckBox>(f, "chkPlace2");
    auto* liste = control<QComboBox>(f, "cmbPlace5");
    ASSERT_TRUE(erste && andere && liste);
    EXPECT_TRUE(erste->isChecked());
    EXPECT_FALSE(andere->isChecked());
    EXPECT_EQ(liste->geometry(), QRect(60, 170, 700, 24));
    // Liste A and Liste B share place 5 and so become two entries of one list. The set stores "!;"
    // for A and blanks for B, which makes B the current one.
    EXPECT_EQ(liste->count(), 2);
    EXPECT_EQ(liste->currentText(), "Liste B");
    auto* frame = control<QWidget>(f, "bvlSeiten");
    ASSERT_NE(frame, nullptr);
    // The frame encloses places 1 and 2. Their boxes run from 34 to 58 and from 68 to 92; the
    // frame starts at 29 and, being 64 high, ends at 93.
    EXPECT_EQ(frame->geometry(), QRect(10, 29, f->scxSeiten()->viewport()->width() - 30, 64));
    EXPECT_EQ(frame->property("tag").toInt(), 21);

    // A second "&Lib" brings the one window to the front.
    w->mdiArea()->setActiveSubWindow(nullptr);
    // No dialog answer is registered, because the open window is just brought forward and nothing
    // is asked.
    w->runHandler("Lib1Click");
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w->mdiArea()->activeSubWindow(), f->subWindow());
}

// Changes one value of each editable kind by mouse or keyboard and follows it into the parameter
// set, and at the end into the saved file. The steps build on each other: the last comparison
// holds the sum of them.
TEST_F(LibWindow, EditsOfEveryKindReachTheParameterSet)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);

    // A kind-B box saves at once; the file before becomes the backup.
    clickBox(control<QCheckBox>(f, "chkPlace3"));
    EXPECT_EQ(file("ANLAGE.pm~"), kPms);
    QByteArray expected = kPms;
    // The neighbouring lines are part of the pattern because "!;" stands alone on several lines
    // and replace() changes each match. With them, just the line of Zweite, between Faktor and
    // Schritt, is hit.
    expected.replace("E-01\r\n!;\r\n3", "E-01\r\n  \r\n3");
    EXPECT_EQ(file("ANLAGE.pms"), expected);

    // An integer typed and not yet left is taken over when the page changes.
    QLineEdit* schritt = control<QLineEdit>(f, "edtPlace4");
    schritt->setFocus();
    schritt->selectAll();
    QTest::keyClicks(schritt, "42");
    clickTab(f, 1);
    // The set counts from 0 in the order of the library, so at(3) is Schritt, which stands at
    // place 4.
    EXPECT_EQ(f->lib().FileList[0]->at(3)->wert, "42");

    // The group: the second box clears the first; the list's first entry.
    clickBox(control<QCheckBox>(f, "chkPlace2"));
    EXPECT_FALSE(control<QCheckBox>(f, "chkPlace1")->isChecked());
    QComboBox* liste = control<QComboBox>(f, "cmbPlace5");
    liste->setFocus();
    // From Liste B, the second entry, one step up leads to Liste A.
    QTest::keyClick(liste, Qt::Key_Up);
    EXPECT_EQ(liste->currentText(), "Liste A");

    // A real value: the field shows value × norm and stores field ÷ norm, left with Enter.
    clickTab(f, 0);
    // Fetched anew, as page 1 was rebuilt on return; the 42 shown therefore comes from the
    // parameter and not from the old field.
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace4")->text(), "42");
    QLineEdit* faktor = control<QLineEdit>(f, "edtPlace2");
    faktor->setFocus();
    faktor->selectAll();
    QTest::keyClicks(faktor, "0.5x");   // the field takes no "x"
    QTest::keyClick(faktor, Qt::Key_Return);
    EXPECT_EQ(f->lib().FileList[0]->at(1)->wert, "5.00000000000E-01");

    closeLibrary(f);
    EXPECT_EQ(host->frmLib(), nullptr);
    EXPECT_FALSE(w->state().Lib_offen);
    // The values in library order after the edits: Faktor 0.5, Zweite on, Schritt 42, Erste off,
    // Andere on, Liste A on, Liste B off. The heading line with its \xfc is carried through
    // unchanged.
    EXPECT_EQ(file("ANLAGE.pms"),
              QByteArray("!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n!;\xfc\r\n5.00000000000E-01\r\n  \r\n42\r\n!;\r\n  \r\n  \r\n!;\r\n"));
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}

// Changes a value, lets the save dialog connect, and compares the three results: the source, the
// parameter set and its backup.
TEST_F(LibWindow, VerbindenWritesTheSourceAfterOneSave)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    // A value typed and not yet left goes into the save.
    QLineEdit* schritt = control<QLineEdit>(f, "edtPlace4");
    schritt->setFocus();
    schritt->selectAll();
    QTest::keyClicks(schritt, "4");
    onModal<TfdlgLibPms>([](TfdlgLibPms* d) {
        EXPECT_EQ(d->windowTitle(), "Alle Dateien Speichern");
        EXPECT_EQ(d->okButton()->text(), "Speichern");
        EXPECT_EQ(d->choice(0)->currentText(), "ANLAGE.pms");
        EXPECT_EQ(d->source(0)->text(), "ANLAGE.DDT");
        // Leaves the dialog by its connect button instead of "Speichern"; the expectations above
        // run while the dialog is still open.
        d->verbindenButton()->click();
    });
    f->action("Verbinden1")->trigger();
    // Each placeholder gives way to its stored value and the {ANLAGE} line is dropped. Zweite is
    // off, so its "!;" lands at the start of the line and turns the whole second function into a
    // comment. Erste is on, so two blanks stand before "!; eins", while Andere gives "!;!; zwei".
    EXPECT_EQ(file("ANLAGE.DDT"), QByteArray("!; {#1} Regler\r\n!;\xfc\r\nEIDA;2.50000000000E-01 PSUM;N;0 ZWSP ENDE;0.1\r\n"
                                             "!;EIDA;4 PSUM;M;0 ZWSP ENDE;0.5\r\n!; {#2} Auswahl\r\n  !; eins\r\n!;!; zwei\r\n!;!; A\r\n"
                                             "  !; B\r\nSTOP\r\n"));
    EXPECT_EQ(file("ANLAGE.pm~"), kPms);   // one save: the backup holds the version before
    QByteArray saved = kPms;
    // The line ends around the 3 keep the match to a line holding nothing else, which is Schritt.
    saved.replace("\r\n3\r\n", "\r\n4\r\n");
    EXPECT_EQ(file("ANLAGE.pms"), saved);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    // Read anew from disk, so it shows what was really written.
    const ddc::IniFile ini(g.DDC_Inifile);
    EXPECT_EQ(ini.readString("LIBHISTORY", "MainDDT", ""), "ANLAGE.DDT");
}

// Runs the translator three times over the same open library: with the second function on, with it
// off, and with the library file changed behind the window's back.
TEST_F(LibWindow, RunSimulationMergesTheOpenLibraryAndTranslatesIt)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    clickBox(control<QCheckBox>(f, "chkPlace3"));   // the second function on
    w->SetWindow();
    w->runHandler("Translator1Click");
    // The translation goes on after the handler has returned, so the test keeps events running
    // until it ends. Results may be read only after that.
    ASSERT_TRUE(ddc::test::spin([&] { return !t->translating(); }, 20000));
    EXPECT_TRUE(t->bbnOK()->isEnabled()) << dlg.texts().join("|").toStdString();
    // The library holds two PSUM functions, N and M. With Zweite on both are translated; below,
    // with Zweite off, the line of M is a comment, so the count falls to 1 and the symbol is
    // missing.
    EXPECT_EQ(t->program().Regfktanz, 2);
    EXPECT_NE(t->program().findSymbol("M"), nullptr);
    t->closeDialog();
    t->hide();

    clickBox(control<QCheckBox>(f, "chkPlace3"));   // and off again
    w->runHandler("Translator1Click");
    ASSERT_TRUE(ddc::test::spin([&] { return !t->translating(); }, 20000));
    EXPECT_TRUE(t->bbnOK()->isEnabled());
    EXPECT_EQ(t->program().Regfktanz, 1);
    EXPECT_EQ(t->program().findSymbol("M"), nullptr);
    t->closeDialog();
    // Hidden again, because the last part takes an invisible dialog as proof that no run was
    // started.
    t->hide();

    // A library changed on disk stops the run before anything is translated.
    dlg.clear();
    // An added comment line is enough to count as a change, though it alters no parameter.
    writeFile(proj + "ANLAGE.LIB", kLib + "!; neu\r\n");
    // Taken before the run, to show afterwards that the refusal came before the merge wrote the
    // source.
    const QByteArray source = file("ANLAGE.DDT");
    w->runHandler("Translator1Click");
    EXPECT_FALSE(t->translating());
    EXPECT_FALSE(t->isVisible());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Bibliothek \"" + proj + "ANLAGE.LIB\" wurde seit dem Laden geändert."));
    EXPECT_EQ(file("ANLAGE.DDT"), source);
}

// While the library window is open close() is refused and the main window stays visible. Once the
// library is closed, its menus leave the bar, "&Lib" returns and the same call succeeds.
TEST_F(LibWindow, TheMainWindowStaysWhileTheLibraryWindowIsOpen)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    closeLibrary(f);
    EXPECT_FALSE(w->state().Lib_offen);
    // The menus went back with the window.
    EXPECT_FALSE(menuBarTexts().contains("Verbinden"));
    EXPECT_TRUE(menuBarTexts().contains("&Lib"));
    EXPECT_TRUE(w->close());
}

// A load error still yields a window, but without pages. Closing it must not save the set, make a
// backup or touch the history.
TEST_F(LibWindow, ALibraryThatFailsToLoadIsShownAndChangesNothing)
{
    start();
    // Both parameters claim page 1, place 1. Sharing a place is allowed for the two kind E entries
    // of kLib, which form a list; a kind B and a kind E clash.
    writeFile(proj + "ANLAGE.LIB", "{ANLAGE}\r\n%Ein{0,B,1,1}\r\n%Wahl{0,E,1,1}\r\n");
    // Read after start(), so that changes made during start-up do not disturb the comparison.
    const QByteArray ini = ddc::test::readAll(g.DDC_Inifile);
    // Called directly and not through open(), since the error comes before the selection dialog
    // and a registered answer would find nothing to close.
    w->runHandler("Lib1Click");
    TfrmLib* f = host->frmLib();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dlg.texts(), QStringList{"Parameter Seite: 1, Zeile: 1 schon belegt durch \"Ein\";\rZweite Belegung : \"Wahl\""});
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    EXPECT_FALSE(f->tstSeiten()->isVisible());
    closeLibrary(f);
    EXPECT_EQ(file("ANLAGE.pms"), kPms);
    EXPECT_FALSE(QFile::exists(proj + "ANLAGE.pm~"));
    EXPECT_EQ(ddc::test::readAll(g.DDC_Inifile), ini);
}

// Presses the button of channel 2 twice, refusing first and agreeing then, and looks at the
// protocol files after each press. Afterwards the window is opened again for another controller
// type.
TEST_F(LibWindow, TheChannelButtonsEndAProtocolChannelAfterTheQuestion)
{
    start(0);
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->channelButton(2)->isVisible());
    writeFile(proj + "ANLAGE.ko2", "01.01.2024#10:00:00\r\n");
    // The answers are used up in this order: Cancel for the first click, which must leave the
    // files alone, and Ok for the second.
    dlg.answers = {ddc::MsgButton::Cancel, ddc::MsgButton::Ok};
    QTest::mouseClick(f->channelButton(2), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(proj + "ANLAGE.ko0"));
    QTest::mouseClick(f->channelButton(2), Qt::LeftButton);
    ASSERT_EQ(dlg.messages.size(), 2u);
    EXPECT_EQ(dlg.messages[1].text, LibraryWindow::channelQuestion(2, false));
    // The text is also compared in full, because the comparison with channelQuestion alone would
    // pass with any wording.
    EXPECT_EQ(dlg.messages[1].text,
              "Diese Operation startet für Kanal 2 den Protokollmechanismus und beendet\rdamit eine evtl. laufende Protokollierung in diesem "
              "Kanal unwiderruflich.\rSie müssen anschließend:\r      *** Programm übertragen\r      *** Zyklenzähler setzen\r      *** "
              "Automatik starten \r                                       Wenn Sie das tun wollen - OK.");
    EXPECT_EQ(dlg.messages[1].icon, ddc::MsgIcon::Warning);
    EXPECT_EQ(dlg.messages[1].buttons, ddc::MsgButton::OkCancel);
    // One line for each of the five channels; the "**" on the second marks the channel just
    // started. The channel's own file, ANLAGE.ko2, is removed.
    EXPECT_EQ(file("ANLAGE.ko0"), QByteArray("00.00. 00:00 Uhr\r\n00.00. 00:00 Uhr**\r\n00.00. 00:00 Uhr\r\n00.00. 00:00 Uhr\r\n00.00. 00:00 Uhr\r\n"));
    EXPECT_FALSE(QFile::exists(proj + "ANLAGE.ko2"));
    closeLibrary(f);

    // Controllers of the ADSP type have no channel buttons.
    g.Proz_Typ = 1;
    // The type takes effect when the window is built, so the old one was closed first; with it
    // still open, "&Lib" would just bring it forward.
    f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->channelButton(1)->isVisible());
    EXPECT_FALSE(f->findChild<QLabel*>("lblProtokoll1")->isVisible());
}

// Opens the window twice in English, first with a caption file and then without one.
TEST_F(LibWindow, EnglishCaptionsComeFromLibEngOrStayEmpty)
{
    const QByteArray eng = "Protocol start for\r\ntest rigs\r\nChannel 1\r\nChannel 2\r\nChannel 3\r\nChannel 4\r\nChannel 5\r\n&File\r\n"
                           "Open ...\r\nClose &Lib\r\nM-S state\r\nM-S visualisation\r\nM-S send settings\r\nRun simulation\r\n"
                           "Protocol generator\r\nextra line\r\n";
    start(0, 1);
    ASSERT_TRUE(g.english());
    writeFile(startdir() + "lib.ENG", eng);   // found without regard to case
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findChild<QLabel*>("lblProtokoll1")->text(), "Protocol start for");
    EXPECT_EQ(f->findChild<QLabel*>("lblProtokoll2")->text(), "test rigs");
    EXPECT_EQ(f->channelButton(5)->text(), "Channel 5");
    EXPECT_EQ(f->dateiMenu()->title(), "&File");
    EXPECT_EQ(f->action("Oeffnen1")->text(), "Open ...");
    EXPECT_EQ(f->action("LibSchliessen1")->text(), "Close &Lib");
    EXPECT_EQ(f->action("tbnZustand")->toolTip(), "M-S state");
    EXPECT_EQ(f->action("tbnSIM")->toolTip(), "Run simulation");
    EXPECT_EQ(f->action("Protokollgenerator1")->text(), "Protocol generator");
    // These two commands are hidden in English. NeuerParametersatz1 stays visible to the user's
    // language change only in name: it has no line in the file and keeps its German text.
    EXPECT_FALSE(f->action("DateinamenZuordnen1")->isVisible());
    EXPECT_FALSE(f->action("SpeichernUnter1")->isVisible());
    EXPECT_EQ(f->action("NeuerParametersatz1")->text(), "&Neuer Parametersatz");
    dlg.answers = {ddc::MsgButton::Cancel};
    QTest::mouseClick(f->channelButton(1), Qt::LeftButton);
    ASSERT_FALSE(dlg.messages.empty());
    EXPECT_TRUE(dlg.messages.back().text.startsWith("This operation starts for Channal 1 the protocolling and truncates\r"));
    closeLibrary(f);

    // Without the file the captions become empty; there is no return to the German ones.
    QFile::remove(startdir() + "lib.ENG");
    f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->channelButton(1)->text(), "");
    EXPECT_EQ(f->dateiMenu()->title(), "");
    EXPECT_EQ(f->action("tbnVisualis")->toolTip(), "");
}

// Uses a library with 51 pages, more than fit beside the buttons, and checks which tab comes
// first, which is selected and what page number is shown after each press.
TEST_F(LibWindow, TheScrollButtonsMoveTheTabsByFive)
{
    start();
    // The highest page number decides the count of tabs, so a single parameter on page 51 gives 51
    // of them. The values follow the order of the library and not of the pages: 5 belongs to A on
    // page 51, 6 to B on page 7.
    writeFile(proj + "ANLAGE.LIB", "{ANLAGE}\r\n%A{0,I,51,1}\r\n%B{0,I,7,1}\r\n");
    writeFile(proj + "ANLAGE.pms", "!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n5\r\n6\r\n");
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    TTabSet* tabs = f->tstSeiten();
    ASSERT_EQ(tabs->tabs().size(), 51);
    // A page without a "{#n}" heading is named after its number.
    EXPECT_EQ(tabs->tabs()[50], "Seite 51");
    QTest::mouseClick(f->scrollRightButton(), Qt::LeftButton);
    // To the right the first visible tab is selected: index 5, shown as page 6, then index 10,
    // shown as page 11.
    EXPECT_EQ(tabs->firstIndex(), 5);
    EXPECT_EQ(tabs->tabIndex(), 5);
    EXPECT_EQ(f->lblPgNum()->text(), "6   ");
    QTest::mouseClick(f->scrollRightButton(), Qt::LeftButton);
    EXPECT_EQ(f->lblPgNum()->text(), "11   ");
    QTest::mouseClick(f->scrollLeftButton(), Qt::LeftButton);
    EXPECT_EQ(tabs->firstIndex(), 5);
    // To the left the last visible tab is selected. With eight tabs visible, for example, that is
    // index 5 + 8 - 1 = 12, shown as page 13.
    const int last = 5 + tabs->visibleTabs() - 1;
    // More than one tab must be visible, or index 6 could not be clicked below.
    EXPECT_GT(last, 5);
    EXPECT_EQ(tabs->tabIndex(), last);
    EXPECT_EQ(f->lblPgNum()->text(), QString::number(last + 1) + "   ");
    clickTab(f, 6);
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace1")->text(), "6");
}

// Saves in the older format through the file dialog, whose answers are scripted in advance.
TEST_F(LibWindow, SaveAsWritesTheChosenForm)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    dlg.files = {proj + "KOPIE.pms"};
    // Filters count from 1, so 2 is "Pms DDC 1.0". Both formats use the extension pms, so the
    // filter alone tells them apart.
    dlg.filters = {2};
    f->action("SpeichernUnter1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    const ddc::FileRequest& r = dlg.fileRequests[0];
    EXPECT_EQ(r.caption, "Parametersatz sichern");
    EXPECT_EQ(r.filter, "Parametersatz (*.pms)|*.pms|Pms DDC 1.0 (*.pms)|*.pms|alle Dateien (*.*)|.*");
    EXPECT_EQ(r.defaultExt, "pms");
    EXPECT_EQ(r.dir, proj);
    EXPECT_EQ(r.fileName, "ANLAGE.pms");
    // The old form: the placed values by page and place; the drop-down list cannot be kept.
    EXPECT_EQ(file("KOPIE.pms"), QByteArray("ANLAGE\r\n!;\xfc\r\n2.50000000000E-01\r\n!;\r\n3\r\n  \r\n!;\r\n!;\r\n"));
    // The old form has one line for each place. Place 5 holds two entries, but just one "!;" is
    // written for it, so the choice of Liste B is lost. The file is written all the same, and the
    // message tells the user.
    EXPECT_EQ(dlg.texts(), QStringList{"Parametersatz lässt sich nicht vollständig in diesem Format speichern. Neues Format verwenden!"});
    EXPECT_EQ(f->lib().FileList[0]->pmsname, proj + "KOPIE.pms");
}

// Replaces the open library by another one. The parameter sets change at once, while the window
// asks to be closed and opened again to show the new pages.
TEST_F(LibWindow, OpenReadsAnotherLibraryAndSaysTheWindowMustBeOpenedAgain)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    writeFile(proj + "ZWEI.LIB", "{ZWEI}\r\n%Z{0,I,1,1}\r\n");
    writeFile(proj + "zwei.pms", "!; [ DDC-Pms V2.0 ]\r\nZWEI\r\n77\r\n");
    dlg.files = {proj + "ZWEI.LIB"};
    // Two dialogs follow each other: the file dialog, answered by dlg.files, and then this one.
    // Both answers must be ready before the action is triggered.
    onModal<TfdlgLibPms>([](TfdlgLibPms* d) {
        EXPECT_EQ(d->windowTitle(), "Bibliothek laden ...");
        EXPECT_EQ(d->library(0)->text(), "ZWEI.LIB");
        EXPECT_EQ(d->choice(0)->currentText(), "zwei.pms");
        EXPECT_FALSE(d->source(0)->isVisible());
        EXPECT_FALSE(d->verbindenButton()->isVisible());
        d->okButton()->click();
    });
    f->action("Oeffnen1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, "Öffnen ...");
    EXPECT_EQ(dlg.fileRequests[0].dir, proj);
    EXPECT_EQ(dlg.fileRequests[0].filter, "DDC-Bibliotheken (*.lib)|*.lib|DDC-Parametersätze (*.pms)|*.pms|alle Dateien (*.*)|*.*");
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Die gesamte Information aller Seiten\rist erst beim zweiten Öffnen zugänglich\r also LIB - Fenster "
                                    "schließen und nochmal öffnen !\r                                            - OK.");
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::OkCancel);
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    // The new library takes the place of the old one and is not added to it.
    ASSERT_EQ(f->lib().FileList.size(), 1u);
    EXPECT_EQ(f->lib().FileList[0]->at(0)->wert, "77");
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace2"), nullptr);   // the old page is gone

    // Closing saves the new library's set and names it in the history.
    closeLibrary(f);
    // Saving goes by the set now loaded, so the file of ZWEI is written and the history changes
    // from ANLAGE to ZWEI.
    EXPECT_EQ(file("zwei.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nZWEI\r\n77\r\n"));
    const ddc::IniFile ini(g.DDC_Inifile);
    EXPECT_EQ(ini.readString("LIBHISTORY", "MainLib", ""), "ZWEI.LIB");
    EXPECT_EQ(ini.readString("LIBHISTORY", "MainPms", ""), "zwei.pms");
}

// Takes a new set from its provisional name to a real one, and then shows that Cancel discards a
// typed name.
TEST_F(LibWindow, NewSetsAndTheFileNamesDialogSaveUnderTheChosenNames)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    f->action("NeuerParametersatz1")->trigger();
    EXPECT_EQ(f->lib().FileList[0]->pmsname, proj + "neu_pms.pms");
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace4")->text(), "0");
    EXPECT_EQ(control<QLineEdit>(f, "edtPlace2")->text(), "0");

    // The dialog refuses the new set's name, then saves under the typed one.
    onModal<TfdlgLibPms>([this](TfdlgLibPms* d) {
        EXPECT_EQ(d->choice(0)->currentText(), "neu_pms.pms");
        // The provisional name is refused, so this click leaves the dialog open with one message.
        // The second click, after the name was changed, closes it and lets trigger() return.
        d->okButton()->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(dlg.texts(), QStringList{"Bitte Dateinamen für Parametersatz eingeben (bzw. ändern) !"});
        d->choice(0)->setEditText("NEU.pms");
        d->okButton()->click();
    });
    f->action("DateinamenZuordnen1")->trigger();
    // A new set has 0 for the number kinds and "!;" for each box and list entry, so even the group
    // and the list have nothing chosen. The heading keeps its \xfc line.
    EXPECT_EQ(file("NEU.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n!;\xfc\r\n0\r\n!;\r\n0\r\n!;\r\n!;\r\n!;\r\n!;\r\n"));
    EXPECT_EQ(file("ANLAGE.pms"), kPms);
    EXPECT_EQ(ddc::IniFile(g.DDC_Inifile).readString("LIBHISTORY", "MainPms", ""), "NEU.pms");

    // Cancel keeps the sets and the names.
    onModal<TfdlgLibPms>([](TfdlgLibPms* d) {
        d->choice(0)->setEditText("ANDERS.pms");
        d->cancelButton()->click();
    });
    f->action("DateinamenZuordnen1")->trigger();
    ASSERT_EQ(f->lib().FileList.size(), 1u);
    EXPECT_EQ(f->lib().FileList[0]->pmsname, proj + "NEU.pms");
    EXPECT_FALSE(QFile::exists(proj + "ANDERS.pms"));
}

// Puts recorders in place of four commands of the main window and checks that the buttons and the
// menu entry reach them in the order pressed.
TEST_F(LibWindow, TheToolButtonsAndProtokollgeneratorRunTheMainWindowsCommands)
{
    start();
    TfrmLib* f = open();
    ASSERT_NE(f, nullptr);
    QStringList ran;
    for (const char* h : {"Zustand1Click", "Visualisierung1Click", "Anwenderprogramm1Click", "AuswertungClick"}) {
        const QString handler = QString::fromLatin1(h);
        // The name is captured by value, as it lives for one pass of the loop; ran is captured by
        // reference and ends with the test body, before TearDown, so the recorders must not run
        // later than that.
        w->setHandler(handler, [&ran, handler] { ran << handler; });
    }
    for (const char* b : {"tbnZustand", "tbnVisualis", "tbnAnwenderprog"}) {
        QWidget* button = f->toolBar()->findChild<QWidget*>(QString::fromLatin1(b));
        ASSERT_NE(button, nullptr) << b;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    f->action("Protokollgenerator1")->trigger();
    EXPECT_EQ(ran, (QStringList{"Zustand1Click", "Visualisierung1Click", "Anwenderprogramm1Click", "AuswertungClick"}));
    EXPECT_EQ(f->action("tbnSIM")->text(), "SIM");
    EXPECT_EQ(f->action("tbnSIM")->toolTip(), "Run Simulation");
}

// Works on the library logic and the dialog alone, without a main window. Neither dialog is shown;
// their layout is already complete after construction.
TEST(LibPmsDialog, RowsOfTheNamedLibrariesStandInTheScrollBoxAndTheLoadModeIsNarrow)
{
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    Pelk1glb g;
    g.CurrentDir = dir.path();
    g.Simfile = dir.file("ANLAGE.DDT");
    // The main library names two others, which are read along with it. FileList then holds ANLAGE
    // at 0, S1 at 1 and S2 at 2, and these indices are also the row numbers of the dialog.
    dir.write("ANLAGE.LIB", "{ANLAGE}\r\n!;{S1.LIB;}\r\n!;{S2.LIB;}\r\n");
    dir.write("S1.LIB", "{S1}\r\n%A{0,I,1,1}\r\n");
    dir.write("S2.LIB", "{S2}\r\n%B{0,I,1,2}\r\n");
    dir.write("s2.pms", "!; [ DDC-Pms V2.0 ]\r\nS2\r\n1\r\n");
    LibraryWindow w(g);
    w.FormCreate();
    w.ReadLib(dir.file("ANLAGE.LIB"));
    ASSERT_EQ(w.FileList.size(), 3u);
    w.FileList[2]->pmsname = "s2.pms";

    TfdlgLibPms save(w, LibPmsMode::wtSave);
    EXPECT_EQ(save.windowTitle(), "Alle Dateien Speichern");
    for (int i : {1, 2}) {
        const QString n = QString::number(i);
        auto* lib = save.scxLibPms()->widget()->findChild<QLineEdit*>("edtLib" + n);
        auto* cbo = save.scxLibPms()->widget()->findChild<QComboBox*>("cboPms" + n);
        auto* ddt = save.scxLibPms()->widget()->findChild<QLineEdit*>("edtDDT" + n);
        ASSERT_TRUE(lib && cbo && ddt) << i;
        // Rows 1 and 2 stand at 12 and 40 inside the scroll box.
        const int y = 28 * (i - 1) + 12;
        EXPECT_EQ(lib->pos(), QPoint(20, y));
        EXPECT_EQ(cbo->pos(), QPoint(176, y));
        EXPECT_EQ(ddt->geometry().topLeft(), QPoint(340, y));
        EXPECT_EQ(ddt->width(), 100);
        EXPECT_FALSE(lib->isEnabled());
        EXPECT_TRUE(cbo->isEditable());
        EXPECT_EQ(cbo->property("tag").toInt(), i);
    }
    EXPECT_EQ(save.library(1)->text(), "S1.LIB");
    // No source file exists for S2; the name is formed from that of the library.
    EXPECT_EQ(save.source(2)->text(), "S2.ddt");
    EXPECT_EQ(save.choice(2)->currentText(), "s2.pms");
    // Room for two rows plus 20 pixels. With a size hint of 20 the row height is 28, the step used
    // above, and the box 76 high.
    EXPECT_EQ(save.scxLibPms()->height(), (save.choice(1)->sizeHint().height() + 8) * 2 + 20);
    EXPECT_EQ(save.okButton()->text(), "Speichern");
    save.reject();

    TfdlgLibPms load(w, LibPmsMode::wtLoad);
    EXPECT_EQ(load.windowTitle(), "Bibliothek laden ...");
    EXPECT_EQ(load.okButton()->text(), "Laden");
    EXPECT_FALSE(load.choice(1)->isEditable());
    // Loading needs no source column, so the box ends shortly after the list of sets: 176 + 150 +
    // 25 = 351, inside a dialog 376 wide.
    EXPECT_EQ(load.scxLibPms()->width(), 176 + 150 + 25);
    EXPECT_EQ(load.width(), 176 + 150 + 50);
    // isHidden() tells an explicitly hidden control from the rest; isVisible() would be false for
    // each of them, as the dialog itself was never shown.
    EXPECT_TRUE(load.verbindenButton()->isHidden());
    EXPECT_TRUE(load.source(0)->isHidden());
    EXPECT_TRUE(load.findChild<QLabel*>("lblGleich")->isHidden());
    EXPECT_TRUE(load.findChild<QLabel*>("lblDDT")->isHidden());
}
