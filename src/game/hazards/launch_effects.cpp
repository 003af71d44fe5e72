/*
 * Lets a launch switch a whole exhaust on or off with one flag, walking down from its top node.
 */
#include "game/hazards/launch_effects.h"

#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"

namespace game {

void playEffects(engine::SceneObject* node, bool on) {
    if (!node) return;
    for (engine::ParticleSystem* p : node->getComponentsInChildren<engine::ParticleSystem>(true)) {
        if (on)
            p->play();
        else
            p->stop();
    }
}

} // namespace game
