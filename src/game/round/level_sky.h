#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace game {

// A level's own sky: the gradient the scene's main camera draws behind it while the level is
// loaded, so each level keeps its colours under the shared gameplay camera.
class LevelSky : public engine::Component {
public:
    engine::Color skyTop = engine::Color::rgb255(93, 154, 214);
    engine::Color skyBottom = engine::Color::rgb255(242, 233, 216);

    void start() override;
    // Paints the gradient on a given camera (the level list draws its pictures with its own).
    void paint(engine::Camera& camera) const;
};

} // namespace game
