/*
 * Encodes a translated program as the byte image for one target system. ImageBuilder::build checks
 * target and program, reserves a zeroed connection block at the front, then appends for each
 * function its calls, a table of reals, its parameters and a second table of reals. Two positions
 * run along: the ROM address follows from the image's length, the RAM address moves on by the
 * length of each table. Start addresses and lengths met on the way are collected in connection and
 * written over the reserved block at the end. The put functions apply the target's byte orders and
 * number formats.
 */
#include "zeptor/codegen/codeimage.h"

#include "common/cp1252.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "common/records.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zeptor {

namespace {

// Bytes per number, indexed by Realf; the order must match realFormatLabel and the cases of
// putReal.
constexpr int kRealSizes[] = {2, 4, 6, 4, 8, 10, 8};
constexpr int kRealFormats = 7;
// Codes in a byte-order table: below 256 the code is itself the byte to write, 256 + i stands for
// byte i of the value.
constexpr int kFirstValueCode = 256;
constexpr int kLastValueCode = 256 + kAdrBytes - 1;
// Must be the last word of each function's command sequence; it produces the return code instead
// of a call.
constexpr int kEndOpcode = 49;
constexpr int kModuleCommands = maxModulOpt;   // commands 1..44 have a block routine

QString damaged(const TZielSystType& t, const char* field, int value)
{
    return QStringLiteral("Das Zielsystem \"%1\" ist fehlerhaft (%2 = %3).")
        .arg(t.displayName(), QLatin1String(field), QString::number(value));
}

void putLE(Bytes& out, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putBE(Bytes& out, std::uint64_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

/// 16-bit number in the target's order for lengths, counts and sample times.
void putWord(Bytes& out, std::uint16_t v, bool msbFirst)
{
    if (msbFirst)
        putBE(out, v, 2);
    else
        putLE(out, v, 2);
}

/// The value as a signed fixed-point number of `bits` bits with `frac` fractional bits. Values
/// that round just past the largest number (|v| < 32, held by the translator's range check) take
/// the largest; anything beyond is refused.
bool fixedPoint(long double v, int frac, int bits, std::int64_t& out)
{
    // Scales by 2^frac: with 10 fractional bits 1.5 becomes 1536. For 16 bits hi is 32767, so
    // 31.9999 scales to 32767.9, rounds to 32768 and is set back to 32767, while 32.0 reaches the
    // same 32768 but is refused.
    const long double scaled = std::ldexp(v, frac);
    const std::int64_t hi = (std::int64_t{1} << (bits - 1)) - 1;
    const std::int64_t lo = -hi - 1;
    std::int64_t r = 0;
    try {
        r = ddc::pascalRound(scaled);
    } catch (const std::range_error&) {
        return false;
    }
    if (r > hi || r < lo) {
        // The bound 32 fits both callers, since 16 - 1 - 10 and 32 - 1 - 26 each leave 5 integer
        // bits. Another split of bits and frac needs another bound.
        if (std::fabs(v) >= 32.0L)
            return false;
        r = r > hi ? hi : lo;
    }
    out = r;
    return true;
}

/// 80-bit extended (x87 layout): 64-bit mantissa with explicit integer bit, 15-bit exponent
/// biased by 16383, sign in the top bit; little-endian.
void putExtended(Bytes& out, double v)
{
    std::uint64_t mant = 0;
    std::uint16_t se = 0;
    // Zero has no leading one bit, so it keeps mantissa and exponent 0. For 1.0 frexp gives m =
    // 0.5 and e = 1, hence mantissa 2^63 and exponent 16383. The sign is set separately below,
    // which also keeps a negative zero.
    if (v != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e);   // 0.5 <= m < 1
        mant = static_cast<std::uint64_t>(std::ldexp(m, 64));
        se = static_cast<std::uint16_t>(e - 1 + 16383);
    }
    if (std::signbit(v))
        se |= 0x8000;
    putLE(out, mant, 8);
    putLE(out, se, 2);
}

// Checks the codes that putOrdered will use. A larger code would make it read past the end of the
// AdrNum.
bool orderOk(const AdrType& order, int width)
{
    for (int j = 0; j < width; ++j)
        if (order[static_cast<std::size_t>(j)] > kLastValueCode)
            return false;
    return true;
}

} // namespace

// The result 0 marks an unknown format; checkTarget relies on it to refuse the target.
int realSize(int realf)
{
    return realf >= 0 && realf < kRealFormats ? kRealSizes[realf] : 0;
}

QString realFormatLabel(int realf)
{
    switch (realf) {
    case 0: return QStringLiteral("16 Bit-DDC");
    case 1: return QStringLiteral("32 Bit-DDC");
    case 2: return QStringLiteral("48 Bit-Real");
    case 3: return QStringLiteral("32 Bit-IEEE");
    case 4: return QStringLiteral("64 Bit-IEEE");
    case 5: return QStringLiteral("80 Bit-IEEE");
    case 6: return QStringLiteral("64 Bit-Integer");
    default: return QStringLiteral("--");
    }
}

// Returns the first fault found as message text, or an empty string if the target can be used.
// build calls it before anything else because the later steps index arrays with these widths and
// codes without testing them again.
QString checkTarget(const TZielSystType& t)
{
    // A record still equal to its default value counts as no target chosen.
    if (t == TZielSystType{})
        return QStringLiteral("Kein Zielsystem ausgew\u00e4hlt.");
    if (realSize(t.Realf) == 0)
        return QStringLiteral("Fehler in Realformatinstallation");
    struct Width {
        const char* name;
        int value;
        int min;
    };
    const Width widths[] = {
        {"JMPCoden", t.JMPCoden, 0}, {"CallCoden", t.CallCoden, 0}, {"RetCoden", t.RetCoden, 0},
        {"Adrn", t.Adrn, 1},         {"Integern", t.Integern, 1},   {"Pointern", t.Pointern, 1},
        {"ModulAdrn", t.ModulAdrn, 0},
    };
    // Has to come before the orderOk calls, which index the order tables up to these widths.
    for (const Width& w : widths)
        if (w.value < w.min || w.value > kAdrBytes)
            return damaged(t, w.name, w.value);
    if (t.NUARN != 1 && t.NUARN != 2)
        return damaged(t, "NUARN", t.NUARN);
    // sampleTime divides by TimeINC.
    if (t.TimeINC <= 0)
        return damaged(t, "TimeINC", t.TimeINC);
    if (!orderOk(t.Adr, t.Adrn))
        return damaged(t, "Adr", t.Adrn);
    if (!orderOk(t.Integerf, t.Integern))
        return damaged(t, "Integerf", t.Integern);
    if (!orderOk(t.Pointerf, t.Pointern))
        return damaged(t, "Pointerf", t.Pointern);
    if (!orderOk(t.ModulAdrf, t.ModulAdrn))
        return damaged(t, "ModulAdrf", t.ModulAdrn);
    return QString();
}

// ---- Address numbers ------------------------------------------------------------------------

AdrNum addressNumber(std::uint64_t value, int width)
{
    // Addresses are stored with the most significant byte in a[0] and use the first width bytes.
    // Higher bits that do not fit are dropped: 0x12345 with width 2 gives 23 45.
    AdrNum a{};
    for (int i = width - 1; i >= 0 && value; --i) {
        a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
    return a;
}

// Adds from the last byte forward; carry holds the rest of v together with the overflow of the
// byte before. 12 FF plus 1 gives 00 with carry 1, then 13, so 13 00. Returns false if something
// is left over after the first byte; a then holds the wrapped sum.
bool addToAddress(AdrNum& a, std::uint64_t v, int width)
{
    std::uint64_t carry = v;
    for (int i = width - 1; i >= 0 && carry; --i) {
        const std::uint64_t s = a[static_cast<std::size_t>(i)] + (carry & 0xFF);
        a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s);
        carry = (carry >> 8) + (s >> 8);
    }
    return carry == 0;
}

// A negative difference wraps to two's complement in the given width, which is how backward
// distances are expressed: 01 00 minus 01 02 gives FF FE.
AdrNum subtractAddress(const AdrNum& a1, const AdrNum& a2, int width)
{
    AdrNum d = a1;
    int borrow = 0;
    for (int i = width - 1; i >= 0; --i) {
        int x = a1[static_cast<std::size_t>(i)] - a2[static_cast<std::size_t>(i)] - borrow;
        borrow = x < 0 ? 1 : 0;
        if (x < 0)
            x += 256;
        d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x);
    }
    return d;
}

// Shifts right by one bit from the most significant byte on, passing the lowest bit of each byte
// into the top of the next: 01 03 becomes 00 81. An odd address loses its last bit.
AdrNum halveAddress(const AdrNum& a, int width)
{
    AdrNum h = a;
    int carry = 0;
    for (int i = 0; i < width; ++i) {
        const int b = a[static_cast<std::size_t>(i)];
        h[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((b >> 1) | (carry << 7));
        carry = b & 1;
    }
    return h;
}

std::string addressHex(const AdrNum& a, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < width && i < kAdrBytes; ++i) {
        const std::uint8_t b = a[static_cast<std::size_t>(i)];
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    // The text holds at most 15 characters, so an address of 8 bytes loses its last digit.
    if (s.size() > 15)
        s.resize(15);
    return s;
}

// Takes the two leading bytes, not the low ones: with width 3, 12 34 56 gives 0x1234.
std::uint16_t addressWord(const AdrNum& a, int width)
{
    if (width < 2)
        return a[0];
    return static_cast<std::uint16_t>((a[0] << 8) | a[1]);
}

std::string DezToHex(std::uint16_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    // The loop body runs at least once, so 0 gives "0". There are no leading zeros: 0x0A3F gives
    // "A3F".
    do {
        s.insert(s.begin(), digits[v & 15]);
        v = static_cast<std::uint16_t>(v >> 4);
    } while (v);
    return s;
}

bool HEXtoDez(std::string_view text, std::uint16_t& v)
{
    // Four digits at most keep the result within 16 bits. On failure v is left untouched.
    if (text.empty() || text.size() > 4)
        return false;
    unsigned r = 0;
    for (char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        r = r * 16 + static_cast<unsigned>(d);
    }
    v = static_cast<std::uint16_t>(r);
    return true;
}

// ---- Encoders -------------------------------------------------------------------------------

void putOrdered(Bytes& out, const AdrNum& value, int width, const AdrType& order, bool always)
{
    if (width <= 0)
        return;
    // A single byte has no order, so the table is skipped unless the caller sets always, as
    // putInteger does; then even a width of 1 goes through its order code.
    if (width == 1 && !always) {
        out.push_back(value[0]);
        return;
    }
    // Writes exactly width bytes, one for each code. With the codes 257, 256 the value 12 34 comes
    // out as 34 12; a code below 256 puts its own byte there and the value has no part in it.
    for (int j = 0; j < width; ++j) {
        const std::uint16_t code = order[static_cast<std::size_t>(j)];
        if (code < kFirstValueCode)
            out.push_back(static_cast<std::uint8_t>(code));
        else
            out.push_back(value[static_cast<std::size_t>(code - kFirstValueCode)]);
    }
}

void putInteger(Bytes& out, std::int64_t v, const TZielSystType& t)
{
    AdrNum b{};
    const int n = t.Integern;
    for (int j = 0; j < n; ++j) {
        const int shift = 8 * (n - 1 - j);
        // Builds the number with the most significant byte first, as putOrdered expects: -2 in two
        // bytes is FF FE. Shifting a 64-bit number by 64 or more is undefined, so bytes beyond its
        // range are filled with the sign instead.
        b[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(shift >= 64 ? (v < 0 ? 0xFF : 0) : (v >> shift));
    }
    putOrdered(out, b, n, t.Integerf, true);
}

// Converts one 6-byte Real48 into the target's format. On refusal nothing has been appended to
// out, and the text goes to error if the caller gave one. Seq decides the byte order only for the
// two fixed-point formats; the others are written in a fixed order.
bool putReal(Bytes& out, const std::uint8_t* real48, const TZielSystType& t, QString* error)
{
    const double v = ddc::decodeReal48(real48);
    auto refuse = [&] {
        if (error)
            *error = QStringLiteral("Der Wert %1 passt nicht in das Zahlenformat \"%2\" des Zielsystems.")
                         .arg(ddc::FloatToStr(v), realFormatLabel(t.Realf));
        return false;
    };
    std::int64_t fixed = 0;
    switch (t.Realf) {
    case 0:
        if (!fixedPoint(v, 10, 16, fixed))
            return refuse();
        // With Seq 1 the value 1.5, that is 1536, is written as 06 00, otherwise as 00 06.
        putWord(out, static_cast<std::uint16_t>(fixed), t.Seq == 1);
        return true;
    case 1:
        if (!fixedPoint(v, 26, 32, fixed))
            return refuse();
        if (t.Seq == 1)
            putBE(out, static_cast<std::uint32_t>(fixed), 4);
        else
            putLE(out, static_cast<std::uint32_t>(fixed), 4);
        return true;
    case 2:
        // The source already has this format, so its bytes are copied without passing through
        // double.
        out.insert(out.end(), real48, real48 + 6);
        return true;
    case 3:
        putLE(out, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4);
        return true;
    case 4:
        putLE(out, std::bit_cast<std::uint64_t>(v), 8);
        return true;
    case 5:
        putExtended(out, v);
        return true;
    case 6:
        try {
            // pascalRound throws before putLE starts, so a value out of range leaves no partial
            // number behind.
            putLE(out, static_cast<std::uint64_t>(ddc::pascalRound(static_cast<long double>(v))), 8);
        } catch (const std::range_error&) {
            return refuse();
        }
        return true;
    default:
        if (error)
            *error = QStringLiteral("Fehler bei Realformatintallation");
        return false;
    }
}

// With SpOrg 1 the target counts memory in words of two bytes, so a byte address is halved. The
// builder itself calculates in byte addresses throughout and converts only on writing.
AdrNum imageAddress(const AdrNum& a, const TZielSystType& t)
{
    return t.SpOrg == 1 ? halveAddress(a, t.Adrn) : a;
}

// ---- The image ------------------------------------------------------------------------------

namespace {

// Holds the state of one build and is used once. img_ grows strictly at its end, because romHere
// derives addresses from its length. r_ is 0 for an unknown number format, which checkTarget
// refuses before r_ is needed.
class ImageBuilder {
public:
    ImageBuilder(const TranslatedProgram& p, const TZielSystType& t, int slotCount, CodeImage& img, QString* error)
        : p_(p), t_(t), M_(slotCount), img_(img), error_(error), r_(realSize(t.Realf))
    {
    }

    bool build(const std::function<void(int)>& afterFunction);

private:
    bool fail(const QString& text)
    {
        if (error_)
            *error_ = text;
        return false;
    }
    /// ROM address of the byte at the current end of the image.
    AdrNum romHere()
    {
        // The image begins at VerbAdr, and the connection block is already counted in its length,
        // so the offset in bytes is also the offset in ROM.
        AdrNum a = t_.VerbAdr;
        img_.addressOverflow |= !addToAddress(a, img_.bytes.size(), t_.Adrn);
        return a;
    }
    // An overflow does not stop the build; it is remembered in addressOverflow, which the caller
    // has to test.
    void advance(AdrNum& a, std::uint64_t n) { img_.addressOverflow |= !addToAddress(a, n, t_.Adrn); }

    bool indexSymbols();
    bool callSequence(int fn);
    bool fillCRef(int fn, AdrNum A);
    bool reals(const Bytes& table);
    bool parameterBlock(int fn);
    bool integer(std::int64_t v, int fn);
    void sampleTime(int fn);
    void writeConnection();

    const TranslatedProgram& p_;
    const TZielSystType& t_;
    const int M_;
    CodeImage& img_;
    QString* error_;
    const int r_;
    // Number of functions in the program, set by build; M_ is the number of slots in the target
    // and may be larger.
    int n_ = 0;
    std::array<std::size_t, maxRegfkt + 1> firstSlot_{};       // slot of each function's first entry
    std::array<std::vector<int>, maxRegfkt + 1> slotOfCell_;   // per function: slot by cell index
};

// Numbers all cross-references through in one sequence and notes for each cell which of them
// refers to it. The first loop must be finished for all functions before the second starts, since
// an entry may point to a cell of a later function.
bool ImageBuilder::indexSymbols()
{
    std::size_t total = 0;
    for (int f = 1; f <= n_; ++f) {
        firstSlot_[static_cast<std::size_t>(f)] = total;
        total += p_.verb(f).CRefadr.size();
        slotOfCell_[static_cast<std::size_t>(f)].assign(p_.verb(f).ASTO0adr.size() / reallength, -1);
    }
    img_.symbolAddresses.assign(total, AdrNum{});
    img_.fills.assign(total, SymbolFill{});
    // The entry that references a cell, searched in all functions in order: the first one wins.
    for (int f = 1; f <= n_; ++f) {
        const auto& list = p_.verb(f).CRefadr;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const CellHandle h = list[j].Symbadr;
            const int cf = cellFunction(h);
            const int off = cellOffset(h);
            // Handles outside the program or not at the start of a real get no slot; if a
            // parameter refers to such a cell, parameterBlock reports it.
            if (cf < 1 || cf > n_ || off % reallength)
                continue;
            std::vector<int>& cells = slotOfCell_[static_cast<std::size_t>(cf)];
            const std::size_t c = static_cast<std::size_t>(off / reallength);
            if (c < cells.size() && cells[c] < 0)
                cells[c] = static_cast<int>(firstSlot_[static_cast<std::size_t>(f)] + j);
        }
    }
    return true;
}

bool ImageBuilder::callSequence(int fn)
{
    const VerbRecType& v = p_.verb(fn);
    const int words = v.opcodeCount();
    // The closing opcode is checked first and the loop then stops one word short of it, so it
    // never reaches the command check below.
    if (words < 1 || v.opcode(words - 1) != kEndOpcode)
        return fail(QStringLiteral("Die Befehlsfolge der Reglerfunktion %1 ist besch\u00e4digt.").arg(fn));
    for (int w = 0; w + 1 < words; ++w) {
        const int cmd = v.opcode(w);
        // Must precede the access to ModulAdr, which is indexed by the command minus 1.
        if (cmd < 1 || cmd > kModuleCommands)
            return fail(QStringLiteral("Die Befehlsfolge der Reglerfunktion %1 ist besch\u00e4digt.").arg(fn));
        img_.bytes.insert(img_.bytes.end(), t_.CallCode.begin(), t_.CallCode.begin() + t_.CallCoden);
        AdrNum target = t_.ModulAdr[static_cast<std::size_t>(cmd - 1)];
        if (t_.AdrArt != 1) {
            // Relative to the ROM address just after the call code, plus Adrn + CallCoden - 1.
            AdrNum ref = romHere();
            // The call code is already in the image, so romHere points just behind it. With
            // CallCoden 1, Adrn 2 and a call at 0100, romHere is 0101 and the reference 0103; a
            // routine at 0200 is then written as distance 00 FD.
            advance(ref, static_cast<std::uint64_t>(t_.Adrn + t_.CallCoden - 1));
            target = subtractAddress(target, ref, t_.Adrn);
        }
        putOrdered(img_.bytes, target, t_.ModulAdrn, t_.ModulAdrf, false);
    }
    img_.bytes.insert(img_.bytes.end(), t_.RetCode.begin(), t_.RetCode.begin() + t_.RetCoden);
    // The return address is written as it stands, also on a target with relative addresses.
    putOrdered(img_.bytes, t_.RetAdr, t_.Adrn, t_.Adr, false);
    return true;
}

// A is a copy: the addresses handed out here do not move the caller's RAM position, which build
// moves by the length of the table itself.
bool ImageBuilder::fillCRef(int fn, AdrNum A)
{
    const auto& list = p_.verb(fn).CRefadr;
    const std::size_t first = firstSlot_[static_cast<std::size_t>(fn)];
    for (std::size_t j = 0; j < list.size(); ++j) {
        AdrNum& slot = img_.symbolAddresses[first + j];
        SymbolFill& fill = img_.fills[first + j];
        const std::string& given = list[j].HexSymb;
        // An empty text or "-" means the address is still open and the next free one is taken; a
        // given address uses up no space. From 2000 with 4-byte reals, the entries "-", "1F00",
        // "-" get 2000, 1F00 and 2004.
        if (given.empty() || given == "-") {
            slot = A;
            fill.HexAdr = addressWord(A, t_.Adrn);
            fill.HexSymb = DezToHex(fill.HexAdr);
            advance(A, static_cast<std::uint64_t>(r_));
        } else {
            std::uint16_t v = 0;
            if (!HEXtoDez(given, v))
                return fail(QStringLiteral("Fehler beim F\u00fcllen CRef ") + ddc::fromCp1252(given));
            slot = AdrNum{};
            // The given word goes into the two leading bytes, the same place from which
            // addressWord reads it: "1F0" is stored as 01 F0.
            if (t_.Adrn >= 2) {
                slot[0] = static_cast<std::uint8_t>(v >> 8);
                slot[1] = static_cast<std::uint8_t>(v);
            } else {
                slot[0] = static_cast<std::uint8_t>(v);
            }
            fill.HexAdr = v;
            fill.HexSymb = given;
        }
    }
    return true;
}

bool ImageBuilder::reals(const Bytes& table)
{
    // A remainder shorter than one real at the end of the table is not read.
    for (std::size_t off = 0; off + reallength <= table.size(); off += reallength)
        if (!putReal(img_.bytes, table.data() + off, t_, error_))
            return false;
    return true;
}

bool ImageBuilder::integer(std::int64_t v, int fn)
{
    // The distance must fit into a signed 16-bit number, however wide the target's integers are.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return fail(QStringLiteral("Die Sprungweite einer Programmverzweigung in Reglerfunktion %1 ist zu gro\u00df.").arg(fn));
    putInteger(img_.bytes, v, t_);
    return true;
}

bool ImageBuilder::parameterBlock(int fn)
{
    const Bytes& sto = p_.verb(fn).STO1adr;
    const bool words = t_.SpOrg == 1;
    // Length of one call in the code, in words or bytes; callSequence writes the same two parts.
    // With ModulAdrn 2 and CallCoden 2 it is 4 bytes or 2 words.
    const int codeStep = words ? (t_.ModulAdrn + t_.CallCoden) / 2 : t_.ModulAdrn + t_.CallCoden;
    int dispIndex = 0;      // position 1..6 within the current branch
    std::int64_t s = 0;     // parameter-area distance of the branch, summed over its first three values
    std::size_t pos = 0;
    while (pos < sto.size()) {
        const std::uint8_t typ = sto[pos];
        // The size includes the type byte, and 0 means an unknown type. Testing it against the
        // rest of the table keeps the reads through val inside it.
        const int size = paramEntrySize(typ);
        if (size == 0 || pos + static_cast<std::size_t>(size) > sto.size())
            return fail(QStringLiteral("Die Parametertabelle der Reglerfunktion %1 ist besch\u00e4digt.").arg(fn));
        const std::uint8_t* val = sto.data() + pos + 1;
        switch (typ) {
        case REA:
            if (!putReal(img_.bytes, val, t_, error_))
                return false;
            break;
        case INTG:
        case MASK:
            // The cast through 16 bits restores the sign, so FFFF becomes -1 and is extended
            // correctly to a wider integer.
            putInteger(img_.bytes, static_cast<std::int16_t>(ddc::getU16(val)), t_);
            break;
        case ADRS: {
            // The way to the address: the handle gives function and cell, slotOfCell_ gives the
            // first cross-reference to that cell, and symbolAddresses holds what fillCRef entered
            // for it.
            const CellHandle h = ddc::getU32(val);
            const int cf = cellFunction(h);
            const int off = cellOffset(h);
            int slot = -1;
            if (cf >= 1 && cf <= n_ && off % reallength == 0) {
                const std::vector<int>& cells = slotOfCell_[static_cast<std::size_t>(cf)];
                const std::size_t c = static_cast<std::size_t>(off / reallength);
                if (c < cells.size())
                    slot = cells[c];
            }
            if (slot < 0)
                return fail(QStringLiteral("Fehler in Crossadr             !!!"));
            // The halving works on a copy: every reference gets the same word address.
            const AdrNum a = imageAddress(img_.symbolAddresses[static_cast<std::size_t>(slot)], t_);
            putOrdered(img_.bytes, a, t_.Pointern, t_.Pointerf, false);
            break;
        }
        case DISP: {
            const std::int64_t v = static_cast<std::int16_t>(ddc::getU16(val));
            // Six DISP entries make one branch but put only three integers into the image.
            // Positions 1 to 3 count pointers, integers and reals; position 4 writes their total
            // length and its own value is not used. The counts 2, 1, 3 with 2-byte pointers and
            // integers and 4-byte reals give 4 + 2 + 12 = 18, or 9 in words.
            dispIndex = dispIndex % 6 + 1;
            switch (dispIndex) {
            case 1: s = v * t_.Pointern; break;
            case 2: s += v * t_.Integern; break;
            case 3: s += v * r_; break;
            case 4:
                if (!integer(words ? s / 2 : s, fn))
                    return false;
                s = 0;
                break;
            case 5:
                if (!integer(words ? v * r_ / 2 : v * r_, fn))
                    return false;
                break;
            case 6:
                // codeStep is already in words where the target needs it, so there is no halving
                // here.
                if (!integer(v * codeStep, fn))
                    return false;
                break;
            }
            break;
        }
        }
        pos += static_cast<std::size_t>(size);
    }
    return true;
}

void ImageBuilder::sampleTime(int fn)
{
    double& tape = img_.Tape[static_cast<std::size_t>(fn - 1)];
    const long double inc = t_.TimeINC;
    // The word sent is Tape times TimeINC. With TimeINC 100 a Tape of 0.05 gives 5; a Tape of 700
    // would give 70000, so it is set to 655.3 and gives 65530. The corrected Tape stays in the
    // image, so that program and controller agree.
    const long double t = static_cast<long double>(tape) * inc;
    if (t >= 65536.0L) {
        img_.warnings << QStringLiteral("Zu gro\u00dfer Wert f\u00fcr Tastzeit [wird auf max gesetzt]");
        tape = ddc::roundToReal48(65530.0L / inc);
    } else if (t <= 0.0L) {
        img_.warnings << QStringLiteral("Falscher Wert f\u00fcr Tastzeit [wird auf 1 gesetzt]");
        tape = 1.0;
    }
    std::int64_t word = ddc::pascalRound(static_cast<long double>(tape) * inc);
    if (word > 0xFFFF)
        word = 0xFFFF;   // just below 65536, rounded up
    img_.connection.TAPEArr[static_cast<std::size_t>(fn - 1)] = static_cast<std::uint16_t>(word);
}

// The order of the blocks and the size of each must match the connectionSize formula in build.
// Every block has room for M_ functions, even if the program has fewer.
void ImageBuilder::writeConnection()
{
    const Verb1recType& c = img_.connection;
    const bool seq = t_.Seq == 1;
    Bytes out;
    out.reserve(static_cast<std::size_t>(img_.connectionSize));
    const std::size_t jmp = static_cast<std::size_t>(t_.JMPCoden + t_.Adrn);
    for (int i = 0; i < M_; ++i)
        out.insert(out.end(), c.JMPArr[static_cast<std::size_t>(i)].begin(), c.JMPArr[static_cast<std::size_t>(i)].begin() + jmp);
    auto addresses = [&](const std::array<std::array<AdrNum, 2>, maxRegfkt>& arr) {
        for (int i = 0; i < M_; ++i)
            for (int k = 0; k < 2; ++k) {
                // Unused slots are filled with plain zeros instead of an encoded zero address,
                // because an order table may contain fixed bytes that would then appear in them.
                if (i < n_)
                    putOrdered(out, arr[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], t_.Adrn, t_.Adr, false);
                else
                    out.insert(out.end(), static_cast<std::size_t>(t_.Adrn), 0);
            }
    };
    addresses(c.ADROArr);
    addresses(c.ADRAArr);
    for (int i = 0; i < M_; ++i)
        for (int k = 0; k < 2; ++k)
            putWord(out, c.ARRLArr[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], seq);
    for (std::uint16_t v : {c.NUAR, c.AUFR}) {
        if (t_.NUARN == 1)
            out.push_back(static_cast<std::uint8_t>(v));
        else
            putWord(out, v, seq);
    }
    for (int i = 0; i < M_; ++i)
        putWord(out, c.TAPEArr[static_cast<std::size_t>(i)], seq);
    // Overwrites the zeros reserved by build; the image keeps its length, so addresses already
    // calculated remain valid.
    std::memcpy(img_.bytes.data(), out.data(), out.size());
}

bool ImageBuilder::build(const std::function<void(int)>& afterFunction)
{
    if (QString e = checkTarget(t_); !e.isEmpty())
        return fail(e);
    n_ = p_.Regfktanz;
    if (n_ < 1 || n_ > maxRegfkt)
        return fail(QStringLiteral("Es ist kein \u00fcbersetztes Programm vorhanden."));
    for (int f = 1; f <= n_; ++f)
        if (!p_.verb(f).symbolTablesAllocated || !p_.verb(f).runTablesAllocated)
            return fail(QStringLiteral("Es ist kein \u00fcbersetztes Programm vorhanden."));
    if (M_ < 1 || M_ > maxRegfkt)
        return fail(QStringLiteral("Die Zahl der Reglerfunktionen des Zielsystems (%1) liegt nicht zwischen 1 und %2.")
                        .arg(M_)
                        .arg(maxRegfkt));
    if (n_ > M_)
        return fail(QStringLiteral("Das Programm hat %1 Reglerfunktionen, das Zielsystem nimmt nur %2 auf.").arg(n_).arg(M_));

    img_.Tape = p_.Tape;
    // One jump code, five addresses (jump target, two ADRO, two ADRA) and three words (two ARRL,
    // one TAPE) per slot, plus NUAR and AUFR. With M_ = 2, JMPCoden 1, Adrn 2 and NUARN 1 this is
    // 2 + 20 + 12 + 2 = 36 bytes.
    img_.connectionSize = M_ * t_.JMPCoden + 5 * M_ * t_.Adrn + 6 * M_ + 2 * t_.NUARN;
    std::size_t expected = static_cast<std::size_t>(img_.connectionSize);
    for (int f = 1; f <= n_; ++f) {
        const VerbRecType& v = p_.verb(f);
        // Only an estimate for reserving memory; the parameters are encoded with other lengths
        // than assumed here.
        expected += static_cast<std::size_t>(t_.CallCoden + t_.ModulAdrn) * static_cast<std::size_t>(v.opcodeCount()) +
                    static_cast<std::size_t>(t_.RetCoden + t_.Adrn) +
                    static_cast<std::size_t>(r_) * (v.ASTO0adr.size() + v.ASO1adr.size() + v.STO1adr.size()) / reallength;
    }
    img_.bytes.reserve(expected);
    // The block must be in place before the first romHere, otherwise all ROM addresses would be
    // too low by its size.
    img_.bytes.assign(static_cast<std::size_t>(img_.connectionSize), 0);
    indexSymbols();

    AdrNum ram = t_.AnwRAM;
    Verb1recType& c = img_.connection;
    for (int i = 1; i <= n_; ++i) {
        const std::size_t s = static_cast<std::size_t>(i - 1);
        const VerbRecType& v = p_.verb(i);
        // Jump entry: the jump code and the ROM address of the call sequence (absolute), or its
        // distance from the end of this jump entry (relative).
        AdrNum target = romHere();
        if (t_.AdrArt != 1) {
            AdrNum base = t_.VerbAdr;
            // Jump entry i ends i entries behind VerbAdr: with JMPCoden 1 and Adrn 2 the second
            // one ends at VerbAdr + 6.
            advance(base, static_cast<std::uint64_t>((t_.JMPCoden + t_.Adrn) * i));
            target = subtractAddress(target, base, t_.Adrn);
        }
        Bytes jmp(t_.JMPCode.begin(), t_.JMPCode.begin() + t_.JMPCoden);
        putOrdered(jmp, target, t_.Adrn, t_.Adr, false);
        std::copy(jmp.begin(), jmp.end(), c.JMPArr[s].begin());

        if (!callSequence(i))
            return false;
        c.ADROArr[s][0] = romHere();
        // Runs before ram moves on, so the symbols start where this function's RAM area starts,
        // and before parameterBlock, which reads the addresses entered here.
        if (!fillCRef(i, ram))
            return false;

        std::size_t mark = img_.bytes.size();
        if (!reals(v.ASTO0adr))
            return false;
        const std::size_t len2 = img_.bytes.size() - mark;
        advance(ram, len2);
        c.ADRAArr[s][0] = ram;

        mark = img_.bytes.size();
        if (!parameterBlock(i))
            return false;
        const std::size_t len3 = img_.bytes.size() - mark;
        c.ADROArr[s][1] = romHere();
        advance(ram, len3);
        c.ADRAArr[s][1] = ram;

        mark = img_.bytes.size();
        if (!reals(v.ASO1adr))
            return false;
        const std::size_t len4 = img_.bytes.size() - mark;
        advance(ram, len4);
        // The first length covers reals and parameters together. With lengths of 40, 24 and 8
        // bytes, ADRA gets ram + 40 and ram + 64, ARRL gets 64 and 8, and the next function starts
        // at ram + 72.
        c.ARRLArr[s][0] = static_cast<std::uint16_t>(len2 + len3);
        c.ARRLArr[s][1] = static_cast<std::uint16_t>(len4);
        // The casts above cut lengths beyond 16 bits, so such a length is reported through the
        // overflow flag.
        img_.addressOverflow |= len2 + len3 > 0xFFFF || len4 > 0xFFFF;

        sampleTime(i);
        if (afterFunction)
            afterFunction(i);
    }
    // Two per function, and the highest function index counted from 0: a program of three
    // functions gives 6 and 2.
    c.NUAR = static_cast<std::uint16_t>(2 * n_);
    c.AUFR = static_cast<std::uint16_t>(n_ - 1);
    img_.romEnd = romHere();
    img_.ramEnd = ram;
    writeConnection();
    return true;
}

} // namespace

// Leaves img empty on failure, so no half-built image or its warnings reach the caller. A return
// of true does not cover addressOverflow or the total size. The program is only read; corrected
// sample times and symbol addresses are in img for the caller to copy back.
bool buildCodeImage(const TranslatedProgram& p, const TZielSystType& t, int maxRegFkt, CodeImage& img,
                    QString* error, const std::function<void(int function)>& afterFunction)
{
    img = CodeImage{};
    ImageBuilder b(p, t, maxRegFkt, img, error);
    if (b.build(afterFunction))
        return true;
    img = CodeImage{};
    return false;
}

} // namespace zeptor
