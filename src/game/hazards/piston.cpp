/*
 * Drives a body out and back without end, measuring each stroke by the distance added up in
 * moved_. start works out the speed and the rest position first, because the stroke sequence it
 * then starts relies on both.
 */
#include "game/hazards/piston.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"

#include <cmath>

namespace game {

void Piston::start() {
    if (random) {
        time = engine::Random::range(0.3f, 0.65f);
        delay = engine::Random::range(0.0f, 0.12f);
    }
    // Content checks that the stroke time is above 0; a zero here would stroke at infinite speed.
    speed = time > 0.0f ? amount / time : 0.0f;
    if (mover) rest_ = mover->transform().localPosition();
    stroking_.stop();
    stroking_ = startSequence(stroke());
}

void Piston::moveAlong(glm::vec3 axis) {
    engine::RigidBody* body = mover.get();
    const float step = speed * engine::Time::deltaTime();
    if (body) body->movePosition(body->position() + axis * step);
    moved_ += std::fabs(step);
}

engine::Task Piston::stroke() {
    if (mover) mover->transform().setLocalPosition(rest_);
    moved_ = 0.0f;
    co_await engine::nextPhysicsStep();
    for (;;) {
        // Out along the down axis.
        for (;;) {
            moveAlong(mover ? -mover->transform().up() : glm::vec3(0.0f));
            // The stroke ends on the first step that reaches the amount: at 4 units per second and
            // 0.02 s steps, 2 units take about 25 steps. Without the speed test a piston at speed
            // 0 would never leave this loop.
            if (moved_ >= amount || speed <= 0.0f) break;
            co_await engine::nextPhysicsStep();
        }
        co_await engine::waitSeconds(delay);
        moved_ = 0.0f;
        co_await engine::nextPhysicsStep();
        // And back.
        for (;;) {
            moveAlong(mover ? mover->transform().up() : glm::vec3(0.0f));
            if (moved_ >= amount || speed <= 0.0f) break;
            co_await engine::nextPhysicsStep();
        }
        moved_ = 0.0f;
        // Waiting here keeps the endless loop giving way to the engine even when both strokes end
        // at once.
        co_await engine::nextPhysicsStep();
    }
}

} // namespace game
