#pragma once

#include "engine/core/ref.h"
#include "game/ragdoll/kit.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
} // namespace engine

namespace game {

// A charge strapped to the doll: it blows up when the player uses it, when it hits the ground hard
// or when an arrow hits it. Its push is not normalised, so it grows towards the edge of the blast.
class Bomb : public Kit {
public:
    float triggerForce = 40.0f;
    float blowForce = 12.0f;
    float blowRadius = 5.0f;
    float shakeDuration = 0.5f;
    std::shared_ptr<const engine::AudioClip> explosionClip;
    engine::Ref<engine::AudioSource> explodeAudio;

    void awake() override;
    void onCollisionEnter(const engine::Collision& c) override;
    int useKit() override;

    // Sets it off now; a second call does nothing.
    void BlowUp();
    bool blownUp() const { return blown_; }

private:
    bool blown_ = false;
};

} // namespace game
