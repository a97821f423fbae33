// The help layer with a help-file name as stored in a setting: the first input line is the stored
// name (its "\" taken as "/"), the rest a keyword. A few documents lie in a folder of the test's.
// Besides crashes: the document found is an existing file of that folder, and what the viewer is
// given is always one file URL (never an argument the viewer could take as an option).
#include "common/help.h"
#include "common/paths.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const char* n : {"Zeptor.HTML", "qvxview.pdf", "-x.htm", "a b.htm"})
            ddc::fuzz::putFile(dir.path() + QLatin1Char('/') + QLatin1String(n), reinterpret_cast<const std::uint8_t*>("x"), 1);
        return true;
    }();
    (void)made;
    ddc::setDialogs(&silent);

    const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nl = in.indexOf('\n');
    const QString stored = QString::fromLatin1(nl < 0 ? in : in.left(nl));
    const QString keyword = nl < 0 ? QString() : QString::fromLatin1(in.mid(nl + 1));
    QString name = ddc::storedNameToLocal(stored);
    if (name.contains(QLatin1Char('/')))
        name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);   // stay inside the test's folder
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return 0;
    const QString helpFile = dir.path() + QLatin1Char('/') + name;

    QStringList launched;
    ddc::FileHelp help(helpFile, QStringLiteral("viewer"), [&](const QString&, const QStringList& args) {
        launched = args;
        return true;
    });
    const QString doc = help.viewableDocument();
    if (!doc.isEmpty()) {
        const QFileInfo fi(doc);
        check(fi.isFile());
        check(fi.absolutePath() == QFileInfo(dir.path()).absoluteFilePath());
    }
    for (const ddc::HelpRequest& r : {ddc::HelpRequest{ddc::HelpCommand::Contents, 0, {}},
                                      ddc::HelpRequest{ddc::HelpCommand::Keyword, 0, keyword},
                                      ddc::HelpRequest{ddc::HelpCommand::Context, static_cast<int>(size), {}}}) {
        launched.clear();
        help.request(r);
        check(doc.isEmpty() == launched.isEmpty());
        if (!launched.isEmpty()) {
            check(launched.size() == 1);
            check(launched[0].startsWith(QStringLiteral("file://")));
        }
    }
    return 0;
}
