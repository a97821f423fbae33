#pragma once
// The model identification of the evaluation program: from a recorded step response of the
// current picture slot it estimates the parameters of one of seven plant models and writes the
// simulated model output as the slot's last curve "KOGR".
//
// Units throughout: samples and levels in stored units (value x 1000), times (time constants,
// dead time, half periods) in sample intervals of the slot. Only the transfer-function dialog
// shows times in seconds (x SimulationStep).
//
// ModelIdentification holds what one run works on (the store, the model settings of the main
// window, the windows behind IdentificationView) and the unit's results (ModelResult,
// IdentificationState). IdentifyModel dispatches to the estimators of ModelEstimators:
//
//   Strecke   classic (schrittweise off)      stepwise (schrittweise on)
//   1         EstimatePeriodicPT2             SearchPT2Periodic, proportional
//   2, 3, 4   EstimateAperiodic(type)         SearchPT1Tt / SearchPT2Aperiodic proportional, SearchPTn
//   10..12    the integrating searches, whatever schrittweise holds
//   other     nothing
//
// The stepwise searches (stepwisesearch.h) report their progress on the wizard's gauge through
// the view and free the wizard window when they end.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

/// Values of ModelSettings::Strecke.
namespace ModelType {
enum : std::uint8_t {
    PT2Periodic = 1, // Ks / (1 + 2 D T p + T^2 p^2)
    PT1Tt = 2,       // Ks e^(-p Tt) / (1 + p T)
    PT2 = 3,         // Ks / ((1 + p T1)(1 + p T2))
    PTn = 4,         // Ks / (1 + p T)^n
    IT2Periodic = 10,
    IT1Tt = 11,
    IT2 = 12,
};
}
/// True for the types 10, 11, 12, which add an integrator behind the model.
inline bool isIntegratingType(int type)
{
    return type >= ModelType::IT2Periodic && type <= ModelType::IT2;
}

/// The parameters of the identified model. Cleared at the start of every run.
struct ModelResult {
    double Ks = 0; // held as 48-bit real; the gain in stored units per stored unit (per sample for 10..12)
    double T1 = 0; // held as 48-bit real; T (types 1, 2, 4, 10, 11) or T1 (3, 12)
    double T2 = 0; // held as 48-bit real
    double D = 0;  // held as 48-bit real
    double Tt = 0; // held as 48-bit real
    std::uint8_t n = 0;
    /// The hint of the last classic periodic estimation; cleared when the model dialog opens.
    QString Hints;

    /// Ks, T1, T2, D, Tt := 0.0 and n := 0 (Hints stay).
    void clearParameters();
};

constexpr int kStepTextCapacity = 8;

struct IdentificationState {
    std::uint8_t InputCurve = 0;  // 1..16; 0: the input is a step of the height typed in StepText
    std::uint8_t OutputCurve = 0; // 1..16
    QString StepText;             // capacity 8
    std::int32_t InputLevelBefore = 0;
    std::int32_t InputLevelAfter = 0;
    std::int32_t OutputLevelBefore = 0;
    std::int32_t OutputLevelAfter = 0;
    bool IdentifyOk = false;
    bool IdentifyFailed = false;
    /// SimulateModel appends a new curve "KOGR" (set when the model dialog opens; the correction
    /// of the transfer-function dialog clears it to overwrite the last curve).
    bool AppendModelCurve = false;
    /// Seconds per sample interval of the model (Tastzeit as confirmed in the model dialog).
    long double SimulationStep = 1.0L;
};

/// The wizard's progress gauge as a stepwise search drives it.
class SearchProgress {
public:
    virtual ~SearchProgress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setProgress(int progress) = 0;
};

/// What a run needs of the windows.
class IdentificationView {
public:
    virtual ~IdentificationView() = default;
    /// Redraws the current slot's curve window (DrawSlotCurves with the variant).
    virtual void drawSlotCurves(int variant) = 0;
    /// The hourglass while a run computes; false: the default cursor.
    virtual void setBusyCursor(bool busy) = 0;
    /// The transfer-function dialog, modal; returns when it is closed.
    virtual void showTransferFunction() = 0;
    /// The six range markers of the current slot's curve window go.
    virtual void hideRangeMarkers() = 0;
    /// The gauge of the stepwise identification's wizard window; null without one.
    virtual SearchProgress* searchProgress() { return nullptr; }
    /// The wizard window of the stepwise identification goes (nothing without one).
    virtual void releaseWizard() {}
};

class ModelIdentification;

/// The estimators IdentifyModel dispatches to: the classic estimations and the stepwise searches
/// of this folder.
class ModelEstimators {
public:
    virtual ~ModelEstimators() = default;
    virtual void EstimatePeriodicPT2(ModelIdentification& id);
    virtual void EstimateAperiodic(ModelIdentification& id, int type);
    virtual void SearchPT2Periodic(ModelIdentification& id, bool integrating);
    virtual void SearchPT1Tt(ModelIdentification& id, bool integrating);
    virtual void SearchPT2Aperiodic(ModelIdentification& id, bool integrating);
    virtual void SearchPTn(ModelIdentification& id);
};

/// One curve of a slot, samples 1..1200 at index 0..1199.
using CurveSamples = std::array<std::int32_t, kMaxSamples>;

class ModelIdentification {
public:
    ModelIdentification(CurveStore& store, ModelSettings& settings, IdentificationView& view);

    CurveStore& store;
    ModelSettings& settings;
    IdentificationView& view;
    ModelResult result;
    IdentificationState state;
    /// Not owned; the built-in estimators unless replaced.
    ModelEstimators* estimators;

    PictureSlot& slot() { return store.current(); }
    const PictureSlot& slot() const { return store.current(); }
    /// Samples 1..1200 of a curve (1..16) of the current slot's ShownData; a range error for any
    /// other curve number.
    CurveSamples curve(int curve) const;
    /// Redraws the current slot in the view its window shows (the full width unless the readout
    /// stretch is on).
    void redraw();
    /// The hourglass off before a rejection's message.
    void defaultCursor() { view.setBusyCursor(false); }
};

/// The built-in estimators.
ModelEstimators& defaultEstimators();

/// One identification run on the current slot: results cleared, the estimator of the model type
/// run, the transfer-function dialog shown after a model, the slot redrawn after a failed classic
/// aperiodic estimate. The hourglass shows while it runs.
void IdentifyModel(ModelIdentification& id);

/// The typed step height: StepText read as a number with the point, x 1000 and rounded (halves
/// to even); 1 when the text is no number.
std::int32_t typedStepHeight(const QString& stepText);

/// v as a 48-bit real holds it (a range error beyond its range).
double real48(long double v);

} // namespace qvxview
