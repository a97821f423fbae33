// The parameter file ".msp" and the driver labels ".io" from arbitrary bytes, and what the dialogs
// read of their lines.
#include "common/dialogs.h"
#include "tests/fuzz/support/silent_dialogs.h"
#include "zeptor/project/mspfile.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');
    ddc::fuzz::putFile(base + "Anlage.msp", data, size);
    ddc::fuzz::putFile(base + "Anlage.io", data, size);

    zeptor::Pelk1glb g;
    g.CurrentDir = base;
    g.Simfile = base + "Anlage.ddt";
    g.EchtzeitParamStr = size > 0 && data[0] % 2 ? QStringLiteral(".2") : QStringLiteral(" 1");
    zeptor::MspFile msp(g);
    msp.ReadMSP();
    // Lines 10 to 12 are never empty after a read.
    for (int n = 10; n <= 12; ++n)
        if (msp.line(n).isEmpty())
            std::abort();
    (void)zeptor::MspFile::dialOutDisplay(msp.line(2));
    (void)zeptor::MspFile::dialOutLine(msp.line(2));
    if (const auto ms = zeptor::MspFile::sampleTimeMs(msp.line(4)))
        (void)zeptor::MspFile::sampleTimeLine(zeptor::MspFile::sampleTimeUnits(*ms));
    for (int i = 1; i <= 10; ++i)
        (void)(msp.flag(5, i) || msp.flag(6, i) || msp.flag(7, i));
    zeptor::MspFile::DriverCaptions c = zeptor::MspFile::defaultDriverCaptions();
    msp.readDriverLabels(c);
    for (const QString& s : c)
        if (s.size() > zeptor::MspFile::kCaptionLength)
            std::abort();
    // What is written reads back as the same lines.
    const QByteArray text = msp.text();
    zeptor::MspFile again(g);
    again.takeText(text);
    for (int n = 1; n <= 12; ++n)
        if (n != 3 && again.line(n) != msp.line(n))
            std::abort();
    return 0;
}
