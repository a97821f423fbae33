// The group-name register ".rgs", the control files ".ko1".."ko5" with their templates, and the
// channel overview ".ko0".

#include "tests/codegen/codegen_fixture.h"

#include "zeptor/codegen/sidefiles.h"

using namespace zeptor;
using namespace zeptor::test;

namespace {

/// "Kanstop.ddt": a line with "EING;HK35", then 5 groups of 9 lines; `group` gives the lines of
/// groups by number (1-based), the rest is filled with plain statements.
QByteArray kanstop(const std::map<int, std::vector<const char*>>& group, const char* after = "")
{
    QByteArray t = "!; Kanalstopp der Anlage\r\nEING;HK35;0.0\r\n";
    for (int k = 1; k <= 5; ++k) {
        std::vector<const char*> lines;
        if (auto it = group.find(k); it != group.end())
            lines = it->second;
        for (int m = 0; m < 9; ++m)
            t += QByteArray(m < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(m)] : "P;1.0") + "\r\n";
    }
    return t + after;
}

} // namespace

class SideFiles : public CodeGenTest {
protected:
    void generate()
    {
        dialogs.clear();
        ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
    }
    void pelk(int c, const QByteArray& text) { startDir.write(QStringLiteral("PELK.PR%1").arg(c), text); }
};

TEST_F(SideFiles, GroupRegisterWithNamesInGroupsOneAndThree)
{
    translateOk(kGoldenProgram);
    dir.write("KANSTOP.DDT", kanstop({{1, {"!; Gruppe 1", "#I;HK1.DDT          !; Heizkreis Nord;Kreis 1 mit Pumpe"}},
                                      {2, {"!; #I;X.DDT", "P;1.0          !; ohne Include"}},
                                      {3, {"#I;SP.DDT           !; Speicher", "P;2.0", "#I;SP2.DDT          !; Speicher zwei"}}}));
    dir.write("MAIN.rgs", "alt\r\n");
    generate();
    EXPECT_EQ(side(".rgs"), QByteArray(" Heizkreis Nord\r\n\r\n Speicher zwei\r\n\r\n\r\n"));
}

TEST_F(SideFiles, GroupRegisterLongNamesAndASecondList)
{
    // The second "EING;HK35" starts the groups again; a name keeps at most 20 characters.
    translateOk(kGoldenProgram);
    dir.write("Kanstop.ddt", kanstop({{2, {"#I;A.DDT            !; Ein sehr langer Gruppenname"}},
                                      {4, {"#I;B.DDT            !; Vorlauf"}}},
                                     kanstop({{1, {"#I;C.DDT            !; Zweite Liste;x"}},
                                              {4, {"#I;D.DDT            !; Ruecklauf"}}})));
    generate();
    EXPECT_EQ(side(".rgs"), QByteArray(" Zweite Liste\r\n Ein sehr langer Gru\r\n\r\n Ruecklauf\r\n\r\n"));
}

TEST_F(SideFiles, NoRegisterWithoutKanstopOrForSimulation)
{
    translateOk(kGoldenProgram);
    dir.write("MAIN.rgs", "alt\r\n");
    generate();
    EXPECT_EQ(side(".rgs"), QByteArray("alt\r\n"));

    dir.write("Kanstop.ddt", kanstop({{1, {"#I;HK1.DDT          !; Heizkreis"}}}));
    pelk(1, "A\r\n1\r\n");
    g.SIMKey = 'S';
    generate();
    EXPECT_EQ(side(".rgs"), QByteArray("alt\r\n"));
    EXPECT_FALSE(exists(".ko1"));
    EXPECT_TRUE(exists(".DDC"));
    EXPECT_TRUE(exists(".REF"));
}

TEST_F(SideFiles, ControlFileBlocksFollowTheTemplate)
{
    // One pair per label in template order: KP1 (factor 2), A (10), a label without symbol, and
    // a five-character label that names the symbol by its first four characters.
    translateOk("EING;A;0.5\nAUSG;KP1;-1.5\nENDE;0.1\nPSUM;A\nAUSG;ALPHA;3.25\nENDE;0.1\nSTOP\n");
    pelk(1, "KP1\r\n2.0\r\nA\r\n10\r\nXYZ\r\n1.5\r\nALPHA\r\n100\r\n");
    generate();
    EXPECT_EQ(side(".ko1"), QByteArray("21.12.2025#14:05:09\r\n"
                                       "KP1\r\n-3\r\n"
                                       "A\r\n5\r\n"
                                       "XYZ\r\n0\r\n"
                                       "ALPH\r\n325\r\n"));
    for (int c = 2; c <= 5; ++c)
        EXPECT_FALSE(exists(QStringLiteral(".ko%1").arg(c)));
}

TEST_F(SideFiles, ABlockIsAppendedOnlyWhenValuesChange)
{
    translateOk(kGoldenProgram);
    pelk(2, "A\r\n10\r\nKP1\r\n1\r\n");
    generate();
    const QByteArray first = side(".ko2");
    ASSERT_EQ(first, QByteArray("21.12.2025#14:05:09\r\nA\r\n5\r\nKP1\r\n-1.5\r\n"));

    cg.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(8, 30, 0)); };
    generate();
    EXPECT_EQ(side(".ko2"), first);                       // unchanged values: file untouched

    translateOk(QByteArray(kGoldenProgram).replace("EING;A;0.5", "EING;A;0.50005"));
    generate();
    EXPECT_EQ(side(".ko2"), first);                       // 0.0005 x 10 = 0.0005: no change

    translateOk(QByteArray(kGoldenProgram).replace("EING;A;0.5", "EING;A;0.625"));
    generate();
    EXPECT_EQ(side(".ko2"), first + "02.01.2026#08:30:00\r\nA\r\n6.25\r\nKP1\r\n-1.5\r\n");
}

TEST_F(SideFiles, TheChangeTestComparesSignedValues)
{
    translateOk(kGoldenProgram);
    pelk(1, "A\r\n10\r\nKP1\r\n1\r\n");
    const QByteArray old = "01.01.2025#10:00:00\r\nA\r\n-5\r\nKP1\r\n1.5\r\n";
    dir.write("MAIN.ko1", old);
    generate();
    EXPECT_EQ(side(".ko1"), old + "21.12.2025#14:05:09\r\nA\r\n5\r\nKP1\r\n-1.5\r\n");
}

TEST_F(SideFiles, AChangedTemplateStartsANewBlock)
{
    // An old file with a block of another layout (and a last line without line end) is read by
    // its date lines; the new layout differs, so a block is appended.
    translateOk(kGoldenProgram);
    pelk(1, "A\r\n10\r\n");
    const QByteArray old = "20/12/25#09:00:00\r\nA\r\n5\r\nKP1\r\n-1.5";
    dir.write("MAIN.KO1", old);
    generate();
    EXPECT_EQ(side(".KO1"), old + "\r\n21.12.2025#14:05:09\r\nA\r\n5\r\n");
    EXPECT_FALSE(exists(".ko1"));   // the existing file of another case is the one written
}

TEST_F(SideFiles, NoControlFilesForTheAdspController)
{
    translateOk(kGoldenProgram);
    pelk(1, "A\r\n10\r\n");
    g.Proz_Typ = 1;
    generate();
    EXPECT_FALSE(exists(".ko1"));
}

TEST(ChannelTemplates, PairsFactorsAndLimits)
{
    QByteArray t;
    for (int i = 1; i <= 25; ++i)
        t += "LABEL" + QByteArray::number(i) + "\r\n" + (i == 2 ? QByteArray("zwei") : QByteArray::number(i) + ".5") + "\r\n";
    const std::vector<ChannelLabel> l = readChannelTemplate(t);
    ASSERT_EQ(l.size(), 20u);                  // at most 20 pairs
    EXPECT_EQ(l[0].label, "LABEL");            // the first five characters
    EXPECT_EQ(l[0].factor, 1.5);
    EXPECT_EQ(l[1].factor, 0.0);               // no number
    EXPECT_EQ(l[19].factor, 20.5);

    const std::vector<ChannelLabel> odd = readChannelTemplate("A\n2\nB\n\r\n\r\n");
    ASSERT_EQ(odd.size(), 2u);                 // trailing empty lines are no pair
    EXPECT_EQ(odd[1].label, "B");
    EXPECT_EQ(odd[1].factor, 0.0);
    EXPECT_TRUE(readChannelTemplate("").empty());
}

TEST(ControlFiles, ValueTextsAndDateLines)
{
    EXPECT_EQ(controlValueText(30.0L), "30");
    EXPECT_EQ(controlValueText(30.5L), "30.5");
    EXPECT_EQ(controlValueText(100.0L / 3), "33.333333");
    EXPECT_EQ(controlValueText(1.0L / 3), "0.333333333333333");
    EXPECT_EQ(controlValueText(-1000.0L / 3), "-333.333333333333");
    EXPECT_EQ(controlDateLine(QDateTime(QDate(2009, 3, 7), QTime(6, 4, 2))), "07.03.2009#06:04:02");
    for (const char* l : {"07.03.2009#06:04:02", "03/07/09#06:04:02", "07.03.09#06:04"})
        EXPECT_TRUE(isControlDateLine(l)) << l;
    for (const char* l : {"KP1", "12.5", "-1.5E-7", "ALPH#", "07.03.2009", "#7.03.2009#0"})
        EXPECT_FALSE(isControlDateLine(l)) << l;

    const std::vector<ControlBlock> b = readControlFile("vorher\r\n07.03.2009#06:04:02\r\nA\r\n1\r\n"
                                                        "08.03.2009#07:00:00\r\nA\r\nkeine Zahl\r\nB\r\n");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].pairs.size(), 1u);
    ASSERT_EQ(b[1].pairs.size(), 2u);
    EXPECT_EQ(b[1].pairs[1].name, "B");
    EXPECT_EQ(b[1].pairs[1].value, "");
    ControlBlock next = b[1];
    next.pairs[0].value = "0";                 // a value line that is no number counts as 0
    next.pairs[1].value = "0.0005";
    EXPECT_FALSE(controlValuesChanged(b[1], next));
    next.pairs[1].value = "-0.0015";
    EXPECT_TRUE(controlValuesChanged(b[1], next));
}

TEST(ChannelOverview, FiveLines)
{
    EXPECT_EQ(channelDateText(1, 2, 3, 4), "01.02. 03:04 Uhr");
    EXPECT_EQ(channelDateText(31, 12, 23, 59).size(), 16);
    const auto lines = parseChannelOverview("05.06. 07:08 Uhr**\r\n10.11. 12:13 Uhr\n");
    EXPECT_TRUE(channelEnded(lines[0]));
    EXPECT_FALSE(channelEnded(lines[1]));
    EXPECT_EQ(lines[1], "10.11. 12:13 Uhr");
    EXPECT_EQ(lines[4], undatedChannelLine());
    EXPECT_EQ(channelOverviewText(lines), QByteArray("05.06. 07:08 Uhr**\r\n10.11. 12:13 Uhr\r\n00.00. 00:00 Uhr\r\n"
                                                     "00.00. 00:00 Uhr\r\n00.00. 00:00 Uhr\r\n"));
}
