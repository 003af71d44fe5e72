#include "game/ragdoll/doll_anima.h"

#include "engine/content/content_error.h"
#include "engine/content/field_reader.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/doll.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <set>

namespace game {

// ---- Animator -------------------------------------------------------------------------------------

void Animator::addState(const std::string& name, PoseState state) {
    states_[name] = std::make_shared<const PoseState>(std::move(state));
}

engine::SceneObject* Animator::findNode(const std::string& name) const {
    engine::SceneObject* found = nullptr;
    object().visitMutable([&](engine::SceneObject& o) {
        if (&o != &object() && o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

namespace {
float angleOf(const engine::Transform& t) {
    const glm::quat q = t.localRotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}
// The shorter way round, so a blend from 350 to 10 degrees turns 20, not 340.
float shortestTo(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return from + d;
}
} // namespace

bool Animator::play(const std::string& name, bool allowBlend) {
    if (!enabled()) return false;
    auto it = states_.find(name);
    if (it == states_.end()) {
        engine::Log::warn("{}: there is no pose \"{}\"", object().name(), name);
        return false;
    }
    const PoseState& s = *it->second;
    tracks_.clear();
    for (const PoseKey& k : s.keys) {
        engine::SceneObject* node = findNode(k.node);
        if (!node) continue;
        if (canMove && !canMove(*node)) continue;
        const engine::Transform& t = node->transform();
        // A node already in place is not written at all, so the template's own pose stays exact.
        const bool placed = (!k.hasPosition || glm::distance(t.localPosition(), k.localPosition) < 1e-5f) &&
                            std::abs(shortestTo(angleOf(t), k.angle) - angleOf(t)) < 1e-3f;
        if (placed) continue;
        Track tr;
        tr.node = node;
        tr.fromPosition = t.localPosition();
        tr.toPosition = k.hasPosition ? k.localPosition : t.localPosition();
        tr.fromAngle = angleOf(t);
        tr.toAngle = shortestTo(tr.fromAngle, k.angle);
        tracks_.push_back(std::move(tr));
    }
    current_ = name;
    blendTime_ = allowBlend ? s.blend : 0.0f;
    blendLeft_ = blendTime_;
    apply(blendTime_ > 0.0f ? 0.0f : 1.0f);
    return true;
}

void Animator::apply(float t) {
    const float e = t * t * (3.0f - 2.0f * t); // eases in and out
    for (const Track& tr : tracks_) {
        engine::SceneObject* node = tr.node.get();
        if (!node || (canMove && !canMove(*node))) continue;
        engine::Transform& x = node->transform();
        x.setLocalPosition(glm::mix(tr.fromPosition, tr.toPosition, e));
        const float a = glm::radians(tr.fromAngle + (tr.toAngle - tr.fromAngle) * e);
        x.setLocalRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

void Animator::update() {
    if (blendLeft_ <= 0.0f) return;
    blendLeft_ = std::max(0.0f, blendLeft_ - engine::Time::unscaledDeltaTime());
    apply(blendTime_ > 0.0f ? 1.0f - blendLeft_ / blendTime_ : 1.0f);
}

// ---- pose content ---------------------------------------------------------------------------------

namespace {

// The body parts, and the pusher that launches a doll on foot, which moves with the pose.
bool isPosedNode(const std::string& name) {
    return name == "PushStart" || name == "PushEnd" || isBodyPartName(name);
}

std::vector<PoseState> parsePoseFile(const std::string& file) {
    const nlohmann::json json = engine::Resources::loadJson(file);
    const engine::FieldReader root(json, file, "");
    root.allowOnly({"comment", "blend", "poses"});
    const float blend = root.number("blend", 0.0f);
    if (blend < 0.0f) root.fail("blend", "expected seconds, 0 or more");
    const std::vector<engine::FieldReader> poses = root.objects("poses");
    // The pose buttons step within the set, so a set always has a pose to stand on.
    if (poses.empty()) root.fail("poses", "a pose set needs at least one pose");
    std::vector<PoseState> out;
    for (const engine::FieldReader& p : poses) {
        p.allowOnly({"name", "blend", "parts"});
        PoseState s;
        s.blend = p.number("blend", blend);
        const engine::FieldReader parts = p.object("parts");
        for (const auto& [name, value] : parts.json().items()) {
            if (!isPosedNode(name)) parts.fail(name, "there is no body part \"" + name + "\"");
            const engine::FieldReader k = parts.object(name);
            k.allowOnly({"position", "angle"});
            PoseKey key;
            key.node = name;
            key.hasPosition = k.has("position");
            key.localPosition = k.vec3("position", glm::vec3(0.0f));
            key.angle = k.number("angle");
            s.keys.push_back(std::move(key));
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Every pose set of a content folder: one file a set, named by its prefix.
struct PoseLibrary {
    std::set<std::string> files; // every set's prefix, the broken ones too
    std::vector<std::pair<std::string, int>> sets;
    std::map<std::string, std::vector<PoseState>> states;
};

PoseLibrary readPoseLibrary(std::vector<std::string>* problems) {
    PoseLibrary lib;
    std::vector<std::string> files = engine::Resources::list("poses", ".json");
    const std::size_t shipped = files.size();
    if (!engine::Resources::modsRoot().empty())
        for (std::string& f : engine::Resources::list("mods/poses", ".json")) files.push_back(std::move(f));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const std::string prefix = std::filesystem::path(file).stem().string();
        // A mod's pose set for a new vehicle joins; one named like a set already there is left out.
        if (i >= shipped && lib.files.count(prefix)) {
            std::string problem =
                "mods: the pose set \"" + file + "\" is left out: the set \"" + prefix + "\" exists already";
            if (problems)
                problems->push_back(std::move(problem));
            else
                engine::Log::error("{}", problem);
            continue;
        }
        lib.files.insert(prefix);
        try {
            std::vector<PoseState> states = parsePoseFile(file);
            lib.sets.emplace_back(prefix, static_cast<int>(states.size()));
            lib.states.emplace(prefix, std::move(states));
        } catch (const engine::ContentError& e) {
            // A broken set is left out, so the doll never takes half of it; the vehicles that use
            // it still build (hasPoseFile), so the fault is told once, here.
            std::string problem = "the pose set \"" + prefix + "\" is left out: " + e.what();
            if (problems)
                problems->push_back(std::move(problem));
            else
                engine::Log::error("{}", problem);
        }
    }
    return lib;
}

// Read once per run, and again only for another content folder (the tests use their own).
const PoseLibrary& poseLibrary() {
    static std::map<std::pair<std::filesystem::path, std::filesystem::path>, PoseLibrary> byRoot;
    const auto root = std::make_pair(engine::Resources::root(), engine::Resources::modsRoot());
    auto it = byRoot.find(root);
    if (it == byRoot.end()) it = byRoot.emplace(root, readPoseLibrary(nullptr)).first;
    return it->second;
}

} // namespace

// ---- DollAnima ------------------------------------------------------------------------------------

const std::vector<std::pair<std::string, int>>& DollAnima::poseSets() { return poseLibrary().sets; }

bool DollAnima::hasPoseFile(const std::string& prefix) { return poseLibrary().files.count(prefix) > 0; }

std::vector<std::string> DollAnima::poseSetProblems() {
    std::vector<std::string> problems;
    readPoseLibrary(&problems);
    return problems;
}

void DollAnima::awake() {
    anima = object().getComponent<Animator>();
    if (!anima) anima = &object().addComponent<Animator>();
    // Only the parts still held by the pose are placed; once physics has a part it is left alone.
    anima->canMove = [](const engine::SceneObject& o) {
        const engine::RigidBody* b = o.getComponent<engine::RigidBody>();
        return !b || b->isKinematic();
    };
    poseDictionary.clear();
    const PoseLibrary& lib = poseLibrary();
    for (const auto& [prefix, states] : lib.states) {
        poseDictionary[prefix] = static_cast<int>(states.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            anima->addState(prefix + std::to_string(i), states[i]);
    }
}

void DollAnima::playPose(const std::string& poseName, int index) { playPose(poseName, index, false); }

void DollAnima::playPose(const std::string& poseName, int index, bool blend) {
    // A doll built before any vehicle has chosen its set has no pose to take yet.
    if (!anima || poseName.empty()) return;
    anima->play(poseName + std::to_string(index), blend);
}

bool DollAnima::checkHasPose(const std::string& poseName, int index) const {
    auto it = poseDictionary.find(poseName);
    if (it == poseDictionary.end()) {
        engine::Log::info("no pose name!");
        return false;
    }
    return index >= 0 && index < it->second;
}

int DollAnima::getMaxPose(const std::string& poseName) const {
    auto it = poseDictionary.find(poseName);
    return it == poseDictionary.end() ? -1 : it->second;
}

void DollAnima::disable() {
    if (anima) anima->setEnabled(false);
}

void DollAnima::loadPose(Doll& d, const std::string& prefix, int index) {
    d.currentPose = prefix == d.savedPrefix ? index : 0;
    d.savedPrefix = prefix;
    playPose(d.savedPrefix, d.currentPose);
}

void DollAnima::nextPose(Doll& d) {
    d.currentPose += 1;
    if (!checkHasPose(d.savedPrefix, d.currentPose)) d.currentPose = 0;
    playPose(d.savedPrefix, d.currentPose, true);
}

void DollAnima::prevPose(Doll& d) {
    d.currentPose -= 1;
    if (!checkHasPose(d.savedPrefix, d.currentPose)) d.currentPose = getMaxPose(d.savedPrefix) - 1;
    playPose(d.savedPrefix, d.currentPose, true);
}

DollAnima& dollAnimaOf(Doll& d) {
    if (DollAnima* a = d.object().getComponent<DollAnima>()) return *a;
    return d.object().addComponent<DollAnima>();
}

} // namespace game
