/*
 * Draws the curves of one axis by copying records of its scatter file into the plotter's storage
 * and having the plotter show them. ShowScatterCurves reads the file afresh on each drawing call
 * and stores the counts and date that statusText later prints, so the status belongs to the last
 * file read. The button handlers choose the mode and add the status line; the axis and range they
 * set stay in the view for the next call.
 */
#include "qvxview/protocols/scattercurves.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "qvxview/protocols/protocolmodel.h"

#include <algorithm>

namespace qvxview {

namespace {

// Curves start at record 2; record 1 supplies the date of the first cycle and takes part in the
// count.
constexpr int kFirstCurveRecord = 2;
constexpr int kLastRecord = 150;
constexpr int kRangeMin = 2;
constexpr int kRangeMax = 148;
// Colour values carry red in the low byte and green in the next, so 65280 (0xFF00) is pure green.
constexpr xyplot::TColor kGreen = 65280;
constexpr long long kColourSpan = 63000;

} // namespace

void configureScatterPlotter(xyplot::XYPlotter& p)
{
    p.SetTitelText(QStringLiteral(" "));
    p.setAutoSkalierungX(true);
    p.setAutoSkalierungY(true);
    p.setXWertMin(-500);
    p.setXWertMax(500);
    p.setYWertMin(-5000);
    p.setYWertMax(5000);
    p.setFiltertiefe(100);
    p.setLoeschart(xyplot::TLoeschart::laNicht);
    p.setLoeschanzahl(0);
    p.SetSpeichertiefe(20000);
    p.setKursor(xyplot::TMarkierung::mrPunkt);
    p.setControlSize(799, 579);
}

// Copies the 50 points of a record into the slots from firstPoint on, displacement as x and force
// as y. Slots beyond the plotter's storage are skipped.
void ScatterCurveView::loadRecord(const ScatterFile& f, int record, int firstPoint)
{
    auto store = plot_.Speicherdaten();
    for (int s = 0; s < kScatterPoints; ++s) {
        const std::size_t i = static_cast<std::size_t>(firstPoint + s);
        if (i < store.size())
            store[i] = {f.displacement(record, s), f.force(record, s)};
    }
}

bool ScatterCurveView::ShowScatterCurves(ScatterMode mode)
{
    // Clearing needs no file, so it comes before the lookup and leaves the counts and the title as
    // they are.
    if (mode == ScatterMode::Clear) {
        plot_.NVRAM_Werte_anzeigen(2);
        return true;
    }
    plot_.SetTitelText(QStringLiteral("Auswertung Achse ") + QString::number(SelectedAxis));
    const QString file = ddc::existingPathNoCase(scatterFileName(archive_, SelectedAxis));
    const auto bytes = ddc::fileExists(file) ? ddc::readFile(file) : std::nullopt;
    if (!bytes) {
        // Nothing of another axis is drawn under this title.
        plot_.NVRAM_Werte_anzeigen(2);
        ddc::showMessage(missingFileText(file));
        return false;
    }
    const ScatterFile f(*bytes);
    // With n below 2 the loop further down does not run, which also keeps the colour's division by
    // n away from zero.
    const int n = f.curveCount();
    CycleCount = f.cycleCount(n);
    CurveCount = n;
    FirstCycleDay = f.firstCycleDay();
    FirstCycleMonth = f.firstCycleMonth();
    // The first curve goes into slots 0 to 49 and the last into 50 to 99, so both are in the
    // storage together when they are shown.
    loadRecord(f, kFirstCurveRecord, 0);
    loadRecord(f, n, kScatterPoints);
    // A range is shown alone, without the first and last curve beneath it.
    if (mode != ScatterMode::Range)
        plot_.NVRAM_Werte_anzeigen(1);
    // `next` is the record to draw next; the loop runs upwards and passes over the others. With n
    // = 40, every tenth curve means records 2, 12, 22 and 32.
    int next = mode == ScatterMode::Range ? RangeFirst : kFirstCurveRecord;
    for (int r = kFirstCurveRecord; r <= n; ++r) {
        if (r != next)
            continue;
        loadRecord(f, r, 0);
        plot_.NVRAM_Werte_anzeigen(0);
        switch (mode) {
        case ScatterMode::All:
            next += 1;
            break;
        case ScatterMode::EveryTenth:
            next += 10;
            break;
        case ScatterMode::FirstAndLast:
            // After record 2 this jumps to the last one; there `next` stays n and the loop ends.
            next = n;
            break;
        case ScatterMode::FirstOnly:
            next = kLastRecord;
            break;
        case ScatterMode::Range:
            // At the end of the range `next` stops moving, so no later record matches. If
            // RangeFirst is greater than RangeLast, only record RangeFirst is drawn, provided it
            // exists.
            if (next < RangeLast)
                next += 1;
            break;
        case ScatterMode::Clear:
            break;
        }
        // `next` has already moved on, so this is the colour of the following curve. For n = 40,
        // record 3 gets 65280 - 4725 = 60555, still mostly green, and record 40 gets 65280 - 63000
        // = 2280, which is red 232 and green 8.
        const long long colour = kGreen - static_cast<long long>(next) * kColourSpan / n;
        // `next` can pass n: with n = 12 in steps of ten it reaches 22, and 65280 - 115500 is
        // negative, so the value is held at 0.
        plot_.setImagePenColor(static_cast<xyplot::TColor>(std::clamp<long long>(colour, 0, 0xFFFFFF)));
    }
    return true;
}

QString ScatterCurveView::statusText(const QString& shown) const
{
    return QStringLiteral("1. Zyklus vom ") + QString::number(FirstCycleDay) + QLatin1Char('.') + QString::number(FirstCycleMonth) +
           QStringLiteral(". grün , letzter rot.  Es sind ") + QString::number(CycleCount) + QStringLiteral(" Zyklen gelaufen und ") +
           QString::number(CurveCount) + QStringLiteral(" Kurven gespeichert. ") + QStringLiteral(" Abgebildet ") + shown;
}

void ScatterCurveView::ShowScatterStatus(const QString& text)
{
    // Drawing leaves the pen in the colour of a curve, so it is set to black before the text.
    plot_.setImagePenColor(xyplot::clBlack);
    const xyplot::PixRect r = plot_.imageRect();
    // The text starts a sixteenth of the image width from the left, 50 pixels for a width of 799,
    // and 20 pixels above the lower edge.
    plot_.imageTextOut(static_cast<int>(ddc::pascalRound(r.width / 16.0L)), r.top + r.height - 20, statusText(text));
}

void ScatterCurveView::axisButtonClick(int axis)
{
    SelectedAxis = axis;
    if (axis == 1)
        ShowScatterCurves(ScatterMode::Clear);
    // Set even when the axis has no file, so the curve buttons appear after any axis button.
    curveControlsShown = true;
    if (ShowScatterCurves(ScatterMode::All))
        ShowScatterStatus(QStringLiteral("sind alle Kurven."));
}

void ScatterCurveView::BitBtn6Click()
{
    ShowScatterCurves(ScatterMode::Clear);
    // The status is written after the curves and only if the file was read; otherwise its counts
    // would come from an earlier drawing.
    if (ShowScatterCurves(ScatterMode::EveryTenth))
        ShowScatterStatus(QStringLiteral("ist jede 10. Kurve."));
}

void ScatterCurveView::BitBtn7Click()
{
    ShowScatterCurves(ScatterMode::Clear);
    if (ShowScatterCurves(ScatterMode::FirstAndLast))
        ShowScatterStatus(QStringLiteral("sind erste und letzte Kurve."));
}

void ScatterCurveView::BitBtn9Click()
{
    ShowScatterCurves(ScatterMode::Clear);
    if (ShowScatterCurves(ScatterMode::FirstOnly))
        ShowScatterStatus(QStringLiteral("ist die erste Kurve."));
}

void ScatterCurveView::BitBtn11Click(const QString& first, const QString& last)
{
    // A text that is no whole number keeps the value before.
    long long v = 0;
    // A number outside the 16-bit range, such as 40000, is also ignored. The two fields are judged
    // separately, so one may change while the other keeps its value.
    if (ddc::parseInteger(first, v) && v >= INT16_MIN && v <= INT16_MAX)
        RangeFirst = static_cast<int>(v);
    if (ddc::parseInteger(last, v) && v >= INT16_MIN && v <= INT16_MAX)
        RangeLast = static_cast<int>(v);
    ShowScatterCurves(ScatterMode::Clear);
    ShowScatterStatus(QStringLiteral("sind Kurven ") + QString::number(RangeFirst) + QStringLiteral(" bis ") + QString::number(RangeLast) +
                      QLatin1Char('.'));
    // Record 1 is no curve, and the drawing loop starts at 2: a start of 1 would match no record
    // and nothing would be drawn. The limited values are stored, so a later unusable text falls
    // back on them.
    RangeFirst = std::max(RangeFirst, kRangeMin);
    RangeLast = std::min(RangeLast, kRangeMax);
    ShowScatterCurves(ScatterMode::Range);
}

} // namespace qvxview
