#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Camera;
class Template;
} // namespace engine

namespace game {

class Doll;
class Vehicle;

// The menu's moving background: the scene's doll rides a vehicle picked at random, launched at four
// times normal speed, silently. Set up once per visit of the menu and then left to the physics.
class PhysicVisualMenu : public engine::Component {
public:
    engine::Ref<Doll> doll;
    std::vector<std::shared_ptr<const engine::Template>> spawnableVehiclePrefabs;
    engine::Ref<Vehicle> vehicle;
    // The menu's world camera, kept on the ride so the crash happens in view.
    engine::Ref<engine::Camera> followCamera;

    static constexpr float kTimeScale = 4.0f;

    void start() override;
    void update() override;
    void startSimulate();

private:
    glm::vec3 cameraOffset_{0.0f};
};

} // namespace game
