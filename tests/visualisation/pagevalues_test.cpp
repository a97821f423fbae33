// Page values: reading and writing a binding's value in both run modes, formatting, the page step
// of the display cycle and the input events of the elements.

#include "page_fixture.h"

#include "common/real48.h"

#include <cmath>
#include <map>

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 ZWSP ENDE;0.1\nSTOP\n";

// Tests that need page elements call openPages() and then page(); those that only read, write or
// format call open() and fill VarCfgKompo_U themselves.
struct Values : PageFixture {
    /// A page with one element per record (named as the record), entered.
    void page(const std::vector<std::pair<TVarCfgKompo_U, int>>& recordsAndKinds)
    {
        std::vector<LayoutNode> nodes;
        PageBindings b;
        for (const auto& [r, kind] : recordsAndKinds) {
            // Kinds without a class of their own here all become TAbVBar. That is enough because
            // the element's behaviour under test follows its kind number, not its class.
            const QByteArray cls = kind == 10 ? "TLabel" : kind == 25 ? "TAbLED" : kind == 30 ? "TRxSwitch" : "TAbVBar";
            // A value box takes the name "pbx_" + its label's name.
            const QString name = kind == 10 && r.KompoName.startsWith("pbx_") ? r.KompoName.mid(4) : r.KompoName;
            // Node and record are added in the same pass, so record i belongs to element i and
            // r(i) can be used with the order of the argument.
            nodes.push_back(element(cls, name.toUtf8(), 0, 0, 10, 10, kind));
            b.records.push_back(r);
        }
        layout(1, nodes);
        bindings(1, b);
        tech().InitUser_fenster();
        ASSERT_TRUE(tech().pageLoaded());
        // Loading may already have logged calls; after this the log holds only what the test
        // itself causes.
        area().log.clear();
    }
    TVarCfgKompo_U& r(int i) { return tech().VarCfgKompo_U[static_cast<std::size_t>(i)]; }
    // 2 to the power of 26, the scale of the raw values received in master-slave operation: -1.5
    // arrives as -1.5 x 67108864 = -100663296, which still fits into 32 bits.
    static constexpr double kFix26 = 67108864.0;
};

TEST_F(Values, ReadingByKindAndRunMode)
{
    open(kProgram);
    // One record reads each case: simulation first.
    tech().VarCfgKompo_U.assign(1, TVarCfgKompo_U{});
    // Ref counts slots from 1 and the array from 0, so this entry is what Ref = 1 reads. Ref = 0
    // means no slot.
    v->bind.AdrAusgFeld_B[0] = DisplayRef::cell(cell("A"));
    set("A", 2.5);
    // Device words carry 10 fractional bits and a sign: 0x8000 is -32768, and -32768 / 1024 = -32.
    v->LGBAD[12] = static_cast<std::int16_t>(0x8000);
    v->LGBAD[13] = 0x0408;   // bits 3 and 10
    v->LGBAD[2500] = 1024;
    // 40000 lies above the signed 16-bit range, so a counter that passed through a signed word
    // would come out negative.
    v->currentTakt = [] { return std::uint16_t{40000}; };
    // The expected value is raw x factor + offset, for example 2.5 x 2 + 1 = 6. An empty slot or a
    // missing binding reads as raw 0 and still gets its offset, hence 7 and 5. All values are
    // exact in binary, so they can be compared without a tolerance.
    struct Case {
        const char* what;
        std::uint8_t art;
        int ref, lg, bit;
        double factor, offset;
        bool word, bitShow;
        int varBit;
        long double value;
    } cases[] = {
        {"variable", 1, 1, 0, 0, 1, 0, false, false, 0, 2.5L},
        {"variable scaled", 1, 1, 0, 0, 2, 1, false, false, 0, 6.0L},
        {"variable without slot", 1, 0, 0, 0, 1, 0, false, false, 0, 0},
        {"variable of an empty slot", 1, 2, 0, 0, 1, 7, false, false, 0, 7},
        {"slot beyond the type", 1, 33, 0, 0, 1, 0, false, false, 0, 0},
        {"device word 0x8000", 2, 0, 12, 0, 1, 0, false, false, 0, -32.0L},
        {"device 2500", 2, 0, 2500, 0, 1, 0, false, false, 0, 1.0L},
        {"device outside 0..2500", 2, 0, 2501, 0, 1, 0, false, false, 0, 0},
        {"negative device", 2, 0, -1, 0, 1, 0, false, false, 0, 0},
        {"bit set", 3, 0, 13, 10, 1, 0, false, false, 0, 1.0L},
        {"bit clear", 3, 0, 13, 4, 1, 0, false, false, 0, 0},
        {"bit outside 0..15", 3, 0, 13, 16, 1, 0, false, false, 0, 0},
        {"cycle counter", 4, 0, 0, 0, 1, 0, false, false, 0, 40000.0L},
        {"no binding", 0, 0, 0, 0, 1, 5, false, false, 0, 5},
        {"kind outside 0..4", 9, 1, 12, 0, 1, 0, false, false, 0, 0},
        {"word display", 1, 1, 0, 0, 1, 0, true, false, 0, 2560.0L},
        {"bit display", 1, 1, 0, 0, 1, 0, false, true, 11, 1.0L},   // 2.5 x 1024 = 2560 = bits 9 and 11
        {"bit display clear", 1, 1, 0, 0, 1, 0, false, true, 10, 0},
        {"bit display outside 0..15", 1, 1, 0, 0, 1, 0, false, true, 20, 0},
    };
    // All cases share record 0, so each one sets every field it depends on and nothing is left
    // from the case before.
    for (const Case& c : cases) {
        TVarCfgKompo_U& k = tech().VarCfgKompo_U[0];
        k.Art = c.art;
        k.Ref = static_cast<std::uint8_t>(c.ref);
        k.LGNr = static_cast<std::int16_t>(c.lg);
        k.LGBitNr = static_cast<std::uint8_t>(c.bit);
        k.Faktor = c.factor;
        k.Offset = c.offset;
        k.WordDarst = c.word;
        k.Bitdarst = c.bitShow;
        k.VarBitNr = static_cast<std::uint8_t>(c.varBit);
        EXPECT_EQ(tech().LeseWert_U(0, false), c.value) << c.what;
    }
    EXPECT_EQ(tech().LeseWert_U(1, false), 0) << "no such record";

    // Master-slave: received raw values; a word display of -1/1024 is 65535; the counter MSring.
    g.process_flg = MS;
    g.Proz_Typ = 0;   // 80C166: slots 1..8 bars, 9..16 time course
    g.Ausgfeld_B[0] = static_cast<std::int32_t>(-1.5 * kFix26);
    g.Ausgfeld_Z[2] = 3.0 * kFix26;
    g.Ausgfeld_B[7] = -65536;   // -1/1024 in 26 fractional bits
    g.MSring = 700;
    TVarCfgKompo_U& k = tech().VarCfgKompo_U[0];
    k = TVarCfgKompo_U{};
    k.Art = 1;
    k.Ref = 1;
    EXPECT_EQ(tech().LeseWert_U(0, false), -1.5L);
    // With this processor type slot 9 is the first time-course entry, so slot 11 reads
    // Ausgfeld_Z[2].
    k.Ref = 11;
    EXPECT_EQ(tech().LeseWert_U(0, false), 3.0L);
    // Slot 8 is Ausgfeld_B[7]. Its -1/1024 is the word -1, shown unsigned as 65535; factor and
    // offset come after that.
    k.Ref = 8;
    k.WordDarst = true;
    k.Faktor = 2;
    k.Offset = 1;
    EXPECT_EQ(tech().LeseWert_U(0, false), 65535.0L * 2 + 1);
    k.Art = 4;
    k.WordDarst = false;
    // Factor 2 and offset 1 are still set from the word display above: 700 x 2 + 1 = 1401.
    EXPECT_EQ(tech().LeseWert_U(0, false), 1401.0L);
}

TEST_F(Values, TheSecondChannelTakesTheFirstChannelsDisplayOptions)
{
    open(kProgram);
    TVarCfgKompo_U k;
    k.Art = 2;
    k.LGNr = 1;
    k.Art2 = 2;
    k.LgNr2 = 2;
    k.Faktor2 = 10;
    // There is one word display option per record, with no counterpart for the second channel,
    // while the factor is separate for each channel.
    k.WordDarst = true;
    tech().VarCfgKompo_U = {k};
    v->LGBAD[1] = 1;
    v->LGBAD[2] = -1024;
    // The device holds 1, which is 1/1024 as a number but 1 as a word.
    EXPECT_EQ(tech().LeseWert_U(0, false), 1.0L);
    // The read leaves the display option it used in this member, where it can be seen after the
    // call.
    EXPECT_TRUE(tech().Worddarst);
    // Folding into a word comes before the factor. The other way round, -1.0 x 10 = -10 would give
    // the word 55296 instead of 645120.
    EXPECT_EQ(tech().LeseWert_U(0, true), 64512.0L * 10);   // -1.0 as a word (64512), times its factor
}

TEST_F(Values, TheMiniMonitorGetsBarAndShortTimeCourseSlots)
{
    open(kProgram);
    g.process_flg = MS;
    std::map<int, QString> texts;
    bool aktiv = true;
    // Asked again at a later read, not remembered: changing aktiv below is enough to stop the
    // texts.
    v->miniMonitorAktiv = [&] { return aktiv; };
    v->miniMonitorText = [&](int i, const QString& t) { texts[i] = t; };
    TVarCfgKompo_U k;
    k.Art = 1;
    // The monitor receives the scaled value: 1.25 x 1000 + 0.5 = 1250.5 for the bar slot and 2 x
    // 1000 + 0.5 = 2000.5 for the time course.
    k.Faktor = 1000;
    k.Offset = 0.5;
    tech().VarCfgKompo_U = {k};
    g.Ausgfeld_B[2] = static_cast<std::int32_t>(1.25 * kFix26);
    g.Ausgfeld_Z[0] = 2 * kFix26;
    struct Case {
        std::uint8_t proz;
        int ref;
        bool shown;
        const char* text;
    } cases[] = {
        {1, 3, true, "1250.50"},   // ADSP 2191 bar output: "1250.500" cut to 7 characters
        {1, 17, false, ""},        // ADSP 2191 time-course output: not for the mini monitor
        {0, 3, true, "1250.50"},
        {0, 9, true, "2000.50"},   // 80C166 time-course output 1
    };
    for (const Case& c : cases) {
        // Slot 3 occurs in two cases, so a text left from the first would hide a missing one in
        // the second.
        texts.clear();
        g.Proz_Typ = c.proz;
        tech().VarCfgKompo_U[0].Ref = static_cast<std::uint8_t>(c.ref);
        tech().LeseWert_U(0, false);
        EXPECT_EQ(texts.count(c.ref), c.shown ? 1u : 0u) << c.ref;
        if (c.shown) {
            EXPECT_EQ(texts[c.ref], c.text) << c.ref;
        }
    }
    aktiv = false;
    texts.clear();
    tech().LeseWert_U(0, false);
    EXPECT_TRUE(texts.empty());
}

TEST_F(Values, WritingByKindAndRunMode)
{
    open(kProgram);
    tech().VarCfgKompo_U.assign(1, TVarCfgKompo_U{});
    v->bind.AdrAusgFeld_B[0] = DisplayRef::cell(cell("A"));
    TVarCfgKompo_U& k = tech().VarCfgKompo_U[0];
    // The word is the value x 1024, rounded, with both ends reached at 31.999 already: -31.999 x
    // 1024 = -32766.98 would round to -32767 but is written as -32768. Just inside the limit,
    // 31.998 gives 32765.95 and so 32766.
    struct Word {
        double v;
        std::int16_t word;
    } words[] = {
        {31.999, 32767}, {40, 32767}, {-31.999, -32768}, {-100, -32768}, {31.998, 32766}, {1.0, 1024},
        {-0.5, -512}, {0.5 / 1024, 0}, {1.5 / 1024, 2}, {2.5 / 1024, 2},   // ties to even
    };
    k.Art = 2;
    // The highest device that can be written; 2501 below is the first one that cannot.
    k.LGNr = 2500;
    for (const Word& w : words) {
        tech().SchreibeWert_U(0, w.v);
        EXPECT_EQ(v->LGBAD[2500], w.word) << w.v;
    }
    // Devices and bits outside their ranges write nothing.
    v->LGBAD.fill(7);
    k.LGNr = 2501;
    tech().SchreibeWert_U(0, 1.0);
    k.LGNr = -3;
    tech().SchreibeWert_U(0, 1.0);
    k.Art = 3;
    k.LGNr = 5;
    k.LGBitNr = 16;
    tech().SchreibeWert_U(0, 1.0);
    for (std::int16_t w : v->LGBAD)
        ASSERT_EQ(w, 7);
    k.LGBitNr = 15;
    tech().SchreibeWert_U(0, 1.0);
    // Only the addressed bit changes: 7 with bit 15 set is 0x8007, and clearing bit 0 later leaves
    // 0x8006. The cast is needed because bit 15 is the sign of the word.
    EXPECT_EQ(v->LGBAD[5], static_cast<std::int16_t>(0x8007));
    tech().SchreibeWert_U(0, 0.999);
    tech().SchreibeWert_U(0, 1.0);
    k.LGBitNr = 0;
    tech().SchreibeWert_U(0, 0.0);
    EXPECT_EQ(v->LGBAD[5], static_cast<std::int16_t>(0x8006));

    // Program variables: unlimited in simulation, word display folds into 16 bits.
    k = TVarCfgKompo_U{};
    k.Art = 1;
    k.Ref = 1;
    // Lowered first, so that the check below proves that the write raised it.
    tech().StartFlag_U = false;
    tech().SchreibeWert_U(0, 50.0);
    EXPECT_TRUE(tech().StartFlag_U);
    // 50 is beyond the 31.999 at which device words end, and is stored unchanged.
    EXPECT_EQ(value("A"), 50.0);
    k.WordDarst = true;
    tech().SchreibeWert_U(0, 40000);
    // A word from 32768 up stands for a negative number: 40000 - 65536 = -25536, divided by 1024
    // is -24.9375.
    EXPECT_EQ(value("A"), (40000.0 - 65536) / 1024);
    tech().SchreibeWert_U(0, 70000);
    // 70000 is limited to 65535, the word for -1, and does not wrap round to 4464. Below zero the
    // limit is 0, so -5 gives 0.
    EXPECT_EQ(value("A"), -1.0 / 1024);
    tech().SchreibeWert_U(0, -5);
    EXPECT_EQ(value("A"), 0.0);
    k.WordDarst = false;
    k.Ref = 0;
    tech().SchreibeWert_U(0, 3.0);   // no slot: nothing
    EXPECT_EQ(value("A"), 0.0);
    k.Art = 4;
    k.Ref = 1;
    tech().SchreibeWert_U(0, 3.0);   // the cycle counter is not written
    EXPECT_EQ(value("A"), 0.0);

    // Master-slave: the value limited for the controller, the slot for the link.
    g.process_flg = MS;
    k.Art = 1;
    k.Ref = 9;
    tech().SchreibeWert_U(0, 50.0);
    // The limit is compared as a 48-bit real because 31.999 has no exact binary form and the
    // rounded number differs from the double.
    EXPECT_EQ(tech().XXWert, ddc::roundToReal48(31.999));
    EXPECT_EQ(tech().XXRef, 9);
    tech().SchreibeWert_U(0, -0.25);
    EXPECT_EQ(tech().XXWert, -0.25);
    // In this mode the write only fills XXWert and XXRef; the variable of the simulation keeps its
    // value.
    EXPECT_EQ(value("A"), 0.0);
}

TEST_F(Values, Formatting)
{
    open(kProgram);
    // The number of decimals follows the size of the value before rounding: 999.99 is below 1000,
    // gets one decimal and so becomes "1000.0", while 1234.5 gets none. Ties go to the even digit
    // there, 1234 and 1236. Values too small for six decimals become a plain "0".
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1234.5, "1234"}, {1235.5, "1236"}, {-1000, "-1000"}, {999.99, "1000.0"}, {100, "100.0"}, {12.25, "12.25"},
        {10, "10.00"}, {0.5, "0.500"}, {-0.5, "-0.500"}, {0.1, "0.100"}, {0.05, "0.0500"}, {0.005, "0.00500"},
        {0.0005, "0.000500"}, {0.00005, "0.0000500"}, {0.000003, "0.000003"}, {0.000000001, "0"}, {0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tech().FormatWert_U(nullptr, c.v), QString::fromLatin1(c.text)) << c.v;
    LayoutObject o;
    o.className = "TAbVBar";
    o.properties.push_back({"SignalSettings.ValueFormat", LayoutValue{LayoutValue::Type::String, 0, 0, "0.0 bar", {}, {}, {}, {}}});
    StoredElement bar(o);
    // These kinds use the format stored in the element, which turns 2.25 into 2.3. The kinds in
    // the next loop ignore it on the very same element and get the format chosen by size.
    for (int kind : {13, 16, 22, 122}) {
        bar.setTag(kind);
        EXPECT_EQ(tech().FormatWert_U(&bar, 2.25), "2.3 bar") << kind;
    }
    for (int kind : {10, 12, 23, 31}) {
        bar.setTag(kind);
        EXPECT_EQ(tech().FormatWert_U(&bar, 2.25), "2.250") << kind;
    }
}

TEST_F(Values, PageStepGating)
{
    openPages(kProgram);
    TVarCfgKompo_U fast = rec("Fast", 2);
    fast.LGNr = 1;
    TVarCfgKompo_U slow = rec("Slow", 2);
    slow.LGNr = 1;
    // Low priority moves the record from the 20 ms flag to the 500 ms flag.
    slow.NiedrigePrio = true;
    page({{fast, 16}, {slow, 16}});
    // The first pass after the load: everything, whatever the flag.
    cycle(false, true);
    EXPECT_EQ(area().log, (QStringList{"Fast.Value(0)", "Slow.Value(0)"}));
    struct Case {
        const char* what;
        bool ok, fast, slow, running;
        QStringList refreshed;
    } cases[] = {
        {"no flag", true, false, false, true, {}},
        {"20 ms", true, true, false, true, {"Fast.Value(1)"}},
        {"500 ms", true, false, true, true, {"Slow.Value(1)"}},
        {"both", true, true, true, true, {"Fast.Value(1)", "Slow.Value(1)"}},
        {"timers stopped", true, true, true, false, {}},
        {"no page project", false, true, true, true, {}},
    };
    for (const Case& c : cases) {
        area().log.clear();
        v->LGBAD[1] = 1024;
        // Both records start from 0 against a reading of 1.0, so a refresh that does not come is
        // due to the gating and not to an unchanged value.
        tech().VarCfgKompo_U[0].Vorher = tech().VarCfgKompo_U[1].Vorher = 0;
        tech().ProjektOK_U = c.ok;
        // Both flags may be up and still nothing is drawn while the timers stand; the call clears
        // the flags all the same.
        tech().timer20Running = tech().timer500Running = c.running;
        cycle(c.fast, c.slow);
        EXPECT_EQ(area().log, c.refreshed) << c.what;
        EXPECT_FALSE(tech().Timer20msFlag_U) << c.what;   // cleared in every call
        EXPECT_FALSE(tech().Timer500msFlag_U) << c.what;
    }
}

TEST_F(Values, ThresholdAndAlwaysDraw)
{
    openPages(kProgram);
    TVarCfgKompo_U k = rec("Bar", 1, "A");
    k.ImmerZeichnen = false;
    k.Aenderung = 0.1;
    // Left as rec() makes it, which draws on every pass; it shows that a pass took place when
    // "Bar" is silent.
    TVarCfgKompo_U always = rec("Always", 1, "A");
    page({{k, 16}, {always, 16}});
    set("A", 1.0);
    cycle();
    area().log.clear();
    set("A", 1.05);
    cycle();
    EXPECT_EQ(area().log, (QStringList{"Always.Value(1.05)"}));
    set("A", 1.11);
    area().log.clear();
    cycle();
    // 1.11 is 0.11 away from the 1.0 drawn last. Measured from the 1.05 that was read but not
    // drawn, it would be 0.06 and stay below the threshold.
    EXPECT_EQ(area().log, (QStringList{"Bar.Value(1.11)", "Always.Value(1.11)"}));
    // The threshold is measured from the value drawn last.
    set("A", 1.2);
    area().log.clear();
    cycle();
    EXPECT_EQ(area().log, (QStringList{"Always.Value(1.2)"}));
    // A write refreshes everything on the next pass.
    tech().SchreibeWert_U(0, 1.15);
    area().log.clear();
    cycle(false, false);   // no flag: nothing
    EXPECT_TRUE(area().log.isEmpty());
    cycle();
    EXPECT_EQ(area().log, (QStringList{"Bar.Value(1.15)", "Always.Value(1.15)"}));
}

TEST_F(Values, WhatEachKindIsDrivenBy)
{
    openPages(kProgram);
    set("A", 2.6);
    set("B", -1.5);
    // Builds a record bound to a program variable; with a second symbol the second channel is
    // bound too, as the kinds with two values need.
    auto one = [](const char* name, const char* symbol, const char* symbol2 = nullptr) {
        TVarCfgKompo_U k = rec(name, 1, symbol);
        if (symbol2) {
            k.Art2 = 1;
            k.Symbol2 = symbol2;
        }
        return k;
    };
    std::vector<std::pair<TVarCfgKompo_U, int>> page1 = {
        {one("Text", "A"), 2}, {one("Bild", "A"), 4}, {one("Multi", "A"), 11}, {one("Instr", "A"), 13},
        {one("Trend", "A", "B"), 23}, {one("Punkt", "A", "B"), 24}, {one("LedI", "A"), 25}, {one("Plot", "A", "B"), 26},
        {one("Schalter", "A"), 30}, {one("Dial", "A"), 31}, {one("Slider", "A"), 33}, {one("Link", "A"), 3},
        {one("Deko", "A"), 0}, {one("Neun", "A"), 90}, {one("pbx_Wert", "A"), 10},
    };
    page(page1);
    // Kinds 3 and 0 are never refreshed, kind 90 is read but drives nothing; the operating point
    // without scale settings keeps its point.
    cycle();
    // Calls come in the order of the records, the first channel before the second. Kinds that take
    // a number get 2.6 rounded to 3, those with two states get 1. The value box is logged under
    // its own name, not its label's.
    QStringList want = {
        "Text.NeueZeilennummer(3)", "Bild.NeueBildnummer(3)", "Multi.SetStatus(3)", "Instr.Value(2.6)",
        "Trend.ValueCh1(2.6)", "Trend.ValueCh2(-1.5)", "Punkt.ClearHistory()", "LedI.Checked(1)",
        "Plot.xWert(2.6)", "Plot.yWert(-1.5)", "Plot.NeuerPunkt()", "Schalter.StateOn(1)", "Dial.Value(2.6)",
        "Slider.Value(2.6)", "pbx_Wert.text(2.600)",
    };
    EXPECT_EQ(area().log, want);
    // Later passes leave the input elements alone.
    area().log.clear();
    set("A", 0.5);
    cycle();
    // 0.5 rounds to the even 0, so the numbered kinds and the LED go to 0. "Punkt" is missing as
    // well, since its history is cleared only on the first pass.
    want = {
        "Text.NeueZeilennummer(0)", "Bild.NeueBildnummer(0)", "Multi.SetStatus(0)", "Instr.Value(0.5)",
        "Trend.ValueCh1(0.5)", "Trend.ValueCh2(-1.5)", "LedI.Checked(0)", "Plot.xWert(0.5)", "Plot.yWert(-1.5)",
        "Plot.NeuerPunkt()", "pbx_Wert.text(0.500)",
    };
    EXPECT_EQ(area().log, want);
}

TEST_F(Values, OperatingPointAndLedModes)
{
    openPages(kProgram);
    TVarCfgKompo_U p = rec("Punkt", 1, "A");
    p.Art2 = 1;
    p.Symbol2 = "B";
    layout(1, {element("TAbOperatingPoint", "Punkt", 0, 0, 10, 10, 24,
                       {lv::prop("SignalSettingsX.DigitalFrom", lv::integer(0)), lv::prop("SignalSettingsX.DigitalTo", lv::integer(100)),
                        lv::prop("SignalSettingsX.ValueFrom", lv::integer(0)), lv::prop("SignalSettingsX.ValueTo", lv::integer(10)),
                        lv::prop("SignalSettingsY.DigitalFrom", lv::integer(500)), lv::prop("SignalSettingsY.DigitalTo", lv::integer(1500)),
                        lv::prop("SignalSettingsY.ValueFrom", lv::integer(-2)), lv::prop("SignalSettingsY.ValueTo", lv::integer(2))}),
               element("TAbOperatingPoint", "Flach", 0, 0, 10, 10, 24,
                       {lv::prop("SignalSettingsX.DigitalTo", lv::integer(100)), lv::prop("SignalSettingsY.ValueTo", lv::integer(1)),
                        lv::prop("SignalSettingsY.DigitalTo", lv::integer(32767))}),
               element("TAbLED", "Knopf", 0, 0, 10, 10, 25, {lv::prop("Mode", lv::ident("mButton"))}),
               element("TAbLED", "Umsch", 0, 0, 10, 10, 25, {lv::prop("Mode", lv::ident("mSwitch"))})});
    // Same bindings as "Punkt", so any difference in the log comes from the scale settings of the
    // two elements.
    TVarCfgKompo_U flat = p;
    flat.KompoName = "Flach";
    PageBindings b;
    b.records = {p, flat, rec("Knopf", 1, "A"), rec("Umsch", 1, "A")};
    bindings(1, b);
    tech().InitUser_fenster();
    set("A", 2.625);  // x: 0 + round(2.625 x 100 / 10) = 26 (the value is not reduced by ValueFrom)
    set("B", 1.0);    // y: 500 + round(1 x 1000 / 4) = 750
    area().log.clear();
    cycle();
    // "Flach": x has no value span (kept); y 0 + round(1 x 32767 / 1) = 32767, and 3 x 32767 later
    // stays at the 16-bit limit.
    EXPECT_EQ(area().log, (QStringList{"Punkt.ClearHistory()", "Punkt.DigitX(26)", "Punkt.DigitY(750)",
                                        "Flach.ClearHistory()", "Flach.DigitY(32767)", "Umsch.Checked(1)"}));
    set("B", 3.0);
    area().log.clear();
    cycle();
    // No history cleared now; the LED in button mode never and in switch mode only after a load.
    EXPECT_EQ(area().log, (QStringList{"Punkt.DigitX(26)", "Punkt.DigitY(1250)", "Flach.DigitY(32767)"}));
}

TEST_F(Values, InputEventsInSimulation)
{
    openPages(kProgram);
    TVarCfgKompo_U sw = rec("Schalter", 1, "A");
    // Input runs the scaling backwards: raw = (shown - offset) / factor. With these two numbers
    // "on" writes 0 and "off" writes -0.5.
    sw.Faktor = 2;
    sw.Offset = 1;
    TVarCfgKompo_U bit = rec("Bit", 3);
    bit.LGNr = 4;
    bit.LGBitNr = 2;
    TVarCfgKompo_U dial = rec("Dial", 2);
    dial.LGNr = 5;
    dial.Faktor = 0.5;
    TVarCfgKompo_U zero = rec("Null", 1, "A");
    zero.Faktor = 0;
    TVarCfgKompo_U takt = rec("Takt", 4);
    page({{sw, 30}, {bit, 30}, {dial, 31}, {zero, 31}, {takt, 30}});
    set("A", 5);
    RecordingElement& s = el("Schalter");
    // Right after the load the first pass has not run: input is ignored (the refresh of an input
    // element must not write its value back).
    tech().RxSwitchOnOn(s);
    EXPECT_EQ(value("A"), 5.0);
    cycle();
    tech().RxSwitchOnOn(s);   // the raw value that shows as 1: (1 - 1) / 2
    EXPECT_EQ(value("A"), 0.0);
    // The write before raised the flag again. It is lowered by hand here and further down because
    // no display pass runs between two inputs.
    tech().StartFlag_U = false;
    tech().RxSwitchOnOff(s);  // (0 - 1) / 2
    EXPECT_EQ(value("A"), -0.5);
    tech().StartFlag_U = false;
    tech().RxSwitchOnOn(el("Bit"));
    // Bit 2 of an empty word has the value 4.
    EXPECT_EQ(v->LGBAD[4], 4);
    tech().StartFlag_U = false;
    // The qualified call stores the value directly in the base class, without RecordingElement
    // taking part, before the handler reads it.
    el("Dial").StoredElement::setValue(3.0f);
    tech().AbInputChanged(el("Dial"));   // 3 / 0.5 = 6 into device 5
    EXPECT_EQ(v->LGBAD[5], 6 * 1024);
    // Factor 0 and the cycle counter write nothing; neither does an element without binding.
    tech().StartFlag_U = false;
    set("A", 9);
    // With factor 0 the backward scaling would divide by zero, so there is no raw value that could
    // be written.
    el("Null").StoredElement::setValue(3.0f);
    tech().AbInputChanged(el("Null"));
    tech().RxSwitchOnOn(el("Null"));
    tech().RxSwitchOnOn(el("Takt"));
    EXPECT_EQ(value("A"), 9.0);
    // A write would have raised the flag; that it is still down covers the cycle counter too,
    // which has no variable to compare.
    EXPECT_FALSE(tech().StartFlag_U);
    // Events reach the handlers the page attached: a switch's "on" runs, a value change of a switch
    // does not.
    tech().elementSwitched(s, true);
    EXPECT_EQ(value("A"), 0.0);
    tech().StartFlag_U = false;
    set("A", 9);
    tech().elementValueChanged(s);
    tech().elementStatusChanged(s);
    EXPECT_EQ(value("A"), 9.0);
}

TEST_F(Values, LedInputFollowsItsMode)
{
    openPages(kProgram);
    layout(1, {element("TAbLED", "Anzeige", 0, 0, 10, 10, 25), element("TAbLED", "Taster", 0, 0, 10, 10, 25,
                                                                        {lv::prop("Mode", lv::ident("mButton"))})});
    PageBindings b;
    b.records = {rec("Anzeige", 3), rec("Taster", 3)};
    // Both LEDs share device 8, the indicator on bit 0 and the button on bit 1, so the word tells
    // which of them wrote: 1 or 2.
    b.records[0].LGNr = b.records[1].LGNr = 8;
    b.records[1].LGBitNr = 1;
    bindings(1, b);
    tech().InitUser_fenster();
    cycle();
    RecordingElement& t = el("Taster");
    t.StoredElement::setChecked(true);
    tech().elementStatusChanged(t);
    EXPECT_EQ(v->LGBAD[8], 2);
    t.StoredElement::setChecked(false);
    tech().StartFlag_U = false;
    tech().elementStatusChanged(t);
    EXPECT_EQ(v->LGBAD[8], 0);
    // An indicator takes no input.
    RecordingElement& a = el("Anzeige");
    a.StoredElement::setChecked(true);
    tech().StartFlag_U = false;
    tech().elementStatusChanged(a);
    EXPECT_EQ(v->LGBAD[8], 0);
}

TEST_F(Values, InputEventsInMasterSlave)
{
    // The mode is set before the page is opened, so the page is loaded and run in master-slave
    // operation from the start.
    g.process_flg = MS;
    openPages(kProgram);
    TVarCfgKompo_U var = rec("Dial", 1, "A");
    var.Faktor = 4;
    TVarCfgKompo_U dev = rec("Schalter", 2);
    page({{var, 31}, {dev, 30}});
    cycle();
    el("Dial").StoredElement::setValue(2.0f);
    tech().AbInputChanged(el("Dial"));
    // The input is not written here but posted as a request: the record's index and the raw value
    // 2 / 4 = 0.5 wait for the link.
    EXPECT_EQ(main.VisuZuStand, vzSetWert);
    EXPECT_EQ(tech().XXKompoNr, 0);
    EXPECT_EQ(tech().XXEingabe, 0.5);
    // Logical devices cannot be written from the page in master-slave operation.
    tech().RxSwitchOnOn(el("Schalter"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Im Master/Slave-Betrieb können\rLogische Geräte nicht\rbeschrieben werden."});
    EXPECT_EQ(v->LGBAD[0], 0);
}

TEST_F(Values, APageWriteNeverReplacesAnotherPendingRequest)
{
    g.process_flg = MS;
    openPages(kProgram);
    page({{rec("Dial", 1, "A"), 31}, {rec("Dial2", 1, "B"), 31}});
    // VisuZuStand holds a single request. None of these may be lost to a page write, which is kept
    // aside until the slot is free.
    for (TVisuZustand pending : {vzStop, vzClose, vzPageChange, vzSetVar, vzStart, vzTechnologie}) {
        SCOPED_TRACE(int(pending));
        main.VisuZuStand = pending;
        tech().postPageWrite(0, 1.0);
        tech().postPageWrite(1, 2.0);   // a newer write replaces the held one
        EXPECT_EQ(main.VisuZuStand, pending);
        ASSERT_TRUE(tech().heldWrite());
        EXPECT_EQ(tech().heldWrite()->kompoNr, 1);
        // A display pass hands the held write over, but only once the slot is empty.
        v->Anzeige(1);   // the slot is still taken
        EXPECT_EQ(main.VisuZuStand, pending);
        main.VisuZuStand = vzNone;   // the link served it
        v->Anzeige(1);
        EXPECT_EQ(main.VisuZuStand, vzSetWert);
        EXPECT_EQ(tech().XXKompoNr, 1);
        EXPECT_EQ(tech().XXEingabe, 2.0);
        EXPECT_FALSE(tech().heldWrite());
        // Empties the slot again, so the next round starts without a request from this one.
        main.VisuZuStand = vzNone;
    }
    // A pending page write is replaced by a newer one at once.
    tech().postPageWrite(0, 1.0);
    tech().postPageWrite(1, 3.0);
    EXPECT_EQ(main.VisuZuStand, vzSetWert);
    EXPECT_EQ(tech().XXKompoNr, 1);
    EXPECT_EQ(tech().XXEingabe, 3.0);
    // A held write names a record of its page: a page change drops it.
    main.VisuZuStand = vzStop;
    tech().postPageWrite(0, 1.0);
    // Going to the page already shown counts as a page change too: its records are set up anew,
    // and the held index could then name another one.
    tech().GeheZuSeite_U(1);
    EXPECT_FALSE(tech().heldWrite());
}

} // namespace
} // namespace zeptor::test
