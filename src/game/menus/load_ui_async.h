#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/common/single_instance.h"
#include "game/round/menu_loader.h"

#include <string>

namespace engine {
class Widget;
}

namespace game {

// Switches between the menu and gameplay scenes behind a mask with a progress bar. One lives for
// the whole run; its mask stays on screen while the scenes change.
class LoadUIAsync : public MenuLoader, public SingleInstance<LoadUIAsync> {
public:
    // The loader itself; the round reaches it through `MenuLoader::instance`.
    using SingleInstance<LoadUIAsync>::instance;

    engine::Ref<engine::Widget> sprProg; // the bar; its width shows the progress
    engine::Ref<engine::SceneObject> mask;

    static constexpr float kBarWidth = 894.0f;

    void awake() override;
    void onDestroy() override;

    void LoadMenu() override;
    void LoadGameplay();
    // The bar's width for a progress of 0..1, rounded to the nearest integer, halves to even.
    static float barWidth(float progress);

private:
    engine::Task loadScene(std::string name);
};

} // namespace game
