#pragma once
// The zoom window without widgets: a rectangle picked over a curve window's plot (or over a zoom
// window's own) becomes an enlarged copy of the slot's shown samples, the zoom copy, drawn by
// whole factors with its own value and sample axes; the readout of the zoom window; and the slot's
// scale put back when the zoom window closes.
//
// The zoom copy holds 1200 positions of 16 curves like ShownData and is drawn two positions a
// column (DrawSlotCurves with the copy). While a zoom window is open the slot's BottomValue,
// TopValue and ZoomYFactor describe the zoomed value range; ZoomFirstSample and ZoomLastSample the
// x range (sample numbers in course display, x values x 1000 in scatter display).

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphcanvas.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

/// The rectangle as picked, in picture coordinates; -1 = corner not set.
struct ZoomRectangle {
    int x1 = -1;
    int y1 = -1;
    int x2 = -1;
    int y2 = -1;

    bool firstCornerSet() const { return x1 != -1 || y1 != -1; }
    void clear() { *this = ZoomRectangle{}; }
};

/// The factor of a zoom along one axis: the largest divisor of `full` (600 columns, 400 rows) not
/// above trunc(full / extent) + 1. `extent` 1..full.
int zoomFactor(int extent, int full);

/// What a zoom step did to the samples.
struct ZoomStep {
    bool empty = true;  // the rectangle had no width or height: nothing changed
    int firstSample = 0; // x1 and x2 as sample numbers of the copy (x2 exclusive)
    int lastSample = 0;
    int top = 0;         // plot rows 1..400 of the rectangle after the shift
    int bottom = 0;
    int xFactor = 1;     // the horizontal factor applied
};

/// The samples of a zoom step. The corners become plot coordinates, put in order and kept on the
/// plot (columns 1..600, rows 1..400); the factors are found; the rectangle is cut to 600 div the
/// factor columns (moved left where it would pass the plot's right edge), so that the enlargement
/// fills exactly the 1200 positions of the copy; curves 1..CurveCount of `copy` are enlarged in
/// place; the slot's vertical range (BottomValue, TopValue, ZoomYFactor) follows the rectangle's
/// rows, at most one stored unit per row. ZoomXFactor is the applied factor afterwards.
ZoomStep zoomSamples(PictureSlot& slot, SampleBlock& copy, const ZoomRectangle& picked);

/// A tick of the zoom window's axes with its label.
struct ZoomAxisTick {
    int x = 0;      // tick line
    int y = 0;
    QString label;
    int labelX = 0;
    int labelY = 0;
};
struct ZoomAxes {
    int abscissaRow = 410;
    std::array<ZoomAxisTick, 10> valueTicks;  // k = 0..9, rows 410 - 40 k
    std::array<ZoomAxisTick, 10> sampleTicks; // k = 1..10
};

/// The value axis, abscissa and sample axis of the zoom window for the value range `range`
/// (TopValue - BottomValue). With `step` (a zoom step runs) the x range first follows the
/// rectangle: ZoomFirstSample and ZoomLastSample of the slot move to its samples. ZoomXFactor is
/// then the x range's factor over the whole course. Returns the ticks it drew.
ZoomAxes DrawZoomAxes(GraphCanvas& canvas, PictureSlot& slot, std::int32_t range, const ZoomStep* step = nullptr);

/// The caption of a zoom window: "Zoom :" + file name + both factors.
QString zoomCaption(const QString& fileName, int xFactor, int yFactor);

/// A whole zoom step on the zoom window's picture: the samples (zoomSamples), then, unless the
/// rectangle was empty, the picture cleared, the curves of the copy and the zoom axes drawn and
/// the mode nix. Returns the step; the caption is zoomCaption of the slot's factors.
ZoomStep ExecuteZoom(GraphCanvas& canvas, PictureSlot& slot, SampleBlock& copy, const ZoomRectangle& picked);

/// Clears the zoom window's picture and draws the copy with its axes as they stand ("Einfach",
/// "Verbindung aufheben").
void RedrawZoom(GraphCanvas& canvas, PictureSlot& slot, const SampleBlock& copy);

/// What the zoom window's readout shows at a cursor column.
struct ZoomReadout {
    int left = 41;            // after wrapping
    int position = 1;         // the position of the copy under the line
    QString xValue;           // "X-Wert: " + the x value
    QString samplePosition;   // "X-Position (SCRSPCH): " + the position
    std::array<QString, kMaxCurves> values; // curve column i, 3 decimals
};
ZoomReadout ShowZoomCursorValues(const PictureSlot& slot, const SampleBlock& copy, int left);

/// The slot's scale as the curve window had it before the zoom: the value band from the abscissa
/// and the divisor, the whole x range, both factors 1.
void restoreAfterZoom(PictureSlot& slot);

/// The help topics of the zoom window: 16 with the cursor line shown, else 20.
constexpr int kZoomHelpContext = 20;
constexpr int kZoomReadoutHelpContext = 16;

} // namespace qvxview
