#include "engine/app/app.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/round/game_controller.h"
#include "game/systems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Every file under content/ that the game can load builds without an error, so a broken file never
// reaches a player.
TEST(ContentTest, EveryTemplateSceneAndCatalogueEntryBuilds) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();

    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->levelList.empty());
    EXPECT_FALSE(data->dollPoolPrefab.empty());

    const auto root = engine::Resources::root();
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        // Files that are not templates: the catalogue, scene lists, tables and language packs.
        if (rel == "catalogue.json" || rel.rfind("scenes/", 0) == 0 || rel.rfind("host/", 0) == 0 ||
            rel.rfind("poses/", 0) == 0 || rel.rfind("lang/", 0) == 0 || rel.rfind("systems/", 0) == 0)
            continue;
        SCOPED_TRACE(rel);
        try {
            auto t = engine::Resources::loadTemplate(rel);
            ASSERT_TRUE(t);
            engine::SceneObject& copy = engine::instantiate(*t, app.scenes().current());
            copy.destroy();
            ++checked;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_GT(checked, 3);
    app.scenes().current().endFrame();

    for (const auto& entry : std::filesystem::directory_iterator(root / "scenes")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(app.scenes().loadScene(name));
        EXPECT_EQ(app.scenes().current().name(), name);
        app.runHeadless({}, 3);
        if (const char* dir = std::getenv("CRASHDOLL_SHOTS")) app.saveScreenshot(std::string(dir) + "/scene_" + name + ".png");
    }
}

// The menu's Play goes through the scene loader's mask into a round, and leaving the round goes
// back to the menu the same way.
TEST(ContentTest, MenuAndGameplayReachEachOtherBehindTheMask) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();
    ASSERT_NE(game::ensurePersistentSystems(app.scenes().current()), nullptr);
    ASSERT_TRUE(app.scenes().loadScene("menu"));
    app.runHeadless({}, 2);

    engine::SceneObject* menu = app.scenes().current().find("MainMenu");
    ASSERT_NE(menu, nullptr);
    menu->sendMessage("Play");
    app.runHeadless({}, 2);
    engine::SceneObject* mask = app.scenes().current().findIncludingInactive("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->activeInHierarchy());
    if (const char* dir = std::getenv("CRASHDOLL_SHOTS")) app.saveScreenshot(std::string(dir) + "/loading.png");
    app.runHeadless([&] { return app.scenes().current().name() == "gameplay" && !mask->activeSelf(); }, 120);
    EXPECT_EQ(app.scenes().current().name(), "gameplay");
    EXPECT_FALSE(mask->activeSelf());

    app.runHeadless({}, 3);
    auto* gc = game::GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    gc->toMenu();
    app.runHeadless([&] { return app.scenes().current().name() == "menu" && !mask->activeSelf(); }, 120);
    EXPECT_EQ(app.scenes().current().name(), "menu");
}
