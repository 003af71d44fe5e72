#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

class Doll;

// One body node of a pose: where it sits in its parent's frame and its angle (degrees, about z).
// Without a position the node keeps the one it was built with.
struct PoseKey {
    std::string node;
    bool hasPosition = false;
    glm::vec3 localPosition{0.0f};
    float angle = 0.0f;
};

// A named state: the placement of some nodes of the animated hierarchy, reached over `blend`
// seconds (0: at once).
struct PoseState {
    std::vector<PoseKey> keys;
    float blend = 0.0f;
};

// Plays named states on the hierarchy below its object. It writes the nodes only when a state is
// played and while a blend runs, so whatever moves the nodes afterwards (physics) is left alone.
class Animator : public engine::Component {
public:
    void addState(const std::string& name, PoseState state);
    bool hasState(const std::string& name) const { return states_.count(name) > 0; }
    // False (and a log line) for a state it does not have; the nodes stay where they are.
    bool play(const std::string& name, bool allowBlend = true);
    const std::string& currentState() const { return current_; }
    bool blending() const { return blendLeft_ > 0.0f; }
    // Only nodes this accepts are written (the pose player passes the posed, kinematic parts).
    std::function<bool(const engine::SceneObject&)> canMove;

    void update() override;
    void onDisable() override { blendLeft_ = 0.0f; }

private:
    struct Track {
        engine::Ref<engine::SceneObject> node;
        glm::vec3 fromPosition{0.0f}, toPosition{0.0f};
        float fromAngle = 0.0f, toAngle = 0.0f;
    };
    void apply(float t);
    engine::SceneObject* findNode(const std::string& name) const;

    std::map<std::string, std::shared_ptr<const PoseState>> states_;
    std::string current_;
    std::vector<Track> tracks_;
    float blendTime_ = 0.0f;
    float blendLeft_ = 0.0f;
};

// The pose player of the doll: the pose sets by prefix and their sizes, the states loaded from
// content/poses/<prefix>.json (every file there is a set), and the stepping of the pose buttons.
class DollAnima : public engine::Component {
public:
    engine::Ref<Animator> anima;
    std::map<std::string, int> poseDictionary;

    // The pose sets of the content folder with their sizes, one set a file of content/poses/
    // (named by the prefix), sorted by prefix. Read once; a broken file is logged and left out.
    static const std::vector<std::pair<std::string, int>>& poseSets();
    // Whether content/poses/ has a file for this set, broken or not: what a vehicle's prefix needs.
    static bool hasPoseFile(const std::string& prefix);
    // Reads every pose file afresh and reports each broken one with its file and JSON path.
    static std::vector<std::string> poseSetProblems();

    void awake() override;

    // Takes the pose at once (a new doll or vehicle).
    void playPose(const std::string& poseName, int index);
    // The pose buttons blend into the next pose over the set's blend time.
    void playPose(const std::string& poseName, int index, bool blend);
    bool checkHasPose(const std::string& poseName, int index) const;
    int getMaxPose(const std::string& poseName) const;
    // Physics takes over: the poses are no longer played.
    void disable();

    // The doll's pose operations, on its savedPrefix and currentPose.
    void loadPose(Doll& d, const std::string& prefix, int index);
    void nextPose(Doll& d);
    void prevPose(Doll& d);
};

// The pose player of a doll; dolls built before they carried one get it here.
DollAnima& dollAnimaOf(Doll& d);

} // namespace game
