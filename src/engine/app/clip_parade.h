#pragma once

#include "engine/core/component.h"

namespace engine {

// Plays every synthesised clip once, one after the other, so a person can hear them all (the
// gallery). Loops play for a moment and stop.
class ClipParade : public Component {
public:
    float gap = 0.9f;
    void start() override;

private:
    Task run();
};

} // namespace engine
