/*
 * Lays out and paints a spectrum plot in pixels: axes, ticks, bars and the picture for export. The
 * tick functions only compute positions and labels, so the same layout serves both the drawing and
 * callers that just want the numbers. Drawing the axes wipes the canvas, so the curve has to be
 * drawn after them. The export copies a finished plot and adds to the copy, leaving the plot
 * itself untouched.
 */
#include "qvxview/analysis/spectrumdrawing.h"

#include "common/numformat.h"

namespace qvxview {

std::array<SpectrumTick, 5> spectrumYTicks(const SpectrumState& state, int clientHeight)
{
    std::array<SpectrumTick, 5> ticks;
    for (int i = 1; i <= 5; ++i) {
        SpectrumTick& t = ticks[static_cast<std::size_t>(i - 1)];
        t.x0 = 47;
        t.x1 = 53;
        // Tick i sits 20 pixels per step above the axis: at height 170, i = 5 gives row 20, the
        // top end of the Y axis.
        t.y0 = t.y1 = clientHeight - 50 - 20 * i;
        t.labelX = 3;
        t.labelY = clientHeight - 55 - 20 * i;
        // At YZoom 2 the top tick reads 5 x 0.2 / 2 = 0.5, as a fraction of full scale; without
        // normalising it is divided by YScale, which an empty spectrum never reaches.
        const long double v = i * 0.2L / state.YZoom;
        if (state.Normalised)
            t.label = ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 4);
        else
            t.label = ddc::FloatToStrF(state.Empty ? 0.0L : v / state.YScale, ddc::FloatFormat::Fixed, 7, 0);
    }
    return ticks;
}

std::array<SpectrumTick, 8> spectrumXTicks(long double frequencyStep, int clientHeight)
{
    std::array<SpectrumTick, 8> ticks;
    for (int i = 1; i <= 8; ++i) {
        SpectrumTick& t = ticks[static_cast<std::size_t>(i - 1)];
        // Bin 64 i + 1 holds the frequency 64 i x step, hence 51 and not 50: i = 1 gives column
        // 115.
        t.x0 = t.x1 = 51 + 64 * i;
        t.y0 = clientHeight - 50;
        t.y1 = clientHeight - 47;
        t.labelX = 41 + 64 * i;
        t.labelY = clientHeight - 45;
        t.label = ddc::FloatToStrF(64 * i * frequencyStep, ddc::FloatFormat::Fixed, 7, 2);
    }
    return ticks;
}

// Takes the state as const and hands the step back in the result, whereas DrawSpectrumAxes stores
// it in the state.
SpectrumAxes spectrumAxes(const SpectrumState& state, int clientHeight)
{
    SpectrumAxes a;
    a.y = spectrumYTicks(state, clientHeight);
    a.frequencyStep = spectrumFrequencyStep(state);
    a.x = spectrumXTicks(a.frequencyStep, clientHeight);
    return a;
}

namespace {

void drawTicks(GraphCanvas& c, const auto& ticks)
{
    for (const SpectrumTick& t : ticks) {
        c.moveTo(t.x0, t.y0);
        c.lineTo(t.x1, t.y1);
        c.textOut(t.labelX, t.labelY, t.label);
    }
}

} // namespace

void DrawSpectrumAxes(GraphCanvas& canvas, SpectrumState& state, int clientHeight)
{
    const int bottom = clientHeight - 50;
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), clWhite);
    canvas.setBrushClear(false);
    canvas.setBrushColor(clWhite);
    canvas.setFontColor(clBlack);
    canvas.setPenColor(clBlack);
    canvas.setPenWidth(1);
    canvas.moveTo(50, 20);
    canvas.lineTo(50, bottom);
    canvas.lineTo(570, bottom);
    drawTicks(canvas, spectrumYTicks(state, clientHeight));
    // If this throws, the state keeps its previous step.
    state.FrequencyStep = spectrumFrequencyStep(state);
    drawTicks(canvas, spectrumXTicks(state.FrequencyStep, clientHeight));
}

void DrawSpectrumCurve(GraphCanvas& canvas, const SpectrumState& state, int clientHeight)
{
    const int bottom = clientHeight - 50;
    canvas.setPenColor(clRed);
    canvas.setPenWidth(1);
    for (int k = 1; k <= kSpectrumBins; ++k) {
        const int h = spectrumBarHeight(state, k);
        if (h <= 0)
            continue; // a line of no length draws nothing
        // The end pixel is left out, so a bar of h = 100 covers rows 20 to 119 and the black axis
        // on row 120 survives.
        canvas.moveTo(50 + k, bottom - h);
        canvas.lineTo(50 + k, bottom);
    }
}

GraphCanvas ComposeSpectrumExport(const GraphCanvas& plot, const SpectrumState& state, const SpectrumExportLook& look,
                                  GraphCanvas::TextPainter* painter)
{
    const int w = plot.width();
    const int h = plot.height() + (look.readoutShown ? kSpectrumPanelHeight : 0);
    GraphCanvas out(w, h);
    out.setTextPainter(painter);
    // Both pictures are w wide, so one row offset fits both; readout rows lie below the copied
    // ones.
    for (int y = 0; y < plot.height(); ++y)
        std::copy_n(plot.bits() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w,
                    out.bits() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
    out.setBrushClear(false);
    out.setFontColor(clBlack);
    out.setPenColor(clBlack);
    out.setPenWidth(1);
    if (look.readoutShown) {
        out.fillRect(0, h - kSpectrumPanelHeight, w, h, look.bandColour);
        out.fillRect(295, h - 24, 495, h - 8, clWhite);
        out.fillRect(505, h - 24, 655, h - 8, clWhite);
        out.setBrushColor(clWhite);
        out.textOut(300, h - 24, look.value);
        out.textOut(510, h - 24, look.frequency);
        out.moveTo(look.cursorLeft, kSpectrumCursorTop);
        out.lineTo(look.cursorLeft, kSpectrumCursorTop + kSpectrumCursorHeight);
    }
    // The frame needs a clear brush, since a filled rectangle would paint over the plot and the
    // band.
    out.setBrushClear(true);
    out.rectangle(0, 0, w, h);
    out.textOut(look.xZoomLeft - 30, look.xZoomTop, look.xZoomCaption + QStringLiteral(" = ") + QString::number(state.XZoom));
    out.textOut(look.yZoomLeft - 30, look.yZoomTop, look.yZoomCaption + QStringLiteral(" = ") + QString::number(state.YZoom));
    return out;
}

} // namespace qvxview
