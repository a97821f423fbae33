// The curve chooser's model: its arrangement in every mode, the list and field events, the filter
// choice, the check boxes and the close query.
#include "qvxview/curves/curvechooser.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphmode.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
using Front = CurveChooserModel::Front;
using Field = CurveChooserModel::Field;

namespace {

// Slot 1 starts each test with the same five curves. The model writes its outcome into the
// fixture's slot, settings and results, so the tests read those after an event and not just the
// model's own fields.
struct ChooserFixture : ::testing::Test {
    ScriptedDialogs dlg;
    CurveStore store;
    EvaluationSettings settings;
    ChooserResults results;
    // A reference into store, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    PictureSlot& slot = store.slot(1);

    ChooserFixture()
    {
        // DUP1 and DUPX serve two purposes: they are the computed curves that the keep mode lists,
        // and they share the prefix that the duplicate's proposed name is built on.
        const char* names[] = {"DRUCK", "TEMP", "DUP1", "DUPX", "HUB"};
        slot.CurveCount = 5;
        for (int i = 0; i < 5; ++i)
            slot.CurveNames[static_cast<std::size_t>(i)] = QString::fromLatin1(names[i]);
        // Curves 1, 2 and 5 are in the table as read; 3 and 4 were computed.
        slot.ColumnSelected = {true, true, false, false, true};
        // The filler goes into all working names, so a test can tell an entry the chooser emptied
        // from one it never touched.
        for (auto& n : slot.ChooserNames)
            n = QStringLiteral("alt");
    }
    // The mode must be on the slot before FormActivate, which arranges the form by it. A second
    // call within one test goes on with the slot and results as the first left them; nothing is
    // reset here.
    CurveChooserModel open(const QString& mode)
    {
        slot.GraphMode = mode;
        CurveChooserModel m(store, settings, results);
        m.FormActivate();
        return m;
    }
};

} // namespace

TEST_F(ChooserFixture, ArrangementByMode)
{
    const QStringList all = {"DRUCK", "TEMP", "DUP1", "DUPX", "HUB"};
    // One row per mode. help is the form's help context and button what HelpBtnClick returns; they
    // agree while the slot holds a mode from the table. In the two modes with multi set, edit1 is
    // enabled but read-only, since its text comes from the selection and is not typed.
    const struct {
        QString mode; const char* caption; int help; int button; int height; Front front; bool panel1; bool multi;
        bool edit1Enabled; bool edit1ReadOnly; const char* label1;
    } cases[] = {
        {"getwerte", "Eine Kurve für Binäranzeige auswählen", 16, 16, 190, Front::Panel4, false, false, false, true, ""},
        {"int", "Kurve integrieren", 18, 18, 190, Front::Panel4, false, false, false, true, ""},
        {"diff", "Kurve differenzieren", 18, 18, 190, Front::Panel4, false, false, false, true, ""},
        {"mw", "Mittelwert einer Kurve :", 18, 18, 190, Front::Panel4, false, false, false, true, ""},
        {"streu", "Streuung einer Kurve :", 18, 18, 190, Front::Panel4, false, false, false, true, ""},
        {"bin", "Binärdarstellung einer Kurve", 809, 809, 190, Front::Panel4, false, false, false, true, ""},
        {"namenbearb", "Name einer Kurve ändern", 14, 14, 220, Front::Panel4, true, false, true, false, "(...) ändern in :"},
        {"loeschen", "Kurve löschen", 14, 14, 220, Front::Panel4, true, true, true, true, "Ausgewählte Kurven :"},
        {"duplizieren", "Kurve duplizieren", 14, 14, 220, Front::Panel4, true, false, true, false, "Name des Duplikates :"},
        {"speichern", "Kurven speichern", 14, 14, 220, Front::Panel4, true, true, true, true, "Ausgewählte Kurven :"},
        {kGraphModeSpectrum, "Leistungsdichte", 806, 806, 280, Front::Panel2, true, false, false, true, "Eine Kurve auswählen. "},
        {"filtern", "Kurve glätten", 807, 807, 315, Front::Panel3, true, false, false, true, "Zeitkonstante eingeben :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // Opening changes the results and, in the Panel4 modes, sets CurrentCurve to 0. Without a
        // fresh start per row, the spectrum and filter rows would find no curve left to keep.
        results = ChooserResults{};
        results.Spectrum = {false, false};
        slot.CurrentCurve = 2;
        CurveChooserModel m = open(c.mode);
        EXPECT_EQ(m.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(m.helpContext, c.help);
        EXPECT_EQ(m.HelpBtnClick(), c.button);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.front, c.front);
        EXPECT_EQ(m.panel1Visible, c.panel1);
        // Panel4 stays visible even where front names Panel2 or Panel3, so its visibility does not
        // tell which panel is in front.
        EXPECT_TRUE(m.panel4Visible);
        EXPECT_EQ(m.multiSelect, c.multi);
        EXPECT_EQ(m.edit1Enabled, c.edit1Enabled);
        EXPECT_EQ(m.edit1ReadOnly, c.edit1ReadOnly);
        EXPECT_TRUE(m.edit1Text.isEmpty());
        EXPECT_EQ(m.label1, QString::fromUtf8(c.label1));
        const bool keep = c.mode == kGraphModeKeep;
        // The keep mode lists just the curves whose ColumnSelected flag is clear, here 3 and 4.
        EXPECT_EQ(m.entries, keep ? QStringList({"DUP1", "DUPX"}) : all);
        // The chooser's working names: 1..8 emptied, then those of the list at their positions.
        EXPECT_EQ(slot.ChooserNames[0], keep ? "" : "DRUCK");
        // Holds in the keep mode too, where DUP1 is the first list entry: working names are stored
        // by curve number, not by list row.
        EXPECT_EQ(slot.ChooserNames[2], "DUP1");
        EXPECT_EQ(slot.ChooserNames[5], "");
        EXPECT_EQ(slot.ChooserNames[8], "alt");
        // Spectrum and filter keep the current curve selected; the others start with none.
        const bool keepsCurve = c.front != Front::Panel4;
        EXPECT_EQ(slot.CurrentCurve, keepsCurve ? 2 : 0);
        // CurrentCurve counts from 1 with 0 for none, while the selection holds list rows from 0.
        // Curve 2 is therefore row 1.
        EXPECT_EQ(m.selection, keepsCurve ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(m.edit1Visible, c.mode != kGraphModeSpectrum);
    }
}

TEST_F(ChooserFixture, SpectrumAndFilterPanels)
{
    slot.SampleTime = 0.05L;
    // Both flags start cleared, which proves that opening the spectrum mode itself sets them.
    results.Spectrum = {false, false};
    CurveChooserModel spectrum = open(kGraphModeSpectrum);
    EXPECT_TRUE(results.Spectrum.HannWindow);
    EXPECT_TRUE(results.Spectrum.Normalise);
    EXPECT_EQ(spectrum.edit2Text, "0.05");
    // Each box must change its own flag alone, so the other one is checked after the first click.
    spectrum.CheckBox1Click(false);
    EXPECT_FALSE(results.Spectrum.HannWindow);
    EXPECT_TRUE(results.Spectrum.Normalise);
    spectrum.CheckBox2Click(false);
    EXPECT_FALSE(results.Spectrum.Normalise);
    // The comma is replaced as soon as the text is set, not only when the form closes.
    spectrum.setEdit2Text(QStringLiteral("0,2"));
    EXPECT_EQ(spectrum.edit2Text, "0.2");

    CurveChooserModel f = open(kGraphModeFilter);
    EXPECT_EQ(f.radioItems[0], "Mittelwert von 3 Werten");
    EXPECT_EQ(f.radioItems[1], "Mittelwert von 5 Werten");
    EXPECT_EQ(f.radioItems[2], "PT1 - Filter");
    EXPECT_EQ(f.radioIndex, 0);
    EXPECT_EQ(results.FilterLength, 3);
    EXPECT_TRUE(f.label1Grey);
    // The third choice changes the mode on the slot itself, to "PT1". Edit1 now takes the time
    // constant: it starts at 1, can be written to and gets the focus.
    f.RadioGroup1Click(2);
    EXPECT_EQ(slot.GraphMode, "PT1");
    EXPECT_EQ(results.FilterLength, 1);
    EXPECT_EQ(f.edit1Text, "1");
    EXPECT_TRUE(f.edit1Enabled);
    EXPECT_FALSE(f.edit1ReadOnly);
    EXPECT_FALSE(f.label1Grey);
    EXPECT_EQ(f.focus, Field::Edit1);
    EXPECT_EQ(f.HelpBtnClick(), 0); // "PT1" is not in the mode table
    // Going back from the third choice has to undo it: the mode returns to "filtern", the field is
    // emptied and locked, and the length is that of the average again, 5.
    f.RadioGroup1Click(1);
    EXPECT_EQ(slot.GraphMode, "filtern");
    EXPECT_EQ(results.FilterLength, 5);
    EXPECT_TRUE(f.edit1Text.isEmpty());
    EXPECT_FALSE(f.edit1Enabled);
    EXPECT_TRUE(f.label1Grey);

    // "Dieses Fenster nicht mehr anzeigen" switches the binary selection off.
    settings.BinarySelection = true;
    CurveChooserModel g = open(kGraphModeReadout);
    // The box works inverted: ticking it clears BinarySelection, and clearing it sets the flag
    // again.
    g.CheckBox3Click(true);
    EXPECT_FALSE(settings.BinarySelection);
    g.CheckBox3Click(false);
    EXPECT_TRUE(settings.BinarySelection);
}

TEST_F(ChooserFixture, RenamingThroughTheField)
{
    CurveChooserModel m = open(kGraphModeRename);
    // The arguments are the selected rows and the row clicked, both from 0; an empty list with -1
    // means nothing is chosen. Row 1 gives CurrentCurve 2, and the curve's name takes the place of
    // "(...)" in the label.
    m.ListBox1Click({1}, 1);
    EXPECT_EQ(slot.CurrentCurve, 2);
    EXPECT_EQ(m.label1, "TEMP ändern in :");
    EXPECT_FALSE(m.edit1ReadOnly);
    EXPECT_EQ(m.focus, Field::Edit1);
    // Entering the field loads the chosen curve's name, so it must come before the typing or it
    // would overwrite the new text.
    m.Edit1Enter();
    EXPECT_EQ(m.edit1Text, "TEMP");
    // Capitals are made at once, but the cut waits for the exit: the twelve characters of
    // TEMPERATUR_1 stay in the field and ten reach the working names.
    m.setEdit1Text(QStringLiteral("Temperatur_1"));
    EXPECT_EQ(m.edit1Text, "TEMPERATUR_1");
    m.Edit1Exit();
    EXPECT_EQ(slot.ChooserNames[1], "TEMPERATUR"); // 10 characters
    // Back in the list the new name shows.
    m.ListBox1Enter();
    EXPECT_EQ(m.entries[1], "TEMPERATUR");
    // Nothing chosen: the field cannot be edited.
    m.ListBox1Click({}, -1);
    EXPECT_EQ(slot.CurrentCurve, 0);
    EXPECT_TRUE(m.edit1ReadOnly);
    // The close takes the field once more.
    m.ListBox1Click({4}, 4);
    // Edit1Exit is left out on purpose, so the name can reach the working names only through
    // FormCloseQuery.
    m.setEdit1Text(QStringLiteral("weg"));
    EXPECT_TRUE(m.FormCloseQuery(true));
    EXPECT_EQ(slot.ChooserNames[4], "WEG");
    m.FormClose();
    EXPECT_TRUE(m.entries.isEmpty());
}

TEST_F(ChooserFixture, DeletingAndKeepingMarkSeveralCurves)
{
    CurveChooserModel del = open(kGraphModeDelete);
    del.ListBox1Click({0, 3}, 3);
    EXPECT_EQ(del.focus, Field::Edit1);
    del.Edit1Enter();
    EXPECT_EQ(del.edit1Text, "DRUCK;DUPX");
    // On OK the working names of the curves not chosen are emptied and the chosen ones stay at
    // their positions. DeleteChosenCurves takes the non-empty entries as the curves to delete.
    EXPECT_TRUE(del.FormCloseQuery(true));
    const std::array<QString, 5> expected = {"DRUCK", "", "", "DUPX", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(slot.ChooserNames[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(results.Selected, (QList<int>{0, 3}));

    CurveChooserModel keep = open(kGraphModeKeep);
    keep.ListBox1Click({1}, 1);
    keep.Edit1Enter();
    EXPECT_EQ(keep.edit1Text, "DUPX");
    keep.ListBox1Enter(); // keeps its own entries
    EXPECT_EQ(keep.entries, (QStringList{"DUP1", "DUPX"}));
    EXPECT_TRUE(keep.FormCloseQuery(true));
    // Selected holds rows of the shortened list: DUPX is curve 4 but row 1 here. KeepCurves
    // expects this same numbering.
    EXPECT_EQ(results.Selected, QList<int>{1});
}

TEST_F(ChooserFixture, TheDuplicateName)
{
    // DUP1 and DUPX begin with "DUP": the proposal is DUP3.
    CurveChooserModel m = open(kGraphModeDuplicate);
    // The proposal is in the results from the opening on, before a curve is chosen.
    EXPECT_EQ(results.DuplicateName, "DUP3");
    m.ListBox1Click({0}, 0);
    // Unlike renaming, entering the field here loads the proposed name and not that of the chosen
    // curve, DRUCK.
    m.Edit1Enter();
    EXPECT_EQ(m.edit1Text, "DUP3");
    m.setEdit1Text(QStringLiteral("kopiedruck"));
    EXPECT_TRUE(m.FormCloseQuery(true));
    // A duplicate's name is cut to 8 characters on closing, whereas the working names in the
    // rename mode hold up to 10.
    EXPECT_EQ(results.DuplicateName, "KOPIEDRU");
}

TEST_F(ChooserFixture, CloseQuery)
{
    enum Key { Ok, Cancel };
    // curve is a list row, with -1 for no choice, and a null message means that no dialog may
    // appear. sampleTime is the value expected on the slot after the query, which starts at 0.1 in
    // each row.
    const struct {
        QString mode; int curve; const char* edit1; const char* edit2; Key key; bool closes; const char* message;
        long double sampleTime;
    } cases[] = {
        // OK without a choice stays open without a word, except for the binary readout.
        {"int", -1, "", "", Ok, false, nullptr, 0.1L},
        {"int", -1, "", "", Cancel, true, nullptr, 0.1L},
        {"int", 0, "", "", Ok, true, nullptr, 0.1L},
        {"getwerte", -1, "", "", Ok, true, nullptr, 0.1L},
        // The first-order filter's time constant.
        {"PT1", 0, "20", "", Ok, true, nullptr, 0.1L},
        {"PT1", 0, "0", "", Ok, true, nullptr, 0.1L},
        {"PT1", 0, "x", "", Ok, false, "Ungültiger Wert.", 0.1L},
        {"PT1", 0, "300", "", Ok, false, "Bereichsüberschreitung", 0.1L},
        {"PT1", 0, "-1", "", Ok, false, "Bereichsüberschreitung", 0.1L},
        {"PT1", 0, "x", "", Cancel, true, nullptr, 0.1L},
        // The sample time of a spectrum is taken on OK and on Cancel; no number keeps it as it was.
        {kGraphModeSpectrum, 0, "", "0.025", Ok, true, nullptr, 0.025L},
        {kGraphModeSpectrum, 0, "", "0,025", Cancel, true, nullptr, 0.025L}, // the comma typed becomes a point
        {kGraphModeSpectrum, 0, "", "x1", Ok, false, "Ungültiger Wert.", 0.1L},
        {kGraphModeSpectrum, 0, "", "abc", Cancel, true, nullptr, 0.1L},
        {kGraphModeSpectrum, -1, "", "0.025", Ok, false, nullptr, 0.1L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + " " + c.edit1 + c.edit2 + (c.key == Ok ? " OK" : " Cancel"));
        dlg.clear();
        slot.SampleTime = 0.1L;
        slot.CurrentCurve = 1;
        const QString mode = c.mode;
        const bool pt1 = mode == kGraphModeFirstOrderFilter;
        // The first-order filter is reached as a user would, by opening the filter mode and
        // picking the third choice.
        CurveChooserModel m = open(pt1 ? kGraphModeFilter : mode);
        if (pt1)
            m.RadioGroup1Click(2);
        m.ListBox1Click(c.curve >= 0 ? QList<int>{c.curve} : QList<int>{}, c.curve);
        // The clicks before may have moved the focus to Edit1 already. Clearing it makes sure that
        // the focus found after a message was set by the close query.
        m.focus = Field::None;
        // Set after the choice of filter, which writes its own "1" into the field.
        m.setEdit1Text(QString::fromLatin1(c.edit1));
        if (mode == kGraphModeSpectrum)
            m.setEdit2Text(QString::fromLatin1(c.edit2));
        EXPECT_EQ(m.FormCloseQuery(c.key == Ok), c.closes);
        EXPECT_EQ(dlg.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        if (c.message)
            EXPECT_EQ(m.focus, mode == kGraphModeSpectrum ? Field::Edit2 : Field::Edit1);
        // Only an accepted OK stores the time constant, and 0 counts as valid.
        if (pt1 && c.closes && c.key == Ok)
            EXPECT_EQ(results.FilterLength, QString::fromLatin1(c.edit1).toInt());
        // Compared exactly, so the text must convert to the same long double as the literal. The
        // last row also fixes the order of the checks: with no curve chosen, OK leaves the sample
        // time at 0.1 although 0.025 is a valid entry.
        EXPECT_EQ(slot.SampleTime, c.sampleTime);
    }
    // In the readout mode OK without a choice leaves no curve chosen.
    CurveChooserModel g = open(kGraphModeReadout);
    EXPECT_TRUE(g.FormCloseQuery(true));
    EXPECT_EQ(slot.CurrentCurve, 0);
}
