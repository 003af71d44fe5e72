/*
 * Checks how content paths resolve when a mods folder lies beside the shipped content: which of
 * two files with the same path wins, and which paths are refused. The fixture fills three
 * temporary folders, then points the static roots of Resources at two of them, and the third
 * stands for the world outside. Each test reads through those shared roots, so they are put back
 * afterwards.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Resources;

// A shipped folder and a mods folder that both have props/box; the mods folder also reaches out
// with symlinks, one into the shipped content and one elsewhere.
struct ModsFolder : ::testing::Test {
    testsupport::TempDir shipped, mods, elsewhere;
    void SetUp() override {
        // The two boxes share a path but not a name, so the name that comes back tells which
        // folder was read.
        shipped.write("props/box.json", R"({"name": "ShippedBox"})");
        shipped.write("props/plank.json", R"({"name": "ShippedPlank"})");
        shipped.write("levels/yard.json",
                      R"({"name": "Yard", "children": [{"name": "A", "template": "props/box"}]})");
        mods.write("props/box.json", R"({"name": "ModBox"})");
        mods.write("levels/pit.json", R"({"name": "Pit", "children": [{"name": "A", "template": "props/box"},
                                                                        {"name": "B", "template": "props/plank"}]})");
        elsewhere.write("secret.json", R"({"name": "Secret"})");
        std::filesystem::create_symlink(shipped.path() / "props/plank.json",
                                        mods.path() / "levels/linked.json");
        std::filesystem::create_symlink(elsewhere.path() / "secret.json", mods.path() / "levels/escape.json");
        Resources::setRoot(shipped.path());
        Resources::setModsRoot(mods.path());
    }
    void TearDown() override {
        // The roots are static and outlive the fixture, whose temporary folders are about to go.
        // Without this reset later tests would look for content in them.
        Resources::setModsRoot({});
        Resources::setRoot(CRASHDOLL_CONTENT_DIR);
    }
    // The child must be one that includes a template, since its include is dereferenced unchecked;
    // an index past the end throws from at().
    static std::string includedName(const engine::Template& t, std::size_t child) {
        return t.root().children.at(child).include->name();
    }
};

TEST_F(ModsFolder, AModPathLooksInTheModFirstAndShippedContentIsUntouched) {
    const auto pit = Resources::loadTemplate("mods/levels/pit");
    ASSERT_TRUE(pit);
    EXPECT_EQ(includedName(*pit, 0), "ModBox") << "the mod's own box";
    EXPECT_EQ(includedName(*pit, 1), "ShippedPlank") << "what the mod lacks comes from the shipped content";
    // The yard asks for the same "props/box" as the pit does. The answer depends on where the
    // asking file lives, not on the path alone.
    const auto yard = Resources::loadTemplate("levels/yard");
    ASSERT_TRUE(yard);
    EXPECT_EQ(includedName(*yard, 0), "ShippedBox") << "a mod never replaces what shipped content uses";

    // Plain reads made while a mod file is read follow the same rule.
    const Resources::ReadingFrom reading("mods/levels/pit.json");
    // The path has no "mods/" prefix; the reading object above, in scope to the end of the test,
    // is what makes the mod's box come first.
    EXPECT_NE(Resources::loadText("props/box.json").find("ModBox"), std::string::npos);
    EXPECT_NE(Resources::loadText("props/plank.json").find("ShippedPlank"), std::string::npos);
}

TEST_F(ModsFolder, NoWayOutOfTheModsFolder) {
    EXPECT_FALSE(Resources::resolve("mods/levels/escape.json")) << "a symlink to elsewhere";
    EXPECT_TRUE(Resources::resolve("mods/levels/linked.json")) << "a symlink into the shipped content";
    EXPECT_THROW(Resources::loadText("mods/levels/escape.json"), std::exception);
    // A path passes if it either fails to resolve or resolves to something that doesn't exist;
    // only reaching a real file counts as a failure.
    for (const char* path :
         {"mods/../props/box.json", "mods//etc/passwd", "/etc/passwd", "mods/levels/../../x"})
        EXPECT_FALSE(Resources::resolve(path) && Resources::exists(path)) << path;
    const auto listed = Resources::list("mods/levels", ".json");
    // The listing applies the same rule as resolve(): the link into shipped content appears and
    // the escaping one is left out. Entries keep the "mods/" prefix.
    EXPECT_EQ(listed, (std::vector<std::string>{"mods/levels/linked.json", "mods/levels/pit.json"}));

    Resources::setModsRoot({});
    EXPECT_FALSE(Resources::resolve("mods/levels/pit.json")) << "no mods folder, no mod paths";
}

} // namespace
