/*
 * Changes or evaluates single curves of a slot's shown samples, which are integers standing for
 * thousandths. Each operation first obtains the sample block and checks its curve numbers, then
 * works through the samples with checked arithmetic, so a failure leaves by exception.
 * CurveRangeCommands is the entry for a range chosen in the window: it selects the slot, runs the
 * mean, spread or correlation inside runCommand and shows the first two as text. The correlation
 * writes its result into a curve instead.
 */
#include "qvxview/curves/curvearithmetic.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/numerichelpers.h"

#include <cmath>
#include <limits>
#include <vector>

namespace qvxview {

namespace {

// A slot without sample data ends the command with the range message here, before an operation can
// change a curve.
SampleBlock& shown(PictureSlot& slot)
{
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    return *slot.ShownData;
}

const SampleBlock& shown(const PictureSlot& slot)
{
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    return *slot.ShownData;
}

int checkedCurve(int curve)
{
    return static_cast<int>(checked::index(curve, 1, kMaxCurves));
}

// An extended value held as a 32-bit float: beyond its range an overflow.
float toFloat(long double v)
{
    // This has to come before the size test: a comparison with not-a-number is false, so such a
    // value would pass it.
    checked::result(v);
    if (std::fabs(v) > static_cast<long double>(std::numeric_limits<float>::max()))
        raise(ArithmeticFault::Overflow);
    return static_cast<float>(v);
}

// A stored sample as the value it stands for, held as a 32-bit float.
float valueOf(std::int32_t x)
{
    return static_cast<float>(static_cast<long double>(x) / 1000.0L);
}

// The samples x[1..1200] of a curve, 0-based.
std::array<std::int32_t, kMaxSamples> samplesOf(const SampleBlock& d, int curve)
{
    std::array<std::int32_t, kMaxSamples> x{};
    for (int s = 1; s <= kMaxSamples; ++s)
        x[static_cast<std::size_t>(s - 1)] = d.at(s, curve);
    return x;
}

// One term of the correlation: trunc((p / 1000) x (1 / divisor)), every step in extended
// precision, held in 32 bits.
inline std::int32_t correlationTerm(long long p, long double reciprocal)
{
    // Truncating each term loses its fraction for good. Three products of 5000 with divisor 3 give
    // 1 each and sum to 3, where the mean of the products would be 5.
    const long double v = (static_cast<long double>(p) / 1000.0L) * reciprocal;
    // |p| < 2^62, so v fits into 64 bits and the conversion truncates toward zero.
    const long long r = static_cast<long long>(v);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        raise(ArithmeticFault::Range);
    return static_cast<std::int32_t>(r);
}

inline void addInto(std::int32_t& acc, std::int32_t term)
{
    acc = checked::add<std::int32_t>(acc, term);
}

QString general8(float v)
{
    return ddc::FloatToStrF(static_cast<long double>(v), ddc::FloatFormat::General, 8, 0);
}

} // namespace

void IntegrateCurve(PictureSlot& slot, int curve)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    // Ascending order matters, because the sample before already holds its running sum: 1, 2, 3
    // becomes 1, 3, 6. An overflow leaves the front part summed and the rest as it was.
    for (int i = 2; i <= kMaxSamples; ++i)
        d.at(i, c) = checked::add<std::int32_t>(d.at(i - 1, c), d.at(i, c));
}

// The slopes are complete before the first sample is written. For example 1000, 3000, 5000, 5000,
// 5000 gives 2000 at samples 2 and 3 and 0 at sample 4: sample 3 is flat but follows a change, so
// it takes the slope of sample 2.
void DifferentiateCurve(PictureSlot& slot, int curve)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    const std::array<std::int32_t, kMaxSamples> x = samplesOf(d, c);
    auto at = [&](int i) { return x[static_cast<std::size_t>(i - 1)]; };
    std::array<long double, kMaxSamples + 1> slope{}; // 1-based; slope[1] stays 0
    for (int i = 2; i <= kMaxSamples - 1; ++i) {
        // A following sample of exactly 0 forces slope 0 whatever the current value is, so a drop
        // from 5000 to 0 leaves no negative peak.
        if (at(i + 1) == 0) {
            slope[static_cast<std::size_t>(i)] = 0;
            continue;
        }
        const long double v = static_cast<long double>(at(i + 1)) / 1000.0L - static_cast<long double>(at(i)) / 1000.0L;
        // The first flat step after a change keeps the slope of the sample before it.
        slope[static_cast<std::size_t>(i)] = (v == 0 && at(i) != at(i - 1)) ? slope[static_cast<std::size_t>(i - 1)] : v;
    }
    for (int i = 2; i <= kMaxSamples - 1; ++i)
        d.at(i, c) = checked::narrow<std::int32_t>(checked::trunc(slope[static_cast<std::size_t>(i)] * 1000.0L));
    // The last sample has no successor to form a difference with.
    d.at(kMaxSamples, c) = 0;
}

float MeanOfRange(const PictureSlot& slot, int curve, int left, int right)
{
    const SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    float s = 0;
    for (int i = left; i <= right; ++i)
        s = toFloat(checked::add<long double>(s, valueOf(d.at(i, c))));
    // Counting in floating point avoids integer overflow. With right = left - 1 nothing is summed
    // and 0 / 0 ends the command as an invalid operation.
    const long double n = static_cast<long double>(right) - static_cast<long double>(left) + 1.0L;
    return toFloat(checked::div<long double>(s, n));
}

// Makes two passes, the first through MeanOfRange. Values 1, 2, 3 have mean 2, squared deviations
// 1, 0, 1 and spread 2 / 3.
float SpreadOfRange(const PictureSlot& slot, int curve, int left, int right)
{
    const float m = MeanOfRange(slot, curve, left, right);
    const SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    float q = 0;
    for (int i = left; i <= right; ++i) {
        const float e = toFloat(static_cast<long double>(valueOf(d.at(i, c))) - static_cast<long double>(m));
        // A zero deviation adds nothing and is skipped; the power gets the magnitude, whose square
        // is the same.
        if (e != 0)
            q = toFloat(checked::add<long double>(q, RaiseToPower(std::fabs(static_cast<double>(e)), 2.0)));
    }
    const long double n = static_cast<long double>(right) - static_cast<long double>(left) + 1.0L;
    return toFloat(checked::div<long double>(q, n));
}

QString meanText(const QString& curveName, float mean)
{
    return QStringLiteral("Mittelwert von ") + curveName + QStringLiteral(" = ") + general8(mean);
}

QString spreadText(const QString& curveName, float spread)
{
    return QStringLiteral("Streuung von ") + curveName + QStringLiteral(" = ") + general8(spread);
}

void CorrelateRange(PictureSlot& slot, int a, int b, int t, int left, int right)
{
    SampleBlock& d = shown(slot);
    const int ca = checkedCurve(a);
    const int cb = checkedCurve(b);
    const int ct = checkedCurve(t);
    // After this cut D is at most 600, so the highest index used below, 2 * D - 1 = 1199, stays
    // within the 1200 samples.
    if (right - left > 600)
        right = left + 599;
    if (right - left < 1)
        throw CommandError(kCorrelationRangeTooShortText, ddc::MsgIcon::Information);
    checked::index(left, 1, kMaxSamples);
    checked::index(right, 1, kMaxSamples);
    const int D = right - left;
    // The sources as they are before the target is cleared: the target may be one of them.
    const std::array<std::int32_t, kMaxSamples> xa = samplesOf(d, ca);
    const std::array<std::int32_t, kMaxSamples> xb = samplesOf(d, cb);
    auto A = [&](int i) { return static_cast<long long>(xa[static_cast<std::size_t>(i - 1)]); };
    auto B = [&](int i) { return static_cast<long long>(xb[static_cast<std::size_t>(i - 1)]); };

    std::array<std::int32_t, kMaxSamples + 1> r{}; // 1-based
    // Here i counts the products and k is the shift. For left 10 and right 13, D is 3; i = 2 gives
    // k = 1, so r[2] sums a[11]*b[10] and a[12]*b[11], and r[4] the same with a and b exchanged.
    // As k + j never exceeds D, sample right takes part at shift 0 alone.
    for (int i = 1; i <= D - 1; ++i) {
        const int k = D - i;
        const long double reciprocal = 1.0L / static_cast<long double>(i);
        std::int32_t& before = r[static_cast<std::size_t>(i)];
        std::int32_t& after = r[static_cast<std::size_t>(2 * D - i)];
        const int base = left - 1;
        for (int j = 1; j <= i; ++j) {
            addInto(before, correlationTerm(A(base + k + j) * B(base + j), reciprocal));
            addInto(after, correlationTerm(B(base + k + j) * A(base + j), reciprocal));
        }
    }
    // Shift 0 uses the full range, so its divisor is D + 1 and not D.
    const long double reciprocal = 1.0L / static_cast<long double>(right - left + 1);
    for (int n = left; n <= right; ++n)
        addInto(r[static_cast<std::size_t>(D)], correlationTerm(A(n) * B(n), reciprocal));

    // The target is written after the last sum has succeeded, so an overflow above leaves it
    // unchanged. Samples from 2 * D on become 0.
    for (int s = 1; s <= kMaxSamples; ++s)
        d.at(s, ct) = r[static_cast<std::size_t>(s)];
}

void MovingAverage(PictureSlot& slot, int curve, int n)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    if (n <= 0)
        return;
    // Window r reads from x[r] onward, and earlier passes wrote below r, so in ascending order it
    // still sees the original samples. With n above 1200 the loop does not run and the curve
    // stays.
    for (int r = 1; r <= kMaxSamples + 1 - n; ++r) {
        // The sum of up to 255 samples in 64 bits: their mean always fits into 32.
        long long sum = 0;
        for (int k = 0; k < n; ++k)
            sum += d.at(r + k, c);
        // Integer division truncates toward zero: a sum of -5 over 2 samples gives -2.
        d.at(r, c) = static_cast<std::int32_t>(sum / n);
    }
}

void FirstOrderFilter(PictureSlot& slot, int curve, int n)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    if (n <= 0)
        return;
    // y stays between the previous y and the sample, so it always fits into 32 bits.
    long long y = d.at(1, c);
    auto step = [&](int r, double alpha) {
        const long long diff = d.at(r, c) - y;
        // The step is rounded to a whole unit, so small differences can remain: with alpha 1/4 a
        // difference of 2 gives 0.5, rounds to 0 and leaves y where it is.
        y += checked::round(static_cast<long double>(alpha) * static_cast<long double>(diff));
        d.at(r, c) = checked::narrow<std::int32_t>(y);
    };
    // While the factor is 1/r, y is the running mean apart from rounding: 100, 200, 300 with n = 4
    // gives 100, 150, 200. Afterwards the fixed factor lets older samples fade.
    for (int r = 1; r <= n && r <= kMaxSamples; ++r)
        step(r, ddc::roundToReal48(1.0L / static_cast<long double>(r)));
    const double alpha = ddc::roundToReal48(1.0L / static_cast<long double>(n));
    for (int r = n + 1; r <= kMaxSamples; ++r)
        step(r, alpha);
}

void AddConstant(PictureSlot& slot, int curve, long double k)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    // The constant is scaled and checked before the loop, so one too large for 32 bits fails with
    // no sample changed. A k of 1.5 adds 1500, and 0.0015 adds 1.
    const std::int32_t add = checked::narrow<std::int32_t>(checked::trunc(checked::mul<long double>(k, 1000.0L)));
    for (int i = 1; i <= kMaxSamples; ++i)
        d.at(i, c) = checked::add<std::int32_t>(d.at(i, c), add);
}

void MultiplyByConstant(PictureSlot& slot, int curve, long double k)
{
    SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    // The factor applies directly to the stored thousandths, so it needs no scaling: 1500 times
    // 2.5 is 3750, standing for 3.75.
    for (int i = 1; i <= kMaxSamples; ++i)
        d.at(i, c) = checked::narrow<std::int32_t>(
            checked::trunc(checked::mul<long double>(static_cast<long double>(d.at(i, c)), k)));
}

int ExtremeSample(const PictureSlot& slot, int curve, bool maximum)
{
    const SampleBlock& d = shown(slot);
    const int c = checkedCurve(curve);
    int p = 1;
    std::int32_t v = d.at(1, c);
    for (int i = 1; i <= kMaxSamples; ++i) {
        const std::int32_t x = d.at(i, c);
        // The strict comparison keeps the earliest sample among equal extremes.
        if (maximum ? x > v : x < v) {
            v = x;
            p = i;
        }
    }
    return p;
}

// Inverse of the column-to-sample step in ShowCursorValues. With step 2 and FirstSample 1, samples
// 1199 and 1200 both give column 640. The result is not limited to the plot, so a sample outside
// the view gives a column outside it; a step width of 0 ends as a division by zero.
int cursorColumnOfSample(const PictureSlot& slot, int p)
{
    using namespace checked;
    const int step = slot.StepWidth;
    return add<int>(div<int>(add<int>(sub<int>(p, slot.FirstSample), step), step), 40);
}

bool dropModelOutputCurve(PictureSlot& slot)
{
    const int n = slot.CurveCount;
    if (n < 1 || n > kMaxCurves)
        return false;
    const auto i = static_cast<std::size_t>(n - 1);
    if (slot.CurveNames[i] != kModelOutputCurveName || slot.CurveList[i].Name == kModelOutputCurveName)
        return false;
    // Lowering the count is all that happens here: the name and the samples stay in their places.
    slot.CurveCount = static_cast<std::uint8_t>(n - 1);
    return true;
}

void CurveRangeCommands::computeRange(const RangeRequest& request)
{
    // A failure shows its message here, so the window leaves the mode as after a result.
    runCommand([&] { compute(request); });
}

void CurveRangeCommands::compute(const RangeRequest& request)
{
    // The requested slot becomes the store's current slot and remains so after the command, even
    // if the computation fails.
    store_.CurrentSlot = static_cast<std::uint8_t>(checked::index(request.slot, 1, kSlotCount));
    PictureSlot& slot = store_.current();
    // The correlation takes its curves from the mode state, so it returns before CurrentCurve is
    // checked and shows no result box.
    if (request.mode == kGraphModeCorrelation) {
        CorrelateRange(slot, state_.CorrelationFirst, state_.CorrelationSecond, state_.CorrelationTarget, request.left,
                       request.right);
        return;
    }
    const int c = checkedCurve(slot.CurrentCurve);
    // The curve by the name it has now: the chooser's copy of the names may be older.
    const QString& name = slot.CurveNames[static_cast<std::size_t>(c - 1)];
    QString text;
    if (request.mode == kGraphModeMean)
        text = meanText(name, MeanOfRange(slot, c, request.left, request.right));
    else if (request.mode == kGraphModeSpread)
        text = spreadText(name, SpreadOfRange(slot, c, request.left, request.right));
    else
        return;
    ddc::showMessage(text, ddc::MsgIcon::Information);
}

} // namespace qvxview
