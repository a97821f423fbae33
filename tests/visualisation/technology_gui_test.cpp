// The technology view in the main window, driven as a user would: a counting program translated
// and run, "Technologie" on pages the test wrote (layout, bindings, a bitmap background), a value
// box and a generic instrument showing the engine's values, paging by menu and by a picture's
// page link, leaving and closing saving the bindings with their marks, the assignment list.

#include "common/cp1252.h"
#include "controls/xyplot/formatwert.h"
#include "tests/visualisation/layoutwriter.h"
#include "tests/shell/onmodal.h"
#include "tests/visualisation/visu_gui_fixture.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pagefiles.h"
#include "zeptor/visualisation/ui/pagearea.h"
#include "zeptor/visualisation/ui/pageelements.h"

#include <QGroupBox>
#include <QImage>

using namespace zeptor;
using namespace zeptor::test;

namespace {

// Every millisecond function 1 records a point and counts N; L follows N up to 50.
const QByteArray kCounting = "GRAF EIDA;1 PSUM;N;0 BEGR;50;0;Z AUSG;L;0 ZWSP ENDE;0.001\nSTOP\n";

struct Technology : Visualisation {
    QString base;

    void pages()
    {
        base = proj + "MAIN.";
        ddc::test::writeAll(pageFileName(base, 1, PageFile::Layout),
                            pageLayout({element("TLabel", "Titel", 20, 10, 200, 20, 0, {lv::prop("Caption", lv::string("Kessel 1"))}),
                                        element("TLabel", "Temp", 20, 40, 80, 18, 10,
                                                {lv::prop("Caption", lv::string("----")), lv::prop("Color", lv::ident("clYellow"))}),
                                        element("TAbVBar", "Balken", 120, 40, 60, 120, 16),
                                        element("TBildelement", "ZuSeite2", 200, 40, 80, 60, 3, {lv::prop("Seitenverweis", lv::int8(2))})}));
        ddc::test::writeAll(pageFileName(base, 2, PageFile::Layout),
                            pageLayout({element("TBildelement", "ZuSeite1", 10, 10, 80, 60, 3, {lv::prop("Seitenverweis", lv::int8(1))}),
                                        element("TAbValueInd", "Anzeige", 100, 10, 100, 40, 13),
                                        element("TXYPlotter", "Plot", 220, 10, 300, 200, 26, {lv::prop("TitelText", lv::string("Verlauf"))}),
                                        element("TTimer", "Takt", 0, 0, 0, 0, 0)}));
        QImage bg(320, 240, QImage::Format_RGB32);
        bg.fill(QColor(0, 128, 255));
        ASSERT_TRUE(bg.save(pageFileName(base, 1, PageFile::Background), "BMP"));
        PageBindings b1;
        b1.head.Seitenname = "Kessel";
        TVarCfgKompo_U box;
        box.KompoName = "pbx_Temp";
        box.Art = 1;
        box.Symbol = "L";
        TVarCfgKompo_U bar = box;
        bar.KompoName = "Balken";
        bar.Faktor = 2;
        bar.Offset = 1;
        bar.Bemerkung = "Stand";
        b1.records = {box, bar};
        ddc::test::writeAll(pageFileName(base, 1, PageFile::Bindings), encodeBindingFile(b1));
    }
    PageBindings saved(int page) const
    {
        return parseBindingFile(ddc::test::readAll(pageFileName(base, page, PageFile::Bindings))).bindings;
    }
    static StoredElement* stored(TfrmGSim* v, const char* name)
    {
        PageElementWidget* w = v->scxUserForm()->widgetNamed(QString::fromLatin1(name));
        return w ? dynamic_cast<StoredElement*>(&w->element()) : nullptr;
    }
    QWidget* widget(TfrmGSim* v, const char* name)
    {
        PageElementWidget* w = v->scxUserForm()->widgetNamed(QString::fromLatin1(name));
        return w ? w->widget() : nullptr;
    }
};

TEST_F(Technology, ALivePageShowsTheEnginesValuesPagesAndSavesItsBindings)
{
    start();
    source(kCounting);
    pages();
    g.EchtzeitSim = true;   // 1200 points of 1 ms: the run takes 1.2 s, the page refreshes every 20 ms
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    v->button("tbnTechnologie")->click();
    ASSERT_EQ(g.AusgModus, 2);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(v->activeMenu(), TfrmGSim::MenuSet::Technolg);
    EXPECT_TRUE(v->scxUserForm()->isVisible());
    EXPECT_FALSE(v->gboStatus()->isVisible());
    EXPECT_FALSE(v->button("tbnTechnologie")->isEnabled());
    EXPECT_FALSE(v->button("tbnLGInc1")->isEnabled());
    EXPECT_FALSE(v->button("tbnSaveBild")->defaultAction()->isVisible());
    EXPECT_EQ(v->scxUserForm()->background().size(), QSize(320, 240));
    EXPECT_EQ(v->scxUserForm()->background().pixel(5, 5), qRgb(0, 128, 255));
    // The page menu: "S&et" with its own entries, then one entry per page.
    const QList<QAction*> pageItems = v->pageMenuItems();
    ASSERT_EQ(pageItems.size(), 2);
    EXPECT_EQ(pageItems[0]->text(), "Seite 1 - Kessel");
    EXPECT_EQ(pageItems[1]->text(), "Seite 2 - ");
    EXPECT_TRUE(pageItems[0]->isChecked());
    // The label "Temp" has its value box over it, showing its caption until the first refresh.
    StoredElement* box = stored(v, "pbx_Temp");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->valueText(), "----");
    EXPECT_EQ(widget(v, "pbx_Temp")->geometry(), QRect(20, 40, 80, 18));

    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    EXPECT_EQ(host->engine().Takt, 1200);
    EXPECT_EQ(value("L"), 50.0);
    EXPECT_EQ(box->valueText(), xyplot::FormatWert(value("L")));
    EXPECT_EQ(box->valueText(), "50.00");
    StoredElement* bar = stored(v, "Balken");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Value(), 101.0f);   // 50 x 2 + 1

    // Paging by the menu saves page 1 without its mark.
    pageItems[1]->trigger();
    EXPECT_EQ(v->visu().tech.ZiffU, 2);
    EXPECT_FALSE(saved(1).head.IstStartseite);
    EXPECT_EQ(saved(1).records.size(), 2u);
    EXPECT_TRUE(v->pageMenuItems()[1]->isChecked());
    EXPECT_FALSE(v->pageMenuItems()[0]->isChecked());
    // Page 2's elements are on screen (the timer is no control); the plotter is the plotter control
    // with its layout's title.
    for (const char* name : {"ZuSeite1", "Anzeige", "Plot"})
        EXPECT_TRUE(widget(v, name)->isVisible()) << name;
    EXPECT_FALSE(widget(v, "Takt")->isVisible());
    auto* plot = qobject_cast<xyplot::TXYPlotter*>(widget(v, "Plot"));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->TitelText(), "Verlauf");
    EXPECT_EQ(plot->geometry(), QRect(220, 10, 300, 200));
    EXPECT_EQ(plot->Pfad(), proj + "Protokol/");
    // Paging by the picture's link: a left click on it. The element goes once its click is over.
    QPointer<QWidget> link = widget(v, "ZuSeite1");
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(v->visu().tech.ZiffU, 1);
    EXPECT_TRUE(link);   // not deleted under its own handler
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(link);
    EXPECT_TRUE(saved(2).records.empty());

    // A double click opens the binding dialog of the element, a right click the value dialog;
    // cancelled, they change nothing.
    dlg.clear();
    QStringList captions;
    onModal<QDialog>([&](QDialog* d) {
        captions << d->windowTitle();
        d->reject();
    });
    QTest::mouseDClick(widget(v, "Balken"), Qt::LeftButton);
    onModal<QDialog>([&](QDialog* d) {
        captions << d->windowTitle();
        d->reject();
    });
    QTest::mouseClick(widget(v, "pbx_Temp"), Qt::RightButton);
    EXPECT_EQ(captions, (QStringList{"Variable zuweisen - Balken", "Wert setzen - pbx_Temp"}));
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();

    // Leaving for the bars saves the shown page with its mark; the technology view comes back on it.
    v->button("tbnBalken")->click();
    EXPECT_EQ(g.AusgModus, 1);
    EXPECT_TRUE(saved(1).head.IstStartseite);
    EXPECT_TRUE(v->gboStatus()->isVisible());
    EXPECT_FALSE(v->scxUserForm()->isVisible());
    EXPECT_TRUE(v->pageMenuItems().isEmpty());
    v->item("Technologie1")->trigger();
    EXPECT_EQ(v->visu().tech.ZiffU, 1);

    // The assignment list.
    const QString list = proj + "liste.txt";
    dlg.clear();
    dlg.files.push_back(list);
    v->item("Zuordnungsliste1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, "Zuordnungsliste_1.txt");
    const QStringList lines = ddc::fromCp1252(ddc::test::readAll(list)).split("\r\n");
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Projekt     : " + base, "Seitennummer: 1", "Seitenname  : Kessel"}));
    const qsizetype at = lines.indexOf("Name     : Balken");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.mid(at + 1, 4), (QStringList{"Variable 1 : L", "  Faktor   : 2.000", "  Offset   : 1.000", "  Bemerkung: Stand"}));

    // Closing on page 2: page 2 is saved with the mark, page 1 without.
    v->pageMenuItems()[1]->trigger();
    v->item("Schlieen3")->trigger();
    ASSERT_TRUE(waitFor([&] { return host->frmGSim() == nullptr; }));
    EXPECT_TRUE(saved(2).head.IstStartseite);
    EXPECT_FALSE(saved(1).head.IstStartseite);
}

} // namespace
