/*
 * Reads and edits INI files in a temporary folder and compares the bytes on disk after flush().
 * Writes are first held in memory, where reads already see them, and flush() merges them into the
 * current content of the file and leaves other entries in place. The tests cover name matching,
 * number formats, two objects on one path and a flush that fails.
 */
#include "common/inifile.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::TempDir;

namespace {

// Backslashes at the end of values, and quotes and blanks around one, are there to show that
// nothing is treated as an escape and that untouched lines keep their spelling.
const QByteArray kIni =
    "; written by another program\r\n"
    "[Other]\r\n"
    "Key=C:\\path\\sub\\\r\n"
    "Quoted = \"a b\" \r\n"
    "\r\n"
    "[Simulator]\r\n"
    "Colored=1\r\n"
    "Fett=0\r\n"
    "\r\n"
    "[QVXVIEW]\r\n"
    "Jyrfilepath=c:\\daten\\\r\n";

} // namespace

TEST(IniFile, SectionsAndKeysCompareWithoutCaseValuesStayRaw)
{
    TempDir d;
    IniFile ini(d.write("ZEPTOR.INI", kIni));
    EXPECT_EQ(ini.readString("other", "KEY", "x"), "C:\\path\\sub\\");
    // Blanks and the enclosing quotes are removed for reading only; the line in the file keeps
    // them.
    EXPECT_EQ(ini.readString("OTHER", "quoted", "x"), "a b");
    EXPECT_EQ(ini.readString("qvxview", "JyrFilePath", "x"), "c:\\daten\\");
    EXPECT_TRUE(ini.readBool("SIMULATOR", "colored", false));
    EXPECT_FALSE(ini.readBool("Simulator", "Fett", true));
    EXPECT_TRUE(ini.readBool("Simulator", "Missing", true));
    EXPECT_EQ(ini.readString("Nowhere", "Key", "def"), "def");
    EXPECT_EQ(ini.readSection("simulator"), QStringList({"Colored", "Fett"}));
}

TEST(IniFile, IntegersAndBooleans)
{
    TempDir d;
    IniFile ini(d.write("a.ini", "[S]\nA=42\nB=$1F\nC=zz\nD=2\nE=-7\n"));   // LF alone is read too
    EXPECT_EQ(ini.readInteger("s", "a", 0), 42);
    // A leading $ marks hexadecimal, so $1F is 31; zz is no number and yields the default 5.
    EXPECT_EQ(ini.readInteger("s", "b", 0), 31);
    EXPECT_EQ(ini.readInteger("s", "c", 5), 5);
    EXPECT_EQ(ini.readInteger("s", "e", 0), -7);
    // 2 counts as true although writeBool stores 1.
    EXPECT_TRUE(ini.readBool("s", "d", false));
    ini.writeBool("s", "f", true);
    ini.writeBool("s", "g", false);
    ASSERT_TRUE(ini.flush());
    // The flush turns the LF endings into CR LF throughout.
    EXPECT_EQ(d.read("a.ini"), QByteArray("[S]\r\nA=42\r\nB=$1F\r\nC=zz\r\nD=2\r\nE=-7\r\nf=1\r\ng=0\r\n"));
}

TEST(IniFile, WritingChangesOnlyTheWrittenKeys)
{
    TempDir d;
    IniFile ini(d.write("ZEPTOR.INI", kIni));
    ini.writeBool("SIMULATOR", "colored", false);          // existing key, its spelling kept
    ini.writeString("Simulator", "Simfile", "/proj/A.DDT"); // new key at the end of its section
    ini.writeString("HISTORY", "LastEditPath", "/proj/");  // new section at the end
    ASSERT_TRUE(ini.flush());
    // Simfile goes before the blank line that closes its section, and the new section is set off
    // by a blank line.
    EXPECT_EQ(d.read("ZEPTOR.INI"),
              QByteArray("; written by another program\r\n"
                         "[Other]\r\n"
                         "Key=C:\\path\\sub\\\r\n"
                         "Quoted = \"a b\" \r\n"
                         "\r\n"
                         "[Simulator]\r\n"
                         "Colored=0\r\n"
                         "Fett=0\r\n"
                         "Simfile=/proj/A.DDT\r\n"
                         "\r\n"
                         "[QVXVIEW]\r\n"
                         "Jyrfilepath=c:\\daten\\\r\n"
                         "\r\n"
                         "[HISTORY]\r\n"
                         "LastEditPath=/proj/\r\n"));
}

TEST(IniFile, TwoProgramsSharingTheFileKeepEachOthersKeys)
{
    TempDir d;
    const QString path = d.write("ZEPTOR.INI", kIni);
    IniFile zeptor(path);
    IniFile qvxview(path);
    zeptor.writeString("Simulator", "Simfile", "/p/RUN.DDT");
    qvxview.writeString("QVXVIEW", "JyrFilePath", "/data/");
    ASSERT_TRUE(zeptor.flush());
    // Writing back the content from before zeptor's flush would lose Simfile.
    ASSERT_TRUE(qvxview.flush());   // reads the file again before it writes
    IniFile check(path);
    EXPECT_EQ(check.readString("simulator", "simfile", ""), "/p/RUN.DDT");
    EXPECT_EQ(check.readString("qvxview", "jyrfilepath", ""), "/data/");
    EXPECT_EQ(check.readString("Other", "Key", ""), "C:\\path\\sub\\");
}

TEST(IniFile, PendingWritesAreVisibleAndAMissingFileIsCreated)
{
    TempDir d;
    IniFile ini(d.file("new.ini"));
    EXPECT_EQ(ini.readString("A", "b", "none"), "none");
    ini.writeString("A", "b", "x\\y");
    EXPECT_EQ(ini.readString("a", "B", "none"), "x\\y");
    // The key exists only as a pending write, and deleting it must cancel that write, so the file
    // gets n alone.
    ini.deleteKey("A", "b");
    EXPECT_FALSE(ini.valueExists("A", "b"));
    ini.writeInteger("A", "n", 4);
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(d.read("new.ini"), QByteArray("[A]\r\nn=4\r\n"));
    ini.eraseSection("a");
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(d.read("new.ini"), QByteArray());
}

TEST(IniFile, AFailedFlushKeepsThePendingWrites)
{
    IniFile ini("/nonexistent-dir/for/sure/ZEPTOR.INI");
    ini.writeString("A", "b", "c");
    QString err;
    EXPECT_FALSE(ini.flush(&err));
    EXPECT_FALSE(err.isEmpty());
    // The writes stay pending so that a later flush can still store them.
    EXPECT_TRUE(ini.hasPendingWrites());
}
