// The power spectral density: the computation against its float steps and against numpy.fft
// (tests/analysis/data/make_spectrum_cases.py), the hand-checked tone, refusals and the constant
// range; the X zoom's stretching, the Y zoom's edges, the cursor, the readouts, the axes and bars
// as drawn, the exported picture and its name.
#include "common/numformat.h"
#include "qvxview/analysis/spectrum.h"
#include "qvxview/analysis/spectrumdrawing.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/modemachine.h"

#include "tests/analysis/spectrum_cases.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace qvxview;
namespace cases = qvxview::test::spectrum_cases;

namespace {

// GoogleTest builds a new fixture for each test, so a test may change the slot, its curves or its
// sample time without disturbing the next one.
struct SlotFixture : ::testing::Test {
    PictureSlot slot;

    void SetUp() override
    {
        // setCurve writes through ShownData, so the sample blocks have to exist before a test
        // stores a curve.
        slot.allocateSampleBlocks();
        slot.InUse = true;
        slot.SampleTime = 0.01L;
    }
    // Stores one curve by its 1-based number: the name goes to index curve - 1, the samples to
    // rows 1 up to kMaxSamples. Rows beyond the given samples are set to 0, so nothing of an
    // earlier curve is left behind, and samples beyond the table are dropped.
    void setCurve(int curve, const QString& name, const std::vector<std::int32_t>& samples)
    {
        // The count grows but never shrinks, so the curves can be set in any order. Setting curve
        // 3 alone would also make curves 1 and 2 count.
        slot.CurveCount = static_cast<std::uint8_t>(std::max<int>(slot.CurveCount, curve));
        slot.CurveNames[static_cast<std::size_t>(curve - 1)] = name;
        for (int s = 1; s <= kMaxSamples; ++s)
            slot.ShownData->at(s, curve) = s <= static_cast<int>(samples.size()) ? samples[static_cast<std::size_t>(s - 1)] : 0;
    }
};

// A state with a hand-made computed table: bin k (1-based) := v.
SpectrumState stateWith(std::initializer_list<std::pair<int, long double>> bins, bool normalised = true,
                        long double yScale = 1, std::int16_t half = 128, long double dt = 0.01L)
{
    // With the default half length 128 and sample time 0.01 s the frequency step is 1 / (256 x
    // 0.01) = 0.390625 Hz. FrequencyStep itself is not filled in here: a test that reads
    // frequencies must set it or draw the axes first.
    SpectrumState s;
    for (const auto& [k, v] : bins)
        s.Computed[static_cast<std::size_t>(k - 1)] = v;
    // Equal tables are the state at X zoom 1. A test that later writes XZoom directly changes the
    // labels but leaves this table unstretched.
    s.Shown = s.Computed;
    s.Normalised = normalised;
    s.YScale = yScale;
    s.HalfLength = half;
    s.SampleTime = dt;
    return s;
}

TColor at(const GraphCanvas& c, int x, int y)
{
    return c.pixel(x, y);
}

// The rows of column x in `colour`, top to bottom.
std::pair<int, int> rowsOf(const GraphCanvas& c, int x, TColor colour)
{
    // -1 for both rows means that the colour does not occur in the column. Only the outermost rows
    // are kept, so a gap between them goes unnoticed.
    int first = -1;
    int last = -1;
    for (int y = 0; y < c.height(); ++y)
        if (c.pixel(x, y) == colour) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

// --- The computation ----------------------------------------------------------------------------

using ComputeSpectrumTest = SlotFixture;

TEST_F(ComputeSpectrumTest, MatchesTheFloatStepsAndNumpyFftForEveryLengthAndOption)
{
    // Curve 2 is the chosen one; curves 1 and 3 are other courses, curve 3 of the same name.
    setCurve(1, "DEK", cases::kDecoy);
    setCurve(2, "SIG", cases::kCurve);
    setCurve(3, "SIG", cases::kDecoy);
    for (const cases::Case& c : cases::kCases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " Hann " << c.hann << " normalise " << c.normalise);
        SpectrumState s;
        // Zooms other than 1, so that the checks below can see a successful computation put both
        // back to 1.
        s.XZoom = 8;
        s.YZoom = 40;
        ASSERT_EQ(ComputeSpectrum(slot, 2, c.offset, c.n, {c.hann, c.normalise}, s), SpectrumOutcome::Computed);
        const int half = c.n / 2;
        long double top = 0;
        double refTop = 0;
        for (int k = 0; k < half; ++k) {
            // Bit for bit the float steps.
            EXPECT_EQ(static_cast<float>(s.Computed[static_cast<std::size_t>(k)]), c.emulated[static_cast<std::size_t>(k)]) << "bin " << k + 1;
            // The largest bin is needed for the scale check at the end: unnormalised, YScale has
            // to be exactly its reciprocal, taken in long double.
            top = std::max(top, s.Computed[static_cast<std::size_t>(k)]);
            refTop = std::max(refTop, c.reference[static_cast<std::size_t>(k)]);
        }
        for (int k = 0; k < half; ++k) {
            const double got = static_cast<double>(s.Computed[static_cast<std::size_t>(k)]);
            const double want = c.reference[static_cast<std::size_t>(k)];
            // Every bin is held to an error measured against the largest one. The relative check
            // below is kept to bins above a thousandth of the maximum, because in smaller ones
            // float rounding weighs too heavily against the value itself.
            EXPECT_LE(std::abs(got - want), 1e-4 * refTop) << "bin " << k + 1;
            if (want > 1e-3 * refTop) {
                EXPECT_LE(std::abs(got - want) / want, 1e-3) << "bin " << k + 1;
            }
        }
        // N samples give N / 2 bins, while the table has room for the longest length. The rest
        // must read 0, or the drawing would show bars beyond the spectrum.
        for (int k = half; k < kSpectrumBins; ++k)
            EXPECT_EQ(s.Computed[static_cast<std::size_t>(k)], 0) << "bin " << k + 1;
        EXPECT_EQ(s.Shown, s.Computed);
        EXPECT_EQ(s.HalfLength, half);
        EXPECT_EQ(s.SampleTime, 0.01L);
        EXPECT_EQ(s.XZoom, 1);
        EXPECT_EQ(s.YZoom, 1);
        EXPECT_EQ(s.Normalised, c.normalise);
        EXPECT_EQ(s.YScale, c.normalise ? 1.0L : 1.0L / top);
    }
}

TEST_F(ComputeSpectrumTest, ByNameTheLastCurveOfTheNameCounts)
{
    setCurve(1, "SIG", cases::kCurve);
    setCurve(2, "DEK", cases::kDecoy);
    setCurve(3, "SIG", cases::kDecoy);
    // Curves 1 and 3 share the name, and the higher number wins. The answer is a 1-based curve
    // number, which leaves 0 free to mean that no curve has the name.
    EXPECT_EQ(spectrumCurveOfName(slot, "SIG"), 3);
    EXPECT_EQ(spectrumCurveOfName(slot, "DEK"), 2);
    EXPECT_EQ(spectrumCurveOfName(slot, "XYZ"), 0);
    // Names beyond CurveCount do not count.
    slot.CurveNames[5] = "XYZ";
    // Index 5 is curve 6, while setCurve has left CurveCount at 3.
    EXPECT_EQ(spectrumCurveOfName(slot, "XYZ"), 0);
}

TEST_F(ComputeSpectrumTest, ATone256SamplesUnnormalisedPeaksAtBin33AndReads12Point5Hz)
{
    // 1000 cos(2 pi 32 k / 256): amplitude A = 1000 stored units, power A^2 N / 4 = 6.4e7 in the
    // bin of 32 cycles, bin 33 (bin 1 is frequency 0). Sample time 0.01 s: Delta f = 1 / 2.56 s.
    std::vector<std::int32_t> tone;
    // The samples are stored as whole numbers, so the cosine is rounded: 707.107 becomes 707. The
    // tone runs through 32 whole periods whose rounded values sum to 0, so removing the mean
    // changes nothing.
    for (int k = 0; k < 256; ++k)
        tone.push_back(static_cast<std::int32_t>(std::lround(1000 * std::cos(2 * std::numbers::pi * 32 * k / 256))));
    setCurve(1, "TON", tone);
    SpectrumState s;
    ASSERT_EQ(ComputeSpectrum(slot, 1, 0, 256, {false, false}, s), SpectrumOutcome::Computed);
    int peak = 0;
    // peak is a 0-based index, hence the + 1 when it is compared with the bin number. On a tie the
    // lower bin is kept.
    for (int k = 1; k < kSpectrumBins; ++k)
        if (s.Computed[static_cast<std::size_t>(k)] > s.Computed[static_cast<std::size_t>(peak)])
            peak = k;
    EXPECT_EQ(peak + 1, 33);
    // About A^2 N / 4 = 6.4e7; exactly, the period of 8 stored samples 1000, 707, 0, -707, ... gives
    // X = 32 (2000 + 4 x 707 cos(pi / 4)) and X^2 / 256.
    const double x = 32 * (2000 + 4 * 707 * std::cos(std::numbers::pi / 4));
    // The wide tolerance covers the rounding of the samples: the exact sum gives about 6.399e7,
    // some 0.015 percent below the ideal 6.4e7. The next check uses that exact sum and can be a
    // hundred times tighter.
    EXPECT_NEAR(static_cast<double>(s.Computed[32]), 6.4e7, 6.4e7 * 1e-3);
    EXPECT_NEAR(static_cast<double>(s.Computed[32]), x * x / 256, x * x / 256 * 1e-5);
    // Every other bin is as good as empty; no bin is cut at 32000.
    for (int k = 0; k < 128; ++k)
        if (k != 32) {
            EXPECT_LT(s.Computed[static_cast<std::size_t>(k)], 1.0L) << k + 1;
        }
    EXPECT_EQ(s.YScale, 1.0L / s.Computed[32]);

    GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
    // Drawing the axes also stores the frequency step in the state, and the readout takes it from
    // there, so this call has to come before spectrumReadout.
    DrawSpectrumAxes(canvas, s);
    DrawSpectrumCurve(canvas, s);
    EXPECT_EQ(s.FrequencyStep, 1.0L / (256 * 0.01L));
    // The cursor on the bar of bin 33, column 50 + 33.
    const SpectrumReadout r = spectrumReadout(s, 83);
    // Bin 33 is 32 steps above frequency 0: 32 x 0.390625 Hz = 12.5 Hz.
    EXPECT_EQ(r.frequency, "w = 12.500 Hz");
    EXPECT_EQ(r.value, ddc::FloatToStrF(s.Computed[32], ddc::FloatFormat::Fixed, 7, 6));
    // The largest bin times YScale is 1, a bar of 100 rows. It ends on row 119, just above the
    // axis on row 120, and so begins on row 20.
    EXPECT_EQ(rowsOf(canvas, 83, clRed), std::make_pair(20, 119));
    // The neighbours hold less than 1 against a peak of 6.4e7; their heights round to 0 and no bar
    // is drawn.
    EXPECT_EQ(rowsOf(canvas, 82, clRed).first, -1);
    EXPECT_EQ(rowsOf(canvas, 84, clRed).first, -1);
}

TEST_F(ComputeSpectrumTest, RefusesLengthsAndRangesOutsideTheTableAndChangesNothing)
{
    setCurve(1, "SIG", cases::kCurve);
    struct Bad {
        std::int32_t offset;
        std::int32_t n;
    };
    // The first six have a bad length: too short, no power of two, or too long. Then comes a
    // negative offset, and the last three would each end one sample past the table: 177 + 1024,
    // 1199 + 2 and 1185 + 16 are all 1201, against 1200 samples.
    for (const Bad b : {Bad{0, 0}, Bad{0, 1}, Bad{0, 3}, Bad{0, 6}, Bad{0, 1023}, Bad{0, 2048}, Bad{-1, 16},
                        Bad{177, 1024}, Bad{1199, 2}, Bad{1185, 16}}) {
        SCOPED_TRACE(testing::Message() << "offset " << b.offset << " N " << b.n);
        // Start values that a computation would not leave, such as a half length of 77, so that
        // even a partial write before the refusal would show.
        SpectrumState s = stateWith({{1, 0.5L}, {2, 0.25L}}, false, 4, 77, 0.5L);
        s.XZoom = 4;
        const SpectrumState before = s;
        EXPECT_EQ(ComputeSpectrum(slot, 1, b.offset, b.n, {true, true}, s), SpectrumOutcome::Refused);
        EXPECT_EQ(s.Computed, before.Computed);
        EXPECT_EQ(s.Shown, before.Shown);
        EXPECT_EQ(s.XZoom, 4);
        EXPECT_EQ(s.YScale, 4);
        EXPECT_EQ(s.HalfLength, 77);
    }
    // The last samples of the table are in reach.
    SpectrumState s;
    // 176 + 1024 = 1200, exactly the end of the table; one more is refused above.
    EXPECT_EQ(ComputeSpectrum(slot, 1, 176, 1024, {true, true}, s), SpectrumOutcome::Computed);
    // N = 2 has only bin 1, frequency 0, which the mean removal empties.
    EXPECT_EQ(ComputeSpectrum(slot, 1, 1198, 2, {false, false}, s), SpectrumOutcome::AllZero);
    // A curve that is not there.
    EXPECT_EQ(ComputeSpectrum(slot, 0, 0, 16, {true, true}, s), SpectrumOutcome::Refused);
    EXPECT_EQ(ComputeSpectrum(slot, 17, 0, 16, {true, true}, s), SpectrumOutcome::Refused);
}

TEST_F(ComputeSpectrumTest, AConstantRangeGivesAnEmptyPlotInBothModes)
{
    // With the mean removed, a constant curve is 0 in every sample, so every bin is 0 with or
    // without the window.
    setCurve(1, "KON", std::vector<std::int32_t>(1200, 4711));
    for (const bool normalise : {false, true}) {
        for (const bool hann : {false, true}) {
            SCOPED_TRACE(testing::Message() << "normalise " << normalise << " Hann " << hann);
            // An older spectrum's values must not stay.
            SpectrumState s = stateWith({{1, 3}, {7, 2}}, false, 0.25L);
            EXPECT_EQ(ComputeSpectrum(slot, 1, 10, 64, {hann, normalise}, s), SpectrumOutcome::AllZero);
            EXPECT_EQ(s.Computed, SpectrumTable{});
            EXPECT_EQ(s.Shown, SpectrumTable{});
            // There is no largest bin to divide by, so the scale is 1 instead of a reciprocal, and
            // the axes and bars can still be worked out.
            EXPECT_EQ(s.YScale, 1.0L);
            GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
            EXPECT_NO_THROW(DrawSpectrumAxes(canvas, s));
            // Unnormalised, nothing has a size: every Y label reads 0.
            const auto ticks = spectrumYTicks(s, kSpectrumClientHeight);
            EXPECT_EQ(ticks[4].label, normalise ? "1.0000" : "0");
            EXPECT_EQ(ticks[0].label, normalise ? "0.2000" : "0");
            DrawSpectrumCurve(canvas, s);
            for (int x = 0; x < canvas.width(); ++x)
                EXPECT_EQ(rowsOf(canvas, x, clRed).first, -1) << x;
        }
    }
}

TEST_F(ComputeSpectrumTest, NewerComputationsLeaveAnOlderWindowsStateAlone)
{
    setCurve(1, "SIG", cases::kCurve);
    SpectrumState older;
    ASSERT_EQ(ComputeSpectrum(slot, 1, 0, 256, {true, true}, older), SpectrumOutcome::Computed);
    // Zoomed once so that Shown differs from Computed; a change to either table would then be
    // noticed separately.
    spectrumXZoomUp(older);
    const SpectrumState kept = older;
    SpectrumState newer;
    // Changed between the two computations: the older state must go on using the 0.01 s it copied,
    // not look the sample time up in the slot again.
    slot.SampleTime = 0.5L;
    ASSERT_EQ(ComputeSpectrum(slot, 1, 100, 1024, {false, false}, newer), SpectrumOutcome::Computed);
    EXPECT_EQ(older.Computed, kept.Computed);
    EXPECT_EQ(older.Shown, kept.Shown);
    EXPECT_EQ(older.HalfLength, 128);
    EXPECT_EQ(older.SampleTime, 0.01L);
    EXPECT_EQ(older.XZoom, 2);
    EXPECT_FALSE(newer.Empty);
    // The step is that of the older length and sample time, halved by X zoom 2: 0.390625 / 2 =
    // 0.1953125 Hz.
    EXPECT_EQ(spectrumFrequencyStep(older), 1.0L / (256 * 0.01L) / 2);
}

// --- Zoom -----------------------------------------------------------------------------------------

TEST(SpectrumZoomTest, StretchingKeepsEachBinAndPutsTheMeanBetween)
{
    // A ramp gives every bin its own value, which exposes a wrong order of writing. The table is
    // stretched in place, and going up from the low end would put 1.5 into entry 2 before bin 2
    // had been read.
    SpectrumTable t{};
    for (int k = 1; k <= kSpectrumBins; ++k)
        t[static_cast<std::size_t>(k - 1)] = k;
    StretchShownSpectrum(t);
    for (int m = 1; m <= 256; ++m) {
        EXPECT_EQ(t[static_cast<std::size_t>(2 * m - 2)], m);
        EXPECT_EQ(t[static_cast<std::size_t>(2 * m - 1)], m + 0.5L);
    }
    // The last entry means bins 256 and 257; the upper half is gone.
    EXPECT_EQ(t[511], 256.5L);
}

TEST(SpectrumZoomTest, Zoom64SpreadsTheLowestEightBinsAndZoomingDownLosesNothing)
{
    SpectrumState s;
    // Neighbouring bins always differ here (0.37, 0.74, 0.10, ...), so an interpolation towards
    // the wrong neighbour cannot pass by chance.
    for (int k = 1; k <= kSpectrumBins; ++k)
        s.Computed[static_cast<std::size_t>(k - 1)] = (k * 37 % 101) / 100.0L;
    s.Shown = s.Computed;
    for (int f : {2, 4, 8, 16, 32, 64}) {
        ASSERT_TRUE(spectrumXZoomUp(s));
        EXPECT_EQ(s.XZoom, f);
    }
    // 64 is the top: the call returns false and leaves the zoom as it was.
    EXPECT_FALSE(spectrumXZoomUp(s));
    EXPECT_EQ(s.XZoom, 64);
    // Bin m stands on pixel 64 (m - 1) + 1, the 63 pixels after it lead linearly to bin m + 1.
    for (int m = 1; m <= 8; ++m) {
        // Six stretches, each putting the mean between neighbours, add up to a straight line.
        // Between bin 1 (0.37) and bin 2 (0.74), the pixel at j = 32 reads 0.555. The small
        // tolerance allows for the different rounding of repeated means and of the formula.
        const long double a = s.Computed[static_cast<std::size_t>(m - 1)];
        const long double b = s.Computed[static_cast<std::size_t>(m)];
        for (int j = 0; j < 64; ++j)
            EXPECT_NEAR(static_cast<double>(s.Shown[static_cast<std::size_t>(64 * (m - 1) + j)]),
                        static_cast<double>(a + (b - a) * j / 64), 1e-15)
                << "bin " << m << " + " << j;
    }
    // Down to 32 is what stretching the computed table five times gives.
    SpectrumTable five = s.Computed;
    // A stretch throws away the upper half of the table, so zooming down cannot be done by
    // shrinking Shown; it has to be rebuilt from Computed. The same steps in the same order allow
    // an exact comparison.
    for (int i = 0; i < 5; ++i)
        StretchShownSpectrum(five);
    ASSERT_TRUE(spectrumXZoomDown(s));
    EXPECT_EQ(s.XZoom, 32);
    EXPECT_EQ(s.Shown, five);
    for (int f : {16, 8, 4, 2, 1}) {
        ASSERT_TRUE(spectrumXZoomDown(s));
        EXPECT_EQ(s.XZoom, f);
    }
    EXPECT_FALSE(spectrumXZoomDown(s));
    // All 512 bins are back, the upper ones included.
    EXPECT_EQ(s.Shown, s.Computed);
}

TEST(SpectrumZoomTest, YZoomEdges)
{
    struct Case {
        std::int32_t start;
        int step;
        std::int32_t expected;
    };
    // A step up is taken from any zoom below 1000 and not cut afterwards, so 999 + 10 reaches
    // 1009, the largest value, while 1000 stays put. A step down is cut at 1: 5 - 10 gives 1, 12 -
    // 10 gives 2.
    for (const Case c : {Case{1, 1, 2}, Case{1, 10, 11}, Case{999, 1, 1000}, Case{1000, 1, 1000}, Case{999, 10, 1009},
                         Case{1009, 10, 1009}, Case{1009, 1, 1009}, Case{1000, 10, 1000}, Case{5, -10, 1},
                         Case{11, -10, 1}, Case{12, -10, 2}, Case{2, -1, 1}, Case{1, -1, 1}, Case{1, -10, 1},
                         Case{1009, -1, 1008}, Case{1009, -10, 999}}) {
        SpectrumState s;
        s.YZoom = c.start;
        // The return value says whether the zoom really changed, so it is false at both ends.
        EXPECT_EQ(spectrumYZoomBy(s, c.step), c.expected != c.start) << c.start << " " << c.step;
        EXPECT_EQ(s.YZoom, c.expected) << c.start << " " << c.step;
    }
}

// --- Cursor and readouts ----------------------------------------------------------------------------

TEST(SpectrumCursorTest, WrapsAndAnswersTheKeys)
{
    // The 512 table entries stand on columns 51 to 562. A column outside goes to the opposite end
    // whatever the overshoot: 40 gives 562, not 552, and 600 gives 51.
    EXPECT_EQ(wrapSpectrumCursor(50), 562);
    EXPECT_EQ(wrapSpectrumCursor(40), 562);
    EXPECT_EQ(wrapSpectrumCursor(51), 51);
    EXPECT_EQ(wrapSpectrumCursor(562), 562);
    EXPECT_EQ(wrapSpectrumCursor(563), 51);
    EXPECT_EQ(wrapSpectrumCursor(600), 51);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Right, false), 101);
    // With the flag set the arrow keys move by 11 columns, not by 10.
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Right, true), 111);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Left, false), 99);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Left, true), 89);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Home, false), 51);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::End, false), 562);
    EXPECT_EQ(spectrumCursorAfterKey(100, CursorKey::Other, false), 100);
    // Left from the first bin comes round to the last one, and back.
    EXPECT_EQ(spectrumReadout(SpectrumState{}, spectrumCursorAfterKey(51, CursorKey::Left, false)).left, 562);
    // The readout wraps the column it is given and hands the result back in left.
    EXPECT_EQ(spectrumReadout(SpectrumState{}, spectrumCursorAfterKey(562, CursorKey::Right, false)).left, 51);
}

TEST(SpectrumCursorTest, ReadoutNamesTheFrequencyOfTheBinUnderTheCursorAtEveryZoom)
{
    SpectrumState s = stateWith({{1, 0.125L}, {2, 1}, {3, 0.0000126L}}, true, 1, 128, 0.01L);
    // The readout uses the stored step and does not work it out again, so it must be set here and
    // once more after the zoom below.
    s.FrequencyStep = spectrumFrequencyStep(s); // 0.390625 Hz
    struct Case {
        int left;
        const char* frequency;
        const char* value;
    };
    // The frequency is (column - 51) x step: column 53 gives 2 x 0.390625 = 0.781 and column 562
    // gives 511 x 0.390625 = 199.609. Column 50 wraps to 562 and reads the same. Values are
    // rounded to six places, 0.0000126 to 0.000013.
    for (const Case c : {Case{51, "w = 0.000 Hz", "0.125000"}, Case{52, "w = 0.391 Hz", "1.000000"},
                         Case{53, "w = 0.781 Hz", "0.000013"}, Case{562, "w = 199.609 Hz", "0.000000"},
                         Case{50, "w = 199.609 Hz", "0.000000"}}) {
        const SpectrumReadout r = spectrumReadout(s, c.left);
        EXPECT_EQ(r.frequency, c.frequency) << c.left;
        EXPECT_EQ(r.value, c.value) << c.left;
    }
    // At X zoom 4 pixel 1 + 4 stands on bin 2.
    spectrumXZoomUp(s);
    spectrumXZoomUp(s);
    s.FrequencyStep = spectrumFrequencyStep(s);
    // The step is now 0.390625 / 4, and column 55 is four steps from the first: again 0.391 Hz,
    // with the value of bin 2.
    const SpectrumReadout r = spectrumReadout(s, 55);
    EXPECT_EQ(r.frequency, "w = 0.391 Hz");
    EXPECT_EQ(r.value, "1.000000");
}

TEST(SpectrumCursorTest, FrequencyStepWithoutLengthOrSampleTimeIsADivisionByZero)
{
    SpectrumState s = stateWith({}, true, 1, 0, 0.01L);
    // Caught by hand because the kind of fault is checked as well, which EXPECT_THROW would not
    // give access to.
    try {
        spectrumFrequencyStep(s);
        FAIL() << "no error";
    } catch (const ArithmeticError& e) {
        EXPECT_EQ(e.fault(), ArithmeticFault::ZeroDivide);
    }
    s.HalfLength = 8;
    s.SampleTime = 0;
    EXPECT_THROW(spectrumFrequencyStep(s), ArithmeticError);
    // The axes then stop after the Y ticks; the frequency step stays.
    GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
    // A recognisable value, to show that the failed drawing does not overwrite the stored step.
    // The five texts on the canvas are the Y labels, drawn before the step is needed.
    s.FrequencyStep = 3;
    EXPECT_THROW(DrawSpectrumAxes(canvas, s), ArithmeticError);
    EXPECT_EQ(s.FrequencyStep, 3);
    EXPECT_EQ(canvas.texts().size(), 5u);
}

TEST(SpectrumNameTest, ExportProposesTheFirstFourCharactersOfThePicture)
{
    struct Case {
        const char* caption;
        const char* expected;
    };
    // The name is taken from behind "[Bild: " and ends at the first dot, at the closing bracket or
    // after four characters, whichever comes first: "x.y.B12" leaves "x", "AB]" leaves "AB". The
    // last case shows that characters are counted, not UTF-8 bytes, since the umlaut takes two of
    // them.
    for (const Case c : {Case{"Leistungsdichte von A [Bild: MESSUNG.B3]", "MESS_spc.bmp"},
                         Case{"Leistungsdichte von TEMP [Bild: ABC.B1]", "ABC_spc.bmp"},
                         Case{"Leistungsdichte von A [Bild: AB]", "AB_spc.bmp"},
                         Case{"Leistungsdichte von A [Bild: x.y.B12]", "x_spc.bmp"},
                         Case{"Leistungsdichte von A [Bild: Lauf]7.B2]", "Lauf_spc.bmp"},
                         Case{"Leistungsdichte von A [Bild: Öl-Temp.B2]", "Öl-T_spc.bmp"}})
        EXPECT_EQ(spectrumExportName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.expected)) << c.caption;
}

// --- Axes and bars ------------------------------------------------------------------------------------

TEST(SpectrumDrawingTest, YLabelsInBothModes)
{
    struct Case {
        bool normalised;
        long double yScale;
        std::int32_t yZoom;
        std::array<const char*, 5> labels;
    };
    // Label i is i / 5 of the full height, divided by the Y zoom and, unnormalised, by YScale as
    // well. With 1 / 8000 and zoom 10 the first label is 0.2 x 8000 / 10 = 160. Normalised labels
    // have four decimals; values as large as 6.4e7 change to exponent form.
    for (const Case& c : {Case{true, 1, 1, {"0.2000", "0.4000", "0.6000", "0.8000", "1.0000"}},
                          Case{true, 1, 4, {"0.0500", "0.1000", "0.1500", "0.2000", "0.2500"}},
                          Case{true, 1, 1009, {"0.0002", "0.0004", "0.0006", "0.0008", "0.0010"}},
                          Case{false, 1.0L / 8000, 1, {"1600", "3200", "4800", "6400", "8000"}},
                          Case{false, 1.0L / 8000, 10, {"160", "320", "480", "640", "800"}},
                          Case{false, 1.0L / 6.4e7L, 1, {"1.280000E+07", "2.560000E+07", "3.840000E+07", "5.120000E+07",
                                                          "6.400000E+07"}}}) {
        SpectrumState s = stateWith({}, c.normalised, c.yScale);
        s.YZoom = c.yZoom;
        const auto ticks = spectrumYTicks(s, kSpectrumClientHeight);
        for (int i = 1; i <= 5; ++i) {
            const SpectrumTick& t = ticks[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(t.label, c.labels[static_cast<std::size_t>(i - 1)]) << i;
            // Tick i stands where a bar of 20 i rows ends, counted up from the axis on row 120, so
            // label and bar height agree.
            EXPECT_EQ(t.y0, 120 - 20 * i);
            EXPECT_EQ(t.labelY, 115 - 20 * i);
            EXPECT_EQ(t.labelX, 3);
        }
    }
}

TEST(SpectrumDrawingTest, XTicksStandOnTheColumnOfTheFrequencyTheyName)
{
    SpectrumState s = stateWith({}, true, 1, 128, 0.01L);
    SpectrumAxes a = spectrumAxes(s, kSpectrumClientHeight);
    EXPECT_EQ(a.frequencyStep, 0.390625L);
    const char* const zoom1[] = {"25.00", "50.00", "75.00", "100.00", "125.00", "150.00", "175.00", "200.00"};
    for (int i = 1; i <= 8; ++i) {
        const SpectrumTick& t = a.x[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(t.label, zoom1[i - 1]);
        // Column 51 is frequency 0, so 64 i columns further right is 64 i steps: the first tick
        // names 64 x 0.390625 = 25 Hz.
        EXPECT_EQ(t.x0, 51 + 64 * i);
        EXPECT_EQ(t.labelX, 41 + 64 * i);
        EXPECT_EQ(t.labelY, 125);
        // The readout of that column names the same frequency (the eighth tick stands on the
        // Nyquist frequency, one column right of the last bar).
        s.FrequencyStep = a.frequencyStep;
        // Column 563 of the eighth tick would wrap round to 51 in the readout and name 0 Hz, so it
        // is left out.
        if (i < 8) {
            EXPECT_EQ(spectrumReadout(s, t.x0).frequency,
                      QStringLiteral("w = ") + ddc::FloatToStrF(64 * i * a.frequencyStep, ddc::FloatFormat::Fixed, 7, 3) +
                          QStringLiteral(" Hz"))
                << i;
        }
    }
    s.XZoom = 4;
    a = spectrumAxes(s, kSpectrumClientHeight);
    // X zoom 4 makes the step a quarter as large, and the same columns name a quarter of the
    // frequency: 25 / 4 = 6.25.
    EXPECT_EQ(a.x[0].label, "6.25");
    EXPECT_EQ(a.x[1].label, "12.50");
    EXPECT_EQ(a.x[7].label, "50.00");
}

TEST(SpectrumDrawingTest, AxesAndBarsAsDrawn)
{
    // Normalised: bin 1 full height, bin 3 half, bin 5 a quarter; 0.125 and 0.375 land on halves.
    SpectrumState s = stateWith({{1, 1}, {3, 0.5L}, {5, 0.25L}, {7, 0.125L}, {9, 0.375L}});
    GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
    DrawSpectrumAxes(canvas, s);
    DrawSpectrumCurve(canvas, s);
    EXPECT_EQ(rowsOf(canvas, 50, clBlack), std::make_pair(20, 120));
    for (int x : {50, 300, 569})
        EXPECT_EQ(at(canvas, x, 120), clBlack) << x;
    EXPECT_EQ(at(canvas, 570, 120), clWhite);
    // Y ticks from 47 to 52 on rows 100, 80 .. 20; X ticks rows 120..122 on 115, 179 .. 563.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(at(canvas, 47, 120 - 20 * i), clBlack);
        EXPECT_EQ(at(canvas, 52, 120 - 20 * i), clBlack);
        // The ticks end at column 52. Column 53 carries the bar of bin 3 from row 70 down, so it
        // is red at the ticks on rows 100 and 80 and white at the three above.
        EXPECT_EQ(at(canvas, 53, 120 - 20 * i), i <= 2 ? clRed : clWhite);
    }
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(rowsOf(canvas, 51 + 64 * i, clBlack), std::make_pair(120, 122)) << i;
    // The Y ticks cross column 51 as well. Row 20 is red all the same, because the bars are drawn
    // after the axes and over them.
    EXPECT_EQ(rowsOf(canvas, 51, clRed), std::make_pair(20, 119));
    EXPECT_EQ(rowsOf(canvas, 52, clRed).first, -1);
    EXPECT_EQ(rowsOf(canvas, 53, clRed), std::make_pair(70, 119));
    EXPECT_EQ(rowsOf(canvas, 55, clRed), std::make_pair(95, 119));
    EXPECT_EQ(rowsOf(canvas, 57, clRed), std::make_pair(108, 119)); // 12.5 -> 12
    EXPECT_EQ(rowsOf(canvas, 59, clRed), std::make_pair(82, 119));  // 37.5 -> 38
    // The labels as texts at their places.
    ASSERT_EQ(canvas.texts().size(), 13u);
    // The five Y labels come first and the eight X labels after them, so index 4 is the top Y
    // label and index 12 the last X label.
    EXPECT_EQ(canvas.texts()[4].text, "1.0000");
    EXPECT_EQ(canvas.texts()[4].y, 15);
    EXPECT_EQ(canvas.texts()[12].text, "200.00");
    EXPECT_EQ(canvas.texts()[12].x, 553);
}

TEST(SpectrumDrawingTest, BarHeightsRoundToEvenScaleAndCut)
{
    struct Case {
        long double shown;
        std::int32_t yZoom;
        bool normalised;
        long double yScale;
        int expected;
    };
    // The height is 100 x value x Y zoom, and x YScale when unnormalised, rounded half to even and
    // cut at 32000. 1000 / 8000 gives 12.5 and so 12; 0.33 at zoom 1000 gives 33000 and is cut.
    // The normalised 8000 is cut too, which shows that YScale plays no part in that mode.
    for (const Case c : {Case{1, 1, true, 1, 100}, Case{0.125L, 1, true, 1, 12}, Case{0.375L, 1, true, 1, 38},
                         Case{1, 1009, true, 1, 32000}, Case{0.3L, 1000, true, 1, 30000}, Case{0.33L, 1000, true, 1, 32000},
                         Case{1000, 1, false, 1.0L / 8000, 12}, Case{8000, 1, false, 1.0L / 8000, 100},
                         Case{6.4e7L, 1, false, 1.0L / 6.4e7L, 100}, Case{8000, 1, true, 1.0L / 8000, 32000},
                         Case{0, 1009, false, 1, 0}}) {
        SpectrumState s = stateWith({{1, c.shown}}, c.normalised, c.yScale);
        s.YZoom = c.yZoom;
        EXPECT_EQ(spectrumBarHeight(s, 1), c.expected) << static_cast<double>(c.shown) << " x " << c.yZoom;
    }
}

TEST_F(ComputeSpectrumTest, HalfTheWidthForN512AndAllOfItForN1024OrAtXZoom2)
{
    std::vector<std::int32_t> noise;
    std::uint32_t r = 12345;
    for (int i = 0; i < 1200; ++i) {
        // The unsigned arithmetic wraps round by definition, so the fixed start value gives the
        // same noise on every platform. The cast comes before the subtraction, so the values run
        // from -100000 to 100000 without unsigned underflow.
        r = r * 1103515245u + 12345u;
        noise.push_back(static_cast<std::int32_t>((r >> 8) % 200001) - 100000);
    }
    setCurve(1, "RAU", noise);
    auto redColumns = [](const GraphCanvas& c) {
        std::vector<int> cols;
        for (int x = 0; x < c.width(); ++x)
            if (rowsOf(c, x, clRed).first >= 0)
                cols.push_back(x);
        return cols;
    };
    struct Case {
        std::int32_t range; // right - left
        int xZoomUps;
        int lastColumn;
    };
    // A range of 1199 gives N = 1024 and 512 bins, up to column 50 + 512 = 562. A range of 1023
    // falls short of 1024 and gives N = 512: 256 bins up to column 306, or up to 562 once X zoom 2
    // has spread them.
    for (const Case c : {Case{1199, 0, 562}, Case{1023, 0, 306}, Case{1023, 1, 562}}) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " zoom ups " << c.xZoomUps);
        const std::int32_t n = spectrumLength(c.range);
        SpectrumState s;
        ASSERT_EQ(ComputeSpectrum(slot, 1, 1, n, {true, true}, s), SpectrumOutcome::Computed);
        for (int i = 0; i < c.xZoomUps; ++i)
            spectrumXZoomUp(s);
        GraphCanvas canvas(kSpectrumPictureWidth, kSpectrumPictureHeight);
        DrawSpectrumAxes(canvas, s);
        DrawSpectrumCurve(canvas, s);
        const std::vector<int> cols = redColumns(canvas);
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(cols.front(), 51);
        EXPECT_EQ(cols.back(), c.lastColumn);
        // Noise has power in nearly every bin: no gaps worth speaking of.
        EXPECT_GT(static_cast<int>(cols.size()), (c.lastColumn - 50) * 9 / 10);
    }
}

TEST(SpectrumExportTest, ComposesPlotBandBoxesReadoutsCursorFrameAndZoomCaptions)
{
    SpectrumState s = stateWith({{1, 1}, {3, 0.5L}});
    // The zooms are written directly, so the captions read 4 and 12 while the table stays
    // unstretched and bin 3 remains on column 53.
    s.XZoom = 4;
    s.YZoom = 12;
    GraphCanvas plot(kSpectrumPictureWidth, kSpectrumPictureHeight);
    DrawSpectrumAxes(plot, s);
    DrawSpectrumCurve(plot, s);

    SpectrumExportLook look;
    look.xZoomTop = 4;
    look.yZoomTop = 54;
    // Without readouts the picture has no band below the plot and is 140 rows high; with them it
    // grows by 30 rows to 170.
    GraphCanvas bare = ComposeSpectrumExport(plot, s, look, nullptr);
    EXPECT_EQ(bare.width(), 662);
    EXPECT_EQ(bare.height(), 140);
    for (auto [x, y] : {std::pair{0, 0}, {661, 0}, {0, 139}, {661, 139}, {300, 0}, {300, 139}, {0, 70}, {661, 70}})
        EXPECT_EQ(at(bare, x, y), clBlack) << x << "," << y;
    // At Y zoom 12 the bar runs out of the picture; the frame covers its top row.
    EXPECT_EQ(rowsOf(bare, 53, clRed), std::make_pair(1, 119));
    // Only the two zoom captions are listed as texts; the 13 axis labels written on the plot
    // canvas are not among them.
    ASSERT_EQ(bare.texts().size(), 2u);
    EXPECT_EQ(bare.texts()[0].text, "Zoom X-Achse = 4");
    EXPECT_EQ(bare.texts()[0].x, 530);
    EXPECT_EQ(bare.texts()[0].y, 4);
    EXPECT_EQ(bare.texts()[1].text, "Zoom Y-Achse = 12");
    EXPECT_EQ(bare.texts()[1].y, 54);

    look.readoutShown = true;
    look.cursorLeft = 53;
    look.frequency = "w = 0.781 Hz";
    look.value = "0.500000";
    look.bandColour = clNavy;
    GraphCanvas full = ComposeSpectrumExport(plot, s, look, nullptr);
    EXPECT_EQ(full.width(), 662);
    EXPECT_EQ(full.height(), 170);
    EXPECT_EQ(at(full, 100, 150), clNavy);
    EXPECT_EQ(at(full, 294, 150), clNavy);
    // The white boxes are probed just inside and just outside their edges: the value box covers
    // columns 295 to 494 and rows 146 to 161, and the frequency box begins at column 505. Around
    // them the band colour has to show.
    EXPECT_EQ(at(full, 295, 146), clWhite);
    EXPECT_EQ(at(full, 494, 161), clWhite);
    EXPECT_EQ(at(full, 495, 150), clNavy);
    EXPECT_EQ(at(full, 505, 150), clWhite);
    EXPECT_EQ(at(full, 654, 150), clWhite);
    EXPECT_EQ(at(full, 656, 150), clNavy);
    EXPECT_EQ(at(full, 300, 145), clNavy);
    EXPECT_EQ(at(full, 300, 162), clNavy);
    EXPECT_EQ(at(full, 0, 169), clBlack);
    EXPECT_EQ(at(full, 661, 169), clBlack);
    // The cursor in black over the bar it stands on, rows 20..129.
    EXPECT_EQ(rowsOf(full, 53, clBlack), std::make_pair(0, 169));
    // The outermost black rows of the column belong to the frame, so the ends of the cursor are
    // checked pixel by pixel: the bar shows red above row 20, and the ground is white again from
    // row 130.
    EXPECT_EQ(at(full, 53, 19), clRed);
    EXPECT_EQ(at(full, 53, 20), clBlack);
    EXPECT_EQ(at(full, 53, 129), clBlack);
    EXPECT_EQ(at(full, 53, 130), clWhite);
    // With the readouts shown, value and frequency come first in the list, each starting 5 columns
    // inside its box.
    ASSERT_EQ(full.texts().size(), 4u);
    EXPECT_EQ(full.texts()[0].text, "0.500000");
    EXPECT_EQ(full.texts()[0].x, 300);
    EXPECT_EQ(full.texts()[0].y, 146);
    EXPECT_EQ(full.texts()[1].text, "w = 0.781 Hz");
    EXPECT_EQ(full.texts()[1].x, 510);
}
