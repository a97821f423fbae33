#pragma once
// What the formula editor's tests share: a curve store with one picture in slot 1, the editor
// model over it with a recording host, and a driver that presses the editor's buttons by their
// captions.

#include "qvxview/analysis/formulaeditor.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/evaluationsettings.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace qvxview::test {

struct RecordingHost : FormulaEditorHost {
    QStringList calls;
    void focusCurveWindow(int slot) override { calls << QStringLiteral("focus %1").arg(slot); }
    void redrawCurves(int slot) override { calls << QStringLiteral("redraw %1").arg(slot); }
    void refreshReadout(int slot) override { calls << QStringLiteral("readout %1").arg(slot); }
    void resetCurveWindow(int slot) override { calls << QStringLiteral("reset %1").arg(slot); }
    void focusEditor() override { calls << QStringLiteral("editor"); }
    void closeEditor() override { calls << QStringLiteral("close"); }
    void endProgram() override { calls << QStringLiteral("end"); }
    void setBusy(bool busy) override { calls << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    bool called(const QString& c) const { return calls.contains(c); }
};

/// Puts a picture into a slot: names, and samples 1..n per curve (the rest of the block holds
/// `beyond`).
inline void fillSlot(CurveStore& store, int n, const QStringList& names, const std::vector<std::vector<std::int32_t>>& samples,
                     std::int32_t beyond = 0)
{
    PictureSlot& s = store.slot(n);
    s.InUse = true;
    s.FileName = QStringLiteral("/tmp/BILD.B%1").arg(n);
    s.allocateSampleBlocks();
    s.CurveCount = static_cast<std::uint8_t>(names.size());
    for (int i = 1; i <= kMaxCurves; ++i) {
        s.CurveNames[static_cast<std::size_t>(i - 1)] = i <= names.size() ? names[i - 1] : kEmptyCurveName;
        s.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), s.CurveNames[static_cast<std::size_t>(i - 1)]};
    }
    for (int c = 1; c <= static_cast<int>(samples.size()); ++c)
        for (int i = 1; i <= kMaxSamples; ++i) {
            const auto& v = samples[static_cast<std::size_t>(c - 1)];
            const std::int32_t x = i <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i - 1)] : beyond;
            s.ShownData->at(i, c) = x;
            s.ReadData->at(i, c) = x;
        }
}

/// Three curves A, B, C of a few samples, N = 8; the editor created and activated on slot 1.
struct FormulaFixture : ::testing::Test {
    CurveStore store;
    EvaluationSettings settings;
    ddc::test::ScriptedDialogs dlg;
    RecordingHost host;
    FormulaEditorModel m{store, settings};

    void SetUp() override
    {
        settings.FormulaFileLength = 8;
        fillSlot(store, 1, {"A", "B", "C"}, {{1000, 2000, 3000}, {4000, 5000, 6000}, {-1000, 0, 1000}});
        store.OpenWindowCount = 1;
        store.CurrentSlot = 1;
        m.setHost(&host);
        open();
    }

    void open()
    {
        m.FormCreate();
        m.FormActivate();
    }

    const FormulaEditorView& v() const { return m.view(); }
    const FormulaState& s() const { return m.state(); }
    bool on(EditorControl c) const { return v().isEnabled(c); }
    int line(const QString& name) const { return static_cast<int>(v().list.indexOf(name)); }

    /// Presses one key: a curve name clicks its list line; "+", "-", "x", "/", "(", ")", "+/-", "=",
    /// "Clr" ("C"), "CA", "Exec", "Save", "Load" the buttons; "K:<text>" types a constant; "Dif", "Int",
    /// "MW", "STREU", "MAX", "MIN", "ABS" the functions; "%:<P>", "Pos:<P>" percent and position;
    /// "WB:<R>" value-related with reference R, then "MAXR", "MINR" or "WB%:<P>"; "ESC" Escape;
    /// "{A;B}" selects several curves at once.
    void press(const QString& key)
    {
        if (key == "+") m.plusbtnClick();
        else if (key == "-") m.minusbtnClick();
        else if (key == "x") m.multbtnClick();
        else if (key == "/") m.divbtnClick();
        else if (key == "(") m.klammeraufbtnClick();
        else if (key == ")") m.klammerzubtnClick();
        else if (key == "+/-") m.vorzeichenbtnClick();
        else if (key == "=") m.ergebnisbtnClick();
        else if (key == "Clr") m.clearbtnClick();
        else if (key == "CA") m.clearallbtnClick();
        else if (key == "Exec") m.execbtnClick();
        else if (key == "Save") m.storebtnClick();
        else if (key == "Load") m.loadbtnClick();
        else if (key == "ESC") m.werteingabeeditEscape();
        else if (key == "Dif") m.integralbtnClick(OperandCode::Difference);
        else if (key == "Int") m.integralbtnClick(OperandCode::RunningSum);
        else if (key == "MW") m.integralbtnClick(OperandCode::Mean);
        else if (key == "STREU") m.integralbtnClick(OperandCode::Variance);
        else if (key == "MAX" || key == "MAXR") m.integralbtnClick(OperandCode::Maximum);
        else if (key == "MIN" || key == "MINR") m.integralbtnClick(OperandCode::Minimum);
        else if (key == "ABS") m.integralbtnClick(OperandCode::Absolute);
        else if (key.startsWith("K:")) {
            m.konstbtnClick();
            QString typed;
            for (QChar c : key.mid(2))
                typed += m.werteingabeeditKey(c);
            m.werteingabeeditEnter(typed);
        } else if (key.startsWith("%:")) {
            m.prozentwertbtnClick(ValueButton::Percent);
            m.werteingabeeditEnter(key.mid(2));
        } else if (key.startsWith("Pos:")) {
            m.prozentwertbtnClick(ValueButton::Position);
            m.werteingabeeditEnter(key.mid(4));
        } else if (key.startsWith("WB:")) {
            m.prozentwertbtnClick(ValueButton::ValueRelated);
            m.kurvenlisteClick(line(key.mid(3)));
        } else if (key.startsWith("WB%:")) {
            m.prozentwertbtnClick(ValueButton::Percent);
            m.werteingabeeditEnter(key.mid(4));
        } else if (key.startsWith("{")) {
            std::vector<bool> sel(static_cast<std::size_t>(v().list.size()), false);
            int last = -1;
            for (const QString& n : key.mid(1, key.size() - 2).split(';')) {
                last = line(n);
                sel[static_cast<std::size_t>(last)] = true;
            }
            m.kurvenlisteClick(last, sel);
        } else {
            ASSERT_GE(line(key), 0) << "no list line " << key.toStdString();
            m.kurvenlisteClick(line(key));
        }
    }

    void keys(std::initializer_list<const char*> ks)
    {
        for (const char* k : ks)
            press(QString::fromUtf8(k));
    }
    void keys(const std::vector<const char*>& ks)
    {
        for (const char* k : ks)
            press(QString::fromUtf8(k));
    }
};

} // namespace qvxview::test
