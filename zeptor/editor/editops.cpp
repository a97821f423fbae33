/*
 * Does the editor's text work on plain strings and lists, without a widget. The line operations
 * return new text together with the selection that fits it. FindBefehl cuts out the word at the
 * caret, and commandHelpTopic turns such a word into a topic number. MarkenListe scans source
 * lines, hands each possible statement to Symbol_lesen and gathers the results in a SymbolList.
 * The other functions resolve include names and build the texts shown to the user.
 */
#include "zeptor/editor/editops.h"

#include "common/paths.h"
#include "zeptor/translator/commandtable.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace zeptor {

// --- Indent, outdent, comment -------------------------------------------------------------------

namespace {

const QString kIndent = QStringLiteral("     ");
const QString kCommentMark = QStringLiteral("!;");

// Tabs count as blanks here, so a line of only blanks and tabs becomes empty.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QLatin1Char('\t')))
        --n;
    return s.left(n);
}

} // namespace

// Outdent and Uncomment look only at the very start of the line: with four leading blanks, or a
// blank before "!;", the line comes back unchanged. Uncomment does not bring back the trailing
// blanks that CommentOut cut off.
QString applyLineOp(LineOp op, const QString& line)
{
    switch (op) {
    case LineOp::Indent:
        return kIndent + line;
    case LineOp::Outdent:
        return line.startsWith(kIndent) ? line.mid(kIndent.size()) : line;
    case LineOp::CommentOut:
        return kCommentMark + withoutTrailingBlanks(line);
    case LineOp::Uncomment:
        return line.startsWith(kCommentMark) ? line.mid(kCommentMark.size()) : line;
    }
    // Reached only by a value outside the enumeration.
    return line;
}

LineOpResult applyLineOp(LineOp op, const QStringList& affected, int selStart, int selLength)
{
    LineOpResult r;
    r.lines.reserve(affected.size());
    // Sums the growth of all lines and can turn negative: outdenting three indented lines gives
    // -15, and CommentOut shrinks a line that ends in more than two blanks.
    qsizetype delta = 0;
    for (const QString& line : affected) {
        r.lines << applyLineOp(op, line);
        delta += r.lines.last().size() - line.size();
    }
    r.selStart = selStart;
    // A short selection can lose more characters than it held, so the length stops at 0.
    r.selLength = static_cast<int>(std::max<qsizetype>(0, selLength + delta));
    return r;
}

// --- The translator's limits ---------------------------------------------------------------------

QString lineLimitText()
{
    return QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 400 Zeilen umfassen.\rEvtl. Includes verwenden!");
}

QString columnLimitText()
{
    return QStringLiteral("Der Translator bearbeitet nur Quellen, die maximal 80 Zeichen / Zeile haben.\rNeue Zeile nehmen!");
}

QString caretPositionText(int line, int column)
{
    return QStringLiteral("  ") + QString::number(line + 1) + QStringLiteral(": ") + QString::number(column);
}

// --- Word at the caret and help -----------------------------------------------------------------

QString FindBefehl(const QString& line, int column)
{
    // Character positions count from 1 here, as in the column the editor shows.
    const int len = static_cast<int>(line.size());
    auto inside = [len](int p) { return p >= 1 && p <= len; };
    auto at = [&line](int p) { return line[p - 1]; };
    const QChar semi = QLatin1Char(';');
    const QChar blank = QLatin1Char(' ');

    // Counted from 1, j is the character before the caret and k the one after it. In "EING;A" with
    // column 2, j runs from 2 to 4 and k from 3 back to 1, which gives "EING".
    int j = column;
    int k = j + 1;
    // 1: to the last character of the word; stops at the first position outside the line.
    if (inside(j)) {
        // Right behind a ";" the caret belongs to the word that follows.
        if (at(j) == semi)
            ++j;
        while (inside(j) && at(j) != blank && at(j) != QLatin1Char('\t') && at(j) != semi)
            ++j;
        --j;
    }
    // 2: back to the character before the word.
    if (inside(k)) {
        // Right before a ";" the caret belongs to the word that ends there; without this step the
        // backward scan would stop at once.
        if (at(k) == semi)
            --k;
        while (inside(k)) {
            // A blank stops the scan only when it lies before j - 1. With the caret just behind
            // the blank of "AB CD", j is 2, so the scan passes that blank and finds "AB".
            const QChar c = at(k);
            if (c == semi || (c == blank && k < j - 1) || k == 1)
                break;
            --k;
        }
    }
    // 3: the word from k to j.
    if (k > 1)
        ++k;
    // For a caret in column 0, j is 0; behind the last character, k starts outside the line. Both
    // leave from greater than to and so give an empty word.
    const int from = std::max(k, 1);
    const int to = std::min(j, len);
    if (from > to)
        return QString();
    QString word = line.mid(from - 1, to - from + 1).toUpper();
    // A scan that ends at position 1 keeps that character even when it is a blank: " EING;"
    // arrives here as " EING".
    qsizetype lead = 0;
    while (lead < word.size() && word[lead] == blank)
        ++lead;
    return word.mid(lead);
}

// The comparison is exact, so the word must come without surrounding blanks. Topics start at 101,
// which keeps 0 free to mean that no command matched.
int commandHelpTopic(const QString& word)
{
    for (int n = 1; n <= kCommandCount; ++n)
        if (bareCommandWord(n) == word)
            return 100 + n;
    return 0;
}

// --- Include at the caret -------------------------------------------------------------------------

QString tooManyWindowsText()
{
    return QStringLiteral("20 offene Dateien sollten genügen ! Ich mach' kein weiteres auf..");
}

QString fileNotFoundText(const QString& name)
{
    return QStringLiteral("Die Datei ") + name + QStringLiteral(" konnte im angegebenen bzw. aktuellen Verzeichnis nicht gefunden werden.");
}

QString resolveIncludePath(const QString& dir, const QString& name)
{
    if (name.trimmed().isEmpty())
        return QString();
    // The resolved path may also name a directory; the isFile test turns that into an empty
    // result.
    const QString p = ddc::resolvePathNoCase(dir, name);
    return (!p.isEmpty() && QFileInfo(p).isFile()) ? p : QString();
}

// --- Symbols ------------------------------------------------------------------------------------

namespace {

// Commands whose symbol stands right after the first ";".
const std::array<QLatin1String, 8> kSecondField = {
    QLatin1String("EING"), QLatin1String("AUSG"), QLatin1String("PSU1"), QLatin1String("PSUM"),
    QLatin1String("NSU1"), QLatin1String("NSUM"), QLatin1String("MUSI"), QLatin1String("DISI"),
};
// Commands whose symbol stands after the third ";".
const std::array<QLatin1String, 3> kFourthField = {QLatin1String("GRWM"), QLatin1String("BEGR"), QLatin1String("FEHA")};

/// The text from `from` up to the next ";" or blank or the end.
QString fieldFrom(const QString& s, qsizetype from)
{
    qsizetype e = from;
    while (e < s.size() && s[e] != QLatin1Char(';') && s[e] != QLatin1Char(' '))
        ++e;
    return s.mid(from, e - from);
}

template <std::size_t N>
bool oneOf(QStringView word, const std::array<QLatin1String, N>& words)
{
    return std::any_of(words.begin(), words.end(), [word](QLatin1String w) { return word == w; });
}

} // namespace

// The command must match in exact case and start the string. "EING;ab1;5" gives "AB1", in upper
// case, while "GRWM;1;2;Xy" gives "Xy" as written.
QString Symbol_lesen(const QString& befehl)
{
    const qsizetype semi = befehl.indexOf(QLatin1Char(';'));
    if (semi < 0)
        return QString();
    const QStringView cmd = QStringView(befehl).left(semi);
    if (oneOf(cmd, kSecondField))
        return fieldFrom(befehl, semi + 1).toUpper();
    if (oneOf(cmd, kFourthField)) {
        int semis = 0;
        // Counts from the start of the statement, so the first ";" is included. A blank before the
        // third one ends the statement early, and it then defines nothing.
        for (qsizetype i = 0; i < befehl.size(); ++i) {
            if (befehl[i] == QLatin1Char(' '))
                return QString();
            if (befehl[i] == QLatin1Char(';') && ++semis == 3)
                return fieldFrom(befehl, i + 1);
        }
    }
    return QString();
}

void SymbolList::add(const QString& symbol)
{
    // The key decides equality and sort order, the value keeps the spelling that came first: after
    // "Ab" and then "AB", the list holds "Ab".
    const QString key = symbol.toUpper();
    if (!items_.contains(key))
        items_.insert(key, symbol);
}

bool SymbolList::contains(const QString& symbol) const
{
    return items_.contains(symbol.toUpper());
}

// Starts from an empty list, so symbols of an earlier call are lost. Several statements on one
// line are all found: in "A EING;X1;" the test fails at "A", then succeeds at "E" and adds "X1".
void MarkenListe(const QStringList& lines, SymbolList& list)
{
    list.clear();
    for (const QString& line : lines) {
        const qsizetype len = line.size();
        for (qsizetype j = 0; j < len; ++j) {
            while (j < len && line[j] == QLatin1Char(' '))
                ++j;
            // Trailing blanks can carry j to the end, where reading line[j] would leave the
            // string.
            if (j >= len)
                break;
            // The rest of the line is a comment and defines nothing.
            if (line[j] == QLatin1Char('!'))
                break;
            // Only a command word followed by ";" can define a symbol: every word of the list
            // has four characters.
            if (j + 4 < len && line[j + 4] == QLatin1Char(';')) {
                const QString s = Symbol_lesen(line.mid(j));
                if (!s.isEmpty())
                    list.add(s);
            }
        }
    }
}

// --- Messages ----------------------------------------------------------------------------------

QString saveChangesText(const QString& pathOrNoname)
{
    return QStringLiteral("Änderungen Speichen in \"") + pathOrNoname + QStringLiteral("\"?");
}

QString overwriteText(const QString& path)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\"? existiert bereits, überschreiben ?");
}

QString editorSaveFilter()
{
    // Descriptions and patterns alternate, all separated by "|".
    return QStringLiteral("DDC-Quelltext-Dateien (*.DDT)|*.DDT|DDC-Bibliotheksfiles (*.lib)|*.LIB|AlleDateien (*.*)|*.*");
}

QString editorCaption(const QString& path)
{
    return ddc::shortenPath(path, 21);
}

} // namespace zeptor
