#include "engine/core/scene.h"
#include "engine/core/structure_version.h"

#include "engine/core/log.h"
#include "engine/tasks/sequence_scheduler.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), scheduler_(std::make_unique<SequenceScheduler>()) {}

Scene::~Scene() {
    clear();
    scheduler_->clear();
    // Systems go last: components release what they hold in them while being destroyed.
    systems_.clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    o.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(owned));
    return o;
}

void Scene::endBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ == 0) flushAwakes();
}

void Scene::flushAwakes() {
    // Awake every waiting component first, then enable them, so that every awake of a template has
    // run before any onEnable sees a sibling.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingAwake_);
    std::vector<Component*> awoken;
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->awoken_ || c->destroyRequested_ || !c->object_->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->awake();
    }
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || !c->awoken_ || c->destroyRequested_ || c->enabledCalled_) continue;
        if (c->enabled_ && c->object_->activeInHierarchy()) {
            c->enabledCalled_ = true;
            c->onEnable();
            if (!c->started_) queueStart(*c);
        }
    }
}

void Scene::queueAwake(Component& c) { pendingAwake_.emplace_back(&c); }

void Scene::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
    startsQueued_ = true;
}

void Scene::queueDestroy(SceneObject& o) { pendingDestroyObjects_.emplace_back(&o); }
void Scene::queueDestroy(Component& c) { pendingDestroyComponents_.emplace_back(&c); }

void Scene::runPendingStarts() {
    // The end screen's components wait here through the whole ride; the pass is skipped while
    // nothing could have changed for them.
    if (!startsQueued_ && startsCheckedAt_ == detail::structureVersion()) return;
    // start() may enable further components; those join this pass.
    std::vector<Ref<Component>> waiting;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Ref<Component> ref = pendingStart_[i];
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(ref);
            continue;
        }
        c->started_ = true;
        c->object_->wakeUpward();
        detail::structureChanged();
        c->startQueued_ = false;
        c->start();
    }
    pendingStart_.swap(waiting);
    startsQueued_ = false;
    startsCheckedAt_ = detail::structureVersion();
}

// Runs every frame and every physics step over the whole scene, so it walks the tree directly and
// never descends into an inactive object: its children are inactive whatever their own flag says.
void Scene::collectActive(const SceneObject& o, std::vector<Ref<Component>>& out) {
    if (!o.activeSelf() || o.quietBelow_) return;
    const std::size_t before = out.size();
    // A component whose three per-frame calls all reached the base class has nothing to do in the
    // loops; most of a scene's components (colliders, bodies, sprites, sounds) are such.
    for (const auto& c : o.components())
        if (c->enabled_ && c->started_ && c->idle_ != Component::kIdleEveryFrame) out.emplace_back(c.get());
    for (const auto& child : o.children()) collectActive(*child, out);
    o.quietBelow_ = out.size() == before;
}

// Until something is switched on or off, moved or started, the list built at version `built` is
// exactly what runs, and the walk up the hierarchy for every component can be skipped.
bool Scene::stillRunning(const Component& c, std::uint64_t built) {
    return built == detail::structureVersion() || c.isActiveAndEnabled();
}

void Scene::collectOfQueryType(const SceneObject& o, std::uint32_t id, bool includeInactive,
                               std::uint64_t mark, std::vector<Component*>& out) {
    if (o.noneOfQueryType_ & mark) return;
    const std::size_t before = out.size();
    for (const auto& c : o.components()) {
        if (c->destroyRequested()) continue;
        detail::ComponentKind* kind = c->kind();
        if (kind ? detail::isA(*kind, id, *c) : detail::queryType(id).test(c.get())) out.push_back(c.get());
    }
    for (const auto& child : o.children())
        if (includeInactive || child->activeSelf())
            collectOfQueryType(*child, id, includeInactive, mark, out);
    if (out.size() == before) o.noneOfQueryType_ |= mark;
}

const std::vector<Component*>& Scene::ofQueryType(std::uint32_t id, bool includeInactive) const {
    const std::size_t slot = 2 * static_cast<std::size_t>(id) + (includeInactive ? 1 : 0);
    if (queryTypeCache_.size() <= slot) queryTypeCache_.resize(slot + 1);
    QueryTypeCache& cache = queryTypeCache_[slot];
    const std::uint64_t changes = detail::queryType(id).changes;
    if (!cache.built || cache.changes != changes) {
        cache.found.clear();
        // Lists past the 64 bits of the marks are rebuilt by a full walk.
        const std::uint64_t mark = slot < 64 ? std::uint64_t{1} << slot : 0;
        for (const auto& root : roots_)
            if (includeInactive || root->activeSelf())
                collectOfQueryType(*root, id, includeInactive, mark, cache.found);
        cache.built = true;
        cache.changes = changes;
    }
    return cache.found;
}

std::shared_ptr<const std::vector<Ref<Component>>> Scene::activeComponents() const {
    // The loops hold the list they got: a rebuild during a loop makes a new one. Components that
    // went away or were switched off since the build are skipped by the loops' own checks.
    if (!activeCache_ || activeCacheVersion_ != detail::structureVersion()) {
        auto out = std::make_shared<std::vector<Ref<Component>>>();
        out->reserve(activeCache_ ? activeCache_->size() : 0);
        for (const auto& root : roots_) collectActive(*root, *out);
        activeCache_ = std::move(out);
        activeCacheVersion_ = detail::structureVersion();
    }
    return activeCache_;
}

void Scene::fixedStep(float dt) {
    runPendingStarts();
    const auto running = activeComponents();
    const std::uint64_t built = activeCacheVersion_;
    for (const auto& ref : *running)
        if (Component* c = ref.get();
            c && !(c->idle_ & Component::kIdleFixedUpdate) && stillRunning(*c, built))
            c->fixedUpdate();
    for (auto& s : systems_) s->physicsStep(dt);
    scheduler_->physicsStepDone();
}

void Scene::update() {
    runPendingStarts();
    const auto running = activeComponents();
    const std::uint64_t built = activeCacheVersion_;
    for (const auto& ref : *running)
        if (Component* c = ref.get(); c && !(c->idle_ & Component::kIdleUpdate) && stillRunning(*c, built))
            c->update();
    scheduler_->frameDone();
    const auto late = activeComponents();
    const std::uint64_t lateBuilt = activeCacheVersion_;
    for (const auto& ref : *late)
        if (Component* c = ref.get();
            c && !(c->idle_ & Component::kIdleLateUpdate) && stillRunning(*c, lateBuilt))
            c->lateUpdate();
}

void Scene::endFrame() {
    // onDestroy may destroy more; keep going until nothing is queued.
    for (int guard = 0; guard < 64; ++guard) {
        if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) break;
        std::vector<Ref<SceneObject>> objects;
        objects.swap(pendingDestroyObjects_);
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
        std::vector<Ref<Component>> comps;
        comps.swap(pendingDestroyComponents_);
        for (auto& ref : comps)
            if (Component* c = ref.get()) destroyComponentNow(*c);
    }
    for (auto& s : systems_) s->endOfFrame();
}

void Scene::destroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    root.visitMutable([&](SceneObject& o) {
        subtree.push_back(&o);
        return true;
    });
    for (SceneObject* o : subtree)
        for (auto& c : o->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) {
            scheduler_->dropOwner(*c);
            if (c->awoken_ && !c->destroyedCalled_) {
                c->destroyedCalled_ = true;
                c->onDestroy();
            }
        }
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) detail::noteChange(*c);
    for (SceneObject* o : subtree) {
        o->markDead();
        for (auto& c : o->components_) c->markDead();
    }
    auto& list = root.parent_ ? root.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &root; });
    if (it != list.end()) {
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

void Scene::destroyComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    scheduler_->dropOwner(c);
    if (c.awoken_ && !c.destroyedCalled_) {
        c.destroyedCalled_ = true;
        c.onDestroy();
    }
    detail::noteChange(c);
    c.markDead();
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        o.components_.erase(it);
        doomed.reset();
    }
}

void Scene::clear() {
    pendingAwake_.clear();
    pendingStart_.clear();
    while (!roots_.empty()) destroyNow(*roots_.back());
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();
}

void Scene::moveSurvivorsTo(Scene& next) {
    for (auto it = roots_.begin(); it != roots_.end();) {
        if (!(*it)->survivesLoad_ || (*it)->destroyRequested_) {
            ++it;
            continue;
        }
        std::unique_ptr<SceneObject> moved = std::move(*it);
        it = roots_.erase(it);
        moved->visitMutable([&](SceneObject& o) {
            o.scene_ = &next;
            for (auto& c : o.components_) scheduler_->transferOwner(*c, *next.scheduler_);
            return true;
        });
        next.roots_.push_back(std::move(moved));
        next.roots_.back()->noteSubtreeChanged();
        next.roots_.back()->wakeUpward();
        detail::structureChanged();
    }
    // A survivor created since the last frame has not started yet; it starts in the scene it moved to.
    for (auto it = pendingStart_.begin(); it != pendingStart_.end();) {
        if (Component* c = it->get(); c && c->object_->scene_ == &next) {
            next.pendingStart_.push_back(*it);
            next.startsQueued_ = true;
            it = pendingStart_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
SceneObject* findIn(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view nameOrPath,
                    bool includeInactive) {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (const auto& r : roots)
            if (r->name() == head && (includeInactive || r->activeInHierarchy()))
                if (Transform* t = r->transform().find(nameOrPath.substr(slash + 1)))
                    if (includeInactive || t->object().activeInHierarchy()) return &t->object();
        return nullptr;
    }
    SceneObject* found = nullptr;
    for (const auto& r : roots) {
        r->visit([&](const SceneObject& o) {
            if (o.name() == nameOrPath && (includeInactive || o.activeInHierarchy()))
                found = const_cast<SceneObject*>(&o);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}
} // namespace

SceneObject* Scene::find(std::string_view nameOrPath) const { return findIn(roots_, nameOrPath, false); }
SceneObject* Scene::findIncludingInactive(std::string_view nameOrPath) const {
    return findIn(roots_, nameOrPath, true);
}

std::vector<SceneObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& r : roots_)
        r->visit([&](const SceneObject& o) {
            if (o.tag() == tag && o.activeInHierarchy()) out.push_back(const_cast<SceneObject*>(&o));
            return true;
        });
    return out;
}

} // namespace engine
