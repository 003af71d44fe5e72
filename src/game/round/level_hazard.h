#pragma once

namespace game {

// A hazard on the level, or on a prop that a slot holds, that the level reset puts back as it was
// before the round: launchers re-armed and their stray projectiles removed, gloves pulled back.
// The level finds these among its own objects and its slots' props, so a new kind only has to
// derive from this.
class LevelHazard {
public:
    virtual void resetHazard() = 0;

protected:
    LevelHazard() = default;
    LevelHazard(const LevelHazard&) = default;
    LevelHazard& operator=(const LevelHazard&) = default;
    ~LevelHazard() = default;
};

} // namespace game
