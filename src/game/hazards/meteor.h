#pragma once

#include "game/hazards/explosive.h"

namespace game {

// A falling rock that blows up on whatever it touches first, the level's ground included.
class Meteor : public Explosive {
protected:
    void onContact(const engine::Collision& c) override;
};

} // namespace game
