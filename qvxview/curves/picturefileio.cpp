/*
 * Moves picture files into and out of the store's current slot. Loading takes two steps: the
 * header reader sets the curve names and the column count, then the data reader uses that count
 * with the column selection and map to place one block of samples. The overloads taking a file
 * name read the file and pass its bytes on, with null for a file that could not be read. Writing
 * formats the samples as text and reports failure by exception.
 */
#include "qvxview/curves/picturefileio.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/picturefile.h"

namespace qvxview {

QString cannotWriteText(const QString& fileName)
{
    return QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden.");
}

std::optional<long double> sampleTimeFromLabel(const QString& label)
{
    // The sample time stands between the first star and the next "s": "t*0.5s" gives 0.5. No star,
    // no "s" after it or nothing between them yields no value.
    const qsizetype star = label.indexOf(QLatin1Char('*'));
    if (star < 0)
        return std::nullopt;
    const qsizetype s = label.indexOf(QLatin1Char('s'), star + 1);
    if (s < 0)
        return std::nullopt;
    const QString text = label.mid(star + 1, s - star - 1);
    if (text.isEmpty())
        return std::nullopt;
    long double v = 0;
    // Text that is no number counts as a time of 0, unlike a label without a time, which yields
    // nothing.
    if (!ddc::parseReal(text, v))
        return 0.0L;
    return v;
}

bool ReadPictureHeader(CurveStore& store, const QString& fileName)
{
    const auto file = ddc::readFile(fileName);
    return ReadPictureHeader(store, file ? &*file : nullptr);
}

bool ReadPictureHeader(CurveStore& store, const QByteArray* file)
{
    // True means that the header was not taken over. A missing file is reported only through this
    // result, without a message.
    if (!file)
        return true;
    const ddc::PictureNames header = ddc::parsePictureNames(*file);
    switch (header.status) {
    case ddc::PictureNamesStatus::NoBlank:
        ddc::dialogs().message({kDamagedFileText, QString(), ddc::MsgIcon::Information, ddc::MsgButton::Ok, 0, 0});
        return true;
    case ddc::PictureNamesStatus::TooManyColumns:
        ddc::dialogs().message({kTooManyColumnsText, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        return true;
    case ddc::PictureNamesStatus::Ok:
        break;
    }
    PictureSlot& slot = store.current();
    slot.CurveCount = static_cast<std::uint8_t>(header.columnCount);
    // Copies all kMaxCurves entries, not just columnCount, so no name of the previous picture
    // stays behind.
    for (int c = 0; c < kMaxCurves; ++c)
        slot.CurveNames[static_cast<std::size_t>(c)] = header.names[static_cast<std::size_t>(c)];
    // A label without a time leaves the slot's SampleTime as it is.
    if (const auto t = sampleTimeFromLabel(slot.XAxisLabel))
        slot.SampleTime = *t;
    // ReadPictureData takes its number of columns from here, so the header has to be read first.
    store.ColumnCount = static_cast<std::uint8_t>(header.columnCount);
    return false;
}

void ReadPictureData(CurveStore& store, const QString& fileName)
{
    const auto file = ddc::readFile(fileName);
    ReadPictureData(store, file ? &*file : nullptr);
}

void ReadPictureData(CurveStore& store, const QByteArray* file)
{
    PictureSlot& slot = store.current();
    if (!slot.ReadData)
        raise(ArithmeticFault::Range);
    // A continuation block is read in the mode of the first block of the same load.
    if (store.SkipBlocks == 0)
        store.LoadEverySecondValue = store.EverySecondValue;
    else
        store.EverySecondValue = store.LoadEverySecondValue;

    // A missing file counts as the end of the data; the slot's samples and counts stay unchanged.
    if (!file) {
        store.EndOfFileReached = true;
        return;
    }
    ddc::PictureBlockRequest q;
    q.columnCount = static_cast<int>(checked::index(store.ColumnCount, 0, kMaxCurves));
    q.skipBlocks = store.SkipBlocks;
    q.everySecond = store.EverySecondValue;
    for (int c = 0; c < q.columnCount; ++c) {
        // A column that is not selected keeps the request's default target.
        if (!slot.ColumnSelected[static_cast<std::size_t>(c)])
            continue;
        // ColumnMap counts curves from 1 and the target from 0, so an entry of 3 becomes 2. An
        // entry outside 1..kMaxCurves raises before anything is read.
        const int curve = static_cast<int>(checked::index(store.ColumnMap[static_cast<std::size_t>(c)], 1, kMaxCurves));
        q.target[static_cast<std::size_t>(c)] = curve - 1;
    }
    ddc::PictureBlock block;
    try {
        block = ddc::readPictureBlock(*file, q, slot.ReadData->data(), kMaxCurves);
    } catch (const ddc::PictureValueError&) {
        // Translated so that callers need to know only this module's own error type.
        throw PictureReadError();
    }
    slot.SampleCount = static_cast<std::int16_t>(block.sampleCount);
    // Keeps the count as loaded, since SampleCount can be changed later, for instance by a cut.
    slot.LoadedSampleCount = slot.SampleCount;
    store.EndOfFileReached = block.endOfFile;
}

void WritePictureFile(const CurveStore& store, const QString& fileName, const SampleBlock* data)
{
    WritePictureFile(store, fileName, data, store.current().SampleCount);
}

void WritePictureFile(const CurveStore& store, const QString& fileName, const SampleBlock* data, int rows)
{
    const PictureSlot& slot = store.current();
    // Null selects the slot's shown samples; a block passed in is written under the same curve
    // names.
    if (!data)
        data = slot.ShownData.get();
    if (!data)
        raise(ArithmeticFault::Range);
    // Called only for its check; the result is not needed. Both range checks come before the file
    // is touched.
    checked::index(slot.CurveCount, 0, kMaxCurves);
    const int samples = static_cast<int>(checked::index(rows, 0, kMaxSamples));
    const QByteArray text = ddc::formatPictureMilli(slot.loadedCurveNames(), samples, data->data(), kMaxCurves);
    if (!ddc::writePictureFile(fileName, text))
        throw CommandError(cannotWriteText(fileName));
}

} // namespace qvxview
