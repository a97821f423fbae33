/*
 * Computes the response of an identified model and writes it into the current slot. SimulateModel
 * gathers parameters and levels into one setup, simulateModelSamples checks it and picks one of
 * four recursions, and the finished samples are copied to the slot and drawn. The recursions work
 * on deviations from rest; Input supplies them and Output adds the resting level back and rounds.
 * Each sample is written before its own sub-steps run, so a change at the input shows one sample
 * later at the earliest.
 */
#include "qvxview/analysis/modelsimulation.h"

#include "qvxview/curves/checked.h"

#include <cmath>

namespace qvxview {

namespace {

constexpr int kSubSteps = 10;
// Has to stay the reciprocal of kSubSteps; the factor 10 on T1 and the divisions of z by 10 below
// depend on the same ratio.
constexpr long double kSubStep = 0.1L; // sample intervals per sub-step
constexpr int kMaxOrder = 10;

// The input deviation of sample k.
class Input {
public:
    explicit Input(const SimulationSetup& s) : s_(s) {}
    std::int32_t at(int k) const
    {
        if (s_.input)
            return checked::sub((*s_.input)[static_cast<std::size_t>(checked::index(k, 1, kMaxSamples) - 1)],
                                s_.inputLevelBefore);
        return k < s_.leftDyn ? 0 : s_.inputLevelAfter;
    }

private:
    const SimulationSetup& s_;
};

class Output {
public:
    Output(CurveSamples& out, std::int32_t y0) : out_(out), y0_(y0) {}
    void write(int k, long double state) { out_[static_cast<std::size_t>(k - 1)] = checked::add(checked::round32(state), y0_); }
    void rest(int k) { out_[static_cast<std::size_t>(k - 1)] = y0_; }

private:
    CurveSamples& out_;
    std::int32_t y0_;
};

void oscillating(const SimulationSetup& s, Output& o, bool integrating)
{
    const Input u(s);
    const long double D = s.D;
    // T1 counts sample intervals but the recursion counts sub-steps, hence the factor. With T1 = 5
    // and D = 0, w is 0.02 per sub-step and one oscillation takes about 314 sub-steps, or 31.4
    // samples.
    const long double Tn = 10.0L * s.T1;
    const long double root = std::sqrt(1.0L - D * D);
    const long double w = root / Tn;
    const long double decay = std::exp(-D / Tn);
    const long double a1 = -2.0L * decay * std::cos(w);
    const long double a2 = std::exp(-2.0L * D / Tn);
    const long double b1 = s.Ks * (1.0L - decay * (std::cos(w) + D / root * std::sin(w)));
    // b1 and b2 add up to Ks (1 + a1 + a2), so with D above 0 a constant input settles at Ks times
    // its value.
    const long double b2 = s.Ks * (a2 + decay * (D / root * std::sin(w) - std::cos(w)));
    long double y = 0, y1 = 0, y2 = 0, q1 = 0, q2 = 0, z = 0;
    for (int k = 1; k <= kMaxSamples; ++k) {
        const long double v = u.at(k);
        // z sums ten values per sample interval, so a tenth of it is the integral in sample
        // intervals.
        o.write(k, integrating ? z / 10.0L : y);
        for (int i = 0; i < kSubSteps; ++i) {
            y = -a1 * y1 - a2 * y2 + b1 * q1 + b2 * q2;
            q2 = q1;
            q1 = v;
            y2 = y1;
            y1 = y;
            if (integrating)
                z += y;
        }
    }
}

void deadTime(const SimulationSetup& s, Output& o, bool integrating)
{
    const Input u(s);
    // A dead time beyond the curve leaves it at rest; round(Tt) is then never needed.
    const long long rt = s.Tt < kMaxSamples ? checked::round(s.Tt) : kMaxSamples;
    // A typed step starts at leftDyn, which adds leftDyn - 1 resting samples: with leftDyn 100 and
    // rt 5, samples 1 to 104 rest. A recorded input carries its own start and only needs the shift
    // by rt.
    long long d = s.input ? rt : rt + s.leftDyn - 1;
    d = std::clamp<long long>(d, 0, kMaxSamples);
    for (int k = 1; k <= d; ++k)
        o.rest(k);
    const long double c = std::exp(-kSubStep / s.T1);
    const long double b = s.Ks * (1.0L - c);
    long double y = 0, z = 0, v = 0;
    auto subSteps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            y = c * y + b * v;
            if (integrating)
                z += y;
        }
    };
    for (int k = static_cast<int>(d) + 1; k <= kMaxSamples; ++k) {
        o.write(k, integrating ? z / 10.0L : y);
        // The first two sub-steps still use the previous input, the remaining eight the new one.
        // For a recorded input d equals rt, so the index k - rt starts at 1.
        subSteps(2);
        v = s.input ? u.at(k - static_cast<int>(rt)) : s.inputLevelAfter;
        subSteps(kSubSteps - 2);
    }
}

void twoLags(const SimulationSetup& s, Output& o, bool integrating)
{
    const Input u(s);
    const long double c1 = std::exp(-kSubStep / s.T1);
    const long double b1 = s.Ks * (1.0L - c1);
    const long double c2 = std::exp(-kSubStep / s.T2);
    const long double b2 = 1.0L - c2;
    long double x1 = 0, x2 = 0, z = 0;
    for (int k = 1; k <= kMaxSamples; ++k) {
        const long double v = u.at(k);
        o.write(k, integrating ? z / 10.0L : x2);
        for (int i = 0; i < kSubSteps; ++i) {
            // x2 comes first so that it sees x1 from the sub-step before. Ks sits in the first lag
            // alone; applied in both it would be squared.
            x2 = c2 * x2 + b2 * x1;
            x1 = c1 * x1 + b1 * v;
            if (integrating)
                z += x2;
        }
    }
}

void chain(const SimulationSetup& s, Output& o)
{
    const Input u(s);
    const long double c = std::exp(-kSubStep / s.T1);
    const long double b = 1.0L - c;
    long double x[kMaxOrder + 1] = {};
    const int n = s.n;
    for (int k = 1; k <= kMaxSamples; ++k) {
        o.write(k, x[n]);
        const long double v = s.Ks * static_cast<long double>(u.at(k));
        for (int j = 0; j < kSubSteps; ++j) {
            // Runs from the last stage down so that each stage reads its predecessor before that
            // is updated. With n = 3 an input reaches x[3] in the third sub-step; counting upwards
            // it would pass through in one.
            for (int i = n; i >= 2; --i)
                x[i] = c * x[i] + b * x[i - 1];
            x[1] = c * x[1] + b * v;
        }
    }
}

} // namespace

bool simulationParametersValid(const SimulationSetup& s)
{
    // The negated comparison also refuses a NaN; T1 is a divisor in each recursion.
    if (!(s.T1 > 0))
        return false;
    switch (s.type) {
    case ModelType::PT2Periodic:
    case ModelType::IT2Periodic:
        return s.D >= 0 && s.D < 1;
    case ModelType::PT1Tt:
    case ModelType::IT1Tt:
        return s.Tt >= 0;
    case ModelType::PT2:
    case ModelType::IT2:
        return s.T2 > 0;
    case ModelType::PTn:
        return s.n >= 1 && s.n <= kMaxOrder;
    default:
        return false;
    }
}

bool simulateModelSamples(const SimulationSetup& s, CurveSamples& out)
{
    switch (s.type) {
    case ModelType::PT2Periodic:
    case ModelType::IT2Periodic:
    case ModelType::PT1Tt:
    case ModelType::IT1Tt:
    case ModelType::PT2:
    case ModelType::IT2:
    case ModelType::PTn:
        break;
    default:
        return false;
    }
    Output o(out, s.y0);
    // Unusable parameters of a known type, such as the zeros after clearParameters, still count as
    // a result: a flat line at the resting level. An unknown type has already returned false with
    // out untouched.
    if (!simulationParametersValid(s)) {
        out.fill(s.y0);
        return true;
    }
    switch (s.type) {
    case ModelType::PT2Periodic:
    case ModelType::IT2Periodic:
        oscillating(s, o, s.type == ModelType::IT2Periodic);
        break;
    case ModelType::PT1Tt:
    case ModelType::IT1Tt:
        deadTime(s, o, s.type == ModelType::IT1Tt);
        break;
    case ModelType::PT2:
    case ModelType::IT2:
        twoLags(s, o, s.type == ModelType::IT2);
        break;
    default:
        chain(s, o);
        break;
    }
    return true;
}

SimulationSetup simulationSetup(const ModelIdentification& id, const CurveSamples* input)
{
    SimulationSetup s;
    s.type = id.settings.Strecke;
    s.Ks = id.result.Ks;
    s.T1 = id.result.T1;
    s.T2 = id.result.T2;
    s.D = id.result.D;
    s.Tt = id.result.Tt;
    s.n = id.result.n;
    s.y0 = id.state.OutputLevelBefore;
    s.inputLevelBefore = id.state.InputLevelBefore;
    s.inputLevelAfter = id.state.InputLevelAfter;
    // Only the pointer is kept, so the samples must outlive the setup.
    s.input = input;
    s.leftDyn = id.settings.LeftDyn;
    return s;
}

void SimulateModel(ModelIdentification& id)
{
    PictureSlot& slot = id.slot();
    const IdentificationState& st = id.state;
    // The curve is computed first and then written whole: a failure leaves the slot as it was.
    CurveSamples input{};
    if (st.InputCurve != 0)
        input = id.curve(st.InputCurve);
    CurveSamples out{};
    const bool written = simulateModelSamples(simulationSetup(id, st.InputCurve != 0 ? &input : nullptr), out);
    // The target is checked before the count changes: appending to 16 curves gives 17 and a range
    // error, as does overwriting in a slot with 0 curves.
    const int column = static_cast<int>(checked::index(st.AppendModelCurve ? slot.CurveCount + 1 : slot.CurveCount, 1, kMaxCurves));
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    if (st.AppendModelCurve) {
        slot.CurveCount = static_cast<std::uint8_t>(column);
        slot.CurveNames[static_cast<std::size_t>(column - 1)] = kModelCurveName;
    }
    if (written)
        for (int k = 1; k <= kMaxSamples; ++k)
            slot.ShownData->at(k, column) = out[static_cast<std::size_t>(k - 1)];
    id.redraw();
}

} // namespace qvxview
