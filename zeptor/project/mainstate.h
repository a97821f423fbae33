#pragma once
// The main window's fields and its unit's globals, kept apart from the widget so that the link,
// the visualisation, the editor and the tests reach them without a window. One instance is owned
// by the shell (ZeptorShell) for the lifetime of the main window.

#include "zeptor/project/formatsettings.h"
#include "zeptor/project/komuzustand.h"
#include "zeptor/project/shellini.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

// The visualisation's pending request (its enumeration belongs to the visualisation; the field
// holds the plain values, 0 being the idle state). The link's state is TKomuZustand.
using TVisuZustand = std::uint8_t;
// The requests of the visualisation (TVisuZustand), in their order.
constexpr TVisuZustand vzNone = 0;
constexpr TVisuZustand vzStop = 1;
constexpr TVisuZustand vzStart = 2;
constexpr TVisuZustand vzWeiter = 3;
constexpr TVisuZustand vzClose = 4;
constexpr TVisuZustand vzLGChange = 5;
constexpr TVisuZustand vzPageChange = 6;
constexpr TVisuZustand vzVollGrafik = 7;
constexpr TVisuZustand vzProtokoll = 8;
constexpr TVisuZustand vzBackup = 9;
constexpr TVisuZustand vzSetWert = 10;
constexpr TVisuZustand vzGetWert = 11;
constexpr TVisuZustand vzSetVar = 12;
constexpr TVisuZustand vzZeitverlauf = 13;
constexpr TVisuZustand vzTechnologie = 14;
constexpr TVisuZustand vzBalken = 15;
constexpr TVisuZustand vzSetLG = 16;
constexpr TVisuZustand vz_Nox = 17;

/// Fields of the main window (in declaration order) and the globals of its unit. The ini-backed
/// values (history entries, editor options) come from ShellIniValues.
struct TfrmZeptorState : ShellIniValues {
    // Fields of the main window.
    std::uint8_t abl_tmp = 0;        // the start behaviour kept across the options dialog
    bool GSim_offen = false;         // the visualisation window is open: closing is refused
    bool Lib_offen = false;          // the library window is open: closing is refused
    bool alle_schliessen = false;    // all editors are being closed
    int LetztesEditFenster = 0;      // editor bookkeeping
    bool StopAnz = false;            // display stop flag
    TKomuZustand Komuzustand = kzNone;
    TVisuZustand VisuZuStand = vzNone;
    QString Firmwarename;            // firmware file chosen for download
    // LastEditPathArray: see ShellIniValues (entries 1..4, entry 5 the spare for shifting).
    std::int16_t Dateiindex = 0;     // flash block file in transfer (".f" + number; 100 = header)
    std::array<std::uint8_t, 2> cmd_Param{}; // flash command parameter, low byte first
    bool NurEinFlashBlock = false;
    bool NurEinProtokoll = false, AlleProtokolle = false;
    std::int16_t ProtoNummer = 0, Protokollzahl = 0;
    bool VonVisualisAus = false;     // the protocol read was started from the visualisation
    std::vector<std::uint8_t> ProtokAbbild_byte;
    std::vector<std::uint16_t> ProtokAbbild_word;
    std::vector<std::uint16_t> FlashAbbild;      // 65536 words while a flash image is held
    std::vector<std::uint16_t> ARJ_Abbild;       // archive being split into or joined from blocks
    std::int16_t ARJ_Blockzahl = 0;
    std::vector<std::uint16_t> ADSP_Protoll;     // protocol image of the ADSP 2191 type
    QString ADSP_ProtokollName;
    bool ohne_Ablauf = false;        // the about box is open from the menu: its closing starts nothing
    bool VonFlashAktionaus = false;  // the running flash read fetches the calibration block 96
    // Alt_cfg: kept by ProjectConfig.

    // Globals of the main window's unit (EditAutosave, ShowDlgEdit, DlgEditPos: ShellIniValues).
    bool Dialogeditor = false;       // the command palette is open
    bool WorkFileFlag = false;       // an edit file has been saved / set
    QString EinlesPath;              // archive offered next for a restore
    QString SavePath;                // last archive saved or destination chosen
    bool ddc_ende = false;           // the application is ending
    bool AutoOpen = false;           // open the edit file in an editor at the first activation

    QString HelpFile;                // Startdir + "Zeptor.HLP"
    FormatSettings formats;          // number, date and time formats in force
};

} // namespace zeptor
