// The parameter lines of a state read on any bytes: the first half is the parameter file, the
// second the controller's reply data; they are compared and shown as the state dialog shows them,
// and the listing's CRC goes into line 1. The state bytes of the dialog come from the input too.
#include "tests/fuzz/support/silent_dialogs.h"
#include "zeptor/link/frames.h"
#include "zeptor/link/slavestate80c166.h"
#include "zeptor/link/upload80c166.h"
#include "zeptor/project/mspfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    static ddc::fuzz::SilentDialogs silent;
    ddc::setDialogs(&silent);
    const std::size_t half = size / 2;
    Pelk1glb g;
    MspFile msp(g);
    msp.takeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(half)));
    ResponseFrame a;
    a.MSP_DATA = unpackMspLines(data + half, size - half);
    const int n = mspDifferences(a, msp);
    if (n < 0 || n > 12)
        std::abort();
    if (mspComparisonRows(a, msp).size() != 13)
        std::abort();
    const QString line = lineWithRefCrc(msp.line(1), refCrcDigits(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    if (line.size() < 9)
        std::abort();
    for (int i = 4; i < 9; ++i)
        if (!line[i].isDigit())
            std::abort();
    std::array<std::uint8_t, 16> z{};
    for (std::size_t i = 0; i < 16 && i < size; ++i)
        z[i] = data[i] & 1;
    const SlaveStateView v = Slave_Zustand_Out(z, size > 16 ? data[16] : 0, size % 2 == 1, {});
    if (v.lblZustWort.size() != 32)
        std::abort();
    return 0;
}
