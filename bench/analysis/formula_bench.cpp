// Evaluation of a 12-operand formula with brackets over N = 1200 samples, as Execute runs it
// (operand values, groups, the top level, the stored samples), beside the same arithmetic written
// as one plain loop over the samples. The target is 1 ms. The samples are checked against those
// numpy computes for the same data (formula_reference.py, which also times numpy).
//
//     ((A + B) x C - D / E) + (F x 2 - (G + H) / 3) x I - J
#include "formula_bench_expected.h"

#include "qvxview/analysis/formulaeditor.h"
#include "qvxview/analysis/formulaevaluation.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

using namespace qvxview;

constexpr int kN = 1200;

std::int32_t sampleOf(int k, int i)
{
    return ((i * (31 + 7 * k) + 11 * k * k) % 4001) - 2000;
}

// The picture of ten curves A..J and the formula built with the editor's buttons.
struct Bench {
    CurveStore store;
    EvaluationSettings settings;
    FormulaEditorModel m{store, settings};

    Bench()
    {
        PictureSlot& s = store.slot(1);
        s.InUse = true;
        s.allocateSampleBlocks();
        const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
        s.CurveCount = 10;
        for (int k = 1; k <= 10; ++k) {
            s.CurveNames[static_cast<std::size_t>(k - 1)] = QString::fromLatin1(names[k - 1]);
            for (int i = 1; i <= kN; ++i)
                s.ShownData->at(i, k) = sampleOf(k, i);
        }
        store.CurrentSlot = 1;
        settings.FormulaFileLength = kN;
        m.FormCreate();
        m.FormActivate();
        for (const char* key : {"(", "(", "A", "+", "B", ")", "x", "C", "-", "D", "/", "E", ")", "+", "(", "F", "x", "2", "-",
                                "(", "G", "+", "H", ")", "/", "3", ")", "x", "I", "-", "J", "="})
            press(key);
    }

    void press(const std::string& k)
    {
        if (k == "(") m.klammeraufbtnClick();
        else if (k == ")") m.klammerzubtnClick();
        else if (k == "+") m.plusbtnClick();
        else if (k == "-") m.minusbtnClick();
        else if (k == "x") m.multbtnClick();
        else if (k == "/") m.divbtnClick();
        else if (k == "=") m.ergebnisbtnClick();
        else if (k[0] >= '0' && k[0] <= '9') {
            m.konstbtnClick();
            m.werteingabeeditEnter(QString::fromStdString(k));
        } else {
            m.kurvenlisteClick(static_cast<int>(m.view().list.indexOf(QString::fromStdString(k))));
        }
    }
};

// Every sample as numpy computes it, or the benchmark reports the first that differs.
void checkAgainstNumpy(benchmark::State& state, const std::vector<std::int32_t>& out)
{
    for (int i = 0; i < kN; ++i)
        if (out[static_cast<std::size_t>(i)] != kFormulaBenchExpected[i]) {
            state.SkipWithError(("sample " + std::to_string(i + 1) + " differs from numpy's").c_str());
            return;
        }
    state.SetItemsProcessed(state.iterations() * kN);
}

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_FormulaEvaluation(benchmark::State& state)
{
    Bench& b = bench();
    const PictureSlot& s = b.store.slot(1);
    if (b.m.state().OperandCount != 12 || b.m.view().formula != "((A + B) * C - D / E) + (F * 2 - (G + H) / 3) * I - J = ") {
        state.SkipWithError("the formula was not built");
        return;
    }
    std::vector<std::int32_t> out;
    for (auto _ : state) {
        out = StoredSamples(EvaluateFormula(b.m.state(), b.m.view().formula, *s.ShownData, kN), kN);
        benchmark::DoNotOptimize(out.data());
    }
    checkAgainstNumpy(state, out);
}
BENCHMARK(BM_FormulaEvaluation)->Unit(benchmark::kMicrosecond);

// The same arithmetic as one loop in extended precision: what any evaluation must at least cost.
void BM_PlainLoopReference(benchmark::State& state)
{
    const PictureSlot& s = bench().store.slot(1);
    std::vector<std::int32_t> out(kN);
    auto x = [&](int i, int k) { return static_cast<long double>(s.ShownData->at(i, k)) / 1000.0L; };
    auto div = [](long double a, long double b) { return b == 0 ? 0.0L : a / b; };
    for (auto _ : state) {
        for (int i = 1; i <= kN; ++i) {
            const long double v = ((x(i, 1) + x(i, 2)) * x(i, 3) - div(x(i, 4), x(i, 5))) +
                                  (x(i, 6) * 2.0L - div(x(i, 7) + x(i, 8), 3.0L)) * x(i, 9) - x(i, 10);
            out[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(v * 1000.0L);
        }
        benchmark::DoNotOptimize(out.data());
    }
    checkAgainstNumpy(state, out);
}
BENCHMARK(BM_PlainLoopReference)->Unit(benchmark::kMicrosecond);

} // namespace
