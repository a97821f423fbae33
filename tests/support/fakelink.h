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
//
// vzGetWert reads the controller's course (`course`, 512 points of 16 channels with 10 fractional
// bits) into the visualisation's course buffer and opens the course viewer (`openCourseViewer`,
// with the viewer's flag lang 1); polling pauses until a command is sent again (`select_command`,
// which the viewer's close calls).

#include "zeptor/visualisation/visualis.h"
#include "zeptor/visualisation/visualisationlink.h"

#include <QStringList>

#include <cstdint>
#include <functional>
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

    /// The controller's recorded course: point 1..512, channel 1..16 -> value (10 fractional bits).
    std::function<std::int32_t(int point, int channel)> course;
    /// Opens the course viewer (the link's `TfrmGetWert.Create` with `ChangeScreen (1, 1200)`).
    std::function<void(int lang)> openCourseViewer;
    /// The commands sent through select_command, by name ("GetCommand32", "cmdGetVisu" ...).
    QStringList commands;
    /// The link polls the controller (false while the course viewer is open).
    bool polling = true;

    void setGrafTeil(std::int32_t value) override { GrafTeil = value; }
    void select_command(TCommandType c) override;
    void reply();
    void serve();

private:
    void setValue(std::uint16_t address, long double value);
    Visualis& v_;
};

} // namespace zeptor::test
