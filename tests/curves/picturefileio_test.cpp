// Picture files in and out of the curve store's slots.
#include "common/picturefile.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/picturefileio.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Reads and writes picture files straight through a CurveStore, without a loader or windows. The
// fixture's load() takes one slot through the steps of a load: slot state, header, column choice,
// merging, block allocation, data. The tests then compare the slot's samples, which are the file's
// numbers times 1000. The header reader reports failure by returning true, while a bad value or a
// failed write throws. CurrentSlot ties the steps to one slot, so load() sets it first.
struct PictureFixture : ::testing::Test {
    TempDir dir;
    ScriptedDialogs dlg;
    CurveStore store;

    // What a load does to a slot, without the selection dialog: every named column is loaded
    // unless `skip` names it.
    bool load(int slot, const QString& file, int skipBlocks, bool everySecond = false, int skipColumn = 0)
    {
        store.CurrentSlot = static_cast<std::uint8_t>(slot);
        store.SkipBlocks = static_cast<std::uint8_t>(skipBlocks);
        PictureSlot& s = store.current();
        s.InUse = true;
        s.FileName = file;
        store.ResetPictureSlot();
        // True means failure here, so load() stops and returns false; its own result has the
        // opposite sense.
        if (ReadPictureHeader(store, file))
            return false;
        int selected = 0;
        for (int c = 0; c < 16; ++c) {
            // skipColumn counts from 1 and c from 0, so the default 0 matches no column.
            const bool on = !s.CurveNames[static_cast<std::size_t>(c)].isEmpty() && c + 1 != skipColumn;
            s.ColumnSelected[static_cast<std::size_t>(c)] = on;
            if (!on)
                s.CurveNames[static_cast<std::size_t>(c)] = kEmptyCurveName;
            selected += on ? 1 : 0;
        }
        store.EverySecondValue = everySecond;
        store.ApplyCurveSelection();
        // The header set CurveCount to the number of columns in the file; from here on it is the
        // number selected, e.g. 2 of 3 when one is skipped.
        s.CurveCount = static_cast<std::uint8_t>(selected);
        store.MergeSelectedCurves();
        s.allocateSampleBlocks();
        ReadPictureData(store, file);
        return true;
    }

    QString numberedFile(const QString& name, int lines)
    {
        QByteArray t = "A B C \r\n";
        for (int i = 1; i <= lines; ++i)
            t += QByteArray::number(i) + " " + QByteArray::number(-i) + " " + QByteArray::number(i * 10) + "\r\n";
        return dir.write(name, t);
    }
};

} // namespace

TEST(SampleTime, FromTheXAxisText)
{
    const struct {
        const char* label;
        std::optional<long double> want;
    } cases[] = {
        {"Zyk*0.1s", 0.1L},
        {"Zyk*1E-3s", 0.001L},
        {"Zeit*0.5s", 0.5L}, // "*" elsewhere than in fourth place
        {"s*0.2s", 0.2L},    // an "s" before the "*"
        {"Zyk*abcs", 0.0L},  // no number
        {"Zyk*s", std::nullopt},
        {"Zyk*0.1", std::nullopt},
        {" ", std::nullopt},
        {"Takt", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = sampleTimeFromLabel(QString::fromLatin1(c.label));
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.label;
        if (got) {
            // Exact comparison needs the long double literals of the table: a plain 0.1 is a
            // different number where long double is wider than double.
            EXPECT_EQ(*got, *c.want) << c.label;
        }
    }
}

TEST_F(PictureFixture, HeaderFillsTheSlot)
{
    // A blank ends a name, so the two blanks after T-1 give an empty third name and Fluss becomes
    // column 4. The hyphen is dropped from T-1.
    const QString f = dir.write("PROBE.B7", "Druck T-1  Fluss \r\n1 2 3 4\r\n");
    store.current().XAxisLabel = "Zyk*0.25s";
    store.current().SampleTime = 9;
    ASSERT_FALSE(ReadPictureHeader(store, f));
    const PictureSlot& s = store.current();
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(store.ColumnCount, 4);
    EXPECT_EQ(s.CurveNames[0], "Druck");
    EXPECT_EQ(s.CurveNames[1], "T1");
    EXPECT_EQ(s.CurveNames[2], "");
    EXPECT_EQ(s.CurveNames[3], "Fluss");
    EXPECT_EQ(s.CurveNames[4], "");
    EXPECT_EQ(s.SampleTime, 0.25L);
    EXPECT_TRUE(dlg.messages.empty());

    // A label without a sample time keeps it.
    store.current().XAxisLabel = " ";
    ASSERT_FALSE(ReadPictureHeader(store, f));
    EXPECT_EQ(store.current().SampleTime, 0.25L);
}

TEST_F(PictureFixture, HeaderFailures)
{
    EXPECT_TRUE(ReadPictureHeader(store, dir.write("A.B1", "ABC\r\n1\r\n")));
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Fehlerhafte Datei.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);

    QByteArray seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += "K ";
    EXPECT_TRUE(ReadPictureHeader(store, dir.write("A.B2", seventeen + "\r\n")));
    ASSERT_EQ(dlg.messages.size(), 2u);
    EXPECT_EQ(dlg.messages[1].text, kTooManyColumnsText);

    // A file that cannot be read fails without a message.
    EXPECT_TRUE(ReadPictureHeader(store, dir.file("MISSING.B1")));
    EXPECT_EQ(dlg.messages.size(), 2u);
}

TEST_F(PictureFixture, SelectedColumnsBecomeTheCurves)
{
    const QString f = numberedFile("P.B1", 10);
    ASSERT_TRUE(load(1, f, 0, false, 2));
    const PictureSlot& s = store.current();
    EXPECT_EQ(s.CurveCount, 2);
    EXPECT_EQ(s.CurveNames[0], "A");
    EXPECT_EQ(s.CurveNames[1], "C");
    EXPECT_EQ(s.CurveNames[2], kEmptyCurveName);
    EXPECT_EQ(s.SampleCount, 10);
    EXPECT_TRUE(store.EndOfFileReached);
    EXPECT_EQ(s.ReadData->at(1, 1), 1000);
    EXPECT_EQ(s.ReadData->at(1, 2), 10000);
    EXPECT_EQ(s.ReadData->at(10, 2), 100000);
    // Column C has moved up to place 2, so place 3 holds no curve and stays 0.
    EXPECT_EQ(s.ReadData->at(10, 3), 0);
}

TEST_F(PictureFixture, ALongFileSpreadsOverSlots)
{
    const QString f = numberedFile("P.B2", 3000);
    int slot = 1;
    int skip = 0;
    std::vector<int> counts;
    do {
        ASSERT_TRUE(load(slot, f, skip));
        counts.push_back(store.current().SampleCount);
        EXPECT_EQ(store.current().ReadData->at(1, 1), 1000 * (1 + 1200 * skip));
        ++slot;
        ++skip;
    } while (!store.EndOfFileReached && slot <= 8);
    EXPECT_EQ(counts, (std::vector<int>{1200, 1200, 600}));
}

TEST_F(PictureFixture, ContinuationKeepsEverySecondMode)
{
    // The continuation's reset clears the mode and no dialog sets it again: the block is still
    // read in every-second mode, starting right after the first block's 2400 lines.
    const QString f = numberedFile("P.B3", 3000);
    ASSERT_TRUE(load(1, f, 0, true));
    EXPECT_EQ(store.current().SampleCount, 1200);
    EXPECT_EQ(store.current().ReadData->at(1200, 1), 2399000);
    EXPECT_FALSE(store.EndOfFileReached);
    ASSERT_TRUE(load(2, f, 1, false));
    EXPECT_TRUE(store.EverySecondValue);
    EXPECT_EQ(store.current().SampleCount, 300);
    EXPECT_EQ(store.current().ReadData->at(1, 1), 2401000);
    EXPECT_EQ(store.current().ReadData->at(300, 1), 2999000);
    EXPECT_TRUE(store.EndOfFileReached);

    // A new load (first block) takes the mode it is given.
    ASSERT_TRUE(load(3, f, 0, false));
    EXPECT_FALSE(store.EverySecondValue);
    EXPECT_EQ(store.current().ReadData->at(2, 1), 2000);
}

TEST_F(PictureFixture, AValueOutOfRangeFailsTheRead)
{
    // 3000000 times 1000 is above 2147483647, the largest 32-bit sample. The header is readable,
    // so the failure leaves load() as an exception, not as false.
    const QString f = dir.write("P.B4", "A \r\n1\r\n3000000\r\n");
    try {
        load(1, f, 0);
        FAIL() << "no error";
    } catch (const PictureReadError& e) {
        EXPECT_EQ(e.text(), "Fehlerhafte Datei.");
        EXPECT_EQ(e.icon(), ddc::MsgIcon::Information);
    }
}

TEST_F(PictureFixture, AVanishedFileReadsNothing)
{
    store.EndOfFileReached = false;
    PictureSlot& s = store.current();
    s.allocateSampleBlocks();
    store.ColumnCount = 1;
    ReadPictureData(store, dir.file("GONE.B1"));
    // The count is a full block although nothing was read, so SampleCount alone does not show that
    // a file had data.
    EXPECT_EQ(s.SampleCount, 1200);
    EXPECT_TRUE(store.EndOfFileReached);
}

TEST_F(PictureFixture, WriteAndReadBackNineLongNames)
{
    PictureSlot& s = store.current();
    s.allocateSampleBlocks();
    s.CurveCount = 9;
    for (int i = 1; i <= 9; ++i)
        s.CurveNames[static_cast<std::size_t>(i - 1)] = QStringLiteral("Kurve_%1%1").arg(i).left(8);
    s.SampleCount = 1200;
    // Spreads the samples over -1000000 to 1000000: j = 1, i = 1 gives 112648 - 1000000 = -887352.
    // The largest sum, 10445361, is far from overflowing int.
    for (int j = 1; j <= 1200; ++j)
        for (int i = 1; i <= 9; ++i)
            s.ShownData->at(j, i) = (j * 7919 + i * 104729) % 2000001 - 1000000;
    const QString f = dir.file("OUT.B5");
    WritePictureFile(store, f);
    const QByteArray bytes = dir.read("OUT.B5");
    // Eight names of 8 characters with a blank each take 72 places; the ninth is cut to Kurve_9,
    // which brings the line to 79 before its last blank.
    EXPECT_TRUE(bytes.startsWith("Kurve_11 Kurve_22 Kurve_33 Kurve_44 Kurve_55 Kurve_66 Kurve_77 Kurve_88 Kurve_9 \r\n"));

    CurveStore back;
    back.CurrentSlot = 2;
    PictureSlot& b = back.current();
    b.InUse = true;
    ASSERT_FALSE(ReadPictureHeader(back, f));
    EXPECT_EQ(b.CurveCount, 9);
    for (int c = 0; c < 9; ++c)
        b.ColumnSelected[static_cast<std::size_t>(c)] = true;
    back.ApplyCurveSelection();
    b.allocateSampleBlocks();
    ReadPictureData(back, f);
    EXPECT_EQ(b.SampleCount, 1200);
    EXPECT_TRUE(back.EndOfFileReached);
    // The writer took ShownData and the reader fills ReadData; the whole blocks are compared,
    // unused columns included.
    EXPECT_EQ(b.ReadData->values, s.ShownData->values);
}

TEST_F(PictureFixture, WritingTakesTheGivenCopyAndReportsFailures)
{
    PictureSlot& s = store.current();
    s.allocateSampleBlocks();
    s.CurveCount = 1;
    s.CurveNames[0] = "Z";
    s.SampleCount = 2;
    // These values are not put into ShownData, so the output shows that a block passed as third
    // argument is written instead.
    SampleBlock zoomCopy;
    zoomCopy.at(1, 1) = 1500;
    zoomCopy.at(2, 1) = -250;
    const QString f = dir.file("Z.B1");
    WritePictureFile(store, f, &zoomCopy);
    EXPECT_EQ(dir.read("Z.B1"), "Z \r\n   1.50000 \r\n  -0.25000 \r\n");

    try {
        // The folder does not exist, so the write throws; the check after the block finds the
        // earlier file unchanged.
        WritePictureFile(store, dir.file("no/such/dir/Z.B1"));
        FAIL() << "no error";
    } catch (const CommandError& e) {
        EXPECT_TRUE(e.text().startsWith("Die Datei ")) << e.text().toStdString();
    }
    EXPECT_EQ(dir.read("Z.B1"), "Z \r\n   1.50000 \r\n  -0.25000 \r\n");
}
