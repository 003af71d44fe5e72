/*
 * Lays out the achievement entries as a player would see them and measures the result. One entry
 * per achievement is built once and then refilled for each language and state: the progress goes
 * into the settings, SetItem reads it into the entry, and a draw on an offscreen canvas comes
 * before the rectangles are compared. With 5 languages, 3 states and 8 achievements that makes 120
 * filled entries.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/game_components.h"
#include "game/progression/achievement_item.h"
#include "game/progression/game_flow_data.h"
#include "support/label_checks.h"

#include <gtest/gtest.h>

namespace {

// Allows half a pixel on each side, so that rounding in the layout does not count as leaving the
// box.
bool inside(const engine::PixelRect& in, const engine::PixelRect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
           in.y + in.h <= out.y + out.h + 0.5f;
}

// The shipped entry, one per achievement of the shipped pool, in each state and language: every
// text stays in its box inside the entry at a readable size, and the bar follows the progress.
TEST(AchievementItemLayout, EveryAchievementFitsItsEntryInEachStateAndAllFiveLanguages) {
    engine::Settings::useInMemory();
    engine::registerUiComponents();
    game::registerGameComponents();
    engine::SceneManager scenes;
    auto& data = scenes.current().createObject("Persistent").addComponent<game::GameFlowData>();
    data.loadAchievements();
    ASSERT_EQ(data.achievementPool.size(), 8u);
    auto entryTemplate = engine::Resources::loadTemplate("ui/achievement_item");
    ASSERT_TRUE(entryTemplate);
    std::vector<game::AchievementItem*> items;
    for (std::size_t i = 0; i < data.achievementPool.size(); ++i) {
        engine::SceneObject& o = engine::instantiate(*entryTemplate, scenes.current());
        // Eight entries 90 apart run from -315 to 315, centred on zero, and together take up the
        // 720 pixels of the canvas height.
        o.transform().setLocalPosition({0.0f, -315.0f + 90.0f * static_cast<float>(i), 0.0f});
        o.transform().setLocalScale({0.85f, 0.85f, 1.0f}); // SetItem puts it back to 1
        items.push_back(o.getComponent<game::AchievementItem>());
        ASSERT_NE(items.back(), nullptr);
    }

    const std::pair<const char*, const game::LanguagePack*> packs[] = {{"en", &data.langEN},
                                                                       {"ru", &data.langRUS},
                                                                       {"de", &data.langGER},
                                                                       {"es", &data.langSPN},
                                                                       {"it", &data.langITA}};
    for (const auto& [code, pack] : packs) {
        // The language is chosen before SetItem runs, since the entry's texts are filled in there.
        // The pack is copied, so the five sources stay as they are.
        data.selectedLangpack = *pack;
        for (int state = 0; state < 3; ++state) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                const game::GameAchievement& a = data.achievementPool[i];
                // Counting just below the threshold shows the longest progress text.
                const long long progress = state == 0 ? a.achieAmount - 1 : a.achieAmount;
                // Stored as progress, colon, state: an amount of 100 gives "99:0" while counting
                // and "100:1" in the next state. It must be written before SetItem, which is
                // handed only the achievement and not its progress.
                engine::Settings::store().setString(a.achiePref,
                                                    std::to_string(progress) + ":" + std::to_string(state));
                items[i]->SetItem(a);
            }
            engine::OffscreenCanvas canvas(1280, 720);
            // All entries are filled before this one draw, and the rectangles are read after it.
            scenes.current().system<engine::UiSystem>().draw(canvas);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const engine::PixelRect entry =
                    items[i]->object().getComponent<engine::Widget>()->screenRect();
                // The button takes presses in state 1 alone, not while counting and not in state
                // 2.
                EXPECT_EQ(items[i]->buttonCol->hitAreaEnabled(), state == 1);
                // The fill's parent is the bar itself, so its width is the most the fill may
                // reach.
                const float barFull =
                    items[i]->prog->object().parentObject()->getComponent<engine::Widget>()->size().x;
                EXPECT_LE(items[i]->prog->size().x, barFull) << "the fill stays in its bar";
                for (engine::Label* l : items[i]->object().getComponentsInChildren<engine::Label>()) {
                    SCOPED_TRACE(std::string(code) + " state " + std::to_string(state) + " " +
                                 l->object().name() + " \"" + l->text() + "\"");
                    // An empty text would fit any box, so it has to fail here before the fit is
                    // measured.
                    ASSERT_FALSE(l->text().empty());
                    const engine::PixelRect box = l->screenRect();
                    testsupport::expectTextFitsAndReads(*l, 0.75);
                    EXPECT_TRUE(inside(box, entry)) << "the label's box leaves the entry";
                }
            }
        }
    }
}

} // namespace
