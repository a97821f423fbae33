/*
 * Turns the text beside the run file into number columns and puts them in the simulation's or the
 * controller's table. Both Load_tab overloads read the file, hand the bytes to parseValueTable and
 * fill the target from its result, so the checks run before the target is touched. A missing file
 * leaves the target as it was. Once a file has been read, the old table is dropped, even when the
 * new one is refused. The loaded flag and the rewind come last, when the columns are in place.
 */
#include "zeptor/visualisation/valuetable.h"

#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"

#include <cmath>
#include <string_view>

namespace zeptor {

namespace {

// The largest count the 16-bit anzahlzeilen can hold; the casts in both Load_tab overloads rely on
// it.
constexpr int kMaxRows = 65535;

// The carriage return counts as blank, so lines ending in CR LF give no extra field and a line
// holding only a CR is empty.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

// The views point into the caller's bytes, so they are valid only as long as that text lives. Runs
// of blanks count as one separator, so no field is ever empty.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

QString tableText(const QString& path)
{
    return QStringLiteral("Die Wertetabelle \"") + path + QStringLiteral("\"");
}

ValueTableParse refused(const QString& text)
{
    ValueTableParse p;
    p.message = text;
    return p;
}

} // namespace

// Clearing tabfile_senden along with the columns keeps the link from being asked to send a table
// that is gone.
void MsValueTable::free()
{
    for (auto& c : columns)
        c.clear();
    tabfile = {};
    tabfile_pos1 = {};
    anzahlspalten = 0;
    anzahlzeilen = 0;
    tabfile_geladen = false;
    tabfile_senden = false;
}

ValueTableParse parseValueTable(const QByteArray& text, const QString& path, AktAusg_type mode,
                                const std::array<double, 2>& msFactors)
{
    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // The <= lets a text that ends in a line feed give one more, empty line: "1 2" LF "3 4" LF
    // gives three lines, the last of which is dropped below.
    while (pos <= all.size()) {
        std::size_t end = all.find('\n', pos);
        if (end == std::string_view::npos)
            end = all.size();
        lines.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    // Only empty lines at the end go; one in the middle has 0 fields and is refused by the count
    // check.
    while (!lines.empty() && fields(lines.back()).empty())
        lines.pop_back();

    ValueTableParse p;
    if (lines.empty()) {
        p.ok = true;   // an empty file: no rows
        return p;
    }
    const std::size_t columns = fields(lines.front()).size();
    const int maxColumns = mode == MS ? MsValueTable::kMaxColumns : SimValueTable::kMaxColumns;
    // Reached when the first line is blank but a later one holds values.
    if (columns == 0)
        return refused(tableText(path) + QStringLiteral(" hat in der ersten Zeile keine Werte."));
    if (static_cast<int>(columns) > maxColumns)
        return refused(tableText(path) + QStringLiteral(" hat %1 Spalten; erlaubt sind h\u00f6chstens %2.")
                                             .arg(columns)
                                             .arg(maxColumns));
    if (lines.size() > static_cast<std::size_t>(kMaxRows))
        return refused(tableText(path) + QStringLiteral(" hat mehr als %1 Zeilen.").arg(kMaxRows));
    p.columns = static_cast<int>(columns);
    p.rows = static_cast<int>(lines.size());
    p.values.assign(columns, std::vector<double>(lines.size(), 0.0));
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const std::vector<std::string_view> f = fields(lines[r]);
        if (f.size() != columns)
            return refused(tableText(path) + QStringLiteral(": Zeile %1 hat %2 Werte statt %3.")
                                                 .arg(r + 1)
                                                 .arg(f.size())
                                                 .arg(columns));
        for (std::size_t c = 0; c < columns; ++c) {
            const QString where = QStringLiteral(": Zeile %1, Spalte %2").arg(r + 1).arg(c + 1);
            if (mode == MS) {
                long double x = 0;
                if (!ddc::parseReal(f[c], x))
                    return refused(tableText(path) + where + QStringLiteral(" ist keine Zahl."));
                // The column limit for MS is 2, the size of msFactors, so c stays inside it. With
                // factor 1 the text 1.5 gives 1536, while 40 gives 40960 and is refused.
                const long double w = x * 1024.0L * static_cast<long double>(msFactors[c]);
                // Infinite and huge values must go before the rounding to an integer. 32767.5
                // still passes here, but its tie rounds to the even 32768, which the check after
                // the rounding refuses; -32768.5 rounds to -32768 and is kept.
                if (!std::isfinite(w) || w < -32768.5L || w > 32767.5L)
                    return refused(tableText(path) + where + QStringLiteral(" liegt au\u00dferhalb des Wertebereichs."));
                const std::int64_t word = ddc::pascalRound(w);
                if (word < -32768 || word > 32767)
                    return refused(tableText(path) + where + QStringLiteral(" liegt au\u00dferhalb des Wertebereichs."));
                p.values[c][r] = static_cast<double>(word);
            } else {
                long double x = 0;
                // Parsed as a general number first, so that a failure of the 48-bit parse after it
                // can be reported as a range error.
                if (!ddc::parseReal(f[c], x))
                    return refused(tableText(path) + where + QStringLiteral(" ist keine Zahl."));
                double v = 0;
                if (!ddc::parseReal48(f[c], v))
                    return refused(tableText(path) + where + QStringLiteral(" liegt au\u00dferhalb des Wertebereichs."));
                p.values[c][r] = v;
            }
        }
    }
    p.ok = true;
    return p;
}

TableLoad Load_tab(const QString& runFile, SimValueTable& t, QString* message)
{
    const QString path = ddc::existingPathNoCase(ddc::changeExt(runFile, QStringLiteral(".tab")));
    const std::optional<QByteArray> text = ddc::readFile(path);
    if (!text)
        return TableLoad::NoFile;
    const ValueTableParse p = parseValueTable(*text, path, SIM);
    // From here the old table is lost, also for an empty or refused file; only a missing file
    // keeps it.
    t = SimValueTable{};
    if (p.ok && p.columns == 0)
        return TableLoad::NoFile;   // an empty file holds no table
    if (!p.ok) {
        if (message)
            *message = p.message;
        return TableLoad::Refused;
    }
    t.anzahlspalten = static_cast<std::uint16_t>(p.columns);
    t.anzahlzeilen = static_cast<std::uint16_t>(p.rows);
    for (int c = 0; c < p.columns; ++c)
        t.columns[static_cast<std::size_t>(c)] = p.values[static_cast<std::size_t>(c)];
    t.tabfile_geladen = true;
    t.rewind();
    return TableLoad::Loaded;
}

TableLoad Load_tab(const QString& runFile, MsValueTable& t, const std::array<double, 2>& factors, QString* message)
{
    const QString path = ddc::existingPathNoCase(ddc::changeExt(runFile, QStringLiteral(".tab")));
    const std::optional<QByteArray> text = ddc::readFile(path);
    if (!text)
        return TableLoad::NoFile;
    const ValueTableParse p = parseValueTable(*text, path, MS, factors);
    // Also takes back a pending send request; startCommand sets it again after a successful load.
    t.free();
    if (p.ok && p.columns == 0)
        return TableLoad::NoFile;
    if (!p.ok) {
        if (message)
            *message = p.message;
        return TableLoad::Refused;
    }
    t.anzahlspalten = static_cast<std::uint16_t>(p.columns);
    t.anzahlzeilen = static_cast<std::uint16_t>(p.rows);
    for (int c = 0; c < p.columns; ++c) {
        auto& col = t.columns[static_cast<std::size_t>(c)];
        // The values are already rounded and within the 16-bit range, so the cast loses nothing.
        for (double v : p.values[static_cast<std::size_t>(c)])
            col.push_back(static_cast<std::int16_t>(v));
    }
    t.tabfile_geladen = true;
    t.rewind();
    return TableLoad::Loaded;
}

} // namespace zeptor
