/*
 * Keeps a small set of display settings in a ten-line text file and finds that file in either of
 * two places. Reading turns the bytes into numbered lines and takes the settings from fixed line
 * numbers, and displayOptionsText writes the same order back. The path functions look names up
 * without regard to case and fall back to a path where the file could be created. Reading reports
 * trouble through a status, while a failed write throws.
 */
#include "qvxview/curves/displayoptions.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/picturefileio.h"

#include <QByteArray>
#include <QList>

#include <limits>
#include <optional>

namespace qvxview {

namespace {

// Lines split at CR LF, LF or CR.
QList<QByteArray> splitLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.mid(start, i - start));
            // The LF of a pair is skipped, since counting it as a second line end would add an
            // empty line and shift the line numbers that the reader relies on.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a line end still counts, but a line end at the very end adds no empty
    // line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

std::optional<std::int16_t> integerLine(const QByteArray& line)
{
    long long v = 0;
    if (!ddc::parseInteger(ddc::fromCp1252(line), v))
        return std::nullopt;
    // Checked before the cast, so 40000 is refused instead of wrapping to -25536.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

} // namespace

bool isOfferedColumnCount(int n)
{
    return n == 1 || n == 2 || n == 4 || n == 8;
}

DisplayOptionsStatus readDisplayOptions(const QString& path, DisplayOptions& options, bool blankEmptyNames)
{
    if (path.isEmpty())
        return DisplayOptionsStatus::Missing;
    const auto text = ddc::readFile(path);
    if (!text)
        return DisplayOptionsStatus::Missing;
    const QList<QByteArray> lines = splitLines(*text);
    // Lines count from 1, and one past the end reads as empty, so a short file is never indexed
    // out of range.
    auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QByteArray(); };
    // Both numbers are parsed before options is touched, so a malformed file cannot leave a
    // mixture of old and new values.
    const auto count = integerLine(line(1));
    const auto width = integerLine(line(10));
    if (!count || !width) {
        options = DisplayOptions{};
        return DisplayOptionsStatus::Malformed;
    }
    options.ValueColumnCount = isOfferedColumnCount(*count) ? *count : DisplayOptions{}.ValueColumnCount;
    for (int i = 0; i < 8; ++i) {
        QString name = ddc::fromCp1252(line(i + 2).left(4));
        if (name.isEmpty() && blankEmptyNames)
            name = QStringLiteral("    ");
        options.ValueNames[static_cast<std::size_t>(i)] = name;
    }
    options.StorageWidth = *width;
    return DisplayOptionsStatus::Read;
}

QString startDisplayOptionsPath(const QString& dataDirectory)
{
    const QString found = ddc::findFileNoCase(dataDirectory, kBckupCfgName);
    return found.isEmpty() ? ddc::withTrailingSlash(dataDirectory) + kBckupCfgName : found;
}

QString runFileDisplayOptionsPath(const QString& runFile)
{
    const QString dir = ddc::dirOf(runFile);
    // A run file named without a directory is looked up from the current one. The empty result
    // below makes the reader report Missing and the writer return false.
    const QString work = ddc::resolvePathNoCase(dir.isEmpty() ? QStringLiteral(".") : dir, kWorkDirName);
    if (work.isEmpty() || !ddc::dirExists(work))
        return QString();
    const QString found = ddc::findFileNoCase(work, kBckupCfgName);
    return found.isEmpty() ? ddc::withTrailingSlash(work) + kBckupCfgName : found;
}

DisplayOptions LoadBinaryDisplayConfig(const QString& dataDirectory, DisplayOptionsStatus* status)
{
    // Starts from the defaults, which a missing file leaves in place; the caller may pass no
    // status.
    DisplayOptions options;
    const DisplayOptionsStatus s = readDisplayOptions(startDisplayOptionsPath(dataDirectory), options, true);
    if (status)
        *status = s;
    return options;
}

QByteArray displayOptionsText(const DisplayOptions& options)
{
    QByteArray text = QByteArray::number(options.ValueColumnCount) + "\r\n";
    for (const QString& name : options.ValueNames)
        text += ddc::toCp1252Bytes(capped(name, 4)) + "\r\n";
    text += QByteArray::number(options.StorageWidth) + "\r\n";
    return text;
}

bool writeRunFileDisplayOptions(const QString& runFile, const DisplayOptions& options)
{
    const QString path = runFileDisplayOptionsPath(runFile);
    if (path.isEmpty())
        return false;
    if (!ddc::writeFileAtomic(path, displayOptionsText(options)))
        throw CommandError(cannotWriteText(path));
    return true;
}

} // namespace qvxview
