// A range exported by Tabulon is read by the evaluation program as one curve of 1200 samples.
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/picturefileio.h"
#include "tabulon/tabulonlogic.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;

TEST(TabulonExport, TheEvaluationProgramReadsTheRange)
{
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    std::vector<std::int16_t> block(tabulon::kBlockWords, 0);
    // The words step by 256, a quarter of 1024, so the ten values run from -1.0 to 1.25.
    for (int i = 100; i <= 109; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i - 100) * 256 - 1024);   // -1.0, -0.75, ...
    const QString file = dir.file("RANGE.B1");
    ASSERT_TRUE(tabulon::WriteTable(file, tabulon::RangeTable(block, 100, 109)));

    CurveStore store;
    PictureSlot& s = store.current();
    s.InUse = true;
    s.FileName = file;
    store.ResetPictureSlot();
    // A false return is the good case here.
    ASSERT_FALSE(ReadPictureHeader(store, file));
    EXPECT_EQ(s.CurveCount, 1);
    EXPECT_EQ(s.CurveNames[0], "LGBAD");
    // The order matters: the header supplies the column, which is then selected and merged, and
    // the sample blocks are allocated before the data is read into them.
    s.ColumnSelected[0] = true;
    store.ApplyCurveSelection();
    store.MergeSelectedCurves();
    s.allocateSampleBlocks();
    ReadPictureData(store, file);
    EXPECT_EQ(s.SampleCount, 1200);
    // Samples count from 1 and come back in thousandths: word 109 is sample 10, 1280 / 1024 =
    // 1.25, hence 1250. Zeros follow up to sample 1200.
    EXPECT_EQ(s.ReadData->at(1, 1), -1000);
    EXPECT_EQ(s.ReadData->at(2, 1), -750);
    EXPECT_EQ(s.ReadData->at(10, 1), 1250);
    EXPECT_EQ(s.ReadData->at(11, 1), 0);
    EXPECT_EQ(s.ReadData->at(1200, 1), 0);
    EXPECT_TRUE(dlg.messages.empty());
}
