/*
 * Finds names for picture files and carries out the curve commands on the slots' data. The naming
 * functions try numbered extensions until no file has the name in any letter case, and throw
 * CommandError or fall back to a last number when all are taken. The editing functions take
 * ChooserNames, list positions or a CopyMap from the dialogs and change sample tables, names and
 * counts together. Those that move curves fetch their tables first, so a missing one is raised
 * before anything has changed. Curves and samples count from 1, and pos() converts a curve number
 * to an array index.
 */
#include "qvxview/curves/curveediting.h"

#include "common/numformat.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qvxview {

namespace {

// Two digits at most, in line with splitNumberedName, which accepts one or two after the letter.
constexpr int kHighestPictureNumber = 99;
constexpr int kXAxisLabelCapacity = 10;
constexpr int kNameCapacity = 8;

// A picture file name split at its ".B" + number extension.
struct NumberedName {
    QString stem;   // everything before the letter, the dot included
    QChar letter;   // "B" or "b"
    int number = 0;
};

// Splits plot.B7 into the stem "plot.", the letter B and the number 7. The letter is kept as
// written so that a new name has the same case. Anything but B and one or two digits gives
// nullopt.
std::optional<NumberedName> splitNumberedName(const QString& fileName)
{
    const qsizetype sep = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder name. Without any dot and separator both
    // values are -1, which also ends here.
    if (dot <= sep)
        return std::nullopt;
    const QString ext = fileName.mid(dot + 1);
    if (ext.size() < 2 || ext.size() > 3 || ext[0].toUpper() != QLatin1Char('B'))
        return std::nullopt;
    int n = 0;
    for (qsizetype i = 1; i < ext.size(); ++i) {
        if (ext[i] < QLatin1Char('0') || ext[i] > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (ext[i].unicode() - '0');
    }
    return NumberedName{fileName.left(dot + 1), ext[0], n};
}

// A file of that name exists, in any case of its letters.
bool taken(const QString& path)
{
    return !ddc::findFileNoCase(ddc::dirOf(path), ddc::fileNameOf(path)).isEmpty();
}

// Gives access to a table and turns an absent one into a Range fault instead of dereferencing a
// null pointer.
SampleBlock& block(const std::unique_ptr<SampleBlock>& b)
{
    if (!b)
        raise(ArithmeticFault::Range);
    return *b;
}

// Copies the whole column and not just SampleCount samples, so nothing of the target's old curve
// is left behind.
void copySamples(const SampleBlock& from, int fromCurve, SampleBlock& to, int toCurve)
{
    for (int s = 1; s <= kMaxSamples; ++s)
        to.at(s, toCurve) = from.at(s, fromCurve);
}

// Checks the curve number before subtracting 1, so 0 cannot wrap round to a huge index.
std::size_t pos(int curve)
{
    return static_cast<std::size_t>(checked::index(curve, 1, kMaxCurves) - 1);
}

} // namespace

QString noPictureNumberText(const QString& fileName)
{
    return QStringLiteral("Der Dateiname ") + fileName +
           QStringLiteral(" endet nicht auf \".B\" und eine Bildnummer: Es gibt keine nächste Bildnummer, es wurde "
                          "nichts gespeichert.");
}

QString allPictureNumbersTakenText(const QString& fileName)
{
    return QStringLiteral("Die Bildnummern 1 bis 99 zu ") + fileName +
           QStringLiteral(" sind alle belegt: Es wurde nichts gespeichert.");
}

// Searches upwards from the file's own number and goes from 99 on to 1. For plot.B98 with B99
// taken, B1 is tried next. The file's own name comes up last and is returned only if no such file
// exists.
QString nextFreePictureName(const QString& fileName)
{
    const auto name = splitNumberedName(fileName);
    if (!name || name->number > kHighestPictureNumber)
        throw CommandError(noPictureNumberText(fileName));
    int n = name->number;
    // 99 tries lead back to the number we started from.
    for (int tries = 0; tries < kHighestPictureNumber; ++tries) {
        n = n >= kHighestPictureNumber ? 1 : n + 1;
        const QString candidate = name->stem + name->letter + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
    throw CommandError(allPictureNumbersTakenText(fileName));
}

// Appends to the full name and replaces nothing: plot gives plot.B1, and plot.dat gives
// plot.dat.B1. The lowest free number wins.
QString firstFreePictureName(const QString& fileName)
{
    for (int n = 1; n <= kHighestPictureNumber; ++n) {
        const QString candidate = fileName + QStringLiteral(".B") + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
    throw CommandError(allPictureNumbersTakenText(fileName));
}

// Looks at the file name alone, so a dot in a folder name does not count as an extension.
bool hasExtension(const QString& path)
{
    return ddc::fileNameOf(path).contains(QLatin1Char('.'));
}

void SavePicture(CurveStore& store)
{
    // The settings come first; if writing them throws, the picture file is not touched.
    WritePictureSettings(store);
    WritePictureFile(store, store.current().FileName);
}

// Only the part from the last dot counts: a.b.BMP is a bitmap name, a.bmp.B1 is not.
bool isBitmapExportName(const QString& fileName)
{
    const QString name = ddc::fileNameOf(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0;
}

QString exportProposal(const QString& fileName)
{
    return ddc::changeExt(fileName, QStringLiteral(".bmp"));
}

QString windowBitmapProposal(const QString& fileName, const QString& suffix)
{
    QString stem = ddc::fileNameOf(fileName);
    const qsizetype dot = stem.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        stem.truncate(dot);
    // Stems of seven or more characters are cut to six, shorter ones stay whole. MESSUNG1.B3 with
    // the suffix K1 gives MESSUNK1. The folder and everything from the first dot on are dropped.
    if (stem.size() >= 7)
        stem.truncate(6);
    return stem + suffix;
}

QString zoomSaveProposal(const QString& fileName)
{
    for (int n = 1; n <= kHighestPictureNumber; ++n) {
        const QString candidate = ddc::changeExt(fileName, QStringLiteral(".b") + QString::number(n));
        // Number 99 is returned even if it is taken, so there is always a proposal, but it may
        // name an existing file.
        if (n == kHighestPictureNumber || !taken(candidate))
            return candidate;
    }
    return fileName;
}

// Builds a label of at most 10 characters from which the sample time can be read again. The long
// form keeps its "s" for numbers of up to five characters: 0.125 gives " * 0.125 s". With six
// characters, as in 0.0125, the cut removes the "s" and the short form *0.0125s is used.
QString exportAxisLabel(long double t)
{
    const QString number = ddc::FloatToStrF(t, ddc::FloatFormat::General, 8, 2);
    const QString label = capped(QStringLiteral(" * ") + number + QStringLiteral(" sec"), kXAxisLabelCapacity);
    // The loader reads the sample time between the "*" and the first "s" after it.
    if (label.indexOf(QLatin1Char('s'), label.indexOf(QLatin1Char('*'))) >= 0)
        return label;
    // The short form; a number too long for it gives up digits (in fixed or scientific notation)
    // until it fits.
    for (int digits = 8; digits >= 1; --digits) {
        // The number may take 8 characters beside the "*" and the "s". For each digit count the
        // general format is tried before the exponent format, so precision is given up as late as
        // possible.
        for (const ddc::FloatFormat format : {ddc::FloatFormat::General, ddc::FloatFormat::Exponent}) {
            const QString shortLabel =
                QStringLiteral("*") + ddc::FloatToStrF(t, format, digits, 2) + QStringLiteral("s");
            if (shortLabel.size() <= kXAxisLabelCapacity)
                return shortLabel;
        }
    }
    return capped(QStringLiteral("*") + number, kXAxisLabelCapacity);
}

// Sets the sample time and returns whether the axis label changed. If the label stays the same,
// the clock column is not recalculated either.
bool applyExportSampleTime(PictureSlot& slot, long double t)
{
    slot.SampleTime = t;
    const QString label = exportAxisLabel(t);
    if (label == slot.XAxisLabel)
        return false;
    slot.XAxisLabel = label;
    if (slot.CurveNames[0] == kClockCurveName) {
        SampleBlock& shown = block(slot.ShownData);
        SampleBlock& read = block(slot.ReadData);
        for (int i = 1; i <= kMaxSamples; ++i) {
            // Clock values are whole milliseconds, cut off and not rounded, and sample 1 stands at
            // one interval, not at zero. With t = 0.25, sample 3 gets 750. Both tables receive the
            // same value.
            const long double v = checked::mul<long double>(checked::mul<long double>(i, t), 1000.0L);
            const std::int32_t x = checked::narrow<std::int32_t>(checked::trunc(v));
            shown.at(i, 1) = x;
            read.at(i, 1) = x;
        }
    }
    return true;
}

// Takes every name from ChooserNames, not just the changed ones, so the chooser must have filled
// in all of them beforehand. Names are cut to 8 here although the chooser stores up to 10.
void RenameCurves(PictureSlot& slot)
{
    const int n = static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
    for (int i = 1; i <= n; ++i) {
        const QString name = capped(slot.ChooserNames[pos(i)], kNameCapacity);
        slot.CurveNames[pos(i)] = name;
        // An entry that carries the empty-name marker is not in use and must not gain a name
        // through renaming.
        if (slot.CurveList[pos(i)].Name != kEmptyCurveName)
            slot.CurveList[pos(i)].Name = name;
    }
}

// Deletes each curve whose ChooserNames entry is not empty, closes the gaps and returns how many
// went.
int DeleteChosenCurves(PictureSlot& slot)
{
    SampleBlock& shown = block(slot.ShownData);
    SampleBlock& read = block(slot.ReadData);
    const int count = static_cast<int>(checked::index(slot.CurveCount, 0, kMaxCurves));
    int deleted = 0;
    for (int p = 1; p <= count; ++p) {
        if (slot.ChooserNames[pos(p)].isEmpty())
            continue;
        // The marks keep the old numbering while the columns move up, so the number already
        // deleted is subtracted. To delete 2 and 4 of five curves, the second pass works on column
        // 3, where the old curve 4 now lies.
        const int k = p - deleted;
        const int last = slot.CurveCount;
        for (int i = k; i < last; ++i) {
            copySamples(shown, i + 1, shown, i);
            copySamples(read, i + 1, read, i);
            slot.CurveNames[pos(i)] = slot.CurveNames[pos(i + 1)];
            // Only the name moves; the rest of the list entry stays with its place.
            slot.CurveList[pos(i)].Name = slot.CurveList[pos(i + 1)].Name;
            slot.ColumnSelected[pos(i)] = slot.ColumnSelected[pos(i + 1)];
        }
        // The last column has been copied one place down, so its old place is emptied in both
        // tables before the count drops.
        for (int s = 1; s <= kMaxSamples; ++s) {
            shown.at(s, last) = 0;
            read.at(s, last) = 0;
        }
        slot.CurveNames[pos(last)] = kEmptyCurveName;
        slot.CurveList[pos(last)].Name = kEmptyCurveName;
        slot.ColumnSelected[pos(last)] = false;
        slot.CurveCount = static_cast<std::uint8_t>(last - 1);
        ++deleted;
    }
    return deleted;
}

// Moves computed curves into the table as read, right behind the columns already selected there.
// Positions come from the chooser's keep list, which leaves those columns out, so j + q gives the
// curve number only if the selected columns are 1 to j and the list has no gaps. With j = 2,
// positions 1 and 2 stand for curves 4 and 5, which go to columns 3 and 4.
void KeepCurves(PictureSlot& slot, const QList<int>& listPositions)
{
    const SampleBlock& shown = block(slot.ShownData);
    SampleBlock& read = block(slot.ReadData);
    int j = 0;
    // Counted before the loop below, which selects further columns itself.
    for (int c = 1; c <= 8; ++c)
        if (slot.ColumnSelected[pos(c)])
            ++j;
    int i = 0;
    for (const int q0 : listPositions) {
        ++i;
        const int q = q0 + 1;
        const int kept = static_cast<int>(checked::index(j + i, 1, kMaxCurves));
        const int from = static_cast<int>(checked::index(j + q, 1, kMaxCurves));
        slot.ColumnSelected[pos(kept)] = true;
        slot.CurveList[pos(kept)].Name = slot.CurveNames[pos(from)];
        copySamples(shown, from, read, kept);
    }
}

void DuplicateCurve(PictureSlot& slot, int curve, const QString& name)
{
    SampleBlock& shown = block(slot.ShownData);
    SampleBlock& read = block(slot.ReadData);
    const int from = static_cast<int>(checked::index(curve, 1, kMaxCurves));
    // The new number is checked before the slot changes, so a full slot is not touched.
    const int n = static_cast<int>(checked::index(slot.CurveCount + 1, 1, kMaxCurves));
    slot.CurveCount = static_cast<std::uint8_t>(n);
    slot.CurveNames[pos(n)] = capped(name, kNameCapacity);
    slot.CurveList[pos(n)].Name = capped(name, kNameCapacity);
    copySamples(shown, from, shown, n);
    copySamples(read, from, read, n);
}

// Puts the chosen curves first and lets the others follow in their old order. A map of 3, 1 gives
// the order 3, 1, 2, 4 and so on up to kMaxCurves. Zeros and repeated numbers in the map are
// passed over, so each curve appears exactly once in the order.
void SortCurves(PictureSlot& slot, const CopyMap& map)
{
    SampleBlock& shown = block(slot.ShownData);
    SampleBlock& read = block(slot.ReadData);
    // The new order: the chosen curves, then every other curve in its old order.
    std::vector<int> order;
    for (const std::int16_t m : map)
        if (m != 0 && std::find(order.begin(), order.end(), m) == order.end())
            order.push_back(static_cast<int>(checked::index(m, 1, kMaxCurves)));
    for (int c = 1; c <= kMaxCurves; ++c)
        if (std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    // Columns are overwritten while others are still to be read from them, so samples and names
    // both come from copies.
    const SampleBlock work = shown;
    std::array<QString, kMaxCurves> names = slot.CurveNames;
    for (int i = 1; i <= kMaxCurves; ++i) {
        const int m = order[static_cast<std::size_t>(i - 1)];
        // Curves 9..16 stay as they are unless a curve from among them was chosen.
        if (i > 8 && m == i)
            continue;
        // If curve 10 is chosen alone, it takes place 1, the old curves 1 to 9 move to places 2 to
        // 10, and curves from 11 on are skipped above.
        slot.CurveNames[pos(i)] = names[pos(m)];
        slot.CurveList[pos(i)] = CurveListEntry{static_cast<std::int16_t>(i), names[pos(m)]};
        copySamples(work, m, shown, i);
        // The table as read also gets the shown samples, so afterwards both tables agree in every
        // column written here.
        copySamples(work, m, read, i);
    }
}

// Appends the first count map entries behind window 1's curves: with 5 curves and a map of 3, 1,
// source curves 3 and 1 become curves 6 and 7. Names are not set here, since CopyMapModel writes
// them into window 1 while the user chooses.
void CopyCurvesIntoFirst(CurveStore& store, int sourceSlot, const CopyMap& map, int count)
{
    PictureSlot& first = store.slot(1);
    const PictureSlot& source = store.slot(sourceSlot);
    SampleBlock& target = block(first.ShownData);
    const SampleBlock& from = block(source.ShownData);
    // Both limits, the map's size and the room in window 1, are tested before the first column is
    // written.
    checked::index(count, 0, static_cast<long long>(map.size()));
    const int base = first.CurveCount;
    checked::index(base + count, 0, kMaxCurves);
    for (int i = 1; i <= count; ++i) {
        const int c = static_cast<int>(checked::index(map[static_cast<std::size_t>(i - 1)], 1, kMaxCurves));
        copySamples(from, c, target, base + i);
    }
    // Raised only after the loop, so the new columns are not counted until all of them are filled.
    first.CurveCount = static_cast<std::uint8_t>(base + count);
    first.CurveOffset = checked::add<std::int32_t>(first.CurveOffset, count);
}

void JoinCurvesIntoFirst(CurveStore& store, int sourceSlot, const CopyMap& map)
{
    PictureSlot& first = store.slot(1);
    const PictureSlot& source = store.slot(sourceSlot);
    SampleBlock& target = block(first.ShownData);
    const SampleBlock& from = block(source.ShownData);
    // The joined length is the part before the cursor plus the source. A cursor at sample 101 and
    // a source of 300 samples give 400, limited to kMaxSamples.
    const int c = first.CursorSample;
    // The samples before the cursor stay; the source's follow from it, and no more than the
    // table holds.
    first.SampleCount = static_cast<std::int16_t>(
        std::clamp<long long>(static_cast<long long>(c) - 1 + source.SampleCount, 0, kMaxSamples));
    if (c < 1 || c > kMaxSamples)
        return;
    // A map value is the curve number in both pictures. Curves with 0 keep their own samples after
    // the cursor as well.
    for (std::size_t i = 0; i < map.size(); ++i) {
        const int m = map[i];
        if (m == 0)
            continue;
        checked::index(m, 1, kMaxCurves);
        // Source sample 1 lands on the cursor. The copy runs to the end of the table, so window
        // 1's old samples beyond the joined part are overwritten too.
        for (int s = c; s <= kMaxSamples; ++s)
            target.at(s, m) = from.at(s - c + 1, m);
    }
}

} // namespace qvxview
