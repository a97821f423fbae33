/*
 * Runs the controller dialogue as a state machine: Komuzustand says what a reply means, and the
 * handlers set the next state before they send the next command. State read, visualisation start
 * and program transfer share an opening of repeated status requests, then part into a parameter
 * comparison or a stop with upload. With the visualisation open, status polling is the idle loop,
 * and after a status reply the pending request in VisuZuStand is turned into a command. Time-outs
 * either ask the user or repeat a command, and a wrong acknowledge takes the same way.
 */
#include "zeptor/link/ops80c166.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/link/protocol80c166.h"
#include "zeptor/link/upload80c166.h"
#include "zeptor/project/mspfile.h"
#include "zeptor/translator/programtables.h"

#include <QFile>

#include <cstdio>

namespace zeptor {

namespace text80C166 {
QString stateReadTimeout()
{
    return QStringLiteral("Keine \u00dcbertragung zur Steuerung m\u00f6glich \rBitte COM1/2 .. Baudrate .. Getcommand "
                          "..\u00fcberpr\u00fcfen...\r    Neuer Versuch?");
}
// Asked when the code command times out; Yes begins the whole transfer again with the first status
// request instead of repeating the code command.
QString uploadTimeout()
{
    return QStringLiteral("Keine \u00dcbertragung zur Steuerung m\u00f6glich \rBitte COM / Baudrate / Getcommand "
                          "\u00fcberpr\u00fcfen...\r    Neuer Versuch?");
}
QString stateReadWrongReply()
{
    return QStringLiteral("Falsche Antwort bei \rder Zustandsermittlung.\rNeuer Versuch?");
}
QString readTimeout()
{
    return QStringLiteral("Timeout bei der Daten\u00fcbertragung. \rNeuer Versuch?");
}
QString readWrongReply()
{
    return QStringLiteral("Falsche Antwort bei der Daten\u00fcbertragung. \rNeuer Versuch?");
}
} // namespace text80C166

namespace {

/// The first state of the operation a state of the state read, the visualisation start or the
/// program transfer belongs to.
TKomuZustand get1Of(TKomuZustand z)
{
    // The range tests rely on the enumerators of one operation lying next to each other, from its
    // Get1 state to its last state before the operations part.
    if (z >= kzVisuGet1 && z <= kzVisuMSP)
        return kzVisuGet1;
    if (z >= kzPROGGet1 && z <= kzProgStop)
        return kzPROGGet1;
    // Whatever lies outside both ranges counts as a state read, so a call makes sense only within
    // these three operations.
    return kzSlavezustandGet1;
}

// True while the very first status reply of an operation is awaited; that reply only starts the
// counting.
bool isGet1(TKomuZustand z)
{
    return z == kzSlavezustandGet1 || z == kzVisuGet1 || z == kzPROGGet1;
}

// True while the status replies that are evaluated together come in.
bool isGet20(TKomuZustand z)
{
    return z == kzSlavezustandGet20 || z == kzVisuGet20 || z == kzPROGGet20;
}

QString sideFile(const QString& runFile, const QString& ext)
{
    return ddc::existingPathNoCase(ddc::changeExt(runFile, ext));
}

} // namespace

// Only references to the parameter file and the user interface are kept, so both must outlive this
// object.
Ops80C166::Ops80C166(MspFile& msp, Ops80C166Ui& ui, QObject* parent) : QObject(parent), msp_(msp), ui_(ui) {}

// Gates switching on Start and Stop. In the acknowledge handler, switching them off is done
// without this test.
bool Ops80C166::allowed(const MsLink& l) const
{
    return l.connected() || l.g.MSSTART;
}

// Whatever answer is not Yes counts as No, so closing the box ends the operation or the read
// rather than repeating it.
bool Ops80C166::ask(const QString& question)
{
    return ddc::dialogs().message({question, QString(), ddc::MsgIcon::Error, ddc::MsgButton::YesNo, 0, 0}) == ddc::MsgButton::Yes;
}

// Sends nothing. With kzNone set, a late acknowledge is dropped by ackReply and a late time-out
// triggers no command.
void Ops80C166::endOperation(MsLink& l)
{
    l.main.Komuzustand = kzNone;
    l.ui.setBusyCursor(false);
    l.closeUnlessConnected();
}

// The state is set before the command goes out, because the reply is interpreted by it: only in
// kzVisuGet does a status reply lead on to serve().
void Ops80C166::toPolling(MsLink& l, TCommandType status)
{
    l.main.Komuzustand = kzVisuGet;
    l.select_command(status);
}

void Ops80C166::closeVisualisation(MsLink& l)
{
    if (LinkVisualisation* v = l.visualisation()) {
        v->Free_Heap();
        // With the loaded flag cleared, the next vzStart reads the table again instead of
        // rewinding the old one.
        if (LinkValueTable* t = v->valueTable())
            t->tabfile_geladen = t->tabfile_senden = false;
        v->Close();
    }
    endOperation(l);
}

// The target is derived from the current state, so call this before the state is overwritten:
// kzVisuMSP, for example, goes back to kzVisuGet1. The sample counters are reset later, by the
// reply in that state.
void Ops80C166::backToGet1(MsLink& l)
{
    l.main.Komuzustand = get1Of(l.main.Komuzustand);
    l.select_command(GetCommand32);
}

int Ops80C166::mspBlocks() const
{
    bool ok = false;
    const int n = msp_.line(10).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ---- Entries ------------------------------------------------------------------------------------

void Ops80C166::reply(MsLink& l)
{
    // The choice goes by the command sent, not by the ID of the reply. Course, protocol and backup
    // replies count only in their own read state, so one that arrives after the read has ended is
    // dropped.
    switch (l.Send.ID) {
    case GetCommand:
    case GetCommand32: statusReply(l); break;
    case MspCommand: mspReply(l); break;
    case GraphCommand:
        if (l.main.Komuzustand == kzVisuVollGrafik)
            courseReply(l);
        break;
    case Protokollcommand:
        if (l.main.Komuzustand == kzVisuProtokoll)
            protocolReply(l);
        break;
    case Backupcommand:
        if (l.main.Komuzustand == kzVisuBackup)
            backupReply(l);
        break;
    default: ackReply(l); break;
    }
}

void Ops80C166::firmwareAfterConnect(MsLink& l)
{
    // The 80C166 type changes its firmware in a window of its own, never over the link.
    endOperation(l);
}

// ---- 1. Status replies --------------------------------------------------------------------------

void Ops80C166::statusReply(MsLink& l)
{
    const TKomuZustand z = l.main.Komuzustand;
    LinkVisualisation* v = l.visualisation();
    // The first reply is used only as a sign of life: neither its content nor its error flag is
    // looked at. Adding 1 to the state relies on each Get20 enumerator following its Get1
    // directly.
    if (isGet1(z)) {
        l.NumFrames = 20;
        l.Ist = 1;
        l.Runslave = 0;
        l.main.Komuzustand = static_cast<TKomuZustand>(z + 1);
        l.select_command(GetCommand32);
        return;
    }
    if (isGet20(z)) {
        // One wrong reply spoils the whole series: on Yes it starts again from Get1, which also
        // resets the counter and Runslave.
        if (l.Antwort.Error) {
            if (ask(text80C166::stateReadWrongReply()))
                backToGet1(l);
            else
                endOperation(l);
            return;
        }
        // Ist starts at 1 and NumFrames is 20, so 19 replies are evaluated (Ist 1 to 19). The next
        // one finds Ist at 20 and only moves the operation on.
        if (l.Ist < l.NumFrames) {
            // SLAVE_ZUSTAND works on this copy; the three results are written back below, while
            // the two old bit words are passed straight from the globals.
            StateRead80C166 s{l.NumFrames, l.Ist, l.Werte, l.Runslave, l.Zustand};
            SLAVE_ZUSTAND(s, statusFields(l.Antwort, l.Antwort.ID == StatusResponse32), l.g.Bitwort1glalt, l.g.Bitwort2glalt);
            l.Werte = s.Werte;
            l.Runslave = s.Runslave;
            l.Zustand = s.Zustand;
            ++l.Ist;
            l.select_command(GetCommand32);
            return;
        }
        // State read and visualisation go on to compare the parameters. The transfer skips that
        // and stops the controller first, since it replaces the program anyway.
        l.main.Komuzustand = z == kzSlavezustandGet20 ? kzSlavezustandMSP : z == kzVisuGet20 ? kzVisuMSP : kzProgStop;
        l.ui.setBusyCursor(false);
        openStateDialog(l);
        // msp_ is brought up to date before the parameters are requested, because mspReply
        // compares the answer with it.
        REFCRC_TO_MSP(l.g.Simfile, msp_);
        l.select_command(l.main.Komuzustand == kzProgStop ? StopCommand : MspCommand);
        return;
    }
    if (z == kzVisuGet) {
        // A wrong status reply is reported but does not break the polling: the display is
        // refreshed and requests are served all the same.
        if (l.Antwort.Error)
            l.FehlerMelden(2);
        else
            l.WriteResult(l.Antwort);
        if (!v || !v->exists()) {
            endOperation(l);
            return;
        }
        v->Anzeige(static_cast<std::uint16_t>(l.g.MSring));
        serve(l);
        return;
    }
    // Reached by the status request that follows an acknowledged restart, which leaves the state
    // at kzVisuStart. From here normal polling takes over.
    if (z == kzVisuStart) {
        if (l.Antwort.Error)
            l.FehlerMelden(2);
        else
            l.WriteResult(l.Antwort);
        toPolling(l, GetCommand);
    }
}

void Ops80C166::openStateDialog(MsLink& l)
{
    // Only fills view_; the dialog is shown by mspReply once the comparison rows are added. The
    // captions are read from the start directory for English only.
    view_ = Slave_Zustand_Out(l.Zustand, l.Runslave, l.g.english(),
                              l.g.english() ? readStateCaptions(l.g.Startdir) : QStringList());
    view_.lblVerbTests = QString::number(l.Ist);
}

// ---- 2. Parameter lines -------------------------------------------------------------------------

void Ops80C166::mspReply(MsLink& l)
{
    const TKomuZustand z = l.main.Komuzustand;
    // In other states the answer belongs to no comparison and is dropped.
    if (z != kzSlavezustandMSP && z != kzVisuMSP)
        return;
    if (l.Antwort.Error) {
        if (ask(text80C166::stateReadWrongReply()))
            backToGet1(l);
        else
            endOperation(l);
        return;
    }
    const int differences = mspDifferences(l.Antwort, msp_);
    view_.mspRows = mspComparisonRows(l.Antwort, msp_);
    // A state read always ends in the dialog, a visualisation start only when parameters differ.
    // The state is kzNone before the dialog appears, so a time-out during it sends no command.
    if (z == kzSlavezustandMSP || differences > 0) {
        l.main.Komuzustand = kzNone;
        view_.msplbl = mspComparisonText(differences == 0);
        ui_.showStateDialog(view_);
        l.closeUnlessConnected();
        return;
    }
    // The controller holds this program: the online visualisation.
    LinkVisualisation* v = l.visualisation();
    // An existing window is used again; Create() is tried only when there is none, and its failure
    // ends the operation.
    if (!v || (!v->exists() && !v->Create())) {
        endOperation(l);
        return;
    }
    if (allowed(l)) {
        v->SetStop(l.Runslave > 1);
        // SetStop comes first because the halted state is read back from it: Start and Continue
        // become available exactly when Stop is not.
        const bool halted = !v->haltEnabled();
        v->SetStart(halted);
        v->SetWeiter(halted);
    }
    v->InitDDCSim();
    v->ErstAbfrage();
    // The acknowledge of this info command starts the polling.
    l.main.Komuzustand = kzVisuInfo;
    l.select_command(InfoCommand);
}

// ---- 3. Requests of the visualisation -----------------------------------------------------------

void Ops80C166::serve(MsLink& l)
{
    // The visualisation must exist here; statusReply has checked it before the call.
    LinkVisualisation& v = *l.visualisation();
    Pelk1glb& g = l.g;
    const TVisuZustand request = l.main.VisuZuStand;
    if (request == vzSetLG || request == vz_Nox) {
        // Not served by this type: the request stays pending and polling goes on.
        l.select_command(GetCommand);
        return;
    }
    // Cleared before the request is carried out, so it is served once and a new request raised
    // meanwhile is not wiped out.
    l.main.VisuZuStand = vzNone;
    const VisuRequestValues rv = v.requestValues();
    auto info = [&](TKomuZustand next) {
        l.main.Komuzustand = next;
        l.select_command(InfoCommand);
    };
    switch (request) {
    case vzNone: valueTableStep(l); break;
    case vzStop:
        // Table output ends before the stop command goes out, so no further table value is sent
        // once polling resumes.
        if (LinkValueTable* t = v.valueTable())
            t->tabfile_senden = false;
        l.main.Komuzustand = kzVisuStop;
        l.select_command(StopCommand);
        break;
    case vzStart: {
        LinkValueTable* t = v.valueTable();
        // A table already in memory is rewound to its first position. Otherwise it is loaded, and
        // the pointer is fetched again because loading may have changed it.
        if (t && t->tabfile_geladen) {
            t->tabfile = t->tabfile_pos1;
        } else {
            v.Load_tab();
            t = v.valueTable();
        }
        if (t && t->tabfile_geladen)
            t->tabfile_senden = true;
        // The start takes three exchanges in one state: info, then restart on its acknowledge,
        // then a status request whose reply begins the polling.
        info(kzVisuStart);
        break;
    }
    case vzWeiter:
        // Unlike vzStart, the table position is left alone, so output resumes where it stopped.
        if (LinkValueTable* t = v.valueTable(); t && t->tabfile_geladen)
            t->tabfile_senden = true;
        info(kzVisuWeiter);
        break;
    case vzClose: closeRequest(l); break;
    case vzLGChange:
        v.ChangeLG(rv.changeLGvalue);
        info(kzVisuLGChange);
        break;
    case vzPageChange:
        if (g.AusgModus == 2)
            v.GeheZuSeite_U(rv.NeueSeite_U);
        info(kzVisuPageChange);
        break;
    case vzVollGrafik: beginRead(l, kzVisuVollGrafik); break;
    case vzProtokoll: beginRead(l, kzVisuProtokoll); break;
    case vzBackup: beginRead(l, kzVisuBackup); break;
    case vzSetWert: setValue(l); break;
    case vzGetWert: openCourseViewerOrPoll(l); break;
    case vzSetVar: info(kzVisuPageChange); break;
    case vzZeitverlauf:
        // The display in use is left before the new one is set up: AusgModus 0 is the time course,
        // 1 the bars, 2 the user page.
        if (g.AusgModus == 1)
            v.LeaveBalken_fenster();
        else if (g.AusgModus == 2)
            v.LeaveUser_fenster();
        v.InitGrafik_fenster();
        v.showSaveBildButton();
        info(kzVisuInfo);
        break;
    case vzTechnologie:
        if (g.AusgModus == 0)
            v.LeaveGrafik_fenster();
        else if (g.AusgModus == 1)
            v.LeaveBalken_fenster();
        // Without a project name the run file's name less its last three characters is used:
        // "plant.run" gives "plant.", with the dot kept. The max() turns a name shorter than three
        // characters into an empty one.
        if (rv.ProjektName_U.isEmpty())
            v.setProjektName_U(g.Simfile.left(std::max<qsizetype>(0, g.Simfile.size() - 3)));
        v.InitUser_fenster();
        info(kzVisuInfo);
        break;
    case vzBalken:
        if (g.AusgModus == 0)
            v.LeaveGrafik_fenster();
        else if (g.AusgModus == 2)
            v.LeaveUser_fenster();
        v.InitBalken_fenster();
        info(kzVisuInfo);
        break;
    // Unknown requests still send a status command; without one the polling would stand still.
    default: l.select_command(GetCommand); break;
    }
}

void Ops80C166::valueTableStep(MsLink& l)
{
    LinkValueTable* t = l.visualisation()->valueTable();
    if (t && t->tabfile_geladen && t->tabfile_senden) {
        // The qualified name picks the free function, which this method of the same name would
        // otherwise hide. It yields a value only when one is due to be sent.
        const std::optional<std::int16_t> w = zeptor::valueTableStep(*t, tableCourseValue(l.g.Ausgfeld_B[7]));
        if (w) {
            const std::vector<CRefListType>* refs = program_ ? &program_->VerbList[0].CRefadr : nullptr;
            const std::uint16_t address = refs && !refs->empty() ? refs->front().HexAdr : 0;
            // The address goes out raised by 2, as in sendSet: 0x0100 is sent as 0x0102.
            l.Send.AA = static_cast<std::uint16_t>(address + 2);
            l.Send.WW = *w;
            l.main.Komuzustand = kzVisuSetWert;
            l.select_command(SetCommand);
            return;
        }
    }
    // No value due: the state is still kzVisuGet, so an ordinary status request keeps the polling
    // alive.
    l.select_command(GetCommand);
}

void Ops80C166::sendSet(MsLink& l, const SetValue& s)
{
    // Nothing valid to set counts as served, and polling goes on without a message.
    if (!s.valid) {
        l.select_command(GetCommand);
        return;
    }
    // Checked before the cast to 16 bits below, which would otherwise cut a large value down to a
    // different one without notice.
    if (!s.fits()) {
        ddc::showMessage(setValueTooLargeText(s.value), ddc::MsgIcon::Warning);
        l.select_command(GetCommand);
        return;
    }
    // Address and value stay in Send after the command has gone, which lets a time-out in
    // kzVisuSetWert repeat it by its ID alone.
    l.Send.AA = static_cast<std::uint16_t>(s.address + 2);
    l.Send.WW = static_cast<std::int16_t>(s.value);
    l.main.Komuzustand = kzVisuSetWert;
    l.select_command(SetCommand);
}

void Ops80C166::setValue(MsLink& l)
{
    LinkVisualisation& v = *l.visualisation();
    const DisplayAddresses a = v.commonRT();
    VisuRequestValues rv = v.requestValues();
    switch (l.g.AusgModus) {
    case 2:
        v.SchreibeWert_U(rv.XXKompoNr, rv.XXEingabe);
        // SchreibeWert_U works the input into the reference and value, so the request values must
        // be read again; the copy taken above is out of date.
        rv = v.requestValues();
        sendSet(l, pageSetValue(a, rv.XXRef, rv.XXWert));
        break;
    case 1: sendSet(l, barSetValue(a, l.g.Sendindex, rv.XXBalkenWert)); break;
    default: sendSet(l, timeCourseSetValue(a, l.g.Sendindex, rv.XXZeitWert)); break;
    }
}

void Ops80C166::closeRequest(MsLink& l)
{
    LinkVisualisation& v = *l.visualisation();
    Pelk1glb& g = l.g;
    if (g.AusgModus == 2 && v.requestValues().ProjektOK_U)
        v.SaveVarCfg_U(v.requestValues().ZiffU, true);
    v.Save_cfg();
    // Load_cfg may bring back another display mode, so the current one is kept here and put back
    // after the wait.
    const std::uint8_t mode = g.AusgModus;
    g.Ziff = 0;
    v.Load_cfg();
    // The rest runs 100 ms later, and no command is sent from here until then. The window may have
    // gone in the meantime, so it is looked up again rather than kept; l is held by reference and
    // must outlive the wait.
    l.wait(100, [this, &l, mode] {
        LinkVisualisation* w = l.visualisation();
        if (!w || !w->exists()) {
            endOperation(l);
            return;
        }
        l.g.AusgModus = mode;
        w->Save_cfg();
        w->AktAusg(true);
        w->AktAusg(false);
        l.g.LGBADglb = 2;
        w->WriteCommonAdr();
        // Acknowledge and time-out both lead to closeVisualisation in this state, so the window
        // closes even if the controller is silent.
        l.main.Komuzustand = kzVisuClose;
        l.select_command(InfoCommand);
    });
}

// ---- 6. Reads -----------------------------------------------------------------------------------

void Ops80C166::beginRead(MsLink& l, TKomuZustand state)
{
    LinkVisualisation& v = *l.visualisation();
    const VisuRequestValues rv = v.requestValues();
    int gaugeMax = 0;
    QString caption;
    if (state == kzVisuVollGrafik) {
        // The reply carries two bytes beyond its data; courseReply leaves the same two out.
        gaugeMax = l.ResponseDef[GraphResponse].DataLength + 2;
    } else if (state == kzVisuProtokoll) {
        readFile_ = rv.Dateiname1;
        caption = QStringLiteral("\u00dcbertragung des Protokolls");
        gaugeMax = 32770;
    } else {
        readFile_ = rv.Dateiname1;
        const int blocks = std::max(1, rv.blockanz);
        v.setBlockanz(blocks);
        // A new run number makes the result of an archiver job from an earlier backup void;
        // backupArchived compares it.
        ++backupRun_;
        if (archiverSetup_)
            archiverSetup_(archiver_);
        tempArchive_ = backupTemporaryArchive(readFile_);
        // Blocks are added to this archive one by one, so a leftover from an earlier backup must
        // go first.
        QFile::remove(tempArchive_);
        // Counts upwards while blocks counts down: with 4 in the parameter file, 4 remaining shows
        // block 1 and 3 remaining shows block 2.
        caption = QStringLiteral("\u00dcbertragung von Block ") + QString::number(mspBlocks() - blocks + 1);
        gaugeMax = blocks * 32770;
    }
    l.ui.openTransferDialog(caption, false);
    l.setGauge(0, gaugeMax);
    l.main.Komuzustand = state;
    l.select_command(state == kzVisuVollGrafik ? GraphCommand : state == kzVisuProtokoll ? Protokollcommand : Backupcommand);
}

void Ops80C166::repeatRead(MsLink& l)
{
    const TKomuZustand z = l.main.Komuzustand;
    LinkVisualisation& v = *l.visualisation();
    // Course and protocol come in a single reply, so repeating the command is enough. A backup has
    // several blocks and an archive already begun, so count, run number and archive are all reset.
    if (z == kzVisuBackup) {
        // The backup starts again with its first block.
        const int blocks = std::max(1, mspBlocks());
        v.setBlockanz(blocks);
        ++backupRun_;
        QFile::remove(tempArchive_);
        l.ui.openTransferDialog(QStringLiteral("\u00dcbertragung von Block ") + QString::number(mspBlocks() - blocks + 1), false);
        l.setGauge(0, blocks * 32770);
    } else {
        l.setGauge(0, l.gaugeMaximum());
    }
    l.ui.setBusyCursor(true);
    l.select_command(z == kzVisuVollGrafik ? GraphCommand : z == kzVisuProtokoll ? Protokollcommand : Backupcommand);
}

void Ops80C166::endCourseRead(MsLink& l)
{
    // The state leaves the read before the viewer opens, as no polling runs while it is shown.
    l.main.Komuzustand = kzNone;
    l.ui.setBusyCursor(false);
    LinkVisualisation* v = l.visualisation();
    if (v)
        v->enableCloseItems();
    l.ui.closeTransferDialog();
    openCourseViewerOrPoll(l);
}

void Ops80C166::openCourseViewerOrPoll(MsLink& l)
{
    LinkVisualisation* v = l.visualisation();
    if (v && v->courseViewerAvailable()) {
        // Polling waits until the viewer closes; its close resumes it.
        v->openCourseViewer(l.g.lang);
        return;
    }
    // Without a viewer the user is told, then polling resumes if the window still exists;
    // otherwise the operation ends.
    ddc::showMessage(ddc::notAvailableText(QStringLiteral("Werte auslesen")), ddc::MsgIcon::Information);
    if (v && v->exists())
        toPolling(l);
    else
        endOperation(l);
}

void Ops80C166::endRead(MsLink& l, bool written)
{
    // Must be tested before toPolling changes the state. The new run number voids an archiver job
    // still running. After a successful backup the temporary archive has already been renamed, so
    // the removal finds nothing.
    if (l.main.Komuzustand == kzVisuBackup) {
        ++backupRun_;
        QFile::remove(tempArchive_);
    }
    l.ui.closeTransferDialog();
    l.ui.setBusyCursor(false);
    if (LinkVisualisation* v = l.visualisation()) {
        v->enableCloseItems();
        // All 1200 points of the 8 channels are cleared and the ring index goes back to 1, so
        // recording starts afresh after the read.
        v->clearCourse(1, 1200, 8);
    }
    l.g.MSring = 1;
    toPolling(l);
    // Emitted last, when the dialog is closed and polling has been requested again.
    emit readFinished(written);
}

void Ops80C166::courseReply(MsLink& l)
{
    if (l.Antwort.Error) {
        // A wrong course is not shown: the viewer opens on the course held so far.
        l.FehlerMelden(2);
    } else if (LinkVisualisation* v = l.visualisation()) {
        // 32 bytes a point: the eight channels as signed 32-bit values (26 fractional bits), channel 1 first.
        const std::vector<std::uint8_t>& r = l.Antwort.received;
        // Two bytes are not course data. A reply of 38402 bytes gives 38400 / 32 = 1200 points,
        // one of 100 bytes gives 98 / 32 = 3, and one under two bytes gives none. More than 1200
        // points are cut off.
        const int points = std::min<int>(static_cast<int>(r.size() >= 2 ? r.size() - 2 : 0) / 32, 1200);
        for (int p = 0; p < points; ++p)
            for (int c = 0; c < 8; ++c) {
                // Point p and channel c count from 0 here: the third channel of the second point
                // starts at 32 + 8 = 40. setCourse counts both from 1.
                const std::uint8_t* b = r.data() + 32 * p + 4 * c;
                // Lowest byte first. Each byte is widened to unsigned before the shift, since a
                // shift by 24 could overflow a signed int. The bytes 00 00 00 FC give 0xFC000000,
                // as a signed value -67108864, which is -1.0 with 26 fractional bits.
                const auto u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
                v->setCourse(p + 1, c + 1, static_cast<std::int32_t>(u));
            }
        // A short reply must not leave old points behind: after 3 points, points 4 to 1200 are
        // cleared.
        if (points < 1200)
            v->clearCourse(points + 1, 1200, 8);
    }
    endCourseRead(l);
}

// True means the reply was wrong and has been dealt with, by a repeat or by ending the read. The
// caller must then return at once, as state and dialog may have changed.
bool Ops80C166::wrongReadReply(MsLink& l)
{
    if (!l.Antwort.Error)
        return false;
    l.FehlerMelden(2);
    if (ask(text80C166::readWrongReply()))
        repeatRead(l);
    else
        endRead(l, false);
    return true;
}

void Ops80C166::protocolReply(MsLink& l)
{
    if (wrongReadReply(l))
        return;
    ProtocolPaths p{readFile_, l.g.Simfile, l.g.Startdir};
    QString error;
    const std::vector<std::uint8_t>& r = l.Antwort.received;
    // A failed write is shown to the user but ends the read normally: polling resumes and
    // readFinished reports false.
    const bool written = writeProtocol(p, r.data(), r.size(), &error);
    if (!written)
        ddc::showMessage(error, ddc::MsgIcon::Error);
    endRead(l, written);
}

void Ops80C166::backupReply(MsLink& l)
{
    if (wrongReadReply(l))
        return;
    LinkVisualisation& v = *l.visualisation();
    const int remaining = std::max(1, v.requestValues().blockanz);
    // The block file is named with the number of blocks still to come, this one included, so the
    // count must not be lowered before.
    const QString block = backupBlockFile(readFile_, remaining);
    QString why;
    // The block must be on disk before the archiver starts, as the archiver is given its path.
    if (!ddc::writeFileAtomic(block, backupBlockFileBytes(l.Antwort.received.data(), l.Antwort.received.size()), &why)) {
        ddc::showMessage(QStringLiteral("Der Block kann nicht gespeichert werden:\r") + block + QStringLiteral("\r") + why,
                         ddc::MsgIcon::Error);
        endRead(l, false);
        return;
    }
    l.ui.setBusyCursor(true);
    // Copied into the callback, so a result that comes after the backup ended or began again can
    // be told from the current one.
    const int run = backupRun_;
    const bool started = archiver_.start(ddc::archiverAddArgs(tempArchive_, {block}),
                                         [this, &l, block, run](const ddc::ArchiverResult& r) { backupArchived(l, r, block, run); });
    // The block file is left in place for the user; only the temporary archive is removed by
    // endRead.
    if (!started) {
        ddc::showMessage(QStringLiteral("Der Archivierer ist noch besch\u00e4ftigt; der Block bleibt in ") + block,
                         ddc::MsgIcon::Error);
        endRead(l, false);
    }
}

void Ops80C166::backupArchived(MsLink& l, const ddc::ArchiverResult& r, const QString& block, int run)
{
    // The backup may have ended meanwhile (the link closed).
    if (run != backupRun_ || !l.isOpen() || l.main.Komuzustand != kzVisuBackup)
        return;
    if (!r.ok()) {
        ddc::showMessage(ddc::archiverFailureText(r) + QStringLiteral("\rDie Sicherung wird abgebrochen; der Block bleibt in ") +
                             block + QStringLiteral("."),
                         ddc::MsgIcon::Error);
        endRead(l, false);
        return;
    }
    // Deleted only now that the archiver has reported success; on failure the user still has the
    // block.
    QFile::remove(block);
    LinkVisualisation& v = *l.visualisation();
    // The count falls once a block is archived, and only then is the next one requested, so the
    // archiver never has two blocks of a backup at once.
    const int remaining = std::max(1, v.requestValues().blockanz) - 1;
    v.setBlockanz(remaining);
    l.ui.setBusyCursor(false);
    if (remaining > 0) {
        l.ui.setBusyCursor(true);
        // The dialog again with the next block's caption; the gauge goes on.
        l.ui.openTransferDialog(QStringLiteral("\u00dcbertragung von Block ") + QString::number(mspBlocks() - remaining + 1), false);
        // Opening the dialog must not reset the progress, so the gauge gets its former position
        // and maximum again.
        l.setGauge(l.gaugePosition(), l.gaugeMaximum());
        l.select_command(Backupcommand);
        return;
    }
    // The last block: the new archive replaces the chosen one.
    if (std::rename(QFile::encodeName(tempArchive_).constData(), QFile::encodeName(readFile_).constData()) != 0) {
        ddc::showMessage(QStringLiteral("Das Archiv kann nicht angelegt werden:\r") + readFile_, ddc::MsgIcon::Error);
        endRead(l, false);
        return;
    }
    endRead(l, true);
}

// ---- 7. Acknowledge and CRC replies -------------------------------------------------------------

void Ops80C166::ackReply(MsLink& l)
{
    const TKomuZustand z = l.main.Komuzustand;
    const TCommandType sent = l.Send.ID;
    // kzNone means no operation is waiting, so a late acknowledge must not start a new command.
    if (sent == Firmwarecommand || z == kzNone)
        return;
    if (l.Antwort.Error) {
        // A wrong echo or acknowledge is no success: the state's time-out handles it.
        timeout(l);
        return;
    }
    LinkVisualisation* v = l.visualisation();
    switch (sent) {
    case InfoCommand:
        // These info commands only confirm a change or, in kzVisuGetTimeout, that the controller
        // answers again; all return to polling.
        if (z == kzVisuInfo || z == kzVisuGetTimeout || z == kzVisuLGChange || z == kzVisuPageChange) {
            toPolling(l);
        } else if (z == kzVisuStart) {
            // The state stays the same, so the acknowledge of the restart is recognised as part of
            // the same start.
            l.select_command(RestartCommand);
        } else if (z == kzVisuWeiter) {
            l.select_command(ContinueCommand);
        } else if (z == kzVisuClose) {
            closeVisualisation(l);
        } else if (z == kzProgInfo) {
            if (msp_.line(9).trimmed() == QStringLiteral("1")) {
                l.main.Komuzustand = kzProgStart;
                l.select_command(RestartCommand);
            } else {
                if (v && allowed(l))
                    v->SetStart(true);
                toPolling(l);
            }
        }
        break;
    case SetCommand:
        toPolling(l);
        break;
    case RestartCommand:
        if (z == kzVisuStart) {
            if (v) {
                if (allowed(l))
                    v->SetStop(true);
                v->SetStart(false);
                v->SetWeiter(false);
            }
            // Sent without changing the state; statusReply ends the start when the answer arrives.
            l.select_command(GetCommand);
        } else if (z == kzProgStart) {
            if (v && allowed(l))
                v->SetStop(true);
            toPolling(l, GetCommand);
        }
        break;
    case StopCommand:
        if (z == kzVisuStop) {
            if (v) {
                if (allowed(l))
                    v->SetStart(true);
                v->SetWeiter(v->restartEnabled());
                v->SetStop(false);
            }
            toPolling(l, GetCommand);
        } else if (z == kzProgStop) {
            // The upload is put together only after the controller has confirmed the stop.
            buildUpload(l);
        }
        break;
    case ContinueCommand:
        if (z == kzVisuWeiter) {
            if (v) {
                v->SetStart(false);
                v->SetWeiter(false);
                if (allowed(l))
                    v->SetStop(true);
            }
            toPolling(l, GetCommand);
        }
        break;
    case CodeCommand:
        if (z == kzProgSend)
            transferDone(l);
        break;
    default: break;
    }
}

// ---- The program transfer -----------------------------------------------------------------------

void Ops80C166::buildUpload(MsLink& l)
{
    const QString run = l.g.Simfile;
    l.Send.ID = CodeCommand;
    // Gathers the failures of all steps below; one test before sending decides, so a failed step
    // does not return early.
    l.main.StopAnz = false;
    UploadAssembly a(l.CodeBuf_mem);
    // A file cut short is also reported as error 3. A missing or too long file only sets the flag
    // and is covered by the message before sending.
    auto read = [&](bool varSet) {
        switch (a.READFILE(l.Dateiname, varSet)) {
        case UploadRead::Appended: break;
        case UploadRead::Short:
            l.FehlerMelden(3);
            l.main.StopAnz = true;
            break;
        case UploadRead::Missing:
        case UploadRead::TooLong: l.main.StopAnz = true; break;
        }
    };
    l.Dateiname = sideFile(run, QStringLiteral(".DDC"));
    read(false);
    // The order of the parts is the order in the buffer: program file, time, variables, parameter
    // file.
    a.Time_toSlave(l.now());
    l.ui.openTransferDialog(QString(), true);
    l.ui.addTransferLines({QStringLiteral("Sende Programm ..."), QString()});
    l.TEXTAUS(8);
    l.Dateiname = sideFile(run, QStringLiteral(".VAR"));
    read(true);
    l.TEXTAUS(l.main.StopAnz ? 10 : 9);
    l.Dateiname = msp_.path();
    // The parameter file must be updated before it is appended, or the controller would receive
    // the former contents.
    if (REFCRC_TO_MSP(run, msp_) == RefCrcResult::MspNotWritten)
        l.main.StopAnz = true;
    l.Dateiname = msp_.path();
    read(false);
    const bool fits = a.finish();
    // Taken after finish(), when no further part is added.
    l.Send.BA[0] = a.L();
    l.TEXTAUS(l.main.StopAnz ? 10 : 9);
    // Nothing has been sent yet, so giving up here needs no message to the controller. StopAnz is
    // cleared because it outlives this call.
    if (l.main.StopAnz || !fits) {
        ddc::dialogs().message({a.tooLong() ? uploadTooLongText(a.counter() + 5) : uploadPreparationFailedText(), QString(),
                                ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        l.ui.closeTransferDialog();
        l.main.StopAnz = false;
        endOperation(l);
        return;
    }
    l.TEXTAUS(11);
    l.main.Komuzustand = kzProgSend;
    l.select_command(CodeCommand);
}

void Ops80C166::transferDone(MsLink& l)
{
    l.ui.closeTransferDialog();
    LinkVisualisation* v = l.visualisation();
    if (!v || (!v->exists() && !v->Create())) {
        endOperation(l);
        return;
    }
    v->InitDDCSim();
    v->ErstAbfrage();
    // The references and configuration are read again after the transfer, so that the display
    // matches the program just sent.
    l.readRefFile();
    l.g.pass = 3;
    v->Load_cfg();
    v->Save_cfg();
    l.main.StopAnz = false;
    // The acknowledge in this state decides by the parameter file whether the program is started.
    l.main.Komuzustand = kzProgInfo;
    l.select_command(InfoCommand);
}

// ---- 8. Time-outs -------------------------------------------------------------------------------

void Ops80C166::timeout(MsLink& l)
{
    const TKomuZustand z = l.main.Komuzustand;
    // Two stages: the states here ask the user or end, those in the second switch report an error
    // and send again without asking. ackReply also calls this for a wrong acknowledge.
    switch (z) {
    case kzSlavezustandGet1: case kzSlavezustandGet20: case kzSlavezustandMSP:
    case kzVisuGet1: case kzVisuGet20: case kzVisuMSP:
    case kzPROGGet1: case kzPROGGet20: case kzPROGMSP: case kzProgStop:
        if (ask(text80C166::stateReadTimeout()))
            backToGet1(l);
        else
            endOperation(l);
        return;
    case kzProgSend:
        l.ui.closeTransferDialog();
        if (ask(text80C166::uploadTimeout())) {
            // Back to the start of the transfer, so the controller is stopped and the buffer built
            // anew before the code is sent again.
            l.main.Komuzustand = kzPROGGet1;
            l.select_command(GetCommand32);
        } else {
            endOperation(l);
        }
        return;
    case kzVisuClose:
        closeVisualisation(l);
        return;
    case kzVisuVollGrafik: case kzVisuProtokoll: case kzVisuBackup:
        if (ask(text80C166::readTimeout())) {
            // On No, a course read still opens the viewer with what is held so far, while protocol
            // and backup end as not written.
            repeatRead(l);
        } else if (z == kzVisuVollGrafik) {
            endCourseRead(l);
        } else {
            endRead(l, false);
        }
        return;
    default: break;
    }
    l.Timer3Flag = false;
    switch (z) {
    case kzVisuGet: case kzVisuGetTimeout:
        l.FehlerMelden(4);
        // An unanswered poll is followed by info commands until one is acknowledged; that
        // acknowledge returns to status polling.
        l.main.Komuzustand = kzVisuGetTimeout;
        l.select_command(InfoCommand);
        break;
    case kzVisuInfo: case kzVisuLGChange: case kzVisuPageChange: case kzProgInfo:
        l.FehlerMelden(5);
        l.select_command(InfoCommand);
        break;
    case kzVisuStart: case kzProgStart:
        l.FehlerMelden(6);
        // The state covers info, restart and status request; whichever went unanswered, the
        // restart is what is sent again.
        l.select_command(RestartCommand);
        break;
    case kzVisuStop:
        l.FehlerMelden(6);
        l.select_command(StopCommand);
        break;
    case kzVisuWeiter:
        l.FehlerMelden(6);
        l.select_command(ContinueCommand);
        break;
    case kzVisuSetWert:
        // The same set command again (address and value as asked for).
        l.FehlerMelden(7);
        l.select_command(SetCommand);
        break;
    default: break;   // kzNone, kzVisuSetLG, the firmware and flash states: nothing
    }
}

} // namespace zeptor
