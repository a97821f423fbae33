/*
 * Builds one plotter model for each pairing of axis page 1..5 and plot 1..3 and pairs it with an
 * adapter that forwards to it. Callers pick either view with the same one-based numbers, and both
 * work on the same plotter state.
 */
#include "qvxview/protocols/protocolplotter.h"

#include <stdexcept>

namespace qvxview {

void configureProtocolPlotter(xyplot::XYPlotter& p, int axis, int k)
{
    const bool thirdOfPage5 = axis == 5 && k == 3;
    p.setAutoSkalierungX(!thirdOfPage5);
    p.setAutoSkalierungY(!thirdOfPage5 && !(axis == 2 && k == 2));
    p.setXWertMin(-500);
    p.setXWertMax(500);
    p.setYWertMin(-5000);
    p.setYWertMax(5000);
    p.setFiltertiefe(thirdOfPage5 ? 0 : 100);
    p.setLoeschart(thirdOfPage5 ? xyplot::TLoeschart::laLinie : xyplot::TLoeschart::laAnzahl);
    p.setLoeschanzahl(10000);
    p.SetSpeichertiefe(thirdOfPage5 ? 1000 : 2000);
    p.setKursor(xyplot::TMarkierung::mrPunkt);
    if (k == 1)
        p.setControlSize(kForcePlotWidth, kForcePlotHeight);
    else
        p.setControlSize(kFreePlotWidth, kFreePlotHeight);
    p.SetTitelText(k == 1 ? kForcePlotTitle : kFreePlotTitle);
}

ProtocolPlotters::ProtocolPlotters()
{
    for (int a = 1; a <= 5; ++a)
        for (int k = 1; k <= 3; ++k) {
            // The entry lives on the heap and is never moved afterwards, so the reference the
            // adapter keeps to the model beside it stays valid.
            auto e = std::make_unique<Entry>();
            configureProtocolPlotter(e->model, a, k);
            e->port = std::make_unique<XYProtocolPlotter>(e->model);
            plotters_[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(k - 1)] = std::move(e);
        }
}

xyplot::XYPlotter& ProtocolPlotters::model(int axis, int k)
{
    if (axis < 1 || axis > 5 || k < 1 || k > 3)
        throw std::out_of_range("protocol plotter");
    return plotters_[static_cast<std::size_t>(axis - 1)][static_cast<std::size_t>(k - 1)]->model;
}

ProtocolPlotter& ProtocolPlotters::plotter(int axis, int k)
{
    // Called only for its range check: it throws before the unchecked array access below can run.
    model(axis, k);
    return *plotters_[static_cast<std::size_t>(axis - 1)][static_cast<std::size_t>(k - 1)]->port;
}

} // namespace qvxview
