#include "game/headless_menu.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/common/game_settings.h"
#include "game/menus/menu_ui_controller.h"
#include "game/menus/settings_ui.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward_ui.h"
#include "game/rewards/lucky_spin.h"
#include "game/rewards/online_bonus.h"
#include "game/systems.h"

#include <cmath>
#include <iostream>

namespace game {

nlohmann::json settingsJson(const SettingsValues& v) {
    // Percentages as the screen shows them, so the JSON and the picture can be compared.
    const auto pct = [](float f) { return static_cast<int>(std::lround(f * 100.0f)); };
    nlohmann::json keys = nlohmann::json::object();
    for (std::size_t i = 0; i < kGameActions; ++i) {
        const auto a = static_cast<GameAction>(i);
        keys[std::string(GameSettings::actionName(a))] = engine::keyName(v.key(a));
    }
    return {{"masterVolume", pct(v.masterVolume)},
            {"effectsVolume", pct(v.effectsVolume)},
            {"musicVolume", pct(v.musicVolume)},
            {"fullscreen", v.fullscreen},
            {"uiScale", pct(v.uiScale)},
            {"gore", v.gore},
            {"slow", v.slow},
            {"pauseOnFocusLoss", v.pauseOnFocusLoss},
            {"keys", std::move(keys)}};
}

nlohmann::json menuStateJson() {
    nlohmann::json out;
    const PlayerPersistentData* p = PlayerPersistentData::instance();
    const GameFlowData* data = GameFlowData::instance();
    out["coins"] = p ? p->Coin() : 0;
    nlohmann::json owned = nlohmann::json::array();
    if (p)
        for (const std::string& token : p->listShopItemOwned()) owned.push_back(token);
    out["owned"] = std::move(owned);
    nlohmann::json levels = nlohmann::json::array();
    if (data)
        for (const LevelEntry& level : data->levelList) {
            // As the list shows them: a negative price keeps a level out of it.
            if (level.price < 0) continue;
            levels.push_back(
                {{"id", level.levelID},
                 {"price", level.price},
                 {"owned", p && p->hasShopItem("LEVEL" + std::to_string(level.levelID), level.levelID)}});
        }
    out["levels"] = std::move(levels);
    nlohmann::json achievements = nlohmann::json::array();
    if (data)
        for (const GameAchievement& a : data->achievementPool) {
            const AchievementRecord r = a.record();
            achievements.push_back({{"id", a.achieID},
                                    {"key", a.achiePref},
                                    {"progress", r.progress},
                                    {"threshold", a.achieAmount},
                                    {"state", r.state}});
        }
    out["achievements"] = std::move(achievements);
    out["spins"] = p ? p->Spin() : 0;
    const DailyRewardUI* daily = DailyRewardUI::current();
    out["daily"] = {{"offered", daily && daily->offeredAtStart ? nlohmann::json(*daily->offeredAtStart)
                                                               : nlohmann::json(nullptr)}};
    const OnlineBonusController& bonus = OnlineBonusController::instance();
    out["onlineBonus"] = {{"nextReward", bonus.nextReward}, {"secondsLeft", bonus.GetTimeLeft()}};
    out["options"] = settingsJson(GameSettings::read());
    return out;
}

bool openMenuPanel(engine::Scene& scene, const std::string& panel) {
    MenuUIController* menu = scene.findObjectOfType<MenuUIController>();
    if (!menu) return false;
    if (panel == "levels")
        menu->ShowLevels();
    else if (panel == "shop")
        menu->ShowShop();
    else if (panel == "achievements")
        menu->ShowAchie();
    else if (panel == "settings") {
        SettingsUI* settings = scene.findObjectOfType<SettingsUI>(true);
        if (!settings) return false;
        settings->Show();
    }
    return true;
}

int runHeadlessMenu(engine::App& app, const GameOptions& o) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) return 1;
    // The list opens the way a round's "Levels" button opens it.
    data->loadLevelsList = o.menu == "levels";
    if (!app.scenes().loadScene("menu")) return 1;
    // The menu's first frame: its controller has started and drawn its options.
    app.runHeadless({}, 1);
    if (!openMenuPanel(app.scenes().current(), o.menu == "levels" ? "main" : o.menu)) {
        engine::Log::error("the menu scene has no MenuUIController");
        return 1;
    }
    nlohmann::json out = menuStateJson();
    if (o.collectDaily) {
        DailyRewardUI* daily = DailyRewardUI::current();
        const std::optional<int> paid = daily ? daily->CollectReward() : std::nullopt;
        out["collected"] = paid ? nlohmann::json(*paid) : nlohmann::json(nullptr);
        if (const PlayerPersistentData* p = PlayerPersistentData::instance()) {
            out["coins"] = p->Coin();
            out["spins"] = p->Spin();
        }
    }
    if (o.menu == "spin") {
        PlayerPersistentData* player = PlayerPersistentData::instance();
        if (o.spin) {
            // The stock pays for the spin; with none left the wheel does not turn.
            nlohmann::json prize = nullptr;
            if (player && data && takeStoredSpin()) {
                const SpinResult r = spinWheel(*player, *data, loadLuckyWheel());
                prize = {{"slot", r.slot}, {"coins", r.prize.coins}};
                prize["item"] =
                    r.prize.token.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.prize.token);
            } else {
                engine::Log::error("no spin left: the wheel does not turn");
            }
            out["prize"] = std::move(prize);
            out["coins"] = player ? player->Coin() : 0;
            nlohmann::json owned = nlohmann::json::array();
            if (player)
                for (const std::string& token : player->listShopItemOwned()) owned.push_back(token);
            out["owned"] = std::move(owned);
        }
        out["spins"] = player ? player->Spin() : 0;
    }
    std::cout << out.dump() << std::endl;
    if (o.screenshot.empty()) return 0;
    app.runHeadless({}, o.app.frames > 0 ? o.app.frames : 30);
    return app.saveScreenshot(o.screenshot) ? 0 : 1;
}

} // namespace game
