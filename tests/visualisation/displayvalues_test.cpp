// Display values: names resolved to references, the controller's address lists, the shown device,
// the variable-set page, the bar text, the geometry of bars and curves, value entry.

#include "visu_fixture.h"

#include "zeptor/visualisation/displayvalues.h"
#include "zeptor/visualisation/viewgeometry.h"

namespace zeptor::test {
namespace {

TEST(ChangeLG, StepsAndJumpsToTheOtherEnd)
{
    const struct { int from, d, to; } cases[] = {
        {0, -1, 2500}, {2500, 1, 0}, {2450, 100, 0}, {2400, 100, 2500}, {5, -1, 4}, {5, -100, 2500},
        {100, -100, 0}, {99, -100, 2500}, {0, 100, 100}, {2499, 1, 2500}, {7, 0, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeLG(static_cast<std::uint16_t>(c.from), c.d), c.to) << c.from << " " << c.d;
}

TEST(ChangeVarPage, SetNumberWrapsAndThePageText)
{
    const struct { int from, step, to; const char* text; } cases[] = {
        {95, 10, 5, "Seite: 5 von 99"}, {3, -10, 93, "Seite: 93 von 99"}, {0, -1, 99, "Seite: 99 von 99"},
        {99, 1, 0, "Seite: 0 von 99"},  {9, 1, 10, "Seite: 10 von 99"}, {42, -1, 41, "Seite: 41 von 99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepVarSet(c.from, c.step), c.to) << c.from << " " << c.step;
        EXPECT_EQ(varPageText(stepVarSet(c.from, c.step)), QString::fromLatin1(c.text));
    }
}

TEST(BarText, DecimalsByFactorInEightCharacters)
{
    const struct { double v, f; const char* text; } cases[] = {
        {1.5, 1, "   1.500"},  {-1.5, 1, "  -1.500"}, {2, 9, "  18.000"},  {2, 9.5, "   19.00"},
        {1, 89.99, "   89.99"}, {1, 90, "    90.0"},  {1, 899, "   899.0"}, {1, 900, "     900"},
        {40, 1, "  40.000"},    {0.0004, 1, "   0.000"}, {2.5, 1000, "    2500"}, {1, -10, " -10.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(barValueText(c.v, c.f), QString::fromLatin1(c.text)) << c.v << " x " << c.f;
}

TEST(BarMapping, LengthLimitedToFullScaleAndRoundedTiesToEven)
{
    const struct { double v; int units; } cases[] = {
        {0, 0}, {1.4, 1}, {1.6, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-2.6, -3}, {32, 32}, {32.4, 32},
        {33, 32}, {1e9, 32}, {-32.7, -32}, {-1e9, -32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(barUnits(c.v), c.units) << c.v;
}

TEST(BarMapping, AreasOfABarStep)
{
    using A = std::vector<BarArea>;
    auto eq = [](const A& a, const A& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].left != b[i].left || a[i].right != b[i].right || a[i].bar != b[i].bar)
                return false;
        return true;
    };
    // Bar from 20 to 276, middle 148.
    EXPECT_TRUE(eq(barAreas(40, 0, 20, 148, 276), A{{20, 148, false}, {148, 188, true}}));      // grows from 0
    EXPECT_TRUE(eq(barAreas(40, 80, 20, 148, 276), A{{188, 276, false}, {148, 188, true}}));    // shrinks
    EXPECT_TRUE(eq(barAreas(-40, 80, 20, 148, 276), A{{148, 276, false}, {148, 108, true}}));   // turns left
    EXPECT_TRUE(eq(barAreas(-40, -20, 20, 148, 276), A{{148, 108, true}}));                     // grows left
    EXPECT_TRUE(eq(barAreas(-20, -40, 20, 148, 276), A{{20, 128, false}, {148, 128, true}}));   // shrinks left
    EXPECT_TRUE(eq(barAreas(0, 0, 20, 148, 276), A{{20, 148, false}, {148, 276, false}, {148, 148, true}}));
}

TEST(CourseMapping, RowsColumnsAndWhatIsDrawn)
{
    // A simulated value of 1.0 (1000 thousandths) with Faktor 10: 100 pixels above the zero line.
    EXPECT_EQ(pointRowSim(1000, 10, 322), 222);
    EXPECT_EQ(pointRowSim(-1000, 10, 322), 422);
    EXPECT_EQ(pointRowSim(1500, 160, 322), 313);    // 1500 div 160 = 9
    EXPECT_EQ(pointRowSim(-1500, 160, 322), 331);   // div truncates toward zero
    EXPECT_EQ(pointRowSim(1000, 0, 322), -678);     // a Faktor of 0 counts as 1
    std::int64_t py = 0;
    ASSERT_TRUE(pointRowMS(67108864, 160 * 67108.864, 322, py));   // 1.0 from the controller, Faktor 160
    EXPECT_EQ(py, 316);
    const struct { int j, column; } columns[] = {{1, 1}, {2, 1}, {3, 2}, {1199, 600}, {1200, 600}};
    for (const auto& c : columns)
        EXPECT_EQ(pointColumn(c.j), c.column) << c.j;
    EXPECT_TRUE(pointDrawable(1, 1, 588));
    EXPECT_FALSE(pointDrawable(0, 1, 588));
    EXPECT_FALSE(pointDrawable(588, 1, 588));
    EXPECT_TRUE(pointDrawable(587, 600, 588));
    EXPECT_FALSE(pointDrawable(100, 601, 588));
}

TEST(CourseMapping, ZeroLinesAndAxisMarks)
{
    EXPECT_EQ(zeroLinePositions(645), (std::array<int, 5>{12, 161, 322, 483, 588}));
    const std::array<int, 5> big = zeroLinePositions(700);
    EXPECT_EQ(big, (std::array<int, 5>{14, 175, 350, 525, 686}));
    // A set stored with the middle line (322) keeps the middle position after a resize, also when
    // the previous heights were another size's.
    EXPECT_EQ(carryXAchse(322, {0, 0, 0, 0, 0}, big), 350);
    EXPECT_EQ(carryXAchse(350, big, zeroLinePositions(645)), 322);
    EXPECT_EQ(carryXAchse(588, {}, big), 686);
    EXPECT_EQ(carryXAchse(300, zeroLinePositions(645), big), 300);

    const std::vector<AxisMark> m = axisMarks(322, 160, zeroLinePositions(645));
    ASSERT_EQ(m.size(), 5u);
    const int labels[] = {48, 32, 16, 0, -16};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(m[static_cast<std::size_t>(k)].value, labels[k]);
        EXPECT_EQ(m[static_cast<std::size_t>(k)].y, 22 + 100 * k);
        EXPECT_EQ(m[static_cast<std::size_t>(k)].text, QString::number(labels[k]));
    }
    // Marks outside the first..fifth height are left out; a label of -999 or below has no text.
    const std::vector<AxisMark> top = axisMarks(5, 160, zeroLinePositions(645));
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].y, 105);
    EXPECT_EQ(top[0].text, "-16");
    const std::vector<AxisMark> big5 = axisMarks(12, 20000, zeroLinePositions(645));
    ASSERT_EQ(big5.size(), 5u);
    EXPECT_EQ(big5[0].text, "0");
    EXPECT_EQ(big5[1].value, -2000);
    EXPECT_TRUE(big5[1].text.isEmpty());
    EXPECT_EQ(axisMarks(322, 100000, zeroLinePositions(645))[0].text, "3000");   // cut to 4 characters
}

TEST(ValueEntry, TextsAndRefusals)
{
    const ValueEntryTexts t = valueEntryTexts(3, "TVORLAUF12", 12.345678);
    EXPECT_EQ(t.caption, "Setzen Wert 3");
    EXPECT_EQ(t.prompt, "Neuer Wert für TVORLAUF :");   // the name part cut to 23 characters
    EXPECT_EQ(valueEntryTexts(12, "AB", 0).prompt, "Neuer Wert für AB :");
    EXPECT_EQ(t.value, "12.346");
    QString why;
    EXPECT_EQ(parseEnteredValue(" 4.5 ", 1.5, &why), std::optional<double>(3.0));
    EXPECT_EQ(parseEnteredValue("abc", 1.0, &why), std::nullopt);
    EXPECT_EQ(why, "\"abc\" ist keine gültige Zahl.");
    EXPECT_EQ(parseEnteredValue("1,5", 1.0, &why), std::nullopt);
    EXPECT_EQ(parseEnteredValue("2", 0.0, &why), std::nullopt);
    EXPECT_EQ(why, "Der Normierungsfaktor ist 0; der Wert kann nicht gesetzt werden.");
    // The controller's bar value: limited to +-31.999, then x 2^26 truncated.
    EXPECT_EQ(controllerBarValue(40), static_cast<std::int32_t>(31.999 * 67108864.0));
    EXPECT_EQ(controllerBarValue(-40), -static_cast<std::int32_t>(31.999 * 67108864.0));
    EXPECT_EQ(controllerBarValue(0.5), 33554432);
}

struct Resolving : VisuFixture {};

TEST_F(Resolving, ALaterFunctionOverridesAndOnlyExactNamesMatch)
{
    open("EIDA;1 PSUM;N;0 PSUM;K;0 ENDE;0.1\nEIDA;1 PSUM;M;0 ENDE;0.5\nSTOP\n");
    int f = 0;
    const CRefListType* first = tr.program().findSymbol("N", &f);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(f, 1);
    // The same name in the list of function 2 (as a listing read back can give it).
    VerbRecType& f2 = tr.program().verb(2);
    ASSERT_EQ(f2.CRefadr.size(), 1u);
    const CellHandle inFunction2 = f2.CRefadr.front().Symbadr;
    CRefListType twin = f2.CRefadr.front();
    twin.Symb = "N";
    f2.CRefadr.push_back(twin);
    f2.CRefLen += CRefListLength;
    DisplayRefs refs;
    DisplayNames names;
    names.fill(kNoVariable);
    names[0] = "N";
    names[1] = "k";      // the program's names are upper case: no match
    names[2] = "K";
    names[3] = "KLMNO";  // longer than any name of the program
    AktAusg(16, SIM, refs, names, tr.program());
    EXPECT_EQ(refs[0], DisplayRef::cell(inFunction2));
    EXPECT_TRUE(refs[1].isNull());
    EXPECT_EQ(refs[2], DisplayRef::cell(tr.program().findSymbol("K")->Symbadr));
    EXPECT_TRUE(refs[3].isNull());
    for (std::size_t i = 4; i < 16; ++i)
        EXPECT_TRUE(refs[i].isNull());

    // Master-slave: controller addresses; the list is first filled with function 1's first symbol.
    tr.program().verb(1).CRefadr[0].HexAdr = 0x1200;
    tr.program().verb(1).CRefadr[1].HexAdr = 0x1206;
    tr.program().verb(2).CRefadr[1].HexAdr = 0x2000;
    std::array<std::uint16_t, 16> list{};
    AktAusg(16, MS, refs, names, tr.program(), &list);
    EXPECT_EQ(refs[0], DisplayRef::controller(0x2000));
    EXPECT_EQ(refs[2], DisplayRef::controller(0x1206));
    for (std::uint16_t a : list)
        EXPECT_EQ(a, 0x1200);
    DisplayBindings b;
    b.AdrAusgFeld_Z = refs;
    b.AdrAusgFeld_B[9] = DisplayRef::controller(0x3000);
    b.Common_RT_mem.BalkenAnz_adr.fill(0xFFFF);
    WriteCommonAdr(b, false);   // 80C166: 8 outputs
    EXPECT_EQ(b.Common_RT_mem.GrafikAnz_adr[0], 0x2000);
    EXPECT_EQ(b.Common_RT_mem.GrafikAnz_adr[1], 0);
    EXPECT_EQ(b.Common_RT_mem.BalkenAnz_adr[7], 0);
    EXPECT_EQ(b.Common_RT_mem.BalkenAnz_adr[9], 0xFFFF);
    WriteCommonAdr(b, true);
    EXPECT_EQ(b.Common_RT_mem.BalkenAnz_adr[9], 0x3000);
}

} // namespace
} // namespace zeptor::test
