// The interaction modes of a curve window: Enter and Esc in every mode, the range hand-overs to
// the ports, the cut, the model ranges with the auxiliary curve "DIFF", and the entry rules.
// The window is a recorder: what the machine asks of it is written into a log.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/graphcanvas.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/modemachine.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::ScriptedDialogs;

namespace {

// The table is indexed by the enumerator's value, so its order and length have to follow
// RangeMarker. A reordered enum would put wrong names into the logs, and an additional enumerator
// would read past the end.
const char* markerName(RangeMarker m)
{
    static const char* const names[] = {"LeftVorSp", "RightVorSp", "LeftNachSp", "RightNachSp", "LeftDyn", "RightDyn"};
    return names[static_cast<int>(m)];
}

// Besides logging, the recorder keeps the column and visibility of the cursor line, because the
// machine reads both back on the next key. Tests steer a pick by setting these two members before
// calling enter().
struct RecordingWindow : ModeWindow {
    CurveStore& store;
    QStringList log;
    int column = 41;
    bool visible = true;
    GraphCanvas canvas{kGraphPictureWidth, kGraphPictureHeight};

    explicit RecordingWindow(CurveStore& s) : store(s) {}
    int cursorColumn() const override { return column; }
    bool cursorVisible() const override { return visible; }
    void setCursorColumn(int left) override
    {
        column = left;
        log << QStringLiteral("cursor %1").arg(left);
    }
    // Ending a mode hides the line and parks it on column 40, left of the first sample's column
    // 41. A test that goes on picking must make the line visible again. The suffixes keep the
    // order stretch, then border.
    void modeEnded(const EndGraphModeResult& r) override
    {
        visible = false;
        column = 40;
        log << QStringLiteral("ended%1%2").arg(r.undidStretch ? " stretch" : "", r.redrawBorder ? " border" : "");
    }
    // Showing the status brings the line back to column 41, so a test has to set its own column
    // after the mode has started, not before. A missing text is logged as "-".
    void modeStatusShown(const std::optional<QString>& text) override
    {
        visible = true;
        column = 41;
        log << QStringLiteral("status ") + text.value_or(QStringLiteral("-"));
    }
    void showCursorValues() override { log << QStringLiteral("readout"); }
    void setPrompt(const QString& text) override { log << QStringLiteral("prompt ") + text; }
    void drawSlotCurves(int variant) override { log << QStringLiteral("draw %1").arg(variant); }
    void showSampleRange(int first, int last) override
    {
        log << QStringLiteral("samples %1 %2").arg(first).arg(last);
        // The real function runs here, not just a log entry, because the cut tests read the
        // shifted samples from ShownData afterwards.
        ShowSampleRange(canvas, store, first, last);
    }
    void drawBorderLine(int c) override { log << QStringLiteral("line %1").arg(c); }
    void placeMarker(RangeMarker m, int c) override { log << QStringLiteral("marker %1 %2").arg(markerName(m)).arg(c); }
    void hideMarkers() override { log << QStringLiteral("markers hidden"); }
    void setStretchItemsEnabled(bool on) override { log << QStringLiteral("items %1").arg(on ? "on" : "off"); }
    void takeFocus() override { log << QStringLiteral("focus"); }
    int windowLeft() const override { return 17; }
};

// One object plays all four ports, so their calls land in one log in the order they were made.
// Calls to the window go to a different log, and the order between the two is not recorded.
struct RecordingPorts : RangePort, SpectrumPort, IdentificationPort, WizardPort {
    QStringList log;
    // The log line holds only offset and length; the whole request is kept for checks of caption,
    // curve, options and window position.
    SpectrumRequest spectrum;
    // The number of the curve whose steps form the auxiliary curve "DIFF".
    int output = 1;
    void computeRange(const RangeRequest& r) override
    {
        log << QStringLiteral("range %1 %2 %3 %4").arg(r.mode).arg(r.slot).arg(r.left).arg(r.right);
    }
    void openSpectrum(const SpectrumRequest& r) override
    {
        spectrum = r;
        log << QStringLiteral("spectrum %1 %2").arg(r.offset).arg(r.length);
    }
    void activateSpectrum(int slot) override { log << QStringLiteral("spectrum shown %1").arg(slot); }
    int outputCurve() const override { return output; }
    void identifyModel(int slot) override { log << QStringLiteral("identify %1").arg(slot); }
    void setItemPicture(RangeMarker item, WizardPicture p) override
    {
        log << QStringLiteral("wizard %1 %2").arg(markerName(item), p == WizardPicture::Tick ? "tick" : "arrow");
    }
    void showProgress() override { log << QStringLiteral("wizard progress"); }
    void release() override { log << QStringLiteral("wizard released"); }
};

struct MachineFixture : ::testing::Test {
    ScriptedDialogs dlg;
    CurveStore store;
    GraphModeState state;
    ModelSettings model;
    RecordingPorts recorder;
    // All four pointers lead to recorder, which must be declared before ports. In the same way
    // window and slot need store above them.
    ModePorts ports{&recorder, &recorder, &recorder, &recorder};
    SpectrumOptions options{true, false};
    RecordingWindow window{store};
    PictureSlot& slot = store.slot(2);

    MachineFixture()
    {
        slot.allocateSampleBlocks();
        slot.CurveCount = 2;
        slot.CurveNames[0] = QStringLiteral("DRUCK");
        slot.CurveNames[1] = QStringLiteral("TEMP");
        for (int i = 1; i <= 2; ++i)
            slot.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), slot.CurveNames[static_cast<std::size_t>(i - 1)]};
        // Each value tells which sample it came from: curve 1 holds 1000 times the sample number,
        // curve 2 its negative. After a cut, 119000 in the first place therefore means sample 119.
        for (int s = 1; s <= kMaxSamples; ++s) {
            slot.ShownData->at(s, 1) = s * 1000;
            slot.ShownData->at(s, 2) = -s;
        }
        slot.FileName = QStringLiteral("/daten/PROBE.B7");
    }
    // Each call builds a new machine, so consecutive keys share only what lies in the store, the
    // state, the model and the window. A border kept inside the machine itself would be lost
    // between two Enters.
    GraphModeMachine machine() { return GraphModeMachine(store, 2, state, model, ports, options, window); }
    // The window's entries come first, then those of the ports, whatever the real order was. The
    // expected strings in the mode table are written in this arrangement.
    QString logs() const { return (window.log + recorder.log).join(QLatin1Char('|')); }
    void clearLogs()
    {
        window.log.clear();
        recorder.log.clear();
        dlg.clear();
    }
};

} // namespace

TEST_F(MachineFixture, EnterAndEscInEveryMode)
{
    // The cursor stands on column 100, sample 119; a pre-picked left border is sample 301, so
    // the range comes out reversed and is put in order: 119..301.
    enum Key { Enter, Esc };
    const QString& sp = kGraphModeSpectrum;
    const struct { QString mode; int left; Key key; QString after; int leftAfter, rightAfter; const char* log; } cases[] = {
        {"mw", -1, Enter, "mw", 119, -1, "line 100|prompt Rechte Grenze ?"},
        {"cut", -1, Enter, "cut", 119, -1, "line 100|prompt Rechte Grenze ?"},
        {sp, -1, Enter, sp, 119, -1, "line 100|prompt Rechte Grenze ?"},
        {"mw", 301, Enter, "nix", -1, -1, "ended|draw 1|range mw 2 119 301"},
        {"streu", 301, Enter, "nix", -1, -1, "ended|draw 1|range streu 2 119 301"},
        {"korrel", 301, Enter, "nix", -1, -1, "ended border|draw 1|range korrel 2 119 301"},
        {sp, 301, Enter, "nix", -1, -1, "focus|ended border|spectrum 119 128|spectrum shown 2"},
        {"cut", 301, Enter, "nix", -1, -1, "samples 119 301|ended border"},
        {"get_vorSp", -1, Enter, "get_vorSp", 119, -1,
         "marker LeftVorSp 100|prompt Rechte Grenze ?|wizard LeftVorSp tick|wizard RightVorSp arrow"},
        {"get_vorSp", 301, Enter, "get_nachSp", -1, -1,
         "marker RightVorSp 100|ended border|status -|wizard RightVorSp tick|wizard LeftNachSp arrow"},
        {"get_nachSp", 301, Enter, "get_dyn", -1, -1,
         "marker RightNachSp 100|ended border|status -|wizard RightNachSp tick|wizard LeftDyn arrow"},
        {"get_dyn", 301, Enter, "nix", -1, -1,
         "marker RightDyn 100|ended border|wizard RightDyn tick|wizard progress|identify 2"},
        {"getwerte", -1, Enter, "getwerte", -1, -1, "draw 2|cursor 41|items off|readout"},
        {"zoom", -1, Enter, "zoom", -1, -1, ""},
        {"nix", -1, Enter, "nix", -1, -1, ""},
        {"loeschen", -1, Enter, "loeschen", -1, -1, ""},
        {"compress", -1, Enter, "compress", -1, -1, ""},
        {"getwerte", -1, Esc, "nix", -1, -1, "ended"},
        {"mw", 301, Esc, "nix", -1, -1, "ended"},
        {"cut", 301, Esc, "nix", -1, -1, "ended border"},
        {"get_vorSp", 301, Esc, "nix", -1, -1, "markers hidden|ended border|wizard released"},
        {"get_dyn", -1, Esc, "nix", -1, -1, "markers hidden|ended|wizard released"},
    };
    // In the full view column c shows sample (c - 41) * 2 + 1, so column 100 is sample 119. A
    // LeftBorder of -1 means that Enter picks the first border; with 301 present it completes the
    // range 119..301. The spectrum row gets 301 - 119 = 182 samples and uses 128 of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + (c.key == Enter ? " Enter" : " Esc"));
        slot.GraphMode = c.mode;
        // Earlier rows change the view: the readout row stretches it and the cut shortens
        // SampleCount. Each row therefore starts from the full view again.
        slot.StepWidth = 2;
        slot.XSpan = 1200.0;
        slot.FirstSample = 1;
        slot.SampleCount = 1200;
        state.LeftBorder = c.left;
        state.RightBorder = -1;
        // A row that ended its mode has hidden the line, and Enter without a visible line picks
        // nothing.
        window.visible = true;
        window.column = 100;
        clearLogs();
        if (c.key == Enter)
            machine().enter();
        else
            machine().escape();
        EXPECT_EQ(slot.GraphMode, c.after);
        EXPECT_EQ(state.LeftBorder, c.leftAfter);
        EXPECT_EQ(state.RightBorder, c.rightAfter);
        EXPECT_EQ(logs(), c.log);
        EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
        // The recorder's showSampleRange works on the store's current slot, so the machine's slot
        // 2 has to be the current one.
        EXPECT_EQ(store.CurrentSlot, 2);
    }
}

TEST_F(MachineFixture, ModelRangesAreStoredInOrder)
{
    // A type below 10 keeps the "DIFF" curve out of this test, so only the stored ranges are at
    // stake.
    model.Strecke = 1;
    const struct { const char* mode; std::int16_t ModelSettings::*left; std::int16_t ModelSettings::*right; } cases[] = {
        {"get_vorSp", &ModelSettings::LeftVorSp, &ModelSettings::RightVorSp},
        {"get_nachSp", &ModelSettings::LeftNachSp, &ModelSettings::RightNachSp},
        {"get_dyn", &ModelSettings::LeftDyn, &ModelSettings::RightDyn},
    };
    // The member pointers let one loop check all three pairs. Column 200 is (200 - 41) * 2 + 1 =
    // 319 and column 60 is 39, so each range is picked from right to left and must be stored as
    // 39..319.
    for (const auto& c : cases) {
        slot.GraphMode = QString::fromLatin1(c.mode);
        state.LeftBorder = -1;
        window.visible = true;
        window.column = 200; // sample 319
        machine().enter();
        window.column = 60;  // sample 39: picked right of the left border's column, stored left
        machine().enter();
        EXPECT_EQ(model.*(c.left), 39) << c.mode;
        EXPECT_EQ(model.*(c.right), 319) << c.mode;
    }
}

TEST_F(MachineFixture, SpectrumLengthsAndTheirRefusal)
{
    const struct { int d; int n; } lengths[] = {
        {0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {182, 128}, {511, 256}, {512, 512}, {700, 512}, {1023, 512}, {1024, 1024}, {1198, 1024},
    };
    // The argument is the distance between the borders. The result is the largest power of two not
    // above it, and 0 for a distance below 2: 1023 gives 512, 1024 gives 1024.
    for (const auto& l : lengths)
        EXPECT_EQ(spectrumLength(l.d), l.n) << l.d;

    // 100 .. 801: 512 samples from offset 100, half length 256.
    slot.GraphMode = kGraphModeSpectrum;
    slot.CurrentCurve = 2;
    // The caption takes its curve name from ChooserNames, not from CurveNames, where curve 2 is
    // called "TEMP". Two different names make a mix-up visible.
    slot.ChooserNames[1] = QStringLiteral("TEMPERATUR");
    state.LeftBorder = 100;
    window.column = 441; // sample 801
    machine().enter();
    EXPECT_EQ(recorder.spectrum.offset, 100);
    EXPECT_EQ(recorder.spectrum.length, 512);
    // The distance 801 - 100 = 701 is cut down to 512 samples, and the slot keeps half of that.
    EXPECT_EQ(slot.HalfSpectrumLength, 256);
    EXPECT_EQ(recorder.spectrum.slot, 2);
    EXPECT_EQ(recorder.spectrum.curve, 2);
    EXPECT_EQ(recorder.spectrum.caption, "Leistungsdichte von TEMPERATUR [Bild: PROBE.B7]");
    EXPECT_EQ(recorder.spectrum.windowLeft, 17);
    EXPECT_TRUE(recorder.spectrum.options.HannWindow);
    EXPECT_FALSE(recorder.spectrum.options.Normalise);

    // A range of fewer than two samples: refused, the picking starts again.
    const struct { int left; int column; } refused[] = {{2, 42}, {2, 41}, {3, 42}}; // column 42: sample 3, 41: sample 1
    // The three pairs give the samples 2 and 3, 2 and 1, and 3 and 3. Their distances 1, 1 and 0
    // all lead to length 0.
    for (const auto& r : refused) {
        clearLogs();
        slot.GraphMode = kGraphModeSpectrum;
        // An arbitrary mark: a refused range must leave the previous half length alone.
        slot.HalfSpectrumLength = 9;
        state.LeftBorder = r.left;
        window.visible = true;
        window.column = r.column;
        machine().enter();
        EXPECT_EQ(dlg.texts(), QStringList{kSpectrumRangeTooShortText}) << r.left << " " << r.column;
        EXPECT_EQ(slot.GraphMode, kGraphModeSpectrum);
        // The first border is dropped as well, so the next Enter picks a left border again instead
        // of completing the refused range.
        EXPECT_EQ(state.LeftBorder, -1);
        EXPECT_EQ(slot.HalfSpectrumLength, 9);
        EXPECT_EQ(window.log, (QStringList{"draw 1", "prompt Linke Grenze ?"}));
        EXPECT_TRUE(recorder.log.isEmpty());
    }
}

TEST_F(MachineFixture, PortsNotInstalledSaySo)
{
    // A default ModePorts has no port installed, so the machine has to check each one before
    // calling it.
    ModePorts none;
    const struct { QString mode; const char* text; } cases[] = {
        {"mw", "\"Mittelwert\" ist noch nicht verfügbar."},
        {"streu", "\"Streuung\" ist noch nicht verfügbar."},
        {"korrel", "\"Korrelation\" ist noch nicht verfügbar."},
        {kGraphModeSpectrum, "\"Leistungsdichte\" ist noch nicht verfügbar."},
        {"get_dyn", "\"Modell\" ist noch nicht verfügbar."},
    };
    for (const auto& c : cases) {
        clearLogs();
        slot.GraphMode = c.mode;
        // With a first border present one Enter completes the range. Column 300 is sample 519, and
        // 519 - 11 = 508 is long enough for a spectrum, so the message can only come from the
        // absent port.
        state.LeftBorder = 11;
        window.visible = true;
        window.column = 300;
        GraphModeMachine(store, 2, state, model, none, options, window).enter();
        EXPECT_EQ(dlg.texts(), QStringList{QString::fromUtf8(c.text)});
        // The mode ends in spite of the message; the user is not left in a range dialog that
        // cannot finish.
        EXPECT_EQ(slot.GraphMode, kGraphModeNone) << c.mode.toStdString();
    }
    // Without a wizard or an identification the model ranges are picked all the same.
    clearLogs();
    slot.GraphMode = kGraphModeBeforeStep;
    state.LeftBorder = -1;
    window.visible = true;
    window.column = 41;
    GraphModeMachine(store, 2, state, model, none, options, window).enter();
    EXPECT_EQ(state.LeftBorder, 1);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(MachineFixture, EnterWithTheLineHiddenPicksNothing)
{
    // A cancelled range dialog leaves the mode word without the line, which stands on column 40.
    for (const QString& mode : {kGraphModeMean, kGraphModeSpectrum, kGraphModeCut, kGraphModeBeforeStep, kGraphModeReadout}) {
        clearLogs();
        slot.GraphMode = mode;
        state.LeftBorder = -1;
        // This is the state modeEnded leaves behind. Column 40 would convert to sample (40 - 41) *
        // 2 + 1 = -1, so visibility has to be checked before the column is used.
        window.visible = false;
        window.column = 40;
        machine().enter();
        EXPECT_EQ(state.LeftBorder, -1) << mode.toStdString();
        EXPECT_TRUE(logs().isEmpty()) << mode.toStdString();
        // For the readout mode an Enter would otherwise stretch the view and set the step width to
        // 1.
        EXPECT_EQ(slot.StepWidth, 2);
    }
    // The next mode command ends the pending word.
    slot.GraphMode = kGraphModeMean;
    machine().startCut();
    EXPECT_EQ(window.log, (QStringList{"ended", "status Bildausschnitt :"}));
    EXPECT_EQ(slot.GraphMode, kGraphModeCut);
}

TEST_F(MachineFixture, CutKeepsTheRangeAndItsLength)
{
    slot.GraphMode = kGraphModeNone;
    machine().startCut();
    ASSERT_EQ(slot.GraphMode, kGraphModeCut);
    // The column is set only now because startCut has put the line back on column 41. The right
    // border is picked first, so the cut also has to order the two.
    window.column = 191; // sample 301
    machine().enter();
    window.column = 100; // sample 119
    machine().enter();
    // The right border is exclusive: 301 - 119 = 182 samples remain, numbered from 1, and the
    // places behind them are cleared.
    EXPECT_EQ(slot.SampleCount, 182);
    EXPECT_EQ(slot.ShownData->at(1, 1), 119000);
    EXPECT_EQ(slot.ShownData->at(182, 1), 300000); // the sample at the right border is not kept
    EXPECT_EQ(slot.ShownData->at(183, 1), 0);
    // The second curve must be shifted by the same amount, otherwise the curves would no longer
    // belong to the same samples.
    EXPECT_EQ(slot.ShownData->at(1, 2), -119);
    EXPECT_EQ(slot.GraphMode, kGraphModeNone);

    // Both borders on one sample: nothing changes, the user is told and picks again.
    clearLogs();
    machine().startCut();
    window.column = 50;
    // Two Enters without moving the line give an empty range. The refusal drops the first border
    // but keeps the mode, and the earlier cut stays as it was.
    machine().enter();
    machine().enter();
    EXPECT_EQ(dlg.texts(), QStringList{kEmptyCutText});
    EXPECT_EQ(slot.SampleCount, 182);
    EXPECT_EQ(slot.ShownData->at(1, 1), 119000);
    EXPECT_EQ(slot.GraphMode, kGraphModeCut);
    EXPECT_EQ(state.LeftBorder, -1);
}

TEST_F(MachineFixture, CutInTheStretchedReadoutViewTakesTheSamplesUnderTheLine)
{
    // getwerte stretched from sample 301: column c shows sample c - 41 + 301.
    slot.GraphMode = kGraphModeReadout;
    slot.StepWidth = 1;
    slot.FirstSample = 301;
    slot.XSpan = 600.0;
    slot.ZoomLevel = 1;
    // If the stretch were undone here and not at the end of the cut, column 41 would mean sample 1
    // instead of 301.
    machine().startCut(); // the readout is not ended by a mode command
    window.column = 41;
    machine().enter();
    EXPECT_EQ(state.LeftBorder, 301);
    window.column = 60;
    machine().enter();
    // Column 60 is sample 60 - 41 + 301 = 320, and 320 - 301 leaves 19 samples.
    EXPECT_EQ(slot.SampleCount, 19);
    EXPECT_EQ(slot.ShownData->at(1, 1), 301000);
    EXPECT_EQ(slot.StepWidth, 2); // leaving the mode undid the stretch
    EXPECT_EQ(slot.XSpan, 1200.0);
}

TEST_F(MachineFixture, TheDiffCurveOfTheIntegratingTypes)
{
    // Output curve 1: 0 up to sample 49, -5 from 50, +2350 from 100 (rising by 2345), 3 more
    // from 150, 1 more from 160. Largest step within the ranges (LeftVorSp 10 .. RightNachSp 300):
    // 2345. With TopValue 2345 x 2 the factor is exactly 1.0: DIFF holds the steps themselves.
    for (int s = 1; s <= kMaxSamples; ++s)
        slot.ShownData->at(s, 1) = s < 50 ? 0 : s < 100 ? -5 : s < 150 ? 2340 : s < 160 ? 2343 : s < 700 ? 2344 : -6000;
    // The factor is TopValue over twice the largest step, here 4690 / (2 * 2345). The drop of 8344
    // at sample 700 lies outside the ranges and must not enter that maximum, or the factor would
    // shrink to about 0.28.
    slot.TopValue = 2345 * 2;
    // Sample 1 has no predecessor and hence no step. The mark shows that its place is not written.
    slot.ShownData->at(1, 3) = 77;
    model.Strecke = 10;
    recorder.output = 1;
    // The search for the largest step begins at the left border of the earlier range, so this
    // range has to be stored before the second one is completed.
    model.LeftVorSp = 10;
    model.RightVorSp = 40;
    slot.GraphMode = kGraphModeAfterStep;
    state.LeftBorder = 201; // column 141
    window.column = 191;    // sample 301
    machine().enter();
    ASSERT_EQ(model.RightNachSp, 301);
    EXPECT_EQ(slot.GraphMode, kGraphModeDynamic);
    ASSERT_EQ(slot.CurveCount, 3);
    EXPECT_EQ(slot.CurveNames[2], kDiffCurveName);
    // The reference is used until the end of the test, across several removals and additions of
    // the curve. It relies on the slot keeping the same sample block throughout.
    const SampleBlock& d = *slot.ShownData;
    EXPECT_EQ(d.at(1, 3), 77); // sample 1 keeps what it held
    EXPECT_EQ(d.at(50, 3), -5);
    EXPECT_EQ(d.at(100, 3), 2345);
    EXPECT_EQ(d.at(150, 3), 3);
    EXPECT_EQ(d.at(160, 3), 1);
    EXPECT_EQ(d.at(161, 3), 0);
    // The step is -6000 - 2344 = -8344, written with the factor 1.0.
    EXPECT_EQ(d.at(700, 3), -8344); // outside the ranges the steps are scaled as well
    EXPECT_TRUE(window.log.contains("draw 1"));
    EXPECT_EQ(window.log.last(), "status -");

    // Esc in the dynamic range takes it away again.
    machine().escape();
    EXPECT_EQ(slot.CurveCount, 2);
    EXPECT_EQ(slot.CurveNames[2], kEmptyCurveName);
    // Removing the curve also clears its samples, so nothing of it remains behind the lowered
    // CurveCount.
    EXPECT_EQ(d.at(100, 3), 0);
    EXPECT_EQ(slot.GraphMode, kGraphModeNone);

    // The whole run: the curve goes before the identification.
    slot.GraphMode = kGraphModeAfterStep;
    state.LeftBorder = 201;
    // Esc has hidden the line; without this the next Enter would be ignored.
    window.visible = true;
    window.column = 191;
    machine().enter();
    ASSERT_EQ(slot.CurveCount, 3);
    state.LeftBorder = 301;
    window.column = 291;
    clearLogs();
    machine().enter();
    // Column 291 is sample 501, which completes the dynamic range. The auxiliary curve must be
    // gone at this point so that the slot holds only its two own curves again.
    EXPECT_EQ(slot.CurveCount, 2);
    EXPECT_EQ(model.LeftDyn, 301);
    EXPECT_EQ(model.RightDyn, 501);
    EXPECT_EQ(recorder.log.last(), "identify 2");

    // A flat output gives zeros, and the picking goes on.
    for (int s = 1; s <= kMaxSamples; ++s)
        slot.ShownData->at(s, 1) = 500;
    slot.GraphMode = kGraphModeAfterStep;
    state.LeftBorder = 201;
    window.visible = true;
    window.column = 191;
    clearLogs();
    machine().enter();
    // The largest step is 0 here and would be the divisor of the factor. This case has to be
    // caught before the division, giving zeros and no error message.
    EXPECT_TRUE(dlg.messages.empty());
    ASSERT_EQ(slot.CurveCount, 3);
    for (int s = 2; s <= kMaxSamples; s += 97)
        EXPECT_EQ(d.at(s, 3), 0) << s;
    EXPECT_EQ(slot.GraphMode, kGraphModeDynamic);

    // Below type 10 there is no such curve, and a last curve of another name is never taken.
    EXPECT_TRUE(removeDiffCurve(slot));
    // The last curve is recognised by its name, not by its position. With "KOGR" in that place the
    // call returns false and the count stays at 2.
    slot.CurveNames[1] = QStringLiteral("KOGR");
    EXPECT_FALSE(removeDiffCurve(slot));
    EXPECT_EQ(slot.CurveCount, 2);
    // 9 is the highest type without the curve, just below the 10 used above.
    model.Strecke = 9;
    slot.GraphMode = kGraphModeAfterStep;
    state.LeftBorder = 201;
    window.visible = true;
    machine().enter();
    EXPECT_EQ(slot.CurveCount, 2);
}

TEST_F(MachineFixture, TheDiffCurveRoundsHalvesToEven)
{
    // TopValue 2350 and a largest step of 2350: factor 0.5, so steps 1, 3, 5 give 0.5, 1.5, 2.5.
    for (int s = 1; s <= kMaxSamples; ++s)
        slot.ShownData->at(s, 1) = s < 20 ? 0 : s < 30 ? 1 : s < 40 ? 4 : s < 50 ? 9 : s < 60 ? 2359 : 2358;
    // The factor is 2350 / (2 * 2350) = 0.5. Rounding halves upwards would turn 0.5, 1.5 and 2.5
    // into 1, 2 and 3, whereas halves to even give 0, 2 and 2.
    slot.TopValue = 2350;
    // The range covers all 1200 samples, so the step of 2350 at sample 50 is certain to be the
    // largest one found.
    model.LeftVorSp = 1;
    model.RightNachSp = 1200;
    addDiffCurve(slot, model, 1);
    const SampleBlock& d = *slot.ShownData;
    EXPECT_EQ(d.at(20, 3), 0);
    EXPECT_EQ(d.at(30, 3), 2);
    EXPECT_EQ(d.at(40, 3), 2);
    EXPECT_EQ(d.at(50, 3), 1175);
    EXPECT_EQ(d.at(60, 3), 0); // -0.5
    // With 16 curves there is no room: nothing changes.
    slot.CurveCount = 16;
    EXPECT_THROW(addDiffCurve(slot, model, 1), ArithmeticError);
    // The error has to come before anything is changed, so the count must still be 16 after the
    // throw.
    EXPECT_EQ(slot.CurveCount, 16);
}

TEST_F(MachineFixture, ModeTextsAndTheEntryRules)
{
    slot.CurrentCurve = 2;
    // Correlation names its curves from these two fields and ignores CurrentCurve. Equal numbers
    // give "Autokorrelation", different ones "Kreuzkorrelation" with both names.
    state.CorrelationFirst = 1;
    state.CorrelationSecond = 1;
    const struct { QString mode; const char* text; } texts[] = {
        {"mw", "Mittelwert von TEMP"}, {"streu", "Streuung von TEMP"}, {kGraphModeSpectrum, "Leistungsdichte von TEMP"},
        {"cut", "Bildausschnitt :"}, {"korrel", "Autokorrelation von DRUCK"}, {"getwerte", nullptr}, {"get_dyn", nullptr},
    };
    // A mode without a text returns no value, which the recorder logs as "status -".
    for (const auto& t : texts) {
        slot.GraphMode = t.mode;
        const auto text = modeStatusText(slot, state);
        if (t.text)
            EXPECT_EQ(text.value_or("(none)"), QString::fromLatin1(t.text));
        else
            EXPECT_FALSE(text.has_value()) << t.mode.toStdString();
    }
    state.CorrelationSecond = 2;
    slot.GraphMode = kGraphModeCorrelation;
    EXPECT_EQ(modeStatusText(slot, state).value_or(""), "Kreuzkorrelation von DRUCK mit TEMP");

    // Which mode a menu or a mode command ends.
    const struct { QString mode; int what; bool ends; } rules[] = {
        // what: 0 "&Mathe"/"&Normierung" opened, 1 "&Kurven" opened, 2 a mode command
        {"nix", 0, false}, {"getwerte", 0, false}, {"mw", 0, true}, {"cut", 0, true}, {"zoom", 0, true},
        {"cut", 1, true}, {"mw", 1, false}, {"getwerte", 1, false},
        {"nix", 2, false}, {"getwerte", 2, false}, {kGraphModeSpectrum, 2, true}, {"get_nachSp", 2, true},
    };
    // The readout survives all three triggers, while a pending cut is ended even by the curves
    // menu, which leaves the mean value mode running.
    for (const auto& r : rules) {
        clearLogs();
        slot.GraphMode = r.mode;
        if (r.what == 0)
            machine().menuOpened(ModeMenu::Tools);
        else if (r.what == 1)
            machine().menuOpened(ModeMenu::Curves);
        else
            machine().modeEntry();
        // QStringList::contains compares whole entries, so only a plain "ended" counts; "ended
        // border" or "ended stretch" would not match.
        EXPECT_EQ(window.log.contains("ended"), r.ends) << r.mode.toStdString() << " " << r.what;
        EXPECT_EQ(slot.GraphMode == kGraphModeNone, r.ends || r.mode == kGraphModeNone);
    }

    // The stepwise identification starts its picking with both borders cleared.
    state.LeftBorder = 5;
    clearLogs();
    machine().startModelPicking();
    EXPECT_EQ(slot.GraphMode, kGraphModeBeforeStep);
    EXPECT_EQ(state.LeftBorder, -1);
    EXPECT_EQ(window.log, QStringList{"status -"});
}

TEST_F(MachineFixture, TheReadoutStretchAndItsRefusal)
{
    slot.GraphMode = kGraphModeReadout;
    window.column = 100;
    machine().enter();
    // The stretched view begins at the sample under the line, (100 - 41) * 2 + 1 = 119, and shows
    // one sample per column.
    EXPECT_EQ(slot.FirstSample, 119);
    EXPECT_EQ(slot.StepWidth, 1);
    clearLogs();
    window.column = 41;
    machine().enter();
    // The second Enter goes back to the full view. Column 41 showed sample 119 there, so the line
    // returns to column 100, where the same sample stands in the full view.
    EXPECT_EQ(window.log, (QStringList{"draw 1", "cursor 100", "items on", "readout"}));
    // A view stretched to XSpan 12 or less cannot be stretched again.
    slot.XSpan = 9.375;
    clearLogs();
    // The refusal comes before any drawing or cursor movement, so the message is the only effect
    // and the window's log stays empty.
    machine().enter();
    EXPECT_EQ(dlg.texts(), QStringList{"Strecken nicht möglich."});
    EXPECT_TRUE(window.log.isEmpty());
    // Leaving the readout undoes a stretch.
    slot.XSpan = 1200.0;
    window.column = 100;
    machine().enter();
    clearLogs();
    machine().escape();
    EXPECT_EQ(window.log, QStringList{"ended stretch"});
    EXPECT_EQ(slot.StepWidth, 2);
}
