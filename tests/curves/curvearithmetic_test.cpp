// The curve arithmetic on a slot's shown samples: integration, differentiation, mean, spread,
// correlation, the filters, the constants, the extremes and the range commands. Expected values
// of the float and extended-precision steps come from data/make_arithmetic_cases.py.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvearithmetic.h"

#include "tests/curves/arithmetic_cases.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qvxview;
using ddc::test::ScriptedDialogs;
namespace cases = qvxview::test::cases;

namespace {

// A slot with both tables; curve `curve` holds `x` (the rest of it 0), curve 16 a marker the
// commands must leave alone.
struct Fixture {
    PictureSlot slot;
    explicit Fixture(const std::vector<std::int32_t>& x = {}, int curve = 3)
    {
        slot.allocateSampleBlocks();
        slot.CurveCount = 4;
        set(curve, x);
        for (int s = 1; s <= kMaxSamples; ++s) {
            slot.ShownData->at(s, 16) = 7000 + s;
            slot.ReadData->at(s, curve) = -1;
        }
    }
    void set(int curve, const std::vector<std::int32_t>& x)
    {
        for (int s = 1; s <= kMaxSamples; ++s)
            slot.ShownData->at(s, curve) = s <= static_cast<int>(x.size()) ? x[static_cast<std::size_t>(s - 1)] : 0;
    }
    std::vector<std::int32_t> curve(int c) const
    {
        std::vector<std::int32_t> v;
        for (int s = 1; s <= kMaxSamples; ++s)
            v.push_back(slot.ShownData->at(s, c));
        return v;
    }
    void expectUntouched(int c) const
    {
        for (int s = 1; s <= kMaxSamples; ++s) {
            ASSERT_EQ(slot.ShownData->at(s, 16), 7000 + s);
            ASSERT_EQ(slot.ReadData->at(s, c), -1) << "the table as read stays";
        }
    }
};

std::vector<std::int32_t> padded(std::vector<std::int32_t> v)
{
    v.resize(kMaxSamples, 0);
    return v;
}

QString fault(ArithmeticFault f)
{
    return arithmeticFaultText(f);
}

} // namespace

TEST(CurveArithmetic, IntegrationIsTheRunningSumAndStopsAtTheOverflow)
{
    Fixture f(std::vector<std::int32_t>(kMaxSamples, 1000));
    IntegrateCurve(f.slot, 3);
    for (int s = 1; s <= kMaxSamples; ++s)
        ASSERT_EQ(f.slot.ShownData->at(s, 3), 1000 * s);
    f.expectUntouched(3);

    // 1e9 per sample: 2e9 still fits, 3e9 does not; what was written stays.
    Fixture big(std::vector<std::int32_t>(kMaxSamples, 1000000000));
    ScriptedDialogs dlg;
    EXPECT_FALSE(runCommand([&] { IntegrateCurve(big.slot, 3); }));
    EXPECT_EQ(dlg.texts(), QStringList{fault(ArithmeticFault::IntOverflow)});
    EXPECT_EQ(big.slot.ShownData->at(1, 3), 1000000000);
    EXPECT_EQ(big.slot.ShownData->at(2, 3), 2000000000);
    for (int s = 3; s <= kMaxSamples; ++s)
        ASSERT_EQ(big.slot.ShownData->at(s, 3), 1000000000);
}

TEST(CurveArithmetic, DifferentiationInExtendedPrecision)
{
    for (const auto& c : cases::kDiffCases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.x);
        DifferentiateCurve(f.slot, 3);
        EXPECT_EQ(f.curve(3), padded(c.expected));
        f.expectUntouched(3);
    }
    // Sample 1 keeps its value, sample 1200 becomes 0.
    Fixture f(std::vector<std::int32_t>(kMaxSamples, 4321));
    DifferentiateCurve(f.slot, 3);
    EXPECT_EQ(f.slot.ShownData->at(1, 3), 4321);
    EXPECT_EQ(f.slot.ShownData->at(2, 3), 0);
    EXPECT_EQ(f.slot.ShownData->at(kMaxSamples, 3), 0);
}

TEST(CurveArithmetic, MeanAndSpreadAsThirtyTwoBitFloats)
{
    for (const auto& c : cases::kMeanCases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.x, 2);
        EXPECT_EQ(MeanOfRange(f.slot, 2, c.left, c.right), c.mean);
        EXPECT_EQ(SpreadOfRange(f.slot, 2, c.left, c.right), c.spread);
    }
    // 1.0, 2.0, 4.0: 7/3 and 14/9 (divisor 3, no root), 8 digits in the message; the squares'
    // exponent held in 32 bits costs the spread its last digit.
    Fixture f({1000, 2000, 4000}, 2);
    EXPECT_EQ(meanText("DRUCK", MeanOfRange(f.slot, 2, 1, 3)), "Mittelwert von DRUCK = 2.3333333");
    EXPECT_EQ(spreadText("DRUCK", SpreadOfRange(f.slot, 2, 1, 3)), "Streuung von DRUCK = 1.5555557");
    // One sample: its value and no spread.
    EXPECT_EQ(meanText("X", MeanOfRange(f.slot, 2, 3, 3)), "Mittelwert von X = 4");
    EXPECT_EQ(SpreadOfRange(f.slot, 2, 3, 3), 0.0f);
}

TEST(CurveArithmetic, CorrelationPerTermTruncatedWithProductsBeyondThirtyTwoBits)
{
    for (const auto& c : cases::kCorrCases) {
        SCOPED_TRACE(c.name);
        const bool autocorrelation = c.a == c.b;
        Fixture f(c.a, 1);
        f.set(2, c.b);
        CorrelateRange(f.slot, 1, autocorrelation ? 1 : 2, 5, c.left, c.right);
        EXPECT_EQ(f.curve(5), c.expected);
        EXPECT_EQ(f.curve(1), padded(c.a)) << "the sources stay";

        // The result into one of its own sources: computed from the samples before.
        Fixture g(c.a, 1);
        g.set(2, c.b);
        CorrelateRange(g.slot, 1, autocorrelation ? 1 : 2, 1, c.left, c.right);
        EXPECT_EQ(g.curve(1), c.expected);
    }
}

TEST(CurveArithmetic, CorrelationRangeLimits)
{
    // A span of 600 stays, 601 is cut to 599: the result then ends at sample 2 x 599 - 1.
    std::vector<std::int32_t> ones(kMaxSamples, 1000);
    for (const auto& [right, d] : {std::pair{601, 600}, std::pair{602, 599}}) {
        Fixture f(ones, 1);
        CorrelateRange(f.slot, 1, 1, 2, 1, right);
        const std::vector<std::int32_t> t = f.curve(2);
        // Every mean of 1.000 x 1.000 is 1000 less the truncation of the terms.
        EXPECT_GT(t[static_cast<std::size_t>(d - 1)], 0) << right;
        EXPECT_GT(t[static_cast<std::size_t>(2 * d - 2)], 0) << right;
        EXPECT_EQ(t[static_cast<std::size_t>(2 * d - 1)], 0) << right;
    }
    // Fewer than two samples: refused, nothing written.
    Fixture f(ones, 1);
    f.set(2, {5, 5, 5});
    ScriptedDialogs dlg;
    EXPECT_FALSE(runCommand([&] { CorrelateRange(f.slot, 1, 1, 2, 40, 40); }));
    EXPECT_EQ(dlg.texts(), QStringList{kCorrelationRangeTooShortText});
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);
    EXPECT_EQ(f.curve(2), padded({5, 5, 5}));
}

TEST(CurveArithmetic, Filters)
{
    for (const auto& c : cases::kFirstOrderCases) {
        SCOPED_TRACE(c.n);
        Fixture f(cases::kFilterInput);
        FirstOrderFilter(f.slot, 3, c.n);
        EXPECT_EQ(f.curve(3), c.expected);
        f.expectUntouched(3);
    }
    for (const auto& c : cases::kMovingAverageCases) {
        SCOPED_TRACE(c.n);
        Fixture f(cases::kFilterInput);
        MovingAverage(f.slot, 3, c.n);
        EXPECT_EQ(f.curve(3), c.expected);
    }
    // A time constant of 0 changes nothing; samples near the 32-bit ends average without overflow.
    Fixture f(cases::kFilterInput);
    FirstOrderFilter(f.slot, 3, 0);
    MovingAverage(f.slot, 3, 0);
    EXPECT_EQ(f.curve(3), cases::kFilterInput);
    Fixture big(std::vector<std::int32_t>(kMaxSamples, 2147483000));
    MovingAverage(big.slot, 3, 5);
    EXPECT_EQ(big.slot.ShownData->at(1, 3), 2147483000);
}

TEST(CurveArithmetic, Constants)
{
    Fixture f({1000, -2000, 3});
    AddConstant(f.slot, 3, 1.5L);
    EXPECT_EQ(f.curve(3)[0], 2500);
    EXPECT_EQ(f.curve(3)[1], -500);
    EXPECT_EQ(f.curve(3)[5], 1500) << "every sample of 1..1200";
    // 0.0015 x 1000 = 1.5 is truncated to 1.
    AddConstant(f.slot, 3, 0.0015L);
    EXPECT_EQ(f.curve(3)[0], 2501);
    MultiplyByConstant(f.slot, 3, -2.5L);
    EXPECT_EQ(f.curve(3)[0], -6252); // 2501 x -2.5 = -6252.5 toward zero
    EXPECT_EQ(f.curve(3)[1], 1247);  // -499 x -2.5 = 1247.5
    f.expectUntouched(3);

    // Beyond 32 bits: the overflow message, the samples before stay changed.
    Fixture g({1, 2000000000, 5});
    ScriptedDialogs dlg;
    EXPECT_FALSE(runCommand([&] { AddConstant(g.slot, 3, 200000.0L); }));
    EXPECT_EQ(dlg.texts(), QStringList{fault(ArithmeticFault::IntOverflow)});
    EXPECT_EQ(g.curve(3)[0], 200000001);
    EXPECT_EQ(g.curve(3)[1], 2000000000);
    dlg.clear();
    EXPECT_FALSE(runCommand([&] { MultiplyByConstant(g.slot, 3, 2.0L); }));
    EXPECT_EQ(dlg.texts(), QStringList{fault(ArithmeticFault::Range)});
    EXPECT_EQ(g.curve(3)[0], 400000002);
    // A constant whose thousandfold does not fit.
    dlg.clear();
    EXPECT_FALSE(runCommand([&] { AddConstant(g.slot, 3, 3000000.0L); }));
    EXPECT_EQ(g.curve(3)[0], 400000002);
}

TEST(CurveArithmetic, ExtremesAndTheirCursorColumn)
{
    Fixture f({5, 9, 9, -4, 9, -4});
    EXPECT_EQ(ExtremeSample(f.slot, 3, true), 2) << "the first largest";
    EXPECT_EQ(ExtremeSample(f.slot, 3, false), 4) << "the first smallest";
    Fixture flat;
    EXPECT_EQ(ExtremeSample(flat.slot, 3, true), 1);

    // Normal view (from sample 1, two samples a column): sample 1 and 2 under column 41, 1199 and
    // 1200 under 640; the stretched view from sample 3: sample 4 under column 42.
    PictureSlot s;
    EXPECT_EQ(cursorColumnOfSample(s, 1), 41);
    EXPECT_EQ(cursorColumnOfSample(s, 2), 41);
    EXPECT_EQ(cursorColumnOfSample(s, 3), 42);
    EXPECT_EQ(cursorColumnOfSample(s, 1200), 640);
    s.StepWidth = 1;
    s.FirstSample = 3;
    EXPECT_EQ(cursorColumnOfSample(s, 4), 42);
}

TEST(CurveArithmetic, ModelOutputCurveDropped)
{
    struct Case {
        const char* name;
        int count;
        QString last;
        QString listed;
        bool dropped;
    };
    const Case table[] = {
        {"output of a run", 4, "KOGR", "----", true},
        {"loaded with the picture", 4, "KOGR", "KOGR", false},
        {"another name", 4, "DRUCK", "----", false},
        {"no curves", 0, "----", "----", false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        PictureSlot s;
        s.CurveCount = static_cast<std::uint8_t>(c.count);
        if (c.count > 0) {
            s.CurveNames[static_cast<std::size_t>(c.count - 1)] = c.last;
            s.CurveList[static_cast<std::size_t>(c.count - 1)].Name = c.listed;
        }
        EXPECT_EQ(dropModelOutputCurve(s), c.dropped);
        EXPECT_EQ(s.CurveCount, c.dropped ? c.count - 1 : c.count);
    }
}

TEST(CurveArithmetic, RangeCommandsNameTheCurveByItsPresentName)
{
    CurveStore store;
    GraphModeState state;
    CurveRangeCommands commands(store, state);
    PictureSlot& s = store.slot(2);
    s.allocateSampleBlocks();
    s.CurveCount = 3;
    s.CurveNames[1] = "NEU";
    s.ChooserNames[1] = "ALT"; // the chooser's copy from before a rename
    for (int i = 1; i <= 3; ++i)
        s.ShownData->at(i, 2) = (i == 3 ? 4 : i) * 1000;
    s.CurrentCurve = 2;
    ScriptedDialogs dlg;
    commands.computeRange({2, kGraphModeMean, 1, 3});
    commands.computeRange({2, kGraphModeSpread, 1, 3});
    EXPECT_EQ(dlg.texts(), (QStringList{"Mittelwert von NEU = 2.3333333", "Streuung von NEU = 1.5555557"}));
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);
    EXPECT_EQ(store.CurrentSlot, 2);

    // The correlation into the target the dialog chose; a refusal shows its message and returns.
    state.CorrelationFirst = 2;
    state.CorrelationSecond = 2;
    state.CorrelationTarget = 3;
    dlg.clear();
    commands.computeRange({2, kGraphModeCorrelation, 1, 3});
    EXPECT_TRUE(dlg.texts().isEmpty());
    // D = 2: t[1] = a2·a1 (one product), t[2] = the three squares / 3 each truncated,
    // t[3] = a2·a1 again (a = b).
    EXPECT_EQ(s.ShownData->at(1, 3), 2000);
    EXPECT_EQ(s.ShownData->at(2, 3), 1000 / 3 + 4000 / 3 + 16000 / 3);
    EXPECT_EQ(s.ShownData->at(3, 3), 2000);
    commands.computeRange({2, kGraphModeCorrelation, 2, 2});
    EXPECT_EQ(dlg.texts(), QStringList{kCorrelationRangeTooShortText});
}
