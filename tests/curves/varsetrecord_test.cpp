// The variable-set record in its three forms, against golden files built from the layout.
#include "common/varsetrecord.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::hex;
using ddc::test::readAll;

namespace {

QByteArray golden(const char* name)
{
    return readAll(QStringLiteral(DDC_TEST_DATA "/") + name);
}

Bytes bytesOf(const QByteArray& b)
{
    return Bytes(b.begin(), b.end());
}

// The values make_golden.py writes.
CfgRecTypeNExt goldenRecord()
{
    // Fields not set here keep the defaults of the record, and the golden files have to agree with
    // those too.
    CfgRecTypeNExt r;
    r.BVar = {"TV", "TR", "PUMP", "----", "----", "----", "----", "----",
              "----", "----", "----", "----", "----", "----", "----", "----"};
    r.BemV[0] = "Vorlauf";
    r.BemV[1] = "Ruecklauf";
    // A distinct last entry reveals a list that is read shifted or too short.
    r.ZVar = {"TV", "TR", "P1", "----", "----", "----", "----", "X8"};
    r.Fakt = 10;
    r.XAch = 285;
    r.AMod = 0;
    r.XAchs = "Zyk*0.1s";
    r.YAchs = "Temperatur in Grad C";
    r.Norm.fill(1.0);
    // These factors are exact binary fractions, so the values read back can be compared with plain
    // equality.
    r.Norm[1] = 0.5;
    r.Norm[2] = -1.25;
    r.ZVar1 = {"Q1", "----", "----", "----", "----", "----", "----", "----"};
    r.ZNorm.fill(1.0);
    r.ZNorm[15] = 2.0;
    r.ZDarst.fill(1);
    r.ZDarst[3] = 0;
    r.LGBBalken = 100;
    r.LGBZeit = 2500;
    return r;
}

} // namespace

// One record is written in all three forms; the shorter ones leave out the later fields. Comparing
// as hex keeps a difference readable.
TEST(VarSetRecord, WritesTheGoldenBytesOfEveryForm)
{
    const CfgRecTypeNExt r = goldenRecord();
    EXPECT_EQ(hex(encodeVarSet(r, VarSetForm::Old461)), hex(golden("varset_461.bin")));
    EXPECT_EQ(hex(encodeVarSet(r, VarSetForm::Short619)), hex(golden("varset_619.bin")));
    EXPECT_EQ(hex(encodeVarSet(r, VarSetForm::Long1771)), hex(golden("varset_1771.bin")));
}

TEST(VarSetRecord, ReadsEveryFormAndWritesItBackUnchanged)
{
    const CfgRecTypeNExt want = goldenRecord();
    for (const char* name : {"varset_461.bin", "varset_619.bin", "varset_1771.bin"}) {
        const Bytes file = bytesOf(golden(name));
        const auto form = varSetFormOfSize(static_cast<qint64>(file.size()));
        // The form is found from the file size alone, and it is dereferenced below, so a missing
        // one has to end the test here.
        ASSERT_TRUE(form) << name;
        const CfgRecTypeNExt r = decodeVarSet(file);
        EXPECT_EQ(r.BVar, want.BVar) << name;
        // Remarks are compared one by one, because those left unset in goldenRecord come back as
        // 20 blanks.
        EXPECT_EQ(r.BemV[0], "Vorlauf") << name;
        EXPECT_EQ(r.BemV[5], std::string(20, ' ')) << name; // an empty remark as Zeptor writes it
        EXPECT_EQ(r.ZVar, want.ZVar) << name;
        EXPECT_EQ(r.Fakt, 10) << name;
        EXPECT_EQ(r.XAch, 285) << name;
        EXPECT_EQ(r.AMod, 0) << name;
        // The 461-byte form ends before the axis texts and factors. They read as empty and 0.0,
        // not as the neutral factor 1.0.
        if (*form == VarSetForm::Old461) {
            EXPECT_EQ(r.XAchs, "") << name;
            EXPECT_EQ(r.Norm[1], 0.0) << name;
        } else {
            EXPECT_EQ(r.XAchs, want.XAchs) << name;
            EXPECT_EQ(r.YAchs, want.YAchs) << name;
            EXPECT_EQ(r.Norm, want.Norm) << name;
        }
        // Only the longest form carries the second variable list with its factors, display flags
        // and the LGB values.
        if (*form == VarSetForm::Long1771) {
            EXPECT_EQ(r.ZVar1, want.ZVar1);
            EXPECT_EQ(r.ZNorm, want.ZNorm);
            EXPECT_EQ(r.ZDarst, want.ZDarst);
            EXPECT_EQ(r.LGBBalken, 100);
            EXPECT_EQ(r.LGBZeit, 2500);
        } else {
            EXPECT_EQ(r.ZVar1[0], "") << name;
            EXPECT_EQ(r.LGBZeit, 0) << name;
        }
        // Writing back must give the same bytes, including the blanks that pad the remarks.
        EXPECT_EQ(encodeVarSet(r, *form), file) << name;
    }
}

TEST(VarSetRecord, PartialAndDamagedRecords)
{
    const Bytes file = bytesOf(golden("varset_1771.bin"));
    // The first 523 bytes carry the axis texts but no factors.
    const CfgRecTypeNExt head = decodeVarSet(file.data(), kVarSetAxisTextsEnd);
    EXPECT_EQ(head.YAchs, "Temperatur in Grad C");
    EXPECT_EQ(head.Norm[0], 0.0);
    // One byte less than the shortest form is refused, while the 523 bytes above are accepted
    // although no form has that size.
    EXPECT_THROW(decodeVarSet(file.data(), 460), RecordError);

    // A length byte beyond the capacity is clamped, never trusted.
    Bytes bad = file;
    // Byte 416 is the length of ZVar[0], whose capacity is 4: 200 is cut to 4, giving "TV" and its
    // two zero filler bytes. The expected string needs its explicit length, or it would end at the
    // first zero.
    bad[416] = 200;
    EXPECT_EQ(decodeVarSet(bad).ZVar[0], std::string("TV\0\0", 4));
    EXPECT_EQ(decodeVarSet(bad).ZVar[0].size(), 4u);

    // Sizes must match exactly: 620 is one byte more than the short form.
    EXPECT_FALSE(varSetFormOfSize(620));
    EXPECT_FALSE(varSetFormOfSize(-1));
}

TEST(VarSetRecord, FieldsAreCutToTheirCapacities)
{
    CfgRecTypeNExt r;
    r.ZVar[0] = "TEMPERATUR";
    r.BemV[0] = "abc";
    r.XAchs = "Zeit*0.0125s lang";
    const Bytes b = encodeVarSet(r, VarSetForm::Short619);
    ASSERT_EQ(b.size(), kVarSetShortSize);
    // Offsets follow from the layout: 16 names of 1 + 4 bytes put the first remark at 80, and 16
    // remarks of 1 + 20 bytes put ZVar[0] at 416.
    EXPECT_EQ(b[416], 4);
    EXPECT_EQ(std::string(b.begin() + 417, b.begin() + 421), "TEMP");
    // A remark of 3 characters: its length byte 3, the characters, 17 blanks.
    EXPECT_EQ(b[80], 3);
    EXPECT_EQ(std::string(b.begin() + 81, b.begin() + 101), "abc" + std::string(17, ' '));
    // The axis text holds 10 characters, so the cut falls inside the number and 0.0125 is left as
    // 0.012.
    EXPECT_EQ(b[461], 10);
    EXPECT_EQ(std::string(b.begin() + 462, b.begin() + 472), "Zeit*0.012");
}

// The suffix stays three characters long, so the set number replaces letters of "Var" from the
// right: none for 0, one for 7, two for 42. A number of three digits throws.
TEST(VarSetRecord, FileNamesOfTheSets)
{
    EXPECT_EQ(varSetFileName("/p/ANLAGE.DDT", 0), "/p/ANLAGE.Var");
    EXPECT_EQ(varSetFileName("/p/ANLAGE.DDT", 7), "/p/ANLAGE.Va7");
    EXPECT_EQ(varSetFileName("/p/ANLAGE.DDT", 42), "/p/ANLAGE.V42");
    EXPECT_THROW(varSetSuffix(100), std::invalid_argument);
}
