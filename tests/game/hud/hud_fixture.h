#pragma once

#include "engine/content/resources.h"
#include "engine/host/host_activity.h"
#include "engine/ui/ui_components.h"
#include "game/hud/ingame_ui_controller.h"
#include "game/menus/menu_components.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/player_persistent_data.h"
#include "game/round/round_fixture.h"

namespace hudtest {

// The round fixture's gameplay scene with the run's player data and coin shop beside it, and the
// real in-round interface from content, built after the controller's first round like a HUD that
// wakes late.
struct HudFixture : roundtest::RoundFixture {
    game::PlayerPersistentData* player = nullptr;
    game::ShopCoinUI* coinShop = nullptr;
    game::IngameUIController* hud = nullptr;

    void SetUp() override {
        engine::registerUiComponents();
        game::registerMenuComponents();
        RoundFixture::SetUp();
        engine::SceneObject& holder = *scenes.current().find("Persistent");
        player = &holder.createChild("PlayerData").addComponent<game::PlayerPersistentData>();
        auto shopTemplate = engine::Resources::loadTemplate("ui/coin_shop");
        ASSERT_TRUE(shopTemplate);
        coinShop = engine::instantiate(*shopTemplate, scenes.current()).getComponent<game::ShopCoinUI>();
        auto hudTemplate = engine::Resources::loadTemplate("ui/hud");
        ASSERT_TRUE(hudTemplate);
        hud = engine::instantiate(*hudTemplate, scenes.current()).getComponent<game::IngameUIController>();
        ASSERT_NE(hud, nullptr);
        wireControllerAsTheSceneDoes();
        frames(2);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        RoundFixture::TearDown();
    }

    // The gameplay scene's file hands the controller the HUD's widgets by node path; the controller
    // here is built in code, so it takes the same paths from that file.
    void wireControllerAsTheSceneDoes() {
        const nlohmann::json scene = engine::Resources::loadJson("scenes/gameplay.json");
        const std::pair<const char*, engine::Ref<engine::SceneObject> game::GameController::*> fields[] = {
            {"UIs", &game::GameController::UIs},
            {"propsButton", &game::GameController::propsButton},
            {"useKitButton", &game::GameController::useKitButton},
            {"ejectButton", &game::GameController::ejectButton},
            {"lbCount", &game::GameController::lbCount}};
        for (const auto& o : scene.at("objects"))
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "GameController")
                    for (const auto& [key, member] : fields) {
                        const std::string path = c.at(key).get<std::string>();
                        engine::SceneObject* node = scenes.current().findIncludingInactive(path.substr(1));
                        ASSERT_NE(node, nullptr) << path;
                        gc->*member = node;
                    }
    }

    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
    template <typename T> static bool shown(const engine::Ref<T>& c) {
        return c && c->object().activeInHierarchy();
    }
};

} // namespace hudtest
