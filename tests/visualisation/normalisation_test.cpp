// The normalisation dialog's rules: what it shows for a scale and zero line, what choosing an item
// does, OK with its checks and messages, and Cancel (zero-line rows 12, 161, 322, 483, 588).

#include "zeptor/visualisation/normalisation.h"

#include <gtest/gtest.h>

namespace zeptor {
namespace {

// Item 0 of the position list is "frei"; items 1 to 5 stand for these rows in this order, so 161
// is item 2 and 483 is item 4.
const std::array<int, 5> kLines{12, 161, 322, 483, 588};
using Focus = NormDialogModel::Focus;

// A value that matches a list item selects it; otherwise item 0 is taken and its edit shows the
// number itself. The magnification is 160 / Faktor: 7 gives 22.857, while 640 matches the item
// "0.25".
TEST(Normalisation, ActivationSelectsTheItemsOfTheScaleAndTheZeroLine)
{
    struct Case {
        std::int32_t Faktor, XAchse;
        int magnification, abscissa;
        const char* magText;
        const char* absText;
        // An edit is enabled just when its item is 0, and one enabled edit is enough for the full
        // height.
        bool magEnabled, absEnabled, fullHeight;
        // With both edits free the abscissa gets the focus, as in the row with 7 and 9.
        Focus focus;
    } cases[] = {
        {160, 322, 2, 3, "1.0", "mitte (322)", false, false, false, Focus::None},
        {53, 322, 0, 3, "3.019", "mitte (322)", true, false, true, Focus::Magnification},   // 160 / 53
        {640, 250, 1, 0, "0.25", "250", false, true, true, Focus::Abscissa},
        {320, 588, 0, 5, "0.500", "unten (580)", true, false, true, Focus::Magnification},  // 320 is no item
        {2, 12, 6, 1, "80.0", "oben (12)", false, false, false, Focus::None},
        {7, 9, 0, 0, "22.857", "9", true, true, true, Focus::Abscissa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Faktor);
        TimeAxis a;
        a.Faktor = c.Faktor;
        a.XAchse = c.XAchse;
        // The model works on this axis itself, so the axis has to outlive it.
        NormDialogModel m(a, kLines);
        m.activate();
        EXPECT_EQ(m.magnificationItem, c.magnification);
        EXPECT_EQ(m.abscissaItem, c.abscissa);
        EXPECT_EQ(m.magnificationText, c.magText);
        EXPECT_EQ(m.abscissaText, c.absText);
        EXPECT_EQ(m.magnificationEnabled, c.magEnabled);
        EXPECT_EQ(m.abscissaEnabled, c.absEnabled);
        EXPECT_EQ(m.fullHeight, c.fullHeight);
        EXPECT_EQ(m.focus, c.focus);
        EXPECT_EQ(m.achseunten, 588);
    }
}

TEST(Normalisation, ChoosingItemsFillsTheEditsAndCutsTheDialogWhenBothAreFixed)
{
    TimeAxis a;   // 160, 322: both fixed, the dialog cut
    NormDialogModel m(a, kLines);
    m.activate();
    ASSERT_FALSE(m.fullHeight);
    // Choosing "frei" fills in 410 rather than the axis's current 322.
    m.chooseAbscissa(0);
    EXPECT_EQ(m.abscissaText, "410");
    EXPECT_TRUE(m.abscissaEnabled);
    EXPECT_TRUE(m.fullHeight);
    EXPECT_EQ(m.focus, Focus::Abscissa);
    m.chooseMagnification(4);
    EXPECT_EQ(m.magnificationText, "16.0");
    EXPECT_FALSE(m.magnificationEnabled);
    EXPECT_TRUE(m.fullHeight);            // the abscissa is "frei"
    m.chooseAbscissa(2);
    EXPECT_EQ(m.abscissaText, "hoch (161)");
    EXPECT_FALSE(m.abscissaEnabled);
    EXPECT_FALSE(m.fullHeight);
    // The text comes from the axis, which still has 160: choosing "16.0" before did not touch it,
    // since the axis is not written until OK.
    m.chooseMagnification(0);
    EXPECT_EQ(m.magnificationText, "1.000");   // 160 / 160
    EXPECT_TRUE(m.magnificationEnabled);
    EXPECT_TRUE(m.fullHeight);
}

TEST(Normalisation, OkTakesTheScaleAndTheZeroLineOrSaysWhatIsWrong)
{
    struct Case {
        const char* what;
        int magnification;
        const char* magText;
        int abscissa;
        const char* absText;
        const char* refusal;   // nullptr: closes
        Focus focus;
        // A refusal can still change the axis: 9 and 589 are stored although they lie outside 10
        // to 588, whereas "1.5" is no whole number and leaves 322. A refused magnification leaves
        // Faktor at 160.
        std::int32_t Faktor, XAchse;   // afterwards
    } cases[] = {
        {"frei 3.0", 0, "3.0", 3, "", nullptr, Focus::None, 53, 322},
        {"80.0", 6, "", 3, "", nullptr, Focus::None, 2, 322},
        {"0.25", 1, "", 3, "", nullptr, Focus::None, 640, 322},
        {"frei 0.2", 0, "0.2", 3, "", "Ung\u00fcltiger Wert.", Focus::Magnification, 160, 322},
        {"frei 81", 0, "81", 3, "", "Ung\u00fcltiger Wert.", Focus::Magnification, 160, 322},
        {"frei no number", 0, "x1", 3, "", "Ung\u00fcltiger Wert.", Focus::Magnification, 160, 322},
        {"abscissa tief", 2, "", 4, "", nullptr, Focus::None, 160, 483},
        {"abscissa frei 100", 2, "", 0, "100", nullptr, Focus::None, 160, 100},
        {"abscissa 10", 2, "", 0, "10", nullptr, Focus::None, 160, 10},
        {"abscissa 588", 2, "", 0, "588", nullptr, Focus::None, 160, 588},
        {"abscissa 9", 2, "", 0, "9", "Ung\u00fcltiger Wert.", Focus::Abscissa, 160, 9},
        {"abscissa 589", 2, "", 0, "589", "Ung\u00fcltiger Wert.", Focus::Abscissa, 160, 589},
        {"abscissa no number", 2, "", 0, "1.5", "Ung\u00fcltiger Wert.", Focus::Abscissa, 160, 322},
        {"no magnification", -1, "", 3, "", "Vergr\u00f6\u00dferung ausw\u00e4hlen.", Focus::None, 160, 322},
        {"no abscissa", 2, "", -1, "", "Abszissenposition ausw\u00e4hlen.", Focus::None, 160, 322},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeAxis a;
        NormDialogModel m(a, kLines);
        m.activate();
        m.chooseMagnification(c.magnification);
        // Set directly as well, so that -1 stands as the selection whatever the call above does
        // with it.
        m.magnificationItem = c.magnification;
        // Typed text has to come after the choice, because choosing an item overwrites the edit.
        // "3.0" then gives 160 / 3 = 53.33, stored as 53.
        if (c.magnification == 0)
            m.magnificationText = c.magText;
        m.chooseAbscissa(c.abscissa);
        m.abscissaItem = c.abscissa;
        if (c.abscissa == 0)
            m.abscissaText = c.absText;
        const std::optional<NormDialogModel::Refusal> r = m.ok();
        if (c.refusal) {
            // Stops the test before an empty result would be dereferenced below.
            ASSERT_TRUE(r);
            EXPECT_EQ(r->text, c.refusal);
            EXPECT_EQ(r->focus, c.focus);
        } else {
            // The message is built only when the expectation fails, so an empty r is not
            // dereferenced.
            EXPECT_FALSE(r) << r->text.toStdString();
        }
        EXPECT_EQ(a.Faktor, c.Faktor);
        EXPECT_EQ(a.XAchse, c.XAchse);
    }
}

TEST(Normalisation, CancelAfterARefusedOkRestoresBothValues)
{
    TimeAxis a;
    NormDialogModel m(a, kLines);
    m.activate();
    m.chooseMagnification(0);
    m.magnificationText = "3.0";
    m.chooseAbscissa(0);
    m.abscissaText = "9";
    // A returned value means refused: 9 is below the first allowed row, 10. The magnification has
    // been taken by then, because it comes before the abscissa.
    ASSERT_TRUE(m.ok());
    // What OK took before the refusal stays while the dialog is open.
    EXPECT_EQ(a.Faktor, 53);
    EXPECT_EQ(a.XAchse, 9);
    m.cancel();
    EXPECT_EQ(a.Faktor, 160);
    EXPECT_EQ(a.XAchse, 322);
}

} // namespace
} // namespace zeptor
