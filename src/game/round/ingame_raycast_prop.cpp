/*
 * Turns a tap into the choice of a prop slot. The screen point becomes a world point on the main
 * camera's plane, a ray runs from there through the physics world, and the first slot it meets is
 * chosen and returned.
 */
#include "game/round/ingame_raycast_prop.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/round/prop_placer.h"

namespace game {

namespace {
constexpr float kRayLength = 100.0f;
}

void IngameRaycastProp::InteractScreen() {
    const engine::Input* in = engine::Input::current();
    if (!in) return;
    InteractScreen(in->lastUiEventPosition(), scene().system<engine::UiSystem>().screenSize());
}

PropPlacer* IngameRaycastProp::InteractScreen(glm::vec2 screen, glm::vec2 viewport) {
    const engine::Camera* cam = engine::Camera::main(scene());
    if (!cam) return nullptr;
    // The ray starts on the camera's own plane, so everything in front of it can be hit.
    const glm::vec3 origin = cam->screenToWorld(screen, viewport, cam->transform().position().z);
    // The direction comes from this component's own transform, not the camera's, so turning this
    // object changes which slots a tap reaches.
    const glm::vec3 forward = transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    auto hits =
        scene().system<engine::PhysicsWorld>().raycastAll(origin, forward, kRayLength, propPlacerMask);
    // Colliders without a PropPlacer do not block the tap: a plain collider followed by a slot
    // still chooses the slot. Returning at the first slot keeps one tap from choosing two.
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        if (PropPlacer* slot = hit.collider->object().getComponent<PropPlacer>()) {
            slot->Choose();
            return slot;
        }
    }
    return nullptr;
}

} // namespace game
