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

// A sprung bed: whatever lands on it (a doll part, a wheel, a whole car) leaves along the bed's up
// axis at `bounce` times the speed it came in with plus `boost`, never faster than `maxSpeed`. The
// ceiling matters: a gain above 1 would otherwise feed on itself until a body left the level
// between two steps. A landing slower than `restSpeed` is left alone, so a doll can come to rest
// on a bed and the round can end.
class Trampoline : public engine::Component {
public:
    float bounce = 0.9f;
    float boost = 4.0f;
    float maxSpeed = 40.0f;
    float restSpeed = 3.0f;
    std::shared_ptr<const engine::AudioClip> bounceClip;
    engine::Ref<engine::AudioSource> audio;

    void awake() override;
    void onCollisionEnter(const engine::Collision& c) override;
};

} // namespace game
