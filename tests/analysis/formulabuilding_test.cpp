// Building formulas with the editor's buttons: texts, tables and what the buttons offer next.

#include "formula_fixture.h"

#include "common/help.h"
#include "qvxview/analysis/formulastate.h"

namespace qvxview::test {
namespace {

using C = EditorControl;

using BuildingTest = FormulaFixture;

// Follows a single bracket group from its second operand to its closing: closing is offered once A
// and B are in it, and afterwards the group tables still hold its size and its first operand.
TEST_F(BuildingTest, OneGroupKeepsItsSizeStartAndNumber)
{
    keys({"(", "A", "+", "B"});
    EXPECT_TRUE(on(C::klammerzubtn));
    keys({")"});
    EXPECT_EQ(v().formula, "(A + B) ");
    EXPECT_EQ(s().groupSize(1, 1), 2);
    EXPECT_EQ(s().groupStart(1, 1), 1);
    // The group number is that of the next group on the level, so it reads 2 after group 1 has
    // been closed and goes back to 1 when the closing bracket is cleared.
    EXPECT_EQ(s().groupNumber(1), 2);
    EXPECT_EQ(s().BracketDepth, 0);
    EXPECT_TRUE(on(C::ergebnisbtn));
    // With depth 0 there is nothing left to close, and neither sign nor mean is offered over a
    // closed group, while a group of two operands is already a complete formula.
    EXPECT_FALSE(on(C::klammerzubtn));
    EXPECT_FALSE(on(C::vorzeichenbtn));
    EXPECT_FALSE(on(C::mwbtn));
}

// A closed inner group counts once in the group around it: level 1 holds the items (A * B) and C,
// so its size is 2 although three operands stand inside. Both levels start at operand 1, because A
// is the first operand of each.
TEST_F(BuildingTest, NestedGroupCountsAsOneItemOfItsEnclosingGroup)
{
    keys({"(", "(", "A", "x", "B", ")", "+", "C", ")"});
    EXPECT_EQ(v().formula, "((A * B) + C) ");
    EXPECT_EQ(s().groupSize(1, 1), 2);
    EXPECT_EQ(s().groupStart(1, 1), 1);
    EXPECT_EQ(s().groupSize(2, 1), 2);
    EXPECT_EQ(s().groupStart(2, 1), 1);
    EXPECT_EQ(s().groupNumber(1), 2);
    EXPECT_EQ(s().groupNumber(2), 2);
    // The positions of the operand texts in the formula.
    EXPECT_EQ(s().position(1), 3);
    // Positions count characters from 1: in "((A * B) + C) " the two brackets take 1 and 2, A
    // stands at 3, B at 7 and C at 12.
    EXPECT_EQ(s().position(2), 7);
    EXPECT_EQ(s().position(3), 12);
}

// Checks both limits of bracketing: a group closes only with at least two items, and no fourth
// level can be opened. The items are counted per level, so closing an inner group adds one item to
// the level outside it.
TEST_F(BuildingTest, ClosingNeedsTwoItemsAndOpeningStopsAtThreeLevels)
{
    keys({"("});
    EXPECT_FALSE(on(C::klammerzubtn));
    keys({"A"});
    EXPECT_FALSE(on(C::klammerzubtn)) << "one item is no group";
    // With the bracket from the start these two reach depth 3, the deepest level, and the opening
    // button goes off.
    keys({"+", "(", "("});
    EXPECT_EQ(s().BracketDepth, 3);
    EXPECT_FALSE(on(C::klammeraufbtn));
    keys({"B", "+", "C", ")"});
    // Back on level 2, whose group holds one item (the group just closed): it cannot close yet.
    EXPECT_EQ(s().BracketDepth, 2);
    EXPECT_FALSE(on(C::klammerzubtn));
    // The second item on level 2 is this A, beside the closed group (B + C), so closing is offered
    // again.
    keys({"+", "A"});
    EXPECT_TRUE(on(C::klammerzubtn));
    keys({")", ")"});
    EXPECT_EQ(v().formula, "(A + ((B + C) + A)) ");
    EXPECT_EQ(s().groupSize(1, 1), 2);
    EXPECT_EQ(s().groupSize(2, 1), 2);
    // The operands are numbered A 1, B 2, C 3, A 4. The level 2 group begins with the nested
    // group, so both it and the level 3 group start at operand 2.
    EXPECT_EQ(s().groupStart(2, 1), 2);
    EXPECT_EQ(s().groupSize(3, 1), 2);
    EXPECT_EQ(s().groupStart(3, 1), 2);
}

TEST_F(BuildingTest, ALevelHoldsFourGroups)
{
    for (int g = 0; g < 4; ++g) {
        if (g > 0)
            press("+");
        // The button is checked before each of the four groups, so a limit that set in too early
        // would stop the test at the group it refused.
        ASSERT_TRUE(on(C::klammeraufbtn)) << g;
        keys({"(", "A", "+", "B", ")"});
    }
    // Four closed groups leave the number at 5, one past the last group that the level can hold.
    EXPECT_EQ(s().groupNumber(1), 5);
    press("+");
    // A fifth group at level 1 has no room in the group tables.
    EXPECT_FALSE(on(C::klammeraufbtn));
    // Calling the handler directly goes past the disabled button: the model itself must refuse the
    // fifth group and leave the formula ending in the operator.
    m.klammeraufbtnClick();
    EXPECT_FALSE(v().formula.endsWith("("));
    // The four groups hold operands 1, 3, 5, 7: the formula still computes.
    keys({"C", "="});
    // Each group takes two operands, so the fourth one starts at 2 * 3 + 1 = 7; the refused
    // bracket must not have disturbed that entry.
    EXPECT_EQ(s().groupStart(1, 4), 7);
}

// Pins how a typed constant is turned into the operand text that appears in the formula.
TEST_F(BuildingTest, ConstantTexts)
{
    struct Case {
        const char* typed;
        const char* text;
    };
    // Plain numbers are rounded to six decimals, so 2.123456789 ends in 57 and 0.0000004 becomes
    // 0. Seven digits before the point stay plain, eight switch to the exponent form: 12345678
    // gives 1.234568E7. A comma is read as a point, blanks around the number are dropped, and an
    // exponent is resolved where the value is short enough, as -0.5e-2 to -0.005.
    const Case cases[] = {
        {"2.5", "2.5"},          {"100", "100"},           {"0.000001", "0.000001"},    {"2.123456789", "2.123457"},
        {"2,5", "2.5"},          {"-3", "-3"},             {"1234567", "1234567"},      {"12345678", "1.234568E7"},
        {"12345678900", "1.234568E10"}, {"-0.5e-2", "-0.005"}, {"0.0000004", "0"},        {"1e20", "1E20"},
        {"  7 ", "7"},
    };
    for (const Case& c : cases) {
        // Each case starts from a cleared formula; otherwise the operand count of 2 and the
        // position below would depend on the case before.
        press("CA");
        keys({"A", "+"});
        press(QStringLiteral("K:") + c.typed);
        EXPECT_EQ(s().OperandCount, 2) << c.typed;
        EXPECT_EQ(s().text(2), c.text) << c.typed;
        EXPECT_EQ(v().formula, QStringLiteral("A + ") + c.text + " ") << c.typed;
        EXPECT_EQ(s().code(2), OperandCode::Constant);
        EXPECT_EQ(s().curve(2), 9);
        // "A + " fills four characters, so the constant begins at the fifth whatever its length.
        EXPECT_EQ(s().position(2), 5);
    }
}

// A refused constant must change nothing in the formula and leave the entry open with the text
// selected, so that the user can type over it. 1e999 belongs to the refused texts because it
// exceeds the range of a double.
TEST_F(BuildingTest, ConstantThatIsNoNumberStaysSelected)
{
    keys({"A", "x"});
    for (const char* typed : {"abc", "", "1.2.3", "1e999", "--4"}) {
        m.konstbtnClick();
        ASSERT_TRUE(on(C::werteingabeedit));
        EXPECT_EQ(s().FormulaMode, "konst");
        // The focus is already on the value edit, so its target alone cannot show that it was
        // requested again; the count taken here makes the new request visible.
        const int requests = v().focusRequests;
        m.werteingabeeditEnter(typed);
        EXPECT_EQ(s().OperandCount, 1) << typed;
        EXPECT_EQ(v().formula, "A * ") << typed;
        EXPECT_TRUE(v().valueSelected) << typed;
        EXPECT_EQ(v().focus, EditorFocus::ValueEdit);
        EXPECT_GT(v().focusRequests, requests);
        EXPECT_EQ(v().value, typed);
        // Leaving the entry after each case lets the next one open it anew through the button.
        m.werteingabeeditEscape();
    }
    // Escape gives the operand back to the list and "Konstante".
    EXPECT_FALSE(on(C::werteingabeedit));
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_TRUE(on(C::konstbtn));
    EXPECT_TRUE(on(C::klammeraufbtn));
    EXPECT_TRUE(on(C::clearbtn));
    EXPECT_EQ(s().FormulaMode, "nix");
    // The key filter depends on the mode: in a constant the comma is turned into a point, and
    // after Escape the mode is "nix" again.
    EXPECT_EQ(m.werteingabeeditKey(','), ',') << "a comma stays one outside a constant";
}

// A constant completes the operand position, so neither another operand nor an opening bracket may
// follow before an operator.
TEST_F(BuildingTest, AfterAConstantOnlyOperatorsAndResultFollow)
{
    keys({"A", "+", "K:2"});
    EXPECT_TRUE(on(C::plusbtn));
    EXPECT_TRUE(on(C::ergebnisbtn));
    EXPECT_FALSE(on(C::mwbtn)) << "a constant takes no function";
    EXPECT_FALSE(on(C::kurvenliste));
    EXPECT_FALSE(on(C::klammeraufbtn));
    EXPECT_EQ(s().FormulaMode, "nix");
}

// The sign button toggles the sign of the last operand, and where the minus is written depends on
// what stands before that operand.
TEST_F(BuildingTest, SignButton)
{
    struct Case {
        std::vector<const char*> keys;
        const char* text;
    };
    // After + or - the operator itself flips, so "A - B" turns into "A + B". After * or / the
    // operand gets its own brackets, and the first operand of the formula takes a bare minus, also
    // behind an opening bracket. A function is negated as a whole. In the last case the minus of
    // the constant -5 must not be mistaken for the operator before B, which is the + that flips.
    const Case cases[] = {
        {{"A", "x", "B", "+/-"}, "A * (-B) "},
        {{"A", "x", "B", "+/-", "+/-"}, "A * B "},
        {{"A", "+", "B", "+/-"}, "A - B "},
        {{"A", "-", "B", "+/-"}, "A + B "},
        {{"A", "+", "B", "+/-", "+/-"}, "A + B "},
        {{"(", "A", "+/-"}, "(-A "},
        {{"(", "A", "+/-", "+/-"}, "(A "},
        {{"A", "+/-"}, "-A "},
        {{"A", "MAX", "+/-"}, "-MAX[A] "},
        {{"A", "/", "B", "MIN", "+/-"}, "A / (-MIN[B]) "},
        {{"A", "x", "(", "B", "+/-"}, "A * ((-B) "},
        {{"A", "x", "K:-5", "+", "B", "+/-"}, "A * -5 - B "},
    };
    for (const Case& c : cases) {
        press("CA");
        keys(c.keys);
        EXPECT_EQ(v().formula, c.text);
    }
    // The sign stays part of the operand text.
    press("CA");
    keys({"A", "x", "B", "+/-"});
    EXPECT_EQ(s().text(2), "(-B)");
    // The position points at the bracket that belongs to the operand text and not at the B inside
    // it.
    EXPECT_EQ(s().position(2), 5);
}

// Applying a function replaces the text and code of the last operand and makes even a single
// operand a formula that can be computed. The function buttons then go off, while operators stay
// available.
TEST_F(BuildingTest, FunctionsAndTheResultButton)
{
    keys({"A"});
    EXPECT_FALSE(on(C::ergebnisbtn)) << "a single plain operand is no formula";
    EXPECT_TRUE(on(C::mwbtn));
    keys({"MW"});
    EXPECT_EQ(v().formula, "MW[A] ");
    EXPECT_EQ(s().text(1), "MW[A]");
    EXPECT_EQ(s().code(1), OperandCode::Mean);
    EXPECT_TRUE(on(C::ergebnisbtn));
    EXPECT_FALSE(on(C::maxbtn)) << "a function applies once";
    EXPECT_TRUE(on(C::plusbtn));

    struct Case {
        const char* key;
        const char* text;
        std::uint8_t code;
    };
    // The expected texts are those of the stored operand; the formula line shows them in upper
    // case, which makes a difference only for "Pos".
    const Case cases[] = {
        {"Dif", "DIV[B]", OperandCode::Difference}, {"Int", "INT[B]", OperandCode::RunningSum},
        {"STREU", "STREU[B]", OperandCode::Variance}, {"MAX", "MAX[B]", OperandCode::Maximum},
        {"MIN", "MIN[B]", OperandCode::Minimum},      {"ABS", "ABS[B]", OperandCode::Absolute},
        {"%:25", "B[25%]", OperandCode::Percent},     {"Pos:8", "B[Pos.8]", OperandCode::Position},
    };
    for (const Case& c : cases) {
        press("CA");
        keys({"B", c.key});
        EXPECT_EQ(v().formula, QString(c.text).toUpper() + " ") << c.key;
        EXPECT_EQ(s().code(1), c.code) << c.key;
        // Each text in the table contains a square bracket, so the result button is expected for
        // every one of the eight functions.
        EXPECT_EQ(on(C::ergebnisbtn), QString(c.text).contains('[')) << c.key;
    }
}

// Both numeric entries keep waiting after a refused number, which is why the next value can be
// entered without pressing the button again.
TEST_F(BuildingTest, PercentAndPositionRefuseNumbersOutOfRange)
{
    keys({"A"});
    m.prozentwertbtnClick(ValueButton::Percent);
    EXPECT_EQ(v().hint, "Prozent von Maximum von A :");
    EXPECT_EQ(s().FormulaMode, "prozent");
    // 0 and 101 lie just outside the accepted percentages, and 2.5 is refused because it is not a
    // whole number; the upper limit 100 itself is accepted below.
    for (const char* p : {"0", "101", "x", "", "2.5"}) {
        m.werteingabeeditEnter(p);
        EXPECT_EQ(v().formula, "A ") << p;
        EXPECT_TRUE(v().valueSelected) << p;
    }
    m.werteingabeeditEnter("100");
    EXPECT_EQ(v().formula, "A[100%] ");

    press("CA");
    keys({"A"});
    m.prozentwertbtnClick(ValueButton::Position);
    EXPECT_EQ(v().hint, "Funktionswert von A an Position :");
    // Positions are the samples of the formula length N = 8.
    for (const char* p : {"0", "9", "1200"}) {
        m.werteingabeeditEnter(p);
        EXPECT_EQ(v().formula, "A ") << p;
    }
    // The last sample is still a valid position, whereas 9 was refused as the first one beyond the
    // length of 8.
    m.werteingabeeditEnter("8");
    EXPECT_EQ(v().formula, "A[POS.8] ");
    EXPECT_EQ(s().text(1), "A[Pos.8]") << "the operand keeps its case; the formula line shows upper case";
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_TRUE(on(C::plusbtn));
    EXPECT_TRUE(on(C::vorzeichenbtn));
}

// A value-related operand is built in two steps: the button asks for a reference curve from the
// list, and only then can maximum, minimum or percent of that reference be chosen. The result
// replaces the last operand and adds none.
TEST_F(BuildingTest, ValueRelatedOperands)
{
    keys({"A"});
    m.prozentwertbtnClick(ValueButton::ValueRelated);
    EXPECT_EQ(s().FormulaMode, "wertbez");
    EXPECT_EQ(v().hint, "Funktionswert von A bzgl. anderer Kurve.");
    // Until the reference is chosen the list is the way forward, so the function buttons are off.
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_FALSE(on(C::maxbtn));
    // A value typed before the reference is chosen is not used.
    m.werteingabeeditEnter("50");
    EXPECT_EQ(v().formula, "A ");
    EXPECT_EQ(s().OperandCount, 1);
    m.kurvenlisteClick(line("C"));
    EXPECT_EQ(v().hint, "Funktionswert von A bzgl. C");
    EXPECT_EQ(s().ReferenceCurveName, "C");
    // The reference is kept as a curve number counted from 1, so C, the third entry, gives 3.
    EXPECT_EQ(s().reference(1), 3);
    EXPECT_TRUE(on(C::maxbtn));
    EXPECT_TRUE(on(C::minbtn));
    EXPECT_TRUE(on(C::prozentwertbtn));
    // The mean stays off even with a reference, since it is no way to pick a point on the
    // reference curve.
    EXPECT_FALSE(on(C::mwbtn));
    press("MAXR");
    EXPECT_EQ(v().formula, "A{MAX[C]} ");
    EXPECT_EQ(s().text(1), "A{Max[C]}");
    EXPECT_EQ(s().code(1), OperandCode::AtMaximum);
    // The reference C is part of operand 1 and is not counted as an operand of its own.
    EXPECT_EQ(s().OperandCount, 1);
    EXPECT_TRUE(on(C::ergebnisbtn));
    EXPECT_FALSE(on(C::kurvenliste));

    press("CA");
    keys({"B", "x", "A", "WB:C"});
    m.prozentwertbtnClick(ValueButton::Percent);
    // Percent has its own mode word after a reference, so the entered 40 is applied to C and not
    // to A.
    EXPECT_EQ(s().FormulaMode, "wertbez_proz");
    EXPECT_EQ(v().hint, "Funktionswert von A bzgl. %(Max.) von C");
    m.werteingabeeditEnter("40");
    EXPECT_EQ(v().formula, "B * A{C[40%]} ");
    // Only the last operand is rewritten; B before the operator keeps its text.
    EXPECT_EQ(s().code(2), OperandCode::AtPercent);
    EXPECT_EQ(s().OperandCount, 2);
}

// The equals sign offers a fresh name at the end of the list, and the click on a curve then
// decides where the result goes. Execute and store stay off until that choice is made.
TEST_F(BuildingTest, ResultNamesTheNewCurve)
{
    keys({"A", "+", "B", "="});
    EXPECT_EQ(v().formula, "A + B = ");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C", "ERG1"}));
    EXPECT_EQ(v().hint, "Kurve auswählen.");
    EXPECT_EQ(s().ResultKind, kResultCurve);
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_FALSE(on(C::plusbtn));
    EXPECT_FALSE(on(C::mwbtn));
    EXPECT_FALSE(on(C::execbtn));
    m.kurvenlisteClick(3);
    EXPECT_EQ(v().formula, "A + B = ERG1");
    EXPECT_EQ(v().hint, "Ergebnis berechnen.");
    // List entries count from 0 and curves from 1, so the click on entry 3 selects curve 4.
    EXPECT_EQ(s().ResultCurve, 4);
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_TRUE(on(C::storebtn));
    // Another choice replaces the first.
    m.kurvenlisteClick(1);
    EXPECT_EQ(v().formula, "A + B = B");
    // The second choice replaces both the name in the formula line and the curve number; nothing
    // is appended to the first name.
    EXPECT_EQ(s().ResultCurve, 2);

    // Two entries beginning with "ERG" make the next one ERG3; 16 curves leave no room.
    fillSlot(store, 2, {"ERGA", "X", "ERG1"}, {});
    store.CurrentSlot = 2;
    // The other slot takes effect at the activation, which refills the list and empties the
    // formula.
    m.FormActivate();
    keys({"X", "x", "X", "="});
    EXPECT_EQ(v().list.last(), "ERG3");
    QStringList many;
    for (int i = 1; i <= 16; ++i)
        many << QStringLiteral("K%1").arg(i);
    fillSlot(store, 3, many, {});
    store.CurrentSlot = 3;
    m.FormActivate();
    keys({"K1", "+", "K2", "="});
    // The full list gets no new entry, so a result can only go to one of the 16 existing curves.
    EXPECT_EQ(v().list.size(), 16);
}

// The mean of A is a single value, and multiplied by a constant it remains one. Such a formula
// needs no target curve, so it is complete right after the equals sign and can be executed or
// stored at once.
TEST_F(BuildingTest, ConstantResult)
{
    keys({"A", "MW", "x", "K:2", "="});
    EXPECT_EQ(v().formula, "MW[A] * 2 = KONSTANTE");
    EXPECT_EQ(s().ResultKind, kResultConstant);
    EXPECT_FALSE(on(C::kurvenliste));
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_TRUE(on(C::storebtn));
    EXPECT_EQ(v().list.size(), 3) << "no result curve is offered";
}

// A double click on the chosen result opens its name for editing. Execute and the list are blocked
// meanwhile, so no formula runs with a half-typed name.
TEST_F(BuildingTest, ResultNameEdit)
{
    keys({"A", "+", "B", "="});
    m.kurvenlisteClick(3);
    m.kurvenlisteDblClick(3);
    EXPECT_EQ(s().FormulaMode, "ergebnis");
    EXPECT_EQ(v().hint, "Name von Ergebnisvariable editieren:");
    EXPECT_TRUE(v().valueUpperCase);
    EXPECT_EQ(v().value, "ERG1");
    EXPECT_TRUE(v().valueSelected);
    EXPECT_FALSE(on(C::execbtn));
    EXPECT_FALSE(on(C::kurvenliste));
    m.werteingabeeditEnter("summe");
    EXPECT_EQ(v().formula, "A + B = SUMME");
    EXPECT_EQ(v().list[3], "SUMME");
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_FALSE(on(C::werteingabeedit));
    EXPECT_EQ(s().FormulaMode, "nix");
    // Renaming changes only the text; the result is still curve 4.
    EXPECT_EQ(s().ResultCurve, 4);
    // A name keeps the capacity of curve names; an empty one is refused.
    m.kurvenlisteDblClick(3);
    m.werteingabeeditEnter("  ");
    EXPECT_EQ(s().FormulaMode, "ergebnis");
    // The refused blanks left the entry open, so this name goes into the same edit. It is put in
    // upper case and cut to eight characters: LANGERNAME becomes LANGERNA.
    m.werteingabeeditEnter("langername");
    EXPECT_EQ(v().formula, "A + B = LANGERNA");
}

// Each press removes one element from the end and must restore the group tables and the buttons to
// what they were before that element was added.
TEST_F(BuildingTest, ClearTakesBackTheLastElement)
{
    keys({"A", "+"});
    press("Clr");
    EXPECT_EQ(v().formula, "A ");
    EXPECT_TRUE(on(C::plusbtn));
    EXPECT_TRUE(on(C::mwbtn));
    EXPECT_TRUE(on(C::vorzeichenbtn));
    EXPECT_FALSE(on(C::kurvenliste));
    // A alone is again a single plain operand, which is no formula to compute.
    EXPECT_FALSE(on(C::ergebnisbtn));
    press("Clr");
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(s().OperandCount, 0);
    EXPECT_FALSE(on(C::clearbtn));
    EXPECT_FALSE(on(C::clearallbtn));
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_TRUE(on(C::konstbtn));

    // Over a closing bracket, an operand in a group, an opening bracket.
    keys({"(", "A", "+", "B", ")"});
    press("Clr");
    EXPECT_EQ(v().formula, "(A + B ");
    // Removing the closing bracket opens the group again: the depth returns to 1 and the number to
    // 1, since this group is once more the one being filled.
    EXPECT_EQ(s().BracketDepth, 1);
    EXPECT_EQ(s().groupNumber(1), 1);
    EXPECT_TRUE(on(C::klammerzubtn));
    EXPECT_FALSE(on(C::ergebnisbtn));
    press("Clr");
    EXPECT_EQ(v().formula, "(A + ");
    EXPECT_EQ(s().groupSize(1, 1), 1);
    EXPECT_FALSE(on(C::klammerzubtn));
    // One press takes the plus and the other A, which leaves the group open and empty.
    keys({"Clr", "Clr"});
    EXPECT_EQ(v().formula, "(");
    EXPECT_EQ(s().groupSize(1, 1), 0);
    EXPECT_EQ(s().groupStart(1, 1), 0) << "the group's start goes with its last operand";
    press("Clr");
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(s().BracketDepth, 0);

    // A nested bracket counted in its enclosing group goes again.
    keys({"(", "A", "+", "("});
    // The nested bracket counts as an item as soon as it is opened: A and the still empty group
    // make 2. Clearing it must therefore lower the size of the enclosing group as well as the
    // depth.
    EXPECT_EQ(s().groupSize(1, 1), 2);
    press("Clr");
    EXPECT_EQ(s().groupSize(1, 1), 1);
    EXPECT_EQ(s().BracketDepth, 1);
    press("CA");

    // A negated operand counts as an operand, not as a closing bracket.
    keys({"A", "x", "B", "+/-"});
    press("Clr");
    // The text "(-B)" goes in one step although it ends with a bracket.
    EXPECT_EQ(v().formula, "A * ");
    EXPECT_EQ(s().OperandCount, 1);
}

// One press takes the equals sign and the chosen name together and leads back to the state after
// the last operand, from which a result can be asked for again.
TEST_F(BuildingTest, ClearOverTheResult)
{
    keys({"A", "+", "B", "="});
    m.kurvenlisteClick(3);
    press("Clr");
    EXPECT_EQ(v().formula, "A + B ");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C"})) << "the offered ERG entry goes";
    EXPECT_EQ(s().ResultKind, kResultNone);
    EXPECT_EQ(v().hint, "");
    EXPECT_FALSE(on(C::execbtn));
    EXPECT_TRUE(on(C::ergebnisbtn));
    EXPECT_TRUE(on(C::mwbtn)) << "the last operand is a plain curve";
    EXPECT_FALSE(on(C::kurvenliste));
    keys({"=", "B"});
    // With the equals sign set, a click on B names the target, even though B is also an operand of
    // the formula.
    EXPECT_EQ(v().formula, "A + B = B");
}

// The limit of twelve operands applies to curves, constants and opening brackets alike, since a
// bracket would need a further operand.
TEST_F(BuildingTest, TwelveOperands)
{
    for (int i = 0; i < 12; ++i) {
        if (i > 0)
            press("+");
        // Constants and B alternate, and the twelfth operand, i = 11, is B, which the ends of the
        // formula below rely on.
        press(i % 2 ? "B" : "K:1");
    }
    EXPECT_EQ(s().OperandCount, 12);
    press("+");
    dlg.clear();
    // The three handlers are called directly, and each must give its own warning and leave the
    // formula ending in "B + ".
    m.kurvenlisteClick(line("A"));
    m.konstbtnClick();
    m.klammeraufbtnClick();
    EXPECT_EQ(dlg.texts(), (QStringList{"Zuviele Operanden.", "Zuviele Operanden.", "Zuviele Operanden."}));
    EXPECT_EQ(dlg.messages.front().icon, ddc::MsgIcon::Warning);
    EXPECT_EQ(s().OperandCount, 12);
    EXPECT_TRUE(v().formula.endsWith("B + "));
    // The result curve is still chosen at 12 operands.
    keys({"Clr", "="});
    ASSERT_EQ(s().ResultKind, kResultCurve);
    dlg.clear();
    // This is the handler that refused A above; after the equals sign the click selects a target
    // and adds no operand, so the limit must not apply.
    m.kurvenlisteClick(line("ERG1"));
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_TRUE(v().formula.endsWith("= ERG1"));
}

// Several selected curves form one operand to which a single operation is applied. The mode word
// follows the progress: the group alone, then the group with a curve or with a constant as second
// operand.
TEST_F(BuildingTest, GroupSelection)
{
    press("{A;C}");
    EXPECT_EQ(s().FormulaMode, "gruppenoperation");
    EXPECT_EQ(v().formula, "{A;C} ");
    EXPECT_EQ(s().GroupMemberCount, 2);
    // The selection flags are indexed by list entry from 0, so A and C set the first and the
    // third.
    EXPECT_TRUE(s().GroupSelection[0]);
    EXPECT_FALSE(s().GroupSelection[1]);
    EXPECT_TRUE(s().GroupSelection[2]);
    EXPECT_EQ(s().OperandCount, 1);
    // Only the operators are offered.
    for (C c : {C::plusbtn, C::minusbtn, C::multbtn, C::divbtn})
        EXPECT_TRUE(on(c));
    for (C c : {C::klammeraufbtn, C::konstbtn, C::ergebnisbtn, C::vorzeichenbtn, C::integralbtn, C::ableitgbtn, C::mwbtn})
        EXPECT_FALSE(on(c));
    press("x");
    EXPECT_TRUE(on(C::kurvenliste));
    EXPECT_TRUE(on(C::konstbtn));
    EXPECT_FALSE(on(C::klammeraufbtn));
    press("B");
    EXPECT_EQ(s().FormulaMode, "kurv_gruppenop");
    EXPECT_EQ(v().formula, "{A;C} * B ");
    EXPECT_FALSE(v().multiSelect);
    EXPECT_FALSE(on(C::plusbtn)) << "a group formula has one operator";
    EXPECT_FALSE(on(C::maxbtn)) << "the second operand takes no function";
    EXPECT_TRUE(on(C::vorzeichenbtn));
    EXPECT_TRUE(on(C::ergebnisbtn));
    press("=");
    // The members are their own results, so no target is chosen from the list and Execute is
    // offered at once, while storing is not.
    EXPECT_EQ(v().formula, "{A;C} * B = {A;C}");
    EXPECT_EQ(s().ResultKind, kResultCurve);
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_FALSE(on(C::storebtn));
    EXPECT_FALSE(on(C::kurvenliste));

    // "C" goes back through the second operand to the group.
    keys({"Clr", "Clr"});
    EXPECT_EQ(v().formula, "{A;C} * ");
    EXPECT_EQ(s().FormulaMode, "gruppenoperation");
    keys({"K:3"});
    EXPECT_EQ(s().FormulaMode, "konst_gruppenop");
    EXPECT_FALSE(on(C::plusbtn));
    EXPECT_TRUE(on(C::ergebnisbtn));
    // From "{A;C} * 3 " the three presses take the constant, the operator and the whole group,
    // after which several curves can be selected again.
    keys({"Clr", "Clr", "Clr"});
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_TRUE(v().multiSelect);
    EXPECT_EQ(s().GroupMemberCount, 0);
}

// Before an operator is set, a new selection replaces the old one; it is not a second operand.
// With one curve left the group state must be gone, so that functions are offered as for any
// single curve.
TEST_F(BuildingTest, ASelectionReducedToOneCurveIsAnOrdinaryOperand)
{
    press("{A;B}");
    press("C");   // the curve C alone, before an operator
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().formula, "C ");
    EXPECT_EQ(s().OperandCount, 1);
    EXPECT_EQ(s().curve(1), 3);
    EXPECT_EQ(s().GroupMemberCount, 0);
    EXPECT_TRUE(on(C::mwbtn));
    // A new selection of several curves before the operator starts the group again.
    press("CA");
    press("{A;B}");
    press("{A;B;C}");
    EXPECT_EQ(v().formula, "{A;B;C} ");
    // The larger selection takes the place of {A;B}, so its members are counted afresh and not
    // added to the earlier two.
    EXPECT_EQ(s().GroupMemberCount, 3);
}

// Escape must bring back the buttons that fit the operand before the entry, without touching the
// formula. The second part covers the value-related mode, which had switched the curve list on.
TEST_F(BuildingTest, EscapeLeavesAnEntryForTheOperand)
{
    keys({"A", "+", "B"});
    m.prozentwertbtnClick(ValueButton::Percent);
    m.werteingabeeditEscape();
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().hint, "");
    EXPECT_TRUE(on(C::mwbtn));
    EXPECT_TRUE(on(C::plusbtn));
    EXPECT_TRUE(on(C::vorzeichenbtn));
    EXPECT_TRUE(on(C::ergebnisbtn));
    EXPECT_FALSE(on(C::klammeraufbtn));
    m.prozentwertbtnClick(ValueButton::ValueRelated);
    m.werteingabeeditEscape();
    EXPECT_FALSE(on(C::kurvenliste)) << "no reference is chosen any more";
    EXPECT_EQ(v().formula, "A + B ");
}

TEST_F(BuildingTest, HelpFollowsTheModeWord)
{
    // Keeps the topic number of each help request, so that the order of the requests can be
    // compared as a whole.
    struct Recorder : ddc::HelpSeam {
        std::vector<int> topics;
        void request(const ddc::HelpRequest& r) override { topics.push_back(r.context); }
    } rec;
    // The recorder is a local object, so the previous receiver has to be put back before the
    // function ends; otherwise the help calls of later tests would go to a destroyed object.
    ddc::HelpSeam* before = ddc::setHelp(&rec);
    m.FormKeyDown_F1();
    keys({"A"});
    m.prozentwertbtnClick(ValueButton::Percent);
    m.FormKeyDown_F1();
    m.werteingabeeditEscape();
    m.konstbtnClick();
    m.FormKeyDown_F1();
    ddc::setHelp(before);
    // An open percentage entry gives 903. The last request comes with A directly before the
    // constant button and gives 19, as with no entry open.
    EXPECT_EQ(rec.topics, (std::vector<int>{19, 903, 19}));
    EXPECT_EQ(helpContextOfMode("load"), 906);
    EXPECT_EQ(helpContextOfMode("save"), 905);
    EXPECT_EQ(helpContextOfMode("delete"), 907);
    EXPECT_EQ(helpContextOfMode("bild"), 908);
    EXPECT_EQ(helpContextOfMode("posinscr"), 903);
    EXPECT_EQ(helpContextOfMode("kurv_gruppenop"), 19);
}

// An activation with the same slot leaves the formula alone, while one with another slot starts
// anew with the curves of that slot. The second half reaches the same change from the editor,
// through its list of pictures.
TEST_F(BuildingTest, ActivationFollowsTheCurveWindow)
{
    EXPECT_EQ(v().caption, "Formeleditor für Dateilänge von 8 Werten");
    EXPECT_FALSE(on(C::NchstesBild1)) << "one picture open";
    keys({"A", "+"});
    m.FormActivate();
    EXPECT_EQ(v().formula, "A + ") << "the same slot keeps the formula";
    fillSlot(store, 2, {"P", "Q"}, {});
    store.OpenWindowCount = 2;
    store.CurrentSlot = 2;
    m.FormActivate();
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(s().OperandCount, 0);
    EXPECT_EQ(s().FormulaTargetSlot, 2);
    EXPECT_EQ(v().list, (QStringList{"P", "Q"}));
    EXPECT_EQ(store.slot(2).ChooserNames[1], "Q");
    EXPECT_TRUE(on(C::NchstesBild1));

    // "Anderes Bild" lists the pictures; Execute switches to the chosen one.
    m.NchstesBild1Click();
    EXPECT_EQ(s().FormulaMode, "bild");
    EXPECT_EQ(v().list, (QStringList{"BILD.B1", "BILD.B2"}));
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_FALSE(on(C::konstbtn));
    // Execute is enabled as soon as the pictures are listed, so it has to cope with a press before
    // an entry is chosen: it stays in the mode.
    m.execbtnClick();
    EXPECT_EQ(s().FormulaMode, "bild") << "no entry chosen: nothing happens";
    m.kurvenlisteClick(0);
    EXPECT_EQ(v().formula, "BILD.B1");
    m.execbtnClick();
    // Entry 0 of the picture list leads to slot 1; the curves of that picture are back in the list
    // and the formula is empty.
    EXPECT_EQ(s().FormulaTargetSlot, 1);
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(v().formula, "");
}

// The activation fills the list again, yet the offered ERG1 must survive it, because the chosen
// result refers to that entry.
TEST_F(BuildingTest, ANewCurveResultKeepsItsEntryOverAnActivation)
{
    keys({"A", "+", "B", "="});
    m.kurvenlisteClick(line("ERG1"));
    // The user looks at the curve window and comes back before executing.
    m.FormActivate();
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C", "ERG1"}));
    m.execbtnClick();
    // Executing appends the result as curve 4, which has index 3 in the names.
    EXPECT_EQ(store.slot(1).CurveCount, 4);
    EXPECT_EQ(store.slot(1).CurveNames[3], "ERG1");
}

// Closing during an entry ends the entry, so the mode word does not linger in the state.
TEST_F(BuildingTest, CloseAndEnde)
{
    keys({"A"});
    m.prozentwertbtnClick(ValueButton::Percent);
    m.closebtnClick();
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_TRUE(host.called("close"));
    m.Ende1Click();
    // The last two calls show the order: the editor is closed before the program is ended.
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList{"close", "end"}));
    m.Reset1Click();
    EXPECT_EQ(host.calls.last(), "reset 1");
}

} // namespace
} // namespace qvxview::test
