/*
 * Holds the logic of two dialogs apart from their windows: events change plain fields, which the
 * form then shows. In the model dialog FormActivate comes first, clicks and keys fill input and
 * output, OKBtnClick finishes its checks before it stores type and step, and FormClose hands over
 * the input text last. Picked curve numbers go straight into the shared identification state while
 * the user is still choosing. The options dialog works on copies of the settings and writes them
 * back only on OK.
 */
#include "qvxview/analysis/modeldialogs.h"

#include "common/dialogs.h"
#include "common/numformat.h"

#include <algorithm>

namespace qvxview {

namespace {

constexpr int kAxisLabelCapacity = 10;

QString fixed7x5(long double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 5);
}

} // namespace

QString notAFloatText(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' ist kein gültiger Gleitkommawert.");
}

QString modelAxisLabel(const QString& current, long double sampleTime)
{
    // Cutting at the first star lets a new sample time replace the old one instead of piling up
    // behind it. For "t" and a step of 1 the text "t*1.00000sec" has 12 characters, so
    // "t*1.00000s" remains.
    const qsizetype star = current.indexOf(QLatin1Char('*'));
    const QString before = star < 0 ? current : current.left(star);
    return capped(before + QLatin1Char('*') + fixed7x5(sampleTime) + QStringLiteral("sec"), kAxisLabelCapacity);
}

// --- Model dialog ---------------------------------------------------------------------------------

ModelDialogModel::ModelDialogModel(ModelIdentification& id) : id_(id) {}

void ModelDialogModel::FormActivate()
{
    id_.state.AppendModelCurve = true;
    const std::uint8_t type = id_.settings.Strecke;
    // A stored type that no button offers falls back to the first button of its page: 7 shows type
    // 1, 15 shows type 10.
    if (type > 9) {
        page = Page::I;
        checkedI = type == ModelType::IT1Tt || type == ModelType::IT2 ? type : std::uint8_t{ModelType::IT2Periodic};
    } else {
        page = Page::P;
        checkedP = type >= ModelType::PT1Tt && type <= ModelType::PTn ? type : std::uint8_t{ModelType::PT2Periodic};
    }
    // Needs the page chosen above, because it blocks OK on the integrating page while the stepwise
    // search is off.
    AktModelleMoegl();
    edit1Text = fixed7x5(id_.settings.Tastzeit);
    id_.result.Hints.clear();
    id_.state.InputCurve = 0;
    id_.state.OutputCurve = 0;
    id_.state.StepText.clear();
    edit2Text.clear();
    edit3Text.clear();
    list = id_.slot().loadedCurveNames();
    listIndex = -1;
    fillingInput_ = true;
    outputChosen_ = false;
    focus = Field::List;
}

void ModelDialogModel::AktModelleMoegl()
{
    okEnabled = true;
    iTypesEnabled = id_.settings.schrittweise;
    if (!id_.settings.schrittweise && page == Page::I)
        okEnabled = false;
}

void ModelDialogModel::TabbedNotebook1Change(Page newPage)
{
    page = newPage;
    okEnabled = page == Page::P || id_.settings.schrittweise;
}

void ModelDialogModel::RadioButtonClick(std::uint8_t type)
{
    if (type > 9)
        checkedI = type;
    else
        checkedP = type;
}

void ModelDialogModel::ListBox1Click(int index)
{
    if (index < 0 || index >= list.size())
        return;
    listIndex = index;
    // The first pick fills the input and flips the switch, so later picks replace the output until
    // Edit2Click asks for the input again. The list position plus one is the curve number, which
    // leaves 0 for a typed input.
    if (fillingInput_) {
        edit2Text = list[index];
        id_.state.InputCurve = static_cast<std::uint8_t>(index + 1);
        fillingInput_ = false;
        return;
    }
    edit3Text = list[index];
    id_.state.OutputCurve = static_cast<std::uint8_t>(index + 1);
    if (!outputChosen_)
        focus = Field::Edit1;
    outputChosen_ = true;
}

void ModelDialogModel::Edit2Click()
{
    fillingInput_ = true;
}

QChar ModelDialogModel::Edit2KeyPress(QChar key)
{
    // Typing replaces a curve picked from the list; the next list click fills the output.
    if (id_.state.InputCurve != 0) {
        edit2Text.clear();
        id_.state.InputCurve = 0;
    }
    fillingInput_ = false;
    return key == QLatin1Char(',') ? QLatin1Char('.') : key.toUpper();
}

void ModelDialogModel::Edit2Changed(const QString& text)
{
    edit2Text = text;
    if (text.isEmpty())
        return;
    // The comparison takes the whole list entry, so only a curve whose name is this single
    // character gets selected. This moves the selection alone; OK settles the curve number.
    const qsizetype i = list.indexOf(text.left(1));
    if (i >= 0)
        listIndex = static_cast<int>(i);
}

QChar ModelDialogModel::Edit1KeyPress(QChar key)
{
    return key == QLatin1Char(',') ? QLatin1Char('.') : key;
}

bool ModelDialogModel::OKBtnClick()
{
    long double step = 0;
    if (!ddc::parseReal(edit1Text, step)) {
        ddc::showMessage(notAFloatText(edit1Text), ddc::MsgIcon::Error);
        focus = Field::Edit1;
        return false;
    }
    // Written as a negation so that a NaN is refused as well.
    if (!(step > 0)) {
        ddc::showMessage(kStepNotPositiveText, ddc::MsgIcon::Error);
        focus = Field::Edit1;
        return false;
    }
    if (edit2Text.isEmpty() || edit3Text.isEmpty()) {
        ddc::showMessage(kChooseCurvesText, ddc::MsgIcon::Information);
        return false;
    }
    if (id_.state.InputCurve == 0) {
        // A typed input: a step height, or the name of one of the slot's curves.
        const QChar first = edit2Text.front();
        // Text starting with a digit or a point counts as a step height and keeps InputCurve at 0,
        // even if a curve has that name. Anything else must match a list entry exactly, or the
        // dialog stays open without a message.
        if (!first.isDigit() && first != QLatin1Char('.')) {
            const qsizetype i = list.indexOf(edit2Text);
            if (i < 0)
                return false;
            id_.state.InputCurve = static_cast<std::uint8_t>(i + 1);
        }
    }
    ModelSettings& ms = id_.settings;
    ms.Strecke = shownType();
    ms.Tastzeit = static_cast<double>(step);
    id_.state.SimulationStep = ms.Tastzeit;
    PictureSlot& slot = id_.slot();
    slot.SampleTime = id_.state.SimulationStep;
    slot.XAxisLabel = modelAxisLabel(slot.XAxisLabel, slot.SampleTime);
    return true;
}

void ModelDialogModel::FormClose()
{
    id_.state.StepText = capped(edit2Text, kStepTextCapacity);
    // The list can go only now, since OK still searches it for a typed name.
    list.clear();
    listIndex = -1;
}

// --- Options dialog -------------------------------------------------------------------------------

OptionsDialogModel::OptionsDialogModel(ModelSettings& settings) : settings_(settings) {}

void OptionsDialogModel::FormActivate()
{
    stepwise = settings_.schrittweise;
    overshoot = settings_.Ueberschwingen;
    ksEnvelope = settings_.periodisch_Ks;
    txExtrema = settings_.periodisch_Tx;
    dFromPeak = settings_.periodisch_D;
    limitDeadTime = settings_.TotzeitBegrenzung;
    maxDeadTime = settings_.MaximaleTotzeit;
    maxDeadTimeEnabled = limitDeadTime;
    height = kHeight;
    clientHeight = 0;
    notebookHeight = kNotebookHeight;
}

void OptionsDialogModel::TabbedNotebook1Click(int newPage)
{
    page = newPage;
    const bool periodic = page == Periodisch;
    notebookHeight = periodic ? kPeriodicNotebookHeight : kNotebookHeight;
    clientHeight = periodic ? kPeriodicClientHeight : kClientHeight;
}

void OptionsDialogModel::defaultbtnClick()
{
    // Only the fields of the shown page are reset, and the settings keep their values until OK.
    if (page == Aperiodisch) {
        overshoot = true;
    } else if (page == Periodisch) {
        ksEnvelope = false;
        txExtrema = false;
        dFromPeak = false;
    }
}

void OptionsDialogModel::cbxTotzeitBegrClick(bool checked)
{
    limitDeadTime = checked;
    maxDeadTimeEnabled = checked;
}

void OptionsDialogModel::OKBtnClick()
{
    settings_.schrittweise = stepwise;
    settings_.Ueberschwingen = overshoot;
    settings_.periodisch_Ks = ksEnvelope;
    settings_.periodisch_Tx = txExtrema;
    settings_.periodisch_D = dFromPeak;
    settings_.TotzeitBegrenzung = limitDeadTime;
    // Clamped before the narrowing, so the 16-bit value stays in range: 5000 becomes 1200 and -3
    // becomes 0.
    settings_.MaximaleTotzeit = static_cast<std::int16_t>(std::clamp(maxDeadTime, 0, kMaxDeadTimeLimit));
}

} // namespace qvxview
