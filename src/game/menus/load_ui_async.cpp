/*
 * Loads the menu or the gameplay scene in the background while a mask covers the screen. Both
 * entry points start the same coroutine, which shows the mask, slows time, copies the load's
 * progress into the bar once a frame and hides the mask when the load is done.
 */
#include "game/menus/load_ui_async.h"

#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"

#include <cmath>

namespace game {

void LoadUIAsync::awake() {
    if (!claimInstance()) return;
    MenuLoader::instance = this;
    object().dontDestroyOnLoad();
}

void LoadUIAsync::onDestroy() { releaseInstance(); }

void LoadUIAsync::LoadMenu() { startSequence(loadScene("menu")); }
void LoadUIAsync::LoadGameplay() { startSequence(loadScene("gameplay")); }

// A quarter done gives 0.25 × 894 = 223.5, which rounds to the even 224.
float LoadUIAsync::barWidth(float progress) { return std::nearbyint(progress * kBarWidth); }

// The name is taken by value, so the coroutine keeps its own copy across the frames it waits.
engine::Task LoadUIAsync::loadScene(std::string name) {
    if (mask) mask->setActive(true);
    engine::SceneManager* scenes = engine::SceneManager::active();
    auto load = scenes ? scenes->loadSceneAsync(name) : nullptr;
    // The loaded scene sets its own time scale; until then the world behind the mask barely moves.
    engine::Time::setTimeScale(0.1f);
    while (load && !load->isDone) {
        if (sprProg) {
            const glm::vec2 size = sprProg->size();
            sprProg->setSize({barWidth(load->progress), size.y});
        }
        co_await engine::nextFrame();
    }
    if (mask) mask->setActive(false);
}

} // namespace game
