/*
 * Interprets Enter, Esc and menu openings for one curve window by the slot's GraphMode word and a
 * shared pair of borders, where -1 means not picked yet. The first Enter fills LeftBorder; the
 * second goes to rightBorderPicked, which orders the pair and branches on the mode. Spectrum, cut
 * and the range computations then end the mode, while the three model ranges chain into one
 * another by setting the next mode word. Drawing and analysis are delegated to the window and the
 * ports, so only slot, border and model values change here.
 */
#include "qvxview/curves/modemachine.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphdrawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace qvxview {

namespace {

QString curveName(const PictureSlot& slot, int curve)
{
    // Curve numbers count from 1 and the array from 0, so curve 1 reads element 0. A number
    // outside 1..kMaxCurves gives an empty name instead of an access out of bounds.
    return curve >= 1 && curve <= kMaxCurves ? slot.CurveNames[static_cast<std::size_t>(curve - 1)] : QString();
}

QString chooserName(const PictureSlot& slot, int curve)
{
    return curve >= 1 && curve <= kMaxCurves ? slot.ChooserNames[static_cast<std::size_t>(curve - 1)] : QString();
}

// The marker of a model mode's left border, the right one follows it.
RangeMarker leftMarkerOf(const QString& mode)
{
    if (mode == kGraphModeAfterStep)
        return RangeMarker::LeftNachSp;
    if (mode == kGraphModeDynamic)
        return RangeMarker::LeftDyn;
    // Also the answer for every other mode word, so callers test isModelRangeMode first.
    return RangeMarker::LeftVorSp;
}

RangeMarker next(RangeMarker m)
{
    // Relies on the declaration order of RangeMarker, where each left marker is followed by its
    // right one and then by the next range's left one. RightDyn has no successor and must not be
    // passed.
    return static_cast<RangeMarker>(static_cast<int>(m) + 1);
}

// The variant of DrawSlotCurves that keeps the current view.
int currentView(const PictureSlot& slot)
{
    // A StepWidth of 1 marks the stretched view; every other width is redrawn at full width.
    return slot.StepWidth == 1 ? kDrawStretched : kDrawFullWidth;
}

} // namespace

std::optional<QString> modeStatusText(const PictureSlot& slot, const GraphModeState& state)
{
    const QString& mode = slot.GraphMode;
    if (mode == kGraphModeMean)
        return QStringLiteral("Mittelwert von ") + curveName(slot, slot.CurrentCurve);
    if (mode == kGraphModeSpread)
        return QStringLiteral("Streuung von ") + curveName(slot, slot.CurrentCurve);
    if (mode == kGraphModeSpectrum)
        return QStringLiteral("Leistungsdichte von ") + curveName(slot, slot.CurrentCurve);
    if (mode == kGraphModeCut)
        return QStringLiteral("Bildausschnitt :");
    if (mode == kGraphModeCorrelation) {
        // The same curve picked twice is an autocorrelation and needs only one name.
        if (state.CorrelationFirst == state.CorrelationSecond)
            return QStringLiteral("Autokorrelation von ") + curveName(slot, state.CorrelationFirst);
        return QStringLiteral("Kreuzkorrelation von ") + curveName(slot, state.CorrelationFirst) + QStringLiteral(" mit ") +
               curveName(slot, state.CorrelationSecond);
    }
    return std::nullopt;
}

std::int32_t spectrumLength(std::int32_t d)
{
    if (d < 2)
        return 0;
    std::int32_t n = 1;
    // Doubles while the next power still fits: d = 700 stops at 512 because 1024 is above 700, and
    // d = 5000 stops at the cap of 1024.
    while (n * 2 <= d && n < 1024)
        n *= 2;
    return n;
}

void addDiffCurve(PictureSlot& slot, const ModelSettings& model, int outputCurve)
{
    using namespace checked;
    // All checks and calculations come before the first write to the slot, so a raise leaves it as
    // it was.
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    const SampleBlock& d = *slot.ShownData;
    const int y = static_cast<int>(index(outputCurve, 1, kMaxCurves));
    // The new curve takes the number after the last one; with all kMaxCurves in use this index
    // check fails.
    const int n = static_cast<int>(index(slot.CurveCount + 1, 1, kMaxCurves));
    // The difference is formed in 64 bits because two 32-bit samples can lie further apart than 32
    // bits hold.
    auto step = [&](int i) { return static_cast<long long>(d.at(i, y)) - d.at(i - 1, y); };
    double m = 0;
    // Starts one after LeftVorSp since each step looks back at the sample before it.
    for (int i = model.LeftVorSp + 1; i <= model.RightNachSp; ++i) {
        const long long a = std::llabs(step(i));
        if (static_cast<double>(a) > m)
            m = ddc::roundToReal48(static_cast<double>(a));
    }
    // The curve is built aside and taken over whole.
    std::array<std::int32_t, kMaxSamples> t{};
    // Sample 1 has no predecessor and so no step; the value already in column n is carried over.
    t[0] = d.at(1, n);
    if (m != 0) {
        // With TopValue 1000 and a largest step of 50 the factor is 1000 / 50 * 0.5 = 10, so that
        // step is drawn as 500.
        const double s = ddc::roundToReal48(static_cast<double>(
            mul<long double>(div<long double>(slot.TopValue, static_cast<long double>(m)), 0.5L)));
        // The factor comes from the model ranges but is applied to all samples, so a step outside
        // them can exceed half of TopValue.
        for (int i = 2; i <= kMaxSamples; ++i)
            t[static_cast<std::size_t>(i - 1)] = round32(static_cast<long double>(s) * static_cast<long double>(step(i)));
    }
    slot.CurveCount = static_cast<std::uint8_t>(n);
    slot.CurveNames[static_cast<std::size_t>(n - 1)] = kDiffCurveName;
    for (int i = 1; i <= kMaxSamples; ++i)
        slot.ShownData->at(i, n) = t[static_cast<std::size_t>(i - 1)];
}

bool removeDiffCurve(PictureSlot& slot)
{
    const int n = slot.CurveCount;
    // The name test protects the measured curves: without a DIFF curve at the end the call changes
    // nothing, so it can be made whether or not addDiffCurve succeeded.
    if (n < 1 || n > kMaxCurves || slot.CurveNames[static_cast<std::size_t>(n - 1)] != kDiffCurveName || !slot.ShownData)
        return false;
    for (int i = 1; i <= kMaxSamples; ++i)
        slot.ShownData->at(i, n) = 0;
    slot.CurveNames[static_cast<std::size_t>(n - 1)] = kEmptyCurveName;
    slot.CurveCount = static_cast<std::uint8_t>(n - 1);
    return true;
}

QString fileNamePart(const QString& path)
{
    // A separator that does not occur gives -1, so a path without any is cut at 0 and returned
    // whole.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Everything but the slot number is held by reference: the objects must outlive the machine, and a
// port installed later is seen at the next use.
GraphModeMachine::GraphModeMachine(CurveStore& store, int slot, GraphModeState& state, ModelSettings& model,
                                   const ModePorts& ports, const SpectrumOptions& spectrum, ModeWindow& window)
    : store_(store), slot_(slot), state_(state), model_(model), ports_(ports), spectrum_(spectrum), window_(window)
{
}

PictureSlot& GraphModeMachine::slot()
{
    // Makes this window's slot the store's current one on every access, since the store is shared
    // and another slot may have been selected in between.
    store_.CurrentSlot = static_cast<std::uint8_t>(checked::index(slot_, 1, kSlotCount));
    return store_.current();
}

void GraphModeMachine::notAvailable(const QString& caption)
{
    ddc::showMessage(ddc::notAvailableText(caption), ddc::MsgIcon::Information);
}

void GraphModeMachine::wizardPicture(RangeMarker item, WizardPicture picture)
{
    if (ports_.wizard)
        ports_.wizard->setItemPicture(item, picture);
}

void GraphModeMachine::modeEntry()
{
    const QString& mode = slot().GraphMode;
    if (mode != kGraphModeNone && mode != kGraphModeReadout)
        endGraphMode();
}

void GraphModeMachine::menuOpened(ModeMenu menu)
{
    if (menu == ModeMenu::Tools)
        modeEntry();
    else if (slot().GraphMode == kGraphModeCut)
        endGraphMode();
}

void GraphModeMachine::endGraphMode()
{
    const EndGraphModeResult r = endGraphModeOfSlot(slot(), state_);
    window_.modeEnded(r);
}

void GraphModeMachine::showModeStatus()
{
    // With both borders at -1 the next Enter counts as a left border again.
    state_.LeftBorder = -1;
    state_.RightBorder = -1;
    window_.modeStatusShown(modeStatusText(slot(), state_));
}

void GraphModeMachine::startCut()
{
    // Must run before the mode word is overwritten, otherwise the pending mode would be replaced
    // without being ended.
    modeEntry();
    slot().GraphMode = kGraphModeCut;
    state_.LeftBorder = -1;
    state_.RightBorder = -1;
    showModeStatus();
}

void GraphModeMachine::startModelPicking()
{
    slot().GraphMode = kGraphModeBeforeStep;
    state_.LeftBorder = -1;
    state_.RightBorder = -1;
    showModeStatus();
}

void GraphModeMachine::enter()
{
    // Without the line there is nothing to pick: the hidden line stands at column 40, which no
    // sample lies under.
    if (!window_.cursorVisible())
        return;
    PictureSlot& s = slot();
    if (s.GraphMode == kGraphModeReadout) {
        readoutEnter();
        return;
    }
    if (!isRangeMode(s.GraphMode))
        return;
    const int column = window_.cursorColumn();
    // A left border already set makes this Enter the right one.
    if (state_.LeftBorder != -1) {
        rightBorderPicked(column);
        return;
    }
    if (isModelRangeMode(s.GraphMode)) {
        const RangeMarker left = leftMarkerOf(s.GraphMode);
        window_.placeMarker(left, column);
        wizardPicture(left, WizardPicture::Tick);
        wizardPicture(next(left), WizardPicture::Arrow);
    } else {
        window_.drawBorderLine(column);
    }
    // The border is stored as a sample position, not as a screen column.
    state_.LeftBorder = borderFromCursor(s, column);
    window_.setPrompt(kRightBorderPrompt);
}

void GraphModeMachine::readoutEnter()
{
    PictureSlot& s = slot();
    const ReadoutStretchResult r = toggleReadoutStretch(s, window_.cursorColumn());
    if (r.refused) {
        ddc::showMessage(kStretchRefusedText, ddc::MsgIcon::Information);
        return;
    }
    // Redraw first, then set the cursor to the column returned for the new view, and read the
    // values last so that they belong to that column.
    window_.drawSlotCurves(r.stretched ? kDrawStretched : kDrawFullWidth);
    window_.setCursorColumn(r.cursorLeft);
    window_.setStretchItemsEnabled(!r.stretched);
    window_.showCursorValues();
}

void GraphModeMachine::restartPicking()
{
    PictureSlot& s = slot();
    // The mode word stays, so the user picks both borders again in the same mode.
    state_.LeftBorder = -1;
    state_.RightBorder = -1;
    window_.drawSlotCurves(currentView(s)); // takes the red line away
    window_.setPrompt(kLeftBorderPrompt);
}

void GraphModeMachine::rightBorderPicked(int column)
{
    PictureSlot& s = slot();
    // A copy, not a reference, because the branches below change the slot's mode word.
    const QString mode = s.GraphMode;
    // Picking 300 first and 120 second ends as 120..300 after the swap.
    state_.RightBorder = borderFromCursor(s, column);
    // Every range is kept with its left border first, whichever way it was picked.
    if (state_.RightBorder < state_.LeftBorder)
        std::swap(state_.LeftBorder, state_.RightBorder);
    const std::int32_t left = state_.LeftBorder;
    const std::int32_t right = state_.RightBorder;

    if (mode == kGraphModeSpectrum) {
        // spectrum() and cut() end the mode themselves, or restart the picking when the range is
        // too short.
        spectrum();
    } else if (mode == kGraphModeCut) {
        cut();
    } else if (mode == kGraphModeBeforeStep) {
        // This ends the current mode, so the next mode word can only be set after it;
        // showModeStatus then clears the borders for the next pair.
        modelRangeConfirmed(RangeMarker::RightVorSp, column, model_.LeftVorSp, model_.RightVorSp);
        slot().GraphMode = kGraphModeAfterStep;
        showModeStatus();
    } else if (mode == kGraphModeAfterStep) {
        modelRangeConfirmed(RangeMarker::RightNachSp, column, model_.LeftNachSp, model_.RightNachSp);
        PictureSlot& p = slot();
        p.GraphMode = kGraphModeDynamic;
        // The integrating types pick their dynamic range on the steps of the output curve. The
        // curve comes from the identification's output; a failure shows its message and the
        // picking goes on without it.
        if (model_.Strecke >= 10 && ports_.identification) {
            const int output = ports_.identification->outputCurve();
            if (runCommand([&] { addDiffCurve(p, model_, output); }))
                window_.drawSlotCurves(currentView(p));
        }
        showModeStatus();
    } else if (mode == kGraphModeDynamic) {
        // The range is stored first, then DIFF is taken out again, so that the identification
        // starts with the slot's own curves.
        modelRangeConfirmed(RangeMarker::RightDyn, column, model_.LeftDyn, model_.RightDyn);
        PictureSlot& p = slot();
        if (model_.Strecke >= 10 && removeDiffCurve(p))
            window_.drawSlotCurves(currentView(p));
        if (ports_.identification)
            ports_.identification->identifyModel(slot_);
        else
            notAvailable(QStringLiteral("Modell"));
    } else {
        // mw, streu, korrel.
        if (ports_.range) {
            // The request carries the ordered borders and the mode word, and is made before
            // endGraphMode leaves the mode.
            ports_.range->computeRange({slot_, mode, left, right});
        } else {
            const QString caption = mode == kGraphModeMean     ? QStringLiteral("Mittelwert")
                                    : mode == kGraphModeSpread ? QStringLiteral("Streuung")
                                                               : QStringLiteral("Korrelation");
            notAvailable(caption);
        }
        endGraphMode();
        window_.drawSlotCurves(currentView(slot()));
    }
}

void GraphModeMachine::modelRangeConfirmed(RangeMarker rightMarker, int column, std::int16_t& left, std::int16_t& right)
{
    window_.placeMarker(rightMarker, column);
    wizardPicture(rightMarker, WizardPicture::Tick);
    // The next range's left item shows the arrow; after the last one the wizard shows its progress.
    if (rightMarker != RangeMarker::RightDyn)
        wizardPicture(next(rightMarker), WizardPicture::Arrow);
    else if (ports_.wizard)
        ports_.wizard->showProgress();
    // left and right refer to fields of the model settings. The borders are narrowed to 16 bits
    // and stored before the mode ends.
    left = checked::narrow<std::int16_t>(state_.LeftBorder);
    right = checked::narrow<std::int16_t>(state_.RightBorder);
    endGraphMode();
}

void GraphModeMachine::spectrum()
{
    PictureSlot& s = slot();
    // Borders 100 and 800 span 700 samples, which gives a length of 512 and a HalfSpectrumLength
    // of 256.
    const std::int32_t n = spectrumLength(checked::sub<std::int32_t>(state_.RightBorder, state_.LeftBorder));
    if (n < 2) {
        ddc::showMessage(kSpectrumRangeTooShortText, ddc::MsgIcon::Information);
        restartPicking();
        return;
    }
    // Set before openSpectrum, which relies on it.
    s.HalfSpectrumLength = static_cast<std::int16_t>(n / 2);
    if (!ports_.spectrum) {
        notAvailable(QStringLiteral("Leistungsdichte"));
        endGraphMode();
        return;
    }
    SpectrumRequest r;
    r.slot = slot_;
    r.curve = s.CurrentCurve;
    r.curveName = chooserName(s, s.CurrentCurve);
    r.caption = QStringLiteral("Leistungsdichte von ") + r.curveName + QStringLiteral(" [Bild: ") + fileNamePart(s.FileName) +
                QStringLiteral("]");
    r.offset = state_.LeftBorder;
    r.length = n;
    r.windowLeft = window_.windowLeft();
    r.options = spectrum_;
    ports_.spectrum->openSpectrum(r);
    // The curve window has the focus while its mode ends. Activating the spectrum window comes
    // last, so that the focus finishes there.
    window_.takeFocus();
    endGraphMode();
    ports_.spectrum->activateSpectrum(slot_);
}

void GraphModeMachine::cut()
{
    PictureSlot& s = slot();
    // A left border of 0 is moved to sample 1, so borders 0 and 1 count as the same sample and are
    // refused below.
    if (state_.LeftBorder == 0)
        state_.LeftBorder = 1;
    const std::int32_t lo = std::min(state_.LeftBorder, state_.RightBorder);
    const std::int32_t hi = std::max(state_.LeftBorder, state_.RightBorder);
    if (lo == hi) {
        ddc::showMessage(kEmptyCutText, ddc::MsgIcon::Information);
        restartPicking();
        return;
    }
    // Borders 100 and 300 give a count of 200.
    s.SampleCount = checked::narrow<std::int16_t>(hi - lo);
    window_.showSampleRange(lo, hi);
    endGraphMode();
}

void GraphModeMachine::escape()
{
    PictureSlot& s = slot();
    if (isModelRangeMode(s.GraphMode)) {
        if (ports_.wizard)
            ports_.wizard->release();
        window_.hideMarkers();
        // DIFF exists only during the dynamic range. The test has to precede endGraphMode, which
        // takes the mode word away.
        if (s.GraphMode == kGraphModeDynamic && model_.Strecke >= 10 && removeDiffCurve(s))
            window_.drawSlotCurves(currentView(s));
    }
    endGraphMode();
}

} // namespace qvxview
