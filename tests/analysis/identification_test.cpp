// The identification driver: its dispatch table, the results of every run, the transfer-function
// dialog after a model, the redraw after a failed estimate, the cursor, the stepwise seam, and
// whole runs over bad and good recordings.
#include "qvxview/analysis/identification.h"

#include "qvxview/analysis/modelsimulation.h"
#include "tests/analysis/model_fixture.h"

#include <algorithm>

namespace qvxview::test {
namespace {

// Records which estimator ran, what it found at its start, and does what the test asks.
struct SpyEstimators : ModelEstimators {
    QStringList calls;
    // Stays false once a call has found an old result or flag, so one check at the end of a test
    // covers the runs before it.
    bool clearAtStart = true;
    // Stands in for the estimator's work. Left empty, the run ends with neither flag set, which
    // the driver treats as no model.
    std::function<void(ModelIdentification&)> act;

    void record(ModelIdentification& id, const QString& call)
    {
        // Looked at before act runs, because act writes into the same result and flags.
        const ModelResult& r = id.result;
        clearAtStart = clearAtStart && r.Ks == 0 && r.T1 == 0 && r.T2 == 0 && r.D == 0 && r.Tt == 0 && r.n == 0 &&
                       !id.state.IdentifyOk && !id.state.IdentifyFailed;
        calls << call;
        if (act)
            act(id);
    }
    void EstimatePeriodicPT2(ModelIdentification& id) override { record(id, "EstimatePeriodicPT2"); }
    void EstimateAperiodic(ModelIdentification& id, int type) override { record(id, QStringLiteral("EstimateAperiodic %1").arg(type)); }
    // The flag is written as 0 or 1; 1 marks the search for an integrating type, as the dispatch
    // table expects.
    void SearchPT2Periodic(ModelIdentification& id, bool i) override { record(id, QStringLiteral("SearchPT2Periodic %1").arg(i)); }
    void SearchPT1Tt(ModelIdentification& id, bool i) override { record(id, QStringLiteral("SearchPT1Tt %1").arg(i)); }
    void SearchPT2Aperiodic(ModelIdentification& id, bool i) override { record(id, QStringLiteral("SearchPT2Aperiodic %1").arg(i)); }
    void SearchPTn(ModelIdentification& id) override { record(id, "SearchPTn"); }
};

// Replaces the built-in estimators by the spy, so the tests see the driver's own handling of
// flags, results and views. The base SetUp has to run first: it allocates the sample blocks that
// setCurve writes to. The sample values do not matter here, but the two curves do, as the redraw
// test counts from them.
struct Driver : ModelFixture {
    SpyEstimators spy;
    void SetUp() override
    {
        ModelFixture::SetUp();
        id.estimators = &spy;
        setCurve(1, steps({{1, 1}}));
        setCurve(2, steps({{1, 2}}));
    }
};

TEST_F(Driver, DispatchTable)
{
    struct Case {
        int type;
        bool stepwise;
        const char* call; // nothing: no estimator
    };
    const std::vector<Case> cases = {
        {1, false, "EstimatePeriodicPT2"},
        {2, false, "EstimateAperiodic 2"},
        {3, false, "EstimateAperiodic 3"},
        {4, false, "EstimateAperiodic 4"},
        {1, true, "SearchPT2Periodic 0"},
        {2, true, "SearchPT1Tt 0"},
        {3, true, "SearchPT2Aperiodic 0"},
        {4, true, "SearchPTn"},
        // The integrating types run their search whatever the method says.
        {10, false, "SearchPT2Periodic 1"},
        {11, false, "SearchPT1Tt 1"},
        {12, false, "SearchPT2Aperiodic 1"},
        {10, true, "SearchPT2Periodic 1"},
        {11, true, "SearchPT1Tt 1"},
        {12, true, "SearchPT2Aperiodic 1"},
        {0, false, nullptr},
        {5, false, nullptr},
        {9, true, nullptr},
        {13, true, nullptr},
    };
    for (const Case& c : cases) {
        // The spy and the view append to their records, so these are emptied for each case to be
        // compared as a whole.
        spy.calls.clear();
        view.cursor.clear();
        view.dialogs = 0;
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        settings.schrittweise = c.stepwise;
        IdentifyModel(id);
        EXPECT_EQ(spy.calls, c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList{})
            << "type " << c.type << (c.stepwise ? " stepwise" : " classic");
        // The spy reports no model here, so even a type with an estimator opens no dialog.
        EXPECT_EQ(view.dialogs, 0);
        // Holds for the unknown types too: the cursor is switched on and off around the dispatch
        // even when nothing is dispatched.
        EXPECT_EQ(view.cursor, (std::vector<bool>{true, false})) << "hourglass, then the default cursor";
    }
}

TEST_F(Driver, EveryRunStartsFromClearedResults)
{
    // A failed estimate that leaves values behind, then a successful one: the second sees cleared
    // results and flags, and opens the transfer-function dialog.
    settings.Strecke = ModelType::PTn;
    // Sets both flags, and the failure outweighs the success: no dialog opens after this run.
    spy.act = [](ModelIdentification& i) {
        i.result = {5.0, 6.0, 7.0, 0.5, 2.0, 3, {}};
        i.state.IdentifyOk = true;
        i.state.IdentifyFailed = true;
    };
    IdentifyModel(id);
    EXPECT_EQ(view.dialogs, 0);
    spy.act = [](ModelIdentification& i) {
        i.result.T1 = 4.0;
        i.state.IdentifyOk = true;
    };
    IdentifyModel(id);
    // Checked after the second run, which is the one that could have met the values of the first.
    EXPECT_TRUE(spy.clearAtStart);
    EXPECT_EQ(view.dialogs, 1);
    // With a model found, the result outlives the run, since the transfer-function dialog and
    // later work read it.
    EXPECT_EQ(id.result.T1, 4.0);
}

TEST_F(Driver, RunWithoutAModelKeepsNoParameters)
{
    settings.Strecke = ModelType::PT2Periodic;
    // Writes parameters but sets neither flag, as an estimator does that gives up halfway. The
    // driver has to clear them, or they would pass for a model later.
    spy.act = [](ModelIdentification& i) { i.result = {0.8, 12.0, 0, 0.3, 0, 0, QStringLiteral("Hinweis")}; };
    IdentifyModel(id);
    EXPECT_EQ(view.dialogs, 0);
    EXPECT_EQ(id.result.Ks, 0.0);
    EXPECT_EQ(id.result.T1, 0.0);
    EXPECT_EQ(id.result.D, 0.0);
}

TEST_F(Driver, FailedEstimateRedrawsWithTheNextColumnOnce)
{
    settings.Strecke = ModelType::PT1Tt;
    // A failed estimate has no accepted curve, so its column lies behind the slot's count. The
    // driver raises the count from 2 to 3 for one drawing and takes it back, which shows the curve
    // without keeping it.
    spy.act = [](ModelIdentification& i) {
        i.state.IdentifyOk = true;
        i.state.IdentifyFailed = true;
    };
    IdentifyModel(id);
    EXPECT_EQ(view.dialogs, 0);
    // ASSERT, because the lines below index the first drawing.
    ASSERT_EQ(view.draws.size(), 1u);
    EXPECT_EQ(view.draws[0].curveCount, 3); // one more for the drawing
    EXPECT_EQ(view.draws[0].variant, 1);
    EXPECT_EQ(slot().CurveCount, 2); // and back
}

TEST_F(Driver, RedrawKeepsTheStretchedReadout)
{
    // The redraw picks its variant by the step width: 2 for this stretch, 1 in the test above.
    // Drawing with the wrong one would lose the stretch the user is looking at.
    slot().StepWidth = 1; // the readout's two-fold stretch
    settings.Strecke = ModelType::PT1Tt;
    // The failure flag alone is enough for the redraw; the success flag need not be set.
    spy.act = [](ModelIdentification& i) { i.state.IdentifyFailed = true; };
    IdentifyModel(id);
    ASSERT_EQ(view.draws.size(), 1u);
    EXPECT_EQ(view.draws[0].variant, 2);
}

TEST_F(Driver, RunTimeErrorEndsTheRunWithTheDefaultCursor)
{
    settings.Strecke = ModelType::PTn;
    // The error leaves IdentifyModel as an exception and runCommand turns it into the message and
    // a false return. The cursor must therefore be reset while the exception passes through, not
    // just at the normal end.
    spy.act = [](ModelIdentification&) { raise(ArithmeticFault::Range); };
    EXPECT_FALSE(runCommand([&] { IdentifyModel(id); }));
    EXPECT_EQ(dlg.texts(), QStringList{"Bereichsüberschreitung"});
    EXPECT_FALSE(view.busy());
}

// Uses plain objects instead of the fixture: no picture is allocated and no estimator is replaced,
// so the built-in searches run and have to reject the ranges before they touch samples.
TEST(StepwiseRuns, RangesNeverPickedEndWithoutAModel)
{
    // The settings start with every range at 0..0: no search computes over them.
    ScriptedDialogs dlg;
    CurveStore store;
    ModelSettings settings;
    RecordingView view;
    ModelIdentification id(store, settings, view);
    for (const int type : {1, 2, 3, 4, 10, 11, 12}) {
        dlg.clear();
        // Reset for each type, since the counters below must be exactly 1: a rejected search still
        // has to let go of the wizard and hide the markers, and do so once.
        view.wizardsReleased = 0;
        view.markersHidden = 0;
        settings.Strecke = static_cast<std::uint8_t>(type);
        settings.schrittweise = true;
        IdentifyModel(id);
        EXPECT_EQ(dlg.texts(), QStringList{"Der Bereich des Ausgleichsvorganges ist zu kurz."}) << type;
        EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
        EXPECT_FALSE(id.state.IdentifyOk);
        EXPECT_EQ(view.dialogs, 0);
        EXPECT_EQ(view.wizardsReleased, 1) << type;
        EXPECT_EQ(view.markersHidden, 1) << type;
    }
}

// --- Whole runs with the built-in estimators ----------------------------------------------------

using Runs = ModelFixture;

TEST_F(Runs, BadRecordingsEndWithTheirMessageAndNoModel)
{
    // Rises in a straight line from 0 at sample `from` to `top` at `from + width` and then holds.
    // ramp(101, 100, 1000) gives 0 at sample 101, 500 at 151 and 1000 from 201 on. The product is
    // formed before the integer division; dividing first would give 0 until the end of the rise.
    auto ramp = [](int from, int width, std::int32_t top) {
        CurveSamples y{};
        for (int k = 1; k <= kMaxSamples; ++k)
            y[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(std::clamp(k - from, 0, width) * top / width);
        return y;
    };
    const QString input = QStringLiteral("Der Eingang kann nicht als Sprungfunktion akzeptiert werden.");
    const QString aperiodic = QStringLiteral("Der Ausgang kann nicht als aperiod. Verlauf akzeptiert werden.");
    const QString periodic = QStringLiteral("Der Ausgang kann nicht als period. Verlauf akzeptiert werden.");
    const QString noDecay = QStringLiteral("Der Ausgang ist wahrscheinlich ohne Ausgleich !");
    // An acceptable aperiodic response that starts with the step of stepAt101, so in the input
    // cases the input alone is to blame. As it never falls, it is also the output without a trough
    // for the periodic estimate.
    const CurveSamples good = ramp(101, 100, 1000);
    struct Case {
        const char* what;
        int type;
        CurveSamples in, out;
        QStringList texts;
    };
    // Each recording breaks one condition. In "half way at sample 8" the output is at 600 of its
    // final 1000 long before the step at 101. In "no decay" both peaks reach 1300, so the
    // overshoot above the final 1000 is 300 each time and nothing dies away.
    const std::vector<Case> cases = {
        {"constant input", ModelType::PTn, steps({{1, 500}}), good, {input}},
        {"falling input", ModelType::PT2, steps({{1, 1000}, {101, 0}}), good, {input}},
        {"ramped input", ModelType::PT1Tt, ramp(101, 40, 1000), good, {input}},
        {"constant input, periodic", ModelType::PT2Periodic, steps({{1, 500}}), good, {input}},
        {"half way at sample 8", ModelType::PTn, stepAt101(), steps({{1, 0}, {8, 600}, {30, 1000}}), {aperiodic}},
        {"negative at sample 20", ModelType::PT2, stepAt101(), steps({{1, 0}, {15, -300}, {101, 0}, {102, 1000}}), {aperiodic}},
        {"dipping after its peak", ModelType::PT1Tt, stepAt101(), steps({{1, 0}, {110, 1000}, {200, 800}}), {aperiodic}},
        {"no trough", ModelType::PT2Periodic, stepAt101(), good, {periodic}},
        {"no decay", ModelType::PT2Periodic, stepAt101(),
         steps({{1, 0}, {110, 1300}, {120, 800}, {130, 1300}, {140, 900}, {150, 1000}}), {noDecay}},
    };
    for (const Case& c : cases) {
        dlg.clear();
        view.dialogs = 0;
        // setCurve raises the count but never lowers it, so it starts from 0 here and is 2 after
        // useCurves, whatever the case before left.
        slot().CurveCount = 0;
        useCurves(c.in, c.out);
        // Keeps just the count and the names; the samples are copied separately below, and both
        // copies must be taken before the run.
        const PictureSlot before = [&] {
            PictureSlot s;
            s.CurveCount = slot().CurveCount;
            s.CurveNames = slot().CurveNames;
            return s;
        }();
        const SampleBlock shownBefore = *slot().ShownData;
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        settings.schrittweise = false;
        // Asks for the model curve in each case, so the unchanged slot below shows that a rejected
        // recording adds none even when one is wanted.
        id.state.AppendModelCurve = true;
        IdentifyModel(id);
        // Counts the texts that contain the expected message, so a further message beside it is
        // tolerated but a repeated one is not.
        EXPECT_EQ(dlg.texts().filter(c.texts[0]).size(), 1) << c.what << ": " << dlg.texts().join(" / ").toStdString();
        // Either no success was reported or a failure outweighs it; both mean that there is no
        // model.
        EXPECT_FALSE(id.state.IdentifyOk && !id.state.IdentifyFailed) << c.what;
        EXPECT_EQ(view.dialogs, 0) << c.what;
        EXPECT_EQ(id.result.Ks, 0.0) << c.what;
        EXPECT_EQ(id.result.T1, 0.0) << c.what;
        EXPECT_EQ(slot().CurveCount, before.CurveCount) << c.what;
        EXPECT_EQ(slot().CurveNames, before.CurveNames) << c.what;
        // Compares the whole table, including the columns behind the two curves, where a
        // half-finished model curve could remain.
        EXPECT_TRUE(slot().ShownData->values == shownBefore.values) << c.what;
    }
}

TEST_F(Runs, GoodRecordingReachesTheDialogWithTheModelCurve)
{
    // A PT2 of 32 and 8 samples, classic estimate.
    CurveSamples out{};
    // Takes the line with four head words whose second is "PT2"; with several such lines the last
    // one counts. Without a match the output stays at 0, which is no usable response.
    for (const CaseLine& l : readCases(QStringLiteral("step_responses.txt")))
        if (l.head.size() == 4 && l.head[1] == "PT2")
            out = l.samples;
    useCurves(stepAt101(), out);
    settings.Strecke = ModelType::PT2;
    id.state.AppendModelCurve = true;
    bool busyInDialog = true;
    int countInDialog = 0;
    // Samples the state while the dialog is open, since the cursor has changed again by the time
    // IdentifyModel returns.
    view.onDialog = [&] {
        busyInDialog = view.busy();
        countInDialog = slot().CurveCount;
    };
    // Records a default cursor before the run, so a busy cursor seen in the dialog must have been
    // set by the run itself.
    view.setBusyCursor(false);
    IdentifyModel(id);
    EXPECT_EQ(view.dialogs, 1);
    // EIN, AUS and the model curve: it is appended before the dialog opens, so the user can
    // compare it with the recording.
    EXPECT_EQ(countInDialog, 3);
    EXPECT_EQ(slot().CurveNames[2], kModelCurveName);
    EXPECT_TRUE(busyInDialog); // the dialog itself turns the cursor back when it shows
    EXPECT_GT(id.result.T1, 0.0);
    EXPECT_FALSE(view.busy());
}

} // namespace
} // namespace qvxview::test
