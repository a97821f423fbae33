// Qvxview's main window and curve windows on the offscreen platform: loading, the window picture
// pixel by pixel, the cursor line by keys and mouse, the settings round trip and the dialogs.
#include "common/fileio.h"
#include "common/help.h"
#include "common/records.h"
#include "common/ui/tspineditnew.h"
#include "common/varsetrecord.h"
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tabtastdlg.h"
#include "qvxview/curves/ui/tdlgoptionen.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tkurvauswdlg.h"
#include "qvxview/curves/ui/tmainform.h"

#include "tests/curves/qvxview_gui_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

// The 3000 samples are cut at 1200 per window, giving 1200 + 1200 + 600 in slots 1 to 3. The test
// follows the slots from loading through closing to reuse, and the menus that depend on how many
// curve windows are open.
TEST_F(GuiFixture, AThreeThousandLinePictureOpensThreeCurveWindows)
{
    start();
    const QString file = data.write("PROBE.B1", pictureText(3000, [](int i) {
        return QByteArray::number(i % 100) + " " + QByteArray::number(-(i % 50)) + " 1.5";
    }));
    // With no curve window open there is nothing to arrange, so the item starts disabled. Checking
    // it before the load shows that the later enabled state comes from the load.
    ASSERT_FALSE(main->item("Nebeneinander1")->isEnabled());
    load(file);
    ASSERT_EQ(main->curveWindows().size(), 3);
    const int samples[] = {1200, 1200, 600};
    for (int n = 1; n <= 3; ++n) {
        Tgraf* g = window(n);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(main->store().slot(n).SampleCount, samples[n - 1]);
        EXPECT_EQ(g->windowTitle(), file + "   *** " + QString::number(n) + ". Fenster ***");
        EXPECT_EQ(g->nameLabel(1)->text(), "A");
        // The header line "A B C" names three curves, so the fourth label has no curve and shows
        // the placeholder.
        EXPECT_EQ(g->nameLabel(4)->text(), "----");
        // 1:1 at the standard size.
        EXPECT_EQ(g->Image1()->size(), QSize(kGraphPictureWidth, kGraphPictureHeight));
    }
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_TRUE(main->item("Nebeneinander1")->isEnabled());
    EXPECT_TRUE(main->item("berlappend1")->isEnabled());
    EXPECT_TRUE(main->item("Symboleanordnen1")->isEnabled());
    // The active curve window's menus stand in the menu bar in place of "&Datei".
    const QList<QAction*> bar = main->menuBar()->actions();
    ASSERT_FALSE(bar.isEmpty());
    // Item names repeat between the main window and the curve windows: "Datei1" exists in both.
    // The first entry must be the curve window's action, and line by line below the main window's
    // own "Datei1" must be absent from the bar.
    EXPECT_EQ(bar.first(), main->activeCurveWindow()->item("Datei1"));
    EXPECT_EQ(bar.last(), main->item("Hilfe1"));
    EXPECT_TRUE(bar.contains(main->item("Fenster1")));
    EXPECT_FALSE(bar.contains(main->item("Datei1")));

    // Closing frees the slot; with one child left the arrangement items go off.
    window(2)->subWindow()->close();
    // Queued events are run before the store is examined, so that anything the close left waiting
    // has been done.
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->store().slot(2).InUse);
    EXPECT_FALSE(main->store().slot(2).ShownData);
    EXPECT_EQ(main->store().OpenWindowCount, 2);
    // Two windows are still open after slot 2 is freed, which is enough to arrange; the item goes
    // off with the next close.
    EXPECT_TRUE(main->item("Nebeneinander1")->isEnabled());
    window(3)->subWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->item("Nebeneinander1")->isEnabled());
    // The next load takes the freed slot 2.
    load(data.write("KURZ.B1", pictureText(5, [](int i) { return QByteArray::number(i) + " 0 0"; })));
    // Slots 2 and 3 are both free at this point, so this also shows that the lower one is taken
    // first.
    EXPECT_NE(window(2), nullptr);
    EXPECT_EQ(main->store().slot(2).SampleCount, 5);
}

// The picture is chosen so that rows and columns can be worked out by hand. Values are held times
// 1000 and divided by 160, so 16.0 is 16000 / 160 = 100 rows above the axis at row 245, that is
// row 145, and -16.0 is row 345. Two samples share a column: column x shows sample (x - 40) * 2 -
// 1.
TEST_F(GuiFixture, TickColumnsLabelsAndAStoredValueInTheWindowPicture)
{
    start();
    // The variable set has the picture's base name and lies beside it, which is how loading finds
    // it. The helper stores 245 + 40 = 285 in the record, and the slot gives back 245.
    writeVarSet(data.file("PROBE.Var"), 245, 160);
    // Even samples fall between the drawn columns. Curve 2 is therefore -16 in each drawn column,
    // although its even samples are 0. Curve 3 alternates: sample 1 is 0, sample 3 is 16, sample 5
    // is 0 again.
    const QString file = data.write("PROBE.B1", pictureText(1200, [](int i) {
        return QByteArray("16 ") + (i % 2 ? "-16" : "0") + (i % 4 < 2 ? " 0" : " 16");
    }));
    load(file);
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    const PictureSlot& s = main->store().slot(1);
    // The pixel positions below rest on these two values, so the test stops here if the variable
    // set was not applied.
    ASSERT_EQ(s.AbscissaPosition, 245);
    ASSERT_EQ(s.ValueDivisor, 160);
    const QImage pic = g->picture();
    ASSERT_EQ(pic.size(), QSize(kGraphPictureWidth, kGraphPictureHeight));

    // The sample axis: ticks at 140..540, four rows each, none after 540.
    for (const int col : {140, 240, 340, 440, 540}) {
        for (int y = 244; y <= 247; ++y)
            EXPECT_TRUE(dark(pic.pixel(col, y))) << col << "," << y;
        EXPECT_FALSE(dark(pic.pixel(col, 243))) << col;
    }
    for (int col = 541; col <= 640; ++col)
        EXPECT_FALSE(dark(pic.pixel(col, 247))) << col;
    // Labels 199 .. 999 below the axis, written where the ticks put them.
    const QRect label199(130, 249, 24, 13);
    EXPECT_GT(darkPixels(pic, label199), 10);
    EXPECT_EQ(darkPixels(pic, QRect(60, 249, 60, 13)), 0); // no label between the ticks
    EXPECT_GT(darkPixels(pic, QRect(514, 249, 100, 13)), 20); // "999" and the x-axis text

    // The value axis: column 40 from row 40 to 449, ticks and labels 32 .. -32.
    EXPECT_TRUE(dark(pic.pixel(40, 40)));
    EXPECT_TRUE(dark(pic.pixel(40, 449)));
    EXPECT_FALSE(dark(pic.pixel(40, 450)));
    // Ticks are 100 rows apart, and 100 rows * 160 / 1000 is 16.0. Row 45 is 200 rows above the
    // axis and so stands for 32, row 445 for -32.
    for (const int row : {45, 145, 245, 345, 445}) {
        EXPECT_TRUE(dark(pic.pixel(38, row))) << row;
        EXPECT_FALSE(dark(pic.pixel(37, row))) << row;
        EXPECT_GT(darkPixels(pic, QRect(0, row - 10, 37, 13)), 3) << row;
    }
    EXPECT_EQ(darkPixels(pic, QRect(0, 60, 37, 60)), 0);

    // Curve 1 holds 16.0 everywhere: row 145 in red; curve 2's odd samples -16.0: row 345.
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    // (Curve 3, drawn after them, stands on row 245 in the odd columns.)
    for (const int x : {41, 201, 639}) {
        EXPECT_EQ(pic.pixel(x, 145), red) << x;
        EXPECT_EQ(pic.pixel(x, 345), green) << x;
        EXPECT_NE(pic.pixel(x, 146), red) << x;
    }

    // "Fett": points two rows high and the value axis two columns wide.
    g->runHandler("Fett1");
    const QImage bold = g->picture();
    // Column 301 is odd, so curve 3 is on row 245 there and the second row of the thick point
    // keeps curve 1's red.
    EXPECT_EQ(bold.pixel(301, 146), red);
    EXPECT_TRUE(dark(bold.pixel(41, 100)));
    EXPECT_FALSE(g->item("Fett1")->isEnabled());
    EXPECT_TRUE(g->item("Einfach1")->isEnabled());
    g->runHandler("Einfach1");
    EXPECT_NE(g->picture().pixel(301, 146), red);
    EXPECT_FALSE(dark(g->picture().pixel(41, 100)));

    // Curve 3 jumps between rows 245 and 145 from one column to the next: points only on those
    // rows; joined, the segments fill the rows between (each leaving out its end pixel).
    const QRgb blue = qRgb(0, 0, 255);
    // Column 41 shows sample 1 with value 0, column 42 shows sample 3 with value 16. These two
    // points are the ends of the segment examined after joining.
    EXPECT_EQ(pic.pixel(41, 245), blue);
    EXPECT_EQ(pic.pixel(42, 145), blue);
    EXPECT_NE(pic.pixel(41, 220), blue);
    g->runHandler("Verbinden1");
    const QImage joined = g->picture();
    // The segment climbs 100 rows while moving one column, so it changes column about half way,
    // near row 195. Row 220 therefore lies in column 41 and row 170 in column 42.
    EXPECT_EQ(joined.pixel(41, 220), blue);
    EXPECT_EQ(joined.pixel(42, 170), blue);
    EXPECT_EQ(joined.pixel(300, 345), green);
    EXPECT_FALSE(g->item("Verbinden1")->isEnabled());
    EXPECT_TRUE(g->item("Verbindungaufheben1")->isEnabled());
    g->runHandler("Verbindungaufheben1");
    EXPECT_NE(g->picture().pixel(41, 220), blue);
}

// Resizing must change the display alone. The stored picture stays at its standard size, and the
// widget stretches it when painting.
TEST_F(GuiFixture, ResizingShowsThePictureScaledWithoutRedrawingIt)
{
    start();
    writeVarSet(data.file("PROBE.Var"), 245, 160);
    load(data.write("PROBE.B1", pictureText(1200, [](int) { return QByteArray("16 0 0"); })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    const QImage before = g->picture();
    // Redrawing the same curves would give the same pixels, so comparing images is not enough. The
    // number of texts on the canvas is kept as a second sign.
    const auto textsBefore = g->canvas().texts().size();
    g->subWindow()->resize(g->subWindow()->size() * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->Image1()->width(), g->width());
    EXPECT_GT(g->Image1()->width(), kGraphPictureWidth * 3 / 2);
    EXPECT_EQ(g->picture(), before);
    EXPECT_EQ(g->canvas().texts().size(), textsBefore);
    // The display is stretched: the curve's row 145 now shows near row 290.
    const QImage shown = g->Image1()->grab().toImage();
    const double sy = double(g->Image1()->height()) / kGraphPictureHeight;
    // Aims at the middle of the stretched row: with a factor of 2, row 145 covers 290 and 291, and
    // 145 * 2 + 1 gives 291.
    const int row = int(145 * sy + sy / 2);
    const QRgb c = shown.pixel(shown.width() / 2, row);
    // Scaling can mix the red row with its neighbours, so the colour is tested against thresholds
    // instead of for equality.
    EXPECT_GT(qRed(c), 150) << row;
    EXPECT_LT(qGreen(c), 150) << row;
    // Picture coordinates from widget coordinates.
    EXPECT_EQ(g->Image1()->toPicture(QPoint(g->Image1()->widgetXOf(300), 10)).x(), 300);
}

// Runs through the readout mode from start to end. Its columns go from 41 to 640, and column x
// stands for sample (x - 40) * 2 - 1 as long as two samples share a column.
TEST_F(GuiFixture, CursorKeysWrapAndReadout)
{
    start();
    // With this setting on, "GetWert1" asks for a curve before the cursor line appears. Switched
    // off, the mode starts directly.
    main->settings().BinarySelection = false;
    load(data.write("PROBE.B1", pictureText(1200, [](int i) {
        return QByteArray::number(i) + " " + QByteArray::number(-i) + " 2.5";
    })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->cursorVisible());
    g->runHandler("GetWert1");
    EXPECT_EQ(main->store().slot(1).GraphMode, "getwerte");
    ASSERT_TRUE(g->cursorVisible());
    // Column 40 belongs to the value axis, so 41 is the first column with a sample: (41 - 40) * 2
    // - 1 = 1.
    EXPECT_EQ(g->cursorColumn(), 41);
    EXPECT_TRUE(g->Panel1()->isVisible());
    EXPECT_EQ(g->Image1()->height(), kGraphPictureHeight);
    // The window grows by the 30 rows of the status band instead of taking them from the picture,
    // which keeps picture and widget rows equal for the mouse positions below.
    EXPECT_EQ(g->height(), kGraphPictureHeight + 30);
    EXPECT_EQ(g->Label9()->text(), "X-Wert: 1.000");
    EXPECT_EQ(g->Label11()->text(), "X-Position (SCRSPCH): 1");
    EXPECT_EQ(g->valueLabel(1)->text(), "1.000");
    EXPECT_EQ(g->valueLabel(2)->text(), "-1.000");
    EXPECT_EQ(g->valueLabel(3)->text(), "2.500");
    // The value labels appear for curves the file does not have as well: it holds three, and label
    // 16 is shown.
    EXPECT_TRUE(g->valueLabel(16)->isVisible());

    // Each entry starts from the column the one before it reached, so the order matters. A step
    // past an end lands exactly on the other end and the excess is dropped: 640 + 11 = 651 becomes
    // 41, not 51.
    const struct { Qt::Key key; Qt::KeyboardModifiers mods; int column; } steps[] = {
        {Qt::Key_Left, Qt::NoModifier, 640},                      // wraps to the right end
        {Qt::Key_Right, Qt::NoModifier, 41},                      // and back
        {Qt::Key_Right, Qt::ControlModifier, 52},                 // Ctrl: 11 columns
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 53}, // Shift+Ctrl: 1
        {Qt::Key_End, Qt::NoModifier, 640},
        {Qt::Key_Right, Qt::ControlModifier, 41},                 // 651 comes back at the left end
        {Qt::Key_Left, Qt::ControlModifier, 640},                 // 30 at the right end
        {Qt::Key_Home, Qt::NoModifier, 41},
    };
    for (const auto& s : steps) {
        QTest::keyClick(g, s.key, s.mods);
        EXPECT_EQ(g->cursorColumn(), s.column) << s.key;
    }
    QTest::keyClick(g, Qt::Key_End);
    // At two samples per column the last column gives (640 - 40) * 2 - 1 = 1199. Sample 1200 has
    // no cursor position of its own in this view.
    EXPECT_EQ(g->Label11()->text(), "X-Position (SCRSPCH): 1199");
    EXPECT_EQ(g->Label9()->text(), "X-Wert: 1199.000");
    EXPECT_EQ(g->valueLabel(1)->text(), "1199.000");
    EXPECT_EQ(main->store().slot(1).CursorSample, 1199);

    // F1 opens the help of the mode.
    QTest::keyClick(g, Qt::Key_F1);
    ASSERT_FALSE(help.requests.empty());
    EXPECT_EQ(help.requests.back().command, ddc::HelpCommand::Context);
    EXPECT_EQ(help.requests.back().context, 16);

    // A left click puts the line on the clicked column.
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(g->cursorColumn(), 300);
    // Column 300 gives 260 * 2 - 1 = 519.
    EXPECT_EQ(main->store().slot(1).CursorSample, (300 - 40) * 2 - 1);
    // Dragging the line.
    QTest::mousePress(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    // The event is built by hand to state the drag exactly. A move has no button that caused it,
    // hence NoButton, while the held left button is in the button state. The press before it is on
    // column 300, where the line already stands.
    QMouseEvent move(QEvent::MouseMove, QPointF(350, 100), g->Image1()->mapToGlobal(QPointF(350, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->Image1(), &move);
    EXPECT_EQ(g->cursorColumn(), 350);
    QTest::mouseRelease(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));

    // Esc ends the mode: line hidden, band gone, standard height again.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(g->cursorVisible());
    EXPECT_EQ(main->store().slot(1).GraphMode, "nix");
    EXPECT_FALSE(g->Panel1()->isVisible());
    EXPECT_FALSE(g->valueLabel(1)->isVisible());
    EXPECT_EQ(g->height(), kGraphPictureHeight);
    // Without the cursor line the keys do nothing but F1 (context 0 in nix).
    QTest::keyClick(g, Qt::Key_Right);
    // Column 40 is the resting place of the hidden line, one left of the first sample. Had the key
    // been acted on, the column would now be 41.
    EXPECT_EQ(g->cursorColumn(), 40);
    QTest::keyClick(g, Qt::Key_F1);
    EXPECT_EQ(help.requests.back().context, 0);
}

// The exported picture is built from the window's parts: plot, curve names and frame, and in the
// readout mode also the status band and the cursor line.
TEST_F(GuiFixture, TheWindowPictureForExport)
{
    start();
    main->settings().BinarySelection = false;
    writeVarSet(data.file("PROBE.Var"), 245, 160);
    load(data.write("PROBE.B1", pictureText(1200, [](int) { return QByteArray("16 0 0"); })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    const QImage plain = g->RenderGraphBitmap();
    EXPECT_EQ(plain.size(), QSize(kGraphPictureWidth, kGraphPictureHeight));
    // A black frame round the picture, the curve names written in, the plot as drawn.
    EXPECT_TRUE(dark(plain.pixel(0, 200)));
    EXPECT_TRUE(dark(plain.pixel(kGraphPictureWidth - 1, 200)));
    EXPECT_TRUE(dark(plain.pixel(300, kGraphPictureHeight - 1)));
    // The frame is drawn inside the standard size, so the plot is not shifted and 16.0 is still
    // found on row 145. Curves 2 and 3 are 0 and lie on row 245, out of the way.
    EXPECT_EQ(plain.pixel(300, 145), qRgb(255, 0, 0));
    int red = 0;
    for (int y = 5; y < 21; ++y)
        for (int x = 30; x < 70; ++x)
            red += qRed(plain.pixel(x, y)) > 200 && qGreen(plain.pixel(x, y)) < 100;
    EXPECT_GT(red, 5); // "A" of curve 1 in its default colour
    // In the readout mode the status band and the cursor line come with it.
    g->runHandler("GetWert1");
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
    const QImage readout = g->RenderGraphBitmap();
    EXPECT_EQ(readout.height(), kGraphPictureHeight + 30);
    // Row 300 carries no curve, as the values lie on rows 145 and 245. A dark pixel there comes
    // from the cursor line, and the light one beside it shows that the line is one column wide.
    EXPECT_TRUE(dark(readout.pixel(200, 300)));
    EXPECT_FALSE(dark(readout.pixel(201, 300)));
    EXPECT_GT(darkPixels(readout, QRect(510, kGraphPictureHeight + 6, 140, 16)), 20); // "X-Wert: ..."
}

// Enter switches between two samples per column and one. The sample under the cursor is what both
// views have in common, so it must survive the change in either direction.
TEST_F(GuiFixture, EnterStretchesAroundTheCursorAndBack)
{
    start();
    main->settings().BinarySelection = false;
    load(data.write("PROBE.B1", pictureText(1200, [](int i) { return QByteArray::number(i) + " 0 0"; })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    g->runHandler("GetWert1");
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    EXPECT_EQ(g->Label11()->text(), "X-Position (SCRSPCH): 119");
    QTest::keyClick(g, Qt::Key_Return);
    // A reference, so the checks after each key or click read the slot's present state.
    const PictureSlot& s = main->store().slot(1);
    // Column 100 stands for sample 60 * 2 - 1 = 119. The stretched view begins with that sample,
    // which puts the cursor on column 41 without changing the sample it reads.
    EXPECT_EQ(s.FirstSample, 119);
    EXPECT_EQ(s.StepWidth, 1);
    EXPECT_EQ(g->cursorColumn(), 41);
    EXPECT_EQ(g->Label11()->text(), "X-Position (SCRSPCH): 119");
    EXPECT_FALSE(g->item("Interpolation1")->isEnabled());
    EXPECT_FALSE(g->item("Maximum1")->isEnabled());
    // The right button does what Enter does.
    QTest::mouseClick(g->Image1(), Qt::RightButton, Qt::NoModifier, QPoint(41, 200));
    EXPECT_EQ(s.StepWidth, 2);
    // Back at two samples per column, sample 119 is found at (119 + 1) / 2 + 40 = 100, the column
    // the stretch started from.
    EXPECT_EQ(g->cursorColumn(), 100);
    EXPECT_TRUE(g->item("Interpolation1")->isEnabled());

    // Leaving the mode in the stretched view undoes the stretch.
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(s.StepWidth, 1);
    // Escape has two things to undo here, the mode and the stretch. If the step width stayed at 1,
    // the items disabled by the stretch would have no way back on through this key.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(s.StepWidth, 2);
    EXPECT_DOUBLE_EQ(s.XSpan, 1200.0);
    EXPECT_TRUE(g->item("Maximum1")->isEnabled());
}

TEST_F(GuiFixture, BinaryReadoutThroughTheCurveChooser)
{
    start();
    load(data.write("PROBE.B1", pictureText(10, [](int) { return QByteArray("1 2 3"); })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    int shown = 0;
    // Stands in for the chooser dialog. It picks a curve by setting the slot's current curve, and
    // its return value says whether the readout goes on.
    main->setCurveChooser([&](Tgraf& w) {
        ++shown;
        // The mode is already set when the chooser runs, so a cancelled choice has to set it back
        // to "nix"; the second half of the test checks that.
        EXPECT_EQ(main->store().slot(w.Tag()).GraphMode, "getwerte");
        main->store().slot(w.Tag()).CurrentCurve = 1;
        return true;
    });
    g->runHandler("GetWert1");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(g->Label10()->isVisible());
    EXPECT_EQ(g->Label10()->text(), "LG : 0 0 0 0 0 1 0 0  0 0 0 0 0 0 0 0");

    // Cancel in the chooser: back to nix, no cursor line.
    QTest::keyClick(g, Qt::Key_Escape);
    main->setCurveChooser([](Tgraf&) { return false; });
    g->runHandler("GetWert1");
    EXPECT_EQ(main->store().slot(1).GraphMode, "nix");
    EXPECT_FALSE(g->cursorVisible());
}

TEST_F(GuiFixture, TheCurveSelectionDialog)
{
    start({}); // no "ohne": the dialog comes
    // Two blanks follow the A, which leaves the second of the three columns without a name. The
    // dialog shows such a column as a greyed box that cannot be chosen.
    const QString file = data.write("PROBE.B1", "A  B \r\n1 2 3\r\n4 5 6\r\n");
    int rounds = 0;
    // Takes the place of the modal loop: it works the controls directly and returns the dialog's
    // result. It has to stay alive across the load, since its destructor puts the former runner
    // back.
    Runner runner([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        EXPECT_NE(k, nullptr);
        // An ASSERT cannot be used here because it returns without a value and the lambda must
        // return an int, so the null case is left by hand.
        if (!k)
            return int(QDialog::Rejected);
        ++rounds;
        EXPECT_EQ(k->windowTitle(), "Kurven auswählen");
        EXPECT_EQ(k->curveCheck(1)->text(), "A");
        EXPECT_EQ(k->curveCheck(2)->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(k->curveCheck(2)->isEnabled());
        EXPECT_EQ(k->curveCheck(3)->text(), "B");
        // Everything cleared: the dialog stays open with its message.
        k->curveCheck(1)->click();
        k->curveCheck(3)->click();
        k->OKBtnClick();
        EXPECT_EQ(dlg.texts(), QStringList{"Keine Kurve ausgewählt !"});
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        k->curveCheck(3)->click();
        k->HelpBtn()->click();
        k->OKBtnClick();
        return d.result();
    });
    load(file);
    EXPECT_EQ(rounds, 1);
    ASSERT_NE(window(1), nullptr);
    EXPECT_EQ(main->store().slot(1).CurveCount, 1);
    EXPECT_EQ(main->store().slot(1).CurveNames[0], "B");
    // The chosen curves are packed together, so B, the third column of the file, is curve 1 of the
    // slot. Its second sample is 6, held times 1000.
    EXPECT_EQ(main->store().slot(1).ShownData->at(2, 1), 6000);
    ASSERT_FALSE(help.requests.empty());
    EXPECT_EQ(help.requests.back().context, 11);
}

TEST_F(GuiFixture, ScatterChoiceInTheDialog)
{
    start({});
    const QString file = data.write("PROBE.B1", "W X Y Z \r\n1 2 3 4\r\n");
    // Leaves the message list empty, so the comparison inside the runner sees what this dialog
    // reported and nothing earlier.
    dlg.clear();
    Runner runner([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        k->scatterButton()->click();
        EXPECT_TRUE(k->curveCheck(1)->isHidden());
        EXPECT_FALSE(k->yRadio(1)->isHidden());
        EXPECT_EQ(k->yRadio(1)->text(), "W");
        EXPECT_TRUE(k->xRadio(3)->isEnabled());
        // An X curve alone is not a complete choice: OK answers with the message, and the dialog
        // goes on until a Y curve is picked too.
        k->xRadio(3)->click();
        k->OKBtnClick();
        EXPECT_EQ(dlg.texts(), QStringList{"Kurven auswählen !"});
        k->yRadio(1)->click();
        k->OKBtnClick();
        return d.result();
    });
    load(file);
    ASSERT_NE(window(1), nullptr);
    // The title gives the Y curve first: Y is column 1, "W", and X is column 3, "Y".
    EXPECT_EQ(window(1)->windowTitle(), file + "  W über Y");
    EXPECT_FALSE(window(1)->item("XAchsenormieren1")->isEnabled());
}

TEST_F(GuiFixture, IniRoundTripKeepsOtherSectionsByteForByte)
{
    // The file is shared with other programs' sections. They stand before [QVXVIEW], so the part
    // up to that header can be compared as one block of bytes after saving.
    const QByteArray ini = "; written by Zeptor\r\n"
                           "[HISTORY]\r\nLastFile1=C:\\P\\A.ddt\r\n\r\n"
                           "[Simulator]\r\nSimfile=" + data.path().toUtf8() + "Anlage.ddt\r\n\r\n"
                           "[Editor]\r\nFont=Courier New\r\n\r\n"
                           "[QVXVIEW]\r\nJyrfilepath=" + data.path().toUtf8() + "\r\nSprache=deutsch\r\n";
    const QString path = prog.write("ZEPTOR.INI", ini);
    start();
    // The run file comes from the [Simulator] section and the data directory from [QVXVIEW], so
    // both sections are read although just one is rewritten.
    EXPECT_EQ(main->settings().RunFile, data.path() + "Anlage.ddt");
    EXPECT_EQ(main->settings().DataDirectory, data.path());
    main->settings().Language = "englisch";
    main->close();
    QCoreApplication::processEvents();
    const QByteArray after = ddc::test::readAll(path);
    const qsizetype q = after.indexOf("[QVXVIEW]");
    // The position must be above 0: -1 would mean the section was lost, and 0 that the text before
    // it was.
    ASSERT_GT(q, 0);
    EXPECT_EQ(after.left(q), ini.left(ini.indexOf("[QVXVIEW]")));
    EXPECT_TRUE(after.contains("Sprache=englisch\r\n"));
    EXPECT_TRUE(after.contains("Jyrfilepath=" + data.path().toUtf8() + "\r\n"));

    // A second run that changes nothing leaves the file exactly as it is.
    start();
    main->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ddc::test::readAll(path), after);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(GuiFixture, EnglishCaptionsFromMainEng)
{
    prog.write("ZEPTOR.INI", "[QVXVIEW]\r\nSprache=englisch\r\n");
    // Captions are taken by position, one line for each menu item in turn. Three lines therefore
    // reach the first three items checked here.
    prog.write("main.eng", "&File\r\nLoad picture\r\nRead scatter curve\r\n");
    start();
    EXPECT_EQ(main->item("Datei1")->text(), "&File");
    EXPECT_EQ(main->item("Bildladen1")->text(), "Load picture");
    EXPECT_EQ(main->item("Streukurvelesen1")->text(), "Read scatter curve");
    // Lines the file does not have keep the German captions.
    EXPECT_EQ(main->item("ProtokolllesenstrgP1")->text(), "Protokoll lesen");
    EXPECT_EQ(main->item("Hilfe1")->text(), "Hilfe");

    TempDir other;
    other.write("ZEPTOR.INI", "[QVXVIEW]\r\nSprache=deutsch\r\n");
    other.write("Main.eng", "&File\r\n");
    // A main window with its own program directory. Its caption file is present too, so the German
    // text shows that the language setting decides, not the presence of the file.
    TMainForm german;
    german.FormCreate(other.path(), {});
    EXPECT_EQ(german.item("Datei1")->text(), "&Datei");
}

TEST_F(GuiFixture, MainMenuItems)
{
    // The extension of the last protocol's path decides which items are offered at the start.
    prog.write("ZEPTOR.INI", "[PROTOKOLL]\r\nLastprotokollPath=/p/Pruef_K1.csv\r\n");
    start();
    // A CSV protocol last: no scatter archive and no archived protocol.
    EXPECT_FALSE(main->item("Streukurvelesen1")->isEnabled());
    EXPECT_FALSE(main->item("Archivprotokolllesen1")->isEnabled());
    EXPECT_TRUE(main->item("ProtokolllesenstrgP1")->isEnabled());
    EXPECT_FALSE(main->item("Importieren1")->isEnabled());
    EXPECT_EQ(main->windowTitle(), "Qvxview");
    main->runHandler("Info1");
    EXPECT_EQ(dlg.texts(), QStringList{"Zeptor Auswertung zu Version 03 / 2010"});
    main->runHandler("Inhalt1");
    main->runHandler("Suche1");
    // The two help items differ in the kind of request: "Inhalt1" asks for context 0, "Suche1" for
    // a keyword search.
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].command, ddc::HelpCommand::Context);
    EXPECT_EQ(help.requests[0].context, 0);
    EXPECT_EQ(help.requests[1].command, ddc::HelpCommand::Keyword);
    // Drops the text shown by "Info1", as the next check compares the whole list.
    dlg.clear();
    main->runHandler("ProtokolllesenstrgP1");
    EXPECT_EQ(dlg.texts(), QStringList{"\"Protokoll lesen\" ist noch nicht verfügbar."});
}

// The command needs "ohne" and every second value while the archive window is opened, and clears
// the switch afterwards, whatever it was at the start.
TEST_F(GuiFixture, ScatterArchiveCommandEndsTheCommandLineSwitch)
{
    start();
    ASSERT_EQ(main->settings().SelectionSwitch, "ohne");
    // No file name is queued for this first run, and the switch is cleared all the same.
    main->runHandler("Streukurvelesen1");
    EXPECT_TRUE(main->settings().SelectionSwitch.isEmpty());
    EXPECT_FALSE(main->store().EverySecondValue);
    QString opened;
    main->setScatterArchiveWindow([&](const QString& f) {
        opened = f;
        // The run before left the switch empty, so the value seen here was set by the command
        // itself for the duration of the call.
        EXPECT_EQ(main->settings().SelectionSwitch, "ohne");
        EXPECT_TRUE(main->store().EverySecondValue);
    });
    dlg.files.push_back(data.file("ARCHIV.C1"));
    main->runHandler("Streukurvelesen1");
    EXPECT_EQ(opened, data.file("ARCHIV.C1"));
    // The directory of the chosen file becomes the data directory.
    EXPECT_EQ(main->settings().DataDirectory, data.path());
    EXPECT_TRUE(main->settings().SelectionSwitch.isEmpty());
}

TEST_F(GuiFixture, CurveWindowItemsNotBuiltYetSaySo)
{
    start();
    load(data.write("PROBE.B1", pictureText(3, [](int) { return QByteArray("1 2 3"); })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    dlg.clear();
    g->runHandler("Korrelation1");
    g->runHandler("Modell1");
    EXPECT_EQ(dlg.texts(), (QStringList{"\"Korrelation\" ist noch nicht verfügbar.", "\"Modell\" ist noch nicht verfügbar."}));
    EXPECT_FALSE(g->item("Importieren1")->isEnabled());
    // Thin, unjoined points are the starting state, so the two items that would lead back to it
    // are disabled.
    EXPECT_FALSE(g->item("Einfach1")->isEnabled());
    EXPECT_FALSE(g->item("Verbindungaufheben1")->isEnabled());
    EXPECT_TRUE(g->item("Kurvenkopieren1")->isEnabled());
    // A right click on a name label makes its curve current.
    QTest::mouseClick(g->nameLabel(2), Qt::RightButton);
    EXPECT_EQ(main->store().slot(1).CurrentCurve, 2);
    // The right click also opened the label's popup menu; it is hidden so that it does not outlast
    // the test.
    g->popupMenu()->hide();
}

TEST_F(GuiFixture, DisplayOptionsDialog)
{
    // The dialog keeps its file in "ARBEIT" beside the run file, so the run file entry is what
    // points it at the test's data directory.
    prog.write("ZEPTOR.INI", "[Simulator]\r\nSimfile=" + data.path().toUtf8() + "Anlage.ddt\r\n");
    start();
    // No "bckup.cfg" anywhere: two columns named VAR, 16 bit.
    {
        Tdlgoptionen d(main->settings());
        EXPECT_EQ(d.windowTitle(), "Darstellungsoptionen für Meßwerte und allgemeine Optionen ");
        EXPECT_EQ(d.columnCountBox()->currentText(), "2");
        ASSERT_EQ(d.nameGrid()->columnCount(), 2);
        EXPECT_EQ(d.nameGrid()->item(0, 0)->text(), "VAR");
        EXPECT_EQ(d.nameGrid()->item(0, 1)->text(), "VAR");
        EXPECT_TRUE(d.storageWidthGroup()->button(0)->isChecked());
        // Without an "ARBEIT" directory OK writes nothing.
        d.OKBtnClick();
        EXPECT_FALSE(QFile::exists(data.file("ARBEIT/bckup.cfg")));
    }
    ASSERT_TRUE(QDir().mkpath(data.file("ARBEIT")));
    Tdlgoptionen d(main->settings());
    d.columnCountBox()->setCurrentText("4");
    // The change reaches the settings and the grid as soon as the box changes, before OK.
    EXPECT_EQ(main->settings().Display.ValueColumnCount, 4);
    ASSERT_EQ(d.nameGrid()->columnCount(), 4);
    // Two of the names are longer than four characters, to show how they are cut on saving:
    // "TEMPERATUR" becomes "TEMP" and "DRUCKLUFT" becomes "DRUC".
    const char* names[] = {"TEMPERATUR", "P1", "DRUCKLUFT", "Q"};
    for (int i = 0; i < 4; ++i)
        d.nameGrid()->item(0, i)->setText(names[i]);
    d.storageWidthGroup()->button(1)->click();
    d.languageBox()->setCurrentIndex(1);
    d.curveSelectionBox()->setChecked(false);
    d.fileLengthBox()->setCurrentText("512");
    EXPECT_EQ(main->settings().Language, "englisch"); // at once
    EXPECT_FALSE(main->settings().CurveSelectionDialog);
    EXPECT_EQ(main->settings().FormulaFileLength, 512);
    d.OKBtnClick();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // The file holds the column count, then eight names whatever the count, the unused four filled
    // with "VAR", and last the index of the chosen storage width button.
    EXPECT_EQ(ddc::test::readAll(data.file("ARBEIT/bckup.cfg")),
              QByteArray("4\r\nTEMP\r\nP1\r\nDRUC\r\nQ\r\nVAR\r\nVAR\r\nVAR\r\nVAR\r\n1\r\n"));
    // The dialog reads the file beside the run file next time.
    main->settings().Display = DisplayOptions{};
    Tdlgoptionen again(main->settings());
    EXPECT_EQ(again.columnCountBox()->currentText(), "4");
    EXPECT_EQ(again.nameGrid()->item(0, 2)->text(), "DRUC");
    EXPECT_TRUE(again.storageWidthGroup()->button(1)->isChecked());
}

// The same dialog serves two purposes, told apart by the slot's mode: in the export mode it starts
// with the sample time, otherwise with an empty field for a constant.
TEST_F(GuiFixture, SampleTimeDialog)
{
    start();
    CurveStore& store = main->store();
    // current() refers to the slot selected here, so this has to come before the two assignments.
    store.CurrentSlot = 1;
    store.current().SampleTime = 0.05L;
    store.current().GraphMode = kGraphModeExport;
    {
        Tabtastdlg d(store);
        d.FormActivate();
        EXPECT_EQ(d.windowTitle(), "Abtastzeit");
        EXPECT_EQ(d.Label1()->text(), "Bitte Abtastzeit eingeben :");
        EXPECT_EQ(d.Edit1()->text(), "0.05");
        d.Edit1()->setText("1,5");
        d.OKBtnClick();
        // A decimal comma is not accepted as a number. The dialog stays open with the text
        // selected, ready to be typed over.
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(d.Edit1()->selectedText(), "1,5");
        d.Edit1()->setText("1.5");
        d.OKBtnClick();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        // The number is read through the class, not the object, so it outlives this dialog. The
        // check after the cancelled second dialog depends on that.
        EXPECT_EQ(Tabtastdlg::enteredNumber(), 1.5L);
    }
    // For a constant the field starts empty and the number keeps its last value until OK.
    store.current().GraphMode = kGraphModeNone;
    Tabtastdlg c(store);
    c.setWindowTitle("Addition mit Konstante");
    c.setPrompt("Bitte Konstante eingeben:");
    c.FormActivate();
    EXPECT_TRUE(c.Edit1()->text().isEmpty());
    c.CancelBtn()->click();
    EXPECT_EQ(Tabtastdlg::enteredNumber(), 1.5L);
}

TEST(SpinEditNew, LimitsOnLeavingTheField)
{
    ScriptedDialogs dlg;
    ddc::TSpinEditNew e;
    e.setMinValue(1);
    e.setMaxValue(16);
    // Covers both sides of the range 1 to 16. The value 16 itself is allowed and gives no message;
    // -5 is read with its sign and raised to 1.
    const struct { const char* text; int value; const char* message; } cases[] = {
        {"20", 16, "Eingegebener Wert größer als zulässiger Maximalwert! Setze Wert auf Maximalwert."},
        {"0", 1, "Eingegebener Wert kleiner als zulässiger Minimalwert! Setze Wert auf Minimalwert."},
        {"-5", 1, "Eingegebener Wert kleiner als zulässiger Minimalwert! Setze Wert auf Minimalwert."},
        {"7", 7, nullptr},
        {"16", 16, nullptr},
    };
    for (const auto& c : cases) {
        dlg.clear();
        // Setting the text directly gets values outside the range into the field, past the checks
        // that apply to typing. checkLimits() is then called in place of leaving the field.
        e.findChild<QLineEdit*>()->setText(c.text);
        e.checkLimits();
        EXPECT_EQ(e.Value(), c.value) << c.text;
        EXPECT_EQ(dlg.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.text;
    }
    // Equal limits: anything goes.
    ddc::TSpinEditNew free;
    free.findChild<QLineEdit*>()->setText("123456");
    free.checkLimits();
    EXPECT_EQ(free.Value(), 123456);
    dlg.clear();
    free.findChild<QLineEdit*>()->setText("-99");
    free.checkLimits();
    EXPECT_EQ(free.Value(), -99);
    EXPECT_TRUE(dlg.messages.empty());
    // A typed comma arrives as a point, which a whole number does not take.
    ddc::TSpinEditNew comma;
    comma.findChild<QLineEdit*>()->setText("1");
    comma.findChild<QLineEdit*>()->setCursorPosition(1);
    QTest::keyClick(&comma, Qt::Key_Comma, Qt::NoModifier);
    EXPECT_FALSE(comma.findChild<QLineEdit*>()->text().contains(','));
}
