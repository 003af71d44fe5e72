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
        frames(2);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        RoundFixture::TearDown();
    }

    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
    template <typename T> static bool shown(const engine::Ref<T>& c) {
        return c && c->object().activeInHierarchy();
    }
};

} // namespace hudtest
