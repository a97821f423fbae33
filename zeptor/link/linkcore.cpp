/*
 * Runs one exchange with the controller at a time over a serial port, a Hayes modem or a telephony
 * line. A step encodes a command, the writer paces its bytes onto the line, and then either the
 * reply or timer1_ hands control to the operations registered for the controller type.
 * main.Komuzustand holds the position in the sequence and decides how incoming bytes are judged.
 * Handlers run inside guarded() and pauses through wait(); while one is active, replies and
 * time-outs are held and served afterwards. open() and release() raise session_, which voids
 * delayed callbacks of the session before.
 */
#include "zeptor/link/linkcore.h"

#include "common/captions.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/textlines.h"
#include "zeptor/link/crc16.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace zeptor {

namespace {

/// Bytes ahead of the line the writer keeps queued (so the line never waits), as time.
constexpr int kLeadMs = 30;
/// How often the writer looks again while a block goes out.
constexpr int kPumpMs = 10;

} // namespace

// ---- The steps of a type that is not there yet ------------------------------------------------

namespace {
// Ends a step for which no operations are registered. The state returns to kzNone before the
// message appears, so a link that stays connected is idle again and can be reused by the next
// start.
void endNotAvailable(MsLink& link)
{
    link.main.Komuzustand = kzNone;
    link.ui.setBusyCursor(false);
    ddc::showMessage(ddc::notAvailableText(linkContextCaption(link.context())), ddc::MsgIcon::Information);
    link.closeUnlessConnected();
}
} // namespace

void NotAvailableOperations::reply(MsLink& link)
{
    endNotAvailable(link);
}

void NotAvailableOperations::timeout(MsLink& link)
{
    endNotAvailable(link);
}

void NotAvailableOperations::firmwareAfterConnect(MsLink& link)
{
    endNotAvailable(link);
}

// ---- Life ---------------------------------------------------------------------------------------

MsLink::MsLink(Pelk1glb& globals, TfrmZeptorState& mainState, LinkUi& linkUi, QObject* parent)
    : QObject(parent), g(globals), main(mainState), ui(linkUi), timer1_(timing_, this), timer3_(timing_, this)
{
    CodeBuf_mem.assign(kCodeBufSize, 0);
    timer3_.setInterval(200);
    connect(&timer1_, &LinkTimer::fired, this, &MsLink::onTimer1);
    connect(&timer3_, &LinkTimer::fired, this, &MsLink::onTimer3);
    txTimer_.setSingleShot(true);
    txTimer_.setTimerType(Qt::PreciseTimer);
    connect(&txTimer_, &QTimer::timeout, this, &MsLink::pumpWriter);
    // Until a real factory is set, the default one yields no transport, and Comm_Init then takes
    // the same path as for a port that cannot be opened.
    serialFactory_ = [](const QString&, std::uint32_t) { return std::unique_ptr<Transport>(); };
}

// The transport is detached first, so that signals raised while the port closes or the line is
// cancelled do not reach a half-destroyed link.
MsLink::~MsLink()
{
    detachTransport();
    if (serial_)
        serial_->close();
    if (line_)
        line_->cancel();
}

// Looked up anew at each call from the project's controller type. A type without registered
// operations gets notAvailable_, so callers need no null test.
LinkOperations& MsLink::ops()
{
    LinkOperations* o = g.isAdsp2191() ? opsAdsp_ : ops80C166_;
    return o ? *o : notAvailable_;
}

bool MsLink::busy() const
{
    // While a handler, pause, hang-up or dial-up runs, the state may already be kzNone although
    // more steps follow, so the state is not consulted here.
    if (inHandler_ > 0 || waiting_ > 0 || closing_ || TAPIOpening)
        return open_;
    // An open link counts as idle in one case: it is connected and rests in kzNone. That is what
    // lets a later start reuse the connection.
    return open_ && (main.Komuzustand != kzNone || !connected());
}

// Runs f with inHandler_ raised, so that bytes and time-outs arriving meanwhile are held. Calls
// may nest; the outermost exit alone calls afterHandler, when the changes of the whole chain are
// complete.
template <class F> void MsLink::guarded(F&& f)
{
    ++inHandler_;
    f();
    --inHandler_;
    if (inHandler_ == 0)
        afterHandler();
}

void MsLink::afterHandler()
{
    // A pause belongs to the step under way, so held events wait on; the guarded() call at the end
    // of the pause comes back here.
    if (waiting_ > 0)
        return;
    // A held time-out goes before a held reply. The flag is cleared first because the nested
    // guarded() enters afterHandler again; Timer1Timer clears expecting_, so the old reply is not
    // dispatched as well.
    if (pendingTimeout_) {
        pendingTimeout_ = false;
        guarded([this] { Timer1Timer(); });
        return;
    }
    dispatch();
}

// Continues the step after ms milliseconds without blocking the event loop. While waiting_ is
// above 0 the link is busy and dispatch and onTimer1 hold back their events.
void MsLink::wait(int ms, std::function<void()> f)
{
    ++waiting_;
    const int session = session_;
    QTimer::singleShot(timing_.interval(ms), this, [this, session, f = std::move(f)] {
        // A pause begun in session 4 finds session 5 after a release and must do nothing: release
        // has already set waiting_ to 0, and counting down again would make it negative.
        if (session != session_)
            return;
        // Counted down before f runs; otherwise afterHandler would still see a pause and leave the
        // held events lying.
        --waiting_;
        guarded(f);
    });
}

bool MsLink::open()
{
    ++session_;
    if (settingsSource_)
        settings_ = settingsSource_();
    // Set before InitMaster_neu, so that after a failure release() sees an open link and destroys
    // the window just created.
    open_ = true;
    closing_ = false;
    Timer3Flag = true;
    ui.createWindow();
    if (!InitMaster_neu()) {
        release();
        return false;
    }
    return true;
}

// Ends the session from whatever point it has reached: timers, pending output, transport, buffers
// and flags are reset, then the UI is told. It works on a partly opened link too, which open()
// relies on.
void MsLink::release()
{
    if (g.ablauf != 0)
        g.SIMKey = 'M';
    g.REFflg = 0;
    timer1_.stop();
    timer3_.stop();
    txTimer_.stop();
    tx_.clear();
    // Voids a segment start still waiting for its delay, so that it cannot write into a later
    // transmission.
    ++txGeneration_;
    // Detached before closing, so that signals raised by the close no longer reach the link.
    detachTransport();
    if (serial_) {
        serial_->close();
        serial_.reset();
    }
    if (line_) {
        // The line may still be hanging up: it goes when it has done so.
        TelephonyLine* l = line_.release();
        // The unique_ptr has given up ownership, so this delayed call is what frees the object.
        // The line is also the timer's context, so the call lapses if the line is gone earlier.
        QTimer::singleShot(5000, l, &QObject::deleteLater);
    }
    ReceiveBuf.clear();
    ReceivedNum = 0;
    onLine_ = nullptr;
    // Voids pauses and onLine callbacks still queued. As those pauses no longer count themselves
    // down, waiting_ is set to 0 here.
    ++session_;
    waiting_ = 0;
    expecting_ = false;
    pendingTimeout_ = false;
    closing_ = false;
    TAPIOpening = false;
    TAPIConnection = false;
    // open_ is cleared ahead of the UI calls, so whatever they trigger finds the link closed, and
    // wasOpen keeps a repeated release from destroying the window twice.
    const bool wasOpen = open_;
    open_ = false;
    if (ui.transferDialogOpen())
        ui.closeTransferDialog();
    if (wasOpen)
        ui.destroyWindow();
    emit released();
    if (main.ddc_ende)
        ui.closeMainWindow();
}

// ---- Entries ------------------------------------------------------------------------------------

bool MsLink::start(LinkContext context, bool fromTranslator)
{
    // decideLinkStart turns these inputs into a plan: refusal, reuse, transport, dialling, first
    // state and first command. A connection counts as usable only while the link is also open.
    LinkStartInput in;
    in.context = context;
    in.CGen_aktiv = g.CGen_aktiv;
    in.connected = connected() && open_;
    in.Modembetrieb = g.Modembetrieb;
    in.Param1 = g.Param1;
    in.Proz_Typ = g.Proz_Typ;
    in.checkCodeGeneration = !fromTranslator;
    const LinkStart d = decideLinkStart(in);
    if (d.refused) {
        ddc::dialogs().message({*d.refused, QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 50});
        return false;
    }
    if (busy()) {
        ddc::showMessage(linktext::kBusy, ddc::MsgIcon::Information);
        return false;
    }
    g.process_flg = MS;
    ui.setBusyCursor(true);
    if (!fromTranslator)
        g.SIMKey = 'M';
    // Kept in members because telephonyConnected reads context_ and start_ long after this call
    // has returned.
    context_ = context;
    start_ = d;
    // A reused connection keeps its port, buffers and session. Otherwise a link still open is
    // released first, so that open() begins from a clean state with the newly chosen transport.
    if (!d.reuse) {
        if (open_)
            release();
        kind_ = d.transport;
        if (!open()) {
            ui.setBusyCursor(false);
            return false;
        }
    }
    if (context == LinkContext::Visualisation) {
        if (readRefFile_)
            readRefFile_();
        g.pass = 3;
    }
    main.StopAnz = false;
    if (d.dial) {
        ui.setHeading(linktext::kDialHeading);
        if (d.transport == LinkTransportKind::Hayes) {
            if (context == LinkContext::Visualisation)
                TEXTAUS(50);
            ui.showWindow(true);
            TEXTAUS(50);
            // The state comes before the command, because dispatch and applyModemStep interpret
            // the modem's answer by the state it arrives in.
            main.Komuzustand = d.firstState;
            SendModemCommand(mcATZ0);
        } else {
            ui.showWindow(true);
            TAPIConnection = true;
            ReceiveBuf.assign(kReceiveBufSize, 0);
            ReceivedNum = 1;
            dialTelephony();
        }
    } else {
        // Set before select_command, which passes the state to the encoder in FrameContext.
        main.Komuzustand = d.firstState;
        if (d.firstCommand)
            select_command(*d.firstCommand);
    }
    if (!fromTranslator)
        ui.setBusyCursor(false);
    return true;
}

// Starts a sequence without asking decideLinkStart, over an existing connection or a serial port.
// Param1 from 4 up, or Modembetrieb 1, would need dialling, which this entry does not do, so
// without a connection it answers with the caller's text. Without a command just the state is set.
bool MsLink::startDirect(TKomuZustand first, std::optional<TCommandType> command, const QString& noConnection)
{
    if (busy()) {
        ddc::showMessage(linktext::kBusy, ddc::MsgIcon::Information);
        return false;
    }
    const bool reuse = connected() && open_;
    if (!reuse && (g.Param1 >= 4 || g.Modembetrieb == 1)) {
        ddc::showMessage(noConnection, ddc::MsgIcon::Information);
        return false;
    }
    if (!reuse) {
        if (open_)
            release();
        kind_ = LinkTransportKind::Serial;
        if (!open())
            return false;
    }
    main.StopAnz = false;
    main.Komuzustand = first;
    if (command)
        select_command(*command);
    return true;
}

void MsLink::hangUpCommand()
{
    if (open_ && !closing_)
        closeLink();
}

// ---- Lines --------------------------------------------------------------------------------------

bool MsLink::InitMaster_neu()
{
    g.MSring = 1;
    // Rebuilt from the defaults at each start, because patchResponseDef leaves the status length
    // alone with getco_32_bit; a length patched for an earlier project would otherwise remain.
    ResponseDef = defaultResponseDef();
    patchResponseDef(ResponseDef, g.Filelength, g.neu_getcomm, g.getco_32_bit);
    if (visu_)
        visu_->resetCommonRT();
    // Param1 0..3 name serial ports, opened here. Higher values get their transport later from the
    // telephony line, so true then means no more than that the tables are ready.
    if (g.Param1 < 4)
        return Comm_Init(g.Param1, g.Param2);
    // The rate of the previous call serves for the time being; telephonyConnected replaces it with
    // the rate of the new one.
    BaudRate = TAPIRate;
    return true;
}

// Opens the serial port and attaches it. Port 0 is shown as COM1 and uses comDevices[0]; the index
// is held within 0..3. On failure serial_ is empty and BaudRate is back at 0, the value for an
// unknown speed.
bool MsLink::Comm_Init(int port, int code)
{
    detachTransport();
    if (serial_) {
        serial_->close();
        serial_.reset();
    }
    const QString name = QStringLiteral("COM") + QString::number(port + 1);
    const QString device = settings_.comDevices[static_cast<std::size_t>(std::clamp(port, 0, 3))];
    BaudRate = baudRateForCode(code);
    serial_ = serialFactory_ ? serialFactory_(device, BaudRate) : nullptr;
    QString error;
    if (!serial_ || !serial_->open(&error)) {
        serial_.reset();
        BaudRate = 0;
        ddc::dialogs().message({QStringLiteral("Die Schnittstelle ") + name + QStringLiteral(" (") + device +
                                    QStringLiteral(") kann nicht ge\u00f6ffnet werden.") +
                                    (error.isEmpty() ? QString() : QStringLiteral("\r") + error),
                                QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        return false;
    }
    attachTransport(serial_.get());
    ReceiveBuf.assign(kReceiveBufSize, 0);
    // The count does not stay at 1: transmit sets it to 0 before the first command goes out, so
    // the reply is stored from the start of the buffer.
    ReceivedNum = 1;
    return true;
}

void MsLink::attachTransport(Transport* t)
{
    // Detaching first keeps a transport from being connected twice, which would run the handlers
    // twice per signal.
    detachTransport();
    transport_ = t;
    if (!t)
        return;
    transportConns_.push_back(connect(t, &Transport::readyRead, this, &MsLink::onReadyRead));
    // pumpWriter ends a segment when the transport's queue is empty, so a report of written bytes
    // is a reason to look again before txTimer_ is due.
    transportConns_.push_back(connect(t, &Transport::bytesWritten, this, [this](qint64) { pumpWriter(); }));
    transportConns_.push_back(connect(t, &Transport::failed, this, [this](const QString&) {
        // The device went away: what is under way ends by its time-out.
        tx_.clear();
        ++txGeneration_;
    }));
}

// Cuts the connections but neither closes nor deletes the transport; that remains with the
// callers, which handle serial_ and line_ themselves.
void MsLink::detachTransport()
{
    for (const auto& c : transportConns_)
        disconnect(c);
    transportConns_.clear();
    transport_ = nullptr;
}

// ---- Sending ------------------------------------------------------------------------------------

void MsLink::select_command(TCommandType c)
{
    // Callers may ask for GetCommand or GetCommand32 without knowing the controller. On an ADSP
    // 2191 both become cmdGetState; on an 80C166 getco_32_bit picks the width, whichever of the
    // two was asked for.
    if (g.isAdsp2191()) {
        if (c == GetCommand || c == GetCommand32)
            c = cmdGetState;
        if (c == cmdInfo)
            GrundInfo_erstellen();
        if (c == cmdSetTime)
            Zeitcodieren(now());
        Send.ID = c;
        // Built after Zeitcodieren, which may have moved Komuzustand to kzTimeSet; built earlier,
        // it would give the encoder the old state.
        FrameContext ctx{main.Komuzustand, BaudRate, panel_.visible, main.cmd_Param};
        EncodedFrame e = encodeAdsp(Send, ctx);
        transmit(e);
    } else {
        if (c == GetCommand || c == GetCommand32)
            c = g.getco_32_bit ? GetCommand32 : GetCommand;
        if (c == InfoCommand)
            GrundInfo_erstellen();
        Send.ID = c;
        FrameContext ctx{main.Komuzustand, BaudRate, panel_.visible, main.cmd_Param};
        // BA[0] has two uses: the image length for the upload, and the first bar address for
        // InfoCommand. Whoever starts an upload must set the length after the last info command.
        EncodedFrame e = c == CodeCommand ? encodeUpload80C166(CodeBuf_mem.data(), CodeBuf_mem.size(), Send.BA[0], ctx)
                                          : encode80C166(Send, ctx, ResponseDef);
        // transmit sets the gauge's range for a separate data block only. The upload is a single
        // frame, so its range is set here.
        if (c == CodeCommand && e.ok)
            setGauge(0, e.gaugeMax);
        transmit(e);
    }
}

void MsLink::SendModemCommand(TModemCommand c)
{
    const ModemCommandDef d = modemCommand(c, g.Phonenumb);
    EncodedFrame e;
    e.frame.assign(d.bytes.begin(), d.bytes.end());
    e.timeoutMs = d.timeoutMs;
    // In a modem state dispatch asks modemReplyComplete about the text received and does not
    // compare with this count.
    e.expectedNum = 1000;
    // The modem's reply is no frame: keep the frame layer's state.
    e.validResponse = ValidResponse;
    e.lastCrc = LastCRC;
    transmit(e);
}

// Replaces whatever is still being sent or awaited. Without onLine a reply is awaited and timer1_
// covers it; with onLine nothing is awaited, and the callback carries the sequence on once the
// bytes are out.
void MsLink::transmit(const EncodedFrame& e, bool flushInput, std::function<void()> onLine)
{
    timer1_.stop();
    const bool awaitReply = !onLine;
    onLine_ = std::move(onLine);
    pendingTimeout_ = false;
    txTimer_.stop();
    ++txGeneration_;
    tx_.clear();
    txIndex_ = 0;
    if (e.validResponse)
        ValidResponse = *e.validResponse;
    if (e.expectedNum)
        ExpectedNum = *e.expectedNum;
    LastCRC = e.lastCrc;
    if (e.lastSendDataCrc)
        LastSendDataCRC = *e.lastSendDataCrc;
    // Late bytes of an earlier reply are thrown away here; they would otherwise count towards
    // ExpectedNum and shift the new reply.
    if (flushInput && transport_)
        transport_->readAll();
    ReceivedNum = 0;
    expecting_ = awaitReply;
    // A command that could not be encoded still gets a time-out, 5 seconds, so that the step ends
    // through Timer1Timer instead of hanging.
    timer1_.setInterval(e.ok ? e.timeoutMs : 5000);
    if (!e.ok || !transport_) {
        // Nothing goes out: the time-out ends the step (or, awaiting nothing, the step goes on).
        if (awaitReply)
            timer1_.start();
        else
            transmissionDone();
        return;
    }
    // The gauge belongs to the segment with the payload: the frame if it stands alone, else the
    // data block. The 8-byte header of a data command then moves nothing.
    const bool frameGauge = e.gauge && e.data.empty();
    tx_.push_back({QByteArray(reinterpret_cast<const char*>(e.frame.data()), static_cast<qsizetype>(e.frame.size())), frameGauge, 0});
    if (!e.data.empty()) {
        if (e.gauge)
            setGauge(0, e.gaugeMax);
        tx_.push_back({QByteArray(reinterpret_cast<const char*>(e.data.data()), static_cast<qsizetype>(e.data.size())), e.gauge, 10});
    }
    startSegment();
}

// Sends bytes that are no encoded command. With expectedNum above 0 the reply and its time-out are
// armed and onLine is not used; with 0 nothing is awaited and onLine follows the last byte. An
// empty function stands in for a missing onLine, because transmit tells the two cases apart by its
// presence.
void MsLink::writeRaw(const QByteArray& bytes, std::uint16_t expectedNum, int timeoutMs, bool gauge, std::function<void()> onLine)
{
    EncodedFrame e;
    e.frame.assign(bytes.begin(), bytes.end());
    e.expectedNum = expectedNum;
    e.timeoutMs = timeoutMs;
    e.gauge = gauge;
    e.gaugeMax = static_cast<int>(bytes.size());
    // transmit takes lastCrc over unconditionally, so the present value is passed through to
    // survive.
    e.lastCrc = LastCRC;
    if (gauge)
        setGauge(0, e.gaugeMax);
    if (expectedNum > 0) {
        transmit(e);
        return;
    }
    // Nothing is awaited: whatever the controller answers is dropped at the next send.
    transmit(e, true, onLine ? std::move(onLine) : std::function<void()>([] {}));
}

void MsLink::startSegment()
{
    if (txIndex_ >= tx_.size()) {
        transmissionDone();
        return;
    }
    const TxSegment& s = tx_[txIndex_];
    if (s.delayBeforeMs > 0) {
        // The generation is remembered because a new transmit, a release or a failed transport may
        // replace or clear tx_ during the delay.
        const int gen = txGeneration_;
        QTimer::singleShot(timing_.interval(s.delayBeforeMs), this, [this, gen] {
            if (gen != txGeneration_ || txIndex_ >= tx_.size())
                return;
            // Set to 0 so that the repeated startSegment goes on to write; pumpWriter also refuses
            // a segment whose delay is still pending.
            tx_[txIndex_].delayBeforeMs = 0;
            startSegment();
        });
        return;
    }
    txPos_ = 0;
    // Restarted for each segment, since pumpWriter derives the bytes sent from the time since the
    // segment's first byte.
    txClock_.start();
    pumpWriter();
}

// Hands the segment over in portions just ahead of the line, so that the gauge follows the real
// transmission and the end is known. It is called by startSegment, txTimer_ and bytesWritten, in
// any order, and works out its position anew each time.
void MsLink::pumpWriter()
{
    if (txIndex_ >= tx_.size() || !transport_ || tx_[txIndex_].delayBeforeMs > 0 || !txClock_.isValid())
        return;
    const TxSegment& s = tx_[txIndex_];
    const qint64 size = s.bytes.size();
    const qint64 elapsed = txClock_.elapsed();
    // Bytes the line has taken by now: baud / 10 a second (start bit, 8 data bits, stop bit).
    const qint64 onWire = BaudRate > 0 ? elapsed * BaudRate / 10000 : size;
    // At 9600 baud the lead is 9600 * 30 / 10000 = 28 bytes, and after 100 ms 96 + 28 = 124 bytes
    // may have been handed over. At low speeds at least 16 bytes are kept ahead. With an unknown
    // speed the whole segment goes at once.
    const qint64 lead = BaudRate > 0 ? std::max<qint64>(16, qint64(BaudRate) * kLeadMs / 10000) : size;
    const qint64 allowed = std::min(size, onWire + lead);
    if (allowed > txPos_) {
        transport_->write(s.bytes.mid(txPos_, allowed - txPos_));
        txPos_ = allowed;
    }
    if (s.gauge)
        setGauge(static_cast<int>(std::min(onWire, txPos_)), gaugeMax_);
    // The time the whole segment needs on the line: 960 bytes at 9600 baud take 1000 ms.
    const qint64 wireEndMs = BaudRate > 0 ? size * 10000 / BaudRate : 0;
    // An empty queue does not prove that the last byte has left the device, so the calculated line
    // time must be over too. Going on earlier would start the reply time-out, or the next segment,
    // too soon.
    if (txPos_ < size || transport_->bytesToWrite() > 0 || elapsed < wireEndMs) {
        const qint64 left = wireEndMs - elapsed;
        // While bytes remain the writer looks again after 10 ms. After that it waits for the rest
        // of the line time, between 1 and 10 ms; if the time is over but the queue is not empty,
        // it looks every millisecond.
        const int next = txPos_ < size ? kPumpMs : static_cast<int>(std::clamp<qint64>(left, 1, kPumpMs));
        txTimer_.start(next);
        return;
    }
    if (s.gauge)
        setGauge(static_cast<int>(size), gaugeMax_);
    // s refers into tx_, which startSegment clears after the last segment, so s must not be used
    // from here on.
    ++txIndex_;
    startSegment();
}

void MsLink::transmissionDone()
{
    tx_.clear();
    txIndex_ = 0;
    txClock_.invalidate();
    if (expecting_ && open_)
        timer1_.start();
    if (onLine_) {
        std::function<void()> f = std::move(onLine_);
        // Emptied before the callback runs, since the callback may call transmit and set a new
        // one. It runs from the event loop, after transmitted() has been emitted, and is dropped
        // if the link was released in between.
        onLine_ = nullptr;
        const int session = session_;
        QTimer::singleShot(0, this, [this, session, f = std::move(f)] {
            if (session == session_ && open_)
                guarded(f);
        });
    }
    emit transmitted();
}

void MsLink::setGauge(int position, int maximum)
{
    // The maximum is set first because the position is clamped to it; a negative maximum gives 0
    // for both. The stored position is what onReadyRead adds received bytes to.
    gaugeMax_ = std::max(0, maximum);
    gaugePos_ = std::clamp(position, 0, gaugeMax_);
    ui.setTransferGauge(gaugePos_, gaugeMax_);
}

// ---- Receiving ----------------------------------------------------------------------------------

bool MsLink::longTransferState() const
{
    const TKomuZustand z = main.Komuzustand;
    return z == kzVisuVollGrafik || z == kzVisuProtokoll || z == kzVisuBackup || z == kzFlashLesen;
}

void MsLink::onReadyRead()
{
    if (!transport_)
        return;
    // Read before open_ is tested, so that bytes for a closed link are taken off the transport and
    // dropped.
    const QByteArray bytes = transport_->readAll();
    if (bytes.isEmpty() || !open_)
        return;
    // release() empties the buffer, while the copy below needs its full size.
    if (ReceiveBuf.size() < kReceiveBufSize)
        ReceiveBuf.assign(kReceiveBufSize, 0);
    // A read never stores beyond the buffer's end; what does not fit is dropped.
    const std::size_t room = kReceiveBufSize - std::min<std::size_t>(ReceivedNum, kReceiveBufSize);
    const std::size_t n = std::min<std::size_t>(room, static_cast<std::size_t>(bytes.size()));
    std::memcpy(ReceiveBuf.data() + ReceivedNum, bytes.constData(), n);
    ReceivedNum = static_cast<std::uint16_t>(ReceivedNum + n);
    // In these states the reply is long and comes in many pieces. Each piece restarts the
    // time-out, which therefore limits the silence between pieces and not the length of the whole
    // transfer.
    if (longTransferState() && expecting_) {
        setGauge(gaugePos_ + static_cast<int>(bytes.size()), gaugeMax_);
        timer1_.restartIfRunning();
    }
    dispatch();
}

// Decides whether the bytes so far make a complete reply and who gets it. Called after new bytes
// and after a handler has ended, so a reply that came in during a handler is found then.
void MsLink::dispatch()
{
    if (!expecting_ || !open_)
        return;
    const bool modem = isModemState(main.Komuzustand);
    if (inHandler_ > 0 || waiting_ > 0) {
        // Held until the handler is over; a reply complete before its time-out is not late.
        const bool complete = modem ? modemReplyComplete(ReceiveBuf.data(), ReceivedNum) : ReceivedNum >= ExpectedNum;
        // Stopping the timer keeps a complete reply from being reported as late. If the time-out
        // has already been noted, it stands, and afterHandler serves it first.
        if (complete && !pendingTimeout_)
            timer1_.stop();
        return;
    }
    if (modem) {
        if (modemReplyComplete(ReceiveBuf.data(), ReceivedNum)) {
            timer1_.stop();
            // Cleared so that further characters of the same answer, still collected during the
            // pause, do not start a second evaluation.
            expecting_ = false;
            // The modem may still be sending the rest of its line.
            wait(100, [this] { serveModemReply(); });
        }
        return;
    }
    if (ReceivedNum >= ExpectedNum)
        guarded([this] { MSComm1Receive(); });
}

// Takes a complete frame reply, has it checked by the protocol's checker and passes it to the
// operations through Antwort. Errors are not handled here; they travel on in Antwort.Error.
void MsLink::MSComm1Receive()
{
    timer1_.stop();
    expecting_ = false;
    // The reply is taken out of the buffer before it is handled.
    const std::size_t n = std::min<std::size_t>(ExpectedNum, ReceivedNum);
    std::vector<std::uint8_t> reply(ReceiveBuf.begin(), ReceiveBuf.begin() + static_cast<std::ptrdiff_t>(n));
    // Drops bytes beyond ExpectedNum as well. It has to happen before the handling below, which
    // may already send the next command.
    ReceivedNum = 0;
    const TKomuZustand z = main.Komuzustand;
    // Handshake answers in these two states are no protocol frames, so they bypass the CRC check
    // and go on as raw bytes.
    if (z == kzFirmwareAA || z == kzUrladen) {
        Antwort.received = std::move(reply);
        ops().handshake(*this);
        return;
    }
    Timer3Flag = true;
    ReplyContext ctx{ValidResponse, z, Send.ID, LastCRC, LastSendDataCRC};
    if (g.isAdsp2191()) {
        const AdspReplyResult r = GetReceivedResponseAdsp(reply.data(), reply.size(), ctx, Antwort);
        if (r.fatal)
            ui.setFatal(*r.fatal);
        // After a status reply the operations wait another 50 ms. The pause keeps the link busy,
        // so nothing else can start in between.
        if (ValidResponse == rStatus) {
            wait(50, [this] { ops().reply(*this); });
            return;
        }
    } else {
        GetReceivedResponse80C166(reply.data(), reply.size(), ctx, ResponseDef, Antwort);
    }
    ops().reply(*this);
}

void MsLink::onTimer1()
{
    // The time-out is noted, not lost: afterHandler serves it when the handler or pause is over,
    // unless a new transmit has cleared it by then.
    if (inHandler_ > 0 || waiting_ > 0) {
        pendingTimeout_ = true;
        return;
    }
    guarded([this] { Timer1Timer(); });
}

void MsLink::Timer1Timer()
{
    expecting_ = false;
    ui.setBusyCursor(false);
    // The dial-up shares timer1_ with the replies, so it is sorted out first; the link state says
    // nothing about it.
    if (TAPIOpening) {
        TAPITimeout = true;
        if (line_)
            line_->cancel();
        telephonyFailed(73);
        return;
    }
    // If the display is to close, the lost reply no longer matters; the operations see kzVisuClose
    // and not the state that timed out.
    if (main.VisuZuStand == vzClose)
        main.Komuzustand = kzVisuClose;
    const TKomuZustand z = main.Komuzustand;
    if (isModemState(z)) {
        applyModemStep(z, modemTimeout(z));
        return;
    }
    ops().timeout(*this);
}

// ---- Hayes modem --------------------------------------------------------------------------------

void MsLink::serveModemReply()
{
    // Evaluated after the 100 ms pause, so the text includes what arrived during it.
    const QByteArray text(reinterpret_cast<const char*>(ReceiveBuf.data()), ReceivedNum);
    const TKomuZustand z = main.Komuzustand;
    applyModemStep(z, modemReply(z, text));
}

// Carries out what the modem tables decided for a reply or a time-out. The status line is shown in
// any case; of the rest the first match wins, in the order connected, failure, hangUpFailure,
// hungUp, next.
void MsLink::applyModemStep(TKomuZustand state, const ModemStep& s)
{
    if (s.statusLine)
        TEXTAUS(*s.statusLine);
    if (s.connected) {
        ReceivedNum = 0;
        ui.setStatusPanel(4, modemPanelText(g.Phonenumb));
        ui.setModemConnected(true);
        // state is captured by value, because stateAfterConnect derives the first frame state from
        // the dialling state that led here. Until the pause ends nothing is sent.
        wait(1000, [this, state] {
            ui.showWindow(false);
            main.Komuzustand = stateAfterConnect(state);
            ui.setBusyCursor(true);
            select_command(GetCommand32);
        });
    } else if (s.failure) {
        ModemFehler();
    } else if (s.hangUpFailure) {
        ModemAbbauFehler();
    } else if (s.hungUp) {
        main.Komuzustand = kzNone;
        ui.setModemConnected(false);
        ui.setStatusPanel(4, noModemPanelText(g.isAdsp2191()));
        ui.setBusyCursor(false);
        release();
    } else if (s.next) {
        // The new state must stand before the command goes out, because the answer is looked up by
        // it.
        main.Komuzustand = *s.next;
        if (s.send)
            SendModemCommand(*s.send);
    }
}

// Closes the port but leaves the link open and Komuzustand untouched: retrybtnClick works out from
// that state where to begin again and reopens the port.
void MsLink::ModemFehler()
{
    detachTransport();
    if (serial_) {
        serial_->close();
        serial_.reset();
    }
    wait(2000, [this] {
        ui.setRetryEnabled(true);
        main.StopAnz = true;
    });
}

void MsLink::ModemAbbauFehler()
{
    main.Komuzustand = kzNone;
    ui.setModemConnected(false);
    ui.showWindow(false);
    ui.setStatusPanel(4, noModemPanelText(g.isAdsp2191()));
    ui.setBusyCursor(false);
    ddc::dialogs().message({linktext::kHangUpFailed, QString(), ddc::MsgIcon::Information, ddc::MsgButton::Ok, 0, 0});
    release();
}

void MsLink::retrybtnClick()
{
    // A click during a handler or pause is ignored; it would start a second sequence beside the
    // one still running.
    if (!open_ || inHandler_ > 0 || waiting_ > 0)
        return;
    ui.setBusyCursor(true);
    main.StopAnz = false;
    ui.setRetryEnabled(false);
    ui.clearStatusLines();
    if (kind_ == LinkTransportKind::Telephony) {
        // A telephony dial-up is tried again as a whole.
        dialTelephony();
        return;
    }
    // Goes back from the state where the dial-up failed to the start of its sequence, so the
    // purpose of the call is kept.
    main.Komuzustand = modemContextStart(main.Komuzustand);
    if (!InitMaster_neu()) {
        ui.setRetryEnabled(true);
        ui.setBusyCursor(false);
        return;
    }
    SendModemCommand(mcATZ0);
}

void MsLink::cancelbtnClick()
{
    if (TAPIOpening) {
        TAPICancel = true;
        // Cleared before the line is cancelled. telephonyFailed and the progress handler then
        // ignore signals the cancel raises, and the user sees no failure for a dial-up he ended
        // himself.
        TAPIOpening = false;
        timer1_.stop();
        if (line_)
            line_->cancel();
        CloseTAPI();
    }
    main.Komuzustand = kzNone;
    if (open_ && !closing_)
        closeLink();
}

// ---- Telephony ----------------------------------------------------------------------------------

void MsLink::dialTelephony()
{
    TAPICancel = false;
    TAPITimeout = false;
    TAPIOpening = true;
    detachTransport();
    if (line_) {
        line_->cancel();
        // The old line is freed from the event loop, so it is not destroyed while one of its own
        // signals may still be running.
        line_.release()->deleteLater();
    }
    line_ = telephonyFactory_ ? telephonyFactory_(start_.telephonyDevice) : nullptr;
    if (!line_) {
        TEXTAUS(60);
        // Code 71 passes the test at the top of telephonyFailed whatever the flags say.
        telephonyFailed(71);
        return;
    }
    connect(line_.get(), &TelephonyLine::progress, this, [this](int code) {
        if (TAPIOpening)
            TEXTAUS(code);
    });
    connect(line_.get(), &TelephonyLine::connected, this, &MsLink::telephonyConnected);
    connect(line_.get(), &TelephonyLine::failed, this, &MsLink::telephonyFailed);
    // The dial-up's 30 s run on the reply time-out; it serves no link state.
    expecting_ = false;
    timer1_.start(30000);
    // Dialled last, when signals, flag and timer are in place, so that even an immediate answer of
    // the line is handled.
    line_->dial(g.Phonenumb);
}

void MsLink::telephonyConnected()
{
    // A connection reported after a cancel or time-out comes too late and is ignored.
    if (!TAPIOpening || !line_)
        return;
    timer1_.stop();
    TAPIOpening = false;
    TEXTAUS(63);
    TAPIRate = line_->rate();
    // The rate of this call, known only now.
    BaudRate = TAPIRate;
    attachTransport(line_->transport());
    ReceiveBuf.assign(kReceiveBufSize, 0);
    ReceivedNum = 0;
    ui.setModemConnected(true);
    ui.setStatusPanel(4, telephonyPanelText(g.Phonenumb, TAPIRate));
    wait(1000, [this] {
        ui.showWindow(false);
        // The ADSP firmware transfer goes on in the operations; other contexts take the state and
        // command planned in start_.
        if (context_ == LinkContext::FirmwareAdsp) {
            ops().firmwareAfterConnect(*this);
            return;
        }
        main.Komuzustand = start_.afterConnectState;
        if (start_.afterConnectCommand)
            select_command(*start_.afterConnectCommand);
    });
}

void MsLink::telephonyFailed(int code)
{
    // Lets through a failure while dialling, the time-out and the missing line (71). After a
    // cancel both flags are false, so a late failure signal ends here and does not hang up again.
    if (!TAPIOpening && !TAPITimeout && code != 71)
        return;
    timer1_.stop();
    TAPIOpening = false;
    if (code != 0)
        TEXTAUS(code);
    CloseTAPI();
}

// Hangs up but keeps the line object; dialTelephony or release() disposes of it later. The
// transport is detached first, so that bytes arriving during the hang-up are not taken for a
// reply.
void MsLink::CloseTAPI()
{
    detachTransport();
    if (line_)
        line_->hangUp();
    TAPIConnection = false;
}

// ---- Closing ------------------------------------------------------------------------------------

void MsLink::closeUnlessConnected()
{
    if (!connected())
        closeLink();
}

// Without a connection the link is released at once. With one it is hung up first, which takes
// several steps, and release() follows at their end.
void MsLink::closeLink()
{
    if (!open_ || closing_)
        return;
    ui.setFatal(false);
    ui.setStatusPanel(5, QString());
    ui.setBusyCursor(false);
    main.NurEinProtokoll = false;
    main.NurEinFlashBlock = false;
    if (!connected()) {
        release();
        return;
    }
    // Makes busy() true and a second closeLink return at once until release() clears it.
    closing_ = true;
    timer1_.stop();
    expecting_ = false;
    ui.setBusyCursor(true);
    ui.setHangUpLayout();
    ui.setHeading(linktext::kHangUpHeading);
    ui.showWindow(true);
    wait(3000, [this] {
        if (kind_ == LinkTransportKind::Telephony) {
            CloseTAPI();
            ui.setModemConnected(false);
            ui.setStatusPanel(4, noModemPanelText(g.isAdsp2191()));
            ui.setBusyCursor(false);
            release();
            return;
        }
        // The Hayes hang-up runs on through applyModemStep, whose hungUp and hangUpFailure
        // branches release the link.
        main.Komuzustand = kzAbModem1;
        SendModemCommand(mcPPP);
    });
}

// ---- Displays -----------------------------------------------------------------------------------

void MsLink::TEXTAUS(int code)
{
    if (const std::optional<StatusLine> line = statusLine(code, g.Phonenumb)) {
        ui.setStatusLine(*line);
        // A line that offers a retry marks the end of the attempt, so the busy cursor goes as
        // well.
        if (line->enableRetry) {
            ui.setRetryEnabled(true);
            ui.setBusyCursor(false);
        }
        return;
    }
    if (code >= 8 && code <= 11)
        ui.addTransferLines(memoLines(code, Dateiname, Send.BA[0], BaudRate));
}

void MsLink::FehlerMelden(int code)
{
    if (g.isAdsp2191()) {
        // On an ADSP 2191 the height counts errors: the first sets it to 0, and further ones raise
        // it by 1 up to kNormalHeight. It starts again once onTimer3 has hidden the panel and
        // restored the height.
        if (!panel_.visible && panel_.height == ErrorPanelState::kNormalHeight)
            panel_.height = 0;
        else if (panel_.height < ErrorPanelState::kNormalHeight)
            ++panel_.height;
    }
    panel_.visible = true;
    panel_.tag = code;
    // A code without a caption of its own leaves the previous text standing.
    if (const std::optional<QString> c = errorPanelCaption(code, g.isAdsp2191()))
        panel_.caption = *c;
    ui.showErrorPanel(panel_);
    timer3_.start();
}

void MsLink::onTimer3()
{
    // MSComm1Receive sets the flag with a frame reply. While it is false the panel stays, so an
    // error remains visible until the controller has answered again.
    if (Timer3Flag) {
        panel_.visible = false;
        panel_.height = ErrorPanelState::kNormalHeight;
        ui.showErrorPanel(panel_);
    }
}

bool MsLink::Keine_Verbindung()
{
    // If Param3 has no question text, nothing is asked and the answer counts as No.
    const std::optional<QString> q = keineVerbindungText(g.Param3);
    if (!q)
        return false;
    return ddc::dialogs().message({*q, QString(), ddc::MsgIcon::Error, ddc::MsgButton::YesNo, 0, 0}) == ddc::MsgButton::Yes;
}

bool MsLink::retryQuestion(const QString& text)
{
    return ddc::dialogs().message({retryQuestionText(text, Antwort.Error), QString(), ddc::MsgIcon::Error, ddc::MsgButton::YesNo, 0, 0}) ==
           ddc::MsgButton::Yes;
}

// ---- Shared routines ----------------------------------------------------------------------------

namespace {

/// The course position after a status reply that reports one.
std::int32_t followRing(std::int32_t MSring, std::int32_t controller)
{
    // A controller position at most one away is taken over; otherwise the course moves on by one,
    // so that no gap appears. From 10, the controller's 11 gives 11, and 15 gives 11 too. From
    // 1024, the controller's 1 leads to 1025 and so back to 1.
    std::int32_t r = std::abs(controller - MSring) <= 1 ? controller : MSring + 1;
    if (r < 1 || r > 1024)
        r = 1;
    return r;
}

} // namespace

// Spreads a checked status or visualisation reply over the project's display values. MSring is
// moved on first in each branch, because setCourse reads it at the time of the call and stores the
// values at that position.
void MsLink::WriteResult(const ResponseFrame& r)
{
    const auto setCourse = [this](int ch, std::int64_t v) {
        if (visu_)
            visu_->setCourse(g.MSring, ch, v);
    };
    if (r.ID == StatusResponse) {
        const Status16 s = r.status16();
        if (g.neu_getcomm) {
            g.Bitwort1gl = s.Bitwort1;
            g.Bitwort2gl = s.Bitwort2;
            g.MSRing_aus_Steuerung = s.Ringzaehler;
            g.MSring = followRing(g.MSring, s.Ringzaehler);
        } else {
            // The old format is not read for a ring counter, so the position is counted here: 1 to
            // 1024, then 1 again.
            g.MSring = g.MSring >= 1024 || g.MSring < 1 ? 1 : g.MSring + 1;
        }
        for (int i = 0; i < 8; ++i) {
            // The factor puts 16-bit values into the upper half of 32 bits, so they share the
            // scale of the 32-bit reply: 1 becomes 65536, and -32768 becomes the smallest 32-bit
            // number.
            g.Ausgfeld_B[static_cast<std::size_t>(i)] = s.AANDATA[static_cast<std::size_t>(i)] * 65536;
            setCourse(i + 1, std::int64_t(s.UEDATA[static_cast<std::size_t>(i)]) * 65536);
            g.Ausgfeld_B[static_cast<std::size_t>(i + 8)] = s.UEDATA[static_cast<std::size_t>(i)] * 65536;
        }
        if (visu_)
            visu_->setDeviceValue(g.LGBADglb, static_cast<std::int16_t>(s.AANERROR));
    } else if (r.ID == StatusResponse32) {
        const Status32 s = r.status32();
        g.Bitwort1gl = s.Bitwort132;
        g.Bitwort2gl = s.Bitwort232;
        g.MSRing_aus_Steuerung = s.Ringzaehler32;
        g.MSring = followRing(g.MSring, s.Ringzaehler32);
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            g.Ausgfeld_B[k] = s.AANDATA32[k];
            g.Ausgfeld_Z[k] = s.UEDATA32[k];
            setCourse(i + 1, s.UEDATA32[k]);
            g.Ausgfeld_B[k + 8] = s.UEDATA32[k];
        }
        if (visu_)
            visu_->setDeviceValue(g.LGBADglb, static_cast<std::int16_t>(s.AANERROR32));
    } else if (r.ID == rVisu) {
        const AdspVisu v = r.adspVisu();
        g.MSRing_aus_Steuerung = v.GraphZeiger;
        // A pointer smaller than the last one means the controller has begun its graph again. If
        // it goes from 511 to 0, GrafTeil rises by 512 and the position goes on at 512.
        if (v.GraphZeiger < Alt_MSring_aus_Steuerung)
            GrafTeil += 512;
        Alt_MSring_aus_Steuerung = v.GraphZeiger;
        if (visu_ && visu_->restartEnabled()) {
            g.MSring = g.MSring + 1;
        } else {
            const std::int32_t pos = v.GraphZeiger + GrafTeil;
            g.MSring = std::abs(pos - g.MSring) <= 1 ? pos : g.MSring + 1;
        }
        // Past the end both position and offset start again; with the old offset the next sum
        // would again lie beyond 1024.
        if (g.MSring < 1 || g.MSring > 1024) {
            g.MSring = 1;
            GrafTeil = 0;
        }
        for (int i = 0; i < 16; ++i) {
            const auto k = static_cast<std::size_t>(i);
            g.Ausgfeld_B[k] = v.Balken[k];
            setCourse(i + 1, v.Zeitverlauf[k]);
            g.Ausgfeld_Z[k] = v.Zeitverlauf[k];
        }
        if (visu_)
            visu_->setDeviceValue(g.LGBADglb, static_cast<std::int16_t>(v.LG));
    }
}

void MsLink::GrundInfo_erstellen()
{
    // Without a visualisation the default-constructed addresses are used.
    const DisplayAddresses a = visu_ ? visu_->commonRT() : DisplayAddresses{};
    if (g.isAdsp2191()) {
        for (int i = 0; i < 16; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // The ADSP 2191 gets the addresses halved, so 256 is sent as 128; the 80C166 branch
            // sends them undivided.
            Send.InfoBlock.BalkenAddr[k] = static_cast<std::uint16_t>(a.BalkenAnz_adr[k] >> 1);
            Send.InfoBlock.ZeitDarstAddr[k] = static_cast<std::uint16_t>(a.GrafikAnz_adr[k] >> 1);
        }
        Send.InfoBlock.LGAddr[0] = g.LGBADglb;
    } else {
        // With Realf 1 the bar addresses move up by 2; the graph addresses in FU stay as they are.
        const std::uint16_t plus = g.basisFlg.Realf == 1 ? 2 : 0;
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            Send.BA[k] = static_cast<std::uint16_t>(a.BalkenAnz_adr[k] + plus);
            Send.FU[k] = a.GrafikAnz_adr[k];
        }
        Send.DDWDATA = 0;
        Send.DDAAX = 0;
        // The number is doubled here, 5 giving 10, whereas the ADSP 2191 gets it undoubled.
        Send.DDFEAU = static_cast<std::uint16_t>(2 * g.LGBADglb);
    }
}

void MsLink::Zeitcodieren(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    // Packs two decimal digits into one byte: 47 becomes 0x47. Values outside 0..99 are clamped,
    // so the parts of an invalid time, which Qt gives as -1, become 0.
    const auto bcd = [](int v) {
        v = std::clamp(v, 0, 99);
        return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
    };
    // Qt counts Monday as 1 and Sunday as 7; the formula makes Sunday 1, Monday 2 and Saturday 7.
    // The year is sent as the distance from 2000, so earlier years give 0 and years after 2099
    // give 99.
    Send.TimeBlock = {0x80, bcd(tm.second()), bcd(tm.minute()), bcd(tm.hour()), bcd(d.dayOfWeek() % 7 + 1), bcd(d.day()),
                      bcd(d.month()), bcd(std::max(0, d.year() - 2000))};
    // In kzPROGGet1 the running sequence keeps its state; otherwise setting the time becomes a
    // step of its own.
    if (main.Komuzustand != kzPROGGet1) {
        main.Komuzustand = kzTimeSet;
        main.VisuZuStand = vzNone;
    }
}

void MsLink::AWP_Kennung_lesen()
{
    // A missing or unreadable file leaves both flags true and IO_String empty, while the other
    // texts and numbers keep their earlier values.
    Synt_OK = true;
    Passt = true;
    IO_String.clear();
    QFile f(g.Simfile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = f.readAll();
    // The lines are views into text, which must therefore live as long as they are used.
    const std::vector<std::string_view> lines = textLines(text);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    std::array<QString, 3> l;
    for (int k = 0; k < 3; ++k, ++i)
        if (i < lines.size())
            l[static_cast<std::size_t>(k)] = ddc::fromCp1252(QByteArray(lines[i].data(), static_cast<qsizetype>(lines[i].size())));
    std::array<QString, 3> numText, rest;
    std::array<std::int16_t, 3> num{};
    bool good = true;
    // Each of the three lines needs two characters, '#', a number, and optionally a blank with a
    // text. From "xx#12 abc" come the number 12 and the text "abc". Lines missing at the end of
    // the file are empty and fail the length test.
    for (int k = 0; k < 3 && good; ++k) {
        const QString& s = l[static_cast<std::size_t>(k)];
        if (s.size() < 3 || s[2] != QLatin1Char('#')) {
            good = false;
            break;
        }
        const QString body = s.mid(3);
        const qsizetype blank = body.indexOf(QLatin1Char(' '));
        numText[static_cast<std::size_t>(k)] = blank < 0 ? body : body.left(blank);
        rest[static_cast<std::size_t>(k)] = blank < 0 ? QString() : body.mid(blank + 1);
        bool ok = false;
        const int v = numText[static_cast<std::size_t>(k)].trimmed().toInt(&ok);
        // The number must fit 16 bits, because it is narrowed below.
        if (!ok || v < -32768 || v > 32767)
            good = false;
        num[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(v);
    }
    if (!good) {
        Synt_OK = false;
        Passt = false;
        IO_String = AWP_String = FW_String = QStringLiteral("Kein g\u00fcltiger Eintrag in der DDC - Quelle");
        IO_Nr_Str = AWP_Nr_Str = FW_Nr_Str = QStringLiteral("Kein g\u00fcltiger Eintrag");
        IO_Nr = AWP_Nr = FW_Nr = 815;
        return;
    }
    IO_String = rest[0];
    AWP_String = rest[1];
    FW_String = rest[2];
    IO_Nr_Str = numText[0];
    AWP_Nr_Str = numText[1];
    FW_Nr_Str = numText[2];
    IO_Nr = num[0];
    AWP_Nr = num[1];
    FW_Nr = num[2];
    // The file's application and firmware entries belong together only if their numbers are equal.
    if (AWP_Nr != FW_Nr)
        Passt = false;
}

QString MsLink::codeImageFile() const
{
    // Where the code generator writes it: the run file with ".DDC", found in any case.
    return g.Simfile.isEmpty() ? QString() : ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".DDC")));
}

void MsLink::CRC_Vergleichen()
{
    // False from the start, so that a file that cannot be read never counts as matching.
    CRC_OK = false;
    Dateiname = codeImageFile();
    QFile f(Dateiname);
    if (Dateiname.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ddc::dialogs().message({QStringLiteral("Fehler beim Lesen der\rDatei ") + Dateiname, QString(), ddc::MsgIcon::Error,
                                ddc::MsgButton::Ok, 0, 0});
        if (!connected()) {
            // Set before closeLink, which releases the link at once when there is no connection.
            kein_DDC = true;
            closeLink();
        }
        return;
    }
    // With at most 32767 bytes read, the padded length stays within 32768, and the size fits the
    // 16 bits of Send.Size.
    const QByteArray image = f.read(32767);
    std::memcpy(CodeBuf_mem.data(), image.constData(), static_cast<std::size_t>(image.size()));
    Send.Size = static_cast<std::uint16_t>(image.size());
    // The image stays in CodeBuf_mem, where a following data command finds it through Send.
    Send.Buffer = CodeBuf_mem.data();
    // Rounded up to whole groups of 8: 13 bytes become 16, with three zeros behind them. The data
    // commands send the same padding, so the CRC has to cover it.
    const std::size_t padded = (static_cast<std::size_t>(image.size()) + 7) / 8 * 8;
    std::memset(CodeBuf_mem.data() + image.size(), 0, padded - static_cast<std::size_t>(image.size()));
    // The reference comes from the data area of the last reply, so a cmdGetState reply must be the
    // latest one in Antwort when this is called.
    CRC_OK = CRCIntern(CodeBuf_mem.data(), padded) == Antwort.adspState().CRCRef;
}

} // namespace zeptor
