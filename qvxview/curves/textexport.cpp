/*
 * Formats the current slot's curves into one byte array in memory and only then hands it to the
 * file writer, so a fault while formatting leaves an existing file untouched.
 */
#include "qvxview/curves/textexport.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/picturefileio.h"

namespace qvxview {

namespace {

// General format with the given digits; the exponent has at least 4 digits; decimal comma.
QByteArray generalWithComma(long double v, int digits)
{
    QString s = ddc::FloatToStrF(v, ddc::FloatFormat::General, digits, 4);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        s[dot] = QLatin1Char(',');
    return s.toLatin1();
}

} // namespace

QByteArray curvesAsText(const CurveStore& store, const SampleBlock* data)
{
    const PictureSlot& slot = store.current();
    if (!data)
        data = slot.ShownData.get();
    // Still null after the fallback means that the slot has no samples; this raises instead of
    // reading through null.
    if (!data)
        raise(ArithmeticFault::Range);
    // Both counts are checked before they bound the loops. With 0 samples only the header line
    // results, with 0 curves only the time column.
    const int curves = static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
    const int samples = static_cast<int>(checked::index(slot.SampleCount, 0, kMaxSamples));

    QByteArray text = "Takt ";
    for (int i = 1; i <= curves; ++i) {
        text += ddc::toCp1252Bytes(slot.CurveNames[static_cast<std::size_t>(i - 1)]);
        text += ' ';
    }
    text += " \r\n";
    for (int j = 1; j <= samples; ++j) {
        text += generalWithComma(checked::mul(static_cast<long double>(j), slot.SampleTime), 8);
        text += ' ';
        for (int i = 1; i <= curves; ++i) {
            // Stored values are whole thousandths: 12345 is written as "12,345".
            text += generalWithComma(static_cast<long double>(data->at(j, i)) / 1000.0L, 9);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

void ExportCurvesAsText(const CurveStore& store, const QString& fileName, const SampleBlock* data)
{
    const QByteArray text = curvesAsText(store, data);
    // A failed write becomes a CommandError carrying the message for this file name.
    if (!ddc::writeFileAtomic(fileName, text))
        throw CommandError(cannotWriteText(fileName));
}

} // namespace qvxview
