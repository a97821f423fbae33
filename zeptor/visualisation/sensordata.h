#pragma once
// What the technology view does for a test rig, without widgets: the sensor files beside the run
// file and the protocol header texts of the project.
//
// "NOx Daten an vorhandene Datei anhängen" appends one measurement line to "SensDatWerte.ddt":
// the sensor's name (line 2 of "Sensorname.not"), the date and time, then the value of every page
// element named in "SensDat.ddt" (the first 33 lines), each followed by ", ". "Neue NOx Datei
// beginnen" saves the values file under a name the user chooses (".csv", read-only, proposed in
// the folder "NOx") and then starts it again with its header line. The test set-up provides
// these files; none of them is created here, except the saved copy and the folder.
//
// "Protokoll vorbereiten" edits the header texts of one channel (the page shown, 1..5) in the
// project's "main2.ein" (common/protocolheader). The file is written back line for line, and only
// when it was read whole: a file cut short, or one beyond the limits of 500 comment lines and 30
// lines after the testing lines, is never written over, so no line of it is lost.

#include "common/protocolheader.h"
#include "zeptor/visualisation/pageelement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zeptor {

class Visualis;
struct FormatSettings;

constexpr int kSensorNames = 33;
inline const QString kSensorNamesFile = QStringLiteral("SensDat.ddt");
inline const QString kSensorNameFile = QStringLiteral("Sensorname.not");
inline const QString kSensorValuesFile = QStringLiteral("SensDatWerte.ddt");
inline const QString kSensorCopyFolder = QStringLiteral("NOx");

/// The value an element gives a measurement: `Value` of kinds 13 and 14, `Status` of kind 11,
/// 0 for any other element.
double sensorValue(const PageElement& e);
/// A value of the line: fixed point, 7 significant digits and 5 decimals (exponent form beyond
/// 7 integer digits), with the formats' decimal separator.
QString sensorValueText(double v, const FormatSettings& f);
/// The values of `names` (the last of equal names gets the value; an unknown name gives 0).
std::vector<double> sensorValues(const QStringList& names, const std::vector<PageElement*>& elements);
/// The measurement line: with a sensor name "name, date time, ", then each value and ", ".
QString measurementLine(const std::optional<QString>& sensorName, const QDateTime& now,
                        const std::vector<double>& values, const FormatSettings& f);
/// The first 33 lines of a names file.
QStringList sensorNames(const QByteArray& namesFile);

class SensorData {
public:
    explicit SensorData(Visualis& v);

    /// The directory of the run file, where the sensor files are.
    QString dir() const;
    /// A sensor file of that directory, found without regard to case ("" when missing).
    QString file(const QString& name) const;

    /// `NOxSensordatenspeichern1Click`. Returns the line appended (nothing outside the technology
    /// view or without a values file).
    std::optional<QString> NOxSensordatenspeichern1Click(const QDateTime& now = QDateTime::currentDateTime());
    /// `NeueNOxDateibeginnen1Click`.
    void NeueNOxDateibeginnen1Click();

    static QString confirmText();

private:
    Visualis& v_;
};

// ---- Protocol header texts ----------------------------------------------------------------------

inline const QString kProtocolHeaderFile = QStringLiteral("main2.ein");
constexpr int kMaxCommentLines = 500;
constexpr int kMaxRestLines = 30;
constexpr int kWrittenRestLines = 25;

/// The window's fields of the protocol panel; they keep their texts between openings.
class ProtocolPreparation {
public:
    std::array<std::array<QString, 5>, 5> Texte;    // [channel - 1][field - 1]
    std::array<QString, 5> Verbund_zeilen;
    /// The comment block: each section's lines followed by "%%%".
    QStringList Kommentar_Zeilen;
    std::int16_t Zeilenzahl = 0;
    std::array<QString, 5> Bilder_Namen;
    QString Pruef_Fa, Pruef_lab;
    QStringList DateiRest;
    /// The last read took the whole file (only then is it written back).
    bool readWhole = false;

    /// Reads "main2.ein" as far as it goes; what was read replaces the fields. False when the
    /// file is missing (nothing read).
    bool read(const QString& path);
    /// Writes the fields back; false with the German reason.
    bool write(const QString& path, QString* error) const;

    /// The header as the module holds it, and back.
    ddc::ProtocolHeader header() const;
};

/// The panel's captions in both languages.
struct PanelCaption {
    const char* control;
    QString german;
    QString english;
};
const std::vector<PanelCaption>& protocolPanelCaptions();

/// The panel's commands on the window's logic.
class ProtocolPanelLogic {
public:
    explicit ProtocolPanelLogic(Visualis& v) : v_(v) {}
    ProtocolPreparation fields;

    QString path() const;
    /// `Textendern1Click`: false when the page shown has no header texts (the panel stays hidden;
    /// the message says why).
    bool open();
    /// The channel edited: the page shown.
    int channel() const;
    /// The five texts and the two testing lines as the edits show them.
    std::array<QString, 7> edits() const;
    /// `BitBtn1Click` with the edits' texts: takes them over and writes the file (when it was
    /// read whole), then changes to the current page. False when nothing was taken over (no
    /// channel) or the write failed or was refused (the message is shown); the panel then stays.
    bool ok(const std::array<QString, 7>& edits);

    static QString notWholeText(const QString& path);
    static QString noChannelText();

private:
    Visualis& v_;
};

} // namespace zeptor
