#pragma once
// Zeptor's keys of "ZEPTOR.INI": read at start-up, written when the main window closes.

#include "common/inifile.h"
#include "zeptor/project/pelk1glb.h"

#include <array>
#include <vector>

namespace zeptor {

/// Where the command palette docks.
enum TDlgEditPos : std::uint8_t { dpLeft = 0, dpRight = 1, dpNone = 2, dpTop = 3, dpBottom = 4 };

/// The main window's own values kept in the ini file.
struct ShellIniValues {
    QString LastEditPath = QStringLiteral("ERROR");   // last project directory; "ERROR" = none
    std::array<QString, 6> LastEditPathArray;         // history entries 1..4 (index 0 unused, 5 spare)
    bool EditAutosave = false;                        // [Editor] Autosave
    bool ShowDlgEdit = true;                          // [Editor] ShowDialogeditor
    TDlgEditPos DlgEditPos = dpLeft;                  // [Editor] DlgEditPosition
};

/// Reads the start-up keys into the globals and `v`. Paths stored with "\" are taken with "/".
void readShellIni(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v);
/// The editor and simulator options alone (start-up and project restore read these).
void readEnvironmentOptions(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v);
/// The keys a project restore takes from the project's restored "zeptor.ini": the editor options,
/// "ContinousSim", "Colored", "Fett", the last protocol path and Qvxview's data path.
void readRestoredIni(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v);

/// Keys of "ZEPTOR.INI" that name a program or a library to load (the I/O-simulation library, the
/// archiver). A project's restored ini file never changes them: they keep the program's values.
struct IniKey {
    QString section, key;
};
std::vector<IniKey> programIniKeys();
/// Makes `restored` the program's ini file `programIni` (through a temporary file), keeping the
/// program's values of programIniKeys() (a key the program's file lacks is removed). False with
/// the German reason when the file cannot be read or written; the program's file then stays.
bool replaceProgramIni(const QString& restored, const QString& programIni, QString* error);

/// Queues the keys written at close ("EchtzeitSim" is written only by the environment options).
void writeShellIni(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v);
/// Queues the seven keys of the environment options.
void writeEnvironmentOptions(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v);

} // namespace zeptor
