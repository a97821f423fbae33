// The source editor in the main window: opening and saving with the file's bytes, the
// translator's limits, find and replace, the include tree, the directory search, printing, and
// the editor's place in the main window (tabs, menus, tool bar).

#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "tests/shell/onmodal.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/ui/searchdialogs.h"
#include "zeptor/shell/ui/shelldialogs.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmtree.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace zeptor;

namespace {

// Takes the place of the help system and stores every request in order, so a test can check what
// F1 asked for and no help window is needed.
struct Recorder : ddc::HelpSeam {
    std::vector<ddc::HelpRequest> requests;
    void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
};

// Each test gets a shown main window over a new project folder, with the editors installed in it.
// Tests queue replies in `dlg.answers` (message boxes) and `dlg.files` (file dialogs) before the
// action that asks, then read what was asked from `dlg.texts()` and what was saved from the bytes
// on disk.
struct Editor : zeptor::test::StartFixture {
    // Handed to the main window's constructor, so it is declared before `w` and outlives it.
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    // Comes from `installEditors` and is not deleted here; it is of no use once `w` has been
    // reset.
    EditorHost* host = nullptr;
    Recorder help;
    ddc::HelpSeam* helpBefore = nullptr;
    // Ends with a path separator: the tests append file names to it directly.
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        // The seam is a pointer to a member of this fixture, so `TearDown` has to put the earlier
        // one back before the fixture goes.
        helpBefore = ddc::setHelp(&help);
        proj = makeProject("Anlage");
        lastProject(proj);
        w = std::make_unique<TfrmZeptor>(g);
        host = installEditors(*w);
        w->FormCreate(startdir(), {}, false);
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
        // Drops whatever starting up may have reported, so that the exact comparisons of
        // `dlg.texts()` see the test's own messages alone.
        dlg.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the help recorder and the base fixture's settings are still
        // in place for anything its destructors do.
        w.reset();
        ddc::setHelp(helpBefore);
        StartFixture::TearDown();
    }
    /// Lets the event loop run once and deletes what waits to be deleted (closed windows).
    static void settle()
    {
        QApplication::processEvents();
        // `processEvents` leaves deferred deletions pending when no event loop is running, so they
        // are sent explicitly. Without this a closed window would still exist when a test checks
        // that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TEditForm* open(const QString& path) { return TEditForm::of(w->openEditorWindow(path)); }
    // Writes the bytes as given, with no conversion of line ends or characters, and creates
    // missing subfolders first, as for "Sub/inc.ddt". The result is the path to pass to `open`.
    QString put(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(proj + name).absolutePath());
        return writeFile(proj + name, bytes);
    }
    // `line` counts from 0. A number past the end gives an empty text and no failure, so a wrong
    // index shows up only in the comparison.
    static QString lineText(TEditForm* e, int line) { return e->memo()->document()->findBlockByNumber(line).text(); }
    // Tells whether the menu belongs to the bar, not whether it can be seen; `editorMenusShown`
    // further down checks both.
    bool inMenuBar(QMenu* m) const { return w->menuBar()->actions().contains(m->menuAction()); }
};

// The last line is ended too, so the memo shows one more, empty line: 410 repeated lines give a
// line count of 411.
QByteArray repeatLines(const QByteArray& line, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += line + "\r\n";
    return b;
}

} // namespace

// --- Opening and saving -------------------------------------------------------------------------

TEST_F(Editor, AWindows1252FileIsSavedByteForByteButForTheEdit)
{
    // The literal is split after `\xdf` because the following "e" would otherwise be read as
    // another hex digit. The third line holds a no-break space, the euro sign and 0x81, which
    // Windows-1252 leaves unassigned: a byte that a plain conversion to Unicode and back could
    // lose.
    const QByteArray before = "EING;Kessel;0.5 ! Au\xdf""entemperatur \xe4\xf6\xfc\r\n"
                                "PSUM;Kessel\r\n"
                                "!; \xa0\x80\x81 \xc4\xd6\xdc\r\n"
                                "ENDE;0.1 STOP\r\n";
    const QString src = put("Kessel.ddt", before);
    TEditForm* e = open(src);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), ddc::shortenPath(src, 21));
    EXPECT_EQ(e->edtPos()->text(), "   1:   0");
    EXPECT_EQ(e->edtAend()->text(), " ");
    ASSERT_EQ(w->tstFiles()->count(), 1);
    EXPECT_EQ(w->tstFiles()->tabText(0), "Kessel.ddt");
    EXPECT_EQ(lineText(e, 0), QString::fromUtf8("EING;Kessel;0.5 ! Außentemperatur äöü"));

    // Typed in front of the second line.
    e->placeCaret(1, 0);
    QTest::keyClicks(e->memo(), QString::fromUtf8("Ä;"));
    EXPECT_EQ(e->edtAend()->text(), " Geändert");
    EXPECT_EQ(e->edtPos()->text(), "  2: 2");
    e->action("Speichern")->trigger();

    QByteArray expected = before;
    // "Ä" is the single byte 0xC4 in Windows-1252, so the file grows by exactly two bytes. A save
    // in UTF-8 would add three and also change the umlauts elsewhere.
    expected.insert(before.indexOf("PSUM"), "\xc4;");
    EXPECT_EQ(ddc::test::readAll(src), expected);
    // The backup holds the bytes from before the save, not the edited text.
    EXPECT_EQ(ddc::test::readAll(proj + "Kessel.BAK"), before);
    EXPECT_EQ(e->edtAend()->text(), " ");
    EXPECT_EQ(g.WorkFilePath, src);
    EXPECT_TRUE(w->state().WorkFileFlag);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();

    // The same file again: its tab is selected, no second editor.
    EXPECT_EQ(open(src), e);
    EXPECT_EQ(w->tstFiles()->count(), 1);
    // Counts the windows as well as the tabs, since a second editor without a tab would pass the
    // check above.
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
}

TEST_F(Editor, AFileWithoutLastLineEndAndWithLfLinesGetsCrLf)
{
    const QString src = put("lf.ddt", "EING;A\nENDE");
    TEditForm* e = open(src);
    ASSERT_NE(e, nullptr);
    // Nothing was typed, yet `Save` still writes the file, and each line is ended with CR LF, the
    // last one included.
    ASSERT_TRUE(e->Save());
    EXPECT_EQ(ddc::test::readAll(src), "EING;A\r\nENDE\r\n");
}

TEST_F(Editor, AnUnreadableFileOpensNoWindow)
{
    EXPECT_EQ(w->openEditorWindow(proj + "fehlt.ddt"), nullptr);
    EXPECT_EQ(dlg.texts(), QStringList{"Die Datei \"" + proj + "fehlt.ddt\" kann nicht gelesen werden."});
    EXPECT_EQ(w->tstFiles()->count(), 0);
}

TEST_F(Editor, NewEditorSavesUnderANameWithDdtAddedAndBecomesTheRunFileOfANewProject)
{
    // The test writes no file of this name. Saving the new editor must move `Simfile` from it to
    // the path chosen in the dialog.
    g.Simfile = proj + "Noname.ddt";
    w->NewChild();
    TEditForm* e = host->activeEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->edtPos()->text(), " 0: 0");
    EXPECT_EQ(w->tstFiles()->tabText(0), "Noname");
    QTest::keyClicks(e->memo(), "ENDE");
    // The name is given without an extension; the checks on the disk, the editor and the tab all
    // expect ".ddt" to have been added.
    dlg.files = {proj + "Regler"};
    e->action("Speichern")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].dir, proj);
    EXPECT_EQ(dlg.fileRequests[0].filter, editorSaveFilter());
    EXPECT_EQ(ddc::test::readAll(proj + "Regler.ddt"), "ENDE\r\n");
    EXPECT_EQ(e->GetFilename(), proj + "Regler.ddt");
    EXPECT_EQ(w->tstFiles()->tabText(0), "Regler.ddt");
    EXPECT_EQ(g.Simfile, proj + "Regler.ddt");
}

TEST_F(Editor, YesToTheCloseQuestionWithACancelledSaveAsKeepsTheEditor)
{
    w->NewChild();
    TEditForm* e = host->activeEditor();
    QTest::keyClicks(e->memo(), "EING;A1");
    // A `QPointer` turns null when its window is deleted, so it can be tested after each close
    // without touching freed memory.
    QPointer<QMdiSubWindow> sub = e->subWindow();
    dlg.answers = {ddc::MsgButton::Yes};  // then the save dialog is cancelled (no file queued)
    sub->close();
    QApplication::processEvents();
    ASSERT_TRUE(sub);
    EXPECT_EQ(dlg.texts(), QStringList{"Änderungen Speichen in \"NONAME\"?"});
    // All three buttons are needed: Yes can still end in a cancelled save, No drops the text, and
    // Cancel keeps the editor open.
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::YesNoCancel);
    EXPECT_EQ(lineText(e, 0), "EING;A1");
    // Cancel keeps it too; No closes without saving.
    dlg.answers = {ddc::MsgButton::Cancel};
    sub->close();
    QApplication::processEvents();
    ASSERT_TRUE(sub);
    dlg.answers = {ddc::MsgButton::No};
    sub->close();
    // An accepted close deletes the window later, so the pointer becomes null only after `settle`.
    // The refused closes above need no more than `processEvents`.
    settle();
    EXPECT_FALSE(sub);
    EXPECT_EQ(w->tstFiles()->count(), 0);
    EXPECT_EQ(host->EditForm(), nullptr);
}

TEST_F(Editor, SaveAsAsksBeforeOverwritingAnotherFileEvenWithAutosave)
{
    w->state().EditAutosave = true;
    const QString a = put("A.ddt", "ENDE\r\n");
    const QString b = put("B.ddt", "B\r\n");
    TEditForm* e = open(a);
    // Its own name: no question with autosave.
    dlg.files = {a};
    ASSERT_TRUE(e->SaveAs());
    EXPECT_TRUE(dlg.messages.empty());
    // Another existing file: asked; No shows the dialog again.
    dlg.files = {b, proj + "C.ddt"};
    // The one answer is used up by B.ddt. C.ddt does not exist yet, so the second choice is taken
    // without a question and just one message is recorded.
    dlg.answers = {ddc::MsgButton::No};
    ASSERT_TRUE(e->SaveAs());
    EXPECT_EQ(dlg.texts(), QStringList{"Die Datei \"" + b + "\"? existiert bereits, überschreiben ?"});
    EXPECT_EQ(ddc::test::readAll(b), "B\r\n");
    EXPECT_EQ(ddc::test::readAll(proj + "C.ddt"), "ENDE\r\n");
    // Without autosave even its own name is asked about.
    w->state().EditAutosave = false;
    dlg.clear();
    // C.ddt became the editor's own name through the `SaveAs` before, which makes this the case of
    // saving over itself.
    dlg.files = {proj + "C.ddt"};
    dlg.answers = {ddc::MsgButton::Yes};
    ASSERT_TRUE(e->SaveAs());
    EXPECT_EQ(dlg.texts().size(), 1);
}

TEST_F(Editor, AFailedSaveKeepsTheSourceAndTheChanges)
{
    const QString src = put("P.ddt", "ALT\r\n");
    // A folder under the backup's name blocks the backup. The save has to stop there, before the
    // source is touched, since the old text would otherwise be lost without a copy.
    QDir().mkpath(proj + "P.BAK");
    TEditForm* e = open(src);
    QTest::keyClicks(e->memo(), "X");
    EXPECT_FALSE(e->Save());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(ddc::test::readAll(src), "ALT\r\n");
    // The change mark must survive the failure; if it were cleared, closing the editor would drop
    // the typed text without asking.
    EXPECT_TRUE(e->changed());
    EXPECT_EQ(e->edtAend()->text(), " Geändert");
}

// --- Translator limits, generated lines, help ---------------------------------------------------

TEST_F(Editor, TheCaretBeyondLine400Warns)
{
    TEditForm* e = open(put("lang.ddt", repeatLines("ENDE", 410)));
    // Line index 399 is the 400th line. The first Down goes to index 400 and is accepted, the
    // second to index 401 and warns.
    e->placeCaret(399, 0);
    QTest::keyClick(e->memo(), Qt::Key_Down);  // line index 400, the 401st line: no warning
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(e->edtPos()->text(), "  401: 0");
    QTest::keyClick(e->memo(), Qt::Key_Down);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text,
              QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 400 Zeilen umfassen.\rEvtl. Includes verwenden!"));
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Warning);
    EXPECT_GT(dlg.messages[0].helpContext, 0);
    EXPECT_EQ(e->memo()->CurrentLine(), 398);
    EXPECT_EQ(e->edtPos()->text(), "  399: 0");
    EXPECT_EQ(e->memo()->lineCount(), 411);  // nothing removed
}

TEST_F(Editor, The81stCharacterWarnsAndTheTextStays)
{
    // The line is filled to exactly 80 characters, which is still allowed; the "Z" typed at its
    // end is the 81st.
    TEditForm* e = open(put("breit.ddt", QByteArray(80, 'A') + "\r\n"));
    e->placeCaret(0, 80);
    QTest::keyClicks(e->memo(), "Z");
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text,
              QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 80 Zeichen / Zeile haben.\rNeue Zeile nehmen!"));
    // The caret goes back to column 79 although the line now has 81 characters: the warning moves
    // the caret and removes nothing.
    EXPECT_EQ(e->memo()->CurrentPosition(), 79);
    EXPECT_EQ(lineText(e, 0), QString(80, 'A') + "Z");
}

TEST_F(Editor, GeneratedLinesGoAboveTheCaretOrAfterTheLastLine)
{
    TEditForm* e = open(put("dl.ddt", "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n"));
    // The caret stands in "L5" at column 1. Each generated line goes in above it and pushes "L5"
    // down, from index 4 to 6 after two calls, and the caret moves along with its column.
    // Consecutive lines therefore come out in the order they were generated.
    e->placeCaret(4, 1);
    e->writeDL("NEU1");
    e->writeDL("NEU2");
    EXPECT_EQ(lineText(e, 4), "NEU1");
    EXPECT_EQ(lineText(e, 5), "NEU2");
    EXPECT_EQ(e->memo()->CurrentLine(), 6);
    EXPECT_EQ(e->edtPos()->text(), "  7: 1");
    // With the caret at the very start of the text a generated line is appended after "L5" and not
    // put above "L1". The include tree test relies on this for a freshly opened file.
    e->placeCaret(0, 0);
    e->writeDL("ENDE");
    e->Save();
    EXPECT_EQ(ddc::test::readAll(proj + "dl.ddt"), "L1\r\nL2\r\nL3\r\nL4\r\nNEU1\r\nNEU2\r\nL5\r\nENDE\r\n");
}

TEST_F(Editor, F1OpensTheTopicOfTheCommandAtTheCaret)
{
    TEditForm* e = open(put("h.ddt", "EING;A1;0.5\r\nENDE;0.1\r\n"));
    // Column 2 lies inside the command word "ENDE", which is looked up by a context number. Column
    // 6 of the first line lies inside the operand "A1", which is looked up as a keyword.
    e->placeCaret(1, 2);
    QTest::keyClick(e->memo(), Qt::Key_F1);
    e->placeCaret(0, 6);
    QTest::keyClick(e->memo(), Qt::Key_F1);
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].command, ddc::HelpCommand::Context);
    EXPECT_EQ(help.requests[0].context, 149);
    EXPECT_EQ(help.requests[1].command, ddc::HelpCommand::Keyword);
    EXPECT_EQ(help.requests[1].keyword, "A1");
}

TEST_F(Editor, IndentOutdentAndCommentAreOneUndoStepEach)
{
    TEditForm* e = open(put("ind.ddt", "EING;A\r\n     PSUM;A  \r\nENDE\r\n"));
    // "EING;A" and its line break take 7 characters, so 12 end at column 5 of the second line. A
    // partly selected line is indented as a whole, and the third line stays as it is.
    e->memo()->select(0, 12);  // line 0 to inside line 1
    e->action("EinzugVergroessern")->trigger();
    EXPECT_EQ(lineText(e, 0), "     EING;A");
    EXPECT_EQ(lineText(e, 1), "          PSUM;A  ");
    EXPECT_EQ(lineText(e, 2), "ENDE");
    // The selection grows with the inserted blanks: 12 characters plus 5 for each of the two lines
    // make 22.
    EXPECT_EQ(e->memo()->selLength(), 22);
    e->memo()->undo();
    EXPECT_EQ(lineText(e, 0), "EING;A");
    e->memo()->select(0, 12);
    e->action("EinzugVerkleinern")->trigger();
    // This line has no leading blanks to remove and must stay whole; the other one loses its five.
    EXPECT_EQ(lineText(e, 0), "EING;A");
    EXPECT_EQ(lineText(e, 1), "PSUM;A  ");
    // No new selection is made, so outdenting must leave both lines selected. Commenting out also
    // removes the blanks at the line's end, and uncommenting does not bring them back.
    e->action("Auskommentieren")->trigger();
    EXPECT_EQ(lineText(e, 0), "!;EING;A");
    EXPECT_EQ(lineText(e, 1), "!;PSUM;A");
    e->action("Einkommentieren")->trigger();
    EXPECT_EQ(lineText(e, 1), "PSUM;A");
}

TEST_F(Editor, ReadOnlyKeepsTheText)
{
    TEditForm* e = open(put("ro.ddt", "ENDE\r\n"));
    e->action("NurLesen")->trigger();
    EXPECT_EQ(e->edtAend()->text(), " Nur Lesen");
    // Three ways of changing the text are tried: typing, an editing command and a generated line.
    // Each has to respect the read-only state by itself.
    QTest::keyClicks(e->memo(), "X");
    e->action("Auskommentieren")->trigger();
    e->writeDL("EING;A");
    EXPECT_EQ(lineText(e, 0), "ENDE");
    EXPECT_FALSE(e->changed());
}

// --- Find and replace ---------------------------------------------------------------------------

TEST_F(Editor, FindFindNextAndReplaceAll)
{
    TEditForm* e = open(put("s.ddt", "a ab abc ab\r\nab\r\n"));
    e->action("Suchen")->trigger();
    TFindDialog* f = e->findDialog();
    ASSERT_NE(f, nullptr);
    // Opening the dialog is enough to enable F3; no search has to have been made.
    EXPECT_TRUE(e->action("Weitersuchen")->isEnabled());
    EXPECT_EQ(e->findReplaceMode(), 1);
    f->setFindText("ab");
    // With these options the search runs downwards and takes whole words. In "a ab abc ab" the
    // hits start at 2 and 9, and the "ab" within "abc" at 5 is passed over. The second line begins
    // at 12.
    f->setOptions({true, false, true});
    f->findNextButton()->click();
    EXPECT_EQ(e->memo()->selStart(), 2);
    EXPECT_EQ(e->memo()->selLength(), 2);
    e->action("Weitersuchen")->trigger();  // F3
    EXPECT_EQ(e->memo()->selStart(), 9);
    e->action("Weitersuchen")->trigger();
    EXPECT_EQ(e->memo()->selStart(), 12);  // the next line
    // The last hit has been reached and the search does not wrap round: it reports the text as not
    // found instead of going back to position 2.
    e->action("Weitersuchen")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{"\"ab\" ist nicht auffindbar."});
    // Upwards from the end: the last one.
    e->memo()->select(e->memo()->rawText().size(), 0);
    f->setOptions({false, false, false});
    f->findNextButton()->click();
    EXPECT_EQ(e->memo()->selStart(), 12);

    dlg.clear();
    e->placeCaret(0, 0);
    e->action("Ersetzen")->trigger();
    TReplaceDialog* r = e->replaceDialog();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(e->findReplaceMode(), 3);
    // The text to find is in capitals and the source in small letters, so the replacements also
    // show that case is ignored under these options. "abc" stays because of the whole-word option.
    r->setTexts("AB", "XY");
    r->setOptions({true, false, true});
    r->replaceAllButton()->click();
    // `rawText` separates lines with a plain line feed, although the file was read with CR LF.
    EXPECT_EQ(e->memo()->rawText(), "a XY abc XY\nXY\n");
    EXPECT_EQ(dlg.texts(), QStringList{"Ersetzungen vorgenommen ..."});
    // All replacements are one undo step.
    e->memo()->undo();
    EXPECT_EQ(e->memo()->rawText(), "a ab abc ab\nab\n");
    // Find from the replace dialog: F3 then finds with its text.
    e->placeCaret(0, 0);
    r->findNextButton()->click();
    // The mode tells F3 whose text to use: 1 after the find dialog was opened, 3 after the replace
    // dialog was opened, and 2 once a find was started from the replace dialog.
    EXPECT_EQ(e->findReplaceMode(), 2);
    EXPECT_EQ(e->memo()->selStart(), 2);
}

// --- Include tree and directory search -----------------------------------------------------------

TEST_F(Editor, IncludeTreeWithAMissingAndASelfIncludingFile)
{
    // Covers four kinds of include: a file whose name on disk differs in case, a missing file, one
    // that is commented out, and, through the line added below, one that exists only in the
    // unsaved text.
    const QString main = put("MAIN.DDT", "#I;TEIL.DDT\r\n#I;FEHLT.DDT\r\n!;#I;ALT.DDT\r\nENDE;0.1 STOP\r\n");
    put("teil.ddt", "#I;TEIL.DDT\r\nEING;A1 ! Eingang\r\nENDE;0.1\r\n");
    TEditForm* e = open(main);
    // A change not saved yet counts.
    e->writeDL("#I;NEU.DDT");
    dlg.clear();
    e->action("Hierarchie")->trigger();
    TfrmTree* t = e->tree();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "MAIN.DDT");
    // Disabled while the tree is open, so an editor has at most one; closing the tree enables it
    // again.
    EXPECT_FALSE(e->action("tbnHierarchie")->isEnabled());
    QTreeWidget* tree = t->otlProjekt();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "TEIL.DDT");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    // A file that includes itself is listed once more with a loop mark and not followed further,
    // which is what ends the recursion.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "TEIL.DDT (Schleife) ");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "FEHLT.DDT (?) ");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "( ALT.DDT ) (?) ");
    EXPECT_EQ(tree->topLevelItem(3)->text(0), "NEU.DDT (?) ");
    // The commented-out include is marked as not found in the tree but raises no message; only the
    // two active missing ones do.
    EXPECT_EQ(dlg.texts(), (QStringList{"Datei " + proj + "FEHLT.DDT nicht gefunden!", "Datei " + proj + "NEU.DDT nicht gefunden!"}));

    // The listing of a file, then opening it.
    tree->setCurrentItem(tree->topLevelItem(0));
    t->showListing();
    EXPECT_EQ(t->width(), TfrmTree::kWideWidth);
    // The tree is locked while the listing is shown, so the selected file cannot change underneath
    // it.
    EXPECT_FALSE(tree->isEnabled());
    QStringList listing;
    for (int i = 0; i < t->lbxShortList()->count(); ++i)
        listing << t->lbxShortList()->item(i)->text();
    // The listing follows the source but is shortened: operands are dropped, and the comment of
    // "EING;A1 ! Eingang" comes as an entry of its own before its command.
    EXPECT_EQ(listing, (QStringList{"#I;TEIL.DDT", "! Eingang", "EING", "ENDE"}));
    t->closeListing();
    EXPECT_EQ(t->width(), TfrmTree::kNarrowWidth);
    t->openSelected();
    EXPECT_EQ(w->tstFiles()->count(), 2);
    // The editor gets the name as it is on disk, "teil.ddt", not as the include line spells it.
    EXPECT_EQ(host->EditForm()->GetFilename(), proj + "teil.ddt");
    dlg.clear();
    tree->setCurrentItem(tree->topLevelItem(1));
    t->openSelected();
    // The name in the message comes from the text of the tree entry: "FEHLT.DDT (?) " without its
    // brackets and outer blanks.
    EXPECT_EQ(dlg.texts(), QStringList{"Die Datei FEHLT.DDT ? konnte im angegebenen bzw. aktuellen Verzeichnis nicht gefunden werden."});

    // Closing the tree gives the button back.
    t->close();
    settle();
    EXPECT_EQ(e->tree(), nullptr);
    EXPECT_TRUE(e->action("tbnHierarchie")->isEnabled());
}

TEST_F(Editor, TheIncludeTreeOpensInTheClientAreaAndClosesWithItsOwnButton)
{
    w->move(0, 0);
    settle();
    TEditForm* e = open(put("MAIN.DDT", "#I;TEIL.DDT\r\nENDE\r\n"));
    // Written after the editor was opened, which is early enough because the includes are looked
    // up when the tree is opened.
    put("TEIL.DDT", "ENDE\r\n");
    settle();
    e->action("tbnHierarchie")->trigger();
    TfrmTree* t = e->tree();
    ASSERT_NE(t, nullptr);
    settle();
    // In global coordinates, to be comparable with the tree's `frameGeometry`.
    const QRect client(w->mdiArea()->mapToGlobal(QPoint(0, 0)), w->mdiArea()->size());
    auto inClient = [&] {
        const QRect r = t->frameGeometry();
        return r.top() >= client.top() && r.left() >= client.left() && r.right() <= client.right();
    };
    EXPECT_TRUE(inClient()) << "tree " << t->frameGeometry().x() << "," << t->frameGeometry().y() << " client " << client.x() << ","
                            << client.y();
    // The tree opens flush with the right edge, so the wider listing has to grow to the left to
    // pass the second `inClient` check.
    EXPECT_EQ(t->frameGeometry().right(), client.right());
    // The listing widens it towards the client area.
    t->otlProjekt()->setCurrentItem(t->otlProjekt()->topLevelItem(0));
    t->spbOpenShortList()->click();
    EXPECT_EQ(t->width(), TfrmTree::kWideWidth);
    EXPECT_TRUE(inClient());

    ASSERT_NE(t->spbClose(), nullptr);
    EXPECT_TRUE(t->spbClose()->isVisible());
    t->spbClose()->click();
    settle();
    EXPECT_EQ(e->tree(), nullptr);
    EXPECT_TRUE(e->action("tbnHierarchie")->isEnabled());
}

TEST_F(Editor, OpenTheIncludeAtTheCaret)
{
    put("Sub/inc.ddt", "ENDE\r\n");
    TEditForm* e = open(put("m.ddt", "#I;SUB\\INC.DDT\r\n#I;WEG.DDT\r\n"));
    // Column 6 lies within the file name, which starts at column 3. The backslash and the capitals
    // of "SUB\INC.DDT" must still lead to "Sub/inc.ddt".
    e->placeCaret(0, 6);
    e->action("DateiAmCursor")->trigger();
    EXPECT_EQ(host->EditForm()->GetFilename(), proj + "Sub/inc.ddt");
    EXPECT_EQ(w->tstFiles()->count(), 2);
    e->placeCaret(1, 5);
    e->action("DateiAmCursor")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{"Die Datei WEG.DDT konnte im angegebenen bzw. aktuellen Verzeichnis nicht gefunden werden."});
}

TEST_F(Editor, DirectorySearchListsHitsAndOpensThemAtTheirLine)
{
    put("a.ddt", "EING;Pumpe\r\nENDE\r\n");
    put("B.DDT", "ENDE\r\nENDE\r\nAUSG;Pumpe\r\n");
    // The search takes its folder from here, so this must be set before the dialog is used.
    g.CurrentDir = proj;
    TfdlgSearchInDir* d = TfdlgSearchInDir::open(*host);
    EXPECT_EQ(d->windowTitle(), "Verzeichnis durchsuchen ...");
    EXPECT_EQ(d->edtFindText()->text(), " ");
    d->edtFindText()->setText("Pumpe");
    d->searchButton()->click();
    ASSERT_EQ(d->lbxDateiname()->count(), 2);
    // Lines are counted from 0 here, unlike in the editor's position field. The files are ordered
    // without regard to case: by character code "B.DDT" would come before "a.ddt".
    EXPECT_EQ(d->lbxDateiname()->item(0)->text(), "a.ddt Zeile: 0");
    EXPECT_EQ(d->lbxDateiname()->item(1)->text(), "B.DDT Zeile: 2");
    EXPECT_EQ(d->lbxQuellText()->item(1)->text(), "AUSG;Pumpe");
    d->lbxQuellText()->setCurrentRow(1);
    // The two lists run in parallel, one row per hit, and selecting in one must select the same
    // row in the other; `openHit` depends on that.
    EXPECT_EQ(d->lbxDateiname()->currentRow(), 1);
    d->openHit();
    TEditForm* e = host->EditForm();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFilename(), proj + "B.DDT");
    EXPECT_EQ(e->memo()->CurrentLine(), 2);
    d->close();
}

TEST_F(Editor, TheSearchTextIsSelectedWhenTheFieldGetsTheFocusSoTypingReplacesIt)
{
    put("a.ddt", "EING;A1\r\nPSUM;A1\r\nENDE\r\n");
    g.CurrentDir = proj;
    // A field gets the keyboard focus only in an active window.
    w->activateWindow();
    TfdlgSearchInDir* d = TfdlgSearchInDir::open(*host);
    // Gives the event loop time to deliver the focus and make the selection. The field starts with
    // one blank, which would stay in the text if it were not selected.
    QTest::qWait(20);
    QLineEdit* edit = d->edtFindText();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "PSUM");
    EXPECT_EQ(edit->text(), "PSUM");
    QTest::keyClick(edit, Qt::Key_Return);  // "Suchen" is the default button
    ASSERT_EQ(d->lbxDateiname()->count(), 1);
    EXPECT_EQ(d->lbxDateiname()->item(0)->text(), "a.ddt Zeile: 1");

    // Into the list and back into the field with the mouse: the last text is selected again.
    QTest::mouseClick(d->lbxDateiname()->viewport(), Qt::LeftButton);
    ASSERT_FALSE(edit->hasFocus());
    // A mouse press places the caret and so clears a selection made on gaining the focus. The
    // selection has to come after the press, hence the wait before typing.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QTest::qWait(20);
    QTest::keyClicks(edit, "ENDE");
    EXPECT_EQ(edit->text(), "ENDE");
    d->close();
}

// --- The editor in the main window ------------------------------------------------------------

TEST_F(Editor, TheActiveEditorLendsItsMenusAndToolBarToTheMainWindow)
{
    // Kept for comparison: a maximized `QMdiSubWindow` can put its own buttons into this corner of
    // the menu bar, and the widget already there must not be displaced.
    QWidget* helpCorner = w->menuBar()->cornerWidget(Qt::TopRightCorner);
    g.Simfile = put("A.ddt", "ENDE\r\n");
    w->SetWindow();  // the full menu
    ASSERT_TRUE(w->item("Edit1")->isVisible());
    TEditForm* a = open(g.Simfile);
    TEditForm* b = open(put("B.ddt", "ENDE\r\n"));
    ASSERT_NE(a, b);
    EXPECT_EQ(host->activeEditor(), b);
    for (const auto& m : b->menus())
        EXPECT_TRUE(inMenuBar(m.first)) << m.first->title().toStdString();
    for (const auto& m : a->menus())
        EXPECT_FALSE(inMenuBar(m.first));
    // The tool bar belongs to its editor but is shown in a panel of the main window. Each editor
    // brings its own, so the inactive one's has to be hidden.
    EXPECT_EQ(b->tbrEditwin()->parentWidget(), w->pnlReservedSpace());
    EXPECT_FALSE(b->tbrEditwin()->isHidden());
    EXPECT_TRUE(a->tbrEditwin()->isHidden());
    EXPECT_FALSE(w->item("Edit1")->isVisible());  // "&Bearbeiten" takes the place of "&Edit"
    EXPECT_EQ(w->menuBar()->cornerWidget(Qt::TopRightCorner), helpCorner);

    // Selecting a tab must activate that editor and exchange the menus, just as opening one does.
    w->tstFiles()->setCurrentIndex(0);
    EXPECT_EQ(host->activeEditor(), a);
    EXPECT_TRUE(inMenuBar(a->menus()[1].first));
    EXPECT_FALSE(inMenuBar(b->menus()[1].first));

    a->subWindow()->close();
    b->subWindow()->close();
    settle();
    EXPECT_EQ(w->tstFiles()->count(), 0);
    // With the last editor gone, the main window's own menu has to come back.
    EXPECT_TRUE(w->item("Edit1")->isVisible());
    EXPECT_EQ(host->activeEditor(), nullptr);
}

TEST_F(Editor, RunCommandsSaveChangedEditorsFirst)
{
    QStringList ran;
    // Stands in for the translator run and only notes that it was called.
    w->setHandler("Translator1Click", [&ran] { ran << "Translator1Click"; });
    TEditForm* a = open(put("A.ddt", "ENDE\r\n"));
    TEditForm* b = open(put("B.ddt", "ENDE\r\n"));
    QTest::keyClicks(a->memo(), "X");
    QTest::keyClicks(b->memo(), "Y");
    // The questions follow the order in which the editors were opened, so Yes goes to A.ddt and No
    // to B.ddt. No leaves that file as it is and does not stop the run.
    dlg.answers = {ddc::MsgButton::Yes, ddc::MsgButton::No};
    b->action("Simulation")->trigger();
    EXPECT_EQ(dlg.texts(), (QStringList{"Änderungen Speichen in \"" + proj + "A.ddt\"?", "Änderungen Speichen in \"" + proj + "B.ddt\"?"}));
    EXPECT_EQ(ddc::test::readAll(proj + "A.ddt"), "XENDE\r\n");
    EXPECT_EQ(ddc::test::readAll(proj + "B.ddt"), "ENDE\r\n");
    EXPECT_EQ(ran, QStringList{"Translator1Click"});
    // Index of the editor the command came from, counted from 0: B.ddt was opened second.
    EXPECT_EQ(w->state().LetztesEditFenster, 1);
    // With autosave nothing is asked.
    dlg.clear();
    w->state().EditAutosave = true;
    // B.ddt still counts as changed because No did not discard its text, so this call has
    // something to write.
    host->SaveBeforeSim();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(ddc::test::readAll(proj + "B.ddt"), "YENDE\r\n");
}

TEST_F(Editor, CloseAllAsksForEachChangedEditor)
{
    TEditForm* a = open(put("A.ddt", "ENDE\r\n"));
    open(put("B.ddt", "ENDE\r\n"));
    QTest::keyClicks(a->memo(), "X");
    // One answer is enough, since the unchanged B.ddt closes without a question.
    dlg.answers = {ddc::MsgButton::Yes};
    a->action("AlleSchliessen")->trigger();
    settle();
    EXPECT_EQ(dlg.texts(), QStringList{"Änderungen Speichen in \"" + proj + "A.ddt\"?"});
    EXPECT_EQ(ddc::test::readAll(proj + "A.ddt"), "XENDE\r\n");
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 0);
    // The flag must be off again afterwards, or later single closes would be taken for part of
    // closing all.
    EXPECT_FALSE(w->state().alle_schliessen);
}

TEST_F(Editor, PrintsToAPdfFile)
{
    TEditForm* e = open(put("druck.ddt", repeatLines("EING;A1;0.5 PSUM;A1", 200)));
    const QString pdf = proj + "druck.pdf";
    // Prints and counts the page objects in the PDF. The line break in the search text keeps
    // "/Type /Pages", the page tree, out of the count. The file is read while the printer still
    // exists, so `printTo` must have finished painting by then.
    auto pages = [&](bool block) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        e->printTo(printer, PrintOptions{}, block);
        return ddc::test::readAll(pdf).count("/Type /Page\n");
    };
    EXPECT_GT(pages(false), 2);
    // Five characters of the first line: with `block` set only the selection is printed, which
    // fits on one page.
    e->memo()->select(0, 5);
    EXPECT_EQ(pages(true), 1);
}

TEST_F(Editor, ClosingTheMainWindowAsksAboutChangedEditors)
{
    TEditForm* e = open(put("A.ddt", "ENDE\r\n"));
    e->action("Hierarchie")->trigger();  // a tree that goes with its editor
    QTest::keyClicks(e->memo(), "X");
    dlg.answers = {ddc::MsgButton::Cancel};
    // `close` returns false when the question is cancelled, and the window with its changed editor
    // must remain usable for the second attempt.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dlg.texts(), QStringList{"Änderungen Speichen in \"" + proj + "A.ddt\"?"});
    EXPECT_TRUE(w->isVisible());
    dlg.clear();
    dlg.answers = {ddc::MsgButton::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(ddc::test::readAll(proj + "A.ddt"), "XENDE\r\n");
    // Done here and not left to `TearDown`, so that a fault in the order of destruction shows up
    // in this test; the later reset then finds nothing to delete.
    w.reset();  // the editor and its tree go with the main window
}

TEST_F(Editor, ShortcutsReachTheActiveEditorOnly)
{
    w->activateWindow();
    TEditForm* a = open(put("A.ddt", "ENDE\r\n"));
    TEditForm* b = open(put("B.ddt", "ENDE\r\n"));
    QTest::keyClicks(a->memo(), "X");
    QTest::keyClicks(b->memo(), "Y");
    // Both editors define the same shortcuts. Only those of the editor with the focus may react,
    // because Qt runs neither action when a key sequence is ambiguous.
    b->memo()->setFocus();
    QTest::keyClick(b->memo(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ddc::test::readAll(proj + "B.ddt"), "YENDE\r\n");
    EXPECT_EQ(ddc::test::readAll(proj + "A.ddt"), "ENDE\r\n");
    EXPECT_TRUE(a->changed());
}

// --- A new user: no project files yet, the reduced menu -----------------------------------------

namespace {

/// "Neu" of the reduced menu, the working-directory dialog confirmed as it stands.
TEditForm* newEditorFromTheReducedMenu(TfrmZeptor& w, EditorHost& host)
{
    // Has to be registered before the menu item is triggered, since the trigger does not return
    // until the modal dialog is closed.
    zeptor::test::onModal<TBRDlgWorkdirChange>([](TBRDlgWorkdirChange* d) { d->accept(); });
    w.item("NeuNone")->trigger();
    // The desktop gives the main window back the keyboard once the dialog is gone.
    w.activateWindow();
    QApplication::processEvents();
    return host.activeEditor();
}

// True when each menu of the editor is both in the bar and visible; a menu can be in the bar and
// still be hidden by the switch between reduced and full menu.
bool editorMenusShown(TfrmZeptor& w, TEditForm* e)
{
    bool all = true;
    for (const auto& m : e->menus())
        all = all && m.first->menuAction()->isVisible() && w.menuBar()->actions().contains(m.first->menuAction());
    return all;
}

} // namespace

TEST_F(Editor, ANewEditorUnderTheReducedMenuShowsItsMenusSavesWithCtrlSAndTranslatesWithF7)
{
    ASSERT_TRUE(w->item("DateiNone")->isVisible());
    ASSERT_FALSE(w->item("Datei1")->isVisible());
    QStringList ran;
    // Notes the run file's name at the moment of the call, which shows that `Simfile` was set
    // before the translator starts.
    w->setHandler("Translator1Click", [&] { ran << ddc::fileNameOf(g.Simfile); });
    w->activateWindow();
    TEditForm* e = newEditorFromTheReducedMenu(*w, *host);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(w->item("DateiNone")->isVisible()) << "the editor's \"&Datei\" stands in for it";
    EXPECT_TRUE(w->item("OptionenNone")->isVisible());
    EXPECT_TRUE(editorMenusShown(*w, e));
    e->memo()->setFocus();
    QTest::keyClicks(e->memo(), "ENDE");

    dlg.files = {proj + "Regler"};
    QTest::keyClick(e->memo(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ddc::test::readAll(proj + "Regler.ddt"), "ENDE\r\n");
    EXPECT_FALSE(e->changed());
    // The first saved source is the project's run file: the full menu, and the run buttons work.
    EXPECT_EQ(g.Simfile, proj + "Regler.ddt");
    // The first save replaces the reduced menu with the full one while the editor is open, and the
    // editor's own menus must survive that exchange.
    EXPECT_TRUE(w->item("OptionenNone") && !w->item("OptionenNone")->isVisible());
    EXPECT_TRUE(w->toolButton("tbnSIM")->isEnabled());
    EXPECT_TRUE(editorMenusShown(*w, e));

    // The text was just saved, so F7 goes straight to the translator with no question and no reply
    // queued.
    QTest::keyClick(e->memo(), Qt::Key_F7);
    EXPECT_EQ(ran, QStringList{"Regler.ddt"});
}

TEST_F(Editor, F7OnANewUnsavedEditorUnderTheReducedMenuSavesItAndTranslatesIt)
{
    QStringList ran;
    w->setHandler("Translator1Click", [&] { ran << ddc::fileNameOf(g.Simfile); });
    w->activateWindow();
    TEditForm* e = newEditorFromTheReducedMenu(*w, *host);
    ASSERT_NE(e, nullptr);
    e->memo()->setFocus();
    QTest::keyClicks(e->memo(), "ENDE");
    // Two dialogs follow from one key: the question whether to save, then the file name, as the
    // editor has none yet. The translator runs after both and already sees the new file as
    // `Simfile`.
    dlg.answers = {ddc::MsgButton::Yes};
    dlg.files = {proj + "Kessel.ddt"};
    QTest::keyClick(e->memo(), Qt::Key_F7);
    EXPECT_EQ(dlg.texts(), QStringList{"Änderungen Speichen in \"NONAME\"?"});
    EXPECT_EQ(ddc::test::readAll(proj + "Kessel.ddt"), "ENDE\r\n");
    EXPECT_EQ(ran, QStringList{"Kessel.ddt"});
}
