// The per-picture settings file and the channel definitions it starts from.
#include "common/real48.h"
#include "common/records.h"
#include "qvxview/curves/channeldefinitions.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace qvxview;
using ddc::test::hex;
using ddc::test::readAll;
using ddc::test::TempDir;

namespace {

// DDC_TEST_DATA has to be a macro that expands to a string literal, because it is joined to "/" by
// literal concatenation inside QStringLiteral.
QByteArray golden(const char* name)
{
    return readAll(QStringLiteral(DDC_TEST_DATA "/") + name);
}

// `off` counts bytes, not array elements. There is no bounds check here, so the caller has to know
// that two bytes exist at that offset. The cast turns patterns from 0x8000 up into negative
// numbers.
std::int16_t i16(const QByteArray& b, std::size_t off)
{
    return static_cast<std::int16_t>(ddc::getU16(reinterpret_cast<const std::uint8_t*>(b.constData()) + off));
}

// Each test gets its own directory and store. The usual path is to put a .jyr or .Var file into
// `dir`, prepare a slot with startLoad, call one read or write function on the store, then compare
// the slot's fields or the bytes on disk.
struct SettingsFixture : ::testing::Test {
    TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    CurveStore store;

    // The slot as a load leaves it before the settings are read.
    PictureSlot& startLoad(const QString& name, int slot = 1)
    {
        // The slot has to be selected first: current() and the argument-less ResetPictureSlot()
        // both work on CurrentSlot. The divisor is set after the reset so that it holds 10
        // whatever the reset leaves, and later checks can tell a read value such as 2 from this
        // starting one.
        store.CurrentSlot = static_cast<std::uint8_t>(slot);
        PictureSlot& s = store.current();
        s.InUse = true;
        s.FileName = dir.file(name);
        store.ResetPictureSlot();
        s.ValueDivisor = 10;
        return s;
    }
};

} // namespace

TEST(PictureNumber, FromTheExtension)
{
    // At most two characters after the extension's letter count, so B100 gives 10. The letter may
    // be T or lower case. A dot in a directory name is no extension. B0 does parse, to 0; refusing
    // it is left to the save.
    const struct {
        const char* name;
        int n; // -1: no number
    } cases[] = {
        {"/d/PROBE.B7", 7}, {"/d/PROBE.B12", 12}, {"/d/probe.b3", 3}, {"/d/PROBE.T5", 5},
        {"/d/PROBE.B100", 10}, {"/d/PROBE.B07", 7}, {"/d/PROBE.B0", 0}, {"/d/PROBE", -1},
        {"/d/PROBE.B", -1}, {"/d/PROBE.Bx", -1}, {"/d.x/PROBE", -1}, {"/d/PROBE.B-1", -1},
    };
    for (const auto& c : cases) {
        const auto n = pictureNumberOf(QString::fromLatin1(c.name));
        EXPECT_EQ(n.value_or(-1), c.n) << c.name;
    }
    EXPECT_EQ(pictureSettingsFileName("/d/PROBE.B12"), "/d/PROBE.jyr");
}

TEST_F(SettingsFixture, ALoadWithoutSettingsCreatesThemFromTheVariableSet)
{
    ddc::test::writeAll(dir.file("PROBE.Var"), golden("varset_619.bin"));
    PictureSlot& s = startLoad("PROBE.B7");
    ReadPictureSettings(store);
    EXPECT_EQ(hex(dir.read("PROBE.jyr")), hex(golden("jyr_new_by_reader.bin")));
    EXPECT_EQ(s.ValueDivisor, 10);
    EXPECT_EQ(s.AbscissaPosition, 245);
    EXPECT_EQ(s.AbscissaIndex, 3);
    EXPECT_EQ(s.DivisorIndex, 5);
    EXPECT_EQ(s.XAxisLabel, "Zyk*0.1s");
    EXPECT_EQ(s.YAxisLabel, "Temperatur in Grad C");
    EXPECT_EQ(s.CurveNames[0], "TV");
    EXPECT_EQ(s.CurveNames[7], "X8");
    EXPECT_EQ(s.CurveColours[2], clBlue);
    EXPECT_EQ(s.XSpan, 1200.0);

    // The picture header then takes the sample time from the x-axis text.
    ddc::test::writeAll(s.FileName, "A B \r\n1 2\r\n");
    // The label "Zyk*0.1s" set by the settings read is the source of the time, so the header has
    // to be read second. The comparison below is exact in long double: a value that had passed
    // through a double could miss it.
    ASSERT_FALSE(ReadPictureHeader(store, s.FileName));
    EXPECT_EQ(s.SampleTime, 0.1L);
}

TEST_F(SettingsFixture, ASaveWithoutSettingsCreatesTheWritersDefaults)
{
    // A slot that holds exactly the defaults writes exactly the fresh file.
    PictureSlot& s = startLoad("PROBE.B2");
    s.AbscissaPosition = 245;
    s.ValueDivisor = 2;
    s.XAxisLabel.clear();
    s.YAxisLabel.clear();
    // All 16 slot colours are set, though the file holds only eight.
    for (int c = 0; c < 16; ++c)
        s.CurveColours[static_cast<std::size_t>(c)] = store.DefaultColours[static_cast<std::size_t>(c)];
    WritePictureSettings(store);
    EXPECT_EQ(hex(dir.read("PROBE.jyr")), hex(golden("jyr_new_by_writer.bin")));
}

// Picture 1 is special: its abscissa and divisor go into all 99 entries, while its names, labels,
// zoom and axis range go into entry 1 alone.
TEST_F(SettingsFixture, SavingPictureOneSetsEveryAbscissaAndDivisor)
{
    PictureSlot& s = startLoad("PROBE.B1");
    s.AbscissaPosition = 345;
    s.ValueDivisor = 5;
    s.CurveNames[0] = "Druck";
    s.XAxisLabel = "Zyk*0.5s";
    s.XCurveName = "XKURVE1234";
    s.ZoomLevel = 3;
    s.AxisRange = {600, 1.0, 101, 700};
    s.CurveColours[0] = clTeal;
    WritePictureSettings(store);
    QByteArray b = dir.read("PROBE.jyr");
    // The file is a row of arrays with 99 elements per field, not 99 records. Abscissas start at
    // 9900 and take 2 bytes each, so divisors start at 9900 + 198 = 10098 and x-axis labels at
    // 10296. The size is asserted first because the reads below do not check their offsets.
    ASSERT_EQ(b.size(), 20398);
    for (int n = 0; n < 99; ++n) {
        EXPECT_EQ(i16(b, 9900 + 2 * n), 345) << n;
        EXPECT_EQ(i16(b, 10098 + 2 * n), 5) << n;
    }
    // Strings are stored as a length byte followed by the characters. The literal is split because
    // D is a hex digit and would otherwise be taken into the \x05 escape.
    EXPECT_EQ(b.mid(0, 6), QByteArray("\x05" "Druck", 6));
    EXPECT_EQ(b.mid(10296, 9), QByteArray("\x08" "Zyk*0.5s", 9));
    EXPECT_EQ(b.mid(16434, 9), QByteArray("\x08" "XKURVE12", 9)); // cut to 8
    EXPECT_EQ(i16(b, 7722), 3);
    // An axis range takes 18 bytes; its third member, 101 here, lies 10 bytes in.
    EXPECT_EQ(ddc::getU32(reinterpret_cast<const std::uint8_t*>(b.constData()) + 8118 + 10), 101u);
    // Colours are kept once per file, not per picture: eight of 4 bytes each fill the last 32
    // bytes, from 20366 to 20398.
    EXPECT_EQ(ddc::getU32(reinterpret_cast<const std::uint8_t*>(b.constData()) + 20366), static_cast<std::uint32_t>(clTeal));
    // Entry 2 keeps the defaults apart from abscissa and divisor.
    EXPECT_EQ(b.mid(72, 5), QByteArray("\x04----", 5));
    EXPECT_EQ(i16(b, 7722 + 2), 0);

    // Saving picture 2 changes entry 2 only.
    PictureSlot& t = startLoad("PROBE.B2", 2);
    t.AbscissaPosition = 45;
    // 640 does not fit in one byte, so this also checks the full 16-bit width of the divisor.
    t.ValueDivisor = 640;
    t.ZoomLevel = 1;
    WritePictureSettings(store);
    const QByteArray c = dir.read("PROBE.jyr");
    EXPECT_EQ(i16(c, 9900), 345);
    // Element 1 of the array is entry 2. Its neighbours on both sides must still hold the 345 that
    // saving picture 1 spread over them.
    EXPECT_EQ(i16(c, 9900 + 2), 45);
    EXPECT_EQ(i16(c, 9900 + 4), 345);
    EXPECT_EQ(i16(c, 10098 + 2), 640);
    EXPECT_EQ(i16(c, 7722), 3);
    EXPECT_EQ(i16(c, 7722 + 2), 1);
}

TEST_F(SettingsFixture, ALoadReadsItsEntryAndRepeatsTheColours)
{
    PictureSettingsRecord rec = PictureSettingsRecord::fresh(245, 2, {}, {}, store.DefaultColours);
    // Entries are numbered from 1, like the pictures.
    PictureSettingsEntry e = rec.entry(10);
    e.CurveNames[0] = "P1";
    e.XSpan = 600;
    e.CompressFactor = 2;
    e.AxisRange = {300, 4.0, 1, 300};
    e.AbscissaPosition = 145;
    e.ValueDivisor = 20;
    e.XAxisLabel = "Zyk*2s";
    e.YAxisLabel = "bar";
    e.XCurveName = "X";
    e.YCurveName = "Y";
    rec.setEntry(10, e);
    const TColor colours[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int c = 1; c <= 8; ++c)
        rec.setColour(c, colours[c - 1]);
    ddc::test::writeAll(dir.file("PROBE.jyr"), rec.toByteArray());

    PictureSlot& s = startLoad("PROBE.B100"); // extension characters "10"
    ReadPictureSettings(store);
    EXPECT_EQ(s.CurveNames[0], "P1");
    EXPECT_EQ(s.XSpan, 600.0);
    EXPECT_EQ(s.CompressFactor, 2);
    EXPECT_EQ(s.AxisRange, (AxisRangeRecord{300, 4.0, 1, 300}));
    EXPECT_EQ(s.AbscissaPosition, 145);
    EXPECT_EQ(s.AbscissaIndex, 2);
    EXPECT_EQ(s.ValueDivisor, 20);
    EXPECT_EQ(s.DivisorIndex, 4);
    // The bottom value is the distance from row 410 to the abscissa times the divisor: (145 - 410)
    // * 20 = -5300.
    EXPECT_EQ(s.BottomValue, (145 - 410) * 20);
    EXPECT_EQ(s.XAxisLabel, "Zyk*2s");
    EXPECT_EQ(s.YCurveName, "Y");
    // Curves 9 to 16 take the eight stored colours again, so index 8 gets colour 1 and index 15
    // gets colour 8.
    EXPECT_EQ(s.CurveColours[8], 1);
    EXPECT_EQ(s.CurveColours[15], 8);
    EXPECT_EQ(s.CurveColours[0], 1);
}

TEST_F(SettingsFixture, FormulasAndOtherEntriesSurviveASave)
{
    PictureSettingsRecord rec = PictureSettingsRecord::fresh(245, 2, {}, {}, store.DefaultColours);
    // Each formula slot starts at another byte value (31, 62, 93 and so on, wrapping at 256), so
    // swapped or shifted slots would show in the comparison.
    for (int k = 1; k <= 5; ++k)
        for (std::size_t i = 0; i < PictureSettingsRecord::kFormulaSize; ++i)
            rec.formulaSlot(k)[i] = static_cast<std::uint8_t>(k * 31 + i);
    PictureSettingsEntry e = rec.entry(3);
    e.YAxisLabel = "bleibt";
    rec.setEntry(3, e);
    const QByteArray before = rec.toByteArray();
    ddc::test::writeAll(dir.file("PROBE.jyr"), before);

    PictureSlot& s = startLoad("PROBE.B4");
    s.AbscissaPosition = 245;
    s.ValueDivisor = 2;
    s.ZoomLevel = 2;
    WritePictureSettings(store);
    const QByteArray after = dir.read("PROBE.jyr");
    // These 2150 bytes are the five formula slots; they end at 20366, where the colours begin.
    EXPECT_EQ(after.mid(18216, 2150), before.mid(18216, 2150));
    // Y-axis labels take 51 bytes each from 11385, so this is entry 3, the one holding "bleibt".
    EXPECT_EQ(after.mid(11385 + 2 * 51, 51), before.mid(11385 + 2 * 51, 51));
    // Entry 4 did take the new zoom level, which proves that the save really rewrote the file.
    EXPECT_EQ(i16(after, 7722 + 3 * 2), 2);
}

TEST_F(SettingsFixture, ErrorsLeaveTheFileAlone)
{
    // No picture number: nothing is created.
    startLoad("PROBE");
    EXPECT_THROW(ReadPictureSettings(store), CommandError);
    EXPECT_THROW(WritePictureSettings(store), CommandError);
    EXPECT_FALSE(QFileInfo::exists(dir.file("PROBE.jyr")));

    // 0 is a readable number but lies outside the 99 entries, so the save refuses it with a
    // message naming the range.
    startLoad("PROBE.B0");
    try {
        WritePictureSettings(store);
        FAIL() << "no error";
    } catch (const CommandError& e) {
        EXPECT_TRUE(e.text().contains("zwischen 1 und 99")) << e.text().toStdString();
    }

    // A damaged (short) file is neither read nor replaced.
    ddc::test::writeAll(dir.file("KURZ.jyr"), QByteArray(100, 'x'));
    startLoad("KURZ.B1");
    EXPECT_THROW(ReadPictureSettings(store), CommandError);
    EXPECT_THROW(WritePictureSettings(store), CommandError);
    EXPECT_EQ(dir.read("KURZ.jyr"), QByteArray(100, 'x'));

    // An abscissa beyond 16 bits stops the save before anything is written.
    const QByteArray fresh = PictureSettingsRecord::fresh(245, 2, {}, {}, store.DefaultColours).toByteArray();
    ddc::test::writeAll(dir.file("GROSS.jyr"), fresh);
    PictureSlot& s = startLoad("GROSS.B3");
    // The largest signed 16-bit value is 32767. This failure is an ArithmeticError, not the
    // CommandError of the cases above.
    s.AbscissaPosition = 40000;
    EXPECT_THROW(WritePictureSettings(store), ArithmeticError);
    EXPECT_EQ(dir.read("GROSS.jyr"), fresh);
}

TEST_F(SettingsFixture, ASettingsFileWrittenInOtherCaseIsFound)
{
    ddc::test::writeAll(dir.file("PROBE.JYR"), PictureSettingsRecord::fresh(445, 640, {}, {}, store.DefaultColours).toByteArray());
    PictureSlot& s = startLoad("PROBE.B5");
    ReadPictureSettings(store);
    EXPECT_EQ(s.AbscissaPosition, 445);
    // Reading must not create a second file beside the upper-case one. The check needs a file
    // system that tells the two spellings apart.
    EXPECT_FALSE(QFileInfo::exists(dir.file("PROBE.jyr")));
}

TEST_F(SettingsFixture, ChannelDefinitionsOfEveryForm)
{
    const struct {
        const char* golden;
        const char* xLabel;
    } forms[] = {
        {"varset_461.bin", " "},
        {"varset_619.bin", "Zyk*0.1s"},
        {"varset_1771.bin", "Zyk*0.1s"},
    };
    for (const auto& f : forms) {
        ddc::test::writeAll(dir.file("PROBE.Var"), golden(f.golden));
        PictureSlot& s = startLoad("PROBE.B7");
        // The old label shows that the read replaces it even for the first form, which yields only
        // a blank.
        s.XAxisLabel = "alt";
        s.CurveNames[8] = "neun";
        ReadChannelDefinitions(store);
        EXPECT_EQ(s.CurveNames[0], "TV") << f.golden;
        EXPECT_EQ(s.CurveNames[2], "P1") << f.golden;
        EXPECT_EQ(s.CurveNames[3], "----") << f.golden;
        EXPECT_EQ(s.CurveNames[8], "neun") << f.golden; // names 9..16 are not touched
        EXPECT_EQ(s.ValueDivisor, 10) << f.golden;
        EXPECT_EQ(s.AbscissaPosition, 245) << f.golden;
        EXPECT_EQ(s.AbscissaIndex, 3) << f.golden;
        EXPECT_EQ(s.XAxisLabel, f.xLabel) << f.golden;
    }
}

TEST_F(SettingsFixture, ChannelDefinitionsWithoutAFile)
{
    PictureSlot& s = startLoad("NIX.B1");
    s.SampleTime = 0.5L;
    s.CurveNames[0] = "alt";
    ReadChannelDefinitions(store);
    EXPECT_EQ(s.CurveNames[0], "----");
    EXPECT_EQ(s.ValueDivisor, 2);
    EXPECT_EQ(s.AbscissaPosition, 245);
    // With abscissa 245 and divisor 2 the plot runs from (245 - 410) * 2 = -330 up to (245 - 10) *
    // 2 = 470.
    EXPECT_EQ(s.BottomValue, -330);
    EXPECT_EQ(s.TopValue, 470);
    // Both indexes stay at -1 on the default path, although 245 gives index 3 when it is read from
    // a file.
    EXPECT_EQ(s.DivisorIndex, -1);
    EXPECT_EQ(s.AbscissaIndex, -1);
    EXPECT_EQ(s.XAxisLabel, " ");
    EXPECT_EQ(s.YAxisLabel, " ");
    ddc::test::writeAll(s.FileName, "A \r\n1\r\n");
    ASSERT_FALSE(ReadPictureHeader(store, s.FileName));
    // The blank x-axis label holds no time, so the header read keeps the slot's earlier value.
    EXPECT_EQ(s.SampleTime, 0.5L);

    // A file too short for any form counts as unreadable.
    ddc::test::writeAll(dir.file("KURZ.Var"), QByteArray(100, '\0'));
    PictureSlot& t = startLoad("KURZ.B1");
    ReadChannelDefinitions(store);
    EXPECT_EQ(t.ValueDivisor, 2);
}

TEST_F(SettingsFixture, ChannelDefinitionsMendScaleAndAbscissa)
{
    // Abscissas of 85, 285 and 485 come out 40 lower, at 45, 245 and 445; values beyond either end
    // stop at 45 or 445. 65535 has to be read as unsigned: as -1 it would end at the top row
    // instead of the bottom one.
    const struct {
        std::uint16_t fakt, xach;
        std::int32_t divisor, abscissa;
    } cases[] = {
        {0, 285, 1, 245},      // a scale of 0 is drawn as 1
        {160, 20, 160, 45},    // above the plot: the first row
        {160, 12, 160, 45},    // Zeptor's top zero line
        {160, 628, 160, 445},  // Zeptor's bottom zero line
        {40, 65535, 40, 445},
        {2, 85, 2, 45},
        {2, 485, 2, 445},
    };
    QByteArray rec = golden("varset_619.bin");
    for (const auto& c : cases) {
        // Only the scale at byte 456 and the abscissa at 458 change between passes; the rest of
        // the record stays as loaded.
        auto* p = reinterpret_cast<std::uint8_t*>(rec.data());
        ddc::putU16(p + 456, c.fakt);
        ddc::putU16(p + 458, c.xach);
        ddc::test::writeAll(dir.file("M.Var"), rec);
        PictureSlot& s = startLoad("M.B1");
        ReadChannelDefinitions(store);
        EXPECT_EQ(s.ValueDivisor, c.divisor) << c.fakt;
        EXPECT_EQ(s.AbscissaPosition, c.abscissa) << c.xach;
    }
}
