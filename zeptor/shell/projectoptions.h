#pragma once
// The project options ("Grundeinstellungen") and the two peripheral dialogs without their widgets:
// the edited configuration `akt_optionen`, the opening checks, the coupling of the controls, the
// parameter-file lines they edit, the sample-time rules and OK. The widgets
// (zeptor/shell/ui/projoptionsdialog.h) show what these hold and call in here.

#include "zeptor/project/mspfile.h"
#include "zeptor/project/projectconfig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zeptor {

class ZeptorShell;

namespace ProjectOptionTexts {
/// "COM 1" .. "COM 4".
QStringList comPorts();
/// "      600" .. "115200" (MS_Rate = index + 3).
QStringList baudRates();
/// "    32" .. "  1200" (FiLen = index).
QStringList fileLengths();
/// "deutsch", "englisch".
QStringList languages();
/// The start behaviours of "Ablauf bei Zeptor Start" and their values 0, 10, 12, 14.
QStringList ablaufCaptions();
constexpr std::array<std::uint8_t, 4> kAblaufValues = {0, 10, 12, 14};
} // namespace ProjectOptionTexts

/// The base-cycle text of a target's TimeINC: 100 "10", 167 " 6", 200 " 5", 334 " 3", 1000 " 1",
/// 5000 ".2", 10000 ".1"; nothing for any other value.
std::optional<QString> zeittaktText(int timeInc);
/// A valid identifier: a letter or "_", then letters, digits and "_".
bool isValidIdent(const QString& s);

class ProjectOptions {
public:
    explicit ProjectOptions(ZeptorShell& shell);

    /// The edited configuration; the controls write into it, OK writes it out.
    TConfig_type akt_optionen;
    /// Any PC board is selected.
    bool periph_on = false;

    /// Entries of "Schnittstelle:" ("COM 1".."COM 4", then the telephony lines) and "Basissystem:".
    QStringList ports;
    QStringList targetNames;
    QString caption;

    MspFile& msp();
    Pelk1glb& globals();

    /// Opening: the parameter file, the caption, akt_optionen from the globals, the checks of the
    /// stored values (a message each, the dialog opens all the same), the telephony lines.
    void FormCreate();

    // --- What the controls show ------------------------------------------------------------
    int targetIndex() const { return akt_optionen.bsf - 1; }
    /// "Grundtakt:" value: the base cycle + " ms".
    QString baseCycleText() const;
    /// The selected target's name holds "I86" (a PC-based target).
    bool i86Target() const;
    bool implementation() const { return akt_optionen.CGen == 1; }
    /// Target combo box, function edit, file-name edit (and "Peripherie" once ticked by the user).
    bool implementationControlsEnabled() const { return implementation(); }
    bool peripherieEnabled() const { return peripherieEnabled_; }
    bool baudEnabled() const { return akt_optionen.MS_Com <= 3; }
    bool modem() const { return akt_optionen.Modem_betrieb == 1; }
    /// The edited processor type is the ADSP 2191: "Getcommand", "Echtzeitteil" and the largest
    /// controller function are hidden, the flash panel is shown.
    bool adsp() const { return akt_optionen.ProzessorTyp == 1; }
    /// The parameter-file controls (dial-out number, "Wählen erlaubt", repetition) are shown.
    bool mspControls() const { return akt_optionen.ProzessorTyp == 0; }
    int getcommandIndex() const { return akt_optionen.getco_32_bitcfg ? 1 : 0; }
    int ablaufIndex() const;
    QString mspIdentifier() const;
    QString dialOutText() const;

    // --- Coupling rules --------------------------------------------------------------------
    void targetChosen(int index);
    /// Base cycle from the selected target's TimeINC into RT_Param and parameter line 3.
    void GetZeittakt();
    void setImplementierung(bool on);
    /// The function edit changed: its integer becomes Mrf; a text that is no integer shows the
    /// error and keeps the old value (returns false). An empty edit keeps it without a message.
    bool functionEdited(const QString& text);
    enum class NameAnswer { Taken, PutBack, Refocus };
    /// Leaving the modified file-name edit: a valid identifier becomes RT_Name; otherwise the error
    /// with OK (Refocus) and Cancel (PutBack: the edit shows RT_Name again).
    NameAnswer fileNameLeft(const QString& text);
    void portChosen(int index);
    void setModem(bool on);
    void dialOutEdited(const QString& text);
    void setDialAllowed(bool on) { msp().setFlag(7, 1, on); }
    void setRepeat(bool on) { msp().setFlag(7, 2, on); }
    bool dialAllowed() const;
    bool repeat() const;
    void processorChosen(int index);
    void getcommandChosen(int index);
    void ablaufChosen(int index);
    /// "MS START / STOP" and "MiniMonitor bei MS" act on their globals at once.
    void setMsStart(bool on);
    void setMiniMonitor(bool on);

    // --- Buttons ---------------------------------------------------------------------------
    enum class PeripheryDialog { None, PcBoards, MasterSlave };
    /// Which peripheral dialog "Peripherie" opens (the ADSP 2191 type shows a message instead).
    PeripheryDialog btnPeripherieClick();
    /// OK of "PC-Peripherie".
    void pcPeripheryOk(const std::array<bool, 6>& boards);
    /// OK: writes "ddc.cfg" in the project's form, then the parameter file, then applies the
    /// configuration. False (after the message naming the file) when "ddc.cfg" cannot be written:
    /// nothing is applied and the dialog stays.
    bool bbnOKBtnClick();
    /// Cancel: the parameter lines return to what they were when the dialog opened.
    void cancel();
    /// Applies akt_optionen to the configuration globals (not the run file or the edit file).
    void SetGlobalVar();

private:
    ZeptorShell& shell_;
    bool peripherieEnabled_ = true;
    std::array<QString, MaxMsp + 1> mspAtOpen_;
};

/// "Peripherie [MS]" without its widgets: driver switches and labels, the backup blocks, the two
/// table values, the start after power-on and the FFT sample time, all in the parameter lines.
class PeripherieMS {
public:
    explicit PeripherieMS(MspFile& msp, QChar decimalSeparator = QLatin1Char('.'));

    MspFile::DriverCaptions captions = MspFile::defaultDriverCaptions();
    bool TextVeraendert = false;  // the labels must be written
    bool AbtastChanged = false;   // the sample time was typed or stepped
    QString sampleText;           // the sample-time edit
    QString table1, table2;       // "Tabelle 1.Spalte:", "Tabelle 2.Spalte:"
    int backupIndex = -1;         // "Anzahl der Backup-Blöcke" (-1: none of the values)
    bool runAfterPowerOn = false;

    /// "0", "2", "4", "6", "8".
    static QStringList backupChoices();

    void FormCreate();
    bool driverOn(int tag) const;
    void driverClicked(int tag, bool on);
    /// Right mouse button on driver `tag`: asks for a new caption through the input seam.
    bool renameDriver(int tag);
    void setRunAfterPowerOn(bool on);
    void backupChosen(int index);

    /// A typed character: true when the edit takes it ('\b' is backspace).
    bool keyAccepted(QChar key);
    void stepUp();
    void stepDown();
    /// With AbtastChanged: a value above 0.099 up to 100 ms becomes the nearest multiple of 1/625 ms
    /// (never below 63 units) shown with up to 6 significant digits.
    void changeRule();
    /// "&Schließen": false (after the message) when the sample time is outside 0.1..100 ms; then
    /// the dialog stays. Otherwise line 4 is set and changed labels are written.
    bool FormCloseQuery();

private:
    std::optional<long double> sampleValue() const;

    MspFile& msp_;
    QChar decimal_;
};

} // namespace zeptor
