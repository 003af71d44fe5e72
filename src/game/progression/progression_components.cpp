/*
 * Builds the tables through which content files fill the progression objects, tying each content
 * name to a member, or to a loader call, together with its default and, for numbers, its permitted
 * range. The component tables are built anew on each call and handed over as one list. The mission
 * table describes a plain struct instead, so it is built once and shared by its callers.
 */
#include "game/progression/progression_components.h"

#include "engine/content/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "game/common/content_fields.h"
#include "game/progression/achievement_item.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/panel_mission.h"
#include "game/progression/player_persistent_data.h"
#include "game/progression/unlock_mission.h"

namespace game {

using engine::Range;

std::shared_ptr<const engine::Fields<UnlockMission>> unlockMissionTable() {
    // Built on the first call; later calls return the same table, so a change to it would reach
    // each user.
    static const auto table = [] {
        auto t = engine::fieldsOf<UnlockMission>("");
        // The required count starts at 1 although the struct's own initial value is 0. With 0, a
        // stored count of 0 would already satisfy doneMission, and a COIN mission would never pay,
        // because its first qualifying round makes the count 1 and payment needs an exact match.
        t->choice("missionType", &UnlockMission::missionType,
                  {{"None", MissionType::None},
                   {"Score", MissionType::Score},
                   {"ScoreWithVehicle", MissionType::ScoreWithVehicle}},
                  MissionType::None)
            .integer("amount", &UnlockMission::amount, 0, Range::from(0, bounds::kPrice))
            .note("the score to beat; 0 shows no mission")
            .integer("requireTime", &UnlockMission::requireTime, 1, Range::from(1, bounds::kCount))
            .note("qualifying rounds needed")
            .choice("unlockType", &UnlockMission::unlockType,
                    {{"DOLL", SHOP_TYPE::DOLL},
                     {"VEHICLE", SHOP_TYPE::VEHICLE},
                     {"KIT", SHOP_TYPE::KIT},
                     {"PROP", SHOP_TYPE::PROP},
                     {"COIN", SHOP_TYPE::COIN},
                     {"LEVEL", SHOP_TYPE::LEVEL}},
                    SHOP_TYPE::COIN)
            .integer("unlockSID", &UnlockMission::unlockSID, 0, Range::from(0, bounds::kPrice))
            .note("the reward's id; for COIN the coins paid on completion");
        return t;
    }();
    return table;
}

engine::ComponentTables progressionComponents() {
    auto flow = engine::fieldsOf<GameFlowData>("GameFlowData", "The catalogue and the chosen items, for the "
                                                               "whole run.");
    // These two fields have no member behind them: applying one passes the file name to the
    // loader.
    flow->string(
            "catalogue", [](GameFlowData& g, const std::string& file) { g.loadCatalogue(file); },
            "catalogue.json")
        .string(
            "achievements", [](GameFlowData& g, const std::string& file) { g.loadAchievements(file); },
            "achievements.json")
        .note("the achievement pool, in the panel's order");
    auto player = engine::fieldsOf<PlayerPersistentData>("PlayerPersistentData", "The saved progress.");
    // With this on, hasShopItem answers true for every token, so missions that reward an item or
    // level count as taken. COIN missions still go by their count.
    player->boolean("UnlockAll", &PlayerPersistentData::UnlockAll, false)
        .note("every item counts as owned (for trying content)");

    auto item = engine::fieldsOf<AchievementItem>("AchievementItem", "One entry of the achievements panel.");
    using A = AchievementItem;
    // Grouped by widget type, which must match the member's Ref; achiButton is bound as a sprite
    // despite its name.
    item->components<engine::Label>(
            {{"lbDesc", &A::lbDesc}, {"lbButton", &A::lbButton}, {"lbPrize", &A::lbPrize}})
        .components<engine::Sprite>({{"sprIcon", &A::sprIcon}, {"achiButton", &A::achiButton}})
        .component("buttonCol", &A::buttonCol)
        .component("prog", &A::prog)
        .note("the progress bar, as wide as the progress");

    auto panel = engine::fieldsOf<PanelMission>("PanelMission", "Shows the level's unlock mission.");
    // The default of 2.5 repeats the member's initial value, so change both together. The tick
    // icon is bound as a node because its member refers to a whole scene object.
    panel->component("tweener", &PanelMission::tweener)
        .note("slides the panel in (forward) and out (reverse)")
        .components<engine::Label>({{"lbDesc", &PanelMission::lbDesc}, {"lbReward", &PanelMission::lbReward}})
        .node("tickicon", &PanelMission::tickicon)
        .number("stayTime", &PanelMission::stayTime, 2.5f, Range::from(0, bounds::kTime))
        .note("game seconds the panel stays in before it slides out");
    return {flow, player, item, panel};
}

} // namespace game
