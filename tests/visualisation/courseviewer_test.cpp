// The recorded-course viewer on a translated program: which pixels its picture sets, the cursor
// readout (wrap, keys, Enter and the detail view), the zero lines after a resize, the zoom
// rectangle, the picture file (golden bytes, read back by the evaluation program's reader; a
// failed save), the save proposal, and what closing hands back in both run modes.

#include "visu_fixture.h"

#include "common/paths.h"
#include "common/picturefile.h"
#include "tests/support/fakelink.h"
#include "zeptor/visualisation/courseviewer.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 PSUM;C;0 ENDE;0.1\nSTOP\n";
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x008000;
constexpr std::int64_t kFix26 = 67108864;

struct Viewer : VisuFixture {
    std::unique_ptr<CourseViewer> w;
    MemorySurface picture{680, 700};

    /// The program, curves A, B, C (C hidden), 10 thousandths a pixel, zero line at 322.
    void start(AktAusg_type mode = SIM)
    {
        g.process_flg = mode;
        open(kProgram);
        g.Zuweis_Z[0] = "A";
        g.Zuweis_Z[1] = "B";
        g.Zuweis_Z[2] = "C";
        g.DarstellungZ[2] = 0;
        g.NormierungZ[1] = 2.0;
        if (mode == MS)
            for (CRefListType& e : tr.program().verb(1).CRefadr)
                e.HexAdr = e.Symb == "A" ? 0x100 : e.Symb == "B" ? 0x104 : 0x108;
        v->axis.Faktor = 10;
        v->axis.updateFaktorRT();
        v->InitGrafik_fenster();
    }
    void openViewer()
    {
        w = std::make_unique<CourseViewer>(*v);
        w->setSurface(&picture);
        w->ChangeScreen(1, kCoursePoints);
        w->WertAuslesen();
    }
    std::int64_t& F(int point, int channel) { return v->course.fkt(point)[static_cast<std::size_t>(channel - 1)]; }
    std::int64_t px(int x, int y) const { return picture.pixel(x, y); }
};

TEST_F(Viewer, TheOverviewDrawsTheShownCurvesOddPointsAtTwentyRowsDown)
{
    start();
    F(1, 1) = 1000;     // 1.0: 100 pixels above the zero line
    F(2, 1) = 2000;     // even: not drawn in the overview
    F(3, 1) = -500;     // column 2, 50 below
    F(1, 2) = 1005;     // curve 2, factor 2: (1005 div 10) x 2 = 200 pixels
    F(5, 1) = -3000;    // row 622: below the lowest zero line
    F(7, 1) = 3300;     // row -8: above the picture
    F(1, 3) = 1000;     // curve 3 is hidden
    F(1, 4) = 1000;     // curve 4 has no variable
    openViewer();
    EXPECT_EQ(px(41, 242), kRed);
    EXPECT_EQ(px(41, 232), clWhite);
    EXPECT_EQ(px(42, 392), kRed);
    EXPECT_EQ(px(41, 142), kGreen);
    EXPECT_EQ(px(43, 642), clWhite);
    EXPECT_EQ(px(44, 20 - 8), clWhite);
    // Curves 3 and 4 at 1.0 would lie on curve 1's pixel; column 41 row 242 is red and nothing
    // of theirs is anywhere else.
    EXPECT_EQ(px(40, 342), clBlack);   // the y axis
    EXPECT_EQ(px(140, 344), clBlack);  // a tick of the zero line
    EXPECT_EQ(px(300, 342), kGreen);   // curve 2 at 0 lies on the zero line
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(w->lblsVar[k], g.Zuweis_Z[k]);
    // Bold curves are two pixels high.
    g.KurvenFett = true;
    w->ChangeScreen(1, kCoursePoints);
    EXPECT_EQ(px(41, 243), kRed);
}

TEST_F(Viewer, AnEmptyCourseShowsOnlyItsAxesAndReadsZero)
{
    start();
    openViewer();
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_EQ(w->lblsWerte[k], "0.000") << k;
    EXPECT_EQ(w->xReadout, "1     ");
    // Nothing off the zero line: the curves at 0 lie on it.
    for (int x = 41; x <= 640; ++x)
        for (int y : {100, 330, 360, 500})
            ASSERT_EQ(px(x, y), clWhite) << x << "," << y;
}

TEST_F(Viewer, TheReadoutReadsTheRecordedCourseAtTheCursor)
{
    start();
    F(1, 1) = 1000;
    F(1, 2) = 1005;
    F(1199, 1) = -250;
    openViewer();
    EXPECT_EQ(w->cursorX, 41);
    EXPECT_EQ(w->xReadout, "1     ");
    EXPECT_EQ(w->lblsWerte[0], "1.000");
    EXPECT_EQ(w->lblsWerte[1], "2.010");   // factor 2
    EXPECT_EQ(w->lblsWerte[2], "0.000");
    // The course itself, not the picture's copy.
    F(1, 1) = 4000;
    w->WertAuslesen();
    EXPECT_EQ(w->lblsWerte[0], "4.000");

    struct Step {
        const char* what;
        bool right, ctrl;
        int x;
        const char* readout;
    } steps[] = {
        {"left of 41 wraps to 640", false, false, 640, "1199     "},
        {"right of 640 wraps to 41", true, false, 41, "1     "},
        {"Ctrl+Right: 11 pixels", true, true, 52, "23     "},
        {"Ctrl+Left", false, true, 41, "1     "},
        {"Right", true, false, 42, "3     "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        w->cursorKey(s.right, s.ctrl);
        EXPECT_EQ(w->cursorX, s.x);
        EXPECT_EQ(w->xReadout, s.readout);
    }
    w->placeCursor(640);
    EXPECT_EQ(w->lblsWerte[0], "-0.250");
}

TEST_F(Viewer, EnterShowsSixHundredPointsFromTheCursorAndBack)
{
    start();
    F(600, 1) = 1000;
    F(601, 1) = 2000;
    F(1, 1) = 500;
    openViewer();
    w->placeCursor(400);
    w->Enter();
    // 2 x 360 - 1 = 719, at most 600.
    EXPECT_EQ(w->FktSpchPtr, 600);
    EXPECT_EQ(w->lang, 1);
    EXPECT_FALSE(w->resetflag);
    EXPECT_EQ(w->cursorX, 41);
    EXPECT_EQ(w->xReadout, "600     ");
    EXPECT_EQ(w->lblsWerte[0], "1.000");
    // Every point, point j of the part in column j + 1.
    EXPECT_EQ(px(42, 242), kRed);
    EXPECT_EQ(px(43, 142), kRed);   // point 601: 2.0 -> 200 above the zero line
    EXPECT_EQ(px(43, 242), clWhite);
    w->cursorKey(true, false);
    EXPECT_EQ(w->xReadout, "601     ");

    // Back to the overview from point 1, the copy taken afresh.
    w->Enter();
    EXPECT_EQ(w->lang, 2);
    EXPECT_EQ(w->FktSpchPtr, 1);
    EXPECT_TRUE(w->resetflag);
    EXPECT_EQ(px(41, 292), kRed);   // point 1: 0.5
    EXPECT_EQ(w->xReadout, "1     ");

    // From the cursor at column 100 of the overview: point 119.
    w->placeCursor(100);
    w->Enter();
    EXPECT_EQ(w->FktSpchPtr, 119);
}

TEST_F(Viewer, AResizeMovesTheZeroLinesAndKeepsTheChosenOne)
{
    start();
    openViewer();
    struct Case {
        int pictureHeight;
        int XAchse;           // before the resize
        std::array<int, 5> lines;
        int after;
    } cases[] = {
        {436, 322, {8, 100, 200, 300, 392}, 200},   // the middle line of a 645-pixel set
        {636, 200, {12, 150, 300, 450, 588}, 300},  // the middle of the previous picture
        {636, 12, {12, 150, 300, 450, 588}, 12},    // the top (12) stays the top
        {436, 588, {8, 100, 200, 300, 392}, 392},   // the bottom of the previous picture
        {536, 250, {10, 125, 250, 375, 490}, 250},  // on no line: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureHeight);
        v->axis.XAchse = c.XAchse;
        w->FormResize(c.pictureHeight, 600);
        EXPECT_EQ(v->XAchsenFeld, c.lines);
        EXPECT_EQ(v->zeroLinesBefore, c.lines);
        EXPECT_EQ(v->axis.XAchse, c.after);
        EXPECT_EQ(w->WorkSpaceHeight, c.pictureHeight - 36);
    }
    w->FormResize(636, 900);
    EXPECT_DOUBLE_EQ(w->fHeightFactor, 1.5);
    // A picture too small for five zero lines leaves them.
    w->FormResize(60, 600);
    EXPECT_EQ(v->XAchsenFeld, (std::array<int, 5>{12, 150, 300, 450, 588}));
}

TEST_F(Viewer, TheZoomRectangleMustBeDraggedFromTopLeftToBottomRight)
{
    start();
    F(3, 1) = 1500;
    F(600, 1) = 700;
    openViewer();
    w->startZoom();
    EXPECT_TRUE(w->zoom);
    EXPECT_EQ(g.xmin, 1);
    EXPECT_EQ(g.xmax, 1200);
    EXPECT_EQ(g.ymin, -880);    // (322 - 410) x 10
    EXPECT_EQ(g.ymax, 3120);

    ZoomRect r;
    w->zoomPress(200, 150);
    w->zoomMove(250, 180);
    EXPECT_EQ(w->zoomRect.endx, 250);
    // On the start's column: nothing, the selection goes on.
    EXPECT_EQ(w->zoomRelease(200, 190, &r), CourseViewer::ZoomRelease::Nothing);
    EXPECT_TRUE(w->zoom);
    // Right but above: the wrong way.
    EXPECT_EQ(w->zoomRelease(260, 140, &r), CourseViewer::ZoomRelease::WrongWay);
    EXPECT_FALSE(w->zoom);
    EXPECT_EQ(w->zoomRect.startx, -1);
    EXPECT_EQ(CourseViewer::wrongWayText(),
              "Das Zoomfenster mu\u00df von links oben nach recht unten\rgekennzeichnet werden. \r\rAlso nochmal...");

    w->startZoom();
    w->zoomPress(200, 150);
    ASSERT_EQ(w->zoomRelease(300, 190, &r), CourseViewer::ZoomRelease::Zoom);
    EXPECT_EQ(r.startx, 200);
    EXPECT_EQ(r.endy, 190);
    EXPECT_FALSE(w->zoom);
    // The viewer draws 20 rows lower than the zoom counts.
    const ZoomRect z = CourseViewer::toZoomRows(r);
    EXPECT_EQ(z.starty, 130);
    EXPECT_EQ(z.endy, 170);
    // The copy for the zoom is the picture's, its range the whole course.
    const std::vector<CoursePoint> copy = w->zoomCopy();
    EXPECT_EQ(copy[2][0], 1500);
    const ZoomRange start = w->zoomStartRange();
    EXPECT_EQ(start.xmin, 1);
    EXPECT_EQ(start.xmax, 1200);
    EXPECT_EQ(start.ymin, -880);
    // A rectangle dragged around a value zooms to it: 1.5 lies at row 322 - 150 + 20 = 192 of the
    // viewer, 10 rows above the rectangle's bottom (row 202, the value 1.4); the zoom stops at one
    // thousandth a pixel, so 1.5 comes 100 rows above the zoom's bottom row 410.
    CourseZoom zoom(copy, start);
    ASSERT_TRUE(zoom.zoomausfuehren(CourseViewer::toZoomRows({41, 182, 141, 202}), w->zoomScale()));
    EXPECT_EQ(zoom.range.ymin, 1400);
    EXPECT_EQ(zoom.rowOf(1500, w->zoomScale()), 310);

    // From the detail view: the 600 points shown, each twice, and their point numbers.
    w->placeCursor(340);
    w->Enter();   // from point 599
    ASSERT_EQ(w->FktSpchPtr, 599);
    const std::vector<CoursePoint> detail = w->zoomCopy();
    EXPECT_EQ(detail[2][0], 700);
    EXPECT_EQ(detail[3][0], 700);
    EXPECT_EQ(w->zoomStartRange().xmin, 599);
    EXPECT_EQ(w->zoomStartRange().xmax, 1198);
}

TEST_F(Viewer, AControllerCourseZoomsInThousandthsWithoutARangeError)
{
    start(MS);
    // Jumps of 66 units between neighbouring points: beyond 32 bits with 26 fractional bits.
    for (int j = 1; j <= kCoursePoints; ++j)
        F(j, 1) = (j % 2 ? 33 : -33) * kFix26;
    F(2, 2) = kFix26 * 3 / 2;
    openViewer();
    const std::vector<CoursePoint> copy = w->zoomCopy();
    EXPECT_EQ(copy[0][0], 33000);
    EXPECT_EQ(copy[1][0], -33000);
    EXPECT_EQ(copy[1][1], 1500);
    CourseZoom zoom(copy, w->zoomStartRange());
    ASSERT_TRUE(zoom.zoomausfuehren({41, 110, 141, 150}, w->zoomScale()));
    // Points 2..201 over 6 points each: -33000 toward 33000 in steps of 11000.
    EXPECT_EQ(zoom.zoomSpch[0][0], -33000);
    EXPECT_EQ(zoom.zoomSpch[1][0], -22000);
    EXPECT_EQ(zoom.zoomSpch[6][0], 33000);
}

TEST_F(Viewer, ThePictureFileHasTheNamesAndSixteenValuesAPointInBothModes)
{
    struct Case {
        AktAusg_type mode;
        std::int64_t scale;   // what the course holds per value unit
    } cases[] = {{SIM, 1000}, {MS, kFix26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        start(c.mode);
        // Point 1: 1.5, -2.5, 0; point 2: 2000000.125, -0.25, 0.0078125.
        F(1, 1) = 3 * c.scale / 2;
        F(1, 2) = -5 * c.scale / 2;
        F(2, 1) = 16000001 * c.scale / 8;
        F(2, 2) = -c.scale / 4;
        F(2, 3) = c.mode == MS ? kFix26 / 128 : 0;
        openViewer();
        const QByteArray zero = " 0.00000000000000E+0000 ";
        const QByteArray head =
            "A B C ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- \r\n"
            " 1.50000000000000E+0000 -2.50000000000000E+0000 " + zero.repeated(14) + "\r\n"
            " 2.00000012500000E+0006 -2.50000000000000E-0001 " +
            (c.mode == MS ? QByteArray(" 7.81250000000000E-0003 ") : zero) + zero.repeated(13) + "\r\n"
            " 0.00000000000000E+0000 ";
        const QByteArray text = w->pictureText();
        EXPECT_EQ(text.left(head.size()), head);
        EXPECT_EQ(text.count("\r\n"), 1201);
        EXPECT_EQ(text.size(), 73 + 1200 * (16 * 24 + 2));

        const QString path = dir.file("KURVE.B1");
        ASSERT_TRUE(w->SaveGraph(path));
        const QByteArray file = ddc::test::readAll(path);
        EXPECT_EQ(file, text);
        const ddc::PictureNames names = ddc::parsePictureNames(file);
        ASSERT_EQ(names.status, ddc::PictureNamesStatus::Ok);
        EXPECT_EQ(names.columnCount, 16);
        EXPECT_EQ(names.names[0], "A");
        EXPECT_EQ(names.names[3], "");
        ddc::PictureBlockRequest r;
        r.columnCount = 16;
        for (int i = 0; i < 3; ++i)
            r.target[static_cast<std::size_t>(i)] = i;
        std::vector<std::int32_t> out(1200 * 16);
        const ddc::PictureBlock b = ddc::readPictureBlock(file, r, out.data());
        EXPECT_EQ(b.sampleCount, 1200);
        EXPECT_EQ(out[0], 1500);
        EXPECT_EQ(out[1], -2500);
        EXPECT_EQ(out[16], 2000000125);
        EXPECT_EQ(out[17], -250);
        EXPECT_EQ(out[18], c.mode == MS ? 8 : 0);   // 7.8125 rounded
    }
}

TEST_F(Viewer, AFailedSaveKeepsTheOldPictureAndSaysWhy)
{
    start();
    openViewer();
    const QString path = dir.file("KURVE.B1");
    ddc::test::writeAll(path, "old picture");
    // A full disk: no file may grow beyond 4000 bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool saved = w->SaveGraph(path, &why);
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(why.startsWith("Die Datei \"" + path + "\" kann nicht geschrieben werden:\r")) << why.toStdString();
    EXPECT_EQ(ddc::test::readAll(path), "old picture");
    // A directory that does not exist.
    EXPECT_FALSE(w->SaveGraph(dir.file("fehlt/KURVE.B1"), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(Viewer, TheSaveProposesTheFirstFreePictureNumber)
{
    start();
    openViewer();
    EXPECT_EQ(w->proposedPictureName(), dir.file("ANLAGE.B1"));
    ddc::test::writeAll(dir.file("ANLAGE.B1"), "1");
    ddc::test::writeAll(dir.file("anlage.b2"), "2");   // found without regard to case
    EXPECT_EQ(w->proposedPictureName(), dir.file("ANLAGE.B3"));
    for (int n = 3; n <= 99; ++n)
        ddc::test::writeAll(dir.file("ANLAGE.B" + QString::number(n)), "n");
    EXPECT_EQ(w->proposedPictureName(), dir.file("ANLAGE.B99"));
    EXPECT_EQ(w->proposedBitmapName(), dir.file("ANLAGE.bmp"));
    EXPECT_EQ(w->caption(), "Werte  auslesen " + ddc::shortenPath(dir.path(), 25) + "ANLAGE.DDT");
    EXPECT_EQ(w->savedCaption(), "Zeitverlauf " + ddc::shortenPath(dir.path(), 12) + "ANLAGE.DDT");
    w->placeCursor(45);
    EXPECT_EQ(w->headerLine(25), "X-Wert: 9         Zeptor     " + ddc::shortenPath(dir.path(), 25) + "ANLAGE.DDT");
}

TEST_F(Viewer, ClosingInSimulationGoesOnWithTheRunItInterrupted)
{
    start();
    v->haltEnabled = true;   // a run goes
    openViewer();
    EXPECT_TRUE(w->SimuLief);
    F(1, 1) = 1000;
    EXPECT_TRUE(w->closeHandOver());
    EXPECT_EQ(F(1, 1), 1000);    // the course stays
    v->haltEnabled = false;
    openViewer();
    EXPECT_FALSE(w->closeHandOver());
}

TEST_F(Viewer, InMasterSlaveTheLinkOpensTheViewerAndItsCloseResumesPolling)
{
    struct Case {
        std::uint8_t proz;
        const char* command;
    } cases[] = {{0, "GetCommand32"}, {1, "cmdGetVisu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        g.Proz_Typ = c.proz;
        start(MS);
        FakeLink link(*v);
        link.variables[0x100] = static_cast<std::int32_t>(2 * kFix26);
        // Point p: p + 261 / 1024 units.
        link.course = [](int point, int channel) { return channel == 1 ? point * 1024 + 261 : 0; };
        link.openCourseViewer = [&](int lang) {
            openViewer();
            w->lang = lang;
            w->ChangeScreen(1, kCoursePoints);
            w->WertAuslesen();
        };
        link.running = true;
        link.reply();
        EXPECT_FALSE(w);
        // "&Get" in master-slave: a request; the link reads the course and opens the viewer.
        main.VisuZuStand = vzGetWert;
        link.reply();
        ASSERT_TRUE(w);
        EXPECT_EQ(link.served.last(), "GetWert");
        EXPECT_EQ(w->lang, 1);
        EXPECT_EQ(F(512, 1), (512 * 1024 + 261) * 65536LL);
        EXPECT_EQ(F(513, 1), 0);
        // The detail view of the controller's course: point p in column p + 1, 100 (p + 0.2549)
        // pixels (truncated) above the zero line at 10 thousandths a pixel.
        EXPECT_EQ(w->xReadout, "1     ");
        EXPECT_EQ(w->lblsWerte[0], "1.255");
        EXPECT_EQ(px(42, 322 - 125 + 20), kRed);
        EXPECT_EQ(px(43, 322 - 225 + 20), kRed);
        // Polling pauses while the viewer is open.
        const int ring = g.MSring;
        link.reply();
        EXPECT_EQ(g.MSring, ring);
        EXPECT_TRUE(link.commands.isEmpty());

        // Closing: the course cleared, position 0, the course state, one value request.
        link.GrafTeil = 5;
        EXPECT_FALSE(w->closeHandOver());
        for (int j : {1, 512, 1200})
            EXPECT_EQ(F(j, 1), 0) << j;
        EXPECT_EQ(g.MSring, 0);
        EXPECT_EQ(link.GrafTeil, 0);
        EXPECT_EQ(main.Komuzustand, kzVisuGet);
        EXPECT_EQ(link.commands, QStringList{c.command});
        EXPECT_TRUE(link.polling);
        w.reset();
        v->link = nullptr;
    }
}

} // namespace
} // namespace zeptor::test
