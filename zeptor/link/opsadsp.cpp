/*
 * Drives the exchange with ADSP controllers as a state machine: the next step follows from the
 * state in link_.main.Komuzustand, the command last sent in link_.Send.ID and the error mark of
 * the answer. reply() passes a framed answer to the step for that command, handshake() takes the
 * raw bytes of a firmware download, and timeout() decides what happens when an answer stays away.
 * A step that waits goes on in a later reply or a callback, so what it needs then is kept in
 * link_.main, link_.Send or members such as stored_, ownFile_ and firmware_. Value polling is the
 * resting point of the visualisation and serves one waiting request after a reply. Flash, erase
 * and firmware work run as their own chains, mostly stop, work, restart.
 */
#include "zeptor/link/opsadsp.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "common/paths.h"
#include "common/real48.h"
#include "zeptor/link/protocolcsv.h"
#include "zeptor/translator/programtables.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zeptor {

QString adsptext::readError(const QString& file)
{
    return QStringLiteral("Fehler beim Lesen der\rDatei ") + file;
}

namespace {

// The kWrong texts end in an open bracket because they are passed to retryQuestion as the
// beginning of a message and are not complete on their own.
const QString kWrongState = QStringLiteral("Falsche Antwort bei der Zustandsermittlung.\r(");
const QString kWrongRestart = QStringLiteral("Falsche Antwort beim Neustart.\r(");
const QString kWrongStop = QStringLiteral("Falsche Antwort beim Anhalten des Anwenderprogramms.\r(");
const QString kWrongStopBeforeTransfer =
    QStringLiteral("Falsche Antwort beim Anhalten des Anwenderprogramms\rvor der \u00dcbertragung des neuen Anwenderprogrammes.\r(");
const QString kWrongStopBeforeWrite =
    QStringLiteral("Falsche Antwort beim Anhalten des Anwenderprogramms\rvor dem Schreiben des Flash-Speichers.\r(");
const QString kWrongStopBeforeErase =
    QStringLiteral("Falsche Antwort beim Anhalten des Anwenderprogramms\rvor dem L\u00f6schen des Flash-Speichers.\r(");
const QString kWrongContinue = QStringLiteral("Falsche Antwort beim Fortsetzen des Anwenderprogramms.\r(");
const QString kWrongSet = QStringLiteral("Fehler beim Setzen einer Variablen.\r(");
const QString kWrongSetLG = QStringLiteral("Fehler beim Setzen eines logischen Ger\u00e4tes.\r(");
const QString kWrongInfo = QStringLiteral("Fehler beim \u00dcbertragen der Variablenadressen.\r(");
const QString kWrongAwp = QStringLiteral("Falsche Antwort beim \rSenden des Anwenderprogramms.\r(");
const QString kWrongFlashWrite = QStringLiteral("Falsche Antwort beim \rSchreiben des Flash-Speichers.\r(");
const QString kWrongFlashRead = QStringLiteral("Falsche Antwort beim \rAuslesen des Flash-Speichers.\r(");
const QString kWrongErase = QStringLiteral("Falsche Antwort beim \rL\u00f6schen des Flash-Speichers.\r(");
const QString kWrongGraph = QStringLiteral("Falsche Antwort beim \r\u00dcbertragen des Graphikpuffers.\r(");
const QString kWrongFirmware = QStringLiteral("Fehler beim Senden der Firmware.\r(");
const QString kReadLine = QStringLiteral("Flash-Speicher auslesen ...");
const QString kSendLine = QStringLiteral("Sende Programm ...");

// True for Yes alone; a dialog that ends in another way counts as a refusal.
bool ask(const QString& text)
{
    return ddc::dialogs().message({text, QString(), ddc::MsgIcon::Error, ddc::MsgButton::YesNo, 0, 0}) == ddc::MsgButton::Yes;
}

void error(const QString& text)
{
    ddc::dialogs().message({text, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
}

QString addressQuestion(std::uint16_t lg)
{
    return QStringLiteral("Fehler beim Setzen der Adressen (LG ") + QString::number(lg) + QStringLiteral(").\rNeuer Versuch?");
}

/// Cut towards zero into a signed 32-bit value (held at its limits beyond them).
std::int32_t cut(long double v)
{
    // Infinity and NaN must be caught first: NaN would pass through the clamp, and converting it
    // to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    // The fraction goes before the limits are applied: -2.7 becomes -2, and 3000000000 is held at
    // 2147483647.
    const long double t = std::trunc(v);
    return static_cast<std::int32_t>(std::clamp<long double>(t, -2147483648.0L, 2147483647.0L));
}

/// A project header read back or about to be written: 0 < size <= 2,400,000 and count =
/// size div 16384 + 1.
bool validProjectHeader(const QByteArray& block)
{
    // The count must agree with the size, so a block of arbitrary bytes rarely passes as a header.
    // A size of 40000 needs the count 3, because 40000 div 16384 is 2. An unreadable header gives
    // false before the size is looked at.
    const std::optional<ddc::flash::Header> h = ddc::flash::readHeader(block);
    return h && h->size > 0 && h->size <= ddc::flash::kMaxArchive && h->count == ddc::flash::blockCount(h->size);
}

} // namespace

AdspOperations::AdspOperations(MsLink& link, QObject* parent) : QObject(parent), link_(link) {}

// ---- Small steps --------------------------------------------------------------------------------

void AdspOperations::send(TKomuZustand state, TCommandType c)
{
    // The state comes first: the handlers of the reply and of the time-out choose by state and
    // command together, so a command sent under the old state would be continued on the wrong
    // path.
    link_.main.Komuzustand = state;
    link_.select_command(c);
}

void AdspOperations::polling()
{
    send(kzVisuGet, cmdGetVisu);
}

// Common end of an operation. It leaves stored_ and ownFile_ as they are, so a caller that gives
// up has to drop them itself, and one that still needs stored_ takes it out before calling.
void AdspOperations::end()
{
    link_.main.Komuzustand = kzNone;
    if (link_.ui.transferDialogOpen())
        link_.ui.closeTransferDialog();
    link_.ui.setBusyCursor(false);
    link_.closeUnlessConnected();
}

// Decides whether the Start and Stop buttons may be offered after a step; it does not hold back a
// command.
bool AdspOperations::allowed() const
{
    return link_.connected() || link_.g.MSSTART;
}

bool AdspOperations::wrong() const
{
    return link_.Antwort.Error != 0;
}

// ---- Receive ------------------------------------------------------------------------------------

void AdspOperations::reply(MsLink&)
{
    // The comparison result belongs to a single reply. identification() works it out again, so a
    // match from an earlier state read cannot let a visualisation start.
    link_.CRC_OK = false;
    if (link_.main.Komuzustand == kzFirmwareGet) {
        // The first state after a firmware download is not examined.
        send(kzSlavezustandGet1, cmdGetState);
        return;
    }
    // The choice goes by the command last sent, not by anything in the answer. Retries can
    // therefore simply repeat Send.ID, and code that writes raw bytes has to set Send.ID by hand.
    switch (link_.Send.ID) {
    case cmdGetState: onGetState(); break;
    case cmdSetTime: onSetTime(); break;
    case cmdRestart: onRestart(); break;
    case cmdStop: onStop(); break;
    case cmdContinue: onContinue(); break;
    case cmdSet: case cmdSetLG: case cmdInfo: onSetOrInfo(); break;
    case cmdGetVisu: onGetVisu(); break;
    case cmdGraph: onGraph(); break;
    case cmdAWP: onAwp(); break;
    case cmdFirmware:
        // The same command may be answered after its state has gone, and then the handshake must
        // not start.
        if (link_.main.Komuzustand != kzFirmware)
            break;
        if (wrong()) {
            if (link_.retryQuestion(kWrongFirmware))
                link_.select_command(cmdFirmware);
            else
                end();
            break;
        }
        // The announcement was accepted. After half a second the handshake begins with a fresh
        // attempt counter; from here the answers are raw bytes and go to handshake(), not to this
        // switch.
        link_.wait(500, [this] {
            link_.main.Komuzustand = kzFirmwareAA;
            handshakes_ = 0;
            sendHandshake(handshakeTimeout());
        });
        break;
    case cmdFlashSchreiben: onFlashWrite(); break;
    case cmdFlashLesen: onFlashRead(); break;
    case cmdFlashLoeschen: onErase(); break;
    default: break;   // commands this type never sends
    }
}

// One state read serves four purposes, and the state tells them apart: showing the result,
// starting the visualisation, preparing a program transfer or preparing a flash write.
void AdspOperations::onGetState()
{
    const TKomuZustand z = link_.main.Komuzustand;
    if (z != kzSlavezustandGet1 && z != kzVisuGet1 && z != kzPROGGet1 && z != kzFlashGet1)
        return;
    if (wrong()) {
        if (link_.retryQuestion(kWrongState))
            link_.select_command(cmdGetState);
        else
            end();
        return;
    }
    // A flash write does not depend on the program or its files, so it skips the comparison and
    // goes straight to the stop.
    if (z == kzFlashGet1) {
        send(kzFlashShreibenStop, cmdStop);
        return;
    }
    // May show the dialog, change Synt_OK and Passt, and even lose the link, so the state is kept
    // in z and the flags are examined after it.
    identification(z);
    if (!link_.isOpen())
        return;   // the code image could not be read: the link has gone
    switch (z) {
    case kzSlavezustandGet1:
        end();
        break;
    case kzVisuGet1: {
        LinkVisualisation* v = link_.visualisation();
        // The visualisation needs matching files, because its addresses come from them. CRC_OK is
        // tested first, so no window is created for a program that differs.
        if (!link_.CRC_OK || !v || !v->Create()) {
            end();
            break;
        }
        if (allowed()) {
            // Start and Weiter take the opposite of the Stop button as it stands after SetStop, so
            // a halted program offers those two and a running one offers Stop.
            v->SetStop(link_.Antwort.data[2] == 1);
            v->SetStart(!v->haltEnabled());
            v->SetWeiter(!v->haltEnabled());
        }
        v->InitDDCSim();
        v->ErstAbfrage();
        // The display addresses go out before the first poll; the good reply to them leads to
        // polling through onSetOrInfo().
        send(kzVisuInfo, cmdInfo);
        break;
    }
    case kzPROGGet1:
        // Both flags hold either because the files fit or because the user agreed to the transfer
        // in the dialog, where identification() sets them.
        if (link_.Synt_OK && link_.Passt)
            send(kzProgStop, cmdStop);
        else
            end();
        break;
    default:
        break;
    }
}

// Compares the controller's answer with the files on the PC and fills the report for the state
// dialog. Its results for the caller are the flags CRC_OK, Synt_OK and Passt of the link.
void AdspOperations::identification(TKomuZustand z)
{
    AdspStateReport r;
    const std::uint8_t* s = link_.Antwort.data.data();
    fillControllerSide(r, s);
    link_.kein_DDC = false;
    link_.AWP_Kennung_lesen();
    link_.CRC_Vergleichen();
    // The clock's result is shown in a plain state read and cleared right after, so that it is
    // reported at most once and not with a later, unrelated read.
    r.clockSet = z == kzSlavezustandGet1 && clockSet_;
    clockSet_ = false;
    // Without the PC side there is nothing to compare: the report keeps the controller's half, and
    // no dialog is shown.
    if (link_.kein_DDC || !link_.isOpen()) {
        report_ = r;
        return;
    }
    if (z == kzPROGGet1)
        link_.CRC_OK = true;   // the program is about to be replaced
    r.lblSyntFalsch = link_.Synt_OK ? QString() : adsptext::kSyntFalsch;
    r.lblpasstfalsch = link_.Passt ? QString() : adsptext::kPasstFalsch;
    // The same label is overwritten below, so the order sets the rank: a differing IO number hides
    // a differing firmware, and that hides a differing checksum.
    if (!link_.CRC_OK)
        r.lblCRCStimmt = adsptext::crcDiffers(link_.Dateiname);
    r.FirmwareVersionLbl_PC = link_.FW_Nr_Str;
    r.IOLbl_PC = link_.IO_Nr_Str;
    r.AWP_Text = link_.AWP_String;
    r.IO_Text = link_.IO_String;
    r.FW_Text = link_.FW_String;
    // Must be taken before the firmware and IO checks clear Passt, since it shows whether the
    // program itself fits.
    r.imgAWP = link_.Passt;
    r.imgFW = s[6] == link_.FW_Nr;
    // A different firmware number also clears Passt, so a program transfer stops here unless the
    // user agrees in the dialog.
    if (!r.imgFW) {
        r.lblCRCStimmt = adsptext::kFirmwareDiffers;
        link_.Passt = false;
    }
    r.imgIO = s[1] == link_.IO_Nr;
    if (!r.imgIO) {
        r.lblCRCStimmt = adsptext::kIoDiffers;
        link_.Passt = false;
    }
    r.BitBtn2 = z == kzPROGGet1;
    report_ = r;
    // The dialog opens for each plain state read and otherwise for a mismatch. Its positive answer
    // counts only in front of a program transfer, where BitBtn2 is set; it then overrides both
    // flags so that onGetState() goes on to the stop.
    if ((!link_.CRC_OK || !link_.Synt_OK || !link_.Passt || z == kzSlavezustandGet1) && stateDialog_ && stateDialog_->show(r) &&
        r.BitBtn2) {
        link_.Synt_OK = true;
        link_.Passt = true;
    }
}

// A failed clock setting raises no question. The result is remembered, and the state read that
// follows reports it.
void AdspOperations::onSetTime()
{
    clockSet_ = !wrong();
    link_.wait(100, [this] {
        // A clock setting in front of a program transfer keeps that state, so the transfer goes on
        // after the state read; otherwise the read just shows its result.
        if (link_.main.Komuzustand != kzPROGGet1)
            link_.main.Komuzustand = kzSlavezustandGet1;
        link_.select_command(cmdGetState);
    });
}

// The restart ends a flash write or an erase as well as starting the program from the
// visualisation; the flash states close the link afterwards and are split off first.
void AdspOperations::onRestart()
{
    const TKomuZustand z = link_.main.Komuzustand;
    if (z == kzFlashSchreiben || z == kzFlashLoeschen) {
        onFlashRestart();
        return;
    }
    if (wrong()) {
        if (link_.retryQuestion(kWrongRestart))
            link_.select_command(cmdRestart);
        else
            polling();
        return;
    }
    // The program runs again, so Stop is the one button that may be offered.
    if (LinkVisualisation* v = link_.visualisation()) {
        v->SetStop(allowed());
        v->SetStart(false);
        v->SetWeiter(false);
    }
    // The state is left at kzVisuStart on purpose: onGetVisu() then stores the first values
    // without displaying them or serving a request, and only after that enters normal polling.
    link_.select_command(cmdGetVisu);
}

// Four chains begin or pause with the same command, and the state names the one to continue. A
// refused retry returns to polling in the visualisation and ends the operation in the transfers.
void AdspOperations::onStop()
{
    const TKomuZustand z = link_.main.Komuzustand;
    const auto retryOr = [this](const QString& text, const std::function<void()>& no) {
        if (link_.retryQuestion(text))
            link_.select_command(cmdStop);
        else
            no();
    };
    switch (z) {
    case kzVisuStop:
        if (wrong()) {
            retryOr(kWrongStop, [this] { polling(); });
            return;
        }
        if (LinkVisualisation* v = link_.visualisation()) {
            v->SetStart(allowed());
            // Read after SetStart, so Weiter follows what the Start button really shows, including
            // the case where starting is not allowed.
            v->SetWeiter(v->restartEnabled());
            v->SetStop(false);
        }
        polling();
        return;
    case kzProgStop:
        if (wrong()) {
            retryOr(kWrongStopBeforeTransfer, [this] { end(); });
            return;
        }
        programTransfer();
        return;
    case kzFlashLoeschenStop:
        if (wrong()) {
            retryOr(kWrongStopBeforeErase, [this] { end(); });
            return;
        }
        // The erase is sent 100 ms after the confirmed stop, and its parameter still stands in
        // cmd_Param from startErase().
        link_.wait(100, [this] { send(kzFlashLoeschen, cmdFlashLoeschen); });
        return;
    case kzFlashShreibenStop:
        if (wrong()) {
            retryOr(kWrongStopBeforeWrite, [this] { end(); });
            return;
        }
        firstFlashBlock();
        return;
    case kzFirmwareStop:
        // The stop before a firmware download is not examined.
        firmwareStop();
        return;
    default:
        return;
    }
}

// After a refused retry polling goes on with the buttons unchanged, because the program is still
// halted as far as the link knows.
void AdspOperations::onContinue()
{
    if (wrong()) {
        if (link_.retryQuestion(kWrongContinue))
            link_.select_command(cmdContinue);
        else
            polling();
        return;
    }
    // The buttons change only for a continue asked for in the visualisation; polling resumes in
    // either case.
    if (link_.main.Komuzustand == kzVisuWeiter)
        if (LinkVisualisation* v = link_.visualisation()) {
            v->SetStart(false);
            v->SetWeiter(false);
            v->SetStop(allowed());
        }
    polling();
}

void AdspOperations::onSetOrInfo()
{
    const TCommandType c = link_.Send.ID;
    const TKomuZustand z = link_.main.Komuzustand;
    // Stands before the error check, so an answer marked wrong just after a time-out brings no
    // question and polling recovers by itself.
    if (c == cmdInfo && z == kzVisuGetTimeout) {
        // The first reply after a time-out of the polling: back to the values.
        polling();
        return;
    }
    if (wrong()) {
        const QString& text = c == cmdSet ? kWrongSet : c == cmdSetLG ? kWrongSetLG : kWrongInfo;
        // The retry repeats the command with what still stands in Send, so address and value need
        // not be encoded again.
        if (link_.retryQuestion(text))
            link_.select_command(c);
        else if (c == cmdInfo && z == kzVisuClose)
            closeVisualisation();
        else
            polling();
        return;
    }
    // A set variable or device needs no further step, and polling also fetches the effect of the
    // new value.
    if (c != cmdInfo) {
        polling();
        return;
    }
    LinkVisualisation* v = link_.visualisation();
    // Sending the addresses is a step within several chains. For a start the path is addresses,
    // restart, first values, polling; for a continue it is addresses, continue, polling.
    switch (z) {
    case kzVisuInfo: case kzVisuLGChange: case kzVisuPageChange:
        polling();
        break;
    case kzVisuStart:
        link_.select_command(cmdRestart);
        break;
    case kzVisuWeiter:
        link_.select_command(cmdContinue);
        break;
    case kzProgInfo:
        // A transferred program is taken as running, so the buttons match those after a restart.
        if (v) {
            v->SetStart(false);
            v->SetWeiter(false);
            v->SetStop(allowed());
        }
        polling();
        break;
    case kzVisuClose:
        closeVisualisation();
        break;
    default:
        break;
    }
}

// Shared by the regular close, the time-out of the close and a start that brought no values. The
// table flags are cleared before the window closes, so the next start loads the table anew instead
// of rewinding an old one.
void AdspOperations::closeVisualisation()
{
    if (LinkVisualisation* v = link_.visualisation()) {
        v->Free_Heap();
        if (LinkValueTable* t = v->valueTable()) {
            t->tabfile_geladen = false;
            t->tabfile_senden = false;
        }
        v->Close();
    }
    end();
}

// ---- Value polling and the visualisation's requests ---------------------------------------------

void AdspOperations::onGetVisu()
{
    const TKomuZustand z = link_.main.Komuzustand;
    if (z == kzFlashLesen) {
        // A protocol read the visualisation started while a poll was under way.
        if (!link_.ui.transferDialogOpen()) {
            link_.ui.openTransferDialog(QString(), true);
            link_.ui.addTransferLines({kReadLine, QStringLiteral("Speichern in Datei: Vom_Falsh.f") + QString::number(link_.main.Dateiindex)});
        }
        link_.setGauge(0, ddc::flash::kBlockData);
        link_.select_command(cmdFlashLesen);
        return;
    }
    // An answer that arrives in another state belongs to a step already left, and must neither be
    // displayed nor trigger a request.
    if (z != kzVisuStart && z != kzVisuGet)
        return;
    // A single bad poll is reported without a question, and its data are not stored; the display
    // keeps the earlier values and polling goes on.
    if (wrong())
        link_.FehlerMelden(2);
    else
        link_.WriteResult(link_.Antwort);
    if (z == kzVisuStart) {
        polling();
        return;
    }
    if (LinkVisualisation* v = link_.visualisation())
        v->Anzeige(static_cast<std::uint16_t>(link_.g.MSring));
    // Requests are served here, between two polls, so a command of the user does not cross a
    // status request that is still unanswered.
    serveRequest();
}

void AdspOperations::serveRequest()
{
    TfrmZeptorState& st = link_.main;
    Pelk1glb& g = link_.g;
    // The request is taken and cleared before it is carried out. It is thus served once, and a new
    // one made during the handling stays for the next poll.
    const TVisuZustand request = st.VisuZuStand;
    st.VisuZuStand = vzNone;
    LinkVisualisation* v = link_.visualisation();
    if (!v) {
        link_.select_command(cmdGetVisu);
        return;
    }
    const VisuRequestValues val = v->requestValues();
    LinkValueTable* table = v->valueTable();
    switch (request) {
    case vzNone:
        // The value table gets its turn when no request of the user is waiting. Either way a
        // command goes out, since without one the polling would stand still.
        if (table && table->tabfile_senden)
            valueTableStep();
        else
            link_.select_command(cmdGetVisu);
        return;
    case vzStop:
        // A stop also ends the output of the value table; Start and Weiter switch it on again.
        if (table)
            table->tabfile_senden = false;
        send(kzVisuStop, cmdStop);
        return;
    case vzStart:
        // A loaded table is rewound to its first positions; otherwise it is loaded now, and the
        // pointer is fetched again because the load may have provided the table.
        if (table && table->tabfile_geladen) {
            for (std::size_t c = 0; c < 2; ++c)
                table->tabfile[c] = table->tabfile_pos1[c];
        } else {
            v->Load_tab();
            table = v->valueTable();
        }
        if (table && table->tabfile_geladen)
            table->tabfile_senden = true;
        send(kzVisuStart, cmdInfo);
        return;
    case vzWeiter:
        // Unlike a start, this leaves the row positions alone, so the table goes on where it
        // stood.
        if (table && table->tabfile_geladen)
            table->tabfile_senden = true;
        send(kzVisuWeiter, cmdInfo);
        return;
    case vzClose: {
        if (g.AusgModus == 2 && val.ProjektOK_U)
            v->SaveVarCfg_U(val.ZiffU, true);
        v->Save_cfg();
        // The mode is held across Load_cfg, which may replace it, and is put back before the
        // second Save_cfg, so the saved configuration carries the mode in use at closing.
        const std::uint8_t modus = g.AusgModus;
        g.Ziff = 0;
        v->Load_cfg();
        // The callback uses the window through v, so the window has to exist until the wait is
        // over. It is freed later, in closeVisualisation(), after the reply to the addresses.
        link_.wait(100, [this, v, modus] {
            link_.g.AusgModus = modus;
            v->Save_cfg();
            v->AktAusg(true);
            v->AktAusg(false);
            v->WriteCommonAdr();
            send(kzVisuClose, cmdInfo);
        });
        return;
    }
    case vzLGChange:
        v->ChangeLG(val.changeLGvalue);
        send(kzVisuLGChange, cmdInfo);
        return;
    // In the page view the page changes first, so that the addresses sent next belong to the new
    // page.
    case vzPageChange:
        if (g.AusgModus == 2)
            v->GeheZuSeite_U(val.NeueSeite_U);
        send(kzVisuPageChange, cmdInfo);
        return;
    // Shares the state of the page change, because all that has to follow is the address transfer
    // and polling again.
    case vzSetVar:
        send(kzVisuPageChange, cmdInfo);
        return;
    case vzGetWert:
        openCourseViewerOrPoll();
        return;
    case vzVollGrafik:
        link_.ui.openTransferDialog(QString(), false);
        link_.setGauge(0, ddc::flash::kBlockData);
        send(kzVisuVollGrafik, cmdGraph);
        return;
    case vzSetWert:
        // Fills address and value in Send from the window's current input, and so must run before
        // the command is sent.
        encodeSetValue();
        send(kzVisuSetWert, cmdSet);
        return;
    case vz_Nox:
        link_.Send.Page = 0;
        link_.Send.Address = 0;
        link_.Send.Value = 0;
        send(kzVisuSetWert, cmdSet);
        return;
    case vzSetLG:
        // The command carries two pairs of device number and value. One device is set here, so
        // both pairs hold the same content.
        link_.Send.FirstLGNumber = g.LGBADglb;
        link_.Send.FirstLGValue = val.XXLG;
        link_.Send.SecondLGNumber = g.LGBADglb;
        link_.Send.SecondLGValue = val.XXLG;
        send(kzVisuSetLG, cmdSetLG);
        return;
    // The three view changes follow one pattern: leave the view named by AusgModus (0 graph, 1
    // bars, 2 pages), set up the new one, then send its addresses, as the controller must deliver
    // other variables.
    case vzZeitverlauf:
        if (g.AusgModus == 1)
            v->LeaveBalken_fenster();
        else if (g.AusgModus == 2)
            v->LeaveUser_fenster();
        v->InitGrafik_fenster();
        v->showSaveBildButton();
        send(kzVisuInfo, cmdInfo);
        return;
    case vzTechnologie:
        if (g.AusgModus == 0)
            v->LeaveGrafik_fenster();
        else if (g.AusgModus == 1)
            v->LeaveBalken_fenster();
        // The page view takes the run file's base name when no page project is set.
        v->InitUser_fenster();
        send(kzVisuInfo, cmdInfo);
        return;
    case vzBalken:
        if (g.AusgModus == 0)
            v->LeaveGrafik_fenster();
        else if (g.AusgModus == 2)
            v->LeaveUser_fenster();
        v->InitBalken_fenster();
        send(kzVisuInfo, cmdInfo);
        return;
    case vzBackup:
        // This type has no backup command.
        ddc::showMessage(adsptext::kBackupDisabled, ddc::MsgIcon::Information);
        polling();
        return;
    default:
        polling();
        return;
    }
}

// Plays the value table against the process value in Ausgfeld_B[7]: column 0 holds the thresholds
// and column 1 the output values. At most one value is sent per poll, and a poll is sent when
// nothing changes.
void AdspOperations::valueTableStep()
{
    LinkVisualisation* v = link_.visualisation();
    LinkValueTable* t = v ? v->valueTable() : nullptr;
    // The smallest of the declared row count and both column lengths bounds the index, so a table
    // with uneven columns is not read past its end.
    const int rows = t ? std::min<int>(t->anzahlzeilen, static_cast<int>(std::min(t->columns[0].size(), t->columns[1].size()))) : 0;
    if (rows <= 0) {
        link_.select_command(cmdGetVisu);
        return;
    }
    // Brings the value from 26 to 10 fractional bits, the scale of the table: 134217728 is 2.0 and
    // becomes 2048.
    const std::int64_t x = ddc::pascalRound(link_.g.Ausgfeld_B[7] / 67108864.0L * 1024.0L);
    int& p0 = t->tabfile[0];
    int& p1 = t->tabfile[1];
    // At the last row a value of zero or less counts as a new run, and the table begins again at
    // its first positions.
    if (p0 == rows - 1 && x <= 0) {
        p0 = t->tabfile_pos1[0];
        p1 = t->tabfile_pos1[1];
    }
    int steps = 0;
    // Passes each row whose threshold lies below x, up to the last row. With the thresholds 0,
    // 1024, 2048 and x = 1500 it moves from row 0 to row 2; one poll may skip rows, and just the
    // value of the row reached is sent.
    while (p0 >= 0 && p0 < rows - 1 && t->columns[0][static_cast<std::size_t>(p0)] < x) {
        ++p0;
        ++p1;
        ++steps;
    }
    const CRefListType* target = nullptr;
    if (program_ && !program_->VerbList[0].CRefadr.empty())
        target = &program_->VerbList[0].CRefadr.front();
    // No step means that the value last sent still holds. A position outside the table or a
    // program without a variable also ends in a plain poll.
    if (steps == 0 || p1 < 0 || p1 >= rows || !target) {
        link_.select_command(cmdGetVisu);
        return;
    }
    // The controller takes word addresses and values with 26 fractional bits; the table holds
    // values with 10.
    link_.Send.Page = 0;
    // Halving turns the byte address into a word address: 0x0400 becomes 0x0200.
    link_.Send.Address = static_cast<std::uint16_t>(target->HexAdr >> 1);
    // The factor 65536 adds the 16 missing fractional bits: 1536 stands for 1.5 and becomes
    // 100663296.
    link_.Send.Value = static_cast<std::int32_t>(t->columns[1][static_cast<std::size_t>(p1)]) * 65536;
    send(kzVisuSetWert, cmdSet);
}

void AdspOperations::encodeSetValue()
{
    // Used without a check: serveRequest() calls this after making sure that the window exists.
    LinkVisualisation* v = link_.visualisation();
    const DisplayAddresses a = v->commonRT();
    // The positions count from 1, as in the window. A position outside 1 to 16 gives address 0
    // instead of reading beyond the list.
    const auto at = [](const std::array<std::uint16_t, 16>& list, int i) -> std::uint16_t {
        return i >= 1 && i <= 16 ? static_cast<std::uint16_t>(list[static_cast<std::size_t>(i - 1)] >> 1) : 0;
    };
    CommandFrame& s = link_.Send;
    s.Page = 0;
    const Pelk1glb& g = link_.g;
    if (g.AusgModus == 2) {
        VisuRequestValues val = v->requestValues();
        v->SchreibeWert_U(val.XXKompoNr, val.XXEingabe);
        // The values are fetched again because SchreibeWert_U works on the input just passed to
        // it; the first copy would not show its result.
        val = v->requestValues();
        // One number covers both lists: 1 to 16 are the bars and 17 and above the graph. The
        // number 20 becomes position 4 of the graph, which is index 3.
        s.Address = val.XXRef <= 16 ? at(a.BalkenAnz_adr, val.XXRef) : at(a.GrafikAnz_adr, val.XXRef - 16);
        // Scales to 26 fractional bits, so 1.5 gives 100663296. From 32.0 upwards the product no
        // longer fits into 32 bits, and cut() holds it at 2147483647.
        s.Value = cut(static_cast<long double>(val.XXWert) * 1024.0L * 65536.0L);
        return;
    }
    const VisuRequestValues val = v->requestValues();
    if (g.AusgModus == 0) {
        s.Address = at(a.GrafikAnz_adr, g.Sendindex);
        s.Value = cut(static_cast<long double>(val.XXZeitWert) * 1024.0L * 65536.0L);
    } else {
        s.Address = at(a.BalkenAnz_adr, g.Sendindex);
        // The bar value goes out unscaled, in contrast to the inputs of the graph and the pages.
        s.Value = val.XXBalkenWert;
    }
}

// Opening the viewer sends no command, and that is what pauses polling. Without a viewer polling
// has to be restarted here, or the operation ended if the window has gone.
void AdspOperations::openCourseViewerOrPoll()
{
    LinkVisualisation* v = link_.visualisation();
    if (v && v->courseViewerAvailable()) {
        // Polling pauses until the viewer is closed.
        v->openCourseViewer(1);
        return;
    }
    ddc::showMessage(ddc::notAvailableText(adsptext::kCourseViewer), ddc::MsgIcon::Information);
    if (v && v->exists())
        polling();
    else
        end();
}

void AdspOperations::onGraph()
{
    // A refused retry leaves the visualisation open: the progress dialog is removed and polling
    // continues.
    if (wrong()) {
        if (link_.retryQuestion(kWrongGraph)) {
            link_.setGauge(0, ddc::flash::kBlockData);
            link_.select_command(cmdGraph);
        } else {
            if (link_.ui.transferDialogOpen())
                link_.ui.closeTransferDialog();
            link_.ui.setBusyCursor(false);
            polling();
        }
        return;
    }
    courseRead(true);
}

// Takes the course from the reply (true) or leaves the stored one as it is after an abandoned
// transfer (false); both ways end at the viewer.
void AdspOperations::courseRead(bool fromReply)
{
    LinkVisualisation* v = link_.visualisation();
    if (v && fromReply) {
        const std::vector<std::uint8_t>& d = link_.Antwort.received;
        for (int p = 1; p <= 512; ++p)
            for (int c = 1; c <= 16; ++c) {
                // The answer holds 512 points of 16 channels with 2 bytes each, 16384 bytes in
                // all. Point 2, channel 3 begins at byte 32 + 4 = 36.
                const std::size_t at = static_cast<std::size_t>((p - 1) * 32 + (c - 1) * 2);
                // A short answer is no error here: the values it lacks keep what the course held
                // before.
                if (at + 1 >= d.size())
                    continue;
                // The low byte comes first, and the cast restores the sign: FF FF is -1. The
                // factor 65536 then brings the value to the scale of the polled ones.
                const auto value = static_cast<std::int16_t>(d[at] | (d[at + 1] << 8));
                v->setCourse(p, c, std::int64_t(value) * 65536);
            }
    }
    // No exchange runs while the viewer is open. Where there is no viewer,
    // openCourseViewerOrPoll() sets the polling state again.
    link_.main.Komuzustand = kzNone;
    if (v) {
        v->enableCloseItems();
        // The controller delivers 512 points, so the rest of the course up to point 1200 is
        // emptied and shows no remains of an earlier recording.
        v->clearCourse(513, 1200, 16);
    }
    if (link_.ui.transferDialogOpen())
        link_.ui.closeTransferDialog();
    openCourseViewerOrPoll();
    link_.ui.setBusyCursor(false);
}

// ---- Program transfer ---------------------------------------------------------------------------

void AdspOperations::programTransfer()
{
    // Runs once the stop is confirmed. The file is read completely and its size checked before a
    // byte is sent, so an unusable image leaves the controller's old program in place.
    link_.Dateiname = link_.codeImageFile();
    link_.ui.openTransferDialog(QString(), true);
    link_.ui.addTransferLines({kSendLine, QStringLiteral("Datei: ") + link_.Dateiname});
    QFile f(link_.Dateiname);
    if (link_.Dateiname.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        error(adsptext::readError(link_.Dateiname));
        end();
        return;
    }
    const QByteArray image = f.readAll();
    if (image.isEmpty() || image.size() > 32767) {
        error(image.isEmpty() ? adsptext::readError(link_.Dateiname)
                              : QStringLiteral("Das Anwenderprogramm ") + link_.Dateiname + QStringLiteral("\rist mit ") +
                                    QString::number(image.size()) +
                                    QStringLiteral(" Bytes zu gro\u00df f\u00fcr die Steuerung (h\u00f6chstens 32767 Bytes).\rEs wird nichts \u00fcbertragen."));
        end();
        return;
    }
    // The image is copied into the link's own buffer because Send.Buffer is a plain pointer and
    // the local array is gone before the delayed command is sent.
    std::memcpy(link_.CodeBuf_mem.data(), image.constData(), static_cast<std::size_t>(image.size()));
    link_.Send.Size = static_cast<std::uint16_t>(image.size());
    link_.Send.Buffer = link_.CodeBuf_mem.data();
    link_.main.Komuzustand = kzProgSend;
    link_.wait(100, [this] { link_.select_command(cmdAWP); });
}

void AdspOperations::onAwp()
{
    // A retry does not repeat the frame but starts over with the state read, so comparison, stop
    // and transfer all run again.
    if (wrong()) {
        if (link_.retryQuestion(kWrongAwp)) {
            link_.ui.closeTransferDialog();
            send(kzPROGGet1, cmdGetState);
        } else {
            // With no lasting connection the translator's window is taken away too, if a handler
            // for that is set.
            if (!link_.connected() && hideTranslator_)
                hideTranslator_();
            end();
        }
        return;
    }
    link_.ui.closeTransferDialog();
    // After a good transfer the visualisation opens on the new program: its reference file is read
    // and its configuration loaded before the addresses are sent, since these depend on both.
    LinkVisualisation* v = link_.visualisation();
    if (!v || !v->Create()) {
        end();
        return;
    }
    v->InitDDCSim();
    v->ErstAbfrage();
    if (readRefFile_)
        readRefFile_();
    link_.g.pass = 3;
    v->Load_cfg();
    v->Save_cfg();
    link_.main.StopAnz = false;
    send(kzProgInfo, cmdInfo);
}

// ---- Flash write --------------------------------------------------------------------------------

void AdspOperations::startFlashWrite()
{
    // Forgets the file of an earlier single-block write, so that the closing restart does not
    // delete it. Block number, parameter and the single-block flag are read later from link_.main
    // and must be set by the caller.
    ownFile_.clear();
    link_.startDirect(kzFlashGet1, GetCommand32, adsptext::kNoConnection);
}

bool AdspOperations::startBlockWrite(int block, const QString& ownFile)
{
    Pelk1glb& g = link_.g;
    TfrmZeptorState& st = link_.main;
    const QString file = ddc::existingPathNoCase(ddc::flash::outgoingBlockFile(g.Simfile, block));
    QFile f(file);
    // Opening serves as the test that the block can be read, before a connection is made; the
    // contents are read later, in sendFlashBlock().
    if (!f.open(QIODevice::ReadOnly)) {
        error(QStringLiteral("Die Blockdatei ") + file + QStringLiteral(" fehlt oder kann nicht gelesen werden.\rEs wird nichts \u00fcbertragen."));
        return false;
    }
    st.NurEinFlashBlock = true;
    st.Dateiindex = static_cast<std::int16_t>(block);
    st.cmd_Param = ddc::flash::blockParam(block);
    // The file to delete once block and restart are confirmed; an empty name keeps everything. If
    // the link cannot be started the name is dropped again.
    ownFile_ = ownFile;
    if (!link_.startDirect(kzFlashGet1, GetCommand32, adsptext::kNoConnection)) {
        ownFile_.clear();
        return false;
    }
    return true;
}

void AdspOperations::firstFlashBlock()
{
    Pelk1glb& g = link_.g;
    TfrmZeptorState& st = link_.main;
    link_.Dateiname = ddc::existingPathNoCase(ddc::flash::outgoingBlockFile(g.Simfile, st.Dateiindex));
    // A single block is sent as it is; the check of the header applies to a whole project.
    if (!st.NurEinFlashBlock) {
        // The header names the blocks to send: exactly these, every one of them.
        QFile f(link_.Dateiname);
        const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(ddc::flash::kBlockFileSize) : QByteArray();
        if (!validProjectHeader(header)) {
            error(header.isEmpty() ? adsptext::readError(link_.Dateiname)
                                   : QStringLiteral("Die Blockdatei ") + link_.Dateiname +
                                         QStringLiteral(" ist kein g\u00fcltiger Kopfblock.\rEs wird nichts \u00fcbertragen."));
            end();
            return;
        }
        // The count does not include the header itself. With the header at block 4 and a count of
        // 3 the last block is 7, so four frames are sent.
        lastWriteBlock_ = st.Dateiindex + ddc::flash::readHeader(header)->count;
    }
    link_.ui.openTransferDialog(QString(), true);
    link_.ui.addTransferLines({kSendLine, QStringLiteral("Datei: ") + link_.Dateiname});
    sendFlashBlock();
}

// Builds one frame: 8 leading bytes, of which the first two are the block parameter, then the
// block's data. Dateiname, Dateiindex and cmd_Param must already belong to the same block.
bool AdspOperations::sendFlashBlock()
{
    TfrmZeptorState& st = link_.main;
    QFile f(link_.Dateiname);
    if (!f.open(QIODevice::ReadOnly)) {
        error(adsptext::readError(link_.Dateiname));
        end();
        return false;
    }
    const QByteArray data = f.read(ddc::flash::kBlockData);
    std::vector<std::uint8_t>& b = link_.CodeBuf_mem;
    // The whole buffer is filled first, so a file shorter than a block is padded with FF and not
    // with remains of the frame before it.
    std::fill(b.begin(), b.end(), std::uint8_t(0xFF));
    std::fill(b.begin(), b.begin() + 8, std::uint8_t(0));
    b[0] = st.cmd_Param[0];
    b[1] = st.cmd_Param[1];
    // In a transfer of a whole project each block whose number is divisible by 4 carries these two
    // bytes; a single block goes without them.
    if (st.Dateiindex % 4 == 0 && !st.NurEinFlashBlock) {
        b[2] = 0x34;
        b[3] = 0x12;
    }
    std::memcpy(b.data() + 8, data.constData(), static_cast<std::size_t>(data.size()));
    // The frame length is the same for every block, however short the file is; the padding makes
    // up the difference.
    link_.Send.Size = ddc::flash::kBlockFileSize;
    link_.Send.Buffer = b.data();
    send(kzFlashSchreiben, cmdFlashSchreiben);
    return true;
}

void AdspOperations::onFlashWrite()
{
    TfrmZeptorState& st = link_.main;
    if (wrong()) {
        // The same block again: the frame is still in the buffer.
        if (link_.retryQuestion(kWrongFlashWrite))
            link_.select_command(cmdFlashSchreiben);
        else
            end();
        return;
    }
    // After the last block the restart is sent with the state unchanged, and by that state
    // onRestart() passes the reply on to onFlashRestart().
    if (st.NurEinFlashBlock || st.Dateiindex >= lastWriteBlock_) {
        link_.select_command(cmdRestart);
        return;
    }
    // Number, parameter and file name move on together, because sendFlashBlock() combines all
    // three.
    st.Dateiindex = static_cast<std::int16_t>(st.Dateiindex + 1);
    st.cmd_Param = ddc::flash::blockParam(st.Dateiindex);
    link_.Dateiname = ddc::existingPathNoCase(ddc::flash::outgoingBlockFile(link_.g.Simfile, st.Dateiindex));
    if (!ddc::fileExists(link_.Dateiname)) {
        error(QStringLiteral("Die Blockdatei ") + link_.Dateiname +
              QStringLiteral(" fehlt.\rDas Schreiben des Flash-Speichers wird abgebrochen; die Blockdateien bleiben erhalten."));
        end();
        return;
    }
    link_.ui.addTransferLines({kSendLine, QStringLiteral("Datei: ") + link_.Dateiname});
    sendFlashBlock();
}

// Common end of a flash write and an erase. Block files are deleted here and not earlier, so an
// aborted transfer can be repeated from them.
void AdspOperations::onFlashRestart()
{
    TfrmZeptorState& st = link_.main;
    if (wrong()) {
        if (link_.retryQuestion(kWrongRestart))
            link_.select_command(cmdRestart);
        else
            end();
        return;
    }
    // Both facts are needed after the state has been reset, so they are taken beforehand.
    const bool write = st.Komuzustand == kzFlashSchreiben;
    const bool single = st.NurEinFlashBlock;
    if (link_.ui.transferDialogOpen())
        link_.ui.closeTransferDialog();
    st.Komuzustand = kzNone;
    if (write) {
        // Every block and the restart are confirmed: the block files have done their work.
        if (!single)
            ddc::flash::deleteBlockFiles(link_.g.Simfile, link_.g.CurrentDir);
        else if (!ownFile_.isEmpty())
            QFile::remove(ownFile_);
    }
    ownFile_.clear();
    link_.ui.setBusyCursor(false);
    // Closes the link outright, whereas end() leaves that to closeUnlessConnected.
    link_.closeLink();
}

// ---- Flash read ---------------------------------------------------------------------------------

bool AdspOperations::startRead(const FlashTransferText& text, std::function<void()> stored)
{
    // Shared start of the three reads. The flags NurEinFlashBlock and NurEinProtokoll must be set
    // before, as onFlashRead() uses them to decide what follows a block.
    TfrmZeptorState& st = link_.main;
    st.Protokollzahl = 0;
    st.cmd_Param = ddc::flash::blockParam(st.Dateiindex);
    if (!link_.startDirect(kzFlashLesen, cmdFlashLesen, adsptext::kNoConnection))
        return false;
    // Kept once the link has started, so a failed start leaves no callback behind for a later
    // read.
    stored_ = std::move(stored);
    link_.ui.openTransferDialog(QString(), true);
    QStringList lines{text.title};
    if (!text.fileLine.isEmpty())
        lines << text.fileLine;
    link_.ui.addTransferLines(lines);
    link_.setGauge(0, text.gaugeMax);
    return true;
}

void AdspOperations::startFlashRead(const FlashTransferText& text, std::function<void()> stored)
{
    // Reads a whole project: with both single flags off, the header block tells onFlashRead() how
    // far to go. The first block number comes from the caller, in Dateiindex.
    TfrmZeptorState& st = link_.main;
    st.NurEinFlashBlock = false;
    st.NurEinProtokoll = false;
    st.VonVisualisAus = false;
    startRead(text, std::move(stored));
}

void AdspOperations::startBlockRead(const FlashTransferText& text, std::function<void()> stored)
{
    TfrmZeptorState& st = link_.main;
    st.NurEinFlashBlock = true;
    st.NurEinProtokoll = false;
    st.VonVisualisAus = false;
    startRead(text, std::move(stored));
}

bool AdspOperations::startProtocolRead(int protocol)
{
    // Reads one protocol, which takes four blocks beginning at the protocol's first block. No
    // callback is passed, because onFlashRead() stores the CSV file itself.
    TfrmZeptorState& st = link_.main;
    st.VonVisualisAus = false;
    st.NurEinFlashBlock = false;
    st.NurEinProtokoll = true;
    st.Dateiindex = static_cast<std::int16_t>(protocolFirstBlock(protocol));
    st.ProtoNummer = static_cast<std::int16_t>(protocol);
    link_.g.zweites_Protokoll = false;
    return startRead({kReadLine, QStringLiteral("Speichern in Datei: Vom_Falsh.f") + QString::number(st.Dateiindex), ddc::flash::kBlockData},
                     {});
}

// The timer is bound to this object, so the callback is dropped if the object is destroyed first.
void AdspOperations::afterFlashRead(std::function<void()> f)
{
    // After the link's handler: what follows (a restore, an unpacking) may show its own dialogs.
    if (f)
        QTimer::singleShot(0, this, std::move(f));
}

// Asks for the block in Dateiindex, which the caller has already advanced. The name set here is
// for the display; onFlashRead() replaces it with the full path.
void AdspOperations::nextReadBlock()
{
    TfrmZeptorState& st = link_.main;
    st.cmd_Param = ddc::flash::blockParam(st.Dateiindex);
    link_.Dateiname = ddc::flash::kIncomingName + QString::number(st.Dateiindex);
    link_.ui.addTransferLines({kReadLine, QStringLiteral("Speichern in Datei:") + link_.Dateiname});
    send(kzFlashLesen, cmdFlashLesen);
}

// Stores each good block in its own file and then decides by the flags: finished after one block,
// on with a protocol, or on with the project up to its last block.
void AdspOperations::onFlashRead()
{
    TfrmZeptorState& st = link_.main;
    Pelk1glb& g = link_.g;
    // The callback is dropped, so nothing is unpacked from an incomplete read. A read begun in the
    // visualisation returns to polling, another one ends the operation.
    const auto giveUp = [this, &st] {
        stored_ = nullptr;
        if (st.VonVisualisAus) {
            if (link_.ui.transferDialogOpen())
                link_.ui.closeTransferDialog();
            link_.ui.setBusyCursor(false);
            polling();
        } else {
            end();
        }
    };
    if (wrong()) {
        if (link_.retryQuestion(kWrongFlashRead)) {
            link_.setGauge(0, ddc::flash::kBlockData);
            link_.select_command(cmdFlashLesen);
        } else {
            giveUp();
        }
        return;
    }
    const QString file = ddc::flash::incomingBlockFile(g.CurrentDir, st.Dateiindex);
    link_.Dateiname = file;
    link_.setGauge(0, ddc::flash::kBlockData);
    const std::vector<std::uint8_t>& r = link_.Antwort.received;
    const QByteArray bytes(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()));
    QString why;
    // Written before the next block is requested, so a full disk stops the read at the block that
    // failed.
    if (!ddc::writeFileAtomic(file, bytes, &why)) {
        error(QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht geschrieben werden.\r") + why);
        giveUp();
        return;
    }
    if (st.NurEinFlashBlock) {
        // Taken out before end() and run after it, when the link is finished with. The member is
        // cleared explicitly because a moved-from std::function has no defined content.
        std::function<void()> stored = std::move(stored_);
        stored_ = nullptr;
        end();
        afterFlashRead(std::move(stored));
        return;
    }
    if (st.NurEinProtokoll) {
        // Protokollzahl counts from 0, so the condition requests three more blocks: a protocol
        // beginning at block 10 consists of 10, 11, 12 and 13.
        if (st.Protokollzahl < 3) {
            st.Protokollzahl = static_cast<std::int16_t>(st.Protokollzahl + 1);
            st.Dateiindex = static_cast<std::int16_t>(st.Dateiindex + 1);
            nextReadBlock();
            return;
        }
        AlsCsvSpeichern(g, st, ini_);
        // Further chosen protocols follow one at a time. The flag is cleared as its read starts,
        // and the return waits for the blocks; the search begins again when they are complete,
        // until no flag is left.
        for (int k = 0; k < 5; ++k) {
            if (!g.prot[static_cast<std::size_t>(k)])
                continue;
            g.zweites_Protokoll = false;
            g.prot[static_cast<std::size_t>(k)] = false;
            st.Dateiindex = static_cast<std::int16_t>(protocolFirstBlock(k));
            st.ProtoNummer = static_cast<std::int16_t>(k);
            st.Protokollzahl = 0;
            nextReadBlock();
            return;
        }
        st.NurEinProtokoll = false;
        // Also the regular end of a protocol read: there is no callback to lose, and the way back
        // is the same.
        giveUp();
        return;
    }
    // The whole project: the header says how many blocks follow.
    if (st.Dateiindex == ddc::flash::kHeaderBlock) {
        if (!validProjectHeader(bytes)) {
            stored_ = nullptr;
            end();
            ddc::showMessage(adsptext::kNoProject, ddc::MsgIcon::Information);
            return;
        }
        // Holds the number of the last block, not a count, which is why the header's own position
        // is added and the comparison below uses Dateiindex directly.
        st.ARJ_Blockzahl = static_cast<std::int16_t>(ddc::flash::readHeader(bytes)->count + ddc::flash::kHeaderBlock);
    }
    if (st.Dateiindex < st.ARJ_Blockzahl) {
        st.Dateiindex = static_cast<std::int16_t>(st.Dateiindex + 1);
        nextReadBlock();
        return;
    }
    std::function<void()> stored = std::move(stored_);
    stored_ = nullptr;
    end();
    afterFlashRead(std::move(stored));
}

// ---- Flash erase --------------------------------------------------------------------------------

bool AdspOperations::startErase(std::array<std::uint8_t, 2> param)
{
    // The parameter waits in cmd_Param while the stop runs; the chain is stop, erase, restart, and
    // then the link closes.
    link_.main.cmd_Param = param;
    ownFile_.clear();
    return link_.startDirect(kzFlashLoeschenStop, cmdStop, adsptext::kNoConnection);
}

void AdspOperations::onErase()
{
    if (link_.main.Komuzustand != kzFlashLoeschen)
        return;
    if (wrong()) {
        // The retry begins with the stop again, so the erase is not repeated on a controller that
        // may have resumed its program.
        if (link_.retryQuestion(kWrongErase))
            send(kzFlashLoeschenStop, cmdStop);
        else
            end();
        return;
    }
    // The state stays kzFlashLoeschen, so the reply is handled by onFlashRestart(), which then
    // leaves the block files alone.
    link_.select_command(cmdRestart);
}

// ---- Firmware -----------------------------------------------------------------------------------

bool AdspOperations::startFirmware(const QString& file)
{
    link_.main.Firmwarename = file;
    handshakes_ = 0;
    return link_.start(LinkContext::FirmwareAdsp);
}

void AdspOperations::firmwareAfterConnect(MsLink&)
{
    // Also over a telephony line the controller is stopped first.
    send(kzFirmwareStop, cmdStop);
}

void AdspOperations::firmwareStop()
{
    // The controller gets a second after the stop; its answer is not evaluated, so the download
    // also goes ahead after a wrong one.
    link_.wait(1000, [this] { Firmware_ADSP(link_.main.Firmwarename); });
}

// Loads the file twice: firmware_ supplies the raw bytes after the handshake, and the link's
// buffer with Send.Size supplies the announcing command. On failure both keep their earlier
// content.
bool AdspOperations::readFirmware(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0 || f.size() > kMaxFirmware)
        return false;
    const QByteArray data = f.readAll();
    // The size is tested again on the bytes actually read, since the file may have changed after
    // the first test and the copy must fit the buffer.
    if (data.isEmpty() || data.size() > kMaxFirmware)
        return false;
    firmware_ = data;
    std::memcpy(link_.CodeBuf_mem.data(), data.constData(), static_cast<std::size_t>(data.size()));
    link_.Send.Size = static_cast<std::uint16_t>(data.size());
    link_.Send.Buffer = link_.CodeBuf_mem.data();
    return true;
}

namespace {
QString firmwareReadError(const QString& file)
{
    return QStringLiteral("Fehler beim Lesen der\rDatei \"") + ddc::fileNameOf(file) + QStringLiteral("\".");
}
} // namespace

void AdspOperations::Firmware_ADSP(const QString& file)
{
    link_.Dateiname = file;
    if (!readFirmware(file)) {
        error(firmwareReadError(file));
        end();
        return;
    }
    // This only announces the download; the bytes follow from handshake() once the controller has
    // answered OK.
    send(kzFirmware, cmdFirmware);
}

int AdspOperations::handshakeTimeout() const
{
    // The slower the line, the longer the wait: 9600 baud gives 2 + 200 = 202 ms, 1200 baud 220
    // ms. An unknown rate gets a full second and avoids a division by zero.
    return link_.BaudRate > 0 ? static_cast<int>(24000 / link_.BaudRate) + 200 : 1000;
}

void AdspOperations::sendHandshake(int timeoutMs)
{
    // One byte AA asks whether the controller is ready; the 2 matches the length of the answer
    // that handshake() examines.
    link_.writeRaw(QByteArray(1, static_cast<char>(0xAA)), 2, timeoutMs, false);
}

// Evaluates the answer to the AA byte for both downloads. The state separates them: kzFirmwareAA
// sends the firmware at once, kzUrladen first the boot loader and then the firmware.
void AdspOperations::handshake(MsLink&)
{
    TfrmZeptorState& st = link_.main;
    const std::vector<std::uint8_t>& b = link_.Antwort.received;
    // The bytes 4F 4B are the letters OK in ASCII; further bytes behind them do not matter.
    const bool ok = b.size() >= 2 && b[0] == 0x4F && b[1] == 0x4B;
    const TKomuZustand z = st.Komuzustand;
    if (!ok) {
        // The limit ends an exchange that would otherwise go on for as long as wrong bytes keep
        // coming.
        if (++handshakes_ >= kMaxHandshakes) {
            // The controller answers, but never "OK": as if it did not answer.
            timeout(link_);
            return;
        }
        sendHandshake(z == kzUrladen ? 1000 : handshakeTimeout());
        return;
    }
    handshakes_ = 0;
    link_.ui.openTransferDialog(QString(), true);
    if (z == kzFirmwareAA) {
        link_.ui.addTransferLines({QStringLiteral("Sende Loadercode ..."), QStringLiteral("Datei: ") + link_.Dateiname, QString()});
        link_.writeRaw(firmware_, 0, 0, true, [this] {
            link_.ui.addTransferLines({QStringLiteral("Neustart der Steuerung ...")});
            // The controller needs time to restart, so the state is read six seconds after the
            // last byte. reply() ignores the first answer and reads the state once more.
            link_.wait(6000, [this] {
                link_.ui.closeTransferDialog();
                send(kzFirmwareGet, cmdGetState);
            });
        });
        return;
    }
    // The boot loader; then the firmware from its directory.
    link_.ui.addTransferLines({QStringLiteral("Sende Urladercode ..."), QStringLiteral("Datei: ") + link_.Dateiname, QString()});
    // The path is copied for the callbacks, because the directory of the loader is needed there to
    // find the firmware.
    const QString loader = link_.Dateiname;
    link_.writeRaw(firmware_, 0, 0, true, [this, loader] {
        link_.ui.addTransferLines({QStringLiteral("Bitte warten ...")});
        link_.wait(6000, [this, loader] {
            const QString dir = ddc::dirOf(loader);
            // The search ignores upper and lower case. If nothing is found the plain name is used
            // all the same, so that the later read error can name the file.
            const QString found = ddc::findFileNoCase(dir, QStringLiteral("binfile.ldr"));
            link_.Dateiname = found.isEmpty() ? dir + QStringLiteral("binfile.ldr") : found;
            Firmware_ADSP_1(link_.Dateiname);
        });
    });
}

// Sends announcement, AA byte and firmware one after another, separated by fixed waits instead of
// answers. Each part starts in the callback of the one before, so their order is kept.
void AdspOperations::Firmware_ADSP_1(const QString& file)
{
    // Nothing the controller answers is evaluated here: the boot loader does not answer in frames.
    TfrmZeptorState& st = link_.main;
    // With this state a time-out does nothing, because timeout() has no case for it.
    st.Komuzustand = kzNone;
    CommandFrame announce;
    announce.ID = cmdFirmware;
    // The frame is encoded here and written raw; select_command would treat it as a command that
    // has to be answered.
    const EncodedFrame e = encodeAdsp(announce, FrameContext{kzNone, link_.BaudRate, false, st.cmd_Param});
    link_.Send.ID = cmdFirmware;
    link_.writeRaw(QByteArray(reinterpret_cast<const char*>(e.frame.data()), static_cast<qsizetype>(e.frame.size())), 0, 0, false, [this, file] {
        link_.wait(1000, [this, file] {
            link_.main.Komuzustand = kzFirmwareAA;
            link_.writeRaw(QByteArray(1, static_cast<char>(0xAA)), 0, 0, false, [this, file] {
                link_.wait(1000, [this, file] {
                    link_.Dateiname = file;
                    // Read as late as this because firmware_ and the link's buffer still held the
                    // boot loader; from here they hold the firmware.
                    if (!readFirmware(file)) {
                        error(firmwareReadError(file));
                        end();
                        return;
                    }
                    link_.main.Komuzustand = kzNone;
                    link_.ui.addTransferLines({QString(), QStringLiteral("Urlader ist angekommen."), QString(),
                                               QStringLiteral("Sende Firmware der Steuerung ..."), QStringLiteral("Datei: ") + file, QString()});
                    link_.writeRaw(firmware_, 0, 0, true, [this] {
                        link_.ui.addTransferLines({QStringLiteral("Neustart der Steuerung ..."), QStringLiteral("Bitte warten !")});
                        link_.wait(6000, [this] {
                            link_.ui.setBusyCursor(false);
                            link_.ui.closeTransferDialog();
                            // The state read tells whether the controller runs the new firmware.
                            send(kzFirmwareGet, cmdGetState);
                        });
                    });
                });
            });
        });
    });
}

// Downloads a boot loader and then the firmware beside it. The result tells whether the first
// handshake was sent; all else follows in handshake() or timeout().
bool AdspOperations::startBootLoader(const QString& file)
{
    Pelk1glb& g = link_.g;
    if (g.CGen_aktiv != 1) {
        ddc::dialogs().message({masterSlaveWarning(true), QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 50});
        return false;
    }
    QFile f(file);
    // Checked before the link is opened, so an unusable file costs no connection. The contents are
    // read after the connection is made.
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0 || f.size() > kMaxFirmware) {
        error(firmwareReadError(file));
        return false;
    }
    f.close();
    // The link opens without a first command, because the exchange starts with a raw byte and not
    // with a frame.
    if (!link_.startDirect(kzUrladen, std::nullopt, adsptext::kNoConnection))
        return false;
    g.process_flg = MS;
    link_.ui.setBusyCursor(true);
    link_.Dateiname = file;
    if (!readFirmware(file)) {
        error(firmwareReadError(file));
        link_.main.Komuzustand = kzNone;
        link_.closeLink();
        return false;
    }
    link_.Send.ID = cmdFirmware;
    link_.main.Komuzustand = kzUrladen;
    handshakes_ = 0;
    sendHandshake(1000);
    return true;
}

// ---- Time-outs ----------------------------------------------------------------------------------

void AdspOperations::statusTimeout()
{
    // One byte short of a status reply: at once again. The pending command is sent again (the
    // clock, the erase or the restart when one of them is pending).
    if (link_.ReceivedNum == 15 || link_.Keine_Verbindung())
        link_.select_command(link_.Send.ID);
    else
        end();
}

void AdspOperations::timeout(MsLink&)
{
    // Decides by the state what a missing answer means. In general the command is repeated or the
    // user is asked; a refusal returns to polling inside the visualisation and ends the other
    // operations.
    TfrmZeptorState& st = link_.main;
    const TKomuZustand z = st.Komuzustand;
    switch (z) {
    case kzSlavezustandGet1: case kzVisuGet1: case kzPROGGet1: case kzFirmwareGet: case kzTimeSet: case kzFlashGet1:
    case kzFlashLoeschen:
        statusTimeout();
        return;
    case kzVisuInfo: case kzVisuLGChange: case kzVisuPageChange: case kzProgInfo:
        if (ask(addressQuestion(link_.g.LGBADglb)))
            link_.select_command(cmdInfo);
        else
            polling();
        return;
    // A lost poll raises no question. The addresses are sent again instead of the status request,
    // and the first answer to them brings polling back through onSetOrInfo(); without one this
    // repeats.
    case kzVisuGet: case kzVisuGetTimeout:
        link_.FehlerMelden(4);
        link_.Timer3Flag = false;
        send(kzVisuGetTimeout, cmdInfo);
        return;
    case kzVisuStart: case kzVisuWeiter:
        // The start and the continue run through several commands in one state, so the command
        // last sent tells which step went unanswered.
        switch (link_.Send.ID) {
        case cmdRestart: case cmdContinue:
            link_.FehlerMelden(6);
            link_.Timer3Flag = false;
            link_.select_command(link_.Send.ID);
            return;
        case cmdInfo:
            if (ask(addressQuestion(link_.g.LGBADglb)))
                link_.select_command(cmdInfo);
            else
                link_.select_command(z == kzVisuStart ? cmdRestart : cmdContinue);
            // Declining the retry skips the addresses and not the start itself: the restart or
            // continue is still sent.
            return;
        case cmdGetVisu:
            // The first values after the restart did not come.
            if (link_.Keine_Verbindung())
                link_.select_command(cmdGetVisu);
            else
                closeVisualisation();
            return;
        default:
            return;
        }
    case kzVisuStop:
        link_.FehlerMelden(6);
        link_.Timer3Flag = false;
        link_.select_command(cmdStop);
        return;
    // The window closes even if the controller no longer answers.
    case kzVisuClose:
        closeVisualisation();
        return;
    case kzVisuVollGrafik:
        if (ask(QStringLiteral("Timeout bei der Daten\u00fcbertragung. \rNeuer Versuch?"))) {
            link_.setGauge(0, ddc::flash::kBlockData);
            link_.select_command(cmdGraph);
        } else {
            // Goes on to the viewer without new data, so it shows the course as last stored up to
            // point 512.
            courseRead(false);
        }
        return;
    case kzVisuBackup:
        polling();
        return;
    case kzVisuSetWert:
        if (ask(QStringLiteral("Fehler beim Setzen einer Variablen.\rNeuer Versuch?")))
            link_.select_command(cmdSet);
        else
            polling();
        return;
    case kzVisuSetLG:
        if (ask(QStringLiteral("Fehler beim Setzen des logischen Ger\u00e4tes ") + QString::number(link_.g.LGBADglb) +
                QStringLiteral(".\rNeuer Versuch?")))
            link_.select_command(cmdSetLG);
        else
            polling();
        return;
    case kzProgSend:
        // The dialog has to go first, because a retry runs through the state read again and
        // programTransfer() opens a new one.
        link_.ui.closeTransferDialog();
        if (link_.Keine_Verbindung())
            send(kzPROGGet1, cmdGetState);
        else
            end();
        return;
    case kzFlashSchreiben:
        if (link_.Keine_Verbindung())
            link_.select_command(link_.Send.ID);
        else
            end();
        return;
    case kzFlashLesen:
        link_.ui.showWindow(false);
        if (link_.Keine_Verbindung()) {
            link_.setGauge(0, ddc::flash::kBlockData);
            link_.select_command(cmdFlashLesen);
        } else if (st.VonVisualisAus) {
            // Without a complete read the callback must not run, neither now nor after a later
            // read.
            stored_ = nullptr;
            if (link_.ui.transferDialogOpen())
                link_.ui.closeTransferDialog();
            link_.ui.setBusyCursor(false);
            polling();
        } else {
            stored_ = nullptr;
            end();
        }
        return;
    case kzFlashLoeschenStop: case kzProgStop: case kzFlashShreibenStop: case kzFirmwareStop:
        if (link_.Keine_Verbindung())
            link_.select_command(cmdStop);
        else
            end();
        return;
    case kzFirmware: case kzFirmwareAA:
        if (ask(adsptext::kFirmwareRetry)) {
            ddc::showMessage(adsptext::kRestartController, ddc::MsgIcon::Information);
            // A new attempt starts with the announcement and gets the full number of handshakes
            // again.
            handshakes_ = 0;
            if (link_.ui.transferDialogOpen())
                link_.ui.closeTransferDialog();
            send(kzFirmware, cmdFirmware);
        } else {
            ddc::showMessage(adsptext::kMustRestart, ddc::MsgIcon::Warning);
            end();
        }
        return;
    // There is no retry within this state: the link is closed, and the download has to be started
    // anew.
    case kzUrladen:
        ddc::showMessage(adsptext::kBootFailed, ddc::MsgIcon::Error);
        if (link_.ui.transferDialogOpen())
            link_.ui.closeTransferDialog();
        st.Komuzustand = kzNone;
        link_.ui.setBusyCursor(false);
        link_.closeLink();
        return;
    default:
        return;
    }
}

} // namespace zeptor
