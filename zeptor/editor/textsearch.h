#pragma once
// The text search of the editor: `SearchBuf` finds a string in a text from a selection, forwards
// or backwards, with or without regard to case and as a whole word; `SearchMemo` selects the
// match; the find and replace commands add their messages. The whole text is searched, however
// long it is.

#include <QString>
#include <QStringView>

#include <optional>

namespace zeptor {

struct SearchOptions {
    bool down = true;        // direction
    bool matchCase = false;  // "Groß-/Kleinschreibung"
    bool wholeWord = false;  // "Nur ganzes Wort"
};

/// `WordDelimiters`: every character except "a".."z", "A".."Z" and "0".."9" (umlauts included).
bool isWordDelimiter(QChar c);

/// The position of the next match in `buf` from the selection (downwards: behind it; upwards: a
/// match that ends at the selection start at the latest). A whole word starts at the beginning of
/// the text or behind a delimiter and ends at the end of the text or before a delimiter; a word
/// that starts exactly at the search start counts.
std::optional<int> SearchBuf(QStringView buf, int selStart, int selLength, const QString& searchString, const SearchOptions& options);

/// The text the commands work on (the editor's memo, or a test's stand-in).
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    virtual const QString& text() const = 0;
    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    virtual void select(int start, int length) = 0;
    /// Replaces the selection by `text`; the caret then stands behind the new text (selection empty).
    virtual void replaceSelection(const QString& text) = 0;
    /// Around a run of replacements (one undo step in the editor).
    virtual void beginBatch() {}
    virtual void endBatch() {}
    QString selectedText() const { return text().mid(selStart(), selLength()); }
};

/// `SearchMemo`: false for an empty search string or an empty text; on a match it is selected.
bool SearchMemo(SearchTarget& target, const QString& searchString, const SearchOptions& options);

/// Find: searches and selects; when nothing is found shows "\"<text>\" ist nicht auffindbar.".
bool findText(SearchTarget& target, const QString& searchString, const SearchOptions& options);

/// Replace (`all`: the replace dialog's "Alle ersetzen"): a selection that equals the search
/// string (case ignored) is replaced, the next match is searched; with `all` every further match
/// is replaced, then "Ersetzungen vorgenommen ..." is shown. A single replacement asks "Dieses
/// Vorkommen ersetzen?" about the next match instead, or reports that there is none. Returns the
/// number of replacements made.
int replaceText(SearchTarget& target, const QString& searchString, const QString& replacement, const SearchOptions& options,
                bool all);

QString notFoundText(const QString& searchString);         // "\"x\" ist nicht auffindbar."
QString replaceNotFoundText(const QString& searchString);  // "\"x\" nicht auffindbar."
QString replacementsDoneText();                            // "Ersetzungen vorgenommen ..."
QString replaceThisText();                                 // "Dieses Vorkommen ersetzen?"

} // namespace zeptor
