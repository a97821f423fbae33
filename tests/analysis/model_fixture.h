#pragma once
// What the tests of the model identification share: a store with one picture slot, a view that
// records what a run asks of the windows, curves built from a few segments, and the cases that
// tests/analysis/data/make_identification_cases.py wrote.

#include "qvxview/analysis/identification.h"
#include "qvxview/curves/checked.h"

#include "tests/support/scripted_dialogs.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace qvxview::test {

using ddc::test::ScriptedDialogs;

/// Records the view calls of a run: the variant and curve count of every redraw, the cursor and
/// the transfer-function dialog.
struct RecordingView : IdentificationView {
    struct Draw {
        int variant;
        int curveCount;
    };
    CurveStore* store = nullptr;
    std::vector<Draw> draws;
    std::vector<bool> cursor; // every setBusyCursor
    int dialogs = 0;
    int markersHidden = 0;
    int wizardsReleased = 0;
    /// The gauge the searches drive; none unless a test sets it.
    SearchProgress* progress = nullptr;
    /// Runs while the transfer-function dialog "is shown".
    std::function<void()> onDialog;

    void drawSlotCurves(int variant) override { draws.push_back({variant, store ? store->current().CurveCount : -1}); }
    void setBusyCursor(bool busy) override { cursor.push_back(busy); }
    void showTransferFunction() override
    {
        ++dialogs;
        if (onDialog)
            onDialog();
    }
    void hideRangeMarkers() override { ++markersHidden; }
    SearchProgress* searchProgress() override { return progress; }
    void releaseWizard() override { ++wizardsReleased; }
    bool busy() const { return !cursor.empty() && cursor.back(); }
};

/// A curve from segments: (first sample, value) pairs, each value holding up to the next first
/// sample; samples before the first segment are 0.
inline CurveSamples steps(std::initializer_list<std::pair<int, std::int32_t>> segments)
{
    CurveSamples y{};
    std::vector<std::pair<int, std::int32_t>> s(segments);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int end = i + 1 < s.size() ? s[i + 1].first : kMaxSamples + 1;
        for (int k = s[i].first; k < end; ++k)
            y[static_cast<std::size_t>(k - 1)] = s[i].second;
    }
    return y;
}

/// The input of every recorded response: 0, then 1000 from sample 101 on.
inline CurveSamples stepAt101()
{
    return steps({{1, 0}, {101, 1000}});
}

struct ModelFixture : ::testing::Test {
    ScriptedDialogs dlg;
    CurveStore store;
    ModelSettings settings;
    RecordingView view;
    ModelIdentification id{store, settings, view};

    void SetUp() override
    {
        view.store = &store;
        store.CurrentSlot = 1;
        PictureSlot& s = slot();
        s.InUse = true;
        s.allocateSampleBlocks();
        for (std::size_t i = 0; i < s.CurveList.size(); ++i)
            s.CurveList[i].Curve = static_cast<std::int16_t>(i + 1);
    }

    PictureSlot& slot() { return store.slot(1); }

    /// Puts a curve into column `curve` of both tables and names it; the slot then holds at least
    /// that many curves.
    void setCurve(int curve, const CurveSamples& y, const QString& name = QString())
    {
        PictureSlot& s = slot();
        for (int k = 1; k <= kMaxSamples; ++k) {
            s.ShownData->at(k, curve) = y[static_cast<std::size_t>(k - 1)];
            s.ReadData->at(k, curve) = y[static_cast<std::size_t>(k - 1)];
        }
        const QString n = name.isEmpty() ? QStringLiteral("K%1").arg(curve) : name;
        s.CurveNames[static_cast<std::size_t>(curve - 1)] = n;
        s.CurveList[static_cast<std::size_t>(curve - 1)].Name = n;
        if (s.CurveCount < curve)
            s.CurveCount = static_cast<std::uint8_t>(curve);
    }

    CurveSamples shown(int curve) const { return id.curve(curve); }

    /// Input curve 1, output curve 2.
    void useCurves(const CurveSamples& input, const CurveSamples& output)
    {
        setCurve(1, input, QStringLiteral("EIN"));
        setCurve(2, output, QStringLiteral("AUS"));
        id.state.InputCurve = 1;
        id.state.OutputCurve = 2;
    }
    /// A typed step of `text` and output curve 1.
    void useTypedStep(const QString& text, const CurveSamples& output)
    {
        setCurve(1, output, QStringLiteral("AUS"));
        id.state.InputCurve = 0;
        id.state.StepText = text;
        id.state.OutputCurve = 1;
    }
};

/// One line of a case file: its words before " : " and its 1200 samples.
struct CaseLine {
    QStringList head;
    CurveSamples samples{};
};

inline std::vector<CaseLine> readCases(const QString& name)
{
    QFile f(QStringLiteral(DDC_TEST_DATA "/") + name);
    std::vector<CaseLine> lines;
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return lines;
    }
    while (!f.atEnd()) {
        const QString l = QString::fromLatin1(f.readLine()).trimmed();
        if (l.isEmpty())
            continue;
        const qsizetype colon = l.indexOf(QStringLiteral(" : "));
        CaseLine c;
        c.head = l.left(colon).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList v = l.mid(colon + 3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(v.size(), kMaxSamples) << l.left(colon).toStdString();
        for (int k = 0; k < kMaxSamples && k < v.size(); ++k)
            c.samples[static_cast<std::size_t>(k)] = v[k].toInt();
        lines.push_back(c);
    }
    return lines;
}

} // namespace qvxview::test
