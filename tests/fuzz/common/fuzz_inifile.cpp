// The ini file from arbitrary bytes: every section and key is read; then one key of a section of
// our own is written and flushed. Besides crashes: the written key reads back as written, and every
// key of the other sections reads as it did before the write (two programs share the file).
#include "common/inifile.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ZEPTOR.INI");
    ddc::fuzz::putFile(path, data, size);

    ddc::IniFile ini(path);
    std::map<std::pair<QString, QString>, QString> before;
    const QStringList sections = ini.readSections();
    for (const QString& s : sections) {
        if (s.compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& k : ini.readSection(s)) {
            const auto id = std::make_pair(s.toLower(), k.toLower());
            if (!before.count(id))   // the first matching section and key win
                before[id] = ini.readString(s, k, QStringLiteral("\x01"));
        }
    }
    ini.readInteger(QStringLiteral("Editor"), QStringLiteral("Autosave"), 0);
    ini.readBool(QStringLiteral("Simulator"), QStringLiteral("Echtzeit"), false);

    ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Simfile"), QStringLiteral("C:\\DDC\\ANLAGE.DDT"));
    check(ini.flush());
    ddc::IniFile again(path);
    check(again.readString(QStringLiteral("fuzz"), QStringLiteral("SIMFILE"), {}) == QStringLiteral("C:\\DDC\\ANLAGE.DDT"));
    for (const auto& [id, value] : before)
        check(again.readString(id.first, id.second, QStringLiteral("\x01")) == value);
    return 0;
}
