/*
 * Shows force and displacement curves from the visible page's CSV file in its first plot, and
 * handles the filter and marker commands of that plot. The curve commands meet in showCurves:
 * firstAndLast reads the file, puts the first and last data fields into the plot's point store and
 * returns the lines, from which a table of value texts is built. drawCurve then copies one table
 * column at a time into the same store and draws it in its own colour. Mode and range travel in
 * the model's scatter state, which has to be set before showCurves runs.
 */
#include "qvxview/protocols/protocolscatter.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "qvxview/protocols/csvprotocol.h"

#include <algorithm>

namespace qvxview {

namespace {

// Has to be at least twice kCsvTableLines, because the last curve is stored that many places
// behind the first.
constexpr int kPoints = 103;          // the point tables A and B
constexpr int kTablePoints = 54;      // points 0..53 of a drawn curve
constexpr int kSecondBlockRow = 50;   // the displacement block's first row in the curve table
constexpr int kFieldWidth = 7;        // a value field with its separator; 8 with a minus sign
constexpr int kLabelLength = 12;
constexpr int kRangeTextX = 25;

using xyplot::Button;

// Lines of the page's CSV file; nothing (after the message) when it is missing.
std::optional<QStringList> pageLines(ProtocolModel& m, int a)
{
    // A CSV file set for the axis takes precedence over the axis's protocol file.
    QString file = m.CsvFiles[static_cast<std::size_t>(a)];
    if (file.isEmpty())
        file = m.FileNames[static_cast<std::size_t>(a)];
    if (file.isEmpty()) {
        ddc::showMessage(QStringLiteral("Zur Achse ") + QString::number(a) + QStringLiteral(" gibt es keine Protokolldatei."));
        return std::nullopt;
    }
    // A file that exists but can't be read ends in the same message as a missing one.
    const auto data = ddc::fileExists(file) ? ddc::readFile(file) : std::nullopt;
    if (!data) {
        ddc::showMessage(missingFileText(file));
        return std::nullopt;
    }
    return ddc::linesFromCp1252(*data);
}

// A line of the file by number from 1; a file shorter than that reads it empty.
QString lineOf(const QStringList& lines, int n)
{
    return n >= 1 && n <= lines.size() ? lines[n - 1] : QString();
}

void disableFreePlotButtons(ProtocolModel& m, int a)
{
    for (int k = 2; k <= 3; ++k)
        for (Button b : {Button::Stop, Button::Weiter, Button::Reset, Button::Speichern})
            m.plotter(a, k).setButtonEnabled(b, false);
}

// The first/last display; returns the lines read and sets N.
std::optional<QStringList> firstAndLast(ProtocolModel& m)
{
    const int a = m.visibleAxis();
    std::optional<QStringList> lines = pageLines(m, a);
    if (!lines)
        return std::nullopt;
    ProtocolPlotter& plot = m.plotter(a, 1);
    std::array<double, kPoints> A{}, B{};
    plot.NVRAM_Werte_anzeigen(2);
    m.scatter.ScatterCurveCount = scatterCurveCount(lineOf(*lines, kCsvCurveCountLine));
    for (int i = 0; i < kCsvTableLines; ++i) {
        const QString force = lineOf(*lines, kCsvForceFirstLine + i);
        const QString disp = lineOf(*lines, kCsvDisplacementFirstLine + i);
        // The first data field of line i becomes point i and the last becomes point i +
        // kCsvTableLines, so both curves lie one after the other in the store.
        A[static_cast<std::size_t>(i)] = csvLeadingValue(csvFirstDataField(force));
        A[static_cast<std::size_t>(i + kCsvTableLines)] = csvLeadingValue(csvLastDataField(force));
        B[static_cast<std::size_t>(i)] = csvLeadingValue(csvFirstDataField(disp));
        B[static_cast<std::size_t>(i + kCsvTableLines)] = csvLeadingValue(csvLastDataField(disp));
    }
    auto store = plot.Speicherdaten();
    // Stops at 100 to leave the marker records behind the curves untouched. Points without a table
    // line are written as zero, and displacement goes before force in each record.
    for (std::size_t i = 0; i < 100 && i < store.size(); ++i)
        store[i] = {B[i], A[i]};
    plot.Protokollwerte_anzeigen();
    plot.Buttons_aus();
    disableFreePlotButtons(m, a);
    plot.setImagePenColor(xyplot::clBlack);
    return lines;
}

// u only picks the colour, column picks the data. ScatterCurveCount must belong to the current
// table, since the colour scale is spread over it.
void drawCurve(ProtocolModel& m, int u, int column)
{
    const auto& table = m.scatter.ProtocolScatterData;
    const int n = m.scatter.ScatterCurveCount;
    if (column < 0 || table.empty() || column >= static_cast<int>(table.front().size()))
        return;  // a column the table never fills
    ProtocolPlotter& plot = m.plotter(m.visibleAxis(), 1);
    auto store = plot.Speicherdaten();
    // Rows beyond the table read as 0 instead of running out of bounds.
    auto value = [&table, column](int row) {
        return row < static_cast<int>(table.size()) ? csvLeadingValue(table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) : 0.0;
    };
    // Overwrites the start of the store for each curve, so after a series it holds the curve drawn
    // last, not the first/last display.
    for (int i = 0; i < kTablePoints && static_cast<std::size_t>(i) < store.size(); ++i)
        store[static_cast<std::size_t>(i)] = {value(kSecondBlockRow + i), value(i)};
    plot.setImagePenColor(scatterPenColor(u, n));
    plot.NVRAM_Werte_anzeigen(0);
}

enum class Curves { All, EveryTenth, Range };

void showCurves(ProtocolModel& m)
{
    ProtocolScatterState& st = m.scatter;
    // Read before the flags are cleared below. If both are set, every tenth curve wins over the
    // range.
    const Curves mode = st.EveryTenthCurve ? Curves::EveryTenth : st.CurveRangeMode ? Curves::Range : Curves::All;
    // The modes hold for this command only.
    st.EveryTenthCurve = false;
    st.CurveRangeMode = false;
    // Comes before the range check because the number of curves is known only from the file. A
    // rejected range therefore still leaves the first/last display on the plot.
    const std::optional<QStringList> lines = firstAndLast(m);
    if (!lines)
        return;
    const int n = scatterCurveCount(lineOf(*lines, kCsvCurveCountLine));
    st.ScatterCurveCount = n;
    // Both ends are inclusive and may be equal; 0 is a valid curve number.
    if (mode == Curves::Range && !(0 <= st.CurveRangeFirst && st.CurveRangeFirst <= st.CurveRangeLast && st.CurveRangeLast <= n)) {
        ddc::showMessage(QStringLiteral("Die Zahlen sind irgendwie nicht in Ordnung - es gibt ") + QString::number(n) + QStringLiteral(" Kurven"),
                         ddc::MsgIcon::Error);
        return;
    }
    // Without curves beyond the first/last display (and without a colour for them) nothing more.
    if (n < 1)
        return;
    st.ProtocolScatterData = scatterCurveTable(*lines, n);
    ProtocolPlotter& plot = m.plotter(m.visibleAxis(), 1);
    switch (mode) {
    case Curves::EveryTenth:
        // Up to ten curves add nothing to the first/last display. With 25 curves, u = 10 and 20
        // draw columns 16 and 6; u = 0 asks for column 26, which drawCurve turns down.
        if (n > 10)
            for (int u = 0; u < n; u += 10)
                drawCurve(m, u, n + 1 - u);
        break;
    case Curves::Range: {
        plot.NVRAM_Werte_anzeigen(2);
        // Runs from the highest column down to the lowest, with the colours these curves have in
        // the full display. With n = 20 and the range 3 to 5, u goes from 15 to 17 and draws
        // columns 5, 4 and 3.
        for (int u = n - st.CurveRangeLast; u <= n - st.CurveRangeFirst; ++u)
            drawCurve(m, u, n - u);
        plot.setImagePenColor(xyplot::clBlack);
        const xyplot::PixRect r = plot.imageRect();
        // Shows the range as it stands in the edit fields, 20 pixels above the image's bottom
        // edge.
        plot.imageTextOut(kRangeTextX, r.top + r.height - 20,
                          QStringLiteral("Kurven von ") + m.caption(QStringLiteral("Edit43")) + QStringLiteral(" bis ") +
                              m.caption(QStringLiteral("Edit44")));
        return;
    }
    case Curves::All:
        // Both ends count, so n = 3 draws four columns: 3, 2, 1 and 0.
        for (int u = 0; u <= n; ++u)
            drawCurve(m, u, n - u);
        break;
    }
    plot.setImagePenColor(xyplot::clBlack);
}

} // namespace

int scatterCurveCount(const QString& line36)
{
    // A 12 character label followed by fields of 7: a line of 33 characters gives 3. An empty line
    // gives -12 / 7 = -1, so callers must treat anything below 1 as no curves.
    return (static_cast<int>(line36.size()) - kLabelLength) / kFieldWidth;
}

std::vector<std::vector<QString>> scatterCurveTable(const QStringList& lines, int curves)
{
    // A table wider than the value lines can fill would only hold empty columns.
    qsizetype longest = 0;
    for (int i = 0; i < kCsvTableLines; ++i)
        longest = std::max({longest, lineOf(lines, kCsvForceFirstLine + i).size(), lineOf(lines, kCsvDisplacementFirstLine + i).size()});
    const int columns = std::clamp(curves, 0, static_cast<int>(longest / kFieldWidth)) + 1;
    std::vector<std::vector<QString>> table(ProtocolScatterState::kRows, std::vector<QString>(static_cast<std::size_t>(columns)));
    // Takes the values off each line from the right end, since a minus sign makes a field wider
    // and fixed positions from the left would drift. The line's last character is never consumed
    // and serves as the end mark: with 30 characters, the first field is 22..28 and the next,
    // after the cut, 15..21.
    auto block = [&](int firstLine, int firstRow) {
        for (int i = 0; i < kCsvTableLines; ++i) {
            QString s = lineOf(lines, firstLine + i);
            if (s.size() >= 2)
                s.remove(s.size() - 2, 1);
            auto& row = table[static_cast<std::size_t>(firstRow + i)];
            for (int j = 0; j <= curves; ++j) {
                const qsizetype end = std::max<qsizetype>(s.size() - 1, 0);  // before the last character
                const qsizetype from = std::max<qsizetype>(end - kFieldWidth, 0);
                QString field = s.mid(from, end - from);
                const bool minus = field.contains(QLatin1Char('-'));
                // The rightmost field belongs to the highest column: with 3 curves, j = 0..3 fills
                // columns 3, 2, 1 and 0.
                const int column = curves - j;
                if (column < columns) {
                    QString t = field;
                    t.remove(QLatin1Char(';'));
                    t.remove(QLatin1Char(' '));
                    const qsizetype comma = t.indexOf(QLatin1Char(','));
                    if (comma >= 0)
                        t[comma] = QLatin1Char('.');
                    row[static_cast<std::size_t>(column)] = t.left(6);
                }
                // A negative value takes eight characters, so one more is cut to keep the next
                // field aligned.
                const qsizetype cut = minus ? kFieldWidth + 1 : kFieldWidth;
                const qsizetype at = std::max<qsizetype>(end - cut, 0);
                s.remove(at, end - at);
                if (s.size() <= 1)
                    break;  // the line is used up: the columns left stay empty
            }
        }
    };
    // Force starts at row 0 and displacement at kSecondBlockRow; drawCurve pairs the two by the
    // same offset.
    block(kCsvForceFirstLine, 0);
    block(kCsvDisplacementFirstLine, kSecondBlockRow);
    return table;
}

xyplot::TColor scatterPenColor(int u, int curves)
{
    if (curves < 1)
        return xyplot::clBlack;
    // Spreads the colours evenly from 255 upwards: with 10 curves, u = 1 gives 255 + 6300 = 6555
    // and u = 10 gives 63255. The product is formed in 64 bits, as u * 63000 would overflow an int
    // from u = 34088 on.
    const long long v = 255 + (static_cast<long long>(u) * 420 * 150) / curves;
    return static_cast<xyplot::TColor>(v & 0xFFFFFF);
}

void BitBtn5Click(ProtocolModel& m)
{
    const int a = m.visibleAxis();
    std::int16_t& count = m.FilterCounts[static_cast<std::size_t>(a)];
    // The count stops at the largest 16-bit value instead of wrapping to negative; the filter pass
    // below still runs.
    if (count < INT16_MAX)
        ++count;
    m.plotter(a, 1).Protokollwerte_filtern(1);
}

void BitBtn6Click(ProtocolModel& m)
{
    // Resets the counter only; the plotted points stay as they are.
    m.FilterCounts[static_cast<std::size_t>(m.visibleAxis())] = 0;
}

void BitBtn7Click(ProtocolModel& m)
{
    const int a = m.visibleAxis();
    ProtocolPlotter& plot = m.plotter(a, 1);
    auto store = plot.Speicherdaten();
    // Clears both markers before the redraw, because firstAndLast leaves these records alone. The
    // size test covers a store too short to hold them.
    for (std::size_t r : {xyplot::kMark1Record, xyplot::kMark2Record})
        if (r < store.size())
            store[r] = {};
    if (m.csvProtocol()) {
        firstAndLast(m);
        return;
    }
    // A memory image keeps its cycles in the plot's store: they are drawn again as they are.
    plot.Protokollwerte_anzeigen();
    plot.Buttons_aus();
}

void BitBtn8Click(ProtocolModel& m)
{
    firstAndLast(m);
}

void BitBtn9Click(ProtocolModel& m)
{
    showCurves(m);
}

void BitBtn11Click(ProtocolModel& m)
{
    m.scatter.EveryTenthCurve = true;
    showCurves(m);
}

void BitBtn12Click(ProtocolModel& m)
{
    long long first = 0, last = 0;
    // Both fields are parsed before anything is stored, so a bad second entry leaves the earlier
    // range and mode unchanged.
    for (const auto& [edit, value] : {std::pair{"Edit43", &first}, std::pair{"Edit44", &last}}) {
        const QString text = m.caption(QString::fromLatin1(edit));
        if (!ddc::parseInteger(text, *value)) {
            ddc::showMessage(notAnIntegerText(text), ddc::MsgIcon::Error);
            return;
        }
    }
    // Clamping instead of a plain cast keeps huge entries huge: 3000000000 becomes 2147483647 and,
    // for a smaller curve count, fails the range check, where a wrapped value could pass for
    // another number.
    m.scatter.CurveRangeFirst = static_cast<int>(std::clamp<long long>(first, INT32_MIN, INT32_MAX));
    m.scatter.CurveRangeLast = static_cast<int>(std::clamp<long long>(last, INT32_MIN, INT32_MAX));
    m.scatter.CurveRangeMode = true;
    showCurves(m);
}

QString notAnIntegerText(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' ist kein gültiger ganzzahliger Wert.");
}

} // namespace qvxview
