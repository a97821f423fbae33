// The picture reader's short road for plain decimals against its general conversion: every token
// must give the same sample (or the same failure) either way, token by token and inside whole
// files, whatever surrounds it.

#include "common/picturefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ddc;

namespace {

/// A sample, or nothing where the conversion fails.
std::optional<std::int32_t> sampleOr(std::int32_t (*conv)(std::string_view, bool), std::string_view t, bool truncate)
{
    try {
        return conv(t, truncate);
    } catch (const std::range_error&) {
        return std::nullopt;
    }
}

class TokenMaker {
public:
    explicit TokenMaker(std::uint32_t seed) : rng_(seed) {}

    std::string next()
    {
        switch (pick(12)) {
        case 0: case 1: case 2: return plain(3);      // the writers' forms
        case 3: return plain(1 + pick(8));            // other numbers of decimals
        case 4: return nearHalf();
        case 5: return withExponent();
        case 6: return longDigits();
        case 7: return boundary();
        case 8: return junk();
        case 9: return plain(pick(4)) + std::string(static_cast<std::size_t>(pick(6)), '0');  // trailing zeros
        case 10: return std::string(static_cast<std::size_t>(pick(3)), '0') + plain(pick(5));  // leading zeros
        default: return smallOrLarge();
        }
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    std::string digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + pick(10));
        return s;
    }
    std::string sign()
    {
        const int r = pick(10);
        return r < 4 ? "-" : (r == 4 ? "+" : "");
    }
    // A sign, up to 8 digits before the point and `decimals` after it (now and then no digit on
    // one side).
    std::string plain(int decimals)
    {
        std::string s = sign();
        const int k = pick(10) == 0 ? 0 : pick(9);
        s += digits(k);
        if (decimals > 0 || pick(4) == 0) {
            s += '.';
            s += digits(decimals);
        }
        if (k == 0 && decimals == 0)
            s += '0';
        return s;
    }
    // Values whose x 1000 lies at or next to a half.
    std::string nearHalf()
    {
        std::string s = sign() + digits(1 + pick(7)) + "." + digits(3) + "5";
        switch (pick(4)) {
        case 0: break;
        case 1: s += std::string(static_cast<std::size_t>(1 + pick(12)), '0'); break;
        case 2: s.back() = '4'; s += std::string(static_cast<std::size_t>(1 + pick(14)), '9'); break;
        default: s += std::string(static_cast<std::size_t>(pick(12)), '0') + "1"; break;
        }
        return s;
    }
    std::string withExponent()
    {
        std::string s = plain(pick(6));
        s += pick(2) ? 'E' : 'e';
        const int r = pick(6);
        if (r == 0)
            return s;  // no exponent digits: no number
        s += r == 1 ? "+" : (r == 2 ? "-" : "");
        s += std::to_string(pick(r == 3 ? 5000 : 12));
        return s;
    }
    std::string longDigits()
    {
        std::string s = sign() + digits(pick(21));
        if (pick(3))
            s += "." + digits(pick(21));
        if (pick(5) == 0)
            s = std::string(60 + static_cast<std::size_t>(pick(8)) - std::min<std::size_t>(s.size(), 60), '0') + s;
        return s.empty() ? "0" : s;
    }
    std::string boundary()
    {
        static const char* near[] = {
            "2147483.647",   "2147483.6475",  "2147483.6474999", "2147483.648", "2147483.64749", "-2147483.648",
            "-2147483.6485", "-2147483.6484", "-2147483.649",    "2147483647e-3", "2147483.64700", "-2147483.64800",
            "2147484",       "-2147483",      "0.0005",          "-0.0005",      "0.0015",         "0.0004999",
            "1.7976931348623157e308",         "4.9e-324",        "1e4932",       "-0",             "-0.000",
            ".000",          "0.",            "-.5",             "+.5",          "5.",             "-5.",
        };
        return near[pick(static_cast<int>(sizeof near / sizeof *near))];
    }
    std::string smallOrLarge()
    {
        // Up to 7 digits before the point: near the edge of the 32-bit range of value x 1000.
        return sign() + std::to_string(2000000 + pick(200000)) + "." + digits(pick(5));
    }
    std::string junk()
    {
        static const char* fixed[] = {"1.2.3", "--1", "+-1", ".", "-", "+", "-.", "e5", "1,5", "0x10",
                                      "nan",   "inf", "1e",  "1-", "1.5-", "..5", "5..", "1e+", "1E-", "-+5"};
        if (pick(3))
            return fixed[pick(20)];
        std::string s = plain(pick(4));
        s.insert(s.begin() + pick(static_cast<int>(s.size()) + 1), static_cast<char>(0x21 + pick(0xDE)));
        return s;
    }

    std::mt19937 rng_;
};

} // namespace

TEST(PictureNumbers, ShortRoadAgreesWithTheGeneralConversion)
{
    TokenMaker make(33);
    int differ = 0;
    int failing = 0;
    for (int i = 0; i < 1000000; ++i) {
        const std::string t = make.next();
        for (bool truncate : {false, true}) {
            const auto fast = sampleOr(&pictureSample, t, truncate);
            const auto exact = sampleOr(&pictureSampleExact, t, truncate);
            failing += exact ? 0 : 1;
            if (fast != exact && ++differ <= 20)
                ADD_FAILURE() << "\"" << t << "\" truncate " << truncate << ": " << (fast ? std::to_string(*fast) : "fails")
                              << " against " << (exact ? std::to_string(*exact) : "fails");
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(failing, 0);  // the out-of-range tokens were there
}

TEST(PictureNumbers, TruncationFollowsTheExtendedProduct)
{
    // From tests/curves/scripts/extended_samples.py (exact fractions): the value rounded to 64
    // significant bits, times 1000 rounded to 64 bits, then rounded or truncated. Where that
    // product lies just below a whole number, truncation gives the number below it, on the short
    // road as well.
    const struct {
        const char* text;
        std::int32_t rounded;
        std::int32_t truncated;
    } cases[] = {
        {"1.25", 1250, 1250},
        {"-1.25", -1250, -1250},
        {"0.0005", 0, 0},
        {"0.0015", 2, 1},
        {"-0.0025", -2, -2},
        {"1.2345678", 1235, 1234},
        {"2147483.647", 2147483647, 2147483646},
        {"-2147483.648", -2147483647 - 1, -2147483647},
        {"1e3", 1000000, 1000000},
        {"0.001000", 1, 0},
        {"-0.001", -1, 0},
        {"0.1", 100, 100},
        {"-0.1", -100, -100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureSample(c.text, false), c.rounded) << c.text;
        EXPECT_EQ(pictureSample(c.text, true), c.truncated) << c.text;
    }
    // 2147483.648 x 1000 does not fit when rounded; truncated it gives 2147483647.
    EXPECT_THROW(pictureSample("2147483.648", false), std::range_error);
    EXPECT_EQ(pictureSample("2147483.648", true), 2147483647);
    EXPECT_THROW(pictureSample("2147483.6475", false), std::range_error);
    EXPECT_EQ(pictureSample(std::string(65, '1'), false), 0);  // longer than a number may be
}

namespace {

// The samples of a file by an independent reading: tokens are the runs of bytes above the blank,
// each converted by the general conversion; missing tokens at the end read as 0.
struct Expected {
    std::vector<std::optional<std::int32_t>> values;  // row-major, columns x rows
    int rows = 0;
};

Expected expectedSamples(const std::string& file, int columns, bool everySecond)
{
    std::vector<std::string> tokens;
    std::size_t i = file.find('\n') + 1;  // after the names line
    while (i < file.size()) {
        while (i < file.size() && static_cast<unsigned char>(file[i]) <= 0x20)
            ++i;
        const std::size_t b = i;
        while (i < file.size() && static_cast<unsigned char>(file[i]) > 0x20)
            ++i;
        if (i > b)
            tokens.push_back(file.substr(b, i - b));
    }
    Expected e;
    const int lines = static_cast<int>((tokens.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const int readLines = std::max(1, std::min(lines, everySecond ? 2400 : 1200));
    for (int r = 0; r < readLines; ++r) {
        if (everySecond && r % 2 == 1)
            continue;
        for (int c = 0; c < columns; ++c) {
            const std::size_t k = static_cast<std::size_t>(r * columns + c);
            e.values.push_back(k < tokens.size() ? sampleOr(&pictureSampleExact, tokens[k], everySecond)
                                                 : std::optional<std::int32_t>(0));
        }
    }
    e.rows = static_cast<int>(e.values.size()) / columns;
    return e;
}

} // namespace

class ReaderWidth : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (setPictureReaderWide(GetParam()) != GetParam())
            GTEST_SKIP() << "the processor has no 32-byte registers";
    }
    void TearDown() override { setPictureReaderWide(true); }
};

INSTANTIATE_TEST_SUITE_P(PictureNumbers, ReaderWidth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Wide" : "Narrow"; });

TEST_P(ReaderWidth, TheReaderAgreesTokenByTokenWithTheGeneralConversion)
{
    // Files of random tokens between random separators (blanks, tabulators, line ends of every
    // kind, runs of them), of random lengths, so that tokens fall on every place of the reader's
    // windows and the end of the file comes at every distance from them.
    std::mt19937 rng(3301);
    TokenMaker make(3302);
    static const char* seps[] = {" ", " ", " ", "  ", "   ", "\t", " \t ", "\r\n", "\n", "\r", " \r\n", "\x01", "\x1a"};
    int files = 0, failures = 0, compared = 0;
    for (int f = 0; f < 400; ++f) {
        const int columns = 1 + static_cast<int>(rng() % 16);
        const int lines = static_cast<int>(rng() % (f % 10 == 0 ? 1300 : 60));
        const bool writerForm = rng() % 3 == 0;
        std::string file;
        for (int c = 0; c < columns; ++c)
            file += "K" + std::to_string(c) + " ";
        file += "\r\n";
        for (int l = 0; l < lines; ++l) {
            for (int c = 0; c < columns; ++c) {
                if (writerForm) {
                    // Right-aligned in 10 with 5 decimals, as the writers put them.
                    const std::int32_t v = static_cast<std::int32_t>(rng() % 20000001) - 10000000;
                    file += formatMilliFixed(v).toStdString() + " ";
                } else {
                    file += make.next();
                    file += seps[rng() % (sizeof seps / sizeof *seps)];
                }
            }
            if (writerForm)
                file += "\r\n";
        }
        // Now and then an unended last token, or trailing separators only.
        if (rng() % 4 == 0 && lines > 0)
            file.resize(file.size() - 1 - rng() % std::min<std::size_t>(file.size() - 1, 3));
        for (bool everySecond : {false, true}) {
            PictureBlockRequest q;
            q.columnCount = columns;
            for (int c = 0; c < columns; ++c)
                q.target[static_cast<std::size_t>(c)] = c;
            q.everySecond = everySecond;
            const Expected e = expectedSamples(file, columns, everySecond);
            // The first value that cannot be held fails the read.
            std::optional<std::size_t> firstFailure;
            for (std::size_t k = 0; k < e.values.size() && !firstFailure; ++k)
                if (!e.values[k])
                    firstFailure = k;
            std::vector<std::int32_t> out(1200 * 16, 0x5A5A5A5A);
            const QByteArray bytes = QByteArray::fromStdString(file);
            if (firstFailure) {
                try {
                    readPictureBlock(bytes, q, out.data());
                    ADD_FAILURE() << "file " << f << " read without the failure";
                } catch (const PictureValueError& err) {
                    const int row = static_cast<int>(*firstFailure) / columns;
                    EXPECT_EQ(err.sampleLine(), everySecond ? 2 * row + 1 : row + 1) << "file " << f;
                    EXPECT_EQ(err.column(), static_cast<int>(*firstFailure) % columns + 1) << "file " << f;
                }
                ++failures;
                continue;
            }
            const PictureBlock b = readPictureBlock(bytes, q, out.data());
            ASSERT_EQ(b.sampleCount, e.rows) << "file " << f << " every second " << everySecond;
            for (int r = 0; r < e.rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const std::int32_t want = *e.values[static_cast<std::size_t>(r * columns + c)];
                    const std::int32_t got = out[static_cast<std::size_t>(r * 16 + c)];
                    if (got != want) {
                        ADD_FAILURE() << "file " << f << " row " << r + 1 << " column " << c + 1 << ": " << got
                                      << " against " << want;
                        return;
                    }
                    ++compared;
                }
            ++files;
        }
    }
    // Both kinds of file were there: read through, and failed at a value out of range.
    EXPECT_GT(files, 100);
    EXPECT_GT(failures, 100);
    EXPECT_GT(compared, 100000);
}

namespace {

// Files in the writers' layout (each number right-aligned in 10 with five decimals) with every
// kind of departure from it: other separators and line ends, trailing blanks, numbers with other
// decimals, five or more digits before the point, signs and points out of place, junk, bytes
// changed at random places, short last lines and cut files. Rows that keep the layout are read
// whole, the others token by token; both must give what the independent reading gives.
class WriterFileMaker {
public:
    explicit WriterFileMaker(std::uint32_t seed) : rng_(seed) {}

    std::string file(int columns, int lines)
    {
        static const char* fieldEnds[] = {" ", " ", " ", "\t", "  ", " \t"};
        static const char* lineEnds[] = {"\r\n", "\r\n", "\n", "\r", " \r\n", "\t\n", "\r\n\r\n", "\n\n"};
        const char* fieldEnd = fieldEnds[pick(6)];
        const char* lineEnd = lineEnds[pick(8)];
        const int oddOneIn = 1 + pick(400);      // how often a field departs from the layout
        const int changedBytesIn = 200 + pick(20000); // how often a byte is changed
        std::string f;
        for (int c = 0; c < columns; ++c)
            f += "K" + std::to_string(c) + " ";
        f += "\r\n";
        const std::size_t header = f.size();
        for (int l = 0; l < lines; ++l) {
            for (int c = 0; c < columns; ++c) {
                f += pick(oddOneIn) == 0 ? odd() : formatMilliFixed(value()).toStdString();
                f += fieldEnd;
            }
            f += lineEnd;
        }
        static const char bytes[] = "-.0123456789 \t\r\n+eEx\x00\x01,";
        for (std::size_t i = header; i < f.size(); ++i)
            if (pick(changedBytesIn) == 0)
                f[i] = bytes[pick(static_cast<int>(sizeof bytes) - 1)];
        // A short last line, or the file cut anywhere in its last lines.
        if (pick(3) == 0 && f.size() > header + 1)
            f.resize(f.size() - 1 - static_cast<std::size_t>(pick(static_cast<int>(std::min<std::size_t>(f.size() - header - 1, 300)))));
        return f;
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    std::int32_t value()
    {
        switch (pick(6)) {
        case 0: return static_cast<std::int32_t>(pick(2001)) - 1000;               // small, many zeros
        case 1: return static_cast<std::int32_t>(rng_()) / (1 << pick(31));        // any size
        default: return static_cast<std::int32_t>(pick(19999999)) - 9999999;     // up to four digits before the point
        }
    }
    std::string odd()
    {
        const std::string v = std::to_string(pick(10000));
        switch (pick(16)) {
        case 0: return v + ".123";                       // three decimals
        case 1: return v + ".12345";                     // a fourth and fifth decimal
        case 2: return v + ".12300" + std::to_string(pick(10)); // six decimals
        case 3: return "12345.67800";                    // five digits before the point
        case 4: return "00012.50000";                    // leading zeros
        case 5: return "9999999.00000";                  // does not fit
        case 6: return "-2147483.64800";
        case 7: return "1.00000E+0003";
        case 8: return "+1.50000";
        case 9: return "--1.50000";
        case 10: return "1.5.00000";
        case 11: return "-.50000";
        case 12: return ".50000";
        case 13: return "1.50000-";
        case 14: return "x";
        default: return "1-2.50000";
        }
    }
    std::mt19937 rng_;
};

} // namespace

TEST_P(ReaderWidth, RowsInTheWritersLayoutReadAsTokenByToken)
{
    WriterFileMaker make(3303);
    std::mt19937 rng(3304);
    const std::uint64_t wholeBefore = pictureRowsReadWhole();
    int files = 0, failures = 0;
    long long compared = 0;
    for (int f = 0; f < 300; ++f) {
        const int columns = 1 + static_cast<int>(rng() % 16);
        const int lines = static_cast<int>(rng() % (f % 10 == 0 ? 2600 : 80));
        const std::string file = make.file(columns, lines);
        const QByteArray bytes = QByteArray::fromStdString(file);
        // Columns into other places of the row, some not loaded.
        std::array<int, kPictureMaxColumns> target;
        for (int c = 0; c < kPictureMaxColumns; ++c)
            target[static_cast<std::size_t>(c)] = c;
        std::shuffle(target.begin(), target.end(), rng);
        for (int c = 0; c < columns; ++c)
            if (rng() % 8 == 0)
                target[static_cast<std::size_t>(c)] = -1;
        for (bool everySecond : {false, true}) {
            PictureBlockRequest q;
            q.columnCount = columns;
            q.target = target;
            q.everySecond = everySecond;
            const Expected e = expectedSamples(file, columns, everySecond);
            std::optional<std::size_t> firstFailure;
            for (std::size_t k = 0; k < e.values.size() && !firstFailure; ++k)
                if (!e.values[k] && target[k % static_cast<std::size_t>(columns)] >= 0)
                    firstFailure = k;
            std::vector<std::int32_t> out(1200 * 16, 0x5A5A5A5A);
            if (firstFailure) {
                try {
                    readPictureBlock(bytes, q, out.data());
                    ADD_FAILURE() << "file " << f << " read without the failure";
                } catch (const PictureValueError& err) {
                    const int row = static_cast<int>(*firstFailure) / columns;
                    EXPECT_EQ(err.sampleLine(), everySecond ? 2 * row + 1 : row + 1) << "file " << f;
                    EXPECT_EQ(err.column(), static_cast<int>(*firstFailure) % columns + 1) << "file " << f;
                }
                ++failures;
                continue;
            }
            const PictureBlock b = readPictureBlock(bytes, q, out.data());
            ASSERT_EQ(b.sampleCount, e.rows) << "file " << f << " every second " << everySecond;
            bool endOfFile = true;
            {
                // The end of the file comes after the tokens read when nothing but separators follow.
                std::size_t tokens = 0, i = file.find('\n') + 1;
                const std::size_t want = static_cast<std::size_t>(e.rows * columns);
                while (i < file.size()) {
                    while (i < file.size() && static_cast<unsigned char>(file[i]) <= 0x20)
                        ++i;
                    if (i == file.size())
                        break;
                    if (tokens == want) {
                        endOfFile = false;
                        break;
                    }
                    while (i < file.size() && static_cast<unsigned char>(file[i]) > 0x20)
                        ++i;
                    ++tokens;
                }
            }
            if (!everySecond) {
                EXPECT_EQ(b.endOfFile, endOfFile) << "file " << f;
            }
            for (int r = 0; r < e.rows; ++r)
                for (int c = 0; c < kPictureMaxColumns; ++c) {
                    const std::int32_t got = out[static_cast<std::size_t>(r * 16 + c)];
                    std::int32_t want = 0x5A5A5A5A;
                    for (int k = 0; k < columns; ++k)
                        if (target[static_cast<std::size_t>(k)] == c)
                            want = *e.values[static_cast<std::size_t>(r * columns + k)];
                    if (got != want) {
                        ADD_FAILURE() << "file " << f << " row " << r + 1 << " place " << c << ": " << got
                                      << " against " << want;
                        return;
                    }
                    ++compared;
                }
            ++files;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_GT(failures, 10);
    EXPECT_GT(compared, 100000);
    // The wide reader took most rows whole; the narrow one reads token by token.
    if (GetParam())
        EXPECT_GT(pictureRowsReadWhole() - wholeBefore, 10000u);
    else
        EXPECT_EQ(pictureRowsReadWhole(), wholeBefore);
}
