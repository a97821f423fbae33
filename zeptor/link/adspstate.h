#pragma once
// What the state dialog of an ADSP 2191 controller shows ("Zustandsermittlung Slave"): the
// controller's side from its status reply, the source's side from the identification lines of the
// run file, the comparison marks and texts, the fatal error labels and whether the transfer can be
// forced. The link fills it in its identification check; the dialog (link/ui) only shows it.

#include <QString>

#include <array>
#include <cstdint>

namespace zeptor {

/// The six fatal error texts of status byte 3, bit 0 first.
const std::array<QString, 6>& adspFatalTexts();

struct AdspStateReport {
    // The controller's side (status bytes 2, 6, 7 and 1).
    QString AWPZustandLabel;          // "Run" or "Stop"
    QString FirmwareAnwNrLabel;       // firmware identifier
    QString FirmwareVersionLabel;     // firmware version
    QString IOLabel;                  // I/O identifier
    // The source's side (identification lines of the run file).
    QString FirmwareVersionLbl_PC, IOLbl_PC, AWP_Text, IO_Text, FW_Text;
    // The marks: true the OK mark, false the cancel mark.
    bool imgAWP = false, imgFW = false, imgIO = false;
    // The result texts.
    QString lblCRCStimmt, lblSyntFalsch, lblpasstfalsch;
    /// "PC - Zeit übertragen:" with the OK mark (the clock was set by this state read).
    bool clockSet = false;
    /// "Fataler Fehler in der Steuerung:" and the labels of the set bits.
    bool lblFatalrot = false;
    std::array<bool, 6> fatal{};
    /// "Anwenderprogramm trotzdem übertragen ??" offered (program transfer).
    bool BitBtn2 = false;
};

/// The controller's side and the fatal labels from the eight status bytes.
void fillControllerSide(AdspStateReport& r, const std::uint8_t* status);

namespace adsptext {
inline const QString kSyntFalsch = QStringLiteral("Die Syntax der ersten 3 Zeilen der DDC - Quelle ist irgendwie falsch...");
inline const QString kPasstFalsch =
    QStringLiteral("Die AWP Kennung in der DDC - Quelle sollte \rgleich der FW - Kennung in der DDC - Quelle sein !");
inline const QString kFirmwareDiffers =
    QStringLiteral("Die Firmwarekennung in der Steuerng\rstimmt mit der FW - Kennung der DDC - Quelle nicht \u00fcberein");
inline const QString kIoDiffers =
    QStringLiteral("Die IO - Kennung in der Steuerng\rstimmt mit der IO - Kennung der DDC - Quelle nicht \u00fcberein");
/// The program CRC differs from the code image `file`.
QString crcDiffers(const QString& file);
} // namespace adsptext

} // namespace zeptor
