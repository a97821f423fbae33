/*
 * Turns the CSV text of each axis into one page of the protocol model. ReadCsvProtocol picks the
 * file or files and hands them to readAxisFile, which wraps the text in an AxisFile and fills the
 * event grid, title, parameter grid, curves and parametrisation columns in that order. AxisFile
 * throws CsvFormatError and readAxisFile catches it, so a faulty file ends its own axis and the
 * next one is still read. One event index selects the status word, date, time and parameter value
 * alike. fillCompoundLists runs last because it needs the check boxes of all axes.
 */
#include "qvxview/protocols/csvprotocol.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "qvxview/protocols/parameternames.h"

#include <cmath>

namespace qvxview {

namespace {

using N = ProtocolComponentNames;

// Where the fields of the first lines start.
constexpr int kStatusPrefix = 12;
// Entry i starts at 12 + 6 * i; the word takes 5 of its 6 characters, which leaves the ";" out.
constexpr int kStatusEntry = 6;
constexpr int kStatusWord = 5;
constexpr int kDatePrefix = 6;
constexpr int kTimePrefix = 5;
constexpr int kCycleCountTail = 10;
constexpr int kRowFlag = 15;
constexpr int kModuleOfMaxima = 17;
constexpr int kDefaultModule = 12;
constexpr int kModuleTenth = 10;

// A line that the reader needs is missing or holds no number where it reads one.
struct CsvFormatError {
    // Complete message for the user; readAxisFile shows it as it stands.
    QString text;
};

// Both words lead to the same texts. They are compared whole, so the leading blank belongs to the
// word.
struct EventText {
    const char* words[2];
    const char* german;
    const char* english;
};
constexpr EventText kEvents[] = {
    {{" 1002", " 0002"}, "Regelabweichung zu groß; ", "Control deviation out of range; "},
    {{" 1008", " 0008"}, "Falsche Kraftmeßzelle; ", "Wrong loadcell; "},
    {{" 1010", " 0010"}, "Betriebsdruck fehlt; ", "Pressure to low; "},
    {{" 1020", " 0020"}, "Drehmodul nicht bereit; ", "Swivelmodul not ready; "},
    {{" 1040", " 0040"}, "Fehler im Abschaltverbund A; ", "Error in Group A; "},
    {{" 1080", " 0080"}, "Fehler im Abschaltverbund B; ", "Error in Group B; "},
    {{" 1100", " 0100"}, "Grenwertüberschreitung erkannt; ", "Absolute force or position out of range; "},
    {{" 1200", " 0200"}, "Referenzpunktfahrt fehlt; ", "Reference point is missing; "},
    {{" 1400", " 0400"}, "Absenkdifferenz überschritten; ", "Lowering limit exided; "},
    {{" 1800", " 0800"}, "Endlagenschalter; ", "Any limit switch; "},
    {{" 5000", " 4000"}, "Parameteränderung", ""},
};
constexpr const char* kSilentWords[] = {" 1000", " 3004", " 1004", " 0004", " 3000", " 2000"};

QString cutAt(const QString& s, QChar c)
{
    const qsizetype p = s.indexOf(c);
    return p < 0 ? s : s.left(p);
}

// The text after the first ";" (the whole line when it has none).
QString afterLabel(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char(';')) + 1);
}

// The ways the parameter lines are cut, applied to the text after the label.
enum class Cut {
    Upto7,      // up to 7 characters, cut at the next ";"
    Upto8,      // up to 8 characters, cut at the next ";"
    Upto9,      // up to 9 characters, cut at the next ";"
    BeforeUnit, // up to 8 characters, cut one character before the next ";"
    Five,       // 5 characters
    Integer,    // cut at the first "," (whole numbers of the later events)
};

// The length limit applies before the search for ";", so a ";" further right is not seen. With
// Upto7, "1500;1600" gives "1500", while "12345678;" gives "1234567".
QString cut(const QString& rest, Cut how)
{
    switch (how) {
    case Cut::Upto7:
        return cutAt(rest.left(7), QLatin1Char(';'));
    case Cut::Upto8:
        return cutAt(rest.left(8), QLatin1Char(';'));
    case Cut::Upto9:
        return cutAt(rest.left(9), QLatin1Char(';'));
    case Cut::BeforeUnit: {
        const QString s = rest.left(8);
        const qsizetype p = s.indexOf(QLatin1Char(';'));
        // With "12,5N;13" the ";" is at 5 and "12,5" remains. The lower bound of 0 matters for a
        // leading ";", because QString::left takes a negative length as the whole string.
        return p < 0 ? s : s.left(std::max<qsizetype>(p - 1, 0));
    }
    case Cut::Five:
        return rest.left(5);
    case Cut::Integer:
        // "1500,00;" gives "1500", and so does "1500;1600,5", as the ";" ends the field before the
        // comma of the next one.
        return cutAt(cutAt(rest, QLatin1Char(';')), QLatin1Char(','));
    }
    return rest;
}

// The fields of a line part, split at ";"; blank pieces after the last field are none.
QStringList fieldsOf(const QString& s)
{
    QStringList f = s.split(QLatin1Char(';'));
    // Blank pieces between filled ones stay, because a field's position is its event number: "2;
    // ;4; " keeps three fields.
    while (!f.isEmpty() && f.constLast().trimmed().isEmpty())
        f.removeLast();
    return f;
}

// Answers an index outside the list with an empty text, so callers need no check when an event has
// no date or time, or when they ask for index -1, the last entry of an empty list.
QString fieldAt(const QStringList& f, qsizetype i)
{
    return i >= 0 && i < f.size() ? f[i] : QString();
}

// One axis file being read: its lines and the messages for its faults.
class AxisFile {
public:
    AxisFile(const QString& path, QStringList lines) : path_(path), lines_(std::move(lines)) {}

    int count() const { return static_cast<int>(lines_.size()); }
    // n counts from 1, and a number outside the file throws, so callers can ask for any line of
    // the layout without checking the length first.
    const QString& line(int n) const
    {
        if (n < 1 || n > lines_.size())
            throw CsvFormatError{QStringLiteral("Die Datei ") + path_ + QStringLiteral(" endet vor Zeile ") + QString::number(n) +
                                 QLatin1Char('.')};
        return lines_[n - 1];
    }
    // The first comma becomes a point before parsing, so "12,5" reads as 12.5. n serves the
    // message alone and must be the line that the text came from.
    long double number(int n, const QString& text) const
    {
        QString t = text;
        const qsizetype comma = t.indexOf(QLatin1Char(','));
        if (comma >= 0)
            t[comma] = QLatin1Char('.');
        long double v = 0;
        if (!ddc::parseReal(t.trimmed(), v))
            throw CsvFormatError{where(n) + QLatin1Char('\'') + text.trimmed() + QStringLiteral("' ist kein gültiger Gleitkommawert.")};
        return v;
    }
    long long integer(int n, const QString& text) const
    {
        long long v = 0;
        if (!ddc::parseInteger(text.trimmed(), v))
            throw CsvFormatError{where(n) + QLatin1Char('\'') + text.trimmed() + QStringLiteral("' ist kein gültiger ganzzahliger Wert.")};
        return v;
    }

private:
    QString where(int n) const { return QStringLiteral("Datei ") + path_ + QStringLiteral(", Zeile ") + QString::number(n) + QStringLiteral(":\r"); }

    QString path_;
    QStringList lines_;
};

// A parameter row and how its line is cut.
struct RowLine {
    // Row of the parameter grid. Column 1 takes the values at the start of the test, later columns
    // the changed ones.
    int row;
    int line;
    Cut cut;
};
constexpr RowLine kTextRows[] = {
    {10, 7, Cut::Upto7}, {3, 17, Cut::Upto9}, {4, 18, Cut::BeforeUnit}, {5, 19, Cut::BeforeUnit}, {6, 20, Cut::BeforeUnit},
    {7, 21, Cut::BeforeUnit}, {8, 22, Cut::Five}, {9, 23, Cut::Upto9}, {14, 25, Cut::Upto7},
};
// These values are parsed and rounded up, so a text that is no number ends the axis, while the
// rows of kTextRows take over their text unchecked.
constexpr RowLine kCeilingRows[] = {{1, 12, Cut::Upto8}, {2, 13, Cut::Upto8}, {13, 24, Cut::Upto8}};
constexpr int kRateLine = 9;
constexpr int kModuleLine = 10;
constexpr int kHeightLine = 26;      // row 16 on axis 1, row 15 on module 17
constexpr int kSecondMaximumLine = 28;  // row 16 on module 17
constexpr int kFlagLine = 32;        // row 15 on axis 1

// Rounds up to a whole number: 1499.2 becomes "1500", and 1500 stays "1500".
QString ceilingText(long double v)
{
    return ddc::FloatToStrF(std::ceil(v), ddc::FloatFormat::General, 15, 0);
}

// Index i in both lists is event i, counted from 0 and including events that get no row in the
// grid. The lists can differ in length, so they are read through fieldAt.
struct Events {
    QStringList dates;
    QStringList times;
};

Events readEvents(ProtocolModel& m, const AxisFile& f, int axis)
{
    Events e;
    e.dates = fieldsOf(f.line(4).mid(kDatePrefix));
    e.times = fieldsOf(f.line(5).mid(kTimePrefix));
    const QString status = f.line(2).mid(kStatusPrefix);
    ProtocolGrid& g = m.page(axis).interruptions;
    g.setRowCount(1);
    // Row 0 and all 20 event rows exist before the loop writes its cells; the surplus goes once
    // the number of rows is known.
    g.setRowCount(kCsvMaxEventRows + 1);
    int rows = 0;
    for (qsizetype i = 0; kStatusEntry * i < status.size(); ++i) {
        const QString word = status.mid(kStatusEntry * i, kStatusWord);
        const std::optional<QString> text = csvEventText(word, m.german());
        if (!text)
            continue;
        // i runs over all entries but rows counts the shown ones, so dates and times still match
        // after a skipped word. With " 1002; 1000; 1008;" the third entry takes row 2 with
        // dates[2] and times[2]. From the 21st shown event on, row 20 is written again and its
        // number stays 20.
        rows = std::min(rows + 1, kCsvMaxEventRows);
        g.setCell(0, rows, QString::number(rows));
        g.setCell(1, rows, fieldAt(e.dates, i) + fieldAt(e.times, i));
        g.setCell(2, rows, QString());
        g.setCell(3, rows, *text);
    }
    g.setRowCount(rows + 1);
    return e;
}

void readCurves(ProtocolModel& m, const AxisFile& f, int axis)
{
    ProtocolPlotter& plot = m.plotter(axis, 1);
    auto store = plot.Speicherdaten();
    auto put = [&store](int i, bool x, double v) {
        // Records from 100 on are left alone. The last cycle would reach 50 + 51 = 101, so its
        // points for k = 49 and 50 are dropped here, although their fields are still parsed and
        // can still raise an error.
        if (i < 0 || i >= 100 || static_cast<std::size_t>(i) >= store.size())
            return;
        (x ? store[static_cast<std::size_t>(i)].x : store[static_cast<std::size_t>(i)].y) = v;
    };
    for (int k = 0; k < kCsvTableLines; ++k) {
        const int fl = kCsvForceFirstLine + k;
        const int dl = kCsvDisplacementFirstLine + k;
        const QString& force = f.line(fl);
        const QString& disp = f.line(dl);
        put(k, false, static_cast<double>(f.number(fl, csvFirstDataField(force))));
        put(k + kCsvTableLines, false, static_cast<double>(f.number(fl, csvLastDataField(force))));
        put(k, true, static_cast<double>(f.number(dl, csvFirstDataField(disp))));
        put(k + kCsvTableLines, true, static_cast<double>(f.number(dl, csvLastDataField(disp))));
    }
    // Reached when both tables were read in full; a bad field throws past this call and past the
    // button changes.
    plot.Protokollwerte_anzeigen();
    plot.Buttons_aus();
    for (int k = 2; k <= 3; ++k)
        for (xyplot::Button b : {xyplot::Button::Reset, xyplot::Button::Stop, xyplot::Button::Weiter, xyplot::Button::Speichern})
            m.plotter(axis, k).setButtonEnabled(b, false);
}

// Every change of a parameter from one event to the next opens a parametrisation column.
void readParametrisations(ProtocolModel& m, const AxisFile& f, int axis, const Events& e)
{
    ProtocolPage& p = m.page(axis);
    ProtocolGrid& g = p.parameters;
    // Reads back the module text from row 12, so readAxisFile must have set it before. Module 10
    // leaves out rows 1 and 2 and adds row 16 instead.
    const bool m10 = g.cell(1, 12) == QStringLiteral("M") + QString::number(kModuleTenth);
    std::vector<RowLine> walk = {{10, 7, Cut::Upto7}};
    if (!m10)
        walk.insert(walk.end(), {{1, 12, Cut::Integer}, {2, 13, Cut::Integer}});
    walk.insert(walk.end(), {{3, 17, Cut::Upto9}, {4, 18, Cut::BeforeUnit}, {5, 19, Cut::BeforeUnit}, {6, 20, Cut::BeforeUnit},
                             {7, 21, Cut::BeforeUnit}});
    if (m10)
        walk.push_back({16, kHeightLine, Cut::Upto9});

    // changes counts all changes found for the caption, while column stops at 5.
    int changes = 0;
    int column = 1;
    // Goes through one parameter at a time and within it from event to event, so the columns are
    // grouped by parameter and not sorted by time.
    for (const RowLine& r : walk) {
        const QStringList values = fieldsOf(afterLabel(f.line(r.line)));
        for (qsizetype i = 1; i < values.size(); ++i) {
            // The split removed the ";" that BeforeUnit looks for; without it "12,5N" would keep
            // its unit. Both sides are cut alike, so a difference beyond the cut opens no column.
            const QString before = cut(values[i - 1] + QLatin1Char(';'), r.cut);
            const QString now = cut(values[i] + QLatin1Char(';'), r.cut);
            if (now == before)
                continue;
            ++changes;
            column = std::min(column + 1, kCsvLastParametrisationColumn);
            // A new column starts as a copy of the one to its left and then differs in one row.
            // From the fifth change on, column 5 is built from column 4 again and so replaces what
            // it held before.
            for (int row = 1; row <= 17; ++row)
                g.setCell(column, row, g.cell(column - 1, row));
            g.setCell(column, r.row, now);
            g.setCell(column, 0, fieldAt(e.dates, i).left(7) + fieldAt(e.times, i).left(6));
        }
    }
    if (changes < 1)
        return;
    // If m.german() and m.english() are both false, this caption is German, whereas csvEventText
    // falls back to English.
    const bool german = !m.english();
    p.parametrisationCaption += QStringLiteral("       ") + QString::number(changes) +
                                (german ? (changes == 1 ? QStringLiteral("  Umparametrierung") : QStringLiteral("  Umparametrierungen"))
                                        : (changes == 1 ? QStringLiteral("  reparametrization") : QStringLiteral("  reparametrizations")));
    // Columns 2 to 5 have room for four changes; a fifth means that the grid no longer shows them
    // all.
    if (changes > 4)
        p.parametrisationColor = xyplot::clRed;
}

// Step 4: one axis file.
void readAxisFile(ProtocolModel& m, const QString& path, int k)
{
    const bool archive = m.globals().ArchiveProtocolMode;
    if (!archive)
        ReadLibraryBlock(m, k, ProtocolVariant::Csv);
    const auto data = ddc::readFile(path);
    if (!data) {
        ddc::showMessage(QStringLiteral("Lesefehler: Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
        return;
    }
    const AxisFile f(path, ddc::linesFromCp1252(*data));
    try {
        int axis = csvAxisOfLine(f.line(1));
        if (axis == 0)
            axis = k;
        m.CsvFiles[static_cast<std::size_t>(axis)] = path;
        ProtocolPage& p = m.page(axis);
        ProtocolGrid& g = p.parameters;
        g.setCell(0, 0, QStringLiteral("Parameter  "));
        const Events e = readEvents(m, f, axis);

        const QString group = fieldAt(afterLabel(f.line(3)).split(QLatin1Char(';')), 0).trimmed();
        // Check boxes 1 to 5 are the axes of the first group and 6 to 10 those of the second: axis
        // 3 with "0002" sets box 8. Another value sets neither.
        if (group == QLatin1String("0001"))
            m.AxisCheckBoxes[static_cast<std::size_t>(axis)] = true;
        else if (group == QLatin1String("0002"))
            m.AxisCheckBoxes[static_cast<std::size_t>(axis + 5)] = true;

        const QString first = fieldAt(e.dates, 0);
        const QString firstTime = fieldAt(e.times, 0);
        p.title = (m.english() ? QStringLiteral("Start test channel ") + QString::number(axis)
                               : QStringLiteral("Prüfbeginn Achse ") + QString::number(axis) + QStringLiteral(": ")) +
                  first.left(12) + QLatin1Char(' ') + firstTime.left(9);
        g.setCell(1, 0, first.left(7) + QLatin1Char(' ') + firstTime.left(6));

        const QString& cycles = f.line(6);
        // The count is looked for in the last 10 characters. A line ending in ";980;1000;" loses
        // its final ";" and then gives "1000", the text after the last one left. Without the chop
        // the result would be empty.
        QString tail = cycles.right(kCycleCountTail).trimmed();
        if (tail.endsWith(QLatin1Char(';')))
            tail.chop(1);
        p.cycleCount = tail.mid(tail.lastIndexOf(QLatin1Char(';')) + 1);

        for (const RowLine& r : kTextRows)
            g.setCell(1, r.row, cut(afterLabel(f.line(r.line)), r.cut));
        // The end time is added when row 10 equals the cycle count, so the loop above must have
        // run. The check for an empty count keeps two blank texts from passing as a match.
        if (g.cell(1, 10).trimmed() == p.cycleCount.trimmed() && !p.cycleCount.trimmed().isEmpty())
            p.title += (m.english() ? QStringLiteral("    End:  ") : QStringLiteral("    Ende: ")) + fieldAt(e.dates, e.dates.size() - 1).left(12) +
                       QLatin1Char(' ') + fieldAt(e.times, e.times.size() - 1).left(9);

        const long double rate = f.number(kRateLine, cut(afterLabel(f.line(kRateLine)), Cut::Upto7));
        g.setCell(1, 11, csvRateText(rate));
        // Integer cuts off a decimal part, so "10,0" reads as 10. A text that is no number throws,
        // whereas a number outside 1 to 17 is replaced by 12.
        long long module = f.integer(kModuleLine, cut(afterLabel(f.line(kModuleLine)).left(8), Cut::Integer));
        if (module < 1 || module > kModuleOfMaxima)
            module = kDefaultModule;
        g.setCell(1, 12, QStringLiteral("M") + QString::number(module));
        const QStringList& texts = p.moduleTexts;
        // Module numbers start at 1 and the list at 0; a list that is too short gives an empty
        // text.
        p.module = module <= texts.size() ? texts[static_cast<qsizetype>(module - 1)] : QString();
        for (const RowLine& r : kCeilingRows)
            g.setCell(1, r.row, ceilingText(f.number(r.line, cut(afterLabel(f.line(r.line)), r.cut))));

        if (module == kModuleOfMaxima) {
            g.setCell(0, 15, QStringLiteral("Maximum Kraft"));
            g.setCell(0, 16, QStringLiteral("Maximum Zug"));
        }
        if (axis == 1) {
            g.setCell(1, 16, cut(afterLabel(f.line(kHeightLine)), Cut::Upto9));
            QString flag = cut(afterLabel(f.line(kFlagLine)), Cut::Upto9);
            // A "1" anywhere in the text means yes. Without it, or when the language is neither
            // German nor English, the field is shown as read.
            if (flag.contains(QLatin1Char('1'))) {
                if (m.german())
                    flag = QStringLiteral("ja");
                else if (m.english())
                    flag = QStringLiteral("yes");
            }
            g.setCell(1, kRowFlag, flag);
        } else if (module == kModuleOfMaxima) {
            g.setCell(1, 15, cut(afterLabel(f.line(kHeightLine)), Cut::Upto9));
            g.setCell(1, 16, cut(afterLabel(f.line(kSecondMaximumLine)), Cut::Upto9));
        }
        // An error in the curve tables ends the axis here, so no parametrisation columns are
        // built; cells set before remain.
        readCurves(m, f, axis);
        readParametrisations(m, f, axis, e);
    } catch (const CsvFormatError& err) {
        ddc::showMessage(err.text, ddc::MsgIcon::Error);
    }
}

// The list goes to the first and the last axis of a group. With axes 1, 3 and 4 in the first
// group, pages 1 and 4 get "  1  3  4" and page 3 gets nothing; with a single member both writes
// hit the same page. A group without axes changes nothing.
void fillCompoundLists(ProtocolModel& m)
{
    for (int group = 0; group < 2; ++group) {
        QString list;
        int firstAxis = 0, lastAxis = 0;
        for (int a = 1; a <= 5; ++a) {
            if (!m.AxisCheckBoxes[static_cast<std::size_t>(a + 5 * group)])
                continue;
            list += QStringLiteral("  ") + QString::number(a);
            if (firstAxis == 0)
                firstAxis = a;
            lastAxis = a;
        }
        if (firstAxis == 0)
            continue;
        m.page(firstAxis).headerEdits[6] = list;
        m.page(lastAxis).headerEdits[6] = list;
    }
}

} // namespace

// Forms names without looking at the disk; ReadCsvProtocol tests which exist. "run_K3.csv" gives
// "run_K1.csv" to "run_K5.csv", and "run3.csv" gives "run1.csv" to "run5.csv".
CsvAxisFileNames csvAxisFiles(const QString& file)
{
    CsvAxisFileNames out;
    const QString name = ddc::fileNameOf(file);
    // The directory is split off first, so that a "_K" or "." in a folder name is not taken for
    // the place of the digit.
    const QString dir = file.left(file.size() - name.size());
    const qsizetype k = name.indexOf(QStringLiteral("_K"));
    if (k >= 0) {
        out.byK = true;
        for (int a = 1; a <= 5; ++a) {
            QString n = name;
            if (!(a == 1 && name.contains(QStringLiteral("_K1"))))
                n.replace(k, 3, QStringLiteral("_K") + QString::number(a));
            out.names[static_cast<std::size_t>(a)] = dir + n;
        }
        return out;
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Covers a name without "." and one that begins with it: neither has a character before the
    // dot to replace, and entries 2 to 5 stay empty.
    if (dot <= 0) {
        out.names[1] = file;
        return out;
    }
    for (int a = 1; a <= 5; ++a) {
        QString n = name;
        if (!(a == 1 && name.contains(QStringLiteral("1."))))
            n[dot - 1] = QChar(u'0' + a);
        out.names[static_cast<std::size_t>(a)] = dir + n;
    }
    return out;
}

int csvFileNumber(const QString& file)
{
    const QString name = ddc::fileNameOf(file);
    auto digit = [&name](qsizetype at) {
        if (at < 0 || at >= name.size())
            return 0;
        const int d = name[at].unicode() - u'0';
        return d >= 1 && d <= 5 ? d : 0;
    };
    const qsizetype k = name.indexOf(QStringLiteral("_K"));
    // A "_K" decides alone: "run_K7x2.csv" gives 1, not 2. With neither mark, indexOf returns -1
    // and the index becomes -2, which digit answers with 0.
    int n = k >= 0 ? digit(k + 2) : digit(name.indexOf(QLatin1Char('.')) - 1);
    return n == 0 ? 1 : n;
}

int csvAxisOfLine(const QString& line1)
{
    int axis = 0;
    // The whole line is searched, label included. The loop does not stop at a hit, so the highest
    // digit wins: a line with 0 and 3 gives axis 4, and digits 5 to 9 have no effect.
    for (int d = 0; d <= 4; ++d)
        if (line1.contains(QChar(u'0' + d)))
            axis = d + 1;
    return axis;
}

// Callers must keep three answers apart: nothing means no row, an empty text means a row without
// text, and anything else is the text of the row.
std::optional<QString> csvEventText(const QString& word, bool german)
{
    if (word.trimmed().isEmpty())
        return std::nullopt;
    for (const char* w : kSilentWords)
        if (word == QLatin1String(w))
            return std::nullopt;
    for (const EventText& e : kEvents)
        if (word == QLatin1String(e.words[0]) || word == QLatin1String(e.words[1]))
            return QString::fromUtf8(german ? e.german : e.english);
    // An unknown word still gets its row, so the date and time of the event stay visible.
    return QString();
}

QString csvRateText(long double x)
{
    // Keeps zero out of the division below. For 8 the quotient is 7.5 and the text "7,5"; for 7
    // the text is "8,57".
    if (x == 0)
        return QStringLiteral("0");
    return ddc::FloatToStrF(60.0L / x, ddc::FloatFormat::General, 3, 0).replace(QLatin1Char('.'), QLatin1Char(','));
}

double csvLeadingValue(const QString& field)
{
    QString t = field;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    // isDigit also accepts digits of other scripts, so the code limit keeps this to 0 to 9.
    auto digits = [&t](qsizetype& j) {
        const qsizetype from = j;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128)
            ++j;
        return j - from;
    };
    qsizetype n = digits(i);
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        n += digits(i);
    }
    // Digits on both sides of the point count together, so ",5" has one and goes on, while a lone
    // sign or point has none and gives 0.
    if (n == 0)
        return 0.0;
    qsizetype end = i;
    if (i < t.size() && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        // An exponent counts with at least one digit: "3E-2" is taken whole, whereas "3Ex" ends
        // before the "E" and gives 3.
        if (digits(j) > 0)
            end = j;
    }
    double v = 0;
    if (!ddc::parseReal(t.mid(start, end - start), v))
        return 0.0;
    return v;
}

QString csvFirstDataField(const QString& line)
{
    const qsizetype p = line.indexOf(QLatin1Char(';'));
    if (p < 0)
        return QString();
    return cutAt(line.mid(p + 1, 20), QLatin1Char(';'));
}

QString csvLastDataField(const QString& line)
{
    QString s = line.right(8);
    const qsizetype p = s.indexOf(QLatin1Char(';'));
    if (p >= 0)
        s.remove(p, 7);
    return s;
}

void ReadCsvProtocol(ProtocolModel& m, const QString& file)
{
    // readAxisFile sets check boxes but never clears one, so the marks of a protocol read before
    // have to go first.
    std::fill(m.AxisCheckBoxes.begin(), m.AxisCheckBoxes.end(), false);
    for (int a = 1; a <= 5; ++a) {
        ReadLibraryBlock(m, a, ProtocolVariant::Csv);
        ReadParameterLabels(m, a, ProtocolVariant::Csv);
    }
    if (m.globals().ArchiveProtocolMode) {
        if (ddc::fileExists(file))
            readAxisFile(m, file, csvFileNumber(file));
        else
            ddc::showMessage(missingFileText(file));
    } else {
        const CsvAxisFileNames files = csvAxisFiles(file);
        for (int a = 1; a <= 5; ++a) {
            const QString& name = files.names[static_cast<std::size_t>(a)];
            if (name.isEmpty())
                continue;
            const bool exists = ddc::fileExists(name);
            // With "_K" names, axes 2 to 5 keep their formed name even when the file is missing;
            // otherwise a name is stored for an existing file alone. Users of FileNames must
            // therefore test for existence again, as WriteProtocolHeaders does.
            if (exists || (files.byK && a >= 2))
                m.FileNames[static_cast<std::size_t>(a)] = name;
            if (exists)
                readAxisFile(m, name, a);
        }
    }
    fillCompoundLists(m);
}

} // namespace qvxview
