// The project configuration, the target-system table and the ini file from arbitrary bytes.
#include "common/dialogs.h"
#include "common/inifile.h"
#include "zeptor/project/projectconfig.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

// The same input bytes are stored as three files in one temporary directory. ProjectConfig loads
// its code file and then its configuration through the paths set in the globals, and IniFile
// lists, reads, changes and renders the third. Results are dropped, so only a crash or sanitizer
// report counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');

    ddc::fuzz::putFile(base + "DDC.CFG", data, size);
    ddc::fuzz::putFile(base + "DDC.COD", data, size);
    ddc::fuzz::putFile(base + "ZEPTOR.INI", data, size);

    zeptor::Pelk1glb g;
    g.CurrentDir = base;
    g.Simfile = base + "NONAME.DDT";
    g.optiDatDir = base + "DDC.COD";
    zeptor::ProjectConfig cfg(g);
    cfg.OpenCodeFile();
    cfg.ReadConfig();

    ddc::IniFile ini(base + "ZEPTOR.INI");
    // Section and key names come from the file itself, so the lookups use names made of input
    // bytes.
    for (const QString& s : ini.readSections())
        for (const QString& k : ini.readSection(s))
            (void)ini.readInteger(s, k, 0);
    ini.writeString("HISTORY", "LastEditPath", base);
    ini.render();
    return 0;
}
