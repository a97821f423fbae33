/*
 * Checks how the program's ini file is read into Pelk1glb and ShellIniValues at start-up and
 * written back on closing. Reading fills missing or out-of-range entries with defaults. Writing
 * changes its own keys in an IniFile, which flush puts on disk, and leaves the other keys and
 * sections as they were.
 */
#include "tests/support/testutil.h"
#include "zeptor/project/shellini.h"

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::TempDir;

TEST(ShellIni, DefaultsWhenTheFileIsEmpty)
{
    TempDir d;
    ddc::IniFile ini(d.file("ZEPTOR.INI"));
    Pelk1glb g;
    ShellIniValues v;
    readShellIni(ini, g, v);
    // ERROR and KEINES are ordinary texts used as defaults, so code that asks whether a path is
    // stored has to compare with them and not only test for empty.
    EXPECT_EQ(v.LastEditPath, "ERROR");
    EXPECT_EQ(v.LastEditPathArray[1], "ERROR");
    EXPECT_FALSE(v.EditAutosave);
    EXPECT_TRUE(v.ShowDlgEdit);
    EXPECT_EQ(v.DlgEditPos, dpLeft);
    EXPECT_EQ(g.LastProtokoll, "KEINES");
    EXPECT_EQ(g.ADSP_LastProtokoll, "KEINES");
    EXPECT_EQ(g.Lastbild, "");
}

TEST(ShellIni, ReadsTheStartUpKeys)
{
    TempDir d;
    ddc::IniFile ini(d.write("ZEPTOR.INI",
                             "[history]\r\nlasteditpath=C:\\proj\r\nLastEditPath2=/p/b/X.DDT\r\n"
                             "[EDITOR]\r\nautosave=1\r\nShowDialogeditor=0\r\nDlgEditPosition=9\r\n"
                             "[Simulator]\r\nEchtzeitSim=1\r\nFett=1\r\n"
                             "[qvxview]\r\nJyrFilePath=/data/bilder/\r\n"));
    Pelk1glb g;
    ShellIniValues v;
    readShellIni(ini, g, v);
    // The directory C:\proj gets slashes and a closing slash; the file path in entry 2 gets no
    // closing slash.
    EXPECT_EQ(v.LastEditPath, "C:/proj/");
    EXPECT_EQ(v.LastEditPathArray[2], "/p/b/X.DDT");
    EXPECT_TRUE(v.EditAutosave);
    EXPECT_FALSE(v.ShowDlgEdit);
    EXPECT_EQ(v.DlgEditPos, dpLeft);   // out of range
    EXPECT_TRUE(g.EchtzeitSim);
    EXPECT_TRUE(g.KurvenFett);
    EXPECT_FALSE(g.BalkenBunt);
    EXPECT_EQ(g.Lastbild, "/data/bilder/");
}

TEST(ShellIni, ClosingWritesItsKeysButNotEchtzeitSimAndKeepsOtherSections)
{
    TempDir d;
    ddc::IniFile ini(d.write("ZEPTOR.INI", "[QVXVIEW]\r\nKurvenauswahl=0\r\nJyrFilePath=/old/\r\n[Simulator]\r\nEchtzeitSim=1\r\n"));
    Pelk1glb g;
    g.CurrentDir = "/proj/";
    g.Simfile = "/proj/RUN.DDT";
    g.LastProtokoll = "KEINES";
    g.ADSP_LastProtokoll = "/proj/p.P1";
    g.Lastbild = "/new/";
    // The file says 1 and the global false, so an unchanged 1 after writing shows that the key is
    // not written.
    g.EchtzeitSim = false;
    g.BalkenBunt = true;
    ShellIniValues v;
    // Entries 1 to 4 become LastEditPath1 to LastEditPath4, empty ones included; entries 0 and 5
    // are not written under a number.
    v.LastEditPathArray = {"", "/proj/RUN.DDT", "", "", "", ""};
    writeShellIni(ini, g, v);
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(d.read("ZEPTOR.INI"),
              QByteArray("[QVXVIEW]\r\nKurvenauswahl=0\r\nJyrFilePath=/new/\r\n"
                         "[Simulator]\r\nEchtzeitSim=1\r\nContinousSim=0\r\nColored=1\r\nFett=0\r\nSimfile=/proj/RUN.DDT\r\n"
                         "\r\n[HISTORY]\r\nLastEditPath=/proj/\r\nLastEditPath1=/proj/RUN.DDT\r\nLastEditPath2=\r\n"
                         "LastEditPath3=\r\nLastEditPath4=\r\n"
                         "\r\n[Editor]\r\nAutosave=0\r\nShowDialogeditor=1\r\nDlgEditPosition=0\r\n"
                         "\r\n[PROTOKOLL]\r\nLastprotokollPath=KEINES\r\n"
                         "\r\n[ADSP_PROTOKOLL]\r\nADSP_Lastprotokoll=/proj/p.P1\r\n"));
}
