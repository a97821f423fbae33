// The simulation's road in the main window: Run, Simulation translates the run file, OK opens the
// visualisation, start runs the program to the automatic stop at 1200 points, the window shows what
// the engine computed, the picture is saved, the window closes (at once when halted, in two phases
// while running) and saves its variable set. Menus, tool bar, keys, printing and captions.

#include "tests/visualisation/visu_gui_fixture.h"
#include "zeptor/visualisation/ui/pagedialogs.h"

#include <QLabel>
#include <QLineEdit>

using namespace zeptor;

namespace {

// Function 1 every 0.1 s records a point (GRAF) and counts its runs in N; function 2 every 0.5 s
// counts in M.
const QByteArray kTwoFunctions = "GRAF EIDA;1 PSUM;N;0 ZWSP ENDE;0.1\nEIDA;1 PSUM;M;0 ZWSP ENDE;0.5\nSTOP\n";

using zeptor::test::Visualisation;


TEST_F(Visualisation, RunSimulationToTheAutomaticStopShowSaveAndClose)
{
    start();
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_TRUE(w->state().GSim_offen);
    EXPECT_EQ(g.process_flg, SIM);
    EXPECT_EQ(g.AusgModus, 0);
    EXPECT_EQ(v->windowTitle(), ddc::shortenPath(proj, 25) + "MAIN.DDT");
    // The time course's menu in the main menu bar, the tool bar in the reserved panel.
    EXPECT_EQ(v->activeMenu(), TfrmGSim::MenuSet::Zeit_Sim);
    const QStringList bar = menuBarTexts();
    for (const char* c : {"Sta&rt", "Ha&lt", "&Weiter", "S&et", "&Darst", "&Save", "&Optionen", "&Norm", "&Get", "S&chließen"})
        EXPECT_TRUE(bar.contains(QString::fromUtf8(c))) << c;
    EXPECT_FALSE(bar.contains("&Edit"));
    EXPECT_EQ(v->tbrVisualisierung()->parentWidget(), w->pnlReservedSpace());
    EXPECT_TRUE(v->item("Start")->isEnabled());
    EXPECT_FALSE(v->item("Halt")->isEnabled());
    EXPECT_FALSE(v->button("tbnZeit")->isEnabled());

    v->item("Start")->trigger();
    EXPECT_TRUE(host->engine().running());
    EXPECT_TRUE(v->item("Halt")->isEnabled());
    EXPECT_FALSE(v->item("Start")->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    EXPECT_EQ(host->engine().Takt, 1200);
    EXPECT_EQ(value("N"), 1199.0);
    EXPECT_TRUE(v->item("Start")->isEnabled());
    EXPECT_TRUE(v->item("Weiter")->isEnabled());
    EXPECT_FALSE(v->item("Halt")->isEnabled());
    EXPECT_EQ(w->state().VisuZuStand, vzNone);

    // What the window shows is what the engine computed: the recorded course point by point (N
    // before its function's count, M as counted up to then), all of it drawn, the last values.
    v->flush();
    const Visualis& vis = v->visu();
    for (int j = 2; j <= 1200; ++j) {
        ASSERT_EQ(vis.course.fkt(j)[0], (j - 2) * 1000) << j;
        ASSERT_EQ(vis.course.fkt(j)[1], ((10 * (j - 1) - 1) / 50) * 1000) << j;
        ASSERT_EQ(vis.course.scr(j)[0], vis.course.fkt(j)[0]) << j;
        ASSERT_EQ(vis.course.scr(j)[1], vis.course.fkt(j)[1]) << j;
    }
    EXPECT_EQ(v->lblSymb(9)->text(), Visualis::curveValueText(value("N")));
    EXPECT_EQ(v->lblSymb(10)->text(), Visualis::curveValueText(value("M")));
    EXPECT_EQ(v->lblSymb(9)->text(), "1199.000");
    EXPECT_EQ(v->lblSymb(1)->text(), "N");
    EXPECT_EQ(v->lblSymb(2)->text(), "M");
    EXPECT_EQ(v->ptbTakt()->text(), "1200 ");
    const QImage img = v->ptbAnzeige()->image();
    const int X = vis.axis.XAchse;
    ASSERT_EQ(X, vis.XAchsenFeld[4]);
    // Point 1199 of curve 1 (1197) in column 600, in red, with the zero line below it.
    const int row = static_cast<int>(X - 1197000 / 4000) + 20;
    EXPECT_EQ(img.pixel(640, row), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(300, X + 20), qRgb(0, 0, 0));

    // "Bild speichern unter": a picture the evaluation program reads, its first lines exactly.
    const QString picture = proj + "bilder/MAIN.B7";
    dlg.files.push_back(picture);
    v->item("Bildspeichernunter5")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, "Bild speichern unter ...");
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bilddateien|*.b*|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(dlg.fileRequests[0].fileName, proj + "MAIN.B1");
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    const QByteArray text = ddc::test::readAll(picture);
    const QByteArray zeros = QByteArray("   0.00000 ").repeated(14);
    const QByteArray head = "N M ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- \r\n"
                            "   0.00000    0.00000 " + zeros + "\r\n"
                            "   0.00000    0.00000 " + zeros + "\r\n"
                            "   1.00000    0.00000 " + zeros + "\r\n";
    EXPECT_EQ(text.left(head.size()), head);
    const ddc::PictureNames names = ddc::parsePictureNames(text);
    ASSERT_EQ(names.status, ddc::PictureNamesStatus::Ok);
    EXPECT_EQ(names.columnCount, 16);
    ddc::PictureBlockRequest r;
    r.columnCount = 16;
    r.target[0] = 0;
    r.target[1] = 1;
    std::vector<std::int32_t> out(1200 * 16);
    const ddc::PictureBlock b = ddc::readPictureBlock(text, r, out.data());
    EXPECT_EQ(b.sampleCount, pictureRows(g.Filelength));
    EXPECT_EQ(out[static_cast<std::size_t>(99 * 16)], 98000);
    EXPECT_EQ(g.Lastbild, proj + "bilder/");
    EXPECT_EQ(v->windowTitle(), "Zeitverlauf " + ddc::shortenPath(proj, 25) + "MAIN.DDT");

    // Closing while halted frees the window at once and saves the set (and set 0).
    QFile::remove(proj + "MAIN.Var");
    v->item("Schlieen1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(waitFor([&] { return host->frmGSim() == nullptr; }));
    EXPECT_FALSE(w->state().GSim_offen);
    const QByteArray set = ddc::test::readAll(proj + "MAIN.Var");
    ASSERT_EQ(set.size(), 1771);
    EXPECT_EQ(set.mid(416, 2), QByteArray("\x01N"));
    EXPECT_EQ(set.mid(421, 2), QByteArray("\x01M"));
    EXPECT_FALSE(menuBarTexts().contains("Sta&rt"));
    EXPECT_TRUE(menuBarTexts().contains("&Edit"));
    EXPECT_EQ(w->statusPanel(5)->text(), "");
    EXPECT_FALSE(host->engine().palvio().isOpen());
}

TEST_F(Visualisation, ClosingDuringARunIsTwoPhase)
{
    start();
    g.ContinousSim = true;
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    QPointer<TfrmGSim> alive(v);
    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return host->engine().Takt > 50; }));
    QFile::remove(proj + "MAIN.Var");
    v->item("Schlieen1")->trigger();
    // The first close saves and posts the request; the run loop ends the run and closes again.
    EXPECT_TRUE(QFileInfo::exists(proj + "MAIN.Var"));
    EXPECT_FALSE(w->state().GSim_offen);
    EXPECT_TRUE(alive);
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    EXPECT_FALSE(host->engine().running());
    EXPECT_EQ(w->state().Komuzustand, kzNone);
    EXPECT_EQ(host->frmGSim(), nullptr);
}

TEST_F(Visualisation, WithStartBehaviourSimulationTheRunStartsAsSoonAsTheWindowIsThere)
{
    start(1, 0, 10);
    ASSERT_EQ(g.ablauf, 10);
    source(kTwoFunctions);
    varSet();
    w->SetWindow();
    w->runHandler("Translator1Click");   // OK follows the good translation by itself
    ASSERT_TRUE(waitFor([&] { return host->frmGSim() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return !host->engine().running() && host->engine().Takt == 1200; }));
    EXPECT_EQ(value("N"), 1199.0);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}

TEST_F(Visualisation, NoNewTranslationWhileTheWindowIsOpen)
{
    start();
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    dlg.clear();
    w->runHandler("Translator1Click");
    EXPECT_FALSE(t->translating());
    EXPECT_EQ(dlg.texts(), QStringList{VisualisationHost::visualisationOpenText()});
    EXPECT_EQ(host->frmGSim(), v);
    EXPECT_EQ(t->program().Regfktanz, 2);   // the tables the window shows are still there
}

TEST_F(Visualisation, BarViewMenusKeysAndViews)
{
    start();
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    v->item("Balken1")->trigger();
    EXPECT_EQ(g.AusgModus, 1);
    EXPECT_EQ(v->activeMenu(), TfrmGSim::MenuSet::Balken);
    EXPECT_TRUE(v->ptbWert(1)->isVisible());
    EXPECT_FALSE(v->button("tbnBalken")->isEnabled());
    EXPECT_TRUE(v->button("tbnZeit")->isEnabled());
    EXPECT_FALSE(v->button("tbnSaveBild")->defaultAction()->isVisible());
    EXPECT_EQ(v->item("Stop1")->statusTip(), "Stop des Ablaufes und Verlassen ");
    EXPECT_TRUE(menuBarTexts().contains("S&chließen"));
    EXPECT_EQ(v->lblSymb(1)->text(), "N");

    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    v->flush();
    EXPECT_EQ(v->ptbWert(1)->text(), "1199.000" + QString(9, ' '));
    EXPECT_EQ(v->ptbTakt()->text(), "1200  ");

    // Keys: Shift+F6 steps the device by +100, F5 by -1; Ctrl+Page Up does nothing.
    g.LGBADglb = 0;
    QTest::keyClick(v, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(g.LGBADglb, 100);
    QTest::keyClick(v, Qt::Key_F5);
    EXPECT_EQ(g.LGBADglb, 99);
    v->flush();
    EXPECT_EQ(v->lblLGBADGlb()->text(), "99");
    const int set = g.Ziff;
    QTest::keyClick(v, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(g.Ziff, set);
    QTest::keyClick(v, Qt::Key_PageDown);
    EXPECT_EQ(g.Ziff, set + 1);
    v->flush();
    EXPECT_EQ(v->lblSeite()->text(), "Seite: 1 von 99");

    // The variable choice opens beside the window and leaves it running.
    dlg.clear();
    v->item("SetVariable1")->trigger();
    auto* choice = v->findChild<QDialog*>("fdlgSetVar");
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isVisible());
    EXPECT_FALSE(choice->isModal());
    choice->close();
    EXPECT_TRUE(dlg.messages.empty());
    // The technology view of a project without pages says so.
    dlg.clear();
    v->item("Technologie1")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{"Es ist keine Seite vorhanden!"});
    EXPECT_EQ(g.AusgModus, 2);
    EXPECT_EQ(v->activeMenu(), TfrmGSim::MenuSet::Technolg);

    // Back to the time course.
    v->button("tbnZeit")->click();
    EXPECT_EQ(g.AusgModus, 0);
    EXPECT_TRUE(v->button("tbnSaveBild")->defaultAction()->isVisible());
    EXPECT_FALSE(v->ptbWert(1)->isVisible());
}

TEST_F(Visualisation, ColoursAxisTitlesAndValueEntryFromTheLabels)
{
    start();
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    // "Farbe" on lblBem3 in the time course recolours curve 11 and both of its labels.
    host->setColourChooser([](TColor, QWidget*) { return std::optional<TColor>(0x00FFFF); });
    v->visu().Zweite_8_Kurven = true;
    v->Farbe1Click(3);
    EXPECT_EQ(v->visu().allefarben[10], 0x00FFFFu);
    EXPECT_EQ(v->lblBem(3)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(v->lblBem(11)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    v->visu().Zweite_8_Kurven = false;
    host->setColourChooser([](TColor, QWidget*) { return std::optional<TColor>(); });   // cancelled
    v->Farbe1Click(3);
    EXPECT_EQ(v->visu().allefarben[2], 0xFF0000u);

    // The axis titles, cut to 20 and 50 characters.
    dlg.inputs.push_back(QString("Zeit in Zehntelsekunden seit Start"));
    dlg.inputs.push_back(QString("Temperatur"));
    v->item("Achsbezeichnung1")->trigger();
    ASSERT_EQ(dlg.inputRequests.size(), 2u);
    EXPECT_EQ(dlg.inputRequests[0].caption, "Text X-Achse");
    EXPECT_EQ(dlg.inputRequests[0].prompt, "Neue X-Achsenbezeichnung:");
    EXPECT_EQ(dlg.inputRequests[1].caption, "Text Y-Achse");
    EXPECT_EQ(g.XAchsetxt, "Zeit in Zehntelsekun");
    EXPECT_EQ(g.YAchsetxt, "Temperatur");

    // A double click on the value under a curve's name opens the curve's value entry: non-modal,
    // on top, one at a time; its OK sets the value.
    dlg.clear();
    v->visu().TimerFlag_Z = true;   // the 50 ms flag: the value row is shown with the next display
    QTest::mouseDClick(v->lblSymb(9), Qt::LeftButton);
    auto* entry = v->findChild<TdlgWertSetzen*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isModal());
    EXPECT_TRUE(entry->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(entry->windowTitle(), "Setzen Wert 1");
    EXPECT_EQ(entry->lblText()->text(), "Neuer Wert für N :");
    EXPECT_FALSE(v->visu().WertSetzenFlag);
    QTest::mouseDClick(v->lblSymb(9), Qt::LeftButton);
    EXPECT_EQ(v->findChildren<TdlgWertSetzen*>().size(), 1);
    entry->edtWert()->setText("42");
    QPointer<TdlgWertSetzen> gone(entry);
    entry->findChild<QPushButton*>("bbnOK")->click();
    EXPECT_EQ(value("N"), 42.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(v->visu().WertSetzenFlag);
    v->flush();
    EXPECT_EQ(v->lblSymb(9)->text(), "42.000");
    // On the name itself: the variable of that curve.
    dlg.clear();
    QString title;
    auto shown = whenModal([&](QWidget* m) {
        title = m->windowTitle();
        static_cast<QDialog*>(m)->reject();
    });
    QTest::mouseDClick(v->lblSymb(2), Qt::LeftButton);
    EXPECT_TRUE(*shown);
    EXPECT_EQ(title, "Set Variable");
    EXPECT_TRUE(dlg.inputRequests.empty());
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(Visualisation, PrintingTheTimeCourseToPdf)
{
    start();
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    const QString pdf = proj + "druck.pdf";
    host->setPrinterChooser([pdf](QWidget*) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    v->item("Drucken1")->trigger();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_TRUE(ddc::test::readAll(pdf).startsWith("%PDF"));
    // Cancelled: nothing printed.
    host->setPrinterChooser([](QWidget*) { return std::unique_ptr<QPrinter>(); });
    QFile::remove(pdf);
    v->item("Drucken1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Visualisation, EnglishCaptionsFromVisualisEng)
{
    start(0, 1);
    writeFile(startdir() + "Visualis.eng", "&View\r\n&Options\r\n&Close\r\nPage +1\r\nPage +10\r\nPage -1\r\nPage -10\r\n&Time course\r\n");
    source(kTwoFunctions);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->item("Darstellung4")->text(), "&View");
    EXPECT_EQ(v->item("Schlieen1")->text(), "&Close");
    EXPECT_EQ(v->item("Stop1")->text(), "S&chließen");       // line 3 does not name the bar menu's item
    EXPECT_EQ(v->item("Zeitverlauf1")->text(), "&Time course");
    EXPECT_EQ(v->button("tbnVarInc10")->toolTip(), "Page +10");
    EXPECT_EQ(v->button("tbnZeit")->toolTip(), "&Time course");
    EXPECT_EQ(v->item("Umgebung1")->text(), "&Umgebung");    // line 16 missing: German
    // 80C166: the short set is written at the close.
    v->item("Schlieen1")->trigger();
    ASSERT_TRUE(waitFor([&] { return host->frmGSim() == nullptr; }));
    EXPECT_EQ(ddc::test::readAll(proj + "MAIN.Var").size(), 619);
    EXPECT_EQ(w->statusPanel(4)->text(), "Keine Modemverbindung");
}

} // namespace
