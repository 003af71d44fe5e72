#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class SceneObject;
struct Collision;
} // namespace engine

namespace game {

// Marks a level object as ground: touching it counts as being on the ground, and hard contacts
// with it throw up dust where they touch.
class Ground : public engine::Component {
public:
    float minForceToParticle = 65.0f;

    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionStay(const engine::Collision& c) override;

private:
    void dustIfHard(const engine::Collision& c, float threshold);
};

// A body that takes part in the ground test. It knows whether it touches ground itself and which
// other detector it last began touching; detectors are also linked parent to child as they were
// spawned, so a search from the hip reaches the whole doll and whatever the doll lies on.
class GroundDetector : public engine::Component {
public:
    std::vector<engine::Ref<GroundDetector>> listNext;
    bool touchGround = false;
    engine::Ref<GroundDetector> colliding;

    void AddLink(GroundDetector* gd);
    // Depth-first over links and contacts; the list is the visited set, emptied by the caller.
    bool CheckForGrounded(std::vector<GroundDetector*>& listChekedGD);

    void start() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionExit(const engine::Collision& c) override;
};

// Links every active detector in the object's hierarchy to the detector of its parent node, if the
// parent carries one. Linking twice changes nothing.
void linkGroundDetectors(engine::SceneObject& root);

} // namespace game
