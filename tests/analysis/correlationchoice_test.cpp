// The correlation dialog's three steps as the user goes through them: the prompts, the formula
// line, the descriptions, the target picked or typed, the 16-curve guard and the close query.
#include "qvxview/analysis/correlationchoice.h"

#include <gtest/gtest.h>

using namespace qvxview;

namespace {

// Rows passed to clickEntry count from 0, while first(), second() and targetPosition() count from
// 1 and use 0 for none. TEMPERAT is the one name longer than five letters, so only it shows the
// difference between the full name in the formula line and the shortened target name.
const QStringList kNames = {"TEMP", "DRUCK", "TEMPERAT", "STELL"};

CorrelationChoiceModel opened(const QStringList& names = kNames)
{
    CorrelationChoiceModel m;
    m.activate(names, kOperationKindCorrelation);
    return m;
}

// An empty optional means the key brought up no message. With sixteen curves loaded typeCharacter
// returns a text instead, so this helper suits shorter lists only.
void type(CorrelationChoiceModel& m, const QString& text)
{
    for (QChar c : text)
        EXPECT_FALSE(m.typeCharacter(c).has_value());
}

// Row r holds K(r+1), so a click on row 4 picks K5 and the last row, 15, gives position 16.
QStringList sixteen()
{
    QStringList names;
    for (int i = 1; i <= 16; ++i)
        names << QStringLiteral("K%1").arg(i);
    return names;
}

} // namespace

TEST(CorrelationChoiceTest, CrossCorrelationStepByStep)
{
    CorrelationChoiceModel m = opened();
    EXPECT_EQ(m.listEntries(), kNames);
    EXPECT_EQ(m.prompt(), "Kurven korrelieren : Kurve 1");
    EXPECT_EQ(m.formulaLine(), "");
    EXPECT_EQ(m.selectedRow(), -1);
    EXPECT_FALSE(m.lineReadOnly());
    // With true the query passes only once a target is named; with false it passes without one, as
    // checked after the second curve.
    EXPECT_FALSE(m.canClose(true));

    m.clickEntry(0);
    EXPECT_EQ(m.step(), 1);
    EXPECT_EQ(m.prompt(), "Kurven korrelieren : Kurve 2");
    EXPECT_EQ(m.formulaLine(), "TEMP mit ");
    EXPECT_EQ(m.first(), 1);
    EXPECT_FALSE(m.lineWantsFocus());

    m.clickEntry(1);
    EXPECT_EQ(m.step(), 2);
    EXPECT_EQ(m.prompt(), "Kurven korrelieren : Zielkurve");
    EXPECT_EQ(m.formulaLine(), "TEMP mit DRUCK = ");
    EXPECT_EQ(m.second(), 2);
    // The focus moves to the line only at the target step, the first one at which typed letters
    // count.
    EXPECT_TRUE(m.lineWantsFocus());
    EXPECT_FALSE(m.canClose(true));
    EXPECT_TRUE(m.canClose(false));

    // An existing curve as the target: the first 5 characters of its name.
    m.clickEntry(2);
    EXPECT_EQ(m.step(), 2);
    EXPECT_EQ(m.prompt(), "Kreuzkorrelation von TEMP mit DRUCK");
    EXPECT_EQ(m.formulaLine(), "TEMP mit DRUCK = TEMPERAT");
    EXPECT_EQ(m.targetPosition(), 3);
    EXPECT_EQ(m.targetName(), "TEMPE");
    EXPECT_EQ(m.selectedRow(), 2);
    EXPECT_TRUE(m.canClose(true));

    // A further click replaces the target.
    m.clickEntry(3);
    EXPECT_EQ(m.formulaLine(), "TEMP mit DRUCK = STELL");
    EXPECT_EQ(m.targetPosition(), 4);
    EXPECT_EQ(m.targetName(), "STELL");
    EXPECT_EQ(m.first(), 1);
    EXPECT_EQ(m.second(), 2);
}

TEST(CorrelationChoiceTest, TheSameCurveTwiceIsAnAutocorrelation)
{
    CorrelationChoiceModel m = opened();
    m.clickEntry(1);
    // The second click on the same row must count as the second curve, not as taking back the
    // first.
    m.clickEntry(1);
    EXPECT_EQ(m.formulaLine(), "DRUCK mit DRUCK = ");
    type(m, "ak");
    EXPECT_EQ(m.prompt(), "Autokorrelation von DRUCK");
    EXPECT_EQ(m.formulaLine(), "DRUCK mit DRUCK = AK");
    EXPECT_EQ(m.targetName(), "AK");
    // Position 0 together with a name stands for a new curve; a picked list entry has a position
    // from 1 on.
    EXPECT_EQ(m.targetPosition(), 0);
}

TEST(CorrelationChoiceTest, TypingReplacesAPickedTargetWithANewCurve)
{
    CorrelationChoiceModel m = opened();
    m.clickEntry(0);
    m.clickEntry(1);
    m.clickEntry(3);
    ASSERT_EQ(m.targetPosition(), 4);
    // The first letter after a pick drops the whole picked name, giving K and not STELLK. The next
    // letter is appended as usual, giving KK.
    type(m, "k");
    EXPECT_EQ(m.formulaLine(), "TEMP mit DRUCK = K");
    EXPECT_EQ(m.targetPosition(), 0);
    EXPECT_EQ(m.targetName(), "K");
    EXPECT_EQ(m.prompt(), "Kreuzkorrelation von TEMP mit DRUCK");
    type(m, "k");
    EXPECT_EQ(m.targetName(), "KK");
    EXPECT_TRUE(m.canClose(true));
    // And a click after typing takes the list entry again.
    m.clickEntry(0);
    EXPECT_EQ(m.formulaLine(), "TEMP mit DRUCK = TEMP");
    EXPECT_EQ(m.targetPosition(), 1);
    EXPECT_EQ(m.targetName(), "TEMP");
}

TEST(CorrelationChoiceTest, ATypedNameKeepsItsFirstFiveLettersInUpperCase)
{
    CorrelationChoiceModel m = opened();
    m.clickEntry(0);
    m.clickEntry(2);
    // All nine letters stay in the line and only the name is cut to five, so backspace works on
    // the longer text: 9 - 5 = 4 letters leave KREU in both.
    type(m, "kreuzkorr");
    EXPECT_EQ(m.targetName(), "KREUZ");
    EXPECT_EQ(m.formulaLine(), "TEMP mit TEMPERAT = KREUZKORR");
    // Backspace takes the last typed letter back; the name follows the line.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(m.typeCharacter(QChar(8)).has_value());
    EXPECT_EQ(m.formulaLine(), "TEMP mit TEMPERAT = KREU");
    EXPECT_EQ(m.targetName(), "KREU");
    // Six backspaces meet only four letters; the two surplus ones must not eat into the fixed part
    // "TEMP mit TEMPERAT = ".
    for (int i = 0; i < 6; ++i)
        m.typeCharacter(QChar(8));
    EXPECT_EQ(m.formulaLine(), "TEMP mit TEMPERAT = ");
    EXPECT_EQ(m.targetName(), "");
    EXPECT_FALSE(m.canClose(true));
    // Other control characters are no letters of a name.
    m.typeCharacter(QChar(9));
    m.typeCharacter(QChar(13));
    EXPECT_EQ(m.targetName(), "");
    // The upper case has to work beyond ASCII, since curve names may hold umlauts.
    type(m, "ä");
    EXPECT_EQ(m.targetName(), "Ä");
}

TEST(CorrelationChoiceTest, TypingBeforeBothCurvesAreChosenIsIgnored)
{
    CorrelationChoiceModel m = opened();
    type(m, "x");
    EXPECT_EQ(m.formulaLine(), "");
    EXPECT_EQ(m.targetName(), "");
    EXPECT_EQ(m.prompt(), "Kurven korrelieren : Kurve 1");
    m.clickEntry(0);
    // The letter is dropped without a message and must not count as the choice of the second
    // curve, so the step stays 1.
    type(m, "x");
    EXPECT_EQ(m.formulaLine(), "TEMP mit ");
    EXPECT_EQ(m.targetName(), "");
    EXPECT_EQ(m.step(), 1);
    EXPECT_FALSE(m.canClose(true));
}

TEST(CorrelationChoiceTest, SixteenCurvesLeaveOnlyAnExistingTarget)
{
    CorrelationChoiceModel m = opened(sixteen());
    EXPECT_TRUE(m.lineReadOnly());
    // Typing says so at every step and changes nothing.
    EXPECT_EQ(m.typeCharacter('a'), kCorrelationFullText);
    EXPECT_EQ(kCorrelationFullText, "Es sind bereits 16 Kurven geladen.");
    m.clickEntry(4);
    m.clickEntry(6);
    EXPECT_EQ(m.typeCharacter('a'), kCorrelationFullText);
    EXPECT_EQ(m.formulaLine(), "K5 mit K7 = ");
    EXPECT_EQ(m.targetName(), "");
    EXPECT_FALSE(m.canClose(true));
    m.clickEntry(15);
    EXPECT_EQ(m.targetPosition(), 16);
    EXPECT_EQ(m.targetName(), "K16");
    // The refusal has to leave the picked target alone; with fewer curves the same key would
    // replace it and set the position to 0.
    EXPECT_EQ(m.typeCharacter('a'), kCorrelationFullText);
    EXPECT_EQ(m.targetPosition(), 16);
    EXPECT_TRUE(m.canClose(true));
    // Fifteen curves leave room for one more.
    CorrelationChoiceModel roomy = opened(sixteen().mid(0, 15));
    EXPECT_FALSE(roomy.lineReadOnly());
    roomy.clickEntry(0);
    roomy.clickEntry(1);
    EXPECT_FALSE(roomy.typeCharacter('n').has_value());
    EXPECT_EQ(roomy.targetName(), "N");
}

TEST(CorrelationChoiceTest, KorrekturStartsAgainAndClosingEmptiesTheList)
{
    CorrelationChoiceModel m = opened();
    m.clickEntry(0);
    m.clickEntry(1);
    type(m, "kk");
    // The reset clears the choices but keeps the list, which is why the click on row 3 below still
    // finds STELL.
    m.reset();
    EXPECT_EQ(m.step(), 0);
    EXPECT_EQ(m.first(), 0);
    EXPECT_EQ(m.second(), 0);
    EXPECT_EQ(m.targetPosition(), 0);
    EXPECT_EQ(m.targetName(), "");
    EXPECT_EQ(m.formulaLine(), "");
    EXPECT_EQ(m.selectedRow(), -1);
    EXPECT_EQ(m.prompt(), "Kurven korrelieren : Kurve 1");
    EXPECT_FALSE(m.canClose(true));
    m.clickEntry(3);
    EXPECT_EQ(m.formulaLine(), "STELL mit ");
    // Closing empties the list but not the step: the 1 checked at the end stems from the click on
    // STELL, and the click on row 0 of the empty list must not raise it to 2.
    m.close();
    EXPECT_TRUE(m.listEntries().isEmpty());
    // A row beyond the list is no click.
    m.clickEntry(0);
    EXPECT_EQ(m.step(), 1);
}
