/*
 * Carries the protocol window's model from creation through showing to closing, with no widget
 * code. FormCreate gives the start values, openProtocol names the file, FormShow reads headers and
 * data into the model, and the handlers below it apply later edits. FileNames[1] is the link
 * between them: openProtocol stores the path there, FormShow picks its reader by it, and a page
 * change may rewrite a digit in it. ArchiveProtocolMode in the shared globals decides whether
 * per-axis headers are looked up and whether the archive selection follows the visible page.
 */
#include "qvxview/protocols/protocolform.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "qvxview/protocols/headerfiles.h"
#include "qvxview/protocols/memoryprotocol.h"

namespace qvxview {

namespace {

using N = ProtocolComponentNames;

// Writes the selection and its check boxes together so that the boxes shown and the axes archived
// agree. An axis outside 1..5 would clear all five.
void selectArchiveAxisOnly(ProtocolModel& m, int axis)
{
    for (int a = 1; a <= 5; ++a) {
        m.ArchiveAxis[static_cast<std::size_t>(a)] = a == axis;
        m.ArchiveCheckBoxes[static_cast<std::size_t>(a)] = a == axis;
    }
}

// Row 0 is the head row. heads must hold at least four texts, since heads[c] is read without a
// length check.
void setInterruptionHeads(ProtocolModel& m, const QStringList& heads)
{
    for (int a = 1; a <= 5; ++a)
        for (int c = 0; c < 4; ++c)
            m.page(a).interruptions.setCell(c, 0, heads[c]);
}

} // namespace

void FormCreate(ProtocolModel& m)
{
    for (int a = 1; a <= 5; ++a) {
        ProtocolPage& p = m.page(a);
        // The box takes whatever size the image has now, so this must run before a picture changes
        // Width and Height.
        p.setupImageBox = {p.setupImage.Width, p.setupImage.Height};
        m.ArchiveAxis[static_cast<std::size_t>(a)] = true;
        m.FilterCounts[static_cast<std::size_t>(a)] = 0;
        for (int k = 2; k <= 3; ++k)
            m.plotter(a, k).SetTitelText(kFreePlotTitle);
    }
}

void openProtocol(ProtocolModel& m, const QString& file)
{
    // The globals outlive a single window, so a flag left by an earlier archive opening has to be
    // cleared before FormShow tests it.
    m.globals().ArchiveProtocolMode = false;
    m.FileNames[1] = file;
}

void applyEnglishCaptions(ProtocolModel& m)
{
    setInterruptionHeads(m, {QStringLiteral("No."), QStringLiteral("Begin"), QStringLiteral("End"), QStringLiteral("Reason for break")});
    for (int a = 1; a <= 5; ++a)
        m.setCaption(N::pageTab(a), QStringLiteral("Channel ") + QString::number(a));
    const std::pair<const char*, const char*> english[] = {
        {"Label97", "force on position"}, {"BitBtn8", "first and last"}, {"BitBtn9", "all curves"},
        {"BitBtn11", "show every 10."},   {"Label98", "curves at"},      {"Label99", "to"},
        {"BitBtn12", "show curves"},      {"BitBtn10", "remove markers"},
    };
    for (const auto& [c, t] : english)
        m.setCaption(QString::fromLatin1(c), QString::fromLatin1(t));

    const ddc::CaptionFile file = ddc::CaptionFile::load(m.settings().ProgramDirectory, kEnglishCaptionFile, kEnglishCaptionLines);
    auto line = [&file](int n) { return file.text(n, QString()); };
    for (int a = 1; a <= 5; ++a) {
        for (int r = 1; r <= 7; ++r)
            m.setCaption(N::headerLabel(a, r), line(r));
        m.setCaption(N::interruptionsLabel(a), line(9));
        m.setCaption(N::commentLabel(a), line(10));
        m.setCaption(N::setupLabel(a), line(11));
        m.plotter(a, 1).SetTitelText(line(12));
        for (int k = 2; k <= 3; ++k)
            m.setCaption(N::titleHintLabel(a, k), line(39));
    }
    m.page(1).parametrisationCaption = line(8);
    for (int a = 2; a <= 5; ++a)
        m.page(a).parametrisationCaption = line(33 + a);
    const std::pair<int, const char*> byLine[] = {
        {13, "Label5"},  {14, "CancelBtn"}, {15, "BitBtn1"}, {16, "CheckBox16"}, {17, "BitBtn3"}, {18, "Label78"},
        {19, "Label85"}, {20, "BitBtn4"},   {21, "HelpBtn"}, {22, "Label61"},    {23, "Label77"}, {29, "BitBtn2"},
        {30, "Label4"},  {31, "BitBtn5"},   {32, "BitBtn6"}, {33, "Label86"},    {34, "BitBtn7"},
    };
    for (const auto& [n, c] : byLine)
        m.setCaption(QString::fromLatin1(c), line(n));
    for (int a = 1; a <= 5; ++a)
        m.setCaption(N::axisCheckBox(a), line(23 + a));
}

void FormShow(ProtocolModel& m)
{
    ProtocolGlobals& gl = m.globals();
    const QDateTime now = m.now();
    m.Label6 = now.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\r') + now.toString(QStringLiteral("HH:mm:ss"));
    const QString file = m.FileNames[1];
    // An archive keeps the caption its command gave it.
    if (!gl.ArchiveProtocolMode)
        m.Caption = (m.english() ? QStringLiteral("Protocol    ") : QStringLiteral("Protokoll    ")) + file;
    setInterruptionHeads(m, {QStringLiteral("Nr."), QStringLiteral("Beginn"), QStringLiteral("Ende"),
                             QStringLiteral("Grund der Unterbrechung")});
    // Must follow the German heads, because the English ones overwrite the same cells.
    if (m.english())
        applyEnglishCaptions(m);

    const bool csv = m.csvProtocol();
    // The compound flags of the image being opened decide whether the headers tick compound axes.
    gl.ImageCompoundFlag = !csv && imageCompoundFlag(file);

    bool headerRead = false;
    if (!gl.ArchiveProtocolMode) {
        const std::array<QString, 6> names = axisHeaderNames(headerFileName(file));
        for (int a = 1; a <= 5; ++a) {
            const QString& h = names[static_cast<std::size_t>(a)];
            // Entry 1 stays the opened protocol. The others are stored even when no such file
            // exists.
            if (a >= 2)
                m.FileNames[static_cast<std::size_t>(a)] = h;
            // A header name equal to the protocol itself is skipped, otherwise the data file would
            // be read as a header.
            if (h == file || !ddc::fileExists(ddc::existingPathNoCase(h)))
                continue;
            // The call below passes only the model and the path, so the axis is put into the model
            // first.
            m.CurrentAxis = a;
            ReadProtocolHeader(m, h);
            headerRead = true;
        }
    }
    // The project's default header fills a protocol without header; an archive that has its
    // own header keeps it.
    if (!headerRead && !(gl.ArchiveProtocolMode && m.archiveHeaderRead))
        ReadProtocolHeader(m, ddc::changeExt(m.settings().RunFile, ddc::kDefaultHeaderExtension));

    if (csv) {
        for (const char* c : {"Panel11", "Panel9", "Panel10", "BitBtn2"})
            m.hidden.insert(QString::fromLatin1(c));
        if (m.csvReader())
            m.csvReader()(m, file);
        else
            ddc::showMessage(ddc::notAvailableText(kCsvNotAvailableCaption));
        for (int a = 1; a <= 5; ++a) {
            // Comes after the English captions so that this text replaces the one for
            // interruptions, which a CSV page shows as events.
            m.setCaption(N::interruptionsLabel(a), m.english() ? QStringLiteral("Events") : QStringLiteral("Ereignisse"));
            m.disabled.insert(N::archiveCheckBox(a));
        }
        // The page index and archive selection are set only for memory images, hence the early
        // return.
        return;
    }
    ReadMemoryProtocol(m, file);
    m.PageIndex = 0;
    // Narrows the selection of all axes made by FormCreate to the page now visible.
    if (!gl.ArchiveProtocolMode)
        selectArchiveAxisOnly(m, 1);
}

// With p = 2, "d/run_p1.csv" becomes "d/run_p3.csv": "_p" is at 3 in the 10-character name, so pos
// = 12 - 10 + 3 + 2 = 7, the digit. The search runs on the bare name so that a "_p" in a directory
// is not hit, and a name ending in "_p" is left alone.
void TabbedNotebook1Change(ProtocolModel& m, int p)
{
    m.PageIndex = p;
    QString& first = m.FileNames[1];
    const QString name = ddc::fileNameOf(first);
    const qsizetype at = name.indexOf(QStringLiteral("_p"));
    if (name.contains(QStringLiteral(".csv")) && at >= 0 && at + 2 < name.size()) {
        const qsizetype pos = first.size() - name.size() + at + 2;
        // The link names the CSV protocol of axis a (page a - 1) "_p" + a.
        first.replace(pos, 1, QString::number(p + 1));
    }
    if (!m.globals().ArchiveProtocolMode)
        selectArchiveAxisOnly(m, p + 1);
}

void archiveBoxClicked(ProtocolModel& m, int axis, bool ticked)
{
    if (axis < 1 || axis > 5)
        return;
    m.ArchiveCheckBoxes[static_cast<std::size_t>(axis)] = ticked;
    m.ArchiveAxis[static_cast<std::size_t>(axis)] = ticked;
}

// The text goes to the page and to the plotter, keeping edit and drawn title equal. Plotter 1 is
// refused, as it has no title edit.
void plotTitleEdited(ProtocolModel& m, int axis, int k, const QString& text)
{
    if (axis < 1 || axis > 5 || k < 2 || k > 3)
        return;
    m.page(axis).plotTitleEdits[static_cast<std::size_t>(k)] = text;
    m.plotter(axis, k).SetTitelText(text);
}

QStringList CancelBtnClick(ProtocolModel& m)
{
    return WriteProtocolHeaders(m);
}

} // namespace qvxview
