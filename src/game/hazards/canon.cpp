#include "game/hazards/canon.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"
#include "game/ragdoll/particle_effects.h"

namespace game {

namespace {
// How long the muzzle's flash and smoke stay on screen, game seconds.
constexpr float kMuzzleSeconds = 2.0f;
} // namespace

void Canon::startEngine(float amount, Doll* d) {
    // The cannon stays as it stands: its parts are not released, its wheel is not driven.
    DollPart* hip = d ? d->getPart("Hip") : nullptr;
    if (hip && hip->rigidbody) {
        hip->rigidbody->addForce(hip->transform().up() * shotImpulse(shootForce, amount),
                                 engine::ForceMode::Impulse);
        // The kick reaches the rest of the body through the joints: a launch, not a blow.
        d->holdJointsThroughOwnPush();
    }
    if (shootAudio && soundOn()) shootAudio->play();
    if (muzzleFlash && muzzle)
        if (ParticleEffects* fx = ParticleEffects::instance.get())
            fx->showParticle(muzzleFlash, muzzle->transform().position(), muzzle->transform().eulerAngles(),
                             nullptr, kMuzzleSeconds);
}

} // namespace game
