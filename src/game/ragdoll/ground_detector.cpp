#include "game/ragdoll/ground_detector.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/particle_effects.h"

#include <algorithm>

namespace game {

void Ground::onCollisionEnter(const engine::Collision& c) { dustIfHard(c, minForceToParticle); }

// While a body grinds along, dust keeps coming only when it is clearly faster than a first touch needs.
void Ground::onCollisionStay(const engine::Collision& c) { dustIfHard(c, minForceToParticle * 1.25f); }

void Ground::dustIfHard(const engine::Collision& c, float threshold) {
    if (!c.rigidbody) return;
    const int s = static_cast<int>(glm::length(c.relativeVelocity) + glm::length(c.rigidbody->velocity()));
    if (threshold > static_cast<float>(s)) return;
    // Each contact asks for its own puff as it is reported, so two bodies landing on one floor in
    // one step raise two, each where it touched.
    if (ParticleEffects* fx = ParticleEffects::instance.get())
        fx->showDustParticle(c.contactCount > 0 ? c.contact(0).point : c.rigidbody->position());
}

void GroundDetector::AddLink(GroundDetector* gd) {
    if (!gd) return;
    for (const auto& l : listNext)
        if (l.get() == gd) return;
    listNext.emplace_back(gd);
}

bool GroundDetector::CheckForGrounded(std::vector<GroundDetector*>& listChekedGD) {
    if (std::find(listChekedGD.begin(), listChekedGD.end(), this) != listChekedGD.end()) return false;
    listChekedGD.push_back(this);
    if (touchGround) return true;
    for (std::size_t i = 0; i < listNext.size(); ++i) {
        GroundDetector* next = listNext[i].get();
        if (next && next->CheckForGrounded(listChekedGD)) return true;
    }
    GroundDetector* other = colliding.get();
    if (!other) return false;
    if (std::find(listChekedGD.begin(), listChekedGD.end(), other) != listChekedGD.end()) return false;
    return other->CheckForGrounded(listChekedGD);
}

void GroundDetector::start() {
    touchGround = false;
    colliding.reset();
}

void GroundDetector::onCollisionEnter(const engine::Collision& c) {
    // Once on the ground, what else it touches does not matter to the search.
    if (touchGround) return;
    engine::SceneObject& other = c.gameObject();
    touchGround = other.getComponent<Ground>() != nullptr;
    GroundDetector* gd = other.getComponent<GroundDetector>();
    if (!gd && other.parentObject()) gd = other.parentObject()->getComponent<GroundDetector>();
    colliding = gd;
}

void GroundDetector::onCollisionExit(const engine::Collision& c) {
    colliding.reset();
    if (touchGround && c.gameObject().getComponent<Ground>()) touchGround = false;
}

void linkGroundDetectors(engine::SceneObject& root) {
    for (GroundDetector* gd : root.getComponentsInChildren<GroundDetector>()) {
        engine::SceneObject* parent = gd->object().parentObject();
        if (!parent) continue;
        if (GroundDetector* up = parent->getComponent<GroundDetector>()) up->AddLink(gd);
    }
}

} // namespace game
