/*
 * Turns a stretch of one curve into power bins and keeps the zoomed view and cursor texts that are
 * drawn from them. ComputeSpectrum copies the samples out of the slot and powerSpectrum works on
 * them with a plan that planOf caches per length. The result lands in a SpectrumState as Computed,
 * from which Shown is derived. The zoom functions change only that state, and the bar heights and
 * readouts come from Shown, so ComputeSpectrum has to fill the state first. Vector and scalar
 * paths must give identical floats, which is why the order of operations matters throughout.
 */
#include "qvxview/analysis/spectrum.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace qvxview {

namespace {

// The circle constant of the window and the twiddle factors.
constexpr long double kPi = 3.14159L;

// Four floats side by side; every operation on them rounds each lane to 32 bits, as the scalar
// operation does, so the lanes give what the scalar steps give.
using Float4 = float __attribute__((vector_size(16)));

// Goes through memcpy because p need not lie on a 16-byte boundary: the twiddles of stage 3, for
// example, start at entry 3 of their vector.
Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// What a transform of one length needs, worked out once: the exchanges of the 1-based bit
// reversal, the twiddle factors of every stage by the recurrence u := u w (from u = (1, 0), w =
// (cos, -sin)(3.14159 / le1) as 32-bit floats), and the window weights
// w(k) = 1 + cos(3.14159 (k - N/2) / (N/2)) as 32-bit floats.
struct TransformPlan {
    int n = 0;
    int log2n = 0;
    std::vector<std::pair<int, int>> exchanges; // 0-based
    std::vector<float> twiddleRe;                // stage l from offset 2^(l-1) - 1, 2^(l-1) entries
    std::vector<float> twiddleIm;
    std::vector<float> window;
};

// Builds the tables for n = 2^log2n. The first loop runs i upward while j follows as its
// bit-reversed partner, both 1-based; for n = 8 it records the 0-based exchanges (1, 4) and (3,
// 6).
TransformPlan makePlan(int n, int log2n)
{
    TransformPlan p;
    p.n = n;
    p.log2n = log2n;
    int j = 1;
    for (int i = 1; i <= n - 1; ++i) {
        // Taking a pair only when i < j records it once; a second exchange would undo the first.
        if (i < j)
            p.exchanges.emplace_back(i - 1, j - 1);
        int k = n / 2;
        // Adds one to j from the top bit downward, carrying into the next lower bit: for n = 8, j
        // = 5 becomes 1 and then 3. The outer loop must stop at n - 1, since with j = n this loop
        // would bring k to 0 and never end.
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // The stages need 1 + 2 + 4 + .. + n/2 = n - 1 entries, so for n = 8 they start at 0, 1 and 3.
    p.twiddleRe.resize(static_cast<std::size_t>(std::max(1, n - 1)));
    p.twiddleIm.resize(p.twiddleRe.size());
    for (int l = 1; l <= log2n; ++l) {
        const int le1 = 1 << (l - 1);
        float* ur = p.twiddleRe.data() + (le1 - 1);
        float* ui = p.twiddleIm.data() + (le1 - 1);
        const float wr = static_cast<float>(std::cos(kPi / le1));
        const float wi = static_cast<float>(-std::sin(kPi / le1));
        ur[0] = 1.0f;
        ui[0] = 0.0f;
        for (int m = 1; m < le1; ++m) {
            const float pr = ur[m - 1];
            const float pi = ui[m - 1];
            // Each factor comes from the rounded one before it, so rounding errors accumulate
            // along the stage. Calling cos and sin for every angle would change the low bits of
            // the spectrum.
            ur[m] = pr * wr - pi * wi;
            ui[m] = pr * wi + pi * wr;
        }
    }
    p.window.resize(static_cast<std::size_t>(n));
    // For n = 8 half is 4: k = 2 gets a weight of about 1, k = 4 exactly 2, and k = 8 about 0.
    const long double half = n / 2;
    for (int k = 1; k <= n; ++k)
        p.window[static_cast<std::size_t>(k - 1)] = static_cast<float>(1.0L + std::cos(kPi * (k - half) / half));
    return p;
}

// The smallest l with 2^l >= n, so a length that is no power of two is rounded up: 1000 gives 10.
int log2Of(int n)
{
    int l = 0;
    while ((1 << l) < n)
        ++l;
    return l;
}

// One plan per power of two from 2^0 to 2^10, built on first use. call_once lets several threads
// ask for the same length at once, and the returned reference stays valid because the array never
// moves. n must be a power of two up to 1024, as the slot is picked by log2Of alone.
const TransformPlan& planOf(int n)
{
    static std::array<TransformPlan, 11> plans;
    static std::array<std::once_flag, 11> made;
    const int l = log2Of(n);
    std::call_once(made[static_cast<std::size_t>(l)], [&] { plans[static_cast<std::size_t>(l)] = makePlan(n, l); });
    return plans[static_cast<std::size_t>(l)];
}

// One butterfly of entries a and b with the twiddle u: t = x[b] u; x[b] = x[a] - t; x[a] += t.
template <class V>
inline void butterfly(V& ar, V& ai, V& br, V& bi, V ur, V ui)
{
    const V tr = br * ur - bi * ui;
    const V ti = br * ui + bi * ur;
    // b is written first because it still needs the old a; both parts of t are already worked out,
    // so overwriting b is harmless.
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// Stages 1 and 2 over eight entries at a time (two blocks of four, four blocks of two): the
// entries are sorted into the lanes of a and b, put through the butterflies, and put back.
template <int Le1>
void smallStage(float* re, float* im, int n, const float* ur, const float* ui)
{
    // Only these two distances need sorting within a vector; from le1 = 4 on, a and b fill whole
    // vectors of their own.
    static_assert(Le1 == 1 || Le1 == 2);
    Float4 u_r;
    Float4 u_i;
    if constexpr (Le1 == 1) {
        u_r = Float4{ur[0], ur[0], ur[0], ur[0]};
        u_i = Float4{ui[0], ui[0], ui[0], ui[0]};
    } else {
        // Two blocks share one vector, so the pair of twiddles is repeated for the second block.
        u_r = Float4{ur[0], ur[1], ur[0], ur[1]};
        u_i = Float4{ui[0], ui[1], ui[0], ui[1]};
    }
    // Each pass reads and writes eight entries, so n must be a multiple of 8; transform sees to
    // that with its n >= 8 test.
    for (int base = 0; base < n; base += 8) {
        const Float4 r0 = load4(re + base), r1 = load4(re + base + 4);
        const Float4 i0 = load4(im + base), i1 = load4(im + base + 4);
        Float4 ar, br, ai, bi;
        if constexpr (Le1 == 1) {
            // Shuffle indices 0..3 pick from the first vector and 4..7 from the second, so a
            // receives the even entries and b the odd ones. The stores below apply the inverse
            // order: lanes 0, 4, 1, 5 give back entries 0, 1, 2, 3.
            ar = __builtin_shufflevector(r0, r1, 0, 2, 4, 6);
            br = __builtin_shufflevector(r0, r1, 1, 3, 5, 7);
            ai = __builtin_shufflevector(i0, i1, 0, 2, 4, 6);
            bi = __builtin_shufflevector(i0, i1, 1, 3, 5, 7);
        } else {
            ar = __builtin_shufflevector(r0, r1, 0, 1, 4, 5);
            br = __builtin_shufflevector(r0, r1, 2, 3, 6, 7);
            ai = __builtin_shufflevector(i0, i1, 0, 1, 4, 5);
            bi = __builtin_shufflevector(i0, i1, 2, 3, 6, 7);
        }
        butterfly(ar, ai, br, bi, u_r, u_i);
        if constexpr (Le1 == 1) {
            store4(re + base, __builtin_shufflevector(ar, br, 0, 4, 1, 5));
            store4(re + base + 4, __builtin_shufflevector(ar, br, 2, 6, 3, 7));
            store4(im + base, __builtin_shufflevector(ai, bi, 0, 4, 1, 5));
            store4(im + base + 4, __builtin_shufflevector(ai, bi, 2, 6, 3, 7));
        } else {
            store4(re + base, __builtin_shufflevector(ar, br, 0, 1, 4, 5));
            store4(re + base + 4, __builtin_shufflevector(ar, br, 2, 3, 6, 7));
            store4(im + base, __builtin_shufflevector(ai, bi, 0, 1, 4, 5));
            store4(im + base + 4, __builtin_shufflevector(ai, bi, 2, 3, 6, 7));
        }
    }
}

// The transform in place over re[0..n-1], im[0..n-1] (0-based storage of the 1-based entries).
void transform(float* re, float* im, const TransformPlan& plan)
{
    // The imaginary parts are all zero here: only the real parts are exchanged.
    for (const auto& [i, j] : plan.exchanges)
        std::swap(re[i], re[j]);
    const int n = plan.n;
    // The stages must run upward, because each one joins pairs of the blocks of length le1 that
    // the previous stage finished.
    for (int l = 1; l <= plan.log2n; ++l) {
        const int le1 = 1 << (l - 1);
        const int le = 2 * le1;
        const float* ur = plan.twiddleRe.data() + (le1 - 1);
        const float* ui = plan.twiddleIm.data() + (le1 - 1);
        // Lengths 2 and 4 are too short for the eight-entry steps and take the scalar loop below.
        if (n >= 8 && le1 == 1) {
            smallStage<1>(re, im, n, ur, ui);
            continue;
        }
        if (n >= 8 && le1 == 2) {
            smallStage<2>(re, im, n, ur, ui);
            continue;
        }
        // The butterflies of one stage are independent of each other: by block, then by j.
        for (int base = 0; base < n; base += le) {
            float* ar = re + base;
            float* ai = im + base;
            float* br = ar + le1;
            float* bi = ai + le1;
            if (le1 >= 4) {
                for (int m = 0; m < le1; m += 4) {
                    Float4 yr = load4(ar + m), yi = load4(ai + m), xr = load4(br + m), xi = load4(bi + m);
                    butterfly(yr, yi, xr, xi, load4(ur + m), load4(ui + m));
                    store4(ar + m, yr);
                    store4(ai + m, yi);
                    store4(br + m, xr);
                    store4(bi + m, xi);
                }
            } else {
                for (int m = 0; m < le1; ++m)
                    butterfly(ar[m], ai[m], br[m], bi[m], ur[m], ui[m]);
            }
        }
    }
}

Float4 splat(float v)
{
    return Float4{v, v, v, v};
}

} // namespace

// n & (n - 1) clears the lowest set bit, leaving 0 only for a power of two: 16 & 15 = 0, but 12 &
// 11 = 8. The sum is formed in 64 bits so that a huge offset cannot wrap round. With 1200 rows,
// offset 176 still admits n = 1024 and 177 does not.
bool spectrumRangeValid(std::int32_t offset, std::int32_t n)
{
    if (n < 2 || n > kSpectrumMaxLength || (n & (n - 1)) != 0)
        return false;
    return offset >= 0 && static_cast<long long>(offset) + n <= kMaxSamples;
}

// Expects a length that spectrumRangeValid accepts and room for n / 2 floats in bins; neither is
// checked here. The upper half of the transform is not evaluated, since for real input it mirrors
// the lower.
bool powerSpectrum(const std::int32_t* samples, int n, const SpectrumOptions& options, float* bins)
{
    const TransformPlan& plan = planOf(n);
    alignas(16) float re[kSpectrumMaxLength];
    alignas(16) float im[kSpectrumMaxLength];
    // n is 2 or a multiple of 4; the vector steps do per lane what the scalar steps do.
    const int wide = n - n % 4;
    // A 32-bit float holds integers exactly up to 2^24; larger samples are rounded here.
    for (int k = 0; k < n; ++k)
        re[k] = static_cast<float>(samples[k]);
    std::fill_n(im, n, 0.0f);
    // The sum in order, one rounding per addition.
    float sum = 0.0f;
    for (int k = 0; k < n; ++k)
        sum = sum + re[k];
    const float mean = sum / static_cast<float>(n);
    const float* w = plan.window.data();
    const bool hann = options.HannWindow;
    for (int k = 0; k < wide; k += 4) {
        Float4 v = load4(re + k) - splat(mean);
        if (hann)
            v = v * load4(w + k);
        store4(re + k, v);
    }
    for (int k = wide; k < n; ++k) {
        re[k] = re[k] - mean;
        if (hann)
            re[k] = re[k] * w[k];
    }
    transform(re, im, plan);
    const float count = static_cast<float>(n);
    const int half = n / 2;
    const int wideHalf = half - half % 4;
    for (int k = 0; k < wideHalf; k += 4) {
        const Float4 r = load4(re + k), i = load4(im + k);
        store4(bins + k, (r * r + i * i) / splat(count));
    }
    for (int k = wideHalf; k < half; ++k)
        bins[k] = (re[k] * re[k] + im[k] * im[k]) / count;
    if (options.Normalise) {
        float largest = bins[0];
        for (int k = 1; k < half; ++k)
            largest = std::max(largest, bins[k]);
        // Leaves before the division, which would otherwise be 0 / 0.
        if (!(largest > 0.0f))
            return false;
        for (int k = 0; k < wideHalf; k += 4)
            store4(bins + k, load4(bins + k) / splat(largest));
        for (int k = wideHalf; k < half; ++k)
            bins[k] = bins[k] / largest;
    }
    return true;
}

// A later curve of the same name replaces an earlier match. The second bound keeps the index
// within the name table even if CurveCount is larger.
int spectrumCurveOfName(const PictureSlot& slot, const QString& name)
{
    int found = 0;
    for (int i = 1; i <= slot.CurveCount && i <= kMaxCurves; ++i)
        if (slot.CurveNames[static_cast<std::size_t>(i - 1)] == name)
            found = i;
    return found;
}

// All checks come before the first write, so a refusal cannot leave a half-filled state.
// FrequencyStep is not set here; spectrumFrequencyStep gives the value that fits the new state.
SpectrumOutcome ComputeSpectrum(const PictureSlot& slot, int curve, std::int32_t offset, std::int32_t n,
                                const SpectrumOptions& options, SpectrumState& state)
{
    if (!spectrumRangeValid(offset, n) || curve < 1 || curve > kMaxCurves || !slot.ShownData)
        return SpectrumOutcome::Refused;
    // Sample s of curve i is at (s - 1) x 16 + (i - 1); the range is checked above.
    std::int32_t samples[kSpectrumMaxLength];
    // The curves lie interleaved, so consecutive samples of one curve are kMaxCurves apart: offset
    // 100 of curve 3 starts at entry 1602.
    const std::int32_t* column = slot.ShownData->data() + static_cast<std::size_t>(offset) * kMaxCurves + (curve - 1);
    for (int k = 0; k < n; ++k)
        samples[k] = column[static_cast<std::size_t>(k) * kMaxCurves];
    float bins[kSpectrumMaxLength / 2];
    const bool any = powerSpectrum(samples, n, options, bins);
    const int half = n / 2;
    // Clears what an earlier, longer computation may have left beyond the new N/2.
    state.Computed.fill(0);
    // The largest of the floats is the largest of their extended values.
    float largest = 0;
    bool allZero = !any;
    if (any) {
        for (int k = 0; k < half; ++k) {
            state.Computed[static_cast<std::size_t>(k)] = bins[k];
            largest = std::max(largest, bins[k]);
        }
        // Without normalising, powerSpectrum reports success even when every bin is 0, so that
        // case is caught here, before the reciprocal of largest is taken.
        allZero = !(largest > 0);
    }
    if (allZero)
        state.Computed.fill(0);
    state.Shown = state.Computed;
    state.Normalised = options.Normalise;
    state.Empty = allZero;
    // Maps the largest bin to 1, hence to 100 pixels at Y zoom 1: a largest bin of 250 gives
    // 0.004.
    state.YScale = (options.Normalise || allZero) ? 1.0L : 1.0L / static_cast<long double>(largest);
    state.XZoom = 1;
    state.YZoom = 1;
    state.HalfLength = static_cast<std::int16_t>(half);
    state.SampleTime = slot.SampleTime;
    return allZero ? SpectrumOutcome::AllZero : SpectrumOutcome::Computed;
}

// Works into a second table because writing in place would overwrite entries still to be read. 4,
// 2, 0 becomes 4, 3, 2, 1; the upper half of the old table drops out.
void StretchShownSpectrum(SpectrumTable& shown)
{
    SpectrumTable out{};
    for (int m = 1; m <= kSpectrumBins / 2; ++m) {
        const long double s = shown[static_cast<std::size_t>(m - 1)];
        const long double next = shown[static_cast<std::size_t>(m)];
        out[static_cast<std::size_t>(2 * m - 2)] = s;
        out[static_cast<std::size_t>(2 * m - 1)] = (s + next) / 2;
    }
    shown = out;
}

// Starts again from Computed, as stretching has discarded the upper half of Shown. XZoom 8 passes
// f = 8, 4, 2, so three stretches.
void RebuildShownSpectrum(SpectrumState& state)
{
    state.Shown = state.Computed;
    for (int f = state.XZoom; f > 1; f /= 2)
        StretchShownSpectrum(state.Shown);
}

bool spectrumXZoomUp(SpectrumState& state)
{
    if (state.XZoom >= kSpectrumMaxXZoom)
        return false;
    state.XZoom *= 2;
    StretchShownSpectrum(state.Shown);
    return true;
}

bool spectrumXZoomDown(SpectrumState& state)
{
    if (state.XZoom <= 1)
        return false;
    // The factor has to be halved first, because the rebuild reads it.
    state.XZoom /= 2;
    RebuildShownSpectrum(state);
    return true;
}

// The limit is tested before the step is added, so 999 + 10 may reach 1009; going down, 5 - 10 is
// held at 1. A step of 0 changes nothing and gives false.
bool spectrumYZoomBy(SpectrumState& state, int step)
{
    const std::int32_t before = state.YZoom;
    if (step > 0 && state.YZoom < kSpectrumYZoomLimit)
        state.YZoom += step;
    else if (step < 0 && state.YZoom > 1)
        state.YZoom = std::max<std::int32_t>(1, state.YZoom + step);
    return state.YZoom != before;
}

long double spectrumFrequencyStep(const SpectrumState& state)
{
    // The duration of the N samples, whose reciprocal is the bin spacing: 512 and 0.01 s give
    // 10.24 s, thus about 0.0977 Hz, or half that at XZoom 2.
    const long double span = checked::mul<long double>(2.0L * state.HalfLength, state.SampleTime);
    return checked::div<long double>(checked::div<long double>(1.0L, span), state.XZoom);
}

int spectrumBarHeight(const SpectrumState& state, int k)
{
    long double h = 100.0L * state.Shown[static_cast<std::size_t>(k - 1)] * state.YZoom;
    if (!state.Normalised)
        h *= state.YScale;
    // Written as a negation so that a NaN also ends here and gives height 0, while infinity gives
    // 32000. Rounding then sees only values that fit an integer.
    if (!(h <= 32000.0L))
        return h > 0 ? 32000 : 0;
    return static_cast<int>(std::min<std::int64_t>(ddc::pascalRound(h), 32000));
}

// Jumps to the opposite end whatever the overshoot: 565 gives 51, not 54.
int wrapSpectrumCursor(int left)
{
    if (left < kSpectrumCursorFirst)
        return kSpectrumCursorLast;
    if (left > kSpectrumCursorLast)
        return kSpectrumCursorFirst;
    return left;
}

int spectrumCursorAfterKey(int left, CursorKey key, bool ctrlOnly)
{
    switch (key) {
    case CursorKey::Home: return kSpectrumCursorFirst;
    case CursorKey::End: return kSpectrumCursorLast;
    default: return cursorColumnAfterKey(left, key, ctrlOnly);
    }
}

SpectrumReadout spectrumReadout(const SpectrumState& state, int left)
{
    SpectrumReadout r;
    r.left = wrapSpectrumCursor(left);
    // Wrapping first keeps p in 1..512, so the table access below stays in range.
    const int p = r.left - 50;
    r.frequency = QStringLiteral("w = ") + ddc::FloatToStrF((p - 1) * state.FrequencyStep, ddc::FloatFormat::Fixed, 7, 3) +
                  QStringLiteral(" Hz");
    r.value = ddc::FloatToStrF(state.Shown[static_cast<std::size_t>(p - 1)], ddc::FloatFormat::Fixed, 7, 6);
    return r;
}

// "[Bild: messung.dat]" gives "mess_spc.bmp"; a caption without the opening mark gives just
// "_spc.bmp".
QString spectrumExportName(const QString& caption)
{
    const QString open = QStringLiteral("[Bild: ");
    QString name;
    const qsizetype from = caption.indexOf(open);
    if (from >= 0) {
        const qsizetype start = from + open.size();
        const qsizetype end = caption.lastIndexOf(QLatin1Char(']'));
        // A missing bracket, or one before the name, makes end smaller than start; the length -1
        // then takes the rest of the caption.
        name = caption.mid(start, end < start ? -1 : end - start);
    }
    // The cut must precede the shortening to four characters, or "ab.bmp" would yield "ab.b"
    // instead of "ab".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(4) + QStringLiteral("_spc.bmp");
}

} // namespace qvxview
