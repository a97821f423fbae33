/*
 * Lets the user assemble a CopyMap by moving curves from a source list into a target grid, for
 * copying, joining or sorting. FormActivate resets everything and records window 1's curve count;
 * the include and exclude handlers then keep map, chosen and the grid cells in step. In Copy and
 * Sort the map is filled from the front and holds chosen entries. In Join its index is the curve
 * number less one, and 0 marks a curve that is not paired. Copy mode also edits window 1's name
 * list directly, while its CurveCount stays as it is until CopyCurvesIntoFirst runs.
 */
#include "qvxview/curves/curvecopy.h"

#include "qvxview/curves/checked.h"
#include "qvxview/curves/modemachine.h"

#include <algorithm>

namespace qvxview {

CopyMapModel::Mode CopyMapModel::modeOf(const QString& word)
{
    if (word == QLatin1String("copy1"))
        return Mode::Copy;
    if (word == QLatin1String("copy2"))
        return Mode::Join;
    // Every word other than the two copy words means sorting; an unknown word is not reported.
    return Mode::Sort;
}

// Window 1 is filled up to 8 curves, or up to kMaxCurves if it already held more than 8. Five
// curves leave room for 3, eight for none and ten for 6, so chosen never passes 8 in Copy mode.
int CopyMapModel::copyLimit() const
{
    return firstCount_ > 8 ? kMaxCurves : 8;
}

void CopyMapModel::fillSource()
{
    sourceNames.clear();
    sourceSelection.clear();
    // Slot 0 stands for no source picture and leaves the list empty.
    if (sourceSlot < 1 || sourceSlot > kSlotCount)
        return;
    const PictureSlot& s = store_.slot(sourceSlot);
    const int n = static_cast<int>(checked::index(s.CurveCount, 0, kMaxCurves));
    for (int i = 0; i < n; ++i)
        sourceNames << s.CurveNames[static_cast<std::size_t>(i)];
}

void CopyMapModel::FormActivate()
{
    clearMarks();
    excludeEnabled = false;
    excludeAllEnabled = false;
    chosen = 0;
    map.fill(0);
    pictures.clear();
    pictureIndex = -1;
    leftCells.fill(QString());
    rightCells.fill(QString());
    // Taken once and used for every target row in Copy mode, so that rows stay put while names are
    // being added to window 1.
    firstCount_ = first().CurveCount;

    if (mode_ == Mode::Sort) {
        helpContext = 405;
        caption = QStringLiteral("Kurven neu sortieren");
        pictureListVisible = false;
        includeAllVisible = false;
        excludeAllVisible = false;
        includeEnabled = true;
        // Sorting works on the calling window's own picture, so CurrentSlot is left alone and no
        // entry is preselected.
        sourceSlot = store_.CurrentSlot;
        fillSource();
        return;
    }

    helpContext = 12;
    caption = mode_ == Mode::Copy ? QStringLiteral("Kurven kopieren") : QStringLiteral("Kurven einfügen (ab Cursor)");
    pictureListVisible = true;
    includeAllVisible = true;
    excludeAllVisible = true;
    sourceSlot = 0;
    // Slot 1 is the target, so sources start at slot 2. Unused slots are passed over, which is why
    // a list position is not a slot number: with slots 3 and 5 in use, positions 0 and 1 stand for
    // them. The first one found becomes the source.
    for (int n = 2; n <= kSlotCount; ++n) {
        const PictureSlot& s = store_.slot(n);
        if (!s.InUse)
            continue;
        pictures << fileNamePart(s.FileName);
        if (sourceSlot == 0)
            sourceSlot = n;
    }
    if (sourceSlot != 0) {
        pictureIndex = 0;
        // The store's current picture follows the source here and in fensterlistClick; this model
        // does not set it back.
        store_.CurrentSlot = static_cast<std::uint8_t>(sourceSlot);
    }
    fillSource();
    if (!sourceNames.isEmpty())
        sourceSelection = {0};
    const PictureSlot& w1 = first();
    for (int i = 0; i < firstCount_ && i < kMaxCurves; ++i)
        leftCells[static_cast<std::size_t>(i)] = w1.CurveNames[static_cast<std::size_t>(i)];
    // Only Copy needs free rows in window 1. Join pairs curves by number and adds none.
    const bool full = mode_ == Mode::Copy && firstCount_ >= copyLimit();
    includeEnabled = sourceSlot != 0 && !full;
    includeAllEnabled = includeEnabled;
}

void CopyMapModel::fensterlistClick(int index)
{
    if (mode_ == Mode::Sort || index < 0)
        return;
    int k = 0;
    int slot = 0;
    for (int n = 2; n <= kSlotCount; ++n) {
        if (!store_.slot(n).InUse)
            continue;
        // Counts used slots in the order in which FormActivate listed them. With slots 3, 5 and 6
        // in use, index 1 stops at slot 5.
        if (k++ == index) {
            slot = n;
            break;
        }
    }
    if (slot == 0)
        return;
    pictureIndex = index;
    // A second click on the same picture keeps the curves already chosen.
    if (slot == sourceSlot)
        return;
    // Curves chosen from the picture before do not come along.
    ExcAllBtnClick();
    // Map entries are bare curve numbers that the command reads against one source slot, so none
    // may remain when the slot changes.
    sourceSlot = slot;
    store_.CurrentSlot = static_cast<std::uint8_t>(slot);
    fillSource();
    if (!sourceNames.isEmpty())
        sourceSelection = {0};
}

// Marks one row for ExcludeBtnClick. Rows without a chosen curve may be marked as well; excluding
// then has no effect on them.
bool CopyMapModel::StringGrid1SelectCell(int row)
{
    if (row < 0 || row >= kMaxCurves)
        return false;
    if (mode_ == Mode::Copy && row < firstCount_)
        return false;
    clearMarks();
    rowMarks[static_cast<std::size_t>(row)] = true;
    return true;
}

void CopyMapModel::updateExclude()
{
    excludeEnabled = chosen > 0;
    excludeAllEnabled = chosen > 0;
}

void CopyMapModel::IncludeBtnClick()
{
    if (!includeEnabled)
        return;
    QList<int> entries = sourceSelection;
    // Curves enter in source order, whatever order they were clicked in: positions {3, 1} add
    // curve 2 and then curve 4.
    std::sort(entries.begin(), entries.end());
    PictureSlot& w1 = first();
    for (const int i : entries) {
        if (i < 0 || i >= sourceNames.size())
            continue;
        const QString& entry = sourceNames[i];
        const auto curve = static_cast<std::int16_t>(i + 1);
        if (mode_ == Mode::Copy) {
            ++chosen;
            // The first free row follows window 1's own curves. With firstCount_ 5, the first
            // curve chosen goes to row 5 and to map[0]. The same curve may be added more than once
            // in this mode.
            const auto row = static_cast<std::size_t>(firstCount_ + chosen - 1);
            map[static_cast<std::size_t>(chosen - 1)] = curve;
            leftCells[row] = entry;
            w1.CurveNames[row] = store_.slot(sourceSlot).CurveNames[static_cast<std::size_t>(i)];
        } else if (mode_ == Mode::Join) {
            // Only a curve that window 1 has a curve of the same number for is paired.
            if (i + 1 > firstCount_ || i >= kRows)
                continue;
            // Including a pair again writes the same number, so it must not be counted twice.
            if (map[static_cast<std::size_t>(i)] == 0)
                ++chosen;
            map[static_cast<std::size_t>(i)] = curve;
            rightCells[static_cast<std::size_t>(i)] = entry;
        } else {
            // A curve stands once in the new order.
            if (std::find(map.begin(), map.end(), curve) != map.end())
                continue;
            ++chosen;
            map[static_cast<std::size_t>(chosen - 1)] = curve;
            leftCells[static_cast<std::size_t>(chosen - 1)] = entry;
        }
        updateExclude();
        // Tested after each curve because the selection may be larger than the room left. If
        // window 1 has 6 curves and four are selected, two go in and the rest are dropped. Join
        // never fills up.
        const bool full = (mode_ == Mode::Copy && firstCount_ + chosen >= copyLimit()) ||
                          (mode_ == Mode::Sort && chosen >= kRows);
        if (full) {
            includeEnabled = false;
            includeAllEnabled = false;
            break;
        }
    }
    updateExclude();
}

void CopyMapModel::IncAllBtnClick()
{
    if (!includeAllEnabled)
        return;
    sourceSelection.clear();
    for (int i = 0; i < sourceNames.size(); ++i)
        sourceSelection << i;
    // Relies on IncludeBtnClick for the limits and the pairing rules, so that both buttons act
    // alike.
    IncludeBtnClick();
    sourceSelection.clear();
    if (!sourceNames.isEmpty())
        sourceSelection = {0};
}

void CopyMapModel::ExcludeBtnClick()
{
    PictureSlot& w1 = first();
    if (mode_ == Mode::Copy) {
        // Runs from the bottom up because removing a row shifts the rows below it, and the marks
        // do not shift with them. With firstCount_ 5, map 2, 4, 6 and row 6 marked, the map
        // becomes 2, 6, 0 and row 7 is cleared.
        for (int row = firstCount_ + chosen - 1; row >= firstCount_; --row) {
            if (!rowMarks[static_cast<std::size_t>(row)])
                continue;
            rowMarks[static_cast<std::size_t>(row)] = false;
            // Worked out anew for each removal, as chosen has shrunk by then.
            const int last = firstCount_ + chosen - 1;
            for (int q = row; q < last; ++q) {
                leftCells[static_cast<std::size_t>(q)] = leftCells[static_cast<std::size_t>(q + 1)];
                map[static_cast<std::size_t>(q - firstCount_)] = map[static_cast<std::size_t>(q - firstCount_ + 1)];
                w1.CurveNames[static_cast<std::size_t>(q)] = w1.CurveNames[static_cast<std::size_t>(q + 1)];
            }
            leftCells[static_cast<std::size_t>(last)].clear();
            map[static_cast<std::size_t>(last - firstCount_)] = 0;
            w1.CurveNames[static_cast<std::size_t>(last)] = kEmptyCurveName;
            --chosen;
            includeEnabled = true;
            includeAllEnabled = true;
        }
    } else if (mode_ == Mode::Join) {
        // Pairs do not close up, because the index itself is the curve number. A marked row
        // without a pair is only unmarked, which keeps chosen correct.
        for (int m = 0; m < kRows; ++m) {
            if (!rowMarks[static_cast<std::size_t>(m)])
                continue;
            rowMarks[static_cast<std::size_t>(m)] = false;
            if (map[static_cast<std::size_t>(m)] == 0)
                continue;
            map[static_cast<std::size_t>(m)] = 0;
            rightCells[static_cast<std::size_t>(m)].clear();
            --chosen;
        }
    } else {
        // Closes the gap from the bottom up as in Copy mode, but rows start at 0 and window 1's
        // names are not touched.
        for (int row = chosen - 1; row >= 0; --row) {
            if (!rowMarks[static_cast<std::size_t>(row)])
                continue;
            rowMarks[static_cast<std::size_t>(row)] = false;
            const int last = chosen - 1;
            for (int q = row; q < last; ++q) {
                leftCells[static_cast<std::size_t>(q)] = leftCells[static_cast<std::size_t>(q + 1)];
                map[static_cast<std::size_t>(q)] = map[static_cast<std::size_t>(q + 1)];
            }
            leftCells[static_cast<std::size_t>(last)].clear();
            map[static_cast<std::size_t>(last)] = 0;
            --chosen;
            if (chosen < kRows)
                includeEnabled = true;
        }
    }
    updateExclude();
}

// Marks every chosen row, or in Join every paired one, and leaves the removal to ExcludeBtnClick,
// which also updates the buttons.
void CopyMapModel::ExcAllBtnClick()
{
    clearMarks();
    if (mode_ == Mode::Copy) {
        for (int row = firstCount_; row < firstCount_ + chosen; ++row)
            rowMarks[static_cast<std::size_t>(row)] = true;
    } else if (mode_ == Mode::Join) {
        for (int m = 0; m < kRows; ++m)
            rowMarks[static_cast<std::size_t>(m)] = map[static_cast<std::size_t>(m)] != 0;
    } else {
        for (int row = 0; row < chosen; ++row)
            rowMarks[static_cast<std::size_t>(row)] = true;
    }
    ExcludeBtnClick();
}

} // namespace qvxview
