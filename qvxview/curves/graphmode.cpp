/*
 * Maps mode words to help topics and range borders, and switches a slot between the full view
 * (StepWidth 2) and the readout stretch (StepWidth 1). StepWidth, XSpan, ZoomLevel and FirstSample
 * describe one view together and have to change together. toggleReadoutStretch enters and leaves
 * the stretch, and endGraphModeOfSlot also undoes it when the mode ends.
 */
#include "qvxview/curves/graphmode.h"

#include "common/real48.h"
#include "qvxview/curves/checked.h"

#include <algorithm>

namespace qvxview {

int graphModePosition(const QString& mode)
{
    // The first match wins, so "nix", which fills the last two places, gives 19.
    for (int i = 0; i < static_cast<int>(GraphModeNames.size()); ++i)
        if (GraphModeNames[static_cast<std::size_t>(i)] == mode)
            return i + 1;
    return 20;
}

int curveWindowHelpContext(const QString& mode)
{
    // The cases are positions in GraphModeNames, so reordering that table changes the topics.
    switch (graphModePosition(mode)) {
    case 1: return 16;
    case 8:
    case 9: return 18;
    case 11: return 806;
    case 14: return 20;
    case 15: return 706;
    default: return 0;
    }
}

bool isModelRangeMode(const QString& mode)
{
    return mode == kGraphModeBeforeStep || mode == kGraphModeAfterStep || mode == kGraphModeDynamic;
}

bool isRangeMode(const QString& mode)
{
    return mode == kGraphModeMean || mode == kGraphModeSpread || mode == kGraphModeCorrelation ||
           mode == kGraphModeSpectrum || mode == kGraphModeCut || isModelRangeMode(mode);
}

std::int32_t borderFromCursor(const PictureSlot& slot, int left)
{
    using namespace checked;
    const std::int32_t step = slot.StepWidth;
    return add<std::int32_t>(sub<std::int32_t>(mul<std::int32_t>(sub<std::int32_t>(left, 40), step), step),
                             slot.FirstSample);
}

EndGraphModeResult endGraphModeOfSlot(PictureSlot& slot, GraphModeState& state)
{
    EndGraphModeResult r;
    slot.CursorSample = 1;
    if (slot.StepWidth == 1) {
        slot.ZoomLevel = checked::sub<std::int16_t>(slot.ZoomLevel, 1);
        slot.StepWidth = 2;
        slot.XSpan = ddc::roundToReal48(checked::mul<double>(slot.XSpan, 2.0));
        slot.FirstSample = 1;
        r.undidStretch = true;
    }
    // Has to be worked out before the mode and the left border are reset below.
    r.redrawBorder = state.LeftBorder != -1 && slot.GraphMode != kGraphModeMean && slot.GraphMode != kGraphModeSpread;
    slot.GraphMode = kGraphModeNone;
    slot.ReadoutCurve = 0;
    state.LeftBorder = -1;
    state.RightBorder = -1;
    return r;
}

ReadoutStretchResult toggleReadoutStretch(PictureSlot& slot, int cursorLeft)
{
    ReadoutStretchResult r;
    if (slot.StepWidth == 2) {
        // A refusal leaves the slot untouched. Halving only spans above 12 keeps the result above
        // 6, so sampleAxisTicks gets a tick step of at least 1.
        if (slot.XSpan <= 12.0) {
            r.refused = true;
            r.cursorLeft = cursorLeft;
            return r;
        }
        // Cursor column 141 gives sample 201. The cap at 600 lets the 600 columns end at sample
        // 1199.
        const int first = checked::sub<int>(checked::mul<int>(checked::sub<int>(cursorLeft, 40), 2), 1);
        slot.FirstSample = checked::narrow<std::int16_t>(std::min(first, 600));
        slot.StepWidth = 1;
        slot.XSpan = ddc::roundToReal48(checked::mul<double>(slot.XSpan, 0.5));
        slot.ZoomLevel = checked::add<std::int16_t>(slot.ZoomLevel, 1);
        r.stretched = true;
        r.cursorLeft = 41;
        return r;
    }
    // Needs the old StepWidth and FirstSample, so it precedes their reset. With FirstSample 201
    // and the cursor on column 41, p is 202 and the cursor returns to column 141.
    const int p = checked::add<int>(checked::mul<int>(checked::sub<int>(cursorLeft, 40), slot.StepWidth), slot.FirstSample);
    slot.StepWidth = 2;
    slot.XSpan = ddc::roundToReal48(checked::mul<double>(slot.XSpan, 2.0));
    slot.ZoomLevel = checked::sub<std::int16_t>(slot.ZoomLevel, 1);
    slot.FirstSample = 1;
    r.cursorLeft = p / 2 + 40;
    return r;
}

} // namespace qvxview
