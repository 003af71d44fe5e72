#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
} // namespace engine

namespace game {

// A spinning blade: whatever touches it is dragged along the rim and set spinning, and a doll part
// is cut on every physics step it stays in contact, so a doll that settles on a saw keeps bleeding.
class Saw : public engine::Component {
public:
    // The blade that is seen to turn; the collider stays put.
    engine::Ref<engine::SceneObject> rotator;
    // -1 or 1; 0 picks one of them at random when the saw is made.
    int rotateSide = 0;
    float rotateSpeed = 360.0f; // degrees per second
    float torqueHit = 60.0f;
    std::shared_ptr<const engine::AudioClip> sawHitClip;
    engine::Ref<engine::AudioSource> sawAudio;

    void awake() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionStay(const engine::Collision& c) override;

    // The drag, spin and cut of one contact.
    void slice(const engine::Collision& c);

    // The cut for a contact of this speed: speed × multiplier plus the doll's minimum, rounded to
    // the nearest whole number with halves going to the even one (2.5 cuts 2, 3.5 cuts 4).
    static int sliceDamage(float relativeSpeed, float partDamageMulti, int minDamage);
};

} // namespace game
