#include "common/picturefile.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/real48.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace ddc {

namespace {

inline bool isSeparator(unsigned char c)
{
    return c <= 0x20;
}

// Skips `lines` lines from `pos`: a line ends at CR LF, LF or CR.
std::size_t skipLines(const char* d, std::size_t n, std::size_t pos, long long lines)
{
    while (lines > 0 && pos < n) {
        const void* lf = std::memchr(d + pos, '\n', n - pos);
        const void* cr = std::memchr(d + pos, '\r', n - pos);
        const char* end = nullptr;
        if (lf && cr)
            end = static_cast<const char*>(std::min(lf, cr));
        else
            end = static_cast<const char*>(lf ? lf : cr);
        if (!end)
            return n;
        pos = static_cast<std::size_t>(end - d) + 1;
        if (*end == '\r' && pos < n && d[pos] == '\n')
            ++pos;
        --lines;
    }
    return pos;
}

// The next number token; an empty view at the end of the data.
inline std::string_view nextToken(const char* d, std::size_t n, std::size_t& pos)
{
    while (pos < n && isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    const std::size_t start = pos;
    while (pos < n && !isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    return std::string_view(d + start, pos - start);
}

constexpr std::size_t kMaxTokenChars = 64;

// The value of a token: 0 for the end of the file, for a token that is no number and for one
// longer than the 64 characters a number may have.
inline long double tokenValue(std::string_view t)
{
    long double x = 0;
    if (t.empty() || t.size() > kMaxTokenChars || !parseReal(t, x))
        return 0;
    return x;
}

// x * 1000 as a sample holds it: rounded (ties to even), or truncated toward zero.
std::int32_t toSample(long double x, bool truncate)
{
    if (!truncate)
        return toMilli(x);
    const std::int64_t t = pascalTrunc(x * 1000.0L);
    if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max())
        throw std::range_error("sample out of range");
    return static_cast<std::int32_t>(t);
}

// A plain decimal - optional sign, digits with an optional point, at least one digit - whose
// value x 1000 is a whole number: every decimal after the third is 0. `milli` receives that
// number. False for every other token (an exponent, a further decimal, junk, more than 2^40
// before the point), which then takes the general conversion.
inline bool plainMilli(const char* p, const char* end, std::int64_t& milli)
{
    bool neg = false;
    if (p != end && (*p == '-' || *p == '+'))
        neg = *p++ == '-';
    std::uint64_t m = 0;
    bool digits = false;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        if (m > (1ULL << 40))
            return false;
        digits = true;
    }
    int decimals = 0;
    if (p != end && *p == '.') {
        for (++p; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
            if (decimals < 3) {
                m = m * 10 + static_cast<unsigned>(*p - '0');
                ++decimals;
            } else if (*p != '0') {
                return false;
            }
            digits = true;
        }
    }
    if (!digits || p != end)
        return false;
    static constexpr std::uint64_t kScale[] = {1000, 100, 10, 1};
    m *= kScale[decimals];
    milli = neg ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
    return true;
}

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The sample of a plain decimal whose value x 1000 is the whole number `milli`, as the general
// conversion gives it. False when it does not fit (the general conversion then reports it).
inline bool sampleOfMilli(std::int64_t milli, bool truncate, std::int32_t& out)
{
    if (!truncate) {
        // The value in extended precision is within 2^-64 of milli / 1000 relatively, and so is
        // its product with 1000 of milli: rounding gives milli itself.
        if (milli < kInt32Min || milli > kInt32Max)
            return false;
        out = static_cast<std::int32_t>(milli);
        return true;
    }
    // Truncation can fall to the whole number below milli, so the product is formed as the
    // general conversion forms it: milli / 1000 rounded to extended precision (which is the
    // parsed value), times 1000.
    const long double x = static_cast<long double>(milli) / 1000.0L;
    const std::int64_t t = static_cast<std::int64_t>(x * 1000.0L);
    if (t < kInt32Min || t > kInt32Max)
        return false;
    out = static_cast<std::int32_t>(t);
    return true;
}

#if defined(__SSE2__)
inline std::uint64_t load8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Bit i set where byte i of the 16 is a separator (a blank or a control character).
inline unsigned separatorMask(__m128i x)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x)));
}

// Eight digit values (0..9), the most significant in the lowest byte, as one number.
inline std::uint64_t eightDigits(std::uint64_t w)
{
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFULL;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFULL;
    return (w * 10000 + (w >> 32)) & 0xFFFFFFFFULL;
}

// The low n bytes of a word (n = 0..8).
constexpr std::uint64_t kLowBytes[9] = {0,
                                        0xFFULL,
                                        0xFFFFULL,
                                        0xFFFFFFULL,
                                        0xFFFFFFFFULL,
                                        0xFFFFFFFFFFULL,
                                        0xFFFFFFFFFFFFULL,
                                        0xFFFFFFFFFFFFFFULL,
                                        0xFFFFFFFFFFFFFFFFULL};

// 32 bytes at a time where the processor can (the row road also uses the bit-manipulation
// instructions, which some virtual machines leave out beside AVX2).
bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("bmi2") != 0;
}
std::atomic<bool> useWideMasks{processorHasAvx2()};

// The masks of TokenWindow::fill for 64 bytes, 32 at a time.
__attribute__((target("avx2"))) void wideMasks(const char* p, std::uint64_t& sep, std::uint64_t& dot, std::uint64_t& minus,
                                               std::uint64_t& good, std::uint64_t& nonZero)
{
    for (int i = 0; i < 2; ++i) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        const __m256i y = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
        const __m256i sepv = _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(0x20)), x);
        const __m256i digv = _mm256_cmpeq_epi8(_mm256_min_epu8(y, _mm256_set1_epi8(9)), y);
        const __m256i dotv = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('.'));
        const __m256i minusv = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'));
        const __m256i goodv = _mm256_or_si256(_mm256_or_si256(sepv, digv), _mm256_or_si256(dotv, minusv));
        const __m256i nonZerov = _mm256_andnot_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('0')), digv);
        const int shift = 32 * i;
        sep |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(sepv))) << shift;
        dot |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(dotv))) << shift;
        minus |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(minusv))) << shift;
        good |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(goodv))) << shift;
        nonZero |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(nonZerov))) << shift;
    }
}

// The tokens of 64 bytes of the file at once: bit i of each mask stands for byte base + i. A
// window starts where a token ended (or at a token's start), so a token in it that has its end
// in it as well lies wholly in it. Its short road takes a plain decimal of at most 7 digits before
// the point, every decimal after the third 0: it accepts only what plainMilli accepts, with the
// same number; every other token is handed over as its bytes.
class TokenWindow {
public:
    enum Token { None, Plain, Other };

    TokenWindow(const char* d, std::size_t n) : d_(d), n_(n), wide_(useWideMasks.load(std::memory_order_relaxed)) {}

    /// Takes the 64 bytes at pos; false when the file has not the 4 bytes before them and the 80
    /// from them that the short road reads.
    [[gnu::always_inline]] bool fill(std::size_t pos)
    {
        if (pos < 4 || pos + 80 > n_)
            return false;
        base_ = pos;
        std::uint64_t sep = 0, dot = 0, minus = 0, good = 0, nonZero = 0;
        if (wide_)
            wideMasks(d_ + pos, sep, dot, minus, good, nonZero);
        else
            for (int i = 0; i < 4; ++i) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d_ + pos + 16 * i));
            const __m128i y = _mm_sub_epi8(x, _mm_set1_epi8('0'));
            const __m128i sepv = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x);
            const __m128i digv = _mm_cmpeq_epi8(_mm_min_epu8(y, _mm_set1_epi8(9)), y);
            const __m128i dotv = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
            const __m128i minusv = _mm_cmpeq_epi8(x, _mm_set1_epi8('-'));
            const __m128i goodv = _mm_or_si128(_mm_or_si128(sepv, digv), _mm_or_si128(dotv, minusv));
            const __m128i nonZerov = _mm_andnot_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('0')), digv);
            const int shift = 16 * i;
            auto bits = [shift](__m128i v) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << shift;
            };
            sep |= bits(sepv);
            dot |= bits(dotv);
            minus |= bits(minusv);
            good |= bits(goodv);
            nonZero |= bits(nonZerov);
        }
        // The byte before the window counts as a separator.
        const std::uint64_t before = (sep << 1) | 1;
        starts_ = ~sep & before;
        ends_ = sep & ~before;
        minus_ = minus;
        dot_ = dot;
        nonZero_ = nonZero;
        // A character that no plain decimal holds ("+" included), or a "-" that does not begin
        // its token.
        bad_ = ~good | (minus & ~starts_);
        return true;
    }

    /// The next token that lies wholly in the window, at bytes base() + s .. base() + e of the
    /// file: Plain when it took the short road (`milli` holds its value x 1000), Other when it did
    /// not, None when the window holds no further whole token.
    [[gnu::always_inline]] Token take(unsigned& s, unsigned& e, std::int64_t& milli)
    {
        if (ends_ == 0)
            return None;
        s = static_cast<unsigned>(__builtin_ctzll(starts_));
        e = static_cast<unsigned>(__builtin_ctzll(ends_));
        // Bits s..e: the token and the separator after it (which is neither bad, a digit nor a
        // point). The next token starts after e, so no other start lies in between.
        const std::uint64_t range = (ends_ ^ (ends_ - 1)) & ~(starts_ - 1);
        starts_ &= starts_ - 1;
        ends_ &= ends_ - 1;
        return shortRoad(s, e, range, milli) ? Plain : Other;
    }

    std::size_t base() const { return base_; }
    /// The window holds no further token that begins in it.
    bool noFurtherStart() const { return starts_ == 0; }

private:
    [[gnu::always_inline]] bool shortRoad(unsigned s, unsigned e, std::uint64_t range, std::int64_t& milli) const
    {
        constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
        // The digits before the point that the four bytes before it hold.
        static constexpr std::uint64_t kIntBytes[5] = {0, 0xFF000000ULL, 0xFFFF0000ULL, 0xFFFFFF00ULL, 0xFFFFFFFFULL};
        const std::uint64_t dots = dot_ & range;
        // Every decimal after the third must be 0: no other digit from three places after the
        // point on.
        const std::uint64_t tail = range & ~((dots << 4) - 1);
        if (((bad_ & range) | (dots & (dots - 1)) | (nonZero_ & tail)) != 0)
            return false;
        const unsigned neg = static_cast<unsigned>((minus_ >> s) & 1);
        const unsigned b = s + neg;                      // the first digit or the point
        const unsigned hasDot = dots != 0 ? 1u : 0u;
        if (e - b == hasDot)
            return false;                                // no digit: "-", "." or "-."
        const unsigned dp = hasDot ? static_cast<unsigned>(__builtin_ctzll(dots)) : e;
        const unsigned k = dp - b;                       // digits before the point
        const unsigned f = hasDot ? e - dp - 1 : 0;      // digits after it
        const std::uint64_t keepDecimals = kLowBytes[f < 3 ? f : 3];
        const char* p = d_ + base_;
        std::uint64_t m;
        if (k <= 4) {
            // The four bytes before the point and the three after it, the point left out: one
            // number of up to seven digits, value x 1000 (XOR with "0" turns digits into their
            // values).
            const std::uint64_t w = load8(p + dp - 4) ^ kZeros;
            m = eightDigits(((w & kIntBytes[k]) << 8) | (((w >> 40) & keepDecimals) << 40));
        } else if (k <= 7) {
            const std::uint64_t ints = ((load8(p + b) ^ kZeros) << (8 * (7 - k))) << 8;
            const std::uint64_t decs = (load8(p + dp + 1) ^ kZeros) & keepDecimals;
            m = eightDigits(ints) * 1000 + (decs & 0xFF) * 100 + ((decs >> 8) & 0xFF) * 10 + ((decs >> 16) & 0xFF);
        } else {
            return false;
        }
        milli = neg ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
        return true;
    }

    const char* d_;
    std::size_t n_;
    bool wide_;
    std::size_t base_ = 0;
    std::uint64_t starts_ = 0, ends_ = 0, minus_ = 0, dot_ = 0, bad_ = 0, nonZero_ = 0;
};

// ---- Whole sample rows at once -------------------------------------------------------------------
//
// The writers give every number five decimals ("  -12.34500 "). A row of such numbers, each with
// at most four digits before the point and zeros in the fourth and fifth decimal, is read here in
// one go: the classes of the 256 bytes from the row's position are formed 32 at a time, the whole
// row is checked with a few word operations, and the numbers are converted four at a time, each
// from the eight bytes before its last two decimals, found from the token's end alone. Only rows
// in which every token is a plain decimal that the token window's short road takes as well, with
// the same value x 1000, are read here; any other row is left to the token road, which then reads
// it from the same position.

constexpr int kRowWords = 4;
constexpr std::size_t kRowBytes = 64 * kRowWords;

// Bits i + k of the words (k > 0: toward the lower bits); no bits beyond the last word.
inline std::uint64_t shiftDown(const std::uint64_t* m, int w, int last, int k)
{
    const std::uint64_t next = w < last ? m[w + 1] : 0;
    return (m[w] >> k) | (next << (64 - k));
}

// The first `columns` tokens from pos, when each is "-"? digits "." digits with 1..4 digits
// before the point and five after it, the last two "0", and nothing else lies between pos and the
// separator after the last of them: their values x 1000, and `end` at that separator. False for
// any other row. Reads the file's 256 bytes from pos.
__attribute__((target("avx2,bmi,bmi2"))) bool readWriterRow(const char* d, std::size_t pos, int columns,
                                                          std::int32_t* milli, std::size_t& end)
{
    const char* p = d + pos;
    // The digits' values (0 in every byte that is no digit), and 0xFF where a "-" stands; with 32
    // zero bytes ahead of the row's, so that the bytes before a token's point can always be read.
    constexpr int kAhead = 32;
    alignas(32) unsigned char digitValues[kAhead + kRowBytes];
    alignas(32) unsigned char minusBytes[kAhead + kRowBytes];
    std::uint64_t sep[kRowWords], bad[kRowWords], minus[kRowWords], dot[kRowWords];
    std::uint64_t starts[kRowWords], ends[kRowWords];
    static_assert(kAhead == 32);
    _mm256_store_si256(reinterpret_cast<__m256i*>(digitValues), _mm256_setzero_si256());
    _mm256_store_si256(reinterpret_cast<__m256i*>(minusBytes), _mm256_setzero_si256());
    // The classes of the bytes, 64 at a time, until the row's last token has ended.
    int lastWord = -1;
    std::uint64_t lastBit = 0;
    unsigned need = static_cast<unsigned>(columns);
    std::uint64_t carry = 1; // the byte before pos is a separator
    for (int w = 0; w < kRowWords; ++w) {
        std::uint64_t sw = 0, gw = 0, mw = 0, dw = 0;
        for (int h = 0; h < 2; ++h) {
            const int at = 64 * w + 32 * h;
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
            const __m256i y = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
            const __m256i sepv = _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(0x20)), x);
            const __m256i digv = _mm256_cmpeq_epi8(_mm256_min_epu8(y, _mm256_set1_epi8(9)), y);
            const __m256i dotv = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('.'));
            const __m256i minusv = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'));
            const __m256i goodv = _mm256_or_si256(_mm256_or_si256(sepv, digv), _mm256_or_si256(dotv, minusv));
            _mm256_store_si256(reinterpret_cast<__m256i*>(digitValues + kAhead + at), _mm256_and_si256(y, digv));
            _mm256_store_si256(reinterpret_cast<__m256i*>(minusBytes + kAhead + at), minusv);
            const int shift = 32 * h;
#define DDC_ROW_BITS(v) (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v))) << shift)
            sw |= DDC_ROW_BITS(sepv);
            gw |= DDC_ROW_BITS(goodv);
            mw |= DDC_ROW_BITS(minusv);
            dw |= DDC_ROW_BITS(dotv);
#undef DDC_ROW_BITS
        }
        sep[w] = sw;
        bad[w] = ~gw;
        minus[w] = mw;
        dot[w] = dw;
        // Token starts and ends (the separator after a token).
        const std::uint64_t before = (sw << 1) | carry;
        carry = sw >> 63;
        starts[w] = ~sw & before;
        ends[w] = sw & ~before;
        const unsigned c = static_cast<unsigned>(__builtin_popcountll(ends[w]));
        if (need <= c) {
            lastWord = w;
            lastBit = _pdep_u64(std::uint64_t{1} << (need - 1), ends[w]);
            ends[w] &= lastBit | (lastBit - 1);
            break;
        }
        need -= c;
    }
    if (lastWord < 0)
        return false;
    // Every token ends at least 7 bytes into the row. The point stands 6 bytes before a token's
    // end, a digit before it (not a separator or "-"), and a separator or "-" 5 bytes before it
    // (so at most four digits before the point).
    std::uint64_t wrong = ends[0] & 0x7F;
    for (int w = 0; w <= lastWord; ++w) {
        const std::uint64_t region = w < lastWord ? ~std::uint64_t{0} : lastBit | (lastBit - 1);
        // Only the characters of plain decimals; a "-" only where a token starts.
        std::uint64_t f = bad[w] | (minus[w] & ~starts[w]);
        // One point in each token, 6 bytes before its end, and no other point.
        f |= dot[w] ^ shiftDown(ends, w, lastWord, 6);
        f |= shiftDown(ends, w, lastWord, 7) & (sep[w] | minus[w]);
        f |= shiftDown(ends, w, lastWord, 11) & ~(sep[w] | minus[w]);
        wrong |= f & region;
    }
    if (wrong != 0)
        return false;
    // The tokens' ends, in order.
    std::int64_t e[kPictureMaxColumns + 3];
    int ne = 0;
    for (int w = 0; w <= lastWord; ++w)
        for (std::uint64_t b = ends[w]; b != 0; b &= b - 1)
            e[ne++] = 64 * w + __builtin_ctzll(b);
    e[ne] = e[ne + 1] = e[ne + 2] = e[0];
    // Four tokens at a time: the digits before the point (bytes end - 10 .. end - 7; what precedes
    // the token there are separators and its "-", as byte end - 11 is one of them, or lies before
    // the row) and the first three decimals (end - 5 .. end - 3), weighted as one number: value x
    // 1000. The fourth and fifth decimal (end - 2, end - 1) must be 0. A "-" can only stand in
    // bytes end - 11 .. end - 8.
    const __m256i pairWeights = _mm256_set1_epi64x(0x010A0100010A010ALL); // 10,1 10,1 0,1 10,1
    const __m256i quadWeights = _mm256_set1_epi64x(0x0001006400010064LL); // 100,1 100,1
    const __m256i thousand = _mm256_set1_epi64x(1000);
    const __m256i pack = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    std::uint64_t lastDecimals = 0;
    // The eight digit bytes of token i, its "-" bytes, and its fourth and fifth decimal.
    auto token = [&](int i, long long& digits, long long& sign) __attribute__((always_inline)) {
        const unsigned char* q = digitValues + kAhead + e[i];
        std::memcpy(&digits, q - 10, 8);
        std::uint16_t z;
        std::memcpy(&z, q - 2, 2);
        lastDecimals |= z;
        std::uint32_t m;
        std::memcpy(&m, minusBytes + kAhead + e[i] - 11, 4);
        sign = m != 0 ? -1 : 0;
    };
    for (int i = 0; i < columns; i += 4) {
        long long w0, w1, w2, w3, n0, n1, n2, n3;
        token(i, w0, n0);
        token(i + 1, w1, n1);
        token(i + 2, w2, n2);
        token(i + 3, w3, n3);
        const __m256i digits = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_insert_epi64(_mm_cvtsi64_si128(w0), w1, 1)),
            _mm_insert_epi64(_mm_cvtsi64_si128(w2), w3, 1), 1);
        const __m256i nv = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_insert_epi64(_mm_cvtsi64_si128(n0), n1, 1)),
            _mm_insert_epi64(_mm_cvtsi64_si128(n2), n3, 1), 1);
        const __m256i pairs = _mm256_maddubs_epi16(digits, pairWeights);
        const __m256i parts = _mm256_madd_epi16(pairs, quadWeights); // before the point, decimals
        const __m256i value = _mm256_add_epi64(_mm256_mul_epu32(parts, thousand), _mm256_srli_epi64(parts, 32));
        const __m256i signedValue = _mm256_sub_epi64(_mm256_xor_si256(value, nv), nv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(milli + i),
                         _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(signedValue, pack)));
    }
    if (lastDecimals != 0)
        return false;
    end = pos + static_cast<std::size_t>(64 * lastWord + __builtin_ctzll(lastBit));
    return true;
}
#endif

// Skips separators from pos.
inline std::size_t skipSeparators(const char* d, std::size_t n, std::size_t pos)
{
#if defined(__SSE2__)
    while (pos + 16 <= n) {
        const unsigned sep = separatorMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos)));
        if (sep != 0xFFFF)
            return pos + static_cast<std::size_t>(__builtin_ctz(~sep));
        pos += 16;
    }
#endif
    while (pos < n && isSeparator(static_cast<unsigned char>(d[pos])))
        ++pos;
    return pos;
}

} // namespace

std::int32_t pictureSampleExact(std::string_view token, bool truncate)
{
    return toSample(tokenValue(token), truncate);
}

std::int32_t pictureSample(std::string_view token, bool truncate)
{
    std::int64_t milli;
    std::int32_t v;
    if (token.size() <= kMaxTokenChars && plainMilli(token.data(), token.data() + token.size(), milli) &&
        sampleOfMilli(milli, truncate, v))
        return v;
    return pictureSampleExact(token, truncate);
}

namespace {
thread_local std::uint64_t rowsReadWhole = 0;
} // namespace

std::uint64_t pictureRowsReadWhole()
{
    return rowsReadWhole;
}

bool setPictureReaderWide(bool wide)
{
#if defined(__SSE2__)
    const bool can = processorHasAvx2();
    useWideMasks.store(wide && can);
    return wide && can;
#else
    (void)wide;
    return false;
#endif
}

PictureValueError::PictureValueError(int sampleLine, int column)
    : std::range_error("picture value out of range"), line_(sampleLine), column_(column)
{
}

PictureNames parsePictureNames(const char* data, std::size_t size)
{
    PictureNames r;
    std::array<std::string, kPictureMaxColumns> work;
    int k = 1;
    std::size_t i = 0;
    int read = 0;
    while (read < kPictureNamesLineChars) {
        if (i >= size) {
            ++k; // the end of the file ends the line
            break;
        }
        const char c = data[i++];
        ++read;
        if (c == '\r' || c == '\n') {
            ++k;
            break;
        }
        if (c == '-')
            continue;
        if (c == ' ') {
            ++k;
            continue;
        }
        if (k > kPictureMaxColumns) {
            r.status = PictureNamesStatus::TooManyColumns;
            return r;
        }
        std::string& f = work[static_cast<std::size_t>(k - 1)];
        if (f.size() < static_cast<std::size_t>(kPictureNameLength))
            f.push_back(c);
    }
    if (k < 3) {
        r.status = PictureNamesStatus::NoBlank;
        return r;
    }
    if (k - 2 > kPictureMaxColumns) {
        r.status = PictureNamesStatus::TooManyColumns;
        return r;
    }
    r.status = PictureNamesStatus::Ok;
    r.columnCount = k - 2;
    for (int c = 0; c < kPictureMaxColumns; ++c)
        r.names[static_cast<std::size_t>(c)] = fromCp1252(work[static_cast<std::size_t>(c)]);
    return r;
}

__attribute__((target_clones("arch=x86-64-v3", "default")))
PictureBlock readPictureBlock(const char* d, std::size_t n, const PictureBlockRequest& q, std::int32_t* out,
                              int rowStride)
{
    if (q.columnCount < 0 || q.columnCount > kPictureMaxColumns || q.skipBlocks < 0 || rowStride < 1)
        throw std::invalid_argument("picture block request out of range");
    for (int c = 0; c < q.columnCount; ++c) {
        const int t = q.target[static_cast<std::size_t>(c)];
        if (t < -1 || t >= rowStride)
            throw std::invalid_argument("picture column target out of range");
    }

    const long long blockLines = q.everySecond ? 2 * kPictureBlockSamples : kPictureBlockSamples;
    // The block's lines follow the names line and the lines of the blocks before it.
    std::size_t pos = skipLines(d, n, 0, static_cast<long long>(q.skipBlocks) * blockLines + 1);

    PictureBlock result;
    // Normal mode reads up to 1200 lines, every-second mode up to 2400 lines of which it keeps the
    // odd ones. Reading stops at the last line of a block, so the next block starts right after it.
    const int lastLine = static_cast<int>(blockLines);
    int r = 0;
    bool eof = false;
#if defined(__SSE2__)
    TokenWindow window(d, n);
    bool windowValid = false;
    const bool rowRoad = q.columnCount > 0 && useWideMasks.load(std::memory_order_relaxed);
    std::uint64_t wholeRows = 0;
    // Every file column goes to the same place of the row.
    bool inPlace = true;
    for (int c = 0; c < q.columnCount; ++c)
        inPlace &= q.target[static_cast<std::size_t>(c)] == c;
#endif
    do {
        ++r;
        const bool keep = !q.everySecond || (r % 2) == 1;
        const int row = q.everySecond ? (r + 1) / 2 : r;
        std::int32_t* const rowOut = out + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(rowStride);
#if defined(__SSE2__)
        std::int32_t milli[kPictureMaxColumns]; // written in groups of four
        std::size_t rowEnd;
        if (rowRoad && pos + kRowBytes <= n && readWriterRow(d, pos, q.columnCount, milli, rowEnd)) {
            if (!q.everySecond && inPlace) {
                std::memcpy(rowOut, milli, sizeof(std::int32_t) * static_cast<std::size_t>(q.columnCount));
            } else if (!q.everySecond) {
                for (int c = 0; c < q.columnCount; ++c) {
                    const int t = q.target[static_cast<std::size_t>(c)];
                    if (t >= 0)
                        rowOut[t] = milli[c];
                }
            } else if (keep) {
                std::int32_t v[kPictureMaxColumns];
                bool fits = true;
                for (int c = 0; c < q.columnCount; ++c)
                    fits &= sampleOfMilli(milli[c], true, v[c]);
                if (!fits)
                    goto tokenRoad; // cannot happen with four digits before the point
                for (int c = 0; c < q.columnCount; ++c) {
                    const int t = q.target[static_cast<std::size_t>(c)];
                    if (t >= 0)
                        rowOut[t] = v[c];
                }
            }
            pos = rowEnd;
            ++wholeRows;
            windowValid = false;
            eof = skipSeparators(d, n, pos) >= n;
            continue;
        }
    tokenRoad:
#endif
        for (int c = 0; c < q.columnCount; ++c) {
            const int t = q.target[static_cast<std::size_t>(c)];
            const bool store = keep && t >= 0;
            std::string_view tok;
            std::int32_t v = 0;
#if defined(__SSE2__)
            unsigned ts, te;
            std::int64_t milli;
            TokenWindow::Token got = windowValid ? window.take(ts, te, milli) : TokenWindow::None;
            if (got == TokenWindow::None && (windowValid = window.fill(pos)))
                got = window.take(ts, te, milli);
            if (got != TokenWindow::None) {
                const std::size_t base = window.base();
                pos = base + te;
                if (!store)
                    continue;
                if (got == TokenWindow::Plain && sampleOfMilli(milli, q.everySecond, v)) {
                    rowOut[t] = v;
                    continue;
                }
                tok = std::string_view(d + base + ts, te - ts);
            } else
#endif
            {
                // Near the end of the file, and for tokens the window cannot hold.
                windowValid = false;
                pos = skipSeparators(d, n, pos);
                tok = nextToken(d, n, pos);
                if (!store)
                    continue;
            }
            try {
                v = pictureSample(tok, q.everySecond);
            } catch (const std::range_error&) {
                throw PictureValueError(r, c + 1);
            }
            rowOut[t] = v;
        }
#if defined(__SSE2__)
        eof = !(windowValid && !window.noFurtherStart()) && skipSeparators(d, n, pos) >= n;
#else
        eof = skipSeparators(d, n, pos) >= n;
#endif
    } while (!eof && r < lastLine);
#if defined(__SSE2__)
    rowsReadWhole += wholeRows;
#endif
    result.endOfFile = eof;
    result.sampleCount = q.everySecond ? std::min((r + 1) / 2, kPictureBlockSamples) : r;
    return result;
}

QStringList fitPictureNames(const QStringList& names)
{
    if (names.size() > kPictureMaxColumns)
        throw std::invalid_argument("more than 16 picture columns");
    QStringList out;
    out.reserve(names.size());
    for (QString s : names) {
        for (QChar& ch : s)
            if (ch.unicode() <= 0x20 || ch.unicode() == 0x7f)
                ch = QLatin1Char('_');
        out.append(s.left(kPictureNameLength));
    }
    // The line without its CR may hold 80 characters: each name and its blank.
    const int budget = kPictureNamesLineChars - 1;
    auto width = [&](int cap) {
        int w = 0;
        for (const QString& s : out)
            w += static_cast<int>(std::min<qsizetype>(s.size(), cap)) + 1;
        return w;
    };
    if (width(kPictureNameLength) <= budget)
        return out;
    int cap = kPictureNameLength;
    while (cap > 0 && width(cap) > budget)
        --cap;
    int spare = budget - width(cap);
    for (QString& s : out) {
        if (s.size() > cap) {
            const int keep = cap + (spare > 0 ? 1 : 0);
            if (spare > 0)
                --spare;
            s.truncate(keep);
        }
    }
    return out;
}

QByteArray pictureNamesLine(const QStringList& names)
{
    QByteArray line;
    for (const QString& s : fitPictureNames(names)) {
        line += toCp1252Bytes(s);
        line += ' ';
    }
    line += "\r\n";
    return line;
}

QByteArray formatMilliFixed(std::int32_t v)
{
    // v / 1000 has exactly three decimals, so its five-decimal text is the digits of v and "00".
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = '0';
    *--p = '0';
    std::int64_t a = v < 0 ? -static_cast<std::int64_t>(v) : v;
    for (int i = 0; i < 3; ++i) {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a > 0);
    if (v < 0)
        *--p = '-';
    const int len = static_cast<int>(buf + sizeof buf - p);
    QByteArray s;
    if (len < 10)
        s.fill(' ', 10 - len);
    s.append(p, len);
    return s;
}

QByteArray formatPicture(const QStringList& names, int samples, const PictureValueAt& value, PictureNumberForm form,
                         bool namesLine)
{
    const int columns = static_cast<int>(names.size());
    QByteArray text = namesLine ? pictureNamesLine(names) : QByteArray();
    text.reserve(text.size() + static_cast<qsizetype>(std::max(samples, 0)) * (columns * 24 + 2));
    for (int s = 0; s < samples; ++s) {
        for (int c = 0; c < columns; ++c) {
            const long double v = value(s, c);
            QString t;
            if (form == PictureNumberForm::Scientific) {
                t = PascalStrReal(v);
            } else {
                t = PascalStr(v, 10, 5);
                if (form == PictureNumberForm::FixedComma)
                    t.replace(QLatin1Char('.'), QLatin1Char(','));
            }
            text += t.toLatin1();
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

QByteArray formatPictureMilli(const QStringList& names, int samples, const std::int32_t* values, int rowStride)
{
    const int columns = static_cast<int>(names.size());
    QByteArray text = pictureNamesLine(names);
    text.reserve(text.size() + static_cast<qsizetype>(std::max(samples, 0)) * (columns * 12 + 2));
    for (int s = 0; s < samples; ++s) {
        const std::int32_t* row = values + static_cast<std::size_t>(s) * static_cast<std::size_t>(rowStride);
        for (int c = 0; c < columns; ++c) {
            text += formatMilliFixed(row[c]);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

bool writePictureFile(const QString& path, const QByteArray& text, QString* error)
{
    return writeFileAtomic(path, text, error);
}

} // namespace ddc
