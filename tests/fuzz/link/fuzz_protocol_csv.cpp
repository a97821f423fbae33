// The protocol table from any image and any label file. The input: a selector byte (protocol, the
// shut-down groups), N1 and N2 for the image's header, the length of the label file, the label
// file, then the image's first bytes (the rest erased). The converter may refuse an image, but
// never read past it or crash; a table it writes has exactly its lines, each ended by CR LF, and
// the name of a chosen file keeps its directory.
#include "zeptor/link/protocolcsv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    if (size < 5)
        return 0;
    const int protocol = data[0] % 5;
    const bool zweites = data[0] & 0x80;
    const int n1 = 111 + data[1] % 4;           // around 112, the only sizes taken
    const int n2 = data[2];
    const std::size_t labelSize = std::min<std::size_t>(data[3], size - 4);
    const QByteArray labelFile(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(labelSize));
    data += 4 + labelSize;
    size -= 4 + labelSize;
    QByteArray image(kProtocolImageBytes, '\xff');
    image.replace(0, static_cast<qsizetype>(std::min<std::size_t>(size, 65532)),
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(std::min<std::size_t>(size, 65532))));
    image[65532] = static_cast<char>(n1 & 0xFF);
    image[65533] = static_cast<char>(n1 >> 8);
    image[65534] = static_cast<char>(n2 & 0xFF);
    image[65535] = static_cast<char>(n2 >> 8);
    const ProtocolLabels labels = parseProtocolLabels(labelFile);
    const ProtocolTable t = protocolTable(image, protocol, labels, zweites);
    if (t.ok) {
        const int F = protocol == 0 ? n2 + 2 : n2;
        if (t.lines != F + n1 + 9 || !t.text.endsWith("\r\n") || t.text.count("\r\n") != t.lines)
            std::abort();
    }
    const QString chosen = QString::fromLatin1(labelFile.left(40));
    const ProtocolCsvName n = protocolCsvName(QStringLiteral("/p/T.DDT"), protocol, !chosen.isEmpty(), QStringLiteral("/d/") + chosen, QString());
    if (!n.file.startsWith(chosen.isEmpty() ? QStringLiteral("/p/protokoll/") : QStringLiteral("/d/")))
        std::abort();
    return 0;
}
