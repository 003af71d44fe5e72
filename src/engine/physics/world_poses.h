#pragma once

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <unordered_map>

namespace engine {

// World placements of transforms during one pass of the physics step. A doll's parts hang five deep,
// and Transform derives each world read from the whole parent chain; here every ancestor's placement
// is worked out once per pass. The arithmetic is Transform's own, in the same order, so the results
// are the same to the bit. Valid while nothing but `setPose` moves a transform; a pass that writes
// must go parents first, as afterStep does, so no cached ancestor is stale when it is read.
class WorldPoses {
public:
    void clear() { poses_.clear(); }

    glm::vec3 position(const Transform& t) {
        const Transform* p = t.parent();
        if (!p) return t.localPosition();
        return glm::vec3(of(*p).matrix * glm::vec4(t.localPosition(), 1.0f));
    }

    glm::quat rotation(const Transform& t) {
        const Transform* p = t.parent();
        if (!p) return t.localRotation();
        return glm::normalize(of(*p).rotation * t.localRotation());
    }

    // Transform::setPosition and setRotation, then the cached placement of `t` made anew.
    void setPose(Transform& t, glm::vec3 position, glm::quat rotation) {
        if (const Transform* p = t.parent()) {
            const Pose& parent = of(*p);
            t.setLocalPosition(glm::vec3(glm::inverse(parent.matrix) * glm::vec4(position, 1.0f)));
            t.setLocalRotation(glm::inverse(parent.rotation) * rotation);
        } else {
            t.setLocalPosition(position);
            t.setLocalRotation(rotation);
        }
        if (auto it = poses_.find(&t); it != poses_.end()) it->second = compute(t);
    }

private:
    struct Pose {
        glm::mat4 matrix;
        glm::quat rotation;
    };

    static glm::mat4 localMatrix(const Transform& t) {
        return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(glm::mat4(1.0f), t.localScale());
    }

    Pose compute(const Transform& t) {
        const Transform* p = t.parent();
        if (!p) return {localMatrix(t), t.localRotation()};
        const Pose& parent = of(*p);
        return {parent.matrix * localMatrix(t), glm::normalize(parent.rotation * t.localRotation())};
    }

    const Pose& of(const Transform& t) {
        if (auto it = poses_.find(&t); it != poses_.end()) return it->second;
        const Pose pose = compute(t);
        return poses_.emplace(&t, pose).first->second;
    }

    std::unordered_map<const Transform*, Pose> poses_;
};

} // namespace engine
