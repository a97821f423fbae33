/*
 * Supplies the module texts and row labels that the protocol readers need before they fill the
 * parameter grid. ReadLibraryBlock finds the library beside the run file, has libraryBlock cut out
 * the lines of one axis, and stores their parts in three parallel lists and three side files.
 * ReadParameterLabels works on files of the program directory instead. The model carries state
 * between calls for different axes: whether the missing library was reported, and the last row
 * count found.
 */
#include "qvxview/protocols/parameternames.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcProtocolNames, "qvxview.protocols.names", QtWarningMsg)

namespace qvxview {

namespace {

// An unreadable file gives an empty list, the same as an empty file.
QStringList fileLines(const QString& path)
{
    auto data = ddc::readFile(path);
    return data ? ddc::linesFromCp1252(*data) : QStringList();
}

QByteArray joinLines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return ddc::toCp1252Bytes(out);
}

// The axis number joins the extension, so axis 2 with ".UT" writes ".UT2". A failed write is only
// logged, and the page keeps its lists.
void writeSideFile(const QString& runFile, const QString& ext, int axis, const QStringList& lines)
{
    const QString path = ddc::changeExt(runFile, ext + QString::number(axis));
    const QByteArray text = joinLines(lines);
    // A file that holds these lines already is left alone (each reader reads a block more than once).
    if (ddc::fileSize(path) == text.size() && ddc::readFile(path) == text)
        return;
    QString error;
    if (!ddc::writeFileAtomic(path, text, &error))
        qCWarning(lcProtocolNames) << "side file" << path << "not written:" << error;
}

// Length of an axis block in the CSV variant: the lines after "#M;ZA1" up to and including the
// one that holds "#M;ZA2" (the last start of the library counts).
int csvBlockLength(const QStringList& lines)
{
    // With 15 module lines before the "#M;ZA2" line the length is 16. Without that line it runs to
    // the end of the text; without a start it stays 0.
    int length = 0;
    for (qsizetype i = 0; i < lines.size();) {
        if (!lines[i++].startsWith(kLibraryStart))
            continue;
        length = 0;
        while (i < lines.size()) {
            ++length;
            if (lines[i++].contains(kLibrarySecondBlock))
                break;
        }
    }
    return length;
}

} // namespace

// For "*Kraft{a}!;Fmax[kN]" the text is "Kraft", the name "Fmax[kN]" and the unit "[kN]". Without
// "{" the text is empty, without "!" the name starts at the second character, and without "[" the
// unit is the first 20 characters.
ModuleLine parseModuleLine(const QString& s)
{
    ModuleLine m;
    const qsizetype brace = s.indexOf(QLatin1Char('{'));
    if (brace > 0)
        m.text = s.mid(1, brace - 1);
    const qsizetype bang = s.indexOf(QLatin1Char('!'));
    QString name = s.mid(bang < 0 ? 1 : bang + 2, 20);
    const qsizetype close = name.indexOf(QLatin1Char(']'));
    if (close >= 0)
        name = name.left(close + 1);
    m.name = name.left(15);
    const qsizetype bracket = s.indexOf(QLatin1Char('['));
    m.unit = s.mid(bracket < 0 ? 0 : bracket, 20);
    return m;
}

// A block's length counts its module lines plus the heading of the next block, so a multiple of it
// leads from the first module line of axis 1 to that of another axis.
std::vector<ModuleLine> libraryBlock(const QByteArray& libraryText, int axis, ProtocolVariant variant)
{
    const QStringList lines = ddc::linesFromCp1252(libraryText);
    const int length = variant == ProtocolVariant::Memory ? kMemoryBlockLines : csvBlockLength(lines);
    const int modules = variant == ProtocolVariant::Memory ? kMemoryModuleLines : length - 1;
    const int kept = variant == ProtocolVariant::Memory ? kMemoryModuleLines : std::clamp(modules, 0, kCsvModuleLinesMax);
    std::vector<ModuleLine> block;
    // A memory block has 12 entries even when the library has no start line, so module numbers 1
    // to 12 stay within the list.
    if (variant == ProtocolVariant::Memory)
        block.resize(kMemoryModuleLines);
    for (qsizetype i = 0; i < lines.size();) {
        if (!lines[i++].startsWith(kLibraryStart))
            continue;
        // For axis 3 of the memory variant this skips 26 lines.
        i += static_cast<qsizetype>(length) * std::max(axis - 1, 0);
        block.clear();
        for (int n = 0; n < modules; ++n, ++i) {
            // Lines beyond the kept number are stepped over, so the search for a later start
            // resumes after the block. Past the end of the text an empty line stands in and gives
            // an empty entry.
            if (n < kept)
                block.push_back(parseModuleLine(i < lines.size() ? lines[i] : QString()));
        }
    }
    return block;
}

QString projectLibraryPath(const QString& runFile)
{
    return ddc::existingPathNoCase(ddc::changeExt(runFile, QStringLiteral(".lib")));
}

QString missingLibraryText(const QString& libraryPath)
{
    return missingFileText(libraryPath);
}

void ReadLibraryBlock(ProtocolModel& m, int axis, ProtocolVariant variant)
{
    ProtocolPage& p = m.page(axis);
    const QString runFile = m.settings().RunFile;
    const QString library = projectLibraryPath(runFile);
    const auto text = ddc::fileExists(library) ? ddc::readFile(library) : std::nullopt;
    if (!text) {
        // The flag is shared by the axes, so five calls without a library give one message. The
        // page's lists are not touched on this path.
        if (!m.libraryMessageShown) {
            m.libraryMessageShown = true;
            ddc::showMessage(missingLibraryText(library));
        }
        return;
    }
    p.moduleTexts.clear();
    p.moduleNames.clear();
    p.moduleUnits.clear();
    for (const ModuleLine& ml : libraryBlock(*text, axis, variant)) {
        p.moduleTexts << ml.text;
        p.moduleNames << ml.name;
        p.moduleUnits << ml.unit;
    }
    writeSideFile(runFile, QStringLiteral(".UT"), axis, p.moduleTexts);
    writeSideFile(runFile, QStringLiteral(".UU"), axis, p.moduleNames);
    writeSideFile(runFile, QStringLiteral(".UV"), axis, p.moduleUnits);
}

void ReadParameterLabels(ProtocolModel& m, int axis, ProtocolVariant variant)
{
    ProtocolPage& p = m.page(axis);
    const QString dir = m.settings().ProgramDirectory;
    if (variant == ProtocolVariant::Memory) {
        const QString counts = ddc::findFileNoCase(dir, QStringLiteral("PELK.PR") + QString::number(axis));
        if (!counts.isEmpty()) {
            const qsizetype lines = fileLines(counts).size();
            // The file has two lines per parameter row, rounded up: 31 lines give 16 rows, with 20
            // as the limit.
            m.lastLabelCount = static_cast<int>(std::min<qsizetype>((lines + 1) / 2, kMaxParameterLabels));
        }
        // Without a file for this axis the count of the last axis that had one applies, so the
        // result depends on the order in which axes are read.
        p.labelCount = m.lastLabelCount;
    }
    auto apply = [&](const QString& file, bool english) {
        const QString path = ddc::findFileNoCase(dir, file);
        if (path.isEmpty())
            return false;
        const QStringList labels = fileLines(path);
        const int count = static_cast<int>(std::min<qsizetype>(labels.size(), kMaxParameterLabels));
        for (int i = 0; i < count; ++i)
            p.parameters.setCell(0, i + 1, labels[i]);
        // Axis 1 gets its extra rows directly below the labels, up to row 20: after 14 labels the
        // memory variant puts the height of fall in row 15, the CSV variant in row 16 below
        // "BIFMA".
        if (axis == 1) {
            QStringList extra;
            if (variant == ProtocolVariant::Csv)
                extra << QStringLiteral("BIFMA");
            extra << (english ? QStringLiteral("Height of fall (mm)") : QStringLiteral("Fallhöhe (mm)"));
            for (int i = 0; i < extra.size() && count + 1 + i <= kMaxParameterLabels; ++i)
                p.parameters.setCell(0, count + 1 + i, extra[i]);
        }
        return true;
    };
    apply(QStringLiteral("PELK.PR0"), false);
    // English comes second and overwrites row by row, so the German labels remain where the
    // English file is missing or shorter.
    if (m.english())
        apply(QStringLiteral("PELK.PRE"), true);
}

} // namespace qvxview
