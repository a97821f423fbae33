#pragma once
// What the state read of an 80C166 controller learns and how the two dialogs show it, without
// their widgets:
// - `SLAVE_ZUSTAND`: one status reply of the state read evaluated (bar values compared with the
//   reply before, the state bits, the error bit words gathered).
// - `Slave_Zustand_Out`: the state dialog "Zustandsermittlung Slave" filled from the 16 state
//   bytes (processor, check marks, shown and hidden rows, the state word, run or stop).
// - The parameter lines of the controller beside those of the parameter file (texts 57..59).
// - `Anzeigen`: the error display "Fehlermeldung aus der Steuerung" from the gathered bit words.

#include "zeptor/link/frames.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

class MspFile;

/// The state read's fields of the link window.
struct StateRead80C166 {
    std::int32_t NumFrames = 0;
    std::int32_t Ist = 0;
    std::array<std::int32_t, 8> Werte{};
    std::uint8_t Runslave = 0;
    std::array<std::uint8_t, 16> Zustand{};
};

/// The fields of a status reply the state read uses (the 16- or 32-bit reply).
struct StatusFields {
    std::array<std::int32_t, 8> bars{};
    std::uint16_t AANERROR = 0, Bitwort1 = 0, Bitwort2 = 0;
};
StatusFields statusFields(const ResponseFrame& r, bool bits32);

/// `SLAVE_ZUSTAND`. The first evaluated reply (Ist = 1) sets the gathered bit words; later ones
/// count the bar values that changed in `Runslave` and or their bit words in. Then `Werte` and
/// `Zustand` (bit 16 - i of AANERROR in byte i, most significant bit first).
void SLAVE_ZUSTAND(StateRead80C166& s, const StatusFields& reply, std::uint16_t& Bitwort1glalt, std::uint16_t& Bitwort2glalt);

// ---- The state dialog ------------------------------------------------------------------------

/// The check marks of the dialog: "OK" (green), "CANCEL" (red), "KREUZ" (not present).
enum class StateMark : std::uint8_t { None, Ok, Cancel, Cross };

/// Rows of the dialog's status panel, each a label and its mark.
enum StateRow : std::uint8_t {
    rowPrfSum,          // lblPrfsum / imgPrfSum
    rowSRAM,            // lblSRAM / imgSRAM
    rowGestRAM,         // lblgestRAM / imgGestRAM
    rowWorkADSP,        // lblWorkADSP / imgWorkADSP
    rowPrfSumAnwPrg,    // lblPrfSumAnwPrg / imgPrfSumAnwPrg
    rowSpeichADSP,      // lblErrSpeicherADSP / imgSpeichADSP
    rowIICBus,          // lblIICBus / imgIICBus (hidden)
    rowADSP2111,        // lblADSP2111 / imgADSP2111
    rowADSP2181,        // lblADSP2181 / imgADSP2181
    rowZuordErr,        // lblZuordErr / imgZuordErr (hidden)
    rowZeit,            // lblZeit / imgZeit (hidden)
    rowSystAnlauf,      // lblSystAnlauf / imgSystAnlauf (hidden)
    kStateRows
};

/// The component names of a row's label and image.
const char* stateRowLabelName(StateRow r);
const char* stateRowImageName(StateRow r);

struct StateRowView {
    QString caption;
    bool visible = true;
    StateMark mark = StateMark::None;
};

/// Everything the state dialog shows.
struct SlaveStateView {
    QString caption = QStringLiteral("Zustandsermittlung Slave");
    std::array<StateRowView, kStateRows> rows;
    QString lblVerbTstBez = QStringLiteral("Verbindungstests:");
    QString lblVerbTests;                 // the state read's count of replies
    QString lblZustWortBez = QStringLiteral("Zustandswort:");
    QString lblZustWort;
    QString mspbtn = QStringLiteral("MSP ansehen");
    QString msplbl;                       // the comparison's text (57 or 58)
    QString lblAnwPrg1 = QStringLiteral("Anwenderprogramm l\u00e4uft auf: ");
    QString lblProzessor;
    QString lblAnwPrg2 = QStringLiteral("Das Anwenderprogramm scheint");
    QString Label1 = QStringLiteral("sich in folgendem Zustand zu befinden:");
    QString lblAnwPrgZust;
    QString Fehlermeldungen = QStringLiteral("Fehlermeldungen");
    QString BitBtn1 = QStringLiteral("Schlie\u00dfen");
    QString HelpBtn = QStringLiteral("&Hilfe");
    /// The parameter lines: heads and 12 rows, controller beside PC (text 59); empty until set.
    std::vector<std::array<QString, 2>> mspRows;
    bool english = false;
};

/// `Slave_Zustand_Out`. `english`: the captions from the lines of "Zustand.eng" (`engLines`, line
/// 1 first); a caption whose line is missing or empty keeps its German text.
SlaveStateView Slave_Zustand_Out(const std::array<std::uint8_t, 16>& Z, std::uint8_t Runslave, bool english,
                                 const QStringList& engLines = {});
/// Reads "Zustand.eng" in the program directory (found without regard to case); empty when missing.
QStringList readStateCaptions(const QString& Startdir);

/// "MSP ansehen" / "Zustand" (English "Show MSP - file" / "Show state") for the grid shown or not.
QString mspButtonCaption(bool gridShown, bool english);

/// Text 57 ("  MSP - Daten o.k.") or 58.
QString mspComparisonText(bool equal);
/// Text 59: the heads and lines 1..12, the controller's line i beside line i of the file.
std::vector<std::array<QString, 2>> mspComparisonRows(const ResponseFrame& Antwort, const MspFile& msp);
/// Lines 1..12 of the controller that differ from the file's. A file line is compared as the
/// controller's lines are unpacked: up to its first blank.
int mspDifferences(const ResponseFrame& Antwort, const MspFile& msp);

// ---- The error display -----------------------------------------------------------------------

struct ErrorDisplayView {
    QString caption = QStringLiteral("Fehlermeldung aus der Steuerung");
    QString HelpBtn = QStringLiteral("Hilfe");
    /// Rows 1..16 top to bottom (Label2 .. Label12, Label1, Label13 .. Label16); 45 blanks when empty.
    std::array<QString, 16> rows;
};
/// The component name of row 1..16.
QString errorRowLabelName(int row);

/// `TfrmFehler.Anzeigen`.
ErrorDisplayView Anzeigen(std::uint16_t Bitwort1glalt, std::uint16_t Bitwort2glalt, std::uint8_t Proz_Typ, bool english);

} // namespace zeptor
