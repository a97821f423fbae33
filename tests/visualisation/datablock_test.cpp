// The data-block file ".LGS" as the visualisation reads it at each start and saves it on command:
// files of 5000 (Tabulon's), 5002 and 6000 bytes.

#include "tests/support/testutil.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/visualisation/visualis.h"

#include <gtest/gtest.h>

namespace zeptor {
namespace {

QByteArray words(int count, int seed)
{
    QByteArray b;
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint16_t>(i * 7 + seed);
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
    }
    return b;
}

struct DataBlock : ::testing::Test {
    ddc::test::TempDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    TranslatedProgram prog;
    Visualis v{g, main, prog};
    void SetUp() override { g.Simfile = dir.file("Anlage.ddt"); }
};

TEST_F(DataBlock, A5002ByteFileReadsWholeAndSavesByteForByte)
{
    const QByteArray file = words(2501, 3);
    dir.write("Anlage.LGS", file);
    v.Load_LGBAD();
    EXPECT_EQ(v.LGBAD[0], 3);
    EXPECT_EQ(v.LGBAD[2500], static_cast<std::int16_t>(2500 * 7 + 3));
    ASSERT_TRUE(v.Save_LGBAD());
    EXPECT_EQ(dir.read("Anlage.LGS"), file);
}

TEST_F(DataBlock, A5000ByteFileIsReadAsFarAsItGoes)
{
    dir.write("Anlage.LGS", words(2500, 1));
    v.LGBAD.fill(99);   // values of an earlier run
    v.Load_LGBAD();
    EXPECT_EQ(v.LGBAD[2499], static_cast<std::int16_t>(2499 * 7 + 1));
    EXPECT_EQ(v.LGBAD[2500], 0);   // the word the file does not hold
    v.LGBAD[2500] = -2;
    ASSERT_TRUE(v.Save_LGBAD());
    EXPECT_EQ(dir.read("Anlage.LGS"), words(2500, 1) + QByteArray("\xfe\xff", 2));
}

TEST_F(DataBlock, ALongerFileKeepsItsBytesBehindTheBlock)
{
    const QByteArray tail(998, '\x5a');
    dir.write("Anlage.lgs", words(2501, 9) + tail);   // found whatever the case of its extension
    v.Load_LGBAD();
    EXPECT_EQ(v.LGBAD[1], 16);
    v.LGBAD[1] = 0x1234;
    ASSERT_TRUE(v.Save_LGBAD());
    const QByteArray after = dir.read("Anlage.lgs");
    ASSERT_EQ(after.size(), 6000);
    EXPECT_EQ(after.mid(2, 2), QByteArray("\x34\x12", 2));
    EXPECT_EQ(after.mid(5002), tail);
}

TEST_F(DataBlock, NoFileLeavesTheBlockAsItIs)
{
    v.LGBAD[5] = 55;
    v.Load_LGBAD();
    EXPECT_EQ(v.LGBAD[5], 55);
}

} // namespace
} // namespace zeptor
