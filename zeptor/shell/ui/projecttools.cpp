/*
 * Connects the main window's project commands to the options dialog and the project archive. Each
 * archive command first sets the archiver program and search directory, so a changed setting
 * counts from the next click on. Saving and restoring place their dialog between a begin and an
 * end call on the archive, and a flag that is up meanwhile holds back the separate wait window.
 * The archive can open the restore dialog by itself through a callback set in the constructor.
 */
#include "zeptor/shell/ui/projecttools.h"

#include "common/paths.h"
#include "common/ui/archiverwait.h"
#include "zeptor/shell/ui/projoptionsdialog.h"
#include "zeptor/shell/ui/tfdlgprojsave.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

namespace zeptor {

namespace {
const QString kObjectName = QStringLiteral("ProjectTools");

// Keeps a lone "/" so that the root directory does not turn into an empty path: "/a/b//" becomes
// "/a/b".
QString withoutTrailingSlash(const QString& dir)
{
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}
} // namespace

ProjectTools::ProjectTools(TfrmZeptor& main) : QObject(&main), main_(main), archive_(main.shell(), this)
{
    setObjectName(kObjectName);
    run_ = [](QDialog& d) { return d.exec(); };
    archive_.setRestoreDialog([this] { ProjektEinlesenClick(); });
    // Archiver runs outside the archive dialog (flash packing, calibration) show a window with
    // "Abbrechen" while they last.
    connect(&archive_.runner(), &ddc::ArchiverRunner::started, this, [this] {
        if (!archiveDialogOpen_)
            ddc::ArchiverWaitDialog::showFor(archive_.runner(), QStringLiteral("Das Archivprogramm arbeitet ..."), &main_);
    });
}

void ProjectTools::configureRunner()
{
    // The default stands when there is no ini file, and an empty entry in the file falls back to
    // it as well.
    QString program = ddc::ArchiverSetting::kDefaultProgram;
    if (ddc::IniFile* ini = main_.shell().ini())
        program = ini->readString(ddc::ArchiverSetting::kSection, ddc::ArchiverSetting::kProgramKey, program);
    archive_.runner().setProgram(program.isEmpty() ? ddc::ArchiverSetting::kDefaultProgram : program);
    archive_.runner().setSearchDir(main_.globals().Startdir);
}

void ProjectTools::ProjektOptClick()
{
    TTabDlgProjOptionen dlg(main_.shell(), &main_);
    if (run_(dlg) == QDialog::Accepted)
        main_.shell().updateProjectDefaults();
}

void ProjectTools::ProjektSichernClick()
{
    configureRunner();
    const QString offered = archive_.beginSave();
    {
        // The inner block destroys the dialog before endSave() runs, so no dialog refers to the
        // archive any more when it finishes the save.
        TfdlgProjSave dlg(archive_, &main_);
        dlg.setupSave(ddc::shortenPath(main_.globals().Simfile, 32), offered);
        archiveDialogOpen_ = true;
        run_(dlg);
        archiveDialogOpen_ = false;
    }
    archive_.endSave();
}

void ProjectTools::ProjektEinlesenClick()
{
    configureRunner();
    archive_.beginRestore();
    const Pelk1glb& g = main_.globals();
    const TfrmZeptorState& st = main_.state();
    const QString save = ddc::findFileNoCase(g.CurrentDir, QStringLiteral("save"));
    bool restored = false;
    {
        TfdlgProjSave dlg(archive_, &main_);
        dlg.setupRestore(st.EinlesPath, withoutTrailingSlash(g.CurrentDir), ddc::dirOf(st.SavePath),
                         save.isEmpty() ? g.CurrentDir + QStringLiteral("save/") : ddc::withTrailingSlash(save));
        archiveDialogOpen_ = true;
        run_(dlg);
        archiveDialogOpen_ = false;
        // Must be read while the dialog still exists, because endRestore() needs the result after
        // the block has ended.
        restored = dlg.succeeded();
    }
    archive_.endRestore(restored);
}

void ProjectTools::Flashschreiben1Click()
{
    configureRunner();
    archive_.Flashschreiben1Click();
}

void ProjectTools::Flashlesen1Click()
{
    configureRunner();
    archive_.Flashlesen1Click();
}

ProjectTools* installProjectTools(TfrmZeptor& main)
{
    // The constructor makes the main window the parent, which therefore deletes this object. The
    // handlers below capture the plain pointer and rely on that lifetime.
    auto* t = new ProjectTools(main);
    main.setHandler(QStringLiteral("ProjektSichernClick"), [t] { t->ProjektSichernClick(); });
    main.setHandler(QStringLiteral("ProjektEinlesenClick"), [t] { t->ProjektEinlesenClick(); });
    main.setHandler(QStringLiteral("einlesen1Click"), [t] { t->ProjektEinlesenClick(); });
    main.setHandler(QStringLiteral("Flashschreiben1Click"), [t] { t->Flashschreiben1Click(); });
    main.setHandler(QStringLiteral("Flashlesen1Click"), [t] { t->Flashlesen1Click(); });
    main.setProjectOptionsDialog([t] { t->ProjektOptClick(); });
    return t;
}

ProjectTools* projectTools(TfrmZeptor& main)
{
    // Depends on the object name set in the constructor and on the object staying a direct child
    // of the window.
    return main.findChild<ProjectTools*>(kObjectName, Qt::FindDirectChildrenOnly);
}

} // namespace zeptor
