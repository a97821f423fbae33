#pragma once
// The rules of the simulation's small value dialogs, without their widgets:
//  - `TfdlgSetVar` ("Auswahl-Dialog"): the variables of the 16 bars or time-course curves with
//    their factor and remark (bars) or representation flag (curves);
//  - `TfdlgSetVar_Z` ("Set Variable"): the variable of one curve;
//  - `TfdlgLGSet` ("Logisches Gerät setzen"): one data-block word as a real number (x 1024), in
//    hexadecimal or in base 2;
//  - `TfdlgSetAnfWert` ("Werte setzen"): which shown variable gets a value;
//  - `TfrmGrenzAnz` ("Grenzwert-Überschreitung"): the texts of the limit display.
// Variable names are the symbols of the program's cross-reference lists in upper case; a name is
// taken only when it equals one of them exactly.

#include "zeptor/engine/simhost.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/programtables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace zeptor {

/// Every symbol of every function's cross-reference list, in upper case, sorted.
QStringList programSymbols(const TranslatedProgram& program);

// ---- TfdlgSetVar ----------------------------------------------------------------------------------

class SetVarModel {
public:
    /// The grid of the bar view (`AusgModus` 1: names, "Normg.", "Bemerkung") or of the time course
    /// (names, "Normg.", "Darstellung 1 / 0"); the list "----" and the program's symbols.
    SetVarModel(const Pelk1glb& g, const TranslatedProgram& program);

    static constexpr int MaxVar = 16;
    struct Row {
        QString name;
        QString factor;     // column 1
        QString extra;      // column 2: remark or representation flag
    };
    bool barView = false;
    std::array<Row, MaxVar> rows;       // rows 1..16
    QStringList list;                   // "vorhandene Variablen:"; "----" first
    int AktRow = 1;
    QStringList headers() const;

    /// ">": the selected list items (indexes) into the names from AktRow down, the last item
    /// first; then AktRow one further (at most 16).
    void addSelected(QList<int> selected);
    /// A list item dropped on the name of row 1..16: the row takes it, and the item leaves the
    /// list unless it is the first ("----"). False when the row is none of 1..16.
    bool drop(int item, int row);

    /// OK. Every row is checked first: a factor that is no number (and, for the curves, a
    /// representation flag that is no whole number of 0..255) refuses the whole dialog with a
    /// message naming the row; nothing is changed then. Otherwise each row: "----" empties it (its
    /// factor 1, and in the bar view its remark empty); a name of the program becomes the row's
    /// name (8 characters at most), any other name keeps the row's previous one; the factor and
    /// the remark (20 characters at most) or the flag (above 1 counts as 1) are taken.
    std::optional<QString> apply(Pelk1glb& g, const TranslatedProgram& program) const;

private:
    QString rowError(int row, int column, const QString& text, bool range) const;
};

// ---- TfdlgSetVar_Z -------------------------------------------------------------------------------

class SetVarZModel {
public:
    explicit SetVarZModel(const TranslatedProgram& program);

    /// The combo box: the symbols, "-" and "----", sorted.
    QStringList items;
    int FGrafNr = 1;
    QString text;               // the combo box's text
    bool upEnabled = false;
    bool downEnabled = false;

    /// `SetGraf`: curve n shown with its variable.
    void SetGraf(int n, const Pelk1glb& g);
    /// The current choice applied to curve FGrafNr: "-" or "----" empties it, a name of the
    /// program becomes its name (8 characters at most), any other text changes nothing. True when
    /// the name changed.
    bool apply(Pelk1glb& g, const TranslatedProgram& program) const;
    /// Up (-1) or down (+1): the choice applied first, then the next curve.
    void step(int d, Pelk1glb& g, const TranslatedProgram& program);
};

// ---- TfdlgLGSet ----------------------------------------------------------------------------------

enum class LGFormat { Real = 0, Hex = 1, Dual = 2 };

/// A word read from the shown edit: the real text as Round(x x 1024); the hexadecimal text as two
/// groups of two digits; the base-2 text as four groups of four digits (the first two the high
/// byte). Digit texts are read as a signed 16-bit word. Nothing when the text is no number of its
/// form; a real beyond the word gives its rounded value (outside -32768..32767).
struct LGRead {
    bool ok = false;            // the text converted
    std::int64_t value = 0;     // the word (real: may lie outside the 16-bit range)
};
LGRead readLGWord(LGFormat f, const QString& text);
/// The text of a word in a form: real w / 1024 fixed with 3 decimals, hexadecimal "HH LL", base 2
/// "hhhh hhhh llll llll".
QString formatLGWord(LGFormat f, std::int16_t w);
/// Switching the form: the shown text read (no number, or a real beyond the word, gives 0) and
/// written in the new form.
QString switchLGFormat(LGFormat from, const QString& text, LGFormat to);
/// OK: the word, or the message ("Wert muss zwischen -32.000 und 32.000 liegen.") for a value
/// beyond the word; an empty message when the text is no number (the dialog stays open silently).
struct LGResult {
    std::optional<std::int16_t> word;
    QString message;
};
LGResult lgDialogResult(LGFormat f, const QString& text);
/// The caller's label "logisches Gerät " + n + " :" and the preset real text (word / 1024, fixed
/// with precision 6 and 10 decimals).
QString lgDialogLabel(int device);
QString lgDialogPreset(std::int16_t word);

// ---- TfdlgSetAnfWert -----------------------------------------------------------------------------

/// The radio items: the bars' names in the bar view (1..8 in master-slave with the 80C166 type),
/// else the curves' names (1..8 in the time course with the 80C166 type).
QStringList setAnfWertItems(const Pelk1glb& g);

// ---- TfrmGrenzAnz --------------------------------------------------------------------------------

struct LimitTexts {
    QString function;       // "Reglerfkt.-nummer:"
    QString module;         // "Modulnummer:"
    QString moduleName;     // "Modul:"
    QString following;      // "Folgemodule:"
    QString value;          // "aktueller Wert:" fixed with 8 decimals
    QString takt;           // "Takt:"
};
LimitTexts limitTexts(const LimitDisplayInfo& info);

} // namespace zeptor
