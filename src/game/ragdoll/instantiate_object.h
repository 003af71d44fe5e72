#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// Base of everything the catalogue spawns (doll, vehicle, kit, prop). An id of -1 means "none" and
// always counts as owned.
class InstantiateObject : public engine::Component {
public:
    int id = -1;
    int price = 0;
    std::string itemName;
};

} // namespace game
