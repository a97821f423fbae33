// Checked arithmetic, the one catch per command, and the numeric helpers.
#include "common/real48.h"
#include "common/records.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/numerichelpers.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qvxview;

namespace {

// Runs f and returns the fault it raised, so that a check can compare the kind of error and not
// merely that something was thrown. Exceptions of other types pass through to the test framework.
template <class F>
ArithmeticFault faultOf(F f)
{
    try {
        f();
    } catch (const ArithmeticError& e) {
        return e.fault();
    }
    // ADD_FAILURE marks the test as failed but lets the function go on to its return value. A
    // missing error is therefore reported even where the caller expects Range, the value returned
    // below.
    ADD_FAILURE() << "no arithmetic error";
    return ArithmeticFault::Range;
}

} // namespace

TEST(Checked, IntegerRules)
{
    using checked::add, checked::div, checked::index, checked::mod, checked::mul, checked::narrow, checked::sub;
    EXPECT_EQ(narrow<std::int16_t>(-32768), -32768);
    EXPECT_EQ(faultOf([] { narrow<std::int16_t>(32768); }), ArithmeticFault::Range);
    EXPECT_EQ(faultOf([] { narrow<std::uint8_t>(-1); }), ArithmeticFault::Range);
    // The bounds are inclusive and the index comes back unchanged, not shifted to zero-based.
    EXPECT_EQ(index(16, 1, 16), 16);
    EXPECT_EQ(faultOf([] { index(17, 1, 16); }), ArithmeticFault::Range);
    EXPECT_EQ(faultOf([] { add<std::int32_t>(2147483647, 1); }), ArithmeticFault::IntOverflow);
    // The type argument sets the width: -32769 would fit an int, but not the 16 bits asked for.
    EXPECT_EQ(faultOf([] { sub<std::int16_t>(-32768, 1); }), ArithmeticFault::IntOverflow);
    // 65536 x 32768 = 2147483648, one more than the largest 32-bit value.
    EXPECT_EQ(faultOf([] { mul<std::int32_t>(65536, 32768); }), ArithmeticFault::IntOverflow);
    // Division truncates toward zero and the remainder takes the sign of the dividend: -7 = -3 x 2
    // - 1.
    EXPECT_EQ(div<std::int32_t>(-7, 2), -3);
    EXPECT_EQ(mod<std::int32_t>(-7, 2), -1);
    EXPECT_EQ(faultOf([] { div<std::int32_t>(1, 0); }), ArithmeticFault::IntDivByZero);
    // The quotient would be 2147483648, which has no 32-bit representation.
    EXPECT_EQ(faultOf([] { div<std::int32_t>(std::numeric_limits<std::int32_t>::min(), -1); }), ArithmeticFault::IntOverflow);
    EXPECT_EQ(faultOf([] { mod<std::int32_t>(1, 0); }), ArithmeticFault::IntDivByZero);
}

TEST(Checked, FloatingPointRules)
{
    EXPECT_EQ(checked::div(1.0, 4.0), 0.25);
    EXPECT_EQ(faultOf([] { checked::div(1.0, 0.0); }), ArithmeticFault::ZeroDivide);
    // Zero by zero is an invalid operation, while a nonzero value by zero is a zero divide.
    EXPECT_EQ(faultOf([] { checked::div(0.0L, 0.0L); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { checked::mul(1e300, 1e300); }), ArithmeticFault::Overflow);
    EXPECT_EQ(faultOf([] { checked::mul(3e38f, 10.0f); }), ArithmeticFault::Overflow); // a 32-bit step
    EXPECT_EQ(checked::mul(3e38, 10.0), 3e38 * 10.0);                                   // fine in 64 bits
    EXPECT_EQ(faultOf([] { checked::sub(-1e308, 1e308); }), ArithmeticFault::Overflow);
    EXPECT_EQ(faultOf([] { checked::ln(0.0); }), ArithmeticFault::ZeroDivide);
    EXPECT_EQ(faultOf([] { checked::ln(-1.0); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { checked::sqrt(-1.0); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { checked::exp(1e6); }), ArithmeticFault::Overflow);
    // Halves go to the even neighbour, so 2.5 goes down and 3.5 goes up.
    EXPECT_EQ(checked::round(2.5L), 2);
    EXPECT_EQ(checked::round(3.5L), 4);
    EXPECT_EQ(checked::trunc(-2.7L), -2);
    // 1e30 is beyond even a 64-bit integer and counts as an invalid operation; 3e9 is only too
    // large for the 32-bit variant and gives a range fault.
    EXPECT_EQ(faultOf([] { checked::round(1e30L); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { checked::round32(3e9L); }), ArithmeticFault::Range);
}

TEST(Checked, OneCatchPerCommandShowsTheGermanText)
{
    ddc::test::ScriptedDialogs dlg;
    int changed = 0;
    EXPECT_FALSE(runCommand([&] {
        changed = 1; // done before the error: stays done
        checked::div(1.0, 0.0);
        changed = 2;
    }));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(runCommand([&] { changed = 3; }));
    EXPECT_EQ(changed, 3);

    // Each command below fails in a different way. None of the exceptions may leave runCommand,
    // otherwise the later commands would not run and the list of texts would be short.
    runCommand([] { checked::add<std::int16_t>(32767, 1); });
    runCommand([] { checked::index(0, 1, 8); });
    runCommand([] { ddc::encodeReal48(1e300); });
    runCommand([] { ddc::pascalRound32(1e10L); });
    // Four bytes are asked of a three-byte buffer, so this is a RecordError and not an arithmetic
    // one; it gets a text of its own.
    runCommand([] {
        const ddc::Bytes b(3, 0);
        ddc::RecordReader r(b);
        r.u32();
    });
    runCommand([] { throw CommandError("Eigene Meldung.", ddc::MsgIcon::Warning); });
    // Seven texts in the order of the failures, the first from the division further up. The
    // command that succeeded added none.
    EXPECT_EQ(dlg.texts(), QStringList({"Gleitkommadivision durch Null", "Integerüberlauf", "Bereichsüberschreitung",
                                        "Gleitkommaüberlauf", "Bereichsüberschreitung",
                                        "Lesefehler: Die Datei ist kürzer als erwartet.", "Eigene Meldung."}));
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(dlg.messages.back().icon, ddc::MsgIcon::Warning);
}

TEST(NumericHelpers, RaiseToPower)
{
    // 3 x ln 2 goes through a 32-bit float: close to 8, not necessarily exact.
    EXPECT_NEAR(RaiseToPower(2, 3), 8.0, 8.0 * 1e-6);
    const double p = RaiseToPower(2, 3);
    // Repeats the steps with their precisions: the product in long double, narrowed to float, the
    // exponential in long double, the result in double. Leaving out the float step would change
    // the last digits.
    EXPECT_EQ(p, static_cast<double>(std::exp(static_cast<long double>(static_cast<float>(3 * std::log(2.0L))))));
    EXPECT_NEAR(RaiseToPower(10, -2), 0.01, 1e-8);
    // The base has to be positive, even for a whole exponent: (-2)^2 is refused. Zero gives
    // InvalidOp here, although checked::ln(0.0) gives ZeroDivide.
    EXPECT_EQ(faultOf([] { RaiseToPower(0, 2); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { RaiseToPower(-2, 2); }), ArithmeticFault::InvalidOp);
    EXPECT_EQ(faultOf([] { RaiseToPower(10, 1000); }), ArithmeticFault::Overflow);
}

TEST(NumericHelpers, ByteToBool)
{
    EXPECT_TRUE(ByteToBool(1));
    EXPECT_FALSE(ByteToBool(0));
    EXPECT_FALSE(ByteToBool(2));
    EXPECT_FALSE(ByteToBool(255));
}

TEST(NumericHelpers, ValueToBinaryText)
{
    // The text is the 16-bit two's complement of x times 1024, rounded: 1.5 gives 1536, and 0.999
    // gives 1022.98, hence 1023. 32.0 gives 32768, which wraps to the same bits as -32.0.
    const struct {
        float x;
        const char* bits;
    } cases[] = {
        {1.5f, "0000011000000000"},   {-1.5f, "1111101000000000"}, {0.999f, "0000001111111111"},
        {32.0f, "1000000000000000"},  {-32.0f, "1000000000000000"}, {0.0f, "0000000000000000"},
        {31.999f, "0111111111111111"}, {-0.001f, "1111111111111111"}, {2.25f, "0000100100000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueToBinaryText(c.x), QString::fromLatin1(c.bits)) << c.x;
}
