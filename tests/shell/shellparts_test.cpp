/*
 * Checks the parts of the shell that work without the main window: plain functions that turn
 * globals, menu tables, dates, error codes and paths into text, and the start of two external
 * programs. The first group compares return values directly. The working directory and program
 * start tests also touch the file system, and read the messages collected by ScriptedDialogs in
 * place of real message boxes. For the program starts, an argument stub is linked into a temporary
 * program directory and reports its arguments through a file named in an environment variable,
 * which the test then polls.
 */
#include "common/captions.h"
#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/process.h"
#include "common/qvxviewcommandline.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/project/formatsettings.h"
#include "zeptor/shell/menutable.h"
#include "zeptor/shell/optionlisting.h"
#include "zeptor/shell/pelk_org.h"
#include "zeptor/shell/workdir.h"
#include "zeptor/shell/zeptorshell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

// --- Option listing ------------------------------------------------------------------------------

TEST(OptionListing, MatchesTheGoldenListing)
{
    // Any listed field that is not assigned here appears with its default from Pelk1glb, so a
    // changed default can also break the comparison.
    Pelk1glb g;
    g.WorkFilePath = "/proj/Edit.ddt";
    g.WWorkFilePath = "/proj/Edit.ddt";
    g.Simfile = "/proj/Run.ddt";
    g.OptioMaxRegFkt = 10;
    g.aktwbegr = true;
    g.grenzaus = false;
    g.ablauf = 12;
    g.basisflgidx = 3;
    g.optiDatDir = "/opt/zeptor/ddc.cod";
    g.REFflg = 1;
    g.graf_aktiv = 0;
    g.PrintCurrentGLB = {Pin24P, "LPT1", Dotted};
    g.Echtzeitteil_Name = "DDC_RT";
    g.EchtzeitParamStr = "10";
    g.CGen_aktiv = 1;
    g.Param1 = 2;
    g.Param2 = 11;
    g.Param3 = 0;
    g.Filelength = 5;
    g.MitName = true;
    g.peri = {true, false, false, true, false, false};
    g.Proz_Typ = 0;
    g.GrSaveV = false;
    g.LgbSaveV = true;
    g.newc = true;
    g.getco_32_bit = true;
    g.neu_getcomm = false;
    g.Modembetrieb = 1;
    g.Phonenumb = "0301234567";
    g.Flash_sichern_G = 1;
    g.Nur_ddt_G = 0;
    g.Alle_Dat_G = 1;
    g.P_Kanal_G = {true, false, false, false, true};
    const QByteArray golden = ddc::test::readAll(QStringLiteral(DDC_TEST_DATA) + "/option_listing.txt");
    // Stops here if the reference file is missing or empty, instead of reporting every listing
    // line as a difference.
    ASSERT_FALSE(golden.isEmpty());
    QStringList expected = QString::fromUtf8(golden).split('\n');
    // A final newline gives split() an empty last element: "a\nb\n" becomes "a", "b" and "". The
    // listing has no such line.
    if (expected.last().isEmpty())
        expected.removeLast();
    EXPECT_EQ(Optionen_in_Memofeld(g), expected);
}

TEST(OptionListing, OtherProcessorTypesAndUnknownPrintValues)
{
    Pelk1glb g;
    g.Proz_Typ = 2;
    // Values 9 and 7 are forced in by cast to reach the error texts that the listing gives for a
    // format or line style it does not know.
    g.PrintCurrentGLB.Format = static_cast<TOutputDevice>(9);
    g.PrintCurrentGLB.LineStyle = static_cast<TLineType>(7);
    g.Modembetrieb = 0;
    const QStringList m = Optionen_in_Memofeld(g);
    EXPECT_TRUE(m.contains("ProzessorTyp: ADSP 2191"));
    EXPECT_TRUE(m.contains("Fehler in Format"));
    EXPECT_TRUE(m.contains("Fehler in LineStyle"));
    EXPECT_TRUE(m.contains("Modembetrieb: False (0)"));
    // Param1 is not set in this test; the 1 is its default.
    EXPECT_TRUE(m.contains("Param1(Schnittst./MS_Com): 1"));
    // Every value once, "grenzaus" between "aktwbegr" and "ablauf".
    const int a = static_cast<int>(m.indexOf("aktwbegr: False"));
    // indexOf() compares whole entries and filter() searches within them, so the last check also
    // finds a second "grenzaus" line with another value.
    EXPECT_EQ(m.indexOf("grenzaus: False"), a + 1);
    EXPECT_EQ(m.indexOf("ablauf: 0"), a + 2);
    EXPECT_EQ(m.filter("grenzaus").size(), 1);
}

// --- Menus and English captions ------------------------------------------------------------------

TEST(MenuTable, EveryItemHasAUniqueNameAndItsHandler)
{
    // One set for both menu bars, because caption changes address their item by name alone. A name
    // used twice would make the target ambiguous.
    QSet<QString> names;
    for (MenuBarKind k : {MenuBarKind::Full, MenuBarKind::Reduced})
        for (const MenuItemDef& d : menuItems(k)) {
            EXPECT_FALSE(names.contains(d.name)) << d.name.toStdString();
            names.insert(d.name);
            // Submenus and separators trigger nothing themselves. NurUebersetzen1 is excepted too;
            // it is expected to be disabled below.
            if (!d.isMenu && !d.separator && d.name != "NurUebersetzen1") {
                EXPECT_FALSE(d.handler.isEmpty()) << d.name.toStdString();
            }
        }
    for (const ToolButtonDef& b : toolButtons())
        EXPECT_FALSE(names.contains(b.name));
    // An unknown name yields a default item, so a renamed entry fails the handler, hint and
    // caption comparisons instead of ending the test early.
    auto find = [](MenuBarKind k, const char* name) {
        for (const MenuItemDef& d : menuItems(k))
            if (d.name == QLatin1String(name))
                return d;
        return MenuItemDef{};
    };
    EXPECT_EQ(find(MenuBarKind::Full, "Simulation1").handler, "Translator1Click");
    EXPECT_EQ(find(MenuBarKind::Full, "Oeffnen1").hint, "Öffnen Edit-Datei / Ändern Run-Datei");
    EXPECT_FALSE(find(MenuBarKind::Full, "NurUebersetzen1").enabled);
    EXPECT_FALSE(find(MenuBarKind::Full, "Modemverbindungabbauen1").enabled);
    EXPECT_EQ(find(MenuBarKind::Full, "History3").tag, 3);
    // The history entry carries its number as tag and starts out invisible.
    EXPECT_FALSE(find(MenuBarKind::Full, "History3").visible);
    EXPECT_EQ(find(MenuBarKind::Reduced, "einlesen1").handler, "einlesen1Click");
    EXPECT_EQ(find(MenuBarKind::Reduced, "InfoNone").caption, "&Info ...");
    EXPECT_EQ(find(MenuBarKind::Full, "Info1").caption, "Inf&o ...");
}

TEST(MenuTable, CaptionFileLinesReplaceTheirItemsAndMissingLinesKeepGerman)
{
    QByteArray text;
    for (int i = 1; i <= 52; ++i)
        text += "E" + QByteArray::number(i) + "\r\n";
    const ddc::CaptionFile file = ddc::CaptionFile::fromText(text, 50);
    const auto changes = englishCaptionChanges(file);
    auto textOf = [&](const char* name, CaptionTarget::Field f) {
        QString t;
        for (const CaptionChange& c : changes)
            if (c.name == QLatin1String(name) && c.field == f)
                t = c.text;
        return t;
    };
    using F = CaptionTarget;
    EXPECT_EQ(textOf("Datei1", F::Caption), "E1");
    EXPECT_EQ(textOf("DateiNone", F::Caption), "E1");
    EXPECT_EQ(textOf("ProjektOpt", F::Caption), "E4");
    EXPECT_EQ(textOf("ProjektNone", F::Caption), "E4");
    EXPECT_EQ(textOf("Hilfe1", F::Caption), "E9");
    EXPECT_EQ(textOf("HilfeNone", F::Caption), "");  // the reduced help menu keeps its caption
    EXPECT_EQ(textOf("einlesen1", F::Caption), "E14");
    EXPECT_EQ(textOf("tbnOpen", F::Hint), "E19");
    EXPECT_EQ(textOf("tbnSIM", F::Hint), "E29");     // line 29 replaces line 26 again
    EXPECT_EQ(textOf("tbnModem", F::Hint), "E28");
    EXPECT_EQ(textOf("Modemverbindungabbauen1", F::Caption), "E28");
    EXPECT_EQ(textOf("FlashlesenNone", F::Caption), "E32");

    // With a single line in the file there are just two changes, for Datei1 and DateiNone. Missing
    // lines produce no change at all, since an empty text would wipe out the German caption.
    const auto few = englishCaptionChanges(ddc::CaptionFile::fromText("File\r\n", 50));
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0].text, "File");
}

TEST(MenuTable, NotAvailableMessageNamesTheItem)
{
    // A single ampersand marks the shortcut letter and is removed; a doubled one stands for a
    // literal ampersand and becomes one.
    EXPECT_EQ(plainCaption("Ö&ffnen"), "Öffnen");
    EXPECT_EQ(plainCaption("A&&B"), "A&B");
    EXPECT_EQ(notAvailableText("&Lib"), "\"Lib\" ist noch nicht verfügbar.");
}

// --- Formats ---------------------------------------------------------------------------------------

TEST(Formats, StartAndCountryFormats)
{
    // Day 20 cannot be a month, so swapped day and month would show. The single-digit minutes and
    // seconds below check the leading zeros.
    const QDate d(2010, 12, 20);
    const QTime t(14, 5, 9);
    EXPECT_EQ(startFormats(false).dateText(d), "20.12.10");
    EXPECT_EQ(startFormats(true).dateText(d), "12/20/10");
    EXPECT_EQ(startFormats(false).timeText(t), "14:05:09");
    // With the default Param3 the country format is German; 1 selects the American order. Both
    // give four-digit years, unlike the start formats above.
    Pelk1glb g;
    EXPECT_EQ(Laendereinstell(g).dateText(d), "20.12.2010");
    g.Param3 = 1;
    EXPECT_EQ(Laendereinstell(g).dateText(d), "12/20/2010");
    // The American setting still uses the 24-hour clock, which fits the empty AM text checked
    // below.
    EXPECT_EQ(Laendereinstell(g).timeText(t), "14:05:09");
    EXPECT_EQ(Laendereinstell(g).DecimalSeparator, '.');
    EXPECT_TRUE(Laendereinstell(g).TimeAMString.isEmpty());
}

TEST(StartErrors, Texts)
{
    EXPECT_EQ(FehlerText(2), "Datei nicht gefunden.");
    EXPECT_EQ(FehlerText(3), "Pfad nicht gefunden.");
    EXPECT_EQ(FehlerText(21), "Die Anwendung benötigt 32-Bit-Erweiterungen.");
    // Code 0 has a text of its own and must not end in the default. Code 4 lies between known
    // codes but has none, so it gets the same answer as 99.
    EXPECT_EQ(FehlerText(0), "Zuwenig freier Speicher, die ausführbare Datei war beschädigt,  oder die Verschiebungen waren unzulässig.");
    EXPECT_EQ(FehlerText(4), "Unbekannter Fehler.");
    EXPECT_EQ(FehlerText(99), "Unbekannter Fehler.");
}

// --- Working directory -----------------------------------------------------------------------------

TEST(Workdir, NewPathJoinsTheNameWithOneSeparator)
{
    struct Case {
        const char* listed;
        const char* name;
        const char* path;
    };
    // The listed directory and the name may each bring a slash or not; the result has one between
    // them and one at the end. The root is the special case: "/" and "neu" give "/neu/", not
    // "//neu/".
    const Case cases[] = {
        {"/home/p", "neu", "/home/p/neu/"},
        {"/home/p/", "neu", "/home/p/neu/"},
        {"/home/p", "/neu", "/home/p/neu/"},
        {"/", "neu", "/neu/"},
        {"/home/p", "neu/", "/home/p/neu/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newWorkdirPath(c.listed, c.name), QString::fromLatin1(c.path)) << c.listed << " + " << c.name;
}

TEST(Workdir, CreateReportsEachOutcome)
{
    TempDir d;
    ScriptedDialogs dlg;
    // An empty name is answered with a request for input. The empty return value tells the caller
    // that no directory was set.
    EXPECT_EQ(createWorkdir(d.path(), ""), "");
    EXPECT_EQ(dlg.texts(), QStringList{"Bitte geben Sie einen Verzeichnisnamen ein!"});
    // Cleared between the cases, because the messages accumulate and the checks below expect
    // exactly one.
    dlg.clear();
    EXPECT_EQ(createWorkdir(d.path(), "Projekt1"), d.path() + "Projekt1/");
    EXPECT_TRUE(QDir(d.path() + "Projekt1").exists());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, d.path() + "Projekt1/ wurde erstellt. Das Arbeitsverzeichnis wurde auf diesen Pfad gesetzt.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Information);
    dlg.clear();
    // One level only.
    EXPECT_EQ(createWorkdir(d.path(), "a/b"), "");
    // Directory "a" does not exist, so creating "a/b" fails. The warning names the full joined
    // path and the result is empty again.
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, d.path() + "a/b/ konnte nicht erstellt werden.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Warning);
}

// --- Starting Qvxview and Kalvex ------------------------------------------------------------------

namespace {

// A shell without a window, on globals set by hand. g is declared before shell because the shell
// is constructed on it.
struct ProgramStart : zeptor::test::StartFixture {
    Pelk1glb g;
    ZeptorShell shell{g};
    QString out;

    void SetUp() override
    {
        StartFixture::SetUp();
        // No FormCreate runs here, so the program and project directories have to be entered
        // directly.
        g.Startdir = startdir();
        g.CurrentDir = makeProject("proj");
        out = root.path() + "args.txt";
        // The started program inherits the environment and learns from this variable where to
        // write its report.
        qputenv("DDC_ARGSTUB_OUT", out.toLocal8Bit());
    }
    void TearDown() override
    {
        // The variable belongs to the whole test process and would otherwise still point into this
        // directory in later tests.
        qunsetenv("DDC_ARGSTUB_OUT");
        StartFixture::TearDown();
    }
    // The click handlers return without waiting for the program to finish, so its report is polled
    // for up to 10 seconds. The "END" line tells a complete file from one still being written.
    QByteArray waitForOutput() const
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QByteArray b = ddc::test::readAll(out);
            if (b.endsWith("END\n"))
                return b;
            QThread::msleep(20);
        }
        // After the time limit whatever has arrived is returned, so that the caller's checks can
        // show it.
        return ddc::test::readAll(out);
    }
};

} // namespace

TEST_F(ProgramStart, QvxviewReceivesExactlyThePlaceholderAndOhne)
{
    ASSERT_TRUE(QFile::link(QStringLiteral(DDC_ARGSTUB), startdir() + "qvxview"));
    ASSERT_TRUE(shell.AuswertungClick());
    // One line per argument as bytes in hex, then the working directory.
    const QByteArray b = waitForOutput();
    const QList<QByteArray> lines = b.split('\n');
    // Guards the access to lines[3] below if the stub reported too little.
    ASSERT_GE(lines.size(), 4) << b.toStdString();
    EXPECT_EQ(lines[0], "argc 2");
    // Hex makes the encoding visible: each section sign is the two bytes c2 a7. A Latin-1 argument
    // would show a7 alone.
    EXPECT_EQ(lines[1], "c2a7c2a7c2a7"); // three section signs, UTF-8
    EXPECT_EQ(lines[2], "6f686e65");     // "ohne"
    // mid(4) removes the label in front of the path. Canonical paths are compared because the
    // temporary directory may be reached through a symbolic link.
    EXPECT_EQ(QDir(QString::fromLocal8Bit(lines[3].mid(4))).canonicalPath(), QDir(g.CurrentDir).canonicalPath());
    EXPECT_EQ(ddc::QvxviewCommandLine::zeptorStartArguments(), (QStringList{QStringLiteral("§§§"), "ohne"}));
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(ProgramStart, FailedStartsGiveTheMessageWithTheStartErrorText)
{
    struct Case {
        bool present;
        const char* text;
    };
    // A missing program gives error 2, a file that may not be executed gives error 5. Just the
    // beginning of the message is compared, so the wording after "Nr. 5:" stays open.
    for (const Case c : {Case{false, "Kann Qvxview nicht starten.\rFehler Nr. 2: Datei nicht gefunden."},
                         Case{true, "Kann Qvxview nicht starten.\rFehler Nr. 5: "}}) {
        dlg.clear();
        QFile::remove(startdir() + "QVXVIEW");
        if (c.present)
            writeFile(startdir() + "QVXVIEW", "not a program"); // present, but may not be run
        // Without a local file the search could still find an installed program and start it.
        // Skipping leaves the whole test, including the second case.
        if (!c.present && !ddc::findProgram("QVXVIEW", startdir()).isEmpty())
            GTEST_SKIP() << "a qvxview is on the PATH";
        EXPECT_FALSE(shell.AuswertungClick());
        ASSERT_EQ(dlg.messages.size(), 1u);
        EXPECT_TRUE(dlg.messages[0].text.startsWith(QString::fromUtf8(c.text))) << dlg.messages[0].text.toStdString();
        EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    }
}

TEST_F(ProgramStart, KalvexStartsByNameFromTheProgramDirectory)
{
    ASSERT_TRUE(QFile::link(QStringLiteral(DDC_ARGSTUB), startdir() + "Kalvex"));
    ASSERT_TRUE(shell.ReglerentwurfClick());
    const QList<QByteArray> lines = waitForOutput().split('\n');
    ASSERT_GE(lines.size(), 1);
    // In contrast to Qvxview, this program is started without arguments.
    EXPECT_EQ(lines[0], "argc 0");
    // Removes the link and not the stub behind it, so the same call now has to fail.
    QFile::remove(startdir() + "Kalvex");
    // A copy found elsewhere would start successfully and make the failure below impossible to
    // check.
    if (!ddc::findProgram("KALVEX", startdir()).isEmpty())
        GTEST_SKIP();
    EXPECT_FALSE(shell.ReglerentwurfClick());
    EXPECT_EQ(dlg.texts(), QStringList{"Kann Kalvex nicht starten.\rFehler Nr. 2: Datei nicht gefunden."});
}
