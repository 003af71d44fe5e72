/*
 * Opens the menu with nobody at the controls, carries out the actions named in the options and
 * prints the resulting state as one JSON document, with an optional screenshot after it.
 * runHeadlessMenu loads the scene, runs a frame, opens a panel and takes a snapshot through
 * menuStateJson. Collecting the daily reward, buying an offer or spinning the wheel then adds its
 * result and rewrites keys in that snapshot. The state comes from the game's shared instances, so
 * the persistent systems are set up before the menu loads.
 */
#include "game/headless_menu.h"

#include "engine/app/app.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/settings.h"
#include "game/common/game_settings.h"
#include "game/menus/menu_ui_controller.h"
#include "game/menus/settings_ui.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward_ui.h"
#include "game/rewards/lucky_spin.h"
#include "game/rewards/offer_panel.h"
#include "game/rewards/offers.h"
#include "game/rewards/online_bonus.h"
#include "game/systems.h"

#include <cmath>
#include <iostream>

namespace game {

// lround goes to the nearest whole percentage, so a volume of 0.126 is reported as 13 rather than
// cut to 12.
nlohmann::json settingsJson(const SettingsValues& v) {
    // Percentages as the screen shows them, so the JSON and the picture can be compared.
    const auto pct = [](float f) { return static_cast<int>(std::lround(f * 100.0f)); };
    nlohmann::json keys = nlohmann::json::object();
    // Relies on the actions being numbered from 0 to kGameActions - 1 without gaps. The action's
    // name is the JSON key, so two actions with the same name would overwrite each other.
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

// Works without player or level data: the counts become 0 and the lists stay empty, so 0 coins can
// also mean that there is no player data.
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
            // As the list shows them: a negative price, or a template that does not build, keeps a
            // level out of it.
            if (level.price < 0 || !level.prefab) continue;
            // Ownership is looked up under a token built from the id, so level 3 is asked for as
            // "LEVEL3". Without player data no level counts as owned.
            levels.push_back(
                {{"id", level.levelID},
                 {"price", level.price},
                 {"owned", p && p->hasShopItem("LEVEL" + std::to_string(level.levelID), level.levelID)}});
        }
    out["levels"] = std::move(levels);
    nlohmann::json achievements = nlohmann::json::array();
    if (data)
        for (const GameAchievement& a : data->achievementPool) {
            // Fetched once, so progress and state come from the same reading; id, key and
            // threshold belong to the achievement's definition.
            const AchievementRecord r = a.record();
            achievements.push_back({{"id", a.achieID},
                                    {"key", a.achiePref},
                                    {"progress", r.progress},
                                    {"threshold", a.achieAmount},
                                    {"state", r.state}});
        }
    out["achievements"] = std::move(achievements);
    out["spins"] = p ? p->Spin() : 0;
    // The entry is null both when there is no daily panel and when the panel offered nothing at
    // its start.
    const DailyRewardUI* daily = DailyRewardUI::current();
    out["daily"] = {{"offered", daily && daily->offeredAtStart ? nlohmann::json(*daily->offeredAtStart)
                                                               : nlohmann::json(nullptr)}};
    const OnlineBonusController& bonus = OnlineBonusController::instance();
    out["onlineBonus"] = {{"nextReward", bonus.nextReward}, {"secondsLeft", bonus.GetTimeLeft()}};
    out["options"] = settingsJson(GameSettings::read());
    return out;
}

namespace {

nlohmann::json tokens(const std::vector<std::string>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& t : list) out.push_back(t);
    return out;
}

// Each pack: whether it is still offered, and what it grants now (the tokens this game has) and
// leaves out (tokens it names that the catalogue lacks).
nlohmann::json offersJson(const GameFlowData* data) {
    nlohmann::json out = nlohmann::json::array();
    std::vector<OfferDef> offers;
    // When loading throws, `offers` is still empty, so the error is logged and the result is an
    // empty array rather than a failed run.
    try {
        offers = loadOffers();
    } catch (const engine::ContentError& e) {
        engine::Log::error("offers: {}", e.what());
    }
    for (const OfferDef& o : offers) {
        std::vector<std::string> grants, missing;
        // The conditional picks one of the two vectors itself, not a copy, and the token goes into
        // that one. Without flow data each token lands in `missing`.
        for (const std::string& t : o.grants)
            (data && catalogueHas(*data, t) ? grants : missing).push_back(t);
        const bool bought = offerBought(engine::Settings::store(), o);
        out.push_back({{"id", o.id},
                       {"offered", !bought},
                       {"bought", bought},
                       {"grants", tokens(grants)},
                       {"skipped", tokens(missing)}});
    }
    return out;
}

} // namespace

// A name not listed here leaves the menu as it opened and still returns true; "main", "offers" and
// "spin" depend on that. False means that the menu controller is absent or, for "settings", its
// panel.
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

// Returns 0 on success, 1 when setup, the panel or the screenshot fails, and kUsageError for an
// offer pack the menu lacks. An action that is refused, such as a spin with none in stock, is
// logged and reported as null but leaves the exit code alone.
int runHeadlessMenu(engine::App& app, const GameOptions& o) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) return 1;
    // The list opens the way a round's "Levels" button opens it.
    data->loadLevelsList = o.menu == "levels";
    // The flag above is set before this load, so it is already in place when the menu's controller
    // starts.
    if (!app.scenes().loadScene("menu")) return 1;
    // The menu's first frame: its controller has started and drawn its options.
    app.runHeadless({}, 1);
    // "levels" is swapped for "main", a name openMenuPanel does not act on, because the flag has
    // already asked for the list.
    if (!openMenuPanel(app.scenes().current(), o.menu == "levels" ? "main" : o.menu)) {
        engine::Log::error("the menu scene has no MenuUIController");
        return 1;
    }
    // A snapshot from before the actions: each block below has to write again the keys it wants up
    // to date, or the output shows the earlier values.
    nlohmann::json out = menuStateJson();
    if (o.collectDaily) {
        DailyRewardUI* daily = DailyRewardUI::current();
        // An empty result covers both a missing daily panel and a reward that was not paid; either
        // way "collected" is null.
        const std::optional<int> paid = daily ? daily->CollectReward() : std::nullopt;
        out["collected"] = paid ? nlohmann::json(*paid) : nlohmann::json(nullptr);
        if (const PlayerPersistentData* p = PlayerPersistentData::instance()) {
            out["coins"] = p->Coin();
            out["spins"] = p->Spin();
        }
    }
    if (o.menu == "offers") {
        if (!o.buyOffer.empty()) {
            OfferPanel* panel = OfferPanel::find(app.scenes().current(), o.buyOffer);
            // Checked before the purchase, so a mistyped pack id ends the run with nothing bought
            // here and no JSON printed.
            if (!panel || !panel->def()) {
                engine::Log::error("no offer pack \"{}\" in the menu", o.buyOffer);
                return engine::kUsageError;
            }
            // The host's purchase step answers at once here: the flag is the player's yes.
            panel->purchase();
            const std::optional<OfferGrant>& g = panel->lastGrant();
            if (!g)
                engine::Log::error("the {} pack was not granted (bought already, or no store)", o.buyOffer);
            out["purchase"] = g ? nlohmann::json{{"id", o.buyOffer}, {"granted", tokens(g->granted)}}
                                : nlohmann::json(nullptr);
            // The whole state is built again but three keys are copied, which leaves entries such
            // as "collected" and "purchase" in place.
            const nlohmann::json after = menuStateJson();
            for (const char* key : {"coins", "owned", "levels"}) out[key] = after[key];
        }
        // Comes after the purchase, so the list is read from the store as the purchase left it.
        out["offers"] = offersJson(data);
    }
    if (o.menu == "spin") {
        PlayerPersistentData* player = PlayerPersistentData::instance();
        if (o.spin) {
            // The stock pays for the spin; with none left the wheel does not turn.
            nlohmann::json prize = nullptr;
            // takeStoredSpin stands last because && stops at the first false: without player or
            // flow data no spin is taken from the stock.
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
        // Written even when no spin was asked for, and after the wheel has turned, so a spin just
        // spent is already accounted for.
        out["spins"] = player ? player->Spin() : 0;
    }
    // Printed before the screenshot is tried, so the JSON is out even when saving the picture
    // fails.
    std::cout << out.dump() << std::endl;
    if (o.screenshot.empty()) return 0;
    // A frame count of zero or less counts as not given, and 30 frames run before the picture is
    // taken.
    app.runHeadless({}, o.app.frames > 0 ? o.app.frames : 30);
    return app.saveScreenshot(o.screenshot) ? 0 : 1;
}

} // namespace game
