// The per-picture settings file, the variable-set file and "bckup.cfg" from arbitrary bytes,
// through the operations of a load and a save.
#include "common/dialogs.h"
#include "common/varsetrecord.h"
#include "qvxview/curves/channeldefinitions.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/displayoptions.h"
#include "qvxview/curves/picturesettings.h"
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

    // The variable-set record: what is decoded encodes and decodes to the same fields.
    if (size >= ddc::kVarSetOldSize) {
        const ddc::CfgRecTypeNExt r = ddc::decodeVarSet(data, size);
        const ddc::VarSetForm form = size >= ddc::kVarSetLongSize    ? ddc::VarSetForm::Long1771
                                     : size >= ddc::kVarSetShortSize ? ddc::VarSetForm::Short619
                                                                     : ddc::VarSetForm::Old461;
        const ddc::Bytes again = ddc::encodeVarSet(r, form);
        if (again.size() != ddc::varSetSize(form))
            std::abort();
        const ddc::CfgRecTypeNExt r2 = ddc::decodeVarSet(again);
        if (r2.ZVar != r.ZVar || r2.Fakt != r.Fakt || r2.XAch != r.XAch || r2.BVar != r.BVar)
            std::abort();
    }

    // An odd first byte leaves the settings file missing, so that a load creates it.
    QFile::remove(base + "PROBE.jyr");
    if (size == 0 || (data[0] & 1) == 0)
        ddc::fuzz::putFile(base + "PROBE.jyr", data, size);
    ddc::fuzz::putFile(base + "PROBE.Var", data, size);
    ddc::fuzz::putFile(base + "bckup.cfg", data, size);

    qvxview::CurveStore store;
    store.CurrentSlot = 2;
    qvxview::PictureSlot& s = store.current();
    s.FileName = base + "PROBE.B" + QString::number(size % 101);
    qvxview::runCommand([&] { qvxview::ReadPictureSettings(store); });
    if (s.AbscissaPosition < -32768 || s.AbscissaPosition > 32767)
        std::abort();
    qvxview::runCommand([&] { qvxview::WritePictureSettings(store); });

    s.FileName = base + "PROBE.B1";
    qvxview::runCommand([&] { qvxview::ReadChannelDefinitions(store); });
    if (s.ValueDivisor < 1 && size >= ddc::kVarSetOldSize)
        std::abort();

    qvxview::DisplayOptions o;
    qvxview::readDisplayOptions(base + "bckup.cfg", o, true);
    if (!qvxview::isOfferedColumnCount(o.ValueColumnCount))
        std::abort();
    return 0;
}
