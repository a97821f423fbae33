#pragma once
// The power spectral density of a range of one curve, as the spectrum window shows it.
//
// The computation works in 32-bit floats: every value that enters (a sample, the mean, a weight,
// a twiddle factor) is a 32-bit float, and every sum, difference, product and quotient of them is
// rounded to 32 bits at once. The steps: the N samples (stored units, value x 1000), their mean
// removed, optionally the window 1 + cos(3.14159 (k - N/2) / (N/2)) (k = 1..N, 2 at the middle,
// 0 at the end), a radix-2 decimation-in-time transform (1-based bit reversal, twiddles by the
// recurrence u := u w), power (re^2 + im^2) / N for the N/2 bins, optionally divided by the
// largest bin. Bin 1 is frequency 0.
//
// A spectrum window keeps everything it shows in its own SpectrumState: the computed table, the
// shown table (spread by the X zoom), the zoom factors, the Y scale, N/2 and the sample time. A
// newer window of the same picture slot changes nothing in an older one.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/graphmode.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

constexpr int kSpectrumBins = 512;
constexpr int kSpectrumMaxLength = 1024;
constexpr int kSpectrumMaxXZoom = 64;
/// Up-clicks of the Y zoom add while the factor is below this; 1009 is the largest reachable.
constexpr int kSpectrumYZoomLimit = 1000;

using SpectrumTable = std::array<long double, kSpectrumBins>;

struct SpectrumState {
    SpectrumTable Computed{};   // entry k - 1 holds bin k; beyond N/2 zero
    SpectrumTable Shown{};      // Computed spread by the X zoom; what the bars and readouts show
    long double FrequencyStep = 0; // Hz per pixel of the X axis (set by the axes)
    std::int32_t XZoom = 1;     // 1, 2, 4 .. 64
    std::int32_t YZoom = 1;     // 1 .. 1009
    long double YScale = 1;     // 1 when normalised, else 1 / largest bin
    bool Normalised = true;
    bool Empty = false;         // no bin above zero: unnormalised, the Y labels read 0
    std::int16_t HalfLength = 0; // N / 2 of the computation
    long double SampleTime = 0; // seconds between two samples at the computation
};

enum class SpectrumOutcome {
    Computed,
    AllZero,   // no bin above zero (a constant range): empty tables, Y scale 1
    Refused,   // N no power of two in 2..1024, or the range beyond the 1200 samples: nothing changed
};

/// N is a power of two in 2..1024 and the 0-based samples offset .. offset + N - 1 lie within the
/// 1200 rows.
bool spectrumRangeValid(std::int32_t offset, std::int32_t n);

/// The float steps alone: `n` samples in stored units into the n/2 bins. False when normalising
/// finds no bin above zero (the bins then hold the power before the division).
bool powerSpectrum(const std::int32_t* samples, int n, const SpectrumOptions& options, float* bins);

/// The last curve among 1..CurveCount whose name is `name`; 0 when none is.
int spectrumCurveOfName(const PictureSlot& slot, const QString& name);

/// The spectrum of curve `curve` (1-based) of the slot over the 0-based samples offset ..
/// offset + n - 1 of ShownData into `state`: both tables, Y scale, N/2 and the sample time; the
/// zoom factors go back to 1. Refused leaves `state` as it was.
SpectrumOutcome ComputeSpectrum(const PictureSlot& slot, int curve, std::int32_t offset, std::int32_t n,
                                const SpectrumOptions& options, SpectrumState& state);

/// Doubles the resolution once: S'[2m - 1] = S[m], S'[2m] = (S[m] + S[m + 1]) / 2, m = 1..256.
void StretchShownSpectrum(SpectrumTable& shown);
/// The shown table from the computed one, stretched log2(XZoom) times.
void RebuildShownSpectrum(SpectrumState& state);

/// X zoom up (doubles below 64, stretches) and down (halves above 1, rebuilds); false when the
/// factor stays.
bool spectrumXZoomUp(SpectrumState& state);
bool spectrumXZoomDown(SpectrumState& state);
/// Y zoom by +1 / -1 (first spin button) or +10 / -10 (second): up only below 1000, down only
/// above 1 and never below 1. False when the factor stays.
bool spectrumYZoomBy(SpectrumState& state, int step);

/// Hz per X pixel: 1 / (2 N/2 dt) / XZoom. A division by zero (no computation, sample time 0)
/// raises ArithmeticError.
long double spectrumFrequencyStep(const SpectrumState& state);

/// The height of bar k (1..512) in pixels: 100 x shown x YZoom (x YScale unless normalised),
/// rounded with ties to even, cut at 32000.
int spectrumBarHeight(const SpectrumState& state, int k);

// --- The frequency cursor -------------------------------------------------------------------------

constexpr int kSpectrumCursorFirst = 51;
constexpr int kSpectrumCursorLast = 562;
constexpr int kSpectrumCursorTop = 20;
constexpr int kSpectrumCursorHeight = 110;

/// A cursor left of 51 comes back at 562, right of 562 at 51.
int wrapSpectrumCursor(int left);
/// Right and Left move 1, with Ctrl alone 11; Home 51, End 562; other keys leave it (not wrapped).
int spectrumCursorAfterKey(int left, CursorKey key, bool ctrlOnly);

/// The two readouts at cursor column `left` (wrapped), pixel p = left - 50: "w = " + (p - 1) x
/// Delta f (3 decimals) + " Hz", bin 1 being frequency 0; and the shown value with 6 decimals.
struct SpectrumReadout {
    int left = kSpectrumCursorFirst;
    QString frequency;
    QString value;
};
SpectrumReadout spectrumReadout(const SpectrumState& state, int left);

/// The name "Exportieren" proposes: the first four characters of the picture's file name in the
/// caption (between "[Bild: " and "]", cut at its first "."), then "_spc.bmp".
QString spectrumExportName(const QString& caption);

} // namespace qvxview
