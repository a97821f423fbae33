#pragma once
// The link's steps for controllers of the 80C166 type (also boards with an ADSP2111 or ADSP2181):
// the state read, the start of the online visualisation, value polling with the service of the
// visualisation's requests, the value table and value setting, the program transfer with its
// upload frame, the course, protocol and backup reads, and what a missing or wrong reply does.
//
// Chains of states (Komuzustand):
//   state read             1 -> 2 (20 status replies) -> 3 (parameter lines) -> none
//   visualisation start    4 -> 5 -> 6 -> 7 (display addresses) -> 8 (polling)
//   program transfer       21 -> 22 -> 24 (stop) -> 25 (upload) -> 26 (addresses) -> (27 restart ->) 8
// Polling (8) serves one request of the visualisation after each status reply and comes back.
//
// A wrong acknowledge or CRC echo is handled as that state's time-out (error panel and the
// command again; after the upload the transfer's question, never a restart). A wrong protocol or
// backup reply writes nothing and asks whether to read again. Files change only on a good reply
// and only as a whole (protocol image, then the channel overview, then the control files; backup
// blocks into an archive under a temporary name that replaces the chosen one at the end).

#include "common/archiver.h"
#include "zeptor/link/linkcore.h"
#include "zeptor/link/slavestate80c166.h"
#include "zeptor/link/values80c166.h"

#include <QObject>

namespace zeptor {

class MspFile;
struct TranslatedProgram;

/// What the 80C166 steps show besides the link's windows.
class Ops80C166Ui {
public:
    virtual ~Ops80C166Ui() = default;
    /// The state dialog "Zustandsermittlung Slave", modal; returns when it was closed.
    virtual void showStateDialog(const SlaveStateView& v) = 0;
};

namespace text80C166 {
/// Time-out of the state read and the visualisation start.
QString stateReadTimeout();
/// Time-out of the upload.
QString uploadTimeout();
/// A wrong status or parameter reply during the state read.
QString stateReadWrongReply();
/// Time-out of a course, protocol or backup read.
QString readTimeout();
/// A wrong protocol or backup reply.
QString readWrongReply();
} // namespace text80C166

class Ops80C166 : public QObject, public LinkOperations {
    Q_OBJECT
public:
    Ops80C166(MspFile& msp, Ops80C166Ui& ui, QObject* parent = nullptr);

    /// The translated program (the value table writes to function 1's first variable).
    void setProgram(const TranslatedProgram* p) { program_ = p; }
    /// The archiver of the backups.
    ddc::ArchiverRunner& archiver() { return archiver_; }
    /// Sets the archiver's program up before each backup (the setting may change meanwhile).
    void setArchiverSetup(std::function<void(ddc::ArchiverRunner&)> f) { archiverSetup_ = std::move(f); }

    void reply(MsLink& link) override;
    void timeout(MsLink& link) override;
    void firmwareAfterConnect(MsLink& link) override;

    /// The state dialog's contents of the last state read.
    const SlaveStateView& stateView() const { return view_; }
    /// A backup's archiver runs (the next block is asked for when it has ended).
    bool archiving() const { return archiver_.busy(); }

signals:
    /// A protocol or backup read ended (true: its file was written).
    void readFinished(bool written);

private:
    // Section 1..3: status and parameter replies, polling.
    void statusReply(MsLink& l);
    void mspReply(MsLink& l);
    void serve(MsLink& l);
    void valueTableStep(MsLink& l);
    void setValue(MsLink& l);
    void closeRequest(MsLink& l);
    void ackReply(MsLink& l);
    // Reads.
    void beginRead(MsLink& l, TKomuZustand state);
    void courseReply(MsLink& l);
    void protocolReply(MsLink& l);
    void backupReply(MsLink& l);
    void backupArchived(MsLink& l, const ddc::ArchiverResult& r, const QString& block, int run);
    void repeatRead(MsLink& l);
    void endRead(MsLink& l, bool written);
    void endCourseRead(MsLink& l);
    // The program transfer.
    void buildUpload(MsLink& l);
    void transferDone(MsLink& l);
    // Helpers.
    bool allowed(const MsLink& l) const;
    void endOperation(MsLink& l);
    /// Value polling: state kzVisuGet and the status request.
    void toPolling(MsLink& l, TCommandType status = GetCommand32);
    /// A wrong protocol or backup reply: nothing written, the question, the read again or its
    /// end. False for a good reply.
    bool wrongReadReply(MsLink& l);
    /// The course viewer opened (polling paused until it closes) or, where there is none, a
    /// message and polling again.
    void openCourseViewerOrPoll(MsLink& l);
    /// The visualisation's buffers and table freed, its window closed, the operation ended.
    void closeVisualisation(MsLink& l);
    bool ask(const QString& question);
    void backToGet1(MsLink& l);
    void openStateDialog(MsLink& l);
    int mspBlocks() const;
    void sendSet(MsLink& l, const SetValue& s);

    MspFile& msp_;
    Ops80C166Ui& ui_;
    const TranslatedProgram* program_ = nullptr;
    ddc::ArchiverRunner archiver_;
    std::function<void(ddc::ArchiverRunner&)> archiverSetup_;
    SlaveStateView view_;
    // The read that runs.
    QString readFile_;        // Dateiname1: the protocol file or the backup archive
    QString tempArchive_;
    int backupRun_ = 0;       // counts backups, so a late archiver result of an ended one does nothing
};

} // namespace zeptor
