// The model dialog and the options dialog without their widgets.
#include "qvxview/analysis/modeldialogs.h"

#include "tests/analysis/model_fixture.h"

namespace qvxview::test {
namespace {

struct ModelDialog : ModelFixture {
    ModelDialogModel m{id};
    void SetUp() override
    {
        ModelFixture::SetUp();
        setCurve(1, steps({{1, 0}}), QStringLiteral("EIN"));
        setCurve(2, steps({{1, 0}}), QStringLiteral("AUS"));
        setCurve(3, steps({{1, 0}}), QStringLiteral("X"));
        slot().XAxisLabel = QStringLiteral("t*1sec");
        slot().SampleTime = 1.0L;
    }
    // Input and output picked from the list, the step typed.
    void pick(int input, int output, const QString& step = QStringLiteral("1.00000"))
    {
        m.ListBox1Click(input);
        m.ListBox1Click(output);
        m.edit1Text = step;
    }
};

TEST_F(ModelDialog, ActivationShowsThePageOfTheType)
{
    struct Case {
        int type;
        ModelDialogModel::Page page;
        int checked;
    };
    const std::vector<Case> cases = {
        {1, ModelDialogModel::Page::P, 1},  {2, ModelDialogModel::Page::P, 2},   {3, ModelDialogModel::Page::P, 3},
        {4, ModelDialogModel::Page::P, 4},  {5, ModelDialogModel::Page::P, 1},   {9, ModelDialogModel::Page::P, 1},
        {10, ModelDialogModel::Page::I, 10}, {11, ModelDialogModel::Page::I, 11}, {12, ModelDialogModel::Page::I, 12},
        {13, ModelDialogModel::Page::I, 10},
    };
    for (const Case& c : cases) {
        ModelDialogModel d(id);
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        d.FormActivate();
        EXPECT_EQ(d.page, c.page) << c.type;
        EXPECT_EQ(d.shownType(), c.checked) << c.type;
    }
}

TEST_F(ModelDialog, ActivationClearsTheChoice)
{
    id.state.AppendModelCurve = false;
    id.state.InputCurve = 2;
    id.state.OutputCurve = 3;
    id.state.StepText = QStringLiteral("5");
    id.result.Hints = QStringLiteral("alt");
    settings.Tastzeit = 0.25;
    m.FormActivate();
    EXPECT_TRUE(id.state.AppendModelCurve);
    EXPECT_EQ(id.state.InputCurve, 0);
    EXPECT_EQ(id.state.OutputCurve, 0);
    EXPECT_TRUE(id.state.StepText.isEmpty());
    EXPECT_TRUE(id.result.Hints.isEmpty());
    EXPECT_EQ(m.edit1Text, QStringLiteral("0.25000"));
    EXPECT_TRUE(m.edit2Text.isEmpty());
    EXPECT_TRUE(m.edit3Text.isEmpty());
    EXPECT_EQ(m.list, (QStringList{"EIN", "AUS", "X"}));
}

TEST_F(ModelDialog, IntegratingTypesOnlyStepwise)
{
    struct Case {
        bool stepwise;
        ModelDialogModel::Page page;
        bool iEnabled, ok;
    };
    const std::vector<Case> cases = {
        {false, ModelDialogModel::Page::P, false, true},
        {false, ModelDialogModel::Page::I, false, false},
        {true, ModelDialogModel::Page::P, true, true},
        {true, ModelDialogModel::Page::I, true, true},
    };
    for (const Case& c : cases) {
        settings.schrittweise = c.stepwise;
        m.FormActivate();
        m.TabbedNotebook1Change(c.page);
        EXPECT_EQ(m.okEnabled, c.ok) << c.stepwise << int(c.page);
        m.AktModelleMoegl();
        EXPECT_EQ(m.iTypesEnabled, c.iEnabled);
        EXPECT_EQ(m.okEnabled, c.ok);
    }
    // The options switch stepwise on while page "I-Strecke" is shown: OK and the types come at once.
    settings.schrittweise = false;
    m.FormActivate();
    m.TabbedNotebook1Change(ModelDialogModel::Page::I);
    settings.schrittweise = true;
    m.AktModelleMoegl();
    EXPECT_TRUE(m.okEnabled);
    EXPECT_TRUE(m.iTypesEnabled);
}

TEST_F(ModelDialog, ListClicksFillInputThenOutput)
{
    m.FormActivate();
    m.ListBox1Click(0);
    EXPECT_EQ(m.edit2Text, QStringLiteral("EIN"));
    EXPECT_EQ(id.state.InputCurve, 1);
    EXPECT_EQ(m.focus, ModelDialogModel::Field::List);
    m.ListBox1Click(1);
    EXPECT_EQ(m.edit3Text, QStringLiteral("AUS"));
    EXPECT_EQ(id.state.OutputCurve, 2);
    EXPECT_EQ(m.focus, ModelDialogModel::Field::Edit1);
    // Further clicks replace the output.
    m.ListBox1Click(2);
    EXPECT_EQ(m.edit3Text, QStringLiteral("X"));
    EXPECT_EQ(id.state.OutputCurve, 3);
    EXPECT_EQ(id.state.InputCurve, 1);
    // A click into the input field: the next list click fills the input again.
    m.Edit2Click();
    m.ListBox1Click(1);
    EXPECT_EQ(m.edit2Text, QStringLiteral("AUS"));
    EXPECT_EQ(id.state.InputCurve, 2);
}

TEST_F(ModelDialog, TypingIntoTheInputField)
{
    m.FormActivate();
    m.ListBox1Click(0);
    // Typing replaces the picked curve; the next list click fills the output.
    EXPECT_EQ(m.Edit2KeyPress(QLatin1Char('2')), QLatin1Char('2'));
    EXPECT_TRUE(m.edit2Text.isEmpty());
    EXPECT_EQ(id.state.InputCurve, 0);
    m.Edit2Changed(QStringLiteral("2"));
    EXPECT_EQ(m.Edit2KeyPress(QLatin1Char(',')), QLatin1Char('.'));
    EXPECT_EQ(m.edit2Text, QStringLiteral("2")); // a typed text stays
    m.ListBox1Click(1);
    EXPECT_EQ(m.edit3Text, QStringLiteral("AUS"));
    EXPECT_EQ(m.edit2Text, QStringLiteral("2"));
    // Upper case; the entry named by the first character is selected.
    EXPECT_EQ(m.Edit2KeyPress(QLatin1Char('x')), QLatin1Char('X'));
    m.Edit2Changed(QStringLiteral("X"));
    EXPECT_EQ(m.listIndex, 2);
    EXPECT_EQ(ModelDialogModel::Edit1KeyPress(QLatin1Char(',')), QLatin1Char('.'));
    EXPECT_EQ(ModelDialogModel::Edit1KeyPress(QLatin1Char('7')), QLatin1Char('7'));
}

TEST_F(ModelDialog, OkStoresOnlyWhenTheDialogCloses)
{
    struct Case {
        const char* what;
        const char* step;
        bool pickInput, pickOutput;
        const char* typed; // the input typed instead of picked
        bool closes;
        QStringList texts;
        int inputCurve;
    };
    const std::vector<Case> cases = {
        {"picked curves", "0.1", true, true, nullptr, true, {}, 1},
        {"step no number", "abc", true, true, nullptr, false, {"'abc' ist kein gültiger Gleitkommawert."}, 1},
        {"step 0", "0", true, true, nullptr, false, {"Die Simulationsschrittweite muss größer als 0 sein."}, 1},
        {"negative step", "-0.5", true, true, nullptr, false, {"Die Simulationsschrittweite muss größer als 0 sein."}, 1},
        {"no output", "1", true, false, nullptr, false, {"Kurven für Eingangs- und Ausgangssignal auswählen !"}, 1},
        {"typed step height", "1", false, true, "2.5", true, {}, 0},
        {"typed step from a point", "1", false, true, ".5", true, {}, 0},
        {"typed curve name", "1", false, true, "X", true, {}, 3},
        {"typed unknown name", "1", false, true, "Y", false, {}, 0},
    };
    for (const Case& c : cases) {
        dlg.clear();
        settings.Strecke = 1;
        settings.Tastzeit = 1.0;
        slot().SampleTime = 1.0L;
        slot().XAxisLabel = QStringLiteral("t*1sec");
        ModelDialogModel d(id);
        d.FormActivate();
        d.RadioButtonClick(ModelType::PTn);
        if (c.pickInput) {
            d.ListBox1Click(0);
        } else {
            d.Edit2KeyPress(QLatin1Char(c.typed[0]));
            d.Edit2Changed(QString::fromLatin1(c.typed));
        }
        if (c.pickOutput)
            d.ListBox1Click(1);
        d.edit1Text = QString::fromLatin1(c.step);
        EXPECT_EQ(d.OKBtnClick(), c.closes) << c.what;
        EXPECT_EQ(dlg.texts(), c.texts) << c.what;
        if (c.closes) {
            EXPECT_EQ(settings.Strecke, ModelType::PTn) << c.what;
            EXPECT_EQ(id.state.InputCurve, c.inputCurve) << c.what;
            d.FormClose();
            if (c.typed)
                EXPECT_EQ(id.state.StepText, QString::fromLatin1(c.typed)) << c.what;
        } else {
            // Nothing of the choice is kept by a dialog that stays open.
            EXPECT_EQ(settings.Strecke, 1) << c.what;
            EXPECT_EQ(settings.Tastzeit, 1.0) << c.what;
            EXPECT_EQ(slot().SampleTime, 1.0L) << c.what;
            EXPECT_EQ(slot().XAxisLabel, QStringLiteral("t*1sec")) << c.what;
        }
        // A refused step keeps the focus in the step field.
        if (!c.closes && c.texts.size() == 1 && !c.texts[0].startsWith("Kurven"))
            EXPECT_EQ(d.focus, ModelDialogModel::Field::Edit1) << c.what;
    }
}

TEST_F(ModelDialog, StepBecomesSampleTimeAndAxisLabel)
{
    m.FormActivate();
    pick(0, 1, QStringLiteral("0.1"));
    ASSERT_TRUE(m.OKBtnClick());
    EXPECT_EQ(settings.Tastzeit, 0.1);
    EXPECT_EQ(id.state.SimulationStep, static_cast<long double>(0.1));
    EXPECT_EQ(slot().SampleTime, static_cast<long double>(0.1));
    EXPECT_EQ(slot().XAxisLabel, QStringLiteral("t*0.10000s")); // cut to 10
    EXPECT_EQ(m.shownType(), 1);
}

TEST(ModelAxisLabel, KeepsTheTextBeforeTheStar)
{
    EXPECT_EQ(modelAxisLabel(QStringLiteral("t*1sec"), 0.1L), QStringLiteral("t*0.10000s"));
    EXPECT_EQ(modelAxisLabel(QStringLiteral("Zeit*2*s"), 2.0L), QStringLiteral("Zeit*2.000"));
    EXPECT_EQ(modelAxisLabel(QStringLiteral("*1s"), 12.5L), QStringLiteral("*12.50000s"));
    EXPECT_EQ(modelAxisLabel(QString(), 0.5L), QStringLiteral("*0.50000se"));
    EXPECT_EQ(modelAxisLabel(QStringLiteral("Zyk"), 1.0L), QStringLiteral("Zyk*1.0000"));
}

TEST_F(ModelDialog, CloseKeepsTheInputTextCutTo8)
{
    m.FormActivate();
    m.Edit2Changed(QStringLiteral("123456789"));
    m.FormClose();
    EXPECT_EQ(id.state.StepText, QStringLiteral("12345678"));
    EXPECT_TRUE(m.list.isEmpty());
}

// --- Options ----------------------------------------------------------------------------------------

TEST(OptionsDialog, ShowsAndWritesTheSevenSettings)
{
    ModelSettings s;
    s.schrittweise = true;
    s.Ueberschwingen = false;
    s.periodisch_Ks = true;
    s.periodisch_Tx = false;
    s.periodisch_D = true;
    s.TotzeitBegrenzung = true;
    s.MaximaleTotzeit = 250;
    OptionsDialogModel o(s);
    o.FormActivate();
    EXPECT_TRUE(o.stepwise);
    EXPECT_FALSE(o.overshoot);
    EXPECT_TRUE(o.ksEnvelope);
    EXPECT_FALSE(o.txExtrema);
    EXPECT_TRUE(o.dFromPeak);
    EXPECT_TRUE(o.limitDeadTime);
    EXPECT_TRUE(o.maxDeadTimeEnabled);
    EXPECT_EQ(o.maxDeadTime, 250);
    EXPECT_EQ(o.height, 230);
    EXPECT_EQ(o.notebookHeight, 160);

    o.stepwise = false;
    o.overshoot = true;
    o.ksEnvelope = false;
    o.txExtrema = true;
    o.dFromPeak = false;
    o.cbxTotzeitBegrClick(false);
    EXPECT_FALSE(o.maxDeadTimeEnabled);
    o.maxDeadTime = 5000; // the field clamps on leaving it; OK keeps the limit too
    o.OKBtnClick();
    EXPECT_FALSE(s.schrittweise);
    EXPECT_TRUE(s.Ueberschwingen);
    EXPECT_FALSE(s.periodisch_Ks);
    EXPECT_TRUE(s.periodisch_Tx);
    EXPECT_FALSE(s.periodisch_D);
    EXPECT_FALSE(s.TotzeitBegrenzung);
    EXPECT_EQ(s.MaximaleTotzeit, 1200);
}

TEST(OptionsDialog, DefaultResetsTheShownPageOnly)
{
    ModelSettings s;
    OptionsDialogModel o(s);
    o.FormActivate();
    auto set = [&] {
        o.stepwise = true;
        o.overshoot = false;
        o.ksEnvelope = o.txExtrema = o.dFromPeak = true;
        o.limitDeadTime = true;
        o.maxDeadTime = 50;
    };
    set();
    o.TabbedNotebook1Click(OptionsDialogModel::Allgemein);
    o.defaultbtnClick();
    EXPECT_TRUE(o.stepwise);
    EXPECT_FALSE(o.overshoot);
    o.TabbedNotebook1Click(OptionsDialogModel::Schrittweise);
    o.defaultbtnClick();
    EXPECT_TRUE(o.limitDeadTime);
    EXPECT_EQ(o.maxDeadTime, 50);
    o.TabbedNotebook1Click(OptionsDialogModel::Aperiodisch);
    o.defaultbtnClick();
    EXPECT_TRUE(o.overshoot);
    EXPECT_TRUE(o.ksEnvelope);
    o.TabbedNotebook1Click(OptionsDialogModel::Periodisch);
    o.defaultbtnClick();
    EXPECT_FALSE(o.ksEnvelope);
    EXPECT_FALSE(o.txExtrema);
    EXPECT_FALSE(o.dFromPeak);
    EXPECT_TRUE(o.stepwise);
}

TEST(OptionsDialog, PagesSizeTheNotebook)
{
    ModelSettings s;
    OptionsDialogModel o(s);
    o.FormActivate();
    EXPECT_EQ(o.clientHeight, 0);
    const std::vector<std::tuple<int, int, int>> cases = {
        {OptionsDialogModel::Allgemein, 160, 210},
        {OptionsDialogModel::Aperiodisch, 160, 210},
        {OptionsDialogModel::Periodisch, 260, 310},
        {OptionsDialogModel::Schrittweise, 160, 210},
    };
    for (const auto& [page, notebook, client] : cases) {
        o.TabbedNotebook1Click(page);
        EXPECT_EQ(o.notebookHeight, notebook) << page;
        EXPECT_EQ(o.clientHeight, client) << page;
    }
}

} // namespace
} // namespace qvxview::test
