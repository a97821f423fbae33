#pragma once
// Zeptor's keys of "ZEPTOR.INI": read at start-up, written when the main window closes.

#include "common/inifile.h"
#include "zeptor/project/pelk1glb.h"

#include <array>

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
/// Queues the keys written at close ("EchtzeitSim" is written only by the environment options).
void writeShellIni(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v);
/// Queues the seven keys of the environment options.
void writeEnvironmentOptions(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v);

} // namespace zeptor
