#pragma once
// The controller emulator: a ControllerModel on a serial line (the far end of a socat pty pair),
// on its own thread. Both directions are paced at baud / 10 bytes a second (0: unpaced), as a
// line would carry them; every exchange is written to a timed log.
//
//     ddc::test::PtyPair pair;                   // socat, two linked pseudo-terminals
//     ddc::test::ControllerEmulator emu({...});
//     emu.start(pair.b());                       // the link opens pair.a()
//     emu.withState([](ControllerState& s) { s.bars[0] = 7; });
//     emu.pushFault({Fault::DropByte, 3});

#include "controller_model.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ddc::test {

struct EmulatorConfig {
    ModelConfig model;
    int baud = 0;          // pacing of both directions; 0 unpaced
};

struct LogEntry {
    double ms = 0;         // since start()
    char direction = ' ';  // 'r' received, 't' sent, 'n' note
    QString text;
    int bytes = 0;
};

class ControllerEmulator {
public:
    explicit ControllerEmulator(EmulatorConfig c = {});
    ~ControllerEmulator();

    /// Opens the line (raw, 8N1) and starts the thread. False when the device cannot be opened.
    bool start(const QString& device);
    void stop();

    /// Changes the model under its lock (state, faults, answers).
    void withModel(const std::function<void(ControllerModel&)>& f);
    void withState(const std::function<void(ControllerState&)>& f);
    void pushFault(const Fault& f);
    int exchanges();
    std::vector<LogEntry> log();
    /// Bytes received and sent so far.
    long long bytesIn() const { return in_; }
    long long bytesOut() const { return out_; }
    /// Waits (sleeping) until `n` exchanges were taken or `ms` passed.
    bool waitExchanges(int n, int ms);

private:
    void run();
    void note(char dir, const QString& text, int bytes);

    EmulatorConfig config_;
    ControllerModel model_;
    std::mutex mutex_;
    std::vector<LogEntry> log_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> in_{0}, out_{0};
    int fd_ = -1;
    std::chrono::steady_clock::time_point t0_;
};

/// Two linked pseudo-terminals made by socat; a() and b() are their paths. The pair goes with
/// the object.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool ok() const { return ok_; }
    QString a() const { return a_; }
    QString b() const { return b_; }

private:
    QString dir_;
    QString a_, b_;
    long long pid_ = 0;
    bool ok_ = false;
};

} // namespace ddc::test
