// The visualisation's side files from arbitrary bytes: the value table in both run modes, the
// variable set (then drawn with whatever scale and zero line it holds), the data block.
#include "common/dialogs.h"
#include "tests/fuzz/support/silent_dialogs.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/visualisation/visualis.h"

#include <QTemporaryDir>

#include <cstdint>

// Stores one input as the value table, the variable set and the data block, then drives a Visualis
// through loading and drawing. The memory surface is attached before FormCreate, so drawing needs
// no window. The table is parsed by the member and by the free function, and both views are then
// painted, scrolled and asked for their texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');
    ddc::fuzz::putFile(base + "ANLAGE.tab", data, size);
    ddc::fuzz::putFile(base + "ANLAGE.Var", data, size);
    ddc::fuzz::putFile(base + "ANLAGE.LGS", data, size);

    zeptor::Pelk1glb g;
    g.Simfile = base + "ANLAGE.DDT";
    zeptor::TfrmZeptorState main;
    zeptor::TranslatedProgram program;
    zeptor::Visualis v(g, main, program);
    zeptor::MemorySurface surface(700, 660);
    v.setSurface(&surface);
    v.FormCreate();
    v.Load_tab();
    QString why;
    zeptor::MsValueTable ms;
    zeptor::Load_tab(g.Simfile, ms, {1.0, 3.0}, &why);
    v.Load_LGBAD();
    // Keeps the low 16 bits of the length: 65537 bytes give 1.
    g.LGBADglb = static_cast<std::uint16_t>(size);
    for (std::uint8_t view : {0, 1}) {
        v.Load_cfg();
        g.AusgModus = view;
        v.FormResize(900, 900, 760, 44);
        v.FormPaint();
        // Course k + 1 gets one value at index k, negative, zero and positive in turn: with 10
        // bytes, -79760 for k = 0, 0 for k = 8 and 69790 for k = 15.
        for (int k = 0; k < 16; ++k)
            v.course.fkt(1 + k)[static_cast<std::size_t>(k)] = static_cast<std::int64_t>(size) * 997 * (k - 8);
        v.ChangeScreen(1, 1200);
        v.AktGrafBuf();
        v.Anzeige(1);
        (void)v.pictureText();
        (void)v.barText(1);
    }
    return 0;
}
