/*
 * Turns the achievement pool and a level's mission into JSON, asking the game objects for their
 * current values at each call.
 */
#include "game/progress_report.h"

#include "game/progression/game_flow_data.h"
#include "game/progression/unlock_mission.h"

namespace game {

namespace {
const char* missionTypeName(MissionType t) {
    switch (t) {
    case MissionType::Score: return "Score";
    case MissionType::ScoreWithVehicle: return "ScoreWithVehicle";
    case MissionType::None: return "None";
    }
    // Reached just for a value outside the enumerators; the switch has no default, so compilers
    // can warn about a new one left out.
    return "None";
}
} // namespace

nlohmann::json achievementsJson(const GameFlowData& data) {
    nlohmann::json list = nlohmann::json::array();
    for (const GameAchievement& a : data.achievementPool) {
        // One record serves both progress and state, so the two belong to the same read.
        // AchievementItem shows state 0 as progress, 1 as collectable and others as completed.
        const AchievementRecord r = a.record();
        list.push_back({{"id", a.achieID},
                        {"key", a.achiePref},
                        {"progress", r.progress},
                        {"threshold", a.achieAmount},
                        {"state", r.state}});
    }
    return list;
}

nlohmann::json missionJson(const UnlockMission& mission) {
    return {{"type", missionTypeName(mission.missionType)},
            {"amount", mission.amount},
            {"text", mission.ToString()},
            {"count", mission.count()},
            {"required", mission.requireTime},
            {"completed", mission.missionType != MissionType::None && mission.doneMission()}};
}

} // namespace game
