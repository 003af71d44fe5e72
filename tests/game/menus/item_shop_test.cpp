#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/game_components.h"
#include "game/lang/lang_label.h"
#include "game/menus/item_shop.h"
#include "game/menus/item_shop_entry.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "support/label_checks.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using game::MenuShopUI;
using game::SHOP_TYPE;
using game::ShopItemMenu;

std::shared_ptr<engine::Template> block(const char* name) {
    return engine::Template::parse(
        nlohmann::json::parse(std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "ShapeSprite", "shape": "box", "size": [4, 2], "color": "#c04040"}]})"),
        "test");
}

// The run's systems and the menu's item shop from content, over a small catalogue whose free
// items sit between the priced ones; a stand-in for the menu's own panel beside it.
struct World {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::GameFlowData* data = nullptr;
    game::PlayerPersistentData* player = nullptr;
    game::ShopCoinUI* coinShop = nullptr;
    MenuShopUI* shop = nullptr;
    engine::SceneObject* menuPanel = nullptr;

    World() {
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        data->selectedLangpack = data->langEN;
        player = &holder.addComponent<game::PlayerPersistentData>();
        data->dollPoolPrefab = {{0, 0, "Crash Test Dummy", block("Dummy")},
                                {1, 300, "Stuntman", block("Stuntman")},
                                {2, 0, "Rag Doll", block("Rag")},
                                {3, 500, "Robot", block("Robot")}};
        data->vehiclePoolPrefab = {{0, 0, "Bicycle", block("Bicycle")},
                                   {5, 3000, "Armored Car", block("Car")}};
        data->propPoolPrefab = {{7, 250, "Brick Wall", block("Wall")}, {6, 150, "Ramp", block("Ramp")}};
        coinShop = engine::instantiate(*engine::Resources::loadTemplate("ui/coin_shop"), scenes.current())
                       .getComponent<game::ShopCoinUI>();
        shop = engine::instantiate(*engine::Resources::loadTemplate("ui/item_shop"), scenes.current())
                   .getComponent<MenuShopUI>();
        menuPanel = &scenes.current().createObject("MainMenu");
        shop->menuPanel = menuPanel;
        frame();
    }
    void frame() { loop.runFrame(1.0 / 60.0); }

    std::vector<int> ids() const {
        std::vector<int> out;
        for (const ShopItemMenu* e : shop->entries()) out.push_back(e->id);
        return out;
    }
    ShopItemMenu& entry(int id) const {
        for (ShopItemMenu* e : shop->entries())
            if (e->id == id) return *e;
        throw std::runtime_error("no entry for id " + std::to_string(id));
    }
    bool owned(const ShopItemMenu& e) const {
        return !e.locked() && e.ownedMark && e.ownedMark->activeSelf();
    }
    // The tab whose selected look shows, or -1; -2 when a tab shows both looks or neither.
    int highlighted() const {
        int found = -1;
        for (int i = 0; i < static_cast<int>(shop->buttonsCategory.size()); ++i) {
            const auto& looks = shop->buttonsCategory[i]->children();
            if (looks[1]->activeSelf() == looks[2]->activeSelf()) return -2;
            if (looks[1]->activeSelf()) found = found == -1 ? i : -2;
        }
        return found;
    }
};

struct ItemShopTest : ::testing::Test {
    std::unique_ptr<World> world;

    void SetUp() override {
        engine::Time::reset();
        engine::Settings::useInMemory();
        engine::registerUiComponents();
        game::registerGameComponents();
        world = std::make_unique<World>();
    }
    void TearDown() override {
        world.reset();
        engine::Settings::useInMemory();
        engine::Time::reset();
    }
    MenuShopUI& shop() { return *world->shop; }
    game::PlayerPersistentData& player() { return *world->player; }
    bool coinShopOpen() { return world->coinShop->panelShopCoin->activeSelf(); }
};

// Each tab lists its category in catalogue order, leaves out what is free, replaces the entries
// of the tab before and shows itself selected; an empty category says so instead of a bare card.
TEST_F(ItemShopTest, EachTabListsWhatCostsCoinsInCatalogueOrderAndReplacesTheTabBefore) {
    ASSERT_FALSE(shop().isOpen());
    struct Case {
        SHOP_TYPE t;
        std::vector<int> ids;
        int tab;
    };
    // Doll to kit is the switch a player makes first; the order of the rest is arbitrary.
    const Case cases[] = {{SHOP_TYPE::DOLL, {1, 3}, 0},
                          {SHOP_TYPE::KIT, {}, 2},
                          {SHOP_TYPE::PROP, {7, 6}, 3},
                          {SHOP_TYPE::VEHICLE, {5}, 1},
                          {SHOP_TYPE::DOLL, {1, 3}, 0}};
    std::vector<engine::Ref<engine::SceneObject>> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(game::shopTypeName(c.t));
        shop().open(c.t);
        EXPECT_TRUE(shop().isOpen());
        EXPECT_FALSE(world->menuPanel->activeSelf()) << "the shop replaces the menu's panel";
        EXPECT_EQ(shop().t, c.t);
        EXPECT_EQ(world->ids(), c.ids);
        EXPECT_EQ(world->highlighted(), c.tab);
        EXPECT_EQ(shop().emptyNote->activeSelf(), c.ids.empty());
        for (const auto& old : before) EXPECT_TRUE(!old || old->destroyRequested());
        world->frame();
        for (const auto& old : before) EXPECT_FALSE(old) << "the entries of the tab before are gone";
        before.clear();
        for (ShopItemMenu* e : shop().entries()) before.emplace_back(&e->object());
    }
    ShopItemMenu& stuntman = world->entry(1);
    EXPECT_EQ(stuntman.itemString, "DOLL1");
    EXPECT_EQ(stuntman.sprItem->spriteName(), "doll1");
    EXPECT_TRUE(engine::SpriteAtlas::shared().has("doll1")) << "the picture is drawn from the item";
    EXPECT_EQ(stuntman.labelName->text(), "Stuntman");
    EXPECT_EQ(stuntman.labelPrice->text(), "300");
    EXPECT_TRUE(stuntman.locked());

    // The name comes from the player's language.
    world->data->selectedLangpack = world->data->langRUS;
    shop().ShowShopChar();
    EXPECT_EQ(world->entry(1).labelName->text(), world->data->langRUS.itemName("Stuntman"));
    EXPECT_NE(world->entry(1).labelName->text(), "Stuntman");

    world->shop->object().sendMessage("hide");
    EXPECT_FALSE(shop().isOpen());
    EXPECT_TRUE(world->menuPanel->activeSelf());
    EXPECT_TRUE(shop().entries().empty());
    world->shop->object().sendMessage("ShowShopProp");
    EXPECT_EQ(world->ids(), (std::vector<int>{7, 6}));
}

// With exactly the price the button is grey, yet the purchase goes through: the last coin is
// spent, the entry shows it owned with a chime, the store has the token and every other price
// turns grey.
TEST_F(ItemShopTest, ExactlyThePriceBuysTheItemAndLeavesNothing) {
    engine::AudioDevice::openSilent();
    player().setCoin(301);
    shop().ShowShopChar();
    EXPECT_EQ(world->entry(1).sprPrice->spriteName(), "btn_xanh") << "301 is more than 300";
    player().setCoin(300);
    EXPECT_EQ(world->entry(1).sprPrice->spriteName(), "btn_xam") << "the button follows the balance";

    world->entry(1).object().sendMessage("clickItem");
    EXPECT_EQ(player().Coin(), 0);
    EXPECT_TRUE(player().hasShopItem("DOLL1", 1));
    EXPECT_TRUE(world->owned(world->entry(1)));
    EXPECT_FALSE(coinShopOpen());
    EXPECT_EQ(world->entry(3).sprPrice->spriteName(), "btn_xam");
    EXPECT_TRUE(world->entry(3).locked());

    // The purchase chimes, and only with the Sound option on.
    auto* chime = world->entry(1).ownedMark->getComponent<engine::AudioSource>();
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(chime->isPlaying());
    player().setSound(false);
    player().setCoin(500);
    world->entry(3).clickItem();
    ASSERT_TRUE(world->owned(world->entry(3)));
    EXPECT_FALSE(world->entry(3).ownedMark->getComponent<engine::AudioSource>()->isPlaying());

    // An owned entry ignores presses, and repeating the purchase charges nothing.
    player().setCoin(1000);
    world->entry(1).clickItem();
    shop().object().sendMessage("unlock");
    EXPECT_EQ(player().Coin(), 1000);
    EXPECT_FALSE(coinShopOpen());
    world.reset();
    engine::AudioDevice::close();
}

TEST_F(ItemShopTest, TooFewCoinsOnlyOpenTheCoinShop) {
    player().setCoin(299);
    shop().ShowShopChar();
    world->entry(1).clickItem();
    EXPECT_TRUE(coinShopOpen());
    EXPECT_EQ(player().Coin(), 299);
    EXPECT_FALSE(player().hasShopItem("DOLL1", 1));
    EXPECT_TRUE(world->entry(1).locked());
    EXPECT_TRUE(shop().isOpen());
    EXPECT_EQ(world->ids(), (std::vector<int>{1, 3}));
}

// Another copy of the game bought the item while this one showed it locked: the press finds it
// owned and takes no coins for it.
TEST_F(ItemShopTest, AnItemBoughtMeanwhileElsewhereIsNotPaidForTwice) {
    player().setCoin(1000);
    shop().ShowShopVehicle();
    ASSERT_TRUE(world->entry(5).locked());
    engine::Settings::store().setString("ShopItemOwned", "LEVEL0-DOLL0-VEHICLE5");
    engine::Settings::store().setInt("Coin", 200);
    world->entry(5).clickItem();
    EXPECT_EQ(player().Coin(), 200);
    EXPECT_FALSE(coinShopOpen()) << "nothing is missing for an item that is owned";
    EXPECT_TRUE(world->owned(world->entry(5)));
    EXPECT_EQ(player().listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0", "VEHICLE5"}));
}

TEST_F(ItemShopTest, WhatWasBoughtShowsOwnedAfterARestart) {
    testsupport::TempDir dir;
    const auto file = engine::SettingsStore::defaultPath(dir.path());
    world.reset();
    engine::Settings::install(engine::SettingsStore::openFile(file));
    world = std::make_unique<World>();
    player().setCoin(500);
    shop().ShowShopProp();
    world->entry(6).clickItem();
    ASSERT_TRUE(world->owned(world->entry(6)));

    world.reset();
    engine::Settings::install(engine::SettingsStore::openFile(file));
    world = std::make_unique<World>();
    shop().ShowShopProp();
    EXPECT_TRUE(world->owned(world->entry(6)));
    EXPECT_TRUE(world->entry(7).locked());
    EXPECT_EQ(player().Coin(), 350);
}

void collectLabels(engine::SceneObject& o, std::vector<engine::Label*>& out) {
    if (!o.activeSelf()) return;
    if (auto* l = o.getComponent<engine::Label>()) out.push_back(l);
    for (const auto& c : o.children()) collectLabels(*c, out);
}

// Every text of the shop on the real catalogue (tab names, item names, prices, the owned mark, the
// empty tab's note) stays inside its box in all five languages at a size still meant to be read.
TEST_F(ItemShopTest, EveryTextFitsInAllFiveLanguages) {
    game::GameFlowData& data = *world->data;
    data.loadCatalogue();
    // Some owned, so that the owned mark is measured too.
    engine::Settings::store().setString("ShopItemOwned", "LEVEL0-DOLL0-DOLL1-VEHICLE2-PROP1");
    const std::pair<const char*, const game::LanguagePack*> packs[] = {{"en", &data.langEN},
                                                                       {"ru", &data.langRUS},
                                                                       {"de", &data.langGER},
                                                                       {"es", &data.langSPN},
                                                                       {"it", &data.langITA}};
    const SHOP_TYPE tabs[] = {SHOP_TYPE::DOLL, SHOP_TYPE::VEHICLE, SHOP_TYPE::KIT, SHOP_TYPE::PROP};
    int measured = 0;
    for (const auto& [code, pack] : packs) {
        SCOPED_TRACE(code);
        ASSERT_FALSE(pack->empty());
        data.selectedLangpack = *pack;
        for (SHOP_TYPE t : tabs) {
            SCOPED_TRACE(game::shopTypeName(t));
            shop().open(t);
            // An empty tab shows its note; the kits may not stay empty, so show it regardless.
            shop().emptyNote->setActive(true);
            world->frame();
            shop().object().forEachActiveComponent([](engine::Component& c) {
                if (auto* l = dynamic_cast<game::LangLabel*>(&c)) l->start();
            });
            engine::OffscreenCanvas canvas(1280, 720);
            world->scenes.current().system<engine::UiSystem>().draw(canvas);
            std::vector<engine::Label*> labels;
            collectLabels(*shop().shopdialog, labels);
            for (engine::Label* l : labels) {
                if (l->text().empty()) continue;
                SCOPED_TRACE(l->object().name() + " \"" + l->text() + "\"");
                const engine::PixelRect box = l->screenRect();
                testsupport::expectTextFitsAndReads(*l, 0.7);
                // A text on a button or an entry stays on it.
                for (const engine::SceneObject* up = l->object().parentObject(); up; up = up->parentObject())
                    if (up->getComponent<engine::Button>()) {
                        const engine::PixelRect face = up->getComponent<engine::Widget>()->screenRect();
                        EXPECT_TRUE(box.x >= face.x - 1 && box.x + box.w <= face.x + face.w + 1)
                            << "the label's box leaves its button";
                        break;
                    }
                ++measured;
            }
        }
    }
    EXPECT_GT(measured, 100);
}

} // namespace
