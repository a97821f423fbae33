// The classic aperiodic estimation: its tables, the crossing times, the nearest column, the three
// estimators on hand-made and on recorded responses, and the failures without a model.
#include "qvxview/analysis/aperiodicestimation.h"

#include "common/real48.h"
#include "qvxview/analysis/modelsimulation.h"
#include "tests/analysis/model_fixture.h"

#include <cmath>
#include <map>

namespace qvxview::test {
namespace {

using Aperiodic = ModelFixture;

// A response whose crossing times from `left` are exactly t10 .. t90 (ys 0, ym 1000): a staircase
// 150, 350, 550, 750, 950 from left + t10 .. left + t90, each step nearer to its level than the one
// before it, and 1000 five samples after t90.
CurveSamples staircase(int left, const CrossingTimes& t)
{
    return steps({{1, 0},
                  {left + t[0], 150},
                  {left + t[1], 350},
                  {left + t[2], 550},
                  {left + t[3], 750},
                  {left + t[4], 950},
                  {left + t[4] + 5, 1000}});
}

// --- Tables ---------------------------------------------------------------------------------------

// The tables as printed (tests/analysis/data/estimation_tables.txt), by section.
std::map<QString, std::vector<std::vector<double>>> printedTables()
{
    std::map<QString, std::vector<std::vector<double>>> t;
    QFile f(QStringLiteral(DDC_TEST_DATA "/estimation_tables.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString section;
    while (!f.atEnd()) {
        const QString l = QString::fromUtf8(f.readLine()).trimmed();
        if (l.startsWith('#') || l.isEmpty())
            continue;
        if (l.startsWith('[')) {
            section = l.mid(1, l.size() - 2);
            continue;
        }
        QStringList cells = l.split('|', Qt::SkipEmptyParts);
        std::vector<double> row;
        for (int i = 2; i < cells.size(); ++i)
            row.push_back(cells[i].trimmed().toDouble());
        t[section].push_back(row);
    }
    return t;
}

TEST(AperiodicTables, HoldThePrintedValuesAs48BitReals)
{
    auto printed = printedTables();
    auto compare = [&](const QString& name, auto&& value, std::size_t rows, std::size_t cols) {
        const auto& p = printed[name];
        ASSERT_EQ(p.size(), rows) << name.toStdString();
        for (std::size_t r = 0; r < rows; ++r) {
            ASSERT_EQ(p[r].size(), cols) << name.toStdString();
            for (std::size_t c = 0; c < cols; ++c)
                EXPECT_EQ(value(r, c), ddc::roundToReal48(p[r][c])) << name.toStdString() << " row " << r + 1 << " column " << c + 1;
        }
    };
    compare("PT2RatioTable", [](std::size_t r, std::size_t c) { return PT2RatioTable()[r][c]; }, 5, 16);
    compare("PT2TimeTable", [](std::size_t r, std::size_t c) { return PT2TimeTable()[r][c]; }, 5, 16);
    compare("PT2RatioFits", [](std::size_t r, std::size_t c) { return c % 2 ? PT2RatioFits()[r][c / 2].b : PT2RatioFits()[r][c / 2].a; }, 5, 6);
    compare("PT2TimeFits", [](std::size_t r, std::size_t c) { return c % 2 ? PT2TimeFits()[r][c / 2].b : PT2TimeFits()[r][c / 2].a; }, 5, 6);
    compare("PTnRatioTable", [](std::size_t r, std::size_t c) { return PTnRatioTable()[r][c]; }, 10, 10);

    // The values that do not follow their rows stay as stored.
    EXPECT_EQ(PT2RatioTable()[3][14], ddc::roundToReal48(0.226));
    EXPECT_EQ(PT2RatioTable()[3][15], ddc::roundToReal48(0.288));
    EXPECT_EQ(PT2TimeTable()[2][10], ddc::roundToReal48(9.673));
    EXPECT_NE(PT2RatioTable()[0][0], 0.454); // a 48-bit real, not the double
}

TEST(AperiodicTables, PTnTimeFits)
{
    // By hand at the order 3: 0.018674 x 9 + 0.487068 x 3 - 0.47183 = 1.15744, 0.008523 x 9 +
    // 0.776614 x 3 - 0.47183 = 1.934719, 0.9985 x 3 - 0.3187 = 2.6768, 1.127 x 3 + 0.196 = 3.577,
    // 1.309 x 3 + 1.2947 = 5.2217.
    const double expected[5] = {1.15744, 1.934719, 2.6768, 3.577, 5.2217};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(static_cast<double>(PTnTimeFit(i, 3.0L)), expected[i], 1e-9) << i;
    // t10 and t30 share their constant term.
    EXPECT_NEAR(static_cast<double>(PTnTimeFit(0, 0.0L)), -0.47183, 1e-9);
    EXPECT_NEAR(static_cast<double>(PTnTimeFit(1, 0.0L)), -0.47183, 1e-9);
}

// --- Crossing times and nearest column ------------------------------------------------------------

TEST(CrossingTimes, NearestSampleFromTheStep)
{
    // 60, 260, 480, 520, 880, 1000 from sample 101 on: the levels 100, 300, 500, 700, 900.
    const CurveSamples y = steps({{1, 0}, {101, 60}, {102, 260}, {103, 480}, {104, 520}, {105, 880}, {106, 1000}});
    struct Case {
        int left;
        CrossingTimes expected;
    };
    const std::vector<Case> cases = {
        // t10: at 102 the earlier sample is nearer (40 < 160), time 101 - 101 = 0, so it is taken
        // again at 103: 102 - 101 = 1. t30: 1. t50: at 104 both lie 20 from the level, the later
        // one counts: 3. t70: at 105 both 180 from it: 4. t90: 20 < 100, the earlier: 4.
        {101, {1, 1, 3, 4, 4}},
        // t10: 101 - 102 at once; t30 comes out 102 - 102 = 0 at 103 and is taken again at 104:
        // 103 - 102 = 1.
        {102, {-1, 1, 2, 3, 3}},
        // Crossed before the step sample: negative times (samples 101, 102, 104, 105, 105).
        {110, {-9, -8, -6, -5, -5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossingTimes(y, c.left, 0, 1000), c.expected) << c.left;
}

TEST(CrossingTimes, StaircaseGivesItsTimes)
{
    const CrossingTimes t{11, 24, 39, 60, 104};
    EXPECT_EQ(crossingTimes(staircase(101, t), 101, 0, 1000), t);
}

TEST(NearestColumn, FirstColumnBelowTheRatioOrTheOneBefore)
{
    const auto& ptn = PTnRatioTable()[0]; // 21.2, 7.3, 4.84, 3.84, ... 2.39, 2.28
    const auto& pt2 = PT2RatioTable()[3]; // t10/t50: ... 0.228, 0.224, 0.226, 0.288
    const long double mid = (static_cast<long double>(ptn[1]) + ptn[2]) / 2;
    struct Case {
        const char* what;
        std::span<const double> row;
        long double r;
        int column;
    };
    const std::vector<Case> cases = {
        {"above the first column", ptn, 25.0L, 1},
        {"nearer to the column before", ptn, 7.0L, 2},
        {"half way: the later column", ptn, mid, 3},
        {"nearer to the last column", ptn, 2.29L, 10},
        {"equal to the last value", ptn, static_cast<long double>(ptn[9]), 0},
        {"below the row", ptn, 1.0L, 0},
        {"t10/t50 near column 14", pt2, 0.225L, 14},
        {"t10/t50 column 4, the stored 0.288 of column 16 not reached", pt2, 0.29L, 4},
        // 0.226 and 0.288 are not below 0.2: no column, the fits take over.
        {"t10/t50 below its row", pt2, 0.2L, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestColumn(c.row, c.r), c.column) << c.what;
}

// --- Estimators on hand-made responses --------------------------------------------------------------

TEST(AperiodicEstimators, PT2FromTheTablesAndFromTheFits)
{
    // Times of column 4 (T1 = 4 T2) with T2 = 10. By hand: the ratios 11/24, 11/39, 11/60,
    // 11/104, 24/60 find the columns 4, 5, 4, 4, 4, mean 4.2, m = 4; T2 = (11/1.113 + 24/2.41 +
    // 39/3.868 + 60/5.955 + 104/10.361) / 5 = 10.0075286, T1 = 4 T2.
    AperiodicEstimate e = EstimatePT2Aperiodic(staircase(101, {11, 24, 39, 60, 104}), 101, 0, 1000);
    EXPECT_TRUE(e.defined);
    EXPECT_NEAR(e.T2, 10.0075286, 1e-6);
    EXPECT_EQ(e.T1, ddc::roundToReal48(4.0L * e.T2));

    // T1 = 20 T2 with T2 = 5, beyond the table: every ratio lies below its row. By hand with the
    // fits: 25.0201 (fit 1 gives 23.4 > 21, fit 2), 22.1652, 22.4603, 22.3860 (fit 2 each),
    // 19.7795 (fit 1), mean 22.36, m = 22; normalized times from fit 2 of the time fits:
    // 3.2972, 8.8588, 16.2718, 27.4952, 51.6242; T2 = 4.5719946, T1 = 22 T2.
    e = EstimatePT2Aperiodic(staircase(101, {15, 41, 74, 126, 235}), 101, 0, 1000);
    EXPECT_TRUE(e.defined);
    EXPECT_NEAR(e.T2, 4.5719946, 1e-6);
    EXPECT_EQ(e.T1, ddc::roundToReal48(22.0L * e.T2));

    // A ratio far beyond the fits: the indexes (126.9, 108.9, 79.3, 94.2, 5.9) average 83, above
    // 50, where no normalized time exists.
    e = EstimatePT2Aperiodic(staircase(101, {2, 10, 20, 34, 60}), 101, 0, 1000);
    EXPECT_FALSE(e.defined);
}

TEST(AperiodicEstimators, PTnFromTheRatiosAndTheFits)
{
    // Times of a third-order lag with T = 10. By hand: all ten ratios find the column 3 (4.818 ->
    // 3 of 21.2, 7.3, 4.84 ...), so the order is 3; T = (11/1.15744 + 19/1.934719 + 27/2.6768 +
    // 36/3.577 + 53/5.2217) / 5 = 9.9250403.
    const AperiodicEstimate e = EstimatePTn(staircase(101, {11, 19, 27, 36, 53}), 101, 0, 1000);
    EXPECT_TRUE(e.defined);
    EXPECT_EQ(e.n, 3);
    EXPECT_NEAR(e.T1, 9.9250403, 1e-6);
}

TEST(AperiodicEstimators, PT1WithDeadTimeFromTheSteepestRise)
{
    // Steepest rise 300 from sample 104 to 105 (y(105) = 600): Tt = 105 - 600/300 - 101 + 1 = 3;
    // 105 > 3 + 101, so T1 = (1000 - 0) / 300.
    const CurveSamples late = steps({{1, 0}, {103, 100}, {104, 300}, {105, 600}, {106, 800}, {107, 900}, {108, 1000}});
    AperiodicEstimate e = EstimatePT1Tt(late, 101, 0, 1000);
    EXPECT_TRUE(e.defined);
    EXPECT_EQ(e.Tt, 3.0);
    EXPECT_EQ(e.T1, ddc::roundToReal48(1000.0L / 300.0L));

    // The steepest rise right after the step (500 at 102): Tt = 102 - 1 - 101 + 1 = 1, and 102 is
    // not after 1 + 101, so T1 comes from the 63, 70 and 95 % times after 102: 1, 2 and 5;
    // T1 = (1 + 2/1.2 + 5/3) / 3.
    const CurveSamples early = steps({{1, 0}, {102, 500}, {103, 700}, {104, 800}, {105, 900}, {106, 950}, {107, 1000}});
    e = EstimatePT1Tt(early, 101, 0, 1000);
    EXPECT_EQ(e.Tt, 1.0);
    EXPECT_NEAR(e.T1, (1.0 + 2.0 / 1.2 + 5.0 / 3.0) / 3.0, 1e-12);

    // The tangent meets the start value before the step sample: the dead time is 0, not negative,
    // and the times after 105 are 1, 1 and 3.
    e = EstimatePT1Tt(late, 150, 0, 1000);
    EXPECT_EQ(e.Tt, 0.0);
    EXPECT_NEAR(e.T1, (1.0 + 1.0 / 1.2 + 3.0 / 3.0) / 3.0, 1e-12);
}

// --- The whole estimation -----------------------------------------------------------------------------

TEST_F(Aperiodic, SoundEstimateIsSimulated)
{
    useCurves(stepAt101(), staircase(101, {11, 24, 39, 60, 104}));
    settings.Strecke = ModelType::PT2;
    id.state.AppendModelCurve = true;
    EstimateAperiodic(id, ModelType::PT2);
    EXPECT_TRUE(id.state.IdentifyOk);
    EXPECT_FALSE(id.state.IdentifyFailed);
    EXPECT_EQ(id.result.Ks, 1.0); // (1000 - 0) / (1000 - 0), from the maximum
    EXPECT_NEAR(id.result.T2, 10.0075286, 1e-6);
    EXPECT_TRUE(dlg.messages.empty());
    ASSERT_EQ(slot().CurveCount, 3);
    EXPECT_EQ(slot().CurveNames[2], kModelCurveName);
    EXPECT_NE(shown(3)[600], 0);
    ASSERT_GE(view.draws.size(), 2u); // after the estimate and after the simulation
    EXPECT_EQ(view.draws[0].curveCount, 2);
}

TEST_F(Aperiodic, DegenerateEstimatesFailSilently)
{
    struct Case {
        const char* what;
        int type;
        CurveSamples input;
        CurveSamples output;
    };
    // One sample at 1000 right at the step, zeros after it: t50, t70, t90 stay 0.
    const CurveSamples spike = steps({{1, 0}, {101, 1000}, {102, 0}});
    // The output rises long before the input steps: every crossing time is negative.
    const CurveSamples early = staircase(101, {11, 24, 39, 60, 104});
    const CurveSamples lateStep = steps({{1, 0}, {300, 1000}});
    const std::vector<Case> cases = {
        {"PT2, crossing time 0 as divisor", ModelType::PT2, stepAt101(), spike},
        {"PTn, crossing time 0 as divisor", ModelType::PTn, stepAt101(), spike},
        // No sample above 63 % after the steepest rise: T1 = 0.
        {"PT1Tt, time constant 0", ModelType::PT1Tt, stepAt101(), spike},
        {"PT2, negative time constants", ModelType::PT2, lateStep, early},
        {"PTn, negative times", ModelType::PTn, lateStep, early},
        {"PT2, ratio beyond 50", ModelType::PT2, stepAt101(), staircase(101, {2, 10, 20, 34, 60})},
    };
    for (const Case& c : cases) {
        dlg.clear();
        view.draws.clear();
        slot().CurveCount = 0;
        useCurves(c.input, c.output);
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        id.state.AppendModelCurve = true;
        id.state.IdentifyOk = false;
        id.state.IdentifyFailed = false;
        EstimateAperiodic(id, c.type);
        EXPECT_TRUE(id.state.IdentifyOk) << c.what; // both checks accepted
        EXPECT_TRUE(id.state.IdentifyFailed) << c.what;
        EXPECT_TRUE(dlg.messages.empty()) << c.what << ": " << dlg.texts().join(" / ").toStdString();
        EXPECT_EQ(slot().CurveCount, 2) << c.what << ": no model curve";
        EXPECT_EQ(view.draws.size(), 1u) << c.what;
    }
}

TEST_F(Aperiodic, RejectedChecksShowBothMessages)
{
    // A constant input and an output that is already half way at sample 8.
    useCurves(steps({{1, 300}}), steps({{1, 0}, {5, 800}, {30, 1000}}));
    EstimateAperiodic(id, ModelType::PTn);
    EXPECT_FALSE(id.state.IdentifyOk);
    EXPECT_TRUE(id.state.IdentifyFailed);
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("Der Eingang kann nicht als Sprungfunktion akzeptiert werden."),
                                        QStringLiteral("Der Ausgang kann nicht als aperiod. Verlauf akzeptiert werden.")}));
    EXPECT_EQ(slot().CurveCount, 2);
}

// --- Recorded responses of known plants ---------------------------------------------------------------

struct Recorded {
    QString kind;
    double p1, p2;
    CurveSamples y;
};

std::vector<Recorded> recorded(const QString& kind)
{
    std::vector<Recorded> r;
    for (const CaseLine& c : readCases(QStringLiteral("step_responses.txt")))
        if (c.head.size() == 4 && c.head[0] == "response" && c.head[1] == kind)
            r.push_back({kind, c.head[2].toDouble(), c.head[3].toDouble(), c.samples});
    return r;
}

TEST_F(Aperiodic, RecordedInputIsTheStepAt101)
{
    const std::vector<CaseLine> cases = readCases(QStringLiteral("step_responses.txt"));
    ASSERT_FALSE(cases.empty());
    EXPECT_EQ(cases[0].head, QStringList{"input"});
    EXPECT_EQ(cases[0].samples, stepAt101());
}

TEST_F(Aperiodic, RecordedPTnGivesOrderAndTimeConstant)
{
    const auto cases = recorded("PTn");
    ASSERT_EQ(cases.size(), 20u);
    for (const Recorded& c : cases) {
        slot().CurveCount = 0;
        useCurves(stepAt101(), c.y);
        settings.Strecke = ModelType::PTn;
        id.result.clearParameters();
        EstimateAperiodic(id, ModelType::PTn);
        const std::string what = "n " + std::to_string(int(c.p1)) + " T " + std::to_string(int(c.p2));
        ASSERT_TRUE(id.state.IdentifyOk && !id.state.IdentifyFailed) << what;
        EXPECT_EQ(id.result.n, c.p1) << what;
        EXPECT_NEAR(id.result.T1, c.p2, 0.05 * c.p2) << what;
        EXPECT_EQ(id.result.Ks, 1.0) << what;
    }
}

TEST_F(Aperiodic, RecordedPT2GivesRatioFour)
{
    const auto cases = recorded("PT2");
    ASSERT_EQ(cases.size(), 1u);
    useCurves(stepAt101(), cases[0].y);
    EstimateAperiodic(id, ModelType::PT2);
    ASSERT_TRUE(id.state.IdentifyOk && !id.state.IdentifyFailed);
    EXPECT_NEAR(id.result.T1, 32.0, 0.02 * 32.0);
    EXPECT_NEAR(id.result.T2, 8.0, 0.02 * 8.0);
    EXPECT_DOUBLE_EQ(id.result.T1 / id.result.T2, 4.0); // m = 4
    EXPECT_EQ(id.result.Ks, 1.0);
}

TEST_F(Aperiodic, RecordedPT1WithDeadTime)
{
    const auto cases = recorded("PT1Tt");
    ASSERT_EQ(cases.size(), 12u);
    for (const Recorded& c : cases) {
        slot().CurveCount = 0;
        useCurves(stepAt101(), c.y);
        EstimateAperiodic(id, ModelType::PT1Tt);
        const std::string what = "T " + std::to_string(int(c.p1)) + " Tt " + std::to_string(int(c.p2));
        ASSERT_TRUE(id.state.IdentifyOk && !id.state.IdentifyFailed) << what;
        EXPECT_EQ(id.result.Ks, 1.0) << what;
        EXPECT_NEAR(id.result.T1, c.p1, 0.10 * c.p1) << what;
        EXPECT_NEAR(id.result.Tt, c.p2, 1.5) << what;
    }
}

TEST_F(Aperiodic, FirstOrderResponseGivesOrderOne)
{
    for (const Recorded& c : recorded("PT1Tt")) {
        if (c.p2 != 0 || c.p1 < 12)
            continue;
        const AperiodicEstimate e = EstimatePTn(c.y, 101, 0, 1000);
        EXPECT_EQ(e.n, 1) << c.p1;
    }
}

} // namespace
} // namespace qvxview::test
