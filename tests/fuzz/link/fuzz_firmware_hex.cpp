// The firmware conversion on any bytes: the input is both HEX files, split at the first zero byte.
// A conversion never writes outside its two images, and a file it accepts gives part files of
// the sizes the download expects.
#include "zeptor/link/firmware80c166.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = all.indexOf('\0');
    const QByteArray first = cut < 0 ? all : all.left(cut);
    const QByteArray second = cut < 0 ? QByteArray() : all.mid(cut + 1);
    zeptor::FirmwareImages images;
    const bool ok = !zeptor::HEX_TO_BIN(first, QStringLiteral("ddc2181.hex"), images) &&
                    !zeptor::HEX_TO_BIN(second, QStringLiteral("main.hex"), images);
    for (const auto& i : images.image)
        if (i.size() != 65536)
            std::abort();
    if (ok) {
        const int sizes[4] = {32760, 16376, 14352, 32759};
        for (int p = 1; p <= 4; ++p)
            if (zeptor::firmwarePartBytes(images, p).size() != sizes[p - 1])
                std::abort();
    }
    return 0;
}
