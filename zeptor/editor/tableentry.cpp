/*
 * Checks the cells of the table dialogs and builds the source lines for them. For the transfer
 * elements gkSetup and the label functions describe the dialog, checkGkOrders passes the orders
 * and the sample time, and checkGkCoefficients then relies on these values and reads the grids;
 * checkPvn does the whole work for the N-point element in one call. Cells go through cellValue,
 * become text and are packed by continuationLines. The first bad value ends a check with a refusal
 * that names the control to focus.
 */
#include "zeptor/editor/tableentry.h"

#include "common/numformat.h"
#include "common/real48.h"
#include "zeptor/translator/commandtable.h"

#include <cmath>
#include <vector>

namespace zeptor {

namespace {

const QString kIndent = QStringLiteral("    ");

EntryResult refuse(const QString& text, BoxKind box, const QString& focus)
{
    EntryResult r;
    r.outcome = EntryResult::Refuse;
    r.refusal = Refusal{text, box, focus};
    return r;
}

/// A grid cell as a number; a cell that is missing, empty or no number gives nothing.
std::optional<long double> cellValue(const QStringList& cells, int i)
{
    long double v = 0;
    // Infinity and NaN are turned down here, so the comparisons in the checks below deal with
    // finite numbers.
    if (i < 0 || i >= cells.size() || !ddc::parseReal(cells[i], v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// An empty list gives no line at all, not even an indent.
QStringList continuationLines(const QStringList& values)
{
    QStringList lines;
    QString line = kIndent;
    bool any = false;
    for (const QString& v : values) {
        const QString piece = QLatin1Char(';') + v;
        // With values of 9 characters a piece has 10: seven of them make 4 + 70 = 74, the eighth
        // would make 84 and starts a new line. `any` keeps a long first value from leaving a line
        // of mere blanks; a value is never split, so one of 74 or more characters makes a line
        // that reaches the limit.
        if (any && line.size() + piece.size() >= kContinuationLimit) {
            lines << line;
            line = kIndent;
        }
        line += piece;
        any = true;
    }
    if (any)
        lines << line;
    return lines;
}

// --- N-point element ---------------------------------------------------------------------------

QStringList pvnHeadings()
{
    return {QStringLiteral("Punkt"), QStringLiteral("Schaltwert"), QStringLiteral("Amplitude")};
}

// n switch points have n + 1 amplitudes; the extra row stands for the range above the last point
// and is labelled with n itself, not with n + 1.
QString pvnRowLabel(int row, int n)
{
    if (row > n)
        return QStringLiteral(" >") + QString::number(n) + QStringLiteral(" = ");
    return QStringLiteral("  ") + QString::number(row) + QStringLiteral(" = ");
}

EntryResult checkPvn(int n, const QStringList& switchCells, const QStringList& amplitudeCells)
{
    const QString grid = QStringLiteral("sgrSchaltpkte");
    const Refusal invalid{QStringLiteral("Ein Wert ist keine gültige Zahl. Bitte Korrigieren."), BoxKind::ConfirmRetry, grid};
    if (n < 1 || n > kMaxSwitchPoints) {
        EntryResult r;
        r.refusal = invalid;
        return r;
    }
    try {
        // The values as the line will show them: the switch values must rise in that form, or
        // two points that differ only beyond the seventh digit would be written equal.
        QStringList S, A;
        long double last = 0;
        // Appends the cell's text to `into` and, when `value` is given, parses that text back, so
        // the caller compares the rounded number and not the one typed. False means the cell holds
        // no usable number.
        auto read = [&](const QStringList& cells, int i, QStringList& into, long double* value) {
            const std::optional<long double> v = cellValue(cells, i);
            if (!v)
                return false;
            const QString text = numberText(*v);
            into << text;
            if (value)
                ddc::parseReal(text, *value);
            return true;
        };
        for (int i = 1; i <= n; ++i) {
            long double v = 0;
            if (!read(switchCells, i - 1, S, &v))
                return refuse(invalid.text, invalid.box, grid);
            // Written this way the test refuses equal values as well as falling ones. The first
            // point has no predecessor and may be negative, so `last` is not consulted for it.
            if (i > 1 && !(v > last))
                return refuse(QStringLiteral("Bitte geben sie die Schaltwerte in aufsteigender Reihenfolge, d.h. vom kleinsten beginnend, an!"),
                              BoxKind::ConfirmRetry, grid);
            last = v;
            if (!read(amplitudeCells, i - 1, A, nullptr))
                return refuse(invalid.text, invalid.box, grid);
        }
        // The amplitude above the last switch point: index n, one past the rows the loop has read.
        if (!read(amplitudeCells, n, A, nullptr))
            return refuse(invalid.text, invalid.box, grid);
        EntryResult r;
        r.outcome = EntryResult::Insert;
        r.lines << storedCommand(cmd::PVN) + QLatin1Char(';') + QString::number(n);
        // Each group starts on a line of its own. For n = 2 that is the command with ";2", then
        // two switch values, then three amplitudes.
        r.lines << continuationLines(S) << continuationLines(A);
        return r;
    } catch (const ddc::Real48Error& e) {
        // A number the 48-bit real cannot take surfaces as an exception while its text is made;
        // its own message is shown in place of the general one.
        return refuse(QString::fromUtf8(e.what()), BoxKind::ErrorOk, grid);
    }
}

// --- Transfer elements ---------------------------------------------------------------------------

std::optional<GkSetup> gkSetup(int command)
{
    GkSetup s;
    s.command = command;
    if (command == cmd::GP) {
        s.kind = GkKind::Gp;
        s.caption = QStringLiteral("Eingabe G(p) [Koeffizientenform]");
        s.lblG = QStringLiteral("G(p) = ");
        s.numerator = QStringLiteral("bm * p^m + ... + b1 * p + b0");
        s.denominator = QStringLiteral("T^n * an * p^n + ... +T * a1 * p + a0");
        return s;
    }
    if (command == cmd::GZ) {
        s.kind = GkKind::Gz;
        s.caption = QStringLiteral("Eingabe G(z) [Koeffizientenform]");
        s.lblG = QStringLiteral("G(z) = ");
        s.numerator = QStringLiteral("q0 + q1*z^(-1) + ... +q(m-1)*z^-(m-1) + qm^(-n)");
        s.denominator = QStringLiteral("1 + p*z^(-1) + ... + p(n-1)*z^-(n-1) + pn*z^(-n)");
        // Without the field there is no sample time to check or write: checkGkOrders passes G(z)
        // at once and checkGkCoefficients leaves out its line.
        s.sampleTime = false;
        return s;
    }
    return std::nullopt;
}

std::optional<Refusal> checkGkOrders(GkKind kind, int m, int n, const ddc::RealFieldValue& ta)
{
    // The rules below belong to G(p) alone; orders of G(z) pass in any combination.
    if (kind != GkKind::Gp)
        return std::nullopt;
    // Equal orders are refused too: m = 2 needs at least n = 3.
    if (m >= n)
        return Refusal{QStringLiteral("Nenner-Ordnung muß Größer sein als Zähler-Ordnung. Bitte Korrigieren."), BoxKind::ConfirmRetry,
                       QStringLiteral("sedOrdZaehler")};
    // The negated comparison also catches a value that is not a number.
    if (ta.convError || !(ta.value > 0))
        return Refusal{QStringLiteral("Tastzeit ta darf nicht Null oder kleiner Null sein. Bitte Korrigieren."), BoxKind::ConfirmRetry,
                       QStringLiteral("edrTastzeit")};
    try {
        // Called for its exception alone, the result is dropped. A value too large is thus
        // reported while the orders are entered and not after all coefficients have been typed.
        ddc::roundToReal48(ta.value);   // the sample time is kept as a 48-bit real
    } catch (const ddc::Real48Error& e) {
        return Refusal{QString::fromUtf8(e.what()), BoxKind::ErrorOk, QStringLiteral("edrTastzeit")};
    }
    return std::nullopt;
}

QStringList gkNumeratorLabels(GkKind kind, int m)
{
    QStringList l;
    const QString letter = kind == GkKind::Gp ? QStringLiteral("b") : QStringLiteral("q");
    for (int i = 0; i <= m; ++i)
        l << letter + QString::number(i) + QStringLiteral(" = ");
    return l;
}

QStringList gkDenominatorLabels(GkKind kind, int n)
{
    QStringList l;
    const bool p = kind == GkKind::Gp;
    // The denominator of G(z) begins with a fixed 1, so its first free coefficient is p1; G(p)
    // starts at a0. For n = 2 this gives a0, a1, a2 or p1, p2.
    for (int i = p ? 0 : 1; i <= n; ++i)
        l << (p ? QStringLiteral("a") : QStringLiteral("p")) + QString::number(i) + QStringLiteral(" = ");
    return l;
}

// `m`, `n` and `ta` are expected as checkGkOrders accepted them and are not compared again. The
// lines are built after all cells have passed, so a refusal carries no partial result.
EntryResult checkGkCoefficients(GkKind kind, int m, int n, long double ta, const QStringList& numeratorCells,
                                const QStringList& denominatorCells)
{
    const QString numGrid = QStringLiteral("sgrZahlerKoeff");
    const QString denGrid = QStringLiteral("sgrNennerkoeff");
    const QString invalid = QStringLiteral("Einer der eingegebenen Werte ist ungültig!");
    const bool gp = kind == GkKind::Gp;

    QStringList Z;
    for (int i = 0; i <= m; ++i) {
        const std::optional<long double> v = cellValue(numeratorCells, i);
        if (!v)
            return refuse(invalid, BoxKind::ErrorAbort, numGrid);
        // Tested on the parsed number, so "0", "0.0" and "-0" are all refused.
        if (gp && i == 0 && *v == 0)
            return refuse(QStringLiteral("lt. Definition kann b0 nicht Null sein!"), BoxKind::ErrorAbort, numGrid);
        Z << extendedNumberText(*v);
    }
    QStringList N;
    // Has to match gkDenominatorLabels: for n = 3, G(p) reads four cells a0..a3 and G(z) three,
    // where cell 0 holds p1.
    const int rows = gp ? n + 1 : n;
    std::vector<long double> values;
    for (int r = 0; r < rows; ++r) {
        const std::optional<long double> v = cellValue(denominatorCells, r);
        if (!v)
            return refuse(invalid, BoxKind::ErrorAbort, numGrid);
        values.push_back(*v);
        N << extendedNumberText(*v);
    }
    if (gp) {
        // There are n + 1 values here, so index 0 exists; index 1 needs n >= 1. Coefficients
        // between a1 and the highest may be zero.
        if (values[0] == 0 || (n >= 1 && values[1] == 0))
            return refuse(QStringLiteral("lt. Definition kann a0 bzw. a1 nicht Null sein!"), BoxKind::ErrorAbort, denGrid);
        // The element divides by its highest coefficient.
        if (values[static_cast<std::size_t>(n)] == 0)
            return refuse(QStringLiteral("lt. Definition kann a") + QString::number(n) + QStringLiteral(" nicht Null sein!"),
                          BoxKind::ErrorAbort, denGrid);
    }
    EntryResult r;
    r.outcome = EntryResult::Insert;
    // G(p) with m = 1 and n = 2 gives the command with ";1;2", a line with the sample time, one
    // with b0 and b1 and one with a0, a1 and a2. G(z) goes from the command directly to the
    // coefficients.
    r.lines << storedCommand(gp ? cmd::GP : cmd::GZ) + QLatin1Char(';') + QString::number(m) + QLatin1Char(';') + QString::number(n);
    try {
        if (gp)
            r.lines << kIndent + QLatin1Char(';') + numberText(ta);
    } catch (const ddc::Real48Error& e) {
        return refuse(QString::fromUtf8(e.what()), BoxKind::ErrorOk, QStringLiteral("edrTastzeit"));
    }
    r.lines << continuationLines(Z) << continuationLines(N);
    return r;
}

} // namespace zeptor
