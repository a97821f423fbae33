/*
 * Moves header data between the model and a separate file that lies beside the protocol file.
 * ReadProtocolHeader copies what the parser found into the pages, and headerOfModel gathers the
 * same fields back, so the two must agree on their indexes. WriteProtocolHeaders builds one header
 * for all five axes and stores it under the names that headerFileName derives from the protocol
 * files. Pages and axes count from 1, while the arrays of the header count from 0.
 */
#include "qvxview/protocols/headerfiles.h"

#include "common/fileio.h"
#include "common/paths.h"
#include "qvxview/protocols/setuppicture.h"

#include <QSet>

namespace qvxview {

namespace {

// Splits a path into its directory (with separator) and file name.
std::pair<QString, QString> splitPath(const QString& path)
{
    const QString name = ddc::fileNameOf(path);
    return {path.left(path.size() - name.size()), name};
}

// Replaces three characters, the "_K" and the one after it, in the file name alone. A name without
// "_K" comes back unchanged.
QString replaceAtK(const QString& path, const QString& with)
{
    auto [dir, name] = splitPath(path);
    const qsizetype k = name.indexOf(QStringLiteral("_K"));
    if (k < 0)
        return path;
    name.replace(k, 3, with);
    return dir + name;
}

} // namespace

// Sets the character after the first "." to "t": "run1.csv" becomes "run1.tsv". The result can be
// the protocol file itself, when nothing follows a "." or the ending already starts with "t", so a
// writer must check for that.
QString headerFileName(const QString& protocolFile)
{
    auto [dir, name] = splitPath(protocolFile);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= name.size())
        return protocolFile;
    name[dot + 1] = QLatin1Char('t');
    return dir + name;
}

std::array<QString, 6> axisHeaderNames(const QString& headerName)
{
    std::array<QString, 6> names;
    names[1] = fileNameContains(headerName, QStringLiteral("_K1")) ? headerName : replaceAtK(headerName, QStringLiteral("_K1"));
    // Each name is made from the one before, "a_K1.tsv" to "a_K2.tsv" and so on. Without "_K" all
    // five entries are the same name.
    for (int a = 2; a <= 5; ++a)
        names[static_cast<std::size_t>(a)] = replaceAtK(names[static_cast<std::size_t>(a - 1)], QStringLiteral("_K") + QString::number(a));
    return names;
}

// A missing or unreadable file leaves the model as it was, without a message. sections limits the
// comments alone; the other parts are taken over for all axes.
void ReadProtocolHeader(ProtocolModel& m, const QString& file, CommentSections sections)
{
    const QString path = ddc::existingPathNoCase(file);
    if (!ddc::fileExists(path))
        return;
    const auto text = ddc::readFile(path);
    if (!text)
        return;
    const ddc::ProtocolHeaderRead read = ddc::parseProtocolHeader(*text, !ddc::isDefaultHeaderName(path));
    const ddc::ProtocolHeader& h = read.header;
    const bool compoundFlag = m.globals().ImageCompoundFlag;

    // count tells how many entries of a section were read, so a short header leaves the remaining
    // fields untouched. Entry 7 goes to page 7 / 5 + 1 = 2, field 7 % 5 + 1 = 3.
    for (int i = 0; i < read.count[1]; ++i)
        m.page(i / 5 + 1).headerEdits[static_cast<std::size_t>(i % 5 + 1)] =
            h.texts[static_cast<std::size_t>(i / 5)][static_cast<std::size_t>(i % 5)];

    QString list;
    for (int n = 1; n <= read.count[2]; ++n) {
        // Sets check boxes but clears none. Axes 1 and 3 give the list "1, 3, ".
        if (!compoundFlag && h.compound[static_cast<std::size_t>(n - 1)] == ddc::compoundLine(n)) {
            m.AxisCheckBoxes[static_cast<std::size_t>(n)] = true;
            list += QString::number(n) + QStringLiteral(", ");
        }
    }

    for (int k = 1; k <= 5; ++k) {
        if (sections == CommentSections::CurrentAxis && k != m.CurrentAxis)
            continue;
        QStringList& memo = m.page(k).comment;
        const QStringList& lines = h.comments[static_cast<std::size_t>(k - 1)];
        // Header lines overwrite the memo from the top; if the memo is longer, its remaining lines
        // stay.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i < memo.size())
                memo[i] = lines[i];
            else
                memo << lines[i];
        }
    }

    for (int k = 1; k <= read.count[4]; ++k) {
        const QString& name = h.pictures[static_cast<std::size_t>(k - 1)];
        // The page gets the name as stored, which is what headerOfModel hands back for writing;
        // the local form serves the loading.
        m.page(k).setupPictureFile = name;
        loadSetupPicture(m, k, ddc::storedNameToLocal(name));
    }
    if (read.count[5] >= 1)
        m.Edit21 = h.topLines[0];
    if (read.count[5] >= 2)
        m.Edit27 = h.topLines[1];

    for (int i = 0; i < read.count[6]; ++i) {
        // Four values per axis, x and y of the first mark, then x and y of the second: entry 6 is
        // value 2 of axis 2, the x of kMark2Record. headerOfModel must fill the markers in this
        // order.
        const int a = i / 4 + 1;
        const int c = i % 4;
        auto store = m.plotter(a, 1).Speicherdaten();
        const std::size_t rec = c < 2 ? xyplot::kMark1Record : xyplot::kMark2Record;
        if (rec >= store.size())
            continue;
        const double v = h.markers[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(c)];
        if (c % 2 == 0)
            store[rec].x = v;
        else
            store[rec].y = v;
    }
    for (int a = 1; a <= read.count[7]; ++a)
        m.FilterCounts[static_cast<std::size_t>(a)] = h.filterCounts[static_cast<std::size_t>(a - 1)];

    // With ImageCompoundFlag set, the header changes neither the check boxes nor field 6.
    if (!compoundFlag)
        for (int n = 1; n <= 5; ++n)
            if (m.AxisCheckBoxes[static_cast<std::size_t>(n)])
                m.page(n).headerEdits[6] = list;
}

ddc::ProtocolHeader headerOfModel(ProtocolModel& m)
{
    ddc::ProtocolHeader h;
    for (int a = 1; a <= 5; ++a) {
        const ProtocolPage& p = m.page(a);
        const auto ai = static_cast<std::size_t>(a - 1);
        for (int r = 1; r <= 5; ++r)
            h.texts[ai][static_cast<std::size_t>(r - 1)] = p.headerEdits[static_cast<std::size_t>(r)];
        // Boxes 1 to 5 enter the header; the second group in 6 to 10 does not.
        h.compound[ai] = m.AxisCheckBoxes[static_cast<std::size_t>(a)] ? ddc::compoundLine(a) : QString();
        h.comments[ai] = p.comment;
        h.pictures[ai] = p.setupPictureFile;
        auto store = m.plotter(a, 1).Speicherdaten();
        if (store.size() > xyplot::kMark2Record)
            h.markers[ai] = {store[xyplot::kMark1Record].x, store[xyplot::kMark1Record].y, store[xyplot::kMark2Record].x,
                             store[xyplot::kMark2Record].y};
        h.filterCounts[ai] = m.FilterCounts[static_cast<std::size_t>(a)];
    }
    h.topLines = {m.Edit21, m.Edit27};
    return h;
}

QStringList WriteProtocolHeaders(ProtocolModel& m)
{
    QStringList failures;
    if (m.globals().ArchiveProtocolMode)
        return failures;
    const ddc::ProtocolHeader header = headerOfModel(m);
    const bool csv = m.csvProtocol();
    QSet<QString> written;
    for (int i = 1; i <= 5; ++i) {
        const QString file = m.FileNames[static_cast<std::size_t>(i)];
        if (file.isEmpty() || !ddc::fileExists(file))
            continue;
        const QString target = headerFileName(file);
        // A header never replaces a protocol file: the opened one, or a CSV axis file.
        bool protocol = target == m.FileNames[1];
        for (int j = 2; j <= 5 && csv; ++j)
            protocol = protocol || target == m.FileNames[static_cast<std::size_t>(j)];
        if (protocol)
            continue;
        // The header covers all axes, so one write per target is enough. A target whose write
        // failed is marked too and is not tried again.
        if (written.contains(target))
            continue;
        written.insert(target);
        QString error;
        // A failure is noted and the loop goes on to the other files. An empty result means that
        // no write failed, not that one took place.
        if (!ddc::writeProtocolHeader(target, header, true, &error))
            failures << QStringLiteral("Die Kopfdatei ") + target + QStringLiteral(" kann nicht geschrieben werden: ") + error;
    }
    return failures;
}

} // namespace qvxview
