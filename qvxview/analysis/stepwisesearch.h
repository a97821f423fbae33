#pragma once
// The stepwise approximation: brute-force parameter searches over the dynamic range the user
// marked (LeftDyn..RightDyn). Every candidate model is simulated and compared with the measured
// output; the smallest sum of squared deviations wins. Each search runs a coarse pass in whole
// sample intervals (ten sub-steps per sample) and a fine pass in tenths of a sample interval (one
// hundred sub-steps per sample) over 41 values around the coarse winner.
//
//   SearchPT1Tt          types 2, 11   T 1..span x dead time 0..limit, the response reused per T
//   SearchPT2Aperiodic   types 3, 12   T1 1..span x T2 T1..span, the first stage stored per T1
//   SearchPT2Periodic    types 1, 10   T 1..span x damping 0, 0.01, ..., 0.99
//   SearchPTn            type 4        T 1..span, the orders 2..10 in one simulation of the chain
//
// The best value is held as a 48-bit real and starts at 1.0E38 in each pass; a candidate replaces
// it only with a strictly smaller error, so of equal candidates the first in search order stays.
// A running error that is no longer below the best abandons its candidate early. Results are in
// sample intervals (fine values divided by 10).
//
// The gain Ks is not searched: it comes from the two rest ranges (ComputeStepLevels, or
// ComputeIntegratingStepLevels for the integrating types).

#include "qvxview/analysis/identification.h"

#include <cstdint>
#include <functional>

namespace qvxview {

/// What one search compares: the measured output, the input deviation, the levels and the range.
struct SearchData {
    /// The measured output, samples 1..1200.
    const CurveSamples* output = nullptr;
    /// The input curve, or nullptr for a typed step of inputLevelAfter.
    const CurveSamples* input = nullptr;
    std::int32_t inputLevelBefore = 0;
    std::int32_t inputLevelAfter = 0;
    std::int32_t y0 = 0; // OutputLevelBefore
    int left = 1;        // LeftDyn
    int right = 1;       // RightDyn, above left
    double Ks = 0;
    /// The dead-time limit of SearchPT1Tt ("Totzeit begrenzen auf:"); unlimited when off.
    bool limitDeadTime = false;
    int maxDeadTime = 10;
    /// The wizard's gauge; may be null.
    SearchProgress* progress = nullptr;
    /// Abandoning a candidate once its running error reaches the best value; off only in tests,
    /// which show that it never changes a winner.
    bool earlyAbandon = true;
    /// Told of every candidate whose error was compared with the best value, in search order
    /// (tests only; may be empty).
    std::function<void(int pass, int first, int second)> candidate;

    int span() const { return right - left; }
};

enum SearchPass { kCoarsePass = 0, kFinePass = 1 };

struct SearchResult {
    double T1 = 0, T2 = 0, D = 0, Tt = 0; // held as 48-bit reals
    std::uint8_t n = 0;
};

/// A fine range in tenths of a sample interval: 41 values from max(lowest, 10 P - 20).
struct FineRange {
    int first = 0;
    int last = 0;
};
/// The fine range of a coarse time constant (lowest 1) or dead time (lowest 0).
FineRange fineRange(int coarse, int lowest);
/// The fine dead times around a coarse dead time; with the limit on they end at 10 x limit at
/// most and begin at most there. The search always limits them to its coarse limit, so that no
/// fine dead time reaches beyond the dynamic range.
FineRange fineDeadTimeRange(int coarse, bool limited, int maxDeadTime);
/// The coarse dead times run 0..this: the span, or at most the limit when it is on.
int coarseDeadTimeLimit(int span, bool limited, int maxDeadTime);

/// The searches without the identification around them. Each needs right > left.
SearchResult searchPT1Tt(const SearchData& d, bool integrating);
SearchResult searchPT2Aperiodic(const SearchData& d, bool integrating);
SearchResult searchPT2Periodic(const SearchData& d, bool integrating);
SearchResult searchPTn(const SearchData& d);

inline const QString kDynamicRangeTooShortText = QStringLiteral("Der Bereich des Ausgleichsvorganges ist zu kurz.");

/// The searches of an identification run: the levels and Ks from the picked ranges (a rejection
/// ends the run without a model), the search, the model parameters into ModelResult, the slot
/// redrawn, the model simulated and IdentifyOk set. However the search ends, the wizard goes and
/// the six range markers are hidden.
void SearchPT1Tt(ModelIdentification& id, bool integrating);
void SearchPT2Aperiodic(ModelIdentification& id, bool integrating);
void SearchPT2Periodic(ModelIdentification& id, bool integrating);
void SearchPTn(ModelIdentification& id);

} // namespace qvxview
