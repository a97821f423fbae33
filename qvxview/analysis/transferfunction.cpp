/*
 * Runs the dialog that shows an identified model as a transfer function, lets the user correct its
 * parameters and keeps or drops the simulated curve. The model holds times in sample intervals
 * while the dialog and the parameter file use times multiplied by the sampling step, so values are
 * converted on each way in and out. FormActivate fills the fields, spin changes only their text,
 * and korrektbtnClick checks them, updates the model and simulates again. The working curve is the
 * last one of the slot; OKBtnClick, CancelBtnClick and storebtnClick act on that column.
 */
#include "qvxview/analysis/transferfunction.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "qvxview/analysis/modelsimulation.h"
#include "qvxview/curves/checked.h"

#include <algorithm>
#include <cmath>

namespace qvxview {

namespace {

// Names of kept curves are cut to this many characters before they are compared and stored.
constexpr int kKeptNameCapacity = 4;
constexpr int kRoomForWorkingCopy = 8; // "Speichern" adds the working copy below this many curves
// Bounds the spin buttons only; korrektbtnClick also accepts a typed order of 1.
constexpr int kLowestSpunOrder = 2;
constexpr int kHighestOrder = 10;

// Fields are filled and later compared through this one format, so an untouched field matches its
// text exactly.
QString fixed7x5(long double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 5);
}

// Turns a curve number counted from 1 into an array index: curve 1 is element 0.
std::size_t pos(int curve)
{
    return static_cast<std::size_t>(checked::index(curve, 1, kMaxCurves) - 1);
}

// The source is the shown data in every case; the target may be the read data or another column of
// the shown data. All kMaxSamples rows are copied, however many the recording fills.
void copyColumn(const PictureSlot& slot, int from, SampleBlock& to, int column)
{
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    for (int k = 1; k <= kMaxSamples; ++k)
        to.at(k, column) = slot.ShownData->at(k, from);
}

SampleBlock& readData(PictureSlot& slot)
{
    if (!slot.ReadData)
        raise(ArithmeticFault::Range);
    return *slot.ReadData;
}

bool isOrderType(int type)
{
    return type == ModelType::PTn;
}

} // namespace

// The braces give numerator, denominator, caption of the second row, caption of the third row and
// unit of the third row. The integrating types carry an extra factor p in the denominator. Types
// without a case get the damped second-order form, and shownText and korrektbtnClick fall back to
// the damping in the same way; the three switches have to stay in step.
TransferFunctionLayout transferFunctionLayout(int type)
{
    const QString s = QStringLiteral("s");
    switch (type) {
    case ModelType::IT2Periodic:
        return {QStringLiteral("Ks"), QStringLiteral("p(1+2DTp+T²p²)"), QStringLiteral("T ="), QStringLiteral("D ="), {}};
    case ModelType::PT1Tt:
        return {QStringLiteral("Ks * exp(-pTt)"), QStringLiteral("1+pT"), QStringLiteral("T ="), QStringLiteral("Tt ="), s};
    case ModelType::IT1Tt:
        return {QStringLiteral("Ks * exp(-pTt)"), QStringLiteral("p(1+pT)"), QStringLiteral("T ="), QStringLiteral("Tt ="), s};
    case ModelType::PT2:
        return {QStringLiteral("Ks"), QStringLiteral("(1+pT1)(1+pT2)"), QStringLiteral("T1 ="), QStringLiteral("T2 ="), s};
    case ModelType::IT2:
        return {QStringLiteral("Ks"), QStringLiteral("p(1+pT1)(1+pT2)"), QStringLiteral("T1 ="), QStringLiteral("T2 ="), s};
    case ModelType::PTn:
        return {QStringLiteral("Ks"), QStringLiteral("(1+pT)^n"), QStringLiteral("T ="), QStringLiteral("n ="), {}};
    default:
        return {QStringLiteral("Ks"), QStringLiteral("1+2DTp+T²p²"), QStringLiteral("T ="), QStringLiteral("D ="), {}};
    }
}

// Returns the lowest-numbered name that none of the curves 1..upTo bears. With upTo 0 nothing is
// compared and the first name is returned.
QString keptCurveName(const PictureSlot& slot, int upTo)
{
    for (int j = 1;; ++j) {
        const QString name = capped(kKeptCurvePrefix + QString::number(j), kKeptNameCapacity);
        bool taken = false;
        for (int c = 1; c <= upTo && !taken; ++c)
            taken = slot.CurveList[pos(c)].Name == name;
        if (!taken)
            return name;
    }
}

// Writes every parameter whatever the type, so the lines that do not belong to the model carry
// whatever the result holds. The three times are multiplied by the step: 6 intervals at a step of
// 0.5 give 3. Damping and order have no time unit and go out as they are.
QByteArray modelParameterFileBytes(const ModelResult& r, long double step, int type)
{
    const QString eol = QStringLiteral("\r\n");
    QString t;
    t += QStringLiteral("Ks            =") + ddc::PascalStrReal(r.Ks) + eol;
    t += QStringLiteral("Zeitkonstante =") + ddc::PascalStrReal(r.T1 * step) + eol;
    t += QStringLiteral("Zeitkonstante2=") + ddc::PascalStrReal(r.T2 * step) + eol;
    t += QStringLiteral("Dämpfung      =") + ddc::PascalStrReal(r.D) + eol;
    t += QStringLiteral("Ordnung       =") + QString::number(r.n) + eol;
    t += QStringLiteral("Totzeit       =") + ddc::PascalStrReal(r.Tt * step) + eol;
    t += QStringLiteral("Abtastzeit    =") + ddc::PascalStrReal(step) + eol;
    if (isIntegratingType(type))
        t += QStringLiteral("plus I-Anteil") + eol;
    return ddc::toCp1252Bytes(t);
}

QString proposedModelParameterFile(const QString& pictureFile)
{
    return ddc::numberedSideFile(pictureFile, QLatin1Char('M'));
}

// Reports a failure to the user itself; the caller needs the return value only to react further.
bool writeModelParameterFile(const QString& path, const ModelResult& r, long double step, int type)
{
    QString error;
    if (ddc::writeFileAtomic(path, modelParameterFileBytes(r, step, type), &error))
        return true;
    ddc::showMessage(QStringLiteral("Die Modellparameterdatei ") + path + QStringLiteral(" kann nicht geschrieben werden: ") + error,
                     ddc::MsgIcon::Error);
    return false;
}

// --- The dialog ---------------------------------------------------------------------------------

TransferFunctionModel::TransferFunctionModel(ModelIdentification& id) : id_(id) {}

QString& TransferFunctionModel::edit(int row)
{
    return row == 1 ? edit1Text : (row == 2 ? edit2Text : edit3Text);
}

// Besides filling the fields, this text is the baseline for detecting edits, so it must be
// computed from the model each time and not be cached across a correction.
QString TransferFunctionModel::shownText(int row) const
{
    const ModelResult& r = id_.result;
    if (row == 1)
        return fixed7x5(r.Ks);
    if (row == 2)
        return fixed7x5(r.T1 * step());
    switch (type()) {
    case ModelType::PT1Tt:
    case ModelType::IT1Tt:
        return fixed7x5(r.Tt * step());
    case ModelType::PT2:
    case ModelType::IT2:
        return fixed7x5(r.T2 * step());
    case ModelType::PTn:
        return QString::number(r.n);
    default:
        return fixed7x5(r.D);
    }
}

void TransferFunctionModel::FormActivate()
{
    const QString& hints = id_.result.Hints;
    label9 = hints.isEmpty() ? kNoHintsText : kHintsPrefix + hints;
    const TransferFunctionLayout l = transferFunctionLayout(type());
    label2 = l.numerator;
    label3 = l.denominator;
    label5 = l.secondCaption;
    label6 = l.thirdCaption;
    label8 = l.thirdUnit;
    // Every field starts out equal to its shownText, which korrektbtnClick reads as unchanged.
    for (int row = 1; row <= 3; ++row)
        edit(row) = shownText(row);
    id_.defaultCursor();
}

// Steps a field without touching the model; the new text takes effect only with korrektbtnClick.
// Text that is not a number is replaced by the model's current value and not stepped.
void TransferFunctionModel::spin(int row, bool up)
{
    QString& text = edit(row);
    long double v = 0;
    if (!ddc::parseReal(text, v)) {
        text = shownText(row);
        return;
    }
    if (row == 3 && isOrderType(type())) {
        // Orders move by whole steps and stop at the bounds: 10 stays 10 going up, and a typed 1
        // going down becomes 2.
        const long long n = std::clamp<long long>(checked::trunc(v) + (up ? 1 : -1), kLowestSpunOrder, kHighestOrder);
        text = QString::number(n);
        return;
    }
    // Other values change by one percent of what the field shows, so 2.00000 becomes 2.02000 or
    // 1.98000.
    text = fixed7x5(v * (up ? 1.01L : 0.99L));
}

// Always returns false so that a check can refuse and leave in one statement. An empty text moves
// the focus without a message, as for an unreadable number.
bool TransferFunctionModel::refuse(Field f, const QString& text)
{
    focus = f;
    if (!text.isEmpty())
        ddc::showMessage(text, ddc::MsgIcon::Error);
    return false;
}

// Works in three stages: read the edited fields, check the resulting values, then take them over
// and simulate. Any refusal returns before the model is written.
bool TransferFunctionModel::korrektbtnClick()
{
    const Field fields[3] = {Field::Edit1, Field::Edit2, Field::Edit3};
    long double v[3] = {};
    bool changed[3] = {};
    for (int row = 1; row <= 3; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        // Only edited fields are parsed. An untouched one keeps the model's full precision: a Ks
        // of 1.2345678 shown as 1.23457 is not rounded by a correction of T.
        changed[i] = edit(row) != shownText(row);
        if (changed[i] && !ddc::parseReal(edit(row), v[i]))
            return refuse(fields[i], {});
    }
    ModelResult& r = id_.result;
    const int t = type();
    // The new values, checked against the model's domain before any is taken over.
    const long double ks = changed[0] ? v[0] : r.Ks;
    // Typed times are divided by the step to get sample intervals: 3 at a step of 0.5 becomes 6.
    const long double t1 = changed[1] ? v[1] / step() : r.T1;
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(t1 > 0))
        return refuse(Field::Edit2, kTimeConstantNotPositiveText);
    long double third = 0;
    switch (t) {
    case ModelType::PT1Tt:
    case ModelType::IT1Tt:
        third = changed[2] ? v[2] / step() : r.Tt;
        if (third < 0)
            return refuse(Field::Edit3, kDeadTimeNegativeText);
        break;
    case ModelType::PT2:
    case ModelType::IT2:
        third = changed[2] ? v[2] / step() : r.T2;
        if (!(third > 0))
            return refuse(Field::Edit3, kTimeConstantNotPositiveText);
        break;
    case ModelType::PTn:
        // Decimals of a typed order are cut off, so 2.9 counts as 2, and the range check applies
        // to the cut value.
        third = changed[2] ? std::trunc(v[2]) : r.n;
        if (third < 1 || third > kHighestOrder)
            return refuse(Field::Edit3, kOrderOutOfRangeText);
        break;
    default:
        third = changed[2] ? v[2] : r.D;
        if (third < 0 || third >= 1)
            return refuse(Field::Edit3, kDampingOutOfRangeText);
        break;
    }
    // Both conversions and the one below come before the first assignment to r, so a conversion
    // that fails cannot leave the model half updated.
    const double ks48 = changed[0] ? real48(ks) : r.Ks;
    const double t148 = changed[1] ? real48(t1) : r.T1;
    const double third48 = changed[2] && t != ModelType::PTn ? real48(third) : 0.0;
    r.Ks = ks48;
    r.T1 = t148;
    if (changed[2]) {
        switch (t) {
        case ModelType::PT1Tt:
        case ModelType::IT1Tt:
            r.Tt = third48;
            break;
        case ModelType::PT2:
        case ModelType::IT2:
            r.T2 = third48;
            break;
        case ModelType::PTn:
            r.n = static_cast<std::uint8_t>(third);
            break;
        default:
            r.D = third48;
            break;
        }
    }
    focus = Field::None;
    id_.state.AppendModelCurve = false;
    SimulateModel(id_);
    return true;
}

// Keeps the working curve: its shown samples go into the read data, and it gets a free name and is
// selected.
void TransferFunctionModel::OKBtnClick()
{
    PictureSlot& slot = id_.slot();
    const int c = static_cast<int>(checked::index(slot.CurveCount, 1, kMaxCurves));
    copyColumn(slot, c, readData(slot), c);
    // Only the curves before c are searched, so the working curve's own present name does not
    // count as taken.
    const QString name = keptCurveName(slot, c - 1);
    slot.CurveList[pos(c)].Name = name;
    slot.CurveNames[pos(c)] = name;
    slot.ColumnSelected[pos(c)] = true;
    id_.redraw();
}

// Drops the working curve by zeroing its shown column and lowering the count, so curve c - 1
// becomes the last one. The read data is left alone.
void TransferFunctionModel::CancelBtnClick()
{
    PictureSlot& slot = id_.slot();
    const int c = static_cast<int>(checked::index(slot.CurveCount, 1, kMaxCurves));
    if (!slot.ShownData)
        raise(ArithmeticFault::Range);
    for (int k = 1; k <= kMaxSamples; ++k)
        slot.ShownData->at(k, c) = 0;
    slot.CurveNames[pos(c)] = kEmptyCurveName;
    slot.CurveCount = static_cast<std::uint8_t>(c - 1);
    id_.redraw();
}

// Keeps the curve first and then offers to write the parameters. Cancelling the file dialog or a
// failed write does not undo the kept curve.
void TransferFunctionModel::storebtnClick()
{
    PictureSlot& slot = id_.slot();
    const int c = static_cast<int>(checked::index(slot.CurveCount, 1, kMaxCurves));
    copyColumn(slot, c, readData(slot), c);
    slot.CurveList[pos(c)].Name = slot.CurveNames[pos(c)];
    slot.ColumnSelected[pos(c)] = true;
    // With room left, curve c gets a permanent name and an identical copy in column c + 1 becomes
    // the new working curve: from 5 curves, curve 5 is kept and 6 goes on as the model curve. From
    // 8 curves on no copy is made and curve c keeps the name it had.
    if (slot.CurveCount < kRoomForWorkingCopy) {
        const QString name = keptCurveName(slot, c);
        copyColumn(slot, c, *slot.ShownData, c + 1);
        slot.CurveList[pos(c)].Name = name;
        slot.CurveNames[pos(c)] = name;
        slot.CurveCount = static_cast<std::uint8_t>(c + 1);
        slot.CurveNames[pos(c + 1)] = kModelCurveName;
        id_.redraw();
    }
    const QString proposal = proposedModelParameterFile(slot.FileName);
    ddc::FileRequest request;
    request.dir = ddc::dirOf(proposal);
    request.fileName = ddc::fileNameOf(proposal);
    request.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(request);
    // An empty name means that no file was chosen.
    if (chosen.isEmpty())
        return;
    writeModelParameterFile(chosen, id_.result, step(), type());
}

// Changes no curve; keeping or dropping the working curve is left to the button handlers.
void TransferFunctionModel::FormClose()
{
    id_.view.hideRangeMarkers();
}

} // namespace qvxview
