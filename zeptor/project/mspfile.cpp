/*
 * Keeps the twelve parameter lines of the current run file in memory and moves them to and from
 * its ".msp" file. ReadMSP passes the bytes through takeText, which normalises them; WriteMsp
 * joins the lines with text() and replaces the file. loadedFor_ remembers which run file the lines
 * belong to, so a caller checks loaded() after the run file changes. The static helpers convert
 * single lines for editing and touch no state. The driver labels have their own file and do not
 * use the lines.
 */
#include "zeptor/project/mspfile.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/textlines.h"

namespace zeptor {

namespace {

const QString kNoname = QStringLiteral("NONAME");
const QString kCrLf = QStringLiteral("\r\n");

QString writeError(const QString& path, const QString& why)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
}

} // namespace

QString MspFile::sideFile(const QString& ext) const
{
    // Derived anew on each call, so a changed Simfile takes effect at once.
    return ddc::existingPathNoCase(ddc::changeExt(g_.Simfile, ext));
}

QString MspFile::path() const
{
    return sideFile(QStringLiteral(".msp"));
}

QString MspFile::ioPath() const
{
    return sideFile(QStringLiteral(".io"));
}

bool MspFile::noName() const
{
    // A substring test: "noname1" counts as unnamed too.
    return ddc::fileNameOf(g_.Simfile).contains(kNoname, Qt::CaseInsensitive);
}

bool MspFile::loaded() const
{
    // Both sides are built by changeExt from Simfile, so the spelling of the file found on disk
    // plays no part. A new Simfile makes this false without any reset.
    return !loadedFor_.isEmpty() && loadedFor_ == ddc::changeExt(g_.Simfile, QStringLiteral(".msp"));
}

QString MspFile::defaultLine(int n, const QString& EchtzeitParamStr)
{
    switch (n) {
    case 1: return QStringLiteral("KELPI    ");
    // 3 digits and 26 "+" make the 29 characters of kDialOutLength.
    case 2: return QStringLiteral("123") + QString(26, QLatin1Char('+'));
    case 3: {
        QString s = EchtzeitParamStr;
        if (s.startsWith(QLatin1Char(' ')))
            s[0] = QLatin1Char('0');
        return s;
    }
    case 4: return QStringLiteral("10000");
    case 5: return QStringLiteral("1110000000");
    case 6: return QStringLiteral("1000000000");
    case 7: return QStringLiteral("0000000000");
    case 8: return QStringLiteral("20");
    case 9: return QStringLiteral("0");
    case 10: return QStringLiteral("0");
    case 11: return QStringLiteral("0.01");
    case 12: return QStringLiteral("0.1");
    default: return {};
    }
}

QString MspFile::baseCycleLine(const QString& EchtzeitParamStr)
{
    QString s = EchtzeitParamStr;
    if (s.startsWith(QLatin1Char(' ')) || s.startsWith(QLatin1Char('.')))
        s[0] = QLatin1Char('0');
    return s;
}

QString MspFile::targetBaseCycleLine(const QString& text)
{
    // Differs from baseCycleLine: ".2" gives "00" here and "02" there.
    if (text.startsWith(QLatin1Char('.')))
        return QStringLiteral("00");
    QString s = text;
    if (s.startsWith(QLatin1Char(' ')))
        s[0] = QLatin1Char('0');
    return s;
}

void MspFile::fillLines()
{
    if (line(10).isEmpty())
        line(10) = QStringLiteral("0");
    if (line(11).isEmpty())
        line(11) = QStringLiteral("0.1");
    if (line(12).isEmpty())
        line(12) = QStringLiteral("0.01");
}

void MspFile::takeText(const QByteArray& text)
{
    // Cleared first, so that a shorter file leaves no lines of the previous one behind.
    for (QString& s : MSP_Param)
        s.clear();
    const std::vector<std::string_view> lines = textLines(text);
    const int n = static_cast<int>(std::min<std::size_t>(lines.size(), MaxMsp));
    for (int i = 0; i < n; ++i)
        line(i + 1) = ddc::fromCp1252(lines[static_cast<std::size_t>(i)]);
    line(3) = baseCycleLine(g_.EchtzeitParamStr);
    // The older form had no line for the backup blocks.
    if (lines.size() == 11) {
        line(12) = line(11);
        line(11) = line(10);
        line(10) = QStringLiteral("0");
    }
    // Runs after the shift, so that empty lines are filled at their final positions.
    fillLines();
}

QByteArray MspFile::text() const
{
    QString all;
    for (int n = 1; n <= MaxMsp; ++n)
        all += line(n) + kCrLf;
    return ddc::toCp1252Bytes(all);
}

void MspFile::ReadMSP()
{
    // Returns before anything is touched: the lines and loadedFor_ keep their earlier contents.
    if (noName()) {
        ddc::showMessage(QStringLiteral("Sim.-file auswählen - sonst entsteht kein *.msp File!"), ddc::MsgIcon::Warning);
        return;
    }
    const QString p = path();
    if (!ddc::fileExists(p)) {
        ddc::showMessage(QStringLiteral("*.msp File nicht vorhanden! Es wird ein File in Standardform angelegt "), ddc::MsgIcon::Information);
        // If writing fails, WriteMsp has shown its message and the standard lines still apply in
        // memory.
        NEUMsp();
        // The lines as they would read back from the new file.
        takeText(text());
        loadedFor_ = ddc::changeExt(g_.Simfile, QStringLiteral(".msp"));
        return;
    }
    std::optional<QByteArray> data = ddc::readFile(p);
    if (!data) {
        // An existing file that cannot be read is not replaced: the standard lines are used until
        // it is written on purpose.
        ddc::showMessage(QStringLiteral("Die Parameterdatei \"") + p +
                             QStringLiteral("\" kann nicht gelesen werden; es gelten die Standardwerte."),
                         ddc::MsgIcon::Warning);
        for (int n = 1; n <= MaxMsp; ++n)
            line(n) = defaultLine(n, g_.EchtzeitParamStr);
        takeText(text());
    } else {
        takeText(*data);
    }
    loadedFor_ = ddc::changeExt(g_.Simfile, QStringLiteral(".msp"));
}

// Writes whatever the lines hold to the current run file's path without asking loaded(), so they
// must have been read or set for that run file beforehand.
bool MspFile::WriteMsp()
{
    if (noName()) {
        ddc::showMessage(QStringLiteral("Es konnte kein *.msp File angelegt werden!"), ddc::MsgIcon::Warning);
        return false;
    }
    const QString p = path();
    QString why;
    if (!ddc::writeFileAtomic(p, text(), &why)) {
        ddc::showMessage(writeError(p, why), ddc::MsgIcon::Error);
        return false;
    }
    return true;
}

bool MspFile::NEUMsp()
{
    // The lines are replaced and count as loaded even when the write then returns false.
    for (int n = 1; n <= MaxMsp; ++n)
        line(n) = defaultLine(n, g_.EchtzeitParamStr);
    loadedFor_ = ddc::changeExt(g_.Simfile, QStringLiteral(".msp"));
    return WriteMsp();
}

bool MspFile::flag(int n, int pos) const
{
    const QString& s = line(n);
    return pos >= 1 && pos <= s.size() && s[pos - 1] == QLatin1Char('1');
}

// n must be 1..12 and pos at least 1. Setting position 5 of "10" pads it to "10000" and gives
// "10001".
void MspFile::setFlag(int n, int pos, bool on)
{
    QString& s = line(n);
    while (s.size() < pos)
        s += QLatin1Char('0');
    s[pos - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
}

QString MspFile::dialOutLine(const QString& edit)
{
    QString s;
    for (int i = 0; i < edit.size() && i < kDialOutLength; ++i) {
        // Blank, "+", "-" and "/" all sort below "0" and end the number: "0123 45" gives "0123"
        // and 25 "+". The blanks that dialOutDisplay shows for the filling therefore turn back
        // into "+".
        if (i > 0 && edit[i] < QLatin1Char('0'))
            break;
        s += edit[i];
    }
    return s.leftJustified(kDialOutLength, QLatin1Char('+'));
}

QString MspFile::dialOutDisplay(const QString& line2)
{
    QString s = line2.left(kDialOutLength);
    for (QChar& c : s)
        if (c < QLatin1Char('0'))
            c = QLatin1Char(' ');
    return s;
}

std::optional<long double> MspFile::sampleTimeMs(const QString& line4)
{
    const QString t = line4.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    long long units = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
        // Checked after each digit, so units cannot overflow however long the line is. "10000"
        // gives 16 ms; a sign or decimal point gives nothing.
        if (units > 1000000000LL)
            return std::nullopt;
    }
    return static_cast<long double>(units) / kUnitsPerMs;
}

std::int64_t MspFile::sampleTimeUnits(long double ms)
{
    // 0.1 ms is 62.5 units, which rounds to 62 (0.0992 ms): the smallest time the controller
    // accepts is the first multiple not below 0.1 ms.
    return std::max<std::int64_t>(kMinSampleUnits, ddc::pascalRound(ms * kUnitsPerMs));
}

QString MspFile::sampleTimeLine(std::int64_t units)
{
    // Pads without cutting: 63 gives "00063", but 625000 (1000 ms) keeps its six digits.
    return QString::number(units).rightJustified(5, QLatin1Char('0'));
}

MspFile::DriverCaptions MspFile::defaultDriverCaptions()
{
    DriverCaptions c;
    for (int i = 0; i < 10; ++i) {
        c[static_cast<std::size_t>(i)] = QStringLiteral("Eingangstreiber ") + QString::number(i + 1);
        c[static_cast<std::size_t>(i + 10)] = QStringLiteral("Ausgangstreiber ") + QString::number(i + 1);
    }
    return c;
}

bool MspFile::readDriverLabels(DriverCaptions& captions) const
{
    const QString p = ioPath();
    if (!ddc::fileExists(p))
        return false;
    std::optional<QByteArray> data = ddc::readFile(p);
    if (!data)
        return false;
    const std::vector<std::string_view> lines = textLines(*data);
    // Captions past the file's last line stay as passed in, so the caller fills the array
    // beforehand, for example from defaultDriverCaptions. An empty line does replace its caption.
    for (std::size_t i = 0; i < lines.size() && i < kDrivers; ++i)
        captions[i] = ddc::fromCp1252(lines[i]).left(kCaptionLength);
    return true;
}

bool MspFile::writeDriverLabels(const DriverCaptions& captions) const
{
    QString all;
    for (const QString& c : captions)
        all += c.left(kCaptionLength) + kCrLf;
    const QString p = ioPath();
    QString why;
    if (!ddc::writeFileAtomic(p, ddc::toCp1252Bytes(all), &why)) {
        ddc::showMessage(writeError(p, why), ddc::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace zeptor
