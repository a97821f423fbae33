// The stepwise approximation: the levels from the picked ranges, the fine ranges, the four
// searches on closed-form step responses written by data/make_stepwise_cases.py, ties, the
// dead-time limit, the gauge, early abandon, and how a run ends.
#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/analysis/stepchecks.h"
#include "qvxview/analysis/stepwisesearch.h"

#include "tests/analysis/model_fixture.h"

#include <cmath>
#include <map>
#include <random>

namespace qvxview::test {
namespace {

// The two refusal texts of the level calculation. The first answers sample ranges that cannot be
// used, the second a step height or an integrating range that would leave nothing to divide by.
const QString kTooShort = QStringLiteral("Der Bereich des Ausgleichsvorganges ist zu kurz.");
const QString kNoStep = QStringLiteral("Der Eingang kann nicht als Sprungfunktion akzeptiert werden.");

struct Stepwise : ModelFixture {
    // The arguments come in the order before the step, after the step, dynamic range, each as
    // first and last sample, both included and counted from 1. The six-element arrays in the case
    // tables and in the response file keep the same order.
    void ranges(int lv, int rv, int ln, int rn, int ld, int rd)
    {
        settings.LeftVorSp = static_cast<std::int16_t>(lv);
        settings.RightVorSp = static_cast<std::int16_t>(rv);
        settings.LeftNachSp = static_cast<std::int16_t>(ln);
        settings.RightNachSp = static_cast<std::int16_t>(rn);
        settings.LeftDyn = static_cast<std::int16_t>(ld);
        settings.RightDyn = static_cast<std::int16_t>(rd);
    }
    // Selects the plant type by its code (see typeOf) and switches to the stepwise method. With
    // AppendModelCurve set, a successful run adds its model as a further curve, which the tests
    // below count and read back.
    void stepwise(int type)
    {
        settings.Strecke = static_cast<std::uint8_t>(type);
        settings.schrittweise = true;
        id.state.AppendModelCurve = true;
    }
};

// --- Levels ---------------------------------------------------------------------------------------

TEST_F(Stepwise, LevelsAreRoundedMeansOfThePickedRanges)
{
    // Samples 1..2 before the step: input 0, 1 (mean 0.5 -> 0), output 10, 11 (10.5 -> 10);
    // samples 20..23 after it: input 1000..1003 (1001.5 -> 1002), output 2501..2504 (2502.5 ->
    // 2502). Halves go to the even neighbour.
    CurveSamples in = steps({{1, 0}, {2, 1}, {3, 0}, {20, 1000}, {21, 1001}, {22, 1002}, {23, 1003}, {24, 0}});
    // The zeros next to the picked ranges expose a range read one sample too far: (10 + 11 + 0) /
    // 3 would give 7 instead of 10, and a fifth sample after the step 2002 instead of 2502.
    CurveSamples out = steps({{1, 10}, {2, 11}, {3, 0}, {20, 2501}, {21, 2502}, {22, 2503}, {23, 2504}, {24, 0}});
    useCurves(in, out);
    ranges(1, 2, 20, 23, 5, 30);
    ASSERT_TRUE(ComputeStepLevels(id));
    EXPECT_EQ(id.state.InputLevelBefore, 0);
    EXPECT_EQ(id.state.InputLevelAfter, 1002);
    EXPECT_EQ(id.state.OutputLevelBefore, 10);
    EXPECT_EQ(id.state.OutputLevelAfter, 2502);
    // The gain is built from the rounded levels: (2502 - 10) / (1002 - 0). The unrounded means
    // would give 2492 / 1001, a different value.
    EXPECT_DOUBLE_EQ(id.result.Ks, real48(2492.0L / 1002));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(Stepwise, TypedStepAndEqualInputLevels)
{
    // A typed 2.5 is 2500 stored units, with the level before fixed at 0. The output rises from
    // 100 to 600, so the gain is 500 / 2500 = 0.2.
    useTypedStep(QStringLiteral("2.5"), steps({{1, 100}, {50, 600}}));
    ranges(1, 40, 60, 80, 40, 90);
    ASSERT_TRUE(ComputeStepLevels(id));
    EXPECT_EQ(id.state.InputLevelBefore, 0);
    EXPECT_EQ(id.state.InputLevelAfter, 2500);
    EXPECT_DOUBLE_EQ(id.result.Ks, real48(500.0L / 2500));

    // An input at 500 in both ranges: the level before becomes 0, the step is the level 500.
    useCurves(steps({{1, 500}}), steps({{1, 100}, {50, 600}}));
    // With the level before set to 0 the gain is (600 - 100) / 500 = 1. The difference of the two
    // equal levels would be a division by zero.
    ASSERT_TRUE(ComputeStepLevels(id));
    EXPECT_EQ(id.state.InputLevelBefore, 0);
    EXPECT_EQ(id.state.InputLevelAfter, 500);
    EXPECT_DOUBLE_EQ(id.result.Ks, 1.0);
}

TEST_F(Stepwise, IntegratingGainIsTheRisePerSampleInterval)
{
    // The output rises by 7 per sample after the step; input step 0 -> 2000.
    CurveSamples out{};
    // The ramp starts at sample 50 with 307, the sample where the input steps, and runs on to the
    // end, so each range tested below lies wholly on it.
    for (int k = 1; k <= kMaxSamples; ++k)
        out[static_cast<std::size_t>(k - 1)] = k < 50 ? 300 : 300 + 7 * (k - 49);
    useCurves(steps({{1, 0}, {50, 2000}}), out);
    // Two samples are the shortest range with an interval in it. For 11 samples the rise is 70
    // over 10 intervals, again 7 per sample.
    for (const int n : {2, 11, 150}) {
        ranges(1, 40, 200, 200 + n - 1, 50, 400);
        ASSERT_TRUE(ComputeIntegratingStepLevels(id)) << n;
        // n samples span n - 1 intervals: the rise is 7 (n - 1), Ks 7 / 2000 whatever n.
        EXPECT_DOUBLE_EQ(id.result.Ks, real48(7.0L / 2000)) << n;
    }
}

// A range must have been picked, run forwards and stay within samples 1 to 1199, and the dynamic
// range needs at least two samples; otherwise the range text appears. A step height of 0 gives the
// other text, and so does an integrating range of one sample, which has no interval to divide by.
TEST_F(Stepwise, UnusableRangesAndStepsAreRefused)
{
    struct Case {
        const char* what;
        std::array<int, 6> r; // LeftVorSp .. RightDyn
        const char* stepText; // typed step; nullptr: input curve 0 -> 1000
        bool integrating;
        // A reference, so a text named in the table must outlive it; both constants live at
        // namespace scope.
        const QString& text;
    } cases[] = {
        {"range before never picked", {-1, -1, 300, 400, 101, 400}, nullptr, false, kTooShort},
        {"range after never picked", {10, 90, -1, -1, 101, 400}, nullptr, false, kTooShort},
        {"settings' start values", {0, 0, 0, 0, 0, 0}, nullptr, false, kTooShort},
        {"dynamic range never picked", {10, 90, 300, 400, -1, -1}, nullptr, false, kTooShort},
        {"dynamic range of one sample", {10, 90, 300, 400, 101, 101}, nullptr, false, kTooShort},
        {"dynamic range backwards", {10, 90, 300, 400, 101, 100}, nullptr, false, kTooShort},
        {"dynamic range to sample 1200", {10, 90, 300, 400, 101, 1200}, nullptr, false, kTooShort},
        {"range after backwards", {10, 90, 400, 300, 101, 400}, nullptr, false, kTooShort},
        {"typed step 0", {10, 90, 300, 400, 101, 400}, "0", false, kNoStep},
        {"typed step 0, integrating", {10, 90, 300, 400, 101, 400}, "0.0", true, kNoStep},
        {"range after of one sample, integrating", {10, 90, 300, 300, 101, 400}, nullptr, true, kNoStep},
    };
    // The output has a real rise, so each refusal comes from the ranges or the input step and not
    // from a flat output.
    const CurveSamples out = steps({{1, 50}, {101, 800}});
    for (const Case& c : cases) {
        dlg.clear();
        if (c.stepText)
            useTypedStep(QString::fromLatin1(c.stepText), out);
        else
            useCurves(stepAt101(), out);
        ranges(c.r[0], c.r[1], c.r[2], c.r[3], c.r[4], c.r[5]);
        const bool ok = c.integrating ? ComputeIntegratingStepLevels(id) : ComputeStepLevels(id);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(dlg.texts(), QStringList{c.text}) << c.what;
    }
    // An input curve at 0 in both ranges: both levels 0, no step.
    dlg.clear();
    // Equal input levels make the level before 0, as in the test with the input at 500, but here
    // the level after is 0 as well, so the gain would have no divisor.
    useCurves(steps({{1, 0}}), out);
    ranges(10, 90, 300, 400, 101, 400);
    EXPECT_FALSE(ComputeStepLevels(id));
    EXPECT_EQ(dlg.texts(), QStringList{kNoStep});
}

// --- Runs that end without a model ----------------------------------------------------------------

TEST_F(Stepwise, EveryRejectionEndsWithoutModelAndFreesTheWizard)
{
    // Each plant type goes through three ways to fail: a refused range, a refused step and an
    // arithmetic error. The first two return normally after their message, the third breaks off
    // the run; the state left behind must be the same.
    const CurveSamples out = steps({{1, 50}, {101, 800}});
    for (const int type : {1, 2, 3, 4, 10, 11, 12}) {
        for (const int variant : {0, 1, 2}) {
            dlg.clear();
            // A new view sets the counters of dialogs, freed wizards and hidden markers back, so
            // the checks below see one run only. The assignment also replaces the store pointer,
            // which is why it is set again.
            view = RecordingView{};
            view.store = &store;
            slot().CurveCount = 0;
            stepwise(type);
            if (variant == 0) {
                useCurves(stepAt101(), out);
                ranges(10, 90, 300, 400, 101, 101); // dynamic range too short
            } else if (variant == 1) {
                useTypedStep(QStringLiteral("0"), out);
                ranges(10, 90, 300, 400, 101, 400);
            } else {
                // Overflow: the input's level before sums beyond 32 bits.
                useCurves(steps({{1, 2000000000}, {101, 0}}), out);
                // Each sample fits into 32 bits, but the sum does not: two of them already make
                // 4000000000, above the limit of 2147483647.
                ranges(1, 90, 300, 400, 101, 400);
            }
            // Taken after the curves are loaded, so that only a curve added by the run itself
            // would change the count.
            const std::uint8_t curves = slot().CurveCount;
            // The output is curve 2 when an input curve is loaded before it, and curve 1 with a
            // typed step.
            const CurveSamples before = shown(2 - (variant == 1));
            // The overflow must come out of the run as an error for runCommand to report, hence
            // false for variant 2 only. The wizard still has to be released exactly once on that
            // path.
            const bool ran = runCommand([&] { IdentifyModel(id); });
            EXPECT_EQ(ran, variant != 2) << type << " " << variant;
            EXPECT_EQ(dlg.texts().size(), 1) << type << " " << variant;
            if (variant == 2)
                EXPECT_EQ(dlg.texts().value(0), "Integerüberlauf");
            EXPECT_FALSE(id.state.IdentifyOk);
            EXPECT_EQ(id.result.Ks, 0.0);
            EXPECT_EQ(id.result.T1, 0.0);
            EXPECT_EQ(view.dialogs, 0);
            EXPECT_EQ(view.wizardsReleased, 1) << type << " " << variant;
            EXPECT_EQ(view.markersHidden, 1);
            EXPECT_EQ(slot().CurveCount, curves);
            EXPECT_EQ(shown(2 - (variant == 1)), before);
            EXPECT_FALSE(view.busy());
        }
    }
}

// --- Fine ranges ----------------------------------------------------------------------------------

TEST(StepwiseRanges, FineRangesAroundTheCoarseWinner)
{
    // The coarse pass counts whole units, the fine pass tenths, so a winner c gives 10c - 20 to
    // 10c + 20. At the lower end the range is moved, not cut: 1 with lowest 1 would start at -10
    // and becomes 1 to 41, still 41 candidates. The lowest value 1 keeps a time constant of 0 out,
    // while a dead time may be 0.
    struct Case {
        int coarse, lowest, first, last;
    } cases[] = {
        {5, 1, 30, 70}, {1, 1, 1, 41}, {2, 1, 1, 41}, {3, 1, 10, 50}, {100, 1, 980, 1020},
        {0, 0, 0, 40},  {1, 0, 0, 40}, {2, 0, 0, 40}, {4, 0, 20, 60},
    };
    for (const Case& c : cases) {
        const FineRange r = fineRange(c.coarse, c.lowest);
        EXPECT_EQ(r.first, c.first) << c.coarse << " " << c.lowest;
        EXPECT_EQ(r.last, c.last) << c.coarse << " " << c.lowest;
    }
    // With a limit, both ends are cut to ten times the limit. A winner 3 with limit 3 turns 10..50
    // into 10..30; a winner 9 with limit 4 turns 70..110 into 40..40, so one candidate remains
    // even when the whole range lies above the limit.
    struct Dead {
        int coarse;
        bool limited;
        int max, first, last;
    } dead[] = {
        {5, false, 3, 30, 70}, {3, true, 3, 10, 30}, {5, true, 3, 30, 30}, {0, true, 3, 0, 30},
        {0, true, 0, 0, 0},    {9, true, 4, 40, 40}, {2, true, 100, 0, 40},
    };
    for (const Dead& c : dead) {
        const FineRange r = fineDeadTimeRange(c.coarse, c.limited, c.max);
        EXPECT_EQ(r.first, c.first) << c.coarse << " " << c.max;
        EXPECT_EQ(r.last, c.last) << c.coarse << " " << c.max;
    }
    // The coarse pass takes the smaller of the two bounds when the limit is on. A negative limit
    // counts as 0, which leaves the dead time 0 to try.
    EXPECT_EQ(coarseDeadTimeLimit(200, true, 3), 3);
    EXPECT_EQ(coarseDeadTimeLimit(2, true, 3), 2);
    EXPECT_EQ(coarseDeadTimeLimit(200, false, 3), 200);
    EXPECT_EQ(coarseDeadTimeLimit(200, true, -5), 0);
}

// --- Recovery of known plants ---------------------------------------------------------------------

struct Response {
    QString kind;
    // What p1 and p2 hold depends on the kind: time constant and dead time for PT1Tt and IT1Tt,
    // the smaller and the larger time constant for PT2 and IT2, order and time constant for PTn,
    // damping and time constant for the two osc kinds.
    double p1 = 0, p2 = 0, Ks = 0;
    int y0 = 0;
    bool typed = false;
    std::array<int, 6> ranges{};
    CurveSamples samples{};
};

// Reads the cases from the data file. The head of a line holds the word case, the kind, p1, p2,
// the gain, the start value of the output, the step mode and then the six range limits in fields 7
// to 12.
std::vector<Response> responses()
{
    std::vector<Response> r;
    for (const CaseLine& l : readCases(QStringLiteral("stepwise_responses.txt"))) {
        if (l.head.value(0) != "case")
            continue;
        Response c;
        c.kind = l.head[1];
        c.p1 = l.head[2].toDouble();
        c.p2 = l.head[3].toDouble();
        c.Ks = l.head[4].toDouble();
        c.y0 = l.head[5].toInt();
        c.typed = l.head[6] == "typed";
        for (int i = 0; i < 6; ++i)
            c.ranges[static_cast<std::size_t>(i)] = l.head[7 + i].toInt();
        c.samples = l.samples;
        r.push_back(c);
    }
    // Without this count an empty or shortened file would let the loops over the cases pass
    // without testing anything. responseOf also needs at least one entry to return.
    EXPECT_EQ(r.size(), 22u);
    return r;
}

// Returns a reference into the given vector, so the caller has to keep the vector in a variable of
// its own. The exact comparison of p1 works because the number in the file and the literal in the
// test are the same decimal and convert to the same double.
const Response& responseOf(const std::vector<Response>& all, const QString& kind, double p1)
{
    for (const Response& r : all)
        if (r.kind == kind && r.p1 == p1)
            return r;
    ADD_FAILURE() << "no case " << kind.toStdString();
    return all.front();
}

// PT1 is a plain lag and shares code 2 with PT1Tt. An unknown kind makes at() throw instead of
// running a wrong search.
int typeOf(const QString& kind)
{
    static const std::map<QString, int> types = {{"PT1Tt", 2}, {"PT1", 2},   {"PT2", 3},     {"PTn", 4},
                                                 {"PT2osc", 1}, {"IT1Tt", 11}, {"IT2", 12}, {"IT2osc", 10}};
    return types.at(kind);
}

struct Recovery : Stepwise {
    void load(const Response& r)
    {
        // Starts from an empty slot, so the curves of the previous response are gone. The typed 1
        // is 1000 stored units, the same height as the step of the input curve.
        slot().CurveCount = 0;
        if (r.typed)
            useTypedStep(QStringLiteral("1"), r.samples);
        else
            useCurves(stepAt101(), r.samples);
        const auto& g = r.ranges;
        ranges(g[0], g[1], g[2], g[3], g[4], g[5]);
        stepwise(typeOf(r.kind));
    }
    // The search's data as the run would hand it over, with a gain of our choice.
    SearchData data(const Response& r, double Ks, const CurveSamples& output, const CurveSamples& input) const
    {
        SearchData d;
        // SearchData holds pointers to the curves, not copies. Both arguments must outlive the
        // returned object, so temporaries must not be passed here.
        d.output = &output;
        // A null input stands for the typed step: the input is then inputLevelAfter from the start
        // of the dynamic range on.
        d.input = r.typed ? nullptr : &input;
        d.inputLevelAfter = 1000;
        d.y0 = r.y0;
        d.left = r.ranges[4];
        d.right = r.ranges[5];
        d.Ks = Ks;
        return d;
    }
};

TEST_F(Recovery, SearchesFindThePlantsOfTheClosedFormResponses)
{
    for (const Response& r : responses()) {
        if (r.kind == "PT1")
            continue; // the order test's response
        SCOPED_TRACE((r.kind + QStringLiteral(" %1 %2").arg(r.p1).arg(r.p2)).toStdString());
        // One fixture serves all responses, so messages and dialog count are set back before each
        // run.
        dlg.clear();
        view.dialogs = 0;
        load(r);
        const std::uint8_t curves = slot().CurveCount;
        IdentifyModel(id);
        ASSERT_TRUE(id.state.IdentifyOk);
        EXPECT_TRUE(dlg.texts().isEmpty());
        EXPECT_EQ(view.dialogs, 1);
        EXPECT_EQ(slot().CurveCount, curves + 1);
        EXPECT_EQ(slot().CurveNames[curves], "KOGR");
        // The run derives the gain from means rounded to whole stored units, so it may miss the
        // true one slightly; half a percent is allowed.
        EXPECT_NEAR(id.result.Ks, r.Ks, 0.005 * r.Ks);
        const ModelResult& m = id.result;
        if (r.kind == "PT1Tt") {
            // The tolerance is half a grid step, so the neighbouring tenths, 0.1 away, fail. Where
            // one neighbour is allowed, the added 1e-9 absorbs the binary rounding of the tenths.
            EXPECT_NEAR(m.T1, r.p1, 0.05); // exact on the tenth grid
            EXPECT_NEAR(m.Tt, r.p2, 0.1 + 1e-9);
        } else if (r.kind == "PT2") {
            // Two lags in series give the same response in either order, so the search may return
            // them swapped; they are sorted before the comparison.
            const double lo = std::min(m.T1, m.T2), hi = std::max(m.T1, m.T2);
            EXPECT_NEAR(lo, r.p1, 0.1 + 1e-9);
            EXPECT_NEAR(hi, r.p2, 0.1 + 1e-9);
        } else if (r.kind == "PTn") {
            EXPECT_EQ(m.n, static_cast<int>(r.p1));
            EXPECT_NEAR(m.T1, r.p2, 0.1 + 1e-9);
        } else if (r.kind == "PT2osc") {
            // A whole time constant lies on the coarse grid itself, so the damping is expected
            // exactly. Between whole numbers a small error in the time constant can be made up by
            // the damping, hence the wider tolerances.
            if (r.p2 == std::round(r.p2)) {
                EXPECT_NEAR(m.D, r.p1, 1e-6);
                EXPECT_NEAR(m.T1, r.p2, 0.1 + 1e-9);
            } else {
                EXPECT_NEAR(m.D, r.p1, 0.05);
                EXPECT_NEAR(m.T1, r.p2, 0.2);
            }
        } else if (r.kind == "IT1Tt") {
            EXPECT_NEAR(m.T1, r.p1, 0.3);
            EXPECT_NEAR(m.Tt, r.p2, 0.3);
        } else if (r.kind == "IT2") {
            const double lo = std::min(m.T1, m.T2), hi = std::max(m.T1, m.T2);
            EXPECT_NEAR(lo, r.p1, 0.3);
            EXPECT_NEAR(hi, r.p2, 0.3);
        } else if (r.kind == "IT2osc") {
            EXPECT_NEAR(m.D, r.p1, 0.05);
            EXPECT_NEAR(m.T1, r.p2, 0.3);
        }
    }
}

TEST_F(Recovery, InputCurveSteppingAtTheRangeStartIsTheTypedStep)
{
    // An input curve that steps 0 -> 1000 at LeftDyn carries the typed step 1000 sample for
    // sample, so every search must find the same winners on both roads: an input read one sample
    // early or late in either pass shows here as a different winner.
    const CurveSamples input = stepAt101();
    const auto search = [](const QString& kind, const SearchData& d) {
        const bool integrating = kind.startsWith('I');
        if (kind == "PT1Tt" || kind == "PT1" || kind == "IT1Tt")
            return searchPT1Tt(d, integrating);
        if (kind == "PT2" || kind == "IT2")
            return searchPT2Aperiodic(d, integrating);
        if (kind == "PT2osc" || kind == "IT2osc")
            return searchPT2Periodic(d, integrating);
        return searchPTn(d);
    };
    for (const Response& r : responses()) {
        SCOPED_TRACE((r.kind + QStringLiteral(" %1 %2").arg(r.p1).arg(r.p2)).toStdString());
        // The comparison holds only when the range starts at the sample where the input curve
        // steps, which is 101.
        ASSERT_EQ(r.ranges[4], 101);
        Response typed = r;
        // The flag only decides whether data() hands over the input curve. Both searches read the
        // same output samples and get the same gain, so the results can be compared exactly.
        typed.typed = true;
        Response curve = r;
        curve.typed = false;
        const SearchResult a = search(r.kind, data(typed, r.Ks, r.samples, input));
        const SearchResult b = search(r.kind, data(curve, r.Ks, r.samples, input));
        EXPECT_EQ(a.T1, b.T1);
        EXPECT_EQ(a.T2, b.T2);
        EXPECT_EQ(a.D, b.D);
        EXPECT_EQ(a.Tt, b.Tt);
        EXPECT_EQ(a.n, b.n);
    }
}

TEST_F(Recovery, IntegratingGainPerSampleIntervalNotPerSample)
{
    // Dividing the rise by the number of samples of the range after the step (one more than its
    // intervals) makes the ramp too flat, and the search settles on a plant far from the true one.
    const std::vector<Response> all = responses();
    for (const auto& [kind, p1] : {std::pair{QStringLiteral("IT1Tt"), 10.6}, {QStringLiteral("IT2"), 5.2}}) {
        const Response& r = responseOf(all, kind, p1);
        const CurveSamples input = stepAt101();
        // Both ends belong to the range, so it has n samples and n - 1 intervals; the rise below
        // is the last sample minus the first.
        const int n = r.ranges[3] - r.ranges[2] + 1;
        const std::int32_t rise = r.samples[static_cast<std::size_t>(r.ranges[3] - 1)] -
                                  r.samples[static_cast<std::size_t>(r.ranges[2] - 1)];
        const double perInterval = real48(rise / 1000.0L / (n - 1));
        // Too small by the factor (n - 1) / n: with 50 samples the gain would be 2 % low, an error
        // that grows along the ramp.
        const double perSample = real48(rise / 1000.0L / n);
        // Holds only while both ends of the range lie where the lag has died away and the output
        // is a straight ramp.
        EXPECT_NEAR(perInterval, r.Ks, 1e-9);
        const auto search = [&](double Ks) {
            const SearchData d = data(r, Ks, r.samples, input);
            return kind == "IT1Tt" ? searchPT1Tt(d, true) : searchPT2Aperiodic(d, true);
        };
        // The larger distance of the two found parameters from the plant's.
        const auto miss = [&](const SearchResult& s) {
            if (kind == "IT1Tt")
                return std::max(std::abs(s.T1 - r.p1), std::abs(s.Tt - r.p2));
            return std::max(std::abs(std::min(s.T1, s.T2) - r.p1), std::abs(std::max(s.T1, s.T2) - r.p2));
        };
        const SearchResult bad = search(perSample);
        // The right gain has to meet the same tolerance of 0.3 as the recovery test, and the wrong
        // one has to miss it, so the pair shows that the gain alone makes the difference.
        EXPECT_LE(miss(search(perInterval)), 0.3) << kind.toStdString();
        const double badMiss = miss(bad);
        EXPECT_GT(badMiss, 0.3) << kind.toStdString() << ": T1 " << bad.T1 << " T2 " << bad.T2 << " Tt " << bad.Tt;
    }
}

TEST_F(Recovery, OrderOneIsNeverTheAnswer)
{
    // A single lag without dead time: the chain's best answer is two lags, never one.
    const std::vector<Response> all = responses();
    const Response& r = responseOf(all, QStringLiteral("PT1"), 9.0);
    const CurveSamples input = stepAt101();
    const SearchResult s = searchPTn(data(r, 1.0, r.samples, input));
    EXPECT_EQ(s.n, 2);
    int order1 = 0;
    SearchData d = data(r, 1.0, r.samples, input);
    // The third argument is the order here; in the search with dead time it is the dead time. Only
    // candidates of the fine pass are counted, so an order 1 tried in the coarse pass would not
    // show up in this number.
    d.candidate = [&](int pass, int, int n) { order1 += pass == kFinePass && n < 2; };
    searchPTn(d);
    EXPECT_EQ(order1, 0);
}

TEST_F(Recovery, DeadTimeLimit)
{
    const std::vector<Response> all = responses();
    const Response& r = responseOf(all, QStringLiteral("PT1Tt"), 5.6); // dead time 11.4
    const CurveSamples input = stepAt101();
    SearchData d = data(r, 0.8, r.samples, input);
    d.limitDeadTime = true;
    d.maxDeadTime = 3;
    // Start values that no candidate can leave standing: if a pass never called the hook, the
    // comparisons below would fail instead of passing by chance.
    int coarseMax = -1, fineMax = -1, fineMin = 1000;
    d.candidate = [&](int pass, int, int tt) {
        if (pass == kCoarsePass) {
            coarseMax = std::max(coarseMax, tt);
        } else {
            fineMax = std::max(fineMax, tt);
            fineMin = std::min(fineMin, tt);
        }
    };
    const SearchResult s = searchPT1Tt(d, false);
    // The coarse pass reports the dead time in whole samples and the fine pass in tenths, so the
    // limit 3 appears as 3 here and as 30 below.
    EXPECT_EQ(coarseMax, 3);
    EXPECT_EQ(fineMax, 30);
    EXPECT_EQ(fineMin, 10); // the coarse winner 3 gives 10..50, cut to 10..30
    EXPECT_LE(s.Tt, 3.0);
    // Without the limit the same response finds its dead time.
    d.limitDeadTime = false;
    EXPECT_NEAR(searchPT1Tt(d, false).Tt, 11.4, 0.1 + 1e-9);

    // A run takes the limit from the options ("Totzeit begrenzen auf:" 3).
    load(r);
    settings.TotzeitBegrenzung = true;
    settings.MaximaleTotzeit = 3;
    IdentifyModel(id);
    ASSERT_TRUE(id.state.IdentifyOk);
    EXPECT_LE(id.result.Tt, 3.0);
    settings.TotzeitBegrenzung = false;
    // The second run uses the curves and ranges as the first one left them, so it also depends on
    // a run not changing its own input.
    IdentifyModel(id);
    EXPECT_NEAR(id.result.Tt, 11.4, 0.1 + 1e-9);
}

// --- Flat outputs and ties ----------------------------------------------------------------------

TEST_F(Stepwise, FlatOutputEndsWithTheFirstCandidatesAndAFlatModel)
{
    // Ks 0: every candidate has the same error, so the first of each pass stays.
    struct Case {
        // The expected values follow from the first candidates. A coarse time constant of 1 gives
        // the fine range 1..41, whose first value is 0.1; a coarse dead time of 0 gives 0..40 and
        // stays 0. The chain starts at order 2.
        int type;
        bool typed;
        double T1, T2, D, Tt;
        int n;
    } cases[] = {
        {2, false, 0.1, 0, 0, 0, 0},   {11, true, 0.1, 0, 0, 0, 0}, {3, false, 0.1, 0.1, 0, 0, 0},
        {12, false, 0.1, 0.1, 0, 0, 0}, {1, true, 0.1, 0, 0, 0, 0},  {10, false, 0.1, 0, 0, 0, 0},
        {4, false, 0.1, 0, 0, 0, 2},   {4, true, 0.1, 0, 0, 0, 2},
    };
    // Both output levels are 432, so the gain is (432 - 432) divided by the step height, which is
    // 0 for the typed step as well as for the curve.
    const CurveSamples flat = steps({{1, 432}});
    for (const Case& c : cases) {
        dlg.clear();
        slot().CurveCount = 0;
        if (c.typed)
            useTypedStep(QStringLiteral("1.5"), flat);
        else
            useCurves(stepAt101(), flat);
        ranges(10, 90, 300, 400, 101, 160);
        stepwise(c.type);
        IdentifyModel(id);
        ASSERT_TRUE(id.state.IdentifyOk) << c.type;
        EXPECT_TRUE(dlg.texts().isEmpty()) << c.type;
        EXPECT_EQ(id.result.Ks, 0.0);
        EXPECT_NEAR(id.result.T1, c.T1, 1e-9) << c.type;
        EXPECT_NEAR(id.result.T2, c.T2, 1e-9) << c.type;
        EXPECT_EQ(id.result.D, c.D) << c.type;
        EXPECT_EQ(id.result.Tt, c.Tt) << c.type;
        EXPECT_EQ(id.result.n, c.n) << c.type;
        // The model is the curve added last. shown() counts curves from 1, CurveNames from 0,
        // hence the minus one. With gain 0 the model must equal the output at all samples, also
        // outside the dynamic range.
        const int model = slot().CurveCount;
        EXPECT_EQ(slot().CurveNames[static_cast<std::size_t>(model - 1)], "KOGR");
        EXPECT_EQ(shown(model), flat) << c.type;
    }
}

TEST_F(Stepwise, EqualErrorsKeepTheSmallerDamping)
{
    // A typed step with Ks 0 and a coarse pass of one time constant: all 100 dampings tie; the
    // first, 0, stays. The candidates run 0, 0.01, ..., 0.99: one hundred, counted.
    const CurveSamples flat = steps({{1, 0}});
    SearchData d;
    d.output = &flat;
    d.inputLevelAfter = 1000;
    // A range from 10 to 11 spans one interval, which leaves a single coarse time constant; the
    // number of coarse candidates is then the number of dampings.
    d.left = 10;
    d.right = 11;
    d.Ks = 0;
    int coarse = 0;
    d.candidate = [&](int pass, int, int) { coarse += pass == kCoarsePass; };
    const SearchResult r = searchPT2Periodic(d, false);
    EXPECT_EQ(coarse, 100);
    EXPECT_EQ(r.D, 0.0);
    // The coarse winner 1 opens the fine range 1..41, and with all errors equal its first value,
    // one tenth, stays.
    EXPECT_NEAR(r.T1, 0.1, 1e-9);
}

// --- The gauge ------------------------------------------------------------------------------------

struct RecordingGauge : SearchProgress {
    // Both kinds of call go into one list, so the test also checks the order in which maximum and
    // progress are set.
    std::vector<std::pair<char, int>> calls;
    void setMaximum(int m) override { calls.push_back({'M', m}); }
    void setProgress(int p) override { calls.push_back({'P', p}); }
};

TEST_F(Stepwise, GaugeRunsThroughBothPasses)
{
    const std::vector<Response> all = responses();
    const Response& r = responseOf(all, QStringLiteral("PT1Tt"), 8.0);
    for (const int type : {1, 2, 3, 4, 10, 11, 12}) {
        RecordingGauge gauge;
        // The view keeps a pointer to a gauge that lives for one turn of the loop. Each turn
        // replaces it, and it is cleared after the loop so that the view is not left pointing to a
        // destroyed object.
        view.progress = &gauge;
        slot().CurveCount = 0;
        useTypedStep(QStringLiteral("1"), r.samples);
        ranges(10, 90, 252, 301, 101, 131); // span 30
        stepwise(type);
        IdentifyModel(id);
        ASSERT_TRUE(id.state.IdentifyOk) << type;
        // The coarse pass moves the gauge once for each of the 30 time constants and has twice
        // that as maximum, so it ends half way. The fine pass begins at 40 of 80, again the half,
        // and counts its 41 time constants from 41 to 81. The inner loops over dead time, order or
        // damping do not move it, so all types give the same list.
        std::vector<std::pair<char, int>> expected{{'M', 60}};
        for (int t = 1; t <= 30; ++t)
            expected.push_back({'P', t});
        expected.push_back({'P', 40});
        expected.push_back({'M', 80});
        for (int t = 41; t <= 81; ++t)
            expected.push_back({'P', t});
        EXPECT_EQ(gauge.calls, expected) << type;
    }
    view.progress = nullptr;
}

// --- Early abandon --------------------------------------------------------------------------------

TEST(StepwiseAbandon, EarlyAbandonNeverChangesTheWinner)
{
    // A fixed seed makes the generator deliver the same numbers in each run, so a failing round
    // can be repeated with the same library.
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Step mode, dead-time limit and plain noise change with periods 2, 3 and 4, so twelve rounds
    // are one full cycle of their combinations.
    for (int round = 0; round < 12; ++round) {
        // A noisy response of a random lag with a random dead time, or plain noise.
        CurveSamples y{};
        CurveSamples in{};
        const int L = 20;
        // The span is 12 to 31 samples, the lag 1 to 9 and the dead time 0 to 3 whole samples; the
        // noise added below reaches 30 units to either side.
        const int span = 12 + static_cast<int>(unit(rng) * 20);
        const double T = 1 + unit(rng) * 8;
        const int dead = static_cast<int>(unit(rng) * 4);
        const bool noise = round % 4 == 3;
        for (int k = 1; k <= kMaxSamples; ++k) {
            in[static_cast<std::size_t>(k - 1)] = k >= L ? 1000 : 0;
            const double t = k - L - dead;
            const double v = noise ? 0 : (t > 0 ? 1000 * (1 - std::exp(-t / T)) : 0);
            y[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(std::lround(v + (unit(rng) - 0.5) * 60));
        }
        SearchData d;
        d.output = &y;
        d.input = round % 2 ? &in : nullptr;
        d.inputLevelAfter = 1000;
        d.y0 = 0;
        d.left = L;
        d.right = L + span;
        // The gain is drawn from 0.5 to 1.5 although the plant has gain 1, so the best candidate
        // usually fits badly and the errors of many candidates lie close together.
        d.Ks = 0.5 + unit(rng);
        d.limitDeadTime = round % 3 == 0;
        d.maxDeadTime = 2;
        // The copy shares the curves and all settings with d and differs only in the switch, so a
        // different winner can only come from abandoning candidates early.
        SearchData full = d;
        full.earlyAbandon = false;
        // Both searches choose from the same grid of candidates, so the results must be equal to
        // the last bit. A candidate may be dropped only when it can no longer win; on equal errors
        // the earlier one has to stay.
        const auto same = [&](const SearchResult& a, const SearchResult& b, const char* what) {
            EXPECT_EQ(a.T1, b.T1) << what << " round " << round;
            EXPECT_EQ(a.T2, b.T2) << what << " round " << round;
            EXPECT_EQ(a.D, b.D) << what << " round " << round;
            EXPECT_EQ(a.Tt, b.Tt) << what << " round " << round;
            EXPECT_EQ(a.n, b.n) << what << " round " << round;
        };
        for (const bool integrating : {false, true}) {
            same(searchPT1Tt(d, integrating), searchPT1Tt(full, integrating), "PT1Tt");
            same(searchPT2Aperiodic(d, integrating), searchPT2Aperiodic(full, integrating), "PT2");
            same(searchPT2Periodic(d, integrating), searchPT2Periodic(full, integrating), "PT2osc");
        }
        // Outside the inner loop because the chain search has no integrating form.
        same(searchPTn(d), searchPTn(full), "PTn");
    }
}

} // namespace
} // namespace qvxview::test
