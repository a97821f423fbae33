// Qvxview's command line from arbitrary bytes: arguments split at NUL bytes, each read as a raw
// argument. Besides crashes: the picture path ends with the first argument as given (a relative one
// is made absolute, never cut or upper-cased), the placeholder stays the placeholder, and the
// switch is the second argument.
#include "qvxview/curves/evaluationsettings.h"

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
    using namespace qvxview;
    const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList args;
    for (const QByteArray& raw : in.split('\0'))
        args << argumentText(raw);
    EvaluationSettings s;
    readCommandLine(args, s);
    const QString first = args.value(0);
    check(s.CommandLineFile.endsWith(first));   // kept as given: never cut or upper-cased
    if (isNoPicturePlaceholder(first) || first.isEmpty())
        check(s.CommandLineFile == first);
    check(s.SelectionSwitch == args.value(1));
    return 0;
}
