// The controller emulator as a program of its own: serves one line until it is terminated.
//   controller_emulator --port /dev/pts/N [--protocol 80c166|adsp] [--baud 9600] [--modem]
//                       [--status old|new|32] [--graph 1024]
// The course, protocol image, backup block and flash blocks are filled with a counting pattern.
#include "controller_emulator.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; main polls it and does the shutdown itself.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}

// Byte i is (i * 7 + seed) mod 256, so seed 1 gives 1, 8, 15 and so on. As 7 is odd, 256 bytes in
// a row are all different before the pattern repeats, and two seeds differ at each position.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return b;
}
} // namespace

int main(int argc, char** argv)
{
    ddc::test::EmulatorConfig c;
    QString port;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // The value is looked up before the option is known. An option at the end of the line gets
        // an empty value, so a bare --port ends in the usage message.
        const QByteArray v = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        if (a == "--port") { port = QString::fromLocal8Bit(v); ++i; }
        else if (a == "--protocol") { c.model.protocol = v == "adsp" ? ddc::test::Protocol::Adsp2191 : ddc::test::Protocol::P80C166; ++i; }
        else if (a == "--baud") { c.baud = v.toInt(); ++i; }
        else if (a == "--modem") { c.model.modem = true; }
        else if (a == "--status") {
            // Only "old" and "new" are compared; another value selects Bits32.
            c.model.statusFormat = v == "old" ? ddc::test::StatusFormat::Old34 : v == "new" ? ddc::test::StatusFormat::New40 : ddc::test::StatusFormat::Bits32;
            ++i;
        } else if (a == "--graph") { c.model.graphLength = v.toInt(); ++i; }
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (port.isEmpty()) {
        std::fprintf(stderr, "usage: controller_emulator --port DEVICE [--protocol 80c166|adsp] [--baud N] [--modem]\n");
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    ddc::test::ControllerEmulator emu(c);
    // Filled before start(), so that the first request on the line already finds the data.
    emu.withState([&](ddc::test::ControllerState& s) {
        s.course = pattern(c.model.protocol == ddc::test::Protocol::Adsp2191 ? 16384 : c.model.graphLength, 1);
        s.protocolImage = pattern(32768, 2);
        s.backupBlock = pattern(32768, 3);
        for (int b = 0; b < 256; ++b)
            s.flash[b] = pattern(16384, b);
    });
    if (!emu.start(port)) {
        std::fprintf(stderr, "cannot open %s\n", port.toLocal8Bit().constData());
        return 1;
    }
    // Flushed at once because stdout is buffered when it goes to a pipe, and a waiting parent
    // process would not see the line.
    std::printf("ready\n");
    std::fflush(stdout);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    emu.stop();
    return 0;
}
