/*
 * Takes the shell through start-up, project change, file choice, closing and the start of a
 * translation, and checks what this leaves in Pelk1glb, in view() and state(), and on disk. The
 * ShellStart tests first lay out project directories, ZEPTOR.INI and DDC.CFG and only then call
 * start(), because FormCreate takes its settings from them. Later steps change g or the files by
 * hand and call one shell method, so that a changed result can be traced to that call. The tests
 * without the fixture need no directories: they pair a bare shell with fakes that record the calls
 * they get.
 */
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/zeptorshell.h"

#include <QDir>
#include <QFileInfo>

using namespace zeptor;
using zeptor::test::configBytes;
using zeptor::test::StartFixture;

namespace {

struct ShellStart : StartFixture {
    Pelk1glb g;
    // Works on the same g that the tests change directly, so g has to be declared before it:
    // members are built in order of declaration and destroyed in reverse.
    ZeptorShell shell{g};

    void start(const QStringList& args = {}) { shell.FormCreate(startdir(), args); }
    QString cwd() const { return ddc::withTrailingSlash(QDir::currentPath()); }
    // Resolves symbolic links, since the current directory may be reported by its real path while
    // the fixture's path runs through a link. canonicalFilePath() is empty for a path that does
    // not exist, so the directory must be there.
    static QString canon(const QString& p) { return ddc::withTrailingSlash(QFileInfo(p).canonicalFilePath()); }
};

} // namespace

TEST_F(ShellStart, EmptyProjectDirectoryGetsDefaultConfigurationAndReducedMenu)
{
    // Directory strings carry their trailing slash here; the tests append file names to them
    // directly.
    const QString proj = makeProject("leer");
    lastProject(proj);
    start();
    EXPECT_EQ(g.CurrentDir, proj);
    EXPECT_EQ(g.Simfile, proj + "NONAME.DDT");
    EXPECT_EQ(g.WorkFilePath, proj + "NONAME.DDT");
    // 1392 bytes is the size of a complete DDC.CFG. The directory was empty before, so the start
    // itself wrote the file.
    EXPECT_EQ(ddc::fileSize(proj + "DDC.CFG"), 1392);
    // NONAME.DDT is only a name at this point, with no file behind it, which is why the menu stays
    // reduced and the simulation disabled.
    shell.SetWindow();
    shell.AppIdle();
    EXPECT_FALSE(shell.view().fullMenu);
    EXPECT_FALSE(shell.view().simEnabled);
    EXPECT_EQ(shell.view().status[2], "Edit: NONAME.DDT");
    EXPECT_EQ(shell.view().status[3], "Run: NONAME.DDT");
    // Defaults of a project without configuration: ADSP 2191 type.
    EXPECT_EQ(g.Proz_Typ, 1);
    EXPECT_EQ(shell.view().status[4], " ");
    EXPECT_EQ(cwd(), canon(proj));
    EXPECT_EQ(g.DDC_Inifile, startdir() + "ZEPTOR.INI");
    EXPECT_EQ(g.optiDatDir, startdir() + "ddc.cod");
    EXPECT_EQ(shell.state().HelpFile, startdir() + "Zeptor.HLP");
    EXPECT_TRUE(g.MSSTART);
    EXPECT_EQ(g.REFflg, 1);
    EXPECT_FALSE(shell.state().AutoOpen);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(ShellStart, WithoutALastProjectTheProgramDirectoryIsTheProject)
{
    // No lastProject() call comes first, so project files such as DDC.CFG land beside the
    // program's own.
    start();
    EXPECT_EQ(g.CurrentDir, startdir());
    EXPECT_EQ(ddc::fileSize(startdir() + "DDC.CFG"), 1392);
}

TEST_F(ShellStart, TheTargetTableIsReadBeforeTheConfigurationThatSelectsATarget)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    ddc::RecordWriter w;
    // Writes three records back to back, T1 to T3 with TimeINC 100, 200 and 300. Distinct names
    // let the check tell which record was picked.
    for (int i = 1; i <= 3; ++i) {
        TZielSystType t;
        t.name = "T" + std::to_string(i);
        t.TimeINC = static_cast<std::int16_t>(i * 100);
        t.write(w);
    }
    ddc::writeFileAtomic(startdir() + "DDC.COD", w.data());
    // The first four arguments come back as processor type, language, start behaviour and target
    // number. Target 2 yields T2, so the numbers count from 1, and the record can only be copied
    // to basisFlg if the table is already loaded.
    writeFile(proj + "DDC.CFG", configBytes(0, 0, 0, 2));
    start();
    EXPECT_EQ(g.ZielSystLen(), 3);
    EXPECT_EQ(g.basisflgidx, 2);
    EXPECT_EQ(g.basisFlg.name, "T2");
    EXPECT_EQ(g.Proz_Typ, 0);
    EXPECT_EQ(shell.view().status[4], "Keine Modemverbindung");
}

TEST_F(ShellStart, AnArgumentNamingAnExistingSourceBecomesRunAndEditFile)
{
    const QString last = makeProject("last");
    const QString other = makeProject("Andere");
    lastProject(last);
    const QString src = writeFile(other + "Regler.ddt", "ENDE\r\n");
    // Type 0 and start behaviour 12 differ from the defaults that the last project gets, so the
    // values below can only come from this file.
    writeFile(other + "DDC.CFG", configBytes(0, 0, 12));
    start({src});
    EXPECT_EQ(g.Simfile, src);
    EXPECT_EQ(g.WorkFilePath, src); // the case of the path stays
    EXPECT_EQ(g.CurrentDir, other);
    EXPECT_EQ(g.Proz_Typ, 0);       // that directory's configuration
    EXPECT_EQ(g.ablauf, 12);
    // abl_tmp holds a second copy of the start behaviour, which beforeProjectOptions() later puts
    // back into g.
    EXPECT_EQ(shell.state().abl_tmp, 12);
    EXPECT_EQ(cwd(), canon(other)); // the current directory is set only after the argument
    // The last project had no configuration of its own, so this file proves that it was set up
    // before the argument took over.
    EXPECT_TRUE(ddc::fileExists(last + "DDC.CFG"));
    // The history counts from 1, and a file named by an argument enters it at the top.
    EXPECT_EQ(shell.state().LastEditPathArray[1], src);
    // The first activation reports the pending opening and uses it up; without that, each return
    // to the window would open the editor again.
    EXPECT_TRUE(shell.FormActivate());
    EXPECT_FALSE(shell.FormActivate()); // opened once
    shell.SetWindow();
    EXPECT_TRUE(shell.view().fullMenu);
    EXPECT_TRUE(shell.view().simEnabled);
}

TEST_F(ShellStart, AnArgumentNamingNoFileIsIgnored)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    // The directory exists and only the file is missing, so the refusal rests on the file itself.
    start({proj + "fehlt.ddt"});
    EXPECT_EQ(g.Simfile, proj + "NONAME.DDT");
    EXPECT_FALSE(shell.state().AutoOpen);
    start({proj}); // a directory is no file either
    EXPECT_FALSE(shell.state().AutoOpen);
}

TEST_F(ShellStart, AMissingProjectDirectoryFallsBackToTheRunFilesDirectory)
{
    // The path is only put together, never created with makeProject(), so it stays in CurrentDir
    // although nothing can be saved there.
    lastProject(root.path() + "gibtsnicht/");
    start();
    // The configuration cannot be written into a directory that does not exist (reported), and
    // the start-up goes on.
    EXPECT_EQ(g.CurrentDir, root.path() + "gibtsnicht/");
    EXPECT_FALSE(dlg.messages.empty());
}

TEST_F(ShellStart, SetWindowFollowsTheRunAndTheEditFile)
{
    const QString proj = makeProject("p");
    lastProject(proj);
    start();
    const QString run = proj + "run.ddt";
    const QString edit = proj + "edit.ddt";
    // The first two values say which files exist, the last two what is expected. Either file is
    // enough for the full menu, but the simulation needs the run file: with only edit.ddt present
    // the menu is full and sim stays false.
    struct Case {
        bool run, edit, full, sim;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, true}, Case{false, true, true, false},
                         Case{true, true, true, true}}) {
        // Clears what the previous round left. Removing a file that is not there merely returns
        // false, so the first round needs no special case.
        QFile::remove(run);
        QFile::remove(edit);
        if (c.run)
            writeFile(run, "ENDE\r\n");
        if (c.edit)
            writeFile(edit, "ENDE\r\n");
        // Both paths are set even when their files are missing, so the outcome depends on what is
        // on disk and not on whether a name is given.
        g.Simfile = run;
        g.WorkFilePath = edit;
        shell.SetWindow();
        SCOPED_TRACE(testing::Message() << "run " << c.run << " edit " << c.edit);
        EXPECT_EQ(shell.view().fullMenu, c.full);
        EXPECT_EQ(shell.view().simEnabled, c.sim);
        EXPECT_EQ(shell.view().zustandEnabled, c.sim);
        EXPECT_EQ(shell.view().libEnabled, c.sim);
        // The run menu is compared only under the full menu; with the reduced one its value is
        // left open.
        if (c.full) {
            EXPECT_EQ(shell.view().runMenuEnabled, c.sim);
        }
    }
}

TEST_F(ShellStart, ProjectChangeKeepsTheChosenFilesAndRecomputesArchiveDefaultsAndFlashItems)
{
    const QString a = makeProject("a");
    const QString b = makeProject("b");
    lastProject(a);
    // Processor type 1 leads to the archive P_SAVEV91.ARJ and enables the flash items, the
    // starting point for the changes below.
    writeFile(a + "DDC.CFG", configBytes(1));
    start();
    EXPECT_EQ(shell.state().EinlesPath, a + "SAVE/P_SAVEV91.ARJ");
    EXPECT_TRUE(shell.view().flashItemsEnabled);

    // b holds an 80C166 project whose configuration names other files.
    writeFile(b + "DDC.CFG", configBytes(0, 0, 0, 10, "x.ddt", "x.ddt"));
    const QString src = writeFile(b + "Anlage.ddt", "ENDE\r\n");
    // The new files are put into g before the call, because projectChange() derives the project
    // directory from them. They must also outlast the reading of b's configuration, which names
    // x.ddt for both.
    g.Simfile = src;
    g.WorkFilePath = src;
    shell.projectChange(true);
    EXPECT_EQ(g.CurrentDir, b);
    EXPECT_EQ(g.Proz_Typ, 0);
    EXPECT_EQ(g.Simfile, src);
    EXPECT_EQ(g.WorkFilePath, src);
    // Type 0 with target 10 selects P_SAVEV1RD.ARJ. The archive to read lies in SAVE/, whereas the
    // one to write lies directly in the project directory.
    EXPECT_EQ(shell.state().EinlesPath, b + "SAVE/P_SAVEV1RD.ARJ");
    EXPECT_EQ(shell.state().SavePath, b + "P_SAVE.ARJ");
    EXPECT_FALSE(shell.view().flashItemsEnabled);
    EXPECT_EQ(shell.state().LastEditPathArray[1], src);

    // Processor type 2: "Speicheroperationen" off, the general archive name.
    writeFile(b + "DDC.CFG", configBytes(2));
    shell.projectChange(false);
    EXPECT_FALSE(shell.view().speicheroperationenEnabled);
    EXPECT_EQ(shell.state().EinlesPath, b + "SAVE/P_SAVE.ARJ");
}

TEST_F(ShellStart, ProjectChangeIntoADirectoryWithoutConfigurationWritesTheCurrentSettings)
{
    const QString a = makeProject("a");
    const QString c = makeProject("c");
    lastProject(a);
    start();
    // Changed in memory only. The value has to reappear as MS_Rate in c's new file, which shows
    // that the running settings are written and not the defaults.
    g.Param2 = 7;
    const QString src = writeFile(c + "neu.ddt", "ENDE\r\n");
    g.Simfile = src;
    g.WorkFilePath = src;
    shell.projectChange(true);
    const QByteArray cfg = ddc::test::readAll(c + "DDC.CFG");
    // Stops the test on a wrong size, because read() below gets a bare pointer without a length
    // and would run past the end of a short file.
    ASSERT_EQ(cfg.size(), 1392);
    EXPECT_EQ(TConfig_type::read(reinterpret_cast<const std::uint8_t*>(cfg.constData()), false).MS_Rate, 7);
}

TEST_F(ShellStart, ChoosingARunFileInAnotherDirectoryRereadsTheOldProjectsSavedSettingsFirst)
{
    const QString a = makeProject("a");
    const QString b = makeProject("b");
    lastProject(a);
    writeFile(a + "DDC.CFG", configBytes(0, 0, 0));
    start();
    // Project a has type 0 on disk and now type 1 in memory. openFilesOk() goes back to the saved
    // 0 before it moves on, so b's new file gets 0; without that step the unsaved 1 would spread
    // to b.
    g.Proz_Typ = 1; // changed but never saved
    const QString src = writeFile(b + "Neu.DDT", "ENDE\r\n");
    shell.openFilesOk(src, src);
    EXPECT_EQ(g.Simfile, src);
    // The directory has already moved here, before projectChange() is called.
    EXPECT_EQ(g.CurrentDir, b);
    EXPECT_EQ(cwd(), canon(b));
    shell.projectChange(true);
    const QByteArray cfg = ddc::test::readAll(b + "DDC.CFG");
    ASSERT_EQ(cfg.size(), 1392);
    EXPECT_EQ(TConfig_type::read(reinterpret_cast<const std::uint8_t*>(cfg.constData()), false).ProzessorTyp, 0);
    EXPECT_EQ(g.WorkFilePath, src);
}

TEST_F(ShellStart, ChosenPathsKeepTheirCaseAndAreComparedAsTheyAre)
{
    const QString a = makeProject("a");
    lastProject(a);
    start();
    // The two names differ only in case, so the test needs a file system that keeps them apart;
    // elsewhere the second write would replace the first file.
    const QString upper = writeFile(a + "TEST.DDT", "ENDE\r\n");
    const QString lower = writeFile(a + "test.ddt", "ENDE\r\n");
    shell.openFilesOk(upper, lower);
    EXPECT_EQ(g.Simfile, upper);
    EXPECT_EQ(g.WorkFilePath, lower);
    // A null edit path must not clear WorkFilePath.
    shell.openFilesOk(lower, QString());
    EXPECT_EQ(g.Simfile, lower); // another file, though equal in upper case
    EXPECT_EQ(g.WorkFilePath, lower);
}

TEST_F(ShellStart, HistoryClickMakesTheEntryTheProject)
{
    const QString a = makeProject("a");
    const QString b = makeProject("b");
    lastProject(a);
    start();
    const QString src = writeFile(b + "x.ddt", "ENDE\r\n");
    // Puts the file at the top of the history, where HistoryClick(1) finds it.
    shell.NewLastFile(src);
    shell.HistoryClick(1);
    EXPECT_EQ(g.Simfile, src);
    EXPECT_EQ(g.WorkFilePath, src);
    EXPECT_EQ(g.CurrentDir, b);
    // SetWindow() is not called here: the history click refreshes the menu itself.
    EXPECT_TRUE(shell.view().fullMenu);
    EXPECT_TRUE(ddc::fileExists(b + "DDC.CFG"));
    EXPECT_FALSE(shell.state().AutoOpen); // the editor is not opened
}

TEST_F(ShellStart, ClosingIsRefusedWhileTheVisualisationOrTheLibraryIsOpen)
{
    const QString a = makeProject("a");
    lastProject(a);
    start();
    const QByteArray iniBefore = ddc::test::readAll(startdir() + "ZEPTOR.INI");
    // With the file gone, any saving during a refused close would show up as a new DDC.CFG.
    QFile::remove(a + "DDC.CFG");
    // Each round sets exactly one of the two flags, so each must be enough to refuse. The modem
    // counts as connected, which proves that this check comes before the hang-up: the callback
    // must not run.
    for (int which = 0; which < 2; ++which) {
        shell.state().GSim_offen = which == 0;
        shell.state().Lib_offen = which == 1;
        bool hungUp = false;
        shell.view().modemConnected = true;
        EXPECT_FALSE(shell.FormClose([&] { hungUp = true; }));
        EXPECT_FALSE(hungUp);
        EXPECT_FALSE(ddc::fileExists(a + "DDC.CFG"));
        EXPECT_EQ(ddc::test::readAll(startdir() + "ZEPTOR.INI"), iniBefore);
    }
}

TEST_F(ShellStart, ClosingHangsUpAndWritesConfigurationAndIniKeys)
{
    const QString a = makeProject("a");
    // Written by hand instead of through lastProject() to add two things that closing must leave
    // alone: a foreign section and EchtzeitSim=1, which g contradicts below.
    writeIni("[HISTORY]\r\nLastEditPath=" + a.toUtf8() + "\r\n[Fremd]\r\nSchluessel=bleibt\r\n[Simulator]\r\nEchtzeitSim=1\r\n");
    start();
    const QString src = writeFile(a + "prog.ddt", "ENDE\r\n");
    g.Simfile = src;
    shell.NewLastFile(src);
    shell.state().ShowDlgEdit = false;
    shell.state().DlgEditPos = dpBottom;
    g.EchtzeitSim = false;
    g.LastProtokoll = "/p/prot.P1";
    g.Lastbild = "/bilder/";
    // Removed so that its return marks the moment at which the close really saves.
    QFile::remove(a + "DDC.CFG");
    bool hungUp = false;
    shell.view().modemConnected = true;
    // A hang-up still under way refuses this close; the link closes the window again later.
    EXPECT_FALSE(shell.FormClose([&] { hungUp = true; }));
    // The callback ran but left modemConnected true, so the close is refused and nothing is saved
    // yet. ddc_ende already records that the program is to end.
    EXPECT_TRUE(hungUp);
    EXPECT_TRUE(shell.state().ddc_ende);
    EXPECT_FALSE(QFile::exists(a + "DDC.CFG"));
    hungUp = false;
    // This callback also clears modemConnected, as a finished hang-up would, and the same call now
    // goes through to saving.
    EXPECT_TRUE(shell.FormClose([&] { hungUp = true; shell.view().modemConnected = false; }));
    EXPECT_TRUE(hungUp);
    EXPECT_EQ(ddc::fileSize(a + "DDC.CFG"), 1392);
    ddc::IniFile ini(startdir() + "ZEPTOR.INI");
    // LastEditPath holds the project directory, while the numbered keys hold files.
    EXPECT_EQ(ini.readString("HISTORY", "LastEditPath", ""), a);
    EXPECT_EQ(ini.readString("HISTORY", "LastEditPath1", ""), src);
    // The default "x" tells a missing key from an empty one: unused history places are written out
    // as empty values.
    EXPECT_EQ(ini.readString("HISTORY", "LastEditPath2", "x"), "");
    EXPECT_EQ(ini.readString("Editor", "ShowDialogeditor", ""), "0");
    EXPECT_EQ(ini.readString("Editor", "DlgEditPosition", ""), "4");
    EXPECT_EQ(ini.readString("Simulator", "Simfile", ""), src);
    EXPECT_EQ(ini.readString("Simulator", "EchtzeitSim", ""), "1"); // only the options dialog writes it
    EXPECT_EQ(ini.readString("PROTOKOLL", "LastprotokollPath", ""), "/p/prot.P1");
    EXPECT_EQ(ini.readString("QVXVIEW", "JyrFilePath", ""), "/bilder/");
    EXPECT_EQ(ini.readString("Fremd", "Schluessel", ""), "bleibt");
    EXPECT_TRUE(shell.state().ddc_ende);
}

TEST_F(ShellStart, EnvironmentOptionsWriteExactlyTheirSevenKeys)
{
    // Holds one of the seven keys with an old value, a foreign key and a Simfile, so that
    // replacing, keeping and adding can be told apart.
    const QByteArray before = "[HISTORY]\r\nLastEditPath=ERROR\r\n[Editor]\r\nAutosave=0\r\nFremd=7\r\n[Simulator]\r\nSimfile=/x/y.ddt\r\n";
    writeIni(before);
    start();
    shell.state().EditAutosave = true;
    shell.state().ShowDlgEdit = false;
    shell.state().DlgEditPos = dpTop;
    g.ContinousSim = true;
    g.EchtzeitSim = true;
    g.BalkenBunt = false;
    g.KurvenFett = true;
    g.Simfile = "/anders.ddt"; // not written by the options
    ASSERT_TRUE(shell.writeEnvironmentOptions());
    ddc::IniFile ini(startdir() + "ZEPTOR.INI");
    EXPECT_EQ(ini.readSections(), (QStringList{"HISTORY", "Editor", "Simulator"}));
    // Autosave is replaced in its place, Fremd stays, and the new keys follow at the end of the
    // section.
    EXPECT_EQ(ini.readSection("Editor"), (QStringList{"Autosave", "Fremd", "ShowDialogeditor", "DlgEditPosition"}));
    EXPECT_EQ(ini.readSection("Simulator"), (QStringList{"Simfile", "ContinousSim", "EchtzeitSim", "Colored", "Fett"}));
    EXPECT_EQ(ini.readString("Editor", "Autosave", ""), "1");
    EXPECT_EQ(ini.readString("Editor", "Fremd", ""), "7");
    EXPECT_EQ(ini.readString("Editor", "ShowDialogeditor", ""), "0");
    // dpTop is stored as 3 and dpBottom, in the closing test, as 4; the numbers are part of the
    // file format.
    EXPECT_EQ(ini.readString("Editor", "DlgEditPosition", ""), "3");
    EXPECT_EQ(ini.readString("Simulator", "Simfile", ""), "/x/y.ddt");
    EXPECT_EQ(ini.readString("Simulator", "ContinousSim", ""), "1");
    EXPECT_EQ(ini.readString("Simulator", "EchtzeitSim", ""), "1");
    EXPECT_EQ(ini.readString("Simulator", "Colored", ""), "0");
    EXPECT_EQ(ini.readString("Simulator", "Fett", ""), "1");
    EXPECT_EQ(ini.readString("HISTORY", "LastEditPath", ""), "ERROR");
}

TEST_F(ShellStart, EnglishCaptionsComeFromDdcMainEngOnlyWithEnglishSelected)
{
    const QString a = makeProject("a");
    lastProject(a);
    writeFile(a + "DDC.CFG", configBytes(1, 1));
    writeFile(startdir() + "ddc_main.ENG", "&File\r\n&New\r\n");
    start();
    ASSERT_TRUE(g.english());
    const auto changes = shell.englishCaptions();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].name, "Datei1");
    EXPECT_EQ(changes[0].text, "&File");
    EXPECT_EQ(changes[3].name, "NeuNone");
    EXPECT_EQ(changes[3].text, "&New");
    // The language also decides the date format, not just the captions.
    EXPECT_EQ(shell.state().formats.ShortDateFormat, "MM/DD/yy");
    EXPECT_EQ(shell.state().formats.DateSeparator, '/');

    // The caption file stays in place, so the empty result afterwards comes from the language
    // setting alone.
    writeFile(a + "DDC.CFG", configBytes(1, 0));
    shell.readConfig();
    EXPECT_TRUE(shell.englishCaptions().empty());
}

TEST_F(ShellStart, KalvexItemFollowsTheProgramInTheProgramDirectory)
{
    start();
    EXPECT_FALSE(shell.view().regVisible);
    // Two bytes are enough, as the item depends on the file being there. The check is repeated on
    // activation, so a program added while the shell runs is noticed.
    writeFile(startdir() + "KALVEX.EXE", "MZ");
    shell.FormActivate();
    EXPECT_TRUE(shell.view().regVisible);
}

namespace {

// Logs each call as text, so one list comparison covers both the calls and their order. By default
// translate() reports its result before it returns; with later set it keeps the callback, and the
// test ends the translation by calling pending.
struct FakeTranslator : TranslatorPort {
    bool succeed = true;
    bool later = false;
    QStringList calls;
    std::function<void(bool)> pending;
    void translate(const QString& runFile, std::function<void(bool)> done) override
    {
        calls << "translate " + runFile;
        if (later)
            pending = std::move(done);
        else
            done(succeed);
    }
    void closeDialog() override { calls << "close"; }
    void enableOk() override { calls << "enableOk"; }
    void pressOk() override { calls << "pressOk"; }
};

// Counts the merges, so a test can see that a closed library is left alone and an open one is
// merged once per start.
struct FakeLibrary : LibraryPort {
    bool open = false;
    int merges = 0;
    bool mergeSucceeds = true;
    bool isOpen() const override { return open; }
    bool saveAndMerge() override
    {
        ++merges;
        return mergeSucceeds;
    }
};

} // namespace

TEST(RunSimulation, TheStartBehaviourPressesOkOnlyAfterAGoodTranslation)
{
    struct Case {
        std::uint8_t ablauf;
        bool ok;
        QStringList after;
    };
    // Only start behaviour 10 presses OK by itself. With 0 or 12 OK is enabled and left to the
    // user, and a failed translation closes the dialog whatever the setting.
    const Case cases[] = {
        {10, true, {"enableOk", "pressOk"}},
        {10, false, {"close"}},
        {0, true, {"enableOk"}},
        {12, true, {"enableOk"}},
        {0, false, {"close"}},
    };
    for (const Case& c : cases) {
        // Built anew for each case so that flags such as TransErrFlg cannot carry over.
        Pelk1glb g;
        ZeptorShell shell(g);
        g.Simfile = "/p/run.ddt";
        g.ablauf = c.ablauf;
        // Starts from another value so that SIM below is known to be set by the click.
        g.process_flg = MS;
        FakeTranslator t;
        t.succeed = c.ok;
        // Without a library the merge is skipped. The fake answers at once, so the whole sequence
        // is recorded when the call returns.
        shell.Translator1Click(t, nullptr);
        SCOPED_TRACE(testing::Message() << "ablauf " << int(c.ablauf) << " ok " << c.ok);
        EXPECT_EQ(t.calls, QStringList{"translate /p/run.ddt"} + c.after);
        EXPECT_EQ(g.process_flg, SIM);
        EXPECT_EQ(g.SIMKey, 'S');
        EXPECT_EQ(g.TransErrFlg, !c.ok);
    }
}

TEST(RunSimulation, MergesAnOpenLibraryAndWaitsForATranslationThatEndsLater)
{
    Pelk1glb g;
    ZeptorShell shell(g);
    g.ablauf = 10;
    FakeTranslator t;
    t.later = true;
    FakeLibrary lib;
    shell.Translator1Click(t, &lib);
    EXPECT_EQ(lib.merges, 0);
    lib.open = true;
    shell.Translator1Click(t, &lib);
    EXPECT_EQ(lib.merges, 1);
    // Stops here if no callback was kept, since calling an empty std::function throws. The second
    // start has replaced the first callback, so pending belongs to the second.
    ASSERT_TRUE(t.pending);
    EXPECT_EQ(t.calls.size(), 2); // two translations started, none ended yet
    // Ends the translation long after the click returned; the dialog and the error flag follow
    // only now.
    t.pending(false);
    EXPECT_EQ(t.calls.last(), "close");
    EXPECT_TRUE(g.TransErrFlg);
}

TEST(RunSimulation, AFailedMergeStartsNoTranslation)
{
    Pelk1glb g;
    ZeptorShell shell(g);
    FakeTranslator t;
    FakeLibrary lib;
    lib.open = true;
    lib.mergeSucceeds = false;
    shell.Translator1Click(t, &lib);
    EXPECT_EQ(lib.merges, 1);
    EXPECT_TRUE(t.calls.isEmpty());

    g.CGen_aktiv = 1;
    // Shares the merge step with Translator1Click: the failed merge stops it before any
    // translation, and the run is marked as failed.
    shell.Anwenderprogramm1Click(t, &lib, [] { return true; });
    EXPECT_EQ(lib.merges, 2);
    EXPECT_TRUE(t.calls.isEmpty());
    EXPECT_TRUE(g.TransErrFlg);
}

TEST(StartBehaviour, TheSplashStartsTheConfiguredCommandTheMenuAboutBoxNothing)
{
    // Codes without a command, here 0 and 11, give an empty name, which means that nothing is
    // started.
    EXPECT_EQ(ZeptorShell::startBehaviourHandler(0), "");
    EXPECT_EQ(ZeptorShell::startBehaviourHandler(10), "Translator1Click");
    EXPECT_EQ(ZeptorShell::startBehaviourHandler(11), "");
    EXPECT_EQ(ZeptorShell::startBehaviourHandler(12), "Visualisierung1Click");
    EXPECT_EQ(ZeptorShell::startBehaviourHandler(14), "Anwenderprogramm1Click");
    Pelk1glb g;
    ZeptorShell shell(g);
    g.ablauf = 14;
    EXPECT_EQ(shell.aboutClosed(), "Anwenderprogramm1Click");
    // ablauf is still 14, so this flag alone suppresses the command.
    shell.state().ohne_Ablauf = true;
    EXPECT_EQ(shell.aboutClosed(), "");
}

TEST(ProjectOptions, KeepsTheStartBehaviourAcrossTheDialog)
{
    Pelk1glb g;
    ZeptorShell shell(g);
    // The two copies differ on purpose. The call before the dialog copies abl_tmp into g.ablauf (0
    // becomes 12), and the call after it copies the user's choice back (12 becomes 14).
    shell.state().abl_tmp = 12;
    g.ablauf = 0;
    g.REFflg = 0;
    shell.beforeProjectOptions();
    EXPECT_EQ(g.ablauf, 12);
    g.ablauf = 14; // changed in the dialog
    shell.afterProjectOptions();
    EXPECT_EQ(shell.state().abl_tmp, 14);
    EXPECT_EQ(g.REFflg, 1);
}

TEST_F(ShellStart, AConfigurationWithoutFileNamesKeepsTheProjectDefaults)
{
    const QString a = makeProject("a");
    lastProject(a);
    // Both file names are empty and must not replace NONAME.DDT. Type 0 instead of the default 1
    // proves that the rest of the file was still used.
    writeFile(a + "DDC.CFG", configBytes(0, 0, 0, 10, "", ""));
    start();
    EXPECT_EQ(g.Simfile, a + "NONAME.DDT");
    EXPECT_EQ(g.WorkFilePath, a + "NONAME.DDT");
    EXPECT_EQ(g.Proz_Typ, 0);
}
