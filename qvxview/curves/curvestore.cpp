/*
 * Holds the picture slots and the bookkeeping that turns the columns of a loaded file into
 * numbered curves. ResetPictureSlot() gives an empty slot; for each file added,
 * ApplyCurveSelection() packs the column names and maps columns to curve numbers, then
 * MergeSelectedCurves() puts the names behind the curves already held. CurveOffset links the two
 * steps: the map is built from its old value, and the merge then raises it, so the order matters.
 * These steps act on the slot named by CurrentSlot.
 */
#include "qvxview/curves/curvestore.h"

#include "qvxview/curves/checked.h"

#include <algorithm>

namespace qvxview {

// Samples of one row lie side by side, so at(2, 3) is element 16 + 2 = 18 and at(1200, 16) is the
// last one, 19199. Both numbers are checked because a wrong curve number alone could still land
// inside the array, on a neighbouring row.
std::int32_t& SampleBlock::at(int s, int i)
{
    checked::index(s, 1, kMaxSamples);
    checked::index(i, 1, kMaxCurves);
    return values[static_cast<std::size_t>((s - 1) * kMaxCurves + (i - 1))];
}

std::int32_t SampleBlock::at(int s, int i) const
{
    checked::index(s, 1, kMaxSamples);
    checked::index(i, 1, kMaxCurves);
    return values[static_cast<std::size_t>((s - 1) * kMaxCurves + (i - 1))];
}

PictureSlot::PictureSlot()
{
    CurveNames.fill(kEmptyCurveName);
    MergedNames.fill(kEmptyCurveName);
}

// Blocks held before are destroyed here, so pointers and references into them must not be used
// afterwards.
void PictureSlot::allocateSampleBlocks()
{
    ReadData = std::make_unique<SampleBlock>();
    ShownData = std::make_unique<SampleBlock>();
}

void PictureSlot::freeSampleBlocks()
{
    ReadData.reset();
    ShownData.reset();
}

QStringList PictureSlot::loadedCurveNames() const
{
    QStringList names;
    // CurveCount is a byte and could exceed 16; the limit keeps the loop inside CurveNames.
    const int n = std::min<int>(CurveCount, kMaxCurves);
    for (int i = 0; i < n; ++i)
        names.append(CurveNames[static_cast<std::size_t>(i)]);
    return names;
}

void PictureSlot::resetView()
{
    StepWidth = 2;
    ZoomedOut = 0;
    XSpan = 1200.0;
    CompressFactor = 1;
    ZoomLevel = 0;
    FirstSample = 1;
    ZoomFirstSample = 1;
    ZoomLastSample = kMaxSamples;
    ZoomXFactor = 1;
    ZoomYFactor = 1;
}

CurveStore::CurveStore()
{
    setDefaultColours();
}

PictureSlot& CurveStore::slot(int n)
{
    checked::index(n, 1, kSlotCount);
    return slots_[static_cast<std::size_t>(n - 1)];
}

const PictureSlot& CurveStore::slot(int n) const
{
    checked::index(n, 1, kSlotCount);
    return slots_[static_cast<std::size_t>(n - 1)];
}

// Nothing is reserved: until the caller sets InUse, a second call returns the same slot. Test for
// 0 before passing the result to slot(), which accepts only 1..8.
int CurveStore::lowestFreeSlot() const
{
    for (int n = 1; n <= kSlotCount; ++n)
        if (!slots_[static_cast<std::size_t>(n - 1)].InUse)
            return n;
    return 0;
}

void CurveStore::setDefaultColours()
{
    static constexpr TColor base[8] = {clRed, clGreen, clBlue, clBlack, clNavy, clMaroon, clTeal, clOlive};
    for (int i = 0; i < kMaxCurves; ++i)
        DefaultColours[static_cast<std::size_t>(i)] = base[i % 8];
}

// MergedNames keeps its old names, but with CurveOffset back at 0 the next merge overwrites all 16
// of them.
void CurveStore::ResetPictureSlot()
{
    ScatterMode = false;
    EverySecondValue = false;
    PictureSlot& s = current();
    s.CurveCount = 0;
    s.CurveNames.fill(kEmptyCurveName);
    s.CurveList.fill(CurveListEntry{});
    s.CurveOffset = 0;
    s.SampleCount = kMaxSamples;
    s.LoadedSampleCount = kMaxSamples;
    s.GraphMode = kGraphModeNone;
    s.XCurveName = kEmptyCurveName;
    s.YCurveName = kEmptyCurveName;
    s.CurrentCurve = 0;
    s.ReadoutCurve = 0;
    // -1 lies outside the results of DeriveAxisIndices(), which start at 0, so it marks an index
    // not yet derived.
    s.DivisorIndex = -1;
    s.AbscissaIndex = -1;
    s.CursorX = 1.0;
    s.CursorSample = 1;
    s.resetView();
    s.AxisRange = AxisRangeRecord{};
    s.ZoomFirstSample = s.AxisRange.RangeFirst;
    s.ZoomLastSample = s.AxisRange.RangeLast;
    s.HalfSpectrumLength = 0;
    s.BoldCurves = false;
    s.ConnectPoints = false;
}

// Only exact matches get an index of their own; other values give 0. With divisor 10 and position
// 245 the indices are 5 and 3, BottomValue is (245 - 410) x 10 = -1650 and TopValue is (245 - 10)
// x 10 = 2350.
void CurveStore::DeriveAxisIndices()
{
    PictureSlot& s = current();
    switch (s.ValueDivisor) {
    case 2: s.DivisorIndex = 7; break;
    case 5: s.DivisorIndex = 6; break;
    case 10: s.DivisorIndex = 5; break;
    case 20: s.DivisorIndex = 4; break;
    case 40: s.DivisorIndex = 3; break;
    case 160: s.DivisorIndex = 2; break;
    case 640: s.DivisorIndex = 1; break;
    default: s.DivisorIndex = 0; break;
    }
    switch (s.AbscissaPosition) {
    case 45: s.AbscissaIndex = 1; break;
    case 145: s.AbscissaIndex = 2; break;
    case 245: s.AbscissaIndex = 3; break;
    case 345: s.AbscissaIndex = 4; break;
    case 445: s.AbscissaIndex = 5; break;
    default: s.AbscissaIndex = 0; break;
    }
    s.BottomValue = checked::mul<std::int32_t>(checked::sub<std::int32_t>(s.AbscissaPosition, 410), s.ValueDivisor);
    s.TopValue = checked::mul<std::int32_t>(checked::sub<std::int32_t>(s.AbscissaPosition, 10), s.ValueDivisor);
}

// The names alone decide; ColumnSelected is not read, so a column to be left out must be empty or
// "----" by now. With names A, "----", B and CurveOffset 2, ColumnMap starts 3, 0, 4 and the names
// become A, B. A second call would build the map from the packed names and lose the link to the
// file's columns.
void CurveStore::ApplyCurveSelection()
{
    PictureSlot& s = current();
    std::array<QString, kMaxCurves> names;
    names.fill(kEmptyCurveName);
    int k = 1;
    for (int c = 1; c <= kMaxCurves; ++c) {
        const QString& name = s.CurveNames[static_cast<std::size_t>(c - 1)];
        if (name.isEmpty() || name == kEmptyCurveName) {
            ColumnMap[static_cast<std::size_t>(c - 1)] = 0;
        } else {
            ColumnMap[static_cast<std::size_t>(c - 1)] =
                checked::narrow<std::int16_t>(static_cast<long long>(k) + s.CurveOffset);
            names[static_cast<std::size_t>(k - 1)] = name;
            ++k;
        }
    }
    s.CurveNames = names;
}

// On entry CurveCount is the number of curves being added, on return the total. With CurveOffset 2
// and CurveCount 2, the new names go to places 3 and 4 and both fields become 4, so a repeated
// call without a new count would add the curves again.
void CurveStore::MergeSelectedCurves()
{
    PictureSlot& s = current();
    // Names land behind the curves the slot already holds. Only the filler names of unused
    // entries may fall beyond curve 16; a loaded curve beyond it is a range error.
    for (int i = 1; i <= kMaxCurves; ++i) {
        const long long pos = s.CurveOffset + i;
        if (pos > kMaxCurves) {
            if (i <= s.CurveCount)
                raise(ArithmeticFault::Range);
            continue;
        }
        checked::index(pos, 1, kMaxCurves);
        s.MergedNames[static_cast<std::size_t>(pos - 1)] = s.CurveNames[static_cast<std::size_t>(i - 1)];
    }
    for (int i = 1; i <= kMaxCurves; ++i)
        s.CurveList[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(i), s.MergedNames[static_cast<std::size_t>(i - 1)]};
    s.CurveNames = s.MergedNames;
    const std::int32_t count = checked::add<std::int32_t>(s.CurveCount, s.CurveOffset);
    s.CurveOffset = count;
    s.CurveCount = static_cast<std::uint8_t>(std::min<std::int32_t>(count, kMaxCurves));
}

} // namespace qvxview
