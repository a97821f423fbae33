// The N-point and transfer-function dialogs' checks without grids: continuation lines, lines of
// the three commands, every refusal.

#include "zeptor/editor/tableentry.h"

#include "tests/support/testutil.h"
#include "zeptor/translator/commandtable.h"

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

// Checks a refusal as a whole: no lines may come with it, and its text, kind of box and the name
// of the control to focus must all match. The last argument only labels a failure, telling apart
// the many calls within one test.
void expectRefused(const EntryResult& r, const QString& text, BoxKind box, const QString& focus, const char* what)
{
    EXPECT_EQ(r.outcome, EntryResult::Refuse) << what;
    EXPECT_TRUE(r.lines.isEmpty()) << what;
    EXPECT_EQ(r.refusal.text, text) << what;
    EXPECT_EQ(r.refusal.box, box) << what;
    EXPECT_EQ(r.refusal.focus, focus) << what;
}

} // namespace

TEST(ContinuationLines, BreakBeforeSeventyNineCharacters)
{
    EXPECT_EQ(continuationLines({"1", "2", "3"}), (QStringList{"    ;1;2;3"}));
    // No values give no line at all, not one holding just the indent.
    EXPECT_TRUE(continuationLines({}).isEmpty());

    // "    ;" + 71 characters is 76; ";1" makes 78, which fits.
    const QString v71(71, '7');
    EXPECT_EQ(continuationLines({v71, "1"}), (QStringList{"    ;" + v71 + ";1"}));
    // With 72 characters the line would reach 79: the value goes to a new line.
    const QString v72(72, '7');
    EXPECT_EQ(continuationLines({v72, "1"}), (QStringList{"    ;" + v72, "    ;1"}));

    // Fifty values of nine characters: seven a line (74 characters), eight lines.
    const QStringList fifty(50, QStringLiteral("-1.234567"));
    // Each value takes ten characters with its semicolon, so seven fill 4 + 70 = 74 and an eighth
    // would reach 84. Seven lines hold 49 values, and the fiftieth stands alone.
    const QStringList lines = continuationLines(fifty);
    ASSERT_EQ(lines.size(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lines[i], "    " + QString(";-1.234567").repeated(7)) << i;
    EXPECT_EQ(lines[7], "    ;-1.234567");
}

TEST(NPoint, LinesAndLabels)
{
    EXPECT_EQ(pvnHeadings(), (QStringList{"Punkt", "Schaltwert", "Amplitude"}));
    EXPECT_EQ(pvnRowLabel(1, 3), "  1 = ");
    // There is one amplitude more than there are switch points. With 3 points, row 4 is the extra
    // one and is labelled as lying above the last point.
    EXPECT_EQ(pvnRowLabel(4, 3), " >3 = ");

    const EntryResult r = checkPvn(3, {"1", "2", "3"}, {"0", "10", "20", "30"});
    EXPECT_EQ(r.outcome, EntryResult::Insert);
    EXPECT_EQ(r.lines, (QStringList{"PVN ;3", "    ;1;2;3", "    ;0;10;20;30"}));

    // Fifty switch points of nine characters each.
    QStringList s, a;
    for (int i = 0; i < 50; ++i)
        s << QString::number(-1.234567 + i * 0.000001, 'f', 6);
    for (int i = 0; i <= 50; ++i)
        a << QString::number(i);
    const EntryResult big = checkPvn(50, s, a);
    ASSERT_EQ(big.outcome, EntryResult::Insert);
    // One command line, eight lines of switch points and two of amplitudes. The amplitudes 0 to 27
    // take 4 + 10 x 2 + 18 x 3 = 78 characters, exactly the longest line allowed, so 28 to 50 go
    // to the second.
    ASSERT_EQ(big.lines.size(), 1 + 8 + 2);
    EXPECT_EQ(big.lines[0], "PVN ;50");
    EXPECT_EQ(big.lines[1], "    ;-1.234567;-1.234566;-1.234565;-1.234564;-1.234563;-1.234562;-1.234561");
    EXPECT_EQ(big.lines[8], "    ;-1.234518");
    for (const QString& l : big.lines)
        EXPECT_LT(l.size(), kContinuationLimit) << l.toStdString();
}

TEST(NPoint, Refusals)
{
    const QString grid = "sgrSchaltpkte";
    const QString order = "Bitte geben sie die Schaltwerte in aufsteigender Reihenfolge, d.h. vom kleinsten beginnend, an!";
    const QString invalid = "Ein Wert ist keine gültige Zahl. Bitte Korrigieren.";
    expectRefused(checkPvn(2, {"1", "1"}, {"0", "1", "2"}), order, BoxKind::ConfirmRetry, grid, "equal switch values");
    expectRefused(checkPvn(2, {"2", "1"}, {"0", "1", "2"}), order, BoxKind::ConfirmRetry, grid, "falling switch values");
    // Equal as written: seven digits cannot tell them apart.
    expectRefused(checkPvn(2, {"1", "1.00000001"}, {"0", "1", "2"}), order, BoxKind::ConfirmRetry, grid, "equal when written");
    expectRefused(checkPvn(2, {"1", "2"}, {"0", "", "2"}), invalid, BoxKind::ConfirmRetry, grid, "empty amplitude");
    // Two switch points need three amplitudes; a list that is too short is treated like an empty
    // cell.
    expectRefused(checkPvn(2, {"1", "2"}, {"0", "1"}), invalid, BoxKind::ConfirmRetry, grid, "last amplitude missing");
    expectRefused(checkPvn(2, {"1", "x"}, {"0", "1", "2"}), invalid, BoxKind::ConfirmRetry, grid, "switch value no number");
    expectRefused(checkPvn(2, {"1", "1,5"}, {"0", "1", "2"}), invalid, BoxKind::ConfirmRetry, grid, "comma");
    // Rows are read in order: the first row's empty amplitude comes before the second's order.
    expectRefused(checkPvn(2, {"1", "1"}, {"", "1", "2"}), invalid, BoxKind::ConfirmRetry, grid, "order of reading");
    // The number of points must lie between 1 and 50. An amplitude is given here, so the count
    // alone is at fault.
    expectRefused(checkPvn(0, {}, {"1"}), invalid, BoxKind::ConfirmRetry, grid, "no switch point");
    // The 51 equal switch values would also break the ascending order, yet the answer is the
    // invalid-number text: the count is checked before the rows are compared.
    expectRefused(checkPvn(51, QStringList(51, "1"), QStringList(52, "1")), invalid, BoxKind::ConfirmRetry, grid, "51 points");
    // 1E40 is a well-formed number, but the 48-bit real ends near 1.7E38. This overflow gets its
    // own text and an error box with OK instead of the retry box.
    expectRefused(checkPvn(1, {"1E40"}, {"0", "1"}), "Gleitkommaüberlauf", BoxKind::ErrorOk, grid, "beyond the 48-bit real");
}

TEST(TransferFunction, SetupAndLabels)
{
    const auto gp = gkSetup(cmd::GP);
    ASSERT_TRUE(gp);
    EXPECT_EQ(gp->kind, GkKind::Gp);
    EXPECT_EQ(gp->caption, "Eingabe G(p) [Koeffizientenform]");
    EXPECT_EQ(gp->lblG, "G(p) = ");
    EXPECT_EQ(gp->denominator, "T^n * an * p^n + ... +T * a1 * p + a0");
    EXPECT_TRUE(gp->sampleTime);
    EXPECT_EQ(gp->helpTopic(), 122);
    const auto gz = gkSetup(cmd::GZ);
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->caption, "Eingabe G(z) [Koeffizientenform]");
    EXPECT_FALSE(gz->sampleTime);
    EXPECT_EQ(gz->helpTopic(), 124);
    // A command that is no transfer function yields no setup.
    EXPECT_FALSE(gkSetup(cmd::PVN));

    // A polynomial of order n has n + 1 coefficients, so order 1 gives b0 and b1.
    EXPECT_EQ(gkNumeratorLabels(GkKind::Gp, 1), (QStringList{"b0 = ", "b1 = "}));
    EXPECT_EQ(gkDenominatorLabels(GkKind::Gp, 2), (QStringList{"a0 = ", "a1 = ", "a2 = "}));
    EXPECT_EQ(gkNumeratorLabels(GkKind::Gz, 0), (QStringList{"q0 = "}));
    // The denominator of G(z) starts at p1, because its leading coefficient is fixed at 1: order 2
    // gives two labels where G(p) has three.
    EXPECT_EQ(gkDenominatorLabels(GkKind::Gz, 2), (QStringList{"p1 = ", "p2 = "}));
}

TEST(TransferFunction, OrdersAndSampleTime)
{
    const ddc::RealFieldValue ta{0.1L, false};
    const QString orders = "Nenner-Ordnung muß Größer sein als Zähler-Ordnung. Bitte Korrigieren.";
    const QString sample = "Tastzeit ta darf nicht Null oder kleiner Null sein. Bitte Korrigieren.";
    // For G(p) the denominator order must be strictly greater, so equal orders are refused too.
    auto refusal = checkGkOrders(GkKind::Gp, 1, 1, ta);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, orders);
    EXPECT_EQ(refusal->box, BoxKind::ConfirmRetry);
    EXPECT_EQ(refusal->focus, "sedOrdZaehler");
    // The sample time of 0 is wrong as well; only the orders are reported because they are checked
    // first.
    refusal = checkGkOrders(GkKind::Gp, 2, 1, {0, false});   // orders first
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, orders);
    // Zero, a negative time and a value with its second member set all lead to the same refusal,
    // with the focus on the sample time field.
    for (const ddc::RealFieldValue bad : {ddc::RealFieldValue{0, false}, ddc::RealFieldValue{-0.1L, false}, ddc::RealFieldValue{0, true}}) {
        refusal = checkGkOrders(GkKind::Gp, 0, 1, bad);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, sample);
        EXPECT_EQ(refusal->focus, "edrTastzeit");
    }
    // The time is positive but too large for the 48-bit real, so the overflow box appears, not the
    // sample time text.
    refusal = checkGkOrders(GkKind::Gp, 0, 1, {1e39L, false});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->box, BoxKind::ErrorOk);
    EXPECT_FALSE(checkGkOrders(GkKind::Gp, 0, 1, ta));
    EXPECT_FALSE(checkGkOrders(GkKind::Gz, 2, 2, {0, true}));   // G(z) checks neither
}

TEST(TransferFunction, CoefficientLinesAndRefusals)
{
    EntryResult r = checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"2"}, {"1", "5"});
    EXPECT_EQ(r.outcome, EntryResult::Insert);
    // The order of the lines is fixed: both orders with the numerator's first, the sample time,
    // the numerator from b0 up, then the denominator from a0 up.
    EXPECT_EQ(r.lines, (QStringList{"GP  ;0;1", "    ;0.1", "    ;2", "    ;1;5"}));

    r = checkGkCoefficients(GkKind::Gp, 1, 2, 0.025L, {"1E-7", "-3"}, {"1", "2.5", "0.5"});
    // Numbers are written anew, not copied from the cells: 1E-7 comes out with a four-digit
    // exponent, while 0.025 keeps its plain form.
    EXPECT_EQ(r.lines, (QStringList{"GP  ;1;2", "    ;0.025", "    ;1E-0007;-3", "    ;1;2.5;0.5"}));

    // G(z) writes p1..pn but not the leading 1 of the denominator, and has no zero checks.
    r = checkGkCoefficients(GkKind::Gz, 2, 2, 0.1L, {"1", "0", "3"}, {"0", "0.25"});
    EXPECT_EQ(r.outcome, EntryResult::Insert);
    // The sample time of 0.1 passed in does not appear, as G(z) has no line for it.
    EXPECT_EQ(r.lines, (QStringList{"GZ  ;2;2", "    ;1;0;3", "    ;0;0.25"}));

    const QString num = "sgrZahlerKoeff", den = "sgrNennerkoeff";
    // This refusal puts the focus on the numerator grid even when the bad cell is in the
    // denominator; the refusals for zero coefficients name the grid that holds the zero.
    const QString invalid = "Einer der eingegebenen Werte ist ungültig!";
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"0"}, {"1", "5"}), "lt. Definition kann b0 nicht Null sein!",
                  BoxKind::ErrorAbort, num, "b0 zero");
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"2"}, {"0", "5"}), "lt. Definition kann a0 bzw. a1 nicht Null sein!",
                  BoxKind::ErrorAbort, den, "a0 zero");
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 2, 0.1L, {"2"}, {"1", "0", "5"}),
                  "lt. Definition kann a0 bzw. a1 nicht Null sein!", BoxKind::ErrorAbort, den, "a1 zero");
    // Besides a0 and a1 the highest coefficient must not be zero, or the order would be lower than
    // stated. Its text carries the index, here a3 for order 3.
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 3, 0.1L, {"2"}, {"1", "2", "3", "0"}), "lt. Definition kann a3 nicht Null sein!",
                  BoxKind::ErrorAbort, den, "highest coefficient zero");
    expectRefused(checkGkCoefficients(GkKind::Gp, 1, 2, 0.1L, {"2", ""}, {"1", "2", "3"}), invalid, BoxKind::ErrorAbort, num,
                  "empty numerator cell");
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"2"}, {"1", "abc"}), invalid, BoxKind::ErrorAbort, num,
                  "denominator cell no number");
    // Orders 1 and 1 need q0, q1 and p1, but only q0 is given. A cell missing from a list counts
    // as invalid, not as zero.
    expectRefused(checkGkCoefficients(GkKind::Gz, 1, 1, 0.1L, {"1"}, {}), invalid, BoxKind::ErrorAbort, num, "missing G(z) cell");
    // The numerator is read and checked before the denominator.
    expectRefused(checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"0"}, {"x", "5"}), "lt. Definition kann b0 nicht Null sein!",
                  BoxKind::ErrorAbort, num, "b0 before the denominator");
}
