#pragma once
// Picture files: a recorded course as plain text, extension ".B" followed by the picture number
// 1..99. Zeptor and Tabulon write them, the evaluation program reads and writes them; this is the
// one reader and writer of the format, working on plain data so that every program can call it.
//
// Layout (Windows-1252, lines ended by CR LF; a line end of LF alone or CR alone is read as well):
//  1. The names line: each name followed by one blank, the last one included. The reader looks at
//     no more than the first 81 characters of the line (its CR included), drops every "-", keeps at
//     most 8 characters of a name and counts a field at each blank and at the line end, so "A B C "
//     holds 3 columns and "A  B " the 3 columns A, (empty), B. A name made only of "-" (the writers'
//     "----") reads as empty, and an empty name marks a column that is never loaded.
//  2. One line per sample, one number per column in the order of the names, separated by blanks
//     (any run of blanks and line ends separates numbers); "." is the decimal point, an exponent is
//     allowed. A value is held as value x 1000 in signed 32 bits.
//  3. Blocks of 1200 samples; a longer recording goes on with further blocks in the same file.
//
// The writer keeps every names line within what the reader examines: names are cut to 8
// characters and, where the line would still be too long, shortened further, so that every column
// is read back.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace ddc {

constexpr int kPictureMaxColumns = 16;
constexpr int kPictureBlockSamples = 1200;
constexpr int kPictureNameLength = 8;
/// Characters of the names line that the reader examines, its line end included.
constexpr int kPictureNamesLineChars = 81;

// ---- Reading -----------------------------------------------------------------------------------

enum class PictureNamesStatus {
    Ok,
    NoBlank,        // fewer than two fields: the line holds no blank ("Fehlerhafte Datei.")
    TooManyColumns, // a 17th field, or more than 16 columns counted
};

struct PictureNames {
    PictureNamesStatus status = PictureNamesStatus::NoBlank;
    /// Names of file columns 1..16 ("-" dropped, at most 8 characters; empty: never loaded).
    std::array<QString, kPictureMaxColumns> names;
    /// Numbers per sample line: the fields counted minus one (valid when status is Ok).
    int columnCount = 0;
};

/// Reads the names line at the start of the file's bytes.
PictureNames parsePictureNames(const char* data, std::size_t size);
inline PictureNames parsePictureNames(const QByteArray& file)
{
    return parsePictureNames(file.constData(), static_cast<std::size_t>(file.size()));
}

struct PictureBlockRequest {
    /// Numbers per sample (the names line's column count), 0..16.
    int columnCount = 0;
    /// Per file column: the destination column 0..15 of the values, or -1 when it is not loaded.
    std::array<int, kPictureMaxColumns> target = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    /// Blocks before the one to read (each 1200 lines, 2400 lines in every-second mode).
    int skipBlocks = 0;
    /// Keep only every second sample line (lines 1, 3, 5, ...) and truncate instead of rounding.
    bool everySecond = false;
};

struct PictureBlock {
    /// Rows stored, 1..1200 (a block with no sample line still yields one row of zeros).
    int sampleCount = 0;
    /// Nothing but blanks and line ends follows the numbers read.
    bool endOfFile = true;
};

/// A loaded value whose x 1000 does not fit into signed 32 bits; the whole read fails.
class PictureValueError : public std::range_error {
public:
    PictureValueError(int sampleLine, int column);
    int sampleLine() const { return line_; }  // 1-based line of the block
    int column() const { return column_; }    // 1-based file column

private:
    int line_;
    int column_;
};

/// The sample a number token gives: value x 1000 rounded (ties to even), or truncated toward zero;
/// 0 for an empty token, a token of more than 64 characters and a token that is no number. Throws
/// std::range_error when the sample does not fit into signed 32 bits. Plain decimals whose value x
/// 1000 is a whole number (at most three decimals other than trailing zeros) take a short road;
/// every other token goes through pictureSampleExact, and both give the same sample.
std::int32_t pictureSample(std::string_view token, bool truncate);
/// The same through the general conversion: the token parsed in extended precision, then x 1000
/// rounded or truncated. The reference of pictureSample.
std::int32_t pictureSampleExact(std::string_view token, bool truncate);

/// Whether the reader looks at 32 bytes at a time (where the processor can; the default) or 16;
/// both give the same samples. Returns what is used from now on. For tests of both.
bool setPictureReaderWide(bool wide);

/// Sample rows this thread's reads have taken whole (every number of the row in one go, the
/// writers' layout of five decimals), for tests that must know the road was taken.
std::uint64_t pictureRowsReadWhole();

/// Reads block `skipBlocks` of the file's bytes into `out` (1200 rows of `rowStride` values, row
/// r - 1 holding sample r; rows beyond the result's sampleCount are left as they were). Values are
/// stored as round(x * 1000), ties to even (truncated toward zero in every-second mode); a number
/// that is missing at the end of the file or is no number reads as 0. Throws PictureValueError
/// when a loaded value does not fit, std::invalid_argument for a request outside the ranges.
PictureBlock readPictureBlock(const char* data, std::size_t size, const PictureBlockRequest& request,
                              std::int32_t* out, int rowStride = kPictureMaxColumns);
inline PictureBlock readPictureBlock(const QByteArray& file, const PictureBlockRequest& request, std::int32_t* out,
                                     int rowStride = kPictureMaxColumns)
{
    return readPictureBlock(file.constData(), static_cast<std::size_t>(file.size()), request, out, rowStride);
}

// ---- Writing -----------------------------------------------------------------------------------

/// The names as the writer puts them on the names line, so that the reader gets every column
/// back: blanks and control characters in a name become "_", a name keeps at most 8 characters,
/// and when the line with one blank after each name would exceed 80 characters (the 81st being
/// its CR), the longest names are shortened evenly until it fits. At most 16 names
/// (std::invalid_argument beyond).
QStringList fitPictureNames(const QStringList& names);
/// The names line with its CR LF, from the fitted names, in Windows-1252.
QByteArray pictureNamesLine(const QStringList& names);

enum class PictureNumberForm {
    Fixed,      // width 10 with 5 decimals, then a blank: "   1.25000 "
    FixedComma, // the same with "," in place of the point (Zeptor's pictures without names line)
    Scientific, // the 23-character form " 1.25000000000000E+0000", then a blank
};

/// Value of sample `sample` (0-based), column `column` (0-based), in value units.
using PictureValueAt = std::function<long double(int sample, int column)>;

/// A whole picture file: the names line (unless `namesLine` is false), then `samples` lines of
/// names.size() values. The column count is the number of names.
QByteArray formatPicture(const QStringList& names, int samples, const PictureValueAt& value,
                         PictureNumberForm form = PictureNumberForm::Fixed, bool namesLine = true);
/// The same for values held as value x 1000 (the evaluation program's samples), written in the
/// Fixed form: value `values[s * rowStride + c]` for sample s, column c.
QByteArray formatPictureMilli(const QStringList& names, int samples, const std::int32_t* values,
                              int rowStride = kPictureMaxColumns);
/// The Fixed text of one value held as value x 1000, as Str(v / 1000 : 10 : 5) gives it.
QByteArray formatMilliFixed(std::int32_t v);

/// Saves the bytes as the file (temporary file + rename). False and the reason in *error when it
/// cannot be written; an old file then stays as it was.
bool writePictureFile(const QString& path, const QByteArray& text, QString* error = nullptr);

} // namespace ddc
