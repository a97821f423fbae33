// The magnification dialog's model: the form it opens in, its clicks, the close query with its
// texts, the scale written on OK and put back on every other way out.
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/magnification.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using Field = MagnificationDialogModel::Field;

namespace {

// memory is a fixture member, so what one dialog stores there is still present for the next dialog
// in the same test. slot is bound by its initialiser to store.slot(1) and therefore has to be
// declared after store.
struct MagnificationFixture : ::testing::Test {
    ScriptedDialogs dlg;
    CurveStore store;
    MagnificationMemory memory;
    PictureSlot& slot = store.slot(1);

    // A dialog opened in mode "xachse" on a slot scaled with `divisor` and `abscissa`, the list
    // positions as the load derives them.
    MagnificationDialogModel open(int divisor, int abscissa)
    {
        slot.ValueDivisor = divisor;
        slot.AbscissaPosition = abscissa;
        // The form takes its selected list items from DivisorIndex and AbscissaIndex, not from the
        // two values, so the positions must be derived before FormActivate. Without this call the
        // lists would open on whatever an earlier dialog left behind.
        store.DeriveAxisIndices();
        slot.GraphMode = kGraphModeXAxis;
        MagnificationDialogModel m(store, memory);
        m.FormActivate();
        return m;
    }
};

} // namespace

TEST(Magnification, DivisorFromTheNumberAsTyped)
{
    // The divisor is 160 over the magnification: 160 / 0.32 is 500, and 160 / 0.3 = 533.33 gives
    // 533. The L suffix matters because 0.01 or 0.1 has no exact binary form and would otherwise
    // be rounded to double first.
    const struct { long double m; int divisor; } cases[] = {
        {0.01L, 16000}, {0.1L, 1600}, {0.32L, 500}, {1.6L, 100}, {0.3L, 533},
        {0.25L, 640}, {1.0L, 160}, {4.0L, 40}, {8.0L, 20}, {16.0L, 10}, {32.0L, 5}, {80.0L, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(divisorOfMagnification(c.m), c.divisor) << static_cast<double>(c.m);
}

TEST_F(MagnificationFixture, OpensOnTheListItemOfItsDivisor)
{
    MagnificationDialogModel m = open(40, 245);
    EXPECT_EQ(m.caption, "Normierung");
    EXPECT_EQ(m.helpContext, 701);
    EXPECT_EQ(m.group1Index, 3);
    EXPECT_EQ(m.group1Items[3], "4.0");
    EXPECT_EQ(m.group2Index, 3);
    EXPECT_EQ(m.group2Items[3], "mitte (245)");
    EXPECT_FALSE(m.edit1Enabled);
    EXPECT_FALSE(m.edit2Enabled);
    EXPECT_EQ(m.height, 300); // neither group on "frei": the fields are out of sight
    EXPECT_EQ(m.width, 432);
    // Opening records the scale in the memory before anything can be changed. These are the values
    // that cancel() has to bring back.
    EXPECT_EQ(memory.SavedDivisor, 40);
    EXPECT_EQ(memory.SavedAbscissa, 245);
    EXPECT_TRUE(m.FormCloseQuery(true));
    // OK without a change writes the same scale again, so confirming an untouched dialog must
    // neither shift a value nor show a message.
    EXPECT_EQ(slot.ValueDivisor, 40);
    EXPECT_EQ(slot.AbscissaPosition, 245);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(MagnificationFixture, AnOddDivisorOpensOnFreeAndComesBackUnchanged)
{
    // 160 / 7 = 22.857142 is shown with three decimals, and 160 / 22.857 = 7.00004 must come back
    // as 7. The same holds for 3, where 160 / 53.333 is slightly more than 3.
    const struct { int divisor; const char* text; } cases[] = {{7, "22.857"}, {3, "53.333"}, {16000, "0.010"}};
    for (const auto& c : cases) {
        MagnificationDialogModel m = open(c.divisor, 245);
        EXPECT_EQ(m.group1Index, 0) << c.divisor;
        EXPECT_EQ(m.edit1Text, c.text);
        EXPECT_TRUE(m.edit1Enabled);
        EXPECT_EQ(m.height, 350);
        EXPECT_EQ(m.focus, Field::Edit1);
        ASSERT_TRUE(m.FormCloseQuery(true)) << dlg.texts().join("|").toStdString();
        EXPECT_EQ(slot.ValueDivisor, c.divisor);
        m.FormClose();
        // FormClose writes the chosen list position back to the slot, and 0 stands for "frei".
        EXPECT_EQ(slot.DivisorIndex, 0);
    }
}

TEST_F(MagnificationFixture, ADamagedDivisorOpensOnFreeWithAnEmptyField)
{
    // Neither value yields a magnification: 0 cannot be divided by, and -5 would give a negative
    // one. The field stays empty until the user types, and 16 then gives 160 / 16 = 10.
    for (const int divisor : {0, -5}) {
        MagnificationDialogModel m = open(divisor, 145);
        EXPECT_EQ(m.group1Index, 0);
        EXPECT_TRUE(m.edit1Text.isEmpty());
        EXPECT_EQ(m.focus, Field::Edit1);
        m.edit1Text = QStringLiteral("16");
        EXPECT_TRUE(m.FormCloseQuery(true));
        EXPECT_EQ(slot.ValueDivisor, 10);
        EXPECT_EQ(slot.AbscissaPosition, 145);
    }
}

TEST_F(MagnificationFixture, ClicksShowAndHideTheFields)
{
    MagnificationDialogModel m = open(10, 145);
    ASSERT_EQ(m.height, 300);
    m.RadioGroup1Click(0);
    EXPECT_EQ(m.edit1Text, "16.000"); // 160 / 10, taken at the opening
    EXPECT_EQ(m.height, 350);
    EXPECT_EQ(m.focus, Field::Edit1);
    m.RadioGroup2Click(0);
    // The free row starts at 445 although the slot stands on 145, unlike the free magnification,
    // which follows the slot's divisor.
    EXPECT_EQ(m.edit2Text, "445");
    EXPECT_TRUE(m.edit2Enabled);
    EXPECT_EQ(m.focus, Field::Edit2);
    m.RadioGroup1Click(6);
    // Choosing a list item copies its text into the field and disables it, so the field shows the
    // choice but cannot be edited.
    EXPECT_EQ(m.edit1Text, "32.0");
    EXPECT_FALSE(m.edit1Enabled);
    EXPECT_EQ(m.height, 350); // the abscissa field is still in use
    m.RadioGroup2Click(1);
    EXPECT_EQ(m.edit2Text, "oben(45)");
    EXPECT_EQ(m.height, 300);
    ASSERT_TRUE(m.FormCloseQuery(true));
    EXPECT_EQ(slot.ValueDivisor, 5);
    EXPECT_EQ(slot.AbscissaPosition, 45);
    m.FormClose();
    EXPECT_EQ(slot.DivisorIndex, 6);
    EXPECT_EQ(slot.AbscissaIndex, 1);
}

TEST_F(MagnificationFixture, ValuesOutsideTheirRangeKeepTheDialogOpen)
{
    const struct { const char* magnification; const char* row; Field field; bool accepted; int divisor; int abscissa; } cases[] = {
        {"abc", "245", Field::Edit1, false, 0, 0},
        {"1,5", "245", Field::Edit1, false, 0, 0},
        {"", "245", Field::Edit1, false, 0, 0},
        {"80.5", "245", Field::Edit1, false, 0, 0},
        {"0.009", "245", Field::Edit1, false, 0, 0},
        {"2", "44", Field::Edit2, false, 80, 0},
        {"2", "446", Field::Edit2, false, 80, 0},
        {"2", "x", Field::Edit2, false, 80, 0},
        {"0.01", "45", Field::None, true, 16000, 45},
        {"80", "445", Field::None, true, 2, 445},
        {" 1.6 ", "$F5", Field::None, true, 100, 245},
    };
    // Accepted magnifications run from 0.01 to 80 and rows from 45 to 445, both ends included. A
    // decimal comma is refused, blanks around the number are tolerated, and "$F5" is read as
    // hexadecimal: 15 * 16 + 5 = 245.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.magnification) + " / " + c.row);
        dlg.clear();
        // Neither 7 nor 300 belongs to a list item, so both groups open on "frei" and both texts
        // are evaluated on OK.
        MagnificationDialogModel m = open(7, 300);
        ASSERT_EQ(m.group2Index, 0);
        // Opening has already set a focus. It is cleared so that the check below sees only what
        // the close query sets.
        m.focus = Field::None;
        m.edit1Text = QString::fromUtf8(c.magnification);
        m.edit2Text = QString::fromUtf8(c.row);
        EXPECT_EQ(m.FormCloseQuery(true), c.accepted);
        EXPECT_EQ(m.focus, c.field);
        if (c.accepted) {
            EXPECT_TRUE(dlg.messages.empty());
            EXPECT_EQ(slot.ValueDivisor, c.divisor);
            EXPECT_EQ(slot.AbscissaPosition, c.abscissa);
            continue;
        }
        EXPECT_EQ(dlg.texts(), QStringList{"Ungültiger Wert."});
        ASSERT_EQ(dlg.messages.size(), 1u);
        EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);
        // A refused row leaves the magnification already taken; every way out but OK puts the
        // scale of the opening back.
        EXPECT_EQ(slot.ValueDivisor, c.divisor ? c.divisor : 7);
        m.cancel();
        EXPECT_EQ(slot.ValueDivisor, 7);
        EXPECT_EQ(slot.AbscissaPosition, 300);
    }
}

TEST_F(MagnificationFixture, NothingSelectedAsksForAChoice)
{
    // The reset positions -1 select nothing.
    slot.GraphMode = kGraphModeXAxis;
    slot.DivisorIndex = -1;
    slot.AbscissaIndex = -1;
    MagnificationDialogModel m(store, memory);
    m.FormActivate();
    EXPECT_EQ(m.group1Index, -1);
    // The magnification is asked for first and the query stops there, so two missing choices give
    // one message, not two.
    EXPECT_FALSE(m.FormCloseQuery(true));
    EXPECT_EQ(dlg.texts(), QStringList{"Vergrößerung auswählen."});
    m.RadioGroup1Click(2);
    dlg.clear();
    EXPECT_FALSE(m.FormCloseQuery(true));
    EXPECT_EQ(dlg.texts(), QStringList{"Abszissenposition auswählen."});
    EXPECT_EQ(slot.ValueDivisor, 160);
    // Cancel needs no choice.
    EXPECT_TRUE(m.FormCloseQuery(false));
}

TEST_F(MagnificationFixture, TheFreeMagnificationIsKeptForTheNextUse)
{
    MagnificationDialogModel m = open(40, 245);
    m.RadioGroup1Click(0);
    m.edit1Text = QStringLiteral("0.32");
    ASSERT_TRUE(m.FormCloseQuery(true));
    m.FormClose();
    EXPECT_EQ(slot.ValueDivisor, 500);
    // The next dialog opens on "frei" and shows 160 / 500.
    slot.GraphMode = kGraphModeXAxis;
    // DeriveAxisIndices is not called here: FormClose left DivisorIndex on 0, and that alone opens
    // this dialog on "frei".
    MagnificationDialogModel next(store, memory);
    next.FormActivate();
    EXPECT_EQ(next.group1Index, 0);
    EXPECT_EQ(next.edit1Text, "0.320");
    ASSERT_TRUE(next.FormCloseQuery(true));
    // A divisor with no magnification of its own (damaged) leaves the kept one for "frei".
    slot.ValueDivisor = 0;
    MagnificationDialogModel third(store, memory);
    third.FormActivate();
    EXPECT_TRUE(third.edit1Text.isEmpty());
    // The field opened empty on "frei", so the selection leaves it and returns. The second click
    // fills in the magnification kept in memory.
    third.RadioGroup1Click(4);
    third.RadioGroup1Click(0);
    EXPECT_EQ(third.edit1Text, "0.320");
}

TEST_F(MagnificationFixture, TheCompressForm)
{
    slot.GraphMode = kGraphModeCompress;
    slot.ValueDivisor = 40;
    // A leftover choice of 5 must not survive the opening: the form starts on its first item, and
    // item i stands for factor i + 2.
    store.CompressChoice = 5;
    MagnificationDialogModel m(store, memory);
    m.FormActivate();
    EXPECT_EQ(m.caption, "Kurven komprimieren");
    EXPECT_EQ(m.helpContext, 17);
    EXPECT_EQ(m.group1Items, (QStringList{"Faktor 2", "Faktor 3", "Faktor 4", "Faktor 5"}));
    EXPECT_EQ(m.group1Index, 0);
    EXPECT_EQ(store.CompressChoice, 2);
    EXPECT_FALSE(m.group2Visible);
    EXPECT_FALSE(m.label3Visible);
    EXPECT_EQ(m.label2, "Compressfaktor");
    EXPECT_EQ(m.width, 272);
    EXPECT_EQ(m.height, 280);
    EXPECT_EQ(m.buttonsLeft, 164);
    m.RadioGroup1Click(0); // no free field in this form
    EXPECT_TRUE(m.edit1Text.isEmpty());
    m.RadioGroup1Click(2); // "Faktor 4"
    EXPECT_TRUE(m.FormCloseQuery(true));
    EXPECT_EQ(store.CompressChoice, 4);
    // The scale is none of its business.
    m.cancel();
    m.FormClose();
    EXPECT_EQ(slot.ValueDivisor, 40);
    // DivisorIndex was never derived in this test and is still -1, which shows that FormClose
    // writes no list position in this form.
    EXPECT_EQ(slot.DivisorIndex, -1);
}
