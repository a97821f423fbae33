#pragma once
// What the simulation engine needs of the windows around it: the visualisation window that shows
// a run (it owns the data block, the course recorder, the run buttons and the value table) and
// the main window (it creates the visualisation and holds the status bar). The engine knows them
// only through these interfaces, so it runs headless in tests and benchmarks.

#include "zeptor/project/pelk1glb.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

/// The value table ".tab" as the simulation plays it: up to 8 columns of 48-bit values, one per
/// row, and a cursor per column. The visualisation loads it; the engine's function generator
/// (`fktgen`) moves the cursors of columns 1 and 2 and writes column 2's value.
struct SimValueTable {
    static constexpr int kMaxColumns = 8;

    bool tabfile_geladen = false;          // a table is loaded
    std::uint16_t anzahlspalten = 0;       // columns 1..8
    std::uint16_t anzahlzeilen = 0;        // rows
    /// Column c (1..8) is columns[c - 1]: anzahlzeilen values, each as a 48-bit real holds it.
    std::array<std::vector<double>, kMaxColumns> columns;
    /// `tabfile_sim`[c]: the row (0-based) at which column c's cursor stands.
    std::array<int, kMaxColumns> tabfile_sim{};
    /// `tabfile_sim_pos1`[c]: the column's first row (always 0 here; kept for the start command).
    std::array<int, kMaxColumns> tabfile_sim_pos1{};

    /// Every cursor back to its column's first row (the start command does this).
    void rewind()
    {
        for (int c = 0; c < kMaxColumns; ++c)
            tabfile_sim[static_cast<std::size_t>(c)] = tabfile_sim_pos1[static_cast<std::size_t>(c)];
    }
};

/// What the limit display shows when the engine limits a value ("Grenzwert-Überschreitung").
struct LimitDisplayInfo {
    int function = 0;             // "Reglerfkt.-nummer:" (regnr)
    int module = 0;               // "Modulnummer:" 1-based number of the command being executed
    int command = 0;              // its command number (1..50; 0 when unknown)
    QString moduleName;           // "Modul:" the command word as stored in the command table
    QString following;            // "Folgemodule:" the next four command words, joined by " / "
    long double value = 0;        // "aktueller Wert:" the accumulator before it is clamped
    std::uint16_t Takt = 0;       // "Takt:"
};

/// The visualisation window (`frmGSim`) as the engine uses it. It stays alive until it has told
/// the engine that it closed (TfrmModule::visualisationClosed); a window closed from inside a run
/// (a modal dialog in a block routine) must be deleted later, never under the running step.
class SimulationView {
public:
    virtual ~SimulationView() = default;

    /// The simulation's data block (2501 words). Its address must not change while the window lives.
    virtual LGBADType& LGBAD() = 0;
    /// Opens the stored view (may start the run at once through SimStart_neu).
    virtual void InitDDCSim() = 0;
    /// Resolves the display addresses of the open view.
    virtual void ErstAbfrage() = 0;
    /// The display cycle: called once per executed controller function and at each restart.
    virtual void Anzeige(std::uint16_t Takt) = 0;
    /// Records the current values of the time-course channels into the course buffer (`GRAF`).
    virtual void AktGrafBuf() = 0;
    /// Enable or disable the start, halt and continue commands.
    virtual void SetStart(bool enabled) = 0;
    virtual void SetStop(bool enabled) = 0;
    virtual void SetWeiter(bool enabled) = 0;
    /// Whether the halt command (`tbnAnhalten`) is enabled; time advances only while it is.
    virtual bool haltEnabled() const = 0;
    /// Closes the window (its close handler); in the engine's close request the window closes at
    /// once because Komuzustand is kzVisuClose.
    virtual void Close() = 0;
    /// The modal limit display; called only when "Anzeige von Überschreitungen" (grenzaus) is on.
    /// Its "Anhalten" posts vzStop.
    virtual void GrenzAnz(const LimitDisplayInfo& info) = 0;
    /// The value shown on bar i (1..16, `AdrAusgFeld_B`[i]); the function generator reads bar 8.
    virtual double barValue(int i) const = 0;
    /// The value table of the simulation; nullptr when the window keeps none.
    virtual SimValueTable* valueTable() = 0;
};

/// The main window as the engine uses it.
class SimulationHost {
public:
    virtual ~SimulationHost() = default;
    /// Creates the visualisation window (`TfrmGSim.Create` with the main window as owner and its
    /// reserved panel); nullptr when it cannot be created.
    virtual SimulationView* createVisualisation() = 0;
    /// Sets the sixth panel (index 5) of the main window's status bar.
    virtual void setSimulationStatus(const QString& text) = 0;
};

} // namespace zeptor
