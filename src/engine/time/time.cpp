#include "engine/time/time.h"

#include "engine/time/wall_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

Time::State& Time::s() {
    static State state;
    return state;
}

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale)) return;
    s().timeScale = std::clamp(scale, 0.0f, 100.0f);
}

void Time::setFixedDeltaTime(float dt) {
    if (!std::isfinite(dt)) return;
    // A step below 0.1 ms or above 0.1 s is never what the game wants and would stall or explode it.
    s().fixedDeltaTime = std::clamp(dt, 0.0001f, 0.1f);
}

void Time::reset() {
    s() = State{};
    WallClock::useSystemClock();
}

} // namespace engine
