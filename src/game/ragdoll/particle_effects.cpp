/*
 * Defines the one program-wide reference through which bodies reach the effects.
 */
#include "game/ragdoll/particle_effects.h"

namespace game {

engine::Ref<ParticleEffects> ParticleEffects::instance;

} // namespace game
