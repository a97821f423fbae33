#pragma once
// Project archives and flash block files without their widgets: saving the project directory into
// an archive, restoring an archive selectively by file group, packing the project into flash block
// files for the link, joining the blocks the link read back and restoring them, and unpacking the
// calibration sources of flash block 96.
//
// Every archiver run is asynchronous (ddc::ArchiverRunner); the operations report their end through
// a callback. A save builds its archive under a temporary name and renames it over the target only
// on success. A restore extracts the archive where it lies, once, into a private directory inside
// the destination, then moves each selected group's files into the destination (names matched
// without regard to case; a restored file replaces one whose name differs only in case).

#include "common/archiver.h"
#include "zeptor/project/flashport.h"
#include "zeptor/project/formatsettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zeptor {

class ZeptorShell;

/// The file groups of a restore, in the order of their check boxes and fields.
enum RestoreGroupIndex { rgLib, rgPms, rgDdt, rgVax, rgDfx, rgUsx, rgIni, rgMsp, rgKo, rgCfg, rgReg, rgD0x, rgCount };

struct RestoreGroup {
    struct Pattern {
        QString pattern;      // " *.lib" (as shown, with its leading blank)
        QString missingType;  // named when the archive has no such file; empty: never named
    };
    QString field;            // "lib", "pms", ...
    QString caption;          // check box
    QString progress;         // the dialog's caption while the group is restored
    std::vector<Pattern> patterns;
    bool tickedAtStart = false;
};
const std::vector<RestoreGroup>& restoreGroups();
/// The order of a restore: cfg, ini, lib, pms, ddt, vax, dfx, usx, msp, ko, reg, d0x.
const std::array<int, rgCount>& restoreOrder();
/// The gauge's maximum.
constexpr int kRestoreGaugeMax = 11;

/// What a restore takes (the dialog's check boxes).
struct RestoreSelection {
    std::array<bool, rgCount> groups{};
    bool Fehl_Anzeige = false;  // "Fehlende Dateitypen anzeigen"
};
RestoreSelection defaultRestoreSelection();

/// The dated archive name in `dir`: "p_" + the first six characters of the date text without ".",
/// "/" and "\" (DDMM, English MMDD) + the hour from the first six characters of the time text +
/// ".arj" ("p_201214.arj" on 20 December at 14 o'clock).
QString datedArchiveName(const QString& dir, const FormatSettings& f, const QDateTime& now);

/// The files of a directory (not its subdirectories) whose names match one of `patterns` (DOS
/// wildcards without regard to case), as absolute paths, sorted by name.
QStringList projectFiles(const QString& dir, const QStringList& patterns);

class ProjectArchive : public QObject {
    Q_OBJECT
public:
    explicit ProjectArchive(ZeptorShell& shell, QObject* parent = nullptr);
    ~ProjectArchive() override;

    ddc::ArchiverRunner& runner() { return runner_; }
    bool busy() const { return runner_.busy() || stepping_; }
    /// Ends the running archiver (the operation then ends as cancelled).
    void cancel() { runner_.cancel(); }
    /// Today's date and time for the dated name (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // --- Save ("Projekt sichern") ----------------------------------------------------------
    /// Before the dialog: the configuration written; the archive offered: the dated name when the
    /// directory of EinlesPath exists, else that directory is created and EinlesPath stays.
    QString beginSave();
    /// OK: false (the dialog stays) when the directory cannot be created or an existing archive
    /// is not to be replaced; otherwise SavePath is set and SaveFile runs.
    bool saveOk(const QString& archive, std::function<void(bool ok)> done);
    /// Copies the program's ini into the project, packs every file of the project directory into
    /// a temporary archive beside `archive` and renames it over `archive` when the archiver
    /// succeeded. Any failure shows its message and leaves an existing archive as it was.
    void SaveFile(const QString& archive, std::function<void(bool ok)> done);
    /// After the dialog: EinlesPath back to the processor type's default; the process's directory.
    void endSave();

    // --- Restore ("Projekt einlesen") ------------------------------------------------------
    void beginRestore();
    /// OK: checks the archive and the destination (asking to create it); false: the dialog stays.
    /// Then the project moves to the destination and EinlesFile runs.
    struct RestoreHooks {
        std::function<void(const QString& caption)> caption;  // group progress text
        std::function<void(int value)> gauge;                 // 0..11
    };
    bool restoreOk(const QString& archive, const QString& destination, const RestoreSelection& sel, RestoreHooks hooks,
                   std::function<void(bool ok)> done);
    /// Restores `archive` into `dest` (with trailing "/"). `done(true)` when it was extracted and
    /// its groups placed (missing types reported on request do not fail it).
    void EinlesFile(const QString& archive, const QString& dest, const RestoreSelection& sel, RestoreHooks hooks,
                    std::function<void(bool ok)> done);
    /// After the dialog (whatever its result): the configuration read, the process's directory;
    /// after a successful restore with the ADSP 2191 type and an archive that is not the joined
    /// flash archive, the calibration block is fetched.
    void endRestore(bool restored);
    const QString& EinlesDest() const { return einlesDest_; }
    /// The destination chosen with the directory picker becomes SavePath.
    void setSavePath(const QString& path);

    // --- Flash -----------------------------------------------------------------------------
    void setFlashLink(FlashLinkPort* port) { link_ = port; }
    FlashLinkPort* flashLink() const { return link_; }
    /// The restore dialog that a join runs (ProjektEinlesenClick).
    void setRestoreDialog(std::function<void()> f) { restoreDialog_ = std::move(f); }

    /// Deletes the outgoing and incoming block files of the project.
    void f_Files_loeschen();
    /// "Sichern in Steuerung": questions, packing into "temp.arj", the block files, the hand-over
    /// to the link. `done(true)` once the link has the transfer (or, without a link, the blocks
    /// are written); false when anything failed or was cancelled: then nothing is sent.
    void Flashschreiben1Click(std::function<void(bool ok)> done = {});
    /// "Einlesen aus Steuerung": the hand-over of the read; the link calls Arj_File_Bauen.
    void Flashlesen1Click();
    /// Fetches the calibration block 96; the link calls Skalier_Bauen.
    void fetchCalibration();
    /// Joins the incoming blocks into "SAVE/VOM_FLASH.ARJ" after checking them and restores it
    /// through the restore dialog. False (after a message) when the blocks do not fit together.
    bool Arj_File_Bauen();
    /// Unpacks the calibration sources (*.ddt) of the incoming block 96 into the project.
    void Skalier_Bauen(std::function<void(bool ok)> done = {});

private:
    struct Restore;
    void restoreStep();
    void finishRestore(bool ok);
    void packFlash(const QStringList& files, std::function<void(bool)> done);
    QString saveDirectory(bool create) const;

    ZeptorShell& shell_;
    ddc::ArchiverRunner runner_;
    std::function<QDateTime()> clock_;
    FlashLinkPort* link_ = nullptr;
    std::function<void()> restoreDialog_;
    QString einlesDest_;
    bool stepping_ = false;
    std::unique_ptr<Restore> restore_;
};

} // namespace zeptor
