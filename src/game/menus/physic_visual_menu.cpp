/*
 * Sets up a doll and, when prefabs are given, a randomly picked vehicle at one start point, then
 * lets physics carry them while a camera trails the doll's hip. start() builds and poses
 * everything and schedules startSimulate() 0.1 seconds later, which sets the clock and launches
 * the ride. update() eases the camera toward the hip plus the offset that start() recorded.
 */
#include "game/menus/physic_visual_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/vehicle.h"

#include <cmath>

namespace game {

namespace {
const glm::vec3 kStart{-80.0f, -15.0f, 0.0f};
} // namespace

void PhysicVisualMenu::start() {
    if (Doll* d = doll.get()) {
        d->transform().setLocalPosition(kStart);
        d->allowSound = false;
        // A rider needs no launch pusher.
        if (d->pushStart) d->pushStart->setActive(false);
    }
    if (!spawnableVehiclePrefabs.empty()) {
        const int count = static_cast<int>(spawnableVehiclePrefabs.size());
        // The clamp keeps the index valid even if the draw returns its upper bound: with 3 prefabs
        // a 3 becomes 2.
        const int pick = std::min(engine::Random::range(0, count), count - 1);
        engine::SceneObject& built =
            engine::instantiate(*spawnableVehiclePrefabs[static_cast<std::size_t>(pick)], scene(), &object());
        built.setName("Vehicle");
        vehicle = built.getComponent<Vehicle>();
        built.transform().setLocalPosition(kStart);
        linkGroundDetectors(built);
        if (Vehicle* v = vehicle.get()) {
            v->allowSound = false;
            if (v->engineAudio) v->engineAudio->stop();
        }
    }
    // Comes after the vehicle block because the pose name is taken from the built vehicle's
    // prefix.
    if (Doll* d = doll.get()) d->loadPose(vehicle ? vehicle->prefix : "NoVehicle", 0);
    // Measured from the start point in the world, so the scene's own framing carries over to the
    // hip: with this object at x = 0 and the camera at x = -70, the offset is 10.
    if (followCamera) cameraOffset_ = followCamera->transform().position() - transform().position() - kStart;
    invoke([this] { startSimulate(); }, 0.1f);
}

void PhysicVisualMenu::startSimulate() {
    engine::Time::setTimeScale(kTimeScale);
    // Whatever step the last round left (slow motion halves it), the ride runs at the normal one.
    engine::Time::setFixedDeltaTime(1.0f / 60.0f);
    if (Doll* d = doll.get()) d->StartSimulate(engine::Random::range(0.8f, 1.0f), vehicle.get());
}

void PhysicVisualMenu::update() {
    engine::Camera* cam = followCamera.get();
    const Doll* d = doll.get();
    if (!cam || !d || !d->hip) return;
    // A soft spring on the real clock: at four times speed a game-time spring would jerk.
    const glm::vec3 goal = d->hip->transform().position() + cameraOffset_;
    glm::vec3 at = cam->transform().position();
    // The exponential makes the easing independent of frame rate: a frame of 1/60 s covers about
    // 9.5% of the gap, and two of them cover as much as one of 1/30 s. The camera's z is left
    // alone.
    const float k = 1.0f - std::exp(-6.0f * engine::Time::unscaledDeltaTime());
    at.x += (goal.x - at.x) * k;
    at.y += (goal.y - at.y) * k;
    cam->transform().setPosition(at);
}

} // namespace game
