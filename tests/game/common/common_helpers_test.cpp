/*
 * Covers three helpers for things that exist once: a singleton made on first use, an asset cache
 * keyed by path, and a component that carries its object over scene loads. The singletons outlive
 * a test, so the tests reset them before relying on their state.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "game/common/assets_manager.h"
#include "game/common/dont_destroy_on_load_this.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace engine;
using game::AssetsManager;
using game::DontDestroyOnLoadThis;

namespace {
struct Service : game::Singleton<Service> {
    int value = 0;
};
} // namespace

TEST(SingletonTest, CreatedOnFirstAccessAndThenTheSame) {
    Service::ResetForTests();
    EXPECT_FALSE(Service::Exists());
    Service::Instance().value = 7;
    EXPECT_TRUE(Service::Exists());
    EXPECT_EQ(Service::Instance().value, 7);
    EXPECT_EQ(&Service::Instance(), &Service::Instance());
}

TEST(AssetsManagerTest, LoadsOncePerPathAndRemembersMisses) {
    testsupport::TempDir dir;
    Resources::setRoot(dir.path());
    AssetsManager::ResetForTests();
    dir.write("ADManager.json", R"({"name": "ADManager"})");

    // The read count keeps running across tests, so only the difference from here means anything.
    const int before = Resources::fileReads();
    auto first = AssetsManager::Instance().GetAsset("ADManager");
    auto second = AssetsManager::Instance().GetAsset("ADManager");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Resources::fileReads(), before + 1);

    EXPECT_EQ(AssetsManager::Instance().GetAsset("Nothing"), nullptr);
    dir.write("Nothing.json", R"({"name": "Nothing"})"); // appears later: still remembered as missing
    EXPECT_EQ(AssetsManager::Instance().GetAsset("Nothing"), nullptr);
    // Neither miss counts as a read, even though the file exists by the second one.
    EXPECT_EQ(Resources::fileReads(), before + 1);

    // The cache still holds an asset and a miss from the temporary folder, which later tests must
    // not be given.
    AssetsManager::ResetForTests();
    Resources::setRoot(CRASHDOLL_CONTENT_DIR);
}

TEST(DontDestroyOnLoadThisTest, LoadingTheSameSceneTwiceKeepsOneCopy) {
    SceneManager scenes;
    auto build = [] {
        auto scene = std::make_unique<Scene>("menu");
        scene->createObject("Keeper").addComponent<DontDestroyOnLoadThis>();
        scene->createObject("Ordinary");
        return scene;
    };
    scenes.replace(build());
    scenes.current().endFrame();
    scenes.replace(build());
    scenes.current().endFrame(); // the second copy destroyed itself at creation
    scenes.replace(build());
    scenes.current().endFrame();

    int keepers = 0;
    for (const auto& root : scenes.current().roots()) keepers += root->name() == "Keeper";
    EXPECT_EQ(keepers, 1);
    ASSERT_TRUE(DontDestroyOnLoadThis::instance);
    // The surviving keeper must belong to the newest scene, not just outlive the one it was
    // created in.
    EXPECT_EQ(&DontDestroyOnLoadThis::instance->scene(), &scenes.current());
}
