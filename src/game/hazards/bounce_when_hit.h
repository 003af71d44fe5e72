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

// A bumper: every doll part that hits it is thrown straight back off it, every time.
class BounceWhenHit : public engine::Component {
public:
    float force = 30.0f;
    std::shared_ptr<const engine::AudioClip> bounceClip;
    engine::Ref<engine::AudioSource> ballAudio;

    void awake() override;
    void onCollisionEnter(const engine::Collision& c) override;
};

} // namespace game
