/*
 * Links one body of a vehicle to its joint, sprites and sounds, and passes physics events on.
 * Until setVehiclePart() has stored the vehicle, impacts make no sound and a broken joint is not
 * reported.
 */
#include "game/ragdoll/vehicle_part.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/shape_sprite.h"
#include "game/ragdoll/vehicle.h"

namespace game {

void VehiclePart::setVehiclePart(float breakForce, float breakeTorque, Vehicle* v) {
    vehicle = v;
    listSprite.clear();
    engine::Transform& t = transform();
    // Only sprites on direct children are collected, so setColor() leaves deeper ones alone.
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* s = t.child(i).object().getComponent<engine::ShapeSprite>()) listSprite.emplace_back(s);
    partJoint = object().getComponent<engine::Joint>();
    rigidbody = object().getComponent<engine::RigidBody>();
    if (rigidbody) rigidbody->setMaxAngularVelocity(kMaxAngularVelocity);
    if (partJoint) {
        partJoint->setBreakForce(breakForce);
        partJoint->setBreakTorque(breakeTorque);
    }
    // A part is core unless its parent node carries a joint: one nested directly under a jointless
    // body is core, one under a jointed part is not. This must be read before the launch makes
    // every part a child of the vehicle.
    const engine::SceneObject* parent = object().parentObject();
    corePart = !parent || !parent->getComponent<engine::Joint>();
}

void VehiclePart::setAudioComponent(engine::SceneObject& audioComponent) {
    const engine::Transform& t = audioComponent.transform();
    // A node with too few children leaves the sound empty, and the part then stays silent for it.
    hitAudio = t.childCount() > 0 ? t.child(0).object().getComponent<engine::AudioSource>() : nullptr;
    crashAudio = t.childCount() > 1 ? t.child(1).object().getComponent<engine::AudioSource>() : nullptr;
}

void VehiclePart::setColor(engine::Color c) {
    for (const auto& ref : listSprite)
        if (engine::ShapeSprite* s = ref.get()) s->color = c;
}

void VehiclePart::ChangePitch(float pitch) {
    if (!crashAudio || !hitAudio) return;
    crashAudio->setPitch(pitch);
    hitAudio->setPitch(pitch);
}

void VehiclePart::onCollisionEnter(const engine::Collision& c) {
    GroundDetector::onCollisionEnter(c);
    const Vehicle* v = vehicle.get();
    // The impact speed must exceed the limit: at the default, exactly 70 is silent.
    if (glm::length(c.relativeVelocity) > minDamageToSound && v && v->soundOn() && hitAudio) hitAudio->play();
}

void VehiclePart::onJointBreak(float force) {
    Vehicle* v = vehicle.get();
    if (!v) return;
    v->onPartBreak(*this, force);
    if (v->soundOn() && crashAudio) crashAudio->play();
}

} // namespace game
