// Page binding files from arbitrary bytes: both forms, written again (the current form reads back
// the same records), the assignment list, and every record's values read, formatted and written
// with the fields as the file holds them.
#include "common/dialogs.h"
#include "tests/fuzz/support/silent_dialogs.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/visualis.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ddc::fuzz::SilentDialogs silent;
    ddc::setDialogs(&silent);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const zeptor::BindingFileRead r = zeptor::parseBindingFile(bytes);
    const QByteArray again = zeptor::encodeBindingFile(r.bindings);
    const zeptor::BindingFileRead back = zeptor::parseBindingFile(again);
    if (back.form != zeptor::BindingFileForm::Current || back.bindings.records.size() != r.bindings.records.size())
        std::abort();
    if (zeptor::encodeBindingFile(back.bindings) != again)
        std::abort();   // the current form is stable
    (void)zeptor::assignmentList(QStringLiteral("/p/anlage."), 1, r.bindings);

    zeptor::Pelk1glb g;
    zeptor::TfrmZeptorState main;
    zeptor::TranslatedProgram program;
    zeptor::Visualis v(g, main, program);
    for (std::size_t i = 0; i < v.LGBAD.size(); ++i)
        v.LGBAD[i] = static_cast<std::int16_t>(i * 37);
    zeptor::TechnologyView& t = v.tech;
    t.VarCfgKompo_U = r.bindings.records;
    for (zeptor::AktAusg_type mode : {zeptor::SIM, zeptor::MS}) {
        g.process_flg = mode;
        t.AktZuweis_U();
        for (int i = 0; i < static_cast<int>(t.VarCfgKompo_U.size()) && i < 64; ++i) {
            const double value = static_cast<double>(t.LeseWert_U(i, false));
            (void)t.LeseWert_U(i, true);
            (void)t.FormatWert_U(nullptr, value);
            (void)t.GetVarString(i, i % 2 == 1);
            t.SchreibeWert_U(i, value);
        }
    }
    return 0;
}
