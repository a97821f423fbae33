#pragma once
// The link to the controller: one object for the life of the main window that carries out every
// operation on a real controller. It owns the line (a serial port, a Hayes modem on one, or a
// telephony line), the receive buffer, the command and reply records, the reply time-out and the
// state `Komuzustand` moves through. It is event-driven: a complete reply runs the receive entry,
// a time-out the time-out entry; both do the step of the current state and send the next command.
// The steps of each controller type come through LinkOperations; the windows through LinkUi; the
// visualisation through LinkVisualisation.
//
// Rules it keeps:
// - Nothing blocks: waits are timers (LinkTiming), writes are paced to the line and the reply
//   time-out counts from the end of the transmission.
// - A reply is consumed (copied out of the receive buffer) before it is handled, and a handler
//   that asks a question ends before the next reply or time-out is handled: events that arrive
//   while a handler runs or a wait is pending are held until it is over.
// - One operation at a time: an entry while one runs is refused with a message.
// - The link "window" lives from an entry's start to the end of its operation; while a modem or
//   telephony connection is up it stays (hidden) and serves the next operation.

#include "zeptor/link/frames.h"
#include "zeptor/link/linksettings.h"
#include "zeptor/link/linkstart.h"
#include "zeptor/link/linktexts.h"
#include "zeptor/link/linkvisualisation.h"
#include "zeptor/link/modem.h"
#include "zeptor/link/telephony.h"
#include "zeptor/link/timing.h"
#include "zeptor/link/transport.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace zeptor {

class MsLink;

/// The error panel of the main window as the link shows it (`FehlerMelden`).
struct ErrorPanelState {
    static constexpr int kNormalHeight = 57;
    bool visible = false;
    int height = kNormalHeight;
    int tag = 0;
    QString caption;
};

/// What the link shows: the link window `TfrmMSLink`, the transfer dialog `TfdlgGrafCmd` and the
/// main window's parts it changes.
class LinkUi {
public:
    virtual ~LinkUi() = default;
    // The link window.
    virtual void createWindow() = 0;
    virtual void destroyWindow() = 0;
    virtual void showWindow(bool visible) = 0;
    virtual void setHeading(const QString& text) = 0;            // Label5
    virtual void setStatusLine(const StatusLine& line) = 0;
    /// The three check marks hidden and the red result line cleared.
    virtual void clearStatusLines() = 0;
    virtual void setRetryEnabled(bool enabled) = 0;
    /// Labels and marks hidden, height 90 (the window while a connection is taken down).
    virtual void setHangUpLayout() = 0;
    // The transfer dialog.
    virtual void openTransferDialog(const QString& caption, bool memoVisible) = 0;
    virtual void closeTransferDialog() = 0;
    virtual bool transferDialogOpen() const = 0;
    virtual void addTransferLines(const QStringList& lines) = 0;
    virtual void setTransferGauge(int position, int maximum) = 0;
    // The main window.
    virtual void setStatusPanel(int panel, const QString& text) = 0;
    virtual void setModemConnected(bool up) = 0;
    virtual bool modemConnected() const = 0;
    /// The status bar red with "Fataler Fehler in der Steuerung !" in panel 5, or back to normal.
    virtual void setFatal(bool fatal) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    virtual void showErrorPanel(const ErrorPanelState& s) = 0;
    virtual void closeMainWindow() = 0;
};

/// The steps of one controller type. The link calls them after its common steps; until a type's
/// steps are installed, NotAvailableOperations ends each operation with a message.
class LinkOperations {
public:
    virtual ~LinkOperations() = default;
    /// A checked reply is in `Antwort` (Send.ID is the command it answers).
    virtual void reply(MsLink& link) = 0;
    /// The reply time-out in a state that is no modem state.
    virtual void timeout(MsLink& link) = 0;
    /// The bytes of a handshake state (kzFirmwareAA, kzUrladen) are in: ExpectedNum of them,
    /// unchecked, in `Antwort.received`.
    virtual void handshake(MsLink& link) { reply(link); }
    /// The firmware change after a telephony connect.
    virtual void firmwareAfterConnect(MsLink& link) = 0;
};

/// Ends every operation with "... ist noch nicht verfügbar." (the entry's caption).
class NotAvailableOperations : public LinkOperations {
public:
    void reply(MsLink& link) override;
    void timeout(MsLink& link) override;
    void firmwareAfterConnect(MsLink& link) override;
};

class MsLink : public QObject {
    Q_OBJECT
public:
    MsLink(Pelk1glb& g, TfrmZeptorState& main, LinkUi& ui, QObject* parent = nullptr);
    ~MsLink() override;

    Pelk1glb& g;
    TfrmZeptorState& main;
    LinkUi& ui;

    // ---- Wiring -------------------------------------------------------------------------------
    void setVisualisation(LinkVisualisation* v) { visu_ = v; }
    LinkVisualisation* visualisation() const { return visu_; }
    /// The steps of the 80C166 type (Proz_Typ 0) and of the ADSP 2191 type (Proz_Typ 1).
    void setOperations80C166(LinkOperations* ops) { ops80C166_ = ops; }
    void setOperationsAdsp(LinkOperations* ops) { opsAdsp_ = ops; }
    void setSettings(const LinkSettings& s) { settings_ = s; }
    /// Where the settings come from at each link start (the ini file may change meanwhile).
    void setSettingsSource(std::function<LinkSettings()> f) { settingsSource_ = std::move(f); }
    const LinkSettings& settings() const { return settings_; }
    using SerialFactory = std::function<std::unique_ptr<Transport>(const QString& device, std::uint32_t baud)>;
    void setSerialFactory(SerialFactory f) { serialFactory_ = std::move(f); }
    using TelephonyFactory = std::function<std::unique_ptr<TelephonyLine>(int device)>;
    void setTelephonyFactory(TelephonyFactory f) { telephonyFactory_ = std::move(f); }
    /// Reads the cross-reference file before an online visualisation (`ReadRefFile`).
    void setReadRefFile(std::function<void()> f) { readRefFile_ = std::move(f); }
    /// The clock of `Zeitcodieren` and the upload's date words.
    void setClock(std::function<QDateTime()> f) { clock_ = std::move(f); }
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    LinkTiming& timing() { return timing_; }

    // ---- Entries ------------------------------------------------------------------------------
    /// The link start of a context (state read, online visualisation, program transfer, ADSP
    /// firmware change). False when it did not start (precondition, busy, port).
    /// `fromTranslator`: the transfer after the translator's OK (no precondition, SIMKey kept,
    /// the cursor left to the transfer).
    bool start(LinkContext context, bool fromTranslator = false);
    /// The start of an operation that dials nothing (the flash operations): refused while another
    /// runs (message) and, on a line that needs a dial-up, while no connection is up (message
    /// `noConnection`); a connected link serves it, else the link "window" opens on the serial
    /// port. Then the state is set and `command` (if any) sent. False when it did not start.
    bool startDirect(TKomuZustand first, std::optional<TCommandType> command, const QString& noConnection);
    /// "Modemverbindung trennen": the link window closes (hanging up a connection).
    void hangUpCommand();
    /// The link window exists (an operation or a connection holds the link).
    bool isOpen() const { return open_; }
    /// An operation runs, a dial-up or hang-up is under way, or a handler is running.
    bool busy() const;
    /// The context of the operation that runs (or ran last).
    LinkContext context() const { return context_; }
    LinkTransportKind transportKind() const { return kind_; }

    // ---- Buttons of the link window -----------------------------------------------------------
    void retrybtnClick();
    void cancelbtnClick();

    // ---- Steps shared by both types -----------------------------------------------------------
    void select_command(TCommandType c);
    /// Prepares a link start; opens the serial port for the port codes 0..3. False (after the
    /// message naming the device) when the port cannot be opened.
    bool InitMaster_neu();
    void SendModemCommand(TModemCommand c);
    void TEXTAUS(int code);
    void FehlerMelden(int code);
    /// The retry question of a time-out; true for Yes.
    bool Keine_Verbindung();
    /// The retry question of a wrong reply: text (ending in "\r("), the error bits; true for Yes.
    bool retryQuestion(const QString& text);
    void WriteResult(const ResponseFrame& r);
    void GrundInfo_erstellen();
    void Zeitcodieren(const QDateTime& t);
    void AWP_Kennung_lesen();
    void CRC_Vergleichen();
    /// The code image of the run file (".DDC", found without regard to case).
    QString codeImageFile() const;
    /// The link window's close (`FormClose`): hangs up a connection first.
    void closeLink();
    /// Closes the link window unless a modem or telephony connection is up.
    void closeUnlessConnected();
    bool connected() const { return ui.modemConnected(); }
    /// Continues with `f` after `ms` (nominal) without blocking; nothing when the link was
    /// released meanwhile.
    void wait(int ms, std::function<void()> f);
    /// The gauge of the transfer dialog moved to `position` (clamped to 0..maximum).
    void setGauge(int position, int maximum);
    /// Writes bytes as they are (a handshake byte, a loader stream, a bare frame), paced to the
    /// line; the gauge follows them when `gauge` is set. With `expectedNum` > 0 a reply of that
    /// many bytes is awaited with the time-out `timeoutMs` (nominal, from the end of the
    /// transmission); with 0 nothing is awaited, whatever arrives is dropped, and `onLine` runs
    /// (as a handler, after the caller's) once the last byte is on the line.
    void writeRaw(const QByteArray& bytes, std::uint16_t expectedNum, int timeoutMs, bool gauge,
                  std::function<void()> onLine = {});
    int gaugePosition() const { return gaugePos_; }
    int gaugeMaximum() const { return gaugeMax_; }

    // ---- The frame layer's state --------------------------------------------------------------
    ResponseTable ResponseDef = defaultResponseDef();
    TResponseType ValidResponse = CrcResponse;
    std::uint16_t LastCRC = 0;
    std::uint16_t LastSendDataCRC = 0;
    std::uint32_t BaudRate = 0;

    // ---- The link window's fields -------------------------------------------------------------
    static constexpr std::size_t kReceiveBufSize = 38405;
    static constexpr std::size_t kCodeBufSize = 65536;
    std::uint16_t ExpectedNum = 0;
    std::uint16_t ReceivedNum = 0;
    std::vector<std::uint8_t> ReceiveBuf;
    std::vector<std::uint8_t> CodeBuf_mem;
    CommandFrame Send;
    ResponseFrame Antwort;
    bool Timer3Flag = true;
    // State read.
    std::int32_t NumFrames = 0, Ist = 0;
    std::array<std::int32_t, 8> Werte{};
    std::uint8_t Runslave = 0;
    std::array<std::uint8_t, 16> Zustand{};
    // Course position of the ADSP protocol.
    std::int32_t GrafTeil = 0, Alt_MSring_aus_Steuerung = 0;
    // File work.
    QString Dateiname;
    // Program identification (ADSP).
    QString IO_String, AWP_String, FW_String, IO_Nr_Str, AWP_Nr_Str, FW_Nr_Str;
    std::int16_t IO_Nr = 0, AWP_Nr = 0, FW_Nr = 0;
    bool Synt_OK = false, Passt = false, CRC_OK = false, kein_DDC = false;
    // Telephony.
    bool TAPIConnection = false, TAPICancel = false, TAPIOpening = false, TAPITimeout = false;
    std::uint32_t TAPIRate = 0;

    /// The reply time-out (`Timer1`): its nominal interval and whether it runs.
    const LinkTimer& timer1() const { return timer1_; }
    ErrorPanelState errorPanel() const { return panel_; }
    Transport* transport() const { return transport_; }

signals:
    /// The link window was released (end of an operation without a connection, or a hang-up).
    void released();
    /// A command's bytes are all on the line (tests and benchmarks watch the wire).
    void transmitted();

private:
    struct TxSegment {
        QByteArray bytes;
        bool gauge = false;
        int delayBeforeMs = 0;
    };
    bool open();
    void release();
    bool Comm_Init(int port, int code);
    LinkOperations& ops();
    /// `onLine` given: no reply is awaited, and it runs once the bytes are on the line.
    void transmit(const EncodedFrame& e, bool flushInput = true, std::function<void()> onLine = {});
    std::function<void()> onLine_;
    void startSegment();
    void pumpWriter();
    void transmissionDone();
    void onReadyRead();
    void dispatch();
    void MSComm1Receive();
    void Timer1Timer();
    void onTimer1();
    void onTimer3();
    void serveModemReply();
    void applyModemStep(TKomuZustand state, const ModemStep& s);
    void ModemFehler();
    void ModemAbbauFehler();
    void dialTelephony();
    void telephonyConnected();
    void telephonyFailed(int code);
    void CloseTAPI();
    void attachTransport(Transport* t);
    void detachTransport();
    template <class F> void guarded(F&& f);
    void afterHandler();
    bool longTransferState() const;

    LinkVisualisation* visu_ = nullptr;
    LinkOperations* ops80C166_ = nullptr;
    LinkOperations* opsAdsp_ = nullptr;
    NotAvailableOperations notAvailable_;
    LinkSettings settings_;
    std::function<LinkSettings()> settingsSource_;
    SerialFactory serialFactory_;
    TelephonyFactory telephonyFactory_;
    std::function<void()> readRefFile_;
    std::function<QDateTime()> clock_;
    LinkTiming timing_;
    LinkTimer timer1_;
    LinkTimer timer3_;

    bool open_ = false;
    bool closing_ = false;
    int session_ = 0;
    int inHandler_ = 0;
    int waiting_ = 0;
    bool expecting_ = false;
    bool pendingTimeout_ = false;
    LinkContext context_ = LinkContext::StateRead;
    LinkTransportKind kind_ = LinkTransportKind::Serial;
    LinkStart start_;
    std::unique_ptr<Transport> serial_;
    std::unique_ptr<TelephonyLine> line_;
    Transport* transport_ = nullptr;
    std::vector<QMetaObject::Connection> transportConns_;
    ErrorPanelState panel_;
    int gaugePos_ = 0, gaugeMax_ = 0;

    // The paced writer.
    std::vector<TxSegment> tx_;
    std::size_t txIndex_ = 0;
    qint64 txPos_ = 0;
    int txGeneration_ = 0;
    QElapsedTimer txClock_;
    QTimer txTimer_;
    int txWireBase_ = 0;   // gauge position of the segment's first byte
};

} // namespace zeptor
