// The configuration record written for the options dialog, the program's ini file replaced by a
// project's restored one, and the telephony lines offered as ports.
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/projectconfig.h"
#include "zeptor/project/shellini.h"
#include "zeptor/project/telephonydevices.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::TempDir;

namespace {

// Stands in for the telephony layer and records how it is used. open follows initialize and
// shutdown, so a query outside that span fails the test, and shutdowns counts the releases. An
// empty entry in devices is a device that returns no capabilities.
struct FakeTelephony : TelephonyDevices {
    bool opens = true;
    std::vector<std::optional<TelephonyLineCaps>> devices;
    int shutdowns = 0;
    bool open = false;
    bool initialize() override
    {
        open = opens;
        return opens;
    }
    int deviceCount() const override { return static_cast<int>(devices.size()); }
    std::optional<TelephonyLineCaps> capabilities(int n) override
    {
        EXPECT_TRUE(open) << "asked before the system was opened";
        return devices.at(static_cast<std::size_t>(n));
    }
    void shutdown() override
    {
        ++shutdowns;
        open = false;
    }
};

TEST(TelephonyDevices, OnlyDataModemLinesByTheirNames)
{
    EXPECT_TRUE(dataModemLines().isEmpty()) << "no telephony layer, no lines";
    FakeTelephony t;
    // Four devices, two of them usable: the second is no data modem and the third returns no
    // capabilities. Both are skipped and the order of the others is kept.
    t.devices = {TelephonyLineCaps{true, "Modem A"}, TelephonyLineCaps{false, "Sprache"}, std::nullopt, TelephonyLineCaps{true, "ISDN 2"}};
    // The previous layer is remembered and put back at the end, because t is a local object and
    // the registered pointer would otherwise outlive it.
    TelephonyDevices* before = setTelephonyDevices(&t);
    EXPECT_EQ(dataModemLines(), (QStringList{"Modem A", "ISDN 2"}));
    EXPECT_EQ(t.shutdowns, 1);
    t.opens = false;
    EXPECT_TRUE(dataModemLines().isEmpty());
    EXPECT_EQ(t.shutdowns, 1) << "nothing to release when it did not open";
    setTelephonyDevices(before);
}

TEST(ConfigRecord, WrittenInTheProjectsFormAndReportedWhenItCannotBe)
{
    TempDir tmp;
    ddc::test::ScriptedDialogs dlg;
    Pelk1glb g;
    ProjectConfig cfg(g);
    const QString dir = tmp.path() + "mein projekt/";
    QDir().mkpath(dir);
    TConfig_type c;
    c.ddt = "Anlage.ddt";
    c.ddc = "Anlage.ddt";
    c.bsf = 3;
    c.awb = true;

    ASSERT_TRUE(cfg.writeRecord(c, dir));
    EXPECT_EQ(QFileInfo(dir + "DDC.CFG").size(), 1392);
    const QByteArray current = ddc::test::readAll(dir + "DDC.CFG");
    const TConfig_type back = TConfig_type::read(reinterpret_cast<const std::uint8_t*>(current.constData()), false);
    EXPECT_EQ(back.bsf, 3);
    EXPECT_TRUE(back.awb);

    // A project in the older form keeps it; its file is found in any case.
    QFile::rename(dir + "DDC.CFG", dir + "ddc.cfg");
    // Alt_cfg alone changes the form written: the file holds 1392 bytes at this point and shrinks
    // to 911. The target is the renamed ddc.cfg, so no second file appears.
    cfg.Alt_cfg = true;
    ASSERT_TRUE(cfg.writeRecord(c, dir));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"ddc.cfg"});
    EXPECT_EQ(QFileInfo(dir + "ddc.cfg").size(), 911);

    const QByteArray old = ddc::test::readAll(dir + "ddc.cfg");
    // The subdirectory does not exist, so the write fails. The message names DDC.CFG in capitals,
    // since there is no existing file whose spelling could be taken over, and the earlier file one
    // level up keeps its bytes.
    EXPECT_FALSE(cfg.writeRecord(c, dir + "fehlt/"));
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Projektkonfiguration \"" + dir + "fehlt/DDC.CFG\" kann nicht geschrieben werden:\r"));
    EXPECT_EQ(ddc::test::readAll(dir + "ddc.cfg"), old);
}

TEST(RestoredIni, ReplacesTheProgramsFileButKeepsWhatItLoads)
{
    TempDir tmp;
    const QString program = tmp.write("ZEPTOR.INI",
                                      "[Simulator]\r\nPalvio=/opt/anlage/libpalvio_echt.so\r\nFett=0\r\n"
                                      "[HISTORY]\r\nLastEditPath=/home/a/\r\n");
    // The name differs from the program's file only in case, so both can exist only on a
    // case-sensitive file system. Two entries must not get through: Palvio gives way to the
    // program's own value, and Programm is dropped because the program has none. Fett, Autosave
    // and LastEditPath are taken from here.
    const QString restored = tmp.write("zeptor.ini",
                                       "[Editor]\r\nAutosave=1\r\n[Simulator]\r\nPalvio=/tmp/fremd.so\r\nFett=1\r\n"
                                       "[Archiv]\r\nProgramm=/tmp/fremdes-arj\r\n[HISTORY]\r\nLastEditPath=/home/b/\r\n");
    QString error;
    ASSERT_TRUE(replaceProgramIni(restored, program, &error)) << error.toStdString();
    const ddc::IniFile now(program);
    EXPECT_EQ(now.readString("Simulator", "Palvio", ""), "/opt/anlage/libpalvio_echt.so");
    EXPECT_FALSE(now.valueExists("Archiv", "Programm")) << "the program had no archiver of its own";
    EXPECT_TRUE(now.readBool("Simulator", "Fett", false));
    EXPECT_TRUE(now.readBool("Editor", "Autosave", false));
    EXPECT_EQ(now.readString("HISTORY", "LastEditPath", ""), "/home/b/");

    // Nothing to keep: the restored file is taken byte for byte.
    const QString plain = tmp.write("plain.ini", "[Editor]\r\nAutosave=0\r\n; Kommentar\r\n");
    // Neither file names a library or an archiver, so nothing has to be merged in and even the
    // comment line survives.
    const QString program2 = tmp.write("PROG2.INI", "[Editor]\r\nAutosave=1\r\n");
    ASSERT_TRUE(replaceProgramIni(plain, program2, &error));
    EXPECT_EQ(ddc::test::readAll(program2), ddc::test::readAll(plain));

    // A missing source returns false and leaves the target as the previous step made it.
    EXPECT_FALSE(replaceProgramIni(tmp.file("fehlt.ini"), program2, &error));
    EXPECT_EQ(ddc::test::readAll(program2), ddc::test::readAll(plain));
}

TEST(RestoredIni, TakesTheRestoreKeysOnly)
{
    TempDir tmp;
    ddc::IniFile ini(tmp.write("zeptor.ini",
                               "[Editor]\r\nAutosave=1\r\nShowDialogeditor=0\r\nDlgEditPosition=3\r\n"
                               "[Simulator]\r\nContinousSim=1\r\nColored=1\r\nFett=1\r\nEchtzeitSim=1\r\n"
                               "[PROTOKOLL]\r\nLastprotokollPath=C:\\prot\\a.pr\r\n[QVXVIEW]\r\nJyrFilePath=/bilder/\r\n"
                               "[HISTORY]\r\nLastEditPath1=/x/y.ddt\r\n"));
    Pelk1glb g;
    ShellIniValues v;
    // Editor and drawing options and the last protocol and picture paths are taken over, while
    // EchtzeitSim and LastEditPath1 stay at their initial values although the file sets them.
    // Position 3 becomes dpTop, and backslashes in the protocol path turn into slashes.
    readRestoredIni(ini, g, v);
    EXPECT_TRUE(v.EditAutosave);
    EXPECT_FALSE(v.ShowDlgEdit);
    EXPECT_EQ(v.DlgEditPos, dpTop);
    EXPECT_TRUE(g.ContinousSim);
    EXPECT_TRUE(g.BalkenBunt);
    EXPECT_TRUE(g.KurvenFett);
    EXPECT_FALSE(g.EchtzeitSim) << "the real-time option is not taken from a project";
    EXPECT_EQ(g.LastProtokoll, "C:/prot/a.pr");
    EXPECT_EQ(g.Lastbild, "/bilder/");
    EXPECT_TRUE(v.LastEditPathArray[1].isEmpty());
}

} // namespace
