// Variable-set records from arbitrary bytes in all three forms. Besides crashes: a decoded record
// encodes to exactly its form's size, and decoding what was encoded gives the same bytes again.
#include "common/real48.h"
#include "common/varsetrecord.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ddc;
    check(varSetFormOfSize(static_cast<qint64>(size)).has_value() ==
          (size == kVarSetOldSize || size == kVarSetShortSize || size == kVarSetLongSize));
    CfgRecTypeNExt r;
    try {
        r = decodeVarSet(data, size);
    } catch (const RecordError&) {
        check(size < kVarSetOldSize);
        return 0;
    }
    check(size >= kVarSetOldSize);
    for (const VarSetForm form : {VarSetForm::Old461, VarSetForm::Short619, VarSetForm::Long1771}) {
        Bytes once;
        try {
            once = encodeVarSet(r, form);
        } catch (const Real48Error&) {
            continue;   // a factor decoded from the bytes is always a 48-bit value, but be safe
        }
        check(once.size() == varSetSize(form));
        const Bytes twice = encodeVarSet(decodeVarSet(once), form);
        check(twice == once);
    }
    return 0;
}
