/*
 * Checks the recent-files list without any window: how SortHistory closes gaps, how NewLastFile
 * puts a name on top, and how UpdateHistoryMenu turns the entries into captions and visibility
 * flags. File existence comes from a predicate passed in, so no test touches the disk. The
 * functions under test change the entries in place, which is why the tables are copied before each
 * call and then compared through list().
 */
#include "zeptor/shell/history.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

// Fills slots 1 to 4, so the first name lands in e[1]. Slots 0 and 5 keep their default value.
// More than five names would run past the slots used here.
HistoryEntries entries(std::initializer_list<const char*> four)
{
    HistoryEntries e;
    int i = 1;
    for (const char* s : four)
        e[i++] = QString::fromLatin1(s);
    return e;
}

QStringList list(const HistoryEntries& e)
{
    return {e[1], e[2], e[3], e[4]};
}

} // namespace

TEST(History, SortHistoryDropsVanishedFilesAndClosesGapsInOnePass)
{
    const QSet<QString> present{"A", "B", "C", "D"};
    const FileExistsFn exists = [&](const QString& p) { return present.contains(p); };
    struct Case {
        HistoryEntries in;
        QStringList out;
    };
    // The results fit one walk that closes a gap by shifting the rest up once and then moves on.
    // With A, "", "", D the gap at 2 pulls up the second gap and D lands at 3; position 2 is not
    // looked at again.
    const Case cases[] = {
        {entries({"A", "B", "C", "D"}), {"A", "B", "C", "D"}},
        {entries({"A", "x", "C", "D"}), {"A", "C", "D", ""}},      // a vanished file
        {entries({"", "B", "", "D"}), {"B", "D", "", ""}},
        {entries({"A", "", "", "D"}), {"A", "", "D", ""}},         // two neighbouring gaps leave one
        {entries({"x", "y", "C", "D"}), {"", "C", "D", ""}},
        {entries({"ERROR", "ERROR", "ERROR", "ERROR"}), {"", "", "", ""}},
        {entries({"A", "B", "C", "gone"}), {"A", "B", "C", ""}},
    };
    for (const Case& c : cases) {
        HistoryEntries e = c.in;
        SortHistory(e, exists);
        EXPECT_EQ(list(e), c.out) << list(c.in).join(',').toStdString();
        EXPECT_TRUE(e[5].isEmpty());
    }
}

TEST(History, NewLastFileMovesTheFileToTheTopWithoutDuplicates)
{
    const QSet<QString> present{"A", "B", "C", "D", "E"};
    const FileExistsFn exists = [&](const QString& p) { return present.contains(p); };
    struct Case {
        HistoryEntries in;
        const char* name;
        QStringList out;
    };
    const Case cases[] = {
        {entries({"", "", "", ""}), "A", {"A", "", "", ""}},
        {entries({"A", "B", "C", "D"}), "E", {"E", "A", "B", "C"}},  // the oldest drops out
        {entries({"A", "B", "C", "D"}), "C", {"C", "A", "B", "D"}},  // already there: moves up
        {entries({"A", "B", "C", "D"}), "A", {"A", "B", "C", "D"}},
        {entries({"A", "gone", "B", ""}), "C", {"C", "A", "B", ""}},
        {entries({"A", "B", "", ""}), "new-not-there", {"A", "B", "", ""}}, // a file that does not exist is not shown
        {entries({"a", "B", "", ""}), "A", {"A", "B", "", ""}},      // exact comparison: "a" does not exist
    };
    for (const Case& c : cases) {
        HistoryEntries e = c.in;
        HistoryMenu m = NewLastFile(e, QString::fromLatin1(c.name), exists);
        EXPECT_EQ(list(e), c.out) << c.name;
        // The flags count from 0 and the entries from 1, so visible[0] belongs to e[1].
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.visible[i], !c.out[i].isEmpty());
    }
}

TEST(History, MenuItemsCaptionsAndSeparator)
{
    // An empty name counts as existing here, so items 3 and 4 can only be hidden because their
    // entries are empty.
    const FileExistsFn exists = [](const QString& p) { return p != "gone"; };
    HistoryEntries e = entries({"/p/a.ddt", "gone", "/q/b.ddt", ""});
    HistoryMenu m = UpdateHistoryMenu(e, exists);
    EXPECT_EQ(m.captions[0], "&1 /p/a.ddt");
    EXPECT_EQ(m.captions[1], "&2 /q/b.ddt");
    EXPECT_EQ(m.captions[2], "&3 ");
    EXPECT_EQ((std::array<bool, 4>{true, true, false, false}), m.visible);
    EXPECT_TRUE(m.separatorVisible);

    // Two vanished entries in front: one gap stays at the top, so item 1 and the separator hide.
    e = entries({"gone", "gone", "/p/a.ddt", "/q/b.ddt"});
    m = UpdateHistoryMenu(e, exists);
    EXPECT_EQ(list(e), (QStringList{"", "/p/a.ddt", "/q/b.ddt", ""}));
    EXPECT_FALSE(m.separatorVisible);
    EXPECT_EQ((std::array<bool, 4>{false, true, true, false}), m.visible);
}
