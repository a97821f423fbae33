// The block routines of the simulation: one routine per function-block command (1..44). They
// compute with the accumulator `aktwert` (extended precision, long double), take their
// parameters from the function's parameter stream at STOptr and their state from its working
// values at ASOptr, advancing both cursors by entry size, and read and write the data block.
// Values stored into symbol cells, working values or constants of the stream are rounded to the
// 48-bit real. Everything works on the tables in place, without allocation.

#include "zeptor/engine/engine.h"

#include "common/dialogs.h"
#include "common/real48.h"
#include "zeptor/translator/commandtable.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zeptor {

namespace {

// Gives a 16-bit word the range -32 to just under 32 in steps of 1/1024: 1.5 is held as 1536.
constexpr long double kScale10 = 1024.0L;         // data-block word: value x 1024
// Same range as a single word but with finer steps: 1.5 is held as 100663296, whose upper 16 bits
// are again 1536.
constexpr long double kScale26 = 67108864.0L;     // word pair: value x 2^26
// Lies well inside the range of a 48-bit real, so a value limited to it can still be stored.
constexpr long double kWideBound = 2e30L;         // value limiting without the number limit
constexpr long double kLnZero = 2e8L;             // ln 0 and cot 0
constexpr long double kDisiZero = 1e-12L;         // divisor in place of 0
constexpr std::int64_t kZgebMax = 25344;          // 24.75 x 1024
// Lets PVN compute the place of a table value directly instead of walking the entries.
constexpr int kEntryRea = typesetLength + reallength;   // 7
constexpr int kWork = reallength;                       // 6

// This and the next three helpers do not return, so their callers need no exit path of their own
// after an error.
[[noreturn]] void streamError()
{
    throw SimError("Die Befehlsfolge oder Parameterliste der Reglerfunktion ist besch\u00e4digt.");
}

[[noreturn]] void indexError(std::int64_t index)
{
    throw SimError(QStringLiteral("Index %1 liegt au\u00dferhalb von LGBAD (0..2500).").arg(index).toStdString());
}

[[noreturn]] void wordError(std::int64_t v)
{
    throw SimError(QStringLiteral("Wert %1 liegt au\u00dferhalb des 16-Bit-Bereichs (-32768..32767).").arg(v).toStdString());
}

[[noreturn]] void overflowError()
{
    throw SimError("Gleitkomma\u00fcberlauf");
}

// Puts the word together from single bytes, low byte first, so entries may start at odd offsets.
// Bytes 00 06 give 0x0600 = 1536; FF FF gives -1.
inline std::int16_t get16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Keeps the low 16 bits without any test; `Writewert` checks the range before calling it.
inline void put16(std::uint8_t* p, std::int64_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

inline std::uint32_t get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline long double load48(const std::uint8_t* p)
{
    return ddc::decodeReal48(p);
}

/// Stores a value as a 48-bit real; raises an error beyond its range.
inline void store48(std::uint8_t* p, long double v)
{
    ddc::encodeReal48(v, p);
}

inline bool fits16(std::int64_t v)
{
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

/// Size of the parameter entry at pos, or 0 when there is none that fits.
inline int entryAt(const Bytes& s, std::size_t pos)
{
    if (pos >= s.size())
        return 0;
    // An unknown type byte gives size 0, the same answer as an entry cut off by the end of the
    // stream, so callers test for one value.
    const int size = paramEntrySize(s[pos]);
    return size != 0 && pos + static_cast<std::size_t>(size) <= s.size() ? size : 0;
}

} // namespace

// ---- Pass over a function -------------------------------------------------------------------

void TfrmModule::StSchl2(int i)
{
    VerbRecType& v = prog_.verb(i);
    // The stream and working-value accessors all go through `cur_`, so it must be set before the
    // first command runs.
    cur_ = &v;
    // Marks count from 1, the cursors from 0. `aktwert`, `zsp` and the logic stack are not reset
    // here, so they enter the pass with whatever they held.
    prog_.marke_nr = 1;
    prog_.STOptr = 0;
    prog_.ASOptr = 0;
    prog_.reiheptr = 0;
    if (v.Reihe1adr.empty())
        return;  // the function's tables are not in memory: nothing to execute
    for (;;) {
        const std::size_t p = static_cast<std::size_t>(prog_.reiheptr);
        // Each command takes two bytes, the number being in the first. A sequence that runs out
        // without ENDE ends in an error instead of a read past its end.
        if (p + 2 > v.Reihe1adr.size())
            streamError();
        nr = v.Reihe1adr[p];
        // Advanced before the command executes: PVE adds its jump to the position behind itself,
        // and INTF finds the next command at this cursor.
        prog_.reiheptr += 2;
        if (nr == cmd::ENDE)
            return;
        // Other numbers are passed over without being counted and without moving the parameter
        // cursor.
        if (nr >= 1 && nr <= 44) {
            ++blocks_;
            execute(nr);
        }
    }
}

// Each routine must consume exactly its own parameters and working values, because the next
// command starts where the cursors are left.
void TfrmModule::execute(int command)
{
    switch (command) {
    case cmd::EIDA: EIDA(); break;
    case cmd::EING: EING(); break;
    case cmd::AUSG: AUSG(); break;
    case cmd::AD: AD(); break;
    case cmd::DA: DA(); break;
    case cmd::PSU1: PSU1(); break;
    case cmd::PSUM: PSUM(); break;
    case cmd::NSU1: NSU1(); break;
    case cmd::NSUM: NSUM(); break;
    case cmd::MUSI: MUSI(); break;
    case cmd::GRWM: Grenzwert(false); break;
    case cmd::BEGR: Grenzwert(true); break;
    case cmd::MFKT: MFKT(); break;
    case cmd::FEHA: FEHA(); break;
    // A single slot: a second ZWSP overwrites the first, and RESP can fetch the value repeatedly.
    case cmd::ZWSP: zsp = aktwert; break;
    case cmd::RESP: aktwert = zsp; break;
    case cmd::PVE: PVE(); break;
    case cmd::LOFI: LOFI(); break;
    case cmd::P: P(); break;
    case cmd::I: I(); break;
    case cmd::D: D(); break;
    case cmd::GP: GP(); break;
    case cmd::PVN: PVN(); break;
    case cmd::GZ: GZ(); break;
    case cmd::WURZ: WURZ(); break;
    case cmd::EA: EA(); break;
    case cmd::DISI: DISI(); break;
    case cmd::GRAF: GRAF(); break;
    case cmd::ADIL: ADIL(); break;
    case cmd::ADI: ADI(); break;
    case cmd::DAIL: DAIL(); break;
    case cmd::DAI: DAI(); break;
    case cmd::ADL: ADL(); break;
    case cmd::DAL: DAL(); break;
    case cmd::ZGEB: ZGEB(); break;
    case cmd::SNLL: SNLL(); break;
    case cmd::SNLS: SNLS(); break;
    case cmd::INTF: INTF(); break;
    case cmd::LD: LD(); break;
    case cmd::AND: MAND(); break;
    case cmd::OR: MOR(); break;
    case cmd::NOT: MNOT(); break;
    case cmd::XOR: MXOR(); break;
    case cmd::SP: SP(); break;
    default: break;
    }
}

// ---- Stream access --------------------------------------------------------------------------

std::uint8_t* TfrmModule::cellOf(CellHandle h)
{
    // A handle that leads to no cell ends in an exception, so callers can use the pointer
    // untested.
    std::uint8_t* c = prog_.cell(h);
    if (!c)
        throw SimError("Die Variable eines Parameters ist nicht vorhanden.");
    return c;
}

// Reads the entry at the cursor, whatever its type: a symbol through its handle, a constant
// directly, a 16-bit entry as a whole number. With `advance` false the cursor stays, so a
// following `Writewert` hits the same entry.
long double TfrmModule::Readwert(bool advance)
{
    const Bytes& s = cur_->STO1adr;
    // A negative cursor turns into a very large position through the unsigned cast, which
    // `entryAt` rejects as lying outside the stream.
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    const int size = entryAt(s, p);
    if (size == 0)
        streamError();
    const std::uint8_t* e = s.data() + p;
    long double v;
    switch (e[0]) {
    case ADRS: v = load48(cellOf(get32(e + 1))); break;
    case REA: v = load48(e + 1); break;
    default: v = get16(e + 1); break;   // INTG, DISP, MASK
    }
    // Entries differ in length (a real takes 7 bytes, an integer 3), so the step comes from the
    // entry just read.
    if (advance)
        prog_.STOptr += size;
    return v;
}

// Mirrors `Readwert`. Writing to a constant changes the stream itself, so the new value is what
// later passes read.
void TfrmModule::Writewert(long double v, bool advance)
{
    Bytes& s = cur_->STO1adr;
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    const int size = entryAt(s, p);
    if (size == 0)
        streamError();
    std::uint8_t* e = s.data() + p;
    switch (e[0]) {
    case ADRS: store48(cellOf(get32(e + 1)), v); break;
    case REA: store48(e + 1, v); break;
    default: {   // INTG (and the other 16-bit entries): truncated
        // 3.9 is stored as 3 and -3.9 as -3. The range is tested after truncation, so 32767.5
        // still fits.
        const std::int64_t t = ddc::pascalTrunc(v);
        if (!fits16(t))
            wordError(t);
        put16(e + 1, t);
        break;
    }
    }
    if (advance)
        prog_.STOptr += size;
}

// Working values are bare 6-byte reals with no type byte, so nothing but the cursor tells which
// one is read; reading out of order yields another command's state.
long double TfrmModule::readWork(bool advance)
{
    const Bytes& w = cur_->ASO0adr;
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.ASOptr));
    if (p + kWork > w.size())
        streamError();
    const long double v = load48(w.data() + p);
    if (advance)
        prog_.ASOptr += kWork;
    return v;
}

// Stores with the rounding of a 48-bit real, while the caller's `long double` keeps its full
// precision.
void TfrmModule::writeWork(long double v, bool advance)
{
    Bytes& w = cur_->ASO0adr;
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.ASOptr));
    if (p + kWork > w.size())
        streamError();
    store48(w.data() + p, v);
    if (advance)
        prog_.ASOptr += kWork;
}

std::int64_t TfrmModule::Readint(bool advance)
{
    // A 16-bit entry is its own integer; anything else is truncated toward zero.
    const Bytes& s = cur_->STO1adr;
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    if (p + 3 <= s.size() && (s[p] == INTG || s[p] == DISP || s[p] == MASK)) {
        // A whole number needs no detour through floating point here. The last line handles reals
        // and symbols: a symbol holding 99.9 gives 99.
        if (advance)
            prog_.STOptr += typesetLength + integerlength;
        return get16(s.data() + p + 1);
    }
    return ddc::pascalTrunc(Readwert(advance));
}

// The one bounds check for the data block; the upper bound is itself a valid index. Returning a
// reference lets callers change the word in place.
std::int16_t& TfrmModule::lg(std::int64_t index)
{
    if (index < 0 || index > maxLGBAD)
        indexError(index);
    return (*lgbad_)[static_cast<std::size_t>(index)];
}

// Index and value are both checked before the store, so an error leaves the word as it was.
void TfrmModule::writeWord(std::int64_t index, std::int64_t value)
{
    std::int16_t& w = lg(index);
    if (!fits16(value))
        wordError(value);
    w = static_cast<std::int16_t>(value);
}

// The low word comes first. Both go through unsigned types so that the sign bit of the low word
// does not spill into the upper half. Words 0 and 1536 give 1536 x 65536 = 100663296, divided by
// 2^26 = 1.5.
long double TfrmModule::readPair(std::int64_t index)
{
    const auto lo = static_cast<std::uint16_t>(lg(index));
    const auto hi = static_cast<std::uint16_t>(lg(index + 1));
    const auto raw = static_cast<std::int32_t>((static_cast<std::uint32_t>(hi) << 16) | lo);
    return static_cast<long double>(raw) / kScale26;
}

// Expects the value already multiplied by 2^26. Both words are looked up first, so a pair that
// reaches past the end fails before either word is changed.
void TfrmModule::writePair(std::int64_t index, long double scaled)
{
    std::int16_t& lo = lg(index);
    std::int16_t& hi = lg(index + 1);
    const std::int64_t t = ddc::pascalTrunc(scaled);
    if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max())
        throw SimError(QStringLiteral("Wert %1 liegt au\u00dferhalb des 32-Bit-Bereichs.").arg(t).toStdString());
    const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(t));
    lo = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
    hi = static_cast<std::int16_t>(static_cast<std::uint16_t>(u >> 16));
}

// ---- Limits ---------------------------------------------------------------------------------

void TfrmModule::Aktwertbegrenzung()
{
    const long double lo = g_.aktwbegr ? static_cast<long double>(MinWert) : -kWideBound;
    const long double hi = g_.aktwbegr ? static_cast<long double>(MaxWert) : kWideBound;
    // The bounds themselves count as violations.
    if (aktwert <= lo) {
        // Called before the value is replaced, so `aktwert` still holds the violating value while
        // the display data is gathered.
        if (g_.grenzaus && view_)
            view_->GrenzAnz(limitInfo());
        aktwert = lo;
    }
    if (aktwert >= hi) {
        if (g_.grenzaus && view_)
            view_->GrenzAnz(limitInfo());
        aktwert = hi;
    }
}

// Leaves the limited value in `aktwert` as well as returning it. Routines that limit intermediate
// results therefore lose the input there and must save it beforehand.
inline long double TfrmModule::lim(long double v)
{
    aktwert = v;
    // Within the bounds of the current option nothing happens; only a violation takes the full
    // path (which reads the options again and may open the limit display).
    const bool narrow = g_.aktwbegr;
    if (aktwert <= (narrow ? static_cast<long double>(MinWert) : -kWideBound) ||
        aktwert >= (narrow ? static_cast<long double>(MaxWert) : kWideBound))
        Aktwertbegrenzung();
    return aktwert;
}

// Applied before values go into the data block. Unlike `Aktwertbegrenzung` it ignores the limit
// option and does not call the limit display.
void TfrmModule::clamp()
{
    if (aktwert > MaxWert)
        aktwert = MaxWert;
    if (aktwert < MinWert)
        aktwert = MinWert;
}

// ---- Commands 1..10 -------------------------------------------------------------------------

void TfrmModule::EIDA() { aktwert = Readwert(true); }
void TfrmModule::EING() { aktwert = Readwert(true); }
void TfrmModule::AUSG() { Writewert(aktwert, true); }

void TfrmModule::AD()
{
    const std::int64_t k = Readint();
    // A word of 1536 is read as 1.5.
    aktwert = lg(k) / kScale10;
}

void TfrmModule::DA()
{
    const std::int64_t k = Readint();
    clamp();
    // Rounds to the nearest step, whereas DAI and SNLS truncate: 0.0015 x 1024 = 1.536 becomes 2
    // here and 1 there.
    writeWord(k, ddc::pascalRound(aktwert * kScale10));
}

void TfrmModule::PSU1() { Writewert(aktwert, true); }

// Adds to the running sum that PSU1 started. The read leaves the cursor in place so that the
// limited sum goes back into the same entry; it also stays in `aktwert`.
void TfrmModule::PSUM()
{
    const long double s = Readwert(false);
    lim(s + aktwert);
    Writewert(aktwert, true);
}

// Starts a sum with the sign reversed, for NSUM to continue: an input of 3 stores -3, and a
// following NSUM with 2 makes it -5.
void TfrmModule::NSU1()
{
    Writewert(-aktwert, true);
    aktwert = -aktwert;
}

void TfrmModule::NSUM()
{
    const long double s = Readwert(false);
    lim(s - aktwert);
    Writewert(aktwert, true);
}

void TfrmModule::MUSI()
{
    const long double f = Readwert(true);
    lim(f * aktwert);
}

// ---- Limit signal, functions, errors --------------------------------------------------------

void TfrmModule::Grenzwert(bool begrenzen)
{
    // The stream holds the upper limit first, then the lower one, then the place for the signal.
    const long double u = Readwert(true);
    const long double l = Readwert(true);
    double z;
    // The two ends differ: with limits 0 and 10, an input of 0 already signals `stoer1`, while 10
    // still gives `stoer0` and 10.1 gives `stoer2`.
    if (aktwert <= l) {
        if (begrenzen)
            aktwert = l;
        z = stoer1;
    } else if (aktwert > u) {
        if (begrenzen)
            aktwert = u;
        z = stoer2;
    } else {
        z = stoer0;
    }
    // Written for GRWM and BEGR alike; `begrenzen` decides just whether `aktwert` is limited too.
    Writewert(z, true);
}

void TfrmModule::MFKT()
{
    const std::int64_t c = Readint();
    if (!fits16(c))
        wordError(c);
    const long double a = aktwert;
    // A function number without a case below thus leaves the accumulator unchanged.
    long double r = a;
    switch (c) {
    // Extended to negative inputs as -ln|a|, so -e gives -1; 0 gives a large finite number that
    // passes the test at the end.
    case 1: r = a == 0.0L ? kLnZero : (a < 0.0L ? -std::log(-a) : std::log(a)); break;
    case 2: r = std::exp(a); break;
    case 3: r = std::sin(a); break;
    case 4: r = std::cos(a); break;
    case 5: r = std::sin(a) / std::cos(a); break;
    case 6: r = a == 0.0L ? kLnZero : std::cos(a) / std::sin(a); break;
    case 7: r = std::fabs(a); break;
    case 8: r = std::atan(a); break;
    case 9: {
        // xorshift64*: 53 bits of a uniform value in [0, 1).
        rnd_ ^= rnd_ >> 12;
        rnd_ ^= rnd_ << 25;
        rnd_ ^= rnd_ >> 27;
        const std::uint64_t x = rnd_ * 0x2545F4914F6CDD1DULL;
        const long double u = static_cast<long double>(x >> 11) * 0x1p-53L;
        // Spreads [0, 1) over [-1, 1): 0.25 becomes -0.5. The generator needs a non-zero `rnd_`,
        // since shifts and XORs keep 0 at 0.
        r = 2.0L * u - 1.0L;
        break;
    }
    default: break;
    }
    // Catches cases such as exp of a very large input. The number limits are not applied here, and
    // on an error `aktwert` keeps its old value.
    if (!std::isfinite(r))
        overflowError();
    aktwert = r;
}

// Compares `n` status variables with the error number `e`, then sets or clears the bits of mask
// `m` in data word `k`.
void TfrmModule::FEHA()
{
    const std::int64_t n = Readint();
    const std::int64_t e = Readint();
    // The first status variable: its cell, and those after it in the same function's cells.
    const Bytes& s = cur_->STO1adr;
    const std::size_t p = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    if (entryAt(s, p) == 0 || s[p] != ADRS)
        streamError();
    // Takes the handle itself rather than the value behind it, because the other status variables
    // are found by their distance from this cell.
    const CellHandle first = get32(s.data() + p + 1);
    prog_.STOptr += typesetLength + pointerlength;
    const std::int64_t m = Readint();
    const std::int64_t k = Readint();
    bool match = false;
    const int fn = cellFunction(first);
    for (std::int64_t i = 0; i < n && !match; ++i) {
        const std::int64_t off = cellOffset(first) + i * reallength;
        if (fn < 1 || fn > maxRegfkt || off + reallength > static_cast<std::int64_t>(prog_.verb(fn).ASTO0adr.size()))
            throw SimError("FEHA: die Statusvariablen reichen \u00fcber die Variablen der Reglerfunktion hinaus.");
        const long double v = load48(prog_.verb(fn).ASTO0adr.data() + off);
        // Status values hold the error number divided by 1000: 0.002 matches e = 2. Rounding
        // absorbs the inexact decimal fraction of the stored real.
        match = ddc::pascalRound(v * 1000.0L) == e;
    }
    const std::int64_t w = lg(k);
    // With w = 5 and m = 2 a match gives 7 and no match gives 5. A count of zero or less finds no
    // match, so the bits are cleared.
    writeWord(k, match ? (w | m) : (w & ~m));
}

// ---- Branch and filter ----------------------------------------------------------------------

void TfrmModule::PVE()
{
    // Six parameters come before the threshold. They play no part in the decision but must be
    // stepped over.
    for (int i = 0; i < 6; ++i)
        Readwert(true);
    const long double t = Readwert(true);
    // Above the threshold the sequence goes on with the next command. The mark number still rises,
    // which keeps it in step with the PVE commands passed.
    if (aktwert > t) {
        ++prog_.marke_nr;
        return;
    }
    const std::size_t idx = prog_.marke_nr;
    if (idx < 1 || idx > cur_->marke1adr.size())
        streamError();
    const marke1_type_rec& m = cur_->marke1adr[idx - 1];
    // The parameter position is absolute, while the other two are distances added to the cursors
    // as they stand now. `neunr` then sets the mark number that applies at the target.
    prog_.STOptr = m.STO_anz;
    prog_.ASOptr += m.ASO_anz;
    prog_.reiheptr += m.reihe_anz;
    prog_.marke_nr = static_cast<std::uint16_t>(m.neunr);
}

void TfrmModule::LOFI()
{
    // Read without advancing, since the adapted tolerance is written back to this entry further
    // down.
    const long double T = Readwert(false);
    const std::int32_t w = prog_.ASOptr;
    const long double y0 = readWork(false);
    prog_.ASOptr = w + kWork;
    const long double y1 = readWork(false);
    prog_.ASOptr = w + 2 * kWork;
    const long double y2 = readWork(false);
    long double newT;
    // An input close enough to the last output passes unchanged and narrows the tolerance by a
    // tenth, down to 0.1 at the lowest.
    if (std::fabs(aktwert - y0) <= T) {
        newT = 0.9L * T;
        if (newT < 0.1L)
            newT = 0.1L;
    } else {
        // Replaces an outlier by continuing a parabola through the last three outputs: 3, 2, 1
        // (newest first) gives 7.5 - 4 + 0.5 = 4. The tolerance widens by half, so a lasting jump
        // is accepted after some passes.
        lim(2.5L * y0 - 2.0L * y1 + 0.5L * y2);
        newT = 1.5L * T;
    }
    Writewert(newT, true);   // the tolerance is rewritten in place
    // Moves the history one place on: the newest output goes to the first slot and the oldest
    // drops out. The old values are held in locals, so the writes cannot overwrite something still
    // needed.
    prog_.ASOptr = w + 2 * kWork;
    writeWork(y1, false);
    prog_.ASOptr = w + kWork;
    writeWork(y0, false);
    prog_.ASOptr = w;
    writeWork(aktwert, false);
    prog_.ASOptr = w + 3 * kWork;
}

// ---- Transfer elements ----------------------------------------------------------------------

void TfrmModule::P()
{
    const long double k = Readwert(true);
    lim(k * aktwert);
}

void TfrmModule::I()
{
    const long double k = Readwert(true);
    const long double s = readWork(false);
    lim(k * aktwert + s);
    // The state kept is the limited sum, so the integrator does not run on beyond the limit. With
    // k = 0.1, input 2 and state 1 the output is 1.2.
    writeWork(aktwert, true);
}

void TfrmModule::D()
{
    const long double k = Readwert(true);
    const long double p = readWork(false);
    // The input must be saved as the next pass's previous value before `lim` replaces it in
    // `aktwert`. With previous 2, input 5 and k = 0.5 the result is 1.5.
    writeWork(aktwert, true);
    lim(aktwert - p);
    lim(k * aktwert);
}

void TfrmModule::GP()
{
    const std::int64_t n = std::max<std::int64_t>(Readint(), 0);
    const std::int64_t m = std::max<std::int64_t>(Readint(), 0);
    const long double a = Readwert(true);
    const long double b = Readwert(true);
    // Saved because each `lim` below overwrites `aktwert`.
    const long double x = aktwert;
    long double s = 0.0L;
    long double h = x;
    // w0 := w0 + b x
    const std::int32_t w0pos = prog_.ASOptr;
    // The first working value holds the sum `s` of the previous pass; its place is remembered
    // because it is read and rewritten later.
    writeWork(lim(readWork(false) + b * x), true);
    // Difference chain.
    for (std::int64_t k = 1; k <= n; ++k) {
        const long double t = readWork(false);
        // Each stage stores its input for the next pass and hands on `a` times the change since
        // the last one.
        writeWork(h, true);
        const long double c = Readwert(true);
        h = lim(a * (h - t));
        s = lim(s + c * h);
    }
    const long double a2 = Readwert(true);
    const long double b2 = Readwert(true);
    const std::int32_t after = prog_.ASOptr;
    // Goes back to the first working value to form the input of the second chain, then returns to
    // where the difference chain ended.
    prog_.ASOptr = w0pos;
    long double y = lim(b2 * readWork(false));
    prog_.ASOptr = after;
    // Accumulator chain.
    for (std::int64_t k = 1; k <= m; ++k) {
        writeWork(lim(readWork(false) + a2 * y), false);
        // Read back after the store, so the sum and the next stage use the value as rounded to 48
        // bits.
        const long double q = readWork(true);
        const long double d = Readwert(true);
        s = lim(s - d * q);
        y = q;
    }
    const std::int32_t end = prog_.ASOptr;
    prog_.ASOptr = w0pos;
    // Keeps the sum for the next pass, then puts the cursor behind all 1 + n + m working values.
    writeWork(s, false);
    prog_.ASOptr = end;
    // The output is the last accumulator; with m = 0 it is `b2` times the first working value.
    aktwert = y;
}

void TfrmModule::PVN()
{
    const std::int64_t n = Readint() / 2;   // the integer 2N, truncated toward zero
    const Bytes& s = cur_->STO1adr;
    const std::size_t xpos = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    const std::int64_t nx = std::max<std::int64_t>(n, 0);
    // The table consists of N breakpoints, one entry in between that may be of another size, and N
    // + 1 outputs.
    const std::size_t mid = xpos + static_cast<std::size_t>(nx) * kEntryRea;
    const int midSize = entryAt(s, mid);
    if (midSize == 0)
        streamError();
    const std::size_t ypos = mid + static_cast<std::size_t>(midSize);
    const std::int64_t ny = std::max<std::int64_t>(n + 1, 0);
    const std::size_t end = ypos + static_cast<std::size_t>(ny) * kEntryRea;
    if (end > s.size())
        streamError();
    // Moves the parameter cursor for each lookup, so the cursor has to be set to the end of the
    // table afterwards.
    auto at = [this](std::size_t pos) {
        prog_.STOptr = static_cast<std::int32_t>(pos);
        return Readwert(false);
    };
    bool hit = false;
    for (std::int64_t i = 0; i < nx && !hit; ++i) {
        // The first breakpoint not below the input picks the output. With breakpoints 1, 2 and
        // outputs 10, 20, 30, inputs 1.5 and 2 give 20, and 3 gives 30 in the branch below.
        if (aktwert <= at(xpos + static_cast<std::size_t>(i) * kEntryRea)) {
            aktwert = at(ypos + static_cast<std::size_t>(i) * kEntryRea);
            hit = true;
        }
    }
    if (!hit) {
        if (nx == 0) {
            // No breakpoint: the single output applies to every input.
            if (ny > 0)
                aktwert = at(ypos);
        } else if (aktwert > at(xpos + static_cast<std::size_t>(nx - 1) * kEntryRea)) {
            aktwert = at(ypos + static_cast<std::size_t>(nx) * kEntryRea);
        }
    }
    prog_.STOptr = static_cast<std::int32_t>(end);
}

void TfrmModule::GZ()
{
    // Must be read all the same, to move the cursor on to the two counts; INTF uses the total when
    // it loads the coefficients.
    Readint();   // the total of the coefficients (not used)
    const std::int64_t nb = std::max<std::int64_t>(Readint(), 0);   // N + 1
    const std::int64_t na = std::max<std::int64_t>(Readint(), 0);   // M
    // The working values are the last output, then `nb` inputs, then `na` earlier outputs, newest
    // first. The whole block is checked before anything in it is shifted.
    const std::int64_t w0pos = prog_.ASOptr;
    const std::int64_t xpos = w0pos + kWork;
    const std::int64_t ypos = xpos + nb * kWork;
    const std::int64_t end = ypos + na * kWork;
    if (w0pos < 0 || end > static_cast<std::int64_t>(cur_->ASO0adr.size()))
        streamError();
    auto work = [this](std::int64_t pos) {
        prog_.ASOptr = static_cast<std::int32_t>(pos);
        return readWork(false);
    };
    auto setWork = [this](std::int64_t pos, long double v) {
        prog_.ASOptr = static_cast<std::int32_t>(pos);
        writeWork(v, false);
    };
    // Shift the input history (x1 := A) and the output history (y1 := w0, the previous output).
    for (std::int64_t i = nb - 1; i >= 1; --i)
        setWork(xpos + i * kWork, work(xpos + (i - 1) * kWork));
    if (nb > 0)
        setWork(xpos, aktwert);
    for (std::int64_t j = na - 1; j >= 1; --j)
        setWork(ypos + j * kWork, work(ypos + (j - 1) * kWork));
    // The first working value still holds the previous output here; it has to be copied before the
    // sum below starts from 0.
    if (na > 0)
        setWork(ypos, work(w0pos));
    // w0 := sum bi xi - sum aj yj, every partial sum limited.
    setWork(w0pos, 0.0L);
    for (std::int64_t i = 0; i < nb; ++i) {
        const long double b = Readwert(true);
        const long double x = work(xpos + i * kWork);
        setWork(w0pos, lim(work(w0pos) + b * x));
    }
    for (std::int64_t j = 0; j < na; ++j) {
        const long double a = Readwert(true);
        const long double y = work(ypos + j * kWork);
        // With one b = 0.5, one a = -0.5, input 4 and previous output 2, the sum is 2 + 1 = 3.
        setWork(w0pos, lim(work(w0pos) + (-a) * y));
    }
    aktwert = work(w0pos);
    prog_.ASOptr = static_cast<std::int32_t>(end);
}

// ---- Square root, outside library, division, course point ----------------------------------

void TfrmModule::WURZ()
{
    // Negative inputs keep their sign: -9 gives -3.
    aktwert = aktwert >= 0.0L ? std::sqrt(aktwert) : -std::sqrt(-aktwert);
}

void TfrmModule::EA()
{
    // Rounds to the nearest integer, unlike `Readint`, which truncates.
    const std::int64_t n = ddc::pascalRound(Readwert(true));
    if (!fits16(n))
        wordError(n);
    palvio_.Execute(static_cast<std::int16_t>(n));
}

void TfrmModule::DISI()
{
    long double q = Readwert(true);
    // A zero divisor makes the quotient very large, and `lim` then decides: 2 / 0 becomes 2e12,
    // which stays as it is when the narrow limits are off.
    if (q == 0.0L)
        q = kDisiZero;
    lim(aktwert / q);
}

void TfrmModule::GRAF()
{
    // Past `MaxGrafLength` the counter starts over, so the point after the wrap is number 1.
    if (Takt > MaxGrafLength)
        Takt = 0;
    ++Takt;
    // This asks for a stop but does not leave the routine, so the current point still reaches the
    // graph buffer.
    if (Takt >= MaxGrafLength && !g_.ContinousSim)
        main_.VisuZuStand = vzStop;
    if (view_)
        view_->AktGrafBuf();
}

// ---- Data block -----------------------------------------------------------------------------

void TfrmModule::indirectMessage(const char* text)
{
    // Reports and asks for a stop without throwing: the pass goes on with the next command, and
    // the calling routine has changed neither `aktwert` nor the data block.
    ddc::showMessage(QString::fromUtf8(text));
    main_.VisuZuStand = vzStop;
}

void TfrmModule::ADIL()
{
    // The parameter names a word that holds the real index: if word 10 contains 200, the pair
    // 200/201 is read. A bad parameter throws in `lg`; a bad content of the word leads to the
    // message.
    const std::int64_t j = lg(Readint());
    if (j < 0 || j > maxLGBAD - 1)
        return indirectMessage("Modul ADIL versucht au\u00dferhalb LGBAD zu lesen!");
    aktwert = readPair(j);
}

void TfrmModule::ADI()
{
    const std::int64_t j = lg(Readint());
    if (j < 0 || j > maxLGBAD)
        return indirectMessage("Modul ADI versucht au\u00dferhalb LGBAD zu lesen!");
    aktwert = lg(j) / kScale10;
}

void TfrmModule::DAIL()
{
    const std::int64_t j = lg(Readint());
    // The limit is one lower than in DAI because the pair also occupies word j + 1.
    if (j < 0 || j > maxLGBAD - 1)
        return indirectMessage("Modul DAIL versucht au\u00dferhalb LGBAD zu schreiben!");
    clamp();
    writePair(j, aktwert * kScale26);
}

void TfrmModule::DAI()
{
    const std::int64_t j = lg(Readint());
    if (j < 0 || j > maxLGBAD)
        return indirectMessage("Modul DAI versucht au\u00dferhalb LGBAD zu schreiben!");
    clamp();
    writeWord(j, ddc::pascalTrunc(aktwert * kScale10));
}

void TfrmModule::ADL()
{
    // Direct addressing: here a bad index ends in the exception from `lg`, not in the message of
    // ADIL.
    aktwert = readPair(Readint());
}

void TfrmModule::DAL()
{
    const std::int64_t k = Readint();
    clamp();
    writePair(k, aktwert * kScale26);
}

void TfrmModule::ZGEB()
{
    const std::int64_t k = Readint();
    const std::int64_t inc = lg(k);
    std::int16_t& timer = lg(k + 1);
    // The timer stops at its ends instead of wrapping: 25000 + 1024 stays at 25344, and a negative
    // increment stops at 0. `aktwert` is not involved.
    const std::int64_t v = std::clamp<std::int64_t>(timer + inc, 0, kZgebMax);
    timer = static_cast<std::int16_t>(v);
}

void TfrmModule::SNLL()
{
    const std::int64_t k = Readint();
    // The upper byte of a positive word k selects one of 100 table words that start at k + 1: 2560
    // gives entry 10, read from word k + 11, and 25600 is held at entry 99.
    const std::int64_t i = std::clamp<std::int64_t>(lg(k) / 256, 0, 99);
    aktwert = lg(k + 1 + i) / kScale10;
}

void TfrmModule::SNLS()
{
    const std::int64_t k = Readint();
    // Computes the entry as SNLL does, so with the same word k both address the same table place.
    const std::int64_t i = std::clamp<std::int64_t>(lg(k) / 256, 0, 99);
    clamp();
    writeWord(k + 1 + i, ddc::pascalTrunc(aktwert * kScale10));
}

// Replaces the next `count` real constants in the stream by consecutive data words divided by
// 1024. Entries of another type are stepped over without using up a word. The constants stay
// replaced for later passes.
void TfrmModule::TRANS(std::size_t pos, std::int64_t count, std::int64_t start)
{
    Bytes& s = cur_->STO1adr;
    for (std::int64_t i = 0; i < count;) {
        const int size = entryAt(s, pos);
        if (size == 0)
            streamError();
        if (s[pos] == REA) {
            store48(s.data() + pos + 1, lg(start + i) / kScale10);
            ++i;
        }
        pos += static_cast<std::size_t>(size);
    }
}

void TfrmModule::INTF()
{
    const std::int64_t f = Readint();
    const std::int64_t start = Readint();
    // A zero in word `f` switches loading off; the next command then works with the constants
    // already in the stream.
    if (lg(f) == 0)
        return;
    const std::size_t r = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.reiheptr));
    if (r + 2 > cur_->Reihe1adr.size())
        return;
    const int next = cur_->Reihe1adr[r];
    const Bytes& s = cur_->STO1adr;
    const std::size_t pos = static_cast<std::size_t>(static_cast<std::uint32_t>(prog_.STOptr));
    // The leading integers of the next command, read without moving the cursor.
    auto intAt = [&](std::size_t at, std::size_t* after) -> std::int64_t {
        const int size = entryAt(s, at);
        if (size == 0)
            streamError();
        // `Readint` works at the cursor, so the cursor is borrowed and put back; the next command
        // must still find its first parameter there.
        const std::int32_t saved = prog_.STOptr;
        prog_.STOptr = static_cast<std::int32_t>(at);
        const std::int64_t v = Readint(false);
        prog_.STOptr = saved;
        *after = at + static_cast<std::size_t>(size);
        return v;
    };
    std::size_t p1 = 0, p2 = 0, p3 = 0;
    switch (next) {
    case cmd::GRWM:
    case cmd::BEGR:
        // The upper and the lower limit; the signal behind them is left alone.
        TRANS(pos, 2, start);
        break;
    case cmd::GP: {
        const std::int64_t n = std::max<std::int64_t>(intAt(pos, &p1), 0);
        const std::int64_t m = std::max<std::int64_t>(intAt(p1, &p2), 0);
        // Counts the constants GP reads after its two integers: a, b, n coefficients, a2, b2 and m
        // coefficients.
        TRANS(p2, n + m + 4, start);
        break;
    }
    case cmd::PVN: {
        const std::int64_t n = intAt(pos, &p1) / 2;
        // N breakpoints and N + 1 outputs: a leading integer of 4 means N = 2 and 5 values.
        TRANS(p1, std::max<std::int64_t>(2 * n + 1, 0), start);   // the integer between is stepped over
        break;
    }
    case cmd::GZ: {
        const std::int64_t total = intAt(pos, &p1);
        intAt(p1, &p2);
        intAt(p2, &p3);
        TRANS(p3, std::max<std::int64_t>(total, 0), start);
        break;
    }
    default:
        break;
    }
}

// ---- Logic stack ----------------------------------------------------------------------------

void TfrmModule::slaktbit(bool v)
{
    // Runs from the deepest element upward so that no bit is overwritten before it has been
    // copied; the deepest one drops out.
    for (std::size_t i = aktbit.size() - 1; i > 0; --i)
        aktbit[i] = aktbit[i - 1];
    aktbit[0] = v;
}

bool TfrmModule::maskBit()
{
    const std::int64_t k = Readint();
    const std::int64_t m = Readint();
    // True when at least one of the masked bits is set, not just when all are.
    return (lg(k) & m) != 0;
}

void TfrmModule::LD() { slaktbit(maskBit()); }

void TfrmModule::MAND()
{
    // Evaluated before the operator on purpose of order: inside `aktbit[0] && ...` it would be
    // skipped for a false top bit, and its two parameters would stay unread.
    const bool b = maskBit();
    aktbit[0] = aktbit[0] && b;
}

void TfrmModule::MOR()
{
    // Read first for the same reason as in MAND: a true top bit would otherwise skip the
    // parameters.
    const bool b = maskBit();
    aktbit[0] = aktbit[0] || b;
}

void TfrmModule::MNOT() { aktbit[0] = !aktbit[0]; }

void TfrmModule::MXOR()
{
    const bool b = maskBit();
    aktbit[0] = aktbit[0] != b;
}

void TfrmModule::SP()
{
    const std::int64_t k = Readint();
    const std::int64_t m = Readint();
    const std::int64_t w = lg(k);
    // Changes just the masked bits: word 5 with mask 2 becomes 7 for a true top bit and stays 5
    // for a false one.
    writeWord(k, aktbit[0] ? (w | m) : (w & ~m));
    // Takes the stored bit off the stack, undoing the push made by LD.
    for (std::size_t i = 0; i + 1 < aktbit.size(); ++i)
        aktbit[i] = aktbit[i + 1];   // element 8 keeps its value
}

} // namespace zeptor
