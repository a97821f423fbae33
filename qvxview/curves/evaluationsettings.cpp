/*
 * Carries the program's settings between the ini file and two structures, and interprets
 * command-line arguments and picture file names. setProgramDirectory settles where the ini file
 * lies; reading then fills both structures, with a default for each key. Writing goes through the
 * same key names and compares with what the file holds, so that unchanged entries are not queued.
 * The remaining functions are small independent tests and conversions that hold no state of their
 * own.
 */
#include "qvxview/curves/evaluationsettings.h"

#include "common/fileio.h"
#include "common/inifile.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/qvxviewcommandline.h"
#include "common/sharedinikeys.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace qvxview {

namespace {

namespace K = ddc::SharedIniKeys;

const QString kQ = K::kQvxviewSection;
// These names are part of the file format. If one is spelled differently, the stored entry is no
// longer found and its default applies.
const QString kKurvenauswahl = QStringLiteral("Kurvenauswahl");
const QString kBinaerdarstellung = QStringLiteral("Binaerdarstellung");
const QString kMaxGrafLengthf = QStringLiteral("MaxGrafLengthf");
const QString kSprache = QStringLiteral("Sprache");
const QString kStrecke = QStringLiteral("Strecke");
const QString kSchrittweise = QStringLiteral("schrittweise");
const QString kUeberschwingen = QStringLiteral("Ueberschwingen");
const QString kPeriodischKs = QStringLiteral("periodisch_Ks");
const QString kPeriodischTx = QStringLiteral("periodisch_Tx");
const QString kPeriodischD = QStringLiteral("periodisch_D");
const QString kTotzeitBegrenzung = QStringLiteral("TotzeitBegrenzung");
const QString kTastzeit = QStringLiteral("Tastzeit");
const QString kMaximaleTotzeit = QStringLiteral("MaximaleTotzeit");
// Qvxview's spelling of the shared protocol key (key names compare without regard to case).
const QString kLastprotokollpath = QStringLiteral("Lastprotokollpath");

// A number outside T gives the default and is neither clamped nor wrapped: 300 for an 8-bit key
// with default 1 yields 1, not 44.
template <class T>
T readRanged(const ddc::IniFile& ini, const QString& key, T def)
{
    const int v = ini.readInteger(kQ, key, def);
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return def;
    return static_cast<T>(v);
}

// Flags need one fixed written form because put compares texts, not meanings.
QString boolText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Queues a key when the file does not hold exactly this text.
void put(ddc::IniFile& ini, const QString& section, const QString& key, const QString& text)
{
    // The existence test matters for empty settings: a missing key also reads as an empty string
    // here and would pass for unchanged.
    if (ini.valueExists(section, key) && ini.readString(section, key, QString()) == text)
        return;
    ini.writeString(section, key, text);
}

} // namespace

void setProgramDirectory(EvaluationSettings& s, const QString& programDirectory)
{
    // The slash must be in place first, because the file name is appended directly when the search
    // finds nothing.
    s.ProgramDirectory = ddc::withTrailingSlash(programDirectory);
    const QString found = ddc::findFileNoCase(s.ProgramDirectory, K::kIniFileName);
    s.IniFilePath = found.isEmpty() ? s.ProgramDirectory + K::kIniFileName : found;
}

void readEvaluationSettings(const ddc::IniFile& ini, EvaluationSettings& s, ModelSettings& m)
{
    s.DataDirectory = ini.readString(kQ, K::kJyrFilePath, K::kJyrFilePathQvxviewDefault);
    s.RunFile = ini.readString(K::kSimulatorSection, K::kSimfile, QString());
    s.LastProtocolPath = ini.readString(K::kProtokollSection, kLastprotokollpath, QString());
    s.CurveSelectionDialog = ini.readBool(kQ, kKurvenauswahl, true);
    s.BinarySelection = ini.readBool(kQ, kBinaerdarstellung, true);
    s.FormulaFileLength = readRanged<std::int16_t>(ini, kMaxGrafLengthf, 1200);
    s.Language = ini.readString(kQ, kSprache, kLanguageGerman);

    // The picked ranges, LeftVorSp to RightDyn, have no keys, so reading leaves them as they were
    // and writing skips them.
    m.Strecke = readRanged<std::uint8_t>(ini, kStrecke, 1);
    m.schrittweise = ini.readBool(kQ, kSchrittweise, false);
    m.Ueberschwingen = ini.readBool(kQ, kUeberschwingen, true);
    m.periodisch_Ks = ini.readBool(kQ, kPeriodischKs, false);
    m.periodisch_Tx = ini.readBool(kQ, kPeriodischTx, false);
    m.periodisch_D = ini.readBool(kQ, kPeriodischD, false);
    m.TotzeitBegrenzung = ini.readBool(kQ, kTotzeitBegrenzung, false);
    double t = 1.0;
    // Text that does not parse gives 1.0, whatever the failed attempt left in t.
    m.Tastzeit = ddc::parseReal(ini.readString(kQ, kTastzeit, QStringLiteral("1.0")), t) ? t : 1.0;
    m.MaximaleTotzeit = readRanged<std::int16_t>(ini, kMaximaleTotzeit, 10);
}

void writeEvaluationSettings(ddc::IniFile& ini, const EvaluationSettings& s, const ModelSettings& m)
{
    put(ini, kQ, K::kJyrFilePath, s.DataDirectory);
    if (!s.LastProtocolPath.isEmpty()) {
        put(ini, K::kProtokollSection, kLastprotokollpath, s.LastProtocolPath);
        put(ini, K::kAdspProtokollSection, K::kAdspLastprotokoll, s.LastProtocolPath);
    }
    put(ini, kQ, kKurvenauswahl, boolText(s.CurveSelectionDialog));
    put(ini, kQ, kBinaerdarstellung, boolText(s.BinarySelection));
    put(ini, kQ, kMaxGrafLengthf, QString::number(s.FormulaFileLength));
    put(ini, kQ, kSprache, s.Language);
    put(ini, kQ, kStrecke, QString::number(m.Strecke));
    put(ini, kQ, kSchrittweise, boolText(m.schrittweise));
    put(ini, kQ, kUeberschwingen, boolText(m.Ueberschwingen));
    put(ini, kQ, kPeriodischKs, boolText(m.periodisch_Ks));
    put(ini, kQ, kPeriodischTx, boolText(m.periodisch_Tx));
    put(ini, kQ, kPeriodischD, boolText(m.periodisch_D));
    put(ini, kQ, kTotzeitBegrenzung, boolText(m.TotzeitBegrenzung));
    // A value that reads back as the same number keeps its text ("1.0" stays "1.0").
    double old = 0;
    // The order of the tests matters: old is compared only once the key exists and its text has
    // parsed. A missing or unreadable entry is therefore written anew. put would not do here, as
    // it would replace "1.0" by any other spelling of the same number.
    if (!ini.valueExists(kQ, kTastzeit) || !ddc::parseReal(ini.readString(kQ, kTastzeit, QString()), old) ||
        old != m.Tastzeit)
        ini.writeString(kQ, kTastzeit, ddc::FloatToStr(m.Tastzeit));
    put(ini, kQ, kMaximaleTotzeit, QString::number(m.MaximaleTotzeit));
}

bool isNoPicturePlaceholder(const QString& arg)
{
    return arg == ddc::QvxviewCommandLine::kNoPicture;
}

QString argumentText(const QByteArray& raw)
{
    // Compared as raw bytes before decoding: A7 alone is not valid UTF-8, so in a UTF-8 locale the
    // decoded text would no longer match the placeholder.
    if (raw == QByteArray("\xA7\xA7\xA7"))
        return ddc::QvxviewCommandLine::kNoPicture;
    return QString::fromLocal8Bit(raw);
}

void readCommandLine(const QStringList& args, EvaluationSettings& s)
{
    // The list starts with the first real argument, not the program name. value() returns an empty
    // string for a missing position, so no length check is needed.
    s.CommandLineFile = args.value(0);
    // A relative path is taken from the directory the program was started in, so that the
    // data directory derived from it stays valid.
    if (!s.CommandLineFile.isEmpty() && !isNoPicturePlaceholder(s.CommandLineFile) &&
        QFileInfo(s.CommandLineFile).isRelative())
        s.CommandLineFile = QDir::current().absoluteFilePath(s.CommandLineFile);
    s.SelectionSwitch = args.value(1);
}

bool isAcceptedPictureName(const QString& fileName)
{
    // Two characters are looked at from the end, so shorter names must leave before the indexing.
    if (fileName.size() < 2)
        return false;
    const QChar last = fileName.at(fileName.size() - 1);
    const QChar before = fileName.at(fileName.size() - 2);
    if (last < QLatin1Char('0') || last > QLatin1Char('9'))
        return false;
    // The tens digit may not be 0: a name ending in "10" passes, one ending in "05" does not. A
    // name ending in "b0" passes through the letter test below.
    if (before >= QLatin1Char('1') && before <= QLatin1Char('9'))
        return true;
    const QChar up = before.toUpper();
    return up == QLatin1Char('B') || up == QLatin1Char('T');
}

QString malformedDisplayOptionsText(const QString& path)
{
    return QStringLiteral("Die Datei ") + path +
           QStringLiteral(" enthält in Zeile 1 oder 10 keine gültige ganze Zahl. Es gelten die Voreinstellungen.");
}

QString dialogStartDirectory(const QString& dataDirectory)
{
    // The directory is tested and returned in its local form, since the stored text, such as the
    // default "c:\", need not be a usable path on this system.
    const QString local = ddc::storedNameToLocal(dataDirectory);
    return ddc::dirExists(local) ? local : QString();
}

} // namespace qvxview
