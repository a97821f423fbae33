// The mini monitor on a real X display with a window manager: the program starts its own Xvfb
// server and openbox, runs Zeptor's main window there with the xcb platform, minimises it with
// xdotool in master-slave operation against the fake controller link, and checks that
// "MiniMonitor" comes up on top of the other windows and follows the controller, and that
// restoring the main window (or the monitor's close box) puts it away.
//
// With DDC_SCREENSHOT_DIR set it also takes the screenshots of the course viewer, a zoom window
// and the mini monitor into that folder.

#include "tests/visualisation/visu_gui_fixture.h"

#include "tests/support/fakelink.h"
#include "zeptor/visualisation/ui/tfrmgetwert.h"
#include "zeptor/visualisation/ui/tfrmminimonitor.h"
#include "zeptor/visualisation/ui/tzoomfenster.h"

#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zeptor;

namespace {

const QByteArray kTwoFunctions = "GRAF EIDA;1 PSUM;N;0 ZWSP ENDE;0.1\nEIDA;1 PSUM;M;0 ZWSP ENDE;0.5\nSTOP\n";
constexpr std::int32_t kFix26 = 67108864;

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString winId(QWidget* w)
{
    return QString::number(static_cast<qulonglong>(w->window()->winId()));
}

struct X11Monitor : zeptor::test::Visualisation {
    TfrmGSim* v = nullptr;
    std::unique_ptr<zeptor::test::FakeLink> link;
    QTimer polling;

    /// A master-slave window on the ADSP 2191 type, curves N and M from the controller, polled
    /// every 50 ms.
    void startMasterSlave(bool option)
    {
        start();
        source(kTwoFunctions);
        varSet();
        ASSERT_EQ(t->translator().run(), TranslationStatus::Succeeded);
        for (CRefListType& e : t->translator().program().verb(1).CRefadr)
            e.HexAdr = 0x100;
        for (CRefListType& e : t->translator().program().verb(2).CRefadr)
            e.HexAdr = 0x104;
        g.process_flg = MS;
        g.Proz_Typ = 1;
        g.MSMiniMon = option;
        ASSERT_TRUE(host->Create());
        host->InitDDCSim();
        v = host->frmGSim();
        ASSERT_NE(v, nullptr);
        link = std::make_unique<zeptor::test::FakeLink>(v->visu());
        link->variables[0x100] = 3 * kFix26 / 2;
        link->variables[0x104] = -kFix26 / 4;
        link->running = true;
        QObject::connect(&polling, &QTimer::timeout, [this] { link->reply(); });
        polling.start(50);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The window manager manages the window (it can minimise it) once it has set its state.
        ASSERT_TRUE(waitFor([&] { return run("xprop", {"-id", winId(w.get()), "WM_STATE"}).contains("Normal"); }, 10000));
    }
    void TearDown() override
    {
        polling.stop();
        if (v)
            v->visu().link = nullptr;
        link.reset();
        zeptor::test::Visualisation::TearDown();
    }
    void minimise()
    {
        run("xdotool", {"windowminimize", "--sync", winId(w.get())});
        ASSERT_TRUE(waitFor([&] { return w->isMinimized(); }, 10000));
    }
    void restore()
    {
        run("xdotool", {"windowactivate", winId(w.get())});
        ASSERT_TRUE(waitFor([&] { return !w->isMinimized(); }, 10000));
    }
    void screenshot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("DDC_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(300);
        run("import", {"-window", "root", dir + "/" + name});
    }
};

TEST_F(X11Monitor, MinimisedInMasterSlaveTheMonitorStaysOnTopAndFollowsTheController)
{
    startMasterSlave(true);
    TfrmMiniMonitor* mon = v->frmMiniMonitor();
    ASSERT_NE(mon, nullptr);
    EXPECT_FALSE(mon->isVisible());
    minimise();
    ASSERT_TRUE(waitFor([&] { return mon->isVisible(); }, 10000));
    EXPECT_EQ(mon->windowTitle(), "MiniMonitor");
    EXPECT_TRUE(mon->monitor().Aktiv);
    // On top of every window, as a tool window.
    ASSERT_TRUE(waitFor([&] { return run("xprop", {"-id", winId(mon), "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"); },
                        5000))
        << run("xprop", {"-id", winId(mon)}).toStdString();
    EXPECT_TRUE(run("xprop", {"-id", winId(mon), "_NET_WM_WINDOW_TYPE"}).contains("_NET_WM_WINDOW_TYPE_UTILITY"));
    EXPECT_EQ(mon->lblVar(1)->text(), "N");
    EXPECT_EQ(mon->lblVar(2)->text(), "M");
    // The values follow the controller.
    ASSERT_TRUE(waitFor([&] { return mon->lblWert(1)->text() == "1.500"; }, 5000)) << mon->lblWert(1)->text().toStdString();
    EXPECT_EQ(mon->lblWert(2)->text(), "-0.250");
    link->variables[0x100] = 5 * kFix26 / 4;
    ASSERT_TRUE(waitFor([&] { return mon->lblWert(1)->text() == "1.250"; }, 5000));
    // Another program taking the focus does not stop it.
    QWidget other;
    other.setWindowTitle("Anderes Programm");
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    link->variables[0x100] = kFix26;
    ASSERT_TRUE(waitFor([&] { return mon->lblWert(1)->text() == "1.000"; }, 5000));
    EXPECT_TRUE(mon->isVisible());
    other.hide();
    screenshot("zeptor-minimonitor.png");

    // Restoring Zeptor puts the monitor away; its buffer is no longer written.
    restore();
    ASSERT_TRUE(waitFor([&] { return !mon->isVisible(); }, 5000));
    EXPECT_FALSE(mon->monitor().Aktiv);
    link->variables[0x100] = 7 * kFix26;
    QTest::qWait(200);
    EXPECT_EQ(mon->monitor().WerteBuffer[0], "1.000");

    // Minimised again: the values start at 0.000; the close box brings Zeptor back.
    minimise();
    ASSERT_TRUE(waitFor([&] { return mon->isVisible(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return mon->lblWert(1)->text() == "7.000"; }, 5000));
    mon->close();
    ASSERT_TRUE(waitFor([&] { return !w->isMinimized() && !mon->isVisible(); }, 10000));
}

TEST_F(X11Monitor, WithoutTheOptionOrInSimulationNoMonitorShows)
{
    startMasterSlave(false);
    TfrmMiniMonitor* mon = v->frmMiniMonitor();
    ASSERT_NE(mon, nullptr);
    minimise();
    QTest::qWait(300);
    EXPECT_FALSE(mon->isVisible());
    restore();
    // In simulation the option does not count.
    g.process_flg = SIM;
    g.MSMiniMon = true;
    minimise();
    QTest::qWait(300);
    EXPECT_FALSE(mon->isVisible());
    restore();
}

TEST_F(X11Monitor, ScreenshotsOfTheViewerAndAZoomWindow)
{
    if (qEnvironmentVariable("DDC_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "DDC_SCREENSHOT_DIR not set";
    start();
    source("GRAF EIDA;0.015 PSUM;T;0 MFKT;3 MUSI;KS;8 AUSG;SOLL;0\n"
           "EIDA;0.015 PSUM;U;0 MFKT;4 MUSI;KI;5 AUSG;IST;0\n"
           "ENDE;0.1\n"
           "EIDA;0.004 PSUM;RAMP;-3\n"
           "ENDE;0.5\n"
           "STOP\n");
    varSet(0, {"SOLL", "IST", "RAMP"}, 40, 322);
    v = openSimulation();
    ASSERT_NE(v, nullptr);
    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    v->item("GetWerte1")->trigger();
    TfrmGetWert* gw = v->frmGetWert();
    ASSERT_NE(gw, nullptr);
    for (int i = 0; i < 26; ++i)
        QTest::keyClick(gw, Qt::Key_Right, Qt::ControlModifier);
    screenshot("zeptor-course-viewer.png");
    gw->item("Zoom1")->trigger();
    QWidget* pic = gw->imgZeitverlauf();
    QTest::mousePress(pic, Qt::LeftButton, {}, {241, 120});
    QTest::mouseMove(pic, {341, 200});
    QTest::mouseRelease(pic, Qt::LeftButton, {}, {341, 200});
    ASSERT_EQ(gw->zoomWindows().size(), 1);
    Tzoomfenster* z = gw->zoomWindows()[0];
    z->zoom_wertanzeige_init();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(z, Qt::Key_Right, Qt::ControlModifier);
    screenshot("zeptor-zoom.png");
}

/// Finds a display number that no server uses.
int freeDisplay()
{
    for (int n = 70 + static_cast<int>(getpid() % 20), tries = 0; tries < 60; ++tries, n = n >= 129 ? 70 : n + 1)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = freeDisplay();
    if (n < 0) {
        fprintf(stderr, "no free X display number\n");
        return 1;
    }
    const QString display = QStringLiteral(":%1").arg(n);
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(5000)) {
        fprintf(stderr, "Xvfb cannot be started\n");
        return 1;
    }
    for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
        usleep(50000);
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess wm;
    wm.start(QStringLiteral("openbox"), {});
    if (!wm.waitForStarted(5000)) {
        fprintf(stderr, "openbox cannot be started\n");
        xvfb.terminate();
        xvfb.waitForFinished(3000);
        return 1;
    }
    // The window manager is there once it has announced itself on the root window (a loaded
    // machine may take its time).
    bool managed = false;
    for (int i = 0; i < 600 && !managed; ++i) {
        managed = run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        if (!managed)
            usleep(50000);
    }
    if (!managed) {
        fprintf(stderr, "openbox did not take over the display\n");
        wm.terminate();
        wm.waitForFinished(3000);
        xvfb.terminate();
        xvfb.waitForFinished(3000);
        return 1;
    }
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // Terminated, not killed: the server removes its lock and socket.
    wm.terminate();
    wm.waitForFinished(3000);
    xvfb.terminate();
    if (!xvfb.waitForFinished(3000))
        xvfb.kill();
    return result;
}
