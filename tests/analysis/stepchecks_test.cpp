// The step checks: where the input step lies, the levels around it, the gain, and whether the
// output is an aperiodic step response.
#include "qvxview/analysis/stepchecks.h"

#include "common/real48.h"
#include "tests/analysis/model_fixture.h"

namespace qvxview::test {
namespace {

using Checks = ModelFixture;

// An output that rises to 1000 after sample 101 and stays there.
CurveSamples settledOutput()
{
    return steps({{1, 0}, {102, 400}, {103, 800}, {104, 1000}});
}

TEST_F(Checks, InputCurvesAcceptedOrRejected)
{
    struct Case {
        const char* what;
        CurveSamples input;
        bool accepted;
        int leftDyn; // when accepted
        std::int32_t before, after;
    };
    const std::vector<Case> cases = {
        // lastLow 100, firstHigh 101: the step acts at (101 + 100) div 2 + 1.
        {"jump from sample 100 to 101", steps({{1, 0}, {101, 1000}}), true, 101, 0, 1000},
        // One sample between the levels 100 and 900 is both below hi and above lo: difference 0.
        // The level before the step takes sample 101 in: 500 / 101 -> 5.
        {"one sample between the levels", steps({{1, 0}, {101, 500}, {102, 1000}}), true, 102, 5, 1000},
        // Two samples between the levels: lastLow 102, firstHigh 101, rejected.
        {"two samples between the levels", steps({{1, 0}, {101, 300}, {102, 600}, {103, 1000}}), false, 0, 0, 0},
        {"constant input", steps({{1, 700}}), false, 0, 0, 0},
        {"falling input", steps({{1, 1000}, {101, 0}}), false, 0, 0, 0},
        {"ramp over 50 samples", [] {
             CurveSamples y{};
             for (int k = 1; k <= kMaxSamples; ++k)
                 y[static_cast<std::size_t>(k - 1)] = std::clamp(k - 100, 0, 50) * 20;
             return y;
         }(),
         false, 0, 0, 0},
        // A step down to a negative level: lastLow 400, firstHigh 401.
        {"step from -500 to 1500", steps({{1, -500}, {401, 1500}}), true, 401, -500, 1500},
    };
    for (const Case& c : cases) {
        dlg.clear();
        id.result.Ks = 0;
        useCurves(c.input, settledOutput());
        const bool accepted = CheckInputStep(id);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(dlg.messages.empty()) << c.what;
            EXPECT_EQ(settings.LeftDyn, c.leftDyn) << c.what;
            EXPECT_EQ(id.state.InputLevelBefore, c.before) << c.what;
            EXPECT_EQ(id.state.InputLevelAfter, c.after) << c.what;
            EXPECT_EQ(settings.RightDyn, 1199) << c.what;
        } else {
            ASSERT_EQ(dlg.messages.size(), 1u) << c.what;
            EXPECT_EQ(dlg.messages[0].text, kInputStepRejectedText) << c.what;
            EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
            EXPECT_EQ(id.result.Ks, 0.0) << c.what;
        }
    }
}

TEST_F(Checks, LevelsAreRoundedMeansWithHalvesToEven)
{
    // Input before the step: fifty 2s and fifty 3s, mean 2.5 -> 2; after it 1000 and 1001
    // alternating, mean 1000.5 over 1099 samples (550 x 1000 + 549 x 1001 = 1000.4995...) -> 1000.
    CurveSamples in{};
    for (int k = 1; k <= kMaxSamples; ++k)
        in[static_cast<std::size_t>(k - 1)] = k <= 100 ? (k % 2 ? 2 : 3) : (k % 2 ? 1000 : 1001);
    // Output: 0 before the step, from sample 102 on 1001 and 1002 in turn; the last ten samples
    // 1190..1199 hold five of each, mean 1001.5 -> 1002.
    CurveSamples out{};
    for (int k = 102; k <= kMaxSamples; ++k)
        out[static_cast<std::size_t>(k - 1)] = k % 2 ? 1001 : 1002;
    out[100] = 7; // sample 101, the step sample, still belongs to the level before: mean 7/101 -> 0
    useCurves(in, out);
    ASSERT_TRUE(CheckInputStep(id));
    EXPECT_EQ(settings.LeftDyn, 101);
    EXPECT_EQ(settings.RightDyn, 1199);
    EXPECT_EQ(id.state.InputLevelBefore, 2);
    EXPECT_EQ(id.state.InputLevelAfter, 1000);
    EXPECT_EQ(id.state.OutputLevelBefore, 0);
    EXPECT_EQ(id.state.OutputLevelAfter, 1002);
    EXPECT_EQ(id.result.Ks, ddc::roundToReal48(1002.0L / 998.0L));
}

TEST_F(Checks, GainIsHeldAsA48BitReal)
{
    useCurves(steps({{1, 0}, {101, 3000}}), settledOutput());
    ASSERT_TRUE(CheckInputStep(id));
    EXPECT_EQ(id.result.Ks, ddc::roundToReal48(1.0L / 3.0L));
    EXPECT_NE(id.result.Ks, 1.0 / 3.0);
}

TEST_F(Checks, DataEndIsTheLastNonZeroSampleBelow1200)
{
    // Recorded up to sample 700, zeros after it; sample 1200 is never the data end.
    CurveSamples out = steps({{1, 10}, {120, 900}, {701, 0}, {1200, 555}});
    useCurves(stepAt101(), out);
    ASSERT_TRUE(CheckInputStep(id));
    EXPECT_EQ(settings.RightDyn, 700);
    EXPECT_EQ(id.state.OutputLevelAfter, 900);
    EXPECT_EQ(id.state.OutputLevelBefore, 10);
}

TEST_F(Checks, OutputWithoutDataEndEndsThroughTheCheckedIndex)
{
    struct Case {
        const char* what;
        CurveSamples out;
        bool typed;
    };
    const std::vector<Case> cases = {
        {"samples 1..1199 all 0", steps({{1, 0}, {1200, 5}}), false},
        {"samples 1..1199 all 0, typed step", steps({{1, 0}, {1200, 5}}), true},
        // The mean of the last ten samples would start at sample -4.
        {"data end at sample 5", steps({{1, 100}, {6, 0}}), true},
    };
    for (const Case& c : cases) {
        if (c.typed)
            useTypedStep(QStringLiteral("1"), c.out);
        else
            useCurves(stepAt101(), c.out);
        try {
            CheckInputStep(id);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ArithmeticError& e) {
            EXPECT_EQ(e.fault(), ArithmeticFault::Range) << c.what;
        }
    }
}

TEST_F(Checks, TypedStepHeights)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t height;
    };
    const std::vector<Case> cases = {
        {"2.5", true, 2500},
        {"abc", true, 1},     // no number: one stored unit
        {"2.5x", true, 1},
        {"-1", true, -1000},
        {"0.0016", true, 2},  // 1.6 stored units
        {"0", false, 0},      // no gain without a step
        {"0.0004", false, 0}, // rounds to 0
    };
    for (const Case& c : cases) {
        dlg.clear();
        useTypedStep(QString::fromLatin1(c.text), settledOutput());
        EXPECT_EQ(CheckInputStep(id), c.accepted) << c.text;
        EXPECT_EQ(id.state.InputLevelBefore, 0) << c.text;
        EXPECT_EQ(settings.LeftDyn, 1) << c.text;
        if (c.accepted) {
            EXPECT_EQ(id.state.InputLevelAfter, c.height) << c.text;
            EXPECT_EQ(id.state.OutputLevelBefore, 0) << c.text;
            EXPECT_EQ(id.state.OutputLevelAfter, 1000) << c.text;
            EXPECT_EQ(id.result.Ks, ddc::roundToReal48(1000.0L / c.height)) << c.text;
        } else {
            EXPECT_EQ(dlg.texts(), QStringList{kInputStepRejectedText}) << c.text;
        }
    }
}

TEST_F(Checks, RejectionShowsItsMessageWithTheDefaultCursor)
{
    view.setBusyCursor(true);
    bool busyAtMessage = true;
    dlg.onMessage = [&](const ddc::Message&) { busyAtMessage = view.busy(); };
    useCurves(steps({{1, 400}}), settledOutput());
    EXPECT_FALSE(CheckInputStep(id));
    EXPECT_FALSE(busyAtMessage);
}

TEST_F(Checks, AperiodicOutputs)
{
    struct Case {
        const char* what;
        CurveSamples out;
        bool overshootAllowed; // Ueberschwingen
        bool accepted;
    };
    const CurveSamples rise = steps({{1, 0}, {101, 300}, {110, 700}, {120, 1000}});
    // Peak 1000 at 120, then 970 (3 % below) from 130 on.
    const CurveSamples dip3 = steps({{1, 0}, {101, 300}, {110, 700}, {120, 1000}, {130, 970}});
    // Exactly 95 % of the maximum after the peak.
    const CurveSamples dip5 = steps({{1, 0}, {101, 300}, {120, 1000}, {130, 950}});
    const CurveSamples dip6 = steps({{1, 0}, {101, 300}, {120, 1000}, {130, 940}});
    const std::vector<Case> cases = {
        {"monotonic rise", rise, true, true},
        {"monotonic rise, tolerance 5 %", rise, false, true},
        // The larger tolerance belongs to the setting off.
        {"3 % dip, overshoot allowed", dip3, true, false},
        {"3 % dip, overshoot not allowed", dip3, false, true},
        {"95 % of the maximum", dip5, false, true},
        {"6 % dip", dip6, false, false},
        {"zeros after the data end", steps({{1, 0}, {101, 500}, {120, 1000}, {800, 0}}), true, true},
        {"half way at sample 8", steps({{1, 0}, {8, 500}, {20, 1000}}), false, false},
        {"just below half way at sample 8", steps({{1, 0}, {8, 499}, {20, 1000}}), false, true},
        {"negative at sample 20", steps({{1, 0}, {20, -1}, {21, 0}, {101, 1000}}), false, false},
        {"flat", steps({{1, 250}}), false, false},
        {"falling", steps({{1, 1000}, {101, 0}}), false, false},
    };
    for (const Case& c : cases) {
        dlg.clear();
        settings.Ueberschwingen = c.overshootAllowed;
        setCurve(3, c.out);
        const AperiodicOutputCheck r = CheckAperiodicOutput(id, 3);
        EXPECT_EQ(r.accepted, c.accepted) << c.what;
        EXPECT_EQ(dlg.texts(), c.accepted ? QStringList{} : QStringList{kAperiodicOutputRejectedText}) << c.what;
    }
}

TEST_F(Checks, AperiodicOutputGivesStartMaximumAndFirstPeak)
{
    setCurve(4, steps({{1, -20}, {20, 0}, {101, 300}, {150, 1200}}));
    const AperiodicOutputCheck r = CheckAperiodicOutput(id, 4);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.start, -20.0);
    EXPECT_EQ(r.maximum, 1200.0);
    EXPECT_EQ(r.peak, 150);
}

} // namespace
} // namespace qvxview::test
