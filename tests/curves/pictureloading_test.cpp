// Loading pictures into slots: "Bild laden" with its dialog or the command-line file, the curve
// selection, long files over several slots, and the failures that free the slot again.
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/pictureloading.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Follows PictureLoader from a file name to the opened curve windows. A load test writes a picture
// file and starts a load; FakePort answers the curve selection and records in opened what the slot
// held when its window came up. A file of more than 1200 lines takes one slot and one window per
// block. Loader, port and test share the store and the settings, so a test steers a load through
// them beforehand and reads the slots afterwards. The last test drives CurveSelection alone,
// without loader or port.
struct Opened {
    int slot;
    QString caption;
    int x, y;
    int samples;
    int curves;
};

struct FakePort : LoadPort {
    CurveStore& store;
    std::vector<Opened> opened;
    // Counted up before onSelect runs, so the callback sees 1 on the first selection.
    int selections = 0;
    // accept() returns a message while the choice is incomplete and nothing when it is taken, so
    // !s.accept() is true for an accepted selection. By default the columns stay as the dialog
    // offers them.
    std::function<bool(CurveSelection&)> onSelect = [](CurveSelection& s) { return !s.accept(); };
    // Goes up by one for busy and down by one for not busy; 0 after a load means the two were
    // balanced, also when the load failed.
    int busy = 0;
    explicit FakePort(CurveStore& s) : store(s) {}

    bool selectCurves(CurveSelection& selection) override
    {
        ++selections;
        return onSelect(selection);
    }
    void openCurveWindow(const QString& caption, int x, int y) override
    {
        const PictureSlot& s = store.current();
        // Copied at once, because a long file moves CurrentSlot on to its next block before the
        // test looks.
        opened.push_back({store.CurrentSlot, caption, x, y, s.SampleCount, s.CurveCount});
        EXPECT_TRUE(store.PictureLoaded);
        // Load mode is still on while the window opens; once the load has returned, the slot is
        // expected to be in kGraphModeNone.
        EXPECT_EQ(s.GraphMode, kGraphModeLoad);
        GraphCanvas c(kGraphPictureWidth, kGraphPictureHeight);
        ShowSampleRange(c, store, 1, 1201);
    }
    void pictureLoaded() override {}
    void setBusy(bool b) override { busy += b ? 1 : -1; }
};

struct LoadFixture : ::testing::Test {
    TempDir dir;
    ScriptedDialogs dlg;
    CurveStore store;
    EvaluationSettings settings;
    // The order of the members matters: port keeps a reference to store, and loader is handed
    // store, settings and port, so these are declared first, to be built earlier and destroyed
    // later.
    FakePort port{store};
    PictureLoader loader{store, settings, port};

    // Line i holds i, -i and i mod 7. The names argument replaces only the names line; the rows
    // keep three numbers whatever it lists.
    QString picture(const QString& name, int lines, const QByteArray& names = "A B C \r\n")
    {
        QByteArray t = names;
        for (int i = 1; i <= lines; ++i)
            t += QByteArray::number(i) + " " + QByteArray::number(-i) + " " + QByteArray::number(i % 7) + "\r\n";
        return dir.write(name, t);
    }
};

} // namespace

TEST_F(LoadFixture, AThreeThousandLinePictureFillsThreeSlots)
{
    const QString file = picture("PROBE.B1", 3000);
    settings.SelectionSwitch = "ohne";
    dlg.files.push_back(file);
    loader.Bildladenclick();
    ASSERT_EQ(port.opened.size(), 3u);
    const int samples[] = {1200, 1200, 600};
    for (int i = 0; i < 3; ++i) {
        const Opened& o = port.opened[static_cast<std::size_t>(i)];
        EXPECT_EQ(o.slot, i + 1);
        EXPECT_EQ(o.samples, samples[i]);
        EXPECT_EQ(o.curves, 3);
        EXPECT_EQ(o.caption, file + "   *** " + QString::number(i + 1) + ". Fenster ***");
        EXPECT_EQ(o.x, 0);
    }
    EXPECT_EQ(store.OpenWindowCount, 3);
    // Back to 0 after the last block, so that the next load starts at the beginning of its file.
    EXPECT_EQ(store.SkipBlocks, 0);
    EXPECT_EQ(port.selections, 0);
    EXPECT_EQ(port.busy, 0);
    // Each slot holds its own block of the file: line 1201 is sample 1 of slot 2.
    EXPECT_EQ(store.slot(1).ShownData->at(1200, 1), 1200000);
    EXPECT_EQ(store.slot(2).ShownData->at(1, 1), 1201000);
    EXPECT_EQ(store.slot(3).ShownData->at(600, 2), -3000000);
    EXPECT_EQ(store.slot(3).ShownData->at(601, 2), 0);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(store.slot(n).InUse);
        EXPECT_EQ(store.slot(n).GraphMode, kGraphModeNone);
        EXPECT_EQ(store.slot(n).FileName, file);
    }
    EXPECT_FALSE(store.slot(4).InUse);
    EXPECT_EQ(settings.DataDirectory, dir.path());
    // The open dialog asked for pictures of either case.
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bilddateien|*.b*|Alle Dateien (*.*)|*.*");
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(LoadFixture, AFileOfExactlyOneBlockNeedsOneSlot)
{
    // 1200 lines fill the block exactly. The end of the file has to be noticed with that block, or
    // a second slot would be opened for nothing.
    dlg.files.push_back(picture("PROBE.B2", 1200));
    settings.SelectionSwitch = "ohne";
    loader.Bildladenclick();
    ASSERT_EQ(port.opened.size(), 1u);
    EXPECT_EQ(port.opened[0].samples, 1200);
}

TEST_F(LoadFixture, TheCommandLineFileIsLoadedOnceWithoutTheDialog)
{
    const QString file = picture("PROBE.B1", 10);
    settings.CommandLineFile = file;
    settings.SelectionSwitch = "ohne";
    loader.Bildladenclick();
    EXPECT_TRUE(dlg.fileRequests.empty());
    ASSERT_EQ(port.opened.size(), 1u);
    // Cleared by the load, which is why the second click goes to the dialog.
    EXPECT_TRUE(settings.CommandLineFile.isEmpty());
    // The second time the dialog comes; cancelling it loads nothing.
    loader.Bildladenclick();
    EXPECT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(port.opened.size(), 1u);
}

TEST_F(LoadFixture, ThePlaceholderMeansNoFile)
{
    settings.CommandLineFile = QStringLiteral("\u00A7\u00A7\u00A7");
    dlg.files.push_back(picture("PROBE.B1", 10));
    loader.Bildladenclick();
    EXPECT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(port.opened.size(), 1u);
}

TEST_F(LoadFixture, SelectionDialogOnlyWithoutOhneAndWithTheSetting)
{
    const QString file = picture("PROBE.B1", 10);
    settings.CurveSelectionDialog = true;
    // The dialog needs both the setting and a switch other than "ohne"; the two later loads take
    // away one condition each, and selections stays at 1.
    settings.SelectionSwitch.clear();
    // The user keeps columns 1 and 3.
    port.onSelect = [](CurveSelection& s) {
        s.setChecked(2, false);
        return !s.accept();
    };
    loader.loadPictureFile(file);
    EXPECT_EQ(port.selections, 1);
    ASSERT_EQ(port.opened.size(), 1u);
    const PictureSlot& s = store.slot(1);
    EXPECT_EQ(s.CurveCount, 2);
    EXPECT_EQ(s.CurveNames[0], "A");
    EXPECT_EQ(s.CurveNames[1], "C");
    EXPECT_EQ(s.CurveNames[2], kEmptyCurveName);
    EXPECT_EQ(s.ShownData->at(5, 2), 5000); // column 3: 5 mod 7

    settings.CurveSelectionDialog = false;
    loader.loadPictureFile(file);
    EXPECT_EQ(port.selections, 1);
    EXPECT_EQ(store.slot(2).CurveCount, 3);

    settings.CurveSelectionDialog = true;
    settings.SelectionSwitch = "ohne";
    loader.loadPictureFile(file);
    EXPECT_EQ(port.selections, 1);
    EXPECT_EQ(store.slot(3).CurveCount, 3);
}

TEST_F(LoadFixture, ACancelledSelectionFreesTheSlot)
{
    const QString file = picture("PROBE.B1", 10);
    // Declines without calling accept(). The test leaves the settings at their defaults and relies
    // on them to bring up the dialog.
    port.onSelect = [](CurveSelection&) { return false; };
    loader.loadPictureFile(file);
    EXPECT_TRUE(port.opened.empty());
    EXPECT_FALSE(store.slot(1).InUse);
    EXPECT_TRUE(store.slot(1).FileName.isEmpty());
    EXPECT_EQ(store.OpenWindowCount, 0);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(LoadFixture, CancellingTheSelectionOfALaterBlockSaysTheRestIsNotLoaded)
{
    const QString file = picture("LANG.B1", 3000);
    settings.CurveSelectionDialog = true;
    settings.SelectionSwitch.clear();
    // selections is already raised here: the first block sees 1 and is accepted, the second sees 2
    // and is declined without calling accept().
    port.onSelect = [this](CurveSelection& s) { return port.selections == 1 && !s.accept(); };
    loader.loadPictureFile(file);
    EXPECT_EQ(port.selections, 2);
    ASSERT_EQ(port.opened.size(), 1u);
    EXPECT_EQ(port.opened[0].samples, 1200);
    EXPECT_FALSE(store.slot(2).InUse);
    EXPECT_EQ(store.OpenWindowCount, 1);
    // A cancelled first block ends silently; this one is reported, since part of the file is
    // already on show.
    EXPECT_EQ(dlg.texts(), QStringList{kSelectionCancelledText});
}

TEST_F(LoadFixture, ScatterDisplayCaptionAndCurves)
{
    // Columns 1..4 named; x column 3, y column 1: curves 1 (column 1) and 2 (column 3).
    const QString file = picture("PROBE.B1", 10, "W X Y Z \r\n");
    port.onSelect = [](CurveSelection& s) {
        s.chooseScatterDisplay();
        s.setXChecked(3);
        s.setYChecked(1);
        return !s.accept();
    };
    loader.loadPictureFile(file);
    ASSERT_EQ(port.opened.size(), 1u);
    // x and y are curve numbers after merging, not columns: column 3 became curve 2. In the time
    // display x is 0.
    EXPECT_EQ(port.opened[0].x, 2);
    EXPECT_EQ(port.opened[0].y, 1);
    EXPECT_EQ(port.opened[0].caption, file + "  W über Y");
    EXPECT_EQ(store.slot(1).XCurveName, "Y");
    EXPECT_EQ(store.slot(1).YCurveName, "W");
    EXPECT_EQ(store.slot(1).CurveCount, 2);
}

TEST_F(LoadFixture, ADamagedFileIsReportedAndFreesTheSlot)
{
    // A value whose thousandfold does not fit into 32 bits.
    const QString file = dir.write("BAD.B1", "A B \r\n1 2\r\n1e12 3\r\n");
    loader.loadPictureFile(file);
    EXPECT_TRUE(port.opened.empty());
    EXPECT_EQ(dlg.texts(), QStringList{"Fehlerhafte Datei."});
    EXPECT_FALSE(store.slot(1).InUse);
    // The sample block is released together with the slot.
    EXPECT_FALSE(store.slot(1).ReadData);
    EXPECT_EQ(port.busy, 0);

    // A names line without a blank: the header reader says so.
    dlg.clear();
    loader.loadPictureFile(dir.write("NONAME.B2", "ABC\r\n1\r\n"));
    EXPECT_EQ(dlg.texts(), QStringList{"Fehlerhafte Datei."});
    EXPECT_FALSE(store.slot(1).InUse);
}

TEST_F(LoadFixture, NamesThatAreNoPictureAreRefused)
{
    loader.loadPictureFile(picture("PROBE.TXT", 10));
    EXPECT_EQ(dlg.texts(), QStringList{"Ungültiges Dateiformat"});
    EXPECT_TRUE(port.opened.empty());
    // A name that passes the test but holds no picture number 1..99 ends with the settings error.
    dlg.clear();
    loader.loadPictureFile(picture("PROBE.T0", 10));
    EXPECT_TRUE(port.opened.empty());
    EXPECT_EQ(dlg.messages.size(), 1u);
    EXPECT_FALSE(store.slot(1).InUse);
}

TEST_F(LoadFixture, ASlotInUseIsNeverLoadedOver)
{
    settings.SelectionSwitch = "ohne";
    const QString first = picture("EINS.B1", 10);
    const QString second = picture("ZWEI.B1", 20);
    loader.loadPictureFile(first);
    loader.loadPictureFile(second);
    ASSERT_EQ(port.opened.size(), 2u);
    EXPECT_EQ(port.opened[1].slot, 2);
    EXPECT_EQ(store.slot(1).FileName, first);
    EXPECT_EQ(store.slot(1).SampleCount, 10);
    // Two slots must not share one block, or a load into one would change the samples of the
    // other.
    EXPECT_NE(store.slot(1).ShownData.get(), store.slot(2).ShownData.get());

    // Slot 1 freed: the next load takes it again.
    store.CurrentSlot = 1;
    store.slot(1).InUse = false;
    loader.loadPictureFile(second);
    // Slot 3 is free as well, so this shows that the lowest free slot is taken.
    EXPECT_EQ(port.opened.back().slot, 1);
}

TEST_F(LoadFixture, NoFreeSlotForFurtherBlocks)
{
    settings.SelectionSwitch = "ohne";
    // Only slot 8 is left: the first of three blocks is loaded and stays open, and the message
    // tells about the rest. That fills slot 8, so the short file below gets the other message.
    for (int n = 1; n <= 7; ++n)
        store.slot(n).InUse = true;
    loader.loadPictureFile(picture("LANG.B1", 3000));
    ASSERT_EQ(port.opened.size(), 1u);
    EXPECT_EQ(port.opened[0].slot, 8);
    EXPECT_EQ(dlg.texts(), QStringList{kNoSlotForBlocksText});

    dlg.clear();
    loader.loadPictureFile(picture("KURZ.B1", 3));
    EXPECT_EQ(dlg.texts(), QStringList{kNoFreeSlotText});
    EXPECT_EQ(port.opened.size(), 1u);
}

TEST_F(LoadFixture, NextPictureTakesTheLowestFreeSlot)
{
    settings.SelectionSwitch = "ohne";
    store.slot(1).InUse = true;
    // Set by hand to match slot 1; the load adds its own window and makes it 2.
    store.OpenWindowCount = 1;
    dlg.files.push_back(picture("NEXT.B3", 5));
    loader.NchstesBild1Click(1);
    ASSERT_EQ(port.opened.size(), 1u);
    EXPECT_EQ(port.opened[0].slot, 2);
    EXPECT_EQ(store.OpenWindowCount, 2);

    // Only a path, no file is written: the name alone gets it refused, and CurrentSlot is still
    // the slot of the load before.
    dlg.files.push_back(dir.file("NOTE.TXT"));
    loader.NchstesBild1Click(2);
    EXPECT_EQ(dlg.texts(), QStringList{"Ungültiges Dateiformat"});
    EXPECT_EQ(store.CurrentSlot, 2);
}

TEST(CurveSelectionDialog, TimeAndScatterDisplay)
{
    CurveStore store;
    EvaluationSettings settings;
    PictureSlot& slot = store.current();
    slot.CurveNames[0] = "A";
    slot.CurveNames[1] = "";
    slot.CurveNames[2] = "B";
    CurveSelection s(store, settings);
    // Takes over the slot's names: an empty one gives a greyed box that cannot be ticked.
    s.activate();
    EXPECT_EQ(s.column(1).check, CurveSelection::Check::Checked);
    EXPECT_TRUE(s.column(1).checkEnabled);
    EXPECT_EQ(s.column(2).check, CurveSelection::Check::Greyed);
    EXPECT_FALSE(s.column(2).checkEnabled);
    EXPECT_FALSE(s.column(1).xEnabled);
    EXPECT_FALSE(s.column(1).yVisible);
    EXPECT_EQ(s.helpContext(), 11);

    // Every box cleared: the dialog stays open.
    s.setChecked(1, false);
    s.setChecked(3, false);
    EXPECT_EQ(s.accept(), std::optional<QString>("Keine Kurve ausgewählt !"));
    s.setChecked(3, true);
    EXPECT_EQ(s.accept(), std::nullopt);
    EXPECT_FALSE(slot.ColumnSelected[0]);
    EXPECT_FALSE(slot.ColumnSelected[1]); // greyed counts as not checked
    EXPECT_TRUE(slot.ColumnSelected[2]);

    s.chooseScatterDisplay();
    EXPECT_TRUE(store.ScatterMode);
    EXPECT_EQ(s.helpContext(), 702);
    EXPECT_FALSE(s.column(1).checkVisible);
    EXPECT_TRUE(s.column(1).yVisible);
    EXPECT_TRUE(s.column(1).xEnabled);
    EXPECT_FALSE(s.column(2).xEnabled);
    EXPECT_FALSE(s.column(2).yEnabled);
    s.setXChecked(2); // an unnamed column cannot be chosen
    EXPECT_FALSE(s.column(2).xChecked);
    s.setXChecked(3);
    // An x column alone is not enough; y is needed too, and the scatter display has its own text
    // for it.
    EXPECT_EQ(s.accept(), std::optional<QString>("Kurven auswählen !"));
    s.setYChecked(1);
    s.setEverySecondValue(true);
    EXPECT_EQ(s.accept(), std::nullopt);
    // The number of the x column, 3, as counted in the file.
    EXPECT_EQ(slot.CurrentCurve, 3);
    EXPECT_TRUE(slot.ColumnSelected[0]);
    EXPECT_TRUE(slot.ColumnSelected[2]);
    EXPECT_TRUE(store.EverySecondValue);

    // Back to the time display: boxes checked again, x buttons disabled.
    s.chooseTimeDisplay();
    EXPECT_FALSE(store.ScatterMode);
    EXPECT_EQ(s.column(1).check, CurveSelection::Check::Checked);
    EXPECT_FALSE(s.column(3).xEnabled);

    // Reaches the settings at once, without another accept().
    s.setDoNotShowAgain(true);
    EXPECT_FALSE(settings.CurveSelectionDialog);
}
