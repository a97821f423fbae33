// Tabulon, the data-block editor.
#include "common/ui/qtdialogs.h"
#include "common/ui/qttranslations.h"
#include "tabulon/ui/tform1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tabulon"));
    ddc::QtDialogs seam(QStringLiteral("LGBAD-Editor"));
    ddc::setDialogs(&seam);
    ddc::installQtTranslations(ddc::UiLanguage::German);  // Qt's dialogs and buttons in German as well
    tabulon::TForm1 w;
    w.show();
    if (argc > 1)
        w.openFile(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
