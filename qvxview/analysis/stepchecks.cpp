#include "qvxview/analysis/stepchecks.h"

#include "common/dialogs.h"
#include "qvxview/analysis/stepwisesearch.h"
#include "qvxview/curves/checked.h"

namespace qvxview {

namespace {

constexpr int kLastDataSample = kMaxSamples - 1; // the search for the data end starts at 1199
constexpr int kEndMeanSamples = 10;
constexpr int kMaxStepWidth = 20;                // firstHigh - lastLow must stay below it

std::int32_t at(const CurveSamples& y, int k)
{
    return y[static_cast<std::size_t>(checked::index(k, 1, kMaxSamples) - 1)];
}

void reject(ModelIdentification& id, const QString& text)
{
    id.defaultCursor();
    ddc::showMessage(text, ddc::MsgIcon::Error);
}

} // namespace

std::int32_t roundedMean(const CurveSamples& y, int first, int last)
{
    std::int32_t sum = 0;
    for (int k = first; k <= last; ++k)
        sum = checked::add(sum, at(y, k));
    const long double count = static_cast<long double>(last) - first + 1;
    return checked::round32(checked::div<long double>(sum, count));
}

bool CheckInputStep(ModelIdentification& id)
{
    IdentificationState& st = id.state;
    ModelSettings& ms = id.settings;
    const CurveSamples out = id.curve(st.OutputCurve);

    // The data end: the last non-zero output sample below 1200.
    int right = kLastDataSample;
    while (at(out, right) == 0)
        --right;
    ms.RightDyn = checked::narrow<std::int16_t>(right);

    if (st.InputCurve == 0) {
        st.InputLevelBefore = 0;
        st.InputLevelAfter = typedStepHeight(st.StepText);
        st.OutputLevelBefore = at(out, 1);
        st.OutputLevelAfter = roundedMean(out, right - (kEndMeanSamples - 1), right);
        ms.LeftDyn = 1;
    } else {
        const CurveSamples in = id.curve(st.InputCurve);
        std::int32_t vmin = at(in, 1);
        std::int32_t vmax = vmin;
        for (int k = 2; k <= right; ++k) {
            vmin = std::min(vmin, at(in, k));
            vmax = std::max(vmax, at(in, k));
        }
        // The lower level 0.9 vmin + 0.1 vmax and the upper level 0.9 vmax + 0.1 vmin, compared
        // exactly as ten times the sample against 9 vmin + vmax and 9 vmax + vmin: a constant
        // input then lies on both levels, neither below nor above them.
        const long long lo10 = 9LL * vmin + vmax;
        const long long hi10 = 9LL * vmax + vmin;
        int lastLow = 0;
        int firstHigh = kMaxSamples;
        for (int k = 1; k <= right; ++k) {
            const long long v10 = 10LL * at(in, k);
            if (v10 < hi10)
                lastLow = k;
            if (v10 > lo10 && firstHigh == kMaxSamples)
                firstHigh = k;
        }
        const int width = firstHigh - lastLow;
        if (width < 0 || width >= kMaxStepWidth) {
            reject(id, kInputStepRejectedText);
            return false;
        }
        st.InputLevelBefore = roundedMean(in, 1, lastLow);
        st.InputLevelAfter = roundedMean(in, firstHigh, right);
        ms.LeftDyn = checked::narrow<std::int16_t>((firstHigh + lastLow) / 2 + 1);
        st.OutputLevelBefore = roundedMean(out, 1, ms.LeftDyn);
        st.OutputLevelAfter = roundedMean(out, right - (kEndMeanSamples - 1), right);
    }

    // Equal input levels leave the gain without a divisor: no step to identify from.
    const std::int32_t du = checked::sub(st.InputLevelAfter, st.InputLevelBefore);
    if (du == 0) {
        reject(id, kInputStepRejectedText);
        return false;
    }
    const std::int32_t dy = checked::sub(st.OutputLevelAfter, st.OutputLevelBefore);
    id.result.Ks = real48(static_cast<long double>(dy) / du);
    return true;
}

long double OvershootTolerance(const ModelSettings& settings)
{
    return settings.Ueberschwingen ? 0.0L : 0.05L;
}

AperiodicOutputCheck CheckAperiodicOutput(ModelIdentification& id, int curve)
{
    const CurveSamples y = id.curve(curve);
    AperiodicOutputCheck r;
    const std::int32_t start = at(y, 1);
    std::int32_t maximum = start;
    int peak = 1;
    for (int k = 2; k <= kMaxSamples; ++k) {
        if (at(y, k) > maximum) {
            maximum = at(y, k);
            peak = k;
        }
    }
    r.start = start;
    r.maximum = maximum;
    r.peak = static_cast<std::int16_t>(peak);

    // y >= maximum x (1 - tolerance), compared exactly in hundredths: 95 % of the maximum passes.
    const long long percent = 100 - checked::round(OvershootTolerance(id.settings) * 100);
    bool settled = true;
    for (int k = peak; k <= kMaxSamples && settled; ++k)
        if (at(y, k) != 0 && 100LL * at(y, k) < percent * maximum)
            settled = false;
    const bool lateRise = static_cast<long double>(at(y, 8)) - start < (static_cast<long double>(maximum) - start) / 2;
    const bool notNegative = at(y, 20) >= 0;
    r.accepted = settled && lateRise && notNegative && maximum > start;
    if (!r.accepted)
        reject(id, kAperiodicOutputRejectedText);
    return r;
}

bool pickedRangesUsable(const ModelSettings& ms)
{
    auto inside = [](int left, int right) { return left >= 1 && left <= right && right <= kMaxSamples; };
    // The searches compare up to the sample after RightDyn, which must exist.
    return inside(ms.LeftVorSp, ms.RightVorSp) && inside(ms.LeftNachSp, ms.RightNachSp) &&
           inside(ms.LeftDyn, ms.RightDyn) && ms.RightDyn > ms.LeftDyn && ms.RightDyn < kMaxSamples;
}

bool ComputeStepLevels(ModelIdentification& id)
{
    IdentificationState& st = id.state;
    const ModelSettings& ms = id.settings;
    // A range that was never picked (-1, or 0 from the settings' start) or that holds no sample
    // would divide an empty sum; the dynamic range needs two samples for any candidate.
    if (!pickedRangesUsable(ms)) {
        reject(id, kDynamicRangeTooShortText);
        return false;
    }
    const CurveSamples out = id.curve(st.OutputCurve);
    if (st.InputCurve != 0) {
        const CurveSamples in = id.curve(st.InputCurve);
        st.InputLevelBefore = roundedMean(in, ms.LeftVorSp, ms.RightVorSp);
        st.InputLevelAfter = roundedMean(in, ms.LeftNachSp, ms.RightNachSp);
    } else {
        st.InputLevelBefore = 0;
        st.InputLevelAfter = typedStepHeight(st.StepText);
    }
    st.OutputLevelBefore = roundedMean(out, ms.LeftVorSp, ms.RightVorSp);
    st.OutputLevelAfter = roundedMean(out, ms.LeftNachSp, ms.RightNachSp);
    if (st.InputLevelBefore == st.InputLevelAfter)
        st.InputLevelBefore = 0;
    // A step of height 0 (typed 0, or both input levels 0) gives the gain no divisor.
    const std::int32_t du = checked::sub(st.InputLevelAfter, st.InputLevelBefore);
    if (du == 0) {
        reject(id, kInputStepRejectedText);
        return false;
    }
    const std::int32_t dy = checked::sub(st.OutputLevelAfter, st.OutputLevelBefore);
    id.result.Ks = real48(static_cast<long double>(dy) / du);
    return true;
}

bool ComputeIntegratingStepLevels(ModelIdentification& id)
{
    if (!ComputeStepLevels(id))
        return false;
    const ModelSettings& ms = id.settings;
    const IdentificationState& st = id.state;
    // The rise per sample interval: over n samples the output rises n - 1 times.
    const int intervals = ms.RightNachSp - ms.LeftNachSp;
    if (intervals < 1) {
        id.result.Ks = 0.0;
        reject(id, kInputStepRejectedText);
        return false;
    }
    const CurveSamples out = id.curve(st.OutputCurve);
    const std::int32_t rise = checked::sub(at(out, ms.RightNachSp), at(out, ms.LeftNachSp));
    const std::int32_t du = checked::sub(st.InputLevelAfter, st.InputLevelBefore);
    id.result.Ks = real48(static_cast<long double>(rise) / du / intervals);
    return true;
}

} // namespace qvxview
