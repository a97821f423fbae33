#pragma once
// The formula editor without widgets: every button, list and edit event of the editor window
// changes the working formula (FormulaState) and the state of the window's controls
// (FormulaEditorView), which the window then only mirrors. The model lives as long as the main
// window, so the formula outlives the editor window; a new window starts with FormCreate.
//
// The model reaches the curve windows through a FormulaEditorHost and shows its messages through
// the dialog seam; help goes through the help layer.

#include "qvxview/analysis/formulaevaluation.h"
#include "qvxview/analysis/formulastate.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace qvxview {

/// The editor's controls that are enabled and disabled, by their component names.
enum class EditorControl : int {
    plusbtn, minusbtn, multbtn, divbtn, klammeraufbtn, klammerzubtn, vorzeichenbtn, ergebnisbtn,
    prozentwertbtn, positioninscrbtn, wertbezogenbtn, ableitgbtn, integralbtn, mwbtn, streubtn, maxbtn,
    minbtn, betragbtn,
    konstbtn, clearbtn, clearallbtn, execbtn, storebtn, loadbtn, closebtn,
    werteingabeedit, kurvenliste, NchstesBild1,
    Count
};
constexpr int kEditorControlCount = static_cast<int>(EditorControl::Count);

/// Where the window puts the keyboard focus.
enum class EditorFocus { None, List, ValueEdit, Editor };

/// The buttons "% von max", "Wert an Pos.", "wertbezogen".
enum class ValueButton { Percent, Position, ValueRelated };

inline const QString kExecuteCaption = QStringLiteral("Execute");
inline const QString kExitCaption = QStringLiteral("Exit");
inline const QString kTooManyOperandsText = QStringLiteral("Zuviele Operanden.");
inline const QString kIncompletePictureText = QStringLiteral("Ausführung nicht möglich. Bild nicht vollständig.");
inline const QString kTooManyCurvesText = QStringLiteral("Zu viele Kurven.");
inline const QString kFormulaEditorCaption = QStringLiteral("Formeleditor für Dateilänge von ");

/// What the editor window shows.
struct FormulaEditorView {
    QString caption;
    QString formula;                    // gleichungedit, upper case
    QString value;                      // werteingabeedit
    bool valueUpperCase = false;
    bool valueSelected = false;         // the whole value text selected
    QStringList list;                   // kurvenliste
    std::vector<bool> selected;         // per list line
    int itemIndex = -1;                 // the list line clicked last, -1 none
    bool multiSelect = true;
    int listWidth = kListWidthCurves;
    QString hint;                       // hinweislbl
    bool hintVisible = true;
    bool zwergVisible = false;          // zwergbox "Zwischenergebnisse speichern"
    bool zwergChecked = false;
    QString execCaption = kExecuteCaption;
    int helpContext = 19;               // the form's help context
    std::array<bool, kEditorControlCount> enabled{};
    EditorFocus focus = EditorFocus::None;
    int focusRequests = 0;              // counts the requests, so that the window sees each

    bool isEnabled(EditorControl c) const { return enabled[static_cast<std::size_t>(c)]; }
};

/// What the editor needs of the windows around it.
class FormulaEditorHost {
public:
    virtual ~FormulaEditorHost() = default;
    /// Makes the curve window of the slot the active window (CurrentSlot is the slot then).
    virtual void focusCurveWindow(int slot) = 0;
    /// Redraws the slot's curves in its curve window.
    virtual void redrawCurves(int slot) = 0;
    /// Refreshes the value readout of the slot's curve window (its mode is getwerte).
    virtual void refreshReadout(int slot) = 0;
    /// Runs "Reset" of the slot's curve window and gives the focus back to the editor.
    virtual void resetCurveWindow(int slot) = 0;
    /// Gives the focus back to the editor window.
    virtual void focusEditor() = 0;
    virtual void closeEditor() = 0;
    /// Ends the program through the main window's "Ende".
    virtual void endProgram() = 0;
    virtual void setBusy(bool busy) = 0;
};

class FormulaEditorModel {
public:
    FormulaEditorModel(CurveStore& store, const EvaluationSettings& settings);

    void setHost(FormulaEditorHost* host) { host_ = host; }
    FormulaState& state() { return s_; }
    const FormulaState& state() const { return s_; }
    const FormulaEditorView& view() const { return v_; }
    /// The formula length N (the setting, 1..1200).
    int formulaLength() const;

    // --- Window ------------------------------------------------------------------------------
    void FormCreate();
    void FormActivate();
    /// F1: the help topic of the current mode word.
    void FormKeyDown_F1();
    void closebtnClick();
    void Ende1Click();
    void Reset1Click();
    void NchstesBild1Click();

    // --- Building ---------------------------------------------------------------------------
    /// A click on list line `index` (0-based); `selected` holds every line's selection after it.
    void kurvenlisteClick(int index, const std::vector<bool>& selected);
    /// The same for a single selected line.
    void kurvenlisteClick(int index);
    void kurvenlisteDblClick(int index);
    void konstbtnClick();
    /// The character a typed key becomes in the value edit (a comma becomes a point while a
    /// constant is typed).
    QChar werteingabeeditKey(QChar c) const;
    /// Enter in the value edit with its text.
    void werteingabeeditEnter(const QString& text);
    /// Escape in the value edit.
    void werteingabeeditEscape();
    void prozentwertbtnClick(ValueButton which);
    /// One of "Dif", "Int", "Mittelwert", "Streuung", "Maximum", "Minimum", "ABS" by its code.
    void integralbtnClick(std::uint8_t code);
    /// "+", "-", "x" ("*"), "/".
    void operatorClick(QChar op);
    void plusbtnClick() { operatorClick(QLatin1Char('+')); }
    void minusbtnClick() { operatorClick(QLatin1Char('-')); }
    void multbtnClick() { operatorClick(QLatin1Char('*')); }
    void divbtnClick() { operatorClick(QLatin1Char('/')); }
    void klammeraufbtnClick();
    void klammerzubtnClick();
    void vorzeichenbtnClick();
    void ergebnisbtnClick();
    void clearbtnClick();
    void clearallbtnClick();

    // --- Execution and stored formulas --------------------------------------------------------
    void execbtnClick();
    void storebtnClick();
    void loadbtnClick();
    void setZwergChecked(bool on) { v_.zwergChecked = on; }

    // --- Operations of the Parts' names (public for tests) --------------------------------------
    void ResetFormulaState();
    void ResetFormulaView();
    void EnableOperatorButtons();
    void AddOperandToGroups();
    /// True when no curve of the target slot has the name (at most 10 characters are compared);
    /// every match sets the operand's own (which = 1) or reference (which = 2) curve.
    bool FindCurveByName(int j, int which, const QString& name);
    /// True when a curve of operand j is missing.
    bool ResolveOperandCurves(int j);

private:
    PictureSlot& target();
    const PictureSlot& target() const;
    void en(EditorControl c, bool on) { v_.enabled[static_cast<std::size_t>(c)] = on; }
    bool on(EditorControl c) const { return v_.isEnabled(c); }
    void setFunctionGroup(bool on);
    void setOperatorGroup(bool on);
    void setOperators(bool on);
    void setFormula(const QString& text);
    void focus(EditorFocus f);
    /// The value edit shows the text, all of it selected, and has the focus.
    void selectValueAgain(const QString& text);
    void setList(const QStringList& lines);
    void fillCurveList();
    bool canOpenBracket() const;
    bool innerGroupClosable() const;
    bool resultAllowed() const;
    void stateAfterOperand();
    void stateAfterRemoval();
    int selectedCount() const;
    int equalsPosition() const;
    QString resultName() const;

    // Building steps.
    void addCurveOperand(int index);
    void chooseResult(int index);
    void chooseReference(int index);
    void selectGroup(const std::vector<bool>& selected);
    void leaveGroup();
    void replaceLastOperand(const QString& newText, std::uint8_t code);
    void enterConstant(const QString& text);
    void enterNumber(const QString& text);
    void enterResultName(const QString& text);
    void clearAll();

    // Execution.
    bool targetHasSamples() const;
    bool resolveAll(int from);
    void failResolution();
    void evaluateAndStore();
    void plainExecution();
    void groupExecution();
    void switchPicture();

    // Stored formulas.
    QString storedTextOfFormula() const;
    bool ReadFormulaSlots(int k);
    bool WriteFormulaSlot(int entry);
    bool ClearFormulaSlots();
    void showStoredList();
    void storedFormulaClick(int index);
    void deleteStoredFormula();
    void exitSave();
    void runChain();
    void adjustCurveNumbers(int limit);

    CurveStore& store_;
    const EvaluationSettings& settings_;
    FormulaEditorHost* host_ = nullptr;
    FormulaState s_;
    FormulaEditorView v_;
    // Group execution: 0 nothing pending, 1 the member is also the second operand, 2 its result
    // is parked.
    int restoreState_ = 0;
    std::vector<std::int32_t> savedMember_;
    std::vector<std::int32_t> parkedResult_;
};

} // namespace qvxview
