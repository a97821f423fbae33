// Names of the page files, the migration of older names and the page step over existing pages.

#include "tests/support/testutil.h"
#include "zeptor/visualisation/pagefiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

TEST(PageFiles, Names)
{
    // The base keeps its final dot, so a page name is just the base with an extension added; a
    // two-character name leaves an empty base.
    EXPECT_EQ(projectBaseName("/a/anlage.ddt"), "/a/anlage.");
    EXPECT_EQ(projectBaseName("ab"), "");
    const QString base = "/a/anlage.";
    // The extension is one letter for the kind and the page number in two digits, padded with a
    // zero: page 1 gives "t01".
    EXPECT_EQ(pageFileName(base, 1, PageFile::Layout), "/a/anlage.t01");
    EXPECT_EQ(pageFileName(base, 42, PageFile::Bindings), "/a/anlage.u42");
    EXPECT_EQ(pageFileName(base, 99, PageFile::Background), "/a/anlage.h99");
    // The older extension has two letters and a single digit, so the same page 1 is "df1" there
    // and "t01" in the new scheme.
    EXPECT_EQ(legacyPageFileName(base, 1, PageFile::Layout), "/a/anlage.df1");
    EXPECT_EQ(legacyPageFileName(base, 3, PageFile::Bindings), "/a/anlage.us3");
    EXPECT_EQ(legacyPageFileName(base, 9, PageFile::Background), "/a/anlage.bm9");
    EXPECT_EQ(pageMenuCaption(7, "Kessel"), "Seite 7 - Kessel");
}

struct Migration : ::testing::Test {
    ddc::test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString base = dir.path() + "anlage.";
    void file(const QString& name, const QByteArray& content) { dir.write(name, content); }
    bool exists(const QString& name) const { return QFile::exists(dir.file(name)); }
    QByteArray read(const QString& name) const { return dir.read(name); }
};

TEST_F(Migration, OlderFilesTakeTheNewNames)
{
    file("anlage.df1", "layout");
    file("anlage.us1", "bindings");
    file("anlage.bm1", "picture");
    migrateLegacyPageFiles(base);
    EXPECT_EQ(read("anlage.t01"), "layout");
    EXPECT_EQ(read("anlage.u01"), "bindings");
    EXPECT_EQ(read("anlage.h01"), "picture");
    for (const char* old : {"anlage.df1", "anlage.us1", "anlage.bm1"})
        EXPECT_FALSE(exists(old)) << old;
}

TEST_F(Migration, AnOlderFileIsDeletedOnlyWhenItsNewFileExists)
{
    // The layout exists under its new name; bindings and background do not: they move (nothing is
    // lost), the older layout goes.
    file("anlage.t02", "new layout");
    file("anlage.df2", "old layout");
    file("anlage.us2", "old bindings");
    file("anlage.bm2", "old picture");
    // Page 3 has all three new files: the older ones go, the new ones stay as they are.
    for (const char* n : {"anlage.t03", "anlage.u03", "anlage.h03"})
        file(n, "new");
    for (const char* n : {"anlage.df3", "anlage.us3", "anlage.bm3"})
        file(n, "old");
    // One step per older file: two pages with three kinds each make six. The order is by page and
    // then layout, bindings, background, which the indexes checked below depend on.
    const std::vector<MigrationStep> steps = migrateLegacyPageFiles(base);
    EXPECT_EQ(read("anlage.t02"), "new layout");
    EXPECT_EQ(read("anlage.u02"), "old bindings");
    EXPECT_EQ(read("anlage.h02"), "old picture");
    for (const char* n : {"anlage.t03", "anlage.u03", "anlage.h03"})
        EXPECT_EQ(read(n), "new") << n;
    for (const char* n : {"anlage.df2", "anlage.us2", "anlage.bm2", "anlage.df3", "anlage.us3", "anlage.bm3"})
        EXPECT_FALSE(exists(n)) << n;
    ASSERT_EQ(steps.size(), 6u);
    for (const MigrationStep& s : steps)
        EXPECT_TRUE(s.done) << s.from.toStdString();
    // An empty target marks a deletion, a filled one the new name of a moved file.
    EXPECT_TRUE(steps[0].to.isEmpty());   // df2: deleted
    EXPECT_EQ(steps[1].to, dir.file("anlage.u02"));
}

TEST_F(Migration, NamesWithoutRegardToCase)
{
    // Page 4 has only its older file, which is found in upper case and moved to a lower-case
    // extension. Page 5 has both, and its upper-case new file must count as present, otherwise
    // "anlage.df5" would be moved beside it.
    file("ANLAGE.DF4", "older, upper case");
    file("ANLAGE.T05", "new, upper case");
    file("anlage.df5", "older");
    migrateLegacyPageFiles(base);
    EXPECT_EQ(read("anlage.t04"), "older, upper case");
    EXPECT_FALSE(exists("ANLAGE.DF4"));
    EXPECT_EQ(read("ANLAGE.T05"), "new, upper case");
    EXPECT_FALSE(exists("anlage.t05"));
    EXPECT_FALSE(exists("anlage.df5"));
    // The array is indexed by page number, so entry 0 belongs to no page file here and must stay
    // false.
    const std::array<bool, kMaxPages + 1> pages = existingPages(base);
    for (int n = 0; n <= kMaxPages; ++n)
        EXPECT_EQ(pages[static_cast<std::size_t>(n)], n == 4 || n == 5) << n;
}

TEST(PageFiles, PageStepOverExistingPages)
{
    std::array<bool, kMaxPages + 1> exist{};
    for (int n : {2, 5, 7, 30})
        exist[static_cast<std::size_t>(n)] = true;
    // The step counts existing pages, not numbers: from 2 a step of 2 goes over 5 to 7, not to
    // page 4. It stops at the first or last existing page, and the start need not exist: 0 goes up
    // to 2, 99 down to 30.
    struct Case {
        int from, step, target;
    } cases[] = {
        {5, 1, 7}, {5, -1, 2}, {2, -1, 2}, {5, 10, 30}, {7, -10, 2}, {30, 1, 30}, {30, 10, 30},
        {2, 2, 7}, {5, 0, 5}, {0, 1, 2}, {99, -1, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageStepTarget(exist, c.from, c.step), c.target) << c.from << " " << c.step;
}

} // namespace
