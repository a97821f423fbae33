#pragma once
// The copy dialog without its widgets: the user assembles a list of curves for "Kurven kopieren"
// (copy1: curves of another picture appended to window 1), "Kurven zusammenfügen" (copy2: window
// 1's curves continued by the curves of the same number of another picture) and "Sortieren"
// (sort: the curves of a picture in a new order). It fills the copy map that the command carries
// out after OK; the form mirrors the model after every step.
//
// Window 1 is the curve window of slot 1. The source picture is the store's CurrentSlot: in copy1
// and copy2 the dialog sets it to the picture chosen in its list (slots 2..8 in use), in sort it
// is the calling window's slot. In copy1 the chosen curves' names are written into window 1's
// name list at once; the command puts the old names back when the dialog is not closed with OK.

#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/curvestore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace qvxview {

class CopyMapModel {
public:
    enum class Mode { Copy, Join, Sort };
    /// The dialog modes as the callers name them.
    static Mode modeOf(const QString& word);
    static constexpr int kRows = 8;

    CopyMapModel(CurveStore& store, Mode mode) : store_(store), mode_(mode) {}

    Mode mode() const { return mode_; }

    // --- What the form shows -------------------------------------------------------------------
    QString caption;
    int helpContext = 0;
    bool pictureListVisible = true;
    QStringList pictures;        // "fensterlist": the file-name parts of slots 2..8 in use
    int pictureIndex = -1;
    QStringList sourceNames;     // "SrcList"
    QList<int> sourceSelection;  // selected entries of SrcList (0-based)
    /// The target grid: two columns of 16 rows (8 shown; window 1 may hold up to 16 curves).
    std::array<QString, kMaxCurves> leftCells;
    std::array<QString, kMaxCurves> rightCells;
    std::array<bool, kMaxCurves> rowMarks{};
    bool includeEnabled = true;     // ">"
    bool includeAllEnabled = true;  // ">>"
    bool excludeEnabled = false;    // "<"
    bool excludeAllEnabled = false; // "<<"
    bool includeAllVisible = true;
    bool excludeAllVisible = true;

    /// Rows of the target grid: 8, or 16 when window 1 held more than 8 curves (copy and join).
    int gridRows() const { return mode_ != Mode::Sort && firstCount_ > kRows ? kMaxCurves : kRows; }

    // --- Results --------------------------------------------------------------------------------
    CopyMap map{};
    int chosen = 0;
    int sourceSlot = 0;

    // --- Events ---------------------------------------------------------------------------------
    void FormActivate();
    /// The k-th entry (0-based) of the picture list was clicked.
    void fensterlistClick(int index);
    /// A grid row (0-based) is to be selected; false when it cannot be (copy1: rows of window 1's
    /// own curves). A selected row is marked alone.
    bool StringGrid1SelectCell(int row);
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExcAllBtnClick();

private:
    PictureSlot& first() { return store_.slot(1); }
    void fillSource();
    void clearMarks() { rowMarks.fill(false); }
    void updateExclude();
    int copyLimit() const;

    CurveStore& store_;
    Mode mode_;
    int firstCount_ = 0; // window 1's CurveCount at activation
};

} // namespace qvxview
