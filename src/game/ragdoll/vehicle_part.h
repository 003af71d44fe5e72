#pragma once

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "game/ragdoll/ground_detector.h"

#include <vector>

namespace engine {
class AudioSource;
class Joint;
class RigidBody;
class SceneObject;
class ShapeSprite;
} // namespace engine

namespace game {

class Vehicle;

// One rigid body of a vehicle. Its joint (if it has one) holds it to the rest of the vehicle until
// the load grows too large; a core part is one whose loss ends the drive.
class VehiclePart : public GroundDetector {
public:
    static constexpr float kMaxAngularVelocity = 20.0f; // radians per second

    engine::Ref<Vehicle> vehicle;
    engine::Ref<engine::Joint> partJoint;
    engine::Ref<engine::RigidBody> rigidbody;
    std::vector<engine::Ref<engine::ShapeSprite>> listSprite;
    engine::Ref<engine::AudioSource> hitAudio;
    engine::Ref<engine::AudioSource> crashAudio;
    bool corePart = false;
    float minDamageToSound = 70.0f;

    void setVehiclePart(float breakForce, float breakeTorque, Vehicle* v);
    // Child 0 of the node holds the hit sound, child 1 the crash sound.
    void setAudioComponent(engine::SceneObject& audioComponent);
    void setColor(engine::Color c);
    void ChangePitch(float pitch);

    void onCollisionEnter(const engine::Collision& c) override;
    void onJointBreak(float force) override;
};

} // namespace game
