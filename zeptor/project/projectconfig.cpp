/*
 * Moves a project's settings between the shared globals and a fixed-layout binary file, and loads
 * the table of target systems that one of those settings indexes. On a read the bytes become a
 * TConfig_type, which takeFields spreads over the globals; on a save toRecord gathers the globals
 * and writeTo stores them. Alt_cfg, set by ReadConfig from the file size, picks the layout for
 * later saves. OpenCodeFile has to run before ReadConfig if the stored index is to select an
 * entry, because it is resolved against the table already loaded.
 */
#include "zeptor/project/projectconfig.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"

namespace zeptor {

namespace {

const QString kConfigName = QStringLiteral("DDC.CFG");
const QString kNoname = QStringLiteral("NONAME.DDT");

} // namespace

// Fields are taken strictly in stored order with nothing to resynchronise on, so a field added,
// dropped or moved here shifts all that follow and needs the same change in write(). Only a bare
// pointer arrives: the caller must supply at least kSizeAlt bytes for the older form and kSize for
// the current one.
TConfig_type TConfig_type::read(const std::uint8_t* data, bool alt)
{
    const std::size_t pathCap = pathCapacity(alt);
    ddc::RecordReader r(data, alt ? kSizeAlt : kSize);
    TConfig_type c;
    c.ddt = r.pstr(pathCap);
    c.ddc = r.pstr(pathCap);
    c.awb = r.boolean();
    c.grz = r.boolean();
    c.bsf = r.u8();
    c.ref = r.u8();
    c.gr_ak = r.u8();
    c.Mrf = r.i16();
    c.cod = r.pstr(pathCap);
    c.pck = r.pstr(pathCap);
    c.PFormat = r.u8();
    c.PFileName = r.pstr(255);
    c.getco_neu = r.boolean();
    c.PDiskFile = r.boolean();
    c.PFileCnt = r.u8();
    c.PLineStyle = r.u8();
    c.RT_Name = r.pstr(8);
    c.RT_Param = r.pstr(2);
    c.CGen = r.u8();
    c.MS_Com = r.u8();
    c.MS_Rate = r.u8();
    c.Sprache = r.u8();
    c.abl = r.u8();
    for (bool& b : c.periph)
        b = r.boolean();
    c.FiLen = r.u8();
    c.MiNam = r.boolean();
    c.ProzessorTyp = r.u8();
    c.GrSave = r.boolean();
    c.LgbSave = r.boolean();
    c.newQuellc = r.boolean();
    c.getco_32_bitcfg = r.boolean();
    c.Modem_betrieb = r.u8();
    c.Phone_numb = r.pstr(255);
    c.Flash_sichern = r.u8();
    c.Nur_ddt = r.u8();
    c.Alle_Dat = r.u8();
    for (bool& b : c.P_Kanal)
        b = r.boolean();
    // The older form has only reserved bytes from here on, so the field keeps its default of 0.
    if (!alt)
        c.Minimon_anzeigen = r.u8();
    return c;
}

// The lengths must add up to the exact record size, because ReadConfig tells the forms apart by
// it. A string takes its capacity plus one length byte. In the current form the fields through
// Minimon_anzeigen fill 1368 bytes, and 24 zeros make 1392. In the older form four paths are 121
// bytes shorter each, so 1367 - 484 = 883, and 28 zeros make 911.
ddc::Bytes TConfig_type::write(bool alt) const
{
    const std::size_t pathCap = pathCapacity(alt);
    ddc::RecordWriter w(kSize);
    w.pstr(ddt, pathCap);
    w.pstr(ddc, pathCap);
    w.boolean(awb);
    w.boolean(grz);
    w.u8(bsf);
    w.u8(ref);
    w.u8(gr_ak);
    w.i16(Mrf);
    w.pstr(cod, pathCap);
    // Zeros hold the field's place, 201 bytes or 80 in the older form; leaving them out would
    // shift every later field.
    w.zeros(1 + pathCap); // pck: not used
    w.u8(PFormat);
    w.pstr(PFileName, 255);
    w.boolean(getco_neu);
    w.u8(0); // PDiskFile: not used
    w.u8(0); // PFileCnt: not used
    w.u8(PLineStyle);
    w.pstr(RT_Name, 8);
    w.pstr(RT_Param, 2);
    w.u8(CGen);
    w.u8(MS_Com);
    w.u8(MS_Rate);
    w.u8(Sprache);
    w.u8(abl);
    for (bool b : periph)
        w.boolean(b);
    w.u8(FiLen);
    w.boolean(MiNam);
    w.u8(ProzessorTyp);
    w.boolean(GrSave);
    w.boolean(LgbSave);
    w.boolean(newQuellc);
    w.boolean(getco_32_bitcfg);
    w.u8(Modem_betrieb);
    w.pstr(Phone_numb, 255);
    w.u8(Flash_sichern);
    w.u8(Nur_ddt);
    w.u8(Alle_Dat);
    for (bool b : P_Kanal)
        w.boolean(b);
    if (!alt) {
        w.u8(Minimon_anzeigen);
        w.zeros(24); // A2 .. H4: not used
    } else {
        w.zeros(28); // I1, A2 .. I4: not used
    }
    return w.take();
}

QString ErrorProzText(int number)
{
    switch (number) {
    case 1: return QStringLiteral("Fehler beim lesen von ddc.cod !");
    case 2: return QStringLiteral("keine Zielsysteme im Verzeichnis !");
    case 3: return QStringLiteral("ddc.cfg ist veraltet und wird gelöscht !");
    default: return QString();
    }
}

// An existing file wins whatever its case, so a project holding "ddc.cfg" is saved back to that
// file instead of gaining a second one on a case-sensitive file system.
QString ProjectConfig::configPath() const
{
    QString dir = g_.Simfile.isEmpty() ? g_.CurrentDir : ddc::dirOf(g_.Simfile);
    QString found = ddc::findFileNoCase(dir, kConfigName);
    return found.isEmpty() ? dir + kConfigName : found;
}

// Changes the globals only; the file on disk stays as it is until the next save. aktwbegr,
// grenzaus, ablauf and optiDatDir have no default here and keep their values.
void ProjectConfig::NEUCfg()
{
    // Must be worked out before Simfile is replaced below. The names are appended directly, so the
    // directory has to end with a separator.
    const QString dir = g_.Simfile.isEmpty() ? g_.CurrentDir : ddc::dirOf(g_.Simfile);
    g_.WorkFilePath = dir + kNoname;
    g_.WWorkFilePath = g_.WorkFilePath;
    g_.Simfile = dir + kNoname;
    g_.basisflgidx = 10;
    g_.REFflg = 1;
    g_.graf_aktiv = 0;
    g_.OptioMaxRegFkt = 10;
    g_.PrintCurrentGLB = CurrentType{};
    g_.neu_getcomm = true;
    g_.Echtzeitteil_Name = QStringLiteral("DDC_RT");
    g_.EchtzeitParamStr = QStringLiteral(" 1");
    g_.CGen_aktiv = 1;
    g_.Param1 = 0;
    g_.Param2 = 11;
    g_.Param3 = 0;
    g_.peri.fill(false);
    g_.Filelength = 5;
    g_.MitName = true;
    g_.Proz_Typ = 1;
    g_.GrSaveV = false;
    g_.LgbSaveV = false;
    g_.newc = true;
    g_.getco_32_bit = true;
    g_.Modembetrieb = 0;
    g_.Phonenumb.clear();
    g_.Flash_sichern_G = 1;
    g_.Nur_ddt_G = 0;
    g_.Alle_Dat_G = 1;
    g_.P_Kanal_G.fill(false);
    g_.MSMiniMon = false;
}

// `dir` must end with a separator, as the file name is appended to it directly. With `dir`
// "/new/", a stored path that resolves to "/old/A.DDT" becomes "/new/A.DDT". An empty name stays
// empty instead of turning into the bare directory.
QString ProjectConfig::storedPathToLocal(const std::string& stored, const QString& dir) const
{
    QString local = ddc::storedNameToLocal(ddc::fromCp1252(stored));
    if (local.isEmpty())
        return local;
    // A project that was moved or restored elsewhere (or written on another machine) keeps its
    // file names; the directory is the configuration's own.
    if (ddc::dirOf(local) == dir)
        return local;
    return dir + ddc::fileNameOf(local);
}

std::string ProjectConfig::localPathToStored(const QString& path, bool alt) const
{
    std::string s = ddc::toCp1252(path);
    // A path is never cut: one that does not fit is stored by its file name, which the reader
    // resolves in the configuration's directory.
    if (s.size() > TConfig_type::pathCapacity(alt))
        s = ddc::toCp1252(ddc::fileNameOf(path));
    return s;
}

// Paths are fitted to the form in Alt_cfg, so that flag must not change between this call and the
// write. pck, PDiskFile and PFileCnt keep their defaults, as write() puts zeros there anyway.
TConfig_type ProjectConfig::toRecord() const
{
    TConfig_type c;
    c.ddt = localPathToStored(g_.WorkFilePath, Alt_cfg);
    c.ddc = localPathToStored(g_.Simfile, Alt_cfg);
    c.awb = g_.aktwbegr;
    c.grz = g_.grenzaus;
    c.bsf = g_.basisflgidx;
    c.ref = g_.REFflg;
    c.gr_ak = g_.graf_aktiv;
    c.Mrf = static_cast<std::int16_t>(g_.OptioMaxRegFkt);
    c.cod = localPathToStored(g_.optiDatDir, Alt_cfg);
    c.PFormat = g_.PrintCurrentGLB.Format;
    c.PFileName = ddc::toCp1252(g_.PrintCurrentGLB.FileName);
    c.getco_neu = g_.neu_getcomm;
    c.PLineStyle = g_.PrintCurrentGLB.LineStyle;
    c.RT_Name = ddc::toCp1252(g_.Echtzeitteil_Name);
    c.RT_Param = ddc::toCp1252(g_.EchtzeitParamStr);
    c.CGen = g_.CGen_aktiv;
    c.MS_Com = g_.Param1;
    c.MS_Rate = g_.Param2;
    c.Sprache = g_.Param3;
    c.abl = g_.ablauf;
    c.periph = g_.peri;
    c.FiLen = g_.Filelength;
    c.MiNam = g_.MitName;
    c.ProzessorTyp = g_.Proz_Typ;
    c.GrSave = g_.GrSaveV;
    c.LgbSave = g_.LgbSaveV;
    c.newQuellc = g_.newc;
    c.getco_32_bitcfg = g_.getco_32_bit;
    c.Modem_betrieb = g_.Modembetrieb;
    c.Phone_numb = ddc::toCp1252(g_.Phonenumb);
    c.Flash_sichern = g_.Flash_sichern_G;
    c.Nur_ddt = g_.Nur_ddt_G;
    c.Alle_Dat = g_.Alle_Dat_G;
    c.P_Kanal = g_.P_Kanal_G;
    c.Minimon_anzeigen = g_.MSMiniMon ? 1 : 0;
    return c;
}

// Both paths are rebased onto `dir`, so the globals never point into the directory where the
// project used to be. The stored cod and PFormat are ignored.
void ProjectConfig::takeFields(const TConfig_type& c, bool alt, const QString& dir)
{
    g_.WorkFilePath = storedPathToLocal(c.ddt, dir);
    g_.WWorkFilePath = g_.WorkFilePath;
    g_.Simfile = storedPathToLocal(c.ddc, dir);
    g_.OptioMaxRegFkt = c.Mrf;
    g_.aktwbegr = c.awb;
    g_.grenzaus = c.grz;
    g_.ablauf = c.abl;
    g_.basisflgidx = c.bsf;
    g_.REFflg = c.ref;
    g_.graf_aktiv = c.gr_ak;
    // The stored index counts from 1: a value of 10 selects ZielSyst[9] and needs at least ten
    // loaded entries. With 0 or an index past the table, basisFlg stays as it was.
    if (c.bsf >= 1 && c.bsf <= g_.ZielSystLen())
        g_.basisFlg = g_.ZielSyst[c.bsf - 1];
    // The stored print settings are not restored.
    g_.PrintCurrentGLB.FileName = QStringLiteral("Datei");
    g_.PrintCurrentGLB.LineStyle = Solid;
    g_.Echtzeitteil_Name = ddc::fromCp1252(c.RT_Name);
    g_.EchtzeitParamStr = ddc::fromCp1252(c.RT_Param);
    g_.CGen_aktiv = c.CGen;
    g_.Param1 = c.MS_Com;
    g_.Param2 = c.MS_Rate;
    g_.Param3 = c.Sprache;
    g_.Filelength = c.FiLen;
    g_.MitName = c.MiNam;
    g_.neu_getcomm = c.getco_neu;
    // A stored type 3 is taken as 0, and the next save then writes 0.
    g_.Proz_Typ = c.ProzessorTyp == 3 ? 0 : c.ProzessorTyp;
    g_.peri = c.periph;
    g_.GrSaveV = c.GrSave;
    g_.LgbSaveV = c.LgbSave;
    g_.newc = c.newQuellc;
    g_.getco_32_bit = c.getco_32_bitcfg;
    g_.Modembetrieb = c.Modem_betrieb;
    g_.Phonenumb = ddc::fromCp1252(c.Phone_numb);
    g_.Flash_sichern_G = c.Flash_sichern;
    g_.Nur_ddt_G = c.Nur_ddt;
    g_.Alle_Dat_G = c.Alle_Dat;
    g_.P_Kanal_G = c.P_Kanal;
    // The older form has no such byte, so the global is left alone instead of being overwritten
    // with the record's default.
    if (!alt)
        g_.MSMiniMon = c.Minimon_anzeigen == 1;
}

// The file size decides: exactly 911 bytes is the older form, 1392 or more is the current one with
// any surplus ignored, and any other size, such as 1000, gives a warning and the defaults. A
// negative size or a failed read gives the defaults without a message. With no run file nothing is
// touched, not even Alt_cfg.
ConfigEffects ProjectConfig::ReadConfig()
{
    ConfigEffects fx;
    if (g_.Simfile.isEmpty())
        return fx;
    Alt_cfg = false;
    const QString path = configPath();
    // Fetched before NEUCfg or takeFields replaces Simfile.
    const QString dir = ddc::dirOf(g_.Simfile);
    const qint64 size = ddc::fileSize(path);
    if (size < 0) {
        NEUCfg();
    } else {
        auto data = ddc::readFile(path);
        if (!data) {
            NEUCfg();
        } else if (size == static_cast<qint64>(TConfig_type::kSizeAlt)) {
            // Has to be set before WriteConfig, since both toRecord and writeTo take the form from
            // it.
            Alt_cfg = true;
            takeFields(TConfig_type::read(reinterpret_cast<const std::uint8_t*>(data->constData()), true), true, dir);
            WriteConfig();
        } else if (data->size() < static_cast<qsizetype>(TConfig_type::kSize)) {
            ddc::showMessage(ErrorProzText(3), ddc::MsgIcon::Warning);
            NEUCfg();
        } else {
            takeFields(TConfig_type::read(reinterpret_cast<const std::uint8_t*>(data->constData()), false), false, dir);
        }
    }
    // Evaluated after every branch, so it reflects the type now in force; the defaults set type 1
    // and leave the flag false.
    fx.disableSpeicheroperationen = g_.Proz_Typ == 2;
    return fx;
}

bool ProjectConfig::WriteConfig()
{
    return writeTo(configPath(), toRecord());
}

// Unlike configPath, accepts a directory without a trailing separator. The paths in `c` should
// already fit the project's form, as toRecord makes them.
bool ProjectConfig::writeRecord(const TConfig_type& c, const QString& dir)
{
    const QString found = ddc::findFileNoCase(dir, kConfigName);
    return writeTo(found.isEmpty() ? ddc::withTrailingSlash(dir) + kConfigName : found, c);
}

bool ProjectConfig::writeTo(const QString& path, const TConfig_type& c)
{
    QString error;
    if (ddc::writeFileAtomic(path, c.write(Alt_cfg), &error))
        return true;
    ddc::showMessage(QStringLiteral("Die Projektkonfiguration \"") + path + QStringLiteral("\" kann nicht geschrieben werden:\r") + error,
                     ddc::MsgIcon::Error);
    return false;
}

// Only number 1 alters state. Because CGen_aktiv is part of the record, a later save stores code
// generation as switched off.
ConfigEffects ProjectConfig::ErrorProz(int number)
{
    ConfigEffects fx;
    ddc::showMessage(ErrorProzText(number), ddc::MsgIcon::Warning);
    if (number == 1) {
        g_.CGen_aktiv = 0;
        LeaveOptions();
        fx.disableMasterSlaveMenu = true;
    }
    return fx;
}

void ProjectConfig::LeaveOptions()
{
    g_.ZielSyst.clear();
}

// The old table and the selected target are dropped first, so a file that cannot be read leaves
// both empty, without a message and with code generation unchanged. The selection is not made
// again here; takeFields does that.
ConfigEffects ProjectConfig::OpenCodeFile()
{
    g_.ZielSyst.clear();
    g_.basisFlg = TZielSystType{};
    auto data = ddc::readFileBytes(ddc::existingPathNoCase(g_.optiDatDir));
    if (!data)
        return {};
    ddc::RecordReader r(*data);
    while (!r.atEnd() && g_.ZielSystLen() < maxZielSyst) {
        // A partial record at the end means a damaged file; the entries read so far are discarded
        // too, through ErrorProz and LeaveOptions.
        if (r.remaining() < TZielSystType::kSize)
            return ErrorProz(1);
        g_.ZielSyst.push_back(TZielSystType::read(r));
    }
    // Bytes can be left over here only when the loop stopped at maxZielSyst, so the file holds
    // more than the table may take.
    if (!r.atEnd())
        return ErrorProz(1);
    return {};
}

} // namespace zeptor
