// The shared picture-file reader and writer.
#include "common/numformat.h"
#include "common/picturefile.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace ddc;

namespace {

// Builds a picture file in memory: the names line goes in verbatim, so it has to bring its own
// line end, and the callback gets line numbers counted from 1. With finalLineEnd false only the
// last sample line stays open, which is how the end-of-file cases are made.
QByteArray lines(const QByteArray& names, int count, const std::function<QByteArray(int line)>& line,
                 bool finalLineEnd = true)
{
    QByteArray t = names;
    for (int i = 1; i <= count; ++i) {
        t += line(i);
        if (i < count || finalLineEnd)
            t += "\r\n";
    }
    return t;
}

// Sample line i holds i and -i (as value x 1000: 1000 i and -1000 i).
QByteArray numbered(int count, bool finalLineEnd = true)
{
    return lines("A B \r\n", count, [](int i) { return QByteArray::number(i) + ".00000 -" + QByteArray::number(i) + ".00000 "; },
                 finalLineEnd);
}

// The target index is the file column and its value the slot in the output row, both counted from
// 0. Columns the request does not cover keep their default target.
PictureBlockRequest twoColumns(int skip = 0, bool everySecond = false)
{
    PictureBlockRequest q;
    q.columnCount = 2;
    q.target[0] = 0;
    q.target[1] = 1;
    q.skipBlocks = skip;
    q.everySecond = everySecond;
    return q;
}

// Output buffer for one full block: 1200 rows of 16 slots, row after row, whatever the number of
// columns loaded. at() counts from 1 while the vector counts from 0, so at(2, 1) is element 16.
struct Block {
    std::vector<std::int32_t> v = std::vector<std::int32_t>(1200 * 16, 0);
    std::int32_t at(int s, int c) const { return v[static_cast<std::size_t>((s - 1) * 16 + (c - 1))]; }
};

} // namespace

TEST(PictureNamesLine, FieldRules)
{
    // Nine names of 8 with a blank each make 81 characters. Only the first 80 are looked at, so
    // the blank after the ninth name is missed and 8 columns are counted.
    const QByteArray nineEight = "AAAAAAA1 AAAAAAA2 AAAAAAA3 AAAAAAA4 AAAAAAA5 AAAAAAA6 AAAAAAA7 AAAAAAA8 AAAAAAA9 \r\n";
    // Sixteen times four letters and a blank is exactly 80 characters, the longest names line that
    // still gives all 16 columns.
    QByteArray sixteenFour;
    for (int i = 0; i < 16; ++i)
        sixteenFour += "N" + QByteArray::number(100 + i) + " ";
    QByteArray seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += QByteArray(1, static_cast<char>('a' + i)) + " ";
    // The extra blank before the line end closes an empty 17th field, which is enough to exceed
    // the 16 columns.
    QByteArray sixteenAndBlank;
    for (int i = 0; i < 16; ++i)
        sixteenAndBlank += QByteArray(1, static_cast<char>('a' + i)) + " ";
    sixteenAndBlank += " \r\n";

    // The column count is the number of blanks in the line, not of names. "A B C" without a
    // closing blank therefore counts 2, though C is still delivered as the third name. In the
    // data-line case 3 blanks, a number, 3 blanks, a number and 1 blank give 7 columns.
    const struct {
        const char* what;
        QByteArray line;
        PictureNamesStatus status;
        int count;
        QStringList names; // leading names to check
    } cases[] = {
        {"blank after every name", "A B C \r\n1 2 3\r\n", PictureNamesStatus::Ok, 3, {"A", "B", "C", ""}},
        {"no blank after the last", "A B C\r\n", PictureNamesStatus::Ok, 2, {"A", "B", "C"}},
        {"hyphens dropped", "T-1 T-2 \r\n", PictureNamesStatus::Ok, 2, {"T1", "T2"}},
        {"two blanks: empty field", "A  B \r\n", PictureNamesStatus::Ok, 3, {"A", "", "B"}},
        {"only hyphens: empty", "---- X \r\n", PictureNamesStatus::Ok, 2, {"", "X"}},
        {"name kept to 8", "ABCDEFGHIJ K \r\n", PictureNamesStatus::Ok, 2, {"ABCDEFGH", "K"}},
        {"no blank", "ABC\r\n1\r\n", PictureNamesStatus::NoBlank, 0, {}},
        {"empty file", "", PictureNamesStatus::NoBlank, 0, {}},
        {"end of file ends the line", "A B ", PictureNamesStatus::Ok, 2, {"A", "B"}},
        {"line end LF alone", "A B \n1 2\n", PictureNamesStatus::Ok, 2, {"A", "B"}},
        {"16 names of 4 fill 80", sixteenFour + "\r\n", PictureNamesStatus::Ok, 16, {"N100", "N101"}},
        {"81 characters: the line end is not seen", nineEight, PictureNamesStatus::Ok, 8, {"AAAAAAA1"}},
        {"a 17th field", seventeen + "\r\n", PictureNamesStatus::TooManyColumns, 0, {}},
        {"16 names and a blank: 17 columns", sixteenAndBlank, PictureNamesStatus::TooManyColumns, 0, {}},
        {"a data line read as names", "   1.00000   -2.50000 \r\n", PictureNamesStatus::Ok, 7, {"", "", "", "1.00000", "", "", "2.50000"}},
    };
    for (const auto& c : cases) {
        const PictureNames r = parsePictureNames(c.line);
        EXPECT_EQ(r.status, c.status) << c.what;
        // For a rejected line only the status is checked; the 0 in the table is no expected count.
        if (c.status != PictureNamesStatus::Ok)
            continue;
        EXPECT_EQ(r.columnCount, c.count) << c.what;
        // Runs over the listed names, not over the column count, so it can also check entries past
        // the last column, such as the empty fourth one in the first case.
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(r.names[static_cast<std::size_t>(i)], c.names[i]) << c.what << " name " << i + 1;
    }
}

TEST(PictureBlock, LineCountsAndEndOfFile)
{
    const struct {
        const char* what;
        int lines;
        bool finalLineEnd;
        int skip;
        int count;
        bool eof;
        int firstLine; // line number held by row 1
    } cases[] = {
        {"10 lines", 10, true, 0, 10, true, 1},
        {"10 lines, last not ended", 10, false, 0, 10, true, 1},
        {"1500 lines, first block", 1500, true, 0, 1200, false, 1},
        {"1500 lines, second block", 1500, true, 1, 300, true, 1201},
        {"exactly 1200 lines", 1200, true, 0, 1200, true, 1},
        {"1201 lines keep their last", 1201, true, 0, 1200, false, 1},
        {"1201 lines, second block", 1201, true, 1, 1, true, 1201},
        {"3000 lines, third block", 3000, false, 2, 600, true, 2401},
    };
    for (const auto& c : cases) {
        Block b;
        const PictureBlock r = readPictureBlock(numbered(c.lines, c.finalLineEnd), twoColumns(c.skip), b.v.data());
        EXPECT_EQ(r.sampleCount, c.count) << c.what;
        EXPECT_EQ(r.endOfFile, c.eof) << c.what;
        EXPECT_EQ(b.at(1, 1), 1000 * c.firstLine) << c.what;
        EXPECT_EQ(b.at(r.sampleCount, 2), -1000 * (c.firstLine + r.sampleCount - 1)) << c.what;
    }
}

TEST(PictureBlock, EverySecondModeKeepsOddLinesAndWholeBlocks)
{
    Block b;
    PictureBlock r = readPictureBlock(numbered(2400), twoColumns(0, true), b.v.data());
    EXPECT_EQ(r.sampleCount, 1200);
    EXPECT_TRUE(r.endOfFile);
    EXPECT_EQ(b.at(1, 1), 1000);
    EXPECT_EQ(b.at(2, 1), 3000);
    EXPECT_EQ(b.at(1200, 1), 2399000);

    // A long file: the next block starts right after the 2400 lines of the first.
    const QByteArray longFile = numbered(5000);
    r = readPictureBlock(longFile, twoColumns(0, true), b.v.data());
    EXPECT_EQ(r.sampleCount, 1200);
    EXPECT_FALSE(r.endOfFile);
    r = readPictureBlock(longFile, twoColumns(1, true), b.v.data());
    EXPECT_EQ(r.sampleCount, 1200);
    EXPECT_FALSE(r.endOfFile);
    EXPECT_EQ(b.at(1, 1), 2401000);
    EXPECT_EQ(b.at(1200, 2), -4799000);
    r = readPictureBlock(longFile, twoColumns(2, true), b.v.data());
    EXPECT_EQ(r.sampleCount, 100);
    EXPECT_TRUE(r.endOfFile);
    EXPECT_EQ(b.at(1, 1), 4801000);
    EXPECT_EQ(b.at(100, 1), 4999000);

    // An odd number of lines: the last one counts.
    r = readPictureBlock(numbered(7), twoColumns(0, true), b.v.data());
    EXPECT_EQ(r.sampleCount, 4);
    EXPECT_EQ(b.at(4, 1), 7000);
}

TEST(PictureBlock, ValueConversion)
{
    // Expected samples in normal mode (rounded) and every-second mode (truncated); kFails marks a
    // value whose x 1000 does not fit, kSkip a case whose truncation lies too close to a whole number.
    constexpr std::int64_t kFails = 1LL << 40;
    // Both markers lie far outside the 32-bit range, so they cannot be mistaken for an expected
    // sample.
    constexpr std::int64_t kSkip = 1LL << 41;
    // 1.2345678 becomes 1234.5678, which rounds to 1235 and truncates to 1234; truncation goes
    // towards zero, so the negative value gives -1234. Text that is no number yields 0 and no
    // error.
    const struct {
        const char* text;
        std::int64_t normal;
        std::int64_t everySecond;
    } cases[] = {
        {"1.2345678", 1235, 1234},
        {"-1.2345678", -1235, -1234},
        {"1.25", 1250, 1250},
        {"1e3", 1000000, 1000000},
        {"2.6E-3", 3, 2},
        {"1.00000000000000E+0000", 1000, 1000},
        {"-0", 0, 0},
        {"1,5", 0, 0}, // a decimal comma is no number
        {"abc", 0, 0},
        {"2147483.647", 2147483647, kSkip},
        {"-2147483.648", -2147483647LL - 1, kSkip},
        {"2147483.6479", kFails, 2147483647}, // rounds beyond the range, truncates within it
        {"-2147483.6489", kFails, -2147483647LL - 1},
    };
    for (const auto& c : cases) {
        for (bool everySecond : {false, true}) {
            const std::int64_t want = everySecond ? c.everySecond : c.normal;
            if (want == kSkip)
                continue;
            const QByteArray file = QByteArray("V \r\n") + c.text + "\r\n";
            PictureBlockRequest q;
            q.columnCount = 1;
            q.target[0] = 0;
            q.everySecond = everySecond;
            Block b;
            if (want == kFails) {
                // 2147483.6479 x 1000 is 2147483647.9, which rounds to one more than a 32-bit
                // sample can hold. The reader throws instead of wrapping or clamping.
                EXPECT_THROW(readPictureBlock(file, q, b.v.data()), PictureValueError) << c.text;
                continue;
            }
            readPictureBlock(file, q, b.v.data());
            EXPECT_EQ(b.at(1, 1), want) << c.text << " every second " << everySecond;
        }
    }
}

TEST(PictureBlock, ValuesOutOfRangeFailOnlyWhereTheyAreLoaded)
{
    // 9e9 is a valid number, but times 1000 it is far beyond 32 bits.
    const QByteArray file = "A B \r\n1 9e9\r\n2 3\r\n";
    Block b;
    PictureBlockRequest q = twoColumns();
    try {
        readPictureBlock(file, q, b.v.data());
        FAIL() << "no error";
    } catch (const PictureValueError& e) {
        EXPECT_EQ(e.sampleLine(), 1);
        EXPECT_EQ(e.column(), 2);
    }
    // A target of -1 drops the column. Its text is still passed over to keep the columns in step,
    // but it is not range checked.
    q.target[1] = -1; // column 2 not loaded
    EXPECT_EQ(readPictureBlock(file, q, b.v.data()).sampleCount, 2);
    // In every-second mode line 2 is never stored.
    const QByteArray evenBad = "A \r\n1\r\n9e9\r\n3\r\n";
    PictureBlockRequest one;
    one.columnCount = 1;
    one.target[0] = 0;
    one.everySecond = true;
    EXPECT_EQ(readPictureBlock(evenBad, one, b.v.data()).sampleCount, 2);
    EXPECT_EQ(b.at(2, 1), 3000);
}

TEST(PictureBlock, ColumnsGoWhereTheMapSendsThem)
{
    // Three columns, the middle one skipped. Numbers are taken in turn whatever the lines: any run
    // of blanks and line ends separates them, so the tokens run 1 2 3 | 4 5 6 | 777.. 8 9. A token
    // longer than 64 characters is no number.
    const QByteArray file = "A  B \r\n1 2 3\r\n4 5\r\n\r\n6 " + QByteArray(70, '7') + "\r\n8 9";
    PictureBlockRequest q;
    q.columnCount = 3;
    // target[1] is left at its default, which skips the middle column; the third column moves up
    // to slot 2 of the row.
    q.target[0] = 0;
    q.target[2] = 1;
    Block b;
    const PictureBlock r = readPictureBlock(file, q, b.v.data());
    // Nine tokens at three per row make 3 samples, although the text has five lines after the
    // names.
    EXPECT_EQ(r.sampleCount, 3);
    EXPECT_TRUE(r.endOfFile);
    EXPECT_EQ(b.at(1, 1), 1000);
    EXPECT_EQ(b.at(1, 2), 3000);
    EXPECT_EQ(b.at(2, 1), 4000);
    EXPECT_EQ(b.at(2, 2), 6000);
    // The run of 70 sevens is over the 64 characters and reads as 0, yet it still takes its place
    // as a token, so 9 stays in the third column.
    EXPECT_EQ(b.at(3, 1), 0);
    EXPECT_EQ(b.at(3, 2), 9000);

    // Numbers missing at the end of the file read as 0.
    const PictureBlock short_ = readPictureBlock(QByteArray("A B \r\n1 2\r\n3"), twoColumns(), b.v.data());
    // The single token 3 is enough to open a second row.
    EXPECT_EQ(short_.sampleCount, 2);
    EXPECT_EQ(b.at(2, 1), 3000);
    EXPECT_EQ(b.at(2, 2), 0);

    PictureBlockRequest bad = q;
    // Slots run from 0 to 15, so 16 would write into the next row.
    bad.target[1] = 16;
    EXPECT_THROW(readPictureBlock(file, bad, b.v.data()), std::invalid_argument);
}

TEST(PictureBlock, AFileWithoutSamplesGivesOneRowOfZeros)
{
    Block b;
    // A value other than 0 is put in first, so that the zero found below must have been written by
    // the reader.
    b.v[0] = 77;
    const PictureBlock r = readPictureBlock(QByteArray("A B \r\n"), twoColumns(), b.v.data());
    // Callers get a sample count of 1 here, not 0, and can tell the missing data only by other
    // means.
    EXPECT_EQ(r.sampleCount, 1);
    EXPECT_TRUE(r.endOfFile);
    EXPECT_EQ(b.at(1, 1), 0);
}

TEST(PictureWriter, NamesAreFittedSoTheReaderGetsEveryColumn)
{
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("ABCDEFG%1").arg(i);
    const QStringList fitted9 = fitPictureNames(nine);
    ASSERT_EQ(fitted9.size(), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fitted9[i], nine[i]);
    // Nine names of 8 with their blanks need 81 characters. Taking one letter off the last name
    // brings the line to 80, so its closing blank is seen and the ninth column is counted.
    EXPECT_EQ(fitted9[8], "ABCDEFG");
    // The unfitted names are passed in, so the line builder does the fitting itself.
    EXPECT_EQ(pictureNamesLine(nine).size(), 82); // 80 characters, CR, LF

    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen << QStringLiteral("Kanal%1").arg(i, 2, 10, QLatin1Char('0'));
    // Names of 7 would need 16 x 8 = 128 characters; with 4 letters each they fill exactly 80.
    // Only the lengths are checked.
    for (const QString& s : fitPictureNames(sixteen))
        EXPECT_EQ(s.size(), 4);

    // A blank inside a name would end the field and add a column, so blanks and tabs become
    // underscores. Hyphens are left in by the writer, though the reader drops them.
    const QStringList mixed = fitPictureNames({"A B", "LONGNAME12", "x\ty", "----"});
    EXPECT_EQ(mixed, QStringList({"A_B", "LONGNAME", "x_y", "----"}));
    EXPECT_EQ(pictureNamesLine({"LGBAD"}), "LGBAD \r\n");
    EXPECT_THROW(fitPictureNames(QStringList(17, "A")), std::invalid_argument);
}

TEST(PictureWriter, NumberForms)
{
    // Formats a file of one column and one row; the value callback ignores its row and column
    // arguments.
    auto one = [](long double v, PictureNumberForm f, bool names = true) {
        return formatPicture({"A"}, 1, [v](int, int) { return v; }, f, names);
    };
    EXPECT_EQ(one(1.25L, PictureNumberForm::Fixed), "A \r\n   1.25000 \r\n");
    // Without the names line only the data line is written. The reader takes a decimal comma for
    // no number, so this form does not read back.
    EXPECT_EQ(one(1.5L, PictureNumberForm::FixedComma, false), "   1,50000 \r\n");
    EXPECT_EQ(one(-0.001L, PictureNumberForm::Scientific), "A \r\n-1.00000000000000E-0003 \r\n");
    // The field is 10 wide as a minimum: a longer number is written in full, not cut.
    EXPECT_EQ(one(123456.5L, PictureNumberForm::Fixed), "A \r\n123456.50000 \r\n");

    // formatMilliFixed has to match the floating-point formatter character for character,
    // including both ends of the 32-bit range and values below one, where -1 stands for -0.00100.
    const std::int32_t milli[] = {1250, -1, 0, 2147483647, -2147483647 - 1, 999, -999000};
    for (std::int32_t v : milli)
        EXPECT_EQ(formatMilliFixed(v), PascalStr(static_cast<long double>(v) / 1000.0L, 10, 5).toLatin1()) << v;
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> any;
    for (int i = 0; i < 2000; ++i) {
        // The default distribution gives 0 to the largest 32-bit value. Shifting by 0 to 30 bits
        // spreads the values over all magnitudes, down to 0 and 1; negative values come from the
        // list above.
        const std::int32_t v = any(rng) >> (i % 31);
        ASSERT_EQ(formatMilliFixed(v), PascalStr(static_cast<long double>(v) / 1000.0L, 10, 5).toLatin1()) << v;
    }
}

// Samples are thousandths and the file keeps five decimals, so writing and rounding back must
// return each integer exactly.
TEST(PictureWriter, RoundTripWithNineLongNames)
{
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("Signal_%1").arg(i);
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::int32_t> value(-50000000, 50000000);
    // One row, a partly filled block and a block filled to its last row.
    for (int n : {1, 17, 1200}) {
        // Rows are 16 slots wide for the writer too, although only nine are written. The other
        // seven also get random values but are not compared.
        std::vector<std::int32_t> in(static_cast<std::size_t>(n) * 16, 0);
        for (auto& v : in)
            v = value(rng);
        const QByteArray file = formatPictureMilli(names, n, in.data());

        const PictureNames header = parsePictureNames(file);
        ASSERT_EQ(header.status, PictureNamesStatus::Ok);
        ASSERT_EQ(header.columnCount, 9);
        // The ninth name loses a letter in the file, so the header is compared with the fitted
        // names and not with the originals.
        const QStringList fitted = fitPictureNames(names);
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(header.names[static_cast<std::size_t>(c)], fitted[c]);

        PictureBlockRequest q;
        q.columnCount = 9;
        for (int c = 0; c < 9; ++c)
            q.target[static_cast<std::size_t>(c)] = c;
        Block b;
        const PictureBlock r = readPictureBlock(file, q, b.v.data());
        EXPECT_EQ(r.sampleCount, n);
        EXPECT_TRUE(r.endOfFile);
        for (int s = 0; s < n; ++s)
            for (int c = 0; c < 9; ++c)
                ASSERT_EQ(b.v[static_cast<std::size_t>(s * 16 + c)], in[static_cast<std::size_t>(s * 16 + c)]) << s << "," << c;
    }
}
