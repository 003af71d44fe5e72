#pragma once

#include "engine/physics/collision.h"

#include <array>
#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace engine {

class Collider;

// The touching collider pairs of one step, read from Bullet's manifolds and compared with the step
// before: each pair begins, stays or ends. Kept in sorted vectors, reused from step to step.
class ContactTracker {
public:
    enum class Kind { Enter, Stay, Exit };

    struct Pair {
        std::uint64_t key = 0; // both collider ids, the lower first
        Collider* a = nullptr; // the lower id
        Collider* b = nullptr;
        bool trigger = false;
        bool compound = false; // a collider of a multi-collider body takes part
        int missed = 0;        // steps it has been carried over without a manifold point
        int count = 0;
        std::array<ContactPoint, Collision::kMaxContacts> points{}; // normals point from b towards a
        glm::vec3 relativeVelocity{0.0f}; // b's velocity relative to a's, before the step's solve
    };

    struct Event {
        Kind kind = Kind::Enter;
        Pair pair;
    };

    // After a step: this step's pairs and the events against the previous step.
    void update(btCollisionDispatcher& dispatcher);
    const std::vector<Event>& events() const { return events_; }
    // A collider that leaves the world ends its contacts without notifications (its pointer must
    // not be used by a later exit).
    void forget(const Collider& collider);

private:
    void gather(btCollisionDispatcher& dispatcher);
    void compare();

    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Pair> merged_;
    std::vector<Event> events_;
};

} // namespace engine
