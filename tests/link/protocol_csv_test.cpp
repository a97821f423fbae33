// Test protocols of the ADSP 2191 type as text tables: the table of a crafted image against the one
// an independent script wrote (tests/link/golden/make_protocol_fixture.py), the record scan, the
// formats, the ring positions, images that do not fit, the names, the shut-down groups, and the
// whole conversion from the incoming block files with its settings and header copy.
#include "zeptor/link/protocolcsv.h"

#include "common/flashblocks.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/numformat.h"

#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

const QString kFixtures = QStringLiteral(DDC_FIXTURES "/protocols/");

/// An image of records of `R` words (N1 = 112, N2 = R - 120), erased (0xFF) elsewhere.
class ImageBuilder {
public:
    explicit ImageBuilder(int n2 = 30, int n1 = 112) : n1_(n1), n2_(n2), image_(kProtocolImageBytes, '\xff')
    {
        put(32766, static_cast<std::uint16_t>(n1));
        put(32767, static_cast<std::uint16_t>(n2));
    }
    int R() const { return n1_ + n2_ + 8; }
    int D() const { return n2_ + 6; }
    void put(int word, std::uint16_t v)
    {
        image_[2 * word] = static_cast<char>(v & 0xFF);
        image_[2 * word + 1] = static_cast<char>(v >> 8);
    }
    /// Record k: zeros, the channel words, ring positions 1/1 so that nothing fails.
    ImageBuilder& record(int k, std::uint16_t kind, std::uint16_t group = 0)
    {
        for (int i = 0; i < R(); ++i)
            put(R() * k + i, 0);
        put(R() * k, kind);
        put(R() * k + 1, group);
        put(R() * k + D(), 1024);
        put(R() * k + D() + 56, 1024);
        return *this;
    }
    ImageBuilder& word(int k, int i, std::uint16_t v)
    {
        put(R() * k + i, v);
        return *this;
    }
    ImageBuilder& byte(int k, int i, std::uint8_t v)
    {
        image_[2 * R() * k + i] = static_cast<char>(v);
        return *this;
    }
    const QByteArray& bytes() const { return image_; }

private:
    int n1_, n2_;
    QByteArray image_;
};

QList<QByteArray> lines(const QByteArray& text)
{
    QList<QByteArray> l = text.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

/// Line `row` of a table without its CR.
QByteArray row(const ProtocolTable& t, int r)
{
    return lines(t.text).value(r).chopped(1);
}

} // namespace

TEST(ProtocolCsv, ACraftedImageGivesTheTableWorkedOutByTheScript)
{
    const std::optional<QByteArray> image = ddc::readFile(kFixtures + "adsp_protocol1.image");
    const std::optional<QByteArray> labelFile = ddc::readFile(kFixtures + "adsp.k1t");
    const std::optional<QByteArray> expected = ddc::readFile(kFixtures + "adsp_K2.csv");
    ASSERT_TRUE(image && labelFile && expected);
    const ProtocolLabels labels = parseProtocolLabels(*labelFile);
    EXPECT_EQ(labels.badFactors, 1);   // "abc"
    const ProtocolTable t = protocolTable(*image, 1, labels, false);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.records, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.lines, 151);
    EXPECT_EQ(t.text, *expected);
    // Some lines by hand: the record kinds, the BCD date, 17 cycles, 2.5 x 1.0 and a tie away from
    // zero, and the rotated first ring (position 3: Datenwert 2 holds sample 5, Datenwert 55 sample 4).
    EXPECT_EQ(row(t, 1), "Kanalwort 1; 1002; 5000; 1004; ");
    EXPECT_EQ(row(t, 3), "Datum; 05.03. 2004; 12.11. 2023; 00.00. 2000; ");
    EXPECT_EQ(row(t, 5), "Zyklen; 17; 256; 0; ");
    EXPECT_EQ(row(t, 7), "Kraft max [N]; 2,500; 1,250; 0,000; ");
    EXPECT_EQ(row(t, 8), "Weg [mm]; -1,000; 0,063; -0,063; ");
    EXPECT_EQ(row(t, 29), "nicht belegt; 0002; 0203; 0000; ");
    EXPECT_EQ(row(t, 36), "Datenwert 2; 1,500; 0,500; 0,000; ");
    EXPECT_EQ(row(t, 89), "Datenwert 55; 1,000; 0,250; 0,000; ");
    EXPECT_EQ(row(t, 150), "");
}

TEST(ProtocolCsv, TheScanStopsAtEndMarksAndSkipsTheGapOfAWrappedRing)
{
    struct Case {
        const char* name;
        std::vector<std::uint16_t> kinds;   // channel word 1 of records 0.. (the rest erased)
        std::vector<int> written;
    };
    const Case cases[] = {
        {"end mark 0004 is written", {0x1002, 0x1002, 0x0004}, {0, 1, 2}},
        {"end mark 0000", {0x1002, 0x0000}, {0, 1}},
        {"two empty records end the data", {0x1002, 0x1002, 0x1002, 0xFFFF, 0xFFFF}, {0, 1, 2}},
        {"a gap in a wrapped ring", {0x1002, 0x1002, 0x1002, 0xFFFF, 0x1002, 0x1002, 0x1002, 0x1004}, {0, 1, 2, 4, 5, 6, 7}},
        {"the data after a gap ends at an empty record", {0x1002, 0xFFFF, 0x1002, 0xFFFF}, {0, 2}},
        {"an empty first record", {0xFFFF, 0xFFFF}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder b;
        for (std::size_t k = 0; k < c.kinds.size(); ++k)
            b.record(static_cast<int>(k), c.kinds[k]);
        const ProtocolTable t = protocolTable(b.bytes(), 2, {}, false);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.records, c.written);
    }
    // Without any end mark the scan takes 201 records (small records so that they fit).
    ImageBuilder small(0);
    for (int k = 0; k < 205; ++k)
        small.record(k, 0x1002);
    const ProtocolTable t = protocolTable(small.bytes(), 2, {}, false);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.records.size(), 201u);
}

TEST(ProtocolCsv, FieldFormats)
{
    // Protocol 0 has two rows more; its row 25 is rounded (ties to even), row 31 the shut-down word.
    ImageBuilder b(29);
    b.record(0, 0x1004, 1).byte(0, 4, 0x12).byte(0, 5, 0x99).byte(0, 6, 0x23).byte(0, 7, 0x31).byte(0, 8, 0x59).byte(0, 9, 0x05);
    b.word(0, 6, 0x1000).word(0, 7, 0x0001).word(0, 8, 0x0FFF).word(0, 9, 0);
    b.word(0, 28, 0x0A00);   // 2.5: rounds to 2
    b.word(0, 34, 0xBEEF);
    b.word(0, 10, 0x7FFF);   // 31.999..., with a factor of 100000 beyond six digits
    b.word(0, 11, 0x0001);   // 1/1024 x 1
    ProtocolLabels l;
    for (int j = 5; j <= 30; ++j)
        l.factors[static_cast<std::size_t>(j - 5)] = 1;
    l.factors[2] = 100000;
    l.labels[0] = QByteArray("Zyklen; ");
    const ProtocolTable t = protocolTable(b.bytes(), 0, l, false);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(row(t, 0), "Protokollkanal 0");
    EXPECT_EQ(row(t, 2), "Kanalwort 2; 0001; ");
    EXPECT_EQ(row(t, 3), "Datum; 31.12. 2099; ");
    EXPECT_EQ(row(t, 4), "Zeit; 23:05:59; ");
    EXPECT_EQ(row(t, 5), "Zyklen; 17; ");
    EXPECT_EQ(row(t, 6), "nicht belegt; 0; ");
    EXPECT_EQ(row(t, 7), "nicht belegt; 3,19990E+06; ");
    EXPECT_EQ(row(t, 8), "nicht belegt; 0,001; ");
    EXPECT_EQ(row(t, 25), "nicht belegt; 2; ");
    EXPECT_EQ(row(t, 31), "nicht belegt; BEEF; ");
    EXPECT_EQ(row(t, 32), "nicht belegt; ");      // F + 1 .. F + 3: the label alone
    EXPECT_EQ(row(t, 35), "Datenwert 0; 0,000; ");
    EXPECT_EQ(t.lines, 31 + 112 + 9);
}

TEST(ProtocolCsv, ValuesAreWrittenAsTheFixedNotationGivesThem)
{
    // Every 16-bit word with the factors of a label file against the shared number formatting.
    for (const double f : {1.0, 2.5, 0.1, 1e-3, 31.25, -7.3, 1e-9, 1000.0, 123456.0}) {
        for (int k = -32768; k <= 32767; k += (f == 1.0 ? 1 : 7)) {
            const long double v = k / 1024.0L * f;
            QByteArray expected = ddc::FloatToStrF(v == 0 ? 0 : v, ddc::FloatFormat::Fixed, 6, 3).toLatin1().replace('.', ',');
            ASSERT_EQ(protocolValueText(v), expected) << k << " x " << f;
        }
    }
    EXPECT_EQ(protocolValueText(0.0625L), "0,063");
    EXPECT_EQ(protocolValueText(-0.0625L), "-0,063");
    EXPECT_EQ(protocolValueText(-0.0004L), "0,000");
    EXPECT_EQ(protocolValueText(1234.5625L), "1234,560");
}

TEST(ProtocolCsv, ImagesThatDoNotFitTheLayoutAreRefused)
{
    struct Case {
        const char* name;
        std::function<ImageBuilder()> make;
    };
    const Case cases[] = {
        {"ring divisor 0", [] { ImageBuilder b; b.record(0, 0x1004).word(0, b.D(), 0); return b; }},
        {"second ring divisor 0", [] { ImageBuilder b; b.record(0, 0x1004).word(0, b.D() + 56, 0); return b; }},
        {"position below 0", [] { ImageBuilder b; b.record(0, 0x1004).word(0, b.D() + 1, 0xFC00); return b; }},
        {"N1 other than 112 or 113", [] { return ImageBuilder(30, 100); }},
        {"more than 301 lines", [] { return ImageBuilder(190); }},
        {"records beyond the image", [] {
             // 300 words a record: the empty record 109 sends the scan to record 110, beyond.
             ImageBuilder b(180);
             for (int k = 0; k <= 108; ++k)
                 b.record(k, 0x1002);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolTable t = protocolTable(c.make().bytes(), 1, {}, false);
        EXPECT_FALSE(t.ok);
        EXPECT_TRUE(t.text.isEmpty());
    }
    EXPECT_FALSE(protocolTable(QByteArray(100, '\0'), 1, {}, false).ok);
}

TEST(ProtocolCsv, ShutDownGroupsAddTheChannelsThatStoppedTogether)
{
    struct Case {
        int protocol;
        std::uint16_t group, word;
        bool zweites;
        std::array<bool, 5> add;
    };
    const Case cases[] = {
        {1, 1, 0x000B, true, {true, false, false, true, false}},    // A: own bit 1 with 0 and 3
        {1, 1, 0x0009, true, {false, false, false, false, false}},  // own bit not set
        {1, 2, 0x000B, true, {false, false, false, false, false}},  // group B reads the high byte
        {1, 2, 0x1200, true, {false, false, false, false, true}},   // B: bits 1 and 4 of the high byte
        {1, 1, 0x000B, false, {false, false, false, false, false}}, // only the first protocol adds
        {0, 1, 0x0011, true, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.protocol << " " << c.group << " " << std::hex << c.word);
        ImageBuilder b(c.protocol == 0 ? 29 : 30);
        b.record(0, 0x1004, c.group).word(0, c.protocol == 0 ? 34 : 32, c.word);
        const ProtocolTable t = protocolTable(b.bytes(), c.protocol, {}, c.zweites);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.addChannels, c.add);
    }
}

TEST(ProtocolCsv, FileNames)
{
    struct Case {
        const char* name;
        int protocol;
        bool visu;
        QString chosen;
        QString file, remembered, last;
    };
    const QString run = QStringLiteral("/p/Pr.ojekt/T.DDT");
    const Case cases[] = {
        {"without the visualisation", 2, false, {}, "/p/Pr.ojekt/protokoll/T_p3.csv", "/p/Pr.ojekt/protokoll/T_p3.csv", "KEINES"},
        {"_K gets the channel", 1, true, "/p/x_K9/03052024_K1.csv", "/p/x_K9/03052024_K2.csv", "/p/x_K9/03052024_K2.csv",
         "/p/x_K9/03052024_K2.csv"},
        {"no dot: .csv", 0, true, "/p/a.b/prot", "/p/a.b/prot1.csv", "/p/a.b/prot.csv", "KEINES"},
        {"the digit before the first dot", 4, true, "/p/q.r.csv", "/p/q5.r.csv", "/p/q.r.csv", "KEINES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolCsvName n = protocolCsvName(run, c.protocol, c.visu, c.chosen, QStringLiteral("KEINES"));
        EXPECT_EQ(n.file, c.file);
        EXPECT_EQ(n.ADSP_ProtokollName, c.remembered);
        EXPECT_EQ(n.ADSP_LastProtokoll, c.last);
    }
    // A long remembered name is kept whole.
    const QString longName = QStringLiteral("/") + QString(120, QLatin1Char('d')) + QStringLiteral("/P_K1.csv");
    EXPECT_EQ(protocolCsvName(run, 0, true, longName, {}).ADSP_LastProtokoll, longName);
}

TEST(ProtocolCsv, LabelFiles)
{
    const ProtocolLabels l = parseProtocolLabels("A; \r\n1.5\r\nB; \r\n\r\nC; \r\nzwei\r\nD; ");
    EXPECT_EQ(*l.labels[0], "A; ");
    EXPECT_EQ(l.factors[0], 1.5);
    EXPECT_EQ(*l.labels[1], "B; ");
    EXPECT_EQ(l.factors[1], 0.0);
    EXPECT_EQ(l.factors[2], 0.0);
    EXPECT_EQ(l.badFactors, 1);
    EXPECT_EQ(*l.labels[3], "D; ");
    EXPECT_FALSE(l.labels[4].has_value());
    // A comma is no decimal separator here.
    EXPECT_EQ(parseProtocolLabels("A; \n1,5\n").badFactors, 1);
}

class ProtocolConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("T.DDT");
        g.LastProtokoll = QStringLiteral("KEINES");
        g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        dir.write("ZEPTOR.INI", "[Simulator]\r\nSimfile=x\r\n");
        ini = std::make_unique<ddc::IniFile>(dir.file("ZEPTOR.INI"));
    }
    /// The image of `file` as the incoming block files of protocol k.
    void blocks(const QByteArray& image, int k)
    {
        for (int b = 0; b < 4; ++b)
            dir.write("Vom_Flash.f" + QString::number(protocolFirstBlock(k) + b),
                      image.mid(b * 16384, 16384) + QByteArray(8, '\x5a'));
        st.ProtoNummer = static_cast<std::int16_t>(k);
        st.Dateiindex = static_cast<std::int16_t>(protocolFirstBlock(k) + 3);
        st.Protokollzahl = 3;
    }

    TempDir dir;
    Pelk1glb g;
    TfrmZeptorState st;
    ScriptedDialogs dialogs;
    std::unique_ptr<ddc::IniFile> ini;
};

TEST_F(ProtocolConversion, TheBlocksBecomeTheTableTheKeysAndTheHeaderCopy)
{
    const QByteArray image = *ddc::readFile(kFixtures + "adsp_protocol1.image");
    dir.write("t.K1T", *ddc::readFile(kFixtures + "adsp.k1t"));   // found without regard to case
    dir.write("T.ein", "Firma\r\n");
    blocks(image, 1);
    ASSERT_TRUE(AlsCsvSpeichern(g, st, ini.get()));
    EXPECT_EQ(dir.read("protokoll/T_p2.csv"), *ddc::readFile(kFixtures + "adsp_K2.csv"));
    EXPECT_EQ(dir.read("protokoll/T_p2.tsv"), "Firma\r\n");
    EXPECT_EQ(dialogs.texts(), QStringList{kLabelFactorError});
    EXPECT_EQ(st.Protokollzahl, -1);
    ddc::IniFile back(dir.file("ZEPTOR.INI"));
    EXPECT_EQ(back.readString("PROTOKOLL", "LastprotokollPath", {}), QStringLiteral("KEINES"));
    EXPECT_EQ(back.readString("ADSP_PROTOKOLL", "ADSP_Lastprotokoll", {}), QStringLiteral("KEINES"));
    EXPECT_EQ(back.readString("Simulator", "Simfile", {}), QStringLiteral("x"));

    // From the visualisation under a "_K" name: that name with the channel, remembered.
    st.VonVisualisAus = true;
    st.ADSP_ProtokollName = dir.file("arch/05032024_K1.csv");
    blocks(image, 1);
    dialogs.clear();
    ASSERT_TRUE(AlsCsvSpeichern(g, st, ini.get()));
    EXPECT_TRUE(QFile::exists(dir.file("arch/05032024_K2.csv")));
    EXPECT_EQ(g.ADSP_LastProtokoll, dir.file("arch/05032024_K2.csv"));
    ddc::IniFile again(dir.file("ZEPTOR.INI"));
    EXPECT_EQ(again.readString("ADSP_PROTOKOLL", "ADSP_Lastprotokoll", {}), dir.file("arch/05032024_K2.csv"));
}

TEST_F(ProtocolConversion, AFailedConversionChangesNothing)
{
    ImageBuilder bad;
    bad.record(0, 0x1004).word(0, bad.D(), 0);
    dir.write("T.ein", "Firma\r\n");
    QDir().mkpath(dir.file("protokoll"));
    dir.write("protokoll/T_p2.csv", "alt");
    const QByteArray iniBefore = dir.read("ZEPTOR.INI");
    g.prot = {};
    blocks(bad.bytes(), 1);
    EXPECT_FALSE(AlsCsvSpeichern(g, st, ini.get()));
    EXPECT_EQ(dialogs.texts(), QStringList{kProtocolFormatError});
    EXPECT_EQ(dir.read("protokoll/T_p2.csv"), "alt");
    EXPECT_FALSE(QFile::exists(dir.file("protokoll/T_p2.tsv")));
    EXPECT_EQ(dir.read("ZEPTOR.INI"), iniBefore);

    // A block missing: its name, nothing written.
    dialogs.clear();
    blocks(ImageBuilder().record(0, 0x1004).bytes(), 3);
    QFile::remove(dir.file("Vom_Flash.f250"));
    EXPECT_FALSE(AlsCsvSpeichern(g, st, ini.get()));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Die Blockdatei \"" + dir.file("Vom_Flash.f250") + "\" fehlt"));
    EXPECT_FALSE(QFile::exists(dir.file("protokoll/T_p4.csv")));
}
