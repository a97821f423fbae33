// The formula editor window in the main window on the offscreen platform, driven as a user
// would: the curve window's "Form&eleditor", clicks on curves and buttons, the value edit, the
// stored formulas over a closing and reopening of the window.

#include "qvxview/analysis/storedformulas.h"
#include "qvxview/analysis/ui/tformeleditor.h"
#include "qvxview/curves/picturesettings.h"

#include "tests/curves/qvxview_gui_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;

namespace {

using C = EditorControl;

// Starts each test with a main window, the installed editor and one loaded picture of 1200
// samples, and offers helpers that act through mouse and events, so that the tests pass through
// the real widgets.
struct EditorGui : GuiFixture {
    // Gives access to the one editor window; its window() is null while no editor is open.
    FormulaEditorWindows* editors = nullptr;
    Tgraf* g = nullptr;

    void SetUp() override
    {
        start();
        editors = installFormulaEditor(*main);
        main->settings().BinarySelection = false;
        // TEMP is the sample number / 10, DRUCK a constant 4, FLUSS the sample number.
        load(data.write("PROBE.B1", pictureText(1200,
                                                [](int i) {
                                                    // Sample 10, for example, becomes the line "1.0 4
                                                    // 10". The results expected in the tests are worked
                                                    // out from these values.
                                                    return QByteArray::number(i / 10.0, 'f', 1) + " 4 " + QByteArray::number(i);
                                                },
                                                "TEMP DRUCK FLUSS \r\n")));
        g = window(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use g
        // without checking it again.
        ASSERT_NE(g, nullptr);
    }

    // Opens the editor through the handler of a curve window, the first picture's unless another
    // is given. The second round of event handling also delivers events posted during the first.
    TFormeleditor* open(Tgraf* from = nullptr)
    {
        (from ? from : g)->runHandler(QStringLiteral("Formeleditor1"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return editors->window();
    }
    void clickLine(TFormeleditor* e, const QString& text)
    {
        QListWidget* list = e->kurvenliste();
        // Only the exact text counts, and among equal entries the last one is clicked. The item
        // rectangles are relative to the viewport, so the click is sent there and not to the list
        // itself.
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.last()).center());
        QCoreApplication::processEvents();
    }
    void click(TFormeleditor* e, C c)
    {
        QAbstractButton* b = e->button(c);
        // A click on a disabled button would have no effect and show up only later as a wrong
        // formula; this names the button at once. The assertion leaves this helper, not the
        // calling test.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The editor comes back to the front, as a click on it would bring it.
    void activate(TFormeleditor* e)
    {
        main->mdiArea()->setActiveSubWindow(e->subWindow());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // A text that is no number reads as 0, so comparisons between readouts need a check that they
    // are not all 0.
    double readout(int curve) const { return g->valueLabel(curve)->text().trimmed().toDouble(); }
};

// Checks the fresh window: a single instance, its size and place, its menus and the controls
// offered for an empty formula.
TEST_F(EditorGui, OneWindowLaidOutAsTheForm)
{
    TFormeleditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(open(), e) << "at most one editor";
    QMdiSubWindow* sub = e->subWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->size(), QSize(488, 290));
    EXPECT_EQ(sub->windowTitle(), "Formeleditor für Dateilänge von 1200 Werten");
    const QWidget* client = main->mdiArea()->viewport();
    // The window is placed 500 pixels from the right and 350 from the bottom edge, and at 0 when
    // the main window is too small for that.
    EXPECT_EQ(sub->pos(), QPoint(std::max(0, client->width() - 500), std::max(0, client->height() - 350)));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint) << "no border icons";
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub);
    // Its menus stand in the menu bar in place of "&Datei".
    QStringList bar;
    for (QAction* a : main->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Datei", "Reset", "&Fenster", "&Optionen", "Hilfe"}));
    EXPECT_FALSE(e->item("NchstesBild1")->isEnabled()) << "one picture open";

    EXPECT_EQ(e->kurvenliste()->width(), 97);
    QStringList names;
    for (int i = 0; i < e->kurvenliste()->count(); ++i)
        names << e->kurvenliste()->item(i)->text();
    EXPECT_EQ(names, (QStringList{"TEMP", "DRUCK", "FLUSS"}));
    EXPECT_EQ(e->button(C::multbtn)->text(), "x");
    EXPECT_EQ(e->button(C::execbtn)->text(), "Execute");
    EXPECT_TRUE(e->gleichungedit()->isReadOnly());
    EXPECT_EQ(e->gleichungedit()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(e->werteingabeedit()->isEnabled());
    EXPECT_FALSE(e->zwergbox()->isVisibleTo(e));
    EXPECT_TRUE(e->button(C::konstbtn)->isEnabled());
    EXPECT_TRUE(e->button(C::klammeraufbtn)->isEnabled());
    EXPECT_FALSE(e->button(C::plusbtn)->isEnabled());
    // Every control lies inside the client area.
    for (QWidget* w : e->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(e))
            EXPECT_TRUE(QRect(0, 0, 480, 260).contains(w->geometry())) << w->objectName().toStdString();

    // F1 in mode "konst" opens topic 903.
    click(e, C::konstbtn);
    EXPECT_TRUE(e->werteingabeedit()->hasFocus() || e->werteingabeedit()->isEnabled());
    QTest::keyClick(e, Qt::Key_F1);
    // The request must exist before the last one is read.
    ASSERT_FALSE(help.requests.empty());
    EXPECT_EQ(help.requests.back().context, 903);
}

// Takes one formula through its whole life: built by clicks, executed, stored, and after the
// window was closed loaded from the file and executed again with the same result.
TEST_F(EditorGui, BuildExecuteSaveAndRunAgain)
{
    g->GetWert1Click();
    QCoreApplication::processEvents();
    TFormeleditor* e = open();
    ASSERT_NE(e, nullptr);
    clickLine(e, "TEMP");
    EXPECT_EQ(e->gleichungedit()->text(), "TEMP ");
    click(e, C::plusbtn);
    click(e, C::konstbtn);
    QTest::keyClicks(e->werteingabeedit(), "2,5");
    EXPECT_EQ(e->werteingabeedit()->text(), "2.5") << "a comma becomes a point";
    QTest::keyClick(e->werteingabeedit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    click(e, C::multbtn);
    clickLine(e, "DRUCK");
    EXPECT_EQ(e->gleichungedit()->text(), "TEMP + 2.5 * DRUCK ");
    click(e, C::ergebnisbtn);
    EXPECT_EQ(e->hinweislbl()->text(), "Kurve auswählen.");
    clickLine(e, "ERG1");
    EXPECT_EQ(e->gleichungedit()->text(), "TEMP + 2.5 * DRUCK = ERG1");
    EXPECT_EQ(e->hinweislbl()->text(), "Ergebnis berechnen.");
    click(e, C::execbtn);

    // The new curve is in the curve window, its name above the plot and its value in the readout.
    const PictureSlot& s = main->store().slot(1);
    ASSERT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "ERG1");
    // The data hold thousandths. Sample 10 gives 1.0 + 2.5 * 4 = 11.0, hence 11000; working from
    // left to right would give 14000, so this also proves that the product comes first. Sample
    // 1200 gives 120 + 10 = 130.
    EXPECT_EQ(s.ShownData->at(10, 4), 11000);
    EXPECT_EQ(s.ShownData->at(1200, 4), 130000);
    EXPECT_EQ(g->nameLabel(4)->text(), "ERG1");
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), g->subWindow()) << "the curve window shows the result";
    EXPECT_NEAR(readout(4), readout(1) + 2.5 * readout(2), 0.0015);
    // The comparison above would also hold if the three readouts were 0; this rules that out.
    EXPECT_GT(readout(4), 10.0);

    // Save, close, open again, Load, Execute.
    activate(e);
    clickLine(e, "ERG1");
    click(e, C::storebtn);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
    const auto stored = readFormulaFile(data.file("PROBE.jyr"));
    EXPECT_EQ(stored[0].Text, "TEMP + 2.5 * DRUCK = ERG1");
    click(e, C::closebtn);
    // processEvents leaves deferred deletions in the queue, so they are delivered here before the
    // window is expected to be gone. From now on e must not be used until it is set again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editors->window(), nullptr);

    // "Reset" of the curve window drops the computed curve.
    g->runHandler("Reset1");
    // Back to three curves, so a count of 4 further down can only come from the second execution.
    ASSERT_EQ(s.CurveCount, 3);
    e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gleichungedit()->text(), "");
    click(e, C::loadbtn);
    // In load mode the list grows from 97 to 423 pixels for the formula texts, and the Execute
    // button serves as "Exit".
    EXPECT_EQ(e->kurvenliste()->width(), 423);
    EXPECT_EQ(e->button(C::execbtn)->text(), "Exit");
    EXPECT_EQ(e->hinweislbl()->text(), "Verfügbare Formeln :");
    QTest::keyClick(e, Qt::Key_F1);
    EXPECT_EQ(help.requests.back().context, 906);
    clickLine(e, "TEMP + 2.5 * DRUCK = ERG1");
    // The result name is not taken over from the stored text: the formula ends at the equals sign,
    // and after "Exit" the target has to be chosen again, with ERG1 offered as a fourth entry.
    EXPECT_EQ(e->gleichungedit()->text(), "TEMP + 2.5 * DRUCK = ");
    click(e, C::execbtn);
    EXPECT_EQ(e->button(C::execbtn)->text(), "Execute");
    EXPECT_EQ(e->hinweislbl()->text(), "Kurve auswählen.");
    EXPECT_EQ(e->kurvenliste()->count(), 4);
    clickLine(e, "ERG1");
    click(e, C::execbtn);
    ASSERT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.ShownData->at(10, 4), 11000);
    EXPECT_EQ(g->nameLabel(4)->text(), "ERG1");
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();

    // The editor's "Reset" runs the curve window's and comes back.
    activate(e);
    // The reset drops the computed curve but leaves the editor open and in front.
    e->item("Reset1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.CurveCount, 3);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), e->subWindow());
}

// Switches the editor from the second picture to the first and applies one operation to three
// curves there; the second picture serves as the control that must not change.
TEST_F(EditorGui, AnotherPictureAndAGroupOperation)
{
    // "Nächstes Bild" counts the second picture into the open windows.
    dlg.files.push_back(data.write("ZWEI.B2", pictureText(1200, [](int i) { return QByteArray::number(i % 7) + " 1"; }, "P Q \r\n")));
    g->runHandler("NchstesBild1");
    QCoreApplication::processEvents();
    Tgraf* g2 = window(2);
    ASSERT_NE(g2, nullptr);
    // Opened from the second curve window, so the formula first aims at slot 2.
    TFormeleditor* e = open(g2);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->item("NchstesBild1")->isEnabled());
    EXPECT_EQ(e->model().state().FormulaTargetSlot, 2);
    e->item("NchstesBild1")->trigger();
    QCoreApplication::processEvents();
    clickLine(e, "PROBE.B1");
    EXPECT_EQ(e->gleichungedit()->text(), "PROBE.B1");
    click(e, C::execbtn);
    EXPECT_EQ(e->model().state().FormulaTargetSlot, 1);

    // Several curves selected with the mouse, dragged over: each becomes itself x 2.
    QListWidget* list = e->kurvenliste();
    const QPoint first = list->visualItemRect(list->item(0)).center();
    const QPoint last = list->visualItemRect(list->item(2)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    // The drag goes through the middle line before it reaches the last one, so the list sees a
    // movement with the button held and not just a press and a release.
    QTest::mouseMove(list->viewport(), (first + last) / 2);
    QTest::mouseMove(list->viewport(), last);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, last);
    QCoreApplication::processEvents();
    EXPECT_EQ(e->gleichungedit()->text(), "{TEMP;DRUCK;FLUSS} ");
    click(e, C::multbtn);
    click(e, C::konstbtn);
    QTest::keyClicks(e->werteingabeedit(), "2");
    QTest::keyClick(e->werteingabeedit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    click(e, C::ergebnisbtn);
    EXPECT_EQ(e->gleichungedit()->text(), "{TEMP;DRUCK;FLUSS} * 2 = {TEMP;DRUCK;FLUSS}");
    click(e, C::execbtn);
    const PictureSlot& s = main->store().slot(1);
    // The results replace the curves themselves: at sample 10 TEMP 1.0, DRUCK 4 and FLUSS 10 are
    // doubled, in thousandths 2000, 8000 and 20000.
    EXPECT_EQ(s.ShownData->at(10, 1), 2000);
    EXPECT_EQ(s.ShownData->at(10, 2), 8000);
    EXPECT_EQ(s.ShownData->at(10, 3), 20000);
    // P at sample 10 is 10 % 7 = 3, still 3000.
    EXPECT_EQ(main->store().slot(2).ShownData->at(10, 1), 3000) << "the other picture stays";
}

} // namespace
