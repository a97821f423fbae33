/*
 * Finds and replaces text in a SearchTarget, with the selection as the only memory between calls.
 * SearchBuf computes a position from plain text, SearchMemo turns it into the new selection, and
 * so the next search goes on from the last match. findText and replaceText add the messages and
 * questions for the user.
 */
#include "zeptor/editor/textsearch.h"

#include "common/dialogs.h"

#include <algorithm>

namespace zeptor {

// Anything but ASCII letters and digits parts words, umlauts and "_" included: a whole-word search
// for "Gr" matches in "Größe".
bool isWordDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    return !((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'));
}

std::optional<int> SearchBuf(QStringView buf, int selStart, int selLength, const QString& searchString, const SearchOptions& o)
{
    const qsizetype bufLen = buf.size();
    const qsizetype n = searchString.size();
    if (bufLen <= 0 || n == 0)
        return std::nullopt;
    // A selection reaching beyond the text is cut to it, which keeps the index arithmetic below in
    // range.
    const qsizetype s0 = std::clamp<qsizetype>(selStart, 0, bufLen);
    const qsizetype l0 = std::clamp<qsizetype>(selLength, 0, bufLen - s0);
    qsizetype start = 0;
    qsizetype count = 0;  // further start positions in the search direction
    // Down, the search begins behind the selection: 10 characters, selection 2 to 4 and n = 3 give
    // start 4 and count 3, so 4, 5, 6 and 7 are tried. Up, a match must end before the selection:
    // with selStart 5 the starts are 2, 1 and 0.
    if (o.down) {
        start = s0 + l0;
        count = bufLen - start - n;
    } else {
        start = s0 - n;
        count = start;
    }
    // A negative count means the searched text no longer fits on that side. Past this test at + n
    // never exceeds bufLen, which `same` and `wholeWordAt` rely on.
    if (count < 0 || start < 0 || start > bufLen)
        return std::nullopt;

    // Without match case both sides compare in upper case, character by character (the length
    // of the text never changes).
    QString what = searchString;
    if (!o.matchCase)
        for (QChar& c : what)
            c = c.toUpper();
    auto same = [&](qsizetype at) {
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = o.matchCase ? buf[at + i] : buf[at + i].toUpper();
            if (c != what[i])
                return false;
        }
        return true;
    };
    auto wholeWordAt = [&](qsizetype at) {
        // The match has to begin with a word character, so a search text starting with a blank or
        // a sign finds nothing as a whole word.
        if (isWordDelimiter(buf[at]) || (at > 0 && !isWordDelimiter(buf[at - 1])))
            return false;
        return at + n == bufLen || isWordDelimiter(buf[at + n]);
    };

    const qsizetype stepBy = o.down ? 1 : -1;
    for (qsizetype at = start; count >= 0; at += stepBy, --count)
        if ((!o.wholeWord || wholeWordAt(at)) && same(at))
            return static_cast<int>(at);
    return std::nullopt;
}

bool SearchMemo(SearchTarget& target, const QString& searchString, const SearchOptions& options)
{
    if (searchString.isEmpty() || target.text().isEmpty())
        return false;
    const auto at = SearchBuf(target.text(), target.selStart(), target.selLength(), searchString, options);
    if (!at)
        return false;
    target.select(*at, static_cast<int>(searchString.size()));
    return true;
}

QString notFoundText(const QString& searchString)
{
    return QStringLiteral("\"") + searchString + QStringLiteral("\" ist nicht auffindbar.");
}

QString replaceNotFoundText(const QString& searchString)
{
    return QStringLiteral("\"") + searchString + QStringLiteral("\" nicht auffindbar.");
}

QString replacementsDoneText()
{
    return QStringLiteral("Ersetzungen vorgenommen ...");
}

QString replaceThisText()
{
    return QStringLiteral("Dieses Vorkommen ersetzen?");
}

bool findText(SearchTarget& target, const QString& searchString, const SearchOptions& options)
{
    if (SearchMemo(target, searchString, options))
        return true;
    ddc::showMessage(notFoundText(searchString));
    return false;
}

namespace {

/// Replaces the selection; searching backwards the caret goes in front of the new text, so the
/// next match is looked for before it (never in what was just put in).
void replaceSelected(SearchTarget& t, const QString& replacement, const SearchOptions& o)
{
    // Read before the replacement, which may move the caret.
    const int at = t.selStart();
    t.replaceSelection(replacement);
    if (!o.down)
        t.select(at, 0);
}

} // namespace

int replaceText(SearchTarget& t, const QString& searchString, const QString& replacement, const SearchOptions& o, bool all)
{
    int done = 0;
    // Leaves before beginBatch, so that every begun batch is also ended.
    if (searchString.isEmpty())
        return 0;
    t.beginBatch();
    // An occurrence selected by an earlier search is replaced first; SearchMemo below starts
    // beside the selection and would pass over it.
    if (t.selLength() > 0 && t.selectedText().toUpper() == searchString.toUpper()) {
        replaceSelected(t, replacement, o);
        ++done;
    }
    bool found = SearchMemo(t, searchString, o);
    if (all) {
        while (found) {
            replaceSelected(t, replacement, o);
            ++done;
            found = SearchMemo(t, searchString, o);
        }
    }
    // The batch is closed before any dialog opens.
    t.endBatch();
    if (!found || all) {
        ddc::showMessage(replacementsDoneText());
    } else if (ddc::dialogs().message({replaceThisText(), QString(), ddc::MsgIcon::Question, ddc::MsgButton::YesNoCancel, 0, 0}) ==
               ddc::MsgButton::Yes) {
        // Reached when a single replacement found a further match. It is already selected while
        // the question is shown; No and Cancel leave it so. A single call can therefore count up
        // to 2.
        replaceSelected(t, replacement, o);
        ++done;
    }
    if (!found && !all)
        ddc::showMessage(replaceNotFoundText(searchString));
    return done;
}

} // namespace zeptor
