#pragma once
// The evaluation program's store of eight picture slots. Every curve window, zoom window and
// binary display shows one slot; every operation works on the slot named by CurrentSlot, which a
// window's handler sets from its window's tag before it does anything else. The main window owns
// the store; only the window thread touches it.
//
// Samples are held as value x 1000 in signed 32 bits, element (sample s, curve i), both counted
// from 1, at (s - 1) x 16 + (i - 1) of a slot's blocks.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

namespace qvxview {

/// A colour as picture settings store it: 0x00BBGGRR in a signed 32-bit word.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;

constexpr int kSlotCount = 8;
constexpr int kMaxCurves = 16;
constexpr int kMaxSamples = 1200;

inline const QString kEmptyCurveName = QStringLiteral("----");
inline const QString kGraphModeNone = QStringLiteral("nix");
inline const QString kGraphModeLoad = QStringLiteral("load");

/// 1200 rows x 16 curves of samples (value x 1000).
struct SampleBlock {
    std::array<std::int32_t, kMaxSamples * kMaxCurves> values{};

    /// Sample s (1..1200) of curve i (1..16); a range error outside.
    std::int32_t& at(int s, int i);
    std::int32_t at(int s, int i) const;
    std::int32_t* data() { return values.data(); }
    const std::int32_t* data() const { return values.data(); }
};

struct CurveListEntry {
    std::int16_t Curve = 0;
    QString Name = kEmptyCurveName; // capacity 8
};

struct AxisRangeRecord {
    std::int32_t RangeEnd = 1200;
    double RangeFactor = 2.0; // held as 48-bit real
    std::int32_t RangeFirst = 1;
    std::int32_t RangeLast = 1200;

    bool operator==(const AxisRangeRecord&) const = default;
};

/// One picture slot. Strings keep the capacities noted (characters = bytes of Windows-1252).
struct PictureSlot {
    PictureSlot();

    bool InUse = false;
    QString FileName;                                // capacity 79
    std::uint8_t CurveCount = 0;                     // 0..16
    std::array<QString, kMaxCurves> CurveNames;      // capacity 8, "----" for an empty curve
    std::array<QString, kMaxCurves> MergedNames;     // capacity 8
    std::array<CurveListEntry, kMaxCurves> CurveList;
    std::int32_t CurveOffset = 0;
    std::array<bool, kMaxCurves> ColumnSelected{};
    std::unique_ptr<SampleBlock> ReadData;           // samples as read
    std::unique_ptr<SampleBlock> ShownData;          // samples as shown, edited and written
    std::int16_t SampleCount = kMaxSamples;
    /// The sample count of the last load into the slot (no file holds it): Reset puts it back,
    /// whatever a compress or cut left in SampleCount.
    std::int16_t LoadedSampleCount = kMaxSamples;
    long double SampleTime = 0;                      // seconds between two samples
    QString GraphMode = kGraphModeNone;              // capacity 20
    std::array<TColor, kMaxCurves> CurveColours{};
    QString XAxisLabel;                              // capacity 10, holds the sample time
    QString YAxisLabel;                              // capacity 50
    QString XCurveName = kEmptyCurveName;            // capacity 10
    QString YCurveName = kEmptyCurveName;            // capacity 10
    std::uint8_t CurrentCurve = 0;
    std::array<QString, kMaxCurves> ChooserNames;    // capacity 10
    std::uint8_t ReadoutCurve = 0;
    std::int32_t ValueDivisor = 10;                  // stored value units per pixel row
    std::int32_t AbscissaPosition = 245;             // pixel row of the x axis, 45..445
    std::int32_t BottomValue = (245 - 410) * 10;     // value drawn on row 410
    std::int32_t TopValue = (245 - 10) * 10;         // value drawn on row 10
    std::int16_t DivisorIndex = -1;
    std::int16_t AbscissaIndex = -1;
    double XSpan = 1200.0;                           // held as 48-bit real
    double CursorX = 1.0;                            // held as 48-bit real
    std::int16_t ZoomLevel = 0;
    std::int16_t CompressFactor = 1;
    std::int16_t FirstSample = 1;
    std::int16_t CursorSample = 1;
    std::uint8_t StepWidth = 2;
    std::uint8_t ZoomedOut = 0;
    AxisRangeRecord AxisRange;
    std::int32_t ZoomFirstSample = 1;
    std::int32_t ZoomLastSample = 1200;
    std::int16_t ZoomXFactor = 1;
    std::int16_t ZoomYFactor = 1;
    std::int16_t HalfSpectrumLength = 0;
    bool BoldCurves = false;
    bool ConnectPoints = false;

    /// Allocates both sample blocks (new ones, filled with 0).
    void allocateSampleBlocks();
    /// Frees both sample blocks.
    void freeSampleBlocks();
    /// Names of curves 1..CurveCount.
    QStringList loadedCurveNames() const;
    /// The normal view of a fresh slot: StepWidth 2, XSpan 1200, no zoom or compression, from
    /// sample 1, zoom range 1..1200 with factors 1.
    void resetView();
};

/// A string cut to a capacity, as assigning it to a field of that capacity does.
inline QString capped(const QString& s, int capacity)
{
    return s.left(capacity);
}

class CurveStore {
public:
    CurveStore();

    std::uint8_t CurrentSlot = 1;        // 1..8
    std::uint8_t OpenWindowCount = 0;
    bool ScatterMode = false;
    bool EverySecondValue = false;
    std::uint8_t SkipBlocks = 0;
    bool EndOfFileReached = false;
    bool PictureLoaded = false;
    std::uint8_t ColumnCount = 0;
    std::array<std::int16_t, kMaxCurves> ColumnMap{};
    std::array<TColor, kMaxCurves> DefaultColours{};
    /// The mode the first block of the current load was read with: continuation blocks of the
    /// same file are read in it as well, so that blocks neither overlap nor leave gaps.
    bool LoadEverySecondValue = false;
    /// The factor last chosen in the compress form of the magnification dialog (2..5).
    std::uint8_t CompressChoice = 2;

    /// Slot n (1..8); a range error outside.
    PictureSlot& slot(int n);
    const PictureSlot& slot(int n) const;
    /// The slot of CurrentSlot.
    PictureSlot& current() { return slot(CurrentSlot); }
    const PictureSlot& current() const { return slot(CurrentSlot); }
    /// The lowest slot not in use, 0 when all are.
    int lowestFreeSlot() const;

    /// Sets the default colours red, green, blue, black, navy, maroon, teal, olive, twice.
    void setDefaultColours();

    /// Clears ScatterMode and EverySecondValue and puts every resettable field of the current slot
    /// back to its reset value (not InUse, FileName, SampleTime, the colours, the labels,
    /// ChooserNames, ValueDivisor, AbscissaPosition or the sample blocks).
    void ResetPictureSlot();
    /// DivisorIndex and AbscissaIndex from ValueDivisor and AbscissaPosition, then BottomValue and
    /// TopValue.
    void DeriveAxisIndices();
    /// Compacts the names of the selected columns into curves 1, 2, ... and builds ColumnMap.
    void ApplyCurveSelection();
    /// Appends the compacted names to MergedNames, fills CurveList, updates CurveCount and
    /// CurveOffset.
    void MergeSelectedCurves();

private:
    std::array<PictureSlot, kSlotCount> slots_;
};

} // namespace qvxview
