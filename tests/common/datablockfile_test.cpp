/*
 * Reads and writes files of 16-bit words in a temporary folder, comparing words and raw bytes to
 * pin down short files and partial overwrites.
 */
#include "common/datablockfile.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::TempDir;

namespace {

// Lays out each value low byte first; masking makes -1 the bytes FF FF.
QByteArray words(std::initializer_list<int> w)
{
    QByteArray b;
    for (int v : w) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    }
    return b;
}

} // namespace

TEST(DataBlockFile, ReadsAsFarAsTheFileGoes)
{
    TempDir d;
    d.write("short.LGS", words({1, -1, 1024}) + QByteArray(1, '\x7f')); // an odd trailing byte
    auto r = readDataBlock(d.file("short.LGS"), 5);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->complete);
    EXPECT_EQ(r->fileBytes, 7);
    // The odd seventh byte makes no word, so the last two of the five words are filled with zero.
    EXPECT_EQ(r->words, (std::vector<std::int16_t>{1, -1, 1024, 0, 0}));
    EXPECT_FALSE(readDataBlock(d.file("missing.LGS"), 5));
}

TEST(DataBlockFile, SavingKeepsTheBytesBehindTheWords)
{
    TempDir d;
    const QByteArray tail = ddc::test::unhex("aa bb cc");
    d.write("b.lge", words({7, 8, 9}) + tail);
    ASSERT_TRUE(writeDataBlock(d.file("b.lge"), {-32768, 32767}));
    // Two words cover only the first four bytes; the third word, 9, and the tail stay.
    EXPECT_EQ(d.read("b.lge"), words({-32768, 32767, 9}) + tail);
    ASSERT_TRUE(writeDataBlock(d.file("new.LGS"), {1, 2}));
    EXPECT_EQ(d.read("new.LGS"), words({1, 2}));
    EXPECT_FALSE(writeDataBlock("/nonexistent-dir/x.LGS", {1}));
}
