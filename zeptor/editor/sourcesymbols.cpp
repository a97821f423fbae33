/*
 * Collects the symbols a source defines by reading it as a stream of statements. tokenize cuts the
 * lines into terms and semicolons, Scanner::scan groups these into a command with its parameters
 * and puts the defining parameter into the SourceSymbols it was given. An include calls scan again
 * with the included lines, so all levels fill the same set. A STOP at any level ends the whole
 * reading, and what was found before it is kept.
 */
#include "zeptor/editor/sourcesymbols.h"

#include "zeptor/editor/editops.h"
#include "zeptor/translator/commandtable.h"

#include <QFileInfo>

#include <vector>

namespace zeptor {

namespace {

// The main text has depth 0 and an include is followed while depth + 1 < 10, so the deepest file
// read has depth 9.
constexpr int kMaxIncludeDepth = 10;   // the translator reads the main file and nine levels

struct Token {
    QString text;   // a term; empty for ";"
    int line = 0;
    bool semicolon = false;
};

// Each token keeps its line number because statements may run across line ends while a comment
// ends with its line. "A;B C" gives A, a semicolon, B and C.
std::vector<Token> tokenize(const QStringList& lines)
{
    std::vector<Token> out;
    for (int y = 0; y < lines.size(); ++y) {
        const QString& l = lines[y];
        qsizetype x = 0;
        while (x < l.size()) {
            const QChar c = l[x];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
                ++x;
            } else if (c == QLatin1Char(';')) {
                out.push_back({QString(), y, true});
                ++x;
            } else {
                const qsizetype start = x;
                while (x < l.size() && l[x] != QLatin1Char(' ') && l[x] != QLatin1Char('\t') && l[x] != QLatin1Char('\r') &&
                       l[x] != QLatin1Char(';'))
                    ++x;
                out.push_back({l.mid(start, x - start), y, false});
            }
        }
    }
    return out;
}

bool isSymbolCommand(int k)
{
    switch (k) {
    case cmd::EING: case cmd::AUSG: case cmd::PSU1: case cmd::PSUM: case cmd::NSU1: case cmd::NSUM:
    case cmd::MUSI: case cmd::DISI:
        return true;
    default:
        return false;
    }
}

bool isFaultCellCommand(int k)
{
    return k == cmd::GRWM || k == cmd::BEGR || k == cmd::FEHA;
}

/// What the translator accepts as the first character of a symbol.
bool identifierStart(const QString& t)
{
    if (t.isEmpty())
        return false;
    const char16_t c = t[0].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

class Scanner {
public:
    Scanner(const IncludeLineSource& source, SourceSymbols& out) : source_(source), out_(out) {}

    /// False when a "STOP" ended the reading.
    bool scan(const QStringList& lines, const QString& dir, int depth)
    {
        const std::vector<Token> t = tokenize(lines);
        std::size_t i = 0;
        // Each round takes at least one token, so the loop ends on malformed text too.
        while (i < t.size()) {
            if (t[i].semicolon) {
                ++i;
                continue;
            }
            const int k = matchCommand(t[i].text.toLatin1().toStdString());
            const int line = t[i].line;
            ++i;
            if (k == cmd::Comment) {
                // "!;" and the rest of the line where the ";" stands.
                if (i < t.size() && t[i].semicolon) {
                    const int skipLine = t[i].line;
                    while (i < t.size() && t[i].line == skipLine)
                        ++i;
                } else {
                    while (i < t.size() && t[i].line == line)
                        ++i;
                }
                continue;
            }
            QStringList params;
            // A parameter is a semicolon directly followed by a term. "X;a;;b" gives X the one
            // parameter a: the doubled semicolon ends the list, the loop above skips both, and b
            // is read as the next command. Parameters are gathered for unknown commands as well,
            // so that they are not mistaken for commands.
            while (i + 1 < t.size() && t[i].semicolon && !t[i + 1].semicolon) {
                params << t[i + 1].text;
                i += 2;
            }
            if (k == cmd::STOP)
                return false;
            if (isSymbolCommand(k) && !params.isEmpty() && identifierStart(params[0]))
                out_.add(params[0]);
            else if (isFaultCellCommand(k) && params.size() >= 3 && identifierStart(params[2]))
                out_.add(params[2]);
            else if (k == cmd::Include && !params.isEmpty() && depth + 1 < kMaxIncludeDepth) {
                const QString path = resolveIncludePath(dir, params[0]);
                if (!path.isEmpty() && !open_.contains(path)) {
                    // An include whose lines cannot be had is passed over and the scan goes on
                    // behind it.
                    if (const std::optional<QStringList> inc = source_ ? source_(path) : std::nullopt) {
                        open_.insert(path);
                        const bool go = scan(*inc, QFileInfo(path).absolutePath() + QLatin1Char('/'), depth + 1);
                        // Taken out again after reading, so a file included twice in a row is read
                        // both times; just a file that is still being read is refused.
                        open_.remove(path);
                        if (!go)
                            return false;
                    }
                }
            }
        }
        return true;
    }

private:
    const IncludeLineSource& source_;
    SourceSymbols& out_;
    QSet<QString> open_;   // the files being read: an include loop is not followed again
};

} // namespace

QString asciiUpper(const QString& s)
{
    QString t = s;
    for (QChar& c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - (u'a' - u'A'));
    return t;
}

// "drehzahl" and "DREHMOMENT" both give "DREH" and so are one symbol; a shorter name is kept
// whole.
QString symbolKeyText(const QString& symbol)
{
    return asciiUpper(symbol.left(4));
}

SourceSymbols scanSourceSymbols(const QStringList& lines, const QString& dir, const IncludeLineSource& source)
{
    SourceSymbols out;
    Scanner s(source, out);
    // The result of scan is not needed here: after a STOP the symbols found so far are the answer.
    s.scan(lines, dir, 0);
    return out;
}

} // namespace zeptor
