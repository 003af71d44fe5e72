/*
 * Drives the in-game selection list as a player would: open it for one kind of item, tap a row,
 * then check the coins, the ownership, the list and what the controller last applied. A tap on a
 * locked row either buys the item or opens the coin shop, and a tap on an owned row applies it and
 * closes the list. The fixture adds its items on top of the HUD fixture's catalogue, so ids and
 * prices in the tests refer to the entries made in SetUp. The last test stands apart and checks
 * the rendering of item pictures.
 */
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/hud/hud_fixture.h"
#include "game/menus/item_pictures.h"
#include "game/ragdoll/doll.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/shop/ingame_shop_ui.h"
#include "game/shop/shop_item_ui.h"
#include "support/scripted_input.h"

namespace {

using game::SHOP_TYPE;
using game::ShopItemUI;

// The real selection list of the HUD over a small catalogue: two dolls, two vehicles, a kit and
// a prop, with one prop slot in the scene.
struct ShopTest : hudtest::HudFixture {
    game::IngameShopUI* list = nullptr;
    game::PropPlacer* slot = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        // Reuses the first doll's template, so only the catalogue id, the price and the name tell
        // the two dolls apart. The base set-up must have added that first entry already.
        data->dollPoolPrefab.push_back({1, 300, "Stuntman", data->dollPoolPrefab[0].prefab});
        data->vehiclePoolPrefab.push_back({0, 0, "Cart", roundtest::parse(R"({"name": "Cart"})")});
        data->vehiclePoolPrefab.push_back({3, 300, "Rocket", roundtest::parse(R"({"name": "Rocket"})")});
        data->kitPoolPrefab.push_back({2, 100, "Jetpack", roundtest::parse(R"({"name": "Jetpack"})")});
        data->propPoolPrefab.push_back(
            {4, 200, "Box",
             roundtest::parse(R"({"name": "Box", "components": [{"type": "Prop", "id": 4}]})")});
        slot = &scenes.current().createObject("Slot").addComponent<game::PropPlacer>();
        list = gc->scene().findObjectOfType<game::IngameShopUI>(true);
        ASSERT_NE(list, nullptr);
    }

    // Rows that are inactive or already marked for destruction are left out, because the tests
    // expect an empty list straight after hide(), with no frame in between. The order of the
    // children is kept, so it can be compared with the expected order of the ids.
    std::vector<ShopItemUI*> rows() {
        std::vector<ShopItemUI*> out;
        for (const auto& child : list->grid->object().children())
            if (child->activeSelf() && !child->destroyRequested())
                out.push_back(child->getComponent<ShopItemUI>());
        return out;
    }
    // Searches the current rows at each call and throws when the id is missing, so a test fails
    // with that id instead of following a null pointer.
    ShopItemUI& row(int id) {
        for (ShopItemUI* r : rows())
            if (r->id == id) return *r;
        throw std::runtime_error("no row for id " + std::to_string(id));
    }
};

TEST_F(ShopTest, TheDollListHasNoNoneRowAndTheOthersStartWithOne) {
    struct Case {
        SHOP_TYPE t;
        std::vector<int> ids;
        const char* banner;
    };
    // The id -1 stands for the empty choice. Dolls have no such row, as a round needs a doll.
    const Case cases[] = {
        {SHOP_TYPE::DOLL, {0, 1}, "selectdoll"},
        {SHOP_TYPE::VEHICLE, {-1, 0, 3}, "selectvehicle"},
        {SHOP_TYPE::KIT, {-1, 2}, "selectkit"},
        {SHOP_TYPE::PROP, {-1, 4}, "selectprop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        list->showList(c.t, nullptr);
        EXPECT_TRUE(list->isOpen());
        EXPECT_EQ(list->lbBanner->text(), data->selectedLangpack[c.banner]);
        std::vector<int> ids;
        for (ShopItemUI* r : rows()) ids.push_back(r->id);
        EXPECT_EQ(ids, c.ids);
        if (c.ids.front() == -1) {
            EXPECT_EQ(rows().front()->labelName->text(), data->selectedLangpack["none"]);
            EXPECT_FALSE(rows().front()->locked()) << "the empty choice counts as owned";
        }
        list->hide();
        EXPECT_FALSE(list->isOpen());
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(ShopTest, ARowShowsItsPictureAndTokenAndLocksAndPricesByTheBalance) {
    player->setCoin(300);
    list->showList(SHOP_TYPE::DOLL, nullptr);
    EXPECT_FALSE(row(0).locked()) << "doll 0 is owned from the first start";
    ShopItemUI& stuntman = row(1);
    EXPECT_TRUE(stuntman.locked());
    EXPECT_EQ(stuntman.itemString, "DOLL1");
    EXPECT_EQ(stuntman.sprItem->spriteName(), "doll1");
    EXPECT_EQ(stuntman.labelPrice->text(), "300");
    // Green only while the balance is above the price; the row follows the balance as it changes.
    struct Case {
        int coins;
        const char* sprite;
    };
    for (const Case c : {Case{300, "btn_xam"}, Case{301, "btn_xanh"}, Case{0, "btn_xam"}}) {
        // The row is not fetched again, so the same row has to react to the new balance. With a
        // price of 300, a balance of 300 still shows btn_xam and 301 shows btn_xanh, although
        // exactly 300 is enough to buy, as the buying test shows.
        player->setCoin(c.coins);
        EXPECT_EQ(stuntman.sprPrice->spriteName(), c.sprite) << c.coins << " coins";
    }
}

TEST_F(ShopTest, ALockedItemWithoutEnoughCoinsOpensTheCoinShopAndLeavesTheListAsItWas) {
    // One coin short of the price of 300.
    player->setCoin(299);
    list->showList(SHOP_TYPE::VEHICLE, nullptr);
    // Without this check, a panel that was open from the start would make the one after the tap
    // meaningless.
    ASSERT_FALSE(coinShop->panelShopCoin->activeSelf());
    row(3).clickItem();
    EXPECT_TRUE(coinShop->panelShopCoin->activeSelf());
    EXPECT_EQ(player->Coin(), 299);
    EXPECT_FALSE(player->hasShopItem("VEHICLE3", 3));
    EXPECT_TRUE(list->isOpen());
    // The empty choice, the cart and the rocket: the refused purchase neither removes nor adds a
    // row.
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(row(3).locked());
    EXPECT_EQ(gc->lastVehicleID, -1);
}

TEST_F(ShopTest, BuyingUnlocksTheRowWithoutApplyingItAndTheNextTapUsesIt) {
    player->setCoin(300);
    list->showList(SHOP_TYPE::VEHICLE, nullptr);
    // The first tap takes 300 coins and unlocks the rocket but leaves lastVehicleID at -1. The
    // second tap finds it owned, applies id 3 and closes the list.
    row(3).clickItem();
    EXPECT_EQ(player->Coin(), 0) << "a balance equal to the price is enough";
    EXPECT_TRUE(player->hasShopItem("VEHICLE3", 3));
    EXPECT_FALSE(row(3).locked());
    EXPECT_TRUE(list->isOpen());
    EXPECT_EQ(gc->lastVehicleID, -1) << "bought, not applied";
    row(3).clickItem();
    EXPECT_EQ(gc->lastVehicleID, 3);
    EXPECT_FALSE(list->isOpen());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(gc->State(), game::GAMESTATE::PREGAME_READY) << "choosing does not change the round's state";
}

TEST_F(ShopTest, TheNonePropRowClearsTheSlotThatOpenedTheList) {
    // Created before the prop is placed, so that placing it has a child to hide.
    engine::SceneObject& marker = slot->object().createChild("Marker");
    gc->placeProp(4, *slot);
    ASSERT_TRUE(slot->currentProp);
    EXPECT_FALSE(marker.activeSelf()) << "the slot's plus hides under a prop";
    gc->selectProps();
    // Choosing the slot opens the prop list and stores the slot in placerProccessing, which is how
    // the tap on the empty row reaches this slot.
    slot->Choose();
    ASSERT_TRUE(list->isOpen());
    EXPECT_EQ(list->placerProccessing.get(), slot);
    row(-1).clickItem();
    EXPECT_FALSE(slot->currentProp);
    EXPECT_TRUE(marker.activeSelf()) << "and shows again on the empty slot";
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(gc->State(), game::GAMESTATE::PREGAME_PROPS);
}

// Space launches past an open list; the launch closes it, and during the ride no list opens or
// applies a choice (a doll picked mid-ride used to be built frozen while the air points ran on).
TEST_F(ShopTest, TheLaunchClosesAnOpenListAndNoListOpensOrAppliesDuringTheRide) {
    ScriptedInput input;
    // Feeds the events before running the frame that reads them. An empty list runs a frame with
    // no new event, so Space stays held through the ten frames of the loop below.
    auto frameWith = [&](std::initializer_list<engine::InputEvent> events) {
        input.feed(events);
        frames(1);
    };
    gc->selectDolls();
    ASSERT_TRUE(list->isOpen());
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Space)});
    for (int i = 0; i < 10; ++i) frameWith({});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space)});
    ASSERT_EQ(gc->State(), game::GAMESTATE::SIMULATING);
    EXPECT_FALSE(list->isOpen()) << "the launch closes the list";
    EXPECT_TRUE(rows().empty());

    // Kept to compare addresses later: a doll built during the ride would be a different object
    // even with the same id.
    const game::Doll* riding = gc->currentDoll.get();
    gc->selectDolls();
    gc->selectVehicles();
    gc->selectKits();
    slot->Choose();
    EXPECT_FALSE(list->isOpen()) << "no list opens during the ride";
    // Called directly because no row is on screen to tap. Doll 1 and vehicle 0 both exist in the
    // catalogue, so an unknown id cannot be the reason that nothing changes.
    list->useItem(1, SHOP_TYPE::DOLL);
    list->useItem(0, SHOP_TYPE::VEHICLE);
    EXPECT_EQ(gc->currentDoll.get(), riding) << "a choice during the ride is not applied";
    EXPECT_EQ(gc->lastDollID, 0);
    EXPECT_EQ(gc->lastVehicleID, -1);

    gc->endGame();
    ASSERT_EQ(gc->State(), game::GAMESTATE::POSTGAME);
    gc->selectVehicles();
    EXPECT_FALSE(list->isOpen()) << "nor on the end screen";

    gc->resetSimulate();
    EXPECT_FALSE(list->isOpen());
    player->setCoin(300);
    gc->selectVehicles();
    EXPECT_TRUE(list->isOpen()) << "before the next launch the lists work again";
    // The first tap spends the 300 coins on the rocket and the second applies it, so this also
    // shows that choices are accepted again after the reset.
    row(3).clickItem();
    row(3).clickItem();
    EXPECT_EQ(gc->lastVehicleID, 3);
}

TEST(ItemPictures, AnItemIsDrawnCroppedToWhatItCoversAndAnEmptyOneDrawsNothing) {
    // This test uses no fixture, so it registers the component types itself before a template that
    // uses ShapeSprite is rendered.
    game::registerGameComponents();
    auto shape = roundtest::parse(R"({"name": "Block", "components": [
        {"type": "ShapeSprite", "shape": "box", "size": [4, 2], "color": [192, 64, 64]}]})");
    const engine::Image image = game::ItemPictures::render(*shape);
    ASSERT_FALSE(image.empty());
    // 16 pixels per unit: a 4 x 2 box, give or take the feathered edge.
    EXPECT_NEAR(image.width(), 64, 3);
    EXPECT_NEAR(image.height(), 32, 3);
    // A template without anything to draw covers no area to crop to, and the result is an empty
    // image.
    EXPECT_TRUE(game::ItemPictures::render(*roundtest::parse(R"({"name": "Nothing"})")).empty());
}

} // namespace
