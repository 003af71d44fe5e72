#include "engine/core/scene_manager.h"

#include "engine/core/log.h"

#include <algorithm>

namespace engine {
namespace {
SceneManager* gActive = nullptr;
} // namespace

SceneManager::SceneManager() : current_(std::make_unique<Scene>("empty")), previousActive_(gActive) {
    gActive = this;
}

SceneManager::~SceneManager() {
    if (gActive == this) gActive = previousActive_;
    loads_.clear();
    pending_.reset();
    current_.reset();
}

SceneManager* SceneManager::active() { return gActive; }

void SceneManager::replace(std::unique_ptr<Scene> next) {
    if (!next) return;
    current_->moveSurvivorsTo(*next);
    std::unique_ptr<Scene> old = std::move(current_);
    current_ = std::move(next);
    old.reset();
    if (onSceneChanged) onSceneChanged(*current_);
}

void SceneManager::registerScene(const std::string& name, BuilderFactory factory) {
    builders_[name] = std::move(factory);
}

void SceneManager::setFallbackBuilder(
    std::function<std::unique_ptr<SceneBuilder>(const std::string&)> fallback) {
    fallback_ = std::move(fallback);
}

std::unique_ptr<SceneBuilder> SceneManager::makeBuilder(const std::string& name) const {
    if (auto it = builders_.find(name); it != builders_.end()) return it->second();
    if (fallback_) return fallback_(name);
    return nullptr;
}

bool SceneManager::hasScene(const std::string& name) const { return makeBuilder(name) != nullptr; }

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto handle = std::make_shared<AsyncSceneLoad>();
    handle->sceneName = name;
    auto builder = makeBuilder(name);
    if (!builder) {
        Log::error("there is no scene named \"{}\"", name);
        handle->failed = true;
        handle->isDone = true;
        return handle;
    }
    Load load{handle, std::move(builder), std::make_unique<Scene>(name)};
    // Nothing of the new scene wakes up until it replaces the old one.
    load.scene->beginBuild();
    loads_.push_back(std::move(load));
    return handle;
}

bool SceneManager::loadScene(const std::string& name) {
    auto handle = loadSceneAsync(name);
    if (handle->failed) return false;
    while (!handle->isDone) applyPending();
    return !handle->failed;
}

void SceneManager::activate(Load& load) {
    std::unique_ptr<Scene> scene = std::move(load.scene);
    Scene* raw = scene.get();
    replace(std::move(scene));
    try {
        raw->endBuild();
    } catch (const std::exception& e) {
        // The old scene is gone by now: keep what woke up rather than take the game down.
        Log::error("waking the scene \"{}\" failed: {}", load.handle->sceneName, e.what());
    }
    load.handle->progress = 1.0f;
    load.handle->isDone = true;
}

void SceneManager::applyPending() {
    if (pending_) replace(std::move(pending_));
    if (loads_.empty()) return;
    Load& load = loads_.front();
    bool complete = false;
    try {
        complete = load.builder->step(*load.scene);
    } catch (const std::exception& e) {
        // A broken scene must not take the running one down: report it and stay where we are.
        Log::error("loading the scene \"{}\" failed: {}", load.handle->sceneName, e.what());
        load.handle->failed = true;
        load.handle->isDone = true;
        loads_.pop_front();
        return;
    }
    // Like a background load, progress stops short of 1 until the scene is switched in.
    load.handle->progress = std::min(0.9f, 0.9f * load.builder->progress());
    if (complete) {
        Load finished = std::move(load);
        loads_.pop_front();
        activate(finished);
    }
}

} // namespace engine
