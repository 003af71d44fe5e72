/*
 * Stores only the local position, rotation and scale, and works out world values by recursing
 * through the parents on each read. World setters go the other way: they turn the given value into
 * the parent's space and store the local result. Walking and searching the tree goes through the
 * owning scene objects, which hold the child lists. Re-parenting moves the owning pointer from one
 * list to another, tells the scene that its structure changed, and then recomputes the local
 * values if the world placement is to stay.
 */
#include "engine/core/transform.h"
#include "engine/core/structure_version.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace engine {

glm::quat quatFromEulerDegrees(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    // z first, then x, then y: q = qy * qx * qz
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 eulerDegreesFromQuat(glm::quat q) {
    // Inverse of qy * qx * qz, i.e. the matrix R = Ry * Rx * Rz.
    const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float x = 0, y = 0, z = 0;
    // The function takes its angles in the order of the matrix product, so y comes before x here
    // while the vector below is x, y, z.
    glm::extractEulerAngleYXZ(m, y, x, z);
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings each angle into 0 up to but not including 360: -90 becomes 270. A tiny negative
        // angle can round to exactly 360 when 360 is added, and the second test turns that into 0.
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

glm::vec3 Transform::localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { localRotation_ = quatFromEulerDegrees(degrees); }

Transform* Transform::parent() const {
    SceneObject* p = owner_.parentObject();
    return p ? &p->transform() : nullptr;
}

// Scale acts first, then rotation, then translation, and the parent's matrix goes on the left.
// Another order would let the scale stretch the object's own offset.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (const Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The parent's scale and rotation act on the offset too: under an unrotated root at x = 10 with
// scale 2, a local x of 1 lies at world x = 12.
glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
    if (const Transform* p = parent())
        localPosition_ = p->inverseTransformPoint(world);
    else
        localPosition_ = world;
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

void Transform::setRotation(glm::quat world) {
    if (const Transform* p = parent())
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        localRotation_ = glm::normalize(world);
}

glm::vec3 Transform::eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEulerDegrees(degrees)); }

// Multiplies axis by axis and leaves rotation out, so it is exact only while no rotated child sits
// below an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Turns the vector only; scale and position have no effect, so its length stays the same.
glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }
Transform& Transform::child(int index) const { return owner_.children().at(index)->transform(); }

int Transform::siblingIndex() const {
    const auto& list = owner_.parentObject() ? owner_.parentObject()->children() : owner_.scene().roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return static_cast<int>(i);
    return -1;
}

// The walk starts at this transform, so it counts as a child of itself. setParent relies on that
// to refuse making an object its own parent.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

// Takes one name per round: "Hip/Spine" gives "Hip" and leaves "Spine". Empty parts and "." are
// skipped, so an empty path returns this transform. The first child with a matching name is
// followed without trying a later namesake.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (const auto& c : current->owner_.children())
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::setParent(Transform* newParent, bool keepWorldPlacement) {
    if (newParent == parent()) return;
    if (newParent && newParent->isChildOf(*this)) return; // would make a cycle
    // World values must be read before the links change, since afterwards they would be derived
    // from the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();

    Scene& scene = owner_.scene();
    auto& from = owner_.parentObject() ? owner_.parentObject()->children_ : scene.roots_;
    std::unique_ptr<SceneObject> self;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &owner_) {
            // Takes ownership out before the erase, which would otherwise destroy the object being
            // moved.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;
    SceneObject* p = newParent ? &newParent->object() : nullptr;
    owner_.parent_ = p;
    (p ? p->children_ : scene.roots_).push_back(std::move(self));
    detail::structureChanged();
    owner_.noteSubtreeChanged(); // its place in the walk order moved
    owner_.wakeUpward();

    if (keepWorldPlacement) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Divides by the size of the parent's scale and puts its sign back: world scale 1 under a
        // parent of -2 gives -0.5. The lower bound prevents a division by zero; on such an axis
        // the sign is 0, so the local scale becomes 0.
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    }
    owner_.propagateActivation(wasActive);
}

} // namespace engine
