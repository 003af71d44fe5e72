#pragma once

#include "engine/core/component.h"

#include <memory>

namespace engine {
class Template;
}

namespace game {

// Drops meteors from its own height while the round is being played. Each of its `numSpawn`
// timers keeps its own pace, so the rocks never fall in step.
class MeteorShower : public engine::Component {
public:
    std::shared_ptr<const engine::Template> meteorPrefab;
    // Where along x, from the shower's own position, a meteor may appear.
    float boundLeft = -10.0f;
    float boundRight = 10.0f;
    int numSpawn = 1;

    void start() override;
    // One meteor, only while the round is being played.
    void spawnMeteor();
};

} // namespace game
