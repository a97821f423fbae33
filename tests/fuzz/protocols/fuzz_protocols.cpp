// The protocol readers on arbitrary bytes: the header text (what is read writes and reads back
// to the same text; the same for the line-for-line form of a default header, within its limits,
// and a whole read stays whole), the library block of every axis and the memory-image reader on the bytes
// as an image (shorter inputs padded with zeros).
#include "common/protocolheader.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/protocols/memoryprotocol.h"
#include "qvxview/protocols/parameternames.h"
#include "qvxview/protocols/protocolmodel.h"
#include "qvxview/protocols/protocolplotter.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const bool markers = size == 0 || (data[0] & 1) != 0;
    const QByteArray once = ddc::formatProtocolHeader(ddc::parseProtocolHeader(bytes, markers).header, markers);
    const ddc::ProtocolHeaderRead again = ddc::parseProtocolHeader(once, markers);
    if (!again.complete || ddc::formatProtocolHeader(again.header, markers) != once)
        std::abort();

    const ddc::HeaderTextRead text = ddc::parseHeaderText(bytes, 500, 30);
    if (text.commentLines > 500 || text.rest.size() > 30)
        std::abort();
    if (text.whole()) {
        const QByteArray lines = ddc::formatHeaderText(text.header, text.rest, static_cast<int>(text.rest.size()));
        const ddc::HeaderTextRead back = ddc::parseHeaderText(lines, 500, 30);
        if (!back.whole() || back.rest != text.rest ||
            ddc::formatHeaderText(back.header, back.rest, static_cast<int>(back.rest.size())) != lines)
            std::abort();
    }

    for (int a = 1; a <= 6; ++a) {
        if (qvxview::libraryBlock(bytes, a, qvxview::ProtocolVariant::Memory).size() != 12)
            std::abort();
        if (qvxview::libraryBlock(bytes, a, qvxview::ProtocolVariant::Csv).size() > 18)
            std::abort();
    }

    const QString base = dir.path() + QLatin1Char('/');
    QByteArray image = bytes.left(32768);
    image.append(32768 - image.size(), '\0');
    ddc::fuzz::putFile(base + "F.P1", reinterpret_cast<const std::uint8_t*>(image.constData()), 32768);
    ddc::fuzz::putFile(base + "MAIN.lib", data, size);
    qvxview::EvaluationSettings settings;
    settings.ProgramDirectory = base;
    settings.RunFile = base + "MAIN.DDT";
    settings.Language = (size > 1 && (data[1] & 1)) ? qvxview::kLanguageEnglish : qvxview::kLanguageGerman;
    qvxview::ProtocolGlobals globals;
    globals.ArchiveProtocolMode = size > 2 && (data[2] & 1);
    static qvxview::ProtocolPlotters plotters;  // kept between inputs: the store sizes do not change
    qvxview::ProtocolModel model(settings, globals, plotters);
    model.FilterCounts[1] = 2;
    qvxview::ReadMemoryProtocol(model, base + "F.P1");
    for (int a = 1; a <= 5; ++a) {
        const qvxview::ProtocolGrid& g = model.page(a).interruptions;
        if (g.RowCount() > 42 || model.page(a).parameters.ColCount() > 6)
            std::abort();
    }
    return 0;
}
