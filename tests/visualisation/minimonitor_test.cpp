// The mini monitor's rules: when it shows, what an activation resets, the names of each view, and
// what the display cycle writes into its buffer in master-slave operation (nothing while it is
// inactive), with the fake controller link.

#include "visu_fixture.h"

#include "tests/support/fakelink.h"
#include "zeptor/visualisation/minimonitor.h"

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 ZWSP ENDE;0.1\nSTOP\n";
// 2^26, the raw value of 1.0. A signed 32-bit value thus reaches from -32 to just below 32, so the
// 20.5 used below fits.
constexpr std::int32_t kFix26 = 67108864;

TEST(MiniMonitor, ShownWhenMinimisedOnlyInMasterSlaveWithTheOption)
{
    struct Case {
        AktAusg_type mode;
        bool option, shown;
    } cases[] = {{SIM, false, false}, {SIM, true, false}, {MS, false, false}, {MS, true, true}};
    for (const Case& c : cases) {
        // Fresh globals for each case, so that no setting carries over.
        Pelk1glb g;
        g.process_flg = c.mode;
        g.MSMiniMon = c.option;
        EXPECT_EQ(MiniMonitor::showsWhenMinimized(g), c.shown) << int(c.mode) << c.option;
    }
}

TEST(MiniMonitor, EachActivationResetsTheValuesAndTakesTheNamesOfTheView)
{
    Pelk1glb g;
    // More names than the monitor has rows: only U1 to U16 of the 32 appear.
    for (std::size_t i = 0; i < 32; ++i)
        g.Zuweis_U[i] = "U" + QString::number(i + 1);
    for (std::size_t i = 0; i < 16; ++i) {
        g.Zuweis_Z[i] = "Z" + QString::number(i + 1);
        g.Zuweis_B[i] = "B" + QString::number(i + 1);
    }
    MiniMonitor m;
    EXPECT_EQ(m.lblVar[0], "----");
    EXPECT_EQ(m.lblWert[15], "-00.000");
    EXPECT_FALSE(m.Aktiv);
    // The order matters: view 7 has no names of its own and shows those the view 2 case left.
    struct Case {
        std::uint8_t view;
        const char* first;
        const char* last;
    } cases[] = {{0, "Z1", "Z16"}, {1, "B1", "B16"}, {2, "U1", "U16"}, {7, "U1", "U16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.view));
        g.AusgModus = c.view;
        // The monitor is inactive here in each pass, so this write is dropped. From the second
        // pass on, what the activation has to clear is the "-1234.5" of the pass before.
        m.write(3, "12.5");
        m.refresh();
        m.activate(g);
        EXPECT_TRUE(m.Aktiv);
        for (std::size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(m.WerteBuffer[k], "0.000");
            EXPECT_EQ(m.lblWert[k], "0.000");
        }
        EXPECT_EQ(m.lblVar[0], c.first);   // view 7 keeps the page names of before
        EXPECT_EQ(m.lblVar[15], c.last);
        // Rows are numbered from 1 here, so row 3 lands at index 2 of the buffer.
        m.write(3, "-1234.567");
        EXPECT_EQ(m.WerteBuffer[2], "-1234.5");   // 7 characters
        EXPECT_EQ(m.lblWert[2], "0.000");         // until the next refresh
        m.refresh();
        EXPECT_EQ(m.lblWert[2], "-1234.5");
        m.deactivate();
        m.write(3, "99");
        EXPECT_EQ(m.WerteBuffer[2], "-1234.5");
    }
}

// Places A in the first row and B in the tenth for both views, with a different factor for B in
// each, so a mixed-up factor shows in the result.
struct MasterSlaveMonitor : VisuFixture {
    std::unique_ptr<FakeLink> link;
    MiniMonitor monitor;

    void start(std::uint8_t view)
    {
        g.process_flg = MS;
        g.Proz_Typ = 1;
        open(kProgram);
        for (CRefListType& e : tr.program().verb(1).CRefadr)
            e.HexAdr = e.Symb == "A" ? 0x100 : 0x104;
        g.Zuweis_Z[0] = g.Zuweis_B[0] = "A";
        g.Zuweis_Z[9] = g.Zuweis_B[9] = "B";
        // B is -0.25 in the controller: the bars show it times 1000 as -250, the time course times
        // 2 as -0.5.
        g.Normierung[9] = 1000.0;
        g.NormierungZ[9] = 2.0;
        link = std::make_unique<FakeLink>(*v);
        link->variables[0x100] = 3 * kFix26 / 2;    // 1.5
        link->variables[0x104] = -kFix26 / 4;       // -0.25
        link->running = true;
        monitor.attach(*v);
        if (view == 1)
            v->InitBalken_fenster();
        else
            v->InitGrafik_fenster();
    }
};

TEST_F(MasterSlaveMonitor, TheBarStepWritesTheScaledValuesWhileTheMonitorIsActive)
{
    start(1);
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "");   // inactive: untouched
    monitor.activate(g);
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "1.500");
    EXPECT_EQ(monitor.WerteBuffer[9], "-250.00");   // factor 1000: "-250.000" cut to 7 characters
    EXPECT_EQ(monitor.WerteBuffer[1], "0.000");
    // 20.5 in raw form.
    link->variables[0x100] = 20 * kFix26 + kFix26 / 2;
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "20.500");
    monitor.deactivate();
    // The controller's value changes after the deactivation, so an unchanged buffer proves that
    // nothing was written.
    link->variables[0x100] = 0;
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "20.500");
}

TEST_F(MasterSlaveMonitor, TheTimeCourseWritesItsValueRowEveryFiftyMilliseconds)
{
    start(0);
    monitor.activate(g);
    link->reply();
    // Only when the 50 ms flag is set.
    EXPECT_EQ(monitor.WerteBuffer[0], "0.000");
    // Set by hand, so the test decides which reply writes the row.
    v->TimerFlag_Z = true;
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "1.500");
    EXPECT_EQ(monitor.WerteBuffer[9], "-0.500");   // factor 2
    monitor.deactivate();
    link->variables[0x100] = kFix26;
    // The flag is set again so that only the inactive monitor can be the reason why 1.0 does not
    // replace 1.500.
    v->TimerFlag_Z = true;
    link->reply();
    EXPECT_EQ(monitor.WerteBuffer[0], "1.500");
}

} // namespace
} // namespace zeptor::test
