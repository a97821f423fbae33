// The command palette in the main window, driven as a user would: a button, typed values and OK
// put the line into the active editor above the caret; the two stages of a symbol entry; the
// table dialogs; refusals and their dismissal; the palette's places and sizes under drags.

#include "common/help.h"
#include "common/ui/numedits.h"
#include "common/ui/tspineditnew.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/editor/ui/tableentrydialogs.h"
#include "zeptor/editor/ui/tfrmdlgedit.h"
#include "zeptor/editor/ui/tfrmindialog.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"
#include "zeptor/translator/commandtable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

using namespace zeptor;

namespace {

// Stands in for the help system and keeps the requests, so a case can check which topic was asked
// for without a help window opening.
struct Recorder : ddc::HelpSeam {
    std::vector<ddc::HelpRequest> requests;
    void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
};

/// Acts on the next modal dialog of type D once it is shown and active (from inside its event
/// loop). A dialog the actions leave open is cancelled a while later, so a failing case ends.
template <class D>
void onModal(std::function<void(D*)> act)
{
    // Arm this before the click that opens the dialog, because that click does not return until
    // the dialog has closed. The timer polls until a D turns up, so each call needs an action
    // after it that really opens one.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The action is captured by value because the function argument is gone by the time the timer
    // fires. Locals that the action itself refers to are still alive, as the test waits inside the
    // click.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs: waiting and sending keys process events, and another
            // tick would otherwise run the action a second time on the same dialog.
            timer->stop();
            timer->deleteLater();
            d->activateWindow();
            // Typing goes to the application's focus widget, which is reliable only once the
            // dialog's window is active.
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }, 2000));
            act(d);
            // The dialog is the timer's context object, so nothing fires if it has been destroyed
            // within the three seconds.
            QTimer::singleShot(3000, d, [d] { d->reject(); });
        }
    });
    timer->start();
}

/// Types into the focused field as the keyboard would.
void type(const QString& text)
{
    // The text lands wherever the focus is, so a case that wants another field has to move the
    // focus first.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

/// Types into a grid cell: the first key opens the cell's editor, the others go to it, Tab
/// closes it.
void typeCell(QTableWidget* g, int row, int column, const QString& text)
{
    g->setFocus();
    g->setCurrentCell(row, column);
    QTest::keyClicks(g, text.left(1));
    // The focus widget is looked up again for each key, since the cell editor opened by the first
    // key takes the focus from the grid.
    for (QChar c : text.mid(1))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

template <class W>
W* child(QWidget* parent, const char* name)
{
    // Searches nested children as well and gives null if the name or the class does not match.
    return parent->findChild<W*>(QString::fromLatin1(name));
}

// Starts a main window on a fresh project for each case, with editors and palette installed and
// help requests recorded. The base fixture supplies the recorded message boxes and their queued
// answers in dlg. Neither host nor palette is deleted here.
struct Palette : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    EditorHost* host = nullptr;
    CommandPalette* palette = nullptr;
    Recorder help;
    ddc::HelpSeam* helpBefore = nullptr;
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        // Swapped in before the window exists and put back after it is gone, so a request made
        // during start or shutdown still finds the recorder alive.
        helpBefore = ddc::setHelp(&help);
        proj = makeProject("Anlage");
        lastProject(proj);
        w = std::make_unique<TfrmZeptor>(g);
        host = installEditors(*w);
        // The palette takes the editor host, so the editors have to be installed first.
        palette = installCommandPalette(*w, *host);
        w->FormCreate(startdir(), {}, false);
        // A fixed place gives the drag cases known ground: screen x 10, for instance, lies left of
        // the window, which begins at 100.
        w->setGeometry(100, 60, 1000, 700);
        w->show();
        QApplication::processEvents();
        // Drops whatever the start recorded, so message counts in the cases begin at zero.
        dlg.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the help seam and the base fixture it was started with are
        // still in place.
        w.reset();
        ddc::setHelp(helpBefore);
        StartFixture::TearDown();
    }
    static void settle()
    {
        QApplication::processEvents();
        // processEvents does not carry out deleteLater requests, so these are sent explicitly;
        // otherwise closed windows would linger into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The name is appended without a separator, so proj has to end with one.
    QString put(const QString& name, const QByteArray& bytes) { return writeFile(proj + name, bytes); }
    TEditForm* open(const QString& path) { return TEditForm::of(w->openEditorWindow(path)); }
    static QStringList lines(TEditForm* e) { return e->memo()->lines(); }
    // Asked for afresh each time, because closing the palette makes this null and opening it again
    // gives a new form. A pointer kept across a close would dangle.
    TfrmDlgEdit* pal() const { return palette->frmDlgEdit(); }
    // Needs an open palette. If the command has a dialog, this returns after the dialog has
    // closed, so onModal comes before it and checks of the inserted line after it.
    void press(int n) { QTest::mouseClick(pal()->button(n), Qt::LeftButton); }
    /// Opens an editor on a small program with the caret on its second line.
    TEditForm* program()
    {
        TEditForm* e = open(put("Main.ddt", "EIDA;1\r\nENDE;0.1\r\nSTOP\r\n"));
        // Lines count from 0, so the caret stands before ENDE and new lines go between EIDA and
        // ENDE. The final line break in the file gives the empty last entry seen in the expected
        // lists.
        e->placeCaret(1, 0);
        return e;
    }
};

} // namespace

// --- Entering commands ---------------------------------------------------------------------------

TEST_F(Palette, AButtonTypedValuesAndOkPutTheLineAboveTheCaret)
{
    TEditForm* e = program();
    e->action("tbnDialogeditor")->trigger();
    ASSERT_NE(pal(), nullptr);
    EXPECT_TRUE(w->state().Dialogeditor);
    // The tool button only opens the palette and is disabled while it is open; the menu entry is a
    // toggle and shows the state as a check mark.
    EXPECT_FALSE(e->action("tbnDialogeditor")->isEnabled());
    EXPECT_TRUE(e->action("Dialogeditor")->isChecked());
    // The padding blanks belong to the command and appear again in the inserted line, as in "P
    // ;2.5".
    EXPECT_EQ(pal()->button(19)->text(), "P  ");
    EXPECT_EQ(pal()->button(19)->toolTip(), " P-Glied");

    // Without this flag a dialog that never opened would go unnoticed here, since the checks
    // inside the action would simply not run.
    bool shown = false;
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle(), " P-Glied (P  ) ");
        EXPECT_EQ(d->nboNotebook1()->currentWidget()->objectName(), "InReal1");
        EXPECT_EQ(child<QLabel>(d, "lblInReal1")->text(), "Faktor KP: ");
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "edrInReal1");
        type("2.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // OK is the default button
    });
    press(19);
    EXPECT_TRUE(shown);
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "P  ;2.5", "ENDE;0.1", "STOP", ""}));

    // The next entry goes below it, still above the caret; a command without fields at once.
    press(cmd::NOT);
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        type("0.000001");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
    });
    press(cmd::P);
    // Small values are written in exponent form with four digits: 0.000001 becomes 1E-0006, while
    // 2.5 stays as typed.
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "P  ;2.5", "NOT ", "P  ;1E-0006", "ENDE;0.1", "STOP", ""}));
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(Palette, CancelAndTheCloseBoxInsertNothing)
{
    TEditForm* e = program();
    palette->open();
    const QStringList before = lines(e);
    onModal<TfrmInDialog>([](TfrmInDialog* d) {
        type("5");
        QTest::mouseClick(d->bbnCancelBtn(), Qt::LeftButton);
    });
    press(cmd::EIDA);
    onModal<TfrmInDialog>([](TfrmInDialog* d) {
        type("5");
        d->close();
    });
    press(cmd::EIDA);
    // The table commands have dialog classes of their own. The type given to onModal has to match,
    // or the timer would pass over the dialog and leave it open.
    onModal<TInPVNForm>([](TInPVNForm* d) { d->reject(); });
    press(cmd::PVN);
    onModal<TInGkForm>([](TInGkForm* d) { d->close(); });
    press(cmd::GP);
    EXPECT_EQ(lines(e), before);
}

TEST_F(Palette, ARefusalStaysRefusedHoweverItsBoxIsClosed)
{
    TEditForm* e = program();
    palette->open();
    // Retry, the close box (no button) and Escape all leave the entry refused.
    dlg.answers = {ddc::MsgButton::Retry, 0, ddc::MsgButton::Cancel};
    std::vector<QString> focused;
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        type("7");
        // One click for each queued answer. After every refusal the dialog must still be open and
        // the focus back in the faulty field, ready for the correction.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            focused.push_back(QApplication::focusWidget()->objectName());
        }
        // Selecting the old text makes the 3 replace the 7. The range is 0 to 5, so 7 is refused
        // and 3 goes through.
        child<QLineEdit>(d, "ediInInt1")->selectAll();
        type("3");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
    });
    press(cmd::EA);
    ASSERT_EQ(dlg.messages.size(), 3u);
    for (const ddc::Message& m : dlg.messages) {
        EXPECT_EQ(m.text, "E/A-Aktion außerhalb des gültigen Bereiches (0...5)");
        EXPECT_EQ(m.icon, ddc::MsgIcon::Warning);
        EXPECT_EQ(m.buttons, ddc::MsgButton::Retry);
    }
    EXPECT_EQ(focused, (std::vector<QString>{"ediInInt1", "ediInInt1", "ediInInt1"}));
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "EA  ;3", "ENDE;0.1", "STOP", ""}));

    // A value beyond the 48-bit real: the error box, the dialog stays, nothing goes in.
    dlg.clear();
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        // The largest 48-bit real is about 1.7E38, so 1E39 can be typed but not stored.
        type("1E39");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    press(cmd::P);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Gleitkommaüberlauf");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    // Five entries are the four of the small program plus the EA line from before, so the
    // overflowing value added nothing.
    EXPECT_EQ(lines(e).size(), 5);
}

TEST_F(Palette, SymbolsAreKnownFromTheCurrentTextAndItsIncludes)
{
    put("werte.ddt", "DISI;Aussen;1\r\n");
    TEditForm* e = open(put("Main.ddt", "EING;Temperatur;20\r\n#I;WERTE.DDT\r\nENDE;0.1\r\nSTOP\r\n"));
    // A symbol typed after the file was opened.
    e->placeCaret(2, 0);
    QTest::keyClicks(e->memo(), "AUSG;neux;0");
    QTest::keyClick(e->memo(), Qt::Key_Return);
    palette->open();

    // A known symbol needs no initial value, so the dialog must close on the first OK. If it
    // stayed open, the symbol was not found in the text or its includes.
    auto enter = [&](const QString& symbol) {
        onModal<TfrmInDialog>([&](TfrmInDialog* d) {
            EXPECT_EQ(d->windowTitle(), " Eingabe indirekt (EING) ");
            type(symbol);
            QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible()) << symbol.toStdString();
        });
        press(cmd::EING);
    };
    enter("neux");   // typed after opening
    // Temperatur is recognised by its first four characters, and the line gets the symbol as
    // typed, in capitals: EING;TEMP.
    enter("temp");   // four characters of a longer name
    enter("auss");   // defined in an include
    EXPECT_EQ(lines(e).mid(3, 3), (QStringList{"EING;NEUX", "EING;TEMP", "EING;AUSS"}));
    EXPECT_TRUE(dlg.messages.empty());

    // A new symbol: in the same showing the dialog asks for the initial value.
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        type("frei");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
        // A failing ASSERT leaves just this action, not the test. The delayed reject in onModal
        // then closes the dialog so that the click can return.
        ASSERT_TRUE(d->isVisible());
        EXPECT_TRUE(d->secondStage());
        // The symbol is settled at this stage and its field locked; what is typed next goes to the
        // initial value, which has the focus.
        EXPECT_FALSE(child<QLineEdit>(d, "edtInR1S2")->isEnabled());
        EXPECT_TRUE(child<QLabel>(d, "lblNichtExistent")->isVisible());
        EXPECT_EQ(child<QLabel>(d, "lblInR1S2_2")->text(), "Anfangswert: ");
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "edrInR1S2");
        type("0.5");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    press(cmd::EING);
    // Index 6 follows the three entries at 3 to 5. Unlike those, a new symbol carries its initial
    // value as a third field.
    EXPECT_EQ(lines(e)[6], "EING;FREI;0.5");
    EXPECT_EQ(e->Analyse("FREI"), 1);

    // A symbol that does not begin with a letter.
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        // The leading digit is refused with a message before the second stage is reached, and the
        // focus returns to the symbol field.
        type("1x");
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "edtInR1S2");
        d->reject();
    });
    press(cmd::EING);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Eingabesymbol:  muß mit Buchsaben beginnen. Bitte korrigiern.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Question);
}

TEST_F(Palette, PagesWithListsGroupsAndSpinFields)
{
    TEditForm* e = program();
    palette->open();
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        // OK without a choice brings a message and leaves the dialog open with the focus on the
        // list, so the choice can follow in the same showing.
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);   // no choice yet
        auto* list = child<QComboBox>(d, "cboBedTrans1");
        EXPECT_EQ(QApplication::focusWidget(), list);
        list->setCurrentIndex(4);   // END
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
    });
    press(cmd::CondB);
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);   // no function marked
        auto* arctan = child<QRadioButton>(d, "rbnMFKT8");
        // Aimed at the round mark near the left edge. A click in the middle of the widget, the
        // default, could miss a short label and mark nothing.
        QTest::mouseClick(arctan, Qt::LeftButton, {}, QPoint(6, arctan->height() / 2));
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
    });
    press(cmd::MFKT);
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        type("12");
        auto* bit = child<ddc::TSpinEditNew>(d, "senInIntB");
        bit->setFocus();
        bit->selectAll();
        type("20");
        // Enter does not take the focus out of the field, so the limit has to be applied by OK
        // itself. The 20 is cut to 16 with a message, and the dialog stays open until the second
        // OK accepts 16.
        QTest::keyClick(bit, Qt::Key_Return);   // OK by Enter: the bit position's limits still apply
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(bit->value(), 16);
        QTest::mouseClick(d->bbnOKBtn(), Qt::LeftButton);
    });
    press(cmd::SP);
    ASSERT_EQ(dlg.texts(), (QStringList{"Bitte ein Kommando wählen.", "Bitte eine Funktion auswählen!",
                                        ddc::TSpinEditNew::kAboveMaximumText}));
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::Retry);
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "#B;END", "MFKT;8", "SP ;12;16", "ENDE;0.1", "STOP", ""}));
}

TEST_F(Palette, HelpOfACommand)
{
    program();
    palette->open();
    onModal<TfrmInDialog>([&](TfrmInDialog* d) {
        // The F1 key and the help button must lead to the same request, so two equal entries are
        // expected.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTest::mouseClick(d->bbnHelpBtn(), Qt::LeftButton);
        d->reject();
    });
    press(cmd::FEHA);
    ASSERT_EQ(help.requests.size(), 2u);
    for (const ddc::HelpRequest& r : help.requests) {
        EXPECT_EQ(r.command, ddc::HelpCommand::Context);
        EXPECT_EQ(r.context, 114);
    }
}

// --- Table dialogs -----------------------------------------------------------------------------

TEST_F(Palette, NPointDialog)
{
    TEditForm* e = program();
    palette->open();
    onModal<TInPVNForm>([&](TInPVNForm* d) {
        EXPECT_EQ(d->windowTitle(), "N-Punkt-Glied [PVN]");
        EXPECT_EQ(QApplication::focusWidget(), d->senSchaltpkte());
        type("60");
        QTableWidget* grid = d->sgrSchaltpkte();
        // The limit takes effect when the focus leaves the count field: 60 becomes 50 and the
        // first message is recorded.
        grid->setFocus();   // leaving the count: limited to 50 switch points
        EXPECT_EQ(d->senSchaltpkte()->value(), 50);
        d->senSchaltpkte()->setFocus();
        d->senSchaltpkte()->selectAll();
        QTest::keyClicks(d->senSchaltpkte(), "3");
        grid->setFocus();   // entering the grid builds its rows
        // Three switch points need five rows: the heading, one row per point and a last one for
        // the range above the third.
        ASSERT_EQ(grid->rowCount(), 5);
        EXPECT_EQ(d->cell(0, 1), "Schaltwert");
        EXPECT_EQ(d->cell(1, 0), "  1 = ");
        EXPECT_EQ(d->cell(4, 0), " >3 = ");
        // The range above the last point has an amplitude but no switch value, so that cell cannot
        // be edited. Three switch values thus go with four amplitudes.
        EXPECT_EQ(grid->item(4, 1)->flags(), Qt::NoItemFlags);
        const char* switches[] = {"1", "2", "2"};
        const char* amplitudes[] = {"0", "10", "20", "30"};
        for (int r = 1; r <= 3; ++r)
            typeCell(grid, r, 1, switches[r - 1]);
        for (int r = 1; r <= 4; ++r)
            typeCell(grid, r, 2, amplitudes[r - 1]);
        // Equal neighbours count as not rising, so 1, 2, 2 is refused with the second message; 1,
        // 2, 3 passes after the correction.
        ASSERT_FALSE(d->OKBtnClick());   // 2, 2 does not rise
        typeCell(grid, 3, 1, "3");
        EXPECT_TRUE(d->OKBtnClick());
    });
    press(cmd::PVN);
    ASSERT_EQ(dlg.texts(), (QStringList{ddc::TSpinEditNew::kAboveMaximumText,
                                        "Bitte geben sie die Schaltwerte in aufsteigender Reihenfolge, d.h. vom kleinsten beginnend, an!"}));
    EXPECT_EQ(dlg.messages[1].buttons, ddc::MsgButton::Retry);
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "PVN ;3", "    ;1;2;3", "    ;0;10;20;30", "ENDE;0.1", "STOP", ""}));
}

TEST_F(Palette, TransferFunctionDialogs)
{
    TEditForm* e = program();
    palette->open();
    onModal<TInGkForm>([&](TInGkForm* d) {
        EXPECT_EQ(d->windowTitle(), "Eingabe G(p) [Koeffizientenform]");
        EXPECT_FALSE(d->okButton()->isEnabled());
        EXPECT_FALSE(d->sgrZahlerKoeff()->isVisible());
        // The denominator order starts at 1, and G(p) wants it greater than the numerator order.
        // Hence 1 over 1 is refused and 0 over 1 gets past this check to the sample time.
        d->sedOrdZaehler()->setValue(1);
        QTest::mouseClick(d->btnKoeff(), Qt::LeftButton);   // m = 1, n = 1
        EXPECT_EQ(QApplication::focusWidget(), d->sedOrdZaehler());
        d->sedOrdZaehler()->setValue(0);
        QTest::mouseClick(d->btnKoeff(), Qt::LeftButton);   // sample time 0
        EXPECT_EQ(QApplication::focusWidget(), d->edrTastzeit());
        d->edrTastzeit()->selectAll();
        type("0.1");
        QTest::mouseClick(d->btnKoeff(), Qt::LeftButton);
        ASSERT_TRUE(d->sgrZahlerKoeff()->isVisible());
        // Once the coefficient grids are shown, order field and button are locked, so the number
        // of rows cannot drift from the orders entered.
        EXPECT_FALSE(d->sedOrdNenner()->isEnabled());
        EXPECT_FALSE(d->btnKoeff()->isEnabled());
        EXPECT_TRUE(d->okButton()->isEnabled());
        // Order 1 has two coefficients, a0 and a1. These grids have no heading row, so row 0 is
        // already a0.
        EXPECT_EQ(d->sgrNennerkoeff()->rowCount(), 2);
        EXPECT_EQ(d->sgrNennerkoeff()->item(1, 0)->text(), "a1 = ");
        typeCell(d->sgrZahlerKoeff(), 0, 1, "2");
        typeCell(d->sgrNennerkoeff(), 0, 1, "1");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);   // a1 empty
        EXPECT_TRUE(d->isVisible());
        typeCell(d->sgrNennerkoeff(), 1, 1, "5");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    press(cmd::GP);
    ASSERT_EQ(dlg.texts(), (QStringList{"Nenner-Ordnung muß Größer sein als Zähler-Ordnung. Bitte Korrigieren.",
                                        "Tastzeit ta darf nicht Null oder kleiner Null sein. Bitte Korrigieren.",
                                        "Einer der eingegebenen Werte ist ungültig!"}));
    EXPECT_EQ(dlg.messages[2].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(dlg.messages[2].buttons, ddc::MsgButton::Abort);
    // The first line holds the orders, then follow sample time, numerator and denominator, each on
    // a continuation line that begins with four blanks.
    EXPECT_EQ(lines(e), (QStringList{"EIDA;1", "GP  ;0;1", "    ;0.1", "    ;2", "    ;1;5", "ENDE;0.1", "STOP", ""}));

    // G(z): no order check, no sample time; the denominator from p1.
    dlg.clear();
    onModal<TInGkForm>([&](TInGkForm* d) {
        EXPECT_FALSE(d->edrTastzeit()->isVisible());
        d->sedOrdZaehler()->setValue(2);
        d->sedOrdNenner()->setValue(2);
        QTest::mouseClick(d->btnKoeff(), Qt::LeftButton);
        // Order 2 gives two denominator rows, p1 and p2, but three numerator rows, q0 to q2, since
        // p0 is not asked for.
        ASSERT_EQ(d->sgrNennerkoeff()->rowCount(), 2);
        EXPECT_EQ(d->sgrNennerkoeff()->item(0, 0)->text(), "p1 = ");
        EXPECT_EQ(d->sgrZahlerKoeff()->item(2, 0)->text(), "q2 = ");
        const char* q[] = {"1", "0", "3"};
        for (int r = 0; r < 3; ++r)
            typeCell(d->sgrZahlerKoeff(), r, 1, q[r]);
        typeCell(d->sgrNennerkoeff(), 0, 1, "0");
        typeCell(d->sgrNennerkoeff(), 1, 1, "0.25");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    press(cmd::GZ);
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(lines(e).mid(5, 3), (QStringList{"GZ  ;2;2", "    ;1;0;3", "    ;0;0.25"}));
}

// --- The palette in the main window --------------------------------------------------------------

TEST_F(Palette, OpenedWithAnOpenedEditorAndClosedWithTheLast)
{
    const QString src = put("Main.ddt", "STOP\r\n");
    // The queued path answers the file dialog that the open handler brings up.
    dlg.files.push_back(src);
    w->runHandler("Edit1Click");   // "ShowDialogeditor" is on
    ASSERT_NE(pal(), nullptr);
    EXPECT_EQ(pal()->parentWidget(), w->pnlDlgEdit());
    EXPECT_TRUE(w->pnlDlgEdit()->isVisible());
    TEditForm* e = host->activeEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->action("Dialogeditor")->isChecked());

    // Another kind of child window: the buttons wait for an editor.
    QMdiSubWindow* other = w->mdiArea()->addSubWindow(new QWidget);
    other->show();
    w->mdiArea()->setActiveSubWindow(other);
    EXPECT_FALSE(pal()->button(1)->isEnabled());
    w->mdiArea()->setActiveSubWindow(e->subWindow());
    EXPECT_TRUE(pal()->button(1)->isEnabled());
    // Removed here so that the editor is the last child window when it is closed at the end.
    delete other;

    // The toggle closes and opens it.
    e->action("Dialogeditor")->trigger();
    EXPECT_EQ(pal(), nullptr);
    EXPECT_FALSE(w->state().Dialogeditor);
    EXPECT_FALSE(w->pnlDlgEdit()->isVisible());
    EXPECT_TRUE(e->action("tbnDialogeditor")->isEnabled());
    e->action("Dialogeditor")->trigger();
    ASSERT_NE(pal(), nullptr);

    // Hidden while another window takes the main window, shown again with an editor.
    palette->hide();
    // Hiding keeps the form, so the pointer is still valid; closing, as above, makes it null.
    EXPECT_FALSE(pal()->isVisible());
    palette->show();
    EXPECT_TRUE(pal()->isVisible());
    EXPECT_TRUE(w->pnlDlgEdit()->isVisible());

    e->subWindow()->close();
    // The palette closes as a result of the editor's window going away, so pending events and
    // deletions are run before the check.
    settle();
    EXPECT_EQ(pal(), nullptr);
    EXPECT_FALSE(w->state().Dialogeditor);
}

TEST_F(Palette, TheSystemMenuAreaCloses)
{
    program();
    palette->open();
    QTest::mouseClick(pal()->lblSysMenu(), Qt::LeftButton, {}, QPoint(5, 5));
    auto* menu = pal()->findChild<QMenu*>("SystemMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Schließen");
    menu->actions()[0]->trigger();
    EXPECT_EQ(pal(), nullptr);
    // Clears away the closed form before a new one is opened, so the double click meets a fresh
    // palette.
    settle();
    palette->open();
    QTest::mouseDClick(pal()->lblSysMenu(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pal(), nullptr);
}

namespace {

/// Drags the palette by its title strip so that the strip's point `grab` ends at `to` (screen).
void dragTitle(TfrmDlgEdit* p, QPoint grab, QPoint to)
{
    // The events are sent straight to the strip with chosen screen positions, so the real mouse
    // pointer plays no part. The local position stays at the grabbed point, as it does when a
    // window follows the mouse.
    QLabel* strip = p->lblTitleBar();
    const QPoint start = strip->mapToGlobal(grab);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(grab), QPointF(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &down);
    // A stop halfway makes the drag pass through an intermediate place instead of jumping. In a
    // move event no button is the cause, but the left one is reported as held.
    QMouseEvent half(QEvent::MouseMove, QPointF(grab), QPointF((start + to) / 2), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &half);
    QMouseEvent end(QEvent::MouseMove, QPointF(grab), QPointF(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &end);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(grab), QPointF(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(strip, &up);
}

} // namespace

TEST_F(Palette, PlacesAndSizesAtEachPositionAndAfterDrags)
{
    program();
    const struct {
        TDlgEditPos pos;
        bool docked;
    } positions[] = {{dpLeft, true}, {dpRight, true}, {dpNone, false}, {dpTop, true}, {dpBottom, true}};
    for (const auto& c : positions) {
        // Set while the palette is closed, because the place is taken from the state on opening.
        w->state().DlgEditPos = c.pos;
        palette->open();
        TfrmDlgEdit* p = pal();
        ASSERT_NE(p, nullptr);
        const PaletteFrame f = p->frame();
        const QRect r = p->screenGeometry();
        EXPECT_EQ(p->FDlgEditPos(), c.pos);
        EXPECT_EQ(p->parentWidget() == w->pnlDlgEdit(), c.docked) << int(c.pos);
        EXPECT_EQ(w->pnlDlgEdit()->isVisible(), c.docked) << int(c.pos);
        switch (c.pos) {
        case dpLeft:
        case dpRight:
            // 2 columns of buttons over the main window's free height.
            EXPECT_EQ(r.width(), 84);
            EXPECT_EQ(r.height(), f.freeHeight());
            EXPECT_EQ(r.top(), f.origin.y() + f.reserved);
            EXPECT_EQ(r.left(), c.pos == dpLeft ? f.origin.x() : f.origin.x() + f.clientWidth - 84);
            // With two columns, 50 buttons make 25 rows. The last button is in the second column,
            // at x 42, and in row index 24, at y 24 * 20 + 11 = 491.
            EXPECT_EQ(p->button(50)->geometry(), QRect(42, 24 * 20 + 11, 42, 20));
            break;
        case dpNone:
            EXPECT_EQ(r.size(), QSize(134, 362));
            EXPECT_TRUE(p->isWindow());
            EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
            break;
        case dpTop:
        case dpBottom: {
            // As many columns as 42 pixels fit, the rows that 50 buttons need.
            const int columns = f.clientWidth / 42;
            // Rounded up so that a part row counts: a client width of 1000 gives 23 columns, and
            // 50 buttons then need 3 rows.
            const int rows = 50 / columns + (50 % columns ? 1 : 0);
            EXPECT_EQ(p->maxSpalten(), columns);
            EXPECT_EQ(r.size(), QSize(f.clientWidth, rows * 20 + 10));
            EXPECT_EQ(r.top(), c.pos == dpTop ? f.origin.y() + f.reserved : f.statusTop() - r.height());
            break;
        }
        }
        palette->close();
        settle();
    }

    // Dragged off the screen's left edge: docked left, (free height - 10) div 20 rows.
    w->state().DlgEditPos = dpNone;
    palette->open();
    TfrmDlgEdit* p = pal();
    const PaletteFrame f = p->frame();
    dragTitle(p, QPoint(60, 5), QPoint(10, 300));   // the palette's left edge at -40
    EXPECT_EQ(p->FDlgEditPos(), dpLeft);
    EXPECT_EQ(p->parentWidget(), w->pnlDlgEdit());
    // A free height of 600 would give 590 / 20 = 29 rows and so 2 columns. The width after a drag
    // is 3 pixels more than the plain column width expected on opening.
    const int rows = (f.freeHeight() - 10) / 20;
    const int columns = 50 / rows + (50 % rows ? 1 : 0);
    EXPECT_EQ(p->maxZeilen(), rows);
    EXPECT_EQ(p->maxSpalten(), columns);
    EXPECT_EQ(p->screenGeometry(), QRect(f.origin.x(), f.origin.y() + f.reserved, columns * 42 + 3, f.freeHeight()));

    // From there into the middle of the main window: floating, 3 columns of 17 rows.
    const QPoint middle = f.origin + QPoint(400, 300);
    dragTitle(p, QPoint(40, 5), middle);
    EXPECT_EQ(p->FDlgEditPos(), dpNone);
    EXPECT_TRUE(p->isWindow());
    EXPECT_FALSE(w->pnlDlgEdit()->isVisible());
    // The grabbed point ends in the middle, so the top left corner lies at that point less the
    // grab offset. The size is 3 * 42 + 12 by 17 * 20 + 22.
    EXPECT_EQ(p->screenGeometry(), QRect(middle - QPoint(40, 5), QSize(138, 362)));
    // Three to a row, button 4 begins the second row: 11 + 20 = 31.
    EXPECT_EQ(p->button(4)->geometry(), QRect(1, 31, 42, 20));

    // Sized at its bottom right corner: whole columns and rows.
    {
        // Two pixels inside the edge, so the press falls on the form's own border and starts
        // sizing instead of hitting a button.
        const QPoint corner(p->width() - 2, p->height() - 2);
        const QPoint from = p->mapToGlobal(corner);
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(corner), QPointF(from), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(p, &down);
        QMouseEvent move(QEvent::MouseMove, QPointF(corner), QPointF(from + QPoint(130, -150)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(p, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(corner), QPointF(from + QPoint(130, -150)), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(p, &up);
        // 268 wide: (268 - 8) div 42 = 6 columns, 9 rows.
        EXPECT_EQ(p->maxSpalten(), 6);
        // The drag asks for 268 by 212. Both are cut to whole buttons, which leaves 264 by 202.
        EXPECT_EQ(p->size(), QSize(6 * 42 + 12, 9 * 20 + 10 + 12));
    }

    // Up into the tool-bar band: docked at the top; down to the status bar: at the bottom.
    dragTitle(p, QPoint(40, 5), QPoint(f.origin.x() + 300, f.origin.y() + 2));
    EXPECT_EQ(p->FDlgEditPos(), dpTop);
    EXPECT_EQ(p->screenGeometry().top(), f.origin.y() + f.reserved);
    // After a drag, 8 pixels are taken off the width before it is divided into columns, and the
    // height is 3 more than on opening: 73 instead of 70 for three rows.
    const int topColumns = (f.clientWidth - 8) / 42;
    EXPECT_EQ(p->maxSpalten(), topColumns);
    EXPECT_EQ(p->height(), (50 / topColumns + (50 % topColumns ? 1 : 0)) * 20 + 13);
    // Floated again first, so that docking at the bottom starts from a free palette. The strip is
    // wide while docked at the top, which allows a grab at x 300.
    dragTitle(p, QPoint(300, 5), middle);
    EXPECT_EQ(p->FDlgEditPos(), dpNone);
    dragTitle(p, QPoint(40, 5), QPoint(f.origin.x() + 300, f.statusTop() - 10));
    EXPECT_EQ(p->FDlgEditPos(), dpBottom);
    // QRect::bottom() is the last row inside the rectangle, so one is added to compare it with the
    // first row of the status bar.
    EXPECT_EQ(p->screenGeometry().bottom() + 1, f.statusTop());
    EXPECT_EQ(w->pnlDlgEdit()->geometry().bottom(), w->dlgEditArea().bottom());
}
