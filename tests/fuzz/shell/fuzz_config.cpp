// The project configuration, the target-system table and the ini file from arbitrary bytes.
#include "common/dialogs.h"
#include "common/inifile.h"
#include "zeptor/shell/projectconfig.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Feeds one input to the project configuration and to the ini reader by storing it under three
// file names in a temporary directory. Silent answers the dialogs the readers may raise, so a run
// never waits for a user. The seam is installed and the files are written before the readers
// start, and results are discarded because only a crash matters.
class Silent : public ddc::DialogSeam {
public:
    int message(const ddc::Message& m) override { return ddc::firstButton(m.buttons); }
    QString openFile(const ddc::FileRequest&) override { return {}; }
    QString saveFile(const ddc::FileRequest&) override { return {}; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const ddc::InputRequest&) override { return std::nullopt; }
};

// Truncating matters because the directory outlives one input: a shorter input must not keep the
// tail of a longer one.
void put(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Silent silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');

    put(base + "DDC.CFG", data, size);
    put(base + "DDC.COD", data, size);
    put(base + "ZEPTOR.INI", data, size);

    zeptor::Pelk1glb g;
    g.CurrentDir = base;
    g.Simfile = base + "NONAME.DDT";
    g.optiDatDir = base + "DDC.COD";
    zeptor::ProjectConfig cfg(g);
    cfg.OpenCodeFile();
    cfg.ReadConfig();

    ddc::IniFile ini(base + "ZEPTOR.INI");
    for (const QString& s : ini.readSections())
        for (const QString& k : ini.readSection(s))
            (void)ini.readInteger(s, k, 0);
    // Writing after the reads makes render work on parsed input plus a changed entry.
    ini.writeString("HISTORY", "LastEditPath", base);
    ini.render();
    return 0;
}
