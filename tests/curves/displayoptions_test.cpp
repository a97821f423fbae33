// The display options file "bckup.cfg".
#include "qvxview/curves/displayoptions.h"

#include "tests/support/testutil.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::TempDir;

TEST(DisplayOptions, DefaultsWithoutAFile)
{
    TempDir dir;
    // Starts with a different status, so the check fails if the call leaves it unset.
    DisplayOptionsStatus st = DisplayOptionsStatus::Read;
    const DisplayOptions o = LoadBinaryDisplayConfig(dir.path(), &st);
    EXPECT_EQ(st, DisplayOptionsStatus::Missing);
    EXPECT_EQ(o.ValueColumnCount, 2);
    EXPECT_EQ(o.ValueNames[0], "VAR");
    EXPECT_EQ(o.ValueNames[1], "VAR");
    EXPECT_EQ(o.StorageWidth, 0);
}

TEST(DisplayOptions, ReadingTheTenLines)
{
    TempDir dir;
    // The order is the count, eight names, then the storage width. Names are cut to four
    // characters, and the empty fourth line still counts as a name, so the later ones keep their
    // places.
    dir.write("BCKUP.CFG", "4\r\nTEMPERATUR\r\nP1\r\n\r\nQ\r\nA\r\nB\r\nC\r\nD\r\n1\r\n");
    DisplayOptionsStatus st = DisplayOptionsStatus::Missing;
    const DisplayOptions o = LoadBinaryDisplayConfig(dir.path(), &st);
    EXPECT_EQ(st, DisplayOptionsStatus::Read);
    EXPECT_EQ(o.ValueColumnCount, 4);
    EXPECT_EQ(o.ValueNames[0], "TEMP");
    EXPECT_EQ(o.ValueNames[1], "P1");
    EXPECT_EQ(o.ValueNames[2], "    "); // at start an empty name becomes four blanks
    EXPECT_EQ(o.ValueNames[7], "D");
    EXPECT_EQ(o.StorageWidth, 1);

    DisplayOptions d;
    // The last argument decides about empty names: true turns them into four blanks, false leaves
    // them empty.
    EXPECT_EQ(readDisplayOptions(dir.file("BCKUP.CFG"), d, false), DisplayOptionsStatus::Read);
    EXPECT_EQ(d.ValueNames[2], ""); // the dialog keeps it empty
}

TEST(DisplayOptions, DamagedFilesGiveDefaults)
{
    // A count that is a number but not offered, such as 3, is replaced by 2 and the file still
    // counts as read. Text that is no number, a number beyond 16 bits or a missing line makes the
    // whole file malformed.
    const struct {
        const char* what;
        QByteArray text;
        DisplayOptionsStatus status;
        std::int16_t count;
    } cases[] = {
        {"count not offered", "3\nA\nB\nC\nD\nE\nF\nG\nH\n0\n", DisplayOptionsStatus::Read, 2},
        {"count 8, LF line ends", "8\nA\nB\nC\nD\nE\nF\nG\nH\n0\n", DisplayOptionsStatus::Read, 8},
        {"count no number", "zwei\nA\nB\nC\nD\nE\nF\nG\nH\n0\n", DisplayOptionsStatus::Malformed, 2},
        {"width no number", "4\nA\nB\nC\nD\nE\nF\nG\nH\nx\n", DisplayOptionsStatus::Malformed, 2},
        {"too short", "4\nA\n", DisplayOptionsStatus::Malformed, 2},
        {"count beyond 16 bits", "70000\nA\nB\nC\nD\nE\nF\nG\nH\n0\n", DisplayOptionsStatus::Malformed, 2},
        {"empty", "", DisplayOptionsStatus::Malformed, 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("bckup.cfg", c.text);
        DisplayOptions o;
        // Old values are set beforehand to show that a malformed file clears them. In the case
        // "width no number" the fault is in the last line, after eight good names, and still none
        // of these names may remain.
        o.ValueNames[0] = "alt";
        o.StorageWidth = 1;
        EXPECT_EQ(readDisplayOptions(dir.file("bckup.cfg"), o, true), c.status) << c.what;
        EXPECT_EQ(o.ValueColumnCount, c.count) << c.what;
        if (c.status == DisplayOptionsStatus::Malformed) {
            EXPECT_EQ(o, DisplayOptions{}) << c.what;
        }
    }
}

TEST(DisplayOptions, TheDialogWritesOnlyIntoAnExistingWorkDirectory)
{
    TempDir dir;
    const QString runFile = dir.file("ANLAGE.DDT");
    DisplayOptions o;
    o.ValueColumnCount = 4;
    o.ValueNames = {"LANGERNAME", "B", "", "D", "E", "F", "G", "H"};
    o.StorageWidth = 1;
    // Without the work directory nothing is written: the call returns false and the path is empty.
    // The directory is not created on the way.
    EXPECT_FALSE(writeRunFileDisplayOptions(runFile, o));
    EXPECT_TRUE(runFileDisplayOptionsPath(runFile).isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir("arbeit")); // found without regard to case
    EXPECT_TRUE(writeRunFileDisplayOptions(runFile, o));
    const QByteArray text = dir.read("arbeit/bckup.cfg");
    // The long name is cut to four characters on writing. The empty third name is written as an
    // empty line, because leaving it out would shift the names behind it and the width.
    EXPECT_EQ(text, QByteArray("4\r\nLANG\r\nB\r\n\r\nD\r\nE\r\nF\r\nG\r\nH\r\n1\r\n"));
    // The last line is terminated too, so ten lines give ten line ends.
    EXPECT_EQ(text.count("\r\n"), 10);

    DisplayOptions back;
    EXPECT_EQ(readDisplayOptions(runFileDisplayOptionsPath(runFile), back, false), DisplayOptionsStatus::Read);
    // The name comes back in its cut form, so writing and reading does not restore LANGERNAME.
    EXPECT_EQ(back.ValueNames[0], "LANG");
    EXPECT_EQ(back.StorageWidth, 1);
}
