/*
 * Takes one identification from start to finish: IdentifyModel clears the previous outcome, hands
 * the run to one estimator and then reads two flags in the state to choose between the
 * transfer-function dialog and discarding the parameters. The estimators return nothing; samples,
 * levels and parameters travel through the one ModelIdentification they are given. The conversions
 * at the end bring typed or computed numbers into their stored form.
 */
#include "qvxview/analysis/identification.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/analysis/aperiodicestimation.h"
#include "qvxview/analysis/periodicestimation.h"
#include "qvxview/analysis/stepwisesearch.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphdrawing.h"

namespace qvxview {

void ModelResult::clearParameters()
{
    Ks = 0.0;
    T1 = 0.0;
    T2 = 0.0;
    D = 0.0;
    Tt = 0.0;
    n = 0;
}

void ModelEstimators::EstimatePeriodicPT2(ModelIdentification& id)
{
    // The qualification picks the free function; an unqualified call would find this member again
    // and recurse without end. The other forwarding methods rely on it too.
    qvxview::EstimatePeriodicPT2(id);
}

void ModelEstimators::EstimateAperiodic(ModelIdentification& id, int type)
{
    qvxview::EstimateAperiodic(id, type);
}

void ModelEstimators::SearchPT2Periodic(ModelIdentification& id, bool integrating)
{
    qvxview::SearchPT2Periodic(id, integrating);
}

void ModelEstimators::SearchPT1Tt(ModelIdentification& id, bool integrating)
{
    qvxview::SearchPT1Tt(id, integrating);
}

void ModelEstimators::SearchPT2Aperiodic(ModelIdentification& id, bool integrating)
{
    qvxview::SearchPT2Aperiodic(id, integrating);
}

void ModelEstimators::SearchPTn(ModelIdentification& id)
{
    qvxview::SearchPTn(id);
}

ModelEstimators& defaultEstimators()
{
    // Built on the first call and shared as the starting estimators of each ModelIdentification,
    // which works because the class has no data.
    static ModelEstimators estimators;
    return estimators;
}

ModelIdentification::ModelIdentification(CurveStore& s, ModelSettings& m, IdentificationView& v)
    : store(s), settings(m), view(v), estimators(&defaultEstimators())
{
}

CurveSamples ModelIdentification::curve(int curve) const
{
    checked::index(curve, 1, kMaxCurves);
    const PictureSlot& s = slot();
    if (!s.ShownData)
        raise(ArithmeticFault::Range);
    CurveSamples y{};
    // The slot stores sample after sample, each with its kMaxCurves values side by side, so one
    // curve is read with that stride. With 16 curves, sample 2 of curve 3 lies at 2 + 16 = 18.
    const std::int32_t* row = s.ShownData->data() + (curve - 1);
    for (int k = 0; k < kMaxSamples; ++k)
        y[static_cast<std::size_t>(k)] = row[static_cast<std::size_t>(k) * kMaxCurves];
    return y;
}

void ModelIdentification::redraw()
{
    view.drawSlotCurves(currentDrawVariant(slot()));
}

namespace {

// The hourglass for the time of a run, also when a run-time error ends it.
class BusyCursor {
public:
    explicit BusyCursor(IdentificationView& view) : view_(view) { view_.setBusyCursor(true); }
    ~BusyCursor() { view_.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    IdentificationView& view_;
};

// The slot is drawn once with one more curve, then the count goes back, whatever the drawing does.
void redrawWithNextColumn(ModelIdentification& id)
{
    PictureSlot& s = id.slot();
    // With all columns in use there is no next one, and a raised count would point past the table,
    // so the slot is drawn as it is.
    if (s.CurveCount >= kMaxCurves) {
        id.redraw();
        return;
    }
    struct Restore {
        PictureSlot& s;
        std::uint8_t count;
        ~Restore() { s.CurveCount = count; }
    } restore{s, s.CurveCount};
    s.CurveCount = static_cast<std::uint8_t>(s.CurveCount + 1);
    id.redraw();
}

} // namespace

void IdentifyModel(ModelIdentification& id)
{
    BusyCursor busy(id.view);
    IdentificationState& st = id.state;
    // Both flags are lowered before the dispatch, so a type without an estimator ends as no model
    // and an earlier success cannot open the dialog again.
    st.IdentifyOk = false;
    st.IdentifyFailed = false;
    id.result.clearParameters();

    ModelEstimators& e = *id.estimators;
    const int type = id.settings.Strecke;
    const bool stepwise = id.settings.schrittweise;
    switch (type) {
    case ModelType::PT2Periodic:
        if (stepwise)
            e.SearchPT2Periodic(id, false);
        else
            e.EstimatePeriodicPT2(id);
        break;
    case ModelType::PT1Tt:
        if (stepwise)
            e.SearchPT1Tt(id, false);
        else
            e.EstimateAperiodic(id, type);
        break;
    case ModelType::PT2:
        if (stepwise)
            e.SearchPT2Aperiodic(id, false);
        else
            e.EstimateAperiodic(id, type);
        break;
    case ModelType::PTn:
        if (stepwise)
            e.SearchPTn(id);
        else
            e.EstimateAperiodic(id, type);
        break;
    case ModelType::IT2Periodic:
        e.SearchPT2Periodic(id, true);
        break;
    case ModelType::IT1Tt:
        e.SearchPT1Tt(id, true);
        break;
    case ModelType::IT2:
        e.SearchPT2Aperiodic(id, true);
        break;
    default:
        break;
    }

    // Failure outranks success when both flags are set. A run that sets neither also loses its
    // parameters, but without the extra redraw.
    if (st.IdentifyOk && !st.IdentifyFailed) {
        id.view.showTransferFunction();
    } else {
        // No model: nothing of what a rejected or degenerate estimate computed stays behind.
        id.result.clearParameters();
    }
    if (st.IdentifyFailed)
        redrawWithNextColumn(id);
}

std::int32_t typedStepHeight(const QString& stepText)
{
    long double v = 0;
    // Unreadable text gives 1 stored unit, not 1000; a typed 2.5 gives 2500.
    if (!ddc::parseReal(stepText, v))
        return 1;
    return checked::round32(checked::mul<long double>(v, 1000.0L));
}

double real48(long double v)
{
    return ddc::roundToReal48(v);
}

} // namespace qvxview
