#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// Takes the player from a round back to the menu scene behind the loading mask. The scene loader
// belongs to the menus, which build on the round (the level list); it fills this face so the
// round can leave without knowing it. With no loader the round asks the engine for the scene.
class MenuLoader : public engine::Component {
public:
    static engine::Ref<MenuLoader> instance;

    virtual void LoadMenu() = 0;
};

} // namespace game
