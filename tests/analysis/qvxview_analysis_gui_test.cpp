// The spectrum window and the correlation dialog driven as a user would: "Leistungsdichte" with
// the curve chooser and the range picked by keys, the window's cursor, zoom buttons, menus and
// export read back; "Korrelation" with the dialog's list and typed name, the range picked, and the
// result curve compared with the correlation's own check (tests/analysis/data).
#include "common/numformat.h"
#include "qvxview/analysis/ui/tkorreldlg.h"
#include "qvxview/analysis/ui/tspectrum.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/tauswahldlg.h"

#include "tests/analysis/correlation_case.h"
#include "tests/curves/qvxview_gui_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <deque>
#include <numbers>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;

namespace {

// The dialogs of one test, answered in turn.
struct Dialogs : DialogSteps {

    // The chooser in the spectrum mode: the curve, both options, the sample time, OK.
    void spectrumChooser(int row, bool hann, bool normalise, const QString& sampleTime)
    {
        steps.push_back([=](QDialog& d) {
            auto* c = dynamic_cast<Tauswahldlg*>(&d);
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            EXPECT_EQ(c->windowTitle(), "Leistungsdichte");
            clickListEntry(c->ListBox1(), row);
            if (c->CheckBox1()->isChecked() != hann)
                c->CheckBox1()->click();
            if (c->CheckBox2()->isChecked() != normalise)
                c->CheckBox2()->click();
            c->Edit2()->selectAll();
            QTest::keyClicks(c->Edit2(), sampleTime);
            c->OKBtn()->click();
            return c->result();
        });
    }
    void correlation(std::function<int(TKorrelDlg&)> work)
    {
        steps.push_back([work](QDialog& d) {
            auto* k = dynamic_cast<TKorrelDlg*>(&d);
            EXPECT_NE(k, nullptr);
            return k ? work(*k) : int(QDialog::Rejected);
        });
    }
};

void key(QWidget* w, Qt::Key k, int times = 1, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, k, mod);
}

// The cursor of the curve window from column 41 to `column`, by Ctrl+Right and Right.
void cursorTo(Tgraf* g, int column)
{
    const int steps = column - g->cursorColumn();
    key(g, Qt::Key_Right, steps / 11, Qt::ControlModifier);
    key(g, Qt::Key_Right, steps % 11);
    ASSERT_EQ(g->cursorColumn(), column);
}

// A picture of two curves: TON = cos(pi k / 4) (a tone of 32 periods in 256 samples), and a slow
// ramp.
QByteArray tonePicture()
{
    static const char* const tone[8] = {"1.000", "0.707", "0.000", "-0.707", "-1.000", "-0.707", "0.000", "0.707"};
    return pictureText(1200, [](int i) { return QByteArray(tone[(i - 1) % 8]) + " " + QByteArray::number(i) + ".000"; },
                       "TON RAMPE \r\n");
}

// The rows of a picture column in a colour.
std::pair<int, int> rowsOf(const QImage& img, int x, QRgb colour)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < img.height(); ++y)
        if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

const QRgb kRed = qRgb(255, 0, 0);

struct AnalysisFixture : GuiFixture {
    SpectrumWindows* spectra = nullptr;

    void startWithTools()
    {
        start();
        spectra = installSpectrumWindows(*main);
        installCorrelationDialog(*main);
    }
    // "Leistungsdichte", the chooser, the range from column 41 to `right` picked with Enter.
    TSpectrum* spectrum(Dialogs& d, int right, bool hann, bool normalise)
    {
        Tgraf* g = window(1);
        d.spectrumChooser(0, hann, normalise, "0.01");
        command(g, "Mathe1", "Leistungsdichte1");
        key(g, Qt::Key_Return);
        cursorTo(g, right);
        key(g, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QList<TSpectrum*> all = spectra->windows();
        return all.isEmpty() ? nullptr : all.back();
    }
};

} // namespace

TEST_F(AnalysisFixture, SpectrumFromTheCurveWindowThroughCursorZoomAndExport)
{
    startWithTools();
    load(data.write("MESSUNG.B3", tonePicture()));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    Dialogs d;

    // Borders 1 and 301: N = 256 samples from sample 2 on; Hann window, normalised.
    TSpectrum* w = spectrum(d, 191, true, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(d.steps.empty());
    EXPECT_EQ(w->windowTitle(), "Leistungsdichte von TON [Bild: MESSUNG.B3]");
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_EQ(main->store().slot(1).GraphMode, "nix");
    EXPECT_EQ(main->store().slot(1).HalfSpectrumLength, 128);
    EXPECT_EQ(w->state().HalfLength, 128);
    EXPECT_EQ(w->state().SampleTime, 0.01L);
    // Placed under the curve window's left edge at the bottom of the frame, the client 662 x 170,
    // the active child with its menus in the menu bar.
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), w->subWindow());
    EXPECT_EQ(w->subWindow()->x(), g->subWindow()->x());
    EXPECT_EQ(w->subWindow()->geometry().bottom(), main->mdiArea()->viewport()->height() - 1);
    EXPECT_EQ(w->size(), QSize(662, 170));
    QStringList bar;
    for (QAction* a : main->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Datei", "Getwert", "&Fenster", "&Optionen", "Hilfe"}));
    EXPECT_TRUE(main->item("Nebeneinander1")->isEnabled());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(w->spinButton(i)->isEnabled()) << i;

    // The tone stands in bin 33 (column 83), full height; the window halves it into 32 and 34.
    QImage pic = w->picture();
    EXPECT_EQ(rowsOf(pic, 83, kRed), std::make_pair(20, 119));
    EXPECT_EQ(rowsOf(pic, 82, kRed), std::make_pair(95, 119));
    EXPECT_EQ(rowsOf(pic, 84, kRed), std::make_pair(95, 119));
    EXPECT_EQ(rowsOf(pic, 81, kRed).first, -1);
    EXPECT_EQ(rowsOf(pic, 150, kRed).first, -1);

    // "Getwert": the cursor on the first bin; the keys move it, wrap it, and Esc hides it.
    EXPECT_FALSE(w->cursorVisible());
    EXPECT_FALSE(w->label(1)->isVisible());
    w->item("Getwert1")->trigger();
    EXPECT_TRUE(w->cursorVisible());
    EXPECT_EQ(w->cursorColumn(), 51);
    EXPECT_TRUE(w->label(1)->isVisible());
    EXPECT_EQ(w->label(1)->text(), "w = 0.000 Hz");
    key(w, Qt::Key_Right, 32);
    EXPECT_EQ(w->cursorColumn(), 83);
    EXPECT_EQ(w->label(1)->text(), "w = 12.500 Hz");
    EXPECT_EQ(w->label(2)->text(), "1.000000");
    key(w, Qt::Key_Right, 1, Qt::ControlModifier);
    EXPECT_EQ(w->cursorColumn(), 94);
    key(w, Qt::Key_End);
    EXPECT_EQ(w->cursorColumn(), 562);
    EXPECT_EQ(w->label(1)->text(), "w = 199.609 Hz");
    key(w, Qt::Key_Right);
    EXPECT_EQ(w->cursorColumn(), 51);
    key(w, Qt::Key_Left);
    EXPECT_EQ(w->cursorColumn(), 562);
    key(w, Qt::Key_Home);
    EXPECT_EQ(w->cursorColumn(), 51);
    // A click on the plot puts it there; pressing on it drags it.
    QTest::mouseClick(w->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(84, 60));
    EXPECT_EQ(w->cursorColumn(), 84);
    EXPECT_EQ(w->label(1)->text(), "w = 12.891 Hz");
    QTest::mousePress(w->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(84, 60));
    QMouseEvent move(QEvent::MouseMove, QPointF(83, 60), w->Image1()->mapToGlobal(QPointF(83, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->Image1(), &move);
    QTest::mouseRelease(w->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(83, 60));
    EXPECT_EQ(w->cursorColumn(), 83);
    EXPECT_EQ(w->label(1)->text(), "w = 12.500 Hz");

    // X zoom 2: bin 33 moves to pixel 65 (column 115), the cursor's readout follows the zoom.
    w->spinButton(1)->upButton()->click();
    EXPECT_EQ(w->label(5)->text(), "2");
    pic = w->picture();
    EXPECT_EQ(rowsOf(pic, 115, kRed), std::make_pair(20, 119));
    EXPECT_EQ(w->label(1)->text(), "w = 6.250 Hz");
    w->spinButton(1)->downButton()->click();
    w->spinButton(1)->downButton()->click();
    EXPECT_EQ(w->label(5)->text(), "1");
    EXPECT_EQ(rowsOf(w->picture(), 83, kRed), std::make_pair(20, 119));
    // Y zoom: +10, then -1; the top label reads 1.0 / 10.
    w->spinButton(3)->upButton()->click();
    EXPECT_EQ(w->label(6)->text(), "11");
    w->spinButton(2)->downButton()->click();
    EXPECT_EQ(w->label(6)->text(), "10");
    bool topLabel = false;
    for (const auto& t : w->Image1()->canvas().texts())
        topLabel = topLabel || (t.text == "0.1000" && t.y == 15);
    EXPECT_TRUE(topLabel);
    // At Y zoom 10 bin 32 (a quarter) is cut by the plot's top as well.
    EXPECT_EQ(rowsOf(w->picture(), 82, kRed), std::make_pair(0, 119));
    w->spinButton(3)->downButton()->click();
    EXPECT_EQ(w->label(6)->text(), "1");

    // F1: the window's help topic.
    help.requests.clear();
    key(w, Qt::Key_F1);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 808);

    // "Exportieren" in the data directory with the proposed name; nothing besides the file.
    const QStringList before = QDir::current().entryList(QDir::Files);
    const QString file = data.path() + "/MESS_spc.bmp";
    dlg.clear();
    dlg.files.push_back(file);
    w->item("Exportieren1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "MESS_spc.bmp");
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bitmap|*.bmp");
    EXPECT_EQ(QDir(dlg.fileRequests[0].dir).canonicalPath(), QDir(data.path()).canonicalPath());
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before);
    EXPECT_FALSE(QFile::exists("temp.bmp"));
    QImage exported(file, "BMP");
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(exported.size(), QSize(662, 170));
    EXPECT_EQ(rowsOf(exported, 82, kRed), std::make_pair(95, 119));
    EXPECT_EQ(exported.pixel(83, 60) & 0xFFFFFF, 0u) << "the cursor over its bar";
    EXPECT_EQ(exported.pixel(83, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(exported.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(exported.pixel(661, 169) & 0xFFFFFF, 0u);
    EXPECT_EQ(exported.pixel(100, 155) & 0xFFFFFF, w->Panel1()->palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    EXPECT_EQ(exported.pixel(298, 150) & 0xFFFFFF, 0xFFFFFFu);

    // Cancelled: nothing written. A file that cannot be written: the message, nothing kept.
    QFile::remove(file);
    dlg.clear();
    w->item("Exportieren1")->trigger();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(dlg.messages.empty());
    dlg.files.push_back(data.path() + "/fehlt/MESS_spc.bmp");
    w->item("Exportieren1")->trigger();
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Datei " + data.path() + "/fehlt/MESS_spc.bmp kann nicht geschrieben werden."))
        << dlg.messages[0].text.toStdString();

    // Esc hides cursor and readouts; the export is then the plot alone.
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->cursorVisible());
    EXPECT_FALSE(w->label(1)->isVisible());
    EXPECT_EQ(w->ComposeSpectrumExport().size(), QSize(662, 140));
    const int keep = w->cursorColumn();
    key(w, Qt::Key_Right);
    EXPECT_EQ(w->cursorColumn(), keep) << "the keys wait for Getwert";

    // "Ende" ends the program.
    w->item("Ende1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(AnalysisFixture, AnUnnormalisedToneReadsItsFrequencyAndAnOlderWindowKeepsItsSpectrum)
{
    startWithTools();
    load(data.write("MESSUNG.B3", tonePicture()));
    Dialogs d;
    // Hann off, not normalised: A^2 N / 4 with the stored amplitudes 1000 and 707.
    TSpectrum* first = spectrum(d, 191, false, false);
    ASSERT_NE(first, nullptr);
    const SpectrumState& s = first->state();
    const double x = 32 * (2000 + 4 * 707 * std::cos(std::numbers::pi / 4));
    EXPECT_NEAR(static_cast<double>(s.Computed[32]), x * x / 256, x * x / 256 * 1e-5);
    EXPECT_NEAR(static_cast<double>(s.Computed[32]), 6.4e7, 6.4e7 * 1e-3);
    EXPECT_EQ(rowsOf(first->picture(), 83, kRed), std::make_pair(20, 119));
    first->item("Getwert1")->trigger();
    key(first, Qt::Key_Right, 32);
    EXPECT_EQ(first->label(1)->text(), "w = 12.500 Hz");
    // The Y labels count in the spectrum's own units.
    QStringList labels;
    for (const auto& t : first->Image1()->canvas().texts())
        if (t.x == 3)
            labels << t.text;
    EXPECT_EQ(labels.size(), 5);
    EXPECT_EQ(labels.last(), ddc::FloatToStrF(0.2L * 5 / s.YScale, ddc::FloatFormat::Fixed, 7, 0));

    // A second spectrum of the same slot over 1024 samples, sample time 0.5 s: the first window
    // keeps its tables, its N/2 and its sample time.
    const SpectrumState kept = first->state();
    Tgraf* g = window(1);
    main->mdiArea()->setActiveSubWindow(g->subWindow());
    d.spectrumChooser(1, true, true, "0.5");
    command(g, "Mathe1", "Leistungsdichte1");
    key(g, Qt::Key_Return);
    cursorTo(g, 640);
    key(g, Qt::Key_Return);
    ASSERT_EQ(spectra->windows().size(), 2);
    TSpectrum* second = spectra->windows().back();
    EXPECT_EQ(second->windowTitle(), "Leistungsdichte von RAMPE [Bild: MESSUNG.B3]");
    EXPECT_EQ(second->state().HalfLength, 512);
    EXPECT_EQ(first->state().Computed, kept.Computed);
    EXPECT_EQ(first->state().HalfLength, 128);
    EXPECT_EQ(first->state().SampleTime, 0.01L);
    first->spinButton(1)->upButton()->click();
    EXPECT_EQ(first->state().XZoom, 2);
    EXPECT_EQ(second->state().XZoom, 1);
    EXPECT_EQ(first->label(1)->text(), "w = 6.250 Hz");
    EXPECT_EQ(first->windowTitle(), "Leistungsdichte von TON [Bild: MESSUNG.B3]");
    // Closing the curve window leaves both spectra as they are.
    g->subWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(spectra->windows().size(), 2);
    EXPECT_EQ(first->state().Computed, kept.Computed);
}

TEST_F(AnalysisFixture, CorrelationDialogToTheResultCurve)
{
    startWithTools();
    namespace cc = qvxview::test::correlation_case;
    const QByteArray text = pictureText(1200, [](int i) {
        auto v = [](std::int32_t x) { return QByteArray::number(x / 1000.0, 'f', 3); };
        const auto k = static_cast<std::size_t>(i - 1);
        return v(cc::kA[k]) + " " + v(cc::kB[k]) + " " + v(cc::kC[k]);
    });
    load(data.write("KORR.B1", text));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    ASSERT_EQ(s.ShownData->at(7, 2), cc::kB[6]);

    Dialogs d;
    int finished = 0;
    d.correlation([&](TKorrelDlg& k) {
        QObject::connect(&k, &QDialog::finished, [&] { ++finished; });
        EXPECT_EQ(k.windowTitle(), "Korrelation");
        EXPECT_EQ(k.Label1()->text(), "Kurven korrelieren : Kurve 1");
        EXPECT_EQ(k.ListBox1()->count(), 3);
        EXPECT_TRUE(k.Label1()->font().bold());
        EXPECT_EQ(k.Label1()->font().pixelSize(), 13);
        // Typing first does nothing; Help shows topic 805.
        QTest::keyClicks(k.Edit1(), "x");
        EXPECT_EQ(k.Edit1()->text(), "");
        k.HelpBtn()->click();
        clickListEntry(k.ListBox1(), 0);
        EXPECT_EQ(k.Edit1()->text(), "A mit ");
        EXPECT_EQ(k.Label1()->text(), "Kurven korrelieren : Kurve 2");
        clickListEntry(k.ListBox1(), 1);
        EXPECT_EQ(k.Edit1()->text(), "A mit B = ");
        EXPECT_EQ(k.Label1()->text(), "Kurven korrelieren : Zielkurve");
        EXPECT_EQ(k.focusWidget(), k.Edit1());
        EXPECT_EQ(k.Edit1()->cursorPosition(), 10);
        // OK without a target name stays open, without a message.
        k.OKBtn()->click();
        EXPECT_EQ(finished, 0);
        // A target from the list, replaced by a typed name.
        clickListEntry(k.ListBox1(), 2);
        EXPECT_EQ(k.Edit1()->text(), "A mit B = C");
        QTest::keyClicks(k.Edit1(), "kk");
        EXPECT_EQ(k.Edit1()->text(), "A mit B = KK");
        EXPECT_EQ(k.Edit1()->cursorPosition(), 12);
        EXPECT_EQ(k.Label1()->text(), "Kreuzkorrelation von A mit B");
        EXPECT_EQ(k.model().targetPosition(), 0);
        // Other edits of the line are not taken.
        QTest::keyClick(k.Edit1(), Qt::Key_Home);
        QTest::keyClick(k.Edit1(), Qt::Key_Delete);
        EXPECT_EQ(k.Edit1()->text(), "A mit B = KK");
        k.OKBtn()->click();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(k.ListBox1()->count(), 0) << "closing empties the list";
        return k.result();
    });
    help.requests.clear();
    dlg.clear();
    command(g, "Mathe1", "Korrelation1");
    EXPECT_TRUE(d.steps.empty());
    EXPECT_TRUE(dlg.messages.empty());
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 805);
    ASSERT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "KK");
    EXPECT_EQ(g->Label10()->text(), "Kreuzkorrelation von A mit B");
    ASSERT_TRUE(g->cursorVisible());

    // The range from sample 21 (column 51) to sample 131 (column 106), then Enter.
    cursorTo(g, 51);
    key(g, Qt::Key_Return);
    EXPECT_EQ(main->modes().LeftBorder, cc::kLeft);
    cursorTo(g, 106);
    key(g, Qt::Key_Return);
    EXPECT_EQ(s.GraphMode, "nix");
    for (int i = 1; i <= kMaxSamples; ++i)
        ASSERT_EQ(s.ShownData->at(i, 4), cc::kExpected[static_cast<std::size_t>(i - 1)]) << "sample " << i;
    // The sources stay.
    EXPECT_EQ(s.ShownData->at(21, 1), cc::kA[20]);
    EXPECT_EQ(s.ShownData->at(131, 2), cc::kB[130]);
}

TEST_F(AnalysisFixture, CorrelationWithSixteenCurvesNamesOnlyAnExistingTarget)
{
    startWithTools();
    QByteArray names;
    for (int i = 1; i <= 16; ++i)
        names += "K" + QByteArray::number(i) + " ";
    names += "\r\n";
    load(data.write("VOLL.B1", pictureText(
                                   1200,
                                   [](int i) {
                                       QByteArray line;
                                       for (int c = 1; c <= 16; ++c)
                                           line += QByteArray::number((i * c) % 17) + " ";
                                       return line;
                                   },
                                   names)));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    ASSERT_EQ(s.CurveCount, 16);

    Dialogs d;
    // Cancel closes at any step.
    d.correlation([](TKorrelDlg& k) {
        clickListEntry(k.ListBox1(), 0);
        k.CancelBtn()->click();
        return k.result();
    });
    command(g, "Mathe1", "Korrelation1");
    EXPECT_EQ(s.CurveCount, 16);
    EXPECT_FALSE(g->cursorVisible());

    d.correlation([&](TKorrelDlg& k) {
        EXPECT_TRUE(k.Edit1()->isReadOnly());
        clickListEntry(k.ListBox1(), 2);
        clickListEntry(k.ListBox1(), 2);
        QTest::keyClicks(k.Edit1(), "n");
        EXPECT_EQ(dlg.texts(), QStringList{"Es sind bereits 16 Kurven geladen."});
        EXPECT_EQ(k.Edit1()->text(), "K3 mit K3 = ");
        // "Korrektur" and again; the last curve is the target.
        k.korrektbtn()->click();
        EXPECT_EQ(k.Edit1()->text(), "");
        EXPECT_EQ(k.Label1()->text(), "Kurven korrelieren : Kurve 1");
        clickListEntry(k.ListBox1(), 2);
        clickListEntry(k.ListBox1(), 2);
        clickListEntry(k.ListBox1(), 15);
        EXPECT_EQ(k.Label1()->text(), "Autokorrelation von K3");
        EXPECT_EQ(k.Edit1()->text(), "K3 mit K3 = K16");
        k.OKBtn()->click();
        return k.result();
    });
    dlg.clear();
    command(g, "Mathe1", "Korrelation1");
    EXPECT_EQ(s.CurveCount, 16);
    EXPECT_EQ(s.CurveNames[15], "K16");
    EXPECT_EQ(main->modes().CorrelationTarget, 16);
    EXPECT_EQ(g->Label10()->text(), "Autokorrelation von K3");
    EXPECT_TRUE(g->cursorVisible());
}
