/*
 * Scales the link's nominal intervals and runs them on a single-shot QTimer; running_ is cleared
 * before fired() goes out, so a handler may start the timer again.
 */
#include "zeptor/link/timing.h"

#include <cmath>

namespace zeptor {

int LinkTiming::interval(int nominalMs) const
{
    if (nominalMs <= 0)
        return 0;
    // Rounds to the nearest: at scale 0.1, 27 ms give 3 ms and 4 ms give 0.
    return static_cast<int>(std::lround(nominalMs * scale_));
}

LinkTimer::LinkTimer(const LinkTiming& timing, QObject* parent) : QObject(parent), timing_(timing)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!running_)
            return;
        running_ = false;
        emit fired();
    });
}

void LinkTimer::start()
{
    running_ = true;
    timer_.start(timing_.interval(nominal_));
}

void LinkTimer::restartIfRunning()
{
    if (running_)
        timer_.start(timing_.interval(nominal_));
}

void LinkTimer::stop()
{
    running_ = false;
    timer_.stop();
}

} // namespace zeptor
