// Evaluation of built formulas against the values of data/make_formula_cases.py, and the
// execution around it: name resolution, results, the group operations.

#include "formula_cases.h"
#include "formula_fixture.h"

#include "qvxview/analysis/formulaevaluation.h"
#include "qvxview/curves/graphmode.h"

namespace qvxview::test {
namespace {

using C = EditorControl;

// The four curves of the reference script: A, B, C, T-1, samples 1..8; the picture holds 5
// samples, and 99999 stands behind sample 8 in every curve.
struct EvaluationTest : FormulaFixture {
    void SetUp() override
    {
        FormulaFixture::SetUp();
        reload();
    }

    // Puts slot 1 and the editor back to a known start: the four reference curves, the value
    // behind them, and a cleared formula. The case loops call it on each pass, because a formula
    // changes the slot: a curve result adds a fifth column and a group formula overwrites its
    // operands.
    void reload()
    {
        QStringList names;
        std::vector<std::vector<std::int32_t>> data;
        for (int i = 0; i < 4; ++i) {
            names << formula_cases::kNames[i];
            data.push_back(formula_cases::kCurves[i]);
        }
        fillSlot(store, 1, names, data, formula_cases::kBeyond);
        // Set after fillSlot and below the formula length, so a computation that stopped at the
        // picture's sample count would leave samples 6 to 8 wrong and fail the comparison.
        store.slot(1).SampleCount = 5;
        settings.FormulaFileLength = formula_cases::kLength;
        m.FormActivate();
        press("CA");
    }

    // Reads a column of the shown table, with curve and sample numbers from 1 and both ends
    // included. The reference arrays count curves from 0, so column k + 1 is compared with
    // kCurves[k].
    std::vector<std::int32_t> samples(int curve, int from = 1, int to = formula_cases::kLength) const
    {
        std::vector<std::int32_t> out;
        for (int i = from; i <= to; ++i)
            out.push_back(store.slot(1).ShownData->at(i, curve));
        return out;
    }
};

TEST_F(EvaluationTest, FormulasComputeAsTheReference)
{
    for (const formula_cases::Case& c : formula_cases::kCases) {
        SCOPED_TRACE(c.name);
        reload();
        keys(c.keys);
        ASSERT_TRUE(on(C::ergebnisbtn));
        press("=");
        // ASSERT, since the steps below depend on the kind: a curve result needs a target from the
        // list before "Exec", a constant is executed at once.
        ASSERT_EQ(s().ResultKind, c.curveResult ? kResultCurve : kResultConstant);
        if (c.curveResult)
            m.kurvenlisteClick(line("ERG1"));
        // Drops what building the formula may have shown, so the check below speaks for the
        // execution alone.
        dlg.clear();
        press("Exec");
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
        const PictureSlot& t = store.slot(1);
        if (c.curveResult) {
            // The new curve is appended as column 5, whose name stands at index 4.
            ASSERT_EQ(t.CurveCount, 5);
            EXPECT_EQ(t.CurveNames[4], "ERG1");
            EXPECT_EQ(samples(5), c.curves.front().samples);
            // A new curve holds nothing beyond the formula length.
            EXPECT_EQ(t.ShownData->at(formula_cases::kLength + 1, 5), 0);
        } else {
            EXPECT_EQ(t.CurveCount, 4);
            // Takes the text behind the first "= ". In "MAX[A] * 2 = 6" that is found at index 11,
            // and the text from index 13 is "6".
            EXPECT_EQ(m.view().formula.mid(m.view().formula.indexOf("= ") + 2), c.constant);
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(samples(k + 1), formula_cases::kCurves[k]) << "operand curves stay as they were";
    }
}

TEST_F(EvaluationTest, GroupFormulasChangeEveryMember)
{
    for (const formula_cases::Case& c : formula_cases::kGroupCases) {
        SCOPED_TRACE(c.name);
        reload();
        keys(c.keys);
        press("=");
        // Cleared after "=", so the redraw counted below can come from the execution alone.
        host.calls.clear();
        press("Exec");
        EXPECT_TRUE(dlg.texts().isEmpty());
        // Indexed by curve number from 1; entry 0 stays unused.
        std::vector<bool> member(5, false);
        for (const formula_cases::CurveResult& r : c.curves) {
            EXPECT_EQ(samples(r.curve), r.samples) << "curve " << r.curve;
            member[static_cast<std::size_t>(r.curve)] = true;
        }
        // Curves outside the group must keep their reference samples, even where they serve as an
        // operand.
        for (int k = 1; k <= 4; ++k)
            if (!member[static_cast<std::size_t>(k)])
                EXPECT_EQ(samples(k), formula_cases::kCurves[k - 1]);
        // Behind the formula length nothing changes.
        EXPECT_EQ(samples(c.curves.front().curve, 9, 9), std::vector<std::int32_t>{formula_cases::kBeyond});
        // A group formula writes into its members, so no result curve is appended.
        EXPECT_EQ(store.slot(1).CurveCount, 4);
        EXPECT_EQ(host.calls.count("redraw 1"), 1) << "redrawn once, after the last member";
        EXPECT_EQ(s().FormulaMode, "nix");
    }
}

TEST_F(EvaluationTest, OperatorsComeFromTheStructure)
{
    // The texts hold characters of the operators; the structure knows where the operators are.
    FormulaState st;
    // Three operands leave two gaps, and an operator is read from each. Positions count from 1:
    // the texts cover 1 to 3, 7 to 8 and 12 to 17, so the operators are the "*" at 5 and the "-"
    // at 10. Searching the text for operator characters would also find the minus signs inside the
    // operands.
    st.OperandCount = 3;
    const QString formula = QStringLiteral("T-1 * -3 - (-T-1) = X");
    st.text(1) = "T-1";
    st.position(1) = 1;
    st.text(2) = "-3";
    st.position(2) = 7;
    st.text(3) = "(-T-1)";
    st.position(3) = 12;
    EXPECT_EQ(FormulaOperators(st, formula), (std::vector<QChar>{'*', '-'}));
    // A text that does not stand at its place is a damaged formula.
    st.position(3) = 11;
    EXPECT_THROW(FormulaOperators(st, formula), CommandError);

    // A negated curve is written in brackets with a leading minus. Those are taken off, while the
    // minus that belongs to the name T-1 stays.
    const auto parts = operandParts(OperandCode::Curve, "(-T-1)");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->own, "T-1");
    EXPECT_TRUE(parts->negated);
    const auto plain = operandParts(OperandCode::Curve, "T-1");
    EXPECT_FALSE(plain->negated);
    EXPECT_EQ(plain->own, "T-1");
}

TEST_F(EvaluationTest, ResultBeyondThirtyTwoBitsEndsTheExecution)
{
    // A stored sample has 32 bits and ends at 2147483647, so a stored 2148 times 1000000 is
    // already outside.
    keys({"A", "x", "K:1000000", "=", "ERG1"});
    press("Exec");
    EXPECT_EQ(dlg.texts(), QStringList{"Bereichsüberschreitung"});
    EXPECT_EQ(store.slot(1).CurveCount, 4);
    // Column 5 can be read although the slot counts four curves: the table has room behind the
    // curves in use.
    EXPECT_EQ(samples(5, 1, 1), std::vector<std::int32_t>{0}) << "nothing is written";
}

TEST_F(EvaluationTest, GroupStateIsKeptOverTheEvaluation)
{
    keys({"(", "A", "+", "B", ")", "x", "(", "C", "-", "T-1", ")", "=", "ERG1"});
    // Taken before "Exec", so an evaluation that worked off the brackets in the editor's own state
    // would show as a difference.
    const auto starts = s().GroupStarts;
    press("Exec");
    EXPECT_EQ(s().OperandCount, 4);
    EXPECT_EQ(s().GroupStarts, starts);
    // The operands count through both brackets: A, B, C, T-1. The second bracket therefore starts
    // at operand 3.
    EXPECT_EQ(s().groupStart(1, 2), 3);
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_FALSE(on(C::execbtn));
    EXPECT_EQ(v().hint, "");
    EXPECT_EQ(v().formula, "(A + B) * (C - T-1) = ERG1");
}

// Works on the picture FormulaFixture provides, with three curves A, B and C. Samples are stored
// in thousandths: a stored 1000 is the value 1.
struct ExecutionTest : FormulaFixture {};

TEST_F(ExecutionTest, CurveResultIntoAnExistingCurve)
{
    // With the readout active, the execution has to refresh the readout as well as redraw the
    // curves.
    store.slot(1).GraphMode = kGraphModeReadout;
    keys({"A", "+", "B", "=", "C", "Exec"});
    const PictureSlot& t = store.slot(1);
    // C exists already, so its column is overwritten and the count stays at three.
    EXPECT_EQ(t.CurveCount, 3);
    EXPECT_EQ(t.ShownData->at(1, 3), 5000);
    EXPECT_EQ(t.ShownData->at(3, 3), 9000);
    EXPECT_EQ(t.ShownData->at(4, 3), 0);
    EXPECT_EQ(t.ShownData->at(9, 3), 0) << "samples beyond N keep what they held";
    EXPECT_TRUE(host.called("focus 1"));
    EXPECT_TRUE(host.called("redraw 1"));
    EXPECT_TRUE(host.called("readout 1"));
    EXPECT_EQ(host.calls.first(), "busy");
}

TEST_F(ExecutionTest, StoredSampleIsTruncated)
{
    // 1000 times 1.2345 is 1234.5, stored as 1234. The negative run gives -1234.5 and stores
    // -1234, so the fraction is cut towards zero; rounding down would give -1235.
    keys({"A", "x", "K:1.2345", "=", "ERG1", "Exec"});
    EXPECT_EQ(store.slot(1).ShownData->at(1, 4), 1234);
    keys({"CA", "A", "x", "K:-1.2345", "=", "ERG2", "Exec"});
    EXPECT_EQ(store.slot(1).ShownData->at(1, 5), -1234);
}

TEST_F(ExecutionTest, MissingCurveClearsTheEditor)
{
    keys({"A", "+", "B", "=", "ERG1"});
    // Renamed after the formula was built, so B was found while typing and is missing when "Exec"
    // looks the names up again.
    store.slot(1).CurveNames[1] = "BB";
    press("Exec");
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Bild nicht vollständig."});
    EXPECT_EQ(dlg.messages.front().icon, ddc::MsgIcon::Information);
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(s().OperandCount, 0);
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(store.slot(1).CurveCount, 3);
    EXPECT_EQ(v().list, (QStringList{"A", "BB", "C"}));
}

TEST_F(ExecutionTest, NamesResolveByTheirText)
{
    // Two curves named alike: the later one is meant.
    fillSlot(store, 1, {"A", "B", "A"}, {{1000}, {2000}, {7000}});
    // The editor takes over the refilled slot's curves before the keys name them.
    m.FormActivate();
    keys({"CA", "A", "+", "B", "=", "ERG1", "Exec"});
    // 7000 from the later A plus 2000 from B; the first A would give 3000.
    EXPECT_EQ(store.slot(1).ShownData->at(1, 4), 9000);
    EXPECT_EQ(s().curve(1), 3);
    // A negated first operand resolves to its curve.
    keys({"CA", "B", "+/-", "x", "K:2", "=", "ERG2", "Exec"});
    EXPECT_EQ(store.slot(1).ShownData->at(1, 5), -4000);
    // A value-related operand misses when its reference is missing.
    keys({"CA", "B", "WB:ERG1", "MAXR", "="});
    // Column 4 is ERG1 from the first run. B itself is still there, so the message can come from
    // the missing reference alone.
    store.slot(1).CurveNames[3] = "WEG";
    dlg.clear();
    press("Exec");
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Bild nicht vollständig."});
}

TEST_F(ExecutionTest, ConstantResultClearsTheScratchCurve)
{
    // Column 4 is the first one behind the three curves. The mark 77 shows how far the execution
    // clears it: sample 8 becomes 0, sample 9 keeps the mark.
    for (int i = 1; i <= kMaxSamples; ++i)
        store.slot(1).ShownData->at(i, 4) = 77;
    keys({"A", "MAX", "x", "K:2", "=", "Exec"});
    EXPECT_EQ(v().formula, "MAX[A] * 2 = 6");
    EXPECT_FALSE(on(C::kurvenliste));
    EXPECT_EQ(store.slot(1).ShownData->at(8, 4), 0);
    EXPECT_EQ(store.slot(1).ShownData->at(9, 4), 77);
    // A constant leaves the picture's curves as they were, so neither a redraw nor a change of
    // focus is asked for.
    EXPECT_FALSE(host.called("redraw 1"));
    EXPECT_FALSE(host.called("focus 1"));
}

TEST_F(ExecutionTest, GroupWithAMissingCurveStopsAtTheFirstMessage)
{
    // B is a member and also the second operand, so without it not even the first member A can be
    // computed. The message must come once, not once for each of the three members.
    keys({"{A;B;C}", "+", "B", "="});
    store.slot(1).CurveNames[1] = "X";
    press("Exec");
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Bild nicht vollständig."});
    EXPECT_EQ(store.slot(1).ShownData->at(1, 1), 1000) << "nothing computed";
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().formula, "");
}

TEST_F(ExecutionTest, ExecutionNeedsThePicture)
{
    keys({"A", "+", "B", "=", "ERG1"});
    // The picture goes away between building and executing; the answer is the same message as for
    // a missing curve.
    store.slot(1).freeSampleBlocks();
    store.slot(1).InUse = false;
    press("Exec");
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Bild nicht vollständig."});
}

} // namespace
} // namespace qvxview::test
