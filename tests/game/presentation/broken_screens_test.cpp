#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "game/headless_round_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string allLines(const engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines()) out += l + "\n";
    return out;
}

// One broken effect or screen file must not stop every round: a broken effect is left out with its
// message, and a broken screen is replaced by its plain stand-in. Each case plays a whole headless
// round over a copy of the shipped content with one file broken.
TEST(BrokenScreens, ABrokenEffectIsLeftOutAndABrokenScreenFallsBackToAPlainOne) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> expected; // in one log line
    };
    const std::vector<Case> cases = {
        {"effects/dust.json", R"({"name": "Dust", "components": [)", {"effects/dust", "left out"}},
        {"effects/explosion.json",
         R"({"name": "Boom", "components": [{"type": "ParticleSystem", "burst": "many"}]})",
         {"effects/explosion", "cannot be built", "left out"}},
        {"effects/gears.json", nullptr, {"effects/gears", "left out"}},
        {"ui/hud.json", R"({"name": "HUD", "children": [})", {"ui/hud", "ui/hud_plain.json"}},
        {"ui/selection.json",
         R"({"name": "Selection", "components": [{"type": "Nothing"}]})",
         {"ui/hud", "ui/hud_plain.json", "Nothing"}},
        {"ui/end_screen.json",
         R"({"name": "EndScreen", "components": [{"type": "EndgameUIController", "coin": "Nowhere"}]})",
         {"ui/end_screen", "ui/end_screen_plain.json", "Nowhere"}},
        {"ui/coin_shop.json", R"([1, 2)", {"ui/coin_shop", "ui/coin_shop_plain.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::TempDir dir;
        std::filesystem::copy(CRASHDOLL_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
        if (c.text)
            dir.write(c.file, c.text);
        else
            std::filesystem::remove(dir.path() / c.file);
        engine::Resources::setRoot(dir.path());
        engine::LogCapture log;
        game::GameOptions o;
        o.app.headless = true;
        o.app.seed = 3;
        const nlohmann::json round = roundtest::playHeadless(o);
        engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
        ASSERT_TRUE(round.is_object());
        EXPECT_GT(round["score"]["total"].get<long long>(), 0);
        EXPECT_GT(round["coinsEarned"].get<int>(), 0) << "the end screen, plain or not, credits the round";
        bool said = false;
        for (const auto& line : log.lines()) {
            bool all = true;
            for (const auto& text : c.expected) all = all && line.find(text) != std::string::npos;
            said = said || all;
        }
        EXPECT_TRUE(said) << allLines(log);
    }
}

} // namespace
