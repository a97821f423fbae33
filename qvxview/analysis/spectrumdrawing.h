#pragma once
// The spectrum window's picture: axes with their ticks and labels, the red bars, and the picture
// "Exportieren" saves. Everything is drawn into a GraphCanvas in picture pixels; the window only
// shows it.
//
// The window's client area is 662 x 170: the plot picture of 662 x 140 above a band of 30 pixels
// with the readouts. The drawing is laid out on the client height H = 170: the Y axis from
// (50, 20) to (50, H - 50), the X axis from there to x 570, bar k (1..512) on column 50 + k
// growing up from row H - 50, so the largest bin is 100 pixels high at Y zoom 1. Pixel column
// 50 + p shows bin p, whose frequency is (p - 1) x Delta f; each X tick stands on the column of
// the frequency it names.

#include "qvxview/analysis/spectrum.h"
#include "qvxview/curves/graphcanvas.h"

#include <QString>

#include <array>

namespace qvxview {

constexpr int kSpectrumPictureWidth = 662;
constexpr int kSpectrumPictureHeight = 140;
constexpr int kSpectrumPanelHeight = 30;
constexpr int kSpectrumClientHeight = kSpectrumPictureHeight + kSpectrumPanelHeight;

/// A tick from (x0, y0) to (x1, y1) (end pixel not drawn) and its label's top-left corner.
struct SpectrumTick {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int labelX = 0;
    int labelY = 0;
    QString label;
};

struct SpectrumAxes {
    long double frequencyStep = 0;
    std::array<SpectrumTick, 5> y; // from the bottom up: i x 0.2 of the largest bar (0 when empty)
    std::array<SpectrumTick, 8> x; // 64 i x Delta f
};

/// The five Y ticks alone (they do not need the frequency step).
std::array<SpectrumTick, 5> spectrumYTicks(const SpectrumState& state, int clientHeight);
/// The eight X ticks at a frequency step.
std::array<SpectrumTick, 8> spectrumXTicks(long double frequencyStep, int clientHeight);
/// Both, with the frequency step of the state's zoom (ArithmeticError as spectrumFrequencyStep).
SpectrumAxes spectrumAxes(const SpectrumState& state, int clientHeight);

/// Clears the plot to white, draws the axes, the Y ticks, sets the state's frequency step, then
/// the X ticks. A frequency step that cannot be formed stops after the Y ticks (ArithmeticError).
void DrawSpectrumAxes(GraphCanvas& canvas, SpectrumState& state, int clientHeight = kSpectrumClientHeight);
/// The 512 red bars of the shown table.
void DrawSpectrumCurve(GraphCanvas& canvas, const SpectrumState& state, int clientHeight = kSpectrumClientHeight);

/// What the exported picture shows besides the plot.
struct SpectrumExportLook {
    bool readoutShown = false; // the readout band with the two values and the cursor
    int cursorLeft = kSpectrumCursorFirst;
    QString frequency;         // "w = ... Hz"
    QString value;
    TColor bandColour = clNavy;
    QString xZoomCaption = QStringLiteral("Zoom X-Achse");
    int xZoomLeft = 560;       // where the window shows the caption
    int xZoomTop = 4;
    QString yZoomCaption = QStringLiteral("Zoom Y-Achse");
    int yZoomLeft = 560;
    int yZoomTop = 54;
};

/// The exported picture: the plot, 30 pixels higher with the readout band when the readout is
/// shown (two white boxes with the value at x 300 and the frequency at x 510, the cursor as a
/// black line), a black frame round it all, and "<caption> = <factor>" for both zooms 30 pixels
/// left of where the window shows them.
GraphCanvas ComposeSpectrumExport(const GraphCanvas& plot, const SpectrumState& state, const SpectrumExportLook& look,
                                  GraphCanvas::TextPainter* painter);

} // namespace qvxview
