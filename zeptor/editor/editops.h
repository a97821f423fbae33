#pragma once
// What the source editor does to its text, without the widget: indenting, outdenting and
// commenting lines, the translator's limits on the caret, the word at the caret and its help
// topic, and the list of the symbols a source defines.

#include <QMap>
#include <QString>
#include <QStringList>

namespace zeptor {

// --- Indent, outdent, comment -------------------------------------------------------------------

enum class LineOp {
    Indent,      // "Einzug vergrößern": five blanks in front
    Outdent,     // "Einzug verkleinern": five leading blanks removed where there are five
    CommentOut,  // "Auskommentieren": "!;" + the line without trailing blanks
    Uncomment,   // "Einkommentieren": a leading "!;" removed
};

/// The line after the operation.
QString applyLineOp(LineOp op, const QString& line);

/// The result on lines firstLine..lastLine of a text (0-based; lastLine included).
struct LineOpResult {
    QStringList lines;    // the new text of lines firstLine..lastLine
    int selStart = 0;     // the selection afterwards: the start stays ...
    int selLength = 0;    // ... and the length follows the characters added or removed
};
LineOpResult applyLineOp(LineOp op, const QStringList& affected, int selStart, int selLength);

// --- The translator's limits ---------------------------------------------------------------------

/// The translator reads 400 lines of 80 characters; the editor warns when the caret leaves them.
constexpr int kWarnLineIndex = 400;     // a line index above this warns ...
constexpr int kLineAfterWarning = 398;  // ... and the caret goes to this line index
constexpr int kWarnColumn = 80;         // a column above this warns ...
constexpr int kColumnAfterWarning = 79; // ... and the caret goes to this column

QString lineLimitText();    // "Der Translator bearbeitet nur Quellen, die maximal 400 Zeilen umfassen.\rEvtl. Includes verwenden!"
QString columnLimitText();  // "... maximal 80 Zeichen / Zeile haben.\rNeue Zeile nehmen!"
/// The help topic of the limit warnings (the editor's own).
constexpr int kHelpEditor = 1;
/// The position display: "  " + (line + 1) + ": " + column.
QString caretPositionText(int line, int column);
/// The display right after a file was opened and in a new editor.
inline QString openedPositionText() { return QStringLiteral("   1:   0"); }
inline QString newEditorPositionText() { return QStringLiteral(" 0: 0"); }

// --- Word at the caret and help -----------------------------------------------------------------

/// `FindBefehl`: the word at 0-based `column` of `line`, in upper case, leading blanks removed.
/// A caret in column 0, after the last character or on an empty line gives an empty word.
QString FindBefehl(const QString& line, int column);
/// The help topic of a word: 100 + the number of the first command that equals it (each command
/// taken up to its first blank); 0 when it is no command (then the keyword search).
int commandHelpTopic(const QString& word);

// --- Include at the caret -------------------------------------------------------------------------

/// Child windows beyond which "Datei am Cursor öffnen" opens no further file.
constexpr int kMaxOpenWindows = 20;
QString tooManyWindowsText();  // "20 offene Dateien sollten genügen ! Ich mach' kein weiteres auf.."
/// "Die Datei " + name + " konnte im angegebenen bzw. aktuellen Verzeichnis nicht gefunden werden."
QString fileNotFoundText(const QString& name);
/// Resolves an include name as the translator does: from `dir`, without regard to case, "\" as
/// "/". Empty when there is no such file.
QString resolveIncludePath(const QString& dir, const QString& name);

// --- Symbols ------------------------------------------------------------------------------------

/// The symbol one statement defines (`Symbol_lesen`), empty when it defines none.
QString Symbol_lesen(const QString& befehl);

/// `SymbolListe`: sorted, duplicates ignored, looked up without regard to case.
class SymbolList {
public:
    void clear() { items_.clear(); }
    /// Adds the symbol unless an equal one (without regard to case) is there.
    void add(const QString& symbol);
    bool contains(const QString& symbol) const;
    QStringList items() const { return items_.values(); }
    int size() const { return static_cast<int>(items_.size()); }

private:
    QMap<QString, QString> items_;  // by upper case
};

/// `MarkenListe`: the symbols the lines define.
void MarkenListe(const QStringList& lines, SymbolList& list);

// --- Messages ----------------------------------------------------------------------------------

/// "Änderungen Speichen in "%s"?" with the path (or "NONAME").
QString saveChangesText(const QString& pathOrNoname);
/// "Die Datei "%s"? existiert bereits, überschreiben ?"
QString overwriteText(const QString& path);
/// The save dialog's filter.
QString editorSaveFilter();
/// The caption of an editor: the path shortened to 21 characters.
QString editorCaption(const QString& path);

} // namespace zeptor
