/*
 * Turns 16-bit block words into text and back, edits and stores the block, computes the pixel
 * geometry of its curve and reduces fixed windows of it to table rows. The block holds signed
 * words throughout; a representation only changes how they are read: divided by 1024, as they are,
 * or as unsigned 0..65535. For the diagram, ApplyRepresentation sets the value range, Layout
 * derives scales and zero points from it, and the pixel and tick methods use those, so Layout has
 * to follow a change of range or size. The solar path loads one day file after another into a
 * single document, turns each into a row, and the table writer divides the rows by 1024.
 */
#include "tabulon/tabulonlogic.h"

#include "common/cp1252.h"
#include "common/datablockfile.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/picturefile.h"
#include "common/real48.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace tabulon {

namespace {

constexpr int kMinValue = -32768;
constexpr int kMaxValue = 32767;

// The unsigned parameter is what gives negative words their two's complement digits: -1 arrives as
// 65535 and becomes FFFF.
QString hex4(std::uint16_t u)
{
    return QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

// Three decimals are slightly coarser than the 1/1024 step, so neighbouring words can share a
// text: 21 and 22 both show as 0.021, which TextToValue reads back as 22 (21.504 rounded).
QString ValueToText(std::int16_t v, Representation r)
{
    switch (r) {
    case Representation::Festkommazahl:
        return ddc::FloatToStrF(static_cast<long double>(v) / 1024.0L, ddc::FloatFormat::Fixed, 15, 3);
    case Representation::Ganzzahl:
        return QString::number(v);
    case Representation::Hexadezimal:
        return hex4(static_cast<std::uint16_t>(v));
    }
    return QString();
}

// Each representation parses into a wide integer first, so one range check at the end serves them
// all. As a fixed-point number 1,5 becomes 1536 and -32 becomes -32768, while 32 gives 32768 and
// is refused. errorPos is written only by the hexadecimal branch and stays untouched otherwise.
std::optional<std::int16_t> TextToValue(const QString& input, Representation r, int* errorPos)
{
    QString text = input;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // Only the first comma is replaced; a second one stays in the text for the parser to judge.
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    long long value = 0;
    switch (r) {
    case Representation::Festkommazahl: {
        long double x;
        if (!ddc::parseReal(text, x))
            return std::nullopt;
        // A product that pascalRound rejects with a range error counts as no value, like any other
        // bad input.
        try {
            value = ddc::pascalRound(x * 1024.0L);
        } catch (const std::range_error&) {
            return std::nullopt;
        }
        break;
    }
    case Representation::Ganzzahl:
        if (!ddc::parseInteger(text, value))
            return std::nullopt;
        break;
    case Representation::Hexadezimal: {
        if (text.isEmpty()) {
            if (errorPos)
                *errorPos = 1;
            return std::nullopt;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            // A fifth digit is an error at position 5 even if it is a valid digit, which also
            // keeps value at 65535 or below.
            if (d < 0 || i >= 4) {
                if (errorPos)
                    *errorPos = static_cast<int>(i) + 1;
                return std::nullopt;
            }
            value = value * 16 + d;
        }
        // Maps the upper half of the unsigned range to negative words: 8000 gives 32768 and then
        // -32768, FFFF gives -1.
        if (value >= 32768)
            value -= 65536;
        break;
    }
    }
    if (value < kMinValue || value > kMaxValue)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

QString ListLine(std::int16_t v, int index, Representation r)
{
    return ValueToText(v, r) + QStringLiteral("    ") + QString::number(index);
}

// Sums the values as the representation reads them, so the mean is in the unit of the y axis and
// not in stored words. The selected indices are used unchecked and must lie inside values.
QString MeanText(const std::vector<std::int16_t>& values, const std::vector<int>& selected, Representation r, double* mean)
{
    if (mean)
        *mean = 0;
    if (selected.empty())
        return QString();
    long double sum = 0;
    for (int i : selected) {
        const std::int16_t v = values[static_cast<std::size_t>(i)];
        switch (r) {
        case Representation::Festkommazahl: sum += static_cast<long double>(v) / 1024.0L; break;
        case Representation::Ganzzahl: sum += v; break;
        // Read as unsigned, -1 and 1 add up to 65536 and average to 8000 hexadecimal; summed as
        // signed words they would average to 0.
        case Representation::Hexadezimal: sum += v < 0 ? v + 65536 : v; break;
        }
    }
    const long double m = sum / static_cast<long double>(selected.size());
    if (r == Representation::Hexadezimal) {
        // The cast drops the fraction, and the diagram receives the same whole number that the
        // text shows.
        const auto t = static_cast<long long>(m);
        if (mean)
            *mean = static_cast<double>(t);
        return QStringLiteral("%1").arg(t, 4, 16, QLatin1Char('0')).toUpper();
    }
    if (mean)
        *mean = static_cast<double>(m);
    return ddc::FloatToStr(m);
}

void BlockDocument::NewBlock()
{
    std::fill(BlockValues.begin(), BlockValues.end(), 0);
    BlockPresent = true;
    Modified = false;
    CurrentFile = kNewFile;
}

// Touches neither CurrentFile nor Modified; the caller has to set them to match the outcome.
BlockDocument::LoadResult BlockDocument::LoadBlock(const QString& path)
{
    const QString existing = ddc::existingPathNoCase(path);
    if (!ddc::fileExists(existing))
        return LoadResult::Missing;
    auto r = ddc::readDataBlock(existing, kBlockWords);
    if (!r || !r->complete) {
        ddc::showMessage(QStringLiteral("Die Datei ") + existing +
                             QStringLiteral(" kann nicht gelesen werden: sie ist kürzer als 5000 Bytes."),
                         ddc::MsgIcon::Error);
        return LoadResult::TooShort;
    }
    BlockValues = std::move(r->words);
    BlockPresent = true;
    return LoadResult::Loaded;
}

bool BlockDocument::SaveBlock(const QString& path, QString* error)
{
    if (!ddc::writeDataBlock(path, BlockValues, error))
        return false;
    // Cleared only after a successful write, so a failed save still counts as unsaved. CurrentFile
    // is not changed to the path.
    Modified = false;
    return true;
}

bool BlockDocument::CommitEdit(const QString& text, Representation r, const std::vector<int>& selected)
{
    // The text is parsed before anything is stored, so a bad entry leaves every selected word as
    // it was.
    auto v = TextToValue(text.left(10), r);
    if (!v)
        return false;
    // Indices outside the block are skipped silently.
    for (int i : selected)
        if (i >= 0 && i < kBlockWords)
            BlockValues[static_cast<std::size_t>(i)] = *v;
    if (!selected.empty())
        Modified = true;
    return true;
}

QString BlockDocument::Caption() const
{
    return QStringLiteral("LGBAD-Editor - ") + CurrentFile;
}

// With the default ranges, width 2600 and height 400 the edges are 2560 and 385, giving an x scale
// of 2510 / 2500 * 0.95 = 0.9538 and a zero point at (50, 200). An empty range would divide by
// zero, so it keeps the previous scales and zero points.
void TDiagram::Layout(int width, int height)
{
    RightEdge = width - 40;
    BottomEdge = height - 15;
    if (XMax != XMin && YMax != YMin) {
        // The factor 0.95 leaves room at the edges. The y axis needs it, since words can exceed
        // its range: the unsigned 65535 on an axis up to 64000 still ends below TopEdge.
        XPixelScale = (RightEdge - LeftEdge) / (XMax - XMin) * 0.95;
        YPixelScale = (BottomEdge - TopEdge) / (YMax - YMin) * 0.95;
        ZeroX = static_cast<int>(ddc::pascalRound((XMin * RightEdge - XMax * LeftEdge) / (XMin - XMax)));
        ZeroY = static_cast<int>(ddc::pascalRound((YMin * TopEdge - YMax * BottomEdge) / (YMin - YMax)));
    }
}

// Keeps the tick distance roughly constant as the height grows: height 400 gives a step of 6 for
// fixed-point numbers and 6000 for the other two, height 4800 gives 0.5 and 500.
double TDiagram::YStepFor(Representation r, int height)
{
    const double s = 2400.0 / std::max(height, 1);
    if (r == Representation::Festkommazahl)
        return s < 1 ? s : static_cast<double>(ddc::pascalRound(s));
    return s < 1 ? static_cast<double>(ddc::pascalRound(1000 * s)) : static_cast<double>(ddc::pascalRound(s)) * 1000;
}

// Sets only the range, step and label kind. The pixel scales still belong to the old range until
// Layout runs again.
void TDiagram::ApplyRepresentation(Representation r, int height)
{
    representation = r;
    switch (r) {
    case Representation::Festkommazahl: YMin = -32; YMax = 32; break;
    case Representation::Ganzzahl: YMin = -32000; YMax = 32000; break;
    case Representation::Hexadezimal: YMin = 0; YMax = 64000; break;
    }
    HexYLabels = r == Representation::Hexadezimal;
    YStep = YStepFor(r, height);
}

// Keeps the ranges sorted, disjoint and separated by at least one unmarked index, so each new
// index either joins a neighbour, closes a gap or starts a range of its own. Marking an index
// twice changes nothing.
void TDiagram::AddMark(int a)
{
    auto& m = MarkedRanges;
    if (m.empty()) {
        m.push_back({a, 1});
        return;
    }
    if (a < m.front().first) {
        if (m.front().first == a + 1) {
            m.front().first = a;
            ++m.front().count;
        } else {
            m.insert(m.begin(), {a, 1});
        }
        return;
    }
    std::size_t i = 0;
    // Finds the last range starting at or before a. One exists, because an index ahead of the
    // first range has already been handled.
    for (std::size_t j = 0; j < m.size(); ++j)
        if (m[j].first <= a)
            i = j;
    MarkRange& r = m[i];
    const bool hasNext = i + 1 < m.size();
    if (a < r.first + r.count)
        return;
    if (a == r.first + r.count) {
        // The index fills a one-wide gap, so both neighbours merge: {3,2} and {6,1} with 5 added
        // become {3,4}. The next count must be read before the erase.
        if (hasNext && m[i + 1].first == a + 1) {
            r.count += m[i + 1].count + 1;
            m.erase(m.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++r.count;
        }
        return;
    }
    if (hasNext && m[i + 1].first == a + 1) {
        --m[i + 1].first;
        ++m[i + 1].count;
    } else {
        m.insert(m.begin() + static_cast<std::ptrdiff_t>(i) + 1, {a, 1});
    }
}

bool TDiagram::IsMarked(int index) const
{
    for (const MarkRange& r : MarkedRanges)
        if (index >= r.first && index < r.first + r.count)
            return true;
    return false;
}

int TDiagram::XOf(int index) const
{
    return static_cast<int>(ddc::pascalRound(index * XPixelScale)) + LeftEdge;
}

int TDiagram::YOf(double value) const
{
    return ZeroY - static_cast<int>(ddc::pascalRound(value * YPixelScale));
}

// Inverse of XOf. A zero scale means Layout has not set one yet; clamping lets a mouse position
// outside the curve still yield a valid index.
int TDiagram::IndexAt(int x) const
{
    if (XPixelScale == 0)
        return 0;
    const auto c = ddc::pascalRound((x - LeftEdge) / XPixelScale);
    return static_cast<int>(std::clamp<long long>(c, 0, kBlockWords - 1));
}

// Takes a stored word, whereas YOf takes a value already in the unit of the axis.
int TDiagram::CurveY(std::int16_t v) const
{
    switch (representation) {
    case Representation::Festkommazahl:
        return ZeroY - static_cast<int>(ddc::pascalRound(v * YPixelScale / 1024));
    case Representation::Ganzzahl:
        return ZeroY - static_cast<int>(ddc::pascalRound(v * YPixelScale));
    case Representation::Hexadezimal:
        return ZeroY - static_cast<int>(ddc::pascalRound((v < 0 ? v + 65536 : v) * YPixelScale));
    }
    return ZeroY;
}

static QString tickLabel(double value, bool hex)
{
    QString s = hex ? QString::number(ddc::pascalRound(value), 16).toUpper() : ddc::FloatToStr(value);
    return s.left(7);
}

// Ticks are whole multiples of the step, computed from k each time so that no rounding error
// builds up and zero is hit exactly. Rounding the limits can yield a tick beyond the range; the
// edge test drops those on or outside the frame.
std::vector<TDiagram::Tick> TDiagram::XTicks() const
{
    std::vector<Tick> out;
    for (long long k = ddc::pascalRound(XMin / XStep); k <= ddc::pascalRound(XMax / XStep); ++k) {
        const double value = k * XStep;
        const int x = static_cast<int>(ddc::pascalRound(value * XPixelScale)) + ZeroX;
        if (x > LeftEdge && x < RightEdge)
            out.push_back({x, value == 0 ? QString() : tickLabel(value, HexXLabels)});
    }
    return out;
}

std::vector<TDiagram::Tick> TDiagram::YTicks() const
{
    std::vector<Tick> out;
    for (long long k = ddc::pascalRound(YMin / YStep); k <= ddc::pascalRound(YMax / YStep); ++k) {
        const double value = k * YStep;
        const int y = ZeroY - static_cast<int>(ddc::pascalRound(value * YPixelScale));
        if (y > TopEdge && y < BottomEdge)
            out.push_back({y, value == 0 ? QString() : tickLabel(value, HexYLabels)});
    }
    return out;
}

int TDiagram::ZoomInHeight(int height)
{
    return height > 9999 ? height : height * 3 / 2;
}

// Shrinks by a third but never below the visible height: with a scroll box of 420, height 900
// becomes 600, and 600 becomes 400.
int TDiagram::ZoomOutHeight(int height, int scrollBoxHeight)
{
    return height > 1.5 * (scrollBoxHeight - 20) ? height * 2 / 3 : scrollBoxHeight - 20;
}

// A forward drag leaves out the end index and a backward one includes it: 3 to 6 gives 3, 4, 5,
// while 6 to 3 gives 6, 5, 4, 3. Equal indices select that one.
std::vector<int> DragSelection(int f, int e)
{
    std::vector<int> out;
    if (f < e) {
        for (int i = f; i < e; ++i)
            out.push_back(i);
    } else {
        for (int i = f; i >= e; --i)
            out.push_back(i);
    }
    return out;
}

// Limits the range to what the table can hold: first 100 allows a last index up to 1299, first
// 2000 only up to the block's end, 2499.
RangeLimits LimitsForFirst(int f, const RangeLimits& cur)
{
    RangeLimits r = cur;
    r.lastMin = f;
    r.lastMax = std::min(f + kTableRows - 1, kBlockWords - 1);
    return r;
}

RangeLimits LimitsForLast(int l, const RangeLimits& cur)
{
    RangeLimits r = cur;
    // For last index 1500 this gives 301, and 301..1500 are exactly 1200 values.
    r.firstMin = std::max(0, l - (kTableRows - 1));
    r.firstMax = l;
    return r;
}

QByteArray TableText(const ValueTable& t)
{
    // The rows are eight columns wide, so a larger count must not reach the cell access below.
    // Columns without a name get an empty one.
    const int columns = std::clamp(t.TableColumnCount, 0, kTableColumns);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << t.TableColumnNames.value(c);
    return ddc::formatPicture(names, kTableRows, [&t](int s, int c) {
        return static_cast<long double>(t.rows[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)]) / 1024.0L;
    });
}

bool WriteTable(const QString& path, const ValueTable& t, QString* error)
{
    return ddc::writePictureFile(path, TableText(t), error);
}

// Values past the table's 1200 rows or the block's end are dropped, and unused rows stay 0. first
// must not be negative.
ValueTable RangeTable(const std::vector<std::int16_t>& block, int first, int last)
{
    ValueTable t;
    t.TableColumnCount = 1;
    t.TableColumnNames = {QStringLiteral("LGBAD")};
    for (int i = first; i <= last && i - first < kTableRows && i < static_cast<int>(block.size()); ++i)
        t.rows[static_cast<std::size_t>(i - first)][0] = block[static_cast<std::size_t>(i)];
    return t;
}

// The order of the starts must match SolarColumnNames, since both are paired by position; the
// first energy window lies behind the others in the block.
const std::array<int, 8>& SolarWindowStarts(SolarKind k)
{
    static const std::array<int, 8> temp = {402, 504, 606, 708, 810, 912, 1014, 1116};
    static const std::array<int, 8> energy = {2238, 1422, 1524, 1626, 1728, 1830, 1932, 2034};
    return k == SolarKind::Temperaturen ? temp : energy;
}

QStringList SolarColumnNames(SolarKind k)
{
    if (k == SolarKind::Temperaturen)
        return {"SO1", "SU1", "SO2", "SU2", "SO3", "SU3", "AF", "SWFB"};
    return {"L2WE", "LES2", "LES1", "LEHZ", "LES3", "L1WE", "LEWA", "LEGK"};
}

// With all 95 words at 1024 the sum is 97280, the mean 10.1333 and the cell 10133. The highest
// window ends at word 2332, so the block needs at least 2333 words.
std::array<std::int32_t, 8> SolarRow(const std::vector<std::int16_t>& block, SolarKind k)
{
    std::array<std::int32_t, 8> row{};
    const auto& starts = SolarWindowStarts(k);
    for (std::size_t w = 0; w < 8; ++w) {
        long long sum = 0;
        for (int i = starts[w]; i < starts[w] + 95; ++i)
            sum += block[static_cast<std::size_t>(i)];
        const long double mean = static_cast<long double>(sum) / 9600.0L;
        row[w] = static_cast<std::int32_t>(ddc::pascalRound(mean * 1000.0L));
    }
    return row;
}

QString SolarDayFile(const QString& seriesFile, int k)
{
    return ddc::existingPathNoCase(ddc::changeExt(seriesFile, QStringLiteral(".l") + QString::number(k)));
}

void EvaluateSolarSeries(BlockDocument& doc, ValueTable& table, int series, SolarKind kind)
{
    // Copied because the loop overwrites CurrentFile with each day file.
    const QString seriesFile = doc.CurrentFile;
    for (int k = 1; k <= kSolarDaysPerSeries; ++k) {
        doc.CurrentFile = SolarDayFile(seriesFile, k);
        // The result is not checked: after a missing or refused file the row repeats the block
        // already held, which for day 1 is whatever the document contained before the call.
        doc.LoadBlock(doc.CurrentFile);
        const int row = series * kSolarDaysPerSeries + k;
        // Series 11 ends at row 1188; in series 12 only days 1 to 11 still fit, and later days are
        // loaded but not stored.
        if (row < kTableRows)
            table.rows[static_cast<std::size_t>(row)] = SolarRow(doc.BlockValues, kind);
    }
}

} // namespace tabulon
