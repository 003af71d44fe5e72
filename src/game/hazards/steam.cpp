#include "game/hazards/steam.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"

#include <algorithm>

namespace game {

void Steam::onTriggerEnter(engine::Collider& other) {
    for (const auto& c : inside_)
        if (c.get() == &other) return;
    inside_.emplace_back(&other);
}

void Steam::onTriggerExit(engine::Collider& other) {
    std::erase_if(inside_,
                  [&other](const engine::Ref<engine::Collider>& c) { return !c || c.get() == &other; });
}

void Steam::fixedUpdate() {
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) { return !c; });
    const glm::vec3 push = transform().up() * windForce * engine::Time::timeScale();
    for (const auto& c : inside_) {
        // Only bodies that sit on the collider's own object: a vehicle's wheel arch or a crate's
        // inner part is not blown on its own.
        if (auto* body = c->object().getComponent<engine::RigidBody>())
            body->addForce(push, engine::ForceMode::Acceleration);
    }
}

} // namespace game
