#pragma once
// The mini monitor without its window (`TfrmMiniMonitor`, zeptor/visualisation/ui): while Zeptor
// is minimised in master-slave operation with the option "MiniMonitor bei MS" (`MSMiniMon`), a
// small window on top of all others shows 16 names with their current values. The display cycle
// and the technology pages write the value texts into `WerteBuffer` while the monitor is active;
// the window copies the buffer into its value labels.

#include "zeptor/project/pelk1glb.h"

#include <QString>

#include <array>

namespace zeptor {

class Visualis;

class MiniMonitor {
public:
    MiniMonitor();

    /// Value texts written by the display cycle and the pages (7 characters at most), 1..16.
    std::array<QString, 16> WerteBuffer;
    /// What the labels show.
    std::array<QString, 16> lblVar;
    std::array<QString, 16> lblWert;
    /// The monitor is active: shown, refreshing, written to.
    bool Aktiv = false;

    /// `AppMinimized`: whether the monitor is shown (master-slave with the option set).
    static bool showsWhenMinimized(const Pelk1glb& g) { return g.process_flg == MS && g.MSMiniMon; }
    /// Activation: every value text "0.000", the names of the current view (time course
    /// `Zuweis_Z`, bars `Zuweis_B`, pages the first 16 of `Zuweis_U`; any other view keeps them).
    void activate(const Pelk1glb& g);
    void deactivate() { Aktiv = false; }
    /// A value text written into entry 1..16 (cut to 7 characters); nothing while inactive.
    void write(int entry, const QString& text);
    /// One refresh pass: the value labels take the buffer.
    void refresh();
    /// The hooks of the display cycle and the pages (`Visualis::miniMonitorAktiv`, `miniMonitorText`).
    void attach(Visualis& v);
};

} // namespace zeptor
