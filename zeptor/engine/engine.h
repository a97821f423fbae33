#pragma once
// The simulation engine: runs a translated program (TranslatedProgram) inside the development
// environment. One object lives as long as the main window.
//
// Timing. The base step `Zeit_bas` is a tenth of the shortest non-zero sample time plus 1e-11 s,
// so ten base steps exceed that sample time by 1e-10 s. Every base step counts each function's
// countdown `Zeit` down by the base step (only while the halt command is enabled) and then
// executes, in ascending order, each function whose countdown has expired (the countdown is
// reloaded with the sample time, not accumulated). After each executed function the values are
// handed to the visualisation (`Anzeige`).
//
// The run loop runs as turns from the Qt event loop, never as a busy loop: a free run executes
// base steps back to back for a few milliseconds per turn and then lets the event loop run; a
// paced run (real-time simulation switched on and a base step of at least 0.1 ms) counts real
// time by the monotonic clock in units of 0.1 ms, executes base steps while it has credit and
// then sleeps in the event loop until the credit exceeds one step again. The request field
// `VisuZuStand` of the main window is tested before every base step, so a stop or close request
// takes effect before the next base step. A turn is never re-entered: a block routine may open a
// modal dialog whose own event loop runs inside the step.
//
// An error inside a block routine (an index outside the data block, a value outside its 16-bit
// range, a floating-point overflow, a value beyond the 48-bit real range) ends the run; it is
// reported once and the run commands are left in their halted state (start and continue
// enabled, halt disabled). Everything the run changed until then stays.

#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/engine/palvio.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/engine/simhost.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace zeptor {

/// A monotonic clock for the real-time pacing (tests install a fake one).
class SimClock {
public:
    virtual ~SimClock() = default;
    virtual std::int64_t nanoseconds() const = 0;
};

/// An error raised inside a block routine; it ends the run.
class SimError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Texts of the sixth status panel.
QString keineEchtzeitText();   // "Keine Echtzeitsimulation"
QString echtzeitText();        // "Echtzeitsimulation"

class TfrmModule : public QObject {
    Q_OBJECT
public:
    TfrmModule(Pelk1glb& g, TfrmZeptorState& main, TranslatedProgram& program, SimulationHost& host,
               QObject* parent = nullptr);
    ~TfrmModule() override;

    // ---- Entries ------------------------------------------------------------------------------

    /// The translator dialog's OK with SIMKey 'S': process_flg := simulation, `Init`, create the
    /// visualisation, open the I/O-simulation library on its data block, `InitDDCSim`,
    /// `ErstAbfrage`. The run begins with the visualisation's start request. Mode 0 (simulation)
    /// is the only mode. False (nothing done) while a run is going or when no visualisation can
    /// be created.
    bool Regtest(int mode = 0);
    /// Entry of the visualisation's start and continue commands, which first put vzStart or
    /// vzWeiter into VisuZuStand. Starts the run and returns at once; the run goes on from the
    /// event loop until a stop or close request (runEnded() is emitted then). Only in simulation
    /// mode. While a run is going the request is left to the run loop (a start request restarts
    /// the program after the function being executed).
    void SimStart_neu();
    /// The visualisation window closes for good (its close handler, in either run mode): the
    /// I/O-simulation library is closed and the engine forgets the window. A run still going
    /// ends after its current base step. A window that is not the engine's current one (left
    /// over from an earlier start) changes nothing.
    void visualisationClosed(SimulationView* view);

    /// Name of the I/O-simulation library (default "palvio"; the setting Simulator/Palvio) and the
    /// directory looked in first (the program directory). It is loaded at the first Regtest.
    void setPalvioLibrary(const QString& name, const QString& programDir);
    PalvioLibrary& palvio() { return palvio_; }

    // ---- State --------------------------------------------------------------------------------

    bool running() const { return running_; }
    SimulationView* view() const { return view_; }
    /// The data block in use (the visualisation's, or a spare block while none is open).
    LGBADType& LGBAD() { return *lgbad_; }
    /// The translated program that the engine runs.
    TranslatedProgram& program() { return prog_; }
    /// What the limit display shows for the command being executed now.
    LimitDisplayInfo limitInfo() const;
    /// Base steps executed since the engine was created (run loop and direct calls).
    std::uint64_t baseSteps() const { return baseSteps_; }
    /// Block routines executed since the engine was created.
    std::uint64_t blockExecutions() const { return blocks_; }
    /// The paced run's counters in 0.1 ms: real time elapsed, simulated time, credit, step length.
    struct PacingState {
        bool paced = false;
        std::int64_t E = 0, T = 0, C = 0, S = 0;
        bool catchingUp = false;
    };
    PacingState pacing() const { return {paced_, E_, T_, C_, S_, catching_}; }

    // Engine values (shared by every controller function; none is reset by a restart).
    double Zeit_bas = 0.0;          // base step in seconds, as a 48-bit real holds it
    std::uint16_t Takt = 0;         // course points recorded on the current page
    std::uint8_t regnr = 0;         // controller function being executed (1..10)
    std::uint16_t nr = 0;           // command being executed (1..50)
    long double aktwert = 0.0L;     // the accumulator
    long double zsp = 0.0L;         // the intermediate store (ZWSP / RESP)
    std::array<bool, 8> aktbit{};   // the logic stack; aktbit[0] is element 1, the top

    /// Named constants of the block routines: 31.999, -31.999, 0, 0.001 and 0.002 as the 48-bit
    /// real holds them (31.999 is held as 31.99900000001071).
    static constexpr double MaxWert = 0x1.fffbe76c8cp+4;
    static constexpr double MinWert = -0x1.fffbe76c8cp+4;
    static constexpr double stoer0 = 0.0;
    static constexpr double stoer1 = 0x1.0624dd2f1ap-10;
    static constexpr double stoer2 = 0x1.0624dd2f1ap-9;

    // ---- The engine's own routines (reached directly by tests and benchmarks) -----------------

    /// Base step from the sample times; saves every function's symbol cells (ASTO1 := ASTO0).
    void Init();
    /// Restart from the initial state: Takt 0, countdowns reloaded, working values and symbol
    /// cells restored, one course point recorded and shown.
    void Neustart();
    /// Advances every countdown by one base step while the halt command is enabled.
    void Timer();
    /// Executes every due function once, in ascending order.
    void Start();
    /// One pass of function i over its command sequence.
    void StSchl2(int i);
    /// The display hand-over after an executed function, and the restart request.
    void Komu();
    /// The value-table function generator (after function 1's pass, when a table is loaded).
    void fktgen();
    /// One turn of the run loop as the event loop calls it. Returns the milliseconds to wait
    /// before the next turn (0: at once), or -1 when the run has ended.
    int runTurn();

    /// The monotonic clock of the pacing (nullptr: the system's steady clock).
    void setClock(const SimClock* clock) { clock_ = clock; }
    /// Seed of the pseudo-random generator of MFKT code 9.
    void setRandomSeed(std::uint64_t seed);

signals:
    /// The run loop has ended (stop, close or error).
    void runEnded();

private:
    // Run loop.
    void StSchl1();
    bool stopRequested() const;
    void baseStep();
    int freeTurn();
    int pacedTurn();
    void measure();
    void finishRun();
    void failRun(const QString& what);
    std::int64_t now() const;
    void setStatus(const QString& text);
    QString errorContext() const;

    // Block routines.
    void execute(int command);
    long double Readwert(bool advance);
    void Writewert(long double v, bool advance);
    long double readWork(bool advance);
    void writeWork(long double v, bool advance);
    std::int64_t Readint(bool advance = true);
    std::int16_t& lg(std::int64_t index);
    std::uint8_t* cellOf(CellHandle h);
    void Aktwertbegrenzung();
    long double lim(long double v);
    void clamp();
    void Grenzwert(bool begrenzen);
    void slaktbit(bool v);
    bool maskBit();
    void TRANS(std::size_t pos, std::int64_t count, std::int64_t start);
    void writeWord(std::int64_t index, std::int64_t value);
    void writePair(std::int64_t index, long double scaled);
    long double readPair(std::int64_t index);
    void indirectMessage(const char* text);

    void EIDA(); void EING(); void AUSG(); void AD(); void DA(); void PSU1(); void PSUM();
    void NSU1(); void NSUM(); void MUSI(); void MFKT(); void FEHA(); void PVE(); void LOFI();
    void P(); void I(); void D(); void GP(); void PVN(); void GZ(); void WURZ(); void EA();
    void DISI(); void GRAF(); void ADIL(); void ADI(); void DAIL(); void DAI(); void ADL();
    void DAL(); void ZGEB(); void SNLL(); void SNLS(); void INTF(); void LD(); void MAND();
    void MOR(); void MNOT(); void MXOR(); void SP();

    Pelk1glb& g_;
    TfrmZeptorState& main_;
    TranslatedProgram& prog_;
    SimulationHost& host_;
    SimulationView* view_ = nullptr;
    LGBADType spare_{};
    LGBADType* lgbad_ = &spare_;
    VerbRecType* cur_ = nullptr;     // function being executed

    PalvioLibrary palvio_;
    QString palvioName_ = QString::fromLatin1(kPalvioDefaultName);
    QString palvioDir_;
    bool palvioTried_ = false;

    QTimer timer_;
    bool running_ = false;
    bool inTurn_ = false;
    bool busy_ = false;              // a start or an error message is being handled
    bool viewGone_ = false;
    QString status_;
    bool statusSet_ = false;

    // Pacing (0.1 ms units; 64-bit, so the counters never wrap).
    bool paced_ = false;
    std::int64_t S_ = 0, C_ = 0, E_ = 0, T_ = 0;
    std::int64_t L_ = 0;             // clock reading (ns) of the last measurement
    bool catching_ = false;
    const SimClock* clock_ = nullptr;

    std::uint64_t baseSteps_ = 0;
    std::uint64_t blocks_ = 0;
    std::uint64_t rnd_ = 0;
};

} // namespace zeptor
