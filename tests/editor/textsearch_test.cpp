#include "tests/support/scripted_dialogs.h"
#include "zeptor/editor/textsearch.h"

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

/// A text with a selection, as the commands see a memo.
struct Text : SearchTarget {
    QString t;
    int s = 0, l = 0;
    int batches = 0;
    explicit Text(QString text, int start = 0, int length = 0) : t(std::move(text)), s(start), l(length) {}
    const QString& text() const override { return t; }
    int selStart() const override { return s; }
    int selLength() const override { return l; }
    void select(int start, int length) override
    {
        s = start;
        l = length;
    }
    void replaceSelection(const QString& r) override
    {
        t.replace(s, l, r);
        s += static_cast<int>(r.size());
        l = 0;
    }
    void beginBatch() override { ++batches; }
};

std::optional<int> find(const QString& buf, int start, int len, const QString& what, bool down, bool matchCase, bool whole)
{
    return SearchBuf(buf, start, len, what, SearchOptions{down, matchCase, whole});
}

} // namespace

TEST(SearchBuf, WholeWordSkipsWordsThatOnlyBeginWithTheText)
{
    // One-letter word, the word, a three-letter word beginning with it, the word again.
    const QString buf = QStringLiteral("a ab abc ab");
    EXPECT_EQ(find(buf, 0, 0, "ab", true, false, true), 2);
    EXPECT_EQ(find(buf, 2, 2, "ab", true, false, true), 9);   // find next
    EXPECT_EQ(find(buf, 9, 2, "ab", true, false, true), std::nullopt);
    // Without whole word the three-letter word matches.
    EXPECT_EQ(find(buf, 2, 2, "ab", true, false, false), 5);
}

TEST(SearchBuf, AWordThatStartsAtTheSearchStartIsFound)
{
    EXPECT_EQ(find("ab x", 0, 0, "ab", true, false, true), 0);
    EXPECT_EQ(find("x ab", 2, 0, "ab", true, false, true), 2);
    EXPECT_EQ(find("xab ab", 1, 0, "ab", true, false, true), 4);  // inside a word: not a word start
    EXPECT_EQ(find("ab", 0, 0, "ab", true, false, true), 0);
}

TEST(SearchBuf, DirectionCaseAndDelimiters)
{
    const QString buf = QStringLiteral("PSUM;A1 PSUM;A2 PSUM;A3");
    // Upwards from the end finds the last occurrence, then the ones before it.
    EXPECT_EQ(find(buf, buf.size(), 0, "PSUM", false, false, false), 16);
    EXPECT_EQ(find(buf, 16, 4, "PSUM", false, false, false), 8);
    EXPECT_EQ(find(buf, 0, 0, "PSUM", false, false, false), std::nullopt);
    // A match that ends at the selection start still counts upwards.
    EXPECT_EQ(find("abab", 4, 0, "ab", false, true, false), 2);
    // Case.
    EXPECT_EQ(find(buf, 0, 0, "psum;a2", true, false, false), 8);
    EXPECT_EQ(find(buf, 0, 0, "psum", true, true, false), std::nullopt);
    EXPECT_EQ(find(QStringLiteral("Maß ÄRGER"), 0, 0, QStringLiteral("ä"), true, false, false), 4);
    EXPECT_EQ(find(QStringLiteral("Maß ÄRGER"), 0, 0, QStringLiteral("ä"), true, true, false), std::nullopt);
    // Umlauts are delimiters: "B" is a whole word in "ÄBÖ".
    EXPECT_EQ(find(QStringLiteral("ÄBÖ"), 0, 0, "B", true, false, true), 1);
    EXPECT_EQ(find("A_B", 0, 0, "B", true, false, true), 2);
    // Nothing to search.
    EXPECT_EQ(find("", 0, 0, "A", true, false, false), std::nullopt);
    EXPECT_EQ(find("A", 0, 0, "", true, false, false), std::nullopt);
    EXPECT_EQ(find("A", 5, 3, "A", false, false, false), 0);  // a selection past the end is taken as the end
}

TEST(SearchBuf, TheWholeTextIsSearchedHoweverLong)
{
    QString buf(200000, QLatin1Char('x'));
    buf.replace(150000, 4, QStringLiteral("ENDE"));
    EXPECT_EQ(find(buf, 0, 0, "ende", true, false, false), 150000);
    EXPECT_EQ(find(buf, buf.size(), 0, "ENDE", false, true, false), 150000);
}

TEST(FindCommand, SelectsTheMatchOrSaysItIsNotThere)
{
    ddc::test::ScriptedDialogs dlg;
    Text t("EING;A1\nPSUM;A1");
    EXPECT_TRUE(findText(t, "A1", {}));
    EXPECT_EQ(t.s, 5);
    EXPECT_EQ(t.l, 2);
    EXPECT_TRUE(findText(t, "A1", {}));
    EXPECT_EQ(t.s, 13);
    EXPECT_FALSE(findText(t, "A1", {}));
    EXPECT_EQ(dlg.texts(), QStringList{"\"A1\" ist nicht auffindbar."});
    EXPECT_EQ(t.s, 13);  // the selection stays
}

TEST(ReplaceCommand, ReplaceAllReplacesEveryMatchFromTheSelection)
{
    ddc::test::ScriptedDialogs dlg;
    Text t("a1 A1 xa1 a1", 0, 0);
    EXPECT_EQ(replaceText(t, "a1", "B22", {true, false, true}, true), 3);
    EXPECT_EQ(t.t, "B22 B22 xa1 B22");
    EXPECT_EQ(dlg.texts(), QStringList{"Ersetzungen vorgenommen ..."});
    EXPECT_EQ(t.batches, 1);
}

TEST(ReplaceCommand, AReplacementHoldingTheTextDoesNotRunForever)
{
    ddc::test::ScriptedDialogs dlg;
    Text down("a a");
    EXPECT_EQ(replaceText(down, "a", "aa", {true, true, false}, true), 2);
    EXPECT_EQ(down.t, "aa aa");
    Text up("a a", 3, 0);
    EXPECT_EQ(replaceText(up, "a", "ba", {false, true, false}, true), 2);
    EXPECT_EQ(up.t, "ba ba");
}

TEST(ReplaceCommand, SingleReplacementAsksAboutTheNextMatch)
{
    ddc::test::ScriptedDialogs dlg;
    // The selection is the text: replaced, then the next match found and asked about.
    Text t("A1 A1 A1", 0, 2);
    dlg.answers = {ddc::MsgButton::Yes};
    EXPECT_EQ(replaceText(t, "a1", "X", {}, false), 2);
    EXPECT_EQ(t.t, "X X A1");
    EXPECT_EQ(dlg.texts(), QStringList{"Dieses Vorkommen ersetzen?"});
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::YesNoCancel);
    // No: the match stays selected and unchanged.
    dlg.clear();
    dlg.answers = {ddc::MsgButton::No};
    EXPECT_EQ(replaceText(t, "a1", "X", {}, false), 0);
    EXPECT_EQ(t.t, "X X A1");
    EXPECT_EQ(t.s, 4);
    EXPECT_EQ(t.l, 2);
    // The selected last match is replaced; there is no further one.
    dlg.clear();
    EXPECT_EQ(replaceText(t, "a1", "X", {}, false), 1);
    EXPECT_EQ(t.t, "X X X");
    EXPECT_EQ(dlg.texts(), (QStringList{"Ersetzungen vorgenommen ...", "\"a1\" nicht auffindbar."}));
}
