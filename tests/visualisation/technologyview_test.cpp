// The technology view: entering it, loading pages, attaching bindings, assigning output slots,
// page changes and names, saving with the start-page mark, the assignment list, and what damaged
// page files do.

#include "page_fixture.h"

#include "common/cp1252.h"
#include "tests/support/fakelink.h"

namespace zeptor::test {
namespace {

// Function 1 counts N up every 0.1 s, function 2 counts M every 0.5 s.
const QByteArray kCounting = "EIDA;1 PSUM;N;0 ZWSP ENDE;0.1\nEIDA;1 PSUM;M;0 ZWSP ENDE;0.5\nSTOP\n";

/// A program whose first function holds the symbols V1..Vn (six a line).
QByteArray manySymbols(int n)
{
    // Text is one function with six symbols to a line: "EIDA;1 " opens a line at i = 1, 7, 13 and
    // so on, and the line break follows every sixth symbol or the last one. For n = 8 that gives
    // V1..V6 on the first line and V7, V8 on the second. The closing ZWSP ENDE stands on a line of
    // its own.
    QByteArray text;
    for (int i = 1; i <= n; ++i) {
        text += (i % 6 == 1 ? "EIDA;1 " : "") + QByteArray("PSUM;V") + QByteArray::number(i) + ";0 ";
        if (i % 6 == 0 || i == n)
            text += "\n";
    }
    return text + "ZWSP ENDE;0.1\nSTOP\n";
}

using Page = PageFixture;

// Two of the three pages carry the mark, 3 and 7, so the test tells the highest marked page from
// the lowest marked one (3) and from the lowest page of all (3). Page 5 gets a layout but no
// binding file, to show that a page is found without one and then has an empty name.
TEST_F(Page, EnteringFindsThePagesAndStartsOnTheHighestMarkedPage)
{
    openPages(kCounting);
    for (int n : {3, 5, 7})
        layout(n, {});
    PageBindings marked;
    marked.head.IstStartseite = true;
    marked.head.Seitenname = "Kessel";
    bindings(3, marked);
    marked.head.Seitenname = "Pumpe";
    bindings(7, marked);
    tech().InitUser_fenster();
    EXPECT_EQ(g.AusgModus, 2);
    EXPECT_EQ(tech().ProjektName_U, dir.path() + "ANLAGE.");
    EXPECT_TRUE(tech().ProjektOK_U);
    EXPECT_EQ(tech().ZiffU, 7);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    // SeiteExist_U is indexed by the page number itself, so the loop starts at 1 and ends at
    // kMaxPages inclusive. The whole range is checked to prove that no page without a layout is
    // reported.
    for (int n = 1; n <= kMaxPages; ++n)
        EXPECT_EQ(tech().SeiteExist_U[static_cast<std::size_t>(n)], n == 3 || n == 5 || n == 7) << n;
    const std::vector<PageMenuEntry> menu = tech().pageMenu();
    ASSERT_EQ(menu.size(), 3u);
    // The menu holds existing pages in rising order, so its positions differ from page numbers:
    // index 0 is page 3, index 1 page 5, index 2 page 7.
    EXPECT_EQ(menu[0].name, "mniSeite3");
    EXPECT_EQ(menu[0].caption, "Seite 3 - Kessel");
    EXPECT_EQ(menu[1].caption, "Seite 5 - ");
    EXPECT_EQ(menu[2].caption, "Seite 7 - Pumpe");
    EXPECT_TRUE(menu[2].checked);
    EXPECT_FALSE(menu[0].checked);
    EXPECT_EQ(window.calls.front(), "shown");
}

// Page 12 is written before page 4, so a start on 4 comes from the page number and not from the
// order in which the files were made. The second half enters again with no page left and expects
// the message and a view that stays usable for the cycle.
TEST_F(Page, WithoutMarksTheLowestPageAndWithoutPagesAMessage)
{
    openPages(kCounting);
    layout(12, {});
    layout(4, {});
    tech().InitUser_fenster();
    EXPECT_EQ(tech().ZiffU, 4);
    tech().LeaveUser_fenster();
    // Removing the layouts is enough to make both pages disappear, because a page is found by its
    // layout file. Binding files alone do not make a page.
    QFile::remove(pageFileName(base, 12, PageFile::Layout));
    QFile::remove(pageFileName(base, 4, PageFile::Layout));
    tech().InitUser_fenster();
    EXPECT_EQ(dialogs.texts(), QStringList{"Es ist keine Seite vorhanden!"});
    EXPECT_FALSE(tech().ProjektOK_U);
    EXPECT_TRUE(tech().pageMenu().empty());
    // Without a page the display cycle has no page step.
    cycle();
    EXPECT_TRUE(area().log.isEmpty());
}

// One page holds an element of each treatment, and one load is checked in all its effects. The
// records are picked so that some fall away: "Gone" names no element and "Dial" has no channel,
// which leaves pbx_Temp, Bar and Trend as records 1, 2 and 3. The last part runs one cycle to show
// that the flags set by the load force a full refresh.
TEST_F(Page, LoadingAPageAttachesHandlersValueBoxesBackgroundAndBindings)
{
    openPages(kCounting);
    // The last number of an element is its Tag. "Temp" has Tag 10 and so gets a value box, while
    // "Titel" has Tag 0 and stays a plain caption. The two TAbLED elements share Tag 25 and differ
    // in their Mode, which alone decides the handlers they get.
    layout(1, {element("TLabel", "Temp", 10, 20, 80, 16, 10, {lv::prop("Caption", lv::string("---"))}),
               element("TLabel", "Titel", 10, 0, 80, 16, 0, {lv::prop("Caption", lv::string("Kessel"))}),
               element("TAbVBar", "Bar", 100, 20, 30, 120, 16),
               element("TXYPlotter", "Plot", 200, 20, 200, 150, 26),
               element("TBildelement", "Link", 0, 200, 50, 50, 3, {lv::prop("Seitenverweis", lv::int8(2))}),
               element("TAbLED", "LedI", 0, 260, 20, 20, 25),
               element("TAbLED", "LedS", 30, 260, 20, 20, 25, {lv::prop("Mode", lv::ident("mSwitch"))}),
               element("TRxSwitch", "Sw", 60, 260, 40, 20, 30),
               element("TAbDial", "Dial", 110, 260, 60, 60, 31),
               element("TAbMiniTrend", "Trend", 180, 260, 100, 60, 23),
               element("TMultiBild", "Anim", 300, 260, 40, 40, 11),
               element("TAbClock", "Uhr", 300, 300, 40, 40, 0)});
    // These bytes are no real picture, but they begin with BM as a bitmap file does. That suffices
    // here because the test area just notes the file name it is given. A file without that start
    // is skipped, as the next test shows.
    ddc::test::writeAll(pageFileName(base, 1, PageFile::Background), "BM background");
    PageBindings b;
    b.records = {rec("pbx_Temp", 1, "N"), rec("Bar", 2), rec("Gone", 1, "N"), rec("Dial", 0), rec("Trend", 4)};
    // The device number goes on the second record on purpose. LGBADglb is checked to be 0 further
    // down, which shows that the first record decides and not the first one with a number.
    b.records[1].LGNr = 12;
    bindings(1, b);
    tech().InitUser_fenster();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(tech().pageLoaded());
    // The order matters: the area is emptied before the new root is applied, so nothing of an
    // earlier page can remain among the new elements.
    EXPECT_EQ(area().calls, (QStringList{"clear 0", "root scxUserForm"}));
    EXPECT_EQ(area().background, pageFileName(base, 1, PageFile::Background));

    // The label gave its place to the value box "pbx_Temp" (last element), which carries its
    // caption and Tag; the label is no element any more.
    ASSERT_EQ(tech().elements().size(), 13u);
    EXPECT_EQ(tech().elements().back()->name(), "pbx_Temp");
    EXPECT_EQ(el("pbx_Temp").valueText(), "---");
    // The twelve elements of the layout and the added box make the 13 counted above, so the label
    // can still be looked up by name. Its Tag 10 has become -10 and it has no handlers, which
    // keeps it from being treated as a value box again.
    EXPECT_EQ(el("Temp").Tag(), -10);
    EXPECT_EQ(el("Temp").handlers(), 0);
    EXPECT_EQ(el("Titel").Tag(), 0);
    // Records without channels or without element are gone; the others' indexes are in the Tags.
    ASSERT_EQ(tech().VarCfgKompo_U.size(), 3u);
    // A bound element's Tag is 100 times the record's position, counted from 1, plus the kind from
    // the layout. Bar is record 2 of kind 16, so 216. Trend was fifth in the file but is third
    // after the two removals, so 323. Dial lost its record and keeps the bare 31.
    EXPECT_EQ(el("pbx_Temp").Tag(), 110);
    EXPECT_EQ(el("Bar").Tag(), 216);
    EXPECT_EQ(el("Trend").Tag(), 323);
    EXPECT_EQ(el("Dial").Tag(), 31);
    EXPECT_EQ(g.LGBADglb, 0);   // the first record's device
    // Handlers by kind.
    struct H {
        const char* name;
        PageHandlers h;
    } handlers[] = {
        {"pbx_Temp", hDblClick | hMouseUp}, {"Bar", hDblClick | hMouseUp}, {"Plot", hDblClick},
        {"Link", hPageLink}, {"LedI", hDblClick | hMouseUp}, {"LedS", hDblClick | hLEDChanged},
        {"Sw", hDblClick | hSwitch}, {"Dial", hDblClick | hInputChanged | hMyMouse}, {"Trend", hDblClick},
        {"Anim", hDblClick | hMouseUp}, {"Uhr", 0}, {"Titel", 0},
    };
    // The whole mask is compared, so a handler too many fails as well as one missing. LedI and
    // LedS show the effect of Mode: the plain LED reacts to the mouse button, the switch reports
    // its own change instead.
    for (const H& h : handlers)
        EXPECT_EQ(el(h.name).handlers(), h.h) << h.name;
    EXPECT_EQ(el("Plot").Pfad(), g.CurrentDir + "Protokol/");
    EXPECT_TRUE(tech().StartFlag_U);
    EXPECT_TRUE(v->NeuBild);
    EXPECT_TRUE(tech().timer20Running && tech().timer500Running);
    EXPECT_EQ(window.calls.back(), "timers on");
    // The first pass refreshes every bound element, then clears both flags.
    area().log.clear();
    cycle(false, true);
    // The log follows the order of the elements, not of the records: pbx_Temp has the first record
    // but was appended last, so it is refreshed last. Trend appears twice because both its
    // channels are written. The values are 0 since the program has not run yet.
    EXPECT_EQ(area().log, (QStringList{"Bar.Value(0)", "Trend.ValueCh1(0)", "Trend.ValueCh2(0)", "pbx_Temp.text(0)"}));
    EXPECT_FALSE(tech().StartFlag_U);
    EXPECT_FALSE(v->NeuBild);
}

// An empty layout is a valid page and must not be confused with one that failed to load:
// pageLoaded() is true although there are no elements. The missing binding file and the missing
// background cause no message either.
TEST_F(Page, APageWithoutElementsOrBackgroundLoads)
{
    openPages(kCounting);
    layout(1, {});
    tech().GeheZuSeite_U(1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(tech().pageLoaded());
    EXPECT_TRUE(tech().elements().empty());
    EXPECT_TRUE(area().background.isEmpty());
    // A background that is no bitmap is skipped without a message.
    ddc::test::writeAll(pageFileName(base, 1, PageFile::Background), "no picture");
    tech().GeheZuSeite_U(1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(area().background.isEmpty());
}

// AktKompoTags is run again and again on the same loaded page with different records. Each case
// therefore also proves that Tags left by the case before are reduced to their kind first: A has
// 116 after "in order" and must be back at 16 in "no channel".
TEST_F(Page, AttachingBindingsToElements)
{
    openPages(kCounting);
    // B comes with Tag 116 in the layout, as if it were already bound to record 1. The load has to
    // strip the hundreds, so that the case without records finds 16.
    layout(1, {element("TAbVBar", "A", 0, 0, 10, 10, 16), element("TAbVBar", "B", 0, 0, 10, 10, 116),
               element("TAbHBar", "C", 0, 0, 10, 10, 15)});
    tech().GeheZuSeite_U(1);
    // A record is kept if it has a channel and its element exists. One channel is enough, even if
    // it is the second, and names are compared with regard to case, so "a" does not find A. With
    // two records for C, both positions are added to its Tag: 15 + 100 + 200 = 315.
    struct Case {
        const char* what;
        std::vector<TVarCfgKompo_U> records;
        QStringList kept;
        std::vector<int> tags;   // A, B, C
    } cases[] = {
        {"no records", {}, {}, {16, 16, 15}},
        {"in order", {rec("A", 2), rec("C", 3)}, {"A", "C"}, {116, 16, 215}},
        {"no channel", {rec("A", 0), rec("B", 2)}, {"B"}, {16, 116, 15}},
        {"second channel only", {[] { auto k = rec("A", 0); k.Art2 = 4; return k; }()}, {"A"}, {116, 16, 15}},
        {"element missing", {rec("X", 1), rec("B", 1), rec("a", 2)}, {"B"}, {16, 116, 15}},
        {"two records one element", {rec("C", 2), rec("C", 3)}, {"C", "C"}, {16, 16, 315}},
    };
    for (const Case& c : cases) {
        tech().VarCfgKompo_U = c.records;
        tech().AktKompoTags();
        QStringList kept;
        for (const TVarCfgKompo_U& k : tech().VarCfgKompo_U)
            kept << k.KompoName;
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ((std::vector<int>{el("A").Tag(), el("B").Tag(), el("C").Tag()}), c.tags) << c.what;
    }
}

// Base for the slot tests. The order of calls is openPages, then addresses() if controller
// addresses are needed, then page(): the addresses are written into the translated program, and
// loading the page reads them from there.
struct Assignment : PageFixture {
    // Writes page 1 with one bar per record, named like the record, so that no record is dropped
    // for want of an element. The nodes are built before the records are moved into the binding
    // file, because the move empties the vector.
    void page(std::vector<TVarCfgKompo_U> records)
    {
        std::vector<LayoutNode> nodes;
        for (const TVarCfgKompo_U& r : records)
            nodes.push_back(element("TAbVBar", r.KompoName.toUtf8(), 0, 0, 10, 10, 16));
        layout(1, nodes);
        PageBindings b;
        b.records = std::move(records);
        bindings(1, b);
        tech().GeheZuSeite_U(1);
    }
    // Returns the symbols of the taken slots in slot order. Free slots hold kNoVariable and are
    // left out, so the result does not show at which position a gap was.
    QStringList assigned() const
    {
        QStringList out;
        for (const QString& z : g.Zuweis_U)
            if (z != kNoVariable)
                out << z;
        return out;
    }
    /// Controller addresses for the symbols: V<i> at 0x1000 + 2 i, every other symbol 0x0200.
    void addresses()
    {
        // Functions are counted from 1. The address is made from the number in the symbol, so V3
        // gets 0x1006, and a test can work out the expected word from the slot number alone. A
        // symbol that starts with V must go on with digits, which manySymbols() ensures.
        for (int f = 1; f <= tr.program().Regfktanz; ++f)
            for (CRefListType& e : tr.program().verb(f).CRefadr)
                e.HexAdr = e.Symb.size() > 1 && e.Symb[0] == 'V' ? static_cast<std::uint16_t>(0x1000 + 2 * std::stoi(e.Symb.substr(1))) : 0x0200;
    }
};

// Four records cover the ways a slot is given or not given: A takes slot 1 for V1, B takes slot 2
// for V2 and reuses slot 1 for its second channel, C names a symbol in the wrong case, and D has a
// kind of channel that needs no slot and keeps Ref 0.
TEST_F(Assignment, SlotsInSimulationSharedSymbolsAndMissingOnes)
{
    openPages(manySymbols(4));
    TVarCfgKompo_U two = rec("B", 1, "V2");
    two.Art2 = 1;
    two.Symbol2 = "V1";   // shares slot 1 with A
    page({rec("A", 1, "V1"), two, rec("C", 1, "v3"), rec("D", 2)});
    EXPECT_EQ(dialogs.texts(), QStringList{"Die Variable v3 wurde im DDC-Programm\rnicht gefunden und wird daher aus dem\rObjekt C entfernt."});
    EXPECT_EQ(assigned(), (QStringList{"V1", "V2"}));
    EXPECT_EQ(tech().VarAnz_U, 2);
    const auto& r = tech().VarCfgKompo_U;
    EXPECT_EQ(r[0].Ref, 1);
    EXPECT_EQ(r[1].Ref, 2);
    EXPECT_EQ(r[1].Ref2, 1);
    EXPECT_EQ(r[2].Art, 0);   // unbound from now on, saved so
    EXPECT_EQ(r[3].Ref, 0);
    EXPECT_EQ(v->bind.AdrAusgFeld_B[0], DisplayRef::cell(cell("V1")));
    EXPECT_EQ(v->bind.AdrAusgFeld_B[1], DisplayRef::cell(cell("V2")));
    // Slots 3 to 16 must be empty references, not leftovers, since two distinct symbols take just
    // two slots. The list for the time course stays empty altogether.
    for (std::size_t i = 2; i < 16; ++i)
        EXPECT_TRUE(v->bind.AdrAusgFeld_B[i].isNull()) << i;
    for (const DisplayRef& z : v->bind.AdrAusgFeld_Z)
        EXPECT_TRUE(z.isNull());
    // The unbound record C is still written, in its old place with Art 0. It is the next load that
    // removes it, which takes the four records down to three.
    tech().SaveVarCfg_U(1, false);
    EXPECT_EQ(savedBindings(1).records[2].Art, 0);
    // The record without channels disappears at the next load.
    tech().GeheZuSeite_U(1);
    EXPECT_EQ(tech().VarCfgKompo_U.size(), 3u);
}

// Each case binds one symbol more than the controller type has slots, 17 for 16 or 33 for 32. The
// last symbol must be refused with a message and unbound, while all the others keep their slots,
// in the simulation as well as in MS mode.
TEST_F(Assignment, LimitsAndTimeCourseSlotsByControllerTypeAndMode)
{
    struct Case {
        std::uint8_t proz;
        AktAusg_type mode;
        int symbols;   // distinct symbols bound, one element each
        int limit;     // slots of the type
    } cases[] = {{0, SIM, 17, 16}, {0, MS, 17, 16}, {1, SIM, 33, 32}, {1, MS, 33, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Proz_Typ " << int(c.proz) << " mode " << int(c.mode));
        // Type and mode are set before openPages, so that opening the program and loading the page
        // both take place under the values of this case.
        g.Proz_Typ = c.proz;
        g.process_flg = c.mode;
        dialogs.clear();
        openPages(manySymbols(c.symbols));
        addresses();
        std::vector<TVarCfgKompo_U> records;
        for (int i = 1; i <= c.symbols; ++i)
            records.push_back(rec("E" + QString::number(i), 1, "V" + QString::number(i)));
        page(records);
        const QString last = "V" + QString::number(c.symbols);
        EXPECT_EQ(dialogs.texts(), QStringList{"Die Variable " + last + " konnte nicht zugeordnet werden,\rda nicht mehr als " +
                                               QString::number(c.limit) +
                                               " Variablen pro Seite verwendet werden können!\rDer Eintrag wurde deshalb entfernt."});
        EXPECT_EQ(tech().VarAnz_U, c.limit);
        EXPECT_EQ(tech().VarCfgKompo_U.back().Art, 0);
        // The first half of the slots goes to the bar list and the second half to the time-course
        // list. With 16 slots, slot 8 is AdrAusgFeld_B[7] and slot 9 is AdrAusgFeld_Z[0].
        const int half = c.limit / 2;
        for (int s = 1; s <= c.limit; ++s) {
            // In MS mode a slot refers to an address in the controller, in the simulation to the
            // memory cell of the symbol. Symbols are bound in rising order, so slot s belongs to
            // V<s>; slot 9 is expected at 0x1012.
            const DisplayRef want = c.mode == MS ? DisplayRef::controller(static_cast<std::uint16_t>(0x1000 + 2 * s))
                                                 : DisplayRef::cell(cell(("V" + std::to_string(s)).c_str()));
            const DisplayRef got = s <= half ? v->bind.AdrAusgFeld_B[static_cast<std::size_t>(s - 1)]
                                             : v->bind.AdrAusgFeld_Z[static_cast<std::size_t>(s - half - 1)];
            EXPECT_EQ(got, want) << s;
            EXPECT_EQ(tech().slotRef(s), want) << s;
            if (c.mode == MS) {
                // The controller reports the page's variables: words of both lists (WriteCommonAdr
                // copies the bar outputs of the type again).
                const auto& words = s <= half ? v->bind.Common_RT_mem.BalkenAnz_adr : v->bind.Common_RT_mem.GrafikAnz_adr;
                EXPECT_EQ(words[static_cast<std::size_t>((s - 1) % half)], 0x1000 + 2 * s) << s;
            }
        }
    }
}

// Follows the words reported for a page in MS mode through both steps, the filling by AktZuweis_U
// and the later pass of WriteCommonAdr. N gets two different addresses, 0x0100 in function 1 and
// 0x0202 in function 2, so the result shows which entry was used.
TEST_F(Assignment, MasterSlavePrefillAndALaterFunctionOverridesAnEarlierOne)
{
    g.process_flg = MS;
    g.Proz_Typ = 1;
    openPages(kCounting);
    // N is function 1's first symbol; function 2's list names N as well (a later function's
    // entry counts).
    tr.program().verb(1).CRefadr[0].HexAdr = 0x0100;
    CRefListType n2 = tr.program().verb(1).CRefadr[0];
    n2.HexAdr = 0x0202;
    tr.program().verb(2).CRefadr.push_back(n2);
    // The list has grown by one entry, so its stored length has to grow with it; otherwise list
    // and length would disagree.
    tr.program().verb(2).CRefLen += 16;
    page({rec("A", 1, "N")});
    EXPECT_EQ(v->bind.AdrAusgFeld_B[0], DisplayRef::controller(0x0202));
    EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[0], 0x0202);
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[i], 0) << i;   // WriteCommonAdr: unassigned slots report nothing
    // Slots not taken report function 1's first symbol until WriteCommonAdr runs.
    tech().AktZuweis_U();
    // Index 5 belongs to a slot nobody has taken. Loading the page had left it at 0; running
    // AktZuweis_U alone puts the address of function 1's first symbol there, here 0x0100.
    EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[5], 0x0100);
    // Without any entry in function 1 that is 0, not an address read from nowhere.
    tr.program().verb(1).CRefadr.clear();
    tech().AktZuweis_U();
    EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[5], 0);
    // The taken slot keeps its address although function 1's list is now empty, because N is still
    // found in the list of function 2.
    EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[0], 0x0202);
}

// Base for the tests that move between pages or leave the view. In most of them the point is which
// binding file is written at which moment, and whether it carries the start-page mark.
struct Paging : PageFixture {
    /// Pages 1 and 2, each with a picture element linking to the other and a bar bound to N;
    /// page 2 has no binding file yet.
    void twoPages()
    {
        openPages(kCounting);
        layout(1, {element("TBildelement", "Weiter", 0, 0, 50, 50, 3, {lv::prop("Seitenverweis", lv::int8(2))}),
                   element("TAbVBar", "Bar", 60, 0, 20, 80, 16)});
        // Besides the way back to page 1, this page has three links that lead nowhere: 0 and 100
        // lie outside the range 1..99, and page 5 is in range but has no layout.
        layout(2, {element("TBildelement", "Zurueck", 0, 0, 50, 50, 3, {lv::prop("Seitenverweis", lv::int8(1))}),
                   element("TBildelement", "Null", 0, 60, 50, 50, 3, {lv::prop("Seitenverweis", lv::int8(0))}),
                   element("TBildelement", "Hundert", 0, 120, 50, 50, 3, {lv::prop("Seitenverweis", lv::int16(100))}),
                   element("TBildelement", "Fuenf", 0, 180, 50, 50, 3, {lv::prop("Seitenverweis", lv::int8(5))})});
        PageBindings b;
        b.head.Seitenname = "Eins";
        b.records = {rec("Bar", 1, "N")};
        bindings(1, b);
    }
    bool bindingFileExists(int page) const { return QFile::exists(pageFileName(base, page, PageFile::Bindings)); }
};

// Walks through the ways to change a page in the simulation: menu, picture link, page buttons, and
// leaving and entering again. The page left by a change is saved without the mark, and the page
// shown when the view is left is saved with it. That way one page at most is marked by the view
// itself.
TEST_F(Paging, MenuAndLinksSaveThePageLeftWithoutItsMark)
{
    twoPages();
    tech().InitUser_fenster();
    ASSERT_EQ(tech().ZiffU, 1);
    tech().mnuSeiteClick(2);
    EXPECT_EQ(tech().ZiffU, 2);
    EXPECT_EQ(tech().NeueSeite_U, 2);
    EXPECT_EQ(main.VisuZuStand, vzNone);   // simulation: no server for a page change, nothing posted
    PageBindings one = savedBindings(1);
    EXPECT_FALSE(one.head.IstStartseite);
    EXPECT_EQ(one.head.Seitenname, "Eins");
    ASSERT_EQ(one.records.size(), 1u);
    EXPECT_EQ(one.records[0].Ref, 1);       // the run-time fields as they were
    const std::vector<PageMenuEntry> menu = tech().pageMenu();
    EXPECT_FALSE(menu[0].checked);
    EXPECT_TRUE(menu[1].checked);

    // Links: only the left button, only to an existing page 1..99.
    for (const char* dead : {"Null", "Hundert", "Fuenf"}) {
        tech().elementMouseUp(el(dead), PageMouseButton::Left);
        EXPECT_EQ(tech().ZiffU, 2) << dead;
    }
    // Page 2 has had no binding file so far, so its absence proves that a dead link does not even
    // begin a page change: a change would have saved the page first.
    EXPECT_FALSE(bindingFileExists(2));
    tech().elementMouseUp(el("Zurueck"), PageMouseButton::Right);
    EXPECT_EQ(tech().ZiffU, 2);
    tech().elementMouseUp(el("Zurueck"), PageMouseButton::Left);
    EXPECT_EQ(tech().ZiffU, 1);
    EXPECT_TRUE(bindingFileExists(2));   // page 2 saved on the way, empty
    EXPECT_TRUE(savedBindings(2).records.empty());

    // The page buttons walk over the existing pages.
    tech().changePage(10);
    // A step of 10 from page 1 ends on page 2, the last page there is. It neither runs on to a
    // page that does not exist nor comes round to page 1 again.
    EXPECT_EQ(tech().ZiffU, 2);
    // While the technology view is open, the general page call of the view leads to the same
    // paging as changePage.
    v->ChangeVarPage(-1);
    EXPECT_EQ(tech().ZiffU, 1);

    // Leaving marks the page shown; the next entry starts there.
    tech().mnuSeiteClick(2);
    tech().LeaveUser_fenster();
    EXPECT_TRUE(savedBindings(2).head.IstStartseite);
    EXPECT_FALSE(savedBindings(1).head.IstStartseite);
    EXPECT_TRUE(tech().pageMenu().empty());
    EXPECT_FALSE(tech().ProjektOK_U);
    EXPECT_EQ(window.calls.filter("left").size(), 1);
    tech().InitUser_fenster();
    EXPECT_EQ(tech().ZiffU, 2);
}

// In MS mode a click on the menu just leaves a request: the state vzPageChange and the wanted
// number in NeueSeite_U. ZiffU goes on naming the page shown. No link runs here, so the test takes
// its part and calls GeheZuSeite_U with the stored number.
TEST_F(Paging, InMasterSlaveTheLinkChangesThePage)
{
    g.process_flg = MS;
    twoPages();
    tech().InitUser_fenster();
    tech().mnuSeiteClick(2);
    EXPECT_EQ(main.VisuZuStand, vzPageChange);
    EXPECT_EQ(tech().NeueSeite_U, 2);
    EXPECT_EQ(tech().ZiffU, 1);   // until the link serves the request
    tech().GeheZuSeite_U(tech().NeueSeite_U);
    EXPECT_EQ(tech().ZiffU, 2);
}

// closeSave writes the page's bindings only while the technology view is the one shown. The same
// call is made once in that view and once after changing to another, where it must leave the disk
// alone.
TEST_F(Paging, ClosingSavesTheShownPageWithItsMark)
{
    twoPages();
    tech().InitUser_fenster();
    v->closeSave();
    EXPECT_TRUE(savedBindings(1).head.IstStartseite);
    // Not in the technology view: nothing of the pages is written.
    QFile::remove(pageFileName(base, 1, PageFile::Bindings));
    tech().LeaveUser_fenster();
    // Leaving the view has just written page 1 again. Without this removal the last check would
    // find that file and say nothing about closeSave.
    QFile::remove(pageFileName(base, 1, PageFile::Bindings));
    v->InitGrafik_fenster();
    v->closeSave();
    EXPECT_FALSE(bindingFileExists(1));
}

// The name entered has 20 characters, but the binding file keeps 15. In memory and in the menu the
// full name stands until the page is read back, then it is "Zwanzig Zeichen".
TEST_F(Paging, PageName)
{
    twoPages();
    tech().InitUser_fenster();
    dialogs.inputs.push_back(QString("Zwanzig Zeichen lang"));
    tech().SeitennameSetzen1Click();
    ASSERT_EQ(dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(dialogs.inputRequests[0].caption, "Seitenname setzen");
    EXPECT_EQ(dialogs.inputRequests[0].prompt, "Seitenname");
    EXPECT_EQ(dialogs.inputRequests[0].value, "Eins");
    EXPECT_EQ(tech().pageMenu()[0].caption, "Seite 1 - Zwanzig Zeichen lang");
    tech().LeaveUser_fenster();
    EXPECT_EQ(savedBindings(1).head.Seitenname, "Zwanzig Zeichen");
    tech().InitUser_fenster();
    EXPECT_EQ(tech().pageMenu()[0].caption, "Seite 1 - Zwanzig Zeichen");
    // An empty optional stands for a cancelled input, which differs from an empty text. The name
    // must stay as it was read from the file.
    dialogs.inputs.push_back(std::nullopt);   // cancelled: nothing changes
    tech().SeitennameSetzen1Click();
    EXPECT_EQ(tech().VarCfgKopf_U.Seitenname, "Zwanzig Zeichen");
}

// Checks the request for the file name and the text written. Lines end with CR LF and the bytes
// are Windows-1252, so the file is compared as bytes and not as a decoded string.
TEST_F(Paging, AssignmentListExport)
{
    twoPages();
    tech().InitUser_fenster();
    const QString file = dir.file("liste.txt");
    dialogs.files.push_back(file);
    tech().Zuordnungslistespeichern1Click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const ddc::FileRequest& r = dialogs.fileRequests[0];
    EXPECT_EQ(r.caption, "Zuordungsliste speichern als...");
    EXPECT_EQ(r.dir, dir.path());
    EXPECT_EQ(r.filter, "Textdateien *.txt|*.txt|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(r.fileName, "Zuordnungsliste_1.txt");
    const QByteArray text = ddc::test::readAll(file);
    EXPECT_TRUE(text.startsWith("Projekt     : " + ddc::toCp1252Bytes(base) + "\r\nSeitennummer: 1\r\nSeitenname  : Eins\r\n\r\n"));
    EXPECT_TRUE(text.contains("\r\nName     : Bar\r\nVariable 1 : N\r\n  Faktor   : 1.000\r\n"));
    // The umlaut must be the single byte E4; in UTF-8 it would take two bytes and the search would
    // fail.
    EXPECT_TRUE(text.contains("Priorit\xe4t: hoch (50 ms)\r\n"));   // Windows-1252
    EXPECT_TRUE(text.endsWith("Darstellung -32.000 .. +32.000\r\n\r\n"));
    // Cancelled: no file.
    QFile::remove(file);
    // The one queued file name was used up by the first export. The request now gets no name back,
    // which stands for a cancelled dialog.
    tech().Zuordnungslistespeichern1Click();
    EXPECT_FALSE(QFile::exists(file));
}

// A page whose layout fails is shown empty and with no records. Saving that state would wipe out
// the bindings on disk, so all ways of saving must pass the page over until it loads. Two failures
// are tried: a file that is no layout, and a layout with an unknown class.
TEST_F(Paging, ALayoutThatCannotBeReadMarksThePageNotLoaded)
{
    twoPages();
    PageBindings b;
    b.records = {rec("Zurueck", 2)};
    bindings(2, b);
    const QByteArray kept = ddc::test::readAll(pageFileName(base, 2, PageFile::Bindings));
    ddc::test::writeAll(pageFileName(base, 2, PageFile::Layout), "nothing of a layout");
    tech().InitUser_fenster();
    tech().mnuSeiteClick(2);
    const QString layoutFile = pageFileName(base, 2, PageFile::Layout);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], "Die Seite 2 kann nicht geladen werden.\rDatei: " + layoutFile +
                                      "\rDer Ressourcenkopf fehlt (das erste Byte ist nicht $FF).");
    EXPECT_FALSE(tech().pageLoaded());
    EXPECT_TRUE(tech().elements().empty());
    EXPECT_TRUE(tech().VarCfgKompo_U.empty());
    // Neither paging away, nor leaving, nor closing write its bindings.
    tech().mnuSeiteClick(1);
    tech().mnuSeiteClick(2);
    v->closeSave();
    tech().LeaveUser_fenster();
    // The comparison is made on the bytes, so even a change to nothing but the start-page mark
    // would show.
    EXPECT_EQ(ddc::test::readAll(pageFileName(base, 2, PageFile::Bindings)), kept);

    // A class the reader does not know: the page stays empty as well.
    dialogs.clear();
    // The unknown class comes second, after an element that can be built. The checks for empty
    // elements and empty ownership therefore prove that a half-built page is taken down
    // completely.
    layout(2, {element("TAbVBar", "Bar", 0, 0, 10, 10, 16), element("TButton", "Knopf", 0, 0, 10, 10, 0)});
    // No start-page mark has been set, since page 1 was left by paging and page 2 was not written.
    // The view thus starts on page 1, and the single message expected comes from the click on page
    // 2.
    tech().InitUser_fenster();
    tech().mnuSeiteClick(2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Die Seite 2 kann nicht geladen werden.\rDatei: " + layoutFile +
                                           "\rDie Klasse \"TButton\" (Element \"Knopf\") ist nicht registriert."});
    EXPECT_TRUE(tech().elements().empty());
    EXPECT_TRUE(area().owned.empty());
    tech().LeaveUser_fenster();
    EXPECT_EQ(ddc::test::readAll(pageFileName(base, 2, PageFile::Bindings)), kept);
}

// Unlike a bad layout, a bad binding file does not stop the page from loading: it is shown with no
// bindings and its timers run. The file is protected against being overwritten by the empty list,
// and the protection ends when a binding dialog is closed with OK.
TEST_F(Paging, AnUnreadableBindingFileIsKeptUntilSomethingIsBound)
{
    twoPages();
    const QByteArray damaged(100, 'x');
    ddc::test::writeAll(pageFileName(base, 1, PageFile::Bindings), damaged);
    tech().InitUser_fenster();
    EXPECT_EQ(dialogs.texts(), QStringList{"Die Variablendatei kann nicht gelesen werden."});
    EXPECT_TRUE(tech().pageLoaded());
    EXPECT_TRUE(tech().bindingsProtected());
    EXPECT_TRUE(tech().timer20Running);
    tech().LeaveUser_fenster();
    EXPECT_EQ(ddc::test::readAll(pageFileName(base, 1, PageFile::Bindings)), damaged);
    // A binding dialog cancelled changes nothing; one closed with OK lets the file be written.
    RecordingDialogs d;
    tech().setDialogs(&d);
    tech().InitUser_fenster();
    d.ok = false;
    // The dialog is opened twice on the same element with opposite results, which shows that the
    // protection depends on the result and not on the opening.
    tech().elementDblClick(el("Bar"));
    EXPECT_TRUE(tech().bindingsProtected());
    d.ok = true;
    tech().elementDblClick(el("Bar"));
    EXPECT_FALSE(tech().bindingsProtected());
    tech().LeaveUser_fenster();
    EXPECT_TRUE(parseBindingFile(ddc::test::readAll(pageFileName(base, 1, PageFile::Bindings))).form == BindingFileForm::Current);
}

// Here the file is readable up to its last record, so the good records are used and the file is
// not protected. Leaving the view then writes it back with the one record that was complete, and
// the cut one is gone for good.
TEST_F(Paging, ACutShortLastRecordIsDroppedWithAWarning)
{
    twoPages();
    PageBindings b;
    b.records = {rec("Bar", 1, "N"), rec("Weiter", 2)};
    const QByteArray full = encodeBindingFile(b);
    // Cutting 100 bytes from the end hits the second record, "Weiter". The head and the record
    // "Bar" before it remain whole.
    ddc::test::writeAll(pageFileName(base, 1, PageFile::Bindings), full.left(full.size() - 100));
    tech().InitUser_fenster();
    EXPECT_EQ(dialogs.texts(), QStringList{"Der letzte Eintrag der Variablendatei \"" + pageFileName(base, 1, PageFile::Bindings) +
                                           "\" ist unvollständig und wurde übergangen."});
    ASSERT_EQ(tech().VarCfgKompo_U.size(), 1u);
    EXPECT_EQ(tech().VarCfgKompo_U[0].KompoName, "Bar");
    EXPECT_TRUE(tech().timer20Running && tech().timer500Running);
    EXPECT_FALSE(tech().bindingsProtected());
    tech().LeaveUser_fenster();
    EXPECT_EQ(savedBindings(1).records.size(), 1u);
}

// Layout and binding file are spelled in two ways that both differ from the project's name ANLAGE.
// They must still be found as page 3 and be matched to each other, and saving must not create a
// second binding file beside the first.
TEST_F(Paging, NamesOfExistingFilesWithoutRegardToCase)
{
    openPages(kCounting);
    ddc::test::writeAll(dir.path() + "anlage.T03", pageLayout({element("TAbVBar", "Bar", 0, 0, 10, 10, 16)}));
    PageBindings b;
    b.head.Seitenname = "klein";
    b.records = {rec("Bar", 1, "N")};
    ddc::test::writeAll(dir.path() + "Anlage.u03", encodeBindingFile(b));
    tech().InitUser_fenster();
    EXPECT_EQ(tech().ZiffU, 3);
    EXPECT_EQ(tech().pageMenu()[0].caption, "Seite 3 - klein");
    EXPECT_EQ(tech().VarCfgKompo_U.size(), 1u);
    tech().LeaveUser_fenster();
    // The binding file is written under the name it has.
    EXPECT_TRUE(parseBindingFile(ddc::test::readAll(dir.path() + "Anlage.u03")).bindings.head.IstStartseite);
    EXPECT_FALSE(QFile::exists(pageFileName(base, 3, PageFile::Bindings)));
}

// Leaving the view restarts the recorded course if the page had used enough variables. Both sides
// of the limit are tried for each type: type 1 restarts with 10 variables and not with 9, type 0
// with 9 and not with 8. A restart clears the first eight channels, puts both ring positions to 1
// and sets the link's GrafTeil to 0.
TEST_F(Paging, LeavingAfterTimeCourseSlotsStartsTheCourseAgain)
{
    struct Case {
        std::uint8_t proz;
        int symbols;
        bool cleared;
    } cases[] = {{1, 10, true}, {1, 9, false}, {0, 9, true}, {0, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Proz_Typ " << int(c.proz) << ", " << c.symbols << " variables");
        g.process_flg = MS;
        g.Proz_Typ = c.proz;
        openPages(manySymbols(c.symbols));
        FakeLink link(*v);
        link.GrafTeil = 1024;
        std::vector<LayoutNode> nodes;
        PageBindings b;
        for (int i = 1; i <= c.symbols; ++i) {
            nodes.push_back(element("TAbVBar", "E" + QByteArray::number(i), 0, 0, 10, 10, 16));
            b.records.push_back(rec("E" + QString::number(i), 1, "V" + QString::number(i)));
        }
        layout(1, nodes);
        bindings(1, b);
        g.Zuweis_Z[0] = "V1";
        tech().InitUser_fenster();
        // The marks are set after entering, so that a cleared value can only come from leaving.
        // Index 7 is channel 8, the last one to be cleared, and index 8 is channel 9, the first
        // one that must survive.
        v->course.fkt(5)[7] = v->course.scr(5)[7] = 123;
        v->course.fkt(5)[8] = 456;
        g.RingZ = 77;
        g.MSring = 77;
        tech().LeaveUser_fenster();
        EXPECT_EQ(v->course.fkt(5)[7] == 0 && v->course.scr(5)[7] == 0, c.cleared);
        EXPECT_EQ(v->course.fkt(5)[8], 456);   // channels 9..16 stay
        EXPECT_EQ(g.RingZ, c.cleared ? 1 : 77);
        EXPECT_EQ(g.MSring, c.cleared ? 1 : 77);
        EXPECT_EQ(link.GrafTeil, c.cleared ? 0 : 1024);
        dialogs.clear();
    }
}

// A table of clicks is run against recording dialogs, and the text of the recorded call shows
// which dialog was opened and with what. The second part repeats a choice of clicks with no
// dialogs set and expects a message for each.
TEST_F(Paging, ElementClicksOpenTheirDialogs)
{
    openPages(kCounting);
    layout(1, {element("TAbVBar", "Bar", 0, 0, 10, 10, 16), element("TAbVBar", "Frei", 0, 0, 10, 10, 16),
               element("TAbLED", "Led", 0, 0, 10, 10, 25), element("TAbLED", "Taster", 0, 0, 10, 10, 25, {lv::prop("Mode", lv::ident("mButton"))}),
               element("TAbDial", "Dial", 0, 0, 10, 10, 31), element("TAbMiniTrend", "Trend", 0, 0, 10, 10, 23),
               element("TAbOperatingPoint", "Punkt", 0, 0, 10, 10, 24), element("TXYPlotter", "Plot", 0, 0, 10, 10, 26),
               element("TLabel", "Wert", 0, 0, 10, 10, 10)});
    PageBindings b;
    TVarCfgKompo_U bar = rec("Bar", 1, "N");
    // A bound element that takes no input gets the dialog for its extremes on a right click, where
    // pbx_Wert gets the one for setting a value.
    bar.EingabeMgl = false;
    bar.LGNr = 42;
    TVarCfgKompo_U led = rec("Led", 3);
    TVarCfgKompo_U box = rec("pbx_Wert", 2);
    b.records = {bar, led, box};
    bindings(1, b);
    RecordingDialogs d;
    tech().setDialogs(&d);
    tech().InitUser_fenster();
    EXPECT_EQ(g.LGBADglb, 42);
    // Entering has set the device of the first record. It is reset here so that the 42 found after
    // the clicks must have been set again by a binding dialog.
    g.LGBADglb = 0;
    // In the "Variable" calls the two numbers come from the Tag: Bar has 116, hence record 1 and
    // kind 16, and an element without a record gives 0. The last word tells display from input;
    // "Taster" counts as input because of its Mode. Trend, Punkt and Plot have two channels and
    // open the dialog for two variables, with their own title and channel names.
    struct Click {
        const char* element;
        bool dbl;
        PageMouseButton button;
        const char* call;   // nullptr: none
    } clicks[] = {
        {"Bar", false, PageMouseButton::Right, "MinMax Bar"},           // no input: the instrument's extremes
        {"Bar", false, PageMouseButton::Left, nullptr},
        {"Frei", false, PageMouseButton::Right, nullptr},                // not bound
        {"Led", false, PageMouseButton::Right, "Bit 1 Led"},
        {"pbx_Wert", false, PageMouseButton::Right, "Wert pbx_Wert 2 10"},
        {"Bar", true, PageMouseButton::Left, "Variable 1 16 Bar Anzeige"},
        {"Frei", true, PageMouseButton::Left, "Variable 0 16 Frei Anzeige"},
        {"Led", true, PageMouseButton::Left, "Variable 2 25 Led Anzeige"},
        {"Taster", true, PageMouseButton::Left, "Variable 0 25 Taster Eingabe"},
        {"Dial", true, PageMouseButton::Left, "Variable 0 31 Dial Eingabe"},
        {"Trend", true, PageMouseButton::Left, "Zwei 0 Trend Variablen für Minitrend setzen|Kanal 1|Kanal 2"},
        {"Punkt", true, PageMouseButton::Left, "Zwei 0 Punkt Variablen für Operating-Point setzen|x-Achse|y-Achse"},
        {"Plot", true, PageMouseButton::Left, "Zwei 0 Plot Variablen für XY-Plotter setzen|x-Achse|y-Achse"},
        {"pbx_Wert", true, PageMouseButton::Left, "Variable 3 10 pbx_Wert Anzeige"},
    };
    for (const Click& c : clicks) {
        d.calls.clear();
        if (c.dbl)
            tech().elementDblClick(el(c.element));
        else
            tech().elementMouseUp(el(c.element), c.button);
        // An entry without a call expects an empty list, so a click that must do nothing is
        // checked as strictly as the others.
        EXPECT_EQ(d.calls, c.call ? QStringList{QString::fromUtf8(c.call)} : QStringList{}) << c.element << c.dbl;
    }
    // After a binding dialog: the first record's device is shown.
    EXPECT_EQ(g.LGBADglb, 42);

    // Until the dialogs are built they say so.
    tech().setDialogs(nullptr);
    dialogs.clear();
    tech().elementDblClick(el("Bar"));
    tech().elementDblClick(el("Trend"));
    tech().elementMouseUp(el("Led"), PageMouseButton::Right);
    tech().elementMouseUp(el("pbx_Wert"), PageMouseButton::Right);
    tech().elementMouseUp(el("Bar"), PageMouseButton::Right);
    EXPECT_EQ(dialogs.texts(), (QStringList{"\"Variable zuweisen\" ist noch nicht verfügbar.",
                                            "\"Variablen für Minitrend setzen\" ist noch nicht verfügbar.",
                                            "\"Bit eines LG setzen\" ist noch nicht verfügbar.",
                                            "\"Wert setzen\" ist noch nicht verfügbar.",
                                            "\"Minimum und Maximum\" ist noch nicht verfügbar."}));
}

// Entering starts the animation of a TMultiBild and leaving stops it. The elements can still be
// reached after leaving, which is why they have to be stopped and would otherwise go on running
// out of sight.
TEST_F(Paging, AnimatedPicturesRunWhileTheViewIsOpen)
{
    openPages(kCounting);
    layout(1, {element("TMultiBild", "Rad", 0, 0, 10, 10, 11), element("TAbVBar", "Bar", 0, 0, 10, 10, 16)});
    tech().InitUser_fenster();
    EXPECT_TRUE(el("Rad").running());
    EXPECT_FALSE(el("Bar").running());
    tech().LeaveUser_fenster();
    EXPECT_FALSE(el("Rad").running());
}

} // namespace
} // namespace zeptor::test
