#pragma once
// The main window's logic without its widgets: start-up, the choice of menu and run buttons, the
// status texts, the history, the project change, closing, starting the evaluation and the
// controller-design programs, the start behaviour after the splash, and the run command's steps.
// The widget (zeptor/shell/ui/tfrmzeptor.h) shows what ShellView holds and calls in here.

#include "common/captions.h"
#include "common/inifile.h"
#include "zeptor/shell/history.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/mspfile.h"
#include "zeptor/shell/menutable.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/project/projectconfig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace zeptor {

/// What the main window shows, as the shell decides it.
struct ShellView {
    std::array<QString, 6> status;      // stbStatus panels 0..5
    bool fullMenu = false;              // Hauptmenu; false: HauptmenuNone
    bool runMenuEnabled = false;        // "&Run"
    bool simEnabled = false;            // tbnSIM
    bool zustandEnabled = false;        // tbnZustand
    bool libEnabled = false;            // tbnLib
    bool flashItemsEnabled = true;      // "Sichern in Steuerung" and both "Einlesen aus Steuerung"
    bool speicheroperationenEnabled = true;
    bool masterSlaveEnabled = true;     // menu "&Master-Slave"
    bool regVisible = false;            // "&Reg": the controller-design program is present
    bool modemConnected = false;        // modem button and item enabled (set by the link)
    HistoryMenu history;
};

/// The translator as the run command uses it. translate() reports its end through `done`, at once
/// or later from the event loop; `ok` is false when the translation failed or was cancelled.
/// When nothing is started (no run file, or a translation is already running) `done` is not
/// called.
class TranslatorPort {
public:
    virtual ~TranslatorPort() = default;
    virtual void translate(const QString& runFile, std::function<void(bool ok)> done) = 0;
    virtual void closeDialog() = 0;
    /// Enables the dialog's OK button and gives it the focus.
    virtual void enableOk() = 0;
    /// Presses OK (the next step: simulation or transfer).
    virtual void pressOk() = 0;
};

/// The library window as the run command uses it.
class LibraryPort {
public:
    virtual ~LibraryPort() = default;
    /// An MDI child is the library window.
    virtual bool isOpen() const = 0;
    /// Saves all parameter sets and merges library and parameters into the run file. False (after
    /// the window's message) when a set could not be saved or a source not written: the run
    /// command then translates nothing.
    virtual bool saveAndMerge() = 0;
};

class ZeptorShell {
public:
    explicit ZeptorShell(Pelk1glb& g);

    Pelk1glb& g;
    TfrmZeptorState& state() { return state_; }
    const TfrmZeptorState& state() const { return state_; }
    ProjectConfig& config() { return cfg_; }
    /// The parameter file of the run file, held for the whole run (the link reads and writes it).
    MspFile& msp() { return msp_; }
    ShellView& view() { return view_; }
    const ShellView& view() const { return view_; }
    /// The ini file (after FormCreate).
    ddc::IniFile* ini() { return ini_.get(); }

    // --- Start-up ---------------------------------------------------------------------------
    /// The start-up of the main window without its widgets. `startdir`: the program's directory;
    /// `args`: the command-line arguments after the program name.
    void FormCreate(const QString& startdir, const QStringList& args);
    /// Every activation: SetWindow and the "&Reg" check. Returns true once when the edit file is to
    /// be opened in an editor now (AutoOpen, which it clears).
    bool FormActivate();
    /// The English captions of "DDC_Main.eng" to apply (empty unless English is selected).
    std::vector<CaptionChange> englishCaptions() const;

    // --- Window state ----------------------------------------------------------------------
    /// Menu and run buttons from the existence of the run file and the edit file.
    void SetWindow();
    /// Status panels 1..3 from the run file and the edit file.
    void AppIdle();
    /// The number and date formats every part sets before it writes dates, times or numbers.
    void Laendereinstell() { state_.formats = zeptor::Laendereinstell(g); }
    /// "&Reg" is shown when the controller-design program is in the program directory.
    void updateRegVisibility();
    bool kalvexPresent() const;

    // --- History and project ---------------------------------------------------------------
    void NewLastFile(const QString& name);
    void SortHistory();
    void UpdateHistoryMenu();
    /// A history item (tag 1..4) becomes run file and edit file; then the project change.
    void HistoryClick(int tag);
    /// After open or history: re-reads the configuration of the run file's directory when it has
    /// one (keeping the chosen run and edit file), else writes the current settings there; then the
    /// archive defaults, the flash items and the "&Reg" check. `addToHistory`: the open command.
    void projectChange(bool addToHistory);
    /// ReadConfig with what the main window does after it (abl_tmp, menu items, archive defaults).
    void readConfig();
    /// Archive defaults (EinlesPath, SavePath) and the flash items for the current project.
    void updateProjectDefaults();
    /// The archive a restore offers by default: "SAVE/P_SAVEV1RD.ARJ" (80C166 type),
    /// "SAVE/P_SAVEV91.ARJ" (ADSP 2191 type), else "SAVE/P_SAVE.ARJ" in the project directory.
    QString defaultRestoreArchive() const;
    /// OK of the run-and-edit-file chooser with the chosen paths.
    void openFilesOk(const QString& runPath, const QString& editPath);
    /// OK of the run-file chooser.
    void selectFileOk(const QString& runPath);
    /// OK of the working-directory chooser: `dir` the listed directory; `createdDir` the directory
    /// made in the dialog (empty when none): when it is still the listed one, "Noname.ddt" in it
    /// becomes run file and edit file and the project changes.
    void workdirOk(const QString& dir, const QString& createdDir);

    // --- Closing ---------------------------------------------------------------------------
    /// Closing is refused while the visualisation or the library window is open.
    bool canClose() const { return !state_.GSim_offen && !state_.Lib_offen; }
    /// The close: refuses (false) while canClose() is false; otherwise hangs up an open modem
    /// connection through `hangUp`, writes the configuration and then the ini keys. A hang-up that
    /// is still under way when `hangUp` returns refuses this close with ddc_ende set: the link
    /// closes the window again when the connection is down.
    bool FormClose(const std::function<void()>& hangUp);
    /// Ends help and releases the target-system table.
    void FormDestroy();

    // --- Other programs --------------------------------------------------------------------
    /// Starts Qvxview with the placeholder and "ohne". False (after the message) when it failed.
    bool AuswertungClick();
    /// Starts the controller-design program. False (after the message) when it failed.
    bool ReglerentwurfClick();

    // --- Start behaviour, run command, options ---------------------------------------------
    /// The handler that the start behaviour `ablauf` runs when the splash closes: 10
    /// "Translator1Click", 12 "Visualisierung1Click", 14 "Anwenderprogramm1Click", else empty.
    static QString startBehaviourHandler(std::uint8_t ablauf);
    /// When the about box closes: the handler to run (empty when opened from the menu).
    QString aboutClosed() const;
    /// Run, Simulation: simulation mode, the library merged (a failed merge ends the command), the
    /// translator run; on success OK is enabled and, with the start behaviour 10, pressed; on
    /// failure the dialog is closed.
    void Translator1Click(TranslatorPort& translator, LibraryPort* library);
    /// "M-S Einstellungen senden" up to the transfer: without code generation for the target the
    /// warning of masterSlaveImpossibleText(); otherwise master-slave mode, the library merged (a
    /// failed merge ends the command), the translator run for the controller, then `codeGen` (when given; false stops here) and OK,
    /// which starts the transfer. TransErrFlg stays set unless the translation succeeds.
    void Anwenderprogramm1Click(TranslatorPort& translator, LibraryPort* library, const std::function<bool()>& codeGen);
    /// "Master-Slave nicht möglich!\rKeine Codeerzeugung (Implementierung) für Zielsystem eingeschaltet."
    static QString masterSlaveImpossibleText();
    /// Around the project options dialog.
    void beforeProjectOptions();
    void afterProjectOptions();
    /// OK of the environment options: writes their seven keys into the ini file.
    bool writeEnvironmentOptions();

    /// Makes `dir` the process's current directory; false when it does not exist.
    static bool setProcessDir(const QString& dir);

private:
    bool writeIni();
    bool startProgram(const QStringList& names, const QStringList& args, const QString& failText);

    TfrmZeptorState state_;
    ProjectConfig cfg_;
    MspFile msp_;
    ShellView view_;
    std::unique_ptr<ddc::IniFile> ini_;
};

} // namespace zeptor
