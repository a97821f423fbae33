/*
 * Keeps the state of a column chooser with a time and a scatter display and, on OK, writes the
 * choice into the current slot. The constructor copies the column names, clicks on columns change
 * only that copy, and accept() turns it into ColumnSelected. Switching the display sets the
 * store's ScatterMode at once, and accept() branches on it. CurrentSlot must stay the same from
 * construction to accept(), which looks the slot up again.
 */
#include "qvxview/curves/curveselection.h"

#include "qvxview/curves/evaluationsettings.h"

namespace qvxview {

CurveSelection::CurveSelection(CurveStore& store, EvaluationSettings& settings) : store_(store), settings_(settings)
{
    const PictureSlot& slot = store_.current();
    for (int c = 1; c <= kMaxCurves; ++c) {
        const QString& name = slot.CurveNames[static_cast<std::size_t>(c - 1)];
        // The "----" filler becomes an empty string, so isEmpty() alone tells the later code that
        // a column is absent.
        col(c).name = name == kEmptyCurveName ? QString() : name;
    }
}

void CurveSelection::showTimeColumns()
{
    for (int c = 1; c <= kMaxCurves; ++c) {
        Column& k = col(c);
        k.checkVisible = true;
        k.yVisible = false;
        k.xEnabled = false;
        if (k.name.isEmpty()) {
            k.check = Check::Greyed;
            k.checkEnabled = false;
        } else {
            k.check = Check::Checked;
            k.checkEnabled = true;
        }
    }
}

// ScatterMode is left as it is, so it must already be false; otherwise accept() would read the
// radio buttons instead of the check boxes.
void CurveSelection::activate()
{
    showTimeColumns();
}

void CurveSelection::chooseScatterDisplay()
{
    store_.ScatterMode = true;
    for (int c = 1; c <= kMaxCurves; ++c) {
        Column& k = col(c);
        k.checkVisible = false;
        k.yVisible = true;
        k.yEnabled = !k.name.isEmpty();
        k.xEnabled = !k.name.isEmpty();
    }
}

void CurveSelection::chooseTimeDisplay()
{
    store_.ScatterMode = false;
    showTimeColumns();
}

void CurveSelection::setChecked(int c, bool checked)
{
    Column& k = col(c);
    if (!k.checkEnabled)
        return;
    k.check = checked ? Check::Checked : Check::Unchecked;
    if (store_.ScatterMode && checked) {
        k.xEnabled = true;
    } else {
        // A column that is unticked, or ticked in the time display, also loses its x choice, so a
        // later switch to scatter does not bring it back.
        k.xChecked = false;
        k.xEnabled = false;
    }
}

void CurveSelection::setXChecked(int c)
{
    if (!col(c).xEnabled)
        return;
    for (int i = 1; i <= kMaxCurves; ++i)
        col(i).xChecked = i == c;
}

void CurveSelection::setYChecked(int c)
{
    if (!col(c).yEnabled)
        return;
    for (int i = 1; i <= kMaxCurves; ++i)
        col(i).yChecked = i == c;
}

void CurveSelection::setDoNotShowAgain(bool on)
{
    settings_.CurveSelectionDialog = !on;
}

std::optional<QString> CurveSelection::accept()
{
    PictureSlot& slot = store_.current();
    if (store_.ScatterMode) {
        slot.ColumnSelected.fill(false);
        bool x = false, y = false;
        for (int c = 1; c <= kMaxCurves; ++c) {
            if (col(c).xChecked) {
                slot.CurrentCurve = static_cast<std::uint8_t>(c);
                slot.ColumnSelected[static_cast<std::size_t>(c - 1)] = true;
                x = true;
            }
        }
        for (int c = 1; c <= kMaxCurves; ++c) {
            if (col(c).yChecked) {
                slot.ColumnSelected[static_cast<std::size_t>(c - 1)] = true;
                y = true;
            }
        }
        // ColumnSelected is already overwritten when the message is returned; the next OK starts
        // again from all false.
        if (!x || !y)
            return kSelectCurvesText;
    } else {
        bool any = false;
        for (int c = 1; c <= kMaxCurves; ++c) {
            const bool on = col(c).check == Check::Checked;
            slot.ColumnSelected[static_cast<std::size_t>(c - 1)] = on;
            // CurrentCurve does not count as a choice: if it is 1, ticking column 1 alone is
            // refused, while columns 1 and 2 pass. If it is 0, one ticked column is enough.
            if (on && c != slot.CurrentCurve)
                any = true;
        }
        if (!any)
            return kNoCurveSelectedText;
    }
    if (everySecond_)
        store_.EverySecondValue = true;
    return std::nullopt;
}

} // namespace qvxview
