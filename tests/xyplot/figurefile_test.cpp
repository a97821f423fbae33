/*
 * Checks the figure format and the plotter's saving and loading of it: a header of 11 doubles (88
 * bytes), then records of 16 bytes holding x and y. The FigureFile tests save or build a figure,
 * then compare raw bytes, read it with parseFigure or FigureReader, or load it into another
 * plotter and read the line steps waiting on its canvas. The FigureCommands tests go through the
 * button handlers. There a path put in dlg.files answers the next file request, an empty list acts
 * as a cancelled dialog, and the messages shown collect in dlg.messages.
 */
#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/xyplotter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "tests/xyplot/plotfixture.h"

#include <QBuffer>
#include <QPoint>

#include <gtest/gtest.h>

using namespace xyplot;
using namespace xyplot::test;
using ddc::test::hex;
using ddc::test::unhex;

namespace {

// Header of a plotter scaled -170..170 and -120.5..120.5 on the default image: one pixel per unit.
const char* const kHeaderHex =
    "00 00 00 00 00 40 65 c0  00 00 00 00 00 40 65 40  00 00 00 00 00 20 5e c0  00 00 00 00 00 20 5e 40 "
    "00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 f0 3f  00 00 00 00 00 40 65 40  00 00 00 00 00 20 5e 40 "
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";

TEST(FigureFile, BytesAreTheHeaderThenTheWholeStoreAsXYPairsOfLittleEndianDoubles)
{
    // A store of 4 with two points fed leaves two zero records, so the file length depends on the
    // store depth and not on the number of points. The (0, 0) point with which the fixture takes
    // the scale gets no record of its own: the first record is (1.5, -2).
    ScaledPlotter sp(-170, 170, -120.5, 120.5, true, true, 4);
    feed(sp.p, 1.5, -2);
    feed(sp.p, -100, 100);
    const QString file = sp.dir.file(QStringLiteral("fig.str"));
    ASSERT_TRUE(sp.p.saveFigure(file));
    const QByteArray bytes = ddc::test::readAll(file);
    const QByteArray expected = unhex(kHeaderHex) +
                                unhex("00 00 00 00 00 00 f8 3f  00 00 00 00 00 00 00 c0 "
                                      "00 00 00 00 00 00 59 c0  00 00 00 00 00 00 59 40") +
                                QByteArray(2 * 16, '\0');  // two records never plotted
    EXPECT_EQ(bytes.size(), 88 + 4 * 16);
    // Comparing as hex text makes a failure show which bytes differ, which raw binary arrays would
    // not do readably.
    EXPECT_EQ(hex(bytes), hex(expected));
}

TEST(FigureFile, RoundTripDrawsTheSavedPointsWithTheSavedScaling)
{
    // The source keeps the fixture's default depth of 300, so the file carries 298 zero records
    // after the two points. On this scale (0, 0) is the middle of the image, not its edge, so the
    // single line expected further down shows that the loader leaves out records never plotted.
    ScaledPlotter src(-170, 170, -120.5, 120.5);
    feed(src.p, 1.5, -2);
    feed(src.p, -100, 100);
    const QString file = src.dir.file(QStringLiteral("fig.str"));
    ASSERT_TRUE(src.p.saveFigure(file));

    // Another plotter, scaled otherwise, with a store of its own.
    ScaledPlotter dst(0, 1, 0, 1, true, true, 5);
    // Writes straight into the store of the loading plotter. The value is a sentinel: if loading
    // copied records into the store, it would be overwritten.
    dst.p.Speicherdaten()[3] = {7, 8};
    const std::int16_t j = dst.p.state().j;
    EXPECT_EQ(dst.p.loadFigure(file), XYPlotter::LoadResult::Loaded);
    EXPECT_EQ(dst.p.state().SpeicherdatenKopf, src.p.state().SpeicherdatenKopf);
    EXPECT_EQ(dst.p.state().xMin, -170);
    EXPECT_EQ(dst.p.state().yMax, 120.5);
    EXPECT_EQ(dst.p.labelText(1), QStringLiteral("-170.0"));
    const auto l = lines(dst.p);
    ASSERT_EQ(l.size(), 1u);
    // One unit is one pixel here. Columns are x + 170, so 1.5 gives 171.5, drawn at 172, and -100
    // gives 70. Rows count from the top as 241 - (y + 120.5), so -2 gives 122.5, drawn at 123, and
    // 100 gives 20.5, drawn at 21.
    EXPECT_EQ(std::make_tuple(l[0].x1, l[0].y1, l[0].x2, l[0].y2), std::make_tuple(172, 123, 70, 21));
    // Label 2 shows the x of the last record drawn, as it would after plotting that point live.
    EXPECT_EQ(dst.p.labelText(2), QStringLiteral("-100.0"));
    // Loading leaves the store and its position alone and starts afresh.
    EXPECT_EQ(dst.p.Speicherdaten()[3], (TSpeicherdaten{7, 8}));
    EXPECT_EQ(dst.p.state().j, j);
    // With the phase back at 0, the next live point begins a new start-up instead of joining on to
    // the loaded curve.
    EXPECT_EQ(dst.p.state().Skal_Start, 0);
    EXPECT_EQ(dst.p.Pfad(), src.dir.path());
}

TEST(FigureFile, TheWholeHeaderReservedBytesIncludedComesFromTheFile)
{
    ddc::test::TempDir dir;
    SpeicherKopf k = kopfFor(-170, 170, -120.5, 120.5);
    // The last three header doubles are not used by kopfFor, which leaves them 0. Distinct values
    // show that they are carried along unchanged, and 1e300 would not survive a narrower number
    // type on the way.
    k[8] = 1.25;
    k[9] = -2.5;
    k[10] = 1e300;
    const QString in = dir.write(QStringLiteral("in.str"), toQByteArray(figureBytes(k, {})));
    XYPlotter p;
    // The depth differs from the record count of the file (none), so the 160 zero bytes expected
    // after the header in the second file can only come from this plotter's own store.
    p.SetSpeichertiefe(10);
    ASSERT_EQ(p.loadFigure(in), XYPlotter::LoadResult::Loaded);
    EXPECT_EQ(p.state().SpeicherdatenKopf, k);
    // A figure of exactly 88 bytes sets the scale and labels and draws nothing.
    EXPECT_TRUE(lines(p).empty());
    EXPECT_TRUE(p.labelsVisible());
    EXPECT_EQ(p.labelText(6), QStringLiteral("120.5"));
    const QString out = dir.file(QStringLiteral("out.str"));
    ASSERT_TRUE(p.saveFigure(out));
    // The header as read, then the plotter's own store of 10 records, untouched by the load.
    EXPECT_EQ(ddc::test::readAll(out), ddc::test::readAll(in) + QByteArray(10 * 16, '\0'));
}

TEST(FigureFile, RecordsAtColumnZeroOrRowZeroAreNotDrawn)
{
    ddc::test::TempDir dir;
    // On this scale the column is x + 170 and the row is 241 - (y + 120.5). So (-170, 50) falls on
    // column 0 and (20, 120.5) on row 0, while the first and last records lie well inside the
    // image.
    const std::vector<TSpeicherdaten> recs = {{10, 10}, {-170, 50}, {20, 120.5}, {30, 30}};
    const QString file = dir.write(QStringLiteral("f.str"), toQByteArray(figureBytes(kopfFor(-170, 170, -120.5, 120.5), recs)));
    XYPlotter p;
    p.setAutoSkalierungX(true);
    ASSERT_EQ(p.loadFigure(file), XYPlotter::LoadResult::Loaded);
    const auto l = lines(p);
    // Four records would give three lines. The two on the edge neither end a line nor start one,
    // so a single line bridges them.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].x1, 180);  // from (10, 10) straight to (30, 30)
    EXPECT_EQ(l[0].x2, 200);
    // ImgSpeicher is indexed by image column and holds the y value, not the row: record (30, 30)
    // lies in column 30 + 170 = 200.
    EXPECT_EQ(p.state().ImgSpeicher[200], 30);
}

TEST(FigureFile, AFigureOfA2000DeepStoreHoldsAllOfItWithTheMarksInPlace)
{
    // The depth of 2000 leaves room for records 101 and 102, where the plotter keeps its two
    // marks. The point marker is chosen so that there is something to mark with.
    ScaledPlotter sp(0, 340, 0, 241, true, true, 2000, TMarkierung::mrPunkt);
    XYPlotter& p = sp.p;
    // 120 points run past record 102, so the marks have to replace plotted points rather than fill
    // empty records.
    for (int i = 0; i < 120; ++i)
        feed(p, 10 + 2 * i, 100 + (i % 7));
    p.sbnStopClick();
    // The order matters: the press on the image moves the marker, and the release of the right
    // button on the marker then stores its position. The first mark goes to record 101, the second
    // to 102.
    for (const QPoint at : {QPoint(300, 200), QPoint(40, 30)}) {
        p.ImgMouseDown(at.x(), at.y());
        p.CursorMouseUp(MouseButton::Right, 0, 0);
    }
    const TSpeicherdaten mark1 = p.Speicherdaten()[101];
    const TSpeicherdaten mark2 = p.Speicherdaten()[102];
    ASSERT_EQ(p.AnzMarkierung(), 2);
    // Guards the comparisons that follow. Without the mark, record 101 would still be the plotted
    // point (212, 103), since 10 + 202 = 212 and 101 % 7 = 3, and the test would prove nothing
    // about marks.
    ASSERT_NE(mark1, (TSpeicherdaten{10 + 2 * 101, 100 + 101 % 7}));
    ASSERT_NE(mark2, (TSpeicherdaten{10 + 2 * 102, 100 + 102 % 7}));

    const QString file = sp.dir.file(QStringLiteral("fig.str"));
    ASSERT_TRUE(p.saveFigure(file));
    const QByteArray bytes = ddc::test::readAll(file);
    ASSERT_EQ(bytes.size(), 32088);  // 88 + 2000 * 16
    auto f = parseFigure(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->records.size(), 2000u);
    EXPECT_EQ(f->kopf, p.state().SpeicherdatenKopf);
    // Samples both ends and the records directly beside the marks, 100 and 103, to show that
    // marking changes nothing but its own two records.
    for (int i : {0, 5, 100, 103, 119})
        EXPECT_EQ(f->records[static_cast<std::size_t>(i)], (TSpeicherdaten{10.0 + 2 * i, 100.0 + i % 7})) << i;
    EXPECT_EQ(f->records[101], mark1);
    EXPECT_EQ(f->records[102], mark2);
    // Record 120 is the first one not plotted and 1999 the last of the store.
    for (int i : {120, 500, 1999})
        EXPECT_EQ(f->records[static_cast<std::size_t>(i)], (TSpeicherdaten{0, 0})) << i;

    // It loads back with its scaling; the records never plotted draw nothing.
    XYPlotter q;
    // A loading store of 10 does not limit what is drawn: the 2000 records are taken from the
    // file, not by way of the store.
    q.SetSpeichertiefe(10);
    ASSERT_EQ(q.loadFigure(file), XYPlotter::LoadResult::Loaded);
    EXPECT_EQ(q.state().SpeicherdatenKopf, p.state().SpeicherdatenKopf);
    EXPECT_FALSE(lines(q).empty());
    // Drawing the 1880 empty records would add lines running to the pixel of (0, 0), so no line
    // may end there.
    for (const DrawOp& l : lines(q))
        EXPECT_FALSE(l.x2 == q.pixelX(0) && l.y2 == q.pixelY(0)) << "a line to the origin";
}

TEST(FigureFile, AFullStoreIsWrittenInStoreOrder)
{
    // A depth of 10 with 13 points makes the store wrap. Point number n goes to record n % 10, so
    // the eleventh point, x = 20, replaces the first.
    ScaledPlotter sp(0, 340, 0, 241, true, true, 10);
    for (int i = 0; i < 13; ++i)
        feed(sp.p, 10 + i, 100);
    const QString file = sp.dir.file(QStringLiteral("fig.str"));
    ASSERT_TRUE(sp.p.saveFigure(file));
    const QByteArray bytes = ddc::test::readAll(file);
    auto f = parseFigure(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->records.size(), 10u);
    // Points 10..19 filled the store, 20..22 went to its start again.
    const double x[] = {20, 21, 22, 13, 14, 15, 16, 17, 18, 19};
    // The file keeps this order and does not sort by age: x drops from 22 to 13 between records 2
    // and 3, where the newest point meets the oldest one left.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(f->records[i].x, x[i]) << i;
}

TEST(FigureFile, TheShortFiguresWrittenBeforeStillLoad)
{
    // Earlier saves wrote the plotted points alone, oldest first: any number of records.
    ddc::test::TempDir dir;
    // Three records against the 300 or 2000 of a whole store: the loader takes the count from the
    // file length and needs no match with any depth.
    const std::vector<TSpeicherdaten> recs = {{10, 10}, {20, 20}, {30, 15}};
    const QString file = dir.write(QStringLiteral("alt.str"), toQByteArray(figureBytes(kopfFor(0, 340, 0, 241), recs)));
    XYPlotter p;
    ASSERT_EQ(p.loadFigure(file), XYPlotter::LoadResult::Loaded);
    const auto l = lines(p);
    ASSERT_EQ(l.size(), 2u);
    // With limits starting at 0 the column equals x and the row is 241 - y, so (10, 10) becomes
    // (10, 231) and (20, 20) becomes (20, 221).
    EXPECT_EQ(std::make_tuple(l[0].x1, l[0].y1, l[0].x2, l[0].y2), std::make_tuple(10, 231, 20, 221));
    EXPECT_EQ(std::make_tuple(l[1].x2, l[1].y2), std::make_tuple(30, 226));
}

TEST(FigureFile, ReaderTakesWholeRecordsAndReportsATrailingRemainder)
{
    // 88 header bytes, one whole record of 16 and 3 bytes that cannot form another. Both ways of
    // reading must return the one record and count the rest.
    const QByteArray bytes = unhex(kHeaderHex) + unhex("00 00 00 00 00 00 f8 3f  00 00 00 00 00 00 00 c0  01 02 03");
    {
        auto f = parseFigure(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        ASSERT_TRUE(f);
        ASSERT_EQ(f->records.size(), 1u);
        EXPECT_EQ(f->records[0], (TSpeicherdaten{1.5, -2}));
        EXPECT_EQ(f->trailingBytes, 3u);
        EXPECT_EQ(f->kopf[0], -170);
    }
    {
        // QBuffer takes a pointer to an array it may write to, so the const bytes are copied. The
        // copy must outlive the buffer and the reader working on it.
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        FigureReader rd(&buf);
        SpeicherKopf k{};
        // The header has to be read before the first call of next, because the records follow it
        // in the stream.
        ASSERT_TRUE(rd.readKopf(k));
        TSpeicherdaten r;
        ASSERT_TRUE(rd.next(r));
        EXPECT_EQ(r, (TSpeicherdaten{1.5, -2}));
        // The incomplete record ends the loop like a normal end of file. Only trailingBytes tells
        // the two apart: 3 here, 0 for a file that ends on a record.
        EXPECT_FALSE(rd.next(r));
        EXPECT_EQ(rd.trailingBytes(), 3u);
    }
    // 87 bytes are one short of the header, so there is no figure at all, not one with an empty
    // record list.
    EXPECT_FALSE(parseFigure(reinterpret_cast<const std::uint8_t*>(bytes.constData()), 87));
}

TEST(FigureFile, ReaderStreamsLongFiles)
{
    std::vector<TSpeicherdaten> recs;
    // 20000 records make a file of 320088 bytes. The values differ from record to record, so one
    // that was lost, repeated or shifted shows up at once.
    for (int i = 0; i < 20000; ++i)
        recs.push_back({double(i), -double(i)});
    ddc::Bytes b = figureBytes(kopfFor(0, 1, 0, 1), recs);
    QByteArray data = toQByteArray(b);
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    FigureReader rd(&buf);
    SpeicherKopf k{};
    ASSERT_TRUE(rd.readKopf(k));
    TSpeicherdaten r;
    std::size_t n = 0;
    while (rd.next(r)) {
        // An assertion that stops the test, as going on after the first mismatch would report
        // thousands more.
        ASSERT_EQ(r, recs[n]);
        ++n;
    }
    EXPECT_EQ(n, recs.size());
    EXPECT_EQ(rd.trailingBytes(), 0u);
}

// --- The title-bar commands ---------------------------------------------------------------------

TEST(FigureCommands, SaveAsksForAFileWritesItAndPauses)
{
    ddc::test::ScriptedDialogs dlg;
    ScaledPlotter sp(-170, 170, -120.5, 120.5);
    sp.p.SetTitelText(QStringLiteral("Kraft"));
    sp.p.setPfad(sp.dir.path());
    feed(sp.p, 1.5, -2);
    const QString file = sp.dir.file(QStringLiteral("fig.str"));
    // The answer has to be queued before the click, since the handler asks for the file while it
    // runs.
    dlg.files.push_back(file);
    sp.p.sbnSpeichernClick();
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    // The title text names the file type in the filter, and the folder set as Pfad is where the
    // dialog opens.
    EXPECT_EQ(dlg.fileRequests[0].filter, QStringLiteral("Kraft (*.str)|*.str|"));
    EXPECT_EQ(dlg.fileRequests[0].dir, sp.dir.path());
    EXPECT_EQ(dlg.fileRequests[0].defaultExt, QStringLiteral("str"));
    EXPECT_FALSE(dlg.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(dlg.messages.empty());
    // One point was fed, yet the whole store of 300 records is written: 88 + 4800 = 4888 bytes.
    EXPECT_EQ(ddc::test::readAll(sp.dir.file(QStringLiteral("fig.str"))).size(), 88 + 300 * 16);
    EXPECT_FALSE(sp.p.running());
    EXPECT_TRUE(sp.p.buttonEnabled(Button::Weiter));
}

TEST(FigureCommands, CancelledDialogsOnlyPause)
{
    ddc::test::ScriptedDialogs dlg;
    ScaledPlotter sp(-170, 170, -120.5, 120.5);
    // No file is queued, so the request comes back without a name. The plotter pauses all the
    // same, because pausing does not depend on the answer.
    sp.p.sbnSpeichernClick();
    EXPECT_FALSE(sp.p.running());
    // Lets the plotter run again first, otherwise the pause left by the save would hide whether
    // the load pauses by itself.
    sp.p.sbnWeiterClick();
    sp.p.sbnLadenClick();
    EXPECT_FALSE(sp.p.running());
    // A load that goes through sets this phase to 0. The value the fixture's first point left must
    // still be there after a cancelled one.
    EXPECT_EQ(sp.p.state().Skal_Start, 102) << "a cancelled load changes nothing else";
    EXPECT_TRUE(dlg.messages.empty());
}

TEST(FigureCommands, SaveFailureIsReported)
{
    ddc::test::ScriptedDialogs dlg;
    ScaledPlotter sp(-170, 170, -120.5, 120.5);
    // The folders in this path do not exist, so the file cannot be created and the save fails
    // after the dialog has been answered.
    dlg.files.push_back(sp.dir.file(QStringLiteral("no/such/dir/fig.str")));
    sp.p.sbnSpeichernClick();
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith(QStringLiteral("Die Figur kann nicht in "))) << dlg.messages[0].text.toStdString();
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
}

TEST(FigureCommands, LoadDrawsAndPauses)
{
    ddc::test::ScriptedDialogs dlg;
    ddc::test::TempDir dir;
    // Two records give exactly one line, which is enough to show that the figure chosen in the
    // dialog reached the canvas.
    const QString file = dir.write(QStringLiteral("a.str"),
                                   toQByteArray(figureBytes(kopfFor(-170, 170, -120.5, 120.5), std::vector<TSpeicherdaten>{{1, 1}, {2, 2}})));
    XYPlotter p;
    dlg.files.push_back(file);
    p.sbnLadenClick();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(lines(p).size(), 1u);
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.Pfad(), dir.path());
    EXPECT_EQ(p.state().Skal_Start, 0) << "Weiter starts a new start-up";
}

TEST(FigureCommands, DamagedFilesAreReported)
{
    ddc::test::TempDir dir;
    const QByteArray head = unhex(kHeaderHex);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loaded;  // the whole records are drawn and the plotter pauses
        const char* textPart;
    };
    // The cases cover the three ways a load can complain: 50 bytes where the header needs 88, a
    // file that is not there, and 25 bytes after the header, which are one record of 16 and 9
    // bytes of the next.
    const Case cases[] = {
        {"short", head.left(50), false, "kürzer als ihr Kopf"},
        {"missing", QByteArray(), false, "kann nicht geöffnet werden"},
        {"cut record", head + unhex("00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 40 00"), true,
         "endet mitten in einem Punkt"},
    };
    for (const Case& c : cases) {
        ddc::test::ScriptedDialogs dlg;
        const QString file = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".str"));
        // Empty bytes stand for a missing file: nothing is written, so the path in the dialog
        // leads nowhere.
        if (!c.bytes.isEmpty())
            ddc::test::writeAll(file, c.bytes);
        XYPlotter p;
        dlg.files.push_back(file);
        p.sbnLadenClick();
        ASSERT_EQ(dlg.messages.size(), 1u) << c.name;
        EXPECT_TRUE(dlg.messages[0].text.contains(QString::fromUtf8(c.textPart))) << c.name << ": " << dlg.messages[0].text.toStdString();
        EXPECT_TRUE(dlg.messages[0].text.contains(file)) << c.name;
        // A file that cannot be used leaves the plotter running. A cut one is still drawn and
        // pauses it, in addition to the message.
        EXPECT_EQ(p.running(), !c.loaded) << c.name;
        EXPECT_EQ(p.state().Skal_Start, 0) << c.name;
        if (c.loaded) {
            // The x of the one whole record, (1, 1), has arrived as the current point in spite of
            // the incomplete record behind it.
            EXPECT_EQ(p.state().xk[1], 1.0) << c.name;
        }
    }
}

} // namespace
