/*
 * Keeps the display settings of a recording's pictures in one fixed-size binary record and moves
 * them between that record and the current slot. The picture number in the file extension selects
 * the entry, and all pictures with the same base name share one settings file.
 * PictureSettingsRecord holds the raw bytes and converts single fields at computed offsets, so
 * bytes that no setter touches go back to the file unchanged. Reading fills the slot or creates a
 * missing file from defaults; writing loads the existing record, changes one entry and the shared
 * colours, and saves the whole record again. Number and range checks come before any saving, so a
 * rejected call leaves the file as it was.
 */
#include "qvxview/curves/picturesettings.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/real48.h"
#include "qvxview/curves/channeldefinitions.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/picturefileio.h"

#include <cstring>

namespace qvxview {

namespace {

// Eight names of 9 bytes each, a length byte and 8 characters.
constexpr std::size_t kNamesEntry = 72;
// 4 + 6 + 4 + 4 bytes: RangeEnd, RangeFactor, RangeFirst, RangeLast.
constexpr std::size_t kAxisRangeEntry = 18;

// Turns the picture number 1..99 into the table index 0..98. The check comes before the conversion
// to an unsigned type, where a number of 0 would otherwise become a huge offset.
std::size_t entryBase(int n)
{
    return static_cast<std::size_t>(checked::index(n, 1, kPictureEntries) - 1);
}

QString noNumberText(const QString& fileName)
{
    return QStringLiteral("Der Dateiname ") + fileName +
           QStringLiteral(" enthält keine Bildnummer; die Einstellungen des Bildes können nicht zugeordnet werden.");
}

QString numberRangeText(const QString& fileName, int n)
{
    return QStringLiteral("Die Bildnummer ") + QString::number(n) + QStringLiteral(" von ") + fileName +
           QStringLiteral(" liegt nicht zwischen 1 und 99.");
}

// The picture number of the slot's file, or a CommandError.
int checkedPictureNumber(const QString& fileName)
{
    const auto n = pictureNumberOf(fileName);
    if (!n)
        throw CommandError(noNumberText(fileName));
    // pictureNumberOf reads at most two digits, so the number cannot exceed 99; what fails here is
    // 0, as in ".B0" or ".B00".
    if (*n < 1 || *n > kPictureEntries)
        throw CommandError(numberRangeText(fileName, *n));
    return *n;
}

// The record of an existing settings file; nothing when there is none. A file that exists but
// cannot be read, or is too short, is an error: it is never replaced by a new one.
std::optional<PictureSettingsRecord> readExisting(const QString& path)
{
    if (!ddc::fileExists(path))
        return std::nullopt;
    const auto bytes = ddc::readFile(path);
    if (!bytes)
        throw CommandError(settingsUnreadableText(path));
    auto rec = PictureSettingsRecord::fromBytes(*bytes);
    if (!rec)
        throw CommandError(settingsTooShortText(path));
    return rec;
}

// Replaces the whole file, so a caller that wants to keep the formulas and the other entries must
// pass a record that was read from it.
void save(const QString& path, const PictureSettingsRecord& rec)
{
    if (!ddc::writeFileAtomic(path, rec.bytes()))
        throw CommandError(cannotWriteText(path));
}

} // namespace

QString settingsUnreadableText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei ") + path + QStringLiteral(" kann nicht gelesen werden.");
}

QString settingsTooShortText(const QString& path)
{
    return QStringLiteral("Die Einstellungsdatei ") + path + QStringLiteral(" ist beschädigt: Sie ist kürzer als ein Datensatz.");
}

// b_ gets its full size here and no method resizes it; the field accessors below depend on that,
// since they do not check their offsets.
PictureSettingsRecord::PictureSettingsRecord() : b_(kSize, 0) {}

PictureSettingsRecord PictureSettingsRecord::fresh(std::int16_t abscissa, std::int16_t divisor, const QString& xLabel,
                                                   const QString& yLabel, const std::array<TColor, kMaxCurves>& colours)
{
    PictureSettingsRecord r;
    // XSpan, ZoomLevel, CompressFactor and AxisRange are not set below and keep the member
    // defaults of the entry type, so changing those defaults also changes newly created files.
    PictureSettingsEntry e;
    e.CurveNames.fill(kEmptyCurveName);
    e.AbscissaPosition = abscissa;
    e.ValueDivisor = divisor;
    e.XAxisLabel = xLabel;
    e.YAxisLabel = yLabel;
    e.XCurveName = kEmptyCurveName;
    e.YCurveName = kEmptyCurveName;
    for (int n = 1; n <= kPictureEntries; ++n)
        r.setEntry(n, e);
    // The record has room for 8 colours although the array holds kMaxCurves; the rest are not
    // stored.
    for (int c = 1; c <= 8; ++c)
        r.setColour(c, colours[static_cast<std::size_t>(c - 1)]);
    return r;
}

// A longer file is accepted: the bytes after the first record are ignored, and they are gone after
// the next save, which writes kSize bytes.
std::optional<PictureSettingsRecord> PictureSettingsRecord::fromBytes(const QByteArray& bytes)
{
    if (static_cast<std::size_t>(bytes.size()) < kSize)
        return std::nullopt;
    PictureSettingsRecord r;
    std::memcpy(r.b_.data(), bytes.constData(), kSize);
    return r;
}

QByteArray PictureSettingsRecord::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char*>(b_.data()), static_cast<qsizetype>(b_.size()));
}

// off points to the length byte and cap counts the characters without it, so a field takes cap + 1
// bytes.
QString PictureSettingsRecord::str(std::size_t off, std::size_t cap) const
{
    ddc::RecordReader in(b_);
    in.seek(off);
    return ddc::fromCp1252(in.pstr(cap));
}

// The field is built apart and copied with all its cap + 1 bytes, so a short text also replaces
// the tail of a longer one stored before, and the neighbouring fields are not touched.
void PictureSettingsRecord::setStr(std::size_t off, std::size_t cap, const QString& s)
{
    ddc::RecordWriter w(cap + 1);
    w.pstr(ddc::toCp1252(s), cap);
    std::memcpy(b_.data() + off, w.data().data(), cap + 1);
}

double PictureSettingsRecord::real48At(std::size_t off) const
{
    return ddc::decodeReal48(b_.data() + off);
}

// A real48 takes 6 bytes and has fewer significant bits than a double, so a value read back can
// differ from the stored one in its last digits.
void PictureSettingsRecord::setReal48At(std::size_t off, double v)
{
    ddc::encodeReal48(v, b_.data() + off);
}

// The stored bits are read unsigned and then taken as signed: FFFF hex gives -1.
std::int16_t PictureSettingsRecord::i16At(std::size_t off) const
{
    return static_cast<std::int16_t>(ddc::getU16(b_.data() + off));
}

void PictureSettingsRecord::setI16At(std::size_t off, std::int16_t v)
{
    ddc::putU16(b_.data() + off, static_cast<std::uint16_t>(v));
}

std::int32_t PictureSettingsRecord::i32At(std::size_t off) const
{
    return static_cast<std::int32_t>(ddc::getU32(b_.data() + off));
}

void PictureSettingsRecord::setI32At(std::size_t off, std::int32_t v)
{
    ddc::putU32(b_.data() + off, static_cast<std::uint32_t>(v));
}

// Each field lies in a table of its own, so one entry is gathered from places all over the record.
// For n = 7, k is 6: XSpan is at 7128 + 6 x 6 = 7164 and the second curve name at 6 x 72 + 9 =
// 441.
PictureSettingsEntry PictureSettingsRecord::entry(int n) const
{
    const std::size_t k = entryBase(n);
    PictureSettingsEntry e;
    for (std::size_t i = 0; i < 8; ++i)
        e.CurveNames[i] = str(kNamesOffset + k * kNamesEntry + i * 9, 8);
    e.XSpan = real48At(kXSpanOffset + k * 6);
    e.ZoomLevel = i16At(kZoomLevelOffset + k * 2);
    e.CompressFactor = i16At(kCompressOffset + k * 2);
    // The four range values lie together, unlike the other fields. For n = 1 they start at 8118,
    // 8122, 8128 and 8132 and end at 8136, where entry 2 begins.
    const std::size_t ar = kAxisRangeOffset + k * kAxisRangeEntry;
    e.AxisRange.RangeEnd = i32At(ar);
    e.AxisRange.RangeFactor = real48At(ar + 4);
    e.AxisRange.RangeFirst = i32At(ar + 10);
    e.AxisRange.RangeLast = i32At(ar + 14);
    e.AbscissaPosition = i16At(kAbscissaOffset + k * 2);
    e.ValueDivisor = i16At(kDivisorOffset + k * 2);
    // The steps 11, 51 and 9 are the text capacities 10, 50 and 8 plus the length byte; step and
    // capacity must change together, and the offsets of all later tables with them.
    e.XAxisLabel = str(kXLabelOffset + k * 11, 10);
    e.YAxisLabel = str(kYLabelOffset + k * 51, 50);
    e.XCurveName = str(kXCurveOffset + k * 9, 8);
    e.YCurveName = str(kYCurveOffset + k * 9, 8);
    return e;
}

// Mirror of entry(): both must use the same offsets and widths, or a saved entry is read back
// wrongly. It replaces every field of entry n and nothing else.
void PictureSettingsRecord::setEntry(int n, const PictureSettingsEntry& e)
{
    const std::size_t k = entryBase(n);
    for (std::size_t i = 0; i < 8; ++i)
        setStr(kNamesOffset + k * kNamesEntry + i * 9, 8, e.CurveNames[i]);
    setReal48At(kXSpanOffset + k * 6, e.XSpan);
    setI16At(kZoomLevelOffset + k * 2, e.ZoomLevel);
    setI16At(kCompressOffset + k * 2, e.CompressFactor);
    const std::size_t ar = kAxisRangeOffset + k * kAxisRangeEntry;
    setI32At(ar, e.AxisRange.RangeEnd);
    setReal48At(ar + 4, e.AxisRange.RangeFactor);
    setI32At(ar + 10, e.AxisRange.RangeFirst);
    setI32At(ar + 14, e.AxisRange.RangeLast);
    setAbscissaAndDivisor(n, e.AbscissaPosition, e.ValueDivisor);
    setStr(kXLabelOffset + k * 11, 10, e.XAxisLabel);
    setStr(kYLabelOffset + k * 51, 50, e.YAxisLabel);
    setStr(kXCurveOffset + k * 9, 8, e.XCurveName);
    setStr(kYCurveOffset + k * 9, 8, e.YCurveName);
}

// Separate from setEntry because WritePictureSettings also uses it to pass these two values to the
// entries of other pictures without changing their remaining fields.
void PictureSettingsRecord::setAbscissaAndDivisor(int n, std::int16_t abscissa, std::int16_t divisor)
{
    const std::size_t k = entryBase(n);
    setI16At(kAbscissaOffset + k * 2, abscissa);
    setI16At(kDivisorOffset + k * 2, divisor);
}

// The colours belong to the whole file, not to an entry. Colour 8 lies at 20366 + 7 x 4 = 20394
// and ends exactly at the record size of 20398.
TColor PictureSettingsRecord::colour(int c) const
{
    return i32At(kColoursOffset + static_cast<std::size_t>(checked::index(c, 1, 8) - 1) * 4);
}

void PictureSettingsRecord::setColour(int c, TColor v)
{
    setI32At(kColoursOffset + static_cast<std::size_t>(checked::index(c, 1, 8) - 1) * 4, v);
}

// The pointer leads into the record's own bytes: a change through it reaches the file only when
// the record is saved, and the pointer must not outlive the record. Formula 5 starts at 19936 and
// ends at 20366, where the colours begin.
std::uint8_t* PictureSettingsRecord::formulaSlot(int k)
{
    return b_.data() + kFormulaOffset + static_cast<std::size_t>(checked::index(k, 1, kFormulaCount) - 1) * kFormulaSize;
}

const std::uint8_t* PictureSettingsRecord::formulaSlot(int k) const
{
    return b_.data() + kFormulaOffset + static_cast<std::size_t>(checked::index(k, 1, kFormulaCount) - 1) * kFormulaSize;
}

std::optional<int> pictureNumberOf(const QString& fileName)
{
    // The directory is removed first, so that a dot in a folder name is not taken for the start of
    // the extension.
    const QString name = ddc::fileNameOf(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    // Skips the dot and the character after it, which is not checked, and takes up to two
    // characters: ".B12" gives "12", ".B" gives an empty text and so no number.
    const QString digits = name.mid(dot).mid(2, 2);
    if (digits.isEmpty())
        return std::nullopt;
    int n = 0;
    for (QChar c : digits) {
        // One character that is no digit rejects the whole number: ".B1X" gives nothing, not 1.
        // The comparison admits only the digits 0 to 9 and no digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// PROBE.B7 and PROBE.B12 both give PROBE.jyr; that is how the pictures of a recording come to
// share one file.
QString pictureSettingsFileName(const QString& pictureFile)
{
    return ddc::changeExt(pictureFile, QStringLiteral(".jyr"));
}

void ReadPictureSettings(CurveStore& store)
{
    PictureSlot& slot = store.current();
    // Checked before any file is touched, so a name without a usable number neither creates a
    // settings file nor changes the slot.
    const int n = checkedPictureNumber(slot.FileName);
    const QString path = ddc::existingPathNoCase(pictureSettingsFileName(slot.FileName));
    const auto existing = readExisting(path);
    if (!existing) {
        // Has to run before the record is built: the slot's abscissa, divisor and labels as they
        // stand after this call become the defaults of all 99 entries.
        ReadChannelDefinitions(store);
        const auto rec = PictureSettingsRecord::fresh(checked::narrow<std::int16_t>(slot.AbscissaPosition),
                                                      checked::narrow<std::int16_t>(slot.ValueDivisor),
                                                      slot.XAxisLabel, slot.YAxisLabel, store.DefaultColours);
        for (int c = 0; c < 8; ++c)
            slot.CurveColours[static_cast<std::size_t>(c)] = store.DefaultColours[static_cast<std::size_t>(c)];
        save(path, rec);
        return;
    }
    const PictureSettingsEntry e = existing->entry(n);
    // The entry holds 8 names; names 9 and up in the slot are left as they are.
    for (std::size_t i = 0; i < 8; ++i)
        slot.CurveNames[i] = e.CurveNames[i];
    slot.XSpan = e.XSpan;
    slot.ZoomLevel = e.ZoomLevel;
    slot.CompressFactor = e.CompressFactor;
    slot.AxisRange = e.AxisRange;
    slot.AbscissaPosition = e.AbscissaPosition;
    slot.ValueDivisor = e.ValueDivisor;
    slot.XAxisLabel = e.XAxisLabel;
    slot.YAxisLabel = e.YAxisLabel;
    slot.XCurveName = e.XCurveName;
    slot.YCurveName = e.YCurveName;
    // The 8 stored colours are used twice: c = 1 sets the colours of curves 1 and 9, c = 8 those
    // of curves 8 and 16.
    for (int c = 1; c <= 8; ++c) {
        slot.CurveColours[static_cast<std::size_t>(c - 1)] = existing->colour(c);
        slot.CurveColours[static_cast<std::size_t>(c + 7)] = existing->colour(c);
    }
    // Comes last because the slot must already hold the loaded display values when the indices are
    // derived.
    store.DeriveAxisIndices();
}

void WritePictureSettings(const CurveStore& store)
{
    WritePictureSettings(store, store.current().FileName);
}

// The values come from the current slot, but entry number and settings file come from pictureFile,
// which may differ from the slot's own file name.
void WritePictureSettings(const CurveStore& store, const QString& pictureFile)
{
    const PictureSlot& slot = store.current();
    const int n = checkedPictureNumber(pictureFile);
    // Narrowed before the settings file is read, so a value beyond 16 bits ends the call with
    // nothing written.
    const std::int16_t abscissa = checked::narrow<std::int16_t>(slot.AbscissaPosition);
    const std::int16_t divisor = checked::narrow<std::int16_t>(slot.ValueDivisor);
    const QString path = ddc::existingPathNoCase(pictureSettingsFileName(pictureFile));
    auto existing = readExisting(path);
    // A missing file starts from fixed values, not from this slot: the entries of the other
    // pictures get 245, 2 and empty labels, the same as the member defaults of
    // PictureSettingsEntry.
    PictureSettingsRecord rec = existing ? *existing
                                         : PictureSettingsRecord::fresh(245, 2, QString(), QString(), store.DefaultColours);
    PictureSettingsEntry e = rec.entry(n);
    // Names are cut to the 8 characters of the field, so a longer name comes back shortened; names
    // 9 and up are not stored.
    for (std::size_t i = 0; i < 8; ++i)
        e.CurveNames[i] = capped(slot.CurveNames[i], 8);
    e.XSpan = slot.XSpan;
    e.ZoomLevel = slot.ZoomLevel;
    e.CompressFactor = slot.CompressFactor;
    e.AxisRange = slot.AxisRange;
    e.AbscissaPosition = abscissa;
    e.ValueDivisor = divisor;
    e.XAxisLabel = slot.XAxisLabel;
    e.YAxisLabel = slot.YAxisLabel;
    e.XCurveName = capped(slot.XCurveName, 8);
    e.YCurveName = capped(slot.YCurveName, 8);
    rec.setEntry(n, e);
    // Picture 1 sets abscissa and divisor for the whole recording: saving PROBE.B1 with divisor 5
    // also gives entry 7 the divisor 5, while saving PROBE.B7 changes entry 7 alone.
    if (n == 1)
        for (int m = 1; m <= kPictureEntries; ++m)
            rec.setAbscissaAndDivisor(m, abscissa, divisor);
    // Saving one picture changes the colours of all pictures in the file. Colours 9 to 16 are not
    // stored, as ReadPictureSettings fills them from the first 8.
    for (int c = 1; c <= 8; ++c)
        rec.setColour(c, slot.CurveColours[static_cast<std::size_t>(c - 1)]);
    save(path, rec);
}

} // namespace qvxview
