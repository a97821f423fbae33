#pragma once
// The binary display of one curve: each sample as a logical-device word, a signed 16-bit
// fixed-point number with 6 integer and 10 fraction bits (ValueToBinaryText), each bit drawn as a
// trace of its own, b16..b9 in an upper panel and b8..b1 in a lower one. A cursor line reads the
// bits, the value and the sample; Enter switches between the overview of all 1200 samples (two a
// column) and a zoom of 600 consecutive samples. Without widgets: the traces, their drawing into a
// picture of 650 x 380 pixels, the time axis, the readout and the view switch.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphcanvas.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qvxview {

constexpr int kBinaryPictureWidth = 650;
constexpr int kBinaryPictureHeight = 380;
constexpr int kBinaryHelpContext = 809;
constexpr int kBinaryCursorTop = 20;
constexpr int kBinaryCursorHeight = 370;
/// The lowest and highest stored value a 6.10 fixed-point word holds (-32.000 .. 31.999).
constexpr std::int32_t kLowestBinaryValue = -32000;
constexpr std::int32_t kHighestBinaryValue = 31999;

inline const QString kBinaryDisplayTitle = QStringLiteral("Logische Geräte");
inline const QString kBinaryExportTitle = QStringLiteral("Binärdarstellung als Bitmap speichern");

/// The refusal of a curve outside the word's range.
QString binaryRangeText(const QString& curveName);
/// The slot's CurrentCurve fits the word in every one of its 1200 shown samples; otherwise the
/// refusal is shown (information box) and the result is false.
bool CheckBinaryRange(const PictureSlot& slot);

/// The caption of the binary display of a curve.
QString binaryDisplayCaption(const QString& fileName, const QString& curveName);

/// One sample of a trace: pixel (x + 40, y0 - v div 160), also the pixel below when bold; nothing
/// at rows 400 and below, at row 0 and above, or beyond column 600.
void PlotBitSample(GraphCanvas& canvas, int y0, int x, std::int32_t v, TColor colour, bool bold);

/// A tick of the time axis.
struct BinaryAxisTick {
    int x = 0;
    QString label;
    bool labelDrawn = false; // labels of ticks left of column 51 are left out
    int labelX = 0;
};
/// The ticks of the time axis: in the overview every 100 columns from 140, labelled 200, 400 ...;
/// in the zoom aligned to the rows the columns show (offset o: 100 taken from o while it is above
/// 100, m times, r left: ticks at 100 i + 41 - r labelled 100 i + 100 m). The first tick right of
/// column 500 is the last; its label carries the x-axis text.
std::vector<BinaryAxisTick> binaryTimeAxisTicks(bool zoomed, int offset, const QString& xAxisLabel);

/// What the readout shows at a cursor column.
struct BinaryReadout {
    int left = 41;   // after wrapping
    int row = 1;     // the sample row under the line
    QString bits;    // Label9: "LG : " + the 16 bits, b16 first, spaced
    QString value;   // Label10: "ABS (" + name + ") : " + value
    QString position; // Label11: "X - Position: " + row
};

/// The display of one slot: its traces and its view.
class BinaryDisplay {
public:
    BinaryDisplay();

    /// Loads curve `curve` of the slot's ShownData and builds both trace sets; the overview.
    void load(const PictureSlot& slot, int curve);

    int curve() const { return curve_; }
    void close() { curve_ = 0; }
    int step() const { return step_; }
    bool zoomed() const { return zoomed_; }
    int offset() const { return offset_; }
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }

    /// Trace value (value x 1000) of bit trace p (1..8) at row s (1..1200): the upper panel holds
    /// b16..b9, the lower b8..b1; trace p lies at 25 - 3 p, a set bit one unit higher.
    std::int32_t highTrace(int s, int p) const;
    std::int32_t lowTrace(int s, int p) const;
    /// "b16" .. "b9" (1..8), "b8" .. "b1" (9..16).
    const std::array<QString, 16>& names() const { return names_; }

    /// The whole picture in the current view: cleared, the Y axis, the time axis, the bit names
    /// and both panels' traces in DefaultColours 1..8. In the zoom, plot column x shows row
    /// offset + x - 1, the row the readout names there.
    void draw(GraphCanvas& canvas, const CurveStore& store, const QString& xAxisLabel) const;

    /// The readout at a cursor column (wrapped first).
    BinaryReadout readout(const PictureSlot& slot, int left) const;

    /// Enter: the zoom from the row under the cursor (at most 600), or back to the overview on
    /// the same row. Returns the new cursor column.
    int switchView(int left);

private:
    std::int32_t& cell(std::vector<std::int32_t>& t, int s, int p);
    std::int32_t cell(const std::vector<std::int32_t>& t, int s, int p) const;

    std::vector<std::int32_t> high_;
    std::vector<std::int32_t> low_;
    std::array<QString, 16> names_;
    int curve_ = 0;
    int step_ = 2;
    bool zoomed_ = false;
    int offset_ = 1;
    bool bold_ = false;
};

} // namespace qvxview
