#pragma once
// The evaluation program's settings: read from the shared ini file "ZEPTOR.INI" in the program
// directory at start, written back when the main window closes, and the command line.
//
// Keys of "ZEPTOR.INI" (section, key, default):
//   QVXVIEW         JyrFilePath          "c:\"      the data directory of the file dialogs
//   Simulator       Simfile              ""         Zeptor's run file (read only)
//   PROTOKOLL       Lastprotokollpath    ""         last protocol file
//   ADSP_PROTOKOLL  ADSP_Lastprotokoll   ""         written with the last protocol file
//   QVXVIEW         Kurvenauswahl        1          show the curve selection on loading
//   QVXVIEW         Binaerdarstellung    1          offer a curve for the binary readout
//   QVXVIEW         MaxGrafLengthf       1200       samples the formula editor works on
//   QVXVIEW         Sprache              deutsch    "deutsch" or "englisch"
//   QVXVIEW         Strecke, schrittweise, Ueberschwingen, periodisch_Ks, periodisch_Tx,
//                   periodisch_D, TotzeitBegrenzung, Tastzeit, MaximaleTotzeit: the model settings
//
// At close only keys whose text differs from the file's are written, so an unchanged ini file
// stays byte for byte as Zeptor left it.

#include "qvxview/curves/displayoptions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace ddc {
class IniFile;
}

namespace qvxview {

/// The application title by which a running instance is found.
inline const QString kApplicationTitle = QStringLiteral("ZEPTOR-Auswertung");
/// The main window's caption.
inline const QString kMainWindowCaption = QStringLiteral("Qvxview");
/// The help file in the program directory.
inline const QString kHelpFileName = QStringLiteral("QVXVIEW.HLP");
/// The English caption file of the main menu.
inline const QString kMainCaptionFile = QStringLiteral("Main.eng");
/// The information box of "Info".
inline const QString kInfoText = QStringLiteral("Zeptor Auswertung zu Version 03 / 2010");

inline const QString kLanguageGerman = QStringLiteral("deutsch");
inline const QString kLanguageEnglish = QStringLiteral("englisch");

/// The main-menu captions that line n of "Main.eng" replaces, in line order.
inline const std::array<QString, 9> kMainCaptionOrder = {
    QStringLiteral("&Datei"), QStringLiteral("Bild laden"), QStringLiteral("Streukurve lesen"),
    QStringLiteral("Protokoll lesen"), QStringLiteral("Archivprotokoll lesen"), QStringLiteral("Ende"),
    QStringLiteral("&Fenster"), QStringLiteral("&Optionen"), QStringLiteral("Hilfe"),
};
/// At most this many lines of "Main.eng" are read.
constexpr int kMainCaptionFileLines = 50;

/// Settings of the model identification kept in the ini file, and the three ranges picked in the
/// curve window.
struct ModelSettings {
    std::uint8_t Strecke = 1;
    bool schrittweise = false;
    bool Ueberschwingen = true;
    bool periodisch_Ks = false;
    bool periodisch_Tx = false;
    bool periodisch_D = false;
    double Tastzeit = 1.0;
    bool TotzeitBegrenzung = false;
    std::int16_t MaximaleTotzeit = 10;
    std::int16_t LeftVorSp = 0, RightVorSp = 0;
    std::int16_t LeftNachSp = 0, RightNachSp = 0;
    std::int16_t LeftDyn = 0, RightDyn = 0;
};

struct EvaluationSettings {
    QString ProgramDirectory;                 // with trailing "/"
    QString IniFilePath;
    QString DataDirectory = QStringLiteral("c:\\");
    QString RunFile;
    QString LastProtocolPath;
    bool CurveSelectionDialog = true;
    bool BinarySelection = true;
    std::int16_t FormulaFileLength = 1200;
    QString Language = kLanguageGerman;
    QString CommandLineFile;                  // the path as given, never cut or upper-cased
    QString SelectionSwitch;
    DisplayOptions Display;

    bool english() const { return Language == kLanguageEnglish; }
};

/// ProgramDirectory and IniFilePath for a program directory.
void setProgramDirectory(EvaluationSettings& s, const QString& programDirectory);

/// Reads every key of the table; missing keys and values that do not convert give the defaults.
void readEvaluationSettings(const ddc::IniFile& ini, EvaluationSettings& s, ModelSettings& m);
/// Queues the keys whose text in the file differs from the settings (the caller flushes).
/// "ADSP_Lastprotokoll" receives the last protocol path as "Lastprotokollpath" does; an empty last
/// protocol path leaves both shared keys alone.
void writeEvaluationSettings(ddc::IniFile& ini, const EvaluationSettings& s, const ModelSettings& m);

/// Command line: file (or the placeholder of three section signs), switch, and a third argument
/// that is accepted and ignored. The file keeps its case and length; a relative path is taken
/// from the current directory.
void readCommandLine(const QStringList& args, EvaluationSettings& s);
/// The placeholder by which Zeptor passes no picture (three section signs).
bool isNoPicturePlaceholder(const QString& arg);
/// A raw command-line argument as text: the three bytes A7 (the placeholder in the single-byte
/// code page) read as the placeholder, everything else in the local encoding.
QString argumentText(const QByteArray& raw);
inline const QString kSwitchNoSelection = QStringLiteral("ohne");

/// The name test of "Bild laden" and "Nächstes Bild": the last character is a digit and the one
/// before it a digit 1..9 or B or T in either case.
bool isAcceptedPictureName(const QString& fileName);
inline const QString kInvalidFormatText = QStringLiteral("Ungültiges Dateiformat");

/// The message for a display options file whose first or tenth line is no whole number.
QString malformedDisplayOptionsText(const QString& path);

/// The directory a file dialog starts in: the data directory when it exists, else empty (the
/// dialog's own choice).
QString dialogStartDirectory(const QString& dataDirectory);

} // namespace qvxview
