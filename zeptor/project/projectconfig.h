#pragma once
// The project configuration "DDC.CFG" beside the run file, and the target-system table "DDC.COD"
// in the program directory.
//
// The configuration record has two forms: the current one of 1392 bytes and an older one of 911
// bytes (shorter path fields). A project read in the older form keeps it: it is rewritten in the
// 911-byte form at once and at every later save.

#include "zeptor/project/pelk1glb.h"

#include <QString>

#include <array>
#include <string>

namespace zeptor {

/// The record as stored, field by field (strings as raw Windows-1252 bytes).
struct TConfig_type {
    static constexpr std::size_t kSize = 1392;
    static constexpr std::size_t kSizeAlt = 911;   // TConfig_type_alt

    std::string ddt;        // str[200] (str[79] in the older form): edit file
    std::string ddc;        // run file
    bool awb = false;
    bool grz = false;
    std::uint8_t bsf = 0;
    std::uint8_t ref = 0;
    std::uint8_t gr_ak = 0;
    std::int16_t Mrf = 0;
    std::string cod;        // path of the target-system table (written, never read back)
    std::string pck;        // not used; zeros
    std::uint8_t PFormat = 0;
    std::string PFileName;  // str[255]
    bool getco_neu = false;
    bool PDiskFile = false;
    std::uint8_t PFileCnt = 0;
    std::uint8_t PLineStyle = 0;
    std::string RT_Name;    // str[8]
    std::string RT_Param;   // str[2]
    std::uint8_t CGen = 0;
    std::uint8_t MS_Com = 0;
    std::uint8_t MS_Rate = 0;
    std::uint8_t Sprache = 0;
    std::uint8_t abl = 0;
    std::array<bool, 6> periph{};
    std::uint8_t FiLen = 0;
    bool MiNam = false;
    std::uint8_t ProzessorTyp = 0;
    bool GrSave = false;
    bool LgbSave = false;
    bool newQuellc = false;
    bool getco_32_bitcfg = false;
    std::uint8_t Modem_betrieb = 0;
    std::string Phone_numb; // str[255]
    std::uint8_t Flash_sichern = 0;
    std::uint8_t Nur_ddt = 0;
    std::uint8_t Alle_Dat = 0;
    std::array<bool, 5> P_Kanal{};
    std::uint8_t Minimon_anzeigen = 0;   // not in the older form

    /// Path capacity of the form.
    static constexpr std::size_t pathCapacity(bool alt) { return alt ? 79 : 200; }
    static TConfig_type read(const std::uint8_t* data, bool alt);
    ddc::Bytes write(bool alt) const;
};

/// Messages of the configuration and the target table (the main window's ErrorProz).
QString ErrorProzText(int number);

/// What a read of the target table or the configuration asks the main window to do.
struct ConfigEffects {
    bool disableMasterSlaveMenu = false;     // error reading "DDC.COD"
    bool disableSpeicheroperationen = false; // processor type 2
};

/// The configuration operations of the main window on the shared globals.
class ProjectConfig {
public:
    explicit ProjectConfig(Pelk1glb& g) : g_(g) {}

    /// The project's "DDC.CFG" uses the older 911-byte form.
    bool Alt_cfg = false;

    /// Path of the configuration of the project that holds the run file (found without regard to case).
    QString configPath() const;

    /// Sets the configuration globals to their defaults (fields without a default stay).
    void NEUCfg();
    /// Reads the configuration of the run file's project into the globals, or the defaults.
    ConfigEffects ReadConfig();
    /// Writes the configuration globals beside the run file (atomically). On failure the old file
    /// stays and the message names the file; returns false.
    bool WriteConfig();
    /// Writes `c` as the configuration "DDC.CFG" of the directory `dir` (an existing one found
    /// without regard to case) in the project's form, atomically. On failure the old file stays,
    /// the message names the file, and the result is false.
    bool writeRecord(const TConfig_type& c, const QString& dir);

    /// Loads the target-system table from optiDatDir; on a damaged table or more than 40 records
    /// shows "Fehler beim lesen von ddc.cod !", switches code generation off and empties the table.
    ConfigEffects OpenCodeFile();
    /// Releases the target table.
    void LeaveOptions();
    /// Shows message `number`; number 1 also switches code generation off and releases the table.
    ConfigEffects ErrorProz(int number);

    /// The record the globals describe now (for the older or the current form).
    TConfig_type toRecord() const;
    /// Takes a record's fields into the globals. `dir` is the configuration's directory.
    void takeFields(const TConfig_type& c, bool alt, const QString& dir);

private:
    bool writeTo(const QString& path, const TConfig_type& c);
    QString storedPathToLocal(const std::string& stored, const QString& dir) const;
    std::string localPathToStored(const QString& path, bool alt) const;
    Pelk1glb& g_;
};

} // namespace zeptor
