#pragma once

#include "engine/core/scene.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Builds one scene a slice at a time, so a load can run over several frames behind a progress bar.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    // Builds the next slice into `target`; returns true once the scene is complete.
    virtual bool step(Scene& target) = 0;
    // 0..1, how much of the scene has been built.
    virtual float progress() const = 0;
};

// What a caller of loadSceneAsync watches: progress rises to 1 and isDone turns true once the new
// scene has replaced the old one.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
};

// Holds the current scene. Replacing it carries the objects marked to survive scene loads into the
// new scene and destroys the rest.
class SceneManager {
public:
    using BuilderFactory = std::function<std::unique_ptr<SceneBuilder>()>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The manager of the running game (the most recently created one); components use it to load.
    static SceneManager* active();

    Scene& current() { return *current_; }
    // Replaces the current scene at once. Call between frames, never from inside one.
    void replace(std::unique_ptr<Scene> next);
    // Replaces it at the end of the current frame.
    void replaceAtEndOfFrame(std::unique_ptr<Scene> next) { pending_ = std::move(next); }

    // Named scenes. A name without a registered builder is looked up by the fallback (content files).
    void registerScene(const std::string& name, BuilderFactory factory);
    void setFallbackBuilder(std::function<std::unique_ptr<SceneBuilder>(const std::string&)> fallback);
    bool hasScene(const std::string& name) const;

    // Starts building the named scene; one slice is built at the end of every frame and the new scene
    // replaces the current one when complete. Loads queue behind each other. An unknown name is
    // logged and reported as failed (and done) at once; the current scene stays.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
    // Builds and switches in one go (start-up, tests).
    bool loadScene(const std::string& name);
    bool loading() const { return !loads_.empty(); }

    // End of frame: a pending replacement, then one slice of the running load.
    void applyPending();

    // Raised after every replacement, with the new scene.
    std::function<void(Scene&)> onSceneChanged;

private:
    struct Load {
        std::shared_ptr<AsyncSceneLoad> handle;
        std::unique_ptr<SceneBuilder> builder;
        std::unique_ptr<Scene> scene;
    };
    std::unique_ptr<SceneBuilder> makeBuilder(const std::string& name) const;
    void activate(Load& load);

    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> pending_;
    std::map<std::string, BuilderFactory> builders_;
    std::function<std::unique_ptr<SceneBuilder>(const std::string&)> fallback_;
    std::deque<Load> loads_;
    SceneManager* previousActive_ = nullptr;
};

} // namespace engine
