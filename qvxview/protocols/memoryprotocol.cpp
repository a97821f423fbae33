/*
 * Turns a protocol memory image into the contents of the five axis pages. ReadMemoryProtocol first
 * accepts the file, then sets the compound, archive and protocolled flags; the steps for each axis
 * read those flags back from the model, so they must be set first. Within an axis, the library
 * block and the parameter labels come before fillParametrisations, which takes its module texts
 * and row count from them. The interruption tables follow in a loop of their own, so an axis left
 * out of an archive still has its table reset. The text helpers build strings and leave the model
 * alone.
 */
#include "qvxview/protocols/memoryprotocol.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "qvxview/protocols/parameternames.h"

#include <QFile>

#include <algorithm>

namespace qvxview {

namespace {

using ddc::ProtocolField;
using ddc::protocolOffset;

// Pads to two digits, so 7 gives "07"; a value of 100 or more keeps its three digits, since
// rightJustified does not truncate by default.
QString two(std::uint8_t v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Reason bits 1..11; bits 0 and 12..15 carry no text.
struct ReasonText {
    const char* german;
    const char* english;
};
// Indexed by bit number, so the empty entries must stay to keep the later texts at their bits. The
// texts carry their own "; " because reasonTexts joins them without a separator.
constexpr ReasonText kReasons[16] = {
    {"", ""},
    {"Regelabweichung zu groß; ", "Control deviation out of range; "},
    {"Zyklenzähler abgelaufen; ", "Test is finished; "},
    {"Modul falsch eingetragen; ", "Incorrect modul is connected; "},
    {"Betriebsdruck oder Öl fehlt; ", "Pressure or lubricant is missing; "},
    {"Drehmodul nicht bereit; ", "Rotatemodul not ready; "},
    {"Fehler im Abschaltverbund A; ", "Error in Group A; "},
    {"Fehler im Abschaltverbund B; ", "Error in Group B; "},
    {"Grenwertüberschreitung erkannt; ", "Absolute force or position out of range; "},
    {"Referenzpunktfahrt fehlt; ", "Reference point is missing; "},
    {"Absenkdifferenz überschritten; ", "Change of height is out of range; "},
    {"Endlagenschalter; ", "Any limit switch; "},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
};

constexpr long double kCycleDivisor = 67108860.0L;
constexpr long double kCycleScale = 16384.0L;
// 80 stamps are 40 interruptions, each a begin stamp followed by an end stamp.
constexpr int kMaxStamps = 80;

// A grid cell read back as a number; a text that is no number counts as 0.
long double cellValue(const ProtocolGrid& g, int col, int row)
{
    long double v = 0;
    if (!ddc::parseReal(g.cell(col, row), v))
        return 0;
    return v;
}

// Fills one grid column per parametrisation, with column 0 for the labels and row 0 for the
// stamps. Rows 11, 12 and 15 are first written as plain numbers and then replaced by a derived
// text, so their calculation starts from the displayed value, already rounded to its decimals.
void fillParametrisations(ProtocolModel& m, const ddc::ProtocolImage& img, int a)
{
    ProtocolPage& p = m.page(a);
    ProtocolGrid& g = p.parameters;
    // The count comes from the file, so it is capped before it sizes the grid and indexes the
    // stamps and values.
    const int count = std::min<int>(img.u8(protocolOffset(ProtocolField::ParametrisationCount, a)), ddc::kProtocolParametrisations);
    g.setColCount(count + 1);
    g.setCell(0, 0, QStringLiteral("Parameter  "));
    for (int i = 1; i <= count; ++i)
        g.setCell(i, 0, stampParametrisationText(img.stamp(protocolOffset(ProtocolField::ParametrisationStamp, a, i))));
    const int rows = std::min(p.labelCount, ddc::kProtocolParameters);
    for (int i = 1; i <= count; ++i) {
        for (int j = 1; j <= rows; ++j) {
            g.setCell(i, j, parameterValueText(img.i32(protocolOffset(ProtocolField::ParameterValue, a, i, j))));
            // Row 11 becomes 60 divided by the sum of rows 3 to 7, which the ascending loop has
            // already written in this column. A sum of 2.5 gives "24.000".
            if (j == 11) {
                long double sum = 0;
                for (int t = 3; t <= 7; ++t)
                    sum += cellValue(g, i, t);
                if (sum == 0) {
                    // Avoids a division by zero: with rows 3 to 7 all zero the sum becomes 0.1 and
                    // the row shows "600.000".
                    sum = 0.1L;
                    for (int t = 4; t <= 7; ++t)
                        sum += cellValue(g, i, t);
                }
                // Parameters 4..7 that cancel 0.1 leave no time; the 0.1 alone then stands.
                if (sum == 0)
                    sum = 0.1L;
                g.setCell(i, 11, ddc::PascalStr(60.0L / sum, 0, 3));
            } else if (j == 12) {
                long double mod = cellValue(g, i, 12);
                // A number outside 1 to 12 falls back to module 12.
                if (mod < 1 || mod > 12)
                    mod = 12;
                // The values 4.1 to 4.6 select modules 7 to 12: a raw 4300 is shown as "4.300",
                // matches index 2 and becomes "M9". The cast to double in the comparison matters,
                // because a long double 4.3 differs from the double in the table.
                static const double kSubModules[6] = {4.1, 4.2, 4.3, 4.4, 4.5, 4.6};
                for (int s = 0; s < 6; ++s)
                    if (static_cast<double>(mod) == kSubModules[s])
                        mod = 7 + s;
                const long long number = ddc::pascalRound(mod);
                g.setCell(i, 12, QStringLiteral("M") + QString::number(number));
                // Module numbers start at 1 and the list at 0. Each column overwrites the page's
                // module, so the last parametrisation decides it; a number beyond the list gives
                // an empty text.
                p.module = number >= 1 && number <= p.moduleTexts.size() ? p.moduleTexts[static_cast<qsizetype>(number - 1)] : QString();
            } else if (j == 15) {
                g.setCell(i, 15, cellValue(g, i, 15) == 0 ? QStringLiteral(" ja ") : QStringLiteral("nein"));
            }
        }
    }
}

// Copies the stored points into the first plotter of the axis and sets the buttons of all three.
// Points 0 to 49 come from the first-cycle fields, the later ones from the last-cycle fields.
void loadScatterCurves(ProtocolModel& m, const ddc::ProtocolImage& img, int a)
{
    ProtocolPlotter& plot = m.plotter(a, 1);
    auto store = plot.Speicherdaten();
    const bool ended = img.u8(protocolOffset(ProtocolField::TestEnd, a)) != 0;
    for (int i = 0; i < ddc::kProtocolScatterPoints && static_cast<std::size_t>(i) < store.size(); ++i) {
        const bool first = i < 50;
        // Without a test end the last-cycle points are not taken from the image, so the loop stops
        // at point 50.
        if (!first && !ended)
            break;
        const auto force = first ? ProtocolField::ScatterFirstForce : ProtocolField::ScatterLastForce;
        const auto disp = first ? ProtocolField::ScatterFirstDisplacement : ProtocolField::ScatterLastDisplacement;
        // The image holds both coordinates as signed 16-bit values in units of 1/1024, so 512
        // becomes 0.5.
        store[static_cast<std::size_t>(i)].y = img.i16(protocolOffset(force, a, i)) / 1024.0;
        store[static_cast<std::size_t>(i)].x = img.i16(protocolOffset(disp, a, i)) / 1024.0;
    }
    plot.Protokollwerte_anzeigen();
    plot.Buttons_aus();
    for (int k = 2; k <= 3; ++k) {
        ProtocolPlotter& other = m.plotter(a, k);
        for (xyplot::Button b : {xyplot::Button::Reset, xyplot::Button::Stop, xyplot::Button::Weiter, xyplot::Button::Speichern})
            other.setButtonEnabled(b, false);
    }
    plot.Protokollwerte_filtern(m.FilterCounts[static_cast<std::size_t>(a)]);
    if (m.globals().ArchiveProtocolMode)
        plot.setAnzMarkierung(2);
}

// Lists the interruptions that have a reason text, without gaps. Stamps 2k-1 and 2k are the begin
// and end of interruption k, and skip counts the interruptions dropped so far, so that later ones
// move up.
void fillInterruptions(ProtocolModel& m, const ddc::ProtocolImage& img, int a)
{
    ProtocolGrid& g = m.page(a).interruptions;
    int n = m.ArchiveAxis[static_cast<std::size_t>(a)] ? img.u8(protocolOffset(ProtocolField::StampCount, a)) : 0;
    // Counts of 79 and above all become 80, which also bounds the stamp and reason offsets read
    // below.
    if (n > kMaxStamps - 2)
        n = kMaxStamps;
    // The table is cut to its heading row before the checks, so an axis that returns early shows
    // no rows from an earlier file.
    g.setRowCount(1);
    if (n == 0 || img.u8(protocolOffset(ProtocolField::TestBegin, a)) == 0 ||
        m.globals().AxisProtocolOn[static_cast<std::size_t>(a)] != 1)
        return;
    // One heading row plus room for a begin stamp without an end: n = 5 gives 4 rows, enough for
    // interruptions 1 to 3.
    g.setRowCount(n / 2 + 2);
    const bool reasons = img.flagsValid();
    int skip = 0;
    for (int s = 1; s <= n; ++s) {
        if (s % 2 == 1) {
            const int k = s / 2 + 1;
            const int r = k - skip;
            const QString text =
                reasons ? reasonTexts(img.u16(protocolOffset(ProtocolField::ReasonBits, a, k)), m.settings().Language) : QString();
            // Written even when empty, because the end stamp of the same interruption tests this
            // cell to decide whether to skip. If interruption 2 of 3 has no text, skip becomes 1
            // and interruption 3 takes row 2.
            g.setCell(3, r, text);
            if (!text.isEmpty()) {
                g.setCell(0, r, QString::number(r));
                g.setCell(1, r, QString(a == 1 ? 2 : 1, QLatin1Char(' ')) +
                                    stampInterruptionText(img.stamp(protocolOffset(ProtocolField::InterruptionBegin, a, k))));
            }
        } else {
            const int k = s / 2;
            const int r = k - skip;
            if (!g.cell(3, r).isEmpty())
                g.setCell(2, r, QLatin1Char(' ') + stampInterruptionText(img.stamp(protocolOffset(ProtocolField::InterruptionEnd, a, k))));
            else
                ++skip;
        }
    }
}

} // namespace

QString stampShortText(const ddc::ProtocolStamp& s)
{
    return two(s.day) + QLatin1Char('.') + two(s.month) + QStringLiteral(". ") + two(s.hour) + QLatin1Char(':') + two(s.minute) +
           QStringLiteral(" Uhr");
}

QString stampInterruptionText(const ddc::ProtocolStamp& s)
{
    return two(s.day) + QStringLiteral(". ") + two(s.month) + QStringLiteral(".  ") + two(s.hour) + QLatin1Char(':') +
           two(s.minute) + QStringLiteral(" Uhr");
}

QString stampParametrisationText(const ddc::ProtocolStamp& s)
{
    return two(s.day) + QLatin1Char('.') + two(s.month) + QStringLiteral(". ") + two(s.hour) + QLatin1Char(':') + two(s.minute) +
           QStringLiteral("  ");
}

// Walks the bits upwards and appends their texts: bits 0x0006 in English give "Control deviation
// out of range; Test is finished; ".
QString reasonTexts(std::uint16_t bits, const QString& language)
{
    const bool german = language == kLanguageGerman;
    if (!german && language != kLanguageEnglish)
        return QString();
    QString out;
    for (int b = 0; b < 16; ++b)
        if (bits & (1u << b))
            out += QString::fromUtf8(german ? kReasons[b].german : kReasons[b].english);
    return out;
}

// A raw 12345 gives "12.345" and 250500 gives "250.50". The thresholds compare the signed value,
// so negative numbers of any size keep three decimals.
QString parameterValueText(std::int32_t raw)
{
    const long double v = raw / 1000.0L;
    if (v >= 1000)
        return ddc::PascalStr(v, 6, 0);
    if (v >= 100)
        return ddc::PascalStr(v, 4, 2);
    return ddc::PascalStr(v, 0, 3);
}

long long cycleCount(std::int32_t raw)
{
    // The divisor is 4 less than 2^26, so the result is close to raw / 4096 but not the same at
    // the halves: 2048 gives slightly more than 0.5 and rounds to 1, where an exact half would go
    // to 0.
    return ddc::pascalRound(static_cast<long double>(raw) / kCycleDivisor * kCycleScale);
}

// A begin day of 0 means that no test was recorded. An end day of 0 leaves the end label without a
// time, as for a test still running.
QString memoryPageTitle(const ddc::ProtocolImage& img, int a, bool protocolled, bool english)
{
    const ddc::ProtocolStamp begin = img.stamp(protocolOffset(ProtocolField::TestBegin, a));
    const ddc::ProtocolStamp end = img.stamp(protocolOffset(ProtocolField::TestEnd, a));
    if (begin.day == 0 || !protocolled)
        return kNoProtocolTitle;
    const QString n = QString::number(a);
    QString b = (english ? QStringLiteral("Start test channel ") : QStringLiteral("Prüfbeginn Achse ")) + n + QStringLiteral(" :   ");
    b += stampShortText(begin);
    QString e = (english ? QStringLiteral("End of test channel ") : QStringLiteral("Prüfungsende Achse ")) + n + QStringLiteral(" :   ");
    if (end.day != 0)
        e += stampShortText(end);
    return b + QStringLiteral("   ") + e;
}

bool imageCompoundFlag(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const std::size_t flag = protocolOffset(ProtocolField::FlagsValid);
    if (!f.seek(static_cast<qint64>(flag)))
        return false;
    char c = 0;
    // Seeking past the end of a file can succeed, so it is the failing getChar that makes a short
    // file return false.
    return f.getChar(&c) && static_cast<std::uint8_t>(c) == ddc::kProtocolFlagsValid;
}

void ReadMemoryProtocol(ProtocolModel& m, const QString& file)
{
    ProtocolGlobals& gl = m.globals();
    m.hidden.insert(QStringLiteral("Panel12"));
    // Stored before the checks; BitBtn4Click later reads the image again from this path.
    gl.ProtocolImagePath = file;
    if (!ddc::fileExists(file)) {
        ddc::showMessage(kProtocolFileMissingText);
        return;
    }
    const auto data = ddc::readFile(file);
    if (!data) {
        ddc::showMessage(kProtocolFileUnreadableText);
        return;
    }
    bool whole = false;
    const ddc::ProtocolImage img(*data, &whole);
    if (!whole) {
        ddc::showMessage(kProtocolFileShortText);
        return;
    }

    // The group bytes below are used only when this flag is set; otherwise the compound check
    // boxes keep their state.
    gl.ImageCompoundFlag = img.flagsValid();
    if (gl.ImageCompoundFlag) {
        std::fill(m.AxisCheckBoxes.begin(), m.AxisCheckBoxes.end(), false);
        QString list1, list2;
        for (int a = 1; a <= 5; ++a) {
            const std::uint8_t group = img.u8(protocolOffset(ProtocolField::CompoundGroup, a));
            if (group == 1) {
                m.AxisCheckBoxes[static_cast<std::size_t>(a)] = true;
                list1 += QString::number(a) + QStringLiteral(", ");
            } else if (group == 2) {
                // The check boxes hold group 1 at indices 1 to 5 and group 2 at 6 to 10, so axis 3
                // in group 2 ticks index 8.
                m.AxisCheckBoxes[static_cast<std::size_t>(a + 5)] = true;
                list2 += QString::number(a) + QStringLiteral(", ");
            }
        }
        // A second pass, because each member shows the complete list of its group, such as "1, 3,
        // ", which is known only after the first.
        for (int a = 1; a <= 5; ++a) {
            const std::uint8_t group = img.u8(protocolOffset(ProtocolField::CompoundGroup, a));
            if (group == 1)
                m.page(a).headerEdits[6] = list1;
            else if (group == 2)
                m.page(a).headerEdits[6] = list2;
        }
    }

    for (int a = 1; a <= 5; ++a) {
        // The byte is inverted: 0 means the axis belongs to the archive, as archiveImage writes
        // it.
        const bool in = img.u8(protocolOffset(ProtocolField::ArchiveSelection, a)) == 0;
        m.ArchiveAxis[static_cast<std::size_t>(a)] = in;
        m.ArchiveCheckBoxes[static_cast<std::size_t>(a)] = in;
    }
    // An image without valid flags counts each axis as protocolled.
    for (int a = 1; a <= 5; ++a)
        gl.AxisProtocolOn[static_cast<std::size_t>(a)] =
            gl.ImageCompoundFlag ? img.u8(protocolOffset(ProtocolField::Protocolled, a)) : std::uint8_t{1};

    for (int a = 1; a <= 5; ++a) {
        ProtocolPage& p = m.page(a);
        if (gl.ArchiveProtocolMode && !m.ArchiveAxis[static_cast<std::size_t>(a)]) {
            p.title = QStringLiteral(" ");
            continue;
        }
        ReadLibraryBlock(m, a, ProtocolVariant::Memory);
        ReadParameterLabels(m, a, ProtocolVariant::Memory);
        fillParametrisations(m, img, a);
        p.cycleCount = QString::number(cycleCount(img.i32(protocolOffset(ProtocolField::CycleCounter, a))));
        const bool on = gl.AxisProtocolOn[static_cast<std::size_t>(a)] == 1;
        if (on)
            loadScatterCurves(m, img, a);
        p.title = memoryPageTitle(img, a, on, m.english());
    }
    for (int a = 1; a <= 5; ++a)
        fillInterruptions(m, img, a);
}

} // namespace qvxview
