// The CSV protocol reader, the scatter panel and the scatter-curve window on arbitrary bytes:
// the bytes as the CSV file of axis 1 (read, then every scatter command on its page) and as the
// scatter file of axis 1 (every mode of the window). Nothing may crash or overrun; the grids keep
// their shapes and the curve table its rows.
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/protocols/csvprotocol.h"
#include "qvxview/protocols/protocolmodel.h"
#include "qvxview/protocols/protocolplotter.h"
#include "qvxview/protocols/protocolscatter.h"
#include "qvxview/protocols/scattercurves.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');
    ddc::fuzz::putFile(base + "F_K1.csv", data, size);
    ddc::fuzz::putFile(base + "T.S1", data, size);

    qvxview::EvaluationSettings settings;
    settings.ProgramDirectory = base;
    settings.RunFile = base + "MAIN.DDT";
    settings.Language = (size > 1 && (data[1] & 1)) ? qvxview::kLanguageEnglish : qvxview::kLanguageGerman;
    qvxview::ProtocolGlobals globals;
    globals.ArchiveProtocolMode = size > 2 && (data[2] & 1);
    static qvxview::ProtocolPlotters plotters;  // kept between inputs: the store sizes do not change
    qvxview::ProtocolModel model(settings, globals, plotters);
    model.libraryMessageShown = true;
    model.FileNames[1] = base + "F_K1.csv";
    qvxview::ReadCsvProtocol(model, base + "F_K1.csv");
    for (int a = 1; a <= 5; ++a) {
        const qvxview::ProtocolPage& p = model.page(a);
        if (p.parameters.ColCount() != 6 || p.parameters.RowCount() != 21 || p.interruptions.RowCount() > 21)
            std::abort();
    }

    int page = 1;
    for (int a = 1; a <= 5; ++a)
        if (!model.CsvFiles[static_cast<std::size_t>(a)].isEmpty())
            page = a;
    model.PageIndex = page - 1;
    model.setCaption(QStringLiteral("Edit43"), QStringLiteral("0"));
    model.setCaption(QStringLiteral("Edit44"), QStringLiteral("3"));
    qvxview::BitBtn9Click(model);
    qvxview::BitBtn11Click(model);
    qvxview::BitBtn12Click(model);
    qvxview::BitBtn7Click(model);
    const auto& table = model.scatter.ProtocolScatterData;
    if (!table.empty() && (table.size() != qvxview::ProtocolScatterState::kRows || table.front().empty()))
        std::abort();

    qvxview::ScatterCurveView view(plotters.plotter(1, 1), base + "T.C1");
    view.axisButtonClick(1);
    view.BitBtn6Click();
    view.BitBtn7Click();
    view.BitBtn9Click();
    view.BitBtn11Click(QStringLiteral("1"), QStringLiteral("200"));
    if (view.CurveCount < 0 || view.CurveCount > 150)
        std::abort();
    return 0;
}
