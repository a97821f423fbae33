#pragma once
// "MiniMonitor": while Zeptor is minimised in master-slave operation with "MiniMonitor bei MS",
// a small tool window on top of all others shows 16 names and their current values (its rules:
// MiniMonitor, zeptor/visualisation/minimonitor.h). The visualisation window makes one with its
// host, which routes the main window's minimise and restore to it and frees it when the window
// closes.
//
// The monitor is active while it is shown: losing the focus to another program does not stop it.
// A timer on the window thread copies the value texts into the labels while it is active.

#include "zeptor/visualisation/minimonitor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QTimer;

namespace zeptor {

class TfrmZeptor;
class Visualis;

class TfrmMiniMonitor : public QWidget {
    Q_OBJECT
public:
    /// `restore` brings the main program back (the close box).
    TfrmMiniMonitor(const Pelk1glb& g, std::function<void()> restore);
    ~TfrmMiniMonitor() override;

    MiniMonitor& monitor() { return monitor_; }
    QLabel* lblVar(int k) const { return names_[static_cast<std::size_t>(k - 1)]; }
    QLabel* lblWert(int k) const { return values_[static_cast<std::size_t>(k - 1)]; }
    QTimer* refreshTimer() const { return timer_; }

    /// `AppMinimized`: shown and active when master-slave operation has the option on.
    void AppMinimized();
    /// `AppRestore`: hidden and inactive.
    void AppRestore();
    /// One refresh pass: the labels take the value texts.
    void pass();

    /// Milliseconds between two passes.
    static constexpr int kPassInterval = 200;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void activate();
    void deactivate();
    void showTexts();

    const Pelk1glb& g_;
    std::function<void()> restore_;
    MiniMonitor monitor_;
    std::array<QLabel*, 16> names_{};
    std::array<QLabel*, 16> values_{};
    QWidget* lower_ = nullptr;
    QTimer* timer_ = nullptr;
};

/// The mini monitor of one visualisation window: routes the main window's minimise and restore to
/// it and feeds it from the window's display cycle and pages; destroyed before that window's logic.
class MiniMonitorHost : public QObject {
    Q_OBJECT
public:
    MiniMonitorHost(TfrmZeptor& main, Visualis& v);
    ~MiniMonitorHost() override;

    TfrmMiniMonitor* frmMiniMonitor() const { return window_.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TfrmZeptor& main_;
    Visualis& v_;
    std::unique_ptr<TfrmMiniMonitor> window_;
    bool minimised_ = false;
};

} // namespace zeptor
