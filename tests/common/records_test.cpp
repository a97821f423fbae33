/*
 * Checks RecordWriter and RecordReader against exact byte strings. Two tests build a record,
 * compare its hex dump and read it back in the same order, since the bytes carry no field tags;
 * the others feed raw bytes to the reader to reach its clamping and bounds checks.
 */
#include "common/real48.h"
#include "common/records.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::hex;

TEST(Records, WritesFieldsLittleEndianWithoutGaps)
{
    RecordWriter w;
    w.u8(0x01);
    w.i16(-2);
    w.u32(0x11223344);
    w.boolean(true);
    w.real48(1.0);
    w.f64(1.0);
    // 1 + 2 + 4 + 1 + 6 + 8 = 22 bytes; the 48-bit real puts its exponent byte 81 first.
    EXPECT_EQ(hex(w.data()), "01 fe ff 44 33 22 11 01 81 00 00 00 00 00 00 00 00 00 00 00 f0 3f");

    RecordReader r(w.data());
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u32(), 0x11223344u);
    EXPECT_TRUE(r.boolean());
    EXPECT_EQ(r.real48(), 1.0);
    EXPECT_EQ(r.f64(), 1.0);
    EXPECT_TRUE(r.atEnd());
}

TEST(Records, LengthPrefixedStringsHaveFixedCapacity)
{
    RecordWriter w;
    w.pstr("AB", 4);
    w.pstr("ABCDEF", 4);   // cut to the capacity, as the record field holds it
    w.pstr("", 2);
    // A field takes capacity + 1 bytes, zero-filled behind the text: 5 + 5 + 3 = 13.
    EXPECT_EQ(hex(w.data()), "02 41 42 00 00 04 41 42 43 44 00 00 00");

    RecordReader r(w.data());
    EXPECT_EQ(r.pstr(4), "AB");
    EXPECT_EQ(r.pstr(4), "ABCD");
    EXPECT_EQ(r.pstr(2), "");
    EXPECT_TRUE(r.atEnd());
}

TEST(Records, LengthByteAboveCapacityIsClampedAndBytesBehindIgnored)
{
    const QByteArray raw = ddc::test::unhex("09 41 42 43 44 | 01 58 59 5a");
    RecordReader r(reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size()));
    EXPECT_EQ(r.pstr(4), "ABCD");      // length 9 in a field of 4
    EXPECT_EQ(r.pstr(3), "X");         // "YZ" behind the length carry no meaning
}

TEST(Records, ReadingPastTheEndIsAnError)
{
    const std::uint8_t b[3] = {1, 2, 3};
    RecordReader r(b, 3);
    EXPECT_THROW(r.u32(), RecordError);
    EXPECT_EQ(r.pos(), 0u);   // a failed read consumes nothing
    EXPECT_EQ(r.u16(), 0x0201);
    // One byte is left, but the field needs three.
    EXPECT_THROW(r.pstr(2), RecordError);
    EXPECT_THROW(r.seek(4), RecordError);
}
