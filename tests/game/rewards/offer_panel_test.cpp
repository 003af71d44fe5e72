/*
 * Runs the starter and holiday offers in the loaded menu scene, from the icon through the store's
 * question to the granted items. A purchase goes from the panel to the host, whose presenter puts
 * the answer callback into confirmations; the test later calls it with true or false, and the
 * panel then grants and hides, or leaves the offer standing. Grants are read back from the player
 * data, and the menu is loaded a second time to see that a bought offer stays hidden.
 */
#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/game_components.h"
#include "game/menus/level_item_ui.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/offer_panel.h"
#include "game/systems.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The menu scene as the game loads it, with the desktop host whose store confirmation the test
// answers.
struct OfferPanels : ::testing::Test {
    std::unique_ptr<engine::App> app;
    // Answers still owed by the store, in the order of the purchases; calling one with true
    // confirms that purchase. The size also tells how often the store was asked, which is how the
    // tests prove that a press asked nothing.
    std::vector<std::function<void(bool)>> confirmations;

    void SetUp() override {
        engine::AppOptions o;
        o.headless = true;
        app = std::make_unique<engine::App>(o);
        game::registerMenuComponents();
        auto host = std::make_unique<engine::DesktopHost>(engine::DesktopHost::Mode::Desktop,
                                                          engine::loadPlacements());
        host->setPurchasePresenter([this](const engine::Placement&, std::function<void(bool)> done) {
            // The callback is kept and not called here, so a purchase stays open until the test
            // answers it. That gap is what lets a test press twice before the first answer.
            confirmations.push_back(std::move(done));
            return true;
        });
        engine::HostActivity::setHost(std::move(host));
        ASSERT_NE(game::ensurePersistentSystems(app->scenes().current()), nullptr);
        enterMenu();
    }
    void TearDown() override {
        // The host is held globally and its presenter captures this fixture, so it is removed
        // before the fixture goes away.
        engine::HostActivity::setHost(nullptr);
        app.reset();
        engine::Time::reset();
    }
    void enterMenu() {
        ASSERT_TRUE(app->scenes().loadScene("menu"));
        app->runHeadless({}, 2);
    }
    template <typename P> P& panel() {
        P* p = app->scenes().current().findObjectOfType<P>(true);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // An empty reference counts as hidden. Only the object's own flag is read, so an inactive
    // parent isn't noticed.
    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
    static bool owns(const std::string& token) {
        const auto owned = game::PlayerPersistentData::instance()->listShopItemOwned();
        // Tokens are compared whole, so owning DOLL30 would not pass for DOLL3.
        return std::find(owned.begin(), owned.end(), token) != owned.end();
    }
};

TEST_F(OfferPanels, BothIconsShowUntilTheirPackIsGrantedAndStayHiddenAfterARestart) {
    auto& starter = panel<game::PanelStarter>();
    auto& holiday = panel<game::ChristmastPanel>();
    EXPECT_TRUE(shown(starter.icon));
    EXPECT_TRUE(shown(holiday.icon));
    starter.ShowPanel();
    ASSERT_TRUE(shown(starter.panel));
    EXPECT_EQ(starter.lbContents->text(), "Dolls: 1   Vehicles: 1   Props: 1");
    EXPECT_EQ(std::count_if(starter.pictures.begin(), starter.pictures.end(),
                            [](const auto& s) { return s && s->object().activeSelf(); }),
              3);

    // Cancelled at the store: nothing granted, the offer stands.
    starter.PurchaseProduct();
    ASSERT_EQ(confirmations.size(), 1u);
    confirmations[0](false);
    EXPECT_FALSE(owns("DOLL3"));
    EXPECT_TRUE(shown(starter.panel));
    // Confirmed: granted, hidden at once.
    starter.PurchaseProduct();
    ASSERT_EQ(confirmations.size(), 2u);
    confirmations[1](true);
    for (const char* token : {"DOLL3", "VEHICLE6", "PROP3"}) EXPECT_TRUE(owns(token)) << token;
    EXPECT_EQ(engine::Settings::store().getInt("StarterPackPurchased"), 1);
    EXPECT_FALSE(shown(starter.icon));
    EXPECT_FALSE(shown(starter.panel));
    starter.ShowPanel();
    EXPECT_FALSE(shown(starter.panel));
    starter.PurchaseProduct(); // nothing more to buy: the store is not even asked
    EXPECT_EQ(confirmations.size(), 2u);

    // Loading the menu again stands in for the restart. The panels are looked up afresh because
    // the references taken above belong to the scene that was replaced.
    enterMenu();
    EXPECT_FALSE(shown(panel<game::PanelStarter>().icon));
    EXPECT_TRUE(shown(panel<game::ChristmastPanel>().icon));
}

TEST_F(OfferPanels, TheHolidayPackUnlocksTheListedLevelsWithoutRebuildingTheList) {
    auto* menu = app->scenes().current().findObjectOfType<game::MenuUIController>();
    ASSERT_NE(menu, nullptr);
    menu->ShowLevels();
    menu->HideLevels();
    ASSERT_TRUE(menu->lstLevelItem);
    // A copy of the references from before the purchase, so the comparison further down notices
    // replaced, added or reordered rows.
    const std::vector<engine::Ref<game::LevelItemUI>> before = *menu->lstLevelItem;
    std::vector<game::LevelItemUI*> locked;
    for (const auto& item : before)
        if (item && item->locked() && item->id >= 1 && item->id <= 18) locked.push_back(item.get());
    // Without a locked level from 1 to 18 the loop after the purchase would check nothing and
    // still pass.
    ASSERT_FALSE(locked.empty());

    auto& holiday = panel<game::ChristmastPanel>();
    holiday.ShowPackage();
    holiday.Purchase();
    holiday.Purchase(); // a second press while the store asks adds no second question
    ASSERT_EQ(confirmations.size(), 1u);
    confirmations[0](true);
    for (game::LevelItemUI* item : locked) EXPECT_FALSE(item->locked()) << "level " << item->id;
    EXPECT_EQ(*menu->lstLevelItem, before);
    EXPECT_FALSE(shown(holiday.icon));
    EXPECT_FALSE(shown(holiday.panel));
    EXPECT_EQ(holiday.PurchasedChristmast(), 1);
    holiday.ShowPackage();
    EXPECT_FALSE(shown(holiday.panel));
    // The completion arriving again (a second copy of the game, a repeated answer) grants nothing.
    holiday.DonePurchase();
    EXPECT_FALSE(holiday.lastGrant());
}

} // namespace
