// The recorded course in the main window, driven as a user would: "&Get" opens the viewer over a
// simulated run, its readout shows what the engine recorded, the picture is saved and read back,
// two zoom windows of their own, printing and the bitmap export, closing goes on with the run; the
// normalisation, the value dialogs, the limit display that halts the run, and master-slave
// operation against the fake controller link.

#include "tests/visualisation/visu_gui_fixture.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/numformat.h"
#include "tests/support/fakelink.h"
#include "zeptor/visualisation/ui/pagedialogs.h"
#include "zeptor/visualisation/ui/simdialogs.h"
#include "zeptor/visualisation/ui/tfrmgetwert.h"
#include "zeptor/visualisation/ui/tvergroess.h"
#include "zeptor/visualisation/ui/tzoomfenster.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace zeptor;

namespace {

// Function 1 every 0.1 s records a point (GRAF) and counts its runs in N (point j holds j - 2);
// function 2 every 0.5 s counts in M.
const QByteArray kTwoFunctions = "GRAF EIDA;1 PSUM;N;0 ZWSP ENDE;0.1\nEIDA;1 PSUM;M;0 ZWSP ENDE;0.5\nSTOP\n";

struct HelpRecorder : ddc::HelpSeam {
    HelpRecorder() : before(ddc::setHelp(this)) {}
    ~HelpRecorder() override { ddc::setHelp(before); }
    void request(const ddc::HelpRequest& r) override { contexts << r.context; }
    QList<int> contexts;
    ddc::HelpSeam* before;
};

struct Course : zeptor::test::Visualisation {
    TfrmGSim* v = nullptr;

    /// The run to its automatic stop at 1200 points.
    void runToTheEnd()
    {
        start();
        source(kTwoFunctions);
        varSet();
        v = openSimulation();
        ASSERT_NE(v, nullptr);
        v->item("Start")->trigger();
        ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
        dlg.clear();
    }
    TfrmGetWert* viewer() const { return v ? v->frmGetWert() : nullptr; }
    /// A drag on a picture from one point to another with the left button.
    static void drag(QWidget* picture, QPoint from, QPoint to)
    {
        QTest::mousePress(picture, Qt::LeftButton, {}, from);
        QTest::mouseMove(picture, (from + to) / 2);
        QTest::mouseMove(picture, to);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
    }
    template <typename T>
    T* child(QWidget* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(Course, GetShowsTheRecordedCourseSavesZoomsPrintsExportsAndHandsBack)
{
    runToTheEnd();
    // "&Get": the viewer over the halted run, maximised, its menu and tool bar in the main window.
    v->item("GetWerte1")->trigger();
    TfrmGetWert* gw = viewer();
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(w->state().VisuZuStand, vzStop);
    EXPECT_EQ(gw->windowTitle(), "Werte  auslesen " + ddc::shortenPath(proj, 25) + "MAIN.DDT");
    EXPECT_TRUE(gw->subWindow()->isMaximized());
    EXPECT_EQ(w->mdiArea()->activeSubWindow(), gw->subWindow());
    EXPECT_EQ(gw->tbrGetWert()->parentWidget(), w->pnlReservedSpace());
    for (const char* c : {"Zur &Visualisierung", "&Norm", "&Zoom", "&Save", "&Optionen"})
        EXPECT_TRUE(menuBarTexts().contains(QString::fromUtf8(c))) << c;
    EXPECT_FALSE(menuBarTexts().contains("Sta&rt"));
    EXPECT_EQ(gw->lblsVar(1)->text(), "N");
    EXPECT_EQ(gw->lblsVar(2)->text(), "M");

    // The readout: what the engine recorded at the cursor's point (point j: N = j - 2).
    EXPECT_EQ(gw->xReadout()->text(), "1     ");
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(gw, Qt::Key_Right);
    EXPECT_EQ(gw->xReadout()->text(), "19     ");
    EXPECT_EQ(gw->lblsWerte(1)->text(), "17.000");
    QTest::keyClick(gw, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(gw->xReadout()->text(), "41     ");
    EXPECT_EQ(gw->lblsWerte(1)->text(), "39.000");
    EXPECT_EQ(gw->shpKursor()->x(), 61);
    QTest::mouseClick(gw->imgZeitverlauf(), Qt::LeftButton, {}, QPoint(340, 200));
    EXPECT_EQ(gw->xReadout()->text(), "599     ");
    EXPECT_EQ(gw->lblsWerte(1)->text(), "597.000");
    // Enter: the 600 points from the cursor's point, again Enter: the overview.
    QTest::keyClick(gw, Qt::Key_Return);
    EXPECT_EQ(gw->viewer().lang, 1);
    EXPECT_EQ(gw->xReadout()->text(), "599     ");
    QTest::keyClick(gw, Qt::Key_Return);
    EXPECT_EQ(gw->viewer().lang, 2);
    EXPECT_EQ(gw->xReadout()->text(), "1     ");
    // F1: the viewer's help.
    HelpRecorder help;
    QTest::keyClick(gw, Qt::Key_F1);
    EXPECT_EQ(help.contexts, QList<int>{400});

    // "Bild speichern unter": the proposal, the file, read back to the recorded values x 1000.
    const QString picture = proj + "MAIN.B1";
    QFile::remove(proj + "MAIN.Var");
    dlg.files.push_back(picture);
    gw->item("Bildspeichernunter1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, proj + "MAIN.B1");
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bilddateien (*.b*)|*.b*|Alle Dateien (*.*)|*.*");
    EXPECT_TRUE(dlg.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(gw->windowTitle(), "Zeitverlauf " + ddc::shortenPath(proj, 12) + "MAIN.DDT");
    const QByteArray text = ddc::test::readAll(picture);
    ASSERT_EQ(ddc::parsePictureNames(text).status, ddc::PictureNamesStatus::Ok);
    ddc::PictureBlockRequest r;
    r.columnCount = 16;
    r.target[0] = 0;
    r.target[1] = 1;
    std::vector<std::int32_t> out(1200 * 16);
    EXPECT_EQ(ddc::readPictureBlock(text, r, out.data()).sampleCount, 1200);
    for (int j : {2, 19, 600, 1200})
        EXPECT_EQ(out[static_cast<std::size_t>((j - 1) * 16)], (j - 2) * 1000) << j;
    EXPECT_EQ(out[static_cast<std::size_t>(1199 * 16 + 1)], 239000);   // M counted every fifth point
    EXPECT_TRUE(QFileInfo::exists(proj + "MAIN.Var"));   // the variable set saved with it
    // A cancelled save writes nothing.
    dlg.clear();
    gw->item("Bildspeichernunter1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(proj + "MAIN.B2"));

    // Two zoom windows of 100 x 40 pixels: columns 101..201 and 301..401, each its own part.
    gw->item("Zoom1")->trigger();
    EXPECT_FALSE(gw->item("Zoom1")->isEnabled());
    drag(gw->imgZeitverlauf(), {141, 130}, {241, 170});
    EXPECT_TRUE(gw->item("Zoom1")->isEnabled());
    w->mdiArea()->setActiveSubWindow(gw->subWindow());
    gw->item("Zoom1")->trigger();
    drag(gw->imgZeitverlauf(), {341, 130}, {441, 170});
    ASSERT_EQ(gw->zoomWindows().size(), 2);
    QPointer<Tzoomfenster> first = gw->zoomWindows()[0];
    Tzoomfenster* second = gw->zoomWindows()[1];
    EXPECT_EQ(first->zoom().range.xmin, 203);
    EXPECT_EQ(first->zoom().zoomSpch[0][0], 200000);
    EXPECT_EQ(second->zoom().range.xmin, 603);
    EXPECT_EQ(second->zoom().range.xmax, 803);
    EXPECT_EQ(second->zoom().range.xfaktor, 6);
    EXPECT_EQ(second->zoom().range.yfaktor, 10);
    EXPECT_EQ(second->zoom().zoomSpch[0][0], 600000);
    EXPECT_TRUE(second->windowTitle().startsWith("Zoom :" + ddc::shortenPath(proj, 12) + "MAIN.DDT"));
    EXPECT_TRUE(second->windowTitle().endsWith("  Faktor(Abszisse): 6  Faktor(Ordinate): 10"));
    const std::vector<CoursePoint> copy = second->zoom().zoomSpch;
    const QImage shown = second->Image1()->image();
    EXPECT_GT(shown.width(), 600);
    // Dragged the wrong way: the message, no window.
    dlg.clear();
    w->mdiArea()->setActiveSubWindow(gw->subWindow());
    gw->item("Zoom1")->trigger();
    drag(gw->imgZeitverlauf(), {241, 170}, {141, 130});
    EXPECT_EQ(dlg.texts(), QStringList{CourseViewer::wrongWayText()});
    EXPECT_EQ(gw->zoomWindows().size(), 2);

    first->subWindow()->close();
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(g.xfaktor, 1);
    EXPECT_EQ(g.yfaktor, 1);
    EXPECT_EQ(gw->zoomWindows(), QList<Tzoomfenster*>{second});
    EXPECT_EQ(second->zoom().zoomSpch, copy);
    EXPECT_EQ(second->zoom().range.xmin, 603);
    EXPECT_EQ(second->zoom().range.xfaktor, 6);
    second->zoom_wertanzeige_init();
    EXPECT_EQ(second->Label9()->text(), "X-Wert: 603.000");
    EXPECT_EQ(second->wertlabel(1)->text(), "600.000");
    EXPECT_TRUE(second->wertlabel(16)->isVisible());
    EXPECT_TRUE(second->Shape1()->isVisible());
    second->zoom_getwertende();
    for (int k = 1; k <= 16; ++k)
        EXPECT_FALSE(second->wertlabel(k)->isVisible()) << k;
    EXPECT_EQ(second->Image1()->image(), shown);
    second->subWindow()->close();
    ASSERT_TRUE(waitFor([&] { return gw->zoomWindows().isEmpty(); }));
    w->mdiArea()->setActiveSubWindow(gw->subWindow());

    // Printing through the host's printer: one page.
    const QString pdf = proj + "kurve.pdf";
    host->setPrinterChooser([pdf](QWidget*) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    gw->item("Drucken1")->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    host->setPrinterChooser([](QWidget*) { return std::unique_ptr<QPrinter>(); });
    QFile::remove(pdf);
    gw->item("Drucken1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // The bitmap export: a bitmap of the picture with its four header rows.
    dlg.clear();
    const QString bmp = proj + "MAIN.bmp";
    dlg.files.push_back(bmp);
    gw->item("Exportieren1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, bmp);
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bitmap(*.bmp)|*.bmp");
    EXPECT_TRUE(ddc::test::readAll(bmp).startsWith("BM"));
    const QImage exported(bmp, "BMP");
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(exported.width(), gw->imgZeitverlauf()->width());
    EXPECT_GT(exported.height(), gw->imgZeitverlauf()->height());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    // A cancelled export writes nothing.
    QFile::remove(bmp);
    gw->item("Exportieren1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(bmp));

    // Closing: the run was halted when the viewer opened, so it stays halted.
    gw->item("Visualisierung1")->trigger();
    ASSERT_TRUE(waitFor([&] { return viewer() == nullptr; }));
    EXPECT_FALSE(host->engine().running());
    EXPECT_TRUE(v->subWindow()->isMaximized());
    EXPECT_EQ(w->mdiArea()->activeSubWindow(), v->subWindow());
    EXPECT_TRUE(menuBarTexts().contains("Sta&rt"));

    // "&Get" during a run: the run halts; closing the viewer goes on with it.
    g.ContinousSim = true;
    v->item("Weiter")->trigger();
    ASSERT_TRUE(host->engine().running());
    v->item("GetWerte1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->viewer().SimuLief);
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    QTest::keyClick(viewer(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return viewer() == nullptr; }));
    EXPECT_TRUE(host->engine().running());
    v->item("Halt")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
}

TEST_F(Course, ClosingTheVisualisationTakesItsViewerAndLeavesTheZoomWindowsWhole)
{
    runToTheEnd();
    v->item("GetWerte1")->trigger();
    TfrmGetWert* gw = viewer();
    ASSERT_NE(gw, nullptr);
    gw->item("Zoom1")->trigger();
    drag(gw->imgZeitverlauf(), {141, 130}, {241, 170});
    ASSERT_EQ(gw->zoomWindows().size(), 1);
    QPointer<Tzoomfenster> zoom = gw->zoomWindows()[0];
    QPointer<TfrmGetWert> alive(gw);
    QPointer<TfrmGSim> window(v);
    v->item("Schlieen1")->trigger();
    ASSERT_TRUE(waitFor([&] { return window.isNull() && alive.isNull(); }));
    v = nullptr;
    // The zoom window keeps its copy and still reads out and zooms.
    ASSERT_FALSE(zoom.isNull());
    zoom->zoom_wertanzeige_init();
    EXPECT_EQ(zoom->wertlabel(1)->text(), "200.000");
    EXPECT_TRUE(zoom->zoomausfuehren({141, 110, 241, 150}));
    zoom->closeWindow();
    ASSERT_TRUE(waitFor([&] { return zoom.isNull(); }));
}

TEST_F(Course, TheNormalisationSetsScaleAndZeroLineOrRefusesBadValues)
{
    runToTheEnd();
    const std::array<int, 5> lines = v->visu().XAchsenFeld;
    // A value out of range: the message, the dialog stays; Cancel restores both values.
    auto refused = whenModal([&](QWidget* m) {
        auto* d = static_cast<Tvergroess*>(m);
        EXPECT_EQ(d->windowTitle(), "Normierung");
        d->chooseMagnification(0);
        d->edtVergroess()->setText("0.2");
        d->okButton()->click();
        EXPECT_TRUE(d->isVisible());
        d->cancelButton()->click();
    });
    v->item("Norm1")->trigger();
    EXPECT_TRUE(*refused);
    EXPECT_EQ(dlg.texts(), QStringList{"Ung\u00fcltiger Wert."});
    EXPECT_EQ(v->visu().axis.Faktor, 4000);
    EXPECT_EQ(v->visu().axis.XAchse, lines[4]);
    // "0.25" and "oben": 640 thousandths a pixel, the zero line at the top; the set saved.
    QFile::remove(proj + "MAIN.Var");
    auto chosen = whenModal([&](QWidget* m) {
        auto* d = static_cast<Tvergroess*>(m);
        d->findChild<QRadioButton*>("rgrVergroess1")->click();
        d->findChild<QRadioButton*>("rgrAbszpos1")->click();
        EXPECT_EQ(d->height(), Tvergroess::cutHeight());
        d->okButton()->click();
    });
    v->item("Norm1")->trigger();
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(v->visu().axis.Faktor, 640);
    EXPECT_EQ(v->visu().axis.XAchse, lines[0]);
    EXPECT_TRUE(QFileInfo::exists(proj + "MAIN.Var"));
    // The picture was drawn again on the new zero line: the axis at its row.
    EXPECT_EQ(v->ptbAnzeige()->image().pixel(300, lines[0] + 20), qRgb(0, 0, 0));
}

TEST_F(Course, TheVariableAndValueDialogsChangeTheShownVariables)
{
    runToTheEnd();
    // "Set &Variable": curve 3 becomes M with factor 2; a factor that is no number is refused.
    v->item("SetVariable2")->trigger();
    auto* choice = v->findChild<TfdlgSetVar*>("fdlgSetVar");
    ASSERT_NE(choice, nullptr);
    QTableWidget* grid = choice->grdVariablen();
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Darstellung 1 / 0");
    EXPECT_EQ(grid->item(0, 0)->text(), "N");
    // ">" puts the selected list item into the current row.
    grid->setCurrentCell(2, 0);
    QListWidget* list = choice->lstVariablen();
    list->clearSelection();
    list->findItems("M", Qt::MatchExactly).front()->setSelected(true);
    choice->btnAdd()->click();
    EXPECT_EQ(grid->item(2, 0)->text(), "M");
    grid->item(2, 1)->setText("zwei");
    choice->okButton()->click();
    EXPECT_EQ(dlg.texts(), QStringList{"Zeile 3, Spalte \"Normg.\": \"zwei\" ist keine g\u00fcltige Zahl."});
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(g.Zuweis_Z[2], "----");
    grid->item(2, 1)->setText("2");
    choice->okButton()->click();
    EXPECT_EQ(g.Zuweis_Z[2], "M");
    EXPECT_EQ(g.NormierungZ[2], 2.0);
    EXPECT_FALSE(v->visu().bind.AdrAusgFeld_Z[2].isNull());
    v->flush();
    EXPECT_EQ(v->lblSymb(3)->text(), "M");

    // "Set &Wert": the choice of the curve, then its value entry; the dialog stays open.
    dlg.clear();
    v->item("Anfangswert1")->trigger();
    auto* values = v->findChild<TfdlgSetAnfWert*>("fdlgSetAnfWert");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->items()->buttons().size(), 16);
    EXPECT_EQ(values->items()->button(0)->text(), "N");
    values->items()->button(0)->click();
    values->okButton()->click();
    auto* entry = v->findChild<TdlgWertSetzen*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), "Setzen Wert 1");
    entry->edtWert()->setText("7");
    entry->findChild<QPushButton*>("bbnOK")->click();
    EXPECT_EQ(value("N"), 7.0);
    EXPECT_TRUE(values->isVisible());
    values->cancelButton()->click();

    // The status strip's device word: hexadecimal with the top bit set is a negative word.
    g.LGBADglb = 12;
    v->visu().LGBAD[12] = 1536;
    auto set = whenModal([&](QWidget* m) {
        auto* d = static_cast<TfdlgLGSet*>(m);
        EXPECT_EQ(d->LGLabel2()->text(), "logisches Ger\u00e4t 12 :");
        EXPECT_EQ(d->editText(), "1.5000000000");
        d->choose(LGFormat::Hex);
        EXPECT_EQ(d->editText(), "06 00");
        d->edit()->setCursorPosition(0);
        QTest::keyClicks(d->edit(), "80");
        EXPECT_EQ(d->editText(), "80 00");
        d->okButton()->click();
    });
    QTest::mouseDClick(v->ptbLGBAD(), Qt::LeftButton);
    EXPECT_TRUE(*set);
    EXPECT_EQ(v->visu().LGBAD[12], -32768);
    v->flush();
    EXPECT_EQ(v->ptbLGBAD()->digits(), "1000000000000000");

    // The curve's own variable dialog from its name: up, down and the curve's name.
    auto curve = whenModal([&](QWidget* m) {
        auto* d = static_cast<TfdlgSetVar_Z*>(m);
        EXPECT_EQ(d->lblGrafNr()->text(), "2");
        EXPECT_EQ(d->cbxVariable()->currentText(), "M");
        d->cbxVariable()->setCurrentText("----");
        d->okButton()->click();
    });
    QTest::mouseDClick(v->lblSymb(2), Qt::LeftButton);
    EXPECT_TRUE(*curve);
    EXPECT_EQ(g.Zuweis_Z[1], "----");
    EXPECT_TRUE(v->visu().bind.AdrAusgFeld_Z[1].isNull());
}

TEST_F(Course, ALimitViolationShowsTheDisplayAndAnhaltenHaltsTheRun)
{
    start();
    source("EIDA;40 P;1 ENDE;0.1\nSTOP\n");
    varSet();
    g.aktwbegr = true;
    g.grenzaus = true;
    v = openSimulation();
    ASSERT_NE(v, nullptr);
    QStringList fields;
    int takt = -1;
    std::uint64_t steps = 0;
    auto shown = whenModal([&](QWidget* m) {
        takt = host->engine().Takt;
        steps = host->engine().baseSteps();
        auto* d = static_cast<TfrmGrenzAnz*>(m);
        EXPECT_EQ(d->windowTitle(), "Grenzwert-\u00dcberschreitung");
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        for (const char* f : {"lblReglerfkt", "lblModulnr", "lblModul", "lblWert", "lblTakt"})
            fields << d->field(f)->text();
        EXPECT_EQ(d->pos(), v->subWindow()->mapToGlobal(QPoint(0, 0)) + QPoint(400, 350));
        d->btnAnhalten()->click();
    });
    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return *shown && !host->engine().running(); }));
    EXPECT_EQ(fields, (QStringList{"1", "2", "P  ", "40.00000000", QString::number(takt)}));
    // The base step in which the display was answered is the last.
    EXPECT_LE(host->engine().baseSteps(), steps + 1);
    EXPECT_TRUE(v->item("Weiter")->isEnabled());

    // With the option off nothing is shown and the value is clamped silently.
    g.grenzaus = false;
    v->item("Weiter")->trigger();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    v->item("Halt")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
}

TEST_F(Course, InMasterSlaveTheLinkOpensTheViewerAndItsCloseResumesPolling)
{
    start();
    source(kTwoFunctions);
    varSet();
    ASSERT_EQ(t->translator().run(), TranslationStatus::Succeeded);
    g.process_flg = MS;
    g.Proz_Typ = 1;
    g.MSSTART = true;
    ASSERT_TRUE(host->Create());
    host->InitDDCSim();
    v = host->frmGSim();
    ASSERT_NE(v, nullptr);
    zeptor::test::FakeLink link(v->visu());
    link.course = [](int point, int channel) { return channel == 1 ? point * 512 : 0; };   // point / 2
    link.openCourseViewer = [&](int lang) { host->openCourseViewer(lang); };
    link.reply();
    EXPECT_EQ(v->activeMenu(), TfrmGSim::MenuSet::Zeit_MS);

    // "&Get": a request; the link reads the course and opens the viewer in its detail view.
    v->item("GetWerte2")->trigger();
    EXPECT_EQ(w->state().VisuZuStand, vzGetWert);
    EXPECT_EQ(viewer(), nullptr);
    link.reply();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->viewer().lang, 1);
    EXPECT_EQ(viewer()->xReadout()->text(), "1     ");
    EXPECT_EQ(viewer()->lblsWerte(1)->text(), "0.500");
    QTest::keyClick(viewer(), Qt::Key_Right);
    EXPECT_EQ(viewer()->lblsWerte(1)->text(), "1.000");
    EXPECT_TRUE(viewer()->item("Umgebung1")->isEnabled());   // with "MS START / STOP"

    // Closing: the course cleared, position 0, the course state, one value request.
    link.GrafTeil = 3;
    viewer()->item("Visualisierung1")->trigger();
    ASSERT_TRUE(waitFor([&] { return viewer() == nullptr; }));
    EXPECT_EQ(v->visu().course.fkt(1)[0], 0);
    EXPECT_EQ(v->visu().course.fkt(512)[0], 0);
    EXPECT_EQ(g.MSring, 0);
    EXPECT_EQ(link.GrafTeil, 0);
    EXPECT_EQ(w->state().Komuzustand, kzVisuGet);
    EXPECT_EQ(link.commands, QStringList{"cmdGetVisu"});

    // The device word in master-slave operation (ADSP 2191 type): a request with the word.
    g.LGBADglb = 5;
    auto set = whenModal([&](QWidget* m) {
        auto* d = static_cast<TfdlgLGSet*>(m);
        d->setRealText("-1");
        d->okButton()->click();
    });
    QTest::mouseDClick(v->ptbLGBAD(), Qt::LeftButton);
    EXPECT_TRUE(*set);
    EXPECT_EQ(w->state().VisuZuStand, vzSetLG);
    EXPECT_EQ(host->requestValues().XXLG, 0xFC00);
    link.reply();
    EXPECT_EQ(link.served.last(), "SetLG");
    EXPECT_EQ(link.devices[5], -1024);
    v->visu().link = nullptr;
}

} // namespace
