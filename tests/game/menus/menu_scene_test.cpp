/*
 * Runs the menu scene in a headless app and drives it by messages, a button click and direct calls
 * on its controller. The fixture creates the persistent systems in the starting scene before the
 * menu is loaded, so the catalogue and player data are there when the menu starts. Each test then
 * enters the menu and reads its panels, sprites and labels, the player's data or the calls the
 * host recorded. The host, settings store, time and sprite atlas are shared by the process, so
 * what one test leaves in them can reach the next.
 */
#include "engine/app/app.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "engine/input/input.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/renderer.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/common/game_settings.h"
#include "game/common/settings_applier.h"
#include "game/game_components.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"
#include "game/menus/level_item_ui.h"
#include "game/menus/menu_ui_controller.h"
#include "game/menus/physic_visual_menu.h"
#include "game/menus/settings_ui.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/vehicle.h"
#include "game/systems.h"
#include "support/label_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using game::MenuUIController;

// The menu scene as the game loads it, with a host that records what the menu asks for.
struct MenuSceneTest : ::testing::Test {
    std::unique_ptr<engine::App> app;
    game::GameFlowData* data = nullptr;
    // Borrowed: HostActivity owns the recorder once SetUp has handed it over. Installing another
    // host leaves this pointer without an owner behind it, so a test that does so sets it to null
    // and must not use calls() afterwards.
    engine::RecordingHost* host = nullptr;

    // The order matters: the recorder is installed before the persistent systems are created and
    // before a test loads the menu, so what they ask of the host from then on is recorded.
    void SetUp() override {
        engine::AppOptions o;
        o.headless = true;
        app = std::make_unique<engine::App>(o);
        game::registerMenuComponents();
        auto recording = std::make_unique<engine::RecordingHost>();
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
        host = recording.get();
        engine::HostActivity::setHost(std::move(recording));
        data = game::ensurePersistentSystems(app->scenes().current());
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // data without checking it again.
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        app.reset();
        // Time is reset last, once the scene is gone. The showcase runs at a scale of 4 and the
        // loader at 0.1, and either would otherwise carry over into later tests of the same
        // process.
        engine::Time::reset();
    }
    // Loads the menu, runs two frames with no stop condition and looks the controller up. The load
    // is checked with EXPECT because ASSERT returns without a value, which a function returning a
    // pointer does not allow. Callers therefore assert that the result is not null before using
    // it.
    MenuUIController* enterMenu() {
        EXPECT_TRUE(app->scenes().loadScene("menu"));
        app->runHeadless({}, 2);
        return app->scenes().current().findObjectOfType<MenuUIController>();
    }
    // Counts calls whose method name matches exactly, over everything recorded since SetUp,
    // including what was asked while the menu loaded.
    int calls(const std::string& method) const {
        return static_cast<int>(std::count_if(host->calls.begin(), host->calls.end(),
                                              [&](const auto& c) { return c.method == method; }));
    }
    // False covers three cases: the reference is empty, the object itself is inactive, or one of
    // its parents is. A panel that is switched on under a hidden parent therefore counts as not
    // shown.
    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(MenuSceneTest, TheFirstMenuFrameDrawsOnlyThePicturesItShows) {
    // The atlas lives for the whole program: a test before this one in the same process may have
    // drawn the round's pictures already.
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    if (atlas.drawn("btn_pause")) GTEST_SKIP() << "the round's pictures were drawn by an earlier test";
    ASSERT_NE(enterMenu(), nullptr);
    engine::OffscreenCanvas canvas(1280, 720);
    engine::drawScene(app->scenes().current(), canvas);
    app->scenes().current().system<engine::UiSystem>().draw(canvas);
    // The main screen's spin button is on screen; the round's pause button is not, and waits for
    // the round.
    EXPECT_TRUE(atlas.drawn("btn_spin"));
    // The pair tells a picture that is put off from one that is missing: the atlas knows btn_pause
    // by name, but has not drawn it yet.
    EXPECT_TRUE(atlas.has("btn_pause"));
    EXPECT_FALSE(atlas.drawn("btn_pause"));
}

TEST_F(MenuSceneTest, ARoundLeftThroughLevelsComesBackToTheList) {
    // Has to be set before enterMenu(), whose two frames already decide which panel the menu opens
    // on.
    data->loadLevelsList = true;
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shown(menu->levelPanel));
    EXPECT_FALSE(shown(menu->menuPanel));
    EXPECT_EQ(calls("ShowLevelsAD"), 1);
    ASSERT_TRUE(menu->lstLevelItem);
    // Every level the catalogue lists has its entry: none of them failed to load.
    EXPECT_EQ(menu->lstLevelItem->size(), engine::Resources::loadJson("catalogue.json")["levels"].size());
}

// However many levels there are, the list opens on the first card and scrolls to the last one.
TEST_F(MenuSceneTest, TheLevelListOpensOnTheFirstLevelAndScrollsToTheLast) {
    data->loadLevelsList = true;
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    // With a single card the first and the last would be the same, and scrolling would prove
    // nothing.
    ASSERT_TRUE(menu->lstLevelItem && menu->lstLevelItem->size() >= 2);
    ASSERT_TRUE(menu->levelScrollview);
    // Runs a frame and draws the interface before measuring, so a scroll position set just before
    // the call has taken effect. Only the horizontal extent is compared, because the list scrolls
    // sideways. One pixel of slack is allowed at each end: a view at x 100 that is 800 wide
    // accepts a card reaching from 99 to 901. A card that was not laid out counts as out of view.
    auto inView = [&](std::size_t i) {
        app->runHeadless({}, 1);
        engine::OffscreenCanvas canvas(1280, 720);
        app->scenes().current().system<engine::UiSystem>().draw(canvas);
        const engine::Widget* card = (*menu->lstLevelItem)[i]->object().getComponent<engine::Widget>();
        if (!card || !card->layout().laidOut) return false;
        const engine::PixelRect c = card->screenRect(), v = menu->levelScrollview->screenRect();
        return c.x >= v.x - 1.0f && c.x + c.w <= v.x + v.w + 1.0f;
    };
    EXPECT_TRUE(inView(0));
    menu->levelScrollview->setScrollPosition(menu->levelScrollview->maxScroll());
    EXPECT_TRUE(inView(menu->lstLevelItem->size() - 1));
}

TEST_F(MenuSceneTest, TheMainMenuHidesRemoveAdsAndTogglesSoundAndSlowMotion) {
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shown(menu->menuPanel));
    EXPECT_FALSE(shown(menu->levelPanel));
    EXPECT_FALSE(shown(menu->removeAdsButton));
    auto* player = game::PlayerPersistentData::instance();
    ASSERT_NE(player, nullptr);
    struct Step {
        const char* op;
        bool sound, slow;
        const char* soundSprite;
        const char* slowSprite;
    };
    // The rows build on each other, starting with both options on. Each message flips one option
    // and must leave the other alone, so every row checks both values and both sprites; after the
    // fourth press both are on again.
    const Step steps[] = {{"Sound", false, true, "btn_tieng_tat", "btn_oc_sen"},
                          {"Slow", false, false, "btn_tieng_tat", "ocsen"},
                          {"Sound", true, false, "btn_tieng_bat", "ocsen"},
                          {"Slow", true, true, "btn_tieng_bat", "btn_oc_sen"}};
    for (const Step& s : steps) {
        menu->object().sendMessage(s.op);
        EXPECT_EQ(player->Sound(), s.sound) << s.op;
        EXPECT_EQ(player->Slow(), s.slow) << s.op;
        EXPECT_EQ(menu->sprSound->spriteName(), s.soundSprite) << s.op;
        EXPECT_EQ(menu->sprSlow->spriteName(), s.slowSprite) << s.op;
    }
}

TEST_F(MenuSceneTest, TheShowcaseRidesSilentlyAtFourTimesSpeed) {
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    auto* showcase = app->scenes().current().findObjectOfType<game::PhysicVisualMenu>();
    ASSERT_NE(showcase, nullptr);
    // The vehicle and the doll are inspected only after ten more frames, so that the ride is under
    // way when its silence is checked.
    app->runHeadless({}, 10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f);
    ASSERT_TRUE(showcase->vehicle);
    ASSERT_TRUE(showcase->doll);
    EXPECT_FALSE(showcase->vehicle->allowSound);
    EXPECT_FALSE(showcase->doll->allowSound);
    // A vehicle without an engine source passes as well; one that has a source must not be playing
    // it.
    EXPECT_FALSE(showcase->vehicle->engineAudio && showcase->vehicle->engineAudio->isPlaying());
    // Choosing a level leaves the showcase's speed behind: the loader runs at its own 0.1 and the
    // round sets its own time when it starts.
    menu->LoadLevel(data->levelList.front().prefab, false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    // The fixed step is a global of its own, so it is checked beside the scale: both have to hold
    // the loader's values once a level is chosen.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(MenuSceneTest, EscClosesWhatIsOpenAndOnTheMainMenuAsksToQuit) {
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    int quits = 0;
    // The hook is static and captures a local by reference, so it has to be emptied before the
    // test returns. Only EXPECT is used between here and that point: a failing ASSERT would return
    // early and leave the hook holding a dead reference.
    MenuUIController::quitGame = [&quits] { ++quits; };
    menu->ShowLevels();
    menu->ShowAchie();
    // Each back() undoes one layer. The first closes the achievements panel over the level list,
    // the second leaves the list for the main menu, the third finds nothing open and shows the
    // quit dialog, and the fourth closes that dialog again.
    menu->back();
    EXPECT_FALSE(shown(menu->panelAchie));
    EXPECT_TRUE(shown(menu->levelPanel));
    menu->back();
    EXPECT_TRUE(shown(menu->menuPanel));
    menu->back();
    EXPECT_TRUE(shown(menu->panelQuit));
    menu->back();
    EXPECT_FALSE(shown(menu->panelQuit));
    EXPECT_EQ(quits, 0) << "Esc never quits by itself";
    menu->AskQuit();
    menu->object().sendMessage("Quit");
    EXPECT_EQ(quits, 1);
    MenuUIController::quitGame = {};
}

TEST_F(MenuSceneTest, TheDataResetAsksFirstThenClearsTheStoreAndStartsAFreshMenu) {
    engine::HostActivity::setHost(
        std::make_unique<engine::DesktopHost>(engine::DesktopHost::Mode::Instant, engine::loadPlacements()));
    host = nullptr;
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    auto* player = game::PlayerPersistentData::instance();
    player->setCoin(5000);
    player->unlockItem("LEVEL2");
    menu->AskReset();
    EXPECT_TRUE(shown(menu->panelReset));
    EXPECT_EQ(player->Coin(), 5000) << "asking changes nothing";
    menu->HideReset();
    EXPECT_EQ(player->Coin(), 5000);
    std::vector<int> balances;
    // Subscribed after setCoin(5000), so the list holds only what the reset reports. The callback
    // captures balances by reference, so the handle is declared after it and is destroyed first.
    engine::Subscription coins = player->OnCoinChange.subscribe([&](int b) { balances.push_back(b); });
    menu->AskReset();
    menu->object().sendMessage("Zhuxiao");
    EXPECT_EQ(balances, std::vector<int>{0}) << "the coin display hears of the empty balance";
    EXPECT_FALSE(shown(menu->panelReset));
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_FALSE(player->hasShopItem("LEVEL2", 2));
    EXPECT_TRUE(player->hasShopItem("LEVEL0", 0)) << "the defaults read back";
    // A Ref turns empty when its object is destroyed, which lets the wait below tell the old
    // controller from its successor.
    engine::Ref<MenuUIController> old = menu;
    // Both conditions are needed. The scene is called "menu" before and after the reset, and a
    // search by type alone would be satisfied at once by the old controller. The wait ends when
    // the old one is gone and another is found, or after 600 frames, in which case the checks
    // below fail.
    app->runHeadless([&] { return !old && app->scenes().current().findObjectOfType<MenuUIController>(); },
                     600);
    EXPECT_FALSE(old);
    EXPECT_EQ(app->scenes().current().name(), "menu");
    EXPECT_NE(app->scenes().current().findObjectOfType<MenuUIController>(), nullptr);
}

// Builds the path from the leaf upwards by putting each parent's name in front, so C under B under
// A gives "A/B/C". It labels failures, where an object's name alone may not say which label is
// meant.
std::string pathOf(const engine::SceneObject& o) {
    std::string p = o.name();
    for (const engine::SceneObject* up = o.parentObject(); up; up = up->parentObject())
        p = up->name() + "/" + p;
    return p;
}

// Visits a parent before its children. The early return drops the whole ItemShop subtree, not just
// its root. Children of an inactive object are still visited but never collected, because
// activeInHierarchy needs every ancestor to be active.
void collect(engine::SceneObject& o, std::vector<engine::Label*>& out) {
    if (o.name() == "ItemShop") return; // the item shop checks its own texts
    if (auto* l = o.getComponent<engine::Label>(); l && o.activeInHierarchy()) out.push_back(l);
    for (const auto& c : o.children()) collect(*c, out);
}

// Allows one pixel of overhang at each edge: if b starts at x 100 and is 50 wide, a may reach from
// 99 to 151.
bool inside(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x >= b.x - 1 && a.y >= b.y - 1 && a.x + a.w <= b.x + b.w + 1 && a.y + a.h <= b.y + b.h + 1;
}

// Every text of the main menu, the level list, the achievements panel and the two dialogs stays in
// its box in all five languages at a size still meant to be read, and a text on a button stays on it.
TEST_F(MenuSceneTest, EveryTextFitsInAllFiveLanguages) {
    data->loadLevelsList = true;
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    engine::SceneObject& root = menu->object();
    const std::pair<const char*, const game::LanguagePack*> packs[] = {{"en", &data->langEN},
                                                                       {"ru", &data->langRUS},
                                                                       {"de", &data->langGER},
                                                                       {"es", &data->langSPN},
                                                                       {"it", &data->langITA}};
    for (const auto& [code, pack] : packs) {
        SCOPED_TRACE(code);
        ASSERT_FALSE(pack->empty());
        data->selectedLangpack = *pack;
        // The panels are switched on directly, all at once, because collect() takes only labels
        // that are active in the hierarchy. Going through the controller would show one screen and
        // hide another. A panel that is not found is skipped here, so the label count below is
        // what notices a largely empty menu.
        for (const char* panel : {"MenuPanel", "LevelPanel", "AchiePanel", "ResetPanel", "QuitPanel"})
            if (engine::SceneObject* p =
                    app->scenes().current().findIncludingInactive(std::string("UI Root/") + panel))
                p->setActive(true);
        // The two kinds of text are renewed in different ways: MenuMultilang is handed the pack,
        // while each LangLabel has start() called again. Both come after selectedLangpack is set,
        // so that a later pass does not measure the language before it.
        root.getComponent<game::MenuMultilang>()->ChangeLanguage(*pack);
        for (auto* l : root.getComponentsInChildren<game::LangLabel>()) l->start();
        for (const auto& ref : *menu->lstLevelItem)
            if (game::LevelItemUI* e = ref.get()) {
                const game::LevelEntry* level = data->findLevel(e->id);
                ASSERT_NE(level, nullptr);
                // Cards are filled in by hand because their names come from the catalogue and were
                // set in an earlier language. The id and prefab stay the level's own; only the
                // name is translated, and the number is a wide one.
                e->setItem(e->id, pack->itemName(level->levelName), 88888, menu, level->prefab);
            }
        menu->ShowAchie();
        // The boxes are read only after this draw, since panels and texts have just changed and no
        // frame is run in between.
        engine::OffscreenCanvas canvas(1280, 720);
        app->scenes().current().system<engine::UiSystem>().draw(canvas);

        std::vector<engine::Label*> labels;
        collect(root, labels);
        // Guards against an empty pass: with few or no labels collected, the loop below would
        // succeed without measuring anything.
        ASSERT_GT(labels.size(), 40u);
        for (engine::Label* l : labels) {
            if (l->text().empty()) continue;
            SCOPED_TRACE(pathOf(l->object()) + " \"" + l->text() + "\"");
            const engine::PixelRect box = l->screenRect();
            testsupport::expectTextFitsAndReads(*l, 0.7);
            // The search goes up through the parents, so a label nested deeper inside a button is
            // held to that button's face too. Labels outside a button are checked against their
            // own box only.
            if (const auto* button = l->object().getComponentInParent<engine::Button>()) {
                const engine::PixelRect face = button->object().getComponent<engine::Widget>()->screenRect();
                EXPECT_TRUE(inside(box, face)) << "the label's box leaves its button";
            }
        }
    }
}

} // namespace

TEST_F(MenuSceneTest, TheSettingsButtonsChangeTheStoreAndTheScreenShowsItAtOnce) {
    // The expected texts below are one press away from the defaults, so the test needs a store in
    // which nothing has been set.
    engine::Settings::useInMemory();
    MenuUIController* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    engine::SceneObject* cog =
        app->scenes().current().findIncludingInactive("UI Root/MenuPanel/Buttons/Settings/Button");
    ASSERT_NE(cog, nullptr);
    // The card is hidden at first, so the search has to include inactive objects.
    auto* settings = app->scenes().current().findObjectOfType<game::SettingsUI>(true);
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(settings->shown());
    cog->getComponent<engine::Button>()->click({0, 0}); // as the cog's click sends it
    ASSERT_TRUE(settings->shown());

    // Each message is sent once and has a row of its own, so no expected text depends on an
    // earlier press. A toggle that ends on Off therefore started on.
    const struct {
        const char* message;
        const char* row;
        const char* shows;
    } cases[] = {{"MasterDown", "Master", "90%"},
                 {"MusicUp", "Music", "80%"},
                 {"EffectsDown", "Effects", "90%"},
                 {"UiScaleDown", "UiScale", "88%"},
                 {"ToggleGore", "Gore", "Off"},
                 {"ToggleFullscreen", "Fullscreen", "Fullscreen"},
                 {"ToggleFocusPause", "FocusPause", "Off"},
                 {"ToggleSlow", "Slow", "Off"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(settings->object().sendMessage(c.message)) << c.message;
        EXPECT_EQ(settings->valueText(c.row), c.shows) << c.message;
    }
    // Reading through GameSettings instead of the card shows that the presses reached the store
    // and did not just change the text on screen.
    const game::SettingsValues v = game::GameSettings::read();
    EXPECT_NEAR(v.masterVolume, 0.9f, 1e-4f);
    EXPECT_FALSE(v.gore);
    EXPECT_FALSE(menu->playerPersistentData->Slow()) << "the snail button's option, the same key";
    EXPECT_EQ(menu->sprSlow->spriteName(), "ocsen") << "and its sprite follows";
    // The sizes and volumes stay applied after the store goes: put them back for the tests after.
    engine::Settings::useInMemory();
    game::applySettings(game::GameSettings::defaults());
}

// The card grows with the interface size to the whole screen, and the balance is drawn over every
// scene: it makes way while the card is open and is back after, also when the card's scene goes.
TEST_F(MenuSceneTest, TheCoinBalanceMakesWayForTheSettingsCard) {
    engine::Settings::useInMemory();
    ASSERT_NE(enterMenu(), nullptr);
    auto* coins = game::ShopCoinUI::instance();
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(shown(coins->balance));
    auto* settings = app->scenes().current().findObjectOfType<game::SettingsUI>(true);
    ASSERT_NE(settings, nullptr);
    settings->Show();
    EXPECT_FALSE(shown(coins->balance));
    settings->Hide();
    EXPECT_TRUE(shown(coins->balance));
    // The card is left open here: no Hide() runs before the scene is replaced, so the balance has
    // to come back because the card went away. The instance check below rules out a new balance
    // that had never been hidden.
    settings->Show();
    ASSERT_TRUE(app->scenes().loadScene("menu"));
    app->runHeadless({}, 2);
    ASSERT_EQ(game::ShopCoinUI::instance(), coins) << "the balance outlives the scene";
    EXPECT_TRUE(shown(coins->balance));
}
