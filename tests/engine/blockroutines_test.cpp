// The block routines, each on programs translated from source text: one pass (or a few) of
// function 1, then the accumulator, the symbol cells, the working values, the constants of the
// parameter stream and the data-block words are compared with the values the routine's arithmetic
// gives. Every body has an even number of statements, so that no padding word stands before ENDE.

#include "engine_fixture.h"

#include "common/real48.h"

#include <cmath>
#include <optional>

namespace zeptor::test {
namespace {

// Most tests here are tables of small block programs that the fixture's run() takes through one
// fixed path: set the limit switches, translate and open the text, restart, preset data-block
// words, execute function 1, compare. A row names what it expects, and empty lists are skipped, so
// a failing row points at one routine's arithmetic. The remaining tests drive the engine by hand,
// because they need a callback during a pass, a second restart, a preset counter or many draws.
// Dialogs and the run state outlive a row, so the table loops reset both before the next one.
constexpr int kLimit = 1;     // "Zahlenbegrenzung (+/- 32.000)"
constexpr int kDisplay = 2;   // "Anzeige von Überschreitungen"

// Rounds to the 48-bit real in which cells, working values and stream constants are held. Expected
// values need the same rounding wherever the engine stores a result, since the exact comparisons
// would otherwise fail in the last bits.
long double r48(long double v) { return ddc::roundToReal48(v); }
const long double kMax = TfrmModule::MaxWert;
const long double kMin = TfrmModule::MinWert;

// One table row. The fields that few rows need stand last and have defaults, so that a short row
// can stop after A. The strings are held as plain pointers, so text built at run time must outlive
// the row.
struct Case {
    const char* name;
    // Without ENDE and STOP, which run() appends. A line break inside the body does not end the
    // function.
    const char* body;                                   // the statements of function 1
    std::vector<std::pair<int, int>> before;            // data-block words before the first pass
    long double A;                                      // accumulator after the passes
    std::vector<std::pair<const char*, long double>> cells = {};  // symbols after
    std::vector<std::pair<int, int>> after = {};        // data-block words after
    // Sum of kLimit and kDisplay. The two are independent: limiting can happen silently, and a
    // display can open with the number limit off.
    int options = 0;
    int displays = 0;                                   // limit displays opened
    const char* message = nullptr;                      // message shown
    // Passes follow one another without a restart, so sums, working values and changed constants
    // carry over from one to the next.
    int passes = 1;
    std::vector<long double> work = {};                 // working values of function 1 after
    // The list must hold the constants of the whole function, that of a leading EIDA included,
    // because run() compares the count too.
    std::vector<long double> reals = {};                // REA constants of the stream after, in order
    double tolerance = 0.0;                             // 0: exact
};

class BlockRoutines : public EngineTest {
protected:
    // Returns nothing because the ASSERT macros leave a function with a bare return. Such a
    // failure ends this row, and the caller's loop goes on with the next one.
    void run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        g.aktwbegr = (c.options & kLimit) != 0;
        g.grenzaus = (c.options & kDisplay) != 0;
        open(QByteArray(c.body) + "\nENDE;0.1\nSTOP\n");
        // A fatal failure inside open() returns from open() alone, so it has to be tested here
        // before the engine is used.
        if (HasFatalFailure())
            return;
        // The restart comes before the presets, so the words in c.before are what the first pass
        // finds, whatever the restart does to the block.
        engine->Neustart();
        for (const auto& [k, v] : c.before)
            view().block[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(v);
        const VerbRecType& f = tr.program().verb(1);
        // The last opcode is ENDE, so index count - 2 is the last statement. A RESP there that the
        // body did not write is padding, and it would replace the accumulator with the
        // intermediate store and spoil the expected A. The row with a written RESP at its end is
        // exempt.
        if (!QByteArray(c.body).endsWith("RESP")) {
            ASSERT_NE(f.opcode(f.opcodeCount() - 2), cmd::RESP) << "odd statement count: padding before ENDE";
        }
        const auto blocks = engine->blockExecutions();
        for (int p = 0; p < c.passes; ++p) {
            // regnr is set along with the argument, so that the engine's current function agrees
            // with the one executed.
            engine->regnr = 1;
            engine->StSchl2(1);
        }
        if (!QByteArray(c.body).contains("PVE")) {   // a branch skips blocks
            // ENDE is not counted as a block: two statements give three opcodes and two executions
            // per pass. Rows that end in a message must reach the full count as well.
            EXPECT_EQ(engine->blockExecutions() - blocks, static_cast<std::uint64_t>(c.passes) * (f.opcodeCount() - 1));
        }
        // Exact comparison is the default and is done in long double, so it also notices a result
        // that was rounded to 48 bits too early.
        if (c.tolerance > 0)
            EXPECT_NEAR(static_cast<double>(engine->aktwert), static_cast<double>(c.A), c.tolerance);
        else
            EXPECT_EQ(engine->aktwert, c.A);
        // A 48-bit real fits into a double without loss, so the cast does not blur the comparison
        // as long as the expected value is itself a 48-bit one.
        for (const auto& [name, v] : c.cells)
            EXPECT_EQ(value(name), static_cast<double>(v)) << name;
        for (const auto& [k, v] : c.after)
            EXPECT_EQ(view().block[static_cast<std::size_t>(k)], v) << "word " << k;
        // The table loops do not clear the limit displays, so this count relies on a view whose
        // list is empty at the start of each row.
        EXPECT_EQ(static_cast<int>(view().limits.size()), c.displays);
        if (c.message) {
            // Asserted and not merely expected, because the next line reads element 0.
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(main.VisuZuStand, vzStop);
        } else {
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(main.VisuZuStand, vzNone);
        }
        if (!c.work.empty()) {
            // The count is asserted first, since the loop below reads raw memory at 6 bytes per
            // value and would run past the function's own values if the row listed too many.
            ASSERT_EQ(static_cast<std::size_t>(f.workingValueCount()), c.work.size());
            for (std::size_t i = 0; i < c.work.size(); ++i)
                EXPECT_EQ(real48At(f.ASO0adr, i * 6), static_cast<double>(c.work[i])) << "working value " << i;
        }
        if (!c.reals.empty()) {
            std::vector<double> got;
            // Walks the parameter stream entry by entry. Entries differ in size, so the offset
            // advances by the size just read, and entries of another type, such as the integer at
            // the head of PVN, are stepped over without being collected.
            paramRecType e;
            for (std::size_t p = 0; readParam(f.STO1adr, p, e); p += static_cast<std::size_t>(e.size))
                if (e.typ == REA)
                    got.push_back(e.R);
            ASSERT_EQ(got.size(), c.reals.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], static_cast<double>(c.reals[i])) << "constant " << i;
        }
    }
};

// ---- Accumulator, variables, sums -----------------------------------------------------------

TEST_F(BlockRoutines, InputOutputAndSums)
{
    // Constants are rounded to 48 bits in the stream, but the accumulator is not: after EIDA;0.1
    // P;3 it holds the extended product of 3 and the rounded 0.1, and only the cell written by
    // AUSG is rounded again. The second constant of PSUM is the start value of the sum, so 1.5
    // becomes 3.5 after one pass with 2 and 5.5 after two. WURZ keeps the sign: -2.25 gives -1.5.
    // DISI replaces a zero divisor for the division alone; its cell Q stays 0.
    const Case cases[] = {
        {"EIDA loads a constant, AUSG stores it", "EIDA;1.25 AUSG;X;0", {}, 1.25L, {{"X", 1.25L}}},
        {"EING loads a variable", "EING;A;2.5 AUSG;X;0", {}, 2.5L, {{"X", 2.5L}}},
        {"the accumulator keeps extended precision, the cell the 48-bit value", "EIDA;0.1 P;3 AUSG;X;0 ZWSP", {},
         3.0L * r48(0.1L), {{"X", r48(3.0L * r48(0.1L))}}},
        {"PSU1 overwrites the initial value", "EIDA;2 PSU1;S;7", {}, 2.0L, {{"S", 2.0L}}},
        {"PSUM adds and stores", "EIDA;2 PSUM;S;1.5", {}, 3.5L, {{"S", 3.5L}}},
        {"PSUM keeps its sum from pass to pass", "EIDA;2 PSUM;S;1.5", {}, 5.5L, {{"S", 5.5L}}, {}, 0, 0, nullptr, 2},
        {"NSU1 negates", "EIDA;2 NSU1;S;0", {}, -2.0L, {{"S", -2.0L}}},
        {"NSUM subtracts the accumulator from the sum", "EIDA;2 NSUM;S;5", {}, 3.0L, {{"S", 3.0L}}},
        {"MUSI multiplies", "EIDA;3 MUSI;F;1.5", {}, 4.5L, {{"F", 1.5L}}},
        {"ZWSP and RESP", "EIDA;3 ZWSP EIDA;4 RESP", {}, 3.0L},
        {"DISI divides", "EIDA;3 DISI;Q;1.5", {}, 2.0L},
        {"DISI by 0 divides by 1e-12", "EIDA;1 DISI;Q;0", {}, 1.0L / 1e-12L, {{"Q", 0.0L}}},
        {"WURZ", "EIDA;2.25 WURZ", {}, 1.5L},
        {"WURZ of a negative value", "EIDA;-2.25 WURZ", {}, -1.5L},
        {"WURZ of 0", "EIDA;0 WURZ", {}, 0.0L},
        {"P", "EIDA;1.5 P;2", {}, 3.0L},
    };
    for (const Case& c : cases) {
        run(c);
        // run() expects exactly one message or none, and the state vzNone in rows without a
        // message. Leftovers of one row would therefore fail the next.
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

// ---- Value limiting -------------------------------------------------------------------------

TEST_F(BlockRoutines, ValueLimiting)
{
    // Reaching the bound counts as a violation: 0 + 31.999 opens a display although clamping does
    // not change it, while 31.998 opens none. With the number limit off the bound is 2e30, so 1E30
    // + 1.5E30 is cut to 2e30 and 40 passes untouched. The clamped value is also what gets stored:
    // the sum in S, and the working value of I, where 20 + 1 x 20 = 40 is kept as 31.999.
    const Case cases[] = {
        {"a sum of exactly 31.999 opens the limit display and stays", "EIDA;0 PSUM;S;31.999", {}, kMax,
         {{"S", kMax}}, {}, kLimit | kDisplay, 1},
        {"the same sum with the display off is limited silently", "EIDA;0 PSUM;S;31.999", {}, kMax, {{"S", kMax}},
         {}, kLimit, 0},
        {"a sum of exactly -31.999 is a violation too", "EIDA;0 PSUM;S;-31.999", {}, kMin, {{"S", kMin}}, {},
         kLimit | kDisplay, 1},
        {"a sum just inside stays", "EIDA;0 PSUM;S;31.998", {}, r48(31.998L), {{"S", r48(31.998L)}}, {},
         kLimit | kDisplay, 0},
        {"40 is limited to 31.999", "EIDA;20 P;2", {}, kMax, {}, {}, kLimit | kDisplay, 1},
        {"-40 is limited to -31.999", "EIDA;-10 MUSI;F;4", {}, kMin, {}, {}, kLimit | kDisplay, 1},
        {"without the number limit the bound is 2e30", "EIDA;1E30 PSUM;S;1.5E30", {}, 2e30L,
         {{"S", r48(2e30L)}}, {}, kDisplay, 1},
        {"without the number limit 40 stays", "EIDA;20 P;2", {}, 40.0L, {}, {}, kDisplay, 0},
        {"-2e30 is a violation", "EIDA;-1E30 PSUM;S;-1.5E30", {}, -2e30L, {}, {}, kDisplay, 1},
        {"DISI by 0 with the number limit", "EIDA;1 DISI;Q;0", {}, kMax, {}, {}, kLimit | kDisplay, 1},
        {"I limits its sum", "EIDA;20 I;1;20", {}, kMax, {}, {}, kLimit, 0, nullptr, 1, {kMax}},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

TEST(BlockConstants, AreTheFortyEightBitValues)
{
    // The tables use these constants as expected values, so a wrong constant would agree with
    // itself there. Here they are tied to the literal numbers.
    EXPECT_EQ(TfrmModule::MaxWert, ddc::roundToReal48(31.999));
    EXPECT_EQ(TfrmModule::MinWert, ddc::roundToReal48(-31.999));
    EXPECT_EQ(TfrmModule::stoer1, ddc::roundToReal48(0.001));
    EXPECT_EQ(TfrmModule::stoer2, ddc::roundToReal48(0.002));
}

TEST_F(BlockRoutines, LimitDisplayShowsTheCommandBeingExecuted)
{
    g.aktwbegr = true;
    g.grenzaus = true;
    // Function 2 starts with P and no EIDA, so its input is the accumulator set by hand below: 1 x
    // 40 exceeds the bound at the very first command, with four more following for the display to
    // list.
    open("EIDA;1 ENDE;0.1\nP;40 AUSG;X;0 PSU1;S;0 EIDA;0 NSU1;T;0 ENDE;0.1\nSTOP\n");
    engine->Neustart();
    engine->Takt = 17;
    // Set after the restart and without running function 1, which gives P a known factor.
    engine->aktwert = 1.0L;
    // An optional tells a callback that never ran from one that saw some value.
    std::optional<long double> inside;
    // The hook runs while the block is still executing, which is the one moment when the unclamped
    // accumulator can be seen. It must find 40, whereas AUSG afterwards stores 31.999.
    view().onGrenzAnz = [&](const LimitDisplayInfo&) { inside = engine->aktwert; };
    engine->regnr = 2;
    engine->StSchl2(2);
    ASSERT_EQ(view().limits.size(), 1u);
    const LimitDisplayInfo& info = view().limits[0];
    EXPECT_EQ(info.function, 2);
    EXPECT_EQ(info.module, 1);
    EXPECT_EQ(info.command, cmd::P);
    EXPECT_EQ(info.moduleName, "P  ");
    EXPECT_EQ(info.following, "AUSG / PSU1 / EIDA / NSU1");
    EXPECT_EQ(info.value, 40.0L);       // before the clamp
    EXPECT_EQ(info.Takt, 17);
    EXPECT_EQ(inside, 40.0L);
    EXPECT_EQ(value("X"), kMax);
}

TEST_F(BlockRoutines, LimitDisplayHaltStopsAfterTheBaseStep)
{
    g.aktwbegr = true;
    g.grenzaus = true;
    open("EIDA;40 P;1 ENDE;0\nEIDA;1 AUSG;Y;0 ENDE;0\nSTOP\n");
    // Setting the state inside the hook is the answer to the display. Function 1 raises it with 40
    // x 1, so function 2 is still to come in the same base step, and its Y = 1 shows that the step
    // was not cut short.
    view().onGrenzAnz = [&](const LimitDisplayInfo&) { main.VisuZuStand = vzStop; };   // "Anhalten"
    startAndWait();
    // The base step in which the display was answered runs to its end (function 2 included).
    EXPECT_EQ(engine->baseSteps(), 1u);
    EXPECT_EQ(view().limits.size(), 1u);
    EXPECT_EQ(value("Y"), 1.0);
    EXPECT_EQ(engine->aktwert, 1.0L);
}

// ---- Data block -----------------------------------------------------------------------------

TEST_F(BlockRoutines, DataBlockWords)
{
    // A word holds the value x 1024, so 1536 is 1.5. DA rounds, a half going to the even
    // neighbour, while the other writers cut toward zero: 31.999 x 1024 = 32766.976 becomes 32767
    // with DA and 32766 with DAI. The clamp works with both switches off, opens no display and
    // changes the accumulator too. In a pair the low word comes first and is unsigned, with the
    // whole scaled by 67108864: DAL of 31.999 gives high word 32766 and low word 63963, which
    // reads as -1573 when signed.
    const Case cases[] = {
        {"AD reads a word / 1024", "AD;5 AUSG;X;0", {{5, 1536}}, 1.5L, {{"X", 1.5L}}},
        {"AD of a negative word", "AD;7 AUSG;X;0", {{7, -512}}, -0.5L},
        {"AD of the last word", "AD;2500 AUSG;X;0", {{2500, 1024}}, 1.0L},
        {"DA writes A x 1024", "EIDA;1.5 DA;10", {}, 1.5L, {}, {{10, 1536}}},
        {"DA clamps 40 to 31.999 and writes 32767", "EIDA;40 DA;10", {}, kMax, {}, {{10, 32767}}},
        {"DA clamps -40", "EIDA;-40 DA;10", {}, kMin, {}, {{10, -32767}}},
        {"DA rounds a half to the even neighbour (0)", "EIDA;0.00048828125 DA;1", {}, 0.00048828125L, {}, {{1, 0}}},
        {"DA rounds 2.5 to 2", "EIDA;0.00244140625 DA;1", {}, 0.00244140625L, {}, {{1, 2}}},
        {"DA rounds 1.5 to 2", "EIDA;0.00146484375 DA;1", {}, 0.00146484375L, {}, {{1, 2}}},
        {"DA rounds -2.5 to -2", "EIDA;-0.00244140625 DA;1", {}, -0.00244140625L, {}, {{1, -2}}},
        {"DA rounds 2.875 to 3", "EIDA;0.0028076171875 DA;1", {}, 0.0028076171875L, {}, {{1, 3}}},
        {"DA of 31.999 writes 32767", "EIDA;31.999 DA;2", {}, kMax, {}, {{2, 32767}}},
        {"DAI writes through the pointer word", "EIDA;1.5 DAI;10", {{10, 20}}, 1.5L, {}, {{20, 1536}, {10, 20}}},
        {"DAI clamps 40 and truncates: 32766", "EIDA;40 DAI;10", {{10, 20}}, kMax, {}, {{20, 32766}}},
        {"DAI truncates 2.875 to 2", "EIDA;0.0028076171875 DAI;10", {{10, 20}}, 0.0028076171875L, {}, {{20, 2}}},
        {"DAI truncates -2.875 to -2", "EIDA;-0.0028076171875 DAI;10", {{10, 20}}, -0.0028076171875L, {},
         {{20, -2}}},
        {"DAI to the last word", "EIDA;1 DAI;10", {{10, 2500}}, 1.0L, {}, {{2500, 1024}}},
        {"ADI reads through the pointer word", "ADI;10 AUSG;X;0", {{10, 200}, {200, 512}}, 0.5L},
        {"ADI from the last word", "ADI;10 AUSG;X;0", {{10, 2500}, {2500, -1024}}, -1.0L},
        {"ADL reads a pair", "ADL;30 AUSG;X;0", {{30, 0}, {31, 1536}}, 1.5L},
        {"ADL: the low word is unsigned", "ADL;30 AUSG;X;0", {{30, -1}, {31, 0}}, 65535.0L / 67108864.0L},
        {"ADL of a negative pair", "ADL;30 AUSG;X;0", {{30, 0}, {31, -2048}}, -2.0L},
        {"DAL writes a pair", "EIDA;-1.5 DAL;30", {}, -1.5L, {}, {{30, 0}, {31, -1536}}},
        {"DAL clamps and truncates", "EIDA;40 DAL;30", {}, kMax, {}, {{30, -1573}, {31, 32766}}},
        {"DAL truncates toward zero", "EIDA;-2.2351741790771484375E-8 DAL;30", {}, -2.2351741790771484375e-8L, {},
         {{30, -1}, {31, -1}}},
        {"ADIL reads a pair through the pointer word", "ADIL;10 AUSG;X;0", {{10, 100}, {100, 0}, {101, 1}},
         1.0L / 1024.0L},
        {"ADIL of a negative pair", "ADIL;10 AUSG;X;0", {{10, 100}, {100, 0}, {101, -2048}}, -2.0L},
        {"ADIL at pointer 2499", "ADIL;10 AUSG;X;0", {{10, 2499}, {2499, 0}, {2500, 1024}}, 1.0L},
        {"DAIL writes a pair through the pointer word", "EIDA;1.5 DAIL;10", {{10, 300}}, 1.5L, {},
         {{300, 0}, {301, 1536}}},
        {"DAIL clamps", "EIDA;-40 DAIL;10", {{10, 300}}, kMin, {}, {{300, 1573}, {301, -32767}}},
        {"ZGEB adds the increment", "ZGEB;40 ZWSP", {{40, 100}, {41, 200}}, 0.0L, {}, {{41, 300}, {40, 100}}},
        {"ZGEB stops at 25344 and stays there", "ZGEB;40 ZGEB;40", {{40, 1024}, {41, 25000}}, 0.0L, {},
         {{41, 25344}}},
        {"ZGEB does not go below 0", "ZGEB;40 ZWSP", {{40, -1024}, {41, 500}}, 0.0L, {}, {{41, 0}}},
        {"SNLL: a negative index word reads entry 0", "SNLL;50 AUSG;X;0", {{50, -300}, {51, 512}}, 0.5L},
        {"SNLL: 30000 reads entry 99", "SNLL;50 AUSG;X;0", {{50, 30000}, {150, -1024}}, -1.0L},
        {"SNLL: 256 per entry, truncated", "SNLL;50 AUSG;X;0", {{50, 767}, {52, 2048}, {53, 4096}}, 4.0L},
        {"SNLS writes the entry", "EIDA;1.5 SNLS;50", {{50, 768}}, 1.5L, {}, {{54, 1536}}},
        {"SNLS clamps and truncates", "EIDA;40 SNLS;50", {{50, -5}}, kMax, {}, {{51, 32766}}},
    };
    // In the last rows word 50 is the index and entry 0 lies in word 51. An index of 767 gives 767
    // / 256 = 2 after truncation, hence word 53; 30000 is held at entry 99, word 150. The ceiling
    // of ZGEB fits this: 25344 = 99 x 256 still selects entry 99.
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

TEST_F(BlockRoutines, PointerOutsideTheBlockShowsItsMessageAndStops)
{
    // The last word is 2500. A pair also needs the word after the pointer, so 2500 is refused by
    // ADIL and DAIL, although ADI and DAI accept it. The check comes before anything else: the
    // readers leave the accumulator at 3, and DAIL leaves both the word 7 and the unclamped 40 as
    // they were.
    const Case cases[] = {
        {"ADIL at pointer 2500", "EIDA;3 ADIL;10", {{10, 2500}}, 3.0L, {}, {}, 0, 0,
         "Modul ADIL versucht au\u00dferhalb LGBAD zu lesen!"},
        {"ADIL at pointer -1", "EIDA;3 ADIL;10", {{10, -1}}, 3.0L, {}, {}, 0, 0,
         "Modul ADIL versucht au\u00dferhalb LGBAD zu lesen!"},
        {"ADI at pointer 2501", "EIDA;3 ADI;10", {{10, 2501}}, 3.0L, {}, {}, 0, 0,
         "Modul ADI versucht au\u00dferhalb LGBAD zu lesen!"},
        {"DAIL at pointer 2500 writes nothing and does not clamp", "EIDA;40 DAIL;10", {{10, 2500}, {2500, 7}}, 40.0L,
         {}, {{2500, 7}}, 0, 0, "Modul DAIL versucht au\u00dferhalb LGBAD zu schreiben!"},
        {"DAI at pointer -300", "EIDA;1 DAI;10", {{10, -300}}, 1.0L, {}, {}, 0, 0,
         "Modul DAI versucht au\u00dferhalb LGBAD zu schreiben!"},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        // Each row here ends in vzStop, so this reset matters more than in the tables without
        // messages.
        main.VisuZuStand = vzNone;
    }
}

// ---- Limit signal, functions, error bit -----------------------------------------------------

TEST_F(BlockRoutines, LimitSignalsAndFunctions)
{
    // The program's constant reaches MFKT as a 48-bit value, so the exact row must take the
    // logarithm of the rounded number. The row that expects a plain -1 needs its tolerance for the
    // same reason.
    const long double e = r48(2.718281828459045L);
    // GRWM and BEGR take the upper bound, the lower bound and a status cell. The lower bound is
    // inclusive and the upper one strict: with 10 and 0, an input of 0 reports 0.001, 10 reports 0
    // and 11 reports 0.002. BEGR also clamps, GRWM leaves A alone. MFKT 1 gives a negative input
    // the negated logarithm of its magnitude. Its code is kept in 16 bits, so 70000 - 65536 = 4464
    // selects nothing. exp(10) is far above 31.999, yet neither switch affects it.
    const Case cases[] = {
        {"GRWM inside", "EIDA;5 GRWM;10;0;Z", {}, 5.0L, {{"Z", 0.0L}}},
        {"GRWM at the lower bound (inclusive)", "EIDA;0 GRWM;10;0;Z", {}, 0.0L, {{"Z", TfrmModule::stoer1}}},
        {"GRWM above the upper bound leaves A", "EIDA;11 GRWM;10;0;Z", {}, 11.0L, {{"Z", TfrmModule::stoer2}}},
        {"GRWM at the upper bound (strict)", "EIDA;10 GRWM;10;0;Z", {}, 10.0L, {{"Z", 0.0L}}},
        {"BEGR u 10 l 0 A 0: stays, status 0.001", "EIDA;0 BEGR;10;0;Z", {}, 0.0L, {{"Z", TfrmModule::stoer1}}},
        {"BEGR A 10: status 0", "EIDA;10 BEGR;10;0;Z", {}, 10.0L, {{"Z", 0.0L}}},
        {"BEGR above clamps to u", "EIDA;12 BEGR;10;0;Z", {}, 10.0L, {{"Z", TfrmModule::stoer2}}},
        {"BEGR below clamps to l", "EIDA;-3 BEGR;10;-2;Z", {}, -2.0L, {{"Z", TfrmModule::stoer1}}},
        {"MFKT 1 of -e is -1", "EIDA;-2.718281828459045 MFKT;1", {}, -1.0L, {}, {}, 0, 0, nullptr, 1, {}, {}, 1e-11},
        {"MFKT 1 of -e exactly as extended", "EIDA;-2.718281828459045 MFKT;1", {}, -std::log(e)},
        {"MFKT 1 of 0 is 2e8", "EIDA;0 MFKT;1", {}, 2e8L},
        {"MFKT 1 of 4", "EIDA;4 MFKT;1", {}, std::log(4.0L)},
        {"MFKT 2", "EIDA;0 MFKT;2", {}, 1.0L},
        {"MFKT 2 of 1", "EIDA;1 MFKT;2", {}, std::exp(1.0L)},
        {"MFKT 3", "EIDA;0.5 MFKT;3", {}, std::sin(0.5L)},
        {"MFKT 4", "EIDA;0 MFKT;4", {}, 1.0L},
        {"MFKT 5 is sin / cos", "EIDA;0.5 MFKT;5", {}, std::sin(0.5L) / std::cos(0.5L)},
        {"MFKT 6 of 0 is 2e8", "EIDA;0 MFKT;6", {}, 2e8L},
        {"MFKT 6 is cos / sin", "EIDA;0.5 MFKT;6", {}, std::cos(0.5L) / std::sin(0.5L)},
        {"MFKT 7", "EIDA;-3.5 MFKT;7", {}, 3.5L},
        {"MFKT 8", "EIDA;1 MFKT;8", {}, std::atan(1.0L)},
        {"MFKT 12 leaves A", "EIDA;-3.5 MFKT;12", {}, -3.5L},
        {"MFKT 0 leaves A", "EIDA;-3.5 MFKT;0", {}, -3.5L},
        {"MFKT 70000 is code 4464 and leaves A", "EIDA;-3.5 MFKT;70000", {}, -3.5L},
        {"MFKT is not limited", "EIDA;10 MFKT;2", {}, std::exp(10.0L), {}, {}, kLimit | kDisplay, 0},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

TEST_F(BlockRoutines, RandomValuesLieInMinusOneToOne)
{
    open("EIDA;0 MFKT;9 ENDE;0.1\nSTOP\n");
    engine->Neustart();
    // The extremes start at the opposite ends of the range, so that the draws themselves set them.
    long double lo = 1, hi = -1, sum = 0;
    for (int i = 0; i < 2000; ++i) {
        engine->StSchl2(1);
        lo = std::min(lo, engine->aktwert);
        hi = std::max(hi, engine->aktwert);
        sum += engine->aktwert;
    }
    // The range is half open: -1 may occur, 1 may not.
    EXPECT_GE(lo, -1.0L);
    EXPECT_LT(hi, 1.0L);
    // The statistical bounds are wide enough for an unseeded generator. If the values are spread
    // evenly, the mean of 2000 draws scatters by about 0.013, far below 0.1, and the chance that
    // no draw falls below -0.9 is 0.95 to the power 2000.
    EXPECT_LT(lo, -0.9L);
    EXPECT_GT(hi, 0.9L);
    EXPECT_LT(std::fabs(sum / 2000), 0.1L);
}

TEST_F(BlockRoutines, CollectiveErrorBit)
{
    // Z1 = 0, Z2 = 0.002, Z3 = 0.001: three status variables one after another.
    const char* status = "EIDA;5 GRWM;10;0;Z1\nEIDA;11 GRWM;10;0;Z2\nEIDA;-1 GRWM;10;0;Z3\n";
    // The three lines stay in function 1, and FEHA and ZWSP bring it to eight statements. The last
    // EIDA loads -1, which is why each row expects A = -1.
    const auto body = [&](const char* feha) { return std::string(status) + feha; };
    // Named strings, because a row keeps only the pointer from c_str(); a temporary would be gone
    // before run() reads it.
    const std::string s1 = body("FEHA;3;2;Z1;4;20 ZWSP"), s2 = body("FEHA;3;0;Z1;4;20 ZWSP"),
                      s3 = body("FEHA;3;1;Z1;1;20 ZWSP"), s4 = body("FEHA;1;2;Z1;4;20 ZWSP"),
                      s5 = body("FEHA;3;2;Z1;16;20 ZWSP"), s6 = body("FEHA;2;1;Z1;16;20 ZWSP"),
                      s7 = body("FEHA;0;0;Z1;1;20 ZWSP");
    // FEHA takes a count, the code sought, the first status variable, a bit number from 1 and a
    // word. Bit 4 is the mask 8: a hit turns 1 into 9, a miss turns 15 into 7, and the other bits
    // stay. With a count of 1 the search ends at Z1 and misses the code 2 in Z2. With a count of 0
    // even a matching Z1 is not looked at.
    const Case cases[] = {
        {"code 2 found in the second variable sets the bit", s1.c_str(), {{20, 1}}, -1.0L, {}, {{20, 9}}},
        {"code 0 found in the first", s2.c_str(), {{20, 0}}, -1.0L, {}, {{20, 8}}},
        {"code 1 found in the third", s3.c_str(), {{20, 0}}, -1.0L, {}, {{20, 1}}},
        {"not found in the examined variables clears the bit", s4.c_str(), {{20, 15}}, -1.0L, {}, {{20, 7}}},
        {"bit 16 is the mask -32768", s5.c_str(), {{20, 3}}, -1.0L, {}, {{20, -32765}}},
        {"bit 16 cleared", s6.c_str(), {{20, -1}}, -1.0L, {}, {{20, 32767}}},
        {"a count of 0 examines nothing and clears the bit", s7.c_str(), {{20, 1}}, -1.0L, {}, {{20, 0}}},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

// ---- Branches -------------------------------------------------------------------------------

TEST_F(BlockRoutines, Branches)
{
    const Case cases[] = {
        {"A below the threshold branches", "EIDA;1 PVE;L1;2 EIDA;5 #M;L1 AUSG;X;0", {}, 1.0L, {{"X", 1.0L}}},
        {"A equal to the threshold branches", "EIDA;2 PVE;L1;2 EIDA;5 #M;L1 AUSG;X;0", {}, 2.0L, {{"X", 2.0L}}},
        {"A above the threshold goes on", "EIDA;3 PVE;L1;2 EIDA;5 #M;L1 AUSG;X;0", {}, 5.0L, {{"X", 5.0L}}},
        {"the branch skips parameters and working values",
         "EIDA;1 PVE;L1;2 I;1;0.5 PSUM;S;0 #M;L1 I;2;0.25 AUSG;X;0", {}, 2.25L, {{"X", 2.25L}, {"S", 0.0L}}, {}, 0,
         0, nullptr, 1, {0.5L, 2.25L}},
        {"after a branch the next PVE uses its own entry (no branch)",
         "EIDA;1 PVE;A;2 EIDA;5 #M;A PVE;B;0 EIDA;7 #M;B AUSG;X;0", {}, 7.0L, {{"X", 7.0L}}},
        {"after a branch the next PVE uses its own entry (branch)",
         "EIDA;1 PVE;A;2 EIDA;5 #M;A PVE;B;3 EIDA;7 #M;B AUSG;X;0", {}, 1.0L, {{"X", 1.0L}}},
        {"without a branch the next PVE uses the next entry",
         "EIDA;5 PVE;A;2 EIDA;1 #M;A PVE;B;3 EIDA;7 #M;B AUSG;X;0", {}, 1.0L, {{"X", 1.0L}}},
        {"every pass starts with the first entry",
         "EIDA;1 PVE;A;2 EIDA;5 #M;A PVE;B;3 EIDA;7 #M;B AUSG;X;0", {}, 1.0L, {{"X", 1.0L}}, {}, 0, 0, nullptr, 3},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

// ---- Filter and transfer elements -----------------------------------------------------------

TEST_F(BlockRoutines, FilterAndTransferElements)
{
    // An accepted value narrows the LOFI tolerance to nine tenths, and the result is stored as a
    // 48-bit constant in the stream.
    const long double t45 = r48(0.9L * 0.5L);
    // LOFI rewrites its own tolerance: over the inputs 1, 2, 3 it goes from 0.5 to 0.45, then
    // grows by half twice as two outliers are replaced. GZ computes 0.5 x + 0.25 x1 - 0.5 y1 in
    // the first ramp row, giving 0.5, 1 and 1.5. The limited GP row ends at 2, well inside the
    // bound; its display comes from an intermediate result, cut to 31.999 before 2 is subtracted.
    // PVN takes the output of the first breakpoint not below A, or the extra last output when
    // there is none.
    const Case cases[] = {
        {"LOFI accepts a value within the tolerance", "EIDA;1.25 LOFI;0.5;1", {}, 1.25L, {}, {}, 0, 0, nullptr, 1,
         {1.25L, 1.0L, 1.0L}, {1.25L, t45}},
        {"LOFI: the tolerance does not fall below 0.1", "EIDA;1 LOFI;0.1;1", {}, 1.0L, {}, {}, 0, 0, nullptr, 1,
         {1.0L, 1.0L, 1.0L}, {1.0L, r48(0.1L)}},
        {"LOFI replaces outliers and widens the tolerance", "EIDA;1 PSUM;U;0 LOFI;0.5;0.5 ZWSP", {}, 2.625L,
         {{"U", 3.0L}}, {}, 0, 0, nullptr, 3, {2.625L, 1.75L, 1.0L}, {1.0L, r48(1.5L * r48(1.5L * t45))}},
        {"LOFI limits the substitute", "EIDA;3 LOFI;0.5;40", {}, kMax, {}, {}, kLimit | kDisplay, 1, nullptr, 1,
         {kMax, 40.0L, 40.0L}, {3.0L, 0.75L}},
        {"I integrates", "EIDA;1.5 I;2;0.5", {}, 6.5L, {}, {}, 0, 0, nullptr, 2, {6.5L}},
        {"D differentiates", "EIDA;1.5 D;2;0.5", {}, 2.0L, {}, {}, 0, 0, nullptr, 1, {1.5L}},
        {"D in the second pass", "EIDA;1.5 D;2;0.5", {}, 0.0L, {}, {}, 0, 0, nullptr, 2, {1.5L}},
        {"GP first order, pass 1", "EIDA;4 GP;0;1;0.5;1;1;2", {}, 1.0L, {}, {}, 0, 0, nullptr, 1, {-1.0L, 1.0L}},
        {"GP first order, pass 2", "EIDA;4 GP;0;1;0.5;1;1;2", {}, 1.75L, {}, {}, 0, 0, nullptr, 2, {-1.75L, 1.75L}},
        {"GP with a numerator term, pass 1", "EIDA;4 GP;1;1;0.5;1;3;1;2", {}, 1.0L, {}, {}, 0, 0, nullptr, 1,
         {23.0L, 4.0L, 1.0L}},
        {"GP with a numerator term, pass 2", "EIDA;4 GP;1;1;0.5;1;3;1;2", {}, 7.75L, {}, {}, 0, 0, nullptr, 2,
         {-7.75L, 4.0L, 7.75L}},
        {"GP limits its intermediate results", "EIDA;8 GP;1;1;0.5;1;3;1;2", {}, 2.0L, {}, {}, kLimit | kDisplay, 1,
         nullptr, 1, {r48(kMax - 2.0L), 8.0L, 2.0L}},
        {"GZ, three passes on a ramp", "EIDA;1 PSUM;U;0 GZ;1;1;0.5;0.25;0.5 ZWSP", {}, 1.5L, {}, {}, 0, 0, nullptr, 3,
         {1.5L, 3.0L, 2.0L, 1.0L}},
        {"GZ shifts its output history", "EIDA;1 PSUM;U;0 GZ;0;2;1;0.5;0.25 ZWSP", {}, 2.0L, {}, {}, 0, 0, nullptr, 3,
         {2.0L, 3.0L, 1.5L, 1.0L}},
        {"PVN below the first breakpoint", "EIDA;-0.5 PVN;2;0;1;-1;0;1 AUSG;X;0 ZWSP", {}, -1.0L, {{"X", -1.0L}}},
        {"PVN on a breakpoint takes its output", "EIDA;1 PVN;2;0;1;-1;0;1 AUSG;X;0 ZWSP", {}, 0.0L, {{"X", 0.0L}}},
        {"PVN on the first breakpoint", "EIDA;0 PVN;2;0;1;-1;0;1 AUSG;X;0 ZWSP", {}, -1.0L, {{"X", -1.0L}}},
        {"PVN above the last breakpoint", "EIDA;1.5 PVN;2;0;1;-1;0;1 AUSG;X;0 ZWSP", {}, 1.0L, {{"X", 1.0L}}},
        {"PVN without a breakpoint gives its single output", "EIDA;5 PVN;0;7 AUSG;X;0 ZWSP", {}, 7.0L, {{"X", 7.0L}}},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

// ---- Interface to the data block ------------------------------------------------------------

TEST_F(BlockRoutines, InterfaceOverwritesTheNextCommandsConstants)
{
    // INTF names a flag word and the first source word. With a nonzero flag, 1 or -1, the
    // following command's real constants are replaced by words / 1024 before it runs: 5120 and
    // 1024 make BEGR clamp 7 to 5. The number of words depends on that command: two for BEGR, five
    // for PVN with two breakpoints, five for this GP, one more than its text lists, and three for
    // this GZ. The first constant in each expected list belongs to EIDA and must stay.
    const Case cases[] = {
        {"INTF with a zero flag word leaves BEGR as translated", "EIDA;7 INTF;60;61 BEGR;10;0;Z ZWSP",
         {{60, 0}, {61, 5120}, {62, 1024}}, 7.0L, {{"Z", 0.0L}}, {}, 0, 0, nullptr, 1, {}, {7.0L, 10.0L, 0.0L}},
        {"INTF overwrites u and l of BEGR", "EIDA;7 INTF;60;61 BEGR;10;0;Z ZWSP", {{60, 1}, {61, 5120}, {62, 1024}},
         5.0L, {{"Z", TfrmModule::stoer2}}, {}, 0, 0, nullptr, 1, {}, {7.0L, 5.0L, 1.0L}},
        {"INTF overwrites x and y of PVN, stepping over the integer", "EIDA;0.5 INTF;60;61 PVN;2;0;1;-1;0;1 ZWSP",
         {{60, -1}, {61, 0}, {62, 512}, {63, 1024}, {64, 2048}, {65, 3072}}, 2.0L, {}, {}, 0, 0, nullptr, 1, {},
         {0.5L, 0.0L, 0.5L, 1.0L, 2.0L, 3.0L}},
        {"INTF overwrites the N + M + 4 constants of GP", "EIDA;0 INTF;60;61 GP;0;1;0.5;1;1;2 ZWSP",
         {{60, 1}, {61, 1024}, {62, 2048}, {63, 3072}, {64, 4096}, {65, 5120}, {66, 6144}}, 0.0L, {}, {}, 0, 0,
         nullptr, 1, {}, {0.0L, 1.0L, 2.0L, 3.0L, 4.0L, 5.0L}},
        {"INTF overwrites the coefficients of GZ", "EIDA;0 INTF;60;61 GZ;1;1;0.5;0.25;0.5 ZWSP",
         {{60, 1}, {61, -1024}, {62, -2048}, {63, 512}, {64, 4096}}, 0.0L, {}, {}, 0, 0, nullptr, 1, {},
         {0.0L, -1.0L, -2.0L, 0.5L}},
        {"INTF before another command overwrites nothing", "EIDA;1 INTF;60;61 P;2 ZWSP", {{60, 1}, {61, 5120}}, 2.0L,
         {}, {}, 0, 0, nullptr, 1, {}, {1.0L, 2.0L}},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

TEST_F(BlockRoutines, InterfaceConstantsStayAsLastOverwritten)
{
    open("EIDA;7 INTF;60;61 BEGR;10;0;Z ZWSP ENDE;0.1\nSTOP\n");
    engine->Neustart();
    view().block[60] = 1;
    view().block[61] = 5120;   // 5.0
    view().block[62] = 1024;   // 1.0
    engine->StSchl2(1);
    EXPECT_EQ(engine->aktwert, 5.0L);
    // Flag word 0: the constants written last stay, through a restart too.
    view().block[60] = 0;
    // Would give an upper bound of 2 if it were still copied. The result 5 therefore rules out a
    // further copy, and it rules out a return to the translated bound 10 as well, with which the 7
    // would pass unclamped.
    view().block[61] = 2048;
    engine->Neustart();
    engine->StSchl2(1);
    EXPECT_EQ(engine->aktwert, 5.0L);
    EXPECT_EQ(value("Z"), TfrmModule::stoer2);
}

TEST_F(BlockRoutines, TheWindowOfAnEarlierStartChangesNothingWhenItCloses)
{
    open("EIDA;1 ZWSP ENDE;0.1\nSTOP\n");
    // A second view that was never attached to the engine. Its closing must not detach the current
    // view or close the palvio.
    FakeView old(main);
    engine->visualisationClosed(&old);
    EXPECT_EQ(engine->view(), host.view.get());
    EXPECT_TRUE(engine->palvio().isOpen());
}

// ---- Logic stack ----------------------------------------------------------------------------

TEST_F(BlockRoutines, LogicStack)
{
    // LD pushes a bit, AND, OR, XOR and NOT work on the top, and SP pops it into a word, setting
    // or clearing that one bit. The first row pops 1, 0, 1 into bits 1 to 3, so 2 becomes 5. The
    // stack is eight deep. Popping moves the elements up but leaves the eighth in place, so after
    // eight pushes the first bit comes out at the eighth and again at the ninth pop: 0x180. A
    // ninth push drops it, and nine zeros come out.
    const Case cases[] = {
        {"three LD then three SP act on c, b, a",
         "LD;70;1 LD;71;1 LD;72;1 SP;80;1 SP;80;2 SP;80;3", {{70, 1}, {71, 0}, {72, 1}, {80, 2}}, 0.0L, {},
         {{80, 5}}},
        {"LD a, LD b, AND c, SP, SP", "LD;70;1 LD;71;1 AND;72;1 SP;80;1 SP;80;2 ZWSP",
         {{70, 1}, {71, 1}, {72, 0}, {80, 1}}, 0.0L, {}, {{80, 2}}},
        {"OR", "LD;70;1 OR;71;1 SP;80;1 ZWSP", {{70, 0}, {71, 1}}, 0.0L, {}, {{80, 1}}},
        {"XOR of two set bits", "LD;70;1 XOR;71;1 SP;80;1 ZWSP", {{70, 1}, {71, 1}, {80, 1}}, 0.0L, {}, {{80, 0}}},
        {"XOR of different bits", "LD;70;1 XOR;71;1 SP;80;3 ZWSP", {{70, 0}, {71, 1}}, 0.0L, {}, {{80, 4}}},
        {"NOT", "LD;70;2 NOT SP;80;2 ZWSP", {{70, 2}, {80, 2}}, 0.0L, {}, {{80, 0}}},
        {"the mask selects the bit", "LD;70;2 SP;80;1", {{70, 5}}, 0.0L, {}, {{80, 0}}},
        {"bit 16", "LD;70;16 SP;81;16", {{70, -32768}}, 0.0L, {}, {{81, -32768}}},
        {"a popped stack keeps element 8",
         "LD;70;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1\n"
         "SP;90;1 SP;90;2 SP;90;3 SP;90;4 SP;90;5 SP;90;6 SP;90;7 SP;90;8 SP;90;9 ZWSP",
         {{70, 1}, {71, 0}, {90, 0x7F}}, 0.0L, {}, {{90, 0x180}}},
        {"a ninth push loses element 8",
         "LD;70;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1 LD;71;1\n"
         "SP;90;1 SP;90;2 SP;90;3 SP;90;4 SP;90;5 SP;90;6 SP;90;7 SP;90;8 SP;90;9",
         {{70, 1}, {71, 0}, {90, 0x1FF}}, 0.0L, {}, {{90, 0}}},
    };
    for (const Case& c : cases) {
        run(c);
        dialogs.clear();
        main.VisuZuStand = vzNone;
    }
}

TEST_F(BlockRoutines, TheLogicStackAndAccumulatorSurviveARestart)
{
    open("LD;70;1 EIDA;2.5 ZWSP EIDA;1 ENDE;0.1\nSTOP\n");
    view().block[70] = 1;
    // This pass comes before the restart and no other follows, so whatever is found below was left
    // by it. Intermediate store and accumulator hold different values, 2.5 and 1, so a mix-up
    // would show.
    engine->StSchl2(1);
    engine->Neustart();
    EXPECT_TRUE(engine->aktbit[0]);
    EXPECT_EQ(engine->zsp, 2.5L);
    EXPECT_EQ(engine->aktwert, 1.0L);
}

TEST_F(BlockRoutines, ThePaddingWordBeforeEndeRestoresTheIntermediateStore)
{
    // Three statements: the translator pads the sequence with a word 16 before ENDE, which
    // executes RESP (as on the controller).
    open("EIDA;3 ZWSP EIDA;4 ENDE;0.1\nSTOP\n");
    const VerbRecType& f = tr.program().verb(1);
    // Three statements, the padding word and ENDE. Were the word not executed, the accumulator
    // would still hold the 4 of the last EIDA.
    ASSERT_EQ(f.opcodeCount(), 5);
    EXPECT_EQ(f.opcode(3), cmd::RESP);
    engine->StSchl2(1);
    EXPECT_EQ(engine->aktwert, 3.0L);
}

TEST_F(BlockRoutines, GrafCountsCoursePointsAndStopsAt1200)
{
    open("GRAF ZWSP ENDE;0.1\nSTOP\n");
    engine->Neustart();
    EXPECT_EQ(engine->Takt, 1);
    EXPECT_EQ(view().grafBuf, 1);
    // Starts just short of the end, so that two passes reach the stop at 1200. The course points
    // are counted apart from Takt: 1 after the restart, then one more per pass, hence 3 despite
    // the jump.
    engine->Takt = 1198;
    engine->StSchl2(1);
    EXPECT_EQ(engine->Takt, 1199);
    EXPECT_EQ(main.VisuZuStand, vzNone);
    engine->StSchl2(1);
    EXPECT_EQ(engine->Takt, 1200);
    EXPECT_EQ(main.VisuZuStand, vzStop);
    EXPECT_EQ(view().grafBuf, 3);

    // Without the auto-stop the counter runs 1199, 1200, 1201, 1, 2.
    main.VisuZuStand = vzNone;
    // With this flag the count runs past 1200 without stopping and wraps after 1201 to 1, not to
    // 0.
    g.ContinousSim = true;
    engine->Takt = 1198;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        engine->StSchl2(1);
        seen.push_back(engine->Takt);
    }
    EXPECT_EQ(seen, (std::vector<int>{1199, 1200, 1201, 1, 2}));
    EXPECT_EQ(main.VisuZuStand, vzNone);
}

} // namespace
} // namespace zeptor::test
