#pragma once

#include "engine/core/component.h"

namespace game {

// A group of decoration pieces (its node's children), scattered anew over the level's bounds at
// the start of each round.
class RandomHexagon : public engine::Component {
public:
    void Reposition();
};

} // namespace game
