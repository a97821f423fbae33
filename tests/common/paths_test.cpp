/*
 * Checks the path helpers, first on plain strings and then on files in a temporary directory. The
 * string helpers need no existing file and keep the case of what they are given. The lookups
 * ignore case and return the name as it is spelt on disk.
 */
#include "common/paths.h"
#include "tests/support/testutil.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ddc;
using ddc::test::TempDir;

TEST(Paths, ShortenForDisplay)
{
    // Leading directories give way to "..." until the text fits. The first path has 25 characters;
    // without "Projekte" it has 20, within the 21 allowed.
    const struct {
        const char* path;
        int len;
        const char* shown;
    } cases[] = {
        {"C:\\Projekte\\Anlage1\\test\\", 21, "C:\\...\\Anlage1\\test\\"},
        {"/home/user/Projekte/Anlage1/test/", 21, "/.../Anlage1/test/"},
        {"/short/", 21, "/short/"},
        {"/abcdefghijklmnopqrstuvwxyz/x", 10, "/.../x"},
        {"/averyveryverylongdirectoryname/", 10, "/.../"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortenPath(c.path, c.len), QString(c.shown)) << c.path;
}

TEST(Paths, PartsOfAPathNeverUpperCased)
{
    EXPECT_EQ(dirOf("/a/b/Run.ddt"), "/a/b/");
    EXPECT_EQ(fileNameOf("/a/b/Run.ddt"), "Run.ddt");
    EXPECT_EQ(fileNameOf("C:\\PROJ\\RUN.DDT"), "RUN.DDT");
    // Only a point in the file name starts an extension; the one in the directory "b.c" stays.
    EXPECT_EQ(changeExt("/a/b.c/Run.ddt", ".DDC"), "/a/b.c/Run.DDC");
    EXPECT_EQ(changeExt("/a/b.c/Run", ".DDC"), "/a/b.c/Run.DDC");
    EXPECT_EQ(storedNameToLocal("sub\\Inc.ddt"), "sub/Inc.ddt");
    EXPECT_EQ(withTrailingSlash("/x"), "/x/");
    EXPECT_EQ(withTrailingSlash("/x/"), "/x/");
}

TEST(Paths, FixedNamesAreFoundWithoutRegardToCase)
{
    TempDir d;
    d.write("ddc.cfg", "x");
    QDir(d.path()).mkdir("Sub");
    d.write("Sub/Inc.DDT", "y");
    EXPECT_EQ(findFileNoCase(d.path(), "DDC.CFG"), d.path() + "ddc.cfg");
    EXPECT_EQ(findFileNoCase(d.path(), "ddc.cfg"), d.path() + "ddc.cfg");
    EXPECT_TRUE(findFileNoCase(d.path(), "DDC.COD").isEmpty());
    // Backslashes separate directories here too, and each part is matched without regard to case.
    EXPECT_EQ(resolvePathNoCase(d.path(), "SUB\\inc.ddt"), d.path() + "Sub/Inc.DDT");
    EXPECT_TRUE(resolvePathNoCase(d.path(), "SUB\\none.ddt").isEmpty());
    EXPECT_EQ(existingPathNoCase(d.path() + "DDC.CFG"), d.path() + "ddc.cfg");
    // Without a match the given path comes back unchanged, where findFileNoCase returns an empty
    // string.
    EXPECT_EQ(existingPathNoCase(d.path() + "nothing"), d.path() + "nothing");
}

TEST(Paths, NumberedSideFilesTakeTheFirstFreeNumber)
{
    TempDir d;
    const QString run = d.path() + "PROBE.DDT";
    EXPECT_EQ(numberedSideFile(run, 'B'), d.path() + "PROBE.B1");
    d.write("PROBE.B1", "");
    d.write("probe.b2", "");   // taken whatever its case
    EXPECT_EQ(numberedSideFile(run, 'B'), d.path() + "PROBE.B3");
    EXPECT_EQ(numberedSideFile(run, 'C'), d.path() + "PROBE.C1");
    // Once 1 to 99 are all taken, the last number is given again, so the result can name an
    // existing file.
    for (int n = 3; n <= 99; ++n)
        d.write("PROBE.B" + QString::number(n), "");
    EXPECT_EQ(numberedSideFile(run, 'B'), d.path() + "PROBE.B99");
}
