// A technology page in master-slave operation against the fake link: the page's variables are
// reported by the controller, an input element's write reaches the controller, and requests the
// user posted before are not lost to it.

#include "page_fixture.h"

#include "tests/support/fakelink.h"

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 ZWSP ENDE;0.1\nSTOP\n";

struct MasterSlavePage : PageFixture {
    std::unique_ptr<FakeLink> link;

    void start(std::uint8_t proz)
    {
        g.process_flg = MS;
        g.Proz_Typ = proz;
        openPages(kProgram);
        // The controller addresses as the listing gives them.
        for (CRefListType& e : tr.program().verb(1).CRefadr)
            e.HexAdr = e.Symb == "A" ? 0x0100 : 0x0104;
        link = std::make_unique<FakeLink>(*v);
        TVarCfgKompo_U dial = rec("Dial", 1, "A");
        dial.Faktor = 2;
        TVarCfgKompo_U shown = rec("Anzeige", 1, "A");
        TVarCfgKompo_U other = rec("Druck", 1, "B");
        layout(1, {element("TAbDial", "Dial", 0, 0, 60, 60, 31), element("TAbVBar", "Anzeige", 70, 0, 20, 80, 16),
                   element("TAbVBar", "Druck", 100, 0, 20, 80, 16)});
        layout(2, {});
        PageBindings b;
        b.records = {dial, shown, other};
        bindings(1, b);
        v->InitGrafik_fenster();
    }
    /// A reply with the page timers' 20 ms flag set.
    void reply()
    {
        tech().Timer20msFlag_U = true;
        link->reply();
    }
};

TEST_F(MasterSlavePage, AnInputWriteReachesTheControllerAndAPendingHaltSurvivesIt)
{
    struct Case {
        std::uint8_t proz;
        const char* sent;   // the set command: address=value as the link sends it
    } cases[] = {{1, "100=100663296"}, {0, "100=1536"}};   // 1.5 x 1024 x 65536, 1.5 x 1024
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.proz));
        start(c.proz);
        link->variables[0x0104] = static_cast<std::int32_t>(-2.25 * 67108864);
        link->running = true;
        // The technology view is a request in master-slave operation.
        main.VisuZuStand = vzTechnologie;
        reply();
        ASSERT_EQ(g.AusgModus, 2);
        ASSERT_TRUE(tech().pageLoaded());
        // The controller is told the page's addresses and reports their values.
        EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[0], 0x0100);
        EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[1], 0x0104);
        reply();
        EXPECT_EQ(el("Druck").Value(), -2.25f);

        // Halt, then the user turns the dial: the halt is not replaced, the write waits.
        v->haltCommand();
        EXPECT_EQ(main.VisuZuStand, vzStop);
        el("Dial").StoredElement::setValue(3.0f);
        tech().elementValueChanged(el("Dial"));
        EXPECT_EQ(main.VisuZuStand, vzStop);
        EXPECT_TRUE(tech().heldWrite());
        reply();   // serves the halt
        EXPECT_FALSE(link->running);
        EXPECT_TRUE(link->sent.isEmpty());
        reply();   // the write goes out once the slot is free
        EXPECT_EQ(link->served, (QStringList{"Technologie", "Stop", "SetWert"}));
        EXPECT_EQ(link->sent, QStringList{c.sent});
        EXPECT_EQ(link->variables[0x0100], static_cast<std::int32_t>(1.5 * 67108864));
        EXPECT_EQ(tech().XXRef, 1);
        reply();
        EXPECT_EQ(el("Anzeige").Value(), 1.5f);
        EXPECT_EQ(main.VisuZuStand, vzNone);
        link.reset();
    }
}

TEST_F(MasterSlavePage, PageChangesAndViewChangesAreServedByTheLink)
{
    start(1);
    main.VisuZuStand = vzTechnologie;
    reply();
    tech().mnuSeiteClick(2);
    EXPECT_EQ(tech().ZiffU, 1);
    reply();
    EXPECT_EQ(tech().ZiffU, 2);
    EXPECT_FALSE(savedBindings(1).head.IstStartseite);
    main.VisuZuStand = vzBalken;
    reply();
    EXPECT_EQ(g.AusgModus, 1);
    EXPECT_TRUE(savedBindings(2).head.IstStartseite);
    EXPECT_EQ(link->served, (QStringList{"Technologie", "PageChange", "Balken"}));
}

} // namespace
} // namespace zeptor::test
