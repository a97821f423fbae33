// The model simulation: every model type against the sub-step equations run independently
// (tests/analysis/data/model_outputs.txt), the dead time's first samples, the domain of the
// parameters, appending and overwriting the model curve.
#include "qvxview/analysis/modelsimulation.h"

#include "tests/analysis/model_fixture.h"

#include <cstdlib>
#include <set>

namespace qvxview::test {
namespace {

using Simulation = ModelFixture;

struct ModelCase {
    int type;
    double Ks, T1, T2, D, Tt;
    int n;
    std::int32_t y0, ilb, ila;
    bool curve;
    int left;
    CurveSamples expected;
};

struct ModelCases {
    CurveSamples input{};
    std::vector<ModelCase> cases;
};

ModelCases modelCases()
{
    ModelCases m;
    for (const CaseLine& l : readCases(QStringLiteral("model_outputs.txt"))) {
        if (l.head[0] == "input") {
            m.input = l.samples;
            continue;
        }
        const QStringList& h = l.head;
        m.cases.push_back({h[1].toInt(), h[2].toDouble(), h[3].toDouble(), h[4].toDouble(), h[5].toDouble(), h[6].toDouble(),
                           h[7].toInt(), h[8].toInt(), h[9].toInt(), h[10].toInt(), h[11] == "curve", h[12].toInt(), l.samples});
    }
    return m;
}

TEST_F(Simulation, EveryTypeFollowsItsSubStepEquations)
{
    const ModelCases m = modelCases();
    ASSERT_EQ(m.cases.size(), 11u);
    std::set<int> types;
    for (const ModelCase& c : m.cases) {
        types.insert(c.type);
        const std::string what = "type " + std::to_string(c.type) + (c.curve ? " input curve" : " typed step") + " n " +
                                 std::to_string(c.n);
        slot().CurveCount = 0;
        setCurve(1, m.input, QStringLiteral("EIN"));
        setCurve(2, steps({{1, 77}}), QStringLiteral("AUS"));
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        settings.LeftDyn = static_cast<std::int16_t>(c.left);
        id.result = {c.Ks, c.T1, c.T2, c.D, c.Tt, static_cast<std::uint8_t>(c.n), {}};
        id.state.InputCurve = c.curve ? 1 : 0;
        id.state.OutputCurve = 2;
        id.state.OutputLevelBefore = c.y0;
        id.state.InputLevelBefore = c.ilb;
        id.state.InputLevelAfter = c.ila;
        id.state.AppendModelCurve = true;
        view.draws.clear();
        SimulateModel(id);
        ASSERT_EQ(slot().CurveCount, 3) << what;
        EXPECT_EQ(slot().CurveNames[2], kModelCurveName) << what;
        const CurveSamples got = shown(3);
        int worst = 0;
        int at = 0;
        for (int k = 0; k < kMaxSamples; ++k) {
            const int d = std::abs(got[static_cast<std::size_t>(k)] - c.expected[static_cast<std::size_t>(k)]);
            if (d > worst) {
                worst = d;
                at = k + 1;
            }
        }
        EXPECT_LE(worst, 1) << what << ": sample " << at << " is " << got[static_cast<std::size_t>(at - 1)] << ", expected "
                            << c.expected[static_cast<std::size_t>(at - 1)];
        EXPECT_EQ(shown(2), steps({{1, 77}})) << what << ": the output stays";
        ASSERT_EQ(view.draws.size(), 1u) << what;
        EXPECT_EQ(view.draws[0].curveCount, 3) << what;
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 10, 11, 12}));
}

TEST_F(Simulation, DeadTimeHoldsTheRestLevelBeforeTheResponse)
{
    // Tt = 3.6: round(Tt) = 4, samples 1..4 hold y0; sample 5 is the state before its sub-steps,
    // still y0, and the input of sample 1 acts within sample 5, so sample 6 has risen.
    setCurve(1, steps({{1, 1000}}), QStringLiteral("EIN"));
    setCurve(2, steps({{1, 0}}), QStringLiteral("AUS"));
    settings.Strecke = ModelType::PT1Tt;
    settings.LeftDyn = 1;
    id.result.Ks = 1.0;
    id.result.T1 = 1.0;
    id.result.Tt = 3.6;
    id.state.InputCurve = 1;
    id.state.OutputCurve = 2;
    id.state.InputLevelBefore = 0;
    id.state.OutputLevelBefore = 25;
    id.state.AppendModelCurve = true;
    SimulateModel(id);
    const CurveSamples y = shown(3);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(y[static_cast<std::size_t>(k - 1)], 25) << k;
    EXPECT_GT(y[5], 25);

    // A typed step in a classic run (LeftDyn 1) acts round(Tt) samples after sample 1; a dead time
    // of 2.5 rounds to 2 (halves to even).
    id.state.InputCurve = 0;
    id.state.InputLevelAfter = 1000;
    id.result.Tt = 2.5;
    id.state.AppendModelCurve = false;
    SimulateModel(id);
    const CurveSamples t = shown(3);
    EXPECT_EQ(t[2], 25); // sample 3 = d + 1: before any sub-step
    EXPECT_GT(t[3], 25);
    // A dead time beyond the curve leaves it at rest.
    id.result.Tt = 5000.0;
    SimulateModel(id);
    EXPECT_EQ(shown(3), steps({{1, 25}}));
}

TEST_F(Simulation, ParametersOutsideTheModelsLeaveTheCurveAtRest)
{
    struct Case {
        const char* what;
        int type;
        double T1, T2, D, Tt;
        int n;
    };
    const std::vector<Case> cases = {
        {"damping 1", ModelType::PT2Periodic, 10, 0, 1.0, 0, 0},
        {"damping above 1, integrating", ModelType::IT2Periodic, 10, 0, 1.5, 0, 0},
        {"negative damping", ModelType::PT2Periodic, 10, 0, -0.1, 0, 0},
        {"time constant 0", ModelType::PT2Periodic, 0, 0, 0.3, 0, 0},
        {"negative time constant", ModelType::PT1Tt, -2, 0, 0, 1, 0},
        {"negative dead time", ModelType::IT1Tt, 5, 0, 0, -1, 0},
        {"second time constant 0", ModelType::PT2, 5, 0, 0, 0, 0},
        {"first time constant 0, integrating", ModelType::IT2, 0, 5, 0, 0, 0},
        {"order 0", ModelType::PTn, 5, 0, 0, 0, 0},
        {"order 11", ModelType::PTn, 5, 0, 0, 0, 11},
    };
    for (const Case& c : cases) {
        slot().CurveCount = 0;
        useCurves(stepAt101(), steps({{1, 0}}));
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        id.result = {1.0, c.T1, c.T2, c.D, c.Tt, static_cast<std::uint8_t>(c.n), {}};
        id.state.OutputLevelBefore = -40;
        id.state.AppendModelCurve = true;
        SimulateModel(id);
        ASSERT_EQ(slot().CurveCount, 3) << c.what;
        EXPECT_EQ(shown(3), steps({{1, -40}})) << c.what;
    }
}

TEST_F(Simulation, AppendTwiceThenOverwrite)
{
    useCurves(stepAt101(), steps({{1, 0}}));
    settings.Strecke = ModelType::PTn;
    id.result = {1.0, 5.0, 0, 0, 0, 2, {}};
    id.state.AppendModelCurve = true;
    SimulateModel(id);
    SimulateModel(id);
    ASSERT_EQ(slot().CurveCount, 4);
    EXPECT_EQ(slot().CurveNames[2], kModelCurveName);
    EXPECT_EQ(slot().CurveNames[3], kModelCurveName);
    const CurveSamples two = shown(4);
    // Overwriting: the last curve gets the new model, the count stays.
    id.state.AppendModelCurve = false;
    id.result.Ks = 2.0;
    SimulateModel(id);
    EXPECT_EQ(slot().CurveCount, 4);
    EXPECT_EQ(shown(3), two);
    EXPECT_NE(shown(4), two);
    EXPECT_EQ(shown(4)[1199], 2000); // all 1200 rows, also beyond the slot's sample count
}

TEST_F(Simulation, FailureLeavesTheSlotAsItWas)
{
    useCurves(stepAt101(), steps({{1, 0}}));
    settings.Strecke = ModelType::PTn;
    id.result = {5.0e6, 2.0, 0, 0, 0, 1, {}}; // 1000 x 5e6 lies beyond 32 bits
    id.state.AppendModelCurve = true;
    EXPECT_THROW(SimulateModel(id), ArithmeticError);
    EXPECT_EQ(slot().CurveCount, 2);
    EXPECT_EQ(slot().CurveNames[2], kEmptyCurveName);
    // No place for a 17th curve.
    slot().CurveCount = kMaxCurves;
    id.result.Ks = 1.0;
    EXPECT_THROW(SimulateModel(id), ArithmeticError);
    EXPECT_EQ(slot().CurveCount, kMaxCurves);
}

TEST_F(Simulation, OrderOneIsASingleLag)
{
    // A single lag with T = 2 and Ks = 1 over a typed step from sample 1: after one sample the
    // state is 1000 (1 - e^-0.5) = 393.47 -> 393, after two 1000 (1 - e^-1) = 632.12 -> 632.
    setCurve(1, steps({{1, 0}}), QStringLiteral("AUS"));
    settings.Strecke = ModelType::PTn;
    settings.LeftDyn = 1;
    id.result = {1.0, 2.0, 0, 0, 0, 1, {}};
    id.state.InputCurve = 0;
    id.state.InputLevelAfter = 1000;
    id.state.AppendModelCurve = true;
    SimulateModel(id);
    const CurveSamples y = shown(2);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(y[1], 393);
    EXPECT_EQ(y[2], 632);
}

} // namespace
} // namespace qvxview::test
