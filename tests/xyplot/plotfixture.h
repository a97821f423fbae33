#pragma once
// Helpers for the plotter tests: headers with known scalings, feeding points, reading the
// drawing steps back from the canvas.

#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/xyplotter.h"
#include "tests/support/testutil.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace xyplot::test {

// The default panel (400 x 300) has an image of 340 x 241 pixels at (55, 5).
constexpr int kW = 340;
constexpr int kH = 241;

/// A header with the given limits and the factors of the default image.
inline SpeicherKopf kopfFor(double xMin, double xMax, double yMin, double yMax)
{
    SpeicherKopf k{};
    k[0] = xMin;
    k[1] = xMax;
    k[2] = yMin;
    k[3] = yMax;
    k[4] = kW / (xMax - xMin);
    k[5] = kH / (yMax - yMin);
    k[6] = -xMin * k[4];
    k[7] = -yMin * k[5];
    return k;
}

inline QByteArray toQByteArray(const ddc::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

inline void feed(XYPlotter& p, double x, double y)
{
    p.setXWert(x);
    p.setYWert(y);
    p.NeuerPunkt();
}

inline std::vector<DrawOp> opsOf(const XYPlotter& p, DrawOp::Kind kind)
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : p.canvas().pending())
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

inline std::vector<DrawOp> lines(const XYPlotter& p) { return opsOf(p, DrawOp::Kind::Line); }
inline std::vector<DrawOp> texts(const XYPlotter& p) { return opsOf(p, DrawOp::Kind::Text); }

/// A plotter that plots at once on a known scale: its header file holds the limits, so the first
/// point after the reset takes them and the points after it are drawn.
struct ScaledPlotter {
    ddc::test::TempDir dir;
    XYPlotter p;
    ScaledPlotter(double xMin, double xMax, double yMin, double yMax, bool autoX = true, bool autoY = true,
                  std::int16_t store = 300, TMarkierung kursor = TMarkierung::mrKeine)
    {
        p.setKursor(kursor);
        const QString kopf = dir.write(QStringLiteral("kopf.xyk"), toQByteArray(kopfBytes(kopfFor(xMin, xMax, yMin, yMax))));
        p.setKopfdatei(kopf);
        p.setAutoSkalierungX(autoX);
        p.setAutoSkalierungY(autoY);
        p.SetSpeichertiefe(store);
        feed(p, 0, 0);  // phase 0: takes the stored scaling
        p.canvas().takePending();
    }
};

} // namespace xyplot::test
