// Technology page layouts from arbitrary bytes: the resource header and the component stream,
// then what a page load reads of each element (bounds, Tag, colours, font, mode, scale settings,
// page link) and its handlers.
#include "zeptor/visualisation/layoutstream.h"
#include "zeptor/visualisation/pageelement.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void walk(const zeptor::LayoutObject& o, int depth)
{
    zeptor::StoredElement e(o);
    const int kind = zeptor::GetKompoTyp(e.Tag());
    (void)zeptor::handlersForKind(kind, e.Mode());
    (void)zeptor::isRegisteredPageClass(o.className);
    (void)e.shownText();
    (void)e.SignalSettingsX().ValueFormat.size();
    for (const zeptor::LayoutProperty& p : o.properties) {
        (void)zeptor::layoutColour(&p.value);
        (void)p.value.toNumber();
    }
    if (depth > zeptor::kMaxLayoutDepth)
        std::abort();   // the reader refuses deeper nesting
    for (const zeptor::LayoutObject& c : o.children)
        walk(c, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const zeptor::LayoutRead& r : {zeptor::readLayoutFile(bytes), zeptor::readComponentStream(bytes)}) {
        if (r.root.has_value() == !r.error.isEmpty())
            std::abort();   // either a tree or a reason
        if (r.root)
            walk(*r.root, 1);
    }
    return 0;
}
