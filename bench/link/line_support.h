#pragma once
// What the link's line benchmarks share: the application object, this process's CPU time and a
// wait in the event loop.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include <sys/resource.h>

namespace zeptor::bench {

inline QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_link";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

/// User and system time of this process so far, in seconds.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

/// Waits in the event loop (sleeping between events) until `cond` holds or `ms` passed.
inline bool spin(const std::function<bool()>& cond, int ms, int pollMs = 20)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond())
            loop.quit();
    });
    poll.start(pollMs);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!cond())
        loop.exec();
    return cond();
}

} // namespace zeptor::bench
