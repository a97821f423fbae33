/*
 * Lets the link run without a window, a modem or a serial line by replacing what it talks to. The
 * two recording classes store what they are told in public fields, which a test reads afterwards
 * or sets beforehand to steer the answers. FakeTelephonyLine plays the dial-up and hands out a
 * transport it is given; ModelTransport can be that transport and joins the link to a controller
 * model. Both work through signals and timers, so tests need a running event loop to see a
 * connection or a reply.
 */
#pragma once
// Fakes around the link for tests: a LinkUi that records what the link shows, a visualisation
// that records the seam's calls, and a telephony line with a scripted outcome.

#include "zeptor/link/linkcore.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace ddc::test {

// Setters keep the latest value, and some also build up a history. transferDialogOpen() and
// modemConnected() answer from those fields, so the link sees the effect of its own calls.
class RecordingLinkUi : public zeptor::LinkUi {
public:
    bool windowExists = false, windowVisible = false, retryEnabled = false, hangUpLayout = false;
    int windowsCreated = 0;
    QString heading;
    // clearStatusLines() empties this, so it reaches back only to the last clear.
    std::vector<zeptor::StatusLine> lines;      // every status line shown, in order
    bool transferOpen = false;
    QString transferCaption;
    // Neither opening nor closing the dialog clears these, so the lines of several transfers
    // follow one another.
    QStringList transferLines;
    int gauge = 0, gaugeMax = 0;
    // Holds each position passed, repeats included; the maximum is kept only for the latest call,
    // in gaugeMax.
    std::vector<int> gaugeSteps;
    std::array<QString, 6> panels;
    bool modem = false;
    bool fatal = false;
    bool busyCursor = false;
    zeptor::ErrorPanelState panel;
    int mainWindowCloses = 0;

    /// The codes-free texts of the status lines shown.
    QStringList lineTexts() const;

    // A new window starts hidden, with retry disabled and without the hang-up layout, whatever the
    // one before it had. The heading and the status lines carry over.
    void createWindow() override { windowExists = true; ++windowsCreated; windowVisible = false; retryEnabled = false; hangUpLayout = false; }
    void destroyWindow() override { windowExists = false; windowVisible = false; }
    void showWindow(bool v) override { windowVisible = v; }
    void setHeading(const QString& t) override { heading = t; }
    void setStatusLine(const zeptor::StatusLine& l) override { lines.push_back(l); }
    void clearStatusLines() override { lines.clear(); }
    void setRetryEnabled(bool e) override { retryEnabled = e; }
    // There is no call to take this back; only the next createWindow() resets it.
    void setHangUpLayout() override { hangUpLayout = true; }
    void openTransferDialog(const QString& c, bool) override { transferOpen = true; transferCaption = c; }
    void closeTransferDialog() override { transferOpen = false; }
    bool transferDialogOpen() const override { return transferOpen; }
    void addTransferLines(const QStringList& l) override { transferLines += l; }
    void setTransferGauge(int p, int m) override
    {
        gauge = p;
        gaugeMax = m;
        gaugeSteps.push_back(p);
    }
    // The index must be 0 to 5. It is not checked, and a negative one would turn into a huge index
    // through the cast.
    void setStatusPanel(int i, const QString& t) override { panels[static_cast<std::size_t>(i)] = t; }
    void setModemConnected(bool up) override { modem = up; }
    bool modemConnected() const override { return modem; }
    void setFatal(bool f) override { fatal = f; }
    void setBusyCursor(bool b) override { busyCursor = b; }
    void showErrorPanel(const zeptor::ErrorPanelState& s) override { panel = s; }
    void closeMainWindow() override { ++mainWindowCloses; }
};

// Actions go as text with their arguments into one list, so a test can check the order across
// different calls: SetStop(true) is recorded as "SetStop 1". Bulk data goes into the maps instead,
// and queries return the public fields without leaving a trace in the list.
class RecordingVisualisation : public zeptor::LinkVisualisation {
public:
    QStringList calls;
    // open follows Create() and Close(), and halt follows SetStop(). restart is changed by no
    // method here, so a test sets it directly.
    bool open = false, halt = false, restart = true;
    zeptor::DisplayAddresses addresses;
    // Keyed by point and channel; a second write to the same pair replaces the first.
    std::map<std::pair<int, int>, std::int64_t> course;
    std::map<int, std::int16_t> devices;
    zeptor::LinkValueTable table;
    zeptor::VisuRequestValues values;

    bool Create() override { calls << "Create"; open = true; return true; }
    bool exists() const override { return open; }
    void Close() override { calls << "Close"; open = false; }
    void InitDDCSim() override { calls << "InitDDCSim"; }
    void ErstAbfrage() override { calls << "ErstAbfrage"; }
    void Anzeige(std::uint16_t t) override { calls << QStringLiteral("Anzeige %1").arg(t); }
    void SetStart(bool e) override { calls << QStringLiteral("SetStart %1").arg(e); }
    void SetStop(bool e) override { calls << QStringLiteral("SetStop %1").arg(e); halt = e; }
    void SetWeiter(bool e) override { calls << QStringLiteral("SetWeiter %1").arg(e); }
    bool haltEnabled() const override { return halt; }
    bool restartEnabled() const override { return restart; }
    void enableCloseItems() override { calls << "enableCloseItems"; }
    void showSaveBildButton() override { calls << "showSaveBildButton"; }
    void Load_cfg() override { calls << "Load_cfg"; }
    void Save_cfg() override { calls << "Save_cfg"; }
    void SaveVarCfg_U(int z, bool a) override { calls << QStringLiteral("SaveVarCfg_U %1 %2").arg(z).arg(a); }
    void AktAusg(bool curves) override { calls << QStringLiteral("AktAusg %1").arg(curves); }
    void WriteCommonAdr() override { calls << "WriteCommonAdr"; }
    void ChangeLG(int s) override { calls << QStringLiteral("ChangeLG %1").arg(s); }
    void InitGrafik_fenster() override { calls << "InitGrafik_fenster"; }
    void LeaveGrafik_fenster() override { calls << "LeaveGrafik_fenster"; }
    void InitBalken_fenster() override { calls << "InitBalken_fenster"; }
    void LeaveBalken_fenster() override { calls << "LeaveBalken_fenster"; }
    void InitUser_fenster() override { calls << "InitUser_fenster"; }
    void LeaveUser_fenster() override { calls << "LeaveUser_fenster"; }
    void GeheZuSeite_U(int p) override { calls << QStringLiteral("GeheZuSeite_U %1").arg(p); }
    void SchreibeWert_U(int k, const QString& e) override { calls << QStringLiteral("SchreibeWert_U %1 %2").arg(k).arg(e); }
    zeptor::DisplayAddresses commonRT() const override { return addresses; }
    void resetCommonRT() override { calls << "resetCommonRT"; }
    void setCourse(int p, int c, std::int64_t v) override { course[{p, c}] = v; }
    // Only recorded: the entries in the course map stay, so a test must look for the call and not
    // for missing points.
    void clearCourse(int from, int to, int ch) override { calls << QStringLiteral("clearCourse %1 %2 %3").arg(from).arg(to).arg(ch); }
    void setDeviceValue(int i, std::int16_t v) override { devices[i] = v; }
    // The table is reachable only between Create() and Close(). It belongs to this object, and its
    // content survives a close.
    zeptor::LinkValueTable* valueTable() override { return open ? &table : nullptr; }
    void Load_tab() override { calls << "Load_tab"; }
    void Free_Heap() override { calls << "Free_Heap"; }
    zeptor::VisuRequestValues requestValues() const override { return values; }
    // Written into the same structure that requestValues() returns, so the link reads back what it
    // set; setBlockanz() works likewise.
    void setProjektName_U(const QString& n) override { values.ProjektName_U = n; }
    void setBlockanz(int n) override { values.blockanz = n; }
    void openCourseViewer(int lang) override { calls << QStringLiteral("openCourseViewer %1").arg(lang); }
    bool viewer = false;
    bool courseViewerAvailable() const override { return viewer; }
};

/// A telephony line whose dial-up ends as the test says.
class FakeTelephonyLine : public zeptor::TelephonyLine {
public:
    // OpenFails ends after the first progress step, DialRefused after the second. NoAnswer goes
    // through all three and then stays silent, and Connect goes on after the delay.
    enum class Outcome { Connect, OpenFails, DialRefused, NoAnswer };
    // The data transport is not deleted here, so the test must keep it alive. It may be null:
    // Connect then reports a connection without opening anything.
    FakeTelephonyLine(Outcome o, zeptor::Transport* data, std::uint32_t rate = 9600, int delayMs = 20)
        : outcome_(o), data_(data), rate_(rate), delayMs_(delayMs) {}

    int dials = 0, cancels = 0, hangUps = 0;
    QString number;

    void dial(const QString& n) override;
    // Emits nothing; a connection still waiting for its delay sees the flag and is dropped.
    void cancel() override { ++cancels; cancelled_ = true; }
    void hangUp() override { ++hangUps; if (data_) data_->close(); }
    std::uint32_t rate() const override { return rate_; }
    zeptor::Transport* transport() override { return data_; }

private:
    Outcome outcome_;
    zeptor::Transport* data_;
    std::uint32_t rate_;
    int delayMs_;
    bool cancelled_ = false;
};

} // namespace ddc::test

#include "controller_model.h"

#include <QTimer>

namespace ddc::test {

/// A transport whose far end is a ControllerModel in this process: what the link writes is fed
/// to the model at once; each reply arrives after its delay, in pieces of `chunk` bytes.
class ModelTransport : public zeptor::Transport {
public:
    explicit ModelTransport(ModelConfig c = {}, QObject* parent = nullptr) : Transport(parent), model(std::move(c)) {}
    ControllerModel model;
    // Set to false to make open() fail with an error text.
    bool openOk = true;
    bool opened = false;
    int chunk = 4096;
    QByteArray written;
    // Not owned: it must stay valid while the transport is written to. Null turns the copy off.
    QByteArray* mirror = nullptr;   // every byte written is appended here too

    bool open(QString* error) override
    {
        if (!openOk) {
            if (error)
                *error = QStringLiteral("Keine Berechtigung");
            return false;
        }
        opened = true;
        return true;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void write(const QByteArray& bytes) override;
    // write() hands everything over at once, so there is never a backlog to wait for.
    qint64 bytesToWrite() const override { return 0; }
    // Takes the buffer and empties it, so each byte is handed out once; pieces not read yet are
    // joined in the order they arrived.
    QByteArray readAll() override
    {
        QByteArray r = rx_;
        rx_.clear();
        return r;
    }
    QString deviceName() const override { return QStringLiteral("model"); }

private:
    QByteArray rx_;
};

} // namespace ddc::test
