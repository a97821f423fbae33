/*
 * Converts between the bytes of the side files and values in memory; reading and saving the files
 * is left to the caller. For a control file, readChannelTemplate gives the labels,
 * makeControlBlock looks them up in the translated program and controlBlockText turns the block
 * into lines. readControlFile and controlValuesChanged let the caller compare a new block with an
 * earlier one first. The group register has its own path, from readGroupNames to
 * groupRegisterText. No state is kept between calls.
 */
#include "zeptor/codegen/sidefiles.h"

#include "common/cp1252.h"
#include "common/numformat.h"
#include "zeptor/project/formatsettings.h"
#include "common/textlines.h"

#include <cmath>

namespace zeptor {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kGroupLines = 9;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

// Text that is no number counts as 0, for template factors as well as for compared control values,
// so a bad line does not stop the work.
long double numberOr0(std::string_view text)
{
    long double v = 0;
    return ddc::parseReal(text, v) ? v : 0.0L;
}

void appendLine(QByteArray& out, std::string_view s)
{
    out.append(s.data(), static_cast<qsizetype>(s.size()));
    out.append(kCrLf);
}

} // namespace

// ---- Group-name register --------------------------------------------------------------------

GroupNames readGroupNames(const QByteArray& kanstop)
{
    GroupNames names;
    const std::vector<std::string_view> lines = textLines(kanstop);
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i++].find("EING;HK35") == std::string_view::npos)
            continue;
        // Each group takes its nine lines whether or not they name it, so a marker inside these 45
        // lines is not recognised as a new start. When the text ends early, the names found so far
        // stay.
        for (int k = 0; k < kChannels && i < lines.size(); ++k)
            for (int m = 0; m < kGroupLines && i < lines.size(); ++m) {
                const std::string_view l = lines[i++];
                const std::size_t comment = l.find("!;");
                if (comment == std::string_view::npos || comment < 10 || l.find("#I") == std::string_view::npos)
                    continue;
                const std::size_t from = l.find('!') + 2;
                std::string text(from < l.size() ? l.substr(from, 20) : std::string_view{});
                // The erase removes at most 18 of the 20 characters: a ";" at index 5 cuts all the
                // rest, one at index 0 leaves the last two.
                if (const std::size_t semi = text.find(';'); semi != std::string::npos)
                    text.erase(semi, 18);
                // A later match for the same group replaces the earlier name.
                names[static_cast<std::size_t>(k)] = text;
            }
    }
    return names;
}

QByteArray groupRegisterText(const GroupNames& names)
{
    QByteArray out;
    // An empty name still gets its line, so that the line number remains the group number.
    for (const std::string& n : names)
        appendLine(out, n);
    return out;
}

// ---- Channel templates and control files ----------------------------------------------------

std::vector<ChannelLabel> readChannelTemplate(const QByteArray& text)
{
    std::vector<std::string_view> lines = textLines(text);
    while (!lines.empty() && trimmed(lines.back()).empty())
        lines.pop_back();
    std::vector<ChannelLabel> labels;
    for (std::size_t i = 0; i < lines.size() && labels.size() < kMaxChannelLabels; i += 2) {
        ChannelLabel c;
        c.label = std::string(lines[i].substr(0, 5));
        c.factor = i + 1 < lines.size() ? static_cast<double>(numberOr0(lines[i + 1])) : 0.0;
        labels.push_back(std::move(c));
    }
    return labels;
}

std::string controlDateLine(const QDateTime& when)
{
    FormatSettings f;
    f.ShortDateFormat = QStringLiteral("DD.MM.yyyy");
    f.ShortTimeFormat = QStringLiteral("HH:MM:ss");
    return ddc::toCp1252(f.dateText(when.date()) + QLatin1Char('#') + f.timeText(when.time()));
}

bool isControlDateLine(std::string_view l)
{
    // The length test must come first, as it protects the indexed reads. Index 2 is not tested,
    // which lets either date separator pass.
    if (l.size() < 8 || !isDigit(l[0]) || !isDigit(l[1]) || !isDigit(l[3]) || !isDigit(l[4]))
        return false;
    const std::size_t hash = l.find('#');
    return hash != std::string_view::npos && hash >= 5;
}

std::string controlValueText(long double v)
{
    // The limit is compared with the sign: 100 gets up to 8 digits, -100 up to 15.
    return ddc::toCp1252(v > 30.0L ? ddc::FloatToStrF(v, ddc::FloatFormat::General, 8, 0)
                                   : ddc::FloatToStrF(v, ddc::FloatFormat::General, 15, 0));
}

ControlBlock makeControlBlock(const TranslatedProgram& p, const std::vector<ChannelLabel>& labels, const QDateTime& when)
{
    ControlBlock b;
    b.dateLine = controlDateLine(when);
    for (const ChannelLabel& l : labels) {
        const std::string name = trimmed(l.label);
        // A blank label or an unknown symbol still yields a pair, since controlValuesChanged
        // compares blocks position by position.
        const CRefListType* e = name.empty() ? nullptr : p.findSymbol(name);
        if (e)
            b.pairs.push_back({e->Symb, controlValueText(static_cast<long double>(p.cellValue(e->Symbadr)) * l.factor)});
        else
            b.pairs.push_back({name, "0"});
    }
    return b;
}

std::vector<ControlBlock> readControlFile(const QByteArray& text)
{
    std::vector<ControlBlock> blocks;
    std::vector<std::string_view> rest;
    auto close = [&] {
        if (blocks.empty())
            return;
        // Lines pair up by position; a name left over at the end gets an empty value.
        for (std::size_t i = 0; i < rest.size(); i += 2)
            blocks.back().pairs.push_back({std::string(rest[i]), i + 1 < rest.size() ? std::string(rest[i + 1]) : std::string()});
        rest.clear();
    };
    for (std::string_view l : textLines(text)) {
        if (isControlDateLine(l)) {
            close();
            blocks.push_back({std::string(l), {}});
        } else if (!blocks.empty()) {
            rest.push_back(l);
        }
    }
    // No date line follows the last block, so its pairs are added here.
    close();
    return blocks;
}

bool controlValuesChanged(const ControlBlock& previous, const ControlBlock& next)
{
    if (previous.pairs.size() != next.pairs.size())
        return true;
    for (std::size_t j = 0; j < next.pairs.size(); ++j) {
        if (previous.pairs[j].name != next.pairs[j].name)
            return true;
        // The limit is strict: 3 against 3.0005 is no change, 3 against 3.002 is one.
        if (std::fabs(numberOr0(next.pairs[j].value) - numberOr0(previous.pairs[j].value)) > 0.001L)
            return true;
    }
    return false;
}

QByteArray controlBlockText(const ControlBlock& block)
{
    QByteArray out;
    appendLine(out, block.dateLine);
    for (const ControlPair& pr : block.pairs) {
        appendLine(out, pr.name);
        appendLine(out, pr.value);
    }
    return out;
}

} // namespace zeptor
