#pragma once
// The protocol GUI tests run modal windows through a runner of their own for as long as a
// Runner lives; the one installed before comes back afterwards.

#include "qvxview/curves/ui/modal.h"

namespace qvxview::test {

struct Runner {
    explicit Runner(ui::ModalRunner r) { previous = ui::setModalRunner(std::move(r)); }
    ~Runner() { ui::setModalRunner(previous); }
    ui::ModalRunner previous;
};

} // namespace qvxview::test
