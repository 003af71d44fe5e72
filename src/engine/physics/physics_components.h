#pragma once

#include "engine/content/field_table.h"

namespace engine {

// The field tables of the physics components.
ComponentTables physicsComponents();

// Registers the content factories "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "PolygonCollider", "HingeJoint" and "FixedJoint". Safe to call more than once.
void registerPhysicsComponents();

} // namespace engine
