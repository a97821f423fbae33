/*
 * Checks the binary layout of one target record and the loading of the whole table by
 * ProjectConfig::OpenCodeFile. The helpers build records and tables in memory; the fixture points
 * optiDatDir at a temporary file, and the loading tests look at the table in the globals,
 * CGen_aktiv, the returned effects and the messages. A table is taken whole or refused whole,
 * while a missing one counts as empty.
 */
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/projectconfig.h"

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

TZielSystType target(int n)
{
    TZielSystType t;
    t.name = "TARGET_" + std::to_string(n);
    t.JMPCoden = 3;
    t.JMPCode = {0xEA, 0x00, 0x00};
    t.AdrArt = 2;
    t.Realf = 4;
    t.TimeINC = static_cast<std::int16_t>(1000 + n);
    t.ModulAdrn = 2;
    t.ModulAdr[43] = {0x12, 0x34};
    t.Integerf[8] = 0xBEEF;
    return t;
}

// extraBytes appends the start of an incomplete record, so table(0, 557) is one byte short of a
// single one.
QByteArray table(int count, int extraBytes = 0)
{
    QByteArray b;
    for (int i = 1; i <= count; ++i) {
        ddc::Bytes r = target(i).toBytes();
        b.append(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()));
    }
    b.append(QByteArray(extraBytes, '\x11'));
    return b;
}

struct TableFixture : ::testing::Test {
    TempDir dir;
    Pelk1glb g;
    ScriptedDialogs dlg;
    ProjectConfig cfg{g};
    void SetUp() override
    {
        g.optiDatDir = dir.path() + "DDC.COD";
        // Starts at 1 so that a refused table, which sets it to 0, can be seen.
        g.CGen_aktiv = 1;
    }
};

} // namespace

TEST(TargetSystem, RecordLayoutIs558BytesAtTheFixedOffsets)
{
    ddc::Bytes b = target(5).toBytes();
    ASSERT_EQ(b.size(), 558u);
    EXPECT_EQ(b[0], 8);                 // name length
    EXPECT_EQ(b[16], 3);                // JMPCoden
    EXPECT_EQ(b[17], 0xEA);             // JMPCode
    EXPECT_EQ(b[55], 2);                // AdrArt
    // Integerf holds two-byte values from offset 58, so element 8 lies at 58 + 2 * 8 = 74; 0xBEEF
    // is stored as EF BE.
    EXPECT_EQ(b[58 + 16], 0xEF);        // Integerf[8], low byte first
    EXPECT_EQ(b[58 + 17], 0xBE);
    EXPECT_EQ(b[95], 4);                // Realf
    EXPECT_EQ(b[141], 0xED);            // TimeINC 1005
    EXPECT_EQ(b[142], 0x03);
    EXPECT_EQ(b[143], 2);               // ModulAdrn
    // Index 43 is the last row: 162 + 43 * 9 = 549, and its nine bytes end at 558.
    EXPECT_EQ(b[162 + 43 * 9], 0x12);   // ModulAdr row 44
    ddc::RecordReader r(b);
    EXPECT_EQ(TZielSystType::read(r), target(5));
}

TEST_F(TableFixture, FortyRecordsLoadWithoutAMessage)
{
    dir.write("DDC.COD", table(40));
    EXPECT_FALSE(cfg.OpenCodeFile().disableMasterSlaveMenu);
    EXPECT_EQ(g.ZielSystLen(), 40);
    EXPECT_EQ(g.ZielSyst[39].name, "TARGET_40");
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(g.CGen_aktiv, 1);
}

TEST_F(TableFixture, DamagedOrOverfullTablesAreRefused)
{
    // 41 records have a valid length but exceed the limit of 40; the others are no multiple of 558
    // bytes. Not even the complete records of a bad table are kept.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"41 records", table(41)},
        {"a partial record", table(2, 100)},
        {"40 records and a partial one", table(40, 1)},
        {"only a partial record", table(0, 557)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.clear();
        g.CGen_aktiv = 1;
        dir.write("DDC.COD", c.bytes);
        EXPECT_TRUE(cfg.OpenCodeFile().disableMasterSlaveMenu);
        EXPECT_EQ(g.ZielSystLen(), 0);
        EXPECT_EQ(g.CGen_aktiv, 0);
        EXPECT_EQ(dlg.texts(), QStringList{"Fehler beim lesen von ddc.cod !"});
    }
}

TEST_F(TableFixture, AMissingTableIsEmptyWithoutAMessage)
{
    EXPECT_FALSE(cfg.OpenCodeFile().disableMasterSlaveMenu);
    EXPECT_EQ(g.ZielSystLen(), 0);
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(g.CGen_aktiv, 1);
}

TEST_F(TableFixture, TheTableIsFoundWithoutRegardToCase)
{
    dir.write("ddc.cod", table(3));
    cfg.OpenCodeFile();
    EXPECT_EQ(g.ZielSystLen(), 3);
}
