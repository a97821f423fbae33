/*
 * Checks how ProjectConfig turns a project's configuration file into the globals of Pelk1glb and
 * back again. Every test gets its own temporary directory and start-up globals; most write a
 * prepared record to DDC.CFG, call ReadConfig and look at the globals, the returned effects and
 * the messages caught by ScriptedDialogs. WriteConfig takes its directory from g.Simfile, so that
 * path must be set before saving. ReadConfig also notes the form of the file in Alt_cfg, and a
 * later WriteConfig on the same object writes that form again.
 */
#include "common/cp1252.h"
#include "common/paths.h"
#include "common/records.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/projectconfig.h"

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Globals as the start-up sets them before the configuration is read.
struct ConfigFixture : ::testing::Test {
    TempDir dir;
    Pelk1glb g;
    ScriptedDialogs dlg;
    // Declared after g, because members are built in order of declaration and cfg takes g in its
    // initialiser.
    ProjectConfig cfg{g};

    void SetUp() override
    {
        g.Startdir = "/opt/zeptor/";
        g.optiDatDir = "/opt/zeptor/DDC.COD";
        g.CurrentDir = dir.path();
        g.Simfile = dir.path() + "NONAME.DDT";
        g.WorkFilePath = g.Simfile;
    }

    QByteArray cfgBytes() const { return dir.read("DDC.CFG"); }
    // The cast keeps bytes above 127 positive: where char is signed, a stored 200 would otherwise
    // come back as -56 and spoil a length or a comparison.
    static std::uint8_t at(const QByteArray& b, int off) { return static_cast<std::uint8_t>(b[off]); }
    // A stored string is a length byte followed by its characters, so 05 44 61 74 65 69 yields the
    // five bytes of "Datei" and the padding behind them is left out.
    static QByteArray pstrAt(const QByteArray& b, int off) { return b.mid(off + 1, at(b, off)); }
};

// A 1392-byte or 911-byte record with some values set, built field by field.
QByteArray record(bool alt, const std::string& ddt, const std::string& ddc, std::uint8_t proz, std::uint8_t bsf)
{
    TConfig_type c;
    c.ddt = ddt;
    c.ddc = ddc;
    c.bsf = bsf;
    c.ref = 0;
    c.Mrf = 7;
    c.abl = 12;
    c.awb = true;
    c.PFormat = 2;
    c.PFileName = "LPT1";
    c.PLineStyle = 1;
    c.RT_Name = "RTX";
    c.RT_Param = "10";
    c.CGen = 0;
    c.MS_Com = 2;
    c.MS_Rate = 9;
    c.Sprache = 1;
    c.ProzessorTyp = proz;
    c.FiLen = 3;
    c.Phone_numb = "0301234";
    c.P_Kanal = {true, false, true, false, false};
    c.Minimon_anzeigen = 1;
    ddc::Bytes b = c.write(alt);
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

} // namespace

TEST_F(ConfigFixture, DefaultConfigurationInAnEmptyProjectDirectory)
{
    cfg.ReadConfig();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_FALSE(dir.read("DDC.CFG").size()); // reading never creates the file
    ASSERT_TRUE(cfg.WriteConfig());
    const QByteArray b = cfgBytes();
    ASSERT_EQ(b.size(), 1392);
    const QByteArray noname = ddc::toCp1252Bytes(dir.path() + "NONAME.DDT");
    EXPECT_EQ(pstrAt(b, 0), noname);                  // ddt
    // Offsets follow from the field sizes: a path of up to 200 characters takes 201 bytes with its
    // length byte, so ddt starts at 0, ddc at 201 and awb at 402.
    EXPECT_EQ(pstrAt(b, 201), noname);                // ddc
    EXPECT_EQ(at(b, 402), 0);                         // awb
    EXPECT_EQ(at(b, 403), 0);                         // grz
    EXPECT_EQ(at(b, 404), 10);                        // bsf
    EXPECT_EQ(at(b, 405), 1);                         // ref
    EXPECT_EQ(at(b, 406), 0);                         // gr_ak
    EXPECT_EQ(ddc::test::hex(b.mid(407, 2)), "0a 00");   // Mrf
    EXPECT_EQ(pstrAt(b, 409), QByteArray("/opt/zeptor/DDC.COD"));
    EXPECT_EQ(b.mid(610, 201), QByteArray(201, '\0'));   // pck
    EXPECT_EQ(at(b, 811), 5);                         // PFormat TextFile
    EXPECT_EQ(ddc::test::hex(b.mid(812, 7)), "05 44 61 74 65 69 00");  // "Datei"
    EXPECT_EQ(at(b, 1068), 1);                        // getco_neu
    EXPECT_EQ(at(b, 1069), 0);
    EXPECT_EQ(at(b, 1070), 0);
    EXPECT_EQ(at(b, 1071), 3);                        // Solid
    EXPECT_EQ(ddc::test::hex(b.mid(1072, 9)), "06 44 44 43 5f 52 54 00 00");  // "DDC_RT"
    EXPECT_EQ(ddc::test::hex(b.mid(1081, 3)), "02 20 31");                    // " 1"
    EXPECT_EQ(ddc::test::hex(b.mid(1084, 5)), "01 00 0b 00 00");   // CGen, MS_Com, MS_Rate 11, Sprache, abl
    EXPECT_EQ(b.mid(1089, 6), QByteArray(6, '\0'));   // periph
    EXPECT_EQ(ddc::test::hex(b.mid(1095, 8)), "05 01 01 00 00 01 01 00");  // FiLen .. Modem_betrieb
    EXPECT_EQ(b.mid(1103, 256), QByteArray(256, '\0'));  // Phone_numb
    EXPECT_EQ(ddc::test::hex(b.mid(1359, 3)), "01 00 01"); // Flash_sichern, Nur_ddt, Alle_Dat
    EXPECT_EQ(b.mid(1362, 30), QByteArray(30, '\0'));     // P_Kanal, Minimon, unused
}

TEST_F(ConfigFixture, ReadsTheCurrentFormIntoTheGlobals)
{
    TZielSystType t1, t2;
    t1.name = "80C166_10";
    t2.name = "I86_32_1";
    g.ZielSyst = {t1, t2};
    dir.write("DDC.CFG", record(false, ddc::toCp1252(dir.path() + "EDIT.DDT"), ddc::toCp1252(dir.path() + "RUN.DDT"), 0, 2));
    ConfigEffects fx = cfg.ReadConfig();
    EXPECT_FALSE(cfg.Alt_cfg);
    EXPECT_FALSE(fx.disableSpeicheroperationen);
    EXPECT_EQ(g.WorkFilePath, dir.path() + "EDIT.DDT");
    EXPECT_EQ(g.WWorkFilePath, dir.path() + "EDIT.DDT");
    EXPECT_EQ(g.Simfile, dir.path() + "RUN.DDT");
    // bsf counts the target table from 1: 2 picks the second entry, ZielSyst[1], whose name is
    // I86_32_1.
    EXPECT_EQ(g.basisflgidx, 2);
    EXPECT_EQ(g.basisFlg.name, "I86_32_1");
    EXPECT_EQ(g.OptioMaxRegFkt, 7);
    EXPECT_EQ(g.ablauf, 12);
    EXPECT_TRUE(g.aktwbegr);
    EXPECT_EQ(g.REFflg, 0);
    EXPECT_EQ(g.Echtzeitteil_Name, "RTX");
    EXPECT_EQ(g.EchtzeitParamStr, "10");
    EXPECT_EQ(g.CGen_aktiv, 0);
    EXPECT_EQ(g.Param1, 2);
    EXPECT_EQ(g.Param2, 9);
    EXPECT_EQ(g.Param3, 1);
    EXPECT_EQ(g.Filelength, 3);
    EXPECT_EQ(g.Proz_Typ, 0);
    EXPECT_EQ(g.Phonenumb, "0301234");
    EXPECT_TRUE(g.P_Kanal_G[0]);
    EXPECT_TRUE(g.P_Kanal_G[2]);
    EXPECT_TRUE(g.MSMiniMon);
    // The stored print settings are not restored.
    EXPECT_EQ(g.PrintCurrentGLB.FileName, "Datei");
    EXPECT_EQ(g.PrintCurrentGLB.LineStyle, Solid);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(ConfigFixture, TheSizeOfTheFileDecidesItsForm)
{
    const QByteArray current = record(false, "", "RUN.DDT", 1, 10);
    const struct {
        const char* name;
        QByteArray bytes;
        bool alt;
        bool message;
        bool defaults;
    } cases[] = {
        {"911 bytes: older form", record(true, "", "RUN.DDT", 1, 10), true, false, false},
        {"1392 bytes: current form", current, false, false, false},
        {"longer: current form from the first 1392 bytes", current + QByteArray(500, '\x55'), false, false, false},
        {"shorter and not 911", current.left(1000), false, true, true},
        {"empty", QByteArray(), false, true, true},
    };
    // The order of the cases matters: the older form comes first and sets Alt_cfg, so the next
    // round also shows that reading a current file clears it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.clear();
        g.Simfile = dir.path() + "NONAME.DDT";
        // Neither 9 nor 11, so the check below can only pass if this round set Param2, from the
        // record or from the defaults.
        g.Param2 = 0;
        dir.write("DDC.CFG", c.bytes);
        cfg.ReadConfig();
        EXPECT_EQ(cfg.Alt_cfg, c.alt);
        if (c.message) {
            ASSERT_EQ(dlg.texts(), QStringList{QString::fromUtf8("ddc.cfg ist veraltet und wird gelöscht !")});
        } else {
            EXPECT_TRUE(dlg.messages.empty());
        }
        EXPECT_EQ(g.Simfile, dir.path() + (c.defaults ? "NONAME.DDT" : "RUN.DDT"));
        EXPECT_EQ(g.Param2, c.defaults ? 11 : 9);
    }
}

TEST_F(ConfigFixture, AMissingConfigurationGivesDefaultsWithoutAMessage)
{
    g.Simfile = dir.path() + "OTHER.DDT";
    g.aktwbegr = true; // fields without a default stay
    cfg.ReadConfig();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(g.Simfile, dir.path() + "NONAME.DDT");
    EXPECT_EQ(g.WorkFilePath, dir.path() + "NONAME.DDT");
    EXPECT_EQ(g.basisflgidx, 10);
    EXPECT_EQ(g.Param2, 11);
    EXPECT_EQ(g.Proz_Typ, 1);
    EXPECT_EQ(g.CGen_aktiv, 1);
    EXPECT_TRUE(g.aktwbegr);
}

TEST_F(ConfigFixture, AnOlderFormProjectKeepsItsForm)
{
    // The stored directory is dropped and the file name joined to the temporary one; that path
    // must fit into the 79 characters of the older form for the check at offset 80 to hold.
    dir.write("DDC.CFG", record(true, "C:\\PROJ\\EDIT.DDT", "C:\\PROJ\\RUN.DDT", 3, 10));
    cfg.ReadConfig();
    EXPECT_TRUE(cfg.Alt_cfg);
    EXPECT_EQ(g.Proz_Typ, 0);             // a stored 3 reads as 0
    EXPECT_FALSE(g.MSMiniMon);            // the older form has no mini-monitor flag
    QByteArray b = cfgBytes();
    ASSERT_EQ(b.size(), 911);             // rewritten at once in its own form
    // Paths of the older form are str[79]: awb at 160, bsf at 162, ProzessorTyp at 613.
    EXPECT_EQ(pstrAt(b, 80), ddc::toCp1252Bytes(dir.path() + "RUN.DDT"));
    EXPECT_EQ(at(b, 160), 1);
    EXPECT_EQ(at(b, 162), 10);
    EXPECT_EQ(at(b, 613), 0);
    EXPECT_EQ(at(b, 601), 2);             // MS_Com
    EXPECT_EQ(b.mid(883, 28), QByteArray(28, '\0'));

    // Saving later still uses the older form, because Alt_cfg stays set from ReadConfig; the
    // changed Param1 appears at the MS_Com offset.
    g.Param1 = 3;
    ASSERT_TRUE(cfg.WriteConfig());
    b = cfgBytes();
    ASSERT_EQ(b.size(), 911);
    EXPECT_EQ(at(b, 601), 3);
}

TEST_F(ConfigFixture, PathsOfAMovedProjectKeepTheirNamesInTheConfigurationsDirectory)
{
    // One path uses backslashes and a drive, the other slashes, so both separators have to be
    // recognised when the name is taken out; upper and lower case of the name stay as stored.
    dir.write("DDC.CFG", record(false, "C:\\ALT\\Edit.ddt", "/elsewhere/old/Run.ddt", 1, 10));
    cfg.ReadConfig();
    EXPECT_EQ(g.WorkFilePath, dir.path() + "Edit.ddt");
    EXPECT_EQ(g.Simfile, dir.path() + "Run.ddt");
}

TEST_F(ConfigFixture, TheTargetIsCopiedOnlyForANumberWithinTheTable)
{
    TZielSystType t;
    t.name = "ONE";
    g.ZielSyst = {t};
    // The table has one entry, so only number 1 is valid: 0 lies below it, 2 just above and 200
    // far above. The number itself still reaches basisflgidx, while basisFlg keeps its previous
    // content.
    for (std::uint8_t bsf : {0, 2, 200}) {
        g.basisFlg.name = "UNCHANGED";
        dir.write("DDC.CFG", record(false, "", "RUN.DDT", 1, bsf));
        cfg.ReadConfig();
        EXPECT_EQ(g.basisFlg.name, "UNCHANGED") << int(bsf);
        EXPECT_EQ(g.basisflgidx, bsf);
    }
    dir.write("DDC.CFG", record(false, "", "RUN.DDT", 1, 1));
    cfg.ReadConfig();
    EXPECT_EQ(g.basisFlg.name, "ONE");
}

TEST_F(ConfigFixture, ProcessorTypeTwoDisablesMemoryOperations)
{
    dir.write("DDC.CFG", record(false, "", "RUN.DDT", 2, 10));
    // The request comes back in the returned ConfigEffects, so a caller that drops the result
    // loses it.
    EXPECT_TRUE(cfg.ReadConfig().disableSpeicheroperationen);
}

TEST_F(ConfigFixture, StringLengthsAreClampedToTheirFields)
{
    QByteArray b = record(false, "", "RUN.DDT", 1, 10);
    // A length byte larger than its field must not let the read run into the next one: 200 is cut
    // to 8, 9 to 2 and 250 to 200. The record stores RTX with length 3, so the other five
    // characters come from the padding.
    b[1072] = char(200);   // RT_Name str[8]
    b[1081] = char(9);     // RT_Param str[2]
    b[201] = char(250);    // ddc str[200]
    dir.write("DDC.CFG", b);
    cfg.ReadConfig();
    EXPECT_EQ(g.Echtzeitteil_Name.size(), 8);
    EXPECT_EQ(g.EchtzeitParamStr, "10");
    EXPECT_EQ(ddc::fileNameOf(g.Simfile).size(), 200); // the 200 bytes of the field, no more
}

TEST_F(ConfigFixture, AConfigurationFoundWithoutRegardToCase)
{
    dir.write("ddc.cfg", record(false, "", "RUN.DDT", 1, 10));
    cfg.ReadConfig();
    EXPECT_EQ(g.Simfile, dir.path() + "RUN.DDT");
    ASSERT_TRUE(cfg.WriteConfig());
    // Needs a file system that distinguishes case; elsewhere the check for DDC.CFG below would
    // open ddc.cfg and find it filled.
    EXPECT_EQ(dir.read("ddc.cfg").size(), 1392);   // the existing file is replaced, no second one
    EXPECT_TRUE(dir.read("DDC.CFG").isEmpty());
}

TEST_F(ConfigFixture, AFailedSaveIsReported)
{
    g.Simfile = "/nonexistent-project-dir/RUN.DDT";
    EXPECT_FALSE(cfg.WriteConfig());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.contains("/nonexistent-project-dir/DDC.CFG"));
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
}

TEST_F(ConfigFixture, ALongPathIsStoredByItsNameNeverCut)
{
    // A directory of more than 230 characters exceeds the 200 a path field can hold, so toRecord
    // stores the bare name instead of a cut path. takeFields joins that name to the directory it
    // is given, which restores the full path. The test never creates longDir.
    const QString longDir = dir.path() + QString(230, 'd') + "/";
    g.Simfile = longDir + "RUN.DDT";
    g.WorkFilePath = g.Simfile;
    TConfig_type c = cfg.toRecord();
    EXPECT_EQ(c.ddc, "RUN.DDT");
    cfg.takeFields(c, false, longDir);
    EXPECT_EQ(g.Simfile, longDir + "RUN.DDT");
}
