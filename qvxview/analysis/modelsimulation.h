#pragma once
// The simulation of an identified model with the measured (or typed) input: the model output
// becomes the slot's last curve, "KOGR" when it is appended.
//
// Time base: ten sub-steps per sample. A first-order stage with time constant T and gain g steps
// as x := c x + b v, c = exp(-0.1 / T), b = g (1 - c); the oscillating types use the step-invariant
// discretisation of their second-order stage for one sub-step. Every output sample is taken
// before that sample's sub-steps and written as round(state) + y0 (halves to even); the
// integrating types write round(z / 10) + y0, z being the sum of the stage output over all
// sub-steps so far. States are long double; the parameters are the 48-bit values of ModelResult.

#include "qvxview/analysis/identification.h"

#include <cstdint>

namespace qvxview {

inline const QString kModelCurveName = QStringLiteral("KOGR");

/// What the simulation computes with.
struct SimulationSetup {
    int type = 0;                // ModelSettings::Strecke
    double Ks = 0, T1 = 0, T2 = 0, D = 0, Tt = 0;
    int n = 0;
    std::int32_t y0 = 0;         // OutputLevelBefore
    std::int32_t inputLevelBefore = 0;
    std::int32_t inputLevelAfter = 0;
    /// The input curve's samples, or nullptr for a typed step of inputLevelAfter from leftDyn on.
    const CurveSamples* input = nullptr;
    int leftDyn = 1;
};

/// True when the parameters lie in the model's domain: every time constant the type uses above
/// 0, the damping in [0, 1), the dead time not negative, the order 1..10.
bool simulationParametersValid(const SimulationSetup& s);

/// The model output for samples 1..1200. A type outside the table writes nothing and gives
/// false; parameters outside the model's domain give y0 throughout. A sample beyond 32 bits is a
/// range error.
bool simulateModelSamples(const SimulationSetup& s, CurveSamples& out);

/// The setup of the current run: the model type, ModelResult, the levels, the input curve (or
/// the typed step) and LeftDyn.
SimulationSetup simulationSetup(const ModelIdentification& id, const CurveSamples* input);

/// Writes the model output into the current slot: a new last curve "KOGR" when AppendModelCurve
/// is set, otherwise over the slot's last curve; all 1200 rows. Then redraws the slot.
void SimulateModel(ModelIdentification& id);

} // namespace qvxview
