#pragma once
// A fake controller link for the visualisation's tests: it plays the controller (its program
// variables by controller address, its logical devices) and serves the visualisation's requests
// the way the link does after each status reply.
//
// reply() is one status reply: the values of the addresses the visualisation asked for
// (`Common_RT_mem`) into `Ausgfeld_B` / `Ausgfeld_Z` and the course point, the shown logical
// device into `LGBAD`, then the display cycle, then the pending request (`VisuZuStand`), which
// is set back to vzNone once served. The 80C166 type leaves vzSetLG and vz_Nox pending; the
// ADSP 2191 type answers vz_Nox with a set command of zeros.

#include "zeptor/visualisation/visualis.h"
#include "zeptor/visualisation/visualisationlink.h"

#include <QStringList>

#include <cstdint>
#include <map>

namespace zeptor::test {

class FakeLink : public VisualisationLink {
public:
    explicit FakeLink(Visualis& v);
    ~FakeLink() override;

    /// The controller's program variables: address -> value with 26 fractional bits.
    std::map<std::uint16_t, std::int32_t> variables;
    /// The controller's logical devices.
    LGBADType devices{};
    std::int32_t GrafTeil = 0;
    bool running = false;
    /// The requests served, by name ("Stop", "SetWert" ...), in order.
    QStringList served;
    /// Set commands sent: "address=value" (value as the link sends it).
    QStringList sent;

    void setGrafTeil(std::int32_t value) override { GrafTeil = value; }
    void reply();
    void serve();

private:
    void setValue(std::uint16_t address, long double value);
    Visualis& v_;
};

} // namespace zeptor::test
