#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
} // namespace engine

namespace game {

// Something that blows up once: a barrel or crate on the level, a prop, a meteor, a stuck blade,
// the firework's charge. A blast only pushes bodies away; the doll is hurt by what it then hits.
class Explosive : public engine::Component {
public:
    // A contact blows it up when its speed, in whole units, is above this.
    float triggerForce = 20.0f;
    float blowForce = 60.0f;
    float blowRadius = 6.0f;
    float shakeDuration = 0.4f;
    std::shared_ptr<const engine::AudioClip> explosionClip;
    engine::Ref<engine::AudioSource> explodeAudio;

    void awake() override;
    void onCollisionEnter(const engine::Collision& c) override;

    // Sets it off now: pushes everything in range, shows the blast and removes the object. A second
    // call (two hits in one step) does nothing.
    void BlowUp();
    bool blownUp() const { return blown_; }

    // Whether a contact of this speed sets off a charge of that threshold: the summed speeds,
    // truncated to whole units, must be above it.
    static bool triggers(float triggerForce, float relativeSpeed, float otherSpeed);

protected:
    // The contact rule; a meteor replaces it with "any contact".
    virtual void onContact(const engine::Collision& c);

private:
    bool blown_ = false;
};

} // namespace game
