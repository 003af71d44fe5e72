#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World placement is derived
// from the parent chain on every read, so a re-parented or moved parent is never seen stale.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    // Local placement.
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) { localPosition_ = p; }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q) { localRotation_ = glm::normalize(q); }
    // Puts back a pose read from localPosition() and localRotation() bit for bit: normalising an
    // already normal rotation again can move its last bits, which physics would see as a teleport.
    void restoreLocal(glm::vec3 position, glm::quat rotation) {
        localPosition_ = position;
        localRotation_ = rotation;
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) { localScale_ = s; }
    // Euler angles in degrees, applied z first, then x, then y (the usual game-engine order).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    // World placement.
    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    // Hierarchy (children are owned by the scene object).
    Transform* parent() const;
    int childCount() const;
    Transform& child(int index) const;
    // Re-parents; by default the world placement is kept.
    void setParent(Transform* parent, bool keepWorldPlacement = true);
    // Finds a descendant by a path of names separated by '/' ("Hip/Spine/Chest").
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;

private:
    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// Euler helpers shared by transforms and content (degrees, z then x then y).
glm::quat quatFromEulerDegrees(glm::vec3 degrees);
glm::vec3 eulerDegreesFromQuat(glm::quat q);

} // namespace engine
