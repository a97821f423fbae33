#pragma once
// The I/O-simulation library as the engine uses it: loaded by name at run time (QLibrary), the
// three functions of palvio_api.h looked up once. A library that cannot be loaded, or lacks one of
// the functions, leaves every call a no-op; the engine shows one message about it.

#include "zeptor/engine/palvio_api.h"

#include <QLibrary>
#include <QString>

#include <cstdint>

namespace ddc {
class IniFile;
}

namespace zeptor {

/// Ini section and key of the library's name ("ZEPTOR.INI"), and the default name.
inline constexpr const char* kPalvioIniSection = "Simulator";
inline constexpr const char* kPalvioIniKey = "Palvio";
inline constexpr const char* kPalvioDefaultName = "palvio";

/// The library's name as set in the ini file; the default name when the key is missing or empty.
QString palvioLibraryName(const ddc::IniFile& ini);

class PalvioLibrary {
public:
    PalvioLibrary() = default;
    ~PalvioLibrary();
    PalvioLibrary(const PalvioLibrary&) = delete;
    PalvioLibrary& operator=(const PalvioLibrary&) = delete;

    /// Loads the library. A name without a directory is looked for in `programDir` first (the
    /// platform's prefix and suffix are added as needed, "palvio" finds "libpalvio.so"), then
    /// where the platform looks for libraries. False with a reason in *error when it cannot be
    /// loaded or lacks one of the three functions. Loading again after success does nothing.
    bool load(const QString& name, const QString& programDir, QString* error);
    bool loaded() const { return open_ != nullptr; }
    /// The file that was loaded (empty when none).
    QString fileName() const;

    void Open(std::int16_t* block);
    void Execute(std::int16_t code);
    void Close();
    /// Open was called and Close not yet since.
    bool isOpen() const { return opened_; }

    void unload();

private:
    QLibrary lib_;
    Palvio_Open_fn open_ = nullptr;
    Palvio_Execute_fn execute_ = nullptr;
    Palvio_Close_fn close_ = nullptr;
    bool opened_ = false;
};

} // namespace zeptor
