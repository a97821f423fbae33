#pragma once
// The scatter display of one curve over another (a force over a displacement): the x curve is
// split at its turning points into monotone branches, and each branch becomes a curve "Z_" +
// number holding the y values at 1200 evenly spaced x values between the smallest and the largest
// x. Without widgets: the branch table, the grid, the new slot of "Streukurvendarstellung".

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphcanvas.h"

#include <QString>

#include <array>
#include <utility>

namespace qvxview {

constexpr int kMaxScatterBranches = 7;

/// The branches of an x curve: branch b (1..count) covers samples borders[b - 1] .. borders[b].
struct ScatterBranchTable {
    int count = 1;
    std::array<int, kMaxScatterBranches + 1> borders{}; // B(1) .. B(count + 1)
    int threshold = 0;                                   // RangeEnd div 1000

    int border(int b) const { return borders[static_cast<std::size_t>(b - 1)]; }
};

/// The turning points of x (column 1) over the groups of six samples 3t + 1 .. 3t + 6 (t = 0..397):
/// a reversal where the sums of the group's halves change their sign beyond `threshold`, at the
/// group's largest or smallest x; at most 7 branches, a border at least 6 samples after the one
/// before; groups holding a sample whose x and y (column 2) are both 0 are passed over. The last
/// border is 1199.
ScatterBranchTable findScatterBranches(const SampleBlock& shown, int threshold);

/// Builds the branches of the current slot from ReadData: x curve `xCurve` and y curve `yCurve`
/// of rows first .. last - 1 become columns 1 and 2 of ShownData, AxisRange the x curve's range
/// (RangeFactor = RangeEnd / 600000 in a 48-bit real), ZoomFirstSample/ZoomLastSample its ends;
/// the branches replace curves 1..count in both tables (names "Z_" + b, curves 1..8 of the
/// display list renamed, CurveCount = count). The grid value g is a 48-bit real stepping by
/// RangeEnd / 1200 and is carried from branch to branch with its position n; a first branch that
/// falls starts at the top of the grid (n 1201, g RangeLast), one that rises at its bottom (n 0, g
/// RangeFirst). Nothing is drawn.
ScatterBranchTable buildScatterBranches(CurveStore& store, int first, int last, int xCurve, int yCurve);

/// buildScatterBranches, then the frame with the scatter axis and every odd sample of each branch
/// as a point; PictureLoaded is cleared.
ScatterBranchTable DrawScatterBranches(GraphCanvas& canvas, CurveStore& store, int first, int last, int xCurve, int yCurve);

/// True when curve `xCurve` of ReadData has more than one value over rows 1..1200 (the scatter
/// axis needs a range).
bool scatterAxisHasRange(const PictureSlot& slot, int xCurve);
/// The refusal of an x curve without a range.
QString scatterWithoutRangeText(const QString& xName);

/// "Streukurvendarstellung" up to its curve selection: the lowest free slot becomes current, in
/// use and reset, with scatter mode set; it takes the source slot's divisor, abscissa, file name,
/// colours, curve names, display list and selection; its ReadData holds the source's shown
/// samples, its ShownData zeros; OpenWindowCount + 1. Returns the new slot, 0 (and nothing
/// changed) when all eight are in use.
int prepareScatterSlot(CurveStore& store, int sourceSlot);
/// Cancel of the selection: the new slot is reset, freed and no longer in use, OpenWindowCount - 1,
/// the source slot current again.
void releaseScatterSlot(CurveStore& store, int slot, int sourceSlot);
/// The curves after the selection: x = CurrentCurve, y = the highest selected curve other than x
/// (x when there is none).
std::pair<int, int> scatterCurves(const PictureSlot& slot);
/// The caption of a scatter window: file name, two blanks, y name, " über ", x name.
QString scatterCaption(const QString& fileName, const QString& yName, const QString& xName);

} // namespace qvxview
