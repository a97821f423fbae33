// The curve window's editing and file commands without widgets: the next free picture number,
// saving and exporting through the real readers, the export's sample time, deleting, keeping,
// duplicating, sorting and renaming curves, and the copy dialog's maps with copying and joining.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvecopy.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Curve c, sample s of a fixture holds c x 1000 + s in the shown table and -(c x 1000 + s) in
// the table as read, so every move shows in both.
std::int32_t shownValue(int c, int s)
{
    return c * 1000 + s;
}

void fill(PictureSlot& slot, const QStringList& names)
{
    slot.allocateSampleBlocks();
    slot.CurveCount = static_cast<std::uint8_t>(names.size());
    for (int c = 1; c <= names.size(); ++c) {
        slot.CurveNames[static_cast<std::size_t>(c - 1)] = names[c - 1];
        slot.CurveList[static_cast<std::size_t>(c - 1)] = {static_cast<std::int16_t>(c), names[c - 1]};
        slot.ColumnSelected[static_cast<std::size_t>(c - 1)] = true;
        for (int s = 1; s <= kMaxSamples; ++s) {
            slot.ShownData->at(s, c) = shownValue(c, s);
            slot.ReadData->at(s, c) = -shownValue(c, s);
        }
    }
    for (int c = names.size() + 1; c <= kMaxCurves; ++c)
        slot.CurveList[static_cast<std::size_t>(c - 1)] = {static_cast<std::int16_t>(c), kEmptyCurveName};
}

// The curve numbers of the fixture that the shown and read tables now hold at 1..n (0: zeros).
std::vector<int> shownOrigins(const PictureSlot& slot, int n)
{
    std::vector<int> v;
    for (int c = 1; c <= n; ++c)
        v.push_back(slot.ShownData->at(5, c) / 1000);
    return v;
}
std::vector<int> readOrigins(const PictureSlot& slot, int n)
{
    std::vector<int> v;
    for (int c = 1; c <= n; ++c)
        v.push_back(-slot.ReadData->at(5, c) / 1000);
    return v;
}
QStringList names(const PictureSlot& slot, int n)
{
    QStringList l;
    for (int c = 1; c <= n; ++c)
        l << slot.CurveNames[static_cast<std::size_t>(c - 1)];
    return l;
}
QStringList listNames(const PictureSlot& slot, int n)
{
    QStringList l;
    for (int c = 1; c <= n; ++c)
        l << slot.CurveList[static_cast<std::size_t>(c - 1)].Name;
    return l;
}

const QStringList kFive = {"A", "B", "C", "D", "E"};

} // namespace

TEST(PictureNumbers, NextFreeNumber)
{
    TempDir dir;
    dir.write("TEST.B4", "x");
    dir.write("X.B99", "x");
    dir.write("X.B1", "x");
    dir.write("Y.B7", "x");
    dir.write("MIX.B3", "x");
    dir.write("mix.b4", "x");
    struct Case {
        QString file;
        QString next;
    } const table[] = {
        {"TEST.B3", "TEST.B5"},   // the neighbour exists
        {"X.B98", "X.B2"},        // 99 taken, round to 1: taken, then 2
        {"Y.B99", "Y.B1"},        // 99 wraps to 1
        {"MIX.b3", "MIX.b5"},     // the letter keeps its case; mix.b4 counts as MIX.B4
        {"NEU.B0", "NEU.B1"},
    };
    for (const Case& c : table)
        EXPECT_EQ(nextFreePictureName(dir.file(c.file)), dir.file(c.next)) << c.file.toStdString();

    // All numbers taken: after 99 tries a message, no name.
    TempDir full;
    for (int n = 1; n <= 99; ++n)
        full.write(QStringLiteral("VOLL.B%1").arg(n), "x");
    ScriptedDialogs dlg;
    EXPECT_FALSE(runCommand([&] { nextFreePictureName(full.file("VOLL.B5")); }));
    EXPECT_EQ(dlg.texts(), QStringList{allPictureNumbersTakenText(full.file("VOLL.B5"))});
    EXPECT_FALSE(runCommand([&] { firstFreePictureName(full.file("VOLL")); }));

    // No number to count on from.
    for (const char* bad : {"PROBE.txt", "PROBE", "PROBE.B", "PROBE.B1X", "PROBE.B100", "B7/PROBE"}) {
        dlg.clear();
        EXPECT_FALSE(runCommand([&] { nextFreePictureName(dir.file(bad)); })) << bad;
        EXPECT_EQ(dlg.texts(), QStringList{noPictureNumberText(dir.file(bad))});
    }
    // A name without extension: the first free number from 1.
    dir.write("NEU.B1", "x");
    EXPECT_EQ(firstFreePictureName(dir.file("NEU")), dir.file("NEU.B2"));
    EXPECT_FALSE(hasExtension(dir.file("NEU")));
    EXPECT_TRUE(hasExtension(dir.file("NEU.B2")));
}

TEST(PictureSave, SavedUnderTheNextNumberAndReadBack)
{
    TempDir dir;
    ScriptedDialogs dlg;
    dir.write("TEST.B3", "A B \r\n1 2\r\n");
    dir.write("TEST.B4", "x");
    CurveStore store;
    store.CurrentSlot = 1;
    PictureSlot& s = store.current();
    fill(s, {"DRUCK", "HUB"});
    s.SampleCount = 3;
    s.ShownData->at(2, 2) = -1234567;
    s.FileName = dir.file("TEST.B3");
    s.FileName = nextFreePictureName(s.FileName);
    SavePicture(store);
    ASSERT_EQ(s.FileName, dir.file("TEST.B5"));
    EXPECT_TRUE(QFile::exists(dir.file("TEST.jyr")));

    // The real reader.
    CurveStore back;
    back.CurrentSlot = 1;
    PictureSlot& b = back.current();
    b.FileName = s.FileName;
    ASSERT_FALSE(ReadPictureHeader(back, b.FileName));
    EXPECT_EQ(b.CurveCount, 2);
    EXPECT_EQ(b.CurveNames[0], "DRUCK");
    EXPECT_EQ(b.CurveNames[1], "HUB");
    b.ColumnSelected[0] = b.ColumnSelected[1] = true;
    back.ColumnMap[0] = 1;
    back.ColumnMap[1] = 2;
    b.allocateSampleBlocks();
    ReadPictureData(back, b.FileName);
    EXPECT_EQ(b.SampleCount, 3);
    for (int i = 1; i <= 3; ++i)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(b.ReadData->at(i, c), s.ShownData->at(i, c)) << i << "," << c;
    EXPECT_EQ(b.ReadData->at(2, 2), -1234567);
}

TEST(Export, SampleTimeInTheAxisTextReadBack)
{
    struct Case {
        long double t;
        const char* label;
    } const table[] = {
        {0.1L, " * 0.1 sec"},
        {0.05L, " * 0.05 se"},      // the cut keeps an "s" after the number
        {0.025L, " * 0.025 s"},
        {0.0125L, "*0.0125s"},      // " * 0.0125 " would keep none
        {2.5e-6L, "*2.5E-06s"},
        {0.0000152L, "*1.52E-05s"},
        {12.345678L, "*12.34568s"}, // eight digits do not fit: seven
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(exportAxisLabel(c.t), QString::fromLatin1(c.label));
        const auto back = sampleTimeFromLabel(exportAxisLabel(c.t));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(static_cast<double>(*back), static_cast<double>(c.t), static_cast<double>(c.t) * 1e-5);
    }
    EXPECT_EQ(*sampleTimeFromLabel(exportAxisLabel(0.0125L)), 0.0125L);

    // Export, then load: the settings file gives the sample time back.
    TempDir dir;
    CurveStore store;
    store.CurrentSlot = 1;
    PictureSlot& s = store.current();
    fill(s, {"Takt", "HUB"});
    s.FileName = dir.write("MESS.B2", "Takt HUB \r\n1 2\r\n");
    s.XAxisLabel = " * 0.1 sec";
    EXPECT_TRUE(applyExportSampleTime(s, 0.0125L));
    EXPECT_EQ(s.SampleTime, 0.0125L);
    // Curve 1 is the clock: i x t x 1000, truncated, in both tables; curve 2 stays.
    const struct {
        int i;
        std::int32_t clock;
    } clock[] = {{1, 12}, {3, 37}, {7, 87}, {1199, 14987}};
    for (const auto& c : clock) {
        EXPECT_EQ(s.ShownData->at(c.i, 1), c.clock) << c.i;
        EXPECT_EQ(s.ReadData->at(c.i, 1), c.clock) << c.i;
        EXPECT_EQ(s.ShownData->at(c.i, 2), shownValue(2, c.i));
    }
    WritePictureSettings(store);

    CurveStore back;
    back.CurrentSlot = 1;
    back.current().FileName = s.FileName;
    back.current().SampleTime = 1.0L;
    ReadPictureSettings(back);
    ASSERT_FALSE(ReadPictureHeader(back, s.FileName));
    EXPECT_EQ(back.current().XAxisLabel, "*0.0125s");
    EXPECT_EQ(back.current().SampleTime, 0.0125L);

    // The same sample time again: the text stays, the clock is not written.
    s.ShownData->at(5, 1) = 7;
    EXPECT_FALSE(applyExportSampleTime(s, 0.0125L));
    EXPECT_EQ(s.ShownData->at(5, 1), 7);
    // A first curve of another name is not the clock.
    s.CurveNames[0] = "TAKTX";
    EXPECT_TRUE(applyExportSampleTime(s, 0.5L));
    EXPECT_EQ(s.ShownData->at(5, 1), 7);

    EXPECT_TRUE(isBitmapExportName("a/b.bmp"));
    EXPECT_TRUE(isBitmapExportName("a/b.Bmp"));
    EXPECT_TRUE(isBitmapExportName("a/b.BMP"));
    EXPECT_FALSE(isBitmapExportName("a/b.txt"));
    EXPECT_FALSE(isBitmapExportName("a.bmp/b"));
    EXPECT_EQ(exportProposal("/d/MESS.B2"), "/d/MESS.bmp");
}

TEST(CurveEditing, DeleteDuplicateKeepRenameInBothTables)
{
    PictureSlot s;
    fill(s, kFive);
    // Deleting curves 2 and 4 of 5.
    s.ChooserNames = {};
    s.ChooserNames[1] = "B";
    s.ChooserNames[3] = "D";
    s.ColumnSelected[2] = false; // C was computed
    EXPECT_EQ(DeleteChosenCurves(s), 2);
    EXPECT_EQ(s.CurveCount, 3);
    EXPECT_EQ(names(s, 5), (QStringList{"A", "C", "E", "----", "----"}));
    EXPECT_EQ(listNames(s, 5), (QStringList{"A", "C", "E", "----", "----"}));
    EXPECT_EQ(shownOrigins(s, 5), (std::vector<int>{1, 3, 5, 0, 0}));
    EXPECT_EQ(readOrigins(s, 5), (std::vector<int>{1, 3, 5, 0, 0}));
    EXPECT_EQ(s.ColumnSelected[1], false) << "C's flag moved with it";
    EXPECT_EQ(s.ColumnSelected[3], false);

    // Duplicating C: a new last curve in both tables.
    DuplicateCurve(s, 2, "DUP1234567");
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "DUP12345");
    EXPECT_EQ(s.CurveList[3].Name, "DUP12345");
    EXPECT_EQ(shownOrigins(s, 4), (std::vector<int>{1, 3, 5, 3}));
    EXPECT_EQ(readOrigins(s, 4), (std::vector<int>{1, 3, 5, 3}));

    // Keeping: C (curve 2) is the one computed curve among 1..8 with a flag clear.
    PictureSlot k;
    fill(k, kFive);
    k.ColumnSelected[3] = k.ColumnSelected[4] = false; // D, E computed; j = 3 read curves
    KeepCurves(k, {1});                                   // the list's second entry: E
    EXPECT_TRUE(k.ColumnSelected[3]);
    EXPECT_EQ(k.CurveList[3].Name, "E");
    EXPECT_EQ(k.ReadData->at(5, 4), shownValue(5, 5)) << "E's shown samples in the table as read";
    EXPECT_EQ(k.ShownData->at(5, 4), shownValue(4, 5)) << "the shown table stays";

    // Renaming: the chooser's names cut to 8; display names only where they are not "----".
    PictureSlot r;
    fill(r, kFive);
    r.CurveList[4].Name = kEmptyCurveName;
    for (int c = 0; c < 5; ++c)
        r.ChooserNames[static_cast<std::size_t>(c)] = r.CurveNames[static_cast<std::size_t>(c)];
    r.ChooserNames[1] = "LANGERNAME";
    r.ChooserNames[4] = "NEU";
    RenameCurves(r);
    EXPECT_EQ(names(r, 5), (QStringList{"A", "LANGERNA", "C", "D", "NEU"}));
    EXPECT_EQ(listNames(r, 5), (QStringList{"A", "LANGERNA", "C", "D", "----"}));
}

TEST(CurveEditing, SortLosesNoCurve)
{
    struct Case {
        const char* name;
        CopyMap map;
        std::vector<int> order; // of curves 1..8
    } const table[] = {
        {"3, 1, 2", {3, 1, 2, 0, 0, 0, 0, 0}, {3, 1, 2, 4, 5, 6, 7, 8}},
        {"3 alone", {3, 0, 0, 0, 0, 0, 0, 0}, {3, 1, 2, 4, 5, 6, 7, 8}},
        {"5, 4", {5, 4, 0, 0, 0, 0, 0, 0}, {5, 4, 1, 2, 3, 6, 7, 8}},
        {"none", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        PictureSlot s;
        fill(s, kFive);
        s.CurveCount = 9;
        s.CurveNames[8] = "NEUN";
        for (int i = 1; i <= kMaxSamples; ++i)
            s.ReadData->at(i, 9) = 99;
        SortCurves(s, c.map);
        std::vector<int> shown = shownOrigins(s, 8);
        std::vector<int> read;
        for (int i = 1; i <= 8; ++i)
            read.push_back(s.ReadData->at(5, i) / 1000);
        std::vector<int> expect;
        for (int o : c.order)
            expect.push_back(o <= 5 ? o : 0);
        EXPECT_EQ(shown, expect);
        EXPECT_EQ(read, expect) << "the shown samples become the samples as read";
        QStringList expectNames;
        for (int o : c.order)
            expectNames << (o <= 5 ? kFive[o - 1] : kEmptyCurveName);
        EXPECT_EQ(names(s, 8), expectNames);
        EXPECT_EQ(listNames(s, 8), expectNames);
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(s.CurveList[static_cast<std::size_t>(i - 1)].Curve, i);
        // Curve 9 stays as it was in both tables.
        EXPECT_EQ(s.CurveNames[8], "NEUN");
        EXPECT_EQ(s.ReadData->at(5, 9), 99);
    }
}

namespace {

// Slot 1 with `first` curves, slots 3 and 5 in use with curves of their own.
struct CopyFixture {
    CurveStore store;
    explicit CopyFixture(int first)
    {
        QStringList n1;
        for (int i = 1; i <= first; ++i)
            n1 << QStringLiteral("W%1").arg(i);
        fill(store.slot(1), n1);
        store.slot(1).InUse = true;
        store.slot(1).FileName = "/d/ERST.B1";
        fill(store.slot(3), {"P", "Q", "R"});
        store.slot(3).InUse = true;
        store.slot(3).FileName = "/d/DRITT.B3";
        store.slot(3).SampleCount = 700;
        fill(store.slot(5), {"X", "Y"});
        store.slot(5).InUse = true;
        store.slot(5).FileName = "/e/FUENF.B5";
        // Slot 5's curves carry their own marks.
        for (int i = 1; i <= kMaxSamples; ++i) {
            store.slot(5).ShownData->at(i, 1) = 50000 + i;
            store.slot(5).ShownData->at(i, 2) = 60000 + i;
        }
        store.CurrentSlot = 1;
    }
};

} // namespace

TEST(CopyMap, CopyIntoWindowOne)
{
    CopyFixture f(6);
    CopyMapModel m(f.store, CopyMapModel::Mode::Copy);
    m.FormActivate();
    EXPECT_EQ(m.caption, "Kurven kopieren");
    EXPECT_EQ(m.helpContext, 12);
    EXPECT_EQ(m.pictures, (QStringList{"DRITT.B3", "FUENF.B5"}));
    EXPECT_EQ(m.pictureIndex, 0);
    EXPECT_EQ(m.sourceSlot, 3);
    EXPECT_EQ(f.store.CurrentSlot, 3);
    EXPECT_EQ(m.sourceNames, (QStringList{"P", "Q", "R"}));
    EXPECT_EQ(m.sourceSelection, QList<int>{0});
    EXPECT_EQ(m.leftCells[5], "W6");
    EXPECT_TRUE(m.includeEnabled);
    EXPECT_FALSE(m.excludeEnabled);

    // Window 1 holds 6: two curves at most, ">" and ">>" off after the second.
    m.sourceSelection = {2, 0, 1};
    m.IncludeBtnClick();
    EXPECT_EQ(m.chosen, 2);
    EXPECT_EQ(m.map, (CopyMap{1, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.leftCells[6], "P");
    EXPECT_EQ(m.leftCells[7], "Q");
    EXPECT_EQ(f.store.slot(1).CurveNames[6], "P") << "written into window 1 at once";
    EXPECT_FALSE(m.includeEnabled);
    EXPECT_FALSE(m.includeAllEnabled);
    EXPECT_TRUE(m.excludeEnabled);

    // Window 1's own rows cannot be chosen; giving P back moves Q up.
    EXPECT_FALSE(m.StringGrid1SelectCell(3));
    EXPECT_TRUE(m.StringGrid1SelectCell(6));
    m.ExcludeBtnClick();
    EXPECT_EQ(m.chosen, 1);
    EXPECT_EQ(m.map, (CopyMap{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.leftCells[6], "Q");
    EXPECT_TRUE(m.leftCells[7].isEmpty());
    EXPECT_EQ(f.store.slot(1).CurveNames[6], "Q");
    EXPECT_EQ(f.store.slot(1).CurveNames[7], kEmptyCurveName);
    EXPECT_TRUE(m.includeEnabled);

    // Another picture: the curves chosen from the first one go.
    m.fensterlistClick(1);
    EXPECT_EQ(m.sourceSlot, 5);
    EXPECT_EQ(f.store.CurrentSlot, 5);
    EXPECT_EQ(m.chosen, 0);
    EXPECT_EQ(m.map, CopyMap{});
    EXPECT_EQ(f.store.slot(1).CurveNames[6], kEmptyCurveName);
    EXPECT_EQ(m.sourceNames, (QStringList{"X", "Y"}));
    EXPECT_FALSE(m.excludeEnabled);
    m.sourceSelection = {1};
    m.IncludeBtnClick();
    m.sourceSelection = {1};
    m.IncludeBtnClick(); // the same curve twice: two copies

    CopyCurvesIntoFirst(f.store, m.sourceSlot, m.map, m.chosen);
    const PictureSlot& w1 = f.store.slot(1);
    EXPECT_EQ(w1.CurveCount, 8);
    EXPECT_EQ(w1.CurveOffset, 2);
    EXPECT_EQ(w1.ShownData->at(10, 7), 60010);
    EXPECT_EQ(w1.ShownData->at(10, 8), 60010);
    EXPECT_EQ(w1.ShownData->at(10, 6), shownValue(6, 10));

    // Window 1 with 8 curves takes none.
    CopyFixture full(8);
    CopyMapModel n(full.store, CopyMapModel::Mode::Copy);
    n.FormActivate();
    EXPECT_FALSE(n.includeEnabled);
    EXPECT_FALSE(n.includeAllEnabled);
    // More than 8: up to 16, on a grid of 16 rows.
    CopyFixture many(10);
    CopyMapModel o(many.store, CopyMapModel::Mode::Copy);
    o.FormActivate();
    EXPECT_EQ(o.gridRows(), 16);
    o.IncAllBtnClick();
    EXPECT_EQ(o.chosen, 3);
    EXPECT_EQ(o.leftCells[12], "R");
    EXPECT_EQ(o.sourceSelection, QList<int>{0});
    EXPECT_TRUE(o.includeEnabled);
}

TEST(CopyMap, JoinPairsCurvesOfTheSameNumber)
{
    CopyFixture f(2);
    CopyMapModel m(f.store, CopyMapModel::Mode::Join);
    m.FormActivate();
    EXPECT_EQ(m.caption, "Kurven einfügen (ab Cursor)");
    // P and Q pair with W1 and W2; R has no partner and stays out of the map.
    m.IncAllBtnClick();
    EXPECT_EQ(m.map, (CopyMap{1, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.chosen, 2);
    EXPECT_EQ(m.rightCells[0], "P");
    EXPECT_EQ(m.rightCells[1], "Q");
    EXPECT_TRUE(m.rightCells[2].isEmpty());
    EXPECT_TRUE(m.leftCells[2].isEmpty());
    EXPECT_EQ(f.store.slot(1).CurveNames[0], "W1") << "joining keeps window 1's names";
    // The pairing of row 1 is given back.
    EXPECT_TRUE(m.StringGrid1SelectCell(0));
    m.ExcludeBtnClick();
    EXPECT_EQ(m.map, (CopyMap{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m.rightCells[0].isEmpty());
    EXPECT_EQ(m.chosen, 1);

    // From the cursor at 601: the source's first 600 samples; the count passes 1200 no more.
    PictureSlot& w1 = f.store.slot(1);
    w1.CursorSample = 601;
    w1.SampleCount = 900;
    JoinCurvesIntoFirst(f.store, 3, m.map);
    EXPECT_EQ(w1.SampleCount, 1200);
    EXPECT_EQ(w1.ShownData->at(600, 2), shownValue(2, 600));
    EXPECT_EQ(w1.ShownData->at(601, 2), shownValue(2, 1));
    EXPECT_EQ(w1.ShownData->at(1200, 2), shownValue(2, 600));
    EXPECT_EQ(w1.ShownData->at(601, 1), shownValue(1, 601)) << "an unpaired curve stays";
    // A short source: SampleCount = c - 1 + its count.
    f.store.slot(3).SampleCount = 100;
    w1.CursorSample = 50;
    JoinCurvesIntoFirst(f.store, 3, m.map);
    EXPECT_EQ(w1.SampleCount, 149);
}

TEST(CopyMap, SortOrder)
{
    CopyFixture f(5);
    f.store.CurrentSlot = 3;
    CopyMapModel m(f.store, CopyMapModel::Mode::Sort);
    m.FormActivate();
    EXPECT_EQ(m.caption, "Kurven neu sortieren");
    EXPECT_EQ(m.helpContext, 405);
    EXPECT_FALSE(m.pictureListVisible);
    EXPECT_FALSE(m.includeAllVisible);
    EXPECT_FALSE(m.excludeAllVisible);
    EXPECT_EQ(m.sourceSlot, 3);
    EXPECT_EQ(m.sourceNames, (QStringList{"P", "Q", "R"}));
    for (int i : {2, 0, 2, 1}) { // R a second time is not taken again
        m.sourceSelection = {i};
        m.IncludeBtnClick();
    }
    EXPECT_EQ(m.map, (CopyMap{3, 1, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.leftCells[0], "R");
    EXPECT_EQ(m.chosen, 3);
    // Row 2 given back: Q moves up.
    EXPECT_TRUE(m.StringGrid1SelectCell(1));
    m.ExcludeBtnClick();
    EXPECT_EQ(m.map, (CopyMap{3, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.leftCells[1], "Q");
    EXPECT_EQ(m.chosen, 2);
}
