// The edit of a protocol image by the project's control files, on any bytes: the first 8200
// bytes are the controller's image, the rest holds the control files ".ko1" .. ".ko5", the old
// overview ".ko0" and the run file, separated by 0x1E bytes; the label counts come from the
// first bytes. The image keeps its size, the records and values stay within their slots, and the
// overview always has five lines.
#include "zeptor/link/protocol80c166.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    const std::size_t head = std::min<std::size_t>(size, kProtocolDataBytes);
    ddc::ProtocolImage P = protocolImageFromReply(data, head);
    const QByteArray rest(reinterpret_cast<const char*>(data + head), static_cast<qsizetype>(size - head));
    const QList<QByteArray> parts = rest.split('\x1E');
    ControlFilesInput in;
    for (int c = 0; c < 5; ++c) {
        if (c < parts.size() && !parts[c].isEmpty())
            in.ko[static_cast<std::size_t>(c)] = parts[c];
        in.labelPairs[static_cast<std::size_t>(c)] = size > static_cast<std::size_t>(c) ? data[c] % 25 : 0;
    }
    if (parts.size() > 5)
        in.ko0 = parts[5];
    if (parts.size() > 6)
        in.runFile = parts[6];
    const ControlFilesPlan plan = Kontrollfilesdazu(P, in);
    if (P.bytes().size() != static_cast<qsizetype>(ddc::kProtocolImageSize))
        std::abort();
    for (int c = 1; c <= 5; ++c) {
        if (P.u8(ddc::protocolOffset(ddc::ProtocolField::ParametrisationCount, c)) > kParameterRecords)
            std::abort();
        if (P.u8(ddc::protocolOffset(ddc::ProtocolField::ParametrisationValueCount, c)) > 20)
            std::abort();
    }
    if (P.u8(5099) != 33)
        std::abort();
    for (int g = 1; g <= 5; ++g)
        if (P.u8(5099 + static_cast<std::size_t>(g)) > 2 || P.u8(5108 + static_cast<std::size_t>(g)) > 1)
            std::abort();
    // Nothing behind the controller's 8200 bytes.
    for (std::size_t i = kProtocolDataBytes; i < ddc::kProtocolImageSize; ++i)
        if (P.u8(i) != 0)
            std::abort();
    (void)plan;
    return 0;
}
