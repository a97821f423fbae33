#pragma once
// Figure files ".str" and the scaling header file: raw little-endian doubles without a signature.
//
//   offset 0   88 bytes  the scaling header: xMin, xMax, yMin, yMax, FaktorX, FaktorY, OffsetX,
//                        OffsetY, three reserved doubles carried unchanged
//   offset 88  16 x n    point records: x, then y
//
// The header file that keeps a plotter's scaling between runs holds the same 88 bytes alone.
// A reader takes records until the end of the file, whatever their number; a trailing remainder
// shorter than a record is reported, never taken as a point.

#include "common/records.h"
#include "controls/xyplot/xyplottypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QIODevice;

namespace xyplot {

ddc::Bytes kopfBytes(const SpeicherKopf& kopf);
/// The header from the first 88 bytes; nothing when there are fewer.
std::optional<SpeicherKopf> parseKopf(const std::uint8_t* data, std::size_t size);

ddc::Bytes figureBytes(const SpeicherKopf& kopf, std::span<const TSpeicherdaten> records);

struct FigureData {
    SpeicherKopf kopf{};
    std::vector<TSpeicherdaten> records;
    std::size_t trailingBytes = 0;  // bytes after the last whole record
};
/// A whole figure file held in memory; nothing when it is shorter than the header.
std::optional<FigureData> parseFigure(const std::uint8_t* data, std::size_t size);

/// Reads a figure file record by record, so a file of any length is drawn without being held.
class FigureReader {
public:
    /// Reads from a device that is open for reading (not owned).
    explicit FigureReader(QIODevice* device);
    ~FigureReader();
    FigureReader(const FigureReader&) = delete;
    FigureReader& operator=(const FigureReader&) = delete;

    /// The header; false when the device ends before 88 bytes or cannot be read.
    bool readKopf(SpeicherKopf& kopf);
    /// The next record; false at the end of the data or on a read error (see error()).
    bool next(TSpeicherdaten& rec);
    /// Bytes left over after the last whole record (valid once next() returned false).
    std::size_t trailingBytes() const { return trailing_; }
    /// The device's error text when a read failed, empty otherwise.
    QString error() const { return error_; }

private:
    bool fill();
    QIODevice* dev_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::size_t trailing_ = 0;
    QString error_;
};

} // namespace xyplot
