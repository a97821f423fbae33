/*
 * Keeps run file, edit file and project directory in the shared globals in step with each other
 * and derives menu flags, status texts and archive paths from them. FormCreate comes first: it
 * creates the ini object and loads the settings the other methods work on. Choosing another
 * project changes the names and the directory, then projectChange either loads that directory's
 * configuration or writes the current one there. Reading a configuration can replace both file
 * names, so callers that have chosen names assign them again afterwards. The run commands hand a
 * callback to the translator and continue in it.
 */
#include "zeptor/shell/zeptorshell.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/process.h"
#include "common/qvxviewcommandline.h"
#include "common/sharedinikeys.h"
#include "zeptor/shell/pelk_org.h"

#include <QDir>
#include <QFileInfo>

namespace zeptor {

namespace {

// Help topic of the master-slave warning (the main window's).
constexpr int kHelpMasterSlave = 50;

const QString kNoname = QStringLiteral("NONAME.DDT");
const QString kError = QStringLiteral("ERROR");

// The controller-design program in the program directory, under its Windows name or without it.
const QStringList kKalvexNames = {QStringLiteral("Kalvex.exe"), QStringLiteral("Kalvex")};

} // namespace

ZeptorShell::ZeptorShell(Pelk1glb& globals) : g(globals), cfg_(globals), msp_(globals) {}

bool ZeptorShell::setProcessDir(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    return QDir::setCurrent(dir);
}

void ZeptorShell::FormCreate(const QString& startdir, const QStringList& args)
{
    // Program directory and ini file.
    g.Startdir = ddc::withTrailingSlash(startdir);
    g.DDC_Inifile = ddc::existingPathNoCase(g.Startdir + ddc::SharedIniKeys::kIniFileName);
    state_.formats = startFormats(false);
    state_.Dialogeditor = false;
    state_.AutoOpen = false;
    state_.HelpFile = g.Startdir + QStringLiteral("Zeptor.HLP");
    state_.WorkFileFlag = false;
    state_.VonFlashAktionaus = false;
    g.MSSTART = true;

    // The ini file first.
    ini_ = std::make_unique<ddc::IniFile>(g.DDC_Inifile);
    readShellIni(*ini_, g, state_);

    // InitOptions.
    g.REFflg = 1;
    g.graf_aktiv = 0;
    g.basisFlg = TZielSystType{};
    g.aktwbegr = false;
    g.grenzaus = false;
    g.getco_32_bit = true;
    g.ablauf = 0;
    g.optiDatDir = g.Startdir + QStringLiteral("ddc.cod");

    // Read after readShellIni has run. An empty value or the word ERROR counts as no stored
    // directory and selects the program directory. CurrentDir needs its trailing slash because
    // file names are appended directly: "/p/" gives "/p/NONAME.DDT".
    const QString& last = state_.LastEditPath;
    g.CurrentDir = (last.isEmpty() || last == kError) ? g.Startdir : ddc::withTrailingSlash(last);
    g.WorkFilePath = g.CurrentDir + kNoname;
    g.Simfile = g.CurrentDir + kNoname;

    // The target-system table, then the configuration of the last project, written back at once
    // (a project directory without one receives the defaults).
    const ConfigEffects codFx = cfg_.OpenCodeFile();
    if (codFx.disableMasterSlaveMenu)
        view_.masterSlaveEnabled = false;
    readConfig();
    cfg_.WriteConfig();

    // A first argument that names an existing file becomes run file and edit file.
    if (!args.isEmpty() && !args.first().isEmpty() && QFileInfo(args.first()).isFile()) {
        // Made absolute while the process still has its starting directory; a relative argument
        // would point elsewhere after setProcessDir below.
        const QString file = QFileInfo(args.first()).absoluteFilePath();
        g.CurrentDir = ddc::dirOf(file);
        g.Simfile = file;
        readConfig();
        // readConfig may have filled both names from the project's configuration. The file from
        // the command line takes precedence, so it is assigned again after the read.
        g.WorkFilePath = file;
        g.Simfile = file;
        state_.AutoOpen = true;
    }
    updateProjectDefaults();

    // Only now the project directory becomes the process's current directory.
    if (!setProcessDir(g.CurrentDir))
        g.CurrentDir = ddc::dirOf(g.Simfile);
    view_.status[1] = ddc::shortenPath(g.CurrentDir, 21);
    state_.ddc_ende = false;
    view_.status[4] = g.isAdsp2191() ? QStringLiteral(" ") : QStringLiteral("Keine Modemverbindung");

    state_.GSim_offen = false;
    state_.Lib_offen = false;
    state_.Komuzustand = kzNone;
    state_.VisuZuStand = vzNone;
    NewLastFile(g.Simfile);

    // The formats set at the top were chosen before any setting had been read; by now the language
    // is known and the English ones can replace them.
    if (g.english())
        state_.formats = startFormats(true);
    g.process_flg = SIM;
    updateRegVisibility();
}

std::vector<CaptionChange> ZeptorShell::englishCaptions() const
{
    if (!g.english())
        return {};
    const ddc::CaptionFile file = ddc::CaptionFile::load(g.Startdir, QStringLiteral("DDC_Main.eng"), 50);
    // A caption file that did not load gives the same empty list as another language, so the
    // caller has nothing to change.
    if (!file.loaded())
        return {};
    return englishCaptionChanges(file);
}

bool ZeptorShell::FormActivate()
{
    // The files are looked up on disk at each activation, so one created or deleted while another
    // window was active changes the menu and buttons now.
    SetWindow();
    updateRegVisibility();
    if (!state_.AutoOpen)
        return false;
    state_.AutoOpen = false;
    return true;
}

void ZeptorShell::SetWindow()
{
    const bool runExists = ddc::fileExists(g.Simfile);
    const bool editExists = ddc::fileExists(g.WorkFilePath);
    // runMenuEnabled keeps its old value on this path, as the full menu that holds the item is not
    // shown.
    if (!runExists && !editExists) {
        view_.fullMenu = false;
        view_.simEnabled = view_.zustandEnabled = view_.libEnabled = false;
        return;
    }
    view_.fullMenu = true;
    // An edit file alone is enough for the full menu, but everything that runs needs the run file:
    // with just the edit file on disk, all four flags are false.
    view_.runMenuEnabled = view_.simEnabled = view_.zustandEnabled = view_.libEnabled = runExists;
}

void ZeptorShell::AppIdle()
{
    // The directory is that of the run file, not CurrentDir; the two differ after workdirOk has
    // moved to a directory that was not newly created.
    view_.status[1] = ddc::shortenPath(ddc::dirOf(g.Simfile), 21);
    view_.status[2] = QStringLiteral("Edit: ") + ddc::fileNameOf(g.WorkFilePath);
    view_.status[3] = QStringLiteral("Run: ") + ddc::fileNameOf(g.Simfile);
}

bool ZeptorShell::kalvexPresent() const
{
    for (const QString& name : kKalvexNames)
        if (!ddc::findFileNoCase(g.Startdir, name).isEmpty())
            return true;
    return false;
}

void ZeptorShell::updateRegVisibility()
{
    view_.regVisible = kalvexPresent();
}

void ZeptorShell::SortHistory()
{
    // The qualification is needed: the plain name would find this member, which takes no argument,
    // and the call would not compile.
    zeptor::SortHistory(state_.LastEditPathArray);
}

void ZeptorShell::UpdateHistoryMenu()
{
    view_.history = zeptor::UpdateHistoryMenu(state_.LastEditPathArray);
}

void ZeptorShell::NewLastFile(const QString& name)
{
    view_.history = zeptor::NewLastFile(state_.LastEditPathArray, name);
}

void ZeptorShell::HistoryClick(int tag)
{
    // Slots are used by their tag, 1 to 4, without shifting to a 0-based index. An unused slot
    // holds an empty string and the click does nothing.
    if (tag < 1 || tag > 4 || state_.LastEditPathArray[tag].isEmpty())
        return;
    const QString file = state_.LastEditPathArray[tag];
    g.Simfile = file;
    g.WorkFilePath = file;
    g.CurrentDir = ddc::dirOf(file);
    // projectChange does not refresh the menu and run buttons, so it is done here, once both names
    // are set.
    SetWindow();
    projectChange(false);
}

void ZeptorShell::readConfig()
{
    cfg_.ReadConfig(); // "Speicheroperationen" follows the processor type: updateProjectDefaults
    // A configuration without file names leaves the project's default ones; names stored by
    // another system may differ in case from the files on disk.
    if (g.Simfile.isEmpty())
        g.Simfile = g.CurrentDir + kNoname;
    // Must follow the default for Simfile, which it copies: with both names empty and CurrentDir
    // "/p/", both become "/p/NONAME.DDT".
    if (g.WorkFilePath.isEmpty())
        g.WorkFilePath = g.Simfile;
    g.Simfile = ddc::existingPathNoCase(g.Simfile);
    g.WorkFilePath = ddc::existingPathNoCase(g.WorkFilePath);
    // Keeps the start behaviour just read, so that beforeProjectOptions can put it back into
    // g.ablauf.
    state_.abl_tmp = g.ablauf;
    updateProjectDefaults();
}

void ZeptorShell::updateProjectDefaults()
{
    // The archive offered for a restore follows the project's processor type.
    const QString dir = g.CurrentDir;
    state_.EinlesPath = defaultRestoreArchive();
    state_.SavePath = dir + QStringLiteral("P_SAVE.ARJ");
    // The controller's flash holds a project only on the ADSP 2191 type.
    view_.flashItemsEnabled = g.Proz_Typ != 0;
    // Type 0 turns on this flag alone, type 2 the flash items alone, and type 1 both.
    view_.speicheroperationenEnabled = g.Proz_Typ != 2;
}

QString ZeptorShell::defaultRestoreArchive() const
{
    const QString dir = g.CurrentDir;
    // For "/p/" and type 1 the result is "/p/SAVE/P_SAVEV91.ARJ"; a type other than 0 and 1 takes
    // the default name.
    switch (g.Proz_Typ) {
    case 0: return dir + QStringLiteral("SAVE/P_SAVEV1RD.ARJ");
    case 1: return dir + QStringLiteral("SAVE/P_SAVEV91.ARJ");
    default: return dir + QStringLiteral("SAVE/P_SAVE.ARJ");
    }
}

void ZeptorShell::projectChange(bool addToHistory)
{
    // Copies of the chosen names, because readConfig below may overwrite them with those stored in
    // the configuration.
    const QString sim = g.Simfile;
    const QString work = g.WorkFilePath;
    g.CurrentDir = ddc::dirOf(g.Simfile);
    // The presence of ddc.cfg decides the direction: with it the project's own settings are
    // loaded, without it the settings in memory are written there, so a new project inherits them
    // from the previous one.
    if (!ddc::findFileNoCase(g.CurrentDir, QStringLiteral("ddc.cfg")).isEmpty()) {
        readConfig();
        g.Simfile = sim;
        g.WorkFilePath = work;
    } else {
        cfg_.WriteConfig();
    }
    // The branch that writes has not recomputed the archive paths yet, and they depend on the new
    // CurrentDir.
    updateProjectDefaults();
    setProcessDir(g.CurrentDir);
    updateRegVisibility();
    if (addToHistory)
        NewLastFile(g.Simfile);
}

void ZeptorShell::openFilesOk(const QString& runPath, const QString& editPath)
{
    // Paths keep their case; they are compared as they are.
    if (!runPath.isEmpty() && runPath != g.Simfile) {
        // A file in the same directory belongs to the same project, so its settings stay in
        // memory. For another directory they are reloaded first, and the new directory's own
        // configuration is left to projectChange.
        if (ddc::dirOf(runPath) != ddc::dirOf(g.Simfile)) {
            // The old project's saved settings first, so that a new directory without a
            // configuration receives them.
            readConfig();
            // Name and directory change after readConfig, which has to see the old CurrentDir and
            // may itself refill Simfile.
            g.Simfile = runPath;
            g.CurrentDir = ddc::dirOf(runPath);
            setProcessDir(g.CurrentDir);
        } else {
            g.Simfile = runPath;
        }
    }
    // Compared after the run file has been handled: readConfig may have changed WorkFilePath
    // there, and an editPath equal to the earlier value is then put back.
    if (!editPath.isEmpty() && editPath != g.WorkFilePath)
        g.WorkFilePath = editPath;
}

void ZeptorShell::selectFileOk(const QString& runPath)
{
    if (runPath.isEmpty())
        return;
    // The run file changes alone. CurrentDir, edit file and configuration stay, even if the path
    // lies in another directory.
    g.Simfile = runPath;
    view_.status[3] = QStringLiteral("Run: ") + ddc::fileNameOf(runPath);
}

void ZeptorShell::workdirOk(const QString& dir, const QString& createdDir)
{
    g.CurrentDir = ddc::withTrailingSlash(dir);
    // Both sides end with a slash, so "/p/new" and "/p/new/" compare equal. If the user has moved
    // on after creating a directory, CurrentDir changes but the files, the configuration and the
    // process directory do not.
    if (!createdDir.isEmpty() && ddc::withTrailingSlash(createdDir) == g.CurrentDir) {
        // This names the file without creating it. In a directory without ddc.cfg, projectChange
        // then writes the current settings.
        g.Simfile = g.CurrentDir + QStringLiteral("Noname.ddt");
        g.WorkFilePath = g.Simfile;
        projectChange(false);
    }
}

bool ZeptorShell::writeIni()
{
    if (!ini_)
        return false;
    // Changes the ini object; whether the file could be written is known from flush.
    writeShellIni(*ini_, g, state_);
    QString error;
    if (ini_->flush(&error))
        return true;
    ddc::showMessage(QStringLiteral("Die Datei \"") + ini_->path() + QStringLiteral("\" kann nicht geschrieben werden:\r") + error,
                     ddc::MsgIcon::Error);
    return false;
}

bool ZeptorShell::FormClose(const std::function<void()>& hangUp)
{
    if (!canClose())
        return false;
    // hangUp may be an empty function, and calling an empty std::function throws. The flag is
    // tested again after the call because hanging up can clear it at once or later.
    if (view_.modemConnected && hangUp) {
        hangUp();
        // The link hangs up in steps and closes this window again once the connection is down.
        if (view_.modemConnected) {
            state_.ddc_ende = true;
            return false;
        }
    }
    cfg_.WriteConfig();
    // The result is not used: an ini file that cannot be written gives its message, and the window
    // closes all the same.
    if (!g.CurrentDir.isEmpty())
        writeIni();
    state_.ddc_ende = true;
    return true;
}

void ZeptorShell::FormDestroy()
{
    ddc::helpQuit();
    cfg_.LeaveOptions();
}

bool ZeptorShell::startProgram(const QStringList& names, const QStringList& args, const QString& failText)
{
    QString program;
    // The names are tried in order and the first program found is started.
    for (const QString& n : names) {
        program = ddc::findProgram(n, g.Startdir);
        if (!program.isEmpty())
            break;
    }
    int error = 0;
    if (program.isEmpty()) {
        // A file of that name that may not be run is an access error, none at all "not found".
        bool present = false;
        for (const QString& n : names)
            present = present || !ddc::findFileNoCase(g.Startdir, n).isEmpty();
        error = present ? kStartAccessDenied : kStartNotFound;
    } else {
        // A project directory that no longer exists is passed as an empty path.
        const QString wd = ddc::dirExists(g.CurrentDir) ? g.CurrentDir : QString();
        if (!ddc::startDetached(program, args, wd))
            error = kStartFailed;
    }
    // Zero means success here, so the kStart codes must differ from 0.
    if (error) {
        ddc::dialogs().message({failText + QStringLiteral("\rFehler Nr. ") + QString::number(error) + QStringLiteral(": ") + FehlerText(error),
                                QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok});
    }
    // Done after success and failure alike, so the process directory follows CurrentDir again in
    // both cases.
    setProcessDir(g.CurrentDir);
    return error == 0;
}

bool ZeptorShell::AuswertungClick()
{
    namespace Q = ddc::QvxviewCommandLine;
    return startProgram({Q::kProgramName}, Q::zeptorStartArguments(), QStringLiteral("Kann Qvxview nicht starten."));
}

bool ZeptorShell::ReglerentwurfClick()
{
    return startProgram({QStringLiteral("KALVEX"), QStringLiteral("KALVEX.EXE")}, {}, QStringLiteral("Kann Kalvex nicht starten."));
}

QString ZeptorShell::startBehaviourHandler(std::uint8_t ablauf)
{
    switch (ablauf) {
    case 10: return QStringLiteral("Translator1Click");
    case 12: return QStringLiteral("Visualisierung1Click");
    case 14: return QStringLiteral("Anwenderprogramm1Click");
    default: return {};
    }
}

QString ZeptorShell::aboutClosed() const
{
    return state_.ohne_Ablauf ? QString() : startBehaviourHandler(g.ablauf);
}

void ZeptorShell::Translator1Click(TranslatorPort& translator, LibraryPort* library)
{
    g.process_flg = SIM;
    // A null library or a closed window skips the merge. The mode has already changed to SIM when
    // a failed merge ends the command.
    if (library && library->isOpen() && !library->saveAndMerge())
        return;
    g.SIMKey = 'S';
    // The callback can run after this method has returned, so the translator and this object must
    // live until the translation ends.
    TranslatorPort* t = &translator;
    translator.translate(g.Simfile, [this, t](bool ok) {
        g.TransErrFlg = !ok;
        if (!ok) {
            t->closeDialog();
            return;
        }
        t->enableOk();
        // The start behaviour "simulation" goes on at once, but only after a good translation.
        if (g.ablauf == 10)
            t->pressOk();
    });
}

QString ZeptorShell::masterSlaveImpossibleText()
{
    return QStringLiteral("Master-Slave nicht möglich!\rKeine Codeerzeugung (Implementierung) für Zielsystem eingeschaltet.");
}

void ZeptorShell::Anwenderprogramm1Click(TranslatorPort& translator, LibraryPort* library, const std::function<bool()>& codeGen)
{
    // Set before the first early return and before translate, which may never call back; a
    // successful translation is what clears it.
    g.TransErrFlg = true;
    if (g.CGen_aktiv != 1) {
        ddc::dialogs().message({masterSlaveImpossibleText(), QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, kHelpMasterSlave});
        return;
    }
    g.process_flg = MS;
    if (library && library->isOpen() && !library->saveAndMerge())
        return;
    g.SIMKey = 'M';
    TranslatorPort* t = &translator;
    // A copy is captured because the callback may run later, when the caller's function object
    // behind the reference may be gone.
    std::function<bool()> gen = codeGen;
    translator.translate(g.Simfile, [this, t, gen](bool ok) {
        // Tells about the translation alone: when gen returns false afterwards, the flag stays
        // false and OK is not pressed.
        g.TransErrFlg = !ok;
        if (!ok) {
            t->closeDialog();
            return;
        }
        // The code image first; the transfer only follows a program whose code was generated.
        if (gen && !gen())
            return;
        t->pressOk();
    });
}

void ZeptorShell::beforeProjectOptions()
{
    // The dialog starts from the project's value, whatever g.ablauf holds at the moment;
    // afterProjectOptions takes the new value back into abl_tmp.
    g.ablauf = state_.abl_tmp;
}

void ZeptorShell::afterProjectOptions()
{
    state_.abl_tmp = g.ablauf;
    g.REFflg = 1;
}

bool ZeptorShell::writeEnvironmentOptions()
{
    // Unlike writeIni, which gives up without an ini object, this creates one, so the options can
    // be saved before FormCreate has made it.
    if (!ini_)
        ini_ = std::make_unique<ddc::IniFile>(g.DDC_Inifile);
    zeptor::writeEnvironmentOptions(*ini_, g, state_);
    QString error;
    if (ini_->flush(&error))
        return true;
    ddc::showMessage(QStringLiteral("Die Datei \"") + ini_->path() + QStringLiteral("\" kann nicht geschrieben werden:\r") + error,
                     ddc::MsgIcon::Error);
    return false;
}

} // namespace zeptor
