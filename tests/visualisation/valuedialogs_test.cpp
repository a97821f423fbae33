// The rules of the value dialogs on a translated program (symbols A, B, C): the variable choice of
// all rows with its checks, the variable of one curve, the data-block word in three forms, the
// choice of the value to set and the limit display's texts.

#include "visu_fixture.h"

#include "zeptor/visualisation/valuedialogs.h"

namespace zeptor::test {
namespace {

// Exercises the models behind the value dialogs through the shared state g. A fixture test opens
// the small program, fills g, builds a model from g and the translated program, changes the
// model's rows or text as a user would, and lets apply write back into g. The time course and the
// bar view have separate arrays in g, so several tests also check that the other view's array
// stays untouched. The data-block word and the limit texts need no program and are tested as plain
// functions.
const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 PSUM;C;0 ENDE;0.1\nSTOP\n";

struct Dialogs : VisuFixture {
    // Puts g into a known state for view 0 (time course) or 1 (bar view). Call it before building
    // a SetVarModel, which takes its view and its rows from g at construction.
    void start(std::uint8_t view)
    {
        open(kProgram);
        g.AusgModus = view;
        for (std::size_t i = 0; i < 16; ++i) {
            g.Zuweis_Z[i] = g.Zuweis_B[i] = "----";
            g.Normierung[i] = g.NormierungZ[i] = 1.0;
            g.DarstellungZ[i] = 1;
            g.Bemerkung[i].clear();
        }
        g.Zuweis_Z[3] = "B";
        g.Zuweis_B[3] = "B";
        // Row 6 gets a different factor per view, 7 for the bars and 3 for the curves, so a model
        // that reads or writes the wrong array is noticed.
        g.Normierung[5] = 7.0;
        g.Bemerkung[5] = "Druck";
        g.NormierungZ[5] = 3.0;
    }
};

TEST_F(Dialogs, TheVariableListAndTheArrowFillTheRowsFromTheCurrentOne)
{
    start(0);
    SetVarModel m(g, tr.program());
    EXPECT_FALSE(m.barView);
    EXPECT_EQ(m.headers(), (QStringList{"Variable", "Normg.", "Darstellung 1 / 0"}));
    EXPECT_EQ(m.list, (QStringList{"----", "A", "B", "C"}));
    EXPECT_EQ(m.rows[3].name, "B");
    EXPECT_EQ(m.rows[5].factor, "3");
    EXPECT_EQ(m.rows[5].extra, "1");
    // ">" with A and C selected: C first, from row 1 on; the current row one further.
    m.addSelected({1, 3});
    EXPECT_EQ(m.rows[0].name, "C");
    // The higher list index goes first whatever the order passed in: {1, 3} gives C then A, and
    // {2, 1} below gives B then A.
    EXPECT_EQ(m.rows[1].name, "A");
    // One step on although two rows were filled, so another ">" would start at row 2 and overwrite
    // the A.
    EXPECT_EQ(m.AktRow, 2);
    m.AktRow = 16;
    m.addSelected({2, 1});
    EXPECT_EQ(m.rows[15].name, "B");   // what does not fit below row 16 is left out
    EXPECT_EQ(m.AktRow, 16);
    // A drop writes the row and takes the item out of the list, but never "----".
    EXPECT_TRUE(m.drop(2, 5));
    // Rows count from 1 in drop and AktRow but from 0 in rows: list index 2 is B, and row 5 is
    // rows[4].
    EXPECT_EQ(m.rows[4].name, "B");
    EXPECT_EQ(m.list, (QStringList{"----", "A", "C"}));
    // Index 0 is "----", so this drop empties row 6 and the list keeps its three entries.
    EXPECT_TRUE(m.drop(0, 6));
    EXPECT_EQ(m.rows[5].name, "----");
    EXPECT_EQ(m.list.size(), 3);
    EXPECT_FALSE(m.drop(1, 17));

    // The view is changed before a second model is built, since barView and the third heading come
    // from the state at construction.
    g.AusgModus = 1;
    const SetVarModel bars(g, tr.program());
    EXPECT_TRUE(bars.barView);
    EXPECT_EQ(bars.headers()[2], "Bemerkung");
}

TEST_F(Dialogs, OkInTheTimeCourseTakesNamesOfTheProgramFactorsAndFlags)
{
    start(0);
    SetVarModel m(g, tr.program());
    m.rows[0] = {"A", "2.5", "5"};      // a flag above 1 counts as 1
    m.rows[1] = {"a", "1", "0"};        // lower case: no name of the program, the row keeps "----"
    m.rows[3] = {"NIX", "1", "1"};      // unknown: the row keeps "B"
    m.rows[5] = {"----", "x", "y"};     // emptied: only its curve factor back to 1
    // apply returns an error text or nothing, so a false result means the rows were taken.
    ASSERT_FALSE(m.apply(g, tr.program()));
    EXPECT_EQ(g.Zuweis_Z[0], "A");
    EXPECT_DOUBLE_EQ(g.NormierungZ[0], 2.5);
    EXPECT_EQ(g.DarstellungZ[0], 1);
    EXPECT_EQ(g.Zuweis_Z[1], "----");
    // Just the name of row 2 was refused; its flag still goes from 1 to 0.
    EXPECT_EQ(g.DarstellungZ[1], 0);
    EXPECT_EQ(g.Zuweis_Z[3], "B");
    EXPECT_EQ(g.Zuweis_Z[5], "----");
    EXPECT_DOUBLE_EQ(g.NormierungZ[5], 1.0);
    // The bars' settings are not the time course's to reset.
    EXPECT_DOUBLE_EQ(g.Normierung[5], 7.0);
    EXPECT_EQ(g.Bemerkung[5], "Druck");
    EXPECT_EQ(g.Zuweis_B[0], "----");
}

TEST_F(Dialogs, OkInTheBarViewTakesFactorsAndRemarks)
{
    start(1);
    SetVarModel m(g, tr.program());
    ASSERT_TRUE(m.barView);
    EXPECT_EQ(m.rows[5].factor, "7");
    EXPECT_EQ(m.rows[5].extra, "Druck");
    m.rows[0] = {"C", "0.5", "Temperatur im Vorlaufkreis"};
    // Emptying a bar row resets both its factor and its remark, and the empty factor text is not
    // parsed as a number.
    m.rows[5] = {"----", "", ""};
    ASSERT_FALSE(m.apply(g, tr.program()));
    EXPECT_EQ(g.Zuweis_B[0], "C");
    EXPECT_DOUBLE_EQ(g.Normierung[0], 0.5);
    EXPECT_EQ(g.Bemerkung[0], "Temperatur im Vorlau");   // 20 characters
    EXPECT_EQ(g.Zuweis_B[5], "----");
    EXPECT_DOUBLE_EQ(g.Normierung[5], 1.0);
    EXPECT_EQ(g.Bemerkung[5], "");
    EXPECT_DOUBLE_EQ(g.NormierungZ[5], 3.0);
    EXPECT_EQ(g.Zuweis_Z[0], "----");
}

// Checking must be finished before the first write to g, because one faulty row has to leave the
// earlier good rows unwritten too.
TEST_F(Dialogs, ARowThatIsNoNumberRefusesTheWholeDialogAndChangesNothing)
{
    struct Case {
        std::uint8_t view;
        // Counted from 1 as in the message, hence the c.row - 1 when the row is filled.
        int row;
        SetVarModel::Row value;
        const char* message;
    } cases[] = {
        {0, 3, {"C", "zwei", "1"}, "Zeile 3, Spalte \"Normg.\": \"zwei\" ist keine g\u00fcltige Zahl."},
        {0, 16, {"C", "1", "x"}, "Zeile 16, Spalte \"Darstellung 1 / 0\": \"x\" ist keine ganze Zahl von 0 bis 255."},
        {0, 2, {"C", "1", "256"}, "Zeile 2, Spalte \"Darstellung 1 / 0\": \"256\" ist keine ganze Zahl von 0 bis 255."},
        {0, 2, {"C", "1", "-1"}, "Zeile 2, Spalte \"Darstellung 1 / 0\": \"-1\" ist keine ganze Zahl von 0 bis 255."},
        {1, 4, {"C", "1e99", "ok"}, "Zeile 4, Spalte \"Normg.\": \"1e99\" ist keine g\u00fcltige Zahl."},
        {1, 7, {"C", "", "ok"}, "Zeile 7, Spalte \"Normg.\": \"\" ist keine g\u00fcltige Zahl."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        start(c.view);
        // Copied after start, so the comparison is with exactly what the model was built from.
        const Pelk1glb before = g;
        SetVarModel m(g, tr.program());
        m.rows[0] = {"A", "9", "0"};   // a good row before the faulty one
        m.rows[static_cast<std::size_t>(c.row - 1)] = c.value;
        const std::optional<QString> error = m.apply(g, tr.program());
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.message);
        EXPECT_EQ(g.Zuweis_Z, before.Zuweis_Z);
        EXPECT_EQ(g.Zuweis_B, before.Zuweis_B);
        EXPECT_EQ(g.NormierungZ, before.NormierungZ);
        EXPECT_EQ(g.Normierung, before.Normierung);
        EXPECT_EQ(g.DarstellungZ, before.DarstellungZ);
    }
    // A "----" row is not checked: its columns are not taken.
    start(0);
    SetVarModel m(g, tr.program());
    m.rows[2] = {"----", "zwei", "x"};
    EXPECT_FALSE(m.apply(g, tr.program()));
}

// SetGraf loads the variable of a curve numbered from 1, so curve 4 shows Zuweis_Z[3]. Up is
// disabled at curve 1 and down at curve 8.
TEST_F(Dialogs, TheCurveVariableDialogStepsThroughCurvesOneToEight)
{
    start(0);
    SetVarZModel m(tr.program());
    EXPECT_EQ(m.items, (QStringList{"-", "----", "A", "B", "C"}));
    struct Case {
        int n;
        bool up, down;
    } cases[] = {{1, false, true}, {4, true, true}, {8, true, false}};
    for (const Case& c : cases) {
        m.SetGraf(c.n, g);
        EXPECT_EQ(m.upEnabled, c.up) << c.n;
        EXPECT_EQ(m.downEnabled, c.down) << c.n;
    }
    m.SetGraf(4, g);
    EXPECT_EQ(m.text, "B");
    // "-" is a choice of its own in the list, but it is stored as "----", the mark of an empty
    // curve.
    m.text = "-";
    // The result is true when the choice was stored, the reverse of SetVarModel::apply, whose
    // result is set when it refuses.
    EXPECT_TRUE(m.apply(g, tr.program()));
    EXPECT_EQ(g.Zuweis_Z[3], "----");
    m.text = "c";   // lower case: nothing
    EXPECT_FALSE(m.apply(g, tr.program()));
    EXPECT_EQ(g.Zuweis_Z[3], "----");
    // Down: the choice applied first, then curve 5 with its own variable.
    m.text = "C";
    m.step(+1, g, tr.program());
    EXPECT_EQ(g.Zuweis_Z[3], "C");
    EXPECT_EQ(m.FGrafNr, 5);
    EXPECT_EQ(m.text, "----");
    m.SetGraf(8, g);
    m.text = "A";
    m.step(+1, g, tr.program());   // disabled: nothing
    EXPECT_EQ(m.FGrafNr, 8);
    // A disabled step does not even apply the text: the A stays in the dialog and reaches curve 8
    // with the step up below.
    EXPECT_EQ(g.Zuweis_Z[7], "----");
    m.step(-1, g, tr.program());
    EXPECT_EQ(g.Zuweis_Z[7], "A");
    EXPECT_EQ(m.FGrafNr, 7);
}

// The word is the value times 1024 in 16 bits with sign: 1.5 gives 1536 or 06 00, and -1 gives
// -1024 or FC 00. Back again, FF FF is -1, and -1 / 1024 shows as -0.001.
TEST(LGSet, TheWordInItsThreeForms)
{
    struct Switch {
        LGFormat from;
        const char* text;
        LGFormat to;
        const char* shown;
    } switches[] = {
        {LGFormat::Real, "1.5", LGFormat::Hex, "06 00"},
        {LGFormat::Real, "1.5", LGFormat::Dual, "0000 0110 0000 0000"},
        {LGFormat::Real, "-1", LGFormat::Hex, "FC 00"},
        {LGFormat::Real, "0.0009", LGFormat::Hex, "00 01"},        // 0.9216 rounds to 1
        {LGFormat::Real, "40", LGFormat::Hex, "00 00"},            // beyond the word: 0
        {LGFormat::Real, "abc", LGFormat::Dual, "0000 0000 0000 0000"},
        {LGFormat::Hex, "FF FF", LGFormat::Real, "-0.001"},
        {LGFormat::Hex, "80 00", LGFormat::Real, "-32.000"},
        {LGFormat::Hex, "7F FF", LGFormat::Dual, "0111 1111 1111 1111"},
        {LGFormat::Dual, "0000 0110 0000 0000", LGFormat::Real, "1.500"},
        {LGFormat::Dual, "1000 0000 0000 0001", LGFormat::Hex, "80 01"},
    };
    for (const Switch& s : switches)
        EXPECT_EQ(switchLGFormat(s.from, s.text, s.to), s.shown) << s.text;

    // Switching the form turns unusable input into 0, but OK refuses it and gives no word. The
    // bounds follow from the rounded word: 31.999 gives 32767, while 32 would be 32768 and no
    // longer fits.
    struct Ok {
        LGFormat f;
        const char* text;
        // Empty when the input is refused. Text that is no number is refused with an empty
        // message, so callers must test the word and not the message.
        std::optional<std::int16_t> word;
        const char* message;
    } oks[] = {
        {LGFormat::Real, "1.5", 1536, ""},
        {LGFormat::Real, "31.999", 32767, ""},
        {LGFormat::Real, "-32", -32768, ""},
        {LGFormat::Real, "32", std::nullopt, "Wert muss zwischen -32.000 und 32.000 liegen."},
        {LGFormat::Real, "-32.001", std::nullopt, "Wert muss zwischen -32.000 und 32.000 liegen."},
        {LGFormat::Real, "x", std::nullopt, ""},
        {LGFormat::Hex, "80 00", -32768, ""},     // the top bit set: a negative word
        {LGFormat::Hex, "FF FE", -2, ""},
        {LGFormat::Dual, "1000 0000 0000 0001", -32767, ""},
        {LGFormat::Dual, "0000 0000 0000 0011", 3, ""},
    };
    for (const Ok& o : oks) {
        SCOPED_TRACE(o.text);
        const LGResult r = lgDialogResult(o.f, o.text);
        EXPECT_EQ(r.word, o.word);
        EXPECT_EQ(r.message, o.message);
    }
    EXPECT_EQ(lgDialogLabel(17), "logisches Ger\u00e4t 17 :");
    // Ten decimals show any word exactly, since 1 / 1024 is 0.0009765625; the three decimals of
    // the switched form would lose digits.
    EXPECT_EQ(lgDialogPreset(1536), "1.5000000000");
    EXPECT_EQ(lgDialogPreset(-1536), "-1.5000000000");
}

TEST_F(Dialogs, TheValueChoiceListsTheShownVariablesOfTheView)
{
    open(kProgram);
    for (std::size_t i = 0; i < 16; ++i) {
        // The prefix tells which array an item came from, and the number tells its position.
        g.Zuweis_B[i] = "B" + QString::number(i + 1);
        g.Zuweis_Z[i] = "Z" + QString::number(i + 1);
    }
    // View 1 lists the bars' variables, views 0 and 2 the curves'. In mode MS with Proz_Typ 0 the
    // list ends after 8 entries, except in view 2, which keeps 16.
    struct Case {
        std::uint8_t view;
        AktAusg_type mode;
        std::uint8_t proz;
        QString first;
        int count;
    } cases[] = {
        {1, SIM, 0, "B1", 16}, {1, MS, 1, "B1", 16}, {1, MS, 0, "B1", 8},
        {0, SIM, 0, "Z1", 16}, {0, MS, 1, "Z1", 16}, {0, MS, 0, "Z1", 8},
        {2, MS, 0, "Z1", 16},
    };
    for (const Case& c : cases) {
        g.AusgModus = c.view;
        g.process_flg = c.mode;
        g.Proz_Typ = c.proz;
        const QStringList items = setAnfWertItems(g);
        EXPECT_EQ(items.size(), c.count) << int(c.view) << int(c.mode) << int(c.proz);
        EXPECT_EQ(items.value(0), c.first);
        EXPECT_EQ(items.last(), c.first.left(1) + QString::number(c.count));
    }
}

TEST(LimitDisplay, TheTextsOfTheLimitViolation)
{
    LimitDisplayInfo info;
    info.function = 2;
    info.module = 1;
    info.moduleName = "EIDA";
    info.following = "PSUM / ENDE";
    info.value = 32000.125L;
    info.Takt = 57;
    const LimitTexts t = limitTexts(info);
    EXPECT_EQ(t.function, "2");
    EXPECT_EQ(t.module, "1");
    EXPECT_EQ(t.moduleName, "EIDA");
    EXPECT_EQ(t.following, "PSUM / ENDE");
    EXPECT_EQ(t.value, "32000.12500000");
    EXPECT_EQ(t.takt, "57");
    info.value = -0.5L;
    EXPECT_EQ(limitTexts(info).value, "-0.50000000");
    // Rounding to 11 digits gives 1.2345678901, of which 8 decimals are then shown.
    info.value = 1.23456789012345L;   // 11 digits, then 8 decimals
    EXPECT_EQ(limitTexts(info).value, "1.23456789");
}

} // namespace
} // namespace zeptor::test
