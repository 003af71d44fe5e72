#pragma once

namespace engine {

// Registers the content factories "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "PolygonCollider", "HingeJoint" and "FixedJoint". Safe to call more than once.
void registerPhysicsComponents();

} // namespace engine
