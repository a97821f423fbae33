// The protocol window on the offscreen platform, opened from the main window as a user opens it:
// the pages of a crafted memory image, the header written by " Schließen", English captions,
// the archive, the print to PDF read back with pdftotext, and the set-up pictures.
#include "common/fileio.h"
#include "common/help.h"
#include "common/protocolheader.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/protocols/protocolform.h"
#include "qvxview/protocols/ui/protocolwindows.h"
#include "qvxview/protocols/ui/tprotokolldlg.h"

#include "qvxview/protocols/protocolscatter.h"

#include "tests/protocols/csvfixture.h"
#include "tests/protocols/modalrunner.h"
#include "tests/protocols/protocolfixture.h"

#include "common/tcolor.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

using namespace qvxview;
using namespace qvxview::ui;
using qvxview::test::ImageBuilder;
using ddc::test::ScriptedDialogs;
using qvxview::test::Runner;
using ddc::test::TempDir;

namespace {

// pdftotext's text of a PDF; its pages are separated by form feeds.
QString pdfText(const QString& pdf)
{
    // DDC_KEEP_PDF=dir keeps a copy of every print for looking at it.
    static int kept = 0;
    // The counter is static, so copies are numbered across the prints of one test run: druck1.pdf,
    // druck2.pdf and so on. Without the variable nothing is copied and the counter stays at 0.
    if (qEnvironmentVariableIsSet("DDC_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("DDC_KEEP_PDF") + QString("/druck%1.pdf").arg(++kept));
    // The tool pdftotext must be on the search path. If it does not start, needs longer than 30
    // seconds or ends with an error code, the result is an empty string, which PrintToPdf catches
    // with an assertion and the page count turns into 0.
    QProcess p;
    // "-layout" keeps the text in its place on the page, and the final "-" sends it to standard
    // output, from where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pages are counted by their form feeds, so text with three of them has three pages. The tests
// fetch one page with section('\f', n, n), where n starts at 0.
int pdfPages(const QString& text)
{
    int n = static_cast<int>(text.count(QLatin1Char('\f')));
    // The last page ends with a form feed too.
    return n;
}

// The constructor writes a complete program and project directory. A test may then change files,
// calls start() to build the main window, and works the protocol window inside the callback given
// to open(). What a test puts in a file before start() is there when FormCreate runs; settings
// meant for the window itself go through setWindowSetup after start().
struct ProtocolGui : ::testing::Test {
    TempDir prog;
    TempDir proj;
    ScriptedDialogs dlg;
    // Declared after the directories and the scripted dialogs, so the main window is destroyed
    // first, while the files and dialogs it works with still exist.
    std::unique_ptr<TMainForm> main;
    // Null until start() has run, so usePdf() and direct uses of it must come after start(). A
    // second start() replaces it.
    ProtocolWindows* windows = nullptr;
    // Full path of the crafted image T12.P3, as the file dialog hands it to the program. Window
    // titles, the stored last path and the printed pages are compared with it.
    QString image;

    ProtocolGui()
    {
        // The archive directory has to exist before a test saves to archiv/A24, and it is also the
        // directory the archive file dialog is expected to start in.
        QDir(proj.path()).mkdir("archiv");
        writeProject();
    }

    // Replaces ZEPTOR.INI as a whole. The two protocol sections appear only when a path is given,
    // so a plain call describes a program that has not opened a protocol yet. Call it before
    // start(), because FormCreate receives the program directory.
    void writeIni(const QString& language = "deutsch", const QString& last = QString(), const QString& adsp = QString())
    {
        QByteArray ini = "[Simulator]\r\nSimfile=" + proj.file("MAIN.DDT").toUtf8() + "\r\n[QVXVIEW]\r\nSprache=" +
                         language.toUtf8() + "\r\n";
        if (!last.isEmpty())
            ini += "[PROTOKOLL]\r\nLastprotokollpath=" + last.toUtf8() + "\r\n";
        if (!adsp.isEmpty())
            ini += "[ADSP_PROTOKOLL]\r\nADSP_Lastprotokoll=" + adsp.toUtf8() + "\r\n";
        prog.write("ZEPTOR.INI", ini);
    }

    void writeProject()
    {
        writeIni();
        // Builds one block per axis: twelve module lines "Prüfmodul a.n" followed by the heading
        // of the next axis. The fifth block is therefore closed by a ZA6 heading that has no
        // modules after it.
        QByteArray lib = "#M;ZA1\r\n";
        for (int a = 1; a <= 5; ++a) {
            // The literal is split after \xfc because a hex escape takes in all hex digits that
            // follow, and the "f" of "fmodul" would become part of it. The byte is the ü of code
            // page 1252.
            for (int n = 1; n <= 12; ++n)
                lib += "xPr\xfc" "fmodul " + QByteArray::number(a) + "." + QByteArray::number(n) + "{}\r\n";
            lib += "#M;ZA" + QByteArray::number(a + 1) + "\r\n";
        }
        proj.write("MAIN.lib", lib);
        // Fifteen pairs of lines per axis, one for each parameter row named in PELK.PR0 below.
        for (int a = 1; a <= 5; ++a) {
            QByteArray pairs;
            for (int i = 1; i <= 15; ++i)
                pairs += "L\r\nx\r\n";
            prog.write("PELK.PR" + QString::number(a), pairs);
        }
        QByteArray rows;
        // The order fixes the parameter numbers: entry 1 is "Hub (mm)" and entry 12 is "Modul",
        // which is why parameter 12 is treated apart from the others further down.
        const char* names[15] = {"Hub (mm)", "Kraft (N)", "Zeit 1 (s)", "Zeit 2 (s)", "Zeit 3 (s)", "Zeit 4 (s)", "Zeit 5 (s)",
                                 "Anschlag", "Vorlauf", "Zyklen", "Frequenz (1/min)", "Modul", "Pause", "Stufe", "Freigabe"};
        for (const char* n : names)
            rows += QByteArray(n) + "\r\n";
        prog.write("PELK.PR0", rows);

        ImageBuilder b;
        b.allProtocolled();
        // Dates are given as day, month, hour, minute, so {9, 12, 7, 5} is shown as "09.12.
        // 07:05". The cycle value is multiplied before it is divided: axis 5 gets 50563072, shown
        // as 12345, and axis 1 gets 10112614, shown as 2469.
        for (int a = 1; a <= 5; ++a) {
            b.begin(a, {9, 12, 7, 5}).cycles(a, 50563072 * a / 5);
            // Two parametrisations per axis fill columns 1 and 2 of the parameter grid, with the
            // dates 09.12. 07:05 and 10.12. 08:30 as their headings.
            b.parametrisations(a, 2).parametrisation(a, 1, {9, 12, 7, 5}).parametrisation(a, 2, {10, 12, 8, 30});
            // The values tell row and column apart: parameter 2 is 2250 in the first
            // parametrisation and 2500 in the second, which the window shows as "2.500".
            for (int j = 1; j <= 15; ++j) {
                b.parameter(a, 1, j, 1000 * j + 250);
                b.parameter(a, 2, j, 1000 * j + 500);
            }
            // Must follow the loop, which has just written 12250 and 12500 for parameter 12. The
            // new values appear as "M3" and "M7", and M7 makes the window name the module
            // "Prüfmodul 1.7" for axis 1.
            b.parameter(a, 1, 12, 3000).parameter(a, 2, 12, 4100);
            // Fifty points of a first cycle, with the second coordinate rising from -1000 to 960
            // in steps of 40.
            for (int i = 0; i < 50; ++i)
                b.firstCycle(a, i, static_cast<int>(2000 * std::sin(i / 8.0)), i * 40 - 1000);
        }
        // Only axis 3 gets an end date and a last cycle. The other axes show an empty end, and the
        // abort test relies on axis 2 having none.
        b.end(3, {11, 12, 16, 45});
        // The last cycle uses indices 50 to 99, directly behind the first one, and its second
        // coordinate starts again at -1000. Point 60 has (60 - 50) * 40 - 1000 = -600.
        for (int i = 50; i < 100; ++i)
            b.lastCycle(3, i, static_cast<int>(1500 * std::sin(i / 8.0)), (i - 50) * 40 - 1000);
        // Four stamps belong to the two interruptions of axis 2, a start and an end for each. The
        // second one, from 11:00 with the value 0x0400, is expected in grid row 2 as
        // "Absenkdifferenz überschritten; ".
        b.stampCount(2, 4).interruption(2, 1, {9, 12, 9, 0}, {9, 12, 9, 30}, 0x0002).interruption(2, 2, {9, 12, 11, 0}, {9, 12, 11, 5}, 0x0400);
        // Puts axes 1 and 2 into the same group, so Edit6 reads "1, 2, " and the header stores "1
        // " and "2 ".
        b.compound(1, 1).compound(2, 1);
        image = proj.write("T12.P3", b.bytes);
    }

    // The protocol windows are installed before FormCreate, so the menu handlers are in place when
    // the form is set up. Handling the pending events lets the window finish its layout. Another
    // call replaces the main window, which FileDialogOfProtokollLesen uses to start again with a
    // new ZEPTOR.INI.
    void start()
    {
        main = std::make_unique<TMainForm>();
        windows = installProtocolWindows(*main);
        main->FormCreate(prog.path(), {"\u00A7\u00A7\u00A7", "ohne"});
        main->show();
        QCoreApplication::processEvents();
    }

    // "Protokoll lesen" on a file; `act` works the window while it is shown.
    int open(const QString& file, const std::function<void(Tprotokolldlg&)>& act)
    {
        // Stays -1 when no dialog comes up, so a test that expects Accepted or Rejected also
        // notices that the window did not open.
        int result = -1;
        // The runner takes the place of the blocking dialog loop: the program's modal call ends up
        // in this callback, which shows the window, lets it paint, runs the test's steps and
        // returns the dialog result to the program.
        Runner r([&](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            // The cast is unchecked, so open() may only be used where the first modal dialog is
            // the protocol window.
            act(static_cast<Tprotokolldlg&>(d));
            // A window that the steps left open is closed as by its close box, so it writes no
            // header. This also happens when an ASSERT ends the steps early, because such an
            // ASSERT leaves only the callback.
            if (d.isVisible())
                d.reject();
            result = d.result();
            return result;
        });
        // The answer to the file dialog has to be queued before the handler asks for it. Files
        // that the steps push later serve the dialogs opened from inside the window.
        dlg.files.push_back(file);
        main->runHandler("ProtokolllesenstrgP1");
        return result;
    }

    // Reads a caption or content by component name; check boxes are covered by the button branch.
    // An unknown or textless component gives a marker instead of an empty string, so a comparison
    // with "" cannot succeed by accident.
    static QString text(Tprotokolldlg& w, const QString& name)
    {
        QWidget* c = w.component(name);
        if (auto* l = qobject_cast<QLabel*>(c))
            return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(c))
            return e->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            return b->text();
        return QStringLiteral("<kein Text: ") + name + QLatin1Char('>');
    }
    // Takes column before row, the reverse of QTableWidget::item. A missing grid or cell gives an
    // empty string.
    static QString cell(Tprotokolldlg& w, const QString& grid, int col, int row)
    {
        auto* t = qobject_cast<QTableWidget*>(w.component(grid));
        QTableWidgetItem* i = t ? t->item(row, col) : nullptr;
        return i ? i->text() : QString();
    }
    // Sends a real mouse click, so a hidden or disabled button does not react as it would to a
    // direct call. The ASSERT ends only this helper; the calling test goes on after it.
    static void click(Tprotokolldlg& w, const QString& name)
    {
        auto* b = qobject_cast<QAbstractButton*>(w.component(name));
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void type(Tprotokolldlg& w, const QString& name, const QString& t)
    {
        // As typed: the edit's own insertion (key events cannot carry umlauts here).
        auto* e = qobject_cast<QLineEdit*>(w.component(name));
        // The old content is selected first, so the insertion replaces it instead of adding to it.
        e->setFocus();
        e->selectAll();
        e->insert(t);
    }
    // Hands each protocol window opened from now on a printer that writes to the given PDF. The
    // path is captured by value because the chooser runs long after this function has returned.
    void usePdf(const QString& pdf)
    {
        windows->setWindowSetup([pdf](Tprotokolldlg& w) {
            w.setPrinterChooser([pdf](QWidget*) {
                // A new printer is made for each print, since the caller takes over ownership.
                // Reusing one path means a second print overwrites the first PDF.
                auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
                p->setOutputFormat(QPrinter::PdfFormat);
                p->setOutputFileName(pdf);
                return p;
            });
        });
    }
};

} // namespace

TEST_F(ProtocolGui, ProtokollLesenShowsTheFivePages)
{
    start();
    // Gives the curve windows' store recognisable values before the protocol opens; they are
    // compared at the end, as the protocol draws curves of its own.
    main->store().CurrentSlot = 3;
    main->store().OpenWindowCount = 2;
    main->store().slot(1).FileName = "/kurven/BILD.B1";
    const int result = open(image, [&](Tprotokolldlg& w) {
        EXPECT_EQ(w.windowTitle(), "Protokoll    " + image);
        QTabWidget* tabs = w.TabbedNotebook1();
        // The ASSERT leaves the callback, not the test. Axis numbers start at 1 and tab indices at
        // 0, hence the a - 1 below.
        ASSERT_EQ(tabs->count(), 5);
        for (int a = 1; a <= 5; ++a)
            EXPECT_EQ(tabs->tabText(a - 1), QString("Achse %1").arg(a));
        EXPECT_EQ(tabs->currentIndex(), 0);
        // Axis 2 has no end date, so the text stops after the second label, while axis 3 in the
        // next line shows both dates.
        EXPECT_EQ(text(w, "Label15"), "Prüfbeginn Achse 2 :   09.12. 07:05 Uhr   Prüfungsende Achse 2 :   ");
        EXPECT_EQ(text(w, "Label23"), "Prüfbeginn Achse 3 :   09.12. 07:05 Uhr   Prüfungsende Achse 3 :   11.12. 16:45 Uhr");
        EXPECT_EQ(text(w, "Label59"), "12345");  // cycle count of axis 5
        EXPECT_EQ(text(w, "Label35"), "2469");
        EXPECT_EQ(text(w, "Label72"), "Prüfmodul 1.7");
        EXPECT_EQ(text(w, "Edit6"), "1, 2, ");
        EXPECT_EQ(cell(w, "StringGrid6", 0, 1), "Hub (mm)");
        // Rows 1 to 15 come from PELK.PR0. Row 16 does not stand in that file; its caption is
        // supplied by the program.
        EXPECT_EQ(cell(w, "StringGrid6", 0, 16), "Fallhöhe (mm)");
        EXPECT_EQ(cell(w, "StringGrid7", 1, 0), "09.12. 07:05  ");
        EXPECT_EQ(cell(w, "StringGrid7", 2, 2), "2.500");
        EXPECT_EQ(cell(w, "StringGrid7", 1, 12), "M3");
        EXPECT_EQ(cell(w, "StringGrid7", 2, 12), "M7");
        EXPECT_EQ(cell(w, "StringGrid2", 3, 0), "Grund der Unterbrechung");
        EXPECT_EQ(cell(w, "StringGrid2", 1, 2), " 09. 12.  11:00 Uhr");
        EXPECT_EQ(cell(w, "StringGrid2", 3, 2), "Absenkdifferenz überschritten; ");
        // The memory image hides the scatter panel; only axis 1 is selected for the archive.
        EXPECT_FALSE(w.component("Panel12")->isVisible());
        EXPECT_TRUE(w.component("Panel11")->isVisible());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.component("CheckBox11"))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(w.component("CheckBox13"))->isChecked());
        // Plot 1 of axis 3 drew both cycles.
        EXPECT_EQ(w.Plotters(3, 1)->Speicherdaten()[60].x, (10 * 40 - 1000) / 1024.0);
        // Plot 2 of the axis has its reset button switched off, although plot 1 has data.
        EXPECT_FALSE(w.Plotters(3, 2)->plot().buttonEnabled(xyplot::Button::Reset));
        // A page change selects that axis for the archive.
        w.TabbedNotebook1()->setCurrentIndex(2);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.component("CheckBox13"))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(w.component("CheckBox11"))->isChecked());
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
    });
    // The steps did not close the window, so open() rejected it.
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].filter, "Protokoll-Dateien (*.p*)|*.p*| Protokoll-Dateien (*.csv)|*.csv|");
    EXPECT_EQ(main->settings().LastProtocolPath, image);
    // The curve windows' slots are not touched.
    EXPECT_EQ(main->store().CurrentSlot, 3);
    EXPECT_EQ(main->store().OpenWindowCount, 2);
    EXPECT_EQ(main->store().slot(1).FileName, "/kurven/BILD.B1");
    EXPECT_TRUE(main->store().slot(2).FileName.isEmpty());
    // Closed by the close box: no header written.
    EXPECT_FALSE(QFileInfo::exists(proj.file("T12.t3")));
}

// Types into the window, closes it with its own button and checks the lines of T12.t3 by index.
// Opening the image a second time then shows that the written header is read back to the same
// fields.
TEST_F(ProtocolGui, SchliessenWritesTheHeaderAndItIsReadAgain)
{
    start();
    const int result = open(image, [&](Tprotokolldlg& w) {
        type(w, "Edit1", "Prüfstand Süd");
        type(w, "Edit10", "Dauerlauf");
        type(w, "Edit21", "Firma Kopf");
        auto* memo = qobject_cast<QPlainTextEdit*>(w.component("Memo2"));
        memo->setFocus();
        QTest::keyClicks(memo, "erste Zeile");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "%%%");
        // Entry 101 is a marker point, not a curve point. It is saved as whole numbers, with
        // halves going to the even neighbour: 12.5 becomes 12 and -7.5 becomes -8.
        w.Plotters(1, 1)->Speicherdaten()[101] = {12.5, -7.5};
        click(w, "CancelBtn");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const QStringList l = ddc::fromCp1252(proj.read("T12.t3")).split("\r\n");
    // Guards the index accesses below; a shorter header ends the test here instead of reading past
    // the list.
    ASSERT_GE(l.size(), 69);
    EXPECT_EQ(l[0], "Prüfstand Süd");
    EXPECT_EQ(l[7], "Dauerlauf");
    // Five lines, one per axis, hold the group members; the three unused ones stay empty.
    EXPECT_EQ(l.mid(25, 5), (QStringList{"1 ", "2 ", "", "", ""}));
    EXPECT_EQ(l.mid(30, 4), (QStringList{"%%%", "erste Zeile", "%%% ", "%%%"}));
    EXPECT_EQ(l[42], "Firma Kopf");
    EXPECT_EQ(l.mid(44, 2), (QStringList{"12", "-8"}));
    // The header goes to its own file, so the image keeps its size of 32768 bytes.
    EXPECT_EQ(proj.read("T12.P3").size(), 32768);

    // Opened again the texts come back, comment section 2 into page 2.
    open(image, [&](Tprotokolldlg& w) {
        EXPECT_EQ(text(w, "Edit1"), "Prüfstand Süd");
        EXPECT_EQ(text(w, "Edit10"), "Dauerlauf");
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w.component("Memo2"))->toPlainText(), "erste Zeile\n%%% ");
        EXPECT_EQ(w.Plotters(1, 1)->Speicherdaten()[101], (xyplot::TSpeicherdaten{12, -8}));
        // Escape is the key of " Schließen".
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(ProtocolGui, WriteErrorKeepsTheWindowOpen)
{
    // A directory with the header's name makes it impossible to open the file for writing. The
    // name comes from the image: the first letter of the extension becomes "t", so T12.P3 leads to
    // T12.t3.
    QDir(proj.path()).mkdir("T12.t3");
    start();
    open(image, [&](Tprotokolldlg& w) {
        click(w, "CancelBtn");
        // The typed texts are not lost on a failed save: the window reports the file and remains
        // open, and open() closes it afterwards.
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(dlg.texts().size(), 1);
        EXPECT_TRUE(dlg.texts()[0].startsWith("Die Kopfdatei " + proj.file("T12.t3"))) << dlg.texts()[0].toStdString();
    });
}

TEST_F(ProtocolGui, EnglishCaptionsFromProtoEng)
{
    writeIni("englisch");
    QByteArray eng;
    for (int n = 1; n <= 30; ++n)
        eng += "Caption " + QByteArray::number(n) + "\r\n";
    prog.write("proto.ENG", eng);
    start();
    open(image, [&](Tprotokolldlg& w) {
        EXPECT_EQ(w.windowTitle(), "Protocol    " + image);
        EXPECT_EQ(w.TabbedNotebook1()->tabText(4), "Channel 5");
        EXPECT_EQ(text(w, "Label1"), "Caption 1");
        EXPECT_EQ(text(w, "Label41"), "Caption 5");
        EXPECT_EQ(text(w, "Label56"), "Caption 7");
        EXPECT_EQ(text(w, "Label11"), "Caption 8");
        EXPECT_EQ(text(w, "Label83"), "Caption 9");
        EXPECT_EQ(w.Plotters(2, 1)->TitelText(), "Caption 12");
        EXPECT_EQ(text(w, "CancelBtn"), "Caption 14");
        EXPECT_EQ(text(w, "CheckBox5"), "Caption 28");
        EXPECT_EQ(text(w, "Label4"), "Caption 30");
        // Lines the file does not have give empty captions.
        EXPECT_EQ(text(w, "BitBtn5"), "");
        EXPECT_EQ(text(w, "Label27"), "");
        EXPECT_EQ(text(w, "Label96"), "");
        // This caption and the grid heading below do not depend on proto.ENG; the English text is
        // built in. The same holds for "all curves" in the second opening.
        EXPECT_EQ(text(w, "BitBtn12"), "show curves");
        EXPECT_EQ(cell(w, "stringgrid1", 3, 0), "Reason for break");
        EXPECT_EQ(text(w, "Label7").left(19), "Start test channel ");
    });
    // The main window is not restarted, so the empty captions in the next opening prove that the
    // file is read again for each protocol window.
    QFile::remove(prog.file("proto.ENG"));
    open(image, [&](Tprotokolldlg& w) {
        EXPECT_EQ(text(w, "Label1"), "");
        EXPECT_EQ(text(w, "Label5"), "");
        EXPECT_EQ(text(w, "BitBtn9"), "all curves");
    });
}

// Saves two axes from the protocol window and opens the result through the archive menu item.
// Texts are typed for axes 1, 2 and 4, but just 2 and 4 are archived, so the text of axis 1 must
// be missing later.
TEST_F(ProtocolGui, ArchiveAndArchivprotokollLesen)
{
    start();
    open(image, [&](Tprotokolldlg& w) {
        type(w, "Edit8", "Achse zwei");
        type(w, "Edit22", "Achse vier");
        type(w, "Edit1", "Achse eins");
        // The page change selects axis 2 and drops axis 1; the click on CheckBox14 then adds axis
        // 4.
        w.TabbedNotebook1()->setCurrentIndex(1);
        // The point near the left edge hits the box itself. QCheckBox reacts only over its box and
        // caption, so a click in the middle of a wide one could go past it.
        QTest::mouseClick(w.component("CheckBox14"), Qt::LeftButton, {}, QPoint(5, 9));
        // The name is given without an extension. The program adds it and writes two files,
        // A24.arb and A24.art.
        dlg.files.push_back(proj.file("archiv/A24"));
        click(w, "BitBtn4");
    });
    EXPECT_EQ(ddc::test::hex(proj.read("archiv/A24.arb").mid(5049, 6)), "2f 01 00 01 00 01");
    ASSERT_TRUE(QFileInfo::exists(proj.file("archiv/A24.art")));

    // Forgets the requests of the first part, so that exactly one file request can be expected
    // below.
    dlg.clear();
    // open() is tied to the other menu item, so the archive gets a runner of its own with the same
    // steps.
    Runner r([&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        auto& w = static_cast<Tprotokolldlg&>(d);
        EXPECT_EQ(w.windowTitle(), "Archivprotokoll   " + proj.file("archiv/A24.arb"));
        EXPECT_EQ(text(w, "Edit8"), "Achse zwei");
        EXPECT_EQ(text(w, "Edit22"), "Achse vier");
        // Fields of an axis that was not archived show a single blank rather than an empty text.
        EXPECT_EQ(text(w, "Edit1"), " ");
        EXPECT_EQ(text(w, "Label7"), " ");
        EXPECT_EQ(text(w, "Label15").left(19), "Prüfbeginn Achse 2 ");
        // An archive is for looking only: edits are read-only, and comments and axis selection are
        // disabled.
        EXPECT_TRUE(qobject_cast<QLineEdit*>(w.component("Edit8"))->isReadOnly());
        EXPECT_FALSE(w.component("Memo2")->isEnabled());
        EXPECT_FALSE(w.component("CheckBox12")->isEnabled());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.component("CheckBox14"))->isChecked());
        click(w, "CancelBtn");
        return d.result();
    });
    dlg.files.push_back(proj.file("archiv/A24.arb"));
    main->runHandler("Archivprotokolllesen1");
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].dir, proj.file("archiv"));
    EXPECT_EQ(dlg.fileRequests[0].filter, "Archiv - Dateien (*.arb)|*.arb|");
    // Closing an archive writes no header.
    EXPECT_FALSE(QFileInfo::exists(proj.file("archiv/A24.trb")));
    EXPECT_FALSE(QFileInfo::exists(proj.file("T12.t3")));
}

// Prints the same page twice, first refusing the question and then accepting it, and compares the
// PDF text. The long comment forces page breaks, so the test can see that the text runs on without
// gaps.
TEST_F(ProtocolGui, PrintToPdf)
{
    start();
    const QString pdf = proj.file("druck.pdf");
    usePdf(pdf);
    open(image, [&](Tprotokolldlg& w) {
        type(w, "Edit8", "Prüfmuster Süd");
        type(w, "Edit21", "Kopfzeile links");
        auto* memo = qobject_cast<QPlainTextEdit*>(w.component("Memo2"));
        QStringList lines;
        for (int k = 1; k <= 150; ++k)
            lines << QString("Kommentarzeile %1 Ende").arg(k);
        memo->setPlainText(lines.join('\n'));
        w.TabbedNotebook1()->setCurrentIndex(1);
        // No: nothing printed.
        dlg.answers.push_back(ddc::MsgButton::No);
        click(w, "BitBtn1");
        EXPECT_FALSE(QFileInfo::exists(pdf));
        ASSERT_EQ(dlg.messages.size(), 1u);
        EXPECT_EQ(dlg.messages[0].text,
                  "Protokoll wird auf Standarddrucker gedruckt.\rÄnderungen sind mit dem Windows-Druckmanager möglich.\r..jetzt drucken ?     JA ");
        EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::YesNo);
        dlg.answers.push_back(ddc::MsgButton::Yes);
        click(w, "BitBtn1");
    });
    const QString t = pdfText(pdf);
    ASSERT_FALSE(t.isEmpty()) << "pdftotext could not read " << pdf.toStdString();
    EXPECT_EQ(pdfPages(t), 3);
    for (const char* s : {"Dynamische Prüfung", "Kopfzeile links", "Firma:", "Prüfmuster:", "Prüfmuster Süd", "Bearbeiter/in:",
                          "Unterschrift:", "Grund der Unterbrechung", "Absenkdifferenz überschritten;", "Parametrierung Achse 2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(t.contains(image));
    // Exactly one hit per line shows that the page breaks neither drop nor repeat a comment line.
    for (int k = 1; k <= 150; ++k)
        EXPECT_EQ(t.count(QString("Kommentarzeile %1 Ende").arg(k)), 1) << k;
    // The signature stands on the last page.
    EXPECT_TRUE(t.section('\f', 2, 2).contains("Unterschrift:"));
    EXPECT_FALSE(t.section('\f', 0, 0).contains("Unterschrift:"));
}

// Covers the limit of the comment field on the first page: 40 lines fit, while 41 need a second
// page. Ticking CheckBox16 leads to three pages even with three lines of comment.
TEST_F(ProtocolGui, PrintedPagesByCommentLengthAndPlots)
{
    start();
    const QString pdf = proj.file("seiten.pdf");
    usePdf(pdf);
    struct Case {
        int lines;
        bool second;
        const char* title;
        int pages;
    } cases[] = {{40, false, "Titeltext", 1}, {41, false, "Titeltext", 2}, {3, true, "Kraft über Zeit", 3}};
    for (const Case& c : cases) {
        // Removes the print of the previous case. Should a print fail, there is then no file, and
        // the page count becomes 0 instead of repeating the old one.
        QFile::remove(pdf);
        open(image, [&](Tprotokolldlg& w) {
            QStringList lines;
            for (int k = 1; k <= c.lines; ++k)
                lines << QString("Zeile %1").arg(k);
            qobject_cast<QPlainTextEdit*>(w.component("Memo1"))->setPlainText(lines.join('\n'));
            if (c.second)
                QTest::mouseClick(w.component("CheckBox16"), Qt::LeftButton, {}, QPoint(5, 9));
            type(w, "Edit28", QString::fromUtf8(c.title));
            dlg.answers.push_back(ddc::MsgButton::Yes);
            click(w, "BitBtn1");
        });
        const QString t = pdfText(pdf);
        EXPECT_EQ(pdfPages(t), c.pages) << c.lines;
        if (c.second) {
            // Section 1 is the second page; it must carry the axis caption "Weg" and the heading
            // of axis 1.
            EXPECT_TRUE(t.section('\f', 1, 1).contains("Weg")) << t.toStdString();
            EXPECT_TRUE(t.section('\f', 1, 1).contains("Prüfbeginn Achse 1"));
        }
    }
    // The plots themselves are not annotated.
    open(image, [&](Tprotokolldlg& w) {
        // The QImage comparison at the end goes by content, so text drawn into the plot for the
        // print would show up as a difference.
        const QImage before = w.Plotters(1, 1)->Img->Picture();
        QTest::mouseClick(w.component("CheckBox16"), Qt::LeftButton, {}, QPoint(5, 9));
        dlg.answers.push_back(ddc::MsgButton::Yes);
        click(w, "BitBtn1");
        EXPECT_EQ(w.Plotters(1, 1)->Img->Picture(), before);
    });
}

TEST_F(ProtocolGui, SetupPicturesDecodedOncePerOpening)
{
    // Twice as wide as high, so that the scaling is visible: 800 x 400 becomes 460 x 230, a factor
    // of 0.575 in both directions.
    QImage wide(800, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(proj.file("aufbau.jpg"), "JPG"));
    proj.write("kaputt.jpg", "kein Bild");
    ddc::ProtocolHeader h;
    // One entry per axis: the same picture three times, a damaged file and an empty name. Two
    // different files are named, which is why two decodings are expected below.
    h.pictures = {proj.file("aufbau.jpg"), proj.file("aufbau.jpg"), proj.file("kaputt.jpg"), "", proj.file("aufbau.jpg")};
    // Has to be written before the window opens, because the pictures are taken from the header
    // beside the image.
    proj.write("T12.t3", ddc::formatProtocolHeader(h, true));
    start();
    open(image, [&](Tprotokolldlg& w) {
        // The header was read five times; the picture was decoded once, the damaged one once.
        EXPECT_EQ(w.pictures().decodes(), 2);
        auto* img = static_cast<SetupImageView*>(w.component("Image1"));
        EXPECT_EQ(img->size(), QSize(460, 230));
        EXPECT_FALSE(img->picture().isNull());
        auto* broken = static_cast<SetupImageView*>(w.component("Image3"));
        EXPECT_TRUE(broken->picture().isNull());
        EXPECT_TRUE(broken->isCleared());
        // The damaged picture stays entered under its name although nothing can be displayed for
        // it.
        EXPECT_EQ(w.model().page(3).setupPictureFile, proj.file("kaputt.jpg"));
    });
}

// Whether the picture holds a pixel of a colour value (0x00BBGGRR).
bool hasColour(const QImage& picture, xyplot::TColor c)
{
    // RGB32 gives pixels with full alpha, in the same form as the converted colour value, so a
    // plain comparison is enough. The scan stops at the first hit.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb want = ddc::argbOfTColor(c);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == want)
                return true;
    return false;
}

TEST_F(ProtocolGui, CsvProtocolOfFiveAxesAndItsScatterCurves)
{
    // One file per axis, x_K1.csv to x_K5.csv. The builder counts channels from 0, so file 3 holds
    // channel 2. Opening just x_K3.csv must fill all five pages from the neighbouring files.
    for (int a = 1; a <= 5; ++a) {
        qvxview::test::CsvBuilder b;
        b.channel(a - 1);
        b.curves = 4;
        proj.write(QString("x_K%1.csv").arg(a), b.bytes());
    }
    start();
    main->store().CurrentSlot = 2;
    main->store().slot(1).FileName = "/kurven/BILD.B1";
    open(proj.file("x_K3.csv"), [&](Tprotokolldlg& w) {
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
        for (int a = 1; a <= 5; ++a)
            EXPECT_TRUE(text(w, ProtocolComponentNames::pageTitleLabel(a)).startsWith(QString("Prüfbeginn Achse %1:  05.03. 2004").arg(a)))
                << text(w, ProtocolComponentNames::pageTitleLabel(a)).toStdString();
        EXPECT_EQ(cell(w, "StringGrid8", 1, 11), "8,57");
        EXPECT_EQ(text(w, "Label74"), "Prüfmodul 3.3");
        EXPECT_EQ(text(w, "Label80"), "Ereignisse");
        // The reverse of a memory image: the scatter panel is visible, and the panels and the
        // button that need an image are hidden.
        EXPECT_TRUE(w.component("Panel12")->isVisible());
        for (const char* hidden : {"Panel11", "Panel9", "Panel10", "BitBtn2"})
            EXPECT_FALSE(w.component(hidden)->isVisible()) << hidden;

        // "Alle Kurven" on page 2: every curve in its colour (u = 0, the last curve, is red like
        // the last cycle of the first/last display), on page 2's plot only.
        w.TabbedNotebook1()->setCurrentIndex(1);
        click(w, "BitBtn9");
        // Pending drawing must be finished and the plot synchronised before its picture is
        // examined.
        QCoreApplication::processEvents();
        w.Plotters(2, 1)->sync();
        // Starts at 1 because the red of u = 0 also occurs in the first/last display on page 1 and
        // would spoil the check that page 1 lacks these colours.
        for (int u = 1; u <= 4; ++u) {
            EXPECT_TRUE(hasColour(w.Plotters(2, 1)->Img->Picture(), scatterPenColor(u, 4))) << u;
            EXPECT_FALSE(hasColour(w.Plotters(1, 1)->Img->Picture(), scatterPenColor(u, 4))) << u;
        }
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();

        // The range fields as typed.
        type(w, "Edit43", "x");
        click(w, "BitBtn12");
        EXPECT_EQ(dlg.texts(), QStringList{"'x' ist kein gültiger ganzzahliger Wert."});
        dlg.clear();
        // Both texts are valid numbers now, but 9 lies beyond the 4 curves of the file. The
        // refused value stays in its field for the user to correct.
        type(w, "Edit43", "2");
        type(w, "Edit44", "9");
        click(w, "BitBtn12");
        EXPECT_EQ(dlg.texts(), QStringList{"Die Zahlen sind irgendwie nicht in Ordnung - es gibt 4 Kurven"});
        EXPECT_EQ(text(w, "Edit44"), "9");
    });
    EXPECT_EQ(main->store().CurrentSlot, 2);
    EXPECT_EQ(main->store().slot(1).FileName, "/kurven/BILD.B1");
}

// Three buttons on page 2 of an image: the abort enters an end date, the next one loads a set-up
// picture and the third smooths. After " Schließen" the image, MAIN.ko0 and the header are read
// back from disk.
TEST_F(ProtocolGui, AbbruchAufbaubildAndFilternOnAMemoryImage)
{
    // One line per axis, with the day equal to the axis number, so a change in the wrong line
    // would be seen.
    proj.write("MAIN.ko0", "01.12. 07:05 Uhr\r\n02.12. 07:05 Uhr\r\n03.12. 07:05 Uhr\r\n04.12. 07:05 Uhr\r\n05.12. 07:05 Uhr\r\n");
    // The opposite case to the wide picture: height sets the limit, and 300 x 600 becomes 135 x
    // 270, a factor of 0.45.
    QImage tall(300, 600, QImage::Format_RGB32);
    tall.fill(Qt::darkRed);
    QDir(proj.path()).mkdir("Protokoll");
    ASSERT_TRUE(tall.save(proj.file("Protokoll/hoch.jpg"), "JPG"));
    start();
    // A fixed clock makes the abort date predictable. It reaches the window through the setup
    // callback, before the buttons are used.
    windows->setWindowSetup([](Tprotokolldlg& w) { w.model().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); }); });
    open(image, [&](Tprotokolldlg& w) {
        w.TabbedNotebook1()->setCurrentIndex(1);
        dlg.clear();
        click(w, "BitBtn2");
        ASSERT_EQ(dlg.messages.size(), 1u);
        EXPECT_TRUE(dlg.messages[0].text.startsWith("Diese Operation ist verboten, wenn ein Prüfende eingetragen ist."));
        EXPECT_EQ(text(w, "Label15"), "Prüfbeginn Achse 2 :   09.12. 07:05 Uhr   Prüfungsende Achse 2 :   05.03. 14:07 Uhr");

        dlg.files.push_back(proj.file("Protokoll/hoch.jpg"));
        click(w, "BitBtn3");
        EXPECT_EQ(dlg.fileRequests.back().dir, proj.file("Protokoll") + "/");
        EXPECT_EQ(w.component("Image2")->size(), QSize(135, 270));
        EXPECT_FALSE(static_cast<SetupImageView*>(w.component("Image2"))->picture().isNull());

        click(w, "BitBtn5");
        // Counts are indexed by axis number from 1, so the second page uses entry 2.
        EXPECT_EQ(w.model().FilterCounts[2], 1);
        click(w, "CancelBtn");
    });
    const QByteArray img = proj.read("T12.P3");
    // Day, month, hour and minute of the fixed clock as single bytes: 5, 3, 14 (0e) and 7.
    EXPECT_EQ(ddc::test::hex(img.mid(29, 4)), "05 03 0e 07");
    // Only the line of axis 2 receives the two asterisks; the other four must stay byte for byte
    // as they were.
    EXPECT_EQ(proj.read("MAIN.ko0"), QByteArray("01.12. 07:05 Uhr\r\n02.12. 07:05 Uhr**\r\n03.12. 07:05 Uhr\r\n04.12. 07:05 Uhr\r\n05.12. 07:05 Uhr\r\n"));
    // The picture and the smoothing count went into the header.
    const QStringList h = ddc::fromCp1252(proj.read("T12.t3")).split("\r\n");
    EXPECT_TRUE(h.contains(proj.file("Protokoll/hoch.jpg")));
}

TEST_F(ProtocolGui, FileDialogOfProtokollLesen)
{
    // The last protocol's extension decides which filter comes first. After a CSV file the preset
    // name is the ADSP path, otherwise the last path itself, while the directory is that of the
    // last path in each case.
    struct Case {
        const char* last;
        const char* adsp;
        const char* filter;
        const char* preset;
    } cases[] = {
        {"/alt/b_K1.csv", "/adsp/a_K1.csv", "Protokoll-Dateien (*.csv)|*.csv| Protokoll-Dateien (*.p*)|*.p*|", "/adsp/a_K1.csv"},
        {"/alt/T1.P2", "/adsp/a_K1.csv", "Protokoll-Dateien (*.p*)|*.p*| Protokoll-Dateien (*.csv)|*.csv|", "/alt/T1.P2"},
        {"/alt/T1.P2", "", "Protokoll-Dateien (*.p*)|*.p*| Protokoll-Dateien (*.csv)|*.csv|", "/alt/T1.P2"},
    };
    for (const Case& c : cases) {
        // The settings file is rewritten before the restart, so each case begins with its own
        // stored paths. Clearing the dialogs removes the requests of the case before.
        writeIni("deutsch", c.last, c.adsp);
        start();
        dlg.clear();
        int shown = 0;
        // Counts openings and returns 0; no opening is expected. No file is queued, so the file
        // dialog ends as cancelled and the stored path must stay unchanged.
        Runner r([&](QDialog&) { return ++shown, 0; });
        main->runHandler("ProtokolllesenstrgP1");  // cancelled: nothing opens
        ASSERT_EQ(dlg.fileRequests.size(), 1u);
        EXPECT_EQ(dlg.fileRequests[0].filter, QString(c.filter)) << c.last;
        EXPECT_EQ(dlg.fileRequests[0].fileName, QString(c.preset)) << c.last;
        EXPECT_EQ(dlg.fileRequests[0].dir, "/alt/");
        EXPECT_EQ(dlg.fileRequests[0].defaultExt, "csv");
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(main->settings().LastProtocolPath, QString(c.last));
    }
}

TEST_F(ProtocolGui, HelpButton)
{
    // Puts itself in as the help receiver while it is being constructed and restores the previous
    // one in its destructor, so later tests are not affected. The request list is declared first
    // and thus exists before calls can arrive.
    struct Recorder : ddc::HelpSeam {
        std::vector<ddc::HelpRequest> requests;
        ddc::HelpSeam* previous = ddc::setHelp(this);
        ~Recorder() override { ddc::setHelp(previous); }
        void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
    } help;
    start();
    open(image, [&](Tprotokolldlg& w) { click(w, "HelpBtn"); });
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 150);
}

TEST_F(ProtocolGui, Screenshot)
{
    start();
    open(image, [&](Tprotokolldlg& w) {
        w.TabbedNotebook1()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QImage shot = w.grab().toImage();
        // The size is checked in each run; the picture is saved only when DDC_SCREENSHOT_DIR is
        // set.
        EXPECT_EQ(shot.size(), QSize(649, 679));
        const QString out = qEnvironmentVariable("DDC_SCREENSHOT_DIR");
        if (!out.isEmpty())
            shot.save(out + "/qvxview-protocol.png");
    });
}
