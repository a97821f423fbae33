/*
 * Turns a controller's protocol reply into the stored protocol file and names or fills the files
 * of a backup. `writeProtocol` drives the first part: it pads the reply to a full image, gathers
 * the side files from disk, lets `Kontrollfilesdazu` merge them into the image, and then carries
 * out the returned plan. The merge itself touches no disk; it changes the image in place and only
 * reports which control files may go and what the channel overview should say. Deletions come
 * last, after both the protocol and the overview have been written. The backup helpers at the end
 * are independent of this path.
 */
#include "zeptor/link/protocol80c166.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/textlines.h"
#include "zeptor/codegen/sidefiles.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace zeptor {

using ddc::ProtocolField;
using ddc::protocolOffset;

namespace {

// Text that is too short, not a number or outside 0..255 gives 0, so callers can narrow the result
// to a byte without wrapping.
int twoDigits(std::string_view s, std::size_t at)
{
    if (at + 2 > s.size())
        return 0;
    long long v = 0;
    if (!ddc::parseInteger(ddc::fromCp1252(s.substr(at, 2)).trimmed(), v) || v < 0 || v > 255)
        return 0;
    return static_cast<int>(v);
}

// Fixed-point value with three decimals: "0.25" becomes 250. Unparsable text gives 0.
std::int32_t valueTimes1000(std::string_view line)
{
    long double v = 0;
    if (!ddc::parseReal(line, v))
        return 0;
    const long double scaled = v * 1000.0L;
    // The comparisons are negated so that a NaN also ends here; it would fail a plain range test
    // and reach the integer cast, which is undefined for it.
    if (!(scaled >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (!(scaled <= std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ddc::pascalRound(scaled));
}

bool hasText(std::string_view line, std::string_view what)
{
    return line.find(what) != std::string_view::npos;
}

} // namespace

// Expects day and month at columns 0 and 3, and the time relative to the '#': "05.11. #14:30"
// gives day 5, month 11, 14:30. Without a '#' the time fields keep their defaults.
ddc::ProtocolStamp controlLineStamp(std::string_view l)
{
    ddc::ProtocolStamp s;
    s.day = static_cast<std::uint8_t>(twoDigits(l, 0));
    s.month = static_cast<std::uint8_t>(twoDigits(l, 3));
    const std::size_t hash = l.find('#');
    if (hash != std::string_view::npos) {
        s.hour = static_cast<std::uint8_t>(twoDigits(l, hash + 1));
        s.minute = static_cast<std::uint8_t>(twoDigits(l, hash + 4));
    }
    return s;
}

// The steps build on each other: the areas are cleared before records are entered, and the
// overview needs the channel texts made in step 2. Only the image is modified; the caller must
// carry out the plan.
ControlFilesPlan Kontrollfilesdazu(ddc::ProtocolImage& P, const ControlFilesInput& in)
{
    ControlFilesPlan plan;
    // 1. The parameter-change areas (and what lies behind them up to 5999).
    for (std::size_t i = 2499; i <= 5999; ++i)
        P.setU8(i, 0);

    // 2. The records of the control files.
    std::array<QString, 5> text;
    for (int c = 1; c <= 5; ++c) {
        const auto ci = static_cast<std::size_t>(c - 1);
        const ddc::ProtocolStamp begin = P.stamp(protocolOffset(ProtocolField::TestBegin, c));
        text[ci] = channelDateText(begin.day, begin.month, begin.hour, begin.minute);
        const bool haveKo = in.ko[ci].has_value();
        // Day 0 means that the image holds no test begin for this channel, so no records are
        // merged.
        if (begin.day != 0) {
            // The channel template decides how many values count, within the image's limit;
            // surplus pairs in a control block are ignored.
            const int pairs = std::clamp(in.labelPairs[ci], 0, kMaxChannelLabels);
            if (haveKo) {
                const std::vector<ControlBlock> blocks = readControlFile(*in.ko[ci]);
                const int records = std::min<int>(static_cast<int>(blocks.size()), kParameterRecords);
                for (int r = 1; r <= records; ++r) {
                    const ControlBlock& b = blocks[static_cast<std::size_t>(r - 1)];
                    P.setStamp(protocolOffset(ProtocolField::ParametrisationStamp, c, r), controlLineStamp(b.dateLine));
                    const int values = std::min<int>(pairs, static_cast<int>(b.pairs.size()));
                    for (int j = 1; j <= values; ++j)
                        P.setI32(protocolOffset(ProtocolField::ParameterValue, c, r, j),
                                 valueTimes1000(b.pairs[static_cast<std::size_t>(j - 1)].value));
                    // Both counts are rewritten for each record, so they end up describing the
                    // last one entered. With 3 blocks the record count finishes at 3.
                    P.setU8(protocolOffset(ProtocolField::ParametrisationValueCount, c), static_cast<std::uint8_t>(values));
                    P.setU8(protocolOffset(ProtocolField::ParametrisationCount, c), static_cast<std::uint8_t>(r));
                }
            }
            // A finished test gets its "**" only when its control file is already gone. While the
            // file exists, this run merges it and schedules its deletion, and the overview text
            // stays unmarked.
            if (P.stamp(protocolOffset(ProtocolField::TestEnd, c)).day != 0) {
                if (haveKo)
                    plan.deleteKo[ci] = true;
                else
                    text[ci] += QStringLiteral("**");
            }
        } else if (haveKo) {
            plan.deleteKo[ci] = true;
            text[ci] += QStringLiteral("**");
        }
    }

    // 3. The overview.
    const std::array<QString, 5> old = in.ko0 ? parseChannelOverview(*in.ko0) : text;
    for (int c = 1; c <= 5; ++c) {
        const auto ci = static_cast<std::size_t>(c - 1);
        QString written = text[ci];
        // Keeps an earlier ended line if the first 12 characters match, meaning the same test
        // start; otherwise the end mark would be lost when the new text lacks it.
        if (channelEnded(old[ci]) && !channelEnded(text[ci]) && old[ci].left(12) == text[ci].left(12))
            written = old[ci];
        plan.ko0Lines[ci] = written;
        // The image's channel is reset only if the previous overview already showed the end too.
        // Without a previous overview, `old` equals `text`, so a single ended text is enough.
        if (channelEnded(old[ci]) && channelEnded(written)) {
            P.setU8(protocolOffset(ProtocolField::StampCount, c), 0);
            P.setI32(protocolOffset(ProtocolField::CycleCounter, c), 0);
            P.setU8(protocolOffset(ProtocolField::TestBegin, c), 0);
            P.setU8(protocolOffset(ProtocolField::TestEnd, c), 0);
        }
    }

    // 4. The shut-down groups of the run file.
    const std::vector<std::string_view> lines = textLines(in.runFile);
    P.setU8(protocolOffset(ProtocolField::FlagsValid), 33);
    for (int g = 1; g <= 5; ++g)
        P.setU8(protocolOffset(ProtocolField::CompoundGroup, g), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!hasText(lines[i], "VEA1"))
            continue;
        // Each group owns two consecutive lines, counted from the "VEA1" line: group 3 uses i+4
        // and i+5. An unmarked first line gives 1, an unmarked second line gives 2 and wins if
        // both are unmarked; with "!;" in both, the value stays as it was.
        for (int g = 1; g <= 5; ++g) {
            const std::size_t first = i + static_cast<std::size_t>(2 * g - 2);
            const std::size_t second = first + 1;
            if (first < lines.size() && !hasText(lines[first], "!;"))
                P.setU8(protocolOffset(ProtocolField::CompoundGroup, g), 1);
            if (second < lines.size() && !hasText(lines[second], "!;"))
                P.setU8(protocolOffset(ProtocolField::CompoundGroup, g), 2);
        }
    }

    // 5. The active axes.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        // The length test comes first because `substr(2)` throws on a line shorter than two
        // characters. The first two characters are left open, since they may be the "!;" marker.
        if (l.size() != 14 || l.substr(2) != " #B;DEF;ACS1")
            continue;
        for (int a = 1; a <= 5; ++a) {
            // Axes sit on every second line, so axis 4 is read at i+6. If the file ends early, the
            // remaining axes keep their values from the reply.
            const std::size_t at = i + static_cast<std::size_t>(2 * (a - 1));
            if (at >= lines.size())
                break;
            P.setU8(protocolOffset(ProtocolField::Protocolled, a), lines[at].substr(0, 2) == "!;" ? 0 : 1);
        }
    }
    return plan;
}

namespace {

QString sideFile(const QString& runFile, const QString& ext)
{
    return ddc::existingPathNoCase(ddc::changeExt(runFile, ext));
}

} // namespace

// A missing control or overview file stays unset, which the merge treats differently from a file
// that exists but is empty. A missing template leaves that channel's pair count at its default.
ControlFilesInput readControlFilesInput(const ProtocolPaths& p)
{
    ControlFilesInput in;
    for (int c = 1; c <= 5; ++c) {
        const auto ci = static_cast<std::size_t>(c - 1);
        const QString ko = sideFile(p.runFile, QStringLiteral(".ko") + QString::number(c));
        if (ddc::fileExists(ko))
            in.ko[ci] = ddc::readFile(ko).value_or(QByteArray());
        const QString tmpl = ddc::findFileNoCase(p.Startdir, QStringLiteral("PELK.PR") + QString::number(c));
        if (!tmpl.isEmpty())
            if (const std::optional<QByteArray> t = ddc::readFile(tmpl))
                in.labelPairs[ci] = static_cast<int>(readChannelTemplate(*t).size());
    }
    const QString ko0 = sideFile(p.runFile, QStringLiteral(".ko0"));
    if (ddc::fileExists(ko0))
        in.ko0 = ddc::readFile(ko0).value_or(QByteArray());
    in.runFile = ddc::readFile(p.runFile).value_or(QByteArray());
    return in;
}

// A short reply leaves zeros behind its data, and bytes beyond `kProtocolDataBytes` are dropped.
// That constant must not exceed the image size, or the copy would overrun the buffer.
ddc::ProtocolImage protocolImageFromReply(const std::uint8_t* data, std::size_t n)
{
    QByteArray bytes(static_cast<qsizetype>(ddc::kProtocolImageSize), '\0');
    std::memcpy(bytes.data(), data, std::min<std::size_t>(n, kProtocolDataBytes));
    return ddc::ProtocolImage(bytes);
}

// Replaces the first letter of the extension with 't': "a.p01" becomes "a.t01". A name without an
// extension, or ending in the dot, gives an empty result.
QString protocolHeaderFile(const QString& protocol)
{
    const QString name = ddc::fileNameOf(protocol);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= name.size())
        return QString();
    QString header = protocol;
    header[protocol.size() - name.size() + dot + 1] = QLatin1Char('t');
    return header;
}

// Returns false at the first failed write, with the reason in `error` if given. The control files
// are still there in that case, because their content may not be fully stored yet.
bool writeProtocol(const ProtocolPaths& p, const std::uint8_t* reply, std::size_t n, QString* error)
{
    ddc::ProtocolImage image = protocolImageFromReply(reply, n);
    const ControlFilesPlan plan = Kontrollfilesdazu(image, readControlFilesInput(p));
    QString why;
    if (!ddc::writeFileAtomic(p.protocol, image.bytes(), &why)) {
        if (error)
            *error = QStringLiteral("Das Protokoll kann nicht geschrieben werden:\r") + p.protocol + QStringLiteral("\r") + why;
        return false;
    }
    const QString ko0Existing = sideFile(p.runFile, QStringLiteral(".ko0"));
    // Reuses the spelling of an existing overview file, so that a case-sensitive file system does
    // not collect a second one.
    const QString ko0 = ddc::fileExists(ko0Existing) ? ko0Existing : ddc::changeExt(p.runFile, QStringLiteral(".ko0"));
    if (!ddc::writeFileAtomic(ko0, channelOverviewText(plan.ko0Lines), &why)) {
        if (error)
            *error = QStringLiteral("Das Protokoll ist gespeichert, die Kanal\u00fcbersicht aber nicht:\r") + ko0 +
                     QStringLiteral("\r") + why;
        return false;
    }
    for (int c = 1; c <= 5; ++c)
        if (plan.deleteKo[static_cast<std::size_t>(c - 1)])
            QFile::remove(sideFile(p.runFile, QStringLiteral(".ko") + QString::number(c)));
    const QString header = ddc::existingPathNoCase(protocolHeaderFile(p.protocol));
    // If the protocol's own extension already starts with 't', the derived name is the protocol
    // itself; the path comparison keeps the file just written from being deleted.
    if (!header.isEmpty() && !ddc::samePath(header, p.protocol) && ddc::fileExists(header))
        QFile::remove(header);
    return true;
}

// For "a.arj" and 3 remaining the result is "a.I3".
QString backupBlockFile(const QString& archive, int remaining)
{
    return ddc::changeExt(archive, QStringLiteral(".I") + QString::number(remaining));
}

// The result has a fixed length whatever `n` is: short blocks are zero-filled, longer ones cut at
// `kBackupBlockBytes`.
QByteArray backupBlockFileBytes(const std::uint8_t* block, std::size_t n)
{
    QByteArray bytes(kBackupBlockFileBytes, '\0');
    std::memcpy(bytes.data(), block, std::min<std::size_t>(n, kBackupBlockBytes));
    return bytes;
}

// The process number keeps two running instances from using the same temporary name: "a.arj" in
// process 123 becomes ".a.arj.~123.arj", beside the archive.
QString backupTemporaryArchive(const QString& archive)
{
    return ddc::dirOf(archive) + QLatin1Char('.') + ddc::fileNameOf(archive) + QStringLiteral(".~") +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".arj");
}

} // namespace zeptor
