#pragma once
// The logic of the two table dialogs without their grids: the N-point element "PVN " and the
// transfer elements "GP  " (Laplace domain) and "GZ  " (z domain). Each check turns the grid's
// cell texts into the command line and its continuation lines, or into a refusal.
//
// Continuation lines begin with four blanks and take ";" + value after value; a line is ended
// before it would reach 79 characters, so every line stays within the translator's 80 columns.

#include "zeptor/editor/commandentry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zeptor {

constexpr int kContinuationLimit = 79;   // a line never reaches this length
/// Values as continuation lines.
QStringList continuationLines(const QStringList& values);

// --- N-point element ---------------------------------------------------------------------------

constexpr int kMaxSwitchPoints = 50;     // the working tables hold 50 switch points
constexpr int kHelpPvn = 123;

/// The grid's texts: heading row, then rows 1..n ("  1 = "), then the last row (" >3 = ").
QStringList pvnHeadings();               // "Punkt", "Schaltwert", "Amplitude"
QString pvnRowLabel(int row, int n);     // row 1..n+1

/// OK of the N-point dialog for n switch points (1..50): `switchCells` holds rows 1..n of the
/// switch-value column, `amplitudeCells` rows 1..n+1 of the amplitude column (missing cells count
/// as empty). The switch values must rise as they are written.
EntryResult checkPvn(int n, const QStringList& switchCells, const QStringList& amplitudeCells);

// --- Transfer elements ---------------------------------------------------------------------------

enum class GkKind { Gp = 1, Gz = 2 };    // `InFlag`
constexpr int kMaxGkOrder = 20;

struct GkSetup {
    GkKind kind = GkKind::Gp;
    int command = 0;            // 22 or 24
    QString caption;
    QString lblG;               // "G(p) = "
    QString numerator;          // the formula above the fraction line
    QString denominator;
    int mMin = 0, mMax = kMaxGkOrder;
    int nMin = 1, nMax = kMaxGkOrder;
    bool sampleTime = true;     // G(z) hides the sample-time field
    QString sampleTimeText = QStringLiteral("0");
    int helpTopic() const { return 100 + command; }
};
/// `InGk1`: the setup for command 22 or 24; nothing for other numbers.
std::optional<GkSetup> gkSetup(int command);

/// "Koeffizienten eingeben": nothing when the orders and the sample time may be taken.
std::optional<Refusal> checkGkOrders(GkKind kind, int m, int n, const ddc::RealFieldValue& ta);
/// The grid's row labels ("b0 = " ... for the numerator, "a0 = " or "p1 = " ... below).
QStringList gkNumeratorLabels(GkKind kind, int m);
QStringList gkDenominatorLabels(GkKind kind, int n);

/// OK: the coefficients from the grids' value cells (numerator rows 0..m; denominator rows 0..n
/// for G(p), 1..n for G(z)); the sample time as taken by checkGkOrders.
EntryResult checkGkCoefficients(GkKind kind, int m, int n, long double ta, const QStringList& numeratorCells,
                                const QStringList& denominatorCells);

} // namespace zeptor
