/*
 * Transfers the shell's settings between an ini file and two targets, the shared globals and
 * ShellIniValues, and installs a restored project's ini file as the program's own. Start-up reads
 * the full set, the environment options a part of it, and a project restore another part, with the
 * editor keys read by one shared helper. Section and key names are repeated in the readers and
 * writers, so a renamed key has to change in both. The writers only fill the IniFile they are
 * given; saving it is left to the caller.
 */
#include "zeptor/project/shellini.h"

#include "common/archiver.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/sharedinikeys.h"

namespace zeptor {

namespace K = ddc::SharedIniKeys;

namespace {

const QString kHistory = QStringLiteral("HISTORY");
const QString kEditor = QStringLiteral("Editor");

// The default goes through the same conversion as a stored value, so markers such as "ERROR" pass
// through it as well.
QString pathValue(const ddc::IniFile& ini, const QString& section, const QString& key, const QString& def)
{
    return ddc::storedNameToLocal(ini.readString(section, key, def));
}

// The editor options (start-up, environment options and project restore read them alike).
void readEditorOptions(const ddc::IniFile& ini, ShellIniValues& v)
{
    v.EditAutosave = ini.readBool(kEditor, QStringLiteral("Autosave"), false);
    v.ShowDlgEdit = ini.readBool(kEditor, QStringLiteral("ShowDialogeditor"), true);
    int pos = ini.readInteger(kEditor, QStringLiteral("DlgEditPosition"), 0);
    // The range check comes before the cast because the file can hold any number: 4 gives
    // dpBottom, while 7 or -1 falls back to dpLeft.
    v.DlgEditPos = (pos >= 0 && pos <= 4) ? static_cast<TDlgEditPos>(pos) : dpLeft;
}

} // namespace

// A key missing from the file sets its option to the default given here; it does not leave the
// current value in place.
void readEnvironmentOptions(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v)
{
    readEditorOptions(ini, v);
    g.ContinousSim = ini.readBool(K::kSimulatorSection, QStringLiteral("ContinousSim"), false);
    g.EchtzeitSim = ini.readBool(K::kSimulatorSection, QStringLiteral("EchtzeitSim"), false);
    g.BalkenBunt = ini.readBool(K::kSimulatorSection, QStringLiteral("Colored"), false);
    g.KurvenFett = ini.readBool(K::kSimulatorSection, QStringLiteral("Fett"), false);
}

void readShellIni(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v)
{
    v.LastEditPath = pathValue(ini, kHistory, QStringLiteral("LastEditPath"), QStringLiteral("ERROR"));
    // The "ERROR" marker must stay without a slash, or later comparisons with it would fail. Real
    // directories get one so that file names can be appended.
    if (!v.LastEditPath.isEmpty() && v.LastEditPath != QLatin1String("ERROR"))
        v.LastEditPath = ddc::withTrailingSlash(v.LastEditPath);
    // Slots 1 to 4 match the numbered keys "LastEditPath1" to "LastEditPath4". Unlike
    // LastEditPath, they get no trailing slash.
    for (int i = 1; i <= 4; ++i)
        v.LastEditPathArray[i] = pathValue(ini, kHistory, QStringLiteral("LastEditPath") + QString::number(i), QStringLiteral("ERROR"));
    v.LastEditPathArray[5].clear();
    readEnvironmentOptions(ini, g, v);
    g.LastProtokoll = pathValue(ini, K::kProtokollSection, K::kLastprotokollPath, K::kKeines);
    g.ADSP_LastProtokoll = pathValue(ini, K::kAdspProtokollSection, K::kAdspLastprotokoll, K::kKeines);
    g.Lastbild = pathValue(ini, K::kQvxviewSection, K::kJyrFilePath, QString());
}

// EchtzeitSim, ADSP_LastProtokoll and the history are left out on purpose of scope: they keep
// their current values, whereas the keys read here fall back to their defaults when absent.
void readRestoredIni(const ddc::IniFile& ini, Pelk1glb& g, ShellIniValues& v)
{
    readEditorOptions(ini, v);
    g.ContinousSim = ini.readBool(K::kSimulatorSection, QStringLiteral("ContinousSim"), false);
    g.BalkenBunt = ini.readBool(K::kSimulatorSection, QStringLiteral("Colored"), false);
    g.KurvenFett = ini.readBool(K::kSimulatorSection, QStringLiteral("Fett"), false);
    g.LastProtokoll = pathValue(ini, K::kProtokollSection, K::kLastprotokollPath, K::kKeines);
    g.Lastbild = pathValue(ini, K::kQvxviewSection, K::kJyrFilePath, QString());
}

// replaceProgramIni works from this list alone, so a key added here is protected there without
// further change.
std::vector<IniKey> programIniKeys()
{
    return {{K::kSimulatorSection, QStringLiteral("Palvio")}, {ddc::ArchiverSetting::kSection, ddc::ArchiverSetting::kProgramKey}};
}

// The program's protected values are collected before its file is overwritten, then compared with
// the incoming ones. If they agree, the restored file is copied as it is; otherwise a merged text
// is written. `error` may be null where the messages are set here.
bool replaceProgramIni(const QString& restored, const QString& programIni, QString* error)
{
    struct Kept {
        IniKey key;
        bool present;
        QString value;
    };
    // Checked before anything is written, so an unreadable source leaves the program's file
    // untouched.
    if (!ddc::readFile(restored)) {
        if (error)
            *error = QStringLiteral("Die Datei \"") + restored + QStringLiteral("\" kann nicht gelesen werden.");
        return false;
    }
    std::vector<Kept> kept;
    {
        const ddc::IniFile before(programIni);
        // Presence is recorded apart from the value, because a missing key and an empty one are
        // treated differently in the merge.
        for (const IniKey& k : programIniKeys())
            kept.push_back({k, before.valueExists(k.section, k.key), before.readString(k.section, k.key, QString())});
    }
    const ddc::IniFile incoming(restored);
    bool changes = false;
    // A key counts as different when only one file has it, or when both have it with different
    // values. If both lack it, there is nothing to merge.
    for (const Kept& k : kept)
        changes = changes || k.present != incoming.valueExists(k.key.section, k.key.key) ||
                  (k.present && incoming.readString(k.key.section, k.key.key, QString()) != k.value);
    if (!changes)
        return ddc::CopyFile(restored, programIni, error);
    // The restored file with the program's own values, written in one step.
    ddc::IniFile merged(restored);
    for (const Kept& k : kept) {
        // If the program's file has the key, its value replaces the restored one; if it lacks the
        // key, the restored entry is removed so that the project cannot introduce it.
        if (k.present)
            merged.writeString(k.key.section, k.key.key, k.value);
        else
            merged.deleteKey(k.key.section, k.key.key);
    }
    QString why;
    if (!ddc::writeFileAtomic(programIni, merged.render(), &why)) {
        if (error)
            *error = QStringLiteral("Die Datei \"") + programIni + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
        return false;
    }
    return true;
}

// Writes the same seven keys that readEnvironmentOptions reads, including EchtzeitSim, which
// writeShellIni leaves out.
void writeEnvironmentOptions(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v)
{
    ini.writeBool(kEditor, QStringLiteral("Autosave"), v.EditAutosave);
    ini.writeBool(kEditor, QStringLiteral("ShowDialogeditor"), v.ShowDlgEdit);
    ini.writeInteger(kEditor, QStringLiteral("DlgEditPosition"), v.DlgEditPos);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("ContinousSim"), g.ContinousSim);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("EchtzeitSim"), g.EchtzeitSim);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("Colored"), g.BalkenBunt);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("Fett"), g.KurvenFett);
}

void writeShellIni(ddc::IniFile& ini, const Pelk1glb& g, const ShellIniValues& v)
{
    // The current directory is stored, not v.LastEditPath, so the next start reads back the
    // directory in use at this point.
    ini.writeString(kHistory, QStringLiteral("LastEditPath"), g.CurrentDir);
    for (int i = 1; i <= 4; ++i)
        ini.writeString(kHistory, QStringLiteral("LastEditPath") + QString::number(i), v.LastEditPathArray[i]);
    ini.writeBool(kEditor, QStringLiteral("Autosave"), v.EditAutosave);
    ini.writeBool(kEditor, QStringLiteral("ShowDialogeditor"), v.ShowDlgEdit);
    ini.writeInteger(kEditor, QStringLiteral("DlgEditPosition"), v.DlgEditPos);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("ContinousSim"), g.ContinousSim);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("Colored"), g.BalkenBunt);
    ini.writeBool(K::kSimulatorSection, QStringLiteral("Fett"), g.KurvenFett);
    ini.writeString(K::kSimulatorSection, K::kSimfile, g.Simfile);
    ini.writeString(K::kProtokollSection, K::kLastprotokollPath, g.LastProtokoll);
    ini.writeString(K::kAdspProtokollSection, K::kAdspLastprotokoll, g.ADSP_LastProtokoll);
    // This key constant is not the kJyrFilePath that the readers use, so a change to either one
    // has to take the other into account.
    ini.writeString(K::kQvxviewSection, K::kJyrFilePathWritten, g.Lastbild);
}

} // namespace zeptor
