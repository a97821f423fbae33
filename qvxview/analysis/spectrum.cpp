#include "qvxview/analysis/spectrum.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace qvxview {

namespace {

// The circle constant of the window and the twiddle factors.
constexpr long double kPi = 3.14159L;

// Four floats side by side; every operation on them rounds each lane to 32 bits, as the scalar
// operation does, so the lanes give what the scalar steps give.
using Float4 = float __attribute__((vector_size(16)));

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

// The window weights of one length, as 32-bit floats: w(k) = 1 + cos(3.14159 (k - N/2) / (N/2)).
struct WindowWeights {
    std::array<std::array<float, kSpectrumMaxLength>, 11> byLog2{};
    std::array<bool, 11> ready{};
};

const float* windowWeights(int n, int log2n)
{
    static WindowWeights weights;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    auto& w = weights.byLog2[static_cast<std::size_t>(log2n)];
    if (!weights.ready[static_cast<std::size_t>(log2n)]) {
        const long double half = n / 2;
        for (int k = 1; k <= n; ++k)
            w[static_cast<std::size_t>(k - 1)] = static_cast<float>(1.0L + std::cos(kPi * (k - half) / half));
        weights.ready[static_cast<std::size_t>(log2n)] = true;
    }
    return w.data();
}

int log2Of(int n)
{
    int l = 0;
    while ((1 << l) < n)
        ++l;
    return l;
}

// The transform in place over re[0..n-1], im[0..n-1] (0-based storage of the 1-based entries).
void transform(float* re, float* im, int n, int log2n)
{
    // Bit reversal as the 1-based loop does it; the imaginary parts are all zero here.
    int j = 1;
    for (int i = 1; i <= n - 1; ++i) {
        if (i < j)
            std::swap(re[i - 1], re[j - 1]);
        int k = n / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    alignas(16) float ur[kSpectrumMaxLength / 2];
    alignas(16) float ui[kSpectrumMaxLength / 2];
    for (int l = 1; l <= log2n; ++l) {
        const int le = 1 << l;
        const int le1 = le / 2;
        const float wr = static_cast<float>(std::cos(kPi / le1));
        const float wi = static_cast<float>(-std::sin(kPi / le1));
        // u of j = 1, 2, ..: (1, 0), then u := u w, a complex product of the previous u.
        ur[0] = 1.0f;
        ui[0] = 0.0f;
        for (int m = 1; m < le1; ++m) {
            const float pr = ur[m - 1];
            const float pi = ui[m - 1];
            ur[m] = pr * wr - pi * wi;
            ui[m] = pr * wi + pi * wr;
        }
        // The butterflies of one stage are independent of each other: by block, then by j.
        for (int base = 0; base < n; base += le) {
            float* ar = re + base;
            float* ai = im + base;
            float* br = ar + le1;
            float* bi = ai + le1;
            int m = 0;
            if (le1 >= 4) {
                for (; m < le1; m += 4) {
                    const Float4 xr = load4(br + m);
                    const Float4 xi = load4(bi + m);
                    const Float4 cr = load4(ur + m);
                    const Float4 ci = load4(ui + m);
                    const Float4 tr = xr * cr - xi * ci;
                    const Float4 ti = xr * ci + xi * cr;
                    const Float4 yr = load4(ar + m);
                    const Float4 yi = load4(ai + m);
                    store4(br + m, yr - tr);
                    store4(bi + m, yi - ti);
                    store4(ar + m, yr + tr);
                    store4(ai + m, yi + ti);
                }
            }
            for (; m < le1; ++m) {
                const float tr = br[m] * ur[m] - bi[m] * ui[m];
                const float ti = br[m] * ui[m] + bi[m] * ur[m];
                br[m] = ar[m] - tr;
                bi[m] = ai[m] - ti;
                ar[m] = ar[m] + tr;
                ai[m] = ai[m] + ti;
            }
        }
    }
}

} // namespace

bool spectrumRangeValid(std::int32_t offset, std::int32_t n)
{
    if (n < 2 || n > kSpectrumMaxLength || (n & (n - 1)) != 0)
        return false;
    return offset >= 0 && static_cast<long long>(offset) + n <= kMaxSamples;
}

bool powerSpectrum(const std::int32_t* samples, int n, const SpectrumOptions& options, float* bins)
{
    const int log2n = log2Of(n);
    alignas(16) float re[kSpectrumMaxLength];
    alignas(16) float im[kSpectrumMaxLength];
    for (int k = 0; k < n; ++k) {
        re[k] = static_cast<float>(samples[k]);
        im[k] = 0.0f;
    }
    float sum = 0.0f;
    for (int k = 0; k < n; ++k)
        sum = sum + re[k];
    const float mean = sum / static_cast<float>(n);
    for (int k = 0; k < n; ++k)
        re[k] = re[k] - mean;
    if (options.HannWindow) {
        const float* w = windowWeights(n, log2n);
        for (int k = 0; k < n; ++k)
            re[k] = re[k] * w[k];
    }
    transform(re, im, n, log2n);
    const float count = static_cast<float>(n);
    const int half = n / 2;
    for (int k = 0; k < half; ++k)
        bins[k] = (re[k] * re[k] + im[k] * im[k]) / count;
    if (options.Normalise) {
        float largest = bins[0];
        for (int k = 1; k < half; ++k)
            if (bins[k] > largest)
                largest = bins[k];
        if (!(largest > 0.0f))
            return false;
        for (int k = 0; k < half; ++k)
            bins[k] = bins[k] / largest;
    }
    return true;
}

int spectrumCurveOfName(const PictureSlot& slot, const QString& name)
{
    int found = 0;
    for (int i = 1; i <= slot.CurveCount && i <= kMaxCurves; ++i)
        if (slot.CurveNames[static_cast<std::size_t>(i - 1)] == name)
            found = i;
    return found;
}

SpectrumOutcome ComputeSpectrum(const PictureSlot& slot, int curve, std::int32_t offset, std::int32_t n,
                                const SpectrumOptions& options, SpectrumState& state)
{
    if (!spectrumRangeValid(offset, n) || curve < 1 || curve > kMaxCurves || !slot.ShownData)
        return SpectrumOutcome::Refused;
    std::int32_t samples[kSpectrumMaxLength];
    for (int k = 0; k < n; ++k)
        samples[k] = slot.ShownData->at(offset + 1 + k, curve);
    float bins[kSpectrumMaxLength / 2];
    const bool any = powerSpectrum(samples, n, options, bins);
    const int half = n / 2;
    state.Computed.fill(0);
    long double largest = 0;
    bool allZero = !any;
    if (any) {
        for (int k = 0; k < half; ++k) {
            state.Computed[static_cast<std::size_t>(k)] = bins[k];
            if (bins[k] > largest)
                largest = bins[k];
        }
        allZero = !(largest > 0);
    }
    if (allZero)
        state.Computed.fill(0);
    state.Shown = state.Computed;
    state.Normalised = options.Normalise;
    state.YScale = (options.Normalise || allZero) ? 1.0L : 1.0L / largest;
    state.XZoom = 1;
    state.YZoom = 1;
    state.HalfLength = static_cast<std::int16_t>(half);
    state.SampleTime = slot.SampleTime;
    return allZero ? SpectrumOutcome::AllZero : SpectrumOutcome::Computed;
}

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
    state.XZoom /= 2;
    RebuildShownSpectrum(state);
    return true;
}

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
    const long double span = checked::mul<long double>(2.0L * state.HalfLength, state.SampleTime);
    return checked::div<long double>(checked::div<long double>(1.0L, span), state.XZoom);
}

int spectrumBarHeight(const SpectrumState& state, int k)
{
    long double h = 100.0L * state.Shown[static_cast<std::size_t>(k - 1)] * state.YZoom;
    if (!state.Normalised)
        h *= state.YScale;
    if (!(h <= 32000.0L))
        return h > 0 ? 32000 : 0;
    return static_cast<int>(std::min<std::int64_t>(ddc::pascalRound(h), 32000));
}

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
    const int p = r.left - 50;
    r.frequency = QStringLiteral("w = ") + ddc::FloatToStrF((p - 1) * state.FrequencyStep, ddc::FloatFormat::Fixed, 7, 3) +
                  QStringLiteral(" Hz");
    r.value = ddc::FloatToStrF(state.Shown[static_cast<std::size_t>(p - 1)], ddc::FloatFormat::Fixed, 7, 6);
    return r;
}

QString spectrumExportName(const QString& caption)
{
    const QString open = QStringLiteral("[Bild: ");
    QString name;
    const qsizetype from = caption.indexOf(open);
    if (from >= 0) {
        const qsizetype start = from + open.size();
        const qsizetype end = caption.lastIndexOf(QLatin1Char(']'));
        name = caption.mid(start, end < start ? -1 : end - start);
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(4) + QStringLiteral("_spc.bmp");
}

} // namespace qvxview
