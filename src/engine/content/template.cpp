#include "engine/content/template.h"

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <filesystem>
#include <map>

namespace engine {
namespace {

// The scene file whose roots are being built, if any (see SceneReferences).
thread_local SceneReferences* tCollecting = nullptr;

// Templates that include templates: deeper than this is a content error, so that a long chain
// is reported before it can exhaust the stack.
constexpr std::size_t kMaxIncludeDepth = 16;

// The files whose parse is under way on this thread, outermost first: an include of one of them
// is a cycle.
thread_local std::vector<std::string> tParsing;

struct ParsingFile {
    explicit ParsingFile(const std::string& file) { tParsing.push_back(file); }
    ~ParsingFile() { tParsing.pop_back(); }
    ParsingFile(const ParsingFile&) = delete;
    ParsingFile& operator=(const ParsingFile&) = delete;
};

// The file name an include path loads, spelled as the parse stack spells it.
std::string includedFile(const std::string& path) {
    std::filesystem::path p(path);
    if (p.extension().empty()) p += ".json";
    return p.lexically_normal().generic_string();
}

std::string chainTo(const std::string& last) {
    std::string chain;
    for (const std::string& f : tParsing) chain += f + " -> ";
    return chain + last;
}

// A cycle or over-deep chain is reported once, where it closes, and passes through the includes
// above it unwrapped, so the message stays one chain instead of one "is broken" per level.
class IncludeChainError : public ContentError {
public:
    using ContentError::ContentError;
};

const std::vector<std::string> kNodeKeys = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "fallback", "comment"};

void parseNode(const FieldReader& r, TemplateNode& node, int depth) {
    if (depth > 64) r.fail("", "nodes nested deeper than 64 levels");
    r.allowOnly(kNodeKeys);
    node.jsonPath = r.path();
    if (r.has("template")) {
        const std::string path = r.string("template");
        const std::string file = includedFile(path);
        for (const std::string& open : tParsing)
            if (std::filesystem::path(open).lexically_normal().generic_string() == file)
                throw IncludeChainError(r.file(), r.pathOf("template"),
                                        "templates include each other in a cycle: " + chainTo(file));
        if (tParsing.size() >= kMaxIncludeDepth)
            throw IncludeChainError(r.file(), r.pathOf("template"),
                                    "templates include each other more than " +
                                        std::to_string(kMaxIncludeDepth) +
                                        " deep (is there a cycle?): " + chainTo(file));
        node.includePath = path;
        if (r.has("fallback")) {
            const std::string plain = r.string("fallback");
            try {
                node.fallback = Resources::loadTemplate(plain);
            } catch (const IncludeChainError&) {
                throw;
            } catch (const ContentError& e) {
                r.fail("fallback", std::string("the template \"") + plain + "\" is broken: " + e.what());
            }
            if (!node.fallback) r.fail("fallback", "no template at \"" + plain + "\"");
        }
        std::string broken;
        try {
            node.include = Resources::loadTemplate(path);
            if (!node.include) broken = "no template at \"" + path + "\"";
        } catch (const IncludeChainError&) {
            throw;
        } catch (const ContentError& e) {
            broken = std::string("the template \"") + path + "\" is broken: " + e.what();
        }
        if (!broken.empty()) {
            if (!node.fallback) r.fail("template", broken);
            Log::error("{}: {}: {}; the plain stand-in {} is used instead", r.file(), r.pathOf("template"),
                       broken, node.fallback->file());
            node.include = node.fallback;
        }
        node.name = node.include->root().name;
        node.tag = node.include->root().tag;
        node.layer = node.include->root().layer;
        node.active = node.include->root().active;
        node.scale = node.include->root().scale;
        node.position = node.include->root().position;
        node.rotation = node.include->root().rotation;
    }
    node.name = r.string("name", node.name);
    if (node.name.empty() && !node.include) r.fail("name", "missing field");
    if (node.name.find('/') != std::string::npos) r.fail("name", "a name cannot contain '/'");
    node.tag = r.string("tag", node.tag);
    node.layer = r.integer("layer", node.layer);
    if (node.layer < 0 || node.layer > 31) r.fail("layer", "expected a layer in 0..31");
    node.active = r.boolean("active", node.active);
    node.position = r.vec3("position", node.position);
    if (r.has("rotation")) {
        if (r.json()["rotation"].is_number())
            node.rotation = {0.0f, 0.0f, r.number("rotation")};
        else
            node.rotation = r.vec3("rotation");
    }
    if (r.has("scale")) {
        if (r.json()["scale"].is_number()) {
            const float s = r.number("scale");
            node.scale = {s, s, s};
        } else {
            node.scale = r.vec3("scale");
            if (r.json()["scale"].size() == 2) node.scale.z = 1.0f;
        }
    }
    for (const FieldReader& c : r.objects("components")) {
        ComponentBlock block;
        block.type = c.string("type");
        block.fields = c.json();
        block.jsonPath = c.path();
        node.components.push_back(std::move(block));
    }
    for (const FieldReader& c : r.objects("children")) {
        TemplateNode child;
        parseNode(c, child, depth + 1);
        node.children.push_back(std::move(child));
    }
}

// The template a node copies: its include, or the plain stand-in when the include parses but
// cannot be built (a component's value, a node path). The check builds a throwaway copy once per
// template, so a stand-in must be needed only where the include would fail anyway.
const Template* includedTemplate(const TemplateNode& node, const std::string& file) {
    if (!node.fallback || node.include == node.fallback) return node.include.get();
    if (auto problem = node.include->buildProblemOnce()) {
        Log::error("{}: {}/template: the template \"{}\" cannot be built: {}; the plain stand-in {} is used "
                   "instead",
                   file, node.jsonPath, node.includePath, *problem, node.fallback->file());
        return node.fallback.get();
    }
    return node.include.get();
}

void applyNode(const TemplateNode& node, const std::string& file, SceneObject& obj, BuildContext& ctx) {
    // Paths a component reads while it is built look in a mod's own folder first.
    const Resources::ReadingFrom reading(file);
    if (const Template* included = includedTemplate(node, file)) {
        if (tCollecting && node.fallback && included == node.fallback.get())
            SceneReferences::noteStandIn(*tCollecting, obj);
        // The included template's own references resolve within its own copy.
        BuildContext inner(obj, included->file());
        applyNode(included->root(), included->file(), obj, inner);
        inner.resolveAll();
    }
    obj.setName(node.name);
    obj.setTag(node.tag);
    obj.setLayer(node.layer);
    // An including node starts from the included root's values (see parseNode) and overrides them.
    obj.transform().setLocalPosition(node.position);
    obj.transform().setLocalEulerAngles(node.rotation);
    obj.transform().setLocalScale(node.scale);
    for (const TemplateNode& child : node.children) {
        SceneObject& c = obj.createChild(child.name);
        applyNode(child, file, c, ctx);
    }
    for (const ComponentBlock& block : node.components) {
        const ComponentFactory* factory = ComponentRegistry::find(block.type);
        if (!factory) {
            std::string known;
            for (const auto& t : ComponentRegistry::types()) known += (known.empty() ? "" : ", ") + t;
            throw ContentError(file, block.jsonPath + "/type",
                               "unknown component type \"" + block.type + "\" (known: " + known + ")");
        }
        (*factory)(obj, FieldReader(block.fields, file, block.jsonPath), ctx);
    }
    obj.setActive(node.active);
}

std::map<std::string, ComponentFactory>& registry() {
    static std::map<std::string, ComponentFactory> r;
    return r;
}

} // namespace

std::shared_ptr<Template> Template::parse(const nlohmann::json& json, const std::string& file) {
    auto t = std::make_shared<Template>();
    t->file_ = file;
    if (!json.is_object()) throw ContentError(file, "", "a template must be a JSON object");
    const ParsingFile parsing(file);
    parseNode(FieldReader(json, file, ""), t->root_, 0);
    return t;
}

void BuildContext::objectRef(const FieldReader& reader, const std::string& key,
                             std::function<void(SceneObject&)> assign, bool optional) {
    if (!reader.has(key)) {
        if (!optional) reader.fail(key, "missing field (a node path)");
        return;
    }
    const auto& j = reader.json()[key];
    if (j.is_null() && optional) return;
    pending_.push_back({reader.string(key), reader.pathOf(key), std::move(assign), optional});
}

void BuildContext::objectRefs(const FieldReader& reader, const std::string& key,
                              std::function<void(std::vector<SceneObject*>)> assign) {
    if (!reader.has(key)) return;
    auto paths = reader.strings(key);
    auto collected = std::make_shared<std::vector<SceneObject*>>(paths.size(), nullptr);
    auto remaining = std::make_shared<std::size_t>(paths.size());
    if (paths.empty()) {
        assign({});
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        pending_.push_back({paths[i], reader.pathOf(key) + "/" + std::to_string(i),
                            [collected, remaining, assign, i](SceneObject& o) {
                                (*collected)[i] = &o;
                                if (--*remaining == 0) assign(*collected);
                            },
                            false});
}

SceneObject* BuildContext::lookup(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return root_.scene().findIncludingInactive(path.substr(1));
    Transform* t = root_.transform().find(path);
    return t ? &t->object() : nullptr;
}

void SceneReferences::collect(Scene& scene, const std::string& file, const std::string& prefix,
                              const std::function<void()>& build) {
    scene_ = &scene;
    file_ = file;
    prefix_ = prefix;
    SceneReferences* outer = tCollecting;
    tCollecting = this;
    try {
        build();
    } catch (...) {
        tCollecting = outer;
        throw;
    }
    tCollecting = outer;
}

void SceneReferences::noteStandIn(SceneReferences& refs, SceneObject& obj) {
    refs.standIns_.emplace_back(&obj);
}

const SceneObject* SceneReferences::standInAlong(const std::string& path) const {
    for (const auto& ref : standIns_) {
        const SceneObject* o = ref.get();
        if (!o) continue;
        std::string own;
        for (const SceneObject* p = o; p; p = p->parentObject()) own = "/" + p->name() + own;
        if (path.compare(0, own.size() + 1, own + "/") == 0) return o;
    }
    return nullptr;
}

void SceneReferences::resolve(Scene& scene) {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) {
        SceneObject* target = scene.findIncludingInactive(w.path.substr(1));
        if (!target) {
            // A plain stand-in lacks parts of the screen it replaces (a HUD without prop placing); what
            // the scene names inside it that it lacks stays empty, as if the field were left out.
            if (const SceneObject* plain = standInAlong(w.path)) {
                Log::warn("{}: {}: the plain stand-in \"{}\" has no node \"{}\"; the field stays empty",
                          w.file, w.jsonPath, plain->name(), w.path);
                continue;
            }
            throw ContentError(w.file, w.jsonPath, "the node path \"" + w.path + "\" names no node");
        }
        w.assign(*target);
    }
    standIns_.clear();
}

void BuildContext::resolveAll() {
    auto pending = std::move(pending_);
    pending_.clear();
    SceneReferences* scene = tCollecting;
    if (scene && scene->scene_ != &root_.scene()) scene = nullptr;
    for (auto& p : pending) {
        if (scene && !p.path.empty() && p.path[0] == '/') {
            const std::string where = file_ == scene->file_ ? scene->prefix_ + p.jsonPath : p.jsonPath;
            scene->waiting_.push_back({p.path, file_, where, std::move(p.assign)});
            continue;
        }
        SceneObject* target = lookup(p.path);
        if (!target) {
            // "optional" lets a field be left out; a path that is written must name a node.
            throw ContentError(file_, p.jsonPath, "the node path \"" + p.path + "\" names no node");
        }
        p.assign(*target);
    }
}

void ComponentRegistry::add(const std::string& type, ComponentFactory factory) {
    registry()[type] = std::move(factory);
}

const ComponentFactory* ComponentRegistry::find(const std::string& type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::types() {
    std::vector<std::string> out;
    for (const auto& [k, v] : registry()) out.push_back(k);
    return out;
}

namespace {
// Builds the copy inside an open build; on failure nothing of it stays in the scene.
SceneObject& buildCopy(const Template& tmpl, Scene& scene, SceneObject* parent) {
    SceneObject& root = scene.createObject(tmpl.root().name, parent);
    try {
        BuildContext ctx(root, tmpl.file());
        applyNode(tmpl.root(), tmpl.file(), root, ctx);
        ctx.resolveAll();
    } catch (...) {
        // Nothing of a broken copy may run: keep it inactive so nothing awakes, and remove it.
        root.setActive(false);
        root.destroy();
        throw;
    }
    return root;
}

// Closes the build the copy was made in. An awake that throws leaves a half-woken copy, which is
// taken out as well.
void closeBuild(Scene& scene, SceneObject& root) {
    try {
        scene.endBuild();
    } catch (...) {
        root.setActive(false);
        root.destroy();
        throw;
    }
}
} // namespace

SceneObject& instantiate(const Template& tmpl, Scene& scene, SceneObject* parent) {
    scene.beginBuild();
    SceneObject* root = nullptr;
    try {
        root = &buildCopy(tmpl, scene, parent);
    } catch (...) {
        scene.endBuild();
        throw;
    }
    closeBuild(scene, *root);
    return *root;
}

SceneObject& instantiate(const Template& tmpl, Scene& scene, glm::vec3 position, glm::quat rotation,
                         SceneObject* parent) {
    scene.beginBuild();
    SceneObject* root = nullptr;
    try {
        root = &buildCopy(tmpl, scene, parent);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    } catch (...) {
        if (root) {
            root->setActive(false);
            root->destroy();
        }
        scene.endBuild();
        throw;
    }
    closeBuild(scene, *root);
    return *root;
}

SceneObject* tryInstantiate(const Template& tmpl, Scene& scene, glm::vec3 position, glm::quat rotation,
                            std::string_view what, SceneObject* parent) noexcept {
    try {
        return &instantiate(tmpl, scene, position, rotation, parent);
    } catch (const std::exception& e) {
        Log::error("{} could not be built and is left out: {}", what, e.what());
    } catch (...) {
        Log::error("{} could not be built and is left out ({})", what, tmpl.file());
    }
    return nullptr;
}

const std::optional<std::string>& Template::buildProblemOnce() const {
    if (!checked_) {
        problem_ = buildProblem(*this);
        checked_ = true;
    }
    return problem_;
}

std::optional<std::string> stagedBuildProblem(const std::function<void(Scene&)>& build) {
    // A scene of its own whose build is never closed: the factories and node paths run, but
    // nothing wakes, so no body, sound or registration outlives the check.
    Scene stage("content check");
    stage.beginBuild();
    std::optional<std::string> problem;
    try {
        build(stage);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    stage.clear();
    stage.endBuild();
    return problem;
}

std::optional<std::string> buildProblem(const Template& tmpl) {
    return stagedBuildProblem([&tmpl](Scene& stage) { instantiate(tmpl, stage); });
}

} // namespace engine
