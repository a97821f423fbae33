/*
 * Runs a translated program as a stepped simulation: each base step counts down the functions'
 * sample times and executes the functions whose time has run out. Regtest has to come first, since
 * it derives the base step and creates the view; SimStart_neu then starts a run. A single-shot
 * timer triggers the run in short turns, so the event loop stays alive between them. A turn either
 * paces its steps against a clock or executes as many as a time budget allows. Start, continue,
 * stop and close requests arrive through main_.VisuZuStand, which is read between steps, and a run
 * ends in finishRun, after an error by way of failRun.
 */
#include "zeptor/engine/engine.h"

#include "common/dialogs.h"
#include "common/real48.h"
#include "zeptor/translator/commandtable.h"

#include <chrono>
#include <cmath>

namespace zeptor {

namespace {

constexpr long double kZeitOffs = 1e-11L;      // added to the base step
constexpr double kSentinel = 9e36;             // above any sample time
constexpr std::int64_t kUnitNs = 100000;       // 0.1 ms, the unit of the pacing
constexpr std::int64_t kLagUnits = 1000;       // 100 ms behind the clock: not real time any more
// How long one turn of the run loop may execute base steps before the event loop runs again.
constexpr auto kTurnBudget = std::chrono::milliseconds(4);
constexpr int kStepsPerClockCheck = 8;

QString unknownErrorText()
{
    return QStringLiteral("Unbekannter Fehler in der Simulation");
}

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QString keineEchtzeitText() { return QStringLiteral("Keine Echtzeitsimulation"); }
QString echtzeitText() { return QStringLiteral("Echtzeitsimulation"); }


TfrmModule::TfrmModule(Pelk1glb& g, TfrmZeptorState& main, TranslatedProgram& program, SimulationHost& host,
                       QObject* parent)
    : QObject(parent), g_(g), main_(main), prog_(program), host_(host)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // Each turn rearms the timer with the wait it returns, so turns never overlap; a negative wait
    // means the run is over.
    connect(&timer_, &QTimer::timeout, this, [this] {
        const int wait = runTurn();
        if (wait >= 0 && running_)
            timer_.start(wait);
    });
    setRandomSeed(static_cast<std::uint64_t>(steadyNs()));
}

TfrmModule::~TfrmModule()
{
    timer_.stop();
    if (palvio_.isOpen())
        palvio_.Close();
}

void TfrmModule::setPalvioLibrary(const QString& name, const QString& programDir)
{
    palvioName_ = name.isEmpty() ? QString::fromLatin1(kPalvioDefaultName) : name;
    palvioDir_ = programDir;
    // A library already loaded stays in use; otherwise the next Regtest tries to load again, under
    // the new name.
    if (!palvio_.loaded())
        palvioTried_ = false;
}

// ---- Entries --------------------------------------------------------------------------------

bool TfrmModule::Regtest(int mode)
{
    (void)mode;  // simulation is the only mode
    // Init would change the base step under a run in progress.
    if (running_)
        return false;
    g_.process_flg = SIM;
    Init();
    SimulationView* v = host_.createVisualisation();
    if (!v)
        return false;
    view_ = v;
    viewGone_ = false;
    // The buffer belongs to the view, so this pointer is valid only until visualisationClosed
    // turns it back to spare_.
    lgbad_ = &v->LGBAD();
    // One attempt per library setting: after a failed load the warning is not repeated at each
    // Regtest.
    if (!palvioTried_) {
        palvioTried_ = true;
        QString why;
        if (!palvio_.load(palvioName_, palvioDir_, &why))
            ddc::showMessage(QStringLiteral("Die E/A-Simulationsbibliothek \"%1\" kann nicht geladen werden:\r%2\r"
                                            "Die Simulation l\u00e4uft ohne sie.")
                                 .arg(palvioName_, why),
                             ddc::MsgIcon::Warning);
    }
    palvio_.Open(lgbad_->data());
    v->InitDDCSim();
    if (view_)
        view_->ErstAbfrage();
    return true;
}

void TfrmModule::SimStart_neu()
{
    // Not while a run goes (the run loop serves the request), nor from a dialog opened inside the
    // engine's own work.
    if (g_.process_flg != SIM || !view_ || running_ || inTurn_ || busy_)
        return;
    // Blocks a second start while Neustart works; failRun restores the flag to the value it found.
    busy_ = true;
    view_->SetStop(true);
    view_->SetStart(false);
    view_->SetWeiter(false);
    try {
        if (main_.VisuZuStand == vzStart)
            Neustart();
        else if (main_.VisuZuStand == vzWeiter && Takt >= MaxGrafLength)
            Takt = 0;
    } catch (const std::exception& e) {
        failRun(QString::fromUtf8(e.what()));
        busy_ = false;
        return;
    } catch (...) {
        failRun(unknownErrorText());
        busy_ = false;
        return;
    }
    busy_ = false;
    // The request is served here. If vzStart stayed set, Komu would restart the run again after
    // the first executed function.
    main_.VisuZuStand = vzNone;
    StSchl1();
}

// Detaches the engine from a view that is going away. During a turn it only sets viewGone_, which
// stopRequested reports, so the run ends once the current step has returned; outside a turn it
// ends at once.
void TfrmModule::visualisationClosed(SimulationView* view)
{
    if (!view || view != view_)
        return;
    palvio_.Close();
    view_ = nullptr;
    lgbad_ = &spare_;
    if (running_) {
        viewGone_ = true;
        if (!inTurn_)
            finishRun();
    }
}

// ---- Timing ---------------------------------------------------------------------------------

void TfrmModule::Init()
{
    long double zb = kSentinel;
    for (int i = 1; i <= prog_.Regfktanz && i <= maxRegfkt; ++i) {
        const double tape = prog_.Tape[static_cast<std::size_t>(i - 1)];
        if (tape < zb && tape != 0.0)
            zb = tape;
        VerbRecType& v = prog_.verb(i);
        v.ASTO1adr = v.ASTO0adr;
    }
    // The small offset makes ten steps slightly longer than the sample time. With 0.1 s the step
    // is 0.01 s plus 1e-11, so the tenth countdown ends just below 0; without it, rounding could
    // leave a tiny positive rest and delay the function by one step.
    Zeit_bas = ddc::roundToReal48(zb / 10.0L + kZeitOffs);
}

void TfrmModule::Neustart()
{
    Takt = 0;
    // Full countdowns mean that a function first executes after its whole sample time, not at
    // once; one with sample time 0 executes in each base step.
    for (int i = 1; i <= prog_.Regfktanz && i <= maxRegfkt; ++i)
        prog_.Zeit[static_cast<std::size_t>(i - 1)] = prog_.Tape[static_cast<std::size_t>(i - 1)];
    for (int i = 1; i <= prog_.Regfktanz && i <= maxRegfkt; ++i) {
        VerbRecType& v = prog_.verb(i);
        // Copied only when the lengths agree, so a restart never changes the size of the live
        // data.
        if (v.ASO0adr.size() == v.ASO1adr.size())
            v.ASO0adr = v.ASO1adr;
        if (v.ASTO1adr.size() == v.ASTO0adr.size())
            v.ASTO0adr = v.ASTO1adr;
    }
    GRAF();
    if (view_)
        view_->Anzeige(Takt);
}

void TfrmModule::Timer()
{
    try {
        if (!view_ || !view_->haltEnabled())
            return;
        const long double zb = Zeit_bas;
        for (int i = 0; i < prog_.Regfktanz && i < maxRegfkt; ++i) {
            double& z = prog_.Zeit[static_cast<std::size_t>(i)];
            z = ddc::roundToReal48(static_cast<long double>(z) - zb);
        }
    } catch (...) {
        // An error while counting down is of no consequence: the countdown keeps its value.
    }
}

// Executes the functions whose countdown has reached 0 or less, in ascending order. The countdown
// is reloaded with the full sample time; the small overshoot is dropped, not carried over.
void TfrmModule::Start()
{
    for (int i = 1; i <= prog_.Regfktanz && i <= maxRegfkt; ++i) {
        double& z = prog_.Zeit[static_cast<std::size_t>(i - 1)];
        if (z > 0.0)
            continue;
        // Set before the execution, so that errorContext can name the function if it throws.
        regnr = static_cast<std::uint8_t>(i);
        z = prog_.Tape[static_cast<std::size_t>(i - 1)];
        StSchl2(i);
        if (i == 1 && view_) {
            const SimValueTable* t = view_->valueTable();
            if (t && t->tabfile_geladen)
                fktgen();
        }
        // Komu may restart the program in the middle of this loop. The functions still to come
        // then have full countdowns and are passed over, except those with sample time 0.
        Komu();
    }
}

// Serves the requests that don't end the run: vzWeiter wraps a full graph back to 0, vzStart
// restarts in place without leaving the run loop.
void TfrmModule::Komu()
{
    if (view_)
        view_->Anzeige(Takt);
    if (main_.VisuZuStand == vzWeiter && Takt >= MaxGrafLength)
        Takt = 0;
    if (main_.VisuZuStand == vzStart) {
        main_.VisuZuStand = vzNone;
        Neustart();
    }
}

// Feeds function 1 from the loaded table: moves forward to the first row whose column 0 is not
// below the input and writes that row's column 1 value, without interpolation. With column 0
// holding 0, 1, 2, both positions at row 0 and an input of 1.5, it moves to row 2. A falling input
// doesn't move it back.
void TfrmModule::fktgen()
{
    if (!view_)
        return;
    SimValueTable* t = view_->valueTable();
    if (!t || !t->tabfile_geladen || t->anzahlspalten < 2 || t->anzahlzeilen == 0)
        return;
    const std::vector<double>& x = t->columns[0];
    const std::vector<double>& y = t->columns[1];
    // The row count is limited to what both columns really hold, so neither index can run past the
    // data.
    const int rows = std::min<int>({t->anzahlzeilen, static_cast<int>(x.size()), static_cast<int>(y.size())});
    if (rows == 0)
        return;
    const int last = rows - 1;
    int& c1 = t->tabfile_sim[0];
    int& c2 = t->tabfile_sim[1];
    const double input = view_->barValue(8);
    // Rewind once the last row was reached and the input has fallen to 0 or below.
    if (c1 == last && input <= 0.0) {
        c1 = t->tabfile_sim_pos1[0];
        c2 = t->tabfile_sim_pos1[1];
    }
    int count = 0;
    while (c1 >= 0 && c1 < last && input > x[static_cast<std::size_t>(c1)]) {
        ++c1;
        ++c2;
        ++count;
    }
    // Without a move the cell keeps its value; rewinding alone writes nothing.
    if (count == 0 || c2 < 0 || c2 >= rows)
        return;
    if (prog_.Regfktanz < 1)
        return;
    const std::vector<CRefListType>& cref = prog_.verb(1).CRefadr;
    if (cref.empty())
        return;
    std::uint8_t* cell = prog_.cell(cref.front().Symbadr);
    if (!cell)
        return;
    ddc::encodeReal48(y[static_cast<std::size_t>(c2)], cell);
}

// ---- Run loop -------------------------------------------------------------------------------

bool TfrmModule::stopRequested() const
{
    return main_.VisuZuStand == vzStop || main_.VisuZuStand == vzClose || viewGone_;
}

std::int64_t TfrmModule::now() const
{
    return clock_ ? clock_->nanoseconds() : steadyNs();
}

void TfrmModule::setStatus(const QString& text)
{
    if (statusSet_ && text == status_)
        return;
    status_ = text;
    statusSet_ = true;
    host_.setSimulationStatus(text);
}

void TfrmModule::StSchl1()
{
    // Forces the next setStatus through to the host even if the text equals that of the last run.
    statusSet_ = false;
    setStatus(keineEchtzeitText());
    paced_ = false;
    if (g_.EchtzeitSim && Zeit_bas >= 0.0001) {
        // The step length in 0.1 ms; a base step that does not fit 32 bits (every sample time 0)
        // cannot be paced and runs free.
        const long double s = std::nearbyint(static_cast<long double>(Zeit_bas) * 10000.0L);
        // The range is checked on the floating value, before the conversion to an integer.
        if (s >= 1.0L && s <= 2147483647.0L) {
            paced_ = true;
            S_ = static_cast<std::int64_t>(ddc::pascalRound(static_cast<long double>(Zeit_bas) * 10000.0L));
            C_ = 0;
            E_ = 0;
            T_ = 0;
            catching_ = false;
            L_ = now();
        }
    }
    running_ = true;
    viewGone_ = false;
    // The first turn comes from the event loop, after the caller has returned.
    timer_.start(0);
}

void TfrmModule::baseStep()
{
    // Counting down comes first, so a function executes in the very step in which its time runs
    // out.
    Timer();
    Start();
    ++baseSteps_;
}

// Returns the milliseconds until the next turn, or -1 when the run has ended. Exceptions from a
// step stop here and end the run through failRun.
int TfrmModule::runTurn()
{
    if (!running_)
        return -1;
    if (inTurn_)
        return 0;
    inTurn_ = true;
    int wait = 0;
    try {
        wait = paced_ ? pacedTurn() : freeTurn();
    } catch (const std::exception& e) {
        failRun(QString::fromUtf8(e.what()));
        inTurn_ = false;
        return -1;
    } catch (...) {
        failRun(unknownErrorText());
        inTurn_ = false;
        return -1;
    }
    inTurn_ = false;
    if (stopRequested()) {
        finishRun();
        return -1;
    }
    return wait;
}

int TfrmModule::freeTurn()
{
    const std::int64_t deadline = steadyNs() + std::chrono::nanoseconds(kTurnBudget).count();
    for (int n = 1;; ++n) {
        if (stopRequested())
            return 0;
        baseStep();
        // The clock is read only after every eighth step, so a turn can exceed its budget by up to
        // eight steps.
        if (n % kStepsPerClockCheck == 0 && steadyNs() >= deadline)
            return 0;
    }
}

// Adds the time passed, in units of 0.1 ms, to the elapsed time E_ and the credit C_. Since
// pacedTurn moves each step from C_ to T_, C_ always equals E_ minus the simulated time T_.
void TfrmModule::measure()
{
    std::int64_t t = now();
    if (t < L_)
        L_ = t;  // the clock went back: the interval counts as 0
    const std::int64_t d = (t - L_) / kUnitNs;
    // L_ advances by whole units only, so the rest counts next time: after 250000 ns, 2 units are
    // booked and 50000 ns remain.
    L_ += d * kUnitNs;
    E_ += d;
    C_ += d;
    setStatus(T_ + kLagUnits < E_ ? keineEchtzeitText() : echtzeitText());
}

// Starts stepping once the credit exceeds one step and goes on until it is 0 or less. With S_ =
// 100, a credit of 101 gives two steps and leaves -99; the next wake-up is then 200 units after
// L_, when the credit is 101 again. The pairs keep the average speed right.
int TfrmModule::pacedTurn()
{
    measure();
    if (!catching_ && C_ > S_)
        catching_ = true;
    if (catching_) {
        // The budget uses the steady clock even when clock_ supplies the simulation's time, so a
        // clock that stands still can't prolong the turn.
        const std::int64_t deadline = steadyNs() + std::chrono::nanoseconds(kTurnBudget).count();
        while (C_ > 0) {
            if (stopRequested())
                return 0;
            baseStep();
            C_ -= S_;
            T_ += S_;
            // catching_ stays set, so the next turn continues even if the credit is no longer
            // above one step.
            if (C_ > 0 && steadyNs() >= deadline)
                return 0;  // more to catch up: after the event loop has run
        }
        catching_ = false;
    }
    // Sleep until the credit exceeds one step again.
    const std::int64_t wakeNs = L_ + (S_ - C_ + 1) * kUnitNs;
    const std::int64_t waitNs = wakeNs - now();
    if (waitNs <= 0)
        return 0;
    // Rounded up to whole milliseconds, because waking early would find too little credit; the cap
    // keeps the value within int.
    return static_cast<int>(std::min<std::int64_t>((waitNs + 999999) / 1000000, 1 << 30));
}

void TfrmModule::finishRun()
{
    // Cleared first, so that a visualisationClosed during the calls below doesn't end the run a
    // second time.
    running_ = false;
    timer_.stop();
    setStatus(QString());
    if (view_) {
        view_->SetStart(true);
        view_->SetWeiter(true);
        view_->SetStop(false);
    }
    if (main_.VisuZuStand == vzClose) {
        main_.Komuzustand = kzVisuClose;
        if (view_)
            view_->Close();
    } else {
        main_.VisuZuStand = vzNone;
    }
    viewGone_ = false;
    emit runEnded();
}

void TfrmModule::failRun(const QString& what)
{
    // The run is over at once; the message is shown while the commands still show the run, so
    // that no new run starts under it; then the commands go to their halted state.
    running_ = false;
    timer_.stop();
    // Taken before the message opens, while the position still belongs to the failed step.
    const QString context = errorContext();
    const bool wasBusy = busy_;
    busy_ = true;
    ddc::dialogs().message({what + context, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
    busy_ = wasBusy;
    finishRun();
}

QString TfrmModule::errorContext() const
{
    if (regnr < 1 || nr < 1 || nr > kCommandCount)
        return QString();
    const LimitDisplayInfo info = limitInfo();
    return QStringLiteral("\r(Reglerfunktion %1, Modul %2: %3)")
        .arg(info.function)
        .arg(info.module)
        .arg(bareCommandWord(nr));
}

// Describes the place where execution stands, from regnr and the byte offset reiheptr. Commands
// take two bytes and the offset lies behind the current one: at offset 6 the module is 3 and its
// command is read at offset 4.
LimitDisplayInfo TfrmModule::limitInfo() const
{
    LimitDisplayInfo info;
    info.function = regnr;
    info.value = aktwert;
    info.Takt = Takt;
    if (regnr < 1 || regnr > maxRegfkt)
        return info;
    const VerbRecType& v = prog_.verb(regnr);
    const std::int32_t pos = prog_.reiheptr;
    info.module = static_cast<std::uint16_t>(pos) / 2;
    auto word = [&v](std::int32_t at) -> int {
        // Offsets outside the sequence give 0, which is no command, so the start and end of a
        // program need no special case.
        if (at < 0 || static_cast<std::size_t>(at) + 2 > v.Reihe1adr.size())
            return 0;
        return v.Reihe1adr[static_cast<std::size_t>(at)];
    };
    info.command = word(pos - 2);
    if (info.command >= 1 && info.command <= kCommandCount)
        info.moduleName = QString::fromLatin1(commandEntry(info.command).data(),
                                              static_cast<int>(commandEntry(info.command).size()));
    QStringList next;
    for (int k = 0; k < 4; ++k) {
        const int w = word(pos + 2 * k);
        if (w >= 1 && w <= kCommandCount)
            next << QString::fromLatin1(commandEntry(w).data(), static_cast<int>(commandEntry(w).size()));
    }
    info.following = next.join(QStringLiteral(" / "));
    return info;
}

void TfrmModule::setRandomSeed(std::uint64_t seed)
{
    // A seed of 0 is replaced, so rnd_ never starts at 0.
    rnd_ = seed ? seed : 0x9E3779B97F4A7C15ULL;
}

} // namespace zeptor
