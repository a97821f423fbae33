// The reads from the controller that a master-slave visualisation window starts (backup,
// protocol, whole course, course viewer), the error display of its options, the items that stay
// off in simulation, and what the window gives the link of its technology pages.
#include "visu_gui_fixture.h"

#include "zeptor/link/ui/tfdlgzustslave.h"
#include "zeptor/project/mspfile.h"
#include "zeptor/visualisation/controllerreads.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeptor;
using zeptor::test::Visualisation;

namespace {

const char* const kProgram = "EIDA;1\nEING;N;1\nENDE;0.1\nSTOP\n";

QByteArray mspWithBlocks(const char* blocks)
{
    QByteArray b;
    for (const char* l : {"KELPI    ", "0815+++++++++++++++++++++++++", "01", "10000", "1110000000", "1000000000", "00", "20", "0"})
        b += QByteArray(l) + "\r\n";
    return b + QByteArray(blocks) + "\r\n0.01\r\n0.1\r\n";
}

/// A master-slave window as the link creates it.
TfrmGSim* masterSlaveWindow(Visualisation& f)
{
    f.g.process_flg = MS;
    EXPECT_TRUE(f.host->Create());
    f.host->InitDDCSim();
    return f.host->frmGSim();
}

} // namespace

TEST_F(Visualisation, TheBackupItemChoosesTheArchiveAndPostsTheRead)
{
    start(0);
    source(kProgram);
    writeFile(proj + "MAIN.msp", mspWithBlocks("0"));
    TfrmGSim* v = masterSlaveWindow(*this);
    ASSERT_NE(v, nullptr);
    // No blocks in the parameter file: the message, nothing else.
    v->item("Backupspeichernunter2")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{zeroBackupBlocksText()});
    EXPECT_TRUE(dlg.fileRequests.empty());
    EXPECT_EQ(w->state().VisuZuStand, vzNone);

    writeFile(proj + "MAIN.msp", mspWithBlocks("3"));
    w->shell().msp().ReadMSP();
    writeFile(proj + "MAIN.C1", "an older backup");
    dlg.clear();
    dlg.files = {QString()};   // cancelled
    v->item("Backupspeichernunter2")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, QStringLiteral("Backup - Speicher auslesen"));
    EXPECT_EQ(dlg.fileRequests[0].filter, QStringLiteral("Backup *.c*|*.c*|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(dlg.fileRequests[0].dir, proj);
    EXPECT_EQ(dlg.fileRequests[0].fileName, proj + "MAIN.C2");
    EXPECT_EQ(w->state().VisuZuStand, vzNone);

    dlg.files = {proj + "SICHERUNG.C7"};
    v->item("Backupspeichernunter3")->trigger();   // the technology menu's item does the same
    EXPECT_EQ(w->state().VisuZuStand, vzBackup);
    const VisuRequestValues r = host->requestValues();
    EXPECT_EQ(r.Dateiname1, proj + "SICHERUNG.C7");
    EXPECT_EQ(r.blockanz, 3);
    host->setBlockanz(1);
    EXPECT_EQ(v->visu().blockanz, 1);
}

TEST_F(Visualisation, TheProtocolItemProposesANumberedFileInTheProjectsProtocolFolder)
{
    start(0);
    source(kProgram);
    TfrmGSim* v = masterSlaveWindow(*this);
    ASSERT_NE(v, nullptr);
    g.LastProtokoll = QStringLiteral("KEINES");
    dlg.files = {QString()};
    v->item("Protokollspeichernunter2")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, QStringLiteral("Protokoll - Speicher auslesen"));
    EXPECT_EQ(dlg.fileRequests[0].filter, QStringLiteral("Protokoll *.p*|*.p*|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(dlg.fileRequests[0].dir, proj + "protokol/");
    EXPECT_EQ(dlg.fileRequests[0].fileName, proj + "protokol/MAIN.P1");
    EXPECT_TRUE(QDir(proj + "protokol").exists());
    EXPECT_EQ(w->state().VisuZuStand, vzNone);
    EXPECT_TRUE(v->item("Schlieen2")->isEnabled());

    // The next time from the last protocol, numbered past the files there.
    writeFile(proj + "protokol/MAIN.P1", "1");
    writeFile(proj + "protokol/MAIN.P2", "2");
    dlg.clear();
    dlg.files = {proj + "protokol/PRUEFUNG.P5"};
    g.Param3 = 1;
    v->item("Protokollspeichernunter1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, QStringLiteral("Read protocol from control device and save as"));
    EXPECT_EQ(dlg.fileRequests[0].fileName, proj + "protokol/MAIN.P3");
    EXPECT_EQ(w->state().VisuZuStand, vzProtokoll);
    EXPECT_EQ(host->requestValues().Dateiname1, proj + "protokol/PRUEFUNG.P5");
    EXPECT_EQ(g.LastProtokoll, proj + "protokol/PRUEFUNG.P5");
    // The four "Schließen" items wait for the read's end.
    for (const char* n : {"Schlieen1", "Schlieen2", "Schlieen3", "schlieen4"})
        EXPECT_FALSE(v->item(n)->isEnabled()) << n;
    host->enableCloseItems();
    EXPECT_TRUE(v->item("Schlieen2")->isEnabled());

    // The ADSP 2191 type reads its protocols from the flash with a dialog of its own.
    dlg.clear();
    g.Proz_Typ = 1;
    w->state().VisuZuStand = vzNone;
    v->item("Protokollspeichernunter2")->trigger();
    EXPECT_TRUE(dlg.fileRequests.empty());
    EXPECT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(w->state().VisuZuStand, vzNone);
}

TEST_F(Visualisation, TheWholeCourseTheViewerAndTheErrorDisplay)
{
    start(0);
    source(kProgram);
    TfrmGSim* v = masterSlaveWindow(*this);
    ASSERT_NE(v, nullptr);
    v->item("Voll1")->trigger();
    EXPECT_EQ(w->state().VisuZuStand, vzVollGrafik);
    v->item("GetWerte2")->trigger();
    EXPECT_EQ(w->state().VisuZuStand, vzGetWert);
    // The link's course read ends in the course viewer over the window.
    dlg.clear();
    EXPECT_TRUE(host->courseViewerAvailable());
    host->openCourseViewer(0);
    EXPECT_NE(v->frmGetWert(), nullptr);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();

    g.Bitwort1glalt = 0x0200;
    bool seen = false;
    QTimer::singleShot(50, [&] {
        if (auto* f = qobject_cast<TfrmFehler*>(QApplication::activeModalWidget())) {
            seen = true;
            EXPECT_EQ(f->row(9)->text(), QStringLiteral("Referenzpunktfahrt fehlt"));
            f->accept();
        }
    });
    v->item("Fehlermeldungen2")->trigger();
    EXPECT_TRUE(seen);
    // The window's table is the one the link sends.
    EXPECT_EQ(host->valueTable(), static_cast<LinkValueTable*>(&v->visu().msTable));
}

TEST_F(Visualisation, TheLinkReachesTheTechnologyPagesThroughTheHost)
{
    start(0);
    source(kProgram);
    TfrmGSim* v = masterSlaveWindow(*this);
    ASSERT_NE(v, nullptr);
    TechnologyView& tech = v->visu().tech;
    tech.XXKompoNr = 4;
    tech.XXEingabe = 0.1 + 0.2;
    tech.XXRef = 9;
    tech.XXWert = -1.25;
    tech.NeueSeite_U = 7;
    tech.ProjektOK_U = true;
    tech.ProjektName_U = QStringLiteral("Seiten");
    VisuRequestValues r = host->requestValues();
    EXPECT_EQ(r.XXKompoNr, 4);
    EXPECT_EQ(r.XXEingabe.toDouble(), 0.1 + 0.2);   // every digit of the value travels
    EXPECT_EQ(r.XXRef, 9);
    EXPECT_EQ(r.XXWert, -1.25);
    EXPECT_EQ(r.NeueSeite_U, 7);
    EXPECT_TRUE(r.ProjektOK_U);
    EXPECT_EQ(r.ProjektName_U, QStringLiteral("Seiten"));
    host->setProjektName_U(QStringLiteral("Andere"));
    EXPECT_EQ(tech.ProjektName_U, QStringLiteral("Andere"));
    // Entering the technology view through the host: a project without pages says so.
    dlg.clear();
    host->InitUser_fenster();
    EXPECT_EQ(g.AusgModus, 2);
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Es ist keine Seite vorhanden!")});
}

TEST_F(Visualisation, TheControllerReadsOfTheTechnologyMenuAreOffInSimulation)
{
    start(0);
    source(kProgram);
    varSet();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->item("Backupspeichernunter3")->isEnabled());
    EXPECT_FALSE(v->item("Protokollspeichernunter3")->isEnabled());
    EXPECT_TRUE(v->item("Bildspeichernunter3")->isEnabled());
}
