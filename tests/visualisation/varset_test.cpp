// Variable sets beside the run file: names by set number, both record forms byte for byte, the
// defaults of a new set, remarks, and what loading takes from each form.

#include "common/real48.h"
#include "tests/support/testutil.h"
#include "zeptor/visualisation/varsetfile.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zeptor {
namespace {

using ddc::test::hex;

/// The expected record built field by field at its offsets (independent of the record codec).
struct RecordImage {
    // Starts as zeros, so a byte no helper sets is expected to be zero in the saved file.
    QByteArray b;
    explicit RecordImage(int size) : b(size, '\0') {}
    /// A string of capacity `cap`: length byte, text, zeros behind it.
    void str(int off, const QByteArray& text, int cap = 4)
    {
        // `text` must fit in `cap`: putting exactly `cap` bytes in place of `cap` keeps the size,
        // and with it every later offset.
        b[off] = static_cast<char>(text.size());
        b.replace(off + 1, cap, text + QByteArray(cap - text.size(), '\0'));
    }
    /// A remark: length byte, text, blanks up to 20.
    void remark(int off, const QByteArray& text)
    {
        b[off] = static_cast<char>(text.size());
        b.replace(off + 1, 20, text + QByteArray(20 - text.size(), ' '));
    }
    // Low byte first: 322 is 0x0142 and becomes 42 01.
    void u16(int off, int v) { b[off] = static_cast<char>(v & 0xFF); b[off + 1] = static_cast<char>((v >> 8) & 0xFF); }
    // The explicit length 6 is needed because the literal holds zero bytes and would otherwise end
    // after the first one. The first byte is the exponent: 0x81 gives 1.0, 0x80 gives 0.5 and 0x82
    // gives 2.0.
    void one(int off) { b.replace(off, 6, QByteArray("\x81\0\0\0\0\0", 6)); }   // 1.0 as a 48-bit real
};

// The fields follow each other without gaps: 16 names of 5 bytes end at 80, 16 remarks of 21 at
// 416, 8 names at 456, then two words, a byte and two strings up to 523, and 16 reals of 6 bytes
// up to 619.
RecordImage defaultShortRecord(int size)
{
    RecordImage r(size);
    for (int i = 0; i < 16; ++i) {
        r.str(i * 5, "----");
        // A default remark has length 20 and is all blanks; it is not an empty string.
        r.remark(80 + i * 21, QByteArray(20, ' '));
        r.one(523 + i * 6);
    }
    for (int i = 0; i < 8; ++i)
        r.str(416 + i * 5, "----");
    r.u16(456, 160);
    r.u16(458, 322);
    r.b[460] = 1;
    r.str(461, " ", 10);
    r.str(472, " ", 50);
    return r;
}

// The short record is the start of the long one. Behind it come 8 more names up to 659, 16 reals
// up to 755 and 16 bytes up to 771; everything from there on stays zero.
RecordImage defaultLongRecord()
{
    RecordImage r = defaultShortRecord(1771);
    for (int i = 0; i < 8; ++i)
        r.str(619 + i * 5, "----");
    for (int i = 0; i < 16; ++i) {
        r.one(659 + i * 6);
        r.b[755 + i] = 1;
    }
    return r;
}

struct VarSets : ::testing::Test {
    ddc::test::TempDir dir;
    Pelk1glb g;
    TimeAxis axis;
    void SetUp() override { g.Simfile = dir.file("Kessel.ddt"); }
    // A failed save is reported with its reason, but the test goes on and reads the file.
    QByteArray saved(const QString& name)
    {
        QString why;
        EXPECT_TRUE(Save_cfg(g, axis, &why)) << why.toStdString();
        return dir.read(name);
    }
};

TEST_F(VarSets, FileNamesBySetNumber)
{
    // Set 0 ends in "Var", one digit replaces the last letter, and two digits replace the last
    // two.
    const struct { int n; const char* name; } cases[] = {
        {0, "Kessel.Var"}, {1, "Kessel.Va1"}, {7, "Kessel.Va7"}, {9, "Kessel.Va9"}, {10, "Kessel.V10"}, {42, "Kessel.V42"}, {99, "Kessel.V99"},
    };
    for (const auto& c : cases) {
        g.Ziff = static_cast<std::int8_t>(c.n);
        EXPECT_EQ(varSetPath(g), dir.file(c.name)) << c.n;
    }
    // An existing file is found whatever the case of its extension.
    dir.write("Kessel.VAR", QByteArray(619, '\0'));
    g.Ziff = 0;
    EXPECT_EQ(varSetPath(g), dir.file("Kessel.VAR"));
}

TEST_F(VarSets, DefaultsOfANewSetWrittenInBothForms)
{
    g.Ziff = 0;
    EXPECT_EQ(Load_cfg(g, axis), VarSetLoad::Defaults);
    EXPECT_EQ(axis.Faktor, 160);
    EXPECT_EQ(axis.XAchse, 322);
    EXPECT_EQ(g.AusgModus, 1);
    // 160 * 67108.864 has no exact binary form, so the expected value needs the same rounding to
    // 48 bits.
    EXPECT_EQ(axis.FaktorRT, ddc::roundToReal48(160 * 67108.864L));

    g.Proz_Typ = 0;   // 80C166: the short record
    const QByteArray shortFile = saved("Kessel.Var");
    ASSERT_EQ(shortFile.size(), 619);
    EXPECT_EQ(hex(shortFile), hex(defaultShortRecord(619).b));

    g.Proz_Typ = 1;   // every other type: the long record
    const QByteArray longFile = saved("Kessel.Var");
    ASSERT_EQ(longFile.size(), 1771);
    EXPECT_EQ(hex(longFile), hex(defaultLongRecord().b));
}

TEST_F(VarSets, RemarksNamesAndScalesAtTheirOffsets)
{
    // Loading without a file fills in the defaults, so the expected image differs from the default
    // record only in the fields changed below.
    Load_cfg(g, axis);
    g.Proz_Typ = 1;
    g.Zuweis_B[0] = "TVL";
    g.Bemerkung[0] = "ABC";
    // Written as 20 blanks with length 20, the same as the default, so the expected image has no
    // line for it.
    g.Bemerkung[1] = "";
    g.Bemerkung[2] = "Vorlauftemperatur Kessel 1";   // cut to 20
    g.Normierung[3] = 0.5;
    g.Zuweis_Z[0] = "Y";
    g.Zuweis_Z[9] = "LANGERNAME";                     // only 4 characters reach the file
    g.NormierungZ[15] = 2.0;
    g.DarstellungZ[4] = 0;
    g.LGBBalkenG = 2500;
    g.LGBZeitG = 7;
    g.XAchsetxt = "Zeit in Sekunden";                 // cut to 10
    g.YAchsetxt = "Temperatur";
    axis.Faktor = 40;
    axis.XAchse = 588;
    g.AusgModus = 0;

    RecordImage r = defaultLongRecord();
    r.str(0, "TVL");
    r.remark(80, "ABC");   // length 3, then 17 blanks
    r.remark(80 + 2 * 21, "Vorlauftemperatur Ke");
    r.b.replace(523 + 3 * 6, 6, QByteArray("\x80\0\0\0\0\0", 6));
    r.str(416, "Y");
    // Names 0 to 7 lie at 416 and names 8 to 15 at 619, so index 9 is the second entry there: 619
    // + 5.
    r.str(619 + 5, "LANG");
    r.b.replace(659 + 15 * 6, 6, QByteArray("\x82\0\0\0\0\0", 6));
    r.b[755 + 4] = 0;
    r.u16(771, 2500);
    r.u16(773, 7);
    r.str(461, "Zeit in Se", 10);
    r.str(472, "Temperatur", 50);
    r.u16(456, 40);
    r.u16(458, 588);
    r.b[460] = 0;
    EXPECT_EQ(hex(saved("Kessel.Var")), hex(r.b));

    // And back.
    Pelk1glb h;
    // Only the path is passed on, so the values checked below come from the file or from loading
    // it.
    h.Simfile = g.Simfile;
    TimeAxis a2;
    ASSERT_EQ(Load_cfg(h, a2), VarSetLoad::Long);
    EXPECT_EQ(h.Zuweis_B[0], "TVL");
    EXPECT_EQ(h.Bemerkung[0], "ABC");
    EXPECT_EQ(h.Bemerkung[1], QString(20, ' '));
    EXPECT_EQ(h.Zuweis_Z[9], "LANG");
    EXPECT_EQ(h.NormierungZ[15], 2.0);
    EXPECT_EQ(h.DarstellungZ[4], 0);
    EXPECT_EQ(h.LGBBalkenG, 2500);
    EXPECT_EQ(h.LGBZeitG, 7);
    EXPECT_EQ(a2.Faktor, 40);
    EXPECT_EQ(a2.XAchse, 588);
    EXPECT_EQ(h.AusgModus, 0);
}

TEST_F(VarSets, TheShortFormResetsCurves9To16AndKeepsTheDeviceNumbers)
{
    Load_cfg(g, axis);
    g.Proz_Typ = 0;
    g.Zuweis_Z[0] = "A";
    saved("Kessel.Var");
    // From here on memory is changed after the save. None of these fields is in the short record,
    // so the checks show which ones loading resets and which it leaves alone.
    g.Zuweis_Z[10] = "B";
    g.NormierungZ[2] = 3.0;
    g.DarstellungZ[12] = 0;
    g.LGBBalkenG = 12;
    g.LGBZeitG = 13;
    ASSERT_EQ(Load_cfg(g, axis), VarSetLoad::Short);
    EXPECT_EQ(g.Zuweis_Z[0], "A");
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(g.Zuweis_Z[static_cast<std::size_t>(i)], "----");
    // Runs over all 16 curves, since the short record holds neither field even for the first
    // eight.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g.NormierungZ[static_cast<std::size_t>(i)], 1.0);
        EXPECT_EQ(g.DarstellungZ[static_cast<std::size_t>(i)], 1);
    }
    EXPECT_EQ(g.LGBBalkenG, 12);
    EXPECT_EQ(g.LGBZeitG, 13);
}

TEST_F(VarSets, AFileOfAnotherSizeIsIgnored)
{
    // One byte either side of both valid sizes, and an empty file, which counts as ignored and not
    // as a new set.
    for (int size : {0, 461, 618, 620, 1770, 1772}) {
        dir.write("Kessel.Var", QByteArray(size, 'x'));
        // Set again in each round, so that a size which did overwrite them cannot hide behind an
        // earlier one.
        g.Zuweis_B[0] = "KEEP";
        axis.Faktor = 5;
        EXPECT_EQ(Load_cfg(g, axis), VarSetLoad::Ignored) << size;
        EXPECT_EQ(g.Zuweis_B[0], "KEEP");
        EXPECT_EQ(axis.Faktor, 5);
    }
}

TEST_F(VarSets, ANewSetOtherThan0KeepsCurvesAndAxisAndMasterSlaveFallsBackToSet0)
{
    Load_cfg(g, axis);
    g.Zuweis_Z[0] = "A";
    g.Zuweis_B[0] = "B";
    axis.Faktor = 10;
    // Set 5 has no file yet. Unlike set 0 it takes over the curve names and the axis, while the
    // names in `Zuweis_B` go back to "----".
    g.Ziff = 5;
    EXPECT_EQ(Load_cfg(g, axis), VarSetLoad::Defaults);
    EXPECT_EQ(g.Zuweis_Z[0], "A");
    EXPECT_EQ(g.Zuweis_B[0], "----");
    EXPECT_EQ(axis.Faktor, 10);
    EXPECT_EQ(g.StrZiff, "a5");

    g.process_flg = MS;
    g.Ziff = 6;
    // The load above left "----" here; a different value is needed to show that this load does not
    // touch it.
    g.Zuweis_B[0] = "B";
    Load_cfg(g, axis);
    EXPECT_EQ(g.Ziff, 0);
    EXPECT_EQ(g.Zuweis_B[0], "B");   // nothing else changes; the caller loads set 0
}

TEST_F(VarSets, AFailedSaveSaysWhy)
{
    Load_cfg(g, axis);
    g.Simfile = dir.file("fehlt/Kessel.ddt");   // a directory that does not exist
    QString why;
    EXPECT_FALSE(Save_cfg(g, axis, &why));
    // Only the start is compared, up to the carriage return; the text after it is left open.
    EXPECT_TRUE(why.startsWith("Die Datei \"" + dir.file("fehlt/Kessel.Var") + "\" kann nicht geschrieben werden:\r"))
        << why.toStdString();
}

} // namespace
} // namespace zeptor
