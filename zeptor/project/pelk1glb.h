#pragma once
// Zeptor's shared globals: the named constants, the small shared types and the process-wide state
// through which the shell, translator, code generator, simulation engine, link and visualisation
// exchange information. One instance is created by the program and handed to whoever needs it;
// tests create their own. Everything here lives on the window thread.
//
// Paths are held as local paths (QString) with a trailing "/" for directories; they are never
// upper-cased or cut. Record strings of the files are converted at the file boundary.
// Groups whose record types belong to a later topic (the translated program, the link's buffers,
// the display bindings) live beside that topic's code.

#include "zeptor/project/targetsystem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

// Named constants.
constexpr int maxModul = 50;             // entries of the command table
constexpr int CCmdLen = 4;               // characters of a command name
constexpr int PVECmdNr = 17;             // number of the command "PVE"
constexpr int MaxMsp = 12;               // lines of the parameter file
constexpr int MaxGrafLength = 1200;      // points of a recorded course
constexpr int KorrFak = 1024;            // scale of data-block values (10 fractional bits)
constexpr std::int32_t KorrFak_L = 67108864; // scale of controller values (26 fractional bits)
constexpr int maxRegfkt = 10;            // controller functions of a program
constexpr int maxmarke = 500;            // marks of a program
constexpr int maxLGBAD = 2500;           // highest logical-device number
constexpr int maxFeha = 16;              // bits of an error word
constexpr char S = 32, Z = 59, T = 45;   // blank, ";" and "-"
constexpr int reallength = 6, integerlength = 2, pointerlength = 4, typesetLength = 1;
constexpr int CRefListLength = 16;       // byte size of a cross-reference entry

enum AktAusg_type : std::uint8_t { SIM = 0, MS = 1 };
enum TypeSet : std::uint8_t { ADRS = 0, INTG = 1, REA = 2, DISP = 3, MASK = 4 };
enum TLineType : std::uint8_t { Endpoints = 0, Dotted = 1, Slashed = 2, Solid = 3 };
enum TOutputDevice : std::uint8_t { Pin9 = 0, Pin24L = 1, Pin24P = 2, HPGL = 3, PCX = 4, TextFile = 5 };

/// Kinds of element bindings of a technology page.
enum uVarArt : std::uint8_t { uVarArt_None = 0, uVarArt_Var = 1, uVarArt_LG = 2, uVarArt_Bit = 3, uVarArt_Takt = 4 };

/// Print settings kept in the project configuration (the main window's unit globals).
struct CurrentType {
    TOutputDevice Format = TextFile;
    QString FileName = QStringLiteral("Datei");
    TLineType LineStyle = Solid;
};

/// The block of logical devices 0..2500, one signed 16-bit word each (units of 1/1024).
using LGBADType = std::array<std::int16_t, maxLGBAD + 1>;

struct Pelk1glb {
    // 1. Directories and files.
    QString Startdir;            // program directory, with trailing "/"
    QString CurrentDir;          // project (working) directory, with trailing "/"
    QString WorkFilePath;        // edit file
    QString WWorkFilePath;       // copy of the edit file kept with the configuration
    QString Simfile;             // run file; every project side file is named after it
    QString DDC_Inifile;         // Startdir + "ZEPTOR.INI"
    QString optiDatDir;          // Startdir + "DDC.COD"
    QString LastProtokoll;       // "KEINES" = none
    QString ADSP_LastProtokoll;  // "KEINES" = none
    QString Lastbild;            // data path of the evaluation program

    // 2. Project configuration (mirror of "DDC.CFG").
    std::uint8_t basisflgidx = 0;    // selected target system, 1-based
    TZielSystType basisFlg;          // copy of the selected target system
    std::int32_t OptioMaxRegFkt = 0; // largest controller-function number of the target
    std::uint8_t CGen_aktiv = 0;     // code generation on = 1
    std::uint8_t REFflg = 0;         // write the cross-reference listing = 1
    std::uint8_t graf_aktiv = 0;
    bool newc = false;               // configuration flag "newQuellc"
    QString Echtzeitteil_Name;       // str[8]
    QString EchtzeitParamStr;        // str[2], base cycle in ms (" 1", "10", ".2" ...)
    std::array<bool, 6> peri{};      // PC I/O boards of an I86 target
    bool aktwbegr = false;           // number limiting to +/- 32000 in the simulator
    bool grenzaus = false;           // show value-limit violations
    std::uint8_t ablauf = 0;         // start behaviour: 0, 10 simulation, 12 online visualisation, 14 transfer
    std::uint8_t Param1 = 0;         // link port: 0..3 = COM1..COM4, 4.. telephony devices
    std::uint8_t Param2 = 0;         // baud-rate code 3..11
    std::uint8_t Param3 = 0;         // language: 1 English, else German
    std::uint8_t Filelength = 0;     // course length code 0..6
    bool MitName = false;            // picture files begin with a line of variable names
    bool neu_getcomm = false;        // status request with status words
    bool getco_32_bit = false;       // status request with 32-bit values
    bool GrSaveV = false;            // "Grafik-Sicherung"
    bool LgbSaveV = false;           // "Lgbad-Sicherung"
    std::uint8_t Modembetrieb = 0;   // link over modem or telephony line = 1
    QString Phonenumb;               // str[255]
    std::uint8_t Flash_sichern_G = 0;
    std::uint8_t Nur_ddt_G = 0;
    std::uint8_t Alle_Dat_G = 0;
    std::array<bool, 5> P_Kanal_G{}; // P_Kanal_0_G .. P_Kanal_4_G
    bool MSMiniMon = false;          // mini monitor while minimised in master-slave operation
    CurrentType PrintCurrentGLB;     // print settings (kept in the configuration)

    // 3. Target systems read from "DDC.COD" (at most 40); ZielSystLen() is their number.
    std::vector<TZielSystType> ZielSyst;
    int ZielSystLen() const { return static_cast<int>(ZielSyst.size()); }

    // 4. Run state.
    AktAusg_type process_flg = SIM;  // SIM: act on the simulation; MS: act on the controller
    char SIMKey = 0;                 // 'S': the translator's OK starts the simulation; 'M': sends
    bool TransErrFlg = false;        // the last translation failed
    std::uint8_t Proz_Typ = 0;       // 0: 80C166 type (8 outputs); 1: ADSP 2191 type (16 outputs)
    std::uint8_t pass = 0;           // pass of the translator (1 or 2)
    bool MSSTART = false;            // start/stop/value setting allowed in master-slave operation

    // 5. Environment options (ini file).
    bool ContinousSim = false;       // no automatic stop after 1200 cycles
    bool EchtzeitSim = false;        // simulation paced in real time
    bool BalkenBunt = false;         // coloured bars
    bool KurvenFett = false;         // bold time courses

    // 8. Link exchange (simple members; the buffers belong to the link).
    std::int32_t MSring = 0;
    std::uint16_t MSRing_aus_Steuerung = 0;
    std::uint16_t Bitwort1gl = 0, Bitwort2gl = 0, Bitwort1glalt = 0, Bitwort2glalt = 0;
    std::array<bool, 5> prot{};      // prot_0 .. prot_4: protocol channels chosen for reading
    bool zweites_Protokoll = false;
    std::int32_t Sendindex = 0;

    // 9. Visualisation and course viewer (simple members; bindings belong to the visualisation).
    std::uint8_t AusgModus = 0;      // 0 time course, 1 bars, 2 technology pages
    std::uint8_t MaxAusgAnz = 0;     // 8 or 16
    std::array<QString, 16> Zuweis_B, Zuweis_Z;   // str[8] variable names of bars / time courses
    std::array<QString, 32> Zuweis_U;             // str[8] names bound on the technology page
    std::array<std::int32_t, 16> Ausgfeld_B{};    // bar values from the controller (26 fractional bits)
    std::array<double, 16> Ausgfeld_Z{};          // time-course values from the controller (real48)
    std::uint16_t LGBADglb = 0, altLGBADglb = 0;
    QString altLGBAD;                // str[35]
    std::int16_t altLGBADz = 0;
    std::uint16_t LGBBalkenG = 0, LGBZeitG = 0;
    std::int8_t Ziff = 0;            // number of the current variable set
    QString StrZiff;                 // its two-character file suffix
    std::array<QString, 16> Bemerkung;            // str[20] channel remarks
    std::array<double, 16> Normierung{}, NormierungZ{}; // real48 scale factors
    std::array<std::uint8_t, 16> DarstellungZ{};
    std::uint16_t RingZ = 0, AltRingZ = 0;
    bool Uebernahme_flg = false;
    bool NoRun = false;
    std::int16_t FktSpchPtr = 0;
    QString XAchsetxt;               // str[20]
    QString YAchsetxt;               // str[50]
    std::int16_t var_anz = 0;
    std::uint8_t lang = 0;
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    std::int16_t xfaktor = 0, yfaktor = 0;

    /// Processor type as every part uses it: a configured 3 behaves as 0 (80C166).
    bool isAdsp2191() const { return Proz_Typ == 1; }
    /// English captions are used exactly when Param3 is 1.
    bool english() const { return Param3 == 1; }
};

} // namespace zeptor
