/*
 * Turns clicks and typed values of a formula editor into two things kept in step: the visible
 * formula text in v_ and the parsed state in s_ (operand texts, codes, curve numbers, 1-based text
 * positions, bracket groups). Each editing step appends to both and then enables the controls that
 * may follow, so the enabled flags act as the grammar of the formula. The result step adds "= "
 * and a result kind, after which execution looks the curve names up again, evaluates, and writes
 * samples or a number back. Formulas can also be stored in a file belonging to the picture,
 * replaced, deleted, or run one after another as a chain. FormulaMode decides what the same list,
 * value field and execute button mean at a given moment, so most handlers branch on it first.
 */
#include "qvxview/analysis/formulaeditor.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "qvxview/analysis/storedformulas.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/graphmode.h"

#include <cstring>

namespace qvxview {

namespace {

using C = EditorControl;
namespace M = FormulaModes;

// These buttons act on the operand entered last and are offered only while it is a plain curve;
// once one of them has been applied, the group goes off again.
constexpr std::array kFunctionGroup = {C::prozentwertbtn, C::positioninscrbtn, C::wertbezogenbtn, C::ableitgbtn, C::integralbtn,
                                       C::mwbtn,          C::streubtn,         C::maxbtn,         C::minbtn,     C::betragbtn};
constexpr std::array kOperators = {C::plusbtn, C::minusbtn, C::multbtn, C::divbtn};
// Switching this group off also switches off the opening bracket, so code that still wants a
// bracket has to enable it again afterwards.
constexpr std::array kOperatorGroup = {C::plusbtn,       C::minusbtn,     C::multbtn,       C::divbtn,
                                       C::klammeraufbtn, C::klammerzubtn, C::vorzeichenbtn, C::ergebnisbtn};

const QString kHintChooseCurve = QStringLiteral("Kurve auswählen.");
const QString kHintCompute = QStringLiteral("Ergebnis berechnen.");
const QString kHintEditName = QStringLiteral("Name von Ergebnisvariable editieren:");
const QString kHintAvailable = QStringLiteral("Verfügbare Formeln :");
const QString kHintNoneStored = QStringLiteral("Keine Formel gespeichert.");
const QString kHintReplace = QStringLiteral("Eine Formel ersetzen.");
const QString kResultPrefix = QStringLiteral("ERG");
/// Result curve names keep the capacity of the curve names.
constexpr int kCurveNameCapacity = 8;
/// Curve names are compared in at most 10 characters.
constexpr int kLookupLength = 10;
/// Without kept intermediate results a chain runs only on pictures with at most this many curves.
constexpr int kScratchChainLimit = 7;

// True when an operand is wanted next: the text ends in an operator and its blank. "A + " has '+'
// at the last but one place and matches; "A " and "A * (-B) " do not.
bool isOperatorEnd(const QString& f)
{
    if (f.size() < 2 || !f.endsWith(QLatin1Char(' ')))
        return false;
    const QChar c = f[f.size() - 2];
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

bool isGroupMode(const QString& mode)
{
    return mode == M::Gruppenoperation || isGroupOperandMode(mode);
}

// The result name of a stored text: the 10 characters after "= ".
QString storedResultName(const QString& text)
{
    // The last "= " is taken, so "A + B = ERG1" yields "ERG1" even if an earlier part of the text
    // contained the same two characters. Without "= " the name is empty.
    const qsizetype k = text.lastIndexOf(QLatin1String("= "));
    return k < 0 ? QString() : text.mid(k + 2, 10);
}

// Maps a function code to the button that must be enabled for it. Any code not listed ends at
// betragbtn, so integralbtnClick first checks that the code has a function prefix at all.
C functionButton(std::uint8_t code)
{
    switch (code) {
    case OperandCode::Difference:
        return C::ableitgbtn;
    case OperandCode::RunningSum:
        return C::integralbtn;
    case OperandCode::Mean:
        return C::mwbtn;
    case OperandCode::Variance:
        return C::streubtn;
    case OperandCode::Maximum:
        return C::maxbtn;
    case OperandCode::Minimum:
        return C::minbtn;
    default:
        return C::betragbtn;
    }
}

// Holds the host's busy state for the length of a scope. The destructor ends it on early returns
// and exceptions too, and a null host is accepted.
class Busy {
public:
    explicit Busy(FormulaEditorHost* h) : h_(h)
    {
        if (h_)
            h_->setBusy(true);
    }
    ~Busy()
    {
        if (h_)
            h_->setBusy(false);
    }

private:
    FormulaEditorHost* h_;
};

} // namespace

// Leaves every control enabled; the state for an empty formula is set up by FormCreate.
FormulaEditorModel::FormulaEditorModel(CurveStore& store, const EvaluationSettings& settings)
    : store_(store), settings_(settings)
{
    v_.enabled.fill(true);
}

// Number of samples a formula works on. A setting outside 1 to kMaxSamples, such as 0, falls back
// to kMaxSamples, so loops from 1 to this value stay inside a curve.
int FormulaEditorModel::formulaLength() const
{
    const int n = settings_.FormulaFileLength;
    return n >= 1 && n <= kMaxSamples ? n : kMaxSamples;
}

// The slot is looked up at each call, so a change of FormulaTargetSlot takes effect at once; a
// reference taken before the change still names the old picture.
PictureSlot& FormulaEditorModel::target()
{
    return store_.slot(s_.FormulaTargetSlot);
}

const PictureSlot& FormulaEditorModel::target() const
{
    return store_.slot(s_.FormulaTargetSlot);
}

// --- Small helpers --------------------------------------------------------------------------------

void FormulaEditorModel::setFunctionGroup(bool on)
{
    for (C c : kFunctionGroup)
        en(c, on);
}

void FormulaEditorModel::setOperatorGroup(bool on)
{
    for (C c : kOperatorGroup)
        en(c, on);
}

void FormulaEditorModel::setOperators(bool on)
{
    for (C c : kOperators)
        en(c, on);
}

// Text appended to the formula goes through here, and operand positions are computed afterwards
// from the length of v_.formula, not from the raw input.
void FormulaEditorModel::setFormula(const QString& text)
{
    v_.formula = upperFormulaText(text);
}

// The counter rises with each request, so asking twice for the same control can still be told from
// asking once.
void FormulaEditorModel::focus(EditorFocus f)
{
    v_.focus = f;
    ++v_.focusRequests;
}

// Answer to input that was not accepted: the typed text stays in the field, marked, so that it can
// be overwritten or corrected.
void FormulaEditorModel::selectValueAgain(const QString& text)
{
    v_.value = text;
    v_.valueSelected = true;
    focus(EditorFocus::ValueEdit);
}

// Keeps v_.selected exactly as long as v_.list; other methods index the marks by list row without
// a further check.
void FormulaEditorModel::setList(const QStringList& lines)
{
    v_.list = lines;
    v_.selected.assign(static_cast<std::size_t>(lines.size()), false);
    v_.itemIndex = -1;
}

// Row i of the list is curve i + 1 of the target picture, and the click handlers rely on that.
// Refilling drops an extra row for a new result curve and all marks; the picture's chooser names
// are refreshed along the way.
void FormulaEditorModel::fillCurveList()
{
    PictureSlot& t = target();
    QStringList names;
    for (int i = 1; i <= t.CurveCount && i <= kMaxCurves; ++i) {
        const QString& n = t.CurveNames[static_cast<std::size_t>(i - 1)];
        names << n;
        t.ChooserNames[static_cast<std::size_t>(i - 1)] = capped(n, 10);
    }
    setList(names);
}

int FormulaEditorModel::selectedCount() const
{
    int n = 0;
    for (bool b : v_.selected)
        n += b ? 1 : 0;
    return n;
}

// Opening a bracket uses up a group on the next deeper level. The depth test stands first, so
// groupNumber is not asked for a level beyond kBracketLevels.
bool FormulaEditorModel::canOpenBracket() const
{
    // A level has room for four groups.
    return s_.BracketDepth < kBracketLevels && s_.FormulaMode != M::Gruppenoperation &&
           s_.groupNumber(s_.BracketDepth + 1) <= kGroupsPerLevel;
}

// A bracket needs at least two elements: "(A " cannot be closed, "(A + B " can. A nested bracket
// counts as one element, because klammeraufbtnClick adds it to the enclosing group.
bool FormulaEditorModel::innerGroupClosable() const
{
    return s_.BracketDepth > 0 && s_.groupSize(s_.BracketDepth, s_.groupNumber(s_.BracketDepth)) > 1;
}

// Tells whether "=" may follow: no bracket open and no group formula still waiting for its second
// operand.
bool FormulaEditorModel::resultAllowed() const
{
    if (s_.BracketDepth != 0 || s_.FormulaMode == M::Gruppenoperation)
        return false;
    // A single operand makes a formula only once a function was applied, which shows as '[' in its
    // text: "A[50%]" is enough, a bare "A" is not.
    return s_.OperandCount > 1 || (s_.OperandCount == 1 && s_.text(1).contains(QLatin1Char('[')));
}

// Returns the 0-based index of the "= " in front of the result, or -1. In "A + B = " operand 2 has
// position 5 and length 1, so the search starts at index 5 and finds 6.
int FormulaEditorModel::equalsPosition() const
{
    // The "= " behind the last operand.
    int from = 0;
    // Starting behind the last operand keeps a "= " inside an operand's text from being taken for
    // the result sign. Positions are 1-based, hence the - 1.
    if (s_.OperandCount > 0)
        from = std::max(0, s_.position(s_.OperandCount) - 1 + static_cast<int>(s_.text(s_.OperandCount).size()));
    return static_cast<int>(v_.formula.indexOf(QLatin1String("= "), from));
}

// Empty both when there is no "= " yet and when no result has been chosen behind it; FormActivate
// treats the two alike.
QString FormulaEditorModel::resultName() const
{
    const int eq = equalsPosition();
    return eq < 0 ? QString() : v_.formula.mid(eq + 2);
}

// Sets what may follow a freshly entered curve operand. The curve list and the constant button are
// left to the caller, which has to switch them off.
void FormulaEditorModel::stateAfterOperand()
{
    const QString& mode = s_.FormulaMode;
    // After a group selection only the operators are offered; the second operand takes no
    // function.
    setFunctionGroup(!isGroupMode(mode));
    setOperators(!isGroupOperandMode(mode));
    en(C::vorzeichenbtn, mode != M::Gruppenoperation);
    en(C::klammeraufbtn, false);
    en(C::klammerzubtn, innerGroupClosable());
    // The operand just entered carries no function yet, so one operand alone cannot be a formula
    // here, unlike in resultAllowed.
    en(C::ergebnisbtn, s_.OperandCount > 1 && s_.BracketDepth == 0);
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
}

// The state after "C" took back a closing bracket, a result or an operator.
void FormulaEditorModel::stateAfterRemoval()
{
    // The end of the text has to be classified anew, since the removed step left no record of
    // which controls were enabled before it.
    const QString& mode = s_.FormulaMode;
    const int j = s_.OperandCount;
    const bool operandAtEnd =
        j > 0 && s_.position(j) + static_cast<int>(s_.text(j).size()) == static_cast<int>(v_.formula.size());
    // An operand with a sign such as "(-B)" also ends in ") ". In "A + (-B) " operand 2 has
    // position 5 and length 4, which equals the text length 9, so this is an operand and not a
    // closed group.
    const bool endsWithBracket = v_.formula.endsWith(QLatin1String(") ")) && !operandAtEnd;
    en(C::vorzeichenbtn, !endsWithBracket && mode != M::Gruppenoperation);
    // Functions come back only if the last operand is still a plain curve; one that already
    // carries a function cannot take a second.
    setFunctionGroup(!endsWithBracket && j > 0 && s_.code(j) == OperandCode::Curve && !isGroupMode(mode));
    setOperators(!isGroupOperandMode(mode));
    en(C::klammeraufbtn, false);
    en(C::klammerzubtn, innerGroupClosable());
    en(C::ergebnisbtn, resultAllowed());
    // The text now ends in a complete operand or group, so an operator must come before the next
    // operand.
    en(C::kurvenliste, false);
    en(C::konstbtn, false);
}

// --- Internal operations ------------------------------------------------------------------------------

void FormulaEditorModel::ResetFormulaState()
{
    // Load and Save keep their mode and buttons because the list is showing stored formulas.
    // Callers that want to leave those modes must set another mode first.
    if (s_.FormulaMode != M::Load && s_.FormulaMode != M::Save) {
        s_.FormulaMode = M::Nix;
        setFunctionGroup(false);
        setOperatorGroup(false);
    }
    s_.clearFormula();
    s_.SelectedFormulas.fill(false);
}

// Brings the whole editor back to an empty formula for the target picture. FormulaTargetSlot has
// to be set before the call, as the curve list is filled from it.
void FormulaEditorModel::ResetFormulaView()
{
    en(C::NchstesBild1, store_.OpenWindowCount != 1);
    en(C::werteingabeedit, false);
    v_.value.clear();
    v_.valueUpperCase = false;
    en(C::clearbtn, false);
    en(C::clearallbtn, false);
    en(C::execbtn, false);
    v_.execCaption = kExecuteCaption;
    en(C::storebtn, false);
    en(C::loadbtn, true);
    en(C::konstbtn, true);
    en(C::kurvenliste, true);
    v_.listWidth = kListWidthCurves;
    v_.multiSelect = true;
    fillCurveList();
    ResetFormulaState();
    setFormula(QString());
    // Has to follow ResetFormulaState, which may switch the opening bracket off together with the
    // operator group.
    en(C::klammeraufbtn, true);
    v_.hint.clear();
}

// Sets the state in which an operand is wanted: curves, constants and, if there is room, an
// opening bracket are offered, while the operators themselves go off. It is used after an
// operator, after "(" and after an operand was taken back.
void FormulaEditorModel::EnableOperatorButtons()
{
    en(C::kurvenliste, true);
    en(C::konstbtn, true);
    setFunctionGroup(false);
    setOperatorGroup(false);
    en(C::klammeraufbtn, canOpenBracket());
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
}

// Enters the newest operand into the innermost open bracket. It reads OperandCount, so the count
// must be raised first. Enclosing brackets are not counted up here; they were when the inner
// bracket was opened.
void FormulaEditorModel::AddOperandToGroups()
{
    const int d = s_.BracketDepth;
    if (d == 0)
        return;
    const int g = s_.groupNumber(d);
    std::uint8_t& size = s_.groupSize(d, g);
    ++size;
    // With "((A" the outer group already has size 1 from the inner bracket but no start yet.
    // Operand 1 becomes the start of the inner group and, through the loop, of the outer one as
    // well.
    if (size == 1) {
        s_.groupStart(d, g) = static_cast<std::uint8_t>(s_.OperandCount);
        // The enclosing groups begin with this operand when nothing stood in them before.
        for (int l = d - 1; l >= 1; --l)
            if (s_.groupStart(l, s_.groupNumber(l)) == 0)
                s_.groupStart(l, s_.groupNumber(l)) = static_cast<std::uint8_t>(s_.OperandCount);
    }
    if (size > 1)
        en(C::klammerzubtn, true);
}

// Returns true when the name is missing. On a match the curve number goes into the operand's own
// curve (which == 1) or its reference curve; without a match the old number stays.
bool FormulaEditorModel::FindCurveByName(int j, int which, const QString& name)
{
    const QString n = name.left(kLookupLength);
    const PictureSlot& t = target();
    bool found = false;
    // The search covers all kMaxCurves places, not just CurveCount, so that a chain step finds the
    // uncounted scratch curve that runChain named behind the picture's curves.
    for (int c = 1; c <= kMaxCurves; ++c) {
        if (t.CurveNames[static_cast<std::size_t>(c - 1)] != n)
            continue;
        // Every match is taken: the last one wins.
        (which == 1 ? s_.curve(j) : s_.reference(j)) = static_cast<std::uint8_t>(c);
        found = true;
    }
    return !found;
}

// Returns true when a curve is missing. Numbers are derived again from the names in the operand's
// text, because stored formulas are tied to names and the picture may have changed since the
// click.
bool FormulaEditorModel::ResolveOperandCurves(int j)
{
    const std::uint8_t code = s_.code(j);
    if (code == OperandCode::Constant)
        return false;
    // Code 0 marks an operand that was not filled, so it counts as unresolved.
    if (code == 0)
        return true;
    const auto parts = operandParts(code, s_.text(j));
    if (!parts)
        return true;
    bool missing = FindCurveByName(j, 1, parts->own);
    // The lookup stands in front of || so that the reference curve is searched even if the
    // operand's own curve was already missing.
    if (code == OperandCode::AtMaximum || code == OperandCode::AtMinimum || code == OperandCode::AtPercent)
        missing = FindCurveByName(j, 2, parts->reference) || missing;
    return missing;
}

// --- Window ----------------------------------------------------------------------------------------

void FormulaEditorModel::FormCreate()
{
    // Starts from a fresh view with everything enabled and then switches off what an empty formula
    // cannot use. The curve list stays empty until FormActivate fills it.
    v_ = FormulaEditorView{};
    v_.enabled.fill(true);
    en(C::werteingabeedit, false);
    en(C::clearbtn, false);
    en(C::clearallbtn, false);
    en(C::execbtn, false);
    en(C::storebtn, false);
    en(C::konstbtn, true);
    en(C::kurvenliste, true);
    v_.zwergVisible = false;
    s_.FormulaTargetSlot = store_.CurrentSlot;
    ResetFormulaState();
    // A new formula can begin with a bracket.
    en(C::klammeraufbtn, true);
    en(C::NchstesBild1, store_.OpenWindowCount != 1);
    v_.caption = kFormulaEditorCaption + QString::number(formulaLength()) + QStringLiteral(" Werten");
}

// Brings the editor in line with the current picture. Another picture, or a list of stored
// formulas, discards the formula; otherwise the formula stays and the list is refreshed.
void FormulaEditorModel::FormActivate()
{
    if (store_.CurrentSlot != s_.FormulaTargetSlot || s_.FormulaMode == M::Load) {
        s_.FormulaTargetSlot = store_.CurrentSlot;
        ResetFormulaView();
    }
    const QString& mode = s_.FormulaMode;
    // The list keeps what it shows while it lists pictures or the formulas to replace.
    if (mode == M::NoActivate || mode == M::Bild || mode == M::Save)
        return;
    fillCurveList();
    // Beyond this point a curve result is pending, so the refilled list needs its extra row for a
    // new curve again.
    if (s_.ResultKind != kResultCurve || isGroupMode(mode))
        return;
    // A curve result that is still to be computed keeps its entry: the result of a new curve is
    // only counted when the list offers it.
    const QString name = resultName();
    const PictureSlot& t = target();
    if (name.isEmpty()) {
        // The suggested number is one more than the count of list entries beginning with "ERG":
        // with A, B and ERG1 in the list the new row is ERG2.
        int n = 1;
        for (const QString& e : v_.list)
            n += e.startsWith(kResultPrefix) ? 1 : 0;
        // The row is added only if the picture has room for another curve and the list holds
        // nothing but the picture's own curves, so it cannot be added twice.
        if (t.CurveCount < kMaxCurves && v_.list.size() == t.CurveCount)
            v_.list << kResultPrefix + QString::number(n);
    } else if (s_.ResultCurve > t.CurveCount) {
        // The new curve was already chosen as the result. evaluateAndStore recognises it by the
        // list being exactly ResultCurve rows long, so its row must come back.
        v_.list << name;
    }
    v_.selected.assign(static_cast<std::size_t>(v_.list.size()), false);
}

void FormulaEditorModel::FormKeyDown_F1()
{
    ddc::helpContext(helpContextOfMode(s_.FormulaMode));
}

void FormulaEditorModel::closebtnClick()
{
    // Leaving with mode Nix means that a later activation does not find the editor in a list or
    // input mode.
    s_.FormulaMode = M::Nix;
    if (host_)
        host_->closeEditor();
}

void FormulaEditorModel::Ende1Click()
{
    closebtnClick();
    if (host_)
        host_->endProgram();
}

void FormulaEditorModel::Reset1Click()
{
    if (host_)
        host_->resetCurveWindow(s_.FormulaTargetSlot);
}

// Uses the curve list to choose another picture. Nothing changes until the execute button runs
// switchPicture, which finds the slot by counting the used slots in this same order.
void FormulaEditorModel::NchstesBild1Click()
{
    v_.helpContext = 908;
    s_.FormulaMode = M::Bild;
    setFunctionGroup(false);
    setOperatorGroup(false);
    for (C c : {C::konstbtn, C::storebtn, C::loadbtn, C::clearbtn, C::clearallbtn, C::werteingabeedit})
        en(c, false);
    en(C::execbtn, true);
    QStringList files;
    for (int n = 1; n <= kSlotCount; ++n)
        if (store_.slot(n).InUse)
            files << ddc::fileNameOf(store_.slot(n).FileName).left(12);
    setList(files);
    // One picture can be the target, so several marked rows would have no meaning here.
    v_.multiSelect = false;
    en(C::kurvenliste, true);
    v_.listWidth = kListWidthCurves;
}

// --- Building ---------------------------------------------------------------------------------------

void FormulaEditorModel::kurvenlisteClick(int index)
{
    std::vector<bool> sel(static_cast<std::size_t>(v_.list.size()), false);
    if (index >= 0 && index < v_.list.size())
        sel[static_cast<std::size_t>(index)] = true;
    kurvenlisteClick(index, sel);
}

// Central entry for list clicks. The mode decides whether a row is a picture, a stored formula, a
// reference curve, a result curve or an operand, and the special modes are settled before operands
// are considered.
void FormulaEditorModel::kurvenlisteClick(int index, const std::vector<bool>& selected)
{
    if (!on(C::kurvenliste) || index < 0 || index >= v_.list.size())
        return;
    v_.selected = selected;
    // Brings the caller's marks to the length of the list, as later code indexes them by row.
    v_.selected.resize(static_cast<std::size_t>(v_.list.size()), false);
    v_.itemIndex = index;
    const QString mode = s_.FormulaMode;
    if (mode == M::Bild) {
        setFormula(v_.list[index]);
        return;
    }
    if (mode == M::Load) {
        storedFormulaClick(index);
        return;
    }
    if (mode == M::Save) {
        en(C::storebtn, true);
        return;
    }
    if (mode == M::Wertbez) {
        chooseReference(index);
        return;
    }
    // Once "= " has been added, a click names the result and no longer adds an operand.
    if (s_.ResultKind != kResultNone) {
        chooseResult(index);
        return;
    }
    const int n = selectedCount();
    // Narrows the marks to the clicked row and ends multiple selection, so that later clicks
    // deliver one operand each.
    auto only = [&] {
        v_.multiSelect = false;
        v_.selected.assign(v_.selected.size(), false);
        v_.selected[static_cast<std::size_t>(index)] = true;
    };
    if (mode == M::Gruppenoperation) {
        // While several rows are marked, each click builds the group anew from the full selection.
        if (v_.multiSelect && n > 1) {
            selectGroup(v_.selected);
            return;
        }
        if (n == 0)
            return;
        only();
        // "{A;B} + " waits for its second operand. Both branches leave Gruppenoperation before
        // addCurveOperand is called, because that method refuses to work in this mode.
        if (isOperatorEnd(v_.formula)) {
            // The second operand of the group formula.
            s_.FormulaMode = M::KurvGruppenop;
        } else {
            // One curve left of the selection: an ordinary formula begins with it.
            leaveGroup();
        }
        addCurveOperand(index);
        return;
    }
    // A group can only begin a formula; with an operand already present the clicked row alone is
    // used.
    if (v_.multiSelect && n > 1 && s_.OperandCount == 0) {
        selectGroup(v_.selected);
        return;
    }
    if (v_.multiSelect)
        only();
    addCurveOperand(index);
}

// Appends the curve of a list row as the next operand to the text and to s_. The mode and result
// checks are repeated here so that no caller can add an operand while the list shows something
// else.
void FormulaEditorModel::addCurveOperand(int index)
{
    const QString& mode = s_.FormulaMode;
    if (mode == M::Bild || mode == M::Load || mode == M::Save || mode == M::Gruppenoperation || mode == M::Wertbez ||
        s_.ResultKind != kResultNone)
        return;
    if (s_.OperandCount >= kMaxOperands) {
        ddc::showMessage(kTooManyOperandsText, ddc::MsgIcon::Warning);
        return;
    }
    const QString name = v_.list[index];
    setFormula(v_.formula + name + QLatin1Char(' '));
    en(C::kurvenliste, false);
    en(C::konstbtn, false);
    const int j = ++s_.OperandCount;
    s_.clearOperand(j);
    s_.text(j) = name;
    s_.code(j) = OperandCode::Curve;
    // List rows count from 0 and curves from 1. The number is provisional, as execution resolves
    // it again by name.
    s_.curve(j) = static_cast<std::uint8_t>(index + 1);
    // The text ends in the name and one blank, so length minus name length is the 1-based start:
    // "A + B " has 6 characters, giving 6 - 1 = 5 for B.
    s_.position(j) = static_cast<int>(v_.formula.size() - name.size());
    AddOperandToGroups();
    stateAfterOperand();
}

// Builds a group formula from the marked rows, discarding whatever formula there was. With A, B, C
// listed and A and C marked, the text is "{A;C} ", the member count 2 and the first curve 1. The
// marks must cover the whole list.
void FormulaEditorModel::selectGroup(const std::vector<bool>& selected)
{
    s_.clearFormula();
    s_.GroupSelection.fill(false);
    s_.GroupMemberCount = 0;
    s_.FormulaMode = M::Gruppenoperation;
    QString t = QStringLiteral("{");
    int first = 0;
    for (int i = 0; i < v_.list.size() && i < kMaxCurves; ++i) {
        if (!selected[static_cast<std::size_t>(i)])
            continue;
        t += v_.list[i] + QLatin1Char(';');
        s_.GroupSelection[static_cast<std::size_t>(i)] = true;
        ++s_.GroupMemberCount;
        if (first == 0)
            first = i + 1;
    }
    // Removes the ';' behind the last member.
    t.chop(1);
    t += QLatin1Char('}');
    setFormula(t + QLatin1Char(' '));
    // The members stand together as operand 1.
    s_.OperandCount = 1;
    s_.text(1) = t;
    s_.code(1) = OperandCode::Curve;
    s_.position(1) = 1;
    // A placeholder: groupExecution puts each member's number here in turn.
    s_.curve(1) = static_cast<std::uint8_t>(first);
    en(C::klammeraufbtn, false);
    en(C::konstbtn, false);
    setFunctionGroup(false);
    // Switching off the whole group first leaves just the four operators after the next line;
    // brackets, sign and result stay closed to a bare group.
    setOperatorGroup(false);
    setOperators(true);
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
}

// Gives up the group together with its text and operand 1, so the next operand starts an ordinary
// formula.
void FormulaEditorModel::leaveGroup()
{
    s_.GroupSelection.fill(false);
    s_.GroupMemberCount = 0;
    s_.clearFormula();
    setFormula(QString());
    s_.FormulaMode = M::Nix;
}

// Second step of a value-related function: remembers the curve that the last operand refers to.
// The formula text changes only when percent, maximum or minimum is pressed, so another click can
// still replace the reference.
void FormulaEditorModel::chooseReference(int index)
{
    const int j = s_.OperandCount;
    if (j < 1)
        return;
    s_.ReferenceCurveName = capped(v_.list[index], kCurveNameCapacity);
    s_.reference(j) = static_cast<std::uint8_t>(index + 1);
    v_.hint = QStringLiteral("Funktionswert von ") + s_.text(j) + QStringLiteral(" bzgl. ") + s_.ReferenceCurveName;
    en(C::prozentwertbtn, true);
    en(C::maxbtn, true);
    en(C::minbtn, true);
}

// Writes the chosen name behind "= ". What stood there before is cut off, so a second click
// replaces the first choice.
void FormulaEditorModel::chooseResult(int index)
{
    const int eq = equalsPosition();
    if (eq < 0)
        return;
    setFormula(v_.formula.left(eq + 2) + v_.list[index]);
    if (s_.ResultKind == kResultCurve) {
        v_.hint.clear();
        // The number may be one beyond the picture's curves when the extra row was clicked;
        // evaluateAndStore then creates the curve.
        s_.ResultCurve = static_cast<std::uint8_t>(index + 1);
        en(C::execbtn, true);
        en(C::storebtn, true);
    }
    v_.hint = kHintCompute;
}

// Opens the value field to edit the name of the result curve. Execute and store stay off until
// Enter or Escape ends the entry, so no half-edited name is used.
void FormulaEditorModel::kurvenlisteDblClick(int index)
{
    const QString& mode = s_.FormulaMode;
    if (!on(C::kurvenliste) || index < 0 || index >= v_.list.size() || s_.ResultKind != kResultCurve ||
        isGroupMode(mode) || mode == M::Load || mode == M::Save || mode == M::Bild || mode == M::Wertbez)
        return;
    en(C::execbtn, false);
    en(C::storebtn, false);
    s_.ResultCurve = static_cast<std::uint8_t>(index + 1);
    v_.hint = kHintEditName;
    s_.FormulaMode = M::Ergebnis;
    en(C::kurvenliste, false);
    en(C::werteingabeedit, true);
    v_.valueUpperCase = true;
    selectValueAgain(v_.list[index]);
}

void FormulaEditorModel::konstbtnClick()
{
    if (!on(C::konstbtn))
        return;
    // The limit is checked before the field opens, as enterConstant adds its operand without
    // another check.
    if (s_.OperandCount >= kMaxOperands) {
        ddc::showMessage(kTooManyOperandsText, ddc::MsgIcon::Warning);
        return;
    }
    v_.helpContext = 903;
    en(C::werteingabeedit, true);
    v_.value.clear();
    v_.valueUpperCase = false;
    for (C c : {C::kurvenliste, C::konstbtn, C::clearbtn, C::clearallbtn, C::klammeraufbtn})
        en(c, false);
    // Remembers whether the constant is the second operand of a group formula, because Enter and
    // Escape continue differently in the two cases.
    s_.FormulaMode = s_.FormulaMode == M::Gruppenoperation ? M::KonstGruppenop : M::Konst;
    v_.valueSelected = false;
    focus(EditorFocus::ValueEdit);
}

// Accepts the decimal comma for constants; in the other entry modes the character passes
// unchanged.
QChar FormulaEditorModel::werteingabeeditKey(QChar c) const
{
    if (c == QLatin1Char(',') && (s_.FormulaMode == M::Konst || s_.FormulaMode == M::KonstGruppenop))
        return QLatin1Char('.');
    return c;
}

// The value field serves several purposes, and the mode set when it was opened picks the method
// that checks the text.
void FormulaEditorModel::werteingabeeditEnter(const QString& text)
{
    if (!on(C::werteingabeedit))
        return;
    const QString& mode = s_.FormulaMode;
    if (mode == M::Konst || mode == M::KonstGruppenop)
        enterConstant(text);
    else if (mode == M::Prozent || mode == M::Posinscr || mode == M::WertbezProz)
        enterNumber(text);
    else if (mode == M::Ergebnis)
        enterResultName(text);
    // A value typed while the reference curve is chosen ("wertbez") is not used.
}

// Adds a typed number as an operand. State changes only after both checks have passed, so a
// refused text leaves the formula as it was.
void FormulaEditorModel::enterConstant(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    long double v = 0;
    double held = 0;
    const QString ct = ddc::parseReal(t, v) ? constantText(v) : QString();
    // The constant is what its text holds as a 48-bit real; a number beyond that range is no
    // constant of a formula.
    if (ct.isEmpty() || !ddc::parseReal48(ct.toStdString(), held)) {
        selectValueAgain(text);
        return;
    }
    const int j = ++s_.OperandCount;
    s_.clearOperand(j);
    s_.curve(j) = kConstantOperandCurve;
    s_.code(j) = OperandCode::Constant;
    // The operand holds the normalised text from constantText, not what was typed, and the
    // position below is computed from that text.
    s_.text(j) = ct;
    setFormula(v_.formula + ct + QLatin1Char(' '));
    s_.position(j) = static_cast<int>(v_.formula.size() - ct.size());
    AddOperandToGroups();
    v_.value.clear();
    v_.valueSelected = false;
    en(C::werteingabeedit, false);
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
    // For a group formula the mode is kept and the operators stay off, since such a formula ends
    // with its second operand.
    if (s_.FormulaMode == M::Konst) {
        setOperators(true);
        s_.FormulaMode = M::Nix;
    }
    en(C::klammeraufbtn, false);
    en(C::ergebnisbtn, s_.OperandCount > 1 && s_.BracketDepth == 0);
    focus(EditorFocus::Editor);
}

// Exchanges the last operand from its start to the end of the text. newText must end in one blank,
// which is left out of the operand's own text. In "A + B " with position 5, "A + " stays and
// "B[50%] " follows; the position remains valid.
void FormulaEditorModel::replaceLastOperand(const QString& newText, std::uint8_t code)
{
    const int j = s_.OperandCount;
    setFormula(v_.formula.left(s_.position(j) - 1) + newText);
    s_.text(j) = newText.chopped(1);
    s_.code(j) = code;
}

// Completes a percent, position or value-related function with its number. The mode is copied
// because it is reset further down.
void FormulaEditorModel::enterNumber(const QString& text)
{
    const QString mode = s_.FormulaMode;
    const int j = s_.OperandCount;
    long long p = 0;
    // Positions run from 1 to the formula length, percentages from 1 to 100; 0 is refused in both
    // cases.
    const long long hi = mode == M::Posinscr ? formulaLength() : 100;
    if (j < 1 || !ddc::parseInteger(text, p) || p < 1 || p > hi) {
        selectValueAgain(text);
        return;
    }
    const QString x = s_.text(j);
    const QString n = QString::number(p);
    // The three forms for curve A are "A[50%]", "A[Pos.10]" and, with reference curve B,
    // "A{B[50%]}".
    if (mode == M::Prozent)
        replaceLastOperand(x + QLatin1Char('[') + n + QStringLiteral("%] "), OperandCode::Percent);
    else if (mode == M::Posinscr)
        replaceLastOperand(x + QStringLiteral("[Pos.") + n + QStringLiteral("] "), OperandCode::Position);
    else
        replaceLastOperand(x + QLatin1Char('{') + s_.ReferenceCurveName + QLatin1Char('[') + n + QStringLiteral("%]} "),
                           OperandCode::AtPercent);
    v_.value.clear();
    v_.valueSelected = false;
    en(C::werteingabeedit, false);
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
    setOperators(true);
    en(C::vorzeichenbtn, true);
    s_.FormulaMode = M::Nix;
    // The operand now contains '[', so even a formula with this single operand may get its result.
    en(C::ergebnisbtn, resultAllowed());
    en(C::klammerzubtn, innerGroupClosable());
    focus(EditorFocus::Editor);
}

void FormulaEditorModel::enterResultName(const QString& text)
{
    // The name of a curve: upper case, at most 8 characters, not empty.
    const QString name = upperFormulaText(text.trimmed()).left(kCurveNameCapacity);
    const int eq = equalsPosition();
    if (name.isEmpty() || eq < 0) {
        selectValueAgain(text);
        return;
    }
    const int idx = s_.ResultCurve - 1;
    // The row is changed along with the formula text, because evaluateAndStore takes the name of a
    // new curve from the list.
    if (idx >= 0 && idx < v_.list.size())
        v_.list[idx] = name;
    setFormula(v_.formula.left(eq + 2) + name);
    v_.valueUpperCase = false;
    v_.value.clear();
    v_.valueSelected = false;
    en(C::werteingabeedit, false);
    en(C::kurvenliste, true);
    en(C::execbtn, true);
    en(C::storebtn, true);
    s_.FormulaMode = M::Nix;
    v_.hint = kHintCompute;
    focus(EditorFocus::List);
}

// Leaves the value field without using its text and returns to the state from before it was
// opened, which depends on the mode.
void FormulaEditorModel::werteingabeeditEscape()
{
    if (!on(C::werteingabeedit))
        return;
    const QString mode = s_.FormulaMode;
    v_.value.clear();
    v_.valueSelected = false;
    v_.valueUpperCase = false;
    en(C::werteingabeedit, false);
    // Clearing is offered again only if there is text to clear; a constant can be the very first
    // step of a formula.
    const bool any = !v_.formula.isEmpty();
    en(C::clearbtn, any);
    en(C::clearallbtn, any);
    if (mode == M::Konst || mode == M::KonstGruppenop) {
        // Back to the place where an operand is wanted.
        s_.FormulaMode = mode == M::Konst ? M::Nix : M::Gruppenoperation;
        en(C::konstbtn, true);
        en(C::kurvenliste, true);
        en(C::klammeraufbtn, canOpenBracket());
        focus(EditorFocus::List);
    } else if (mode == M::Ergebnis) {
        s_.FormulaMode = M::Nix;
        en(C::kurvenliste, true);
        en(C::execbtn, true);
        en(C::storebtn, true);
        v_.hint = kHintCompute;
        focus(EditorFocus::List);
    } else {
        // Percent, position and value-related entry: back to the operand just entered.
        s_.FormulaMode = M::Nix;
        v_.hint.clear();
        en(C::kurvenliste, false);
        // The operand is still a plain curve, so the function buttons are offered again.
        stateAfterOperand();
        focus(EditorFocus::Editor);
    }
}

// Starts a function that needs more input: a number for percent and position, a second curve for
// the value-related one. It needs a plain curve as last operand, and the final text is written
// later by enterNumber or integralbtnClick.
void FormulaEditorModel::prozentwertbtnClick(ValueButton which)
{
    const int j = s_.OperandCount;
    const C button = which == ValueButton::Percent    ? C::prozentwertbtn
                     : which == ValueButton::Position ? C::positioninscrbtn
                                                      : C::wertbezogenbtn;
    if (j < 1 || s_.code(j) != OperandCode::Curve || !on(button))
        return;
    const QString x = s_.text(j);
    en(C::werteingabeedit, true);
    v_.value.clear();
    v_.valueUpperCase = false;
    v_.valueSelected = false;
    setFunctionGroup(false);
    setOperatorGroup(false);
    en(C::clearbtn, false);
    en(C::clearallbtn, false);
    switch (which) {
    case ValueButton::Percent:
        // Percent pressed while a reference curve is being chosen refers to that reference and not
        // to the operand's own maximum.
        if (s_.FormulaMode == M::Wertbez) {
            s_.FormulaMode = M::WertbezProz;
            v_.hint = QStringLiteral("Funktionswert von ") + x + QStringLiteral(" bzgl. %(Max.) von ") + s_.ReferenceCurveName;
            en(C::kurvenliste, false);
        } else {
            s_.FormulaMode = M::Prozent;
            v_.hint = QStringLiteral("Prozent von Maximum von ") + x + QStringLiteral(" :");
        }
        focus(EditorFocus::ValueEdit);
        break;
    case ValueButton::Position:
        s_.FormulaMode = M::Posinscr;
        v_.hint = QStringLiteral("Funktionswert von ") + x + QStringLiteral(" an Position :");
        focus(EditorFocus::ValueEdit);
        break;
    case ValueButton::ValueRelated:
        s_.FormulaMode = M::Wertbez;
        v_.hint = QStringLiteral("Funktionswert von ") + x + QStringLiteral(" bzgl. anderer Kurve.");
        // The list is reopened to pick the reference curve. Its old marks are removed so that they
        // do not look like a choice already made.
        en(C::kurvenliste, true);
        v_.selected.assign(v_.selected.size(), false);
        v_.itemIndex = -1;
        focus(EditorFocus::List);
        break;
    }
}

// Applies a function that needs no number. The operand text is wrapped as prefix, text and "]",
// and its code changes, which also keeps a second function from being applied to it.
void FormulaEditorModel::integralbtnClick(std::uint8_t code)
{
    const int j = s_.OperandCount;
    if (j < 1 || s_.code(j) != OperandCode::Curve || functionPrefix(code).isEmpty() || !on(functionButton(code)))
        return;
    // After a reference curve was asked for, maximum and minimum refer to that curve: operand A
    // with reference B becomes "A{Max[B]}".
    if ((code == OperandCode::Maximum || code == OperandCode::Minimum) && s_.FormulaMode == M::Wertbez) {
        const bool max = code == OperandCode::Maximum;
        replaceLastOperand(s_.text(j) + (max ? QStringLiteral("{Max[") : QStringLiteral("{Min[")) + s_.ReferenceCurveName +
                               QStringLiteral("]} "),
                           max ? OperandCode::AtMaximum : OperandCode::AtMinimum);
        en(C::kurvenliste, false);
    } else {
        replaceLastOperand(functionPrefix(code) + s_.text(j) + QStringLiteral("] "), code);
    }
    en(C::werteingabeedit, false);
    v_.value.clear();
    setFunctionGroup(false);
    setOperators(true);
    en(C::vorzeichenbtn, true);
    en(C::clearbtn, true);
    en(C::clearallbtn, true);
    s_.FormulaMode = M::Nix;
    en(C::ergebnisbtn, resultAllowed());
    en(C::klammerzubtn, innerGroupClosable());
}

// Appends the operator and a blank, the ending that isOperatorEnd recognises. Any character other
// than '+', '-' and '*' is checked against the division button.
void FormulaEditorModel::operatorClick(QChar op)
{
    const C button = op == QLatin1Char('+')   ? C::plusbtn
                     : op == QLatin1Char('-') ? C::minusbtn
                     : op == QLatin1Char('*') ? C::multbtn
                                              : C::divbtn;
    if (!on(button))
        return;
    setFormula(v_.formula + op + QLatin1Char(' '));
    EnableOperatorButtons();
}

void FormulaEditorModel::klammeraufbtnClick()
{
    if (!on(C::klammeraufbtn))
        return;
    // A bracket needs at least one more operand, so it is refused once there is no room for one.
    if (s_.OperandCount >= kMaxOperands) {
        ddc::showMessage(kTooManyOperandsText, ddc::MsgIcon::Warning);
        return;
    }
    if (!canOpenBracket())
        return;
    setFormula(v_.formula + QLatin1Char('('));
    en(C::klammerzubtn, false);
    // The new bracket is one element of the group around it and must be counted before the depth
    // changes: after "(A + (" the outer group has size 2 and can be closed once the inner one is.
    if (s_.BracketDepth > 0)
        ++s_.groupSize(s_.BracketDepth, s_.groupNumber(s_.BracketDepth));
    ++s_.BracketDepth;
    EnableOperatorButtons();
}

// Closes the innermost bracket. The check uses the group size itself, so an empty or
// single-element bracket is refused whatever the button shows.
void FormulaEditorModel::klammerzubtnClick()
{
    if (!innerGroupClosable())
        return;
    QString f = v_.formula;
    // The blank behind the last operand moves outside the bracket: "(A + B " becomes "(A + B) ".
    f.chop(1);
    setFormula(f + QStringLiteral(") "));
    // Advancing the number on the level being left makes the next bracket there a new group. This
    // must happen before the depth is lowered; clearbtnClick undoes both in reverse order.
    ++s_.groupNumber(s_.BracketDepth);
    --s_.BracketDepth;
    en(C::vorzeichenbtn, false);
    setFunctionGroup(false);
    if (s_.BracketDepth == 0) {
        en(C::klammerzubtn, false);
        // A closed group has at least two elements, so the formula can be finished here.
        en(C::ergebnisbtn, true);
    } else {
        en(C::klammerzubtn, innerGroupClosable());
    }
}

// Toggles the sign of the last operand. Its start does not move in any of the cases, so the stored
// position stays right.
void FormulaEditorModel::vorzeichenbtnClick()
{
    const int j = s_.OperandCount;
    if (j < 1 || !on(C::vorzeichenbtn))
        return;
    const QString t = s_.text(j);
    const int p = s_.position(j);
    QString nt;
    QString f = v_.formula.left(p - 1);
    if (j == 1) {
        // The first operand carries its sign directly: "A" becomes "-A" and back again.
        nt = t.startsWith(QLatin1Char('-')) ? t.mid(1) : QLatin1Char('-') + t;
    } else {
        // In "A + B " operand B has position 5, so k is 2 and hits the '+'. Changing it to '-'
        // gives "A - B " and leaves the operand text alone.
        const int k = p - 3;   // the character two places before the operand
        if (k >= 0 && (f[k] == QLatin1Char('+') || f[k] == QLatin1Char('-'))) {
            f[k] = f[k] == QLatin1Char('+') ? QLatin1Char('-') : QLatin1Char('+');
            nt = t;
        } else if (t.size() >= 3 && t.startsWith(QLatin1String("(-")) && t.endsWith(QLatin1Char(')'))) {
            // Takes "(-B)" back to "B": from index 2, length 4 - 3 = 1.
            nt = t.mid(2, t.size() - 3);
        } else {
            // After '*', '/' or an opening bracket there is no sign to flip, so the operand gets
            // its own: "A * B" becomes "A * (-B)".
            nt = QStringLiteral("(-") + t + QLatin1Char(')');
        }
    }
    s_.text(j) = nt;
    setFormula(f + nt + QLatin1Char(' '));
}

// Ends the operand part with "= " and prepares the choice of the result: a curve is picked from
// the list, a group writes to its own members, and a constant needs no choice.
void FormulaEditorModel::ergebnisbtnClick()
{
    if (!on(C::ergebnisbtn))
        return;
    v_.helpContext = 903;
    setFormula(v_.formula + QStringLiteral("= "));
    DetermineResultKind(s_);
    // Zero means not chosen yet; execbtnClick does not run an ordinary curve formula in that
    // state.
    s_.ResultCurve = 0;
    const QString& mode = s_.FormulaMode;
    const PictureSlot& t = target();
    if (s_.ResultKind == kResultCurve && !isGroupOperandMode(mode)) {
        int n = 1;
        for (const QString& e : v_.list)
            n += e.startsWith(kResultPrefix) ? 1 : 0;
        // Offers one additional row for a new curve, unless the picture is full or the list
        // already has more rows than the picture has curves.
        if (t.CurveCount < kMaxCurves && v_.list.size() == t.CurveCount)
            v_.list << kResultPrefix + QString::number(n);
        v_.selected.assign(static_cast<std::size_t>(v_.list.size()), false);
        v_.itemIndex = -1;
        en(C::kurvenliste, true);
        v_.hint = kHintChooseCurve;
    } else if (s_.ResultKind == kResultCurve) {
        // The group text up to its '}' is repeated as the result, "{A;B} + C = {A;B}", since each
        // member receives its own result.
        const qsizetype close = v_.formula.indexOf(QLatin1Char('}'));
        setFormula(v_.formula + v_.formula.left(close + 1));
        en(C::kurvenliste, false);
        en(C::execbtn, true);
        // A group formula is not stored: its members are not part of a stored entry.
        en(C::storebtn, false);
    } else {
        setFormula(v_.formula + QStringLiteral("Konstante"));
        en(C::kurvenliste, false);
        en(C::execbtn, true);
        en(C::storebtn, true);
    }
    setFunctionGroup(false);
    setOperatorGroup(false);
}

// Takes back the last step, or deletes the marked entry while stored formulas are listed. The kind
// of step is read from the end of the text, and the order of the tests matters.
void FormulaEditorModel::clearbtnClick()
{
    if (!on(C::clearbtn))
        return;
    const QString mode = s_.FormulaMode;
    if (mode == M::Load) {
        deleteStoredFormula();
        return;
    }
    if (mode == M::Save)
        return;
    v_.helpContext = 903;
    const int j = s_.OperandCount;
    // Tested before the closing bracket below, because an operand such as "(-B)" ends in ") " as
    // well.
    const bool operandAtEnd =
        j > 0 && s_.position(j) + static_cast<int>(s_.text(j).size()) == static_cast<int>(v_.formula.size()) &&
        v_.formula.endsWith(QLatin1Char(' '));
    if (s_.ResultKind != kResultNone) {
        v_.hint.clear();
        en(C::execbtn, false);
        en(C::storebtn, false);
        // Removes the row that was added for a new result curve, recognised by being beyond the
        // picture's curves and by its prefix.
        if (v_.list.size() > target().CurveCount && !v_.list.isEmpty() && v_.list.last().startsWith(kResultPrefix)) {
            v_.list.removeLast();
            v_.selected.resize(static_cast<std::size_t>(v_.list.size()));
        }
        const int eq = equalsPosition();
        // The blank behind the last operand stays, so the text again ends the way the editing
        // methods expect.
        if (eq >= 0)
            setFormula(v_.formula.left(eq));
        s_.ResultKind = kResultNone;
        s_.OperandKinds.fill(0);
        stateAfterRemoval();
    } else if (v_.formula.endsWith(QLatin1Char('('))) {
        v_.formula.chop(1);
        // Reverses klammeraufbtnClick: first the depth, then the element that the bracket counted
        // for in the enclosing group.
        --s_.BracketDepth;
        if (s_.BracketDepth > 0)
            --s_.groupSize(s_.BracketDepth, s_.groupNumber(s_.BracketDepth));
        EnableOperatorButtons();
    } else if (operandAtEnd) {
        v_.formula.truncate(s_.position(j) - 1);
        s_.clearOperand(j);
        --s_.OperandCount;
        const int d = s_.BracketDepth;
        if (d > 0) {
            const int g = s_.groupNumber(d);
            // Reverses AddOperandToGroups. If the operand was the sole element, its group loses
            // its start, and so do enclosing groups that began with the same operand.
            if (--s_.groupSize(d, g) == 0) {
                s_.groupStart(d, g) = 0;
                for (int l = d - 1; l >= 1; --l)
                    if (s_.groupStart(l, s_.groupNumber(l)) == j)
                        s_.groupStart(l, s_.groupNumber(l)) = 0;
            }
        }
        if (j == 1 && mode == M::Gruppenoperation) {
            leaveGroup();
            v_.multiSelect = true;
        } else if (j == 2 && isGroupOperandMode(mode)) {
            // Only the second operand is gone; the group and its operator remain, so the mode
            // returns to waiting for that operand.
            s_.FormulaMode = M::Gruppenoperation;
        }
        EnableOperatorButtons();
        // The text now ends in an operator, in "(" or is empty, and none of these can be closed.
        en(C::klammerzubtn, false);
    } else if (v_.formula.endsWith(QLatin1String(") "))) {
        // Reopens the group that was closed last: the depth goes up first so that groupNumber is
        // stepped back on the right level.
        ++s_.BracketDepth;
        --s_.groupNumber(s_.BracketDepth);
        v_.formula.chop(2);
        v_.formula += QLatin1Char(' ');
        stateAfterRemoval();
    } else if (isOperatorEnd(v_.formula)) {
        v_.formula.chop(2);
        stateAfterRemoval();
    }
    // Comes last because EnableOperatorButtons switches the clear buttons on even when nothing is
    // left.
    if (v_.formula.isEmpty()) {
        en(C::clearbtn, false);
        en(C::clearallbtn, false);
    }
}

// While stored formulas are listed this also empties every entry in the picture's formula file,
// not just the formula shown.
void FormulaEditorModel::clearallbtnClick()
{
    if (!on(C::clearallbtn))
        return;
    v_.helpContext = 19;
    if (s_.FormulaMode == M::Load || s_.FormulaMode == M::Save)
        ClearFormulaSlots();
    clearAll();
}

// Returns to an empty formula from any mode, and also serves as the way out after a failed
// execution.
void FormulaEditorModel::clearAll()
{
    en(C::clearbtn, false);
    en(C::clearallbtn, false);
    setFormula(QString());
    fillCurveList();
    v_.multiSelect = true;
    s_.clearFormula();
    s_.GroupSelection.fill(false);
    s_.GroupMemberCount = 0;
    setFunctionGroup(false);
    setOperatorGroup(false);
    s_.FormulaMode = M::Nix;
    en(C::konstbtn, true);
    en(C::kurvenliste, true);
    en(C::klammeraufbtn, true);
    en(C::loadbtn, true);
    en(C::execbtn, false);
    v_.execCaption = kExecuteCaption;
    en(C::storebtn, false);
    en(C::werteingabeedit, false);
    v_.value.clear();
    v_.valueUpperCase = false;
    v_.listWidth = kListWidthCurves;
    v_.hint.clear();
    v_.hintVisible = true;
    v_.zwergVisible = false;
}

// --- Execution ----------------------------------------------------------------------------------

bool FormulaEditorModel::targetHasSamples() const
{
    const PictureSlot& t = target();
    return t.InUse && t.ShownData != nullptr;
}

// Resolves the operands from the given one on and stops at the first failure. A group formula
// starts at 2, because its operand 1 is the text "{A;B}" and not a curve name.
bool FormulaEditorModel::resolveAll(int from)
{
    for (int j = from; j <= s_.OperandCount; ++j)
        if (ResolveOperandCurves(j))
            return false;
    return true;
}

void FormulaEditorModel::failResolution()
{
    ddc::showMessage(kIncompletePictureText, ddc::MsgIcon::Information);
    s_.FormulaMode = M::Nix;
    clearAll();
}

// Evaluates the formula and writes the result into the target picture. Callers have to make sure
// that the samples exist, that the operands are resolved and that the text contains "= "; they run
// it inside runCommand.
void FormulaEditorModel::evaluateAndStore()
{
    Busy busy(host_);
    PictureSlot& t = target();
    const int n = formulaLength();
    const OperandValue value = EvaluateFormula(s_, v_.formula, *t.ShownData, n);
    const int eq = equalsPosition();
    if (s_.ResultKind == kResultConstant) {
        // The number replaces whatever stands behind "= ", so the editor shows the computed value
        // in the formula itself.
        setFormula(v_.formula.left(eq + 2) + ConstantResultText(value.Constant));
        en(C::kurvenliste, false);
        // The scratch curve of a chain without kept intermediate results.
        if (!v_.zwergChecked && t.CurveCount < 8)
            for (int i = 1; i <= n; ++i)
                t.ShownData->at(i, t.CurveCount + 1) = 0;
    } else {
        // The result is held apart before any sample is written, so the result curve may also be
        // an operand, as in "A + B = A".
        const std::vector<std::int32_t> samples = StoredSamples(value, n);
        const int rc = static_cast<int>(checked::index(s_.ResultCurve, 1, kMaxCurves));
        // New means that the last list row was chosen and lies behind the counted curves: with 3
        // curves and 4 rows, curve 4. A chain's scratch result has no row, so with 3 rows it is
        // written to curve 4 without being counted.
        const bool isNew = v_.list.size() == rc && rc > t.CurveCount;
        for (int i = 1; i <= n; ++i)
            t.ShownData->at(i, rc) = samples[static_cast<std::size_t>(i - 1)];
        if (isNew) {
            // A new curve holds nothing beyond the formula length.
            for (int i = n + 1; i <= kMaxSamples; ++i)
                t.ShownData->at(i, rc) = 0;
            t.CurveNames[static_cast<std::size_t>(rc - 1)] = capped(v_.list[rc - 1], kCurveNameCapacity);
            ++t.CurveCount;
        } else if (rc - 1 < v_.list.size()) {
            v_.list.removeAt(rc - 1);
            v_.selected.resize(static_cast<std::size_t>(v_.list.size()));
        }
        // Makes the target the current picture, so that FormActivate finds both slots equal and
        // does not reset the editor.
        store_.CurrentSlot = s_.FormulaTargetSlot;
        if (host_)
            host_->focusCurveWindow(s_.FormulaTargetSlot);
        const QString& mode = s_.FormulaMode;
        // Steps inside a chain or group do not redraw; groupExecution sets the mode to Nix for its
        // last member so that this part runs once at the end.
        if (mode != M::Auto && !isGroupOperandMode(mode)) {
            // State 2 means an earlier member was also the second operand. Nothing reads its
            // original samples any more, so its parked result goes in now.
            if (restoreState_ == 2) {
                const int c2 = static_cast<int>(checked::index(s_.curve(2), 1, kMaxCurves));
                for (int i = 1; i <= n; ++i)
                    t.ShownData->at(i, c2) = parkedResult_[static_cast<std::size_t>(i - 1)];
            } else if (restoreState_ == 1) {
                // The last member is itself the second operand. Its result may stay where it is,
                // and state 2 tells groupExecution not to park it.
                restoreState_ = 2;
            }
            if (host_)
                host_->redrawCurves(s_.FormulaTargetSlot);
        }
    }
    v_.hint.clear();
    en(C::execbtn, false);
}

// Runs a formula that is neither a group nor a resolved chain end. Names are looked up anew, and a
// missing curve ends in a message and an empty editor.
void FormulaEditorModel::plainExecution()
{
    restoreState_ = 0;
    s_.GroupMemberCount = 1;
    if (!targetHasSamples() || !resolveAll(1)) {
        failResolution();
        return;
    }
    // Set before evaluating, as evaluateAndStore decides by the mode whether to redraw.
    s_.FormulaMode = M::Nix;
    const bool ok = runCommand([&] { evaluateAndStore(); });
    if (ok && s_.ResultKind == kResultCurve && target().GraphMode == kGraphModeReadout && host_)
        host_->refreshReadout(s_.FormulaTargetSlot);
}

// Evaluates the formula once per group member. For "{A;B} + A" the result of A must not reach B:
// A's samples are saved, its result is parked, the samples are put back, B is computed, and then A
// receives its result.
void FormulaEditorModel::groupExecution()
{
    restoreState_ = 0;
    if (!targetHasSamples()) {
        failResolution();
        return;
    }
    const int n = formulaLength();
    const int members = s_.GroupMemberCount;
    int done = 0;
    for (int pos = 1; pos <= kMaxCurves && done < members; ++pos) {
        if (!s_.GroupSelection[static_cast<std::size_t>(pos - 1)])
            continue;
        ++done;
        // The member stands as operand 1 and receives its own result.
        s_.curve(1) = static_cast<std::uint8_t>(pos);
        s_.code(1) = OperandCode::Curve;
        s_.ResultCurve = static_cast<std::uint8_t>(pos);
        if (!resolveAll(2)) {
            // Shown once: the other members would miss the same curve.
            failResolution();
            return;
        }
        PictureSlot& t = target();
        // This member is also the second operand, so its samples are saved before the evaluation
        // overwrites them.
        if (s_.code(2) != OperandCode::Constant && s_.curve(2) == pos) {
            restoreState_ = 1;
            savedMember_.resize(static_cast<std::size_t>(n));
            for (int i = 1; i <= n; ++i)
                savedMember_[static_cast<std::size_t>(i - 1)] = t.ShownData->at(i, pos);
        }
        // Marks the last member before it is evaluated; that call then redraws and writes a parked
        // result.
        if (done == members)
            s_.FormulaMode = M::Nix;
        if (!runCommand([&] { evaluateAndStore(); })) {
            s_.FormulaMode = M::Nix;
            return;
        }
        if (restoreState_ == 1) {
            // Later members still see the second operand as it was.
            parkedResult_.resize(static_cast<std::size_t>(n));
            for (int i = 1; i <= n; ++i) {
                parkedResult_[static_cast<std::size_t>(i - 1)] = t.ShownData->at(i, pos);
                t.ShownData->at(i, pos) = savedMember_[static_cast<std::size_t>(i - 1)];
            }
            restoreState_ = 2;
        }
    }
    s_.FormulaMode = M::Nix;
    if (target().GraphMode == kGraphModeReadout && host_)
        host_->refreshReadout(s_.FormulaTargetSlot);
}

// Turns the chosen row into a slot number by counting used slots. With slots 1 and 3 in use, row 1
// passes slot 1 and ends at slot 3.
void FormulaEditorModel::switchPicture()
{
    if (v_.itemIndex < 0)
        return;
    int k = v_.itemIndex;
    for (int n = 1; n <= kSlotCount; ++n) {
        if (!store_.slot(n).InUse)
            continue;
        if (k-- == 0) {
            s_.FormulaTargetSlot = static_cast<std::uint8_t>(n);
            ResetFormulaView();
            return;
        }
    }
}

// The same button switches pictures, runs stored formulas, leaves the store list or computes,
// depending on the mode. The mode is copied because the called methods change it.
void FormulaEditorModel::execbtnClick()
{
    if (!on(C::execbtn))
        return;
    v_.helpContext = 19;
    const QString mode = s_.FormulaMode;
    if (mode == M::Bild) {
        switchPicture();
        return;
    }
    if (mode == M::Load) {
        runChain();
        return;
    }
    if (mode == M::Save) {
        exitSave();
        return;
    }
    if (s_.ResultKind == kResultNone || (s_.ResultKind == kResultCurve && s_.ResultCurve == 0 && !isGroupOperandMode(mode)))
        return;
    // Left by runChain for a constant result. Its operands are already resolved and adjusted, so
    // only the samples are checked again.
    if (mode == M::Exec) {
        if (!targetHasSamples()) {
            failResolution();
            return;
        }
        runCommand([&] { evaluateAndStore(); });
        s_.FormulaMode = M::Nix;
    } else if (isGroupOperandMode(mode)) {
        groupExecution();
    } else {
        plainExecution();
    }
}

// --- Stored formulas ----------------------------------------------------------------------------

QString FormulaEditorModel::storedTextOfFormula() const
{
    // After a run the text of a constant formula ends in the computed number. Storing the fixed
    // name instead lets runChain recognise a constant result by the text.
    if (s_.ResultKind != kResultConstant)
        return v_.formula;
    const int eq = equalsPosition();
    return eq < 0 ? v_.formula : v_.formula.left(eq + 2) + kConstantResultName;
}

// With k = 0 the texts and the count of all entries are read for the list; from 1 on, entry k is
// loaded as the current formula, which requires mode Load. Returns false if reading fails.
bool FormulaEditorModel::ReadFormulaSlots(int k)
{
    std::array<FormulaSlot, kStoredFormulaCount> entries;
    if (!runCommand([&] { entries = readFormulaFile(formulaFileOf(target())); }))
        return false;
    if (k == 0) {
        s_.StoredFormulaCount = 0;
        for (int e = 1; e <= kStoredFormulaCount; ++e) {
            const FormulaSlot& f = entries[static_cast<std::size_t>(e - 1)];
            s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)] = f.Text;
            if (!f.empty())
                ++s_.StoredFormulaCount;
        }
        // While storing, the buttons and the hint belong to the formula being stored and must not
        // change.
        if (s_.FormulaMode != M::Save) {
            const bool any = s_.StoredFormulaCount > 0;
            v_.hint = any ? kHintAvailable : kHintNoneStored;
            for (C c : {C::clearbtn, C::clearallbtn, C::storebtn, C::execbtn})
                en(c, any);
        }
        return true;
    }
    if (s_.FormulaMode != M::Load || k < 1 || k > kStoredFormulaCount)
        return false;
    // The entry is loaded into a copy, so a failure halfway leaves the current formula untouched.
    FormulaState loaded = s_;
    if (!runCommand([&] { loadFormulaSlot(entries[static_cast<std::size_t>(k - 1)], loaded); }))
        return false;
    s_ = loaded;
    return true;
}

// Writes the current formula to an entry, or removes the entry in mode Delete. The new text must
// already stand in StoredFormulaTexts, and for a deletion the formula state must have been
// emptied.
bool FormulaEditorModel::WriteFormulaSlot(int entry)
{
    const int e0 = entry;
    const int count = s_.StoredFormulaCount;
    const FormulaSlot f = formulaSlotOf(s_, s_.StoredFormulaTexts[static_cast<std::size_t>(checked::index(e0, 1, 5) - 1)]);
    const bool deleting = s_.FormulaMode == M::Delete;
    return runCommand([&] {
        changeFormulaFile(formulaFileOf(target()), [&](std::uint8_t* p) {
            int e = e0;
            // With 4 entries in use and entry 2 deleted, 4 - 2 = 2 entries move from places 3 and
            // 4 to 2 and 3, and the empty one goes to place 4. The ranges overlap, hence memmove.
            if (deleting && e < count) {
                // The entries behind move down by one; the last one in use is emptied.
                std::memmove(p + static_cast<std::size_t>(e - 1) * FormulaSlotLayout::Size,
                             p + static_cast<std::size_t>(e) * FormulaSlotLayout::Size,
                             static_cast<std::size_t>(count - e) * FormulaSlotLayout::Size);
                e = count;
            }
            encodeFormulaSlot(f, p + static_cast<std::size_t>(e - 1) * FormulaSlotLayout::Size);
        });
    });
}

// Empties the entries in the file only; the texts held in s_ are renewed by the next
// ReadFormulaSlots(0).
bool FormulaEditorModel::ClearFormulaSlots()
{
    return runCommand([&] {
        changeFormulaFile(formulaFileOf(target()), [](std::uint8_t* p) {
            for (int k = 0; k < kStoredFormulaCount; ++k)
                clearFormulaSlotBytes(p + static_cast<std::size_t>(k) * FormulaSlotLayout::Size);
        });
    });
}

void FormulaEditorModel::showStoredList()
{
    // Entries in use stand at the front, so leaving out the empty texts keeps row i equal to entry
    // i + 1.
    QStringList lines;
    for (const QString& t : s_.StoredFormulaTexts)
        if (!t.isEmpty())
            lines << t;
    setList(lines);
    setFunctionGroup(false);
    setOperatorGroup(false);
    en(C::werteingabeedit, false);
    // The execute button doubles as the exit of this list: without a marked row, runChain returns
    // to the empty formula, and in mode Save exitSave goes back to the pending one.
    en(C::execbtn, true);
    v_.execCaption = kExitCaption;
    for (C c : {C::loadbtn, C::storebtn, C::konstbtn, C::clearbtn})
        en(c, false);
    en(C::kurvenliste, true);
    v_.listWidth = kListWidthFormulas;
}

// Shows the stored formulas, either to run some of them or, when called from storebtnClick with
// all places taken, to pick one to replace. In the second case the button state is ignored and the
// texts have already been read.
void FormulaEditorModel::loadbtnClick()
{
    if (!on(C::loadbtn) && s_.FormulaMode != M::Save)
        return;
    if (s_.FormulaMode != M::Save) {
        if (!ReadFormulaSlots(0))
            return;
        v_.multiSelect = true;
        s_.FormulaMode = M::Load;
        setFormula(QString());
        v_.helpContext = 906;
    } else {
        v_.hint = kHintReplace;
        en(C::clearallbtn, false);
        v_.helpContext = 905;
    }
    showStoredList();
}

void FormulaEditorModel::storedFormulaClick(int index)
{
    if (index >= s_.StoredFormulaCount)
        return;
    const QString& text = v_.list[index];
    const qsizetype eq = text.lastIndexOf(QLatin1String("= "));
    // Shows the formula up to "= ", without its stored result name.
    setFormula(eq < 0 ? text : text.left(eq + 2));
    en(C::execbtn, true);
    en(C::clearbtn, true);
    en(C::loadbtn, false);
    // With two or more formulas marked there are intermediate results, so the choice whether to
    // keep them takes the place of the hint.
    const bool several = selectedCount() >= 2;
    v_.hintVisible = !several;
    v_.zwergVisible = several;
}

// Deletes the entry of the clicked row from the file first and then from memory and list, so that
// a failed write leaves the list matching the file.
void FormulaEditorModel::deleteStoredFormula()
{
    const int line = v_.itemIndex;
    if (line < 0 || line >= s_.StoredFormulaCount)
        return;
    const int e = line + 1;
    const QString old = s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)];
    s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)].clear();
    setFormula(QString());
    // Empties the operands as well, because WriteFormulaSlot encodes the state as it stands. The
    // mode is set to Delete just for that call.
    ResetFormulaState();
    s_.FormulaMode = M::Delete;
    const bool ok = WriteFormulaSlot(e);
    s_.FormulaMode = M::Load;
    if (!ok) {
        s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)] = old;
        return;
    }
    // Repeats in memory the shift made in the file. The count is lowered only afterwards, since
    // both shifts need the old one.
    for (int k = e; k < s_.StoredFormulaCount; ++k)
        s_.StoredFormulaTexts[static_cast<std::size_t>(k - 1)] = s_.StoredFormulaTexts[static_cast<std::size_t>(k)];
    s_.StoredFormulaTexts[static_cast<std::size_t>(s_.StoredFormulaCount - 1)].clear();
    v_.list.removeAt(line);
    v_.selected.erase(v_.selected.begin() + line);
    v_.itemIndex = -1;
    en(C::clearbtn, false);
    --s_.StoredFormulaCount;
    const bool several = selectedCount() >= 2;
    v_.hintVisible = !several;
    v_.zwergVisible = several;
}

// Stores the formula in the next free entry. If none is free, the mode stays Save, the entries are
// listed, and a second press replaces the row clicked by then.
void FormulaEditorModel::storebtnClick()
{
    if (!on(C::storebtn))
        return;
    const QString text = storedTextOfFormula();
    // A stored formula keeps its text and operands whole, or it would run differently.
    if (text.size() > kStoredFormulaTextCapacity) {
        ddc::showMessage(QStringLiteral("Die Formel ist länger als 100 Zeichen: Sie kann nicht gespeichert werden."),
                         ddc::MsgIcon::Error);
        return;
    }
    for (int j = 1; j <= s_.OperandCount; ++j)
        if (s_.text(j).size() > kOperandTextCapacity) {
            ddc::showMessage(QStringLiteral("Der Operand ") + s_.text(j) +
                                 QStringLiteral(" ist länger als 20 Zeichen: Die Formel kann nicht gespeichert werden."),
                             ddc::MsgIcon::Error);
            return;
        }
    if (s_.FormulaMode == M::Save) {
        const int line = v_.itemIndex;
        if (line < 0 || line >= s_.StoredFormulaCount)
            return;
        const int e = line + 1;
        QString& slotText = s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)];
        // WriteFormulaSlot takes the text from StoredFormulaTexts, so it is changed first and put
        // back if the write fails.
        const QString old = slotText;
        slotText = text;
        if (!WriteFormulaSlot(e)) {
            slotText = old;
            return;
        }
        v_.list[line] = text;
        en(C::storebtn, false);
        return;
    }
    // Set before reading so that ReadFormulaSlots leaves the buttons and the hint alone.
    s_.FormulaMode = M::Save;
    if (!ReadFormulaSlots(0)) {
        s_.FormulaMode = M::Nix;
        return;
    }
    if (s_.StoredFormulaCount >= kStoredFormulaCount) {
        // All five in use: one of them is replaced.
        loadbtnClick();
        return;
    }
    // The entry behind the last one in use is free. Count and text are taken back if writing
    // fails.
    const int e = ++s_.StoredFormulaCount;
    s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)] = text;
    if (!WriteFormulaSlot(e)) {
        s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)].clear();
        --s_.StoredFormulaCount;
    }
    s_.FormulaMode = M::Nix;
}

// Returns from the replace list to the formula, which was kept in s_ and v_.formula meanwhile.
void FormulaEditorModel::exitSave()
{
    fillCurveList();
    v_.listWidth = kListWidthCurves;
    if (s_.ResultCurve > target().CurveCount && s_.ResultKind == kResultCurve) {
        // A new result curve needs its row back, since evaluateAndStore tells a new curve by the
        // length of the list.
        v_.list << resultName().left(10);
        v_.selected.assign(static_cast<std::size_t>(v_.list.size()), false);
    }
    en(C::loadbtn, true);
    en(C::clearallbtn, true);
    v_.execCaption = kExecuteCaption;
    s_.FormulaMode = M::Nix;
    v_.hint.clear();
    en(C::kurvenliste, s_.ResultKind != kResultConstant);
}

// Limits operand and reference numbers to the highest curve a chain step may use: with limit 3, a
// curve number 5 becomes 3.
void FormulaEditorModel::adjustCurveNumbers(int limit)
{
    for (int j = 1; j <= s_.OperandCount; ++j) {
        if (s_.curve(j) > limit)
            s_.curve(j) = static_cast<std::uint8_t>(limit);
        if (s_.reference(j) > limit)
            s_.reference(j) = static_cast<std::uint8_t>(limit);
    }
}

// Runs the marked stored formulas in list order. All but the last are computed at once; the last
// is loaded and left to the user, who picks its result curve or presses execute. Intermediate
// results become real curves if zwergChecked is set, otherwise they pass through one scratch
// curve.
void FormulaEditorModel::runChain()
{
    Busy busy(host_);
    std::vector<int> chosen;
    s_.SelectedFormulas.fill(false);
    for (int p = 0; p < v_.list.size() && p < s_.StoredFormulaCount; ++p)
        if (v_.selected[static_cast<std::size_t>(p)]) {
            s_.SelectedFormulas[static_cast<std::size_t>(p)] = true;
            chosen.push_back(p + 1);
        }
    const int l = static_cast<int>(chosen.size());
    // The marks and this option are read before fillCurveList replaces the list and finish clears
    // the option.
    const bool zwerg = v_.zwergChecked;
    fillCurveList();
    v_.listWidth = kListWidthCurves;

    auto finish = [&] {
        v_.multiSelect = false;
        v_.zwergChecked = false;
        v_.zwergVisible = false;
        v_.hintVisible = true;
        if (host_)
            host_->focusEditor();
    };
    // Shared exit for a failed step. Curves added by earlier steps stay in the picture.
    auto fail = [&] {
        s_.FormulaMode = M::Nix;
        clearAll();
        finish();
    };
    auto resultOf = [&](int e) { return storedResultName(s_.StoredFormulaTexts[static_cast<std::size_t>(e - 1)]); };

    PictureSlot& t = target();
    bool refused = false;
    if (l > 0) {
        int n = l;
        if (zwerg) {
            // A constant at the end needs no curve. With three formulas of which the last is
            // constant, two new curves have to fit.
            if (resultOf(chosen.back()) == kConstantResultName)
                --n;
            refused = t.CurveCount + n > kMaxCurves;
        } else {
            // One place behind the picture's curves is enough for the scratch curve, and a single
            // formula with a constant result does not need even that.
            refused = t.CurveCount > kScratchChainLimit && (n > 1 || resultOf(chosen.front()) != kConstantResultName);
        }
    }
    if (l == 0 || refused) {
        // Load has to be left first, as ResetFormulaState would keep it together with its buttons.
        s_.FormulaMode = M::Nix;
        ResetFormulaState();
        ResetFormulaView();
        v_.hint.clear();
        if (l > 0)
            ddc::showMessage(kTooManyCurvesText, ddc::MsgIcon::Error);
        finish();
        return;
    }
    if (!targetHasSamples()) {
        ddc::showMessage(kIncompletePictureText, ddc::MsgIcon::Information);
        fail();
        return;
    }
    // Loading and resolving happen separately for each step, after the step before has finished,
    // so a formula can use the previous result by its name. The mode is set to Load because
    // ReadFormulaSlots demands it.
    auto loadResolved = [&](int m) {
        s_.FormulaMode = M::Load;
        if (!ReadFormulaSlots(m)) {
            fail();
            return false;
        }
        if (!resolveAll(1)) {
            failResolution();
            finish();
            return false;
        }
        return true;
    };

    bool addedCurve = false;
    for (int i = 0; i + 1 < l; ++i) {
        const int m = chosen[static_cast<std::size_t>(i)];
        if (!loadResolved(m))
            return;
        // Auto keeps evaluateAndStore from redrawing after each step.
        s_.FormulaMode = M::Auto;
        DetermineResultKind(s_);
        if (s_.ResultKind == kResultCurve) {
            const QString name = resultOf(m);
            if (zwerg) {
                // The additional row makes evaluateAndStore treat the result as a new curve, name
                // it and count it.
                v_.list << name;
                s_.ResultCurve = static_cast<std::uint8_t>(t.CurveCount + 1);
                adjustCurveNumbers(t.CurveCount);
                addedCurve = true;
            } else {
                // An uncounted scratch curve behind the picture's curves.
                s_.ResultCurve = static_cast<std::uint8_t>(t.CurveCount + 1);
                // The name lets the next step find this result. A further curve step reuses the
                // same place, so the earlier intermediate result is then gone.
                t.CurveNames[static_cast<std::size_t>(s_.ResultCurve - 1)] = capped(name, kCurveNameCapacity);
                adjustCurveNumbers(s_.ResultCurve);
            }
        }
        setFormula(s_.StoredFormulaTexts[static_cast<std::size_t>(m - 1)]);
        if (!runCommand([&] { evaluateAndStore(); })) {
            fail();
            return;
        }
        s_.FormulaMode = M::Load;
    }

    const int m = chosen.back();
    if (!loadResolved(m))
        return;
    const QString text = s_.StoredFormulaTexts[static_cast<std::size_t>(m - 1)];
    const qsizetype eq = text.lastIndexOf(QLatin1String("= "));
    // The stored result name is cut off, because the user chooses the result curve for the last
    // formula.
    setFormula(eq < 0 ? text : text.left(eq + 2));
    en(C::loadbtn, true);
    en(C::clearbtn, true);
    en(C::storebtn, false);
    v_.execCaption = kExecuteCaption;
    s_.FormulaMode = M::Exec;
    DetermineResultKind(s_);
    if (s_.ResultKind == kResultCurve) {
        v_.hint = kHintChooseCurve;
        en(C::execbtn, false);
        v_.list << resultOf(m);
        v_.selected.assign(static_cast<std::size_t>(v_.list.size()), false);
        if (zwerg) {
            adjustCurveNumbers(t.CurveCount);
        } else {
            s_.ResultCurve = static_cast<std::uint8_t>(std::min(t.CurveCount + 1, kMaxCurves));
            adjustCurveNumbers(s_.ResultCurve);
        }
        en(C::kurvenliste, true);
        // Keeps FormActivate from refilling the list and losing the offered row. Once a curve is
        // chosen, execbtnClick takes the ordinary path and resolves the names again, so the
        // scratch curve must keep its name here.
        s_.FormulaMode = M::NoActivate;
    } else {
        v_.hint = kHintCompute;
        setFormula(v_.formula + kConstantResultName);
        if (zwerg) {
            adjustCurveNumbers(t.CurveCount);
        } else if (t.CurveCount < kMaxCurves) {
            s_.ResultCurve = static_cast<std::uint8_t>(t.CurveCount + 1);
            // The operands are already resolved, so the scratch name is no longer needed and is
            // removed to keep later lookups from finding it.
            t.CurveNames[static_cast<std::size_t>(s_.ResultCurve - 1)] = kEmptyCurveName;
            adjustCurveNumbers(s_.ResultCurve);
        }
        en(C::kurvenliste, false);
        en(C::execbtn, true);
        // The steps before ran without redrawing, and a constant result does not redraw either, so
        // added curves are shown from here.
        if ((l == 1 || addedCurve) && host_)
            host_->redrawCurves(s_.FormulaTargetSlot);
    }
    finish();
}

} // namespace qvxview
