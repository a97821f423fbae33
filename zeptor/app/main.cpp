// Zeptor, the development environment.
#include "common/inifile.h"
#include "common/ui/qtdialogs.h"
#include "zeptor/shell/pelk1glb.h"
#include "zeptor/shell/projectconfig.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zeptor"));
    ddc::QtDialogs seam(QStringLiteral("Zeptor"));
    ddc::setDialogs(&seam);

    zeptor::Pelk1glb g;
    g.Startdir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    g.DDC_Inifile = g.Startdir + QStringLiteral("ZEPTOR.INI");
    g.optiDatDir = g.Startdir + QStringLiteral("DDC.COD");
    ddc::IniFile ini(g.DDC_Inifile);
    QString last = ini.readString(QStringLiteral("HISTORY"), QStringLiteral("LastEditPath"), QStringLiteral("ERROR"));
    g.CurrentDir = (last.isEmpty() || last == QLatin1String("ERROR")) ? g.Startdir : last;
    g.Simfile = g.CurrentDir + QStringLiteral("NONAME.DDT");
    g.WorkFilePath = g.Simfile;
    zeptor::ProjectConfig cfg(g);
    cfg.OpenCodeFile();
    cfg.ReadConfig();
    cfg.WriteConfig();

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Zeptor"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
