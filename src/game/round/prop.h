#pragma once

#include "game/ragdoll/instantiate_object.h"

namespace game {

// A catalogue object the player puts on a prop slot. Plain props have no behaviour of their own;
// hazards that can be placed derive from it.
class Prop : public InstantiateObject {};

} // namespace game
