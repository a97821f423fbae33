// Zeptor, the development environment.
#include "common/help.h"
#include "common/singleinstance.h"
#include "common/ui/qtdialogs.h"
#include "common/ui/qttranslations.h"
#include "zeptor/editor/ui/tfrmdlgedit.h"
#include "zeptor/library/ui/tfrmlib.h"
#include "zeptor/link/ui/adspdialogs.h"
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/shell/ui/projecttools.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zeptor"));
    app.setApplicationDisplayName(QStringLiteral("Zeptor"));

    // One Zeptor per user: a second start brings the first to the front and ends, without
    // handing over its command line.
    ddc::SingleInstance instance(QStringLiteral("Zeptor"));
    if (!instance.claim())
        return 0;

    ddc::QtDialogs seam(QStringLiteral("Zeptor"));
    ddc::setDialogs(&seam);

    zeptor::Pelk1glb g;
    zeptor::TfrmZeptor frmZeptor(g);
    // The editors and the translator dialog live as long as the main window, which owns them.
    zeptor::EditorHost* editors = zeptor::installEditors(frmZeptor);
    // The command palette enters commands into the active editor; the translator's OK hides it.
    zeptor::CommandPalette* palette = zeptor::installCommandPalette(frmZeptor, *editors);
    // Project options, project archives and the flash block files.
    zeptor::installProjectTools(frmZeptor);
    auto* fdlgTranslator = new zeptor::TfdlgTranslator(frmZeptor);
    fdlgTranslator->install();
    fdlgTranslator->setPaletteHide([palette] { palette->hide(); });
    fdlgTranslator->installCodeGenerator();
    // The simulation engine with the main window as its host; OK of a translation for the
    // simulation opens the visualisation.
    auto* visualisation = zeptor::installSimulation(frmZeptor, *fdlgTranslator);
    // The link to the controller: the master-slave commands, and OK of a translation for the
    // controller starts the transfer.
    zeptor::LinkHost* link = zeptor::installLink(frmZeptor, fdlgTranslator, visualisation);
    // The steps of the ADSP 2191 type: state, visualisation, transfer, flash and firmware.
    zeptor::installAdsp(*link, frmZeptor, fdlgTranslator);
    // The function-block library window; the run commands save and merge it before they translate.
    zeptor::installLibrary(frmZeptor);
    ddc::FileHelp help{QString()};
    ddc::setHelp(&help);
    seam.setHelpHandler([](int context) { ddc::helpContext(context); });
    QObject::connect(&instance, &ddc::SingleInstance::activationRequested, &frmZeptor, &zeptor::TfrmZeptor::bringToFront);

    frmZeptor.FormCreate(QCoreApplication::applicationDirPath(), app.arguments().mid(1));
    // Qt's own dialogs and buttons speak the project's language.
    ddc::installQtTranslations(g.english() ? ddc::UiLanguage::English : ddc::UiLanguage::German);
    help.setHelpFile(frmZeptor.state().HelpFile);
    // Maximised at start; without a window manager that honours it, the screen's size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frmZeptor.setGeometry(screen->availableGeometry());
    frmZeptor.showMaximized();
    // The keyboard to the new main window, also where no window manager hands it over; its first
    // activation opens the file named on the command line.
    frmZeptor.activateWindow();
    const int rc = app.exec();
    ddc::setHelp(nullptr);
    ddc::setDialogs(nullptr);
    return rc;
}
