/*
 * Appends sensor measurements to a text file, starts that file again, and edits the protocol
 * header texts of a channel. A measurement reads the column names from one file, looks up the page
 * elements with those names and adds one line to the values file. Starting again first makes the
 * user's copy and only then cuts the file down to its header line. For the protocol, open() must
 * come before edits() and ok(): it reads the file into the fields and sets readWhole, which later
 * decides whether ok() may write over an existing file.
 */
#include "zeptor/visualisation/sensordata.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/textlines.h"
#include "zeptor/project/formatsettings.h"
#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/varsetfile.h"
#include "zeptor/visualisation/visualis.h"

#include <QDir>
#include <QFile>

namespace zeptor {


double sensorValue(const PageElement& e)
{
    switch (GetKompoTyp(e.Tag())) {
    case 13:
    case 14: return static_cast<double>(e.Value());
    case 11: return e.Status();
    default: return 0;
    }
}

QString sensorValueText(double v, const FormatSettings& f)
{
    QString t = ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 5);
    if (f.DecimalSeparator != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), f.DecimalSeparator);
    return t;
}

// Stops at kSensorNames lines; a shorter file gives fewer names, and so fewer columns in the
// measurement line.
QStringList sensorNames(const QByteArray& namesFile)
{
    QStringList out;
    for (std::string_view l : textLines(namesFile)) {
        if (out.size() >= kSensorNames)
            break;
        out << ddc::fromCp1252(l);
    }
    return out;
}

// The result has one value per name in the order of the names, so its positions match the columns.
// Names without an element keep the initial 0.
std::vector<double> sensorValues(const QStringList& names, const std::vector<PageElement*>& elements)
{
    std::vector<double> v(static_cast<std::size_t>(names.size()), 0.0);
    for (const PageElement* e : elements) {
        const QString n = e->name();
        // Searching from the end and stopping at the first match gives the value to the last of
        // equal names; the earlier ones stay 0.
        for (qsizetype k = names.size(); k-- > 0;)
            if (names[k] == n) {
                v[static_cast<std::size_t>(k)] = sensorValue(*e);
                break;
            }
    }
    return v;
}

// Without a sensor name the date and time are left out too, and the line starts directly with the
// values.
QString measurementLine(const std::optional<QString>& sensorName, const QDateTime& now,
                        const std::vector<double>& values, const FormatSettings& f)
{
    QString line;
    if (sensorName)
        line = *sensorName + QStringLiteral(", ") + f.dateText(now.date()) + QLatin1Char(' ') + f.timeText(now.time()) +
               QStringLiteral(", ");
    for (double v : values)
        line += sensorValueText(v, f) + QStringLiteral(", ");
    return line;
}

// ---- The two commands ---------------------------------------------------------------------------

SensorData::SensorData(Visualis& v) : v_(v) {}

QString SensorData::dir() const
{
    return ddc::dirOf(v_.g.Simfile);
}

QString SensorData::file(const QString& name) const
{
    return ddc::findFileNoCase(dir(), name);
}

QString SensorData::confirmText()
{
    return QStringLiteral("Die momentane Sensordatei wird gel\u00f6scht \rund eine leere erzeugt. Sie k\u00f6nnen alle "
                          "Daten in eine \r *.csv - Datei speichern. Wenn Sie das wollen - OK ");
}

std::optional<QString> SensorData::NOxSensordatenspeichern1Click(const QDateTime& now)
{
    // Mode 2 is the technology view, set by InitUser_fenster.
    if (v_.g.AusgModus != 2)
        return std::nullopt;
    QStringList names;
    const QString namesFile = file(kSensorNamesFile);
    if (!namesFile.isEmpty()) {
        v_.post(vz_Nox);
        if (const std::optional<QByteArray> b = ddc::readFile(namesFile))
            names = sensorNames(*b);
    }
    // The zeros stand when no page project is active, so the line keeps its number of columns.
    std::vector<double> values(static_cast<std::size_t>(names.size()), 0.0);
    if (v_.tech.ProjektOK_U)
        values = sensorValues(names, v_.tech.elements());
    std::optional<QString> sensor;
    const QString nameFile = file(kSensorNameFile);
    if (!nameFile.isEmpty()) {
        const std::vector<QString> l = textFileLines(nameFile);
        // The name is on the second line. A file with fewer lines gives an empty name, not a
        // missing one, so the line still carries the date and time.
        sensor = l.size() >= 2 ? l[1] : QString();
    }
    const QString line = measurementLine(sensor, now, values, pageFormats());
    const QString valuesFile = file(kSensorValuesFile);
    if (valuesFile.isEmpty())
        return std::nullopt;   // no values file: the line is dropped
    QFile f(valuesFile);
    const QByteArray bytes = ddc::toCp1252Bytes(line) + "\r\n";
    // QFile buffers its writes, so write() can accept bytes that the disk later refuses. The flush
    // brings such an error to light here, while it can still be reported.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush()) {
        ddc::showMessage(cannotWriteFileText(valuesFile, f.errorString()), ddc::MsgIcon::Error);
        return std::nullopt;
    }
    return line;
}

void SensorData::NeueNOxDateibeginnen1Click()
{
    if (ddc::dialogs().message({confirmText(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::OkCancel, 0, 0}) !=
        ddc::MsgButton::Ok)
        return;
    const QString valuesFile = file(kSensorValuesFile);
    if (valuesFile.isEmpty()) {
        ddc::showMessage(QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(dir() + kSensorValuesFile),
                         ddc::MsgIcon::Error);
        return;
    }
    const QString nox = dir() + kSensorCopyFolder;
    if (!ddc::dirExists(nox))
        QDir().mkpath(nox);
    ddc::FileRequest r;
    r.caption = QStringLiteral("Sensordaten speichern");
    r.dir = ddc::withTrailingSlash(nox);
    r.filter = QStringLiteral("Sensodaten *.csv|*.csv|Alle Dateien (*.*)|*.*");
    r.overwritePrompt = true;
    QString chosen = ddc::dialogs().saveFile(r);
    // Without a saved copy the values stay where they are: nothing is reset.
    if (chosen.isEmpty())
        return;
    if (!chosen.contains(QStringLiteral(".csv")))
        chosen += QStringLiteral(".csv");
    QString why;
    if (!ddc::CopyFile(valuesFile, chosen, &why)) {
        ddc::showMessage(why, ddc::MsgIcon::Error);
        return;
    }
    // Only the write bits are cleared; the copy keeps its other permissions.
    QFile::setPermissions(chosen, QFile::permissions(chosen) &
                                      ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther));
    // The copy exists by now, so a failure from here on costs no measurements. The lines below are
    // views that own no text, so these bytes must stay alive until the header line has been
    // copied.
    const std::optional<QByteArray> old = ddc::readFile(valuesFile);
    if (!old) {
        ddc::showMessage(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(valuesFile), ddc::MsgIcon::Error);
        return;
    }
    const std::vector<std::string_view> lines = textLines(*old);
    QByteArray fresh = lines.empty() ? QByteArray() : QByteArray(lines.front().data(), static_cast<qsizetype>(lines.front().size()));
    fresh += "\r\n\r\n\r\n";
    if (!ddc::writeFileAtomic(valuesFile, fresh, &why))
        ddc::showMessage(cannotWriteFileText(valuesFile, why), ddc::MsgIcon::Error);
}

// ---- Protocol header texts ----------------------------------------------------------------------

bool ProtocolPreparation::read(const QString& path)
{
    // A missing file returns before anything is touched, so the fields and readWhole stay as the
    // previous read left them.
    if (path.isEmpty() || !ddc::fileExists(path))
        return false;
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    // Cleared before the result of the reading is checked, so that after a failed read ok()
    // refuses to write over the file.
    readWhole = false;
    if (!bytes)
        return true;   // a read failure ends the reading; the fields keep their texts
    const ddc::HeaderTextRead r = ddc::parseHeaderText(*bytes, kMaxCommentLines, kMaxRestLines);
    const ddc::ProtocolHeader& h = r.header;
    // Blocks 1 and 2 and whatever follows a closed comment block are read as far as the file
    // goes, lines missing at its end as empty; a comment block left open ends the read.
    Texte = h.texts;
    Verbund_zeilen = h.compound;
    Kommentar_Zeilen.clear();
    for (int k = 0; k < ddc::kHeaderAxes; ++k) {
        Kommentar_Zeilen << h.comments[static_cast<std::size_t>(k)];
        // Only closed sections get their end mark. With a count of 2 the first two sections end in
        // the mark and the later ones have none, so the list shows how far the file went.
        if (k < r.count[3])
            Kommentar_Zeilen << ddc::kCommentEnd;
    }
    Zeilenzahl = static_cast<std::int16_t>(r.commentLines);
    if (r.commentsClosed) {
        Bilder_Namen = h.pictures;
        Pruef_Fa = h.topLines[0];
        Pruef_lab = h.topLines[1];
        DateiRest = r.rest;
    }
    readWhole = r.whole();
    return true;
}

// Reverses the flattening done in read(): each end mark moves on to the next section, and lines
// behind the mark of the last section are dropped.
ddc::ProtocolHeader ProtocolPreparation::header() const
{
    ddc::ProtocolHeader h;
    h.texts = Texte;
    h.compound = Verbund_zeilen;
    int k = 0;
    for (const QString& l : Kommentar_Zeilen) {
        if (k >= ddc::kHeaderAxes)
            break;
        if (l == ddc::kCommentEnd)
            ++k;
        else
            h.comments[static_cast<std::size_t>(k)] << l;
    }
    h.pictures = Bilder_Namen;
    h.topLines = {Pruef_Fa, Pruef_lab};
    return h;
}

bool ProtocolPreparation::write(const QString& path, QString* error) const
{
    return ddc::writeFileAtomic(path, ddc::formatHeaderText(header(), DateiRest, kWrittenRestLines), error);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<PanelCaption>& protocolPanelCaptions()
{
    static const std::vector<PanelCaption> c = {
        {"Label1", QStringLiteral("Protokollvorbereitung"), QStringLiteral("protocol preparation")},
        {"Label4", QStringLiteral("Firma"), QStringLiteral("Company")},
        {"Label2", QStringLiteral("Pr\u00fcfmuster"), QStringLiteral("Furniture    ")},
        {"Label3", QStringLiteral("Pr\u00fcfung"), QStringLiteral("Kind of test   ")},
        {"Label5", QStringLiteral("Auftragsnr."), QStringLiteral("order number")},
        {"Label6", QStringLiteral("Bearbeiter"), QStringLiteral("Staffer")},
        {"Label7", QStringLiteral("Pr\u00fcfende Fa.:"), QStringLiteral("tested by")},
        {"Label8", QStringLiteral("Pr\u00fcflabor:"), QStringLiteral("testlab")},
        {"BitBtn1", QStringLiteral("OK"), QStringLiteral("OK")},
        {"BitBtn2", QStringLiteral("Exit"), QStringLiteral("Exit")},
    };
    return c;
}

// An existing file keeps its own spelling, whatever the case of its letters; the standard name is
// used only when none is found.
QString ProtocolPanelLogic::path() const
{
    const QString dir = ddc::withTrailingSlash(v_.g.CurrentDir);
    const QString found = ddc::findFileNoCase(dir, kProtocolHeaderFile);
    return found.isEmpty() ? dir + kProtocolHeaderFile : found;
}

int ProtocolPanelLogic::channel() const
{
    return v_.tech.ZiffU;
}

QString ProtocolPanelLogic::noChannelText()
{
    return QStringLiteral("Die Protokolltexte geh\u00f6ren zu den Kan\u00e4len 1 bis 5:\r"
                          "Bitte eine der Seiten 1 bis 5 anzeigen.");
}

QString ProtocolPanelLogic::notWholeText(const QString& path)
{
    return QStringLiteral("Die Datei \"%1\" wurde nicht vollst\u00e4ndig gelesen\r"
                          "(f\u00fcnf Kommentarabschnitte mit \"%%%\", h\u00f6chstens %2 Kommentarzeilen und %3 "
                          "weitere Zeilen).\rSie wird nicht \u00fcberschrieben.")
        .arg(path).arg(kMaxCommentLines).arg(kMaxRestLines);
}

bool ProtocolPanelLogic::open()
{
    const int p = channel();
    if (p < 1 || p > 5) {
        ddc::showMessage(noChannelText(), ddc::MsgIcon::Information);
        return false;
    }
    // The result is not needed: with a missing file the panel opens all the same and shows the
    // texts it held before.
    fields.read(path());
    return true;
}

// Positions 0 to 4 are the channel's texts, 5 and 6 the two testing lines that all channels share.
// ok() expects the same order. Outside channels 1 to 5 all seven are empty.
std::array<QString, 7> ProtocolPanelLogic::edits() const
{
    const int p = channel();
    std::array<QString, 7> e;
    if (p < 1 || p > 5)
        return e;
    for (std::size_t i = 0; i < 5; ++i)
        e[i] = fields.Texte[static_cast<std::size_t>(p - 1)][i];
    e[5] = fields.Pruef_Fa;
    e[6] = fields.Pruef_lab;
    return e;
}

// The edits go into the fields before the file is looked at, so they stay there even when the
// writing is refused or fails. Without a file nothing is written, and the call still succeeds.
bool ProtocolPanelLogic::ok(const std::array<QString, 7>& e)
{
    const int p = channel();
    if (p < 1 || p > 5)
        return false;
    for (std::size_t i = 0; i < 5; ++i)
        fields.Texte[static_cast<std::size_t>(p - 1)][i] = e[i];
    fields.Pruef_Fa = e[5];
    fields.Pruef_lab = e[6];
    const QString file = path();
    if (ddc::fileExists(file)) {
        // Fields from a partial read lack the rest of the file, and writing them back would lose
        // those lines.
        if (!fields.readWhole) {
            ddc::showMessage(notWholeText(file), ddc::MsgIcon::Warning);
            return false;
        }
        QString why;
        if (!fields.write(file, &why)) {
            ddc::showMessage(cannotWriteFileText(file, why), ddc::MsgIcon::Error);
            return false;
        }
    }
    // Step 0 takes the normal way of a page change, which saves the bindings of the page shown
    // first. Without an active page project it does nothing.
    v_.tech.changePage(0);
    return true;
}

} // namespace zeptor
