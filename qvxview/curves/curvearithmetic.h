#pragma once
// The curve window's arithmetic on one curve of a slot's shown samples (value x 1000 in signed 32
// bits, samples and curves counted from 1). Every operation uses the checked arithmetic of
// checked.h: a result beyond 32 bits ends it with the overflow or range message, and samples
// already written stay written. Only ShownData changes; ReadData keeps the samples as read, so
// "&Reset" brings a curve back.
//
// Precision, as the results are defined:
//   differentiation and correlation   80-bit extended steps, truncated toward zero
//   mean and spread                   32-bit floats after every step (x/1000, every sum, the
//                                     mean, every deviation)
//   first-order filter                its factor held as a 48-bit real, rounding halves to even

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/modemachine.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

/// x[i] := x[i - 1] + x[i] for i = 2..1200: the running sum of the stored values (no sample time).
void IntegrateCurve(PictureSlot& slot, int curve);

/// d[i] := x[i + 1]/1000 - x[i]/1000 for i = 2..1199 (0 where x[i + 1] is 0; a first flat step
/// after a change keeps the slope before it), then x[i] := trunc(d[i] x 1000); x[1] stays, x[1200]
/// becomes 0.
void DifferentiateCurve(PictureSlot& slot, int curve);

/// The mean of samples left..right of a curve: a 32-bit float sum of the values x/1000 (each a
/// 32-bit float), divided by the number of samples. One sample gives its value.
float MeanOfRange(const PictureSlot& slot, int curve, int left, int right);
/// The spread (variance with divisor n, no root): the squares of the deviations from the mean by
/// RaiseToPower, summed as a 32-bit float. One sample gives 0.
float SpreadOfRange(const PictureSlot& slot, int curve, int left, int right);

/// "Mittelwert von <name> = <mean>" and "Streuung von <name> = <spread>", 8 significant digits.
QString meanText(const QString& curveName, float mean);
QString spreadText(const QString& curveName, float spread);

/// The range of a correlation over fewer than two samples.
inline const QString kCorrelationRangeTooShortText =
    QStringLiteral("Der Bereich ist zu kurz für eine Korrelation: Es werden mindestens 2 Abtastwerte benötigt.");

/// The correlation of curves a and b over left..right into curve t (all 1..16). A range longer
/// than 600 samples is cut to 600 (right = left + 599). With D = right - left, t is cleared and
/// then holds at sample D the mean of a[n]·b[n] over the range, at D - k (k = 1..D - 1) the mean of
/// a[n + k]·b[n] and at D + k the mean of b[n + k]·a[n], each over the D - k products with n from
/// left; every product/1000 x 1/count is truncated on its own before it is added. Products are
/// formed in 64 bits; a and b are read as they were before t was cleared (t may be one of them).
/// A range with right - left < 1 is refused (CommandError, nothing changes).
void CorrelateRange(PictureSlot& slot, int a, int b, int t, int left, int right);

/// Moving average of n samples, in place in increasing order: x[r] := trunc(mean of x[r..r+n-1])
/// for r = 1..1201 - n; the last n - 1 samples stay.
void MovingAverage(PictureSlot& slot, int curve, int n);
/// First-order filter with time constant n: y := x[1]; for r = 1..1200: y += round(α (x[r] - y)),
/// x[r] := y, with α = 1/r while r <= n and 1/n after (α held as a 48-bit real). n = 0 changes
/// nothing.
void FirstOrderFilter(PictureSlot& slot, int curve, int n);

/// x[i] += trunc(k x 1000), i = 1..1200.
void AddConstant(PictureSlot& slot, int curve, long double k);
/// x[i] := trunc(x[i] x k), i = 1..1200.
void MultiplyByConstant(PictureSlot& slot, int curve, long double k);

/// The first sample holding the largest (or smallest) value of samples 1..1200.
int ExtremeSample(const PictureSlot& slot, int curve, bool maximum);
/// The cursor column of sample p in the slot's view: (p - FirstSample + StepWidth) div StepWidth + 40.
int cursorColumnOfSample(const PictureSlot& slot, int p);

/// "Modell": a last curve named "KOGR" (the model output of an earlier identification) whose
/// display-list entry does not read "KOGR" is dropped (CurveCount - 1). True when it was.
bool dropModelOutputCurve(PictureSlot& slot);
inline const QString kModelOutputCurveName = QStringLiteral("KOGR");
inline const QString kModelNeedsFreeCurveText =
    QStringLiteral("Ausführung nicht möglich. Es muß mindestens eine Kurve gelöscht werden !");

/// The range computations of the curve window (mw, streu, korrel): the main window's RangePort
/// unless replaced. Mean and spread work on the slot's CurrentCurve and show their result in an
/// information box named by the curve's present name; the correlation works on the curves the
/// correlation dialog chose (GraphModeState).
class CurveRangeCommands : public RangePort {
public:
    CurveRangeCommands(CurveStore& store, GraphModeState& state) : store_(store), state_(state) {}
    void computeRange(const RangeRequest& request) override;

private:
    void compute(const RangeRequest& request);

    CurveStore& store_;
    GraphModeState& state_;
};

} // namespace qvxview
