#pragma once
// The per-picture settings file: the display settings of up to 99 pictures of one recording in
// one binary record beside the picture files (PROBE.B7 keeps its settings in entry 7 of
// PROBE.jyr), together with five stored formulas that the formula editor reads and writes.
//
// The record, 20398 bytes, little-endian, fields without gaps; entry n of a per-picture table lies
// at the table's offset + (n - 1) x entry size; a string of capacity k is a length byte and k bytes:
//       0  99 x 72   curve names 1..8 (8 x str[8])
//    7128  99 x 6    XSpan (real48)
//    7722  99 x 2    ZoomLevel (i16)
//    7920  99 x 2    CompressFactor (i16)
//    8118  99 x 18   AxisRange: RangeEnd i32, RangeFactor real48, RangeFirst i32, RangeLast i32
//    9900  99 x 2    AbscissaPosition (i16)
//   10098  99 x 2    ValueDivisor (i16)
//   10296  99 x 11   XAxisLabel (str[10])
//   11385  99 x 51   YAxisLabel (str[50])
//   16434  99 x 9    XCurveName (str[8])
//   17325  99 x 9    YCurveName (str[8])
//   18216   5 x 430  stored formulas, kept byte for byte here
//   20366   8 x 4    curve colours 1..8 of the whole file (i32)

#include "common/records.h"
#include "qvxview/curves/curvestore.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qvxview {

constexpr int kPictureEntries = 99;

/// One picture's entry of the record.
struct PictureSettingsEntry {
    std::array<QString, 8> CurveNames; // capacity 8
    double XSpan = 1200.0;
    std::int16_t ZoomLevel = 0;
    std::int16_t CompressFactor = 1;
    AxisRangeRecord AxisRange;
    std::int16_t AbscissaPosition = 245;
    std::int16_t ValueDivisor = 2;
    QString XAxisLabel; // capacity 10
    QString YAxisLabel; // capacity 50
    QString XCurveName; // capacity 8
    QString YCurveName; // capacity 8
};

class PictureSettingsRecord {
public:
    static constexpr std::size_t kSize = 20398;
    static constexpr std::size_t kNamesOffset = 0;
    static constexpr std::size_t kXSpanOffset = 7128;
    static constexpr std::size_t kZoomLevelOffset = 7722;
    static constexpr std::size_t kCompressOffset = 7920;
    static constexpr std::size_t kAxisRangeOffset = 8118;
    static constexpr std::size_t kAbscissaOffset = 9900;
    static constexpr std::size_t kDivisorOffset = 10098;
    static constexpr std::size_t kXLabelOffset = 10296;
    static constexpr std::size_t kYLabelOffset = 11385;
    static constexpr std::size_t kXCurveOffset = 16434;
    static constexpr std::size_t kYCurveOffset = 17325;
    static constexpr std::size_t kFormulaOffset = 18216;
    static constexpr std::size_t kFormulaSize = 430;
    static constexpr int kFormulaCount = 5;
    static constexpr std::size_t kColoursOffset = 20366;

    /// A record of zero bytes.
    PictureSettingsRecord();
    /// The record of a new file: every entry with the given abscissa, divisor and labels, curve
    /// and x/y names "----", XSpan 1200, zoom 0, compression 1, range (1200, 2.0, 1, 1200); empty
    /// formulas (zero bytes); colours 1..8 from `colours`.
    static PictureSettingsRecord fresh(std::int16_t abscissa, std::int16_t divisor, const QString& xLabel,
                                       const QString& yLabel, const std::array<TColor, kMaxCurves>& colours);
    /// The first record of a file's bytes; nothing when they are shorter than a record.
    static std::optional<PictureSettingsRecord> fromBytes(const QByteArray& bytes);

    /// Entry n (1..99); a range error outside.
    PictureSettingsEntry entry(int n) const;
    void setEntry(int n, const PictureSettingsEntry& e);
    void setAbscissaAndDivisor(int n, std::int16_t abscissa, std::int16_t divisor);

    /// Colour c (1..8).
    TColor colour(int c) const;
    void setColour(int c, TColor v);

    /// The 430 bytes of stored formula k (1..5).
    std::uint8_t* formulaSlot(int k);
    const std::uint8_t* formulaSlot(int k) const;

    const ddc::Bytes& bytes() const { return b_; }
    QByteArray toByteArray() const;

private:
    QString str(std::size_t off, std::size_t cap) const;
    void setStr(std::size_t off, std::size_t cap, const QString& s);
    double real48At(std::size_t off) const;
    void setReal48At(std::size_t off, double v);
    std::int16_t i16At(std::size_t off) const;
    void setI16At(std::size_t off, std::int16_t v);
    std::int32_t i32At(std::size_t off) const;
    void setI32At(std::size_t off, std::int32_t v);

    ddc::Bytes b_;
};

/// The picture number of a file name: characters 3 and 4 of its extension (the dot counted) as a
/// decimal number (".B7" 7, ".B12" 12, ".B100" 10); nothing when they are no number.
std::optional<int> pictureNumberOf(const QString& fileName);
/// The settings file of a picture: its name with the extension ".jyr".
QString pictureSettingsFileName(const QString& pictureFile);

/// The messages of a settings file that cannot be read, and of one shorter than a record.
QString settingsUnreadableText(const QString& path);
QString settingsTooShortText(const QString& path);

/// Fills the current slot from its picture's entry, or, when the settings file does not exist,
/// reads the channel definitions and creates the file with them as defaults. Throws CommandError
/// when the file name holds no picture number 1..99, when the file exists but cannot be read or is
/// shorter than a record (it is then left as it is), and when a new file cannot be written;
/// ArithmeticError (range) for an abscissa or divisor that does not fit into 16 bits.
void ReadPictureSettings(CurveStore& store);

/// Writes the current slot into its picture's entry (picture 1: abscissa and divisor into every
/// entry), creating the file with the writer's defaults when needed; the formulas and the other
/// entries stay as they are. Throws as ReadPictureSettings, before anything is written.
void WritePictureSettings(const CurveStore& store);
/// The same for the picture file `pictureFile` (a picture saved under another name than the
/// slot's): its number selects the entry, the settings file lies beside it.
void WritePictureSettings(const CurveStore& store, const QString& pictureFile);

} // namespace qvxview
