#include "game/hazards/explosive_spot.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"

namespace game {

void ExplosiveSpot::awake() { build(); }

void ExplosiveSpot::resetHazard() {
    clear();
    build();
}

// The explosive stands on its own in the scene (a body moves freely only at the root); it goes
// with its spot.
void ExplosiveSpot::onDestroy() { clear(); }

void ExplosiveSpot::clear() {
    if (engine::SceneObject* old = current_.get()) {
        // Out of the world at once, so a fresh copy never meets the old one for a step.
        old->setActive(false);
        old->destroy();
    }
    current_.reset();
}

void ExplosiveSpot::build() {
    if (!explosivePrefab) return;
    current_ = engine::tryInstantiate(*explosivePrefab, scene(), transform().position(),
                                      transform().rotation(), "an explosive", nullptr);
}

} // namespace game
