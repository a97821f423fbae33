// Qvxview, the evaluation program.
#include "common/help.h"
#include "common/paths.h"
#include "common/singleinstance.h"
#include "common/ui/qtdialogs.h"
#include "common/ui/qttranslations.h"
#include "qvxview/analysis/ui/modelwindows.h"
#include "qvxview/analysis/ui/tformeleditor.h"
#include "qvxview/analysis/ui/tkorreldlg.h"
#include "qvxview/analysis/ui/tspectrum.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/protocols/ui/protocolwindows.h"
#include "qvxview/protocols/ui/tfrmstreukurve.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Qvxview"));
    app.setApplicationDisplayName(qvxview::kMainWindowCaption);

    // One instance per user, found by the application title: a second start brings the first to
    // the front and ends without handing over its command line.
    ddc::SingleInstance instance(qvxview::kApplicationTitle);
    if (!instance.claim())
        return 0;

    ddc::QtDialogs seam(qvxview::kApplicationTitle);
    ddc::setDialogs(&seam);

    // The arguments as given: a path keeps its case and length; the placeholder also arrives as
    // three single bytes A7.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << qvxview::argumentText(QByteArray(argv[i]));

    qvxview::ui::TMainForm mainForm;
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString helpFile = ddc::findFileNoCase(programDir, qvxview::kHelpFileName);
    ddc::FileHelp help(helpFile.isEmpty() ? ddc::withTrailingSlash(programDir) + qvxview::kHelpFileName : helpFile);
    ddc::setHelp(&help);
    seam.setHelpHandler([](int context) { ddc::helpContext(context); });
    QObject::connect(&instance, &ddc::SingleInstance::activationRequested, &mainForm,
                     &qvxview::ui::TMainForm::bringToFront);

    qvxview::ui::installProtocolWindows(mainForm);
    qvxview::ui::installScatterWindows(mainForm);
    qvxview::ui::installFormulaEditor(mainForm);
    qvxview::ui::installSpectrumWindows(mainForm);
    qvxview::ui::installCorrelationDialog(mainForm);
    qvxview::ui::installModelIdentification(mainForm);
    mainForm.FormCreate(programDir, args);
    // Qt's own dialogs and buttons speak the language of the settings.
    ddc::installQtTranslations(mainForm.settings().english() ? ddc::UiLanguage::English : ddc::UiLanguage::German);
    // Maximised at start; without a window manager that honours it, the screen's size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    // A picture named on the command line loads at once, without a dialog.
    if (!mainForm.settings().CommandLineFile.isEmpty() &&
        !qvxview::isNoPicturePlaceholder(mainForm.settings().CommandLineFile))
        QMetaObject::invokeMethod(&mainForm, [&mainForm] { mainForm.Bildladenclick(); }, Qt::QueuedConnection);
    const int rc = app.exec();
    ddc::setHelp(nullptr);
    ddc::setDialogs(nullptr);
    return rc;
}
