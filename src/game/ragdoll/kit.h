#pragma once

#include "engine/core/ref.h"
#include "game/ragdoll/instantiate_object.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class FixedJoint;
class RigidBody;
} // namespace engine

namespace game {

class Doll;

// A gadget strapped to one body part of the doll. It rides along with the posed doll while the
// round is prepared and is fastened to that part when the simulation starts; subclasses decide
// what a use does.
class Kit : public InstantiateObject {
public:
    int useCount = 0;
    std::string partToAttach;
    glm::vec3 localAttachPosition{0.0f};
    engine::Ref<engine::RigidBody> rigidbody;

    void awake() override;

    // Hangs the kit on its body part; false when the doll lacks that part (the kit stays put).
    bool Attach(Doll* d);
    // Fastens the kit to its body part and hands it to physics.
    void StartSimulate(Doll* d);
    // Removes the joint that fastens the kit, if there is one.
    void Detach();
    // Spends a use; the result is the number of uses left, and the use button shows while it is
    // above 0. The base kit does nothing.
    virtual int useKit() { return 0; }

    engine::FixedJoint* joint() const { return joint_.get(); }

private:
    engine::Ref<engine::FixedJoint> joint_;
};

} // namespace game
