/*
 * Runs the one modal curve picker for every command that needs a curve, arranged by the current
 * slot's mode word. FormActivate must come first: it fills the list, sets up the fields and resets
 * the results. The list, field, check box and radio handlers then update the slot, the results or
 * the settings as the user works. FormCloseQuery reads what is still in the fields and may refuse
 * to close, and FormClose empties the list. List positions count from 0 while CurrentCurve counts
 * from 1, with 0 for no curve.
 */
#include "qvxview/curves/curvechooser.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/evaluationsettings.h"

#include <algorithm>

namespace qvxview {

namespace {

void notice(const QString& text)
{
    ddc::showMessage(text, ddc::MsgIcon::Information);
}

} // namespace

CurveChooserModel::CurveChooserModel(CurveStore& store, EvaluationSettings& settings, ChooserResults& results)
    : store_(store), settings_(settings), results_(results)
{
}

// Preselects the slot's curve where the command keeps one from before. With five entries,
// CurrentCurve 3 selects position 2, while 0 or 6 selects nothing.
void CurveChooserModel::selectCurrentCurve()
{
    const int c = slot().CurrentCurve;
    selection.clear();
    current_ = -1;
    if (c >= 1 && c <= entries.size()) {
        selection = {c - 1};
        current_ = c - 1;
    }
}

void CurveChooserModel::FormActivate()
{
    PictureSlot& s = slot();
    const QString m = s.GraphMode;
    panel1Visible = true;
    panel4Visible = true;
    // Zero unless the filter arrangement below sets a length, so a length from an earlier opening
    // does not survive.
    results_.FilterLength = 0;
    edit1Visible = true;
    edit1Enabled = false;
    edit1ReadOnly = true;
    for (int i = 0; i < 8; ++i)
        s.ChooserNames[static_cast<std::size_t>(i)].clear();
    entries.clear();
    selection.clear();
    current_ = -1;
    multiSelect = false;

    // Outside the keep mode the list holds the slot's curves without gaps, so list position i is
    // curve i + 1 and ChooserNames has the same index.
    if (m != kGraphModeKeep) {
        const int n = static_cast<int>(checked::index(s.CurveCount, 0, kMaxCurves));
        for (int i = 0; i < n; ++i) {
            entries << s.CurveNames[static_cast<std::size_t>(i)];
            s.ChooserNames[static_cast<std::size_t>(i)] = s.CurveNames[static_cast<std::size_t>(i)];
        }
    } else {
        // Only computed curves can be kept: curves 1..8 with a name and not in the table as read.
        for (int i = 0; i < 8; ++i) {
            const QString& name = s.CurveNames[static_cast<std::size_t>(i)];
            // Skipped curves close up in the list but not in ChooserNames. With columns 1 and 2
            // selected and curves 3 and 4 computed, the list shows curve 3 at position 0, while
            // its name is stored at index 2. KeepCurves adds the number of selected columns to get
            // back to the curve number.
            if (name == kEmptyCurveName || s.ColumnSelected[static_cast<std::size_t>(i)])
                continue;
            entries << name;
            s.ChooserNames[static_cast<std::size_t>(i)] = name;
        }
        caption = QStringLiteral("Kurven speichern");
        edit1Enabled = true;
        edit1ReadOnly = true;
        label1 = QStringLiteral("Ausgewählte Kurven :");
        multiSelect = true;
        helpContext = 14;
    }

    if (m == kGraphModeSpectrum) {
        helpContext = 806;
        caption = QStringLiteral("Leistungsdichte");
        label1 = QStringLiteral("Eine Kurve auswählen. ");
        front = Front::Panel2;
        height = kHeightSpectrum;
        // The results and the two check boxes are set together, since the click handlers only run
        // on a change and the command reads the results.
        results_.Spectrum = SpectrumOptions{true, true};
        hannChecked = true;
        normaliseChecked = true;
        edit1Visible = false;
        selectCurrentCurve();
        edit2Text = ddc::FloatToStrF(s.SampleTime, ddc::FloatFormat::General, 8, 0);
    } else if (m == kGraphModeFilter) {
        helpContext = 807;
        caption = QStringLiteral("Kurve glätten");
        front = Front::Panel3;
        height = kHeightFilter;
        radioItems = {QStringLiteral("Mittelwert von 3 Werten"), QStringLiteral("Mittelwert von 5 Werten"),
                      QStringLiteral("PT1 - Filter")};
        radioIndex = 0;
        // Matches radio button 0, so closing without touching the radio group gives the mean of 3.
        results_.FilterLength = 3;
        label1 = QStringLiteral("Zeitkonstante eingeben :");
        label1Grey = true;
        selectCurrentCurve();
    } else {
        height = kHeightWithField;
        front = Front::Panel4;
        if (m == kGraphModeRename) {
            caption = QStringLiteral("Name einer Kurve ändern");
            // The bracketed part stands in for the curve name until ListBox1Click puts the
            // selected entry there.
            label1 = QStringLiteral("(...) ändern in :");
            edit1Enabled = true;
            edit1ReadOnly = false;
            helpContext = 14;
        } else if (m == kGraphModeDelete) {
            caption = QStringLiteral("Kurve löschen");
            label1 = QStringLiteral("Ausgewählte Kurven :");
            edit1Enabled = true;
            edit1ReadOnly = true;
            multiSelect = true;
            helpContext = 14;
        } else if (m == kGraphModeDuplicate) {
            caption = QStringLiteral("Kurve duplizieren");
            label1 = QStringLiteral("Name des Duplikates :");
            edit1Enabled = true;
            edit1ReadOnly = false;
            helpContext = 14;
            // The proposal is one more than the number of names that begin with DUP: DUP1 and DUP2
            // in the slot give DUP3. It appears in the field only once Edit1Enter runs with a
            // curve selected.
            int dup = 0;
            const int n = static_cast<int>(checked::index(s.CurveCount, 0, kMaxCurves));
            for (int i = 0; i < n; ++i)
                if (s.CurveNames[static_cast<std::size_t>(i)].startsWith(QLatin1String("DUP")))
                    ++dup;
            results_.DuplicateName = QStringLiteral("DUP") + QString::number(1 + dup);
        }
        // The remaining modes need a curve and nothing typed, so the field panel is hidden. A mode
        // without a row in the table keeps the caption and help topic set before.
        if (m != kGraphModeDelete && m != kGraphModeRename && m != kGraphModeKeep && m != kGraphModeDuplicate) {
            panel1Visible = false;
            height = kHeightListOnly;
            struct Arrangement { const QString& mode; const char* caption; int help; };
            const Arrangement table[] = {
                {kGraphModeReadout, "Eine Kurve für Binäranzeige auswählen", 16},
                {kGraphModeIntegrate, "Kurve integrieren", 18},
                {kGraphModeDifferentiate, "Kurve differenzieren", 18},
                {kGraphModeMean, "Mittelwert einer Kurve :", 18},
                {kGraphModeSpread, "Streuung einer Kurve :", 18},
                {kGraphModeBinary, "Binärdarstellung einer Kurve", 809},
            };
            for (const Arrangement& a : table)
                if (m == a.mode) {
                    caption = QString::fromUtf8(a.caption);
                    helpContext = a.help;
                }
        }
    }
    // These modes start with nothing selected, so the number of an earlier curve must not linger.
    // Spectrum and filter keep it because selectCurrentCurve has just preselected from it.
    if (m != kGraphModeSpectrum && m != kGraphModeFilter)
        s.CurrentCurve = 0;
    // FormCloseQuery takes any text in this field as input, so text from an earlier opening has to
    // go.
    edit1Text.clear();
}

// Takes over the list's selection and derives the current entry and the slot's CurrentCurve from
// it. In multiple selection, positions {4, 1} with current 3 become {1, 4}; as 3 is not among
// them, the first one counts and CurrentCurve is 2. Positions must lie within entries, which the
// rename label indexes directly.
void CurveChooserModel::ListBox1Click(const QList<int>& selected, int current)
{
    selection = selected;
    std::sort(selection.begin(), selection.end());
    if (!multiSelect && selection.size() > 1)
        selection = {current >= 0 ? current : selection.first()};
    current_ = selection.isEmpty() ? -1 : (current >= 0 && selection.contains(current) ? current : selection.first());
    PictureSlot& s = slot();
    // With nothing selected current_ is -1, which gives 0, the slot's value for no curve.
    s.CurrentCurve = static_cast<std::uint8_t>(current_ + 1);
    const QString& m = s.GraphMode;
    if (m == kGraphModeRename && current_ >= 0)
        label1 = entries[current_] + QStringLiteral(" ändern in :");
    // Without a curve there is nothing to name, so the field is locked. Rename and duplicate
    // unlock it after a choice; delete and keep leave it read-only because it only displays the
    // selection.
    if (current_ < 0)
        edit1ReadOnly = true;
    else if (m == kGraphModeRename || m == kGraphModeDuplicate)
        edit1ReadOnly = false;
    if (edit1Enabled && edit1Visible)
        focus = Field::Edit1;
}

// Reloads the list from ChooserNames, which makes a name stored by Edit1Exit visible. The keep
// mode is left out because its list positions are not curve numbers.
void CurveChooserModel::ListBox1Enter()
{
    if (mode() == kGraphModeKeep)
        return;
    const PictureSlot& s = slot();
    for (int i = 0; i < entries.size() && i < kMaxCurves; ++i)
        entries[i] = s.ChooserNames[static_cast<std::size_t>(i)];
}

QString CurveChooserModel::selectedEntriesText() const
{
    QStringList parts;
    for (const int i : selection)
        if (i >= 0 && i < entries.size())
            parts << entries[i];
    return parts.join(QLatin1Char(';'));
}

// Fills the field when it gets the focus. The text is assigned directly and not through
// setEdit1Text, so an existing name keeps its letter case until the user types.
void CurveChooserModel::Edit1Enter()
{
    const QString& m = mode();
    if (current_ >= 0 && current_ < entries.size()) {
        if (m == kGraphModeRename)
            edit1Text = entries[current_];
        else if (m == kGraphModeDuplicate)
            edit1Text = results_.DuplicateName;
    }
    if (m == kGraphModeDelete || m == kGraphModeKeep)
        edit1Text = selectedEntriesText();
    focus = Field::Edit1;
}

// Stores the typed name under the current curve when the field is left. Each curve has its own
// place, so several curves can be renamed before the dialog closes. The limit is 10 here, and
// RenameCurves applies 8 later.
void CurveChooserModel::Edit1Exit()
{
    PictureSlot& s = slot();
    if (s.GraphMode == kGraphModeRename && !edit1Text.isEmpty() && s.CurrentCurve >= 1 && s.CurrentCurve <= kMaxCurves)
        s.ChooserNames[static_cast<std::size_t>(s.CurrentCurve - 1)] = capped(edit1Text, 10);
}

void CurveChooserModel::setEdit1Text(const QString& text)
{
    edit1Text = text.toUpper();
}

void CurveChooserModel::setEdit2Text(const QString& text)
{
    edit2Text = text;
    edit2Text.replace(QLatin1Char(','), QLatin1Char('.'));
}

void CurveChooserModel::CheckBox1Click(bool checked)
{
    hannChecked = checked;
    results_.Spectrum.HannWindow = checked;
}

void CurveChooserModel::CheckBox2Click(bool checked)
{
    normaliseChecked = checked;
    results_.Spectrum.Normalise = checked;
}

// The box has the opposite sense of the setting, and the setting changes at once, not when the
// dialog closes.
void CurveChooserModel::CheckBox3Click(bool checked)
{
    settings_.BinarySelection = !checked;
}

// Buttons 0 and 1 choose a moving mean of 3 or 5 values, button 2 the first-order filter with a
// typed constant. The choice also rewrites the slot's mode word, by which FormCloseQuery and the
// command tell the two filters apart.
void CurveChooserModel::RadioGroup1Click(int index)
{
    radioIndex = index;
    PictureSlot& s = slot();
    if (index == 2) {
        edit1Enabled = true;
        edit1ReadOnly = false;
        label1Grey = false;
        results_.FilterLength = 1;
        edit1Text = QStringLiteral("1");
        focus = Field::Edit1;
        s.GraphMode = kGraphModeFirstOrderFilter;
    } else if (index == 0 || index == 1) {
        edit1Enabled = false;
        edit1ReadOnly = true;
        // With the field empty, FormCloseQuery refuses OK for a moving mean as long as no curve is
        // selected.
        edit1Text.clear();
        label1Grey = true;
        results_.FilterLength = index == 0 ? 3 : 5;
        s.GraphMode = kGraphModeFilter;
    }
}

// Maps ranges of mode positions to help topics; position 10 and positions outside the ranges give
// 0.
int CurveChooserModel::HelpBtnClick() const
{
    const int p = graphModePosition(mode());
    if (p == 1)
        return 16;
    if (p >= 2 && p <= 5)
        return 14;
    if (p >= 6 && p <= 9)
        return 18;
    switch (p) {
    case 11: return 806;
    case 12: return 807;
    case 13: return 809;
    default: return 0;
    }
}

bool CurveChooserModel::FormCloseQuery(bool ok)
{
    PictureSlot& s = slot();
    const QString m = s.GraphMode;
    // Copied before the checks and on cancel as well, so the caller must go by how the dialog was
    // closed.
    results_.Selected = selection;
    // Turns ChooserNames into deletion marks, which DeleteChosenCurves reads: a name means delete,
    // an empty string means keep. With entries A, B, C and position 1 selected, only B remains.
    if (m == kGraphModeDelete)
        for (int i = 0; i < entries.size() && i < kMaxCurves; ++i)
            s.ChooserNames[static_cast<std::size_t>(i)] = selection.contains(i) ? entries[i] : QString();
    if (!edit1Text.isEmpty()) {
        if (m == kGraphModeRename) {
            // Repeats the work of Edit1Exit so that a name still being edited counts even when the
            // field was not left first.
            if (s.CurrentCurve >= 1 && s.CurrentCurve <= kMaxCurves)
                s.ChooserNames[static_cast<std::size_t>(s.CurrentCurve - 1)] = capped(edit1Text, 10);
        } else if (m == kGraphModeDuplicate) {
            // An empty field never gets here, so the proposal made by FormActivate then stays as
            // the name.
            results_.DuplicateName = capped(edit1Text, 8);
        } else if (m == kGraphModeFirstOrderFilter && radioIndex == 2 && ok) {
            long long v = 0;
            if (!ddc::parseInteger(edit1Text, v)) {
                notice(kInvalidValueText);
                focus = Field::Edit1;
                return false;
            }
            // FilterLength has eight bits. Without this check the cast would turn 300 into 44.
            if (v < 0 || v > 255) {
                ddc::showMessage(arithmeticFaultText(ArithmeticFault::Range), ddc::MsgIcon::Error);
                focus = Field::Edit1;
                return false;
            }
            results_.FilterLength = static_cast<std::uint8_t>(v);
        }
    }
    // OK with neither a selection nor any text is refused without a message; only the readout mode
    // may close that way.
    if (ok && selection.isEmpty() && edit1Text.isEmpty() && m != kGraphModeReadout)
        return false;
    if (m == kGraphModeSpectrum) {
        long double t = 0;
        // A readable number goes into the slot whether or not OK was pressed; ok only decides if
        // an unreadable one holds the dialog open.
        if (ddc::parseReal(edit2Text, t)) {
            s.SampleTime = t;
        } else if (ok) {
            notice(kInvalidValueText);
            focus = Field::Edit2;
            return false;
        }
        // Cancel with no number in the field closes and keeps the sample time as it was.
    }
    return true;
}

void CurveChooserModel::FormClose()
{
    entries.clear();
}

} // namespace qvxview
