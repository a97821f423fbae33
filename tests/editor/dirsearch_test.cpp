/*
 * Searches real files in a temporary directory and checks which lines are reported, in which order
 * and under which entry text. An entry has to survive the way back through parseDirSearchEntry,
 * since that yields the file name and line to open. A directory without sources is reported
 * separately from a search without hits.
 */
#include "tests/support/testutil.h"
#include "zeptor/editor/dirsearch.h"

#include <gtest/gtest.h>

using namespace zeptor;

TEST(DirSearch, ListsEveryLineOfEveryDdtFileThatHoldsTheText)
{
    ddc::test::TempDir dir;
    dir.write("b.DDT", "ENDE\r\nPSUM;Kessel\r\nEING;kessel\r\n");   // the extension in any case
    dir.write("A.ddt", "EING;Kessel;0.5\nENDE\n");
    dir.write("Kessel.txt", "Kessel\r\n");                          // no source
    const DirSearchResult r = searchDirectory(dir.path(), "Kessel");
    EXPECT_FALSE(r.noFiles);
    ASSERT_EQ(r.hits.size(), 2u);
    EXPECT_EQ(r.hits[0].entry(), "A.ddt Zeile: 0");
    EXPECT_EQ(r.hits[0].text, "EING;Kessel;0.5");
    // Line numbers count from 0, so the second line of b.DDT is 1.
    EXPECT_EQ(r.hits[1].entry(), "b.DDT Zeile: 1");   // the search is case-sensitive
    EXPECT_EQ(r.hits[1].text, "PSUM;Kessel");

    QString name;
    int line = -1;
    ASSERT_TRUE(parseDirSearchEntry(r.hits[1].entry(), name, line));
    EXPECT_EQ(name, "b.DDT");
    EXPECT_EQ(line, 1);
    EXPECT_FALSE(parseDirSearchEntry("b.DDT", name, line));
}

TEST(DirSearch, ADirectoryWithoutSources)
{
    ddc::test::TempDir dir;
    dir.write("x.txt", "A\r\n");
    EXPECT_TRUE(searchDirectory(dir.path(), "A").noFiles);
    EXPECT_EQ(noDdtFilesText("/p/Anlage/"), "Keine Dateien (*.ddt) im Verzeichnis /p/Anlage/ gefunden!");
    EXPECT_EQ(dirSearchLabel("/p/Anlage/"), "/p/Anlage/*.ddt");
    // A long path keeps only its last two directories; the shorter one above stays whole.
    EXPECT_EQ(dirSearchLabel("/home/user/projekte/anlage1/"), "/.../projekte/anlage1/*.ddt");
}
