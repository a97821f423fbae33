#pragma once
// What the visualisation needs of the controller link: the link keeps the course position of the
// controller in parts of 512 points (`GrafTeil`); the visualisation sets it back to 0 when the
// course starts again (start, Escape, leaving a technology page that used time-course slots, the
// course viewer's close). When the course viewer closes, the link's value polling resumes with the
// next value request (`select_command`).
// The link implements it; tests use a fake.

#include "zeptor/link/frames.h"

#include <cstdint>

namespace zeptor {

class VisualisationLink {
public:
    virtual ~VisualisationLink() = default;
    virtual void setGrafTeil(std::int32_t value) = 0;
    /// Sends command `c` (the link's `select_command`).
    virtual void select_command(TCommandType c) = 0;
};

} // namespace zeptor
