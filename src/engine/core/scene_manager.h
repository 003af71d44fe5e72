#pragma once

#include "engine/core/scene.h"

#include <functional>
#include <memory>

namespace engine {

// Holds the current scene. Replacing it (now, or at the end of the frame) carries the objects
// marked to survive scene loads into the new scene and destroys the rest.
class SceneManager {
public:
    SceneManager();
    Scene& current() { return *current_; }
    // Replaces the current scene at once. Call between frames, never from inside one.
    void replace(std::unique_ptr<Scene> next);
    // Replaces it at the end of the current frame.
    void replaceAtEndOfFrame(std::unique_ptr<Scene> next) { pending_ = std::move(next); }
    void applyPending();

    // Raised after a replacement, with the new scene.
    std::function<void(Scene&)> onSceneChanged;

private:
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> pending_;
};

} // namespace engine
