#include "engine/content/scene_file.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

class ContentSceneBuilder : public SceneBuilder {
public:
    explicit ContentSceneBuilder(std::string file) : file_(std::move(file)) {}

    bool step(Scene& target) override {
        if (!parsed_) parse();
        if (next_ < roots_.size()) {
            const std::size_t i = next_++;
            try {
                references_.collect(target, file_, "/objects/" + std::to_string(i),
                                    [&] { instantiate(*roots_[i], target); });
            } catch (const ContentError& e) {
                throw anchored(e, i);
            }
        }
        if (next_ < roots_.size()) return false;
        // Every root exists now: a node may name one that came after it.
        references_.resolve(target);
        return true;
    }

    float progress() const override {
        if (!parsed_ || roots_.empty()) return parsed_ ? 1.0f : 0.0f;
        return static_cast<float>(next_) / static_cast<float>(roots_.size());
    }

private:
    void parse() {
        const nlohmann::json json = Resources::loadJson(file_);
        const FieldReader scene(json, file_, "");
        scene.allowOnly({"name", "objects", "comment"});
        const auto& objects =
            scene.json().contains("objects") ? scene.json()["objects"] : nlohmann::json::array();
        if (!objects.is_array()) scene.fail("objects", "expected an array of nodes");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            try {
                roots_.push_back(Template::parse(objects[i], file_));
            } catch (const ContentError& e) {
                throw anchored(e, i);
            }
        }
        parsed_ = true;
    }

    // A node's JSON path is relative to the node; re-anchor it inside the scene file. A broken
    // included template names its own file and stays as it is.
    ContentError anchored(const ContentError& e, std::size_t i) const {
        if (e.file() != file_) return e;
        return ContentError(file_, "/objects/" + std::to_string(i) + e.jsonPath(), e.detail());
    }

    std::string file_;
    bool parsed_ = false;
    std::vector<std::shared_ptr<Template>> roots_;
    SceneReferences references_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<SceneBuilder> makeContentSceneBuilder(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    if (!Resources::isSafePath(file) || !Resources::exists(file)) return nullptr;
    return std::make_unique<ContentSceneBuilder>(file);
}

std::optional<std::string> sceneProblem(const std::string& name) {
    auto builder = makeContentSceneBuilder(name);
    if (!builder) return "scenes/" + name + ".json: /: no such scene";
    // The same slices as a real load, none of them woken.
    return stagedBuildProblem([&builder](Scene& stage) {
        while (!builder->step(stage)) {
        }
    });
}

} // namespace engine
