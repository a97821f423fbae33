#pragma once
// The link's steps for controllers of the ADSP 2191 type: what each reply and each reply time-out
// does, by the command last sent and the state `Komuzustand`. The operations:
// - state read (clock first) with the identification check and the state dialog;
// - online visualisation: start, value polling, the visualisation's requests (run commands, value
//   setting, views, pages, the value table), the course read;
// - program transfer (`cmdAWP`) ending in value polling;
// - flash: writing the project's block files or one block, reading one block, a test protocol
//   (four blocks, then the CSV table) or the whole stored project, erasing a sector;
// - firmware download, the normal way and the boot-loader way.
//
// Every reply of an operation that changes the controller is checked; a wrong reply or a time-out
// asks "Neuer Versuch?" (Yes sends the pending command again, No ends the operation). Block files
// are deleted only after the controller confirmed every block and the restart; a failed read
// writes no archive, table or setting.

#include "zeptor/link/adspstate.h"
#include "zeptor/link/linkcore.h"
#include "zeptor/project/flashport.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace ddc {
class IniFile;
}

namespace zeptor {

struct TranslatedProgram;

/// The state dialog "Zustandsermittlung Slave" of the ADSP 2191 type, shown modally.
class AdspStateDialog {
public:
    virtual ~AdspStateDialog() = default;
    /// True when "Anwenderprogramm trotzdem übertragen ??" was pressed.
    virtual bool show(const AdspStateReport& report) = 0;
};

namespace adsptext {
inline const QString kNoConnection = QStringLiteral(
    "Es besteht keine Verbindung zur Steuerung.\rBitte zuerst die Modemverbindung aufbauen (z.B. mit \"M-S Zustand\").");
inline const QString kNoProject = QStringLiteral("Die Steuerung enth\u00e4lt kein g\u00fcltiges Projekt");
inline const QString kBackupDisabled =
    QStringLiteral("Das Auslesen der Streukurven ist mit der Steuerung ADSP 2191 nicht m\u00f6glich.");
inline const QString kCourseViewer = QStringLiteral("Werte auslesen");
inline const QString kFirmwareRetry = QStringLiteral("Fehler beim Senden der Firmware.\rNeuer Versuch?");
inline const QString kRestartController = QStringLiteral("Bitte Steuerung neu starten und anschlie\u00dfend mit OK best\u00e4tigen.");
inline const QString kMustRestart = QStringLiteral("Die Steuerung muss neu gestartet werden.");
inline const QString kBootFailed = QStringLiteral("Das Urladen ging schief ! Bitte Anleitung noch 'mal lesen. ");
/// The read error of an outgoing file (code image, block file, firmware file).
QString readError(const QString& file);
} // namespace adsptext

class AdspOperations : public QObject, public LinkOperations, public FlashLinkPort {
    Q_OBJECT
public:
    explicit AdspOperations(MsLink& link, QObject* parent = nullptr);

    // ---- Wiring -------------------------------------------------------------------------------
    void setStateDialog(AdspStateDialog* d) { stateDialog_ = d; }
    /// The translated program: the value-table write goes to its first cross-reference entry.
    void setProgram(const TranslatedProgram* p) { program_ = p; }
    /// Where the protocol keys are written.
    void setIni(ddc::IniFile* ini) { ini_ = ini; }
    /// Reads the cross-reference file after a transfer (`ReadRefFile`).
    void setReadRefFile(std::function<void()> f) { readRefFile_ = std::move(f); }
    /// Hides the translator dialog after a transfer given up.
    void setHideTranslator(std::function<void()> f) { hideTranslator_ = std::move(f); }
    /// The report of the last identification check.
    const AdspStateReport& lastReport() const { return report_; }

    // ---- LinkOperations -----------------------------------------------------------------------
    void reply(MsLink& link) override;
    void timeout(MsLink& link) override;
    void handshake(MsLink& link) override;
    void firmwareAfterConnect(MsLink& link) override;

    // ---- FlashLinkPort ------------------------------------------------------------------------
    void startFlashWrite() override;
    void startFlashRead(const FlashTransferText& text, std::function<void()> stored) override;
    void startBlockRead(const FlashTransferText& text, std::function<void()> stored) override;

    // ---- The flash operations dialog's actions ------------------------------------------------
    /// Erases the sector (four blocks) given by the parameter `param` (first block x 32).
    bool startErase(std::array<std::uint8_t, 2> param);
    /// Writes the outgoing block file of `block` alone; `ownFile` (the scaling file) is deleted
    /// once the controller confirmed it and the restart, nothing else.
    bool startBlockWrite(int block, const QString& ownFile = QString());
    /// Reads protocol `protocol` (0..4, four blocks) and writes its table (no visualisation).
    bool startProtocolRead(int protocol);

    // ---- Firmware -----------------------------------------------------------------------------
    /// The normal way: the controller is stopped, the file announced and streamed after the
    /// handshake; the state read that follows shows the new firmware.
    bool startFirmware(const QString& file);
    /// The boot-loader way: after the handshake the boot loader is streamed, then "binfile.ldr"
    /// from its directory is announced and streamed without waiting for replies; the state read
    /// that follows decides whether it worked.
    bool startBootLoader(const QString& file);
    /// Wrong handshake answers taken before the handshake counts as failed.
    static constexpr int kMaxHandshakes = 20;
    /// The largest firmware or loader file (the stream addresses at most 32768 bytes).
    static constexpr qint64 kMaxFirmware = 32768;

private:
    void send(TKomuZustand state, TCommandType c);
    void polling();
    void end();                     // kzNone, transfer dialog closed, link closed unless connected
    bool allowed() const;
    bool wrong() const;

    void onGetState();
    void identification(TKomuZustand z);
    void onSetTime();
    void onRestart();
    void onStop();
    void onContinue();
    void onSetOrInfo();
    void onGetVisu();
    void serveRequest();
    void valueTableStep();
    void encodeSetValue();
    void closeVisualisation();
    void onGraph();
    void courseRead(bool fromReply);
    void openCourseViewerOrPoll();

    void programTransfer();
    void onAwp();

    void firstFlashBlock();
    bool sendFlashBlock();
    void onFlashWrite();
    void onFlashRestart();
    void onFlashRead();
    void afterFlashRead(std::function<void()> f);
    void nextReadBlock();
    void onErase();

    void firmwareStop();
    void Firmware_ADSP(const QString& file);
    void sendHandshake(int timeoutMs);
    int handshakeTimeout() const;
    void Firmware_ADSP_1(const QString& file);
    bool readFirmware(const QString& file);

    void statusTimeout();
    bool startRead(const FlashTransferText& text, std::function<void()> stored);

    MsLink& link_;
    AdspStateDialog* stateDialog_ = nullptr;
    const TranslatedProgram* program_ = nullptr;
    ddc::IniFile* ini_ = nullptr;
    std::function<void()> readRefFile_;
    std::function<void()> hideTranslator_;
    AdspStateReport report_;
    bool clockSet_ = false;         // the clock reply of this state read came in

    // Flash write.
    int lastWriteBlock_ = 0;        // the last block of a project write (100 + count)
    QString ownFile_;               // deleted after a single-block write
    // Flash read.
    std::function<void()> stored_;
    // Firmware.
    int handshakes_ = 0;
    QByteArray firmware_;
};

} // namespace zeptor
