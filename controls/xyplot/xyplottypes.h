#pragma once
// Types shared by the XY plotter's logic, its figure files and its widget.

#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>

namespace xyplot {
Q_NAMESPACE

/// How the plotter erases its old trace.
enum class TLoeschart : std::uint8_t {
    laNicht = 0,   // nothing is erased
    laLinie = 1,   // a white vertical line one column right of each new point
    laAnzahl = 2,  // the image is cleared every `Loeschanzahl` points
};
Q_ENUM_NS(TLoeschart)

/// The marker (cursor) the plotter shows while paused.
enum class TMarkierung : std::uint8_t {
    mrKeine = 0,  // no marker
    mrLinie = 1,  // a red vertical line over the image height
    mrPunkt = 2,  // a blue circle of 5 x 5 pixels
};
Q_ENUM_NS(TMarkierung)

/// One stored point: two IEEE doubles, 16 bytes on disk (x first).
struct TSpeicherdaten {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const TSpeicherdaten&, const TSpeicherdaten&) = default;
};

/// The scaling header: xMin, xMax, yMin, yMax, FaktorX, FaktorY, OffsetX, OffsetY, three reserved.
using SpeicherKopf = std::array<double, 11>;
constexpr std::size_t kKopfBytes = 88;
constexpr std::size_t kRecordBytes = 16;

/// Store records that keep the two marked positions.
constexpr std::size_t kMark1Record = 101;
constexpr std::size_t kMark2Record = 102;

/// A colour as the class library held it: 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;

} // namespace xyplot
