#include "game/hazards/meteor.h"

#include "game/presentation/game_particles_manager.h"

namespace game {

void Meteor::onContact(const engine::Collision&) {
    // The impact first, so the rock chips fly out from under the fireball.
    if (GameParticlesManager* particles = GameParticlesManager::instance.get())
        particles->showMeteorParticle(transform().position());
    BlowUp();
}

} // namespace game
