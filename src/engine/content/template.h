#pragma once

#include "engine/content/field_reader.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneObject;
class Template;

// One component block of a node: its type name and its fields, read by the type's factory.
struct ComponentBlock {
    std::string type;
    nlohmann::json fields;
    std::string jsonPath;
};

// One node of a template, as parsed and checked once when the file is loaded.
struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f}; // Euler degrees
    glm::vec3 scale{1.0f};
    std::vector<ComponentBlock> components;
    std::vector<TemplateNode> children;
    // A node may be a copy of another template ("template": "props/box"), whose root it replaces.
    std::shared_ptr<const Template> include;
    // A plain stand-in for the included template ("fallback": "ui/hud_plain"), built instead when
    // the included one cannot be loaded or built, so that one broken screen does not stop the game.
    // It takes the included one's place and name, so node paths into it keep working: give it the
    // same root name.
    std::shared_ptr<const Template> fallback;
    std::string includePath;
    std::string jsonPath;
};

// A tree of nodes read from one content file. Instantiating it makes independent scene objects.
class Template {
public:
    // Throws ContentError naming the file and JSON path of the first problem.
    static std::shared_ptr<Template> parse(const nlohmann::json& json, const std::string& file);

    const std::string& file() const { return file_; }
    const TemplateNode& root() const { return root_; }
    const std::string& name() const { return root_.name; }

    // buildProblem() of this template, worked out on the first call and remembered: a parsed
    // template never changes.
    const std::optional<std::string>& buildProblemOnce() const;

private:
    std::string file_;
    TemplateNode root_;
    mutable bool checked_ = false;
    mutable std::optional<std::string> problem_;
};

// Handed to component factories while a template is built: fields that name other nodes are
// resolved through it once the whole tree exists.
class BuildContext {
public:
    BuildContext(SceneObject& root, std::string file) : root_(root), file_(std::move(file)) {}

    SceneObject& root() const { return root_; }
    const std::string& file() const { return file_; }

    // Registers a field holding a node path. Paths are relative to the template's root ("" or "."
    // is the root itself, "Hip/Spine" a descendant); a path starting with "/" is looked up from
    // the scene's roots. An optional field may be absent or null; a path that is written but names
    // no node always fails the build.
    void objectRef(const FieldReader& reader, const std::string& key,
                   std::function<void(SceneObject&)> assign, bool optional = false);
    // The same for a list of node paths.
    void objectRefs(const FieldReader& reader, const std::string& key,
                    std::function<void(std::vector<SceneObject*>)> assign);

    // Called by the builder after every node exists.
    void resolveAll();
    SceneObject* lookup(const std::string& path) const;

private:
    struct Pending {
        std::string path;
        std::string jsonPath;
        std::function<void(SceneObject&)> assign;
        bool optional;
    };
    SceneObject& root_;
    std::string file_;
    std::vector<Pending> pending_;
};

// Holds back the paths from the scene's roots ("/HUD/Count") while a scene file is built root by
// root, so that a node may name a node of a root that comes later in the file; `resolve` runs once
// every root exists, before anything of the scene wakes. Only copies built into the scene handed
// to `collect` wait: a throwaway check built on the way resolves its own paths as usual.
class SceneReferences {
public:
    // Runs `build`; scene paths its copies register wait here. Their JSON paths are reported
    // under `prefix` when they come from `file` (a root's path within its scene file).
    void collect(Scene& scene, const std::string& file, const std::string& prefix,
                 const std::function<void()>& build);
    // Resolves every waiting path in `scene`; one that names no node fails the build, naming the
    // file and JSON path where it is written, unless it leads into a plain stand-in built in place
    // of a broken include: the stand-in may lack what the real one has, and the field stays empty.
    void resolve(Scene& scene);

    // Called by the builder for a node that was built from its include's plain stand-in.
    static void noteStandIn(SceneReferences& refs, SceneObject& obj);

private:
    friend class BuildContext;
    const SceneObject* standInAlong(const std::string& path) const;
    struct Waiting {
        std::string path;
        std::string file;
        std::string jsonPath;
        std::function<void(SceneObject&)> assign;
    };
    Scene* scene_ = nullptr;
    std::string file_;
    std::string prefix_;
    std::vector<Waiting> waiting_;
    std::vector<Ref<SceneObject>> standIns_;
};

// Reads a component block's fields and attaches the component to the object.
using ComponentFactory = std::function<void(SceneObject&, const FieldReader&, BuildContext&)>;

class ComponentRegistry {
public:
    static void add(const std::string& type, ComponentFactory factory);
    static const ComponentFactory* find(const std::string& type);
    static std::vector<std::string> types();
};

// Builds a copy of the template in the scene, under `parent` if given. Throws ContentError; on
// failure nothing of the copy stays in the scene.
SceneObject& instantiate(const Template& tmpl, Scene& scene, SceneObject* parent = nullptr);
SceneObject& instantiate(const Template& tmpl, Scene& scene, glm::vec3 position, glm::quat rotation,
                         SceneObject* parent = nullptr);

// The same for callers that go on without the copy: a failure is logged as "<what> could not be
// built and is left out: <file>: <path>: <problem>" and gives nothing. Also covers a component
// whose awake fails.
SceneObject* tryInstantiate(const Template& tmpl, Scene& scene, glm::vec3 position, glm::quat rotation,
                            std::string_view what, SceneObject* parent = nullptr) noexcept;

// Builds a throwaway copy that never wakes and reports the first problem (file, JSON path and
// what is wrong), or nothing when the template builds. Catches what parsing alone cannot: a
// component's values, node paths, included templates.
std::optional<std::string> buildProblem(const Template& tmpl);

// Runs `build` on a throwaway scene whose build is never closed, so nothing it makes wakes, and
// reports the first problem it raises (the checks of templates and scenes).
std::optional<std::string> stagedBuildProblem(const std::function<void(Scene&)>& build);

} // namespace engine
