#include "game/ragdoll/kit.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"

namespace game {

void Kit::awake() { rigidbody = object().getComponent<engine::RigidBody>(); }

bool Kit::Attach(Doll* d) {
    DollPart* part = d ? d->getPart(partToAttach) : nullptr;
    if (!part) {
        engine::Log::error("kit '{}' cannot hang on the doll: it has no part '{}'", itemName, partToAttach);
        return false;
    }
    engine::Transform& t = transform();
    t.setParent(&part->transform(), false);
    t.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.setLocalPosition(localAttachPosition);
    return true;
}

void Kit::StartSimulate(Doll* d) {
    DollPart* part = d ? d->getPart(partToAttach) : nullptr;
    transform().setParent(nullptr, true);
    if (part && part->rigidbody) {
        auto& j = object().addComponent<engine::FixedJoint>();
        j.setConnectedBody(part->rigidbody.get());
        joint_ = &j;
    }
    // Strapped on, it would rub against the limbs beside its part and fight the joint.
    if (d)
        for (engine::Collider* c : object().getComponentsInChildren<engine::Collider>())
            d->IngnoreCollider(*c);
    if (rigidbody) rigidbody->setKinematic(false);
}

void Kit::Detach() {
    engine::FixedJoint* j = joint_.get();
    if (!j || j->destroyRequested()) return;
    // Let go in this very step, not at the end of the frame.
    j->setEnabled(false);
    j->destroy();
    joint_.reset();
}

} // namespace game
