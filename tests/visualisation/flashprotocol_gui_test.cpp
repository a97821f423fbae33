// The protocol items of the master-slave visualisation window with an ADSP 2191 controller: they
// run the flash protocol command, and the items behind them still do their own work.
#include "tests/visualisation/visu_gui_fixture.h"
#include "zeptor/visualisation/flashprotocol.h"
#include "zeptor/visualisation/ui/simdialogs.h"

#include <QAction>

using namespace zeptor;
using zeptor::test::Visualisation;

TEST_F(Visualisation, TheProtocolItemsReadTheFlashProtocolOfTheShownPage)
{
    start(1);
    g.process_flg = MS;
    ASSERT_TRUE(host->Create());
    TfrmGSim* v = host->frmGSim();
    ASSERT_TRUE(v);
    w->state().Komuzustand = kzVisuGet;
    v->item("Protokollspeichernunter1")->trigger();
    EXPECT_EQ(dlg.texts(), QStringList{flashprotocoltext::kWrongPage});
    EXPECT_EQ(w->state().Komuzustand, kzVisuGet);

    dlg.clear();
    v->visu().tech.ZiffU = 2;
    dlg.files = {proj + "protokoll/wahl_K1.csv"};
    v->item("Protokollspeichernunter1")->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].caption, flashprotocoltext::kTitle);
    EXPECT_EQ(w->state().Komuzustand, kzFlashLesen);
    EXPECT_EQ(w->state().Dateiindex, 4);
    EXPECT_EQ(w->state().ADSP_ProtokollName, proj + "protokoll/wahl_K1.csv");

    // The items behind the protocol's do their own work: "Set Variable" opens its dialog and
    // reads no protocol.
    dlg.clear();
    w->state().Komuzustand = kzVisuGet;
    v->item("SetVariable1")->trigger();
    EXPECT_TRUE(dlg.fileRequests.empty());
    EXPECT_EQ(w->state().Komuzustand, kzVisuGet);
    EXPECT_NE(v->findChild<TfdlgSetVar*>("fdlgSetVar"), nullptr);
    w->state().Komuzustand = kzNone;
}
