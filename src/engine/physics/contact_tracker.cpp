/*
 * Turns the contact points Bullet holds after a step into enter, stay and exit events for pairs of
 * colliders. One update reads the manifolds into a sorted list with a single record per pair, then
 * walks that list alongside the one kept from the step before. The kept list is replaced at the
 * end, so update has to run once per step: a second run would report fresh pairs as staying and
 * count missed steps twice.
 */
#include "engine/physics/contact_tracker.h"

#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {

namespace {

// Manifold points further apart than this are not touching. Bullet keeps points up to its breaking
// threshold (0.02); resting contacts sit within a few thousandths of zero.
constexpr float kTouchDistance = 0.01f;

// Gives the same key for either order of arguments: ids 7 and 3 both ways become 3 in the high
// half and 7 in the low half.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

void ContactTracker::update(btCollisionDispatcher& dispatcher) {
    gather(dispatcher);
    compare();
}

// Erasing this way keeps the remaining pairs in key order, which compare() relies on.
void ContactTracker::forget(const Collider& collider) {
    auto involves = [&](const Pair& p) { return p.a == &collider || p.b == &collider; };
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
}

void ContactTracker::gather(btCollisionDispatcher& d) {
    current_.clear();
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const detail::PhysicsEntry* ea = detail::entryOf(m->getBody0());
        const detail::PhysicsEntry* eb = detail::entryOf(m->getBody1());
        if (!ea || !eb) continue;
        const bool trigger = ea->trigger || eb->trigger;
        const bool compound = ea->compound || eb->compound;
        const std::size_t first = current_.size();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            // In a compound the point's index names the child shape, which matches the collider
            // list because rebuildBody fills both in the same order. Otherwise the index is not a
            // child number, and the single collider sits at 0.
            Collider* ca = ea->colliderAt(ea->compound ? pt.m_index0 : 0);
            Collider* cb = eb->colliderAt(eb->compound ? pt.m_index1 : 0);
            if (!ca || !cb || ca == cb) continue;
            glm::vec3 normal = toGlm(pt.m_normalWorldOnB); // towards body 0
            // Swapping the two colliders also turns the normal round, so it still points from b
            // towards a.
            if (ca->id_ > cb->id_) {
                std::swap(ca, cb);
                normal = -normal;
            }
            const std::uint64_t key = pairKey(ca->id_, cb->id_);
            Pair* rec = nullptr;
            // Only records of this manifold are searched; a pair repeated in another manifold is
            // joined after the sort.
            for (std::size_t k = first; k < current_.size(); ++k)
                if (current_[k].key == key) rec = &current_[k];
            if (!rec) {
                current_.emplace_back();
                rec = &current_.back();
                rec->key = key;
                rec->a = ca;
                rec->b = cb;
                rec->trigger = trigger;
                rec->compound = compound;
            }
            if (rec->count < Collision::kMaxContacts) {
                ContactPoint& cp = rec->points[static_cast<std::size_t>(rec->count++)];
                cp.point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
                cp.normal = normal;
                cp.separation = pt.getDistance();
            }
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // A compound pair can come from several manifolds: merge them.
    std::size_t out = 0;
    // Equal keys are now neighbours. Records with 3 and 2 points become one with 4, and the fifth
    // point is dropped.
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (out > 0 && current_[out - 1].key == current_[i].key) {
            Pair& into = current_[out - 1];
            for (int k = 0; k < current_[i].count && into.count < Collision::kMaxContacts; ++k)
                into.points[static_cast<std::size_t>(into.count++)] =
                    current_[i].points[static_cast<std::size_t>(k)];
            continue;
        }
        if (out != i) current_[out] = current_[i];
        ++out;
    }
    current_.resize(out);

    // Velocity of a point on a turning body: spinning at 2 about z, a point 1 along x from the
    // centre of mass gains 2 along y. A static collider counts as still.
    auto velocityAt = [](const Collider* c, glm::vec3 p) {
        const RigidBody* b = c->owner_;
        if (!b) return glm::vec3(0.0f);
        return b->preVelocity_ + glm::cross(b->preAngularVelocity_, p - b->preCom_);
    };
    // The first point always exists, since gather() creates a record just before storing a point
    // in it.
    for (Pair& pc : current_) {
        const glm::vec3 p = pc.points[0].point;
        pc.relativeVelocity = velocityAt(pc.b, p) - velocityAt(pc.a, p);
    }
}

void ContactTracker::compare() {
    // Bullet drops the manifold of a compound child whenever its box stops overlapping the other
    // shape's, which a resting child does every few steps by a hair. Such a pair is carried for a
    // few steps before it counts as ended, so resting compounds do not report exit and enter.
    constexpr int kCompoundGraceSteps = 2;
    events_.clear();
    merged_.clear();
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            const Pair& gone = previous_[i++];
            // The count goes 0, 1, 2 over two silent steps, and the exit comes on the third. If
            // the pair touches again before that, it is reported as a stay and its count starts
            // over from 0.
            if (gone.compound && gone.missed < kCompoundGraceSteps) {
                merged_.push_back(gone);
                ++merged_.back().missed;
            } else {
                events_.push_back({Kind::Exit, gone});
            }
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            events_.push_back({Kind::Enter, current_[j]});
            merged_.push_back(current_[j++]);
        } else {
            events_.push_back({Kind::Stay, current_[j]});
            merged_.push_back(current_[j++]);
            ++i;
        }
    }
    // The merged list was filled lowest key first, so it is already sorted for the next step.
    previous_.swap(merged_);
}

} // namespace engine
