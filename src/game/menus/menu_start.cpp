/*
 * Starts a round on the "Play" message: it restores normal time and loads the gameplay scene,
 * through the masked loader if one exists, otherwise directly.
 */
#include "game/menus/menu_start.h"

#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "game/menus/load_ui_async.h"

namespace game {

void MenuStart::awake() {
    registerMessage("Play", [this] { Play(); });
}

void MenuStart::Play() {
    engine::Time::setTimeScale(1.0f);
    engine::Time::setFixedDeltaTime(0.02f);
    if (LoadUIAsync::instance)
        LoadUIAsync::instance->LoadGameplay();
    else if (auto* scenes = engine::SceneManager::active())
        scenes->loadSceneAsync("gameplay");
}

} // namespace game
