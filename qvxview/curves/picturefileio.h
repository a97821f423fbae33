#pragma once
// Reading a picture file into the current slot and writing a slot as a picture file (the format
// itself lives in common/picturefile.h).

#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"

#include <QString>

#include <optional>

namespace qvxview {

/// Message of a picture file that cannot be loaded.
inline const QString kDamagedFileText = QStringLiteral("Fehlerhafte Datei.");
/// Message of a names line with more than 16 columns.
inline const QString kTooManyColumnsText =
    QStringLiteral("Fehlerhafte Datei: Die Namenszeile enthält mehr als 16 Kurven.");

/// A picture file whose samples cannot be read ("Fehlerhafte Datei.", information box): a value
/// whose x 1000 does not fit into 32 bits. The load that gets it fails.
class PictureReadError : public CommandError {
public:
    PictureReadError() : CommandError(kDamagedFileText, ddc::MsgIcon::Information) {}
};

/// The sample time an x-axis text holds: the text between its first "*" and the first "s" after
/// it ("Zyk*0.1s" gives 0.1). Nothing when the label has no such text (the sample time then keeps
/// its value); 0 when the text is no number.
std::optional<long double> sampleTimeFromLabel(const QString& label);

/// Reads the names line of the file into CurveNames of the current slot, sets CurveCount and
/// ColumnCount to the number of columns and takes the sample time from XAxisLabel. Returns true
/// when it failed: a line without a blank ("Fehlerhafte Datei.", information box), a line with
/// more than 16 columns (error box), or a file that cannot be read (no message).
bool ReadPictureHeader(CurveStore& store, const QString& fileName);
/// The same on the file's bytes as the load read them (nullptr: the file could not be read), so
/// that one read serves the header and the samples.
bool ReadPictureHeader(CurveStore& store, const QByteArray* file);

/// Reads block SkipBlocks of the file into ReadData of the current slot, column c into curve
/// ColumnMap c for the columns marked in ColumnSelected; sets SampleCount and EndOfFileReached.
/// Continuation blocks (SkipBlocks > 0) are read in the mode of the load's first block. A file
/// that cannot be opened reads nothing and counts as read to its end. Throws PictureReadError for
/// a value out of range and ArithmeticError (range) for a column map outside the curves.
void ReadPictureData(CurveStore& store, const QString& fileName);
/// The same on the file's bytes as the load read them (nullptr: the file could not be read).
void ReadPictureData(CurveStore& store, const QByteArray* file);

/// Writes curves 1..CurveCount, samples 1..SampleCount of the current slot as a picture file, the
/// values taken from `data` (the slot's ShownData when null). Throws CommandError when the file
/// cannot be written (an old file then stays as it was).
void WritePictureFile(const CurveStore& store, const QString& fileName, const SampleBlock* data = nullptr);
/// The same with `rows` samples (0..1200) in place of SampleCount: a zoom copy always holds 1200.
void WritePictureFile(const CurveStore& store, const QString& fileName, const SampleBlock* data, int rows);

/// The text of a file that cannot be written.
QString cannotWriteText(const QString& fileName);

} // namespace qvxview
