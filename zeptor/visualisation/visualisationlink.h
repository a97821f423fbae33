#pragma once
// What the visualisation needs of the controller link: the link keeps the course position of the
// controller in parts of 512 points (`GrafTeil`); the visualisation sets it back to 0 when the
// course starts again (start, Escape, leaving a technology page that used time-course slots).
// Polling pauses while the recorded-course viewer is open; its close resumes it.
// The link implements it; tests use a fake.

#include <cstdint>

namespace zeptor {

class VisualisationLink {
public:
    virtual ~VisualisationLink() = default;
    virtual void setGrafTeil(std::int32_t value) = 0;
    /// Value polling again (state kzVisuGet and the status request).
    virtual void resumePolling() {}
};

} // namespace zeptor
