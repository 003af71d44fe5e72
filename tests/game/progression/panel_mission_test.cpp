/*
 * Lays out the real mission panel for every combination of interface size, language and level
 * mission, and checks each label's text against its box and each box against the card. Missions
 * are read from the level files, shown through ShowMission() and drawn to an offscreen canvas
 * before anything is measured. The interface scale is shared by the whole process, so the test
 * puts it back to 1 at the end.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/store/settings.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/common/game_settings.h"
#include "game/game_components.h"
#include "game/lang/lang_label.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/panel_mission.h"
#include "game/progression/progression_components.h"
#include "game/progression/unlock_mission.h"
#include "support/label_checks.h"

#include <gtest/gtest.h>

namespace {

// Allows half a pixel on each side for rounding: with the outer edge at 100, a box starting at
// 99.6 passes and one at 99.4 does not.
bool inside(const engine::PixelRect& in, const engine::PixelRect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
           in.y + in.h <= out.y + out.h + 0.5f;
}

// The shipped panel with every level's mission, in every language and at every interface size: each text
// stays in its box on the card at a readable size.
TEST(PanelMissionLayout, EveryLevelsMissionFitsThePanelInAllFiveLanguages) {
    engine::Settings::useInMemory();
    // Both registrations come before the template is loaded, since it is made of components from
    // the two sets.
    engine::registerUiComponents();
    game::registerGameComponents();
    engine::SceneManager scenes;
    auto& data = scenes.current().createObject("Persistent").addComponent<game::GameFlowData>();
    data.loadCatalogue();
    auto panelTemplate = engine::Resources::loadTemplate("ui/mission_panel");
    ASSERT_TRUE(panelTemplate);
    auto* panel = engine::instantiate(*panelTemplate, scenes.current()).getComponent<game::PanelMission>();
    ASSERT_NE(panel, nullptr);
    const engine::Widget* card = panel->object().getComponent<engine::Widget>();

    std::vector<game::UnlockMission> missions;
    for (const game::LevelEntry& level : data.levelList) {
        const nlohmann::json json = engine::Resources::loadJson(level.prefab->file());
        game::UnlockMission m;
        game::unlockMissionTable()->readInto(
            m, engine::FieldReader(json["components"][0]["specialUnlock"], level.prefab->file(), ""));
        // The longest count it can show.
        engine::Settings::store().setInt(m.prefKey(), m.requireTime);
        missions.push_back(m);
    }
    // Compares with the raw catalogue file, so a level dropped while loading cannot quietly escape
    // the layout check.
    ASSERT_EQ(missions.size(), engine::Resources::loadJson("catalogue.json")["levels"].size());

    const std::pair<const char*, const game::LanguagePack*> packs[] = {{"en", &data.langEN},
                                                                       {"ru", &data.langRUS},
                                                                       {"de", &data.langGER},
                                                                       {"es", &data.langSPN},
                                                                       {"it", &data.langITA}};
    // Every size the settings card steps through.
    std::vector<float> scales;
    // Adding the step repeatedly in floating point can land just above the maximum; the small
    // margin keeps the largest size in the list.
    for (float k = game::GameSettings::kMinUiScale; k <= game::GameSettings::kMaxUiScale + 1e-4f;
         k += game::GameSettings::kUiScaleStep)
        scales.push_back(k);
    for (const float scale : scales)
        for (const auto& [code, pack] : packs) {
            engine::UiSystem::setUserScale(scale);
            data.selectedLangpack = *pack;
            // The panel was built before this language was chosen, so its fixed captions are
            // started again to take their text from the new pack.
            panel->object().forEachActiveComponent([](engine::Component& c) {
                if (auto* l = dynamic_cast<game::LangLabel*>(&c)) l->start();
            });
            for (const game::UnlockMission& m : missions) {
                panel->ShowMission(m);
                // Moves the opening animation to its end, so the labels are measured where they
                // come to rest.
                panel->tweener->sample(1.0f);
                engine::OffscreenCanvas canvas(1280, 720);
                scenes.current().system<engine::UiSystem>().draw(canvas);
                for (engine::Label* l : panel->object().getComponentsInChildren<engine::Label>()) {
                    SCOPED_TRACE(std::string(code) + " at " + std::to_string(scale) + " " +
                                 l->object().name() + " \"" + l->text() + "\"");
                    // An empty text would fit in any box, so it has to fail here first.
                    ASSERT_FALSE(l->text().empty());
                    const engine::PixelRect box = l->screenRect();
                    testsupport::expectTextFitsAndReads(*l, 0.75);
                    // The text was checked against its box above; with the box inside the card,
                    // the text is on the card too.
                    EXPECT_TRUE(inside(box, card->screenRect())) << "the label's box leaves the card";
                }
            }
        }
    engine::UiSystem::setUserScale(1.0f);
}

} // namespace
