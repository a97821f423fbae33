// "Streukurve lesen" on the offscreen platform: an archive made with the real archiver, the
// extraction, the scatter-curve window driven by its buttons, and the picture saved as a bitmap.
#include "common/archiver.h"
#include "common/fileio.h"
#include "common/help.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/protocols/scatterarchive.h"
#include "qvxview/protocols/ui/tfrmstreukurve.h"

#include "tests/protocols/modalrunner.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace qvxview;
using namespace qvxview::ui;
using ddc::test::ScriptedDialogs;
using qvxview::test::Runner;
using ddc::test::TempDir;

namespace {

// Members are destroyed in reverse order, so the main form goes before the scripted dialogs and
// the two temporary directories. The constructor builds only the files; the main form waits for
// start(), so HelpContext can open the scatter window without one.
struct ScatterGui : ::testing::Test {
    TempDir prog;
    TempDir proj;
    ScriptedDialogs dlg;
    std::unique_ptr<TMainForm> main;
    ScatterWindows* windows = nullptr;
    QString archive;

    // The archive path must be set before makeArchive(), which packs to that path.
    ScatterGui()
    {
        prog.write("ZEPTOR.INI", "[Simulator]\r\nSimfile=" + proj.file("MAIN.DDT").toUtf8() + "\r\n[QVXVIEW]\r\nSprache=deutsch\r\n");
        archive = proj.file("T12.C1");
        makeArchive();
    }

    // Axis 1 holds 12 curves (record r: a sine of height r), 50 cycles from 5.1.; the other axes
    // are empty. Blocks 8 and 7 carry axis 1's file; the archive holds them alone.
    void makeArchive()
    {
        QByteArray joined(262144, '\0');
        auto put = [&joined](int record, int word, int v) {
            // Axis 1's file begins at byte 320 of the joined image, in records of 112 words of two
            // bytes. Word 0 of record 12 is at 320 + 2 x 1344 = 3008. All values set here lie in
            // block 8, but the file's 37602 bytes run to 37921, past 32768, and so into block 7.
            const int at = 320 + 2 * (112 * record + word);
            // Low byte first; the masks keep the two's complement of negative values: -5000 is
            // stored as 0x78, 0xEC.
            joined[at] = static_cast<char>(v & 0xFF);
            joined[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        for (int r = 1; r <= 12; ++r)
            for (int s = 0; s < 50; ++s) {
                // At s = 0 the sine is 0, so the 64 keeps word 7 of each record from being zero.
                // The curve count ends at the first record with a zero there, here record 13,
                // which gives 12.
                put(r, 7 + 2 * s, static_cast<int>(1024 * (r + 1) * std::sin(s / 8.0)) + 64);
                put(r, 8 + 2 * s, 1024 * s / 5 - 5000);
            }
        // Word 1 is the high half of the counter and word 0 the low half: (3 x 65536 + 8192) /
        // 4096 = 50 cycles.
        put(12, 0, 0x2000);
        put(12, 1, 3);
        put(1, 3, 5120);
        // Only the first 32768 bytes of a block count, so none of the 0xEE filler may reach the
        // scatter files. The other block has just the required length and a lower-case name.
        const QString b8 = proj.write("T12.I8", joined.left(32768) + QByteArray(98304, '\xee'));
        const QString b7 = proj.write("t12.i7", joined.mid(32768, 32768));
        ddc::ArchiverRunner runner;
        std::optional<ddc::ArchiverResult> r;
        EXPECT_TRUE(runner.start(ddc::archiverAddArgs(archive, {b8, b7}), [&](const ddc::ArchiverResult& x) { r = x; }));
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
        // EXPECT carries on after a timeout, so r is tested before it is dereferenced.
        EXPECT_TRUE(r && r->ok());
        // With the blocks gone from the project directory, the extraction has to get them out of
        // the archive.
        QFile::remove(b8);
        QFile::remove(b7);
    }

    void start()
    {
        main = std::make_unique<TMainForm>();
        windows = installScatterWindows(*main);
        main->FormCreate(prog.path(), {});
        main->show();
        QCoreApplication::processEvents();
    }

    // A failed ASSERT leaves only this helper; the calling test goes on.
    static void click(TfrmStreukurve& w, const QString& name)
    {
        auto* b = qobject_cast<QAbstractButton*>(w.component(name));
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace

TEST_F(ScatterGui, StreukurveLesenShowsTheCurvesOfAnAxis)
{
    start();
    main->store().CurrentSlot = 3;
    main->store().OpenWindowCount = 2;
    main->store().slot(1).FileName = "/kurven/BILD.B1";
    bool shown = false;
    // The extraction reports from the event loop, so this callback runs while spin() below waits.
    // It has to be in place before the menu handler starts.
    Runner r([&](QDialog& d) {
        shown = true;
        d.show();
        QCoreApplication::processEvents();
        auto& w = static_cast<TfrmStreukurve&>(d);
        EXPECT_EQ(w.windowTitle(), "Kraft über Weg Auswertung");
        EXPECT_EQ(w.size(), QSize(950, 629));
        // Nothing drawn and no curve buttons before an axis is chosen.
        EXPECT_FALSE(w.component("Panel1")->isVisible());
        EXPECT_FALSE(w.XYPlotter1()->plot().buttonEnabled(xyplot::Button::Reset));
        click(w, "BitBtn1");
        EXPECT_EQ(qobject_cast<QPushButton*>(w.component("BitBtn1"))->text(), "  Achse 1");
        EXPECT_EQ(w.XYPlotter1()->TitelText(), "Auswertung Achse 1");
        EXPECT_EQ(w.view().CurveCount, 12);
        EXPECT_EQ(w.view().CycleCount, 50);
        EXPECT_TRUE(w.component("Panel1")->isVisible());
        EXPECT_TRUE(w.component("Edit2")->isVisible());
        EXPECT_EQ(w.view().statusText("sind alle Kurven."),
                  "1. Zyklus vom 5.1. grün , letzter rot.  Es sind 50 Zyklen gelaufen und 12 Kurven gespeichert.  Abgebildet sind alle Kurven.");
        // "Darstellen" with the fields as typed.
        auto* first = qobject_cast<QLineEdit*>(w.component("Edit1"));
        first->setText("4");
        click(w, "BitBtn11");
        EXPECT_EQ(w.view().RangeFirst, 4);
        // Edit2 was not touched, so 10 is the upper end the window starts with.
        EXPECT_EQ(w.view().RangeLast, 10);
        // An axis without curves.
        click(w, "BitBtn3");
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();  // the empty axes' files exist
        // Axis 3 starts at 320 + 2 x 37600 = 75520, behind the two archived blocks, where the
        // image is zero. Its file has full length but no record in use.
        EXPECT_EQ(w.view().CurveCount, 0);

        // "Speichern unter": the plot's picture as a bitmap.
        click(w, "BitBtn1");
        w.XYPlotter1()->sync();
        // The file dialog is answered from this queue during the click, so the name must be there
        // first.
        dlg.files.push_back(proj.file("streu.bmp"));
        click(w, "BitBtn8");
        EXPECT_EQ(dlg.fileRequests.back().filter, "Bitmap - Dateien (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*");
        EXPECT_EQ(dlg.fileRequests.back().dir, proj.file("Protokol"));
        QImage back(proj.file("streu.bmp"), "BMP");
        EXPECT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), w.XYPlotter1()->Img->Picture().size());
        // Images of different formats do not compare equal, and reading a bitmap may give another
        // format than the plot's; both are converted first.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), w.XYPlotter1()->Img->Picture().convertToFormat(QImage::Format_RGB32));
        const QString out = qEnvironmentVariable("DDC_SCREENSHOT_DIR");
        if (!out.isEmpty())
            w.grab().toImage().save(out + "/qvxview-streukurve.png");
        click(w, "BitBtn10");
        return d.result();
    });
    dlg.files.push_back(archive);
    main->runHandler("Streukurvelesen1");
    ASSERT_TRUE(ddc::test::spin([&] { return shown; }, 20000));
    // The first request chose the archive, the second the bitmap's name.
    ASSERT_EQ(dlg.fileRequests.size(), 2u);
    EXPECT_EQ(dlg.fileRequests[0].filter, "Streukurven-Dateien (*.c*)|*.c*|Alle Dateien (*.*)|*.*");
    // Five scatter files beside the archive; the curve windows' slots are as they were.
    for (int a = 1; a <= 5; ++a)
        EXPECT_EQ(QFileInfo(scatterFileName(archive, a)).size(), 37602) << a;
    EXPECT_EQ(main->store().CurrentSlot, 3);
    EXPECT_EQ(main->store().OpenWindowCount, 2);
    EXPECT_EQ(main->store().slot(1).FileName, "/kurven/BILD.B1");
    EXPECT_EQ(main->settings().DataDirectory, proj.path());
}

TEST_F(ScatterGui, AFailedExtractionShowsNoWindow)
{
    proj.write("KAPUTT.C2", "kein Archiv");
    start();
    bool shown = false;
    // A window opened by mistake would be recorded here and end at once with result 0.
    Runner r([&](QDialog&) { return shown = true, 0; });
    dlg.files.push_back(proj.file("KAPUTT.C2"));
    main->runHandler("Streukurvelesen1");
    ASSERT_TRUE(ddc::test::spin([&] { return !dlg.texts().isEmpty(); }, 20000));
    // Gives a window that would follow the message a chance to appear before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(dlg.texts()[0].startsWith("Fehler ")) << dlg.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(proj.file("KAPUTT.S1")));
}

TEST_F(ScatterGui, HelpContext)
{
    struct Recorder : ddc::HelpSeam {
        std::vector<ddc::HelpRequest> requests;
        // Declared after requests, so the list exists before the recorder is installed. The
        // destructor puts the previous receiver back; w is declared later and is therefore
        // destroyed while the recorder still stands.
        ddc::HelpSeam* previous = ddc::setHelp(this);
        ~Recorder() override { ddc::setHelp(previous); }
        void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
    } help;
    EvaluationSettings s;
    TfrmStreukurve w(s, archive);
    click(w, "HelpBtn");
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 151);
}
