#include "engine/core/scene_manager.h"

namespace engine {

SceneManager::SceneManager() : current_(std::make_unique<Scene>("empty")) {}

void SceneManager::replace(std::unique_ptr<Scene> next) {
    if (!next) return;
    current_->moveSurvivorsTo(*next);
    std::unique_ptr<Scene> old = std::move(current_);
    current_ = std::move(next);
    old.reset();
    if (onSceneChanged) onSceneChanged(*current_);
}

void SceneManager::applyPending() {
    if (pending_) replace(std::move(pending_));
}

} // namespace engine
