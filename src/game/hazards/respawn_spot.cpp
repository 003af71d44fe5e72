#include "game/hazards/respawn_spot.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"

namespace game {

void RespawnSpot::awake() { build(); }

void RespawnSpot::resetHazard() {
    clear();
    build();
}

void RespawnSpot::onDestroy() { clear(); }

void RespawnSpot::clear() {
    if (engine::SceneObject* old = current_.get()) {
        // Out of the world at once, so the fresh copy never meets the old one for a step.
        old->setActive(false);
        old->destroy();
    }
    current_.reset();
}

// Built at the scene's root: a body moves freely only there.
void RespawnSpot::build() {
    if (!prefab) return;
    current_ = engine::tryInstantiate(*prefab, scene(), transform().position(), transform().rotation(),
                                      "a level piece", nullptr);
}

} // namespace game
