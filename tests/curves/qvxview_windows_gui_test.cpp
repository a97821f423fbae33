// The zoom window, the scatter display and the binary display driven as a user would: the
// rectangle dragged with the mouse, the readout keys, saving, export and print of the zoom window;
// "Streukurvendarstellung" through the curve selection; "Bin" through the curve chooser with the
// keys of the binary display; what closing a curve window takes with it.
#include "common/picturefile.h"
#include "qvxview/curves/binarydisplay.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/pictureloading.h"
#include "qvxview/curves/scatterdisplay.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/tauswahldlg.h"
#include "qvxview/curves/ui/tkurvauswdlg.h"
#include "qvxview/curves/ui/tlgdarst.h"
#include "qvxview/curves/ui/tzoomfenster.h"

#include "tests/curves/qvxview_gui_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <deque>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;

namespace {

// A press, a move with the button held and a release on a picture widget (picture pixels at the
// standard size).
void drag(QWidget* image, QPoint from, QPoint to)
{
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), image->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(image, &move);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
}

// Curve A is -s, B is +s, C a wave (stored values), over 1200 samples.
QByteArray courseCurves()
{
    return pictureText(1200, [](int i) {
        const int c = static_cast<int>(std::lround(1500 * std::sin(2 * M_PI * i / 300.0)));
        return QByteArray::number(-i / 1000.0, 'f', 3) + " " + QByteArray::number(i / 1000.0, 'f', 3) + " " +
               QByteArray::number(c / 1000.0, 'f', 3);
    });
}

// The dialogs of one test, answered in turn.
struct Dialogs : DialogSteps {
    // The curve chooser: one entry (or none), then OK.
    void chooser(int row, const QString& caption)
    {
        steps.push_back([row, caption](QDialog& d) {
            auto* c = dynamic_cast<Tauswahldlg*>(&d);
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            EXPECT_EQ(c->windowTitle(), caption);
            if (row >= 0)
                clickListEntry(c->ListBox1(), row);
            c->OKBtn()->click();
            return c->result();
        });
    }
};

struct WindowsFixture : GuiFixture {
    Tzoomfenster* zoom() { return main->zoomWindowOfSlot(1); }

    // Loads the course picture and drags a rectangle over columns 101..251, rows 135..335 of the
    // plot (factors 5 and 2).
    // The course picture, 10 stored units a row with the abscissa on row 245.
    QString loadCourse(const char* name = "PROBE")
    {
        writeVarSet(data.file(QString::fromLatin1(name) + ".Var"), 245, 10);
        const QString file = data.write(QString::fromLatin1(name) + ".B1", courseCurves());
        load(file);
        return file;
    }

    Tzoomfenster* zoomed()
    {
        start();
        loadCourse();
        Tgraf* g = window(1);
        if (!g)
            return nullptr;
        g->item("Zoom1")->trigger();
        drag(g->Image1(), QPoint(141, 145), QPoint(291, 345));
        QCoreApplication::processEvents();
        return zoom();
    }
};

} // namespace

TEST_F(WindowsFixture, ZoomPickedWithTheMouseShowsBothFactors)
{
    start();
    const QString file = loadCourse();
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(main->store().slot(1).ValueDivisor, 10);
    g->item("Zoom1")->trigger();
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeZoom);
    EXPECT_FALSE(g->item("Zoom1")->isEnabled());
    // The rectangle follows the mouse.
    QTest::mousePress(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(291, 345));
    QMouseEvent move(QEvent::MouseMove, QPointF(141, 145), g->Image1()->mapToGlobal(QPointF(141, 145)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->Image1(), &move);
    EXPECT_TRUE(g->Image1()->zoomShapeVisible());
    EXPECT_EQ(g->Image1()->zoomShape().normalized(), QRect(141, 145, 150, 200));
    // Dragged upwards to the left: the same rectangle.
    QTest::mouseRelease(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(141, 145));
    QCoreApplication::processEvents();
    EXPECT_FALSE(g->Image1()->zoomShapeVisible());

    Tzoomfenster* z = zoom();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->windowTitle(), "Zoom :" + file + "  Faktor(Abszisse): 5  Faktor(Ordinate): 2");
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), z->subWindow());
    EXPECT_EQ(z->size(), QSize(kGraphPictureWidth, kGraphPictureHeight));
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeNone);
    EXPECT_FALSE(g->item("Zoom1")->isEnabled());
    // Samples 202..441 five times each: B (+s) 202, 202, ... and A (-s) likewise.
    for (int p : {1, 5, 6, 600, 1200}) {
        EXPECT_EQ(z->zoomCopy().at(p, 2), 202 + (p - 1) / 5) << p;
        EXPECT_EQ(z->zoomCopy().at(p, 1), -(202 + (p - 1) / 5)) << p;
    }
    EXPECT_EQ(z->nameLabel(2)->text(), "B");
    // The menu bar shows the zoom window's menus; its slot is the current one.
    QStringList menus;
    for (QAction* a : main->menuBarActions())
        menus << a->text();
    EXPECT_EQ(menus.mid(0, 4), (QStringList{"&Ausgabe", "&Kurven", "&Getwert", "&Zoom"}));
    EXPECT_EQ(main->activeSlotTag(), 1);
    // B at position 3 (value 202) on row 410 - (202 - (-1000)) div 5 = 170, column 42 (41 holds the
    // value tick of that row).
    EXPECT_EQ(QColor(z->picture().pixel(42, 170)), QColor::fromRgb(rgbOf(main->store().slot(1).CurveColours[1])));
}

TEST_F(WindowsFixture, ReadoutKeysAndNestedZoom)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    z->item("Getwert1")->trigger();
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeReadout);
    EXPECT_TRUE(z->cursorVisible());
    EXPECT_TRUE(z->Panel1()->isVisible());
    EXPECT_EQ(z->height(), kGraphPictureHeight + 30);
    EXPECT_EQ(z->Label9()->text(), "X-Wert: 203.000");
    EXPECT_EQ(z->Label10()->text(), "X-Position (SCRSPCH): 1");
    EXPECT_EQ(z->valueLabel(2)->text(), "0.202");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mod;
        int column;
        const char* x;
        const char* b;
    };
    // Position (column - 40) x 2 - 1; x = (position - 1) / 5 + 203; B = 202 + (position - 1) div 5.
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 42, "X-Wert: 203.400", "0.202"},
        {Qt::Key_Right, Qt::ControlModifier, 53, "X-Wert: 207.800", "0.206"},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 54, "X-Wert: 208.200", "0.207"},
        {Qt::Key_End, Qt::NoModifier, 640, "X-Wert: 442.600", "0.441"},
        {Qt::Key_Right, Qt::NoModifier, 41, "X-Wert: 203.000", "0.202"},
        {Qt::Key_Left, Qt::NoModifier, 640, "X-Wert: 442.600", "0.441"},
        {Qt::Key_Home, Qt::NoModifier, 41, "X-Wert: 203.000", "0.202"},
    };
    for (const Step& s : steps) {
        QTest::keyClick(z, s.key, s.mod);
        EXPECT_EQ(z->cursorColumn(), s.column);
        EXPECT_EQ(z->Label9()->text(), s.x);
        EXPECT_EQ(z->valueLabel(2)->text(), s.b);
    }
    // A click on the plot moves the line.
    QTest::mouseClick(z->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_EQ(z->cursorColumn(), 100);
    EXPECT_EQ(z->Label10()->text(), "X-Position (SCRSPCH): 119");
    help.requests.clear();
    QTest::keyClick(z, Qt::Key_F1);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 16);
    // Esc ends the readout and the window is idle again.
    QTest::keyClick(z, Qt::Key_Escape);
    EXPECT_FALSE(z->cursorVisible());
    EXPECT_FALSE(z->Panel1()->isVisible());
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeNone);
    QTest::keyClick(z, Qt::Key_F1);
    EXPECT_EQ(help.requests.back().context, 20);

    // "&Zoom" in the zoom window on its copy: factors over the whole course 1200 div 48 = 25
    // (x range 243..291) and 4 (Bottom -675, Top 325).
    z->item("Zoom1")->trigger();
    EXPECT_FALSE(z->item("Zoom1")->isEnabled());
    drag(z->Image1(), QPoint(141, 145), QPoint(291, 345));
    EXPECT_TRUE(z->item("Zoom1")->isEnabled());
    EXPECT_TRUE(z->windowTitle().endsWith("  Faktor(Abszisse): 25  Faktor(Ordinate): 4")) << z->windowTitle().toStdString();
    const PictureSlot& s = main->store().slot(1);
    EXPECT_EQ(s.ZoomFirstSample, 243);
    EXPECT_EQ(s.ZoomLastSample, 291);
    EXPECT_EQ(s.BottomValue, -675);
    EXPECT_EQ(s.TopValue, 325);
    // Positions 202..441 of the first copy (samples 242..290) five times each again.
    EXPECT_EQ(z->zoomCopy().at(1, 2), 242);
    EXPECT_EQ(z->zoomCopy().at(1200, 2), 290);
}

TEST_F(WindowsFixture, SaveUnderWritesTheEnlargedSamplesAsAPicture)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    const QString file = main->store().slot(1).FileName;
    dlg.clear();
    dlg.files.push_back(data.file("PROBE.b2"));
    z->item("Ende1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "PROBE.b2");
    EXPECT_EQ(dlg.fileRequests[0].filter, kPictureSaveFilter);
    EXPECT_TRUE(dlg.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(z->windowTitle(), "Zoom :" + data.file("PROBE.b2") + "  Faktor(Abszisse): 5  Faktor(Ordinate): 2");
    EXPECT_EQ(main->store().slot(1).FileName, file);
    // The settings of picture 2 beside it.
    const auto rec = PictureSettingsRecord::fromBytes(ddc::test::readAll(data.file("PROBE.jyr")));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->entry(2).CurveNames[1], "B");

    // The program's own reader loads the enlarged samples back: all 1200 of them.
    load(data.file("PROBE.b2"));
    ASSERT_NE(window(2), nullptr);
    const PictureSlot& back = main->store().slot(2);
    EXPECT_EQ(back.CurveCount, 3);
    EXPECT_EQ(back.SampleCount, 1200);
    for (int p : {1, 2, 600, 1199, 1200})
        for (int c = 1; c <= 3; ++c)
            ASSERT_EQ(back.ShownData->at(p, c), z->zoomCopy().at(p, c)) << p << " " << c;
}

TEST_F(WindowsFixture, ExportAndPrint)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    dlg.clear();
    dlg.files.push_back(data.file("PROBE_z.bmp"));
    z->item("Exportieren1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "PROBE_z.bmp");
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bitmap|*.bmp");
    const QImage bmp(data.file("PROBE_z.bmp"), "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(kGraphPictureWidth, kGraphPictureHeight + 35));
    EXPECT_TRUE(dark(bmp.pixel(0, 300)));                       // the frame
    EXPECT_EQ(QColor(bmp.pixel(41, 170)), QColor(z->picture().pixel(41, 170))); // the plot as shown
    // In the readout the band and the cursor line join it.
    z->item("Getwert1")->trigger();
    const QImage readout = z->RenderZoomBitmap();
    EXPECT_EQ(readout.height(), kGraphPictureHeight + 65);
    EXPECT_EQ(QColor(readout.pixel(2, readout.height() - 15)), QColor(0x99, 0xB4, 0xD1));
    EXPECT_TRUE(dark(readout.pixel(41, 300)));

    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = data.file("zoom.pdf");
    main->setPrinterChooser([&](QWidget*) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setResolution(100);
        return p;
    });
    z->item("Drucken1")->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "100", "-png", pdf, data.file("seite")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(data.file("seite-2.png"))) << "one page";
    const QImage page(data.file("seite-1.png"));
    ASSERT_FALSE(page.isNull());
    // A4 at 100 dpi: 827 wide, round(827 / 662 x 470) = 587 high; the frame along the left edge,
    // nothing below the picture.
    EXPECT_GE(darkPixels(page, QRect(0, 300, 2, 10)), 10);
    EXPECT_EQ(darkPixels(page, QRect(0, 592, page.width(), 200)), 0);
}

TEST_F(WindowsFixture, DisplayCommandsOfTheZoomWindow)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    const PictureSlot& s = main->store().slot(1);
    const QColor b = QColor::fromRgb(rgbOf(s.CurveColours[1]));
    z->item("Fett1")->trigger();
    EXPECT_TRUE(s.BoldCurves);
    EXPECT_FALSE(z->item("Fett1")->isEnabled());
    EXPECT_EQ(QColor(z->picture().pixel(41, 171)), b); // two rows high
    z->item("Einfach1")->trigger();
    EXPECT_FALSE(s.BoldCurves);
    EXPECT_NE(QColor(z->picture().pixel(41, 171)), b);
    z->item("verbinden1")->trigger();
    EXPECT_TRUE(s.ConnectPoints);
    EXPECT_TRUE(z->item("Verbindungaufheben1")->isEnabled());
    z->item("Verbindungaufheben1")->trigger();
    EXPECT_FALSE(s.ConnectPoints);
}

TEST_F(WindowsFixture, ClosingTheZoomWindowPutsTheCurveWindowsScaleBack)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    Tgraf* g = window(1);
    ASSERT_NE(main->store().slot(1).ZoomYFactor, 1);
    z->item("Zoomfensterschlieen1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(zoom(), nullptr);
    const PictureSlot& s = main->store().slot(1);
    EXPECT_EQ(s.BottomValue, -1650);
    EXPECT_EQ(s.TopValue, 2350);
    EXPECT_EQ(s.ZoomYFactor, 1);
    EXPECT_EQ(s.ZoomXFactor, 1);
    EXPECT_EQ(s.ZoomFirstSample, 1);
    EXPECT_EQ(s.ZoomLastSample, 1200);
    EXPECT_TRUE(g->item("Zoom1")->isEnabled());
    EXPECT_EQ(s.GraphMode, kGraphModeNone);
}

TEST_F(WindowsFixture, ZoomFromTheStretchedReadoutPicksInTheNormalView)
{
    start();
    loadCourse();
    main->settings().BinarySelection = false;
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    g->item("GetWert1")->trigger();
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(main->store().slot(1).StepWidth, 1);
    g->item("Zoom1")->trigger();
    EXPECT_EQ(main->store().slot(1).StepWidth, 2);
    EXPECT_FALSE(g->cursorVisible());
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeZoom);
    drag(g->Image1(), QPoint(141, 145), QPoint(291, 345));
    ASSERT_NE(zoom(), nullptr);
    // Samples 202..441 as in the normal view.
    EXPECT_EQ(zoom()->zoomCopy().at(1, 2), 202);
    // While the zoom window is open "&Zoom" of the curve window leads back to it.
    g->modeMachine().endGraphMode();
    EXPECT_FALSE(g->item("Zoom1")->isEnabled());
}

TEST_F(WindowsFixture, RectangleWithoutWidthLeavesTheZoomWindowEmpty)
{
    start();
    const QString file = loadCourse();
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    g->item("Zoom1")->trigger();
    // Esc before anything is picked: the curve window is idle again.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeNone);
    EXPECT_TRUE(g->item("Zoom1")->isEnabled());
    g->item("Zoom1")->trigger();
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    Tzoomfenster* z = zoom();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->windowTitle(), "Zoom :" + file);
    EXPECT_EQ(darkPixels(z->picture(), z->picture().rect()), 0);
    EXPECT_EQ(main->store().slot(1).ZoomYFactor, 1);
}

TEST_F(WindowsFixture, ScatterDisplayOfAForceOverADisplacement)
{
    start();
    writeVarSet(data.file("FEDER.Var"), 245, 160);
    // Weg rises to 36.000 at sample 600 and falls back; Kraft follows it, 400 units higher on the
    // way back.
    const QString file = data.write("FEDER.B1", pictureText(1200, [](int i) {
        const int w = i <= 600 ? 60 * i : 60 * (1200 - i);
        const int k = w / 3 + (i > 600 ? 400 : 0);
        return QByteArray::number(w / 1000.0, 'f', 3) + " " + QByteArray::number(k / 1000.0, 'f', 3);
    }, "Weg Kraft \r\n"));
    load(file);
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(main->store().OpenWindowCount, 1);

    // Cancel: the new slot is free again.
    Runner cancel([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        EXPECT_NE(k, nullptr);
        return int(QDialog::Rejected);
    });
    command(g, "Normierung1", "XAchsenormieren1");
    EXPECT_FALSE(main->store().slot(2).InUse);
    EXPECT_EQ(main->store().OpenWindowCount, 1);
    EXPECT_EQ(main->store().CurrentSlot, 1);
    EXPECT_EQ(main->curveWindows().size(), 1);

    Runner choose([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        EXPECT_NE(k, nullptr);
        if (!k)
            return int(QDialog::Rejected);
        // The scatter form: the x and the y curve among the picture's curves.
        EXPECT_TRUE(k->scatterButton()->isChecked());
        EXPECT_FALSE(k->timeButton()->isEnabled());
        EXPECT_TRUE(k->doNotShowBox()->isHidden());
        EXPECT_EQ(k->yRadio(2)->text(), "Kraft");
        k->xRadio(1)->click();
        k->yRadio(2)->click();
        k->OKBtnClick();
        return d.result();
    });
    command(g, "Normierung1", "XAchsenormieren1");
    Tgraf* s = window(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), file + "  Kraft über Weg");
    const PictureSlot& slot = main->store().slot(2);
    EXPECT_EQ(main->store().OpenWindowCount, 2);
    EXPECT_EQ(slot.XCurveName, "Weg");
    EXPECT_EQ(slot.YCurveName, "Kraft");
    EXPECT_EQ(slot.CurveCount, 2);
    EXPECT_EQ(s->nameLabel(1)->text(), "Z_1");
    EXPECT_EQ(s->nameLabel(2)->text(), "Z_2");
    EXPECT_EQ(slot.AxisRange.RangeFirst, 0);
    EXPECT_EQ(slot.AxisRange.RangeLast, 36000);
    for (const char* item : {"XAchsenormieren1", "Modell1", "Bin1"})
        EXPECT_FALSE(s->item(item)->isEnabled()) << item;
    EXPECT_TRUE(s->item("Kurvenkopieren1")->isEnabled());
    int drawn = 0;
    const QImage pic = s->picture();
    for (int x = 41; x <= 640; ++x)
        for (int y = 1; y < 445; ++y)
            if (QColor(pic.pixel(x, y)) == QColor::fromRgb(rgbOf(slot.CurveColours[0])))
                ++drawn;
    EXPECT_GT(drawn, 100);
    // The readout reads x in units of Weg: column 41 is the smallest x.
    main->settings().BinarySelection = false;
    s->item("GetWert1")->trigger();
    EXPECT_EQ(s->Label9()->text(), "X-Wert: 0.000");
}

TEST_F(WindowsFixture, ScatterRefusals)
{
    start();
    load(data.write("FLACH.B1", pictureText(1200, [](int) { return QByteArray("2.5 1"); }, "Weg Kraft \r\n")));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    Runner choose([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        k->xRadio(1)->click();
        k->yRadio(2)->click();
        k->OKBtnClick();
        return d.result();
    });
    dlg.clear();
    command(g, "Normierung1", "XAchsenormieren1");
    EXPECT_EQ(dlg.texts(), QStringList{scatterWithoutRangeText("Weg")});
    EXPECT_EQ(main->curveWindows().size(), 1);
    EXPECT_FALSE(main->store().slot(2).InUse);
    EXPECT_EQ(main->store().OpenWindowCount, 1);
    // All eight slots in use: the program's message, no dialog.
    for (int n = 2; n <= kSlotCount; ++n)
        main->store().slot(n).InUse = true;
    dlg.clear();
    Runner none([&](QDialog& d) {
        ADD_FAILURE() << "no dialog expected: " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    command(g, "Normierung1", "XAchsenormieren1");
    EXPECT_EQ(dlg.texts(), QStringList{kNoFreeSlotText});
    for (int n = 2; n <= kSlotCount; ++n)
        main->store().slot(n).InUse = false;
}

TEST_F(WindowsFixture, LoadInScatterDisplayDrawsTheBranches)
{
    start({});
    writeVarSet(data.file("FEDER.Var"), 245, 160);
    const QString file = data.write("FEDER.B1", pictureText(1200, [](int i) {
        const int w = i <= 600 ? 60 * i : 60 * (1200 - i);
        return QByteArray::number(w / 1000.0, 'f', 3) + " " + QByteArray::number(w / 3000.0, 'f', 3);
    }, "Weg Kraft \r\n"));
    Runner runner([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        k->scatterButton()->click();
        k->xRadio(1)->click();
        k->yRadio(2)->click();
        k->OKBtnClick();
        return d.result();
    });
    load(file);
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), file + "  Kraft über Weg");
    EXPECT_EQ(main->store().slot(1).CurveCount, 2);
    EXPECT_EQ(g->nameLabel(1)->text(), "Z_1");
    EXPECT_FALSE(main->store().PictureLoaded);
    EXPECT_GT(darkPixels(g->picture(), QRect(41, 100, 600, 140)), 100);

    // An x curve of one value is refused before a window opens.
    const QString flat = data.write("FLACH.B1", pictureText(10, [](int) { return QByteArray("0 1"); }, "Weg Kraft \r\n"));
    dlg.clear();
    Runner again([&](QDialog& d) {
        auto* k = dynamic_cast<Tkurvauswdlg*>(&d);
        k->scatterButton()->click();
        k->xRadio(1)->click();
        k->yRadio(2)->click();
        k->OKBtnClick();
        return d.result();
    });
    dlg.files.push_back(flat);
    g->runHandler("NchstesBild1");
    EXPECT_EQ(dlg.texts(), QStringList{scatterWithoutRangeText("Weg")});
    EXPECT_EQ(window(2), nullptr);
    EXPECT_FALSE(main->store().slot(2).InUse);
}

TEST_F(WindowsFixture, BinaryDisplayOfDeviceWords)
{
    start();
    // Status holds device words; Hub is beyond the word's range at one sample.
    const QString file = data.write("TEST.B1", pictureText(1200, [](int i) {
        const char* words[4] = {"1.500", "-1.500", "0.999", "31.999"};
        return QByteArray(words[(i - 1) % 4]) + " " + (i == 900 ? "32.000" : "1.000");
    }, "Status Hub \r\n"));
    load(file);
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    Dialogs d;

    // Without a chosen curve nothing happens.
    d.chooser(-1, "Binärdarstellung einer Kurve");
    dlg.clear();
    command(g, "Mathe1", "Bin1");
    EXPECT_EQ(main->binaryDisplayOfSlot(1), nullptr);
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeNone);
    EXPECT_TRUE(dlg.texts().isEmpty());
    // A curve beyond the range: the message, no window.
    d.chooser(1, "Binärdarstellung einer Kurve");
    command(g, "Mathe1", "Bin1");
    EXPECT_EQ(dlg.texts(), QStringList{"Kurve Hub liegt nicht im zulässigen Wertebereich."});
    EXPECT_EQ(main->binaryDisplayOfSlot(1), nullptr);

    d.chooser(0, "Binärdarstellung einer Kurve");
    command(g, "Mathe1", "Bin1");
    TLG_darst* b = main->binaryDisplayOfSlot(1);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->buildPending());
    EXPECT_EQ(b->windowTitle(), "Logische Geräte [" + file + "] Kurve : Status");
    EXPECT_EQ(b->size(), QSize(662, 420));
    EXPECT_EQ(b->subWindow()->pos(), QPoint(0, 0));
    EXPECT_FALSE(main->item("Bildladen1")->isEnabled());
    EXPECT_EQ(main->store().slot(1).GraphMode, kGraphModeNone);
    EXPECT_EQ(main->activeSlotTag(), 1);
    QStringList menus;
    for (QAction* a : main->menuBarActions())
        menus << a->text();
    EXPECT_EQ(menus.first(), "Datei");
    // Sample 1 is 1.5.
    EXPECT_EQ(b->cursorColumn(), 41);
    EXPECT_EQ(b->Label11()->text(), "X - Position: 1.000");
    EXPECT_EQ(b->Label10()->text(), "ABS (Status) : 1.500");
    EXPECT_EQ(b->Label9()->text(), "LG : 0 0 0 0 0 1 1 0  0 0 0 0 0 0 0 0");
    // Right: row 3 (0.999); Ctrl+Right: column 53, row 25 (1.5 again).
    QTest::keyClick(b, Qt::Key_Right);
    EXPECT_EQ(b->Label11()->text(), "X - Position: 3.000");
    EXPECT_EQ(b->Label9()->text(), "LG : 0 0 0 0 0 0 1 1  1 1 1 1 1 1 1 1");
    QTest::keyClick(b, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(b->cursorColumn(), 53);
    // Enter: the zoom from row 25, the cursor at 41; one column on is row 26 (-1.5).
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_TRUE(b->display().zoomed());
    EXPECT_EQ(b->cursorColumn(), 41);
    EXPECT_EQ(b->Label11()->text(), "X - Position: 25.000");
    QTest::keyClick(b, Qt::Key_Right);
    EXPECT_EQ(b->Label11()->text(), "X - Position: 26.000");
    EXPECT_EQ(b->Label10()->text(), "ABS (Status) : -1.500");
    // Enter again: back on row (42 - 40) + 25 = 27, column 27 div 2 + 40.
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_FALSE(b->display().zoomed());
    EXPECT_EQ(b->cursorColumn(), 53);
    // The left button puts the line where it is released.
    QTest::mouseClick(b->Imagebin(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    EXPECT_EQ(b->Label11()->text(), "X - Position: 119.000");
    // Thin and bold traces.
    b->item("Kurvenfett1")->trigger();
    EXPECT_TRUE(b->display().bold());
    EXPECT_TRUE(b->item("Kurveneinfach1")->isEnabled());

    // Export as a bitmap.
    dlg.clear();
    dlg.files.push_back(data.file("TEST_b.bmp"));
    b->item("Exportieren1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "TEST_b.bmp");
    EXPECT_EQ(dlg.fileRequests[0].caption, "Binärdarstellung als Bitmap speichern");
    const QImage bmp(data.file("TEST_b.bmp"), "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(650, 410));
    EXPECT_EQ(QColor(bmp.pixel(2, 395)), QColor(0x99, 0xB4, 0xD1));
    EXPECT_TRUE(dark(bmp.pixel(100, 200)));   // the cursor line
    EXPECT_TRUE(dark(bmp.pixel(0, 200)));     // the frame

    // "Bin" again refreshes the open display for another curve of the slot.
    main->store().slot(1).ShownData->at(900, 2) = 1000;
    d.chooser(1, "Binärdarstellung einer Kurve");
    command(g, "Mathe1", "Bin1");
    EXPECT_EQ(main->binaryDisplayOfSlot(1), b);
    EXPECT_EQ(b->windowTitle(), "Logische Geräte [" + file + "] Kurve : Hub");
    EXPECT_FALSE(b->display().zoomed());

    // Esc closes the display; "Bild laden" comes back once no picture is open.
    QTest::keyClick(b, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->binaryDisplayOfSlot(1), nullptr);
    EXPECT_FALSE(main->item("Bildladen1")->isEnabled());
    g->subWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->item("Bildladen1")->isEnabled());
}

TEST_F(WindowsFixture, ClosingTheCurveWindowClosesItsZoomWindowAndBinaryDisplay)
{
    Tzoomfenster* z = zoomed();
    ASSERT_NE(z, nullptr);
    Tgraf* g = window(1);
    // A second picture with a zoom window of its own stays.
    loadCourse("ZWEI");
    Tgraf* g2 = window(2);
    ASSERT_NE(g2, nullptr);
    g2->item("Zoom1")->trigger();
    drag(g2->Image1(), QPoint(141, 145), QPoint(291, 345));
    ASSERT_NE(main->zoomWindowOfSlot(2), nullptr);
    main->store().slot(1).CurrentCurve = 2;
    main->openBinaryDisplay(1);
    ASSERT_NE(main->binaryDisplayOfSlot(1), nullptr);
    // The mouse over a window makes the active child's slot current.
    main->mdiArea()->setActiveSubWindow(main->zoomWindowOfSlot(2)->subWindow());
    main->store().CurrentSlot = 1;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main->zoomWindowOfSlot(2), &move);
    EXPECT_EQ(main->store().CurrentSlot, 2);

    g->subWindow()->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->zoomWindowOfSlot(1), nullptr);
    EXPECT_EQ(main->binaryDisplayOfSlot(1), nullptr);
    EXPECT_NE(main->zoomWindowOfSlot(2), nullptr);
    EXPECT_FALSE(main->store().slot(1).InUse);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    // The program closes with the rest.
    main->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}
