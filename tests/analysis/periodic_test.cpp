// The classic periodic estimation: the extrema, the settled end and the envelope, the half period,
// the damping, the hints and the rejections.
#include "qvxview/analysis/periodicestimation.h"

#include "common/real48.h"
#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/analysis/stepchecks.h"
#include "tests/analysis/model_fixture.h"

#include <cmath>

namespace qvxview::test {
namespace {

using Periodic = ModelFixture;

// A decaying oscillation of staircases around 20000 (typed step "20": du 20000): 100 before, the
// maximum 30000 at sample 10, then 12000 (to 20), 24000 (to 30), 17000 (to 40), 22000 (to 50),
// 18500 (to 60), and 19997 from 61 to 1199 with one sample 20469 at 1100; sample 1200 is 0.
CurveSamples settledOscillation(std::int32_t trough = 12000)
{
    return steps({{1, 100},
                  {10, 30000},
                  {11, trough},
                  {21, 24000},
                  {31, 17000},
                  {41, 22000},
                  {51, 18500},
                  {61, 19997},
                  {1100, 20469},
                  {1101, 19997},
                  {1200, 0}});
}

TEST(PeriodicExtrema, FoundAndConfirmed)
{
    struct Case {
        const char* what;
        CurveSamples y;
        int count;
        std::vector<std::int32_t> e;
        std::vector<int> i;
    };
    const std::vector<Case> cases = {
        {"six extrema, plateaus ending at their last sample", settledOscillation(), 6,
         {30000, 12000, 24000, 17000, 22000, 18500}, {10, 20, 30, 40, 50, 60}},
        // The rise after the trough ends at the data end: its turn is followed by 0.
        {"two extrema before the data end", steps({{1, 50}, {10, 1300}, {11, 800}, {21, 1000}, {31, 0}}), 2, {1300, 800}, {10, 20}},
        // The minimum after 1100 runs on into the zeros and never turns.
        {"three extrema", steps({{1, 50}, {10, 1300}, {11, 800}, {21, 1100}, {31, 950}, {41, 0}}), 3,
         {1300, 800, 1100}, {10, 20, 30}},
        {"no trough: a rise that never turns back", steps({{1, 0}, {101, 500}, {150, 1000}}), 0, {}, {}},
        // The first maximum is the first sample holding the largest value.
        // The maximum after 600 runs on to sample 1200 without a turn.
        {"first of two equal maxima", steps({{1, 0}, {10, 900}, {11, 500}, {21, 900}, {31, 600}, {41, 700}}), 4,
         {900, 500, 900, 600}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        const PeriodicExtrema x = findPeriodicExtrema(c.y);
        EXPECT_EQ(x.count, c.count) << c.what;
        for (std::size_t j = 0; j < c.e.size() && j < 6; ++j) {
            EXPECT_EQ(x.e[j], c.e[j]) << c.what << " e" << j + 1;
            EXPECT_EQ(x.i[j], c.i[j]) << c.what << " i" << j + 1;
        }
    }
}

TEST_F(Periodic, SettledEndGivesGainDampingAndItsDeviation)
{
    useTypedStep(QStringLiteral("20"), settledOscillation());
    id.state.AppendModelCurve = true;
    EstimatePeriodicPT2(id);
    ASSERT_TRUE(id.state.IdentifyOk);
    EXPECT_TRUE(dlg.messages.empty());
    // N = 1199 non-zero samples, the end 1020..1199 (180 samples), mean 19999.62 -> M = 20000;
    // the largest deviation |20000 - 20469| x 100 / 20000 = 2.345 %.
    EXPECT_EQ(id.result.Hints, QStringLiteral("Maximale Abweichung von gemitteltem Ks: 2.345 %"));
    EXPECT_EQ(id.result.Ks, 1.0);
    // r1 = (12000 - 20000) / (30000 - 20000) = -0.8 -> D1 = 1 / sqrt((3.14159 / 0.2231436)^2 + 1)
    // = 0.0708504; r2 = -0.5 -> D2 = 0.2154539; D = 0.1431521 (the squares as 32-bit floats).
    EXPECT_NEAR(id.result.D, 0.1431521, 2e-6);
    // Crossings of 20000 at samples 10 (up) and 11 (down): Th = 1, T1 = sqrt(1 - D^2) / 3.14159.
    EXPECT_NEAR(id.result.T1, 0.3150318, 2e-6);
    ASSERT_EQ(slot().CurveCount, 2);
    EXPECT_EQ(slot().CurveNames[1], kModelCurveName);
}

TEST_F(Periodic, HalfPeriodOfZeroGivesTimeConstant100)
{
    // A trough at 9000 lies farther from 20000 than the peak: the down-crossing is taken at the
    // peak itself, Th = 0.
    useTypedStep(QStringLiteral("20"), settledOscillation(9000));
    EstimatePeriodicPT2(id);
    ASSERT_TRUE(id.state.IdentifyOk);
    EXPECT_EQ(id.result.T1, 100.0);
}

TEST_F(Periodic, EnvelopeWithTwoThreeAndSixExtrema)
{
    settings.periodisch_Ks = true;
    struct Case {
        const char* what;
        QString step;
        CurveSamples y;
        double Ks;
        QString hint;
    };
    const std::vector<Case> cases = {
        // Km(1, 2) with e 1.3, 0.8 at tau 0.1, 0.2: (1.3 e^-0.2 + 0.8 e^-0.1) / (e^-0.1 + e^-0.2)
        // = 1.0375104, not rounded.
        {"two extrema", "1", steps({{1, 50}, {10, 1300}, {11, 800}, {21, 1000}, {31, 0}}), 1.0375104, kTwoExtremaHint},
        // (K(1, 3) + Km(3, 2)) / 2 = (0.1966689 + 0.9574938) / 2 = 0.5770813 -> 0.577.
        {"three extrema", "1", steps({{1, 50}, {10, 1300}, {11, 800}, {21, 1100}, {31, 950}, {41, 0}}), 0.577, kThreeExtremaHint},
        // (K(1, 3) + K(2, 4)) / 2 with e 30, 12, 24, 17 at tau 0.1 .. 0.4: (-3.0999334 +
        // 39.5832778) / 2 = 18.2416722 -> 18.242, over the step 20: 0.9121.
        {"six extrema", "20", settledOscillation(), 0.9121, QString()},
    };
    for (const Case& c : cases) {
        dlg.clear();
        id.result = ModelResult{};
        useTypedStep(c.step, c.y);
        ASSERT_TRUE(CheckInputStep(id)) << c.what;
        ASSERT_TRUE(AnalysePeriodicResponse(id)) << c.what << ": " << dlg.texts().join(" / ").toStdString();
        EXPECT_NEAR(id.result.Ks, c.Ks, 1e-6) << c.what;
        EXPECT_EQ(id.result.Hints, c.hint) << c.what;
    }
}

TEST_F(Periodic, LastApplicableHintRemains)
{
    // A settled end (deviation 0.000 %) and a strong damping: r1 = -10 / 1000 -> D = 0.826.
    useTypedStep(QStringLiteral("20"), steps({{1, 100}, {10, 21000}, {11, 19990}, {21, 20000}, {1200, 0}}));
    ASSERT_TRUE(CheckInputStep(id));
    ASSERT_TRUE(AnalysePeriodicResponse(id));
    EXPECT_GT(id.result.D, 0.65);
    EXPECT_EQ(id.result.Hints, kLargeDampingHint);

    // The damping from the first peak always says it is estimated.
    settings.periodisch_D = true;
    ASSERT_TRUE(CheckInputStep(id));
    ASSERT_TRUE(AnalysePeriodicResponse(id));
    EXPECT_EQ(id.result.Hints, kEstimatedDampingHint);
}

TEST_F(Periodic, Rejections)
{
    struct Case {
        const char* what;
        QString step;
        CurveSamples y;
        bool fromPeak; // periodisch_D
        bool envelope; // periodisch_Ks
        QString text;
    };
    const QString period = QStringLiteral("Der Ausgang kann nicht als period. Verlauf akzeptiert werden.");
    const std::vector<Case> cases = {
        {"no trough", "1", steps({{1, 0}, {101, 500}, {150, 1000}}), false, false, period},
        {"second maximum as high as the first", "1", steps({{1, 50}, {10, 1300}, {11, 800}, {21, 1300}, {31, 900}, {41, 1000}}),
         false, false, QStringLiteral("Der Ausgang ist wahrscheinlich ohne Ausgleich !")},
        // The trough lies on the final value 20000: an amplitude ratio of 0.
        {"ratio 0", "20", steps({{1, 100}, {10, 30000}, {11, 20000}, {21, 20400}, {31, 20000}, {1200, 0}}), false, false, period},
        // 10000 and 30000 around 20000: a ratio of -1.
        {"ratio -1", "20", steps({{1, 100}, {10, 30000}, {11, 10000}, {21, 20400}, {31, 20000}, {1200, 0}}), false, false, period},
        // A negative final value from the envelope: the damping from the peak exceeds 1.
        {"damping from the peak above 1", "1", steps({{1, 50}, {10, 100}, {11, -2000}, {21, -500}, {31, 0}}), true, true, period},
    };
    for (const Case& c : cases) {
        dlg.clear();
        settings.periodisch_D = c.fromPeak;
        settings.periodisch_Ks = c.envelope;
        useTypedStep(c.step, c.y);
        id.state.IdentifyOk = false;
        const std::uint8_t before = slot().CurveCount;
        EstimatePeriodicPT2(id);
        EXPECT_FALSE(id.state.IdentifyOk) << c.what;
        EXPECT_EQ(dlg.texts(), QStringList{c.text}) << c.what;
        EXPECT_EQ(dlg.messages.empty() ? ddc::MsgIcon::None : dlg.messages[0].icon, ddc::MsgIcon::Error) << c.what;
        EXPECT_EQ(slot().CurveCount, before) << c.what;
    }
}

TEST_F(Periodic, NoInputStepNoDivisor)
{
    // A typed step of 0 is refused by the input check; the analysis itself refuses a step of 0 too.
    useTypedStep(QStringLiteral("0"), settledOscillation());
    EstimatePeriodicPT2(id);
    EXPECT_EQ(dlg.texts(), QStringList{kInputStepRejectedText});
    dlg.clear();
    id.state.InputLevelBefore = id.state.InputLevelAfter = 5;
    EXPECT_FALSE(AnalysePeriodicResponse(id));
    EXPECT_EQ(dlg.texts(), QStringList{kPeriodicOutputRejectedText});
}

// --- Recorded responses -----------------------------------------------------------------------------

struct Oscillation {
    double D, T;
    CurveSamples y;
};

std::vector<Oscillation> recordedOscillations()
{
    std::vector<Oscillation> r;
    for (const CaseLine& c : readCases(QStringLiteral("step_responses.txt")))
        if (c.head.size() == 4 && c.head[1] == "PT2osc")
            r.push_back({c.head[2].toDouble(), c.head[3].toDouble(), c.samples});
    return r;
}

TEST_F(Periodic, RecordedOscillationsWithTheDefaultOptions)
{
    const auto cases = recordedOscillations();
    ASSERT_EQ(cases.size(), 9u);
    for (const Oscillation& c : cases) {
        const std::string what = "D " + std::to_string(c.D) + " T " + std::to_string(c.T);
        slot().CurveCount = 0;
        useCurves(stepAt101(), c.y);
        id.state.AppendModelCurve = true;
        id.state.IdentifyOk = false;
        EstimatePeriodicPT2(id);
        ASSERT_TRUE(id.state.IdentifyOk) << what << dlg.texts().join(" / ").toStdString();
        EXPECT_NEAR(id.result.Ks, 1.0, 0.005) << what;
        EXPECT_NEAR(id.result.D, c.D, 0.005) << what;
        EXPECT_NEAR(id.result.T1, c.T, 0.04 * c.T) << what;
        EXPECT_TRUE(id.result.Hints.startsWith(kSettledHintPrefix)) << what;
        EXPECT_EQ(slot().CurveCount, 3) << what;
    }
}

TEST_F(Periodic, RecordedOscillationsWithTheOtherOptions)
{
    for (const Oscillation& c : recordedOscillations()) {
        const std::string what = "D " + std::to_string(c.D) + " T " + std::to_string(c.T);
        useCurves(stepAt101(), c.y);
        // The half period from the spacing of the extrema.
        settings.periodisch_Tx = true;
        settings.periodisch_D = false;
        ASSERT_TRUE(CheckInputStep(id) && AnalysePeriodicResponse(id)) << what;
        EXPECT_NEAR(id.result.T1, c.T, 0.05 * c.T) << what << " (Tx from the extrema)";
        // T from the time of the first peak, counted from the step at sample 101.
        settings.periodisch_Tx = false;
        settings.periodisch_D = true;
        ASSERT_TRUE(CheckInputStep(id) && AnalysePeriodicResponse(id)) << what;
        EXPECT_NEAR(id.result.T1, c.T, 0.05 * c.T) << what << " (T from the first peak)";
        EXPECT_NEAR(id.result.D, c.D, 0.05) << what;
        EXPECT_EQ(id.result.Hints, kEstimatedDampingHint) << what;
    }
}

} // namespace
} // namespace qvxview::test
