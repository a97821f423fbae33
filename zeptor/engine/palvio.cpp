/*
 * Loads the I/O-simulation library by name and forwards the engine's calls to it through three
 * function pointers. The pointers are set together, once all three functions are resolved, so
 * open_ alone can answer loaded(). Open sets a flag that Close requires and clears, which pairs
 * the two calls inside the library.
 */
#include "zeptor/engine/palvio.h"

#include "common/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace zeptor {

QString palvioLibraryName(const ddc::IniFile& ini)
{
    // Trimming comes before the empty test, so a key holding only blanks also gives the default
    // name.
    const QString name = ini.readString(QString::fromLatin1(kPalvioIniSection), QString::fromLatin1(kPalvioIniKey),
                                        QString()).trimmed();
    return name.isEmpty() ? QString::fromLatin1(kPalvioDefaultName) : name;
}

PalvioLibrary::~PalvioLibrary()
{
    // The library stays mapped until the process ends: a user's library may have started work of
    // its own that outlives the simulation window.
}

bool PalvioLibrary::load(const QString& name, const QString& programDir, QString* error)
{
    if (loaded())
        return true;
    QStringList candidates;
    // With the directory "/opt/z", the name "palvio" is tried as "/opt/z/palvio" and then as
    // "palvio"; "sim/palvio" is tried only as given.
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    if (bare && !programDir.isEmpty())
        candidates << QDir(programDir).filePath(name);
    candidates << name;
    QString why;
    for (const QString& c : candidates) {
        lib_.setFileName(c);
        if (lib_.load())
            break;
        // Overwritten by each failed attempt, so the caller gets the reason for the last
        // candidate.
        why = lib_.errorString();
    }
    if (!lib_.isLoaded()) {
        if (error)
            *error = why;
        return false;
    }
    auto open = reinterpret_cast<Palvio_Open_fn>(lib_.resolve("Palvio_Open"));
    auto execute = reinterpret_cast<Palvio_Execute_fn>(lib_.resolve("Palvio_Execute"));
    auto close = reinterpret_cast<Palvio_Close_fn>(lib_.resolve("Palvio_Close"));
    if (!open || !execute || !close) {
        if (error) {
            QStringList missing;
            if (!open)
                missing << QStringLiteral("Palvio_Open");
            if (!execute)
                missing << QStringLiteral("Palvio_Execute");
            if (!close)
                missing << QStringLiteral("Palvio_Close");
            *error = QStringLiteral("%1 fehlt in %2").arg(missing.join(QStringLiteral(", ")), lib_.fileName());
        }
        // The pointer members are still null here, so a later load() can try again.
        lib_.unload();
        return false;
    }
    open_ = open;
    execute_ = execute;
    close_ = close;
    return true;
}

QString PalvioLibrary::fileName() const
{
    return loaded() ? lib_.fileName() : QString();
}

void PalvioLibrary::Open(std::int16_t* block)
{
    if (!open_)
        return;
    open_(block);
    opened_ = true;
}

void PalvioLibrary::Execute(std::int16_t code)
{
    if (execute_)
        execute_(code);
}

void PalvioLibrary::Close()
{
    if (close_ && opened_) {
        // Cleared before the call, so a Close() nested inside the library's handler does not call
        // it twice.
        opened_ = false;
        close_();
    }
}

void PalvioLibrary::unload()
{
    // Has to precede the clearing below, since Close() needs close_.
    if (opened_)
        Close();
    open_ = nullptr;
    execute_ = nullptr;
    close_ = nullptr;
    if (lib_.isLoaded())
        lib_.unload();
}

} // namespace zeptor
