#pragma once
// The one timing source of the link: every interval (reply time-outs, the dial-up's 30 s, the
// waits between steps) goes through it, and none of them blocks - a wait is a timer after which
// the step continues. Tests scale it down so that a 30 s time-out passes in 30 ms.
//
// The pacing of the line itself (bytes at baud / 10 per second) is physical and never scaled.

#include <QObject>
#include <QTimer>

#include <functional>

namespace zeptor {

class LinkTiming {
public:
    explicit LinkTiming(double scale = 1.0) : scale_(scale) {}
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s > 0 ? s : 1.0; }
    /// The real interval for a nominal one (at least 0 ms).
    int interval(int nominalMs) const;

private:
    double scale_;
};

/// A single-shot timer whose intervals are nominal milliseconds of a LinkTiming. `running()` is
/// false once it fired or was stopped, so a late event after stop() does nothing.
class LinkTimer : public QObject {
    Q_OBJECT
public:
    LinkTimer(const LinkTiming& timing, QObject* parent = nullptr);
    void setInterval(int nominalMs) { nominal_ = nominalMs; }
    int interval() const { return nominal_; }
    void start();
    void start(int nominalMs)
    {
        setInterval(nominalMs);
        start();
    }
    /// Starts again from now when it runs (the time-out counts from the last byte received).
    void restartIfRunning();
    void stop();
    bool running() const { return running_; }

signals:
    void fired();

private:
    const LinkTiming& timing_;
    QTimer timer_;
    int nominal_ = 0;
    bool running_ = false;
};

} // namespace zeptor
