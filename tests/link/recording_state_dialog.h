#pragma once
// The ADSP state dialog as the link's tests see it: every report shown, and whether the transfer
// is forced.

#include "zeptor/link/opsadsp.h"

#include <vector>

namespace ddc::test {

class RecordingStateDialog : public zeptor::AdspStateDialog {
public:
    std::vector<zeptor::AdspStateReport> shown;
    bool press = false;   // "Anwenderprogramm trotzdem übertragen ??"
    bool show(const zeptor::AdspStateReport& r) override
    {
        shown.push_back(r);
        return press;
    }
};

} // namespace ddc::test
