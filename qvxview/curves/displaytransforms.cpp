/*
 * Changes the shown samples of a picture slot in place and keeps its scale fields in step with
 * them. Samples and curves are numbered from 1, and each transform obtains the block through
 * shownOf before it alters the slot. Doublings and compressions build on what is currently shown,
 * while a reset restores names, count and view from the load. The cursor functions only compute a
 * column from the slot's fields, so cursorColumnAfterDoubling expects ZoomLevel to be raised
 * already.
 */
#include "qvxview/curves/displaytransforms.h"

#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphmode.h"

#include <array>

namespace qvxview {

namespace {

// A slot without shown samples raises a range fault here instead of dereferencing an empty
// pointer.
SampleBlock& shownOf(PictureSlot& slot)
{
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    return *slot.ShownData;
}

// The count is checked because it bounds the column loops; 0 is allowed and simply gives no
// passes.
int curveColumns(const PictureSlot& slot)
{
    return static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
}

} // namespace

void deriveValueBand(PictureSlot& slot)
{
    using namespace checked;
    // With AbscissaPosition 210 and ValueDivisor 5 the bottom is (210 - 410) x 5 = -1000 and the
    // top (210 - 10) x 5 = 1000.
    slot.BottomValue = mul<std::int32_t>(sub<std::int32_t>(slot.AbscissaPosition, 410), slot.ValueDivisor);
    slot.TopValue = mul<std::int32_t>(sub<std::int32_t>(slot.AbscissaPosition, 10), slot.ValueDivisor);
}

void ExpandSamples(PictureSlot& slot, int variant)
{
    SampleBlock& shown = shownOf(slot);
    const int columns = curveColumns(slot);
    // The result is built aside because position 2m lies ahead of sample m: writing in place would
    // overwrite sample 2 before the second pass reads it.
    std::array<std::int32_t, kMaxSamples> t{};
    for (int c = 1; c <= columns; ++c) {
        for (int m = 1; m <= kMaxSamples / 2; ++m) {
            const std::int32_t a = shown.at(m, c);
            // The last pass, m = 600, reads sample 601 and fills positions 1199 and 1200.
            const std::int32_t b = shown.at(m + 1, c);
            t[static_cast<std::size_t>(2 * m - 2)] = a;
            if (variant == kExpandInterpolate) {
                // The sum of two samples needs more than 32 bits; its half always fits.
                const long double mean = static_cast<long double>(static_cast<long long>(a) + b) / 2.0L;
                // Samples 4 and 5 average 4.5 and give 4, while 5 and 6 average 5.5 and give 6.
                t[static_cast<std::size_t>(2 * m - 1)] = checked::narrow<std::int32_t>(ddc::pascalRound(mean));
            } else {
                t[static_cast<std::size_t>(2 * m - 1)] = b;
            }
        }
        for (int s = 1; s <= kMaxSamples; ++s)
            shown.at(s, c) = t[static_cast<std::size_t>(s - 1)];
    }
}

bool canDoubleDensity(const PictureSlot& slot)
{
    // Six halvings bring 1200 to 18.75, which still allows a seventh; the resulting 9.375 is
    // refused.
    return slot.XSpan > 12.0;
}

void doubleDensity(PictureSlot& slot, int variant)
{
    // The samples first: a slot without them changes nothing.
    ExpandSamples(slot, variant);
    slot.XSpan = ddc::roundToReal48(checked::div<double>(slot.XSpan, 2.0));
    slot.ZoomLevel = checked::add<std::int16_t>(slot.ZoomLevel, 1);
}

int cursorColumnAfterDoubling(const PictureSlot& slot)
{
    using namespace checked;
    // 2 to the power ZoomLevel - 1, from 0.25 by ZoomLevel + 1 doublings.
    double f = 0.25;
    // The loop makes ZoomLevel + 1 passes: level 1 gives 0.5 and then 1, level 3 ends at 4.
    for (int k = 0; k <= slot.ZoomLevel; ++k)
        f = ddc::roundToReal48(mul<double>(f, 2.0));
    const long double x = slot.CursorX;
    const long double fl = f;
    long double left;
    // With CursorX 100 and ZoomLevel 2, f is 2. CompressFactor 4 gives 50 + 40 - 1 + 2 = 91; the
    // uncompressed branch gives 200 + 40 - 1 = 239 and adds no ZoomLevel.
    if (slot.CompressFactor > 1)
        left = x * fl / static_cast<long double>(slot.CompressFactor) + 40.0L - (fl - 1.0L) + slot.ZoomLevel;
    else
        left = x * fl + 40.0L - (fl - 1.0L);
    return narrow<int>(checked::trunc(result(left)));
}

void CompressSamples(PictureSlot& slot, int factor)
{
    using namespace checked;
    // The factor and the samples are both checked before the first field changes.
    const int c = static_cast<int>(index(factor, 2, 5));
    SampleBlock& shown = shownOf(slot);
    slot.CompressFactor = static_cast<std::int16_t>(c);
    slot.SampleCount = static_cast<std::int16_t>(kMaxSamples / c);
    const int columns = curveColumns(slot);
    // With factor 3, sample 1 stays, sample 2 takes 4 and sample 400 takes 1198.
    for (int col = 1; col <= columns; ++col) {
        // In increasing order each sample reads one not yet overwritten.
        for (int j = 1; j <= slot.SampleCount; ++j)
            shown.at(j, col) = shown.at(j * c - (c - 1), col);
        for (int j = slot.SampleCount + 1; j <= kMaxSamples; ++j)
            shown.at(j, col) = 0;
    }
}

void ResetSlotView(CurveStore& store)
{
    PictureSlot& s = store.current();
    SampleBlock& shown = shownOf(s);
    s.BoldCurves = false;
    s.ConnectPoints = false;
    s.CurveCount = 0;
    for (int i = 1; i <= kMaxCurves; ++i) {
        const QString& name = s.CurveList[static_cast<std::size_t>(i - 1)].Name;
        s.CurveNames[static_cast<std::size_t>(i - 1)] = name;
        if (name != kEmptyCurveName) {
            // The count was set to 0 above and grows with each named entry, so it must not be used
            // as a loop bound before this loop ends.
            ++s.CurveCount;
            s.ColumnSelected[static_cast<std::size_t>(i - 1)] = true;
        } else {
            for (int j = 1; j <= kMaxSamples; ++j)
                shown.at(j, i) = 0;
        }
    }
    if (s.GraphMode == kGraphModeZoom)
        s.GraphMode = kGraphModeNone;
    s.resetView();
    deriveValueBand(s);
    // The whole course of the load comes back, so does its length: a save after a Reset writes
    // all of it, not the part a compress or cut left.
    s.SampleCount = s.LoadedSampleCount;
    store.PictureLoaded = true;
}

int cursorColumnAfterReset(const PictureSlot& slot)
{
    // The extra 0.5 makes the truncation round halves up for a positive cursor: CursorX 101 gives
    // 91, and 100 gives 90.5 and so 90.
    const long double left = static_cast<long double>(slot.CursorX) / 2.0L + 40.5L;
    return checked::narrow<int>(checked::trunc(checked::result(left)));
}

} // namespace qvxview
