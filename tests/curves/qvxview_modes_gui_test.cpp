// The curve window's display transforms, the magnification dialog, the range picking with the
// mouse and the curve chooser, driven through the menus and the dialogs' controls on the
// offscreen platform.
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/tauswahldlg.h"
#include "qvxview/curves/ui/tvergroess.h"

#include "tests/curves/qvxview_gui_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;

namespace {

// Looks for a canvas text that equals the given one in full, so "16" is not satisfied by "-16" or
// "160". The checks for a label that must be absent rest on this as well.
bool hasText(const GraphCanvas& c, const QString& text)
{
    for (const auto& t : c.texts())
        if (t.text == text)
            return true;
    return false;
}

// Stands for two things in the picture: the colour curve A is drawn in, and the colour of the
// border line while a cut is being picked.
const QRgb kRed = qRgb(255, 0, 0);

} // namespace

// One long session on a single window. Each step works on the course, scale and mode the previous
// step left behind, so the expected numbers further down change when a step is added, dropped or
// moved.
TEST_F(GuiFixture, TransformsCutAndResetEndToEnd)
{
    start();
    // Has to come before the load, which takes abscissa row 245 and divisor 160 from this file.
    // The later magnifications are computed from that 160.
    writeVarSet(data.file("PROBE.Var"), 245, 160);
    // Curve A is the sample number (stored s x 1000), B a constant 4.0.
    load(data.write("PROBE.B1", pictureText(1200, [](int i) { return QByteArray::number(i) + " 4 0"; })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    // A reference into the store, so every later check on s sees the current state of the slot
    // after each command and not a copy from the time of loading.
    PictureSlot& s = main->store().slot(1);
    ASSERT_EQ(s.AbscissaPosition, 245);
    ASSERT_EQ(s.SampleCount, 1200);

    // "Stretch" twice: sample p holds g(g(p)) of the course, g(p) = p div 2 + 1.
    command(g, "Normierung1", "Stretch1");
    command(g, "Normierung1", "Stretch1");
    // Each stretch halves the visible span, 1200 to 600 to 300, and raises the zoom level by one.
    EXPECT_EQ(s.XSpan, 300.0);
    EXPECT_EQ(s.ZoomLevel, 2);
    EXPECT_EQ(s.ShownData->at(5, 1), 2000);    // g(5) = 3, g(3) = 2
    EXPECT_EQ(s.ShownData->at(1198, 1), 301000); // g(1198) = 600, g(600) = 301
    // The sample axis counts the stretched course: XSpan / 6 = 50 per tick, the first at column 139.
    EXPECT_TRUE(hasText(g->canvas(), "50"));
    EXPECT_TRUE(hasText(g->canvas(), "100"));
    // 199 is the label of the unstretched axis. It has to be gone here and is expected again after
    // the reset below.
    EXPECT_FALSE(hasText(g->canvas(), "199"));
    EXPECT_TRUE(dark(g->picture().pixel(139, 247)));

    // "Compress", factor 3, in the dialog's compress form.
    int dialogs = 0;
    {
        Runner runner([&](QDialog& d) {
            // The expectations in this handler run only if the dialog really opens. Counting the
            // calls keeps the test from passing when the command opens no dialog at all.
            ++dialogs;
            auto* v = dynamic_cast<Tvergroess*>(&d);
            // EXPECT with an explicit return is used because the ASSERT macros of GoogleTest
            // return without a value, which a function returning int cannot do.
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            v->show();
            EXPECT_EQ(v->windowTitle(), "Kurven komprimieren");
            EXPECT_EQ(v->size(), QSize(272 - 8, 280 - 30));
            EXPECT_EQ(v->Label2()->text(), "Compressfaktor");
            EXPECT_FALSE(v->RadioGroup2()->isVisible());
            EXPECT_EQ(v->OKBtn()->x(), 164);
            // The command has set the mode before the dialog runs. While it is open the slot
            // stands on "compress", and afterwards the mode is back at "nix".
            EXPECT_EQ(main->store().slot(1).GraphMode, "compress");
            EXPECT_TRUE(v->item1(0)->isChecked());
            EXPECT_EQ(v->item1(1)->text(), "Faktor 3");
            v->item1(1)->click();
            v->OKBtn()->click();
            return d.result();
        });
        command(g, "Normierung1", "Compress1");
    }
    EXPECT_EQ(dialogs, 1);
    // Factor 3 turns the 1200 samples into 400. Compressed sample p is stretched sample 3 * (p -
    // 1) + 1: 1 gives 1, 119 gives 355 and 400 gives 1198.
    EXPECT_EQ(s.SampleCount, 400);
    EXPECT_EQ(s.CompressFactor, 3);
    EXPECT_EQ(s.ShownData->at(1, 1), 1000);
    EXPECT_EQ(s.ShownData->at(119, 1), 90000); // stretched sample 355: g(355) = 178, g(178) = 90
    // Position 401 is the first one behind the compressed course. It must read 0 and not keep a
    // value of the longer course.
    EXPECT_EQ(s.ShownData->at(401, 1), 0);
    // A compressed course cannot be compressed again. The entry becomes available once more after
    // the reset, which is checked below.
    EXPECT_FALSE(g->item("Compress1")->isEnabled());
    EXPECT_EQ(s.GraphMode, "nix");

    // "Vergrößerung/X-Achse", free magnification 2: divisor 160 / 2 = 80, labels 16 .. -16.
    {
        Runner runner([&](QDialog& d) {
            auto* v = dynamic_cast<Tvergroess*>(&d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            v->show();
            EXPECT_EQ(v->windowTitle(), "Normierung");
            // Opened on "16.0" (divisor 10 would be ...; here 160: "1.0") and "mitte (245)".
            EXPECT_TRUE(v->item1(2)->isChecked());
            EXPECT_TRUE(v->item2(3)->isChecked());
            EXPECT_EQ(v->size().height(), 300 - 30);
            // Entry 0 is the free magnification. Choosing it lets the form grow by 50 and opens
            // Edit1, which starts with the magnification in force, 160 / 160 = 1.
            v->item1(0)->click();
            EXPECT_EQ(v->size().height(), 350 - 30);
            EXPECT_TRUE(v->Edit1()->isEnabled());
            EXPECT_EQ(v->Edit1()->text(), "1.000");
            v->Edit1()->clear();
            QTest::keyClicks(v->Edit1(), "2");
            v->OKBtn()->click();
            return d.result();
        });
        command(g, "Normierung1", "xachsennorm");
    }
    EXPECT_EQ(s.ValueDivisor, 80);
    EXPECT_EQ(s.DivisorIndex, 0);
    // The value 235 rows above the abscissa at 80 stored units a row: 235 * 80 = 18800, or 18.8 in
    // the curve's own unit.
    EXPECT_EQ(s.TopValue, (245 - 10) * 80);
    // The labels belong to the rows 45, 145, 245, 345 and 445. 200 rows above the abscissa make
    // 200 * 80 = 16000 stored units, which is 16, and every 100 rows take off 8.
    for (const char* label : {"16", "8", "0", "-8", "-16"})
        EXPECT_TRUE(hasText(g->canvas(), QString::fromLatin1(label))) << label;
    const QImage scaled = g->picture();
    // The canvas texts show what was recorded; this checks that it was also painted. Each strip
    // covers the columns 0 to 36 beside one label row and must hold more than three dark pixels.
    for (const int row : {45, 145, 245, 345, 445})
        EXPECT_GT(darkPixels(scaled, QRect(0, row - 10, 37, 13)), 3) << row;
    // Accepting the dialog has also written the settings file, so the new scale is read back from
    // disk and not just from the slot.
    const auto settings = PictureSettingsRecord::fromBytes(ddc::test::readAll(data.file("PROBE.jyr")));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->entry(1).ValueDivisor, 80);
    EXPECT_EQ(settings->entry(1).AbscissaPosition, 245);
    EXPECT_EQ(s.GraphMode, "nix");

    // "Cut", picked with the mouse: a left click places the line, a right click confirms.
    command(g, "Normierung1", "Cut1");
    EXPECT_EQ(s.GraphMode, "cut");
    ASSERT_TRUE(g->cursorVisible());
    EXPECT_EQ(g->Label10()->text(), "Bildausschnitt :");
    EXPECT_EQ(g->Label11()->text(), "Linke Grenze ?");
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    QTest::mouseClick(g->Image1(), Qt::RightButton, Qt::NoModifier, QPoint(100, 200));
    // The expected borders fit sample = 2 * (column - 41) + 1. Column 100 gives 119 and column 300
    // gives 519.
    EXPECT_EQ(main->modes().LeftBorder, 119);
    EXPECT_EQ(g->Label11()->text(), "Rechte Grenze ?");
    // The confirmed left border is painted into the picture itself, so it can be read from the
    // image. The range markers of the model picking, in contrast, lie over the picture and leave
    // it unchanged.
    EXPECT_EQ(g->picture().pixel(100, 300), kRed);
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseClick(g->Image1(), Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
    // Samples 119 .. 518 of the compressed course (400 valid, the rest 0) become 1 .. 400.
    EXPECT_EQ(s.SampleCount, 519 - 119);
    EXPECT_EQ(s.ShownData->at(1, 1), 90000);
    // New sample n is compressed sample n + 118. 282 is therefore the last valid one, 400, and 283
    // falls on the zeros behind the compressed course.
    EXPECT_EQ(s.ShownData->at(282, 1), 301000); // compressed sample 400: stretched 1198
    EXPECT_EQ(s.ShownData->at(283, 1), 0);
    EXPECT_EQ(s.ShownData->at(1, 2), 4000);
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_FALSE(g->cursorVisible());
    EXPECT_NE(g->picture().pixel(100, 300), kRed); // the border line is gone with the mode
    EXPECT_EQ(g->height(), kGraphPictureHeight);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();

    // "&Reset": the course of the load, its full length, the scale kept.
    g->item("Reset1")->trigger();
    EXPECT_EQ(s.SampleCount, 1200);
    EXPECT_EQ(s.XSpan, 1200.0);
    EXPECT_EQ(s.CompressFactor, 1);
    EXPECT_EQ(s.ZoomLevel, 0);
    for (const int i : {1, 2, 600, 1200})
        EXPECT_EQ(s.ShownData->at(i, 1), i * 1000) << i;
    EXPECT_TRUE(g->item("Compress1")->isEnabled());
    EXPECT_EQ(s.ValueDivisor, 80);
    EXPECT_TRUE(hasText(g->canvas(), "199"));
    EXPECT_TRUE(hasText(g->canvas(), "-16"));
    // At 80 stored units a row sample 1 of A (1000) stands on row 245 - 12, B (4000) on 245 - 50.
    EXPECT_EQ(g->picture().pixel(41, 233), kRed);
    EXPECT_EQ(g->picture().pixel(301, 195), qRgb(0, 128, 0));

    // "GetWert" with the binary selection, through the real chooser.
    {
        Runner runner([&](QDialog& d) {
            auto* c = dynamic_cast<Tauswahldlg*>(&d);
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            c->show();
            EXPECT_EQ(c->windowTitle(), "Eine Kurve für Binäranzeige auswählen");
            EXPECT_EQ(c->height(), 190 - 30);
            EXPECT_TRUE(c->CheckBox3()->isVisible());
            EXPECT_FALSE(c->Panel1()->isVisible());
            EXPECT_EQ(c->ListBox1()->count(), 3);
            EXPECT_EQ(c->ListBox1()->item(1)->text(), "B");
            // List entries count from 0 and curves from 1, so entry 0 turns up below as
            // ReadoutCurve 1.
            clickListEntry(c->ListBox1(), 0);
            c->OKBtn()->click();
            return d.result();
        });
        g->item("GetWert1")->trigger();
    }
    EXPECT_EQ(s.GraphMode, "getwerte");
    EXPECT_EQ(s.ReadoutCurve, 1);
    EXPECT_TRUE(g->Label10()->isVisible());
    EXPECT_EQ(g->Label10()->text(), "LG : 0 0 0 0 0 1 0 0  0 0 0 0 0 0 0 0"); // sample 1 of A: 1.0
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(s.GraphMode, "nix");

    // "Dieses Fenster nicht mehr anzeigen": the next GetWert asks no more.
    {
        Runner runner([&](QDialog& d) {
            auto* c = dynamic_cast<Tauswahldlg*>(&d);
            c->show();
            // The tick takes effect although the dialog is then cancelled: the setting is switched
            // off, while the readout itself does not start.
            c->CheckBox3()->click();
            c->CancelBtn()->click();
            return d.result();
        });
        g->item("GetWert1")->trigger();
    }
    EXPECT_FALSE(main->settings().BinarySelection);
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_FALSE(g->cursorVisible());
    {
        // This handler fails the test as soon as it is called. The readout must now start without
        // asking for a curve.
        Runner none([](QDialog& d) {
            ADD_FAILURE() << "no dialog expected: " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        });
        g->item("GetWert1")->trigger();
    }
    EXPECT_EQ(s.GraphMode, "getwerte");
    EXPECT_TRUE(g->cursorVisible());
    // No binary readout: the digits of the last one are not left standing.
    EXPECT_FALSE(g->Label10()->isVisible());
}

// Drives the dialog directly on a store slot, without a loaded picture. The first block covers
// layout, refusal and Esc; the rest shows that closing the window restores the scale just as Esc
// does.
TEST_F(GuiFixture, TheMagnificationDialogAsLaidOut)
{
    start();
    CurveStore& store = main->store();
    store.CurrentSlot = 1;
    PictureSlot& s = store.current();
    // Divisor 7 and row 300 match none of the listed choices, so the derived indices point to the
    // free entries and the dialog opens with its edit fields filled.
    s.ValueDivisor = 7;
    s.AbscissaPosition = 300;
    store.DeriveAxisIndices();
    {
        Tvergroess v(store, main->magnification());
        EXPECT_EQ(v.size(), QSize(424, 316));
        EXPECT_EQ(v.Label2()->pos(), QPoint(10, 16));
        EXPECT_EQ(v.Label2()->text(), "Vergrößerung");
        EXPECT_EQ(v.Label3()->pos(), QPoint(170, 16));
        EXPECT_EQ(v.Label3()->text(), "Abszissenposition");
        EXPECT_EQ(v.RadioGroup1()->geometry(), QRect(10, 40, 137, 225));
        EXPECT_EQ(v.RadioGroup2()->geometry(), QRect(170, 40, 143, 225));
        EXPECT_EQ(v.Edit1()->geometry(), QRect(10, 288, 137, 21));
        EXPECT_EQ(v.Edit2()->geometry(), QRect(170, 288, 143, 21));
        EXPECT_EQ(v.OKBtn()->geometry(), QRect(324, 40, 85, 27));
        EXPECT_EQ(v.CancelBtn()->geometry(), QRect(324, 80, 85, 27));
        EXPECT_EQ(v.HelpBtn()->geometry(), QRect(324, 120, 85, 27));
        EXPECT_EQ(v.item1(0)->text(), "frei (0.01 .. 80)");
        EXPECT_EQ(v.item1(7)->text(), "80.0");
        EXPECT_EQ(v.item2(0)->text(), "frei (45...445)");
        EXPECT_EQ(v.item2(5)->text(), "unten (445)");
        EXPECT_TRUE(v.font().bold());

        // Set after construction but before show(). The height changes from 316 to 320 with
        // showing, so the mode has to be in place by then.
        s.GraphMode = kGraphModeXAxis;
        v.show();
        EXPECT_EQ(v.size(), QSize(424, 320));
        // The magnification is 160 divided by the divisor: 160 / 7 = 22.857 to three decimals.
        EXPECT_EQ(v.Edit1()->text(), "22.857");
        EXPECT_EQ(v.Edit2()->text(), "300");
        // A value the dialog refuses: the message, the field selected, the dialog still open.
        v.Edit2()->setText("446");
        v.OKBtn()->click();
        EXPECT_EQ(dlg.texts(), QStringList{"Ungültiger Wert."});
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.Edit2()->selectedText(), "446");
        v.HelpBtn()->click();
        ASSERT_FALSE(help.requests.empty());
        EXPECT_EQ(help.requests.back().context, 701);
        // Esc leaves it: the scale of the opening comes back, the list positions are kept.
        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(v.result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(s.ValueDivisor, 7);
    EXPECT_EQ(s.AbscissaPosition, 300);
    EXPECT_EQ(s.DivisorIndex, 0);

    // The close button works as Cancel does.
    s.GraphMode = kGraphModeXAxis;
    Tvergroess w(store, main->magnification());
    w.show();
    // Entry 5 is 16.0, and 160 / 16 gives the divisor 10. Row 300 still comes from the slot and
    // lies within the range, so this OK is accepted.
    w.item1(5)->click();
    w.OKBtnClick(); // row 300 is fine, 16.0 gives 10 ...
    EXPECT_EQ(s.ValueDivisor, 10);
    s.GraphMode = kGraphModeXAxis;
    Tvergroess x(store, main->magnification());
    x.show();
    x.item1(6)->click();
    // One row short of the upper end of the range, the counterpart to the 446 above.
    x.Edit2()->setText("44");
    x.OKBtn()->click(); // ... 32.0 is taken, row 44 refused
    // The magnification is stored before the row is checked: 160 / 32 = 5 is already in the slot
    // although OK was refused. Leaving the dialog therefore has to put back the 10 it was opened
    // with.
    EXPECT_EQ(s.ValueDivisor, 5);
    x.close();
    EXPECT_EQ(s.ValueDivisor, 10);
}

// The chooser is one dialog whose layout, title and result depend on the mode of the slot. The
// table covers which parts are visible; the blocks after it carry the spectrum, renaming and
// filter forms through to OK.
TEST_F(GuiFixture, TheCurveChooserAsArranged)
{
    start();
    CurveStore& store = main->store();
    store.CurrentSlot = 1;
    PictureSlot& s = store.current();
    // The list shows as many names as the curve count says, which is why each case below expects
    // three entries.
    s.CurveCount = 3;
    s.CurveNames[0] = "DRUCK";
    s.CurveNames[1] = "TEMP";
    s.CurveNames[2] = "HUB";
    s.CurrentCurve = 2;
    s.SampleTime = 0.05L;
    const struct { QString mode; int height; bool panel1, panel2, panel3, edit1; } cases[] = {
        {kGraphModeSpectrum, 280, true, true, false, false},
        {"filtern", 315, true, false, true, true},
        {"namenbearb", 220, true, false, false, true},
        {"int", 190, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // The mode must be set before the dialog is built and shown, since it decides which panels
        // appear and how high the form is.
        s.GraphMode = c.mode;
        Tauswahldlg d(store, main->settings(), main->chooserResults());
        d.show();
        EXPECT_EQ(d.height(), c.height - 30);
        EXPECT_EQ(d.Panel1()->isVisible(), c.panel1);
        EXPECT_EQ(d.Panel2()->isVisible(), c.panel2);
        EXPECT_EQ(d.Panel3()->isVisible(), c.panel3);
        EXPECT_EQ(d.Edit1()->isVisible(), c.edit1);
        EXPECT_TRUE(d.ListBox1()->isVisible());
        EXPECT_EQ(d.ListBox1()->count(), 3);
        d.reject();
    }

    // The spectrum: the options and the sample time, a comma typed as a point.
    s.GraphMode = kGraphModeSpectrum;
    s.CurrentCurve = 2;
    Tauswahldlg spectrum(store, main->settings(), main->chooserResults());
    spectrum.show();
    EXPECT_EQ(spectrum.windowTitle(), "Leistungsdichte");
    EXPECT_EQ(spectrum.Edit2()->text(), "0.05");
    // CurrentCurve counts from 1 and the list from 0, so curve 2 is entry 1.
    EXPECT_TRUE(spectrum.ListBox1()->item(1)->isSelected());
    spectrum.CheckBox2()->click();
    spectrum.Edit2()->clear();
    // Typed key by key because setText() would bypass the key events, and the comma is to be
    // replaced during typing.
    QTest::keyClicks(spectrum.Edit2(), "0,2");
    EXPECT_EQ(spectrum.Edit2()->text(), "0.2");
    QTest::keyClick(&spectrum, Qt::Key_F1);
    EXPECT_EQ(help.requests.back().context, 806);
    spectrum.OKBtn()->click();
    EXPECT_EQ(spectrum.result(), int(QDialog::Accepted));
    // Compared exactly in long double. Where that type is wider than double, a value read by way
    // of double would differ from 0.2L.
    EXPECT_EQ(s.SampleTime, 0.2L);
    // The single click on CheckBox2 must arrive as the Hann window and leave the normalising
    // option off.
    EXPECT_TRUE(main->chooserResults().Spectrum.HannWindow);
    EXPECT_FALSE(main->chooserResults().Spectrum.Normalise);
    EXPECT_EQ(s.CurrentCurve, 2);

    // Renaming: the chosen entry's name comes into the field, typed in upper case.
    s.GraphMode = kGraphModeRename;
    Tauswahldlg ren(store, main->settings(), main->chooserResults());
    ren.show();
    EXPECT_EQ(ren.windowTitle(), "Name einer Kurve ändern");
    clickListEntry(ren.ListBox1(), 2);
    EXPECT_EQ(ren.Label1()->text(), "HUB ändern in :");
    EXPECT_EQ(ren.Edit1()->text(), "HUB");
    ren.Edit1()->clear();
    QTest::keyClicks(ren.Edit1(), "weg");
    EXPECT_EQ(ren.Edit1()->text(), "WEG");
    ren.OKBtn()->click();
    EXPECT_EQ(ren.result(), int(QDialog::Accepted));
    // The new name arrives in ChooserNames at the index of the chosen entry, and the same choice
    // becomes the current curve, counted from 1.
    EXPECT_EQ(s.ChooserNames[2], "WEG");
    EXPECT_EQ(s.CurrentCurve, 3);

    // The first-order filter: a time constant beyond a byte keeps the dialog open.
    s.GraphMode = kGraphModeFilter;
    Tauswahldlg f(store, main->settings(), main->chooserResults());
    f.show();
    EXPECT_EQ(f.radioItem(2)->text(), "PT1 - Filter");
    f.radioItem(2)->click();
    // Clicking the filter kind changes the slot's mode at once, before OK is pressed.
    EXPECT_EQ(s.GraphMode, "PT1");
    EXPECT_EQ(f.Edit1()->text(), "1");
    // The largest value a byte holds is 255, so 300 is refused with a message and 20 is accepted
    // afterwards in the same dialog.
    f.Edit1()->setText("300");
    // Empties the recorded messages so that the comparison below sees just the one raised by this
    // OK.
    dlg.clear();
    f.OKBtn()->click();
    EXPECT_EQ(dlg.texts(), QStringList{"Bereichsüberschreitung"});
    EXPECT_TRUE(f.isVisible());
    f.Edit1()->setText("20");
    f.OKBtn()->click();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(main->chooserResults().FilterLength, 20);
}

// Picks the first model range with mouse and keyboard and watches both sides: the markers in the
// window and the calls that reach the wizard port.
TEST_F(GuiFixture, TheModelRangeMarkersAndTheirDrag)
{
    start();
    main->settings().BinarySelection = false;
    load(data.write("PROBE.B1", pictureText(1200, [](int i) { return QByteArray::number(i) + " 0 0"; })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    // Records the calls in order. A marker entry is its number followed by "+" for a tick and ">"
    // for another picture, so "0+", "1>" means marker 0 is done and marker 1 has its turn.
    struct Wizard : WizardPort {
        QStringList log;
        void setItemPicture(RangeMarker m, WizardPicture p) override
        {
            log << QString::number(static_cast<int>(m)) + (p == WizardPicture::Tick ? "+" : ">");
        }
        void showProgress() override { log << "progress"; }
        void release() override { log << "released"; }
    } wizard;
    // The port is handed over as a plain pointer to a local object, so it has to be taken back
    // before this function ends; the fixture's window lives on until after the test body.
    main->setWizardPort(&wizard);
    g->modeMachine().startModelPicking();
    EXPECT_EQ(main->store().slot(1).GraphMode, "get_vorSp");
    ASSERT_TRUE(g->cursorVisible());
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    QTest::mouseClick(g->Image1(), Qt::RightButton, Qt::NoModifier, QPoint(100, 200));
    EXPECT_TRUE(g->markerVisible(RangeMarker::LeftVorSp));
    // The right click fixes the left marker at column 100. The right marker stays hidden until its
    // own border is confirmed.
    EXPECT_EQ(g->markerColumn(RangeMarker::LeftVorSp), 100);
    EXPECT_FALSE(g->markerVisible(RangeMarker::RightVorSp));
    // Drawn in lime over the picture, which itself is unchanged.
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    ASSERT_EQ(g->cursorColumn(), 300);
    // Grabbing the widget includes what is drawn over the picture. The column is converted with
    // widgetXOf() because the grabbed image is in widget coordinates and not in picture columns.
    const QImage shown = g->Image1()->grab().toImage();
    EXPECT_EQ(shown.pixel(g->Image1()->widgetXOf(100), 300), qRgb(0, 255, 0));
    EXPECT_NE(g->picture().pixel(100, 300), qRgb(0, 255, 0));
    EXPECT_EQ(wizard.log, (QStringList{"0+", "1>"}));

    // Pressing the marker drags the cursor line.
    QTest::mousePress(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(101, 200));
    // Built by hand because QTest::mouseMove() takes no held button. As in a real drag, the event
    // has no button of its own and lists the left one as pressed.
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 200), g->Image1()->mapToGlobal(QPointF(250, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->Image1(), &move);
    EXPECT_EQ(g->cursorColumn(), 250);
    QTest::mouseRelease(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    EXPECT_EQ(g->cursorColumn(), 250);
    // The drag moved the cursor line from 300 to 250, while the marker already confirmed keeps its
    // place.
    EXPECT_EQ(g->markerColumn(RangeMarker::LeftVorSp), 100);

    // Enter confirms the range and the picking moves on.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(main->model().LeftVorSp, 119);
    // Enter confirms as the right click does. 2 * (250 - 41) + 1 = 419 shows that the dragged
    // column was taken; the earlier column 300 would have given 519.
    EXPECT_EQ(main->model().RightVorSp, 419);
    EXPECT_EQ(main->store().slot(1).GraphMode, "get_nachSp");
    EXPECT_TRUE(g->markerVisible(RangeMarker::RightVorSp));
    EXPECT_TRUE(g->cursorVisible());
    EXPECT_EQ(g->Label11()->text(), "Linke Grenze ?");

    // Esc ends the identification: the markers go, so does the wizard.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(main->store().slot(1).GraphMode, "nix");
    for (int m = 0; m < kRangeMarkerCount; ++m)
        EXPECT_FALSE(g->markerVisible(static_cast<RangeMarker>(m))) << m;
    EXPECT_EQ(wizard.log.last(), "released");
    main->setWizardPort(nullptr);
}

TEST_F(GuiFixture, RefusalsAndTheStandardSize)
{
    start();
    load(data.write("PROBE.B1", pictureText(1200, [](int i) { return QByteArray::number(i) + " 0 0"; })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    // Four stretches and three interpolations in turn. Both halve the span, so after seven steps
    // 1200 / 128 = 9.375 is left, a value a double holds exactly.
    for (int i = 0; i < 7; ++i)
        command(g, "Normierung1", i % 2 ? "Interpolation1" : "Stretch1");
    EXPECT_EQ(s.XSpan, 9.375);
    EXPECT_TRUE(dlg.messages.empty());
    // Both commands share the same limit: the eighth halving is refused either way, each with its
    // own message, and the span stays as it is.
    command(g, "Normierung1", "Stretch1");
    command(g, "Normierung1", "Interpolation1");
    EXPECT_EQ(dlg.texts(), (QStringList{"Weiteres Strecken nicht möglich.", "Weitere Interpolation nicht möglich."}));
    EXPECT_EQ(s.XSpan, 9.375);

    // Reset puts a resized window back to its standard size.
    g->subWindow()->resize(g->subWindow()->size() + QSize(100, 80));
    // Lets pending resize events be delivered before the size is asked for; the same is done after
    // the reset.
    QCoreApplication::processEvents();
    ASSERT_FALSE(g->atStandardSize());
    g->item("Reset1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(g->atStandardSize());
    EXPECT_EQ(s.XSpan, 1200.0);

    // A mode pending when a menu opens ends: "Cut" then "&Normierung" again.
    command(g, "Normierung1", "Cut1");
    ASSERT_EQ(s.GraphMode, "cut");
    // Emitting the signal has the effect of opening the menu without a popup appearing on the
    // screen.
    emit g->item("Kurven1")->menu()->aboutToShow();
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_FALSE(g->cursorVisible());

    // A cancelled magnification dialog changes nothing and still writes the settings file.
    QFile::remove(data.file("PROBE.jyr"));
    const int divisor = s.ValueDivisor;
    {
        Runner runner([](QDialog& d) {
            d.show();
            d.reject();
            return d.result();
        });
        command(g, "Normierung1", "xachsennorm");
    }
    EXPECT_EQ(s.ValueDivisor, divisor);
    EXPECT_EQ(s.GraphMode, "nix");
    const auto settings = PictureSettingsRecord::fromBytes(ddc::test::readAll(data.file("PROBE.jyr")));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->entry(1).ValueDivisor, divisor);
}
