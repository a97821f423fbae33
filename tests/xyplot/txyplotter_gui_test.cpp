/*
 * Drives the plotter as a Qt widget: its layout, buttons, labels, marker and mouse signals, and
 * the picture that results. Inputs go in as simulated clicks or through the widget's setters, and
 * results are read from the child widgets, from plot(), which is the plotter behind the widget, or
 * from the pixels of Img. Drawing steps wait on the canvas until sync brings them to the picture
 * and the labels, so the tests that look at pixels call it first. Most tests start from Shown,
 * which has already taken a known scale from a header file.
 */
#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/formatwert.h"
#include "controls/xyplot/ui/txyplotter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "tests/xyplot/plotfixture.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace xyplot;
using namespace xyplot::test;

namespace {

// Compares only red, green and blue. The upper byte is masked off because the alpha value of a
// pixel depends on the image format.
int countPixels(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

// A shown plotter on a known scale (one unit per pixel unless told otherwise).
struct Shown {
    // Declared before the widget, so it is destroyed after it and the folder with the header file
    // outlives the plotter.
    ddc::test::TempDir dir;
    TXYPlotter w;
    explicit Shown(double xMin = 0, double xMax = 340, double yMin = 0, double yMax = 241, TMarkierung kursor = TMarkierung::mrKeine)
    {
        w.setKopfdatei(dir.write(QStringLiteral("k.xyk"), toQByteArray(kopfBytes(kopfFor(xMin, xMax, yMin, yMax)))));
        w.setAutoSkalierungX(true);
        w.setAutoSkalierungY(true);
        w.SetSpeichertiefe(300);
        w.setKursor(kursor);
        w.show();
        // This first point only takes over the scale from the header file, so the header has to be
        // set before it. Points that follow are drawn, and sync leaves no steps behind for the
        // test to trip over.
        point(0, 0);
        w.sync();
    }
    void point(double x, double y)
    {
        w.setXWert(x);
        w.setYWert(y);
        w.NeuerPunkt();
    }
};

TEST(TXYPlotter, BuildsItsChildrenAsAPanelOf400By300)
{
    TXYPlotter w;
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(w.TitelText(), QStringLiteral("Titeltext"));
    EXPECT_EQ(w.lblTitel->text(), QStringLiteral("Titeltext"));
    EXPECT_EQ(w.pnlTitel->geometry(), QRect(0, 0, 400, 24));
    EXPECT_EQ(w.pnlImage->geometry(), QRect(0, 24, 400, 276));
    // The image leaves 55 pixels on the left and 5 at the top and right, so 400 - 60 = 340 wide.
    // Below it 30 pixels stay free: 276 - 5 - 30 = 241.
    EXPECT_EQ(w.Img->geometry(), QRect(55, 5, 340, 241));
    const QToolButton* order[] = {w.sbnReset, w.sbnStop, w.sbnWeiter, w.sbnLaden, w.sbnSpeichern};
    const char* hints[] = {"Neustart mit Autoskalierung", "Stop", "Weiter", "Figur laden...", "Figur speichern..."};
    // The buttons are placed from the right edge, 2 pixels in and 28 apart, so the loop runs
    // backwards: the last button is at 375, the next at 347, the first at 263.
    int left = 400 - 23 - 2;
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(order[i]->geometry().left(), left) << hints[i];
        EXPECT_EQ(order[i]->width(), 23);
        EXPECT_EQ(order[i]->toolTip(), QString::fromUtf8(hints[i]));
        EXPECT_FALSE(order[i]->icon().isNull()) << hints[i];
        left -= 28;
    }
    EXPECT_TRUE(w.sbnStop->isEnabled());
    EXPECT_FALSE(w.sbnWeiter->isEnabled());
    EXPECT_TRUE(w.sbnReset->isEnabled());
    EXPECT_TRUE(w.sbnLaden->isEnabled());
    EXPECT_TRUE(w.sbnSpeichern->isEnabled());
    // The labels are numbered from 1 to 6, so the loop starts at 1.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w.lblWerte[static_cast<std::size_t>(i)]->isHidden()) << i;
    EXPECT_TRUE(w.shpMarkierung->isHidden());
    EXPECT_EQ(w.lblWerte[2]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(w.lblWerte[5]->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(TXYPlotter, TheLayoutFollowsTheSize)
{
    Shown s;
    // The margins stay fixed and the image takes up the rest: 600 - 60 = 540 wide and 400 - 24 -
    // 35 = 341 high.
    s.w.resize(600, 400);
    s.w.sync();
    EXPECT_EQ(s.w.Img->geometry(), QRect(55, 5, 540, 341));
    EXPECT_EQ(s.w.sbnSpeichern->geometry().left(), 575);
    // QRect::right is left + width - 1, hence the 1 taken off. The label ends flush with the last
    // column of the image.
    EXPECT_EQ(s.w.lblWerte[3]->geometry().right(), 55 + 540 - 1);
    EXPECT_EQ(s.w.Img->Picture().size(), QSize(540, 341));
}

TEST(TXYPlotter, ButtonsPauseAndResume)
{
    Shown s;
    QTest::mouseClick(s.w.sbnStop, Qt::LeftButton);
    EXPECT_FALSE(s.w.sbnStop->isEnabled());
    EXPECT_TRUE(s.w.sbnWeiter->isEnabled());
    EXPECT_FALSE(s.w.plot().running());
    QTest::mouseClick(s.w.sbnWeiter, Qt::LeftButton);
    EXPECT_TRUE(s.w.plot().running());
    QTest::mouseClick(s.w.sbnReset, Qt::LeftButton);
    // Reset goes back to phase 0, where no scale is known yet, so the labels with the limits are
    // hidden too.
    EXPECT_EQ(s.w.plot().state().Skal_Start, 0);
    EXPECT_TRUE(s.w.lblWerte[1]->isHidden());
}

TEST(TXYPlotter, AButtonDisabledByAWindowPausesThePlotter)
{
    Shown s;
    // The enabled state of the Stop button is not mere display. Switching it off from outside
    // pauses the plotter just as a click does.
    s.w.sbnStop->setEnabled(false);
    EXPECT_FALSE(s.w.plot().running());
    // Two points, because a running plotter would draw a line from the first to the second.
    s.point(100, 100);
    s.point(200, 100);
    EXPECT_TRUE(lines(s.w.plot()).empty());
    // Switches the buttons off together. Switching Stop on again afterwards is enough to let the
    // plotter run.
    s.w.Buttons_aus();
    EXPECT_FALSE(s.w.sbnSpeichern->isEnabled());
    EXPECT_FALSE(s.w.sbnReset->isEnabled());
    s.w.sbnStop->setEnabled(true);
    EXPECT_TRUE(s.w.plot().running());
    // A window that disables itself for a while does not pause the plotter.
    s.w.setEnabled(false);
    EXPECT_TRUE(s.w.plot().running());
    s.w.setEnabled(true);
    EXPECT_TRUE(s.w.plot().running());
}

TEST(TXYPlotter, PointsAppearOnThePictureAndTheLabels)
{
    Shown s;
    // Both points have y = 100 and give a level line in row 241 - 100 = 141, which can be checked
    // at fixed pixels without regard to slope.
    s.point(20, 100);
    s.point(300, 100);
    s.w.sync();
    const QImage pic = s.w.Img->Picture();
    for (int x = 20; x < 300; x += 10)
        EXPECT_EQ(pic.pixel(x, 141) & 0xFFFFFF, 0u) << x;
    EXPECT_EQ(pic.pixel(150, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(s.w.lblWerte[1]->isVisible());
    // Labels 2 and 5 show the x and y of the latest point, while label 6 shows the upper y limit.
    EXPECT_EQ(s.w.lblWerte[2]->text(), QStringLiteral("300.0"));
    EXPECT_EQ(s.w.lblWerte[5]->text(), QStringLiteral("100.0"));
    EXPECT_EQ(s.w.lblWerte[6]->text(), QStringLiteral("241.0"));
    EXPECT_EQ(s.w.lblWerte[4]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(s.w.lblWerte[4]->geometry().width(), 51);
}

TEST(TXYPlotter, TheProtocolDisplayDrawsGreenAndRed)
{
    TXYPlotter w;
    w.setAutoSkalierungX(true);
    w.setAutoSkalierungY(true);
    w.setYNormierGrenze(10);
    w.SetSpeichertiefe(2000);
    w.show();
    auto st = w.Speicherdaten();
    for (int i = 0; i < 100; ++i) {
        // Each cycle is one turn in 50 steps. Counting from 1 gives record 50 an x of 0.3 * sin(2
        // * pi / 50), about 0.038. Starting at 0 would make it 0, and the second cycle would be
        // left out.
        const double t = (i % 50 + 1) * 2 * M_PI / 50;  // record 50 must not be zero
        // Different amplitudes keep the two loops apart, so the red one does not cover the green
        // one and both can be counted.
        const double amp = i < 50 ? 0.2 : 0.3;
        st[static_cast<std::size_t>(i)] = {amp * std::sin(t), 2 * amp * std::sin(t + 0.5)};
    }
    w.Protokollwerte_anzeigen();
    w.Buttons_aus();
    w.sync();
    const QImage pic = w.Img->Picture();
    EXPECT_GT(countPixels(pic, qRgb(0, 128, 0)), 100);
    EXPECT_GT(countPixels(pic, qRgb(255, 0, 0)), 100);
    EXPECT_FALSE(w.sbnStop->isEnabled());
    EXPECT_EQ(w.lblWerte[1]->text(), FormatWert(w.plot().state().xMin));
}

TEST(TXYPlotter, TheMarkerReadsValuesAndARightClickMarks)
{
    Shown s(-500, 500, -5000, 5000, TMarkierung::mrPunkt);
    s.point(0, 0);
    s.point(100, 1000);
    QTest::mouseClick(s.w.sbnStop, Qt::LeftButton);
    // A press on the image moves the marker there. The 5 by 5 marker then stands at 55 + 100 = 155
    // in the panel, with its top at 52.
    QTest::mousePress(s.w.Img, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseRelease(s.w.Img, Qt::LeftButton, {}, QPoint(100, 50));
    s.w.sync();
    EXPECT_TRUE(s.w.shpMarkierung->isVisible());
    EXPECT_EQ(s.w.shpMarkierung->geometry(), QRect(155, 52, 5, 5));
    // The labels now show the marker's position instead of the last point. Column 100 gives -500 +
    // 100 * 1000 / 340 = -205.9. The row is the marker's top less the image's offset, 52 - 5 = 47,
    // and gives 5000 - 47 * 10000 / 241 = 3050.
    EXPECT_EQ(s.w.lblWerte[2]->text(), QStringLiteral("-205.9"));
    EXPECT_EQ(s.w.lblWerte[5]->text(), QStringLiteral("3050"));
    // Counted before the mark is set, so that the comparison measures only the green it adds.
    const int greenBefore = countPixels(s.w.Img->Picture(), qRgb(0, 128, 0));
    QTest::mousePress(s.w.shpMarkierung, Qt::RightButton, {}, QPoint(2, 2));
    QTest::mouseRelease(s.w.shpMarkierung, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(s.w.AnzMarkierung(), 1);
    // The mark is kept as the marker's position in the panel, not as the values on the labels.
    EXPECT_EQ(s.w.Speicherdaten()[101], (TSpeicherdaten{155, 52}));
    const QImage pic = s.w.Img->Picture();
    EXPECT_GT(countPixels(pic, qRgb(0, 128, 0)), greenBefore + 20) << "the green box and texts";
    // The box covers columns 100 to 107 and rows 45 to 52, so row 48 lies on its left side.
    EXPECT_EQ(pic.pixel(100, 48) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF) << "left edge of the box";
    // Dragging the marker moves it by the way the mouse went.
    QTest::mousePress(s.w.shpMarkierung, Qt::LeftButton, {}, QPoint(2, 2));
    // Built by hand so that it reports the left button as held during the move. Qt gives a move no
    // button of its own, so button is none and buttons carries the left one.
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 2), s.w.shpMarkierung->mapToGlobal(QPointF(12, 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s.w.shpMarkierung, &move);
    s.w.sync();
    // The press was at 2 and the move went to 12, so the marker goes 10 pixels to the right, from
    // 155 to 165. Its edge does not jump to the mouse.
    EXPECT_EQ(s.w.shpMarkierung->geometry().left(), 165);
}

TEST(TXYPlotter, MouseEventsOfTitleAndImagePanelAreThePlottersOwn)
{
    TXYPlotter w;
    w.show();
    QSignalSpy down(&w, &TXYPlotter::OnMouseDown);
    QSignalSpy dbl(&w, &TXYPlotter::OnDblClick);
    QTest::mousePress(w.pnlTitel, Qt::LeftButton, {}, QPoint(7, 9));
    ASSERT_EQ(down.count(), 1);
    // The sender given is the plotter, not the child that was hit, so a form needs to connect only
    // to the plotter. Arguments 3 and 4 are x and y.
    EXPECT_EQ(down[0][0].value<TXYPlotter*>(), &w);
    EXPECT_EQ(down[0][3].toInt(), 7);
    EXPECT_EQ(down[0][4].toInt(), 9);
    QTest::mouseDClick(w.lblTitel, Qt::LeftButton, {}, QPoint(3, 3));
    // Only a lower bound, as the test helper for a double click sends ordinary presses too. For
    // the same reason the checks below look at the last press and not at a fixed index.
    EXPECT_GE(dbl.count(), 1);
    QTest::mousePress(w.pnlImage, Qt::RightButton, {}, QPoint(20, 250));
    ASSERT_GE(down.count(), 2);
    EXPECT_EQ(down.last()[1].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(down.last()[3].toInt(), 20);
    // The position counts from the panel that was pressed: 250 arrives as 250, without the 24
    // pixels of the title above it.
    EXPECT_EQ(down.last()[4].toInt(), 250);
}

TEST(TXYPlotter, FigureButtonsSaveAndLoad)
{
    ddc::test::ScriptedDialogs dlg;
    Shown s(-170, 170, -120.5, 120.5);
    s.point(1.5, -2);
    s.point(-100, 100);
    const QString file = s.dir.file(QStringLiteral("f.str"));
    // Queued before the click, because the button's handler asks for the file at once. The same
    // path is queued again later for the load.
    dlg.files.push_back(file);
    QTest::mouseClick(s.w.sbnSpeichern, Qt::LeftButton);
    EXPECT_EQ(ddc::test::readAll(file).size(), 88 + 300 * 16);  // the whole store of 300 records
    EXPECT_FALSE(s.w.sbnStop->isEnabled());

    TXYPlotter other;
    other.setAutoSkalierungX(true);
    other.show();
    dlg.files.push_back(file);
    QTest::mouseClick(other.sbnLaden, Qt::LeftButton);
    other.sync();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(other.lblWerte[1]->text(), QStringLiteral("-170.0"));
    EXPECT_EQ(other.Pfad(), s.dir.path());
    const QImage pic = other.Img->Picture();
    // The line runs at 45 degrees, so 51 pixels left of (172, 123) it is also 51 pixels up, at
    // (121, 72).
    EXPECT_EQ(pic.pixel(121, 72) & 0xFFFFFF, 0u) << "on the line from (172, 123) to (70, 21)";
}

TEST(TXYPlotter, PropertiesAreReachableByName)
{
    TXYPlotter w;
    // setProperty returns true only for a property the class declares. A misspelt name would
    // create a dynamic property and return false, so the result is checked each time. The
    // enumerations are given by the names of their values.
    EXPECT_TRUE(w.setProperty("Loeschart", QStringLiteral("laAnzahl")));
    EXPECT_EQ(w.Loeschart(), TLoeschart::laAnzahl);
    EXPECT_TRUE(w.setProperty("Kursor", QStringLiteral("mrPunkt")));
    EXPECT_EQ(w.Kursor(), TMarkierung::mrPunkt);
    EXPECT_TRUE(w.setProperty("Speichertiefe", 2000));
    EXPECT_EQ(w.Speicherdaten().size(), 2000u);
    EXPECT_TRUE(w.setProperty("TitelText", QStringLiteral("Weg")));
    EXPECT_EQ(w.lblTitel->text(), QStringLiteral("Weg"));
    // Property names are matched with upper and lower case, so this one begins with a small
    // letter.
    EXPECT_TRUE(w.setProperty("yNormierGrenze", 10.0));
    EXPECT_EQ(w.plot().yNormierGrenze(), 10.0);
    EXPECT_TRUE(w.setProperty("Filtertiefe", 100));
    EXPECT_TRUE(w.setProperty("AutoSkalierungY", true));
    EXPECT_TRUE(w.AutoSkalierungY());
    QFont f = w.font();
    f.setBold(true);
    w.SetTitelFont(f);
    EXPECT_TRUE(w.lblTitel->font().bold());
}

TEST(TXYPlotter, AHiddenPlotterDoesNotPileUpDrawingSteps)
{
    Shown s;
    // A hidden widget is not painted, so nothing would take the steps off the canvas in the
    // ordinary course.
    s.w.hide();
    for (int i = 0; i < 60000; ++i)
        s.point(10 + (i % 300), 10 + (i % 200));
    // 60000 points would leave about as many line steps if they were only collected. The bound
    // shows that the list is emptied or cut back along the way, so memory does not grow with the
    // time spent hidden.
    EXPECT_LT(s.w.plot().canvas().pending().size(), 8192u);
}

} // namespace
