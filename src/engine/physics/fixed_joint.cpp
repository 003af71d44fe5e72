/*
 * Welds two bodies together with Bullet's fixed constraint, whose two frames are taken unchanged
 * from the pivots and bases the world worked out.
 */
#include "engine/physics/fixed_joint.h"

#include "engine/physics/bullet_internal.h"

namespace engine {

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const Frames& f) {
    const btTransform fa(toBt(f.basisA), toBt(f.pivotA));
    const btTransform fb(toBt(f.basisB), toBt(f.pivotB));
    return std::make_unique<btFixedConstraint>(a, b, fa, fb);
}

} // namespace engine
