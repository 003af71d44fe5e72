#include "game/headless_round.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/animation_writer.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/progress_report.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/vehicle.h"
#include "game/replay/clip_files.h"
#include "game/replay/replay_code.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/round_script.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/round/round_setup.h"
#include "game/systems.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace game {

namespace {
// A round ends by 90 game seconds at the latest; the very slow motion of a slow-time volume can
// stretch that to a few real minutes, which is still far below this cap.
constexpr int kMaxFrames = 60 * 60 * 15;
// Seven labels of about 11 steps each and a quarter second after them, at the slowest time scale.
constexpr int kCountUpFrames = 60 * 20;
// Then the badge's fade-in and the balance's bounce settle.
constexpr int kSettleFrames = 20;
} // namespace

namespace {
// --clip FILE: the round's replay as FILE and a photo of its middle beside it (FILE with .png).
bool saveRoundClip(GameController* gc, const std::string& path) {
    ReplayRecorder* recorder = gc ? gc->scene().findObjectOfType<ReplayRecorder>() : nullptr;
    const auto format = engine::animationFormatFor(path);
    if (!recorder || !recorder->finished() || !format) {
        engine::Log::error("the round has no replay to save as a clip");
        return false;
    }
    ReplayViewer& viewer = gc->scene().createObject("ClipViewer").addComponent<ReplayViewer>();
    std::string photo = std::filesystem::path(path).replace_extension(".png").string();
    std::string error;
    bool ok = viewer.open(*recorder);
    ok = ok &&
         replaceFile(
             path,
             [&](const std::string& p, std::string& why) { return viewer.writeAnimation(p, *format, why); },
             error);
    const double middle = viewer.duration() * 0.5;
    ok = ok &&
         replaceFile(
             photo, [&](const std::string& p, std::string& why) { return viewer.writePhoto(p, middle, why); },
             error);
    viewer.close();
    if (!ok) {
        engine::Log::error("the clip {} could not be saved: {}", path, error.empty() ? "no replay" : error);
        return false;
    }
    std::fprintf(stderr, "crashdoll: the clip is saved: %s and %s\n", path.c_str(), photo.c_str());
    return true;
}
} // namespace

std::optional<RoundResult> playHeadlessRound(engine::App& app, const GameOptions& o, std::string& error) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) {
        error = "the catalogue could not be loaded";
        return std::nullopt;
    }
    if (!data->chooseLevel(o.level)) {
        error = "there is no level with id " + std::to_string(o.level);
        return std::nullopt;
    }
    if (!getPrefab(data->dollPoolPrefab, o.doll)) {
        error = "there is no doll with id " + std::to_string(o.doll);
        return std::nullopt;
    }
    if (o.vehicle >= 0 && !getPrefab(data->vehiclePoolPrefab, o.vehicle)) {
        error = "there is no vehicle with id " + std::to_string(o.vehicle);
        return std::nullopt;
    }
    if (o.kit >= 0 && !getPrefab(data->kitPoolPrefab, o.kit)) {
        error = "there is no kit with id " + std::to_string(o.kit);
        return std::nullopt;
    }
    if (o.vehicle < -1 || o.kit < -1) {
        error = "use -1 for no vehicle or no kit";
        return std::nullopt;
    }

    // The same road as a window's round: a fresh scene, the choices, two frames, the launch.
    ReplayRecord setup{replayBuildId(), o.app.seed, o.level, o.doll,  o.vehicle,
                       o.kit,           o.pose,     o.power, o.props, o.replayInputs};
    RoundScript script(app, setup);
    nlohmann::json states = nlohmann::json::array();
    engine::Subscription trail, rideInputs;
    // The inputs that acted before the end are the round's; later ones never did.
    std::vector<ReplayInput> acted;
    std::string poseName;
    int steps = 0;
    script.onLoaded = [&](GameController& gc) {
        // Poses are kept only for a clip; a plain headless round has nobody to watch it again.
        if (auto* recorder = gc.scene().findObjectOfType<ReplayRecorder>())
            recorder->setEnabled(!o.clip.empty());
        trail = gc.OnStateChange.subscribe([&states](GAMESTATE s) { states.push_back(stateName(s)); });
        rideInputs = gc.OnRideInput.subscribe([&acted, &gc](GameController::RideInput input) {
            if (acted.size() < ReplayLimits::kMaxInputs)
                acted.push_back({gc.rideFrame(), static_cast<ReplayInputKind>(input)});
        });
    };
    script.onBuilt = [&](GameController& gc) {
        // --pose N: the player's "next pose" N times, wrapping within the vehicle's pose set.
        steps = poseSteps(gc, o.pose);
        if (const Doll* d = gc.currentDoll.get()) poseName = d->savedPrefix + std::to_string(d->currentPose);
    };
    // Up to the launch; the ride's frames follow below.
    while (script.beforeFrame() && script.phase() != RoundScript::Phase::Ride) app.runHeadless({}, 1);
    GameController* gc = script.controller();
    if (!gc || script.phase() != RoundScript::Phase::Ride) {
        error = script.error().empty() ? "the round could not be set up" : script.error();
        return std::nullopt;
    }
    const double launchTime = engine::Time::time();
    const std::uint64_t launchStep = engine::Time::physicsStepCount();

    std::vector<float> ejects = o.ejectAt, kits = o.useKitAt;
    std::sort(ejects.begin(), ejects.end());
    std::sort(kits.begin(), kits.end());
    std::size_t nextEject = 0, nextKit = 0;
    // Pictures are drawn only for the frames that are saved, so a plain run draws nothing.
    auto shots = o.screenshotsAt;
    std::sort(shots.begin(), shots.end());
    std::size_t nextShot = 0;
    bool shotFailed = false;
    double endTime = launchTime;
    std::uint64_t endStep = launchStep;
    RoundResult result;
    nlohmann::json round;

    auto capture = [&] {
        const Score& s = *gc->score;
        const Doll* d = gc->currentDoll.get();
        const Vehicle* v = gc->currentVehicle.get();
        round["score"] = {
            {"total", s.totalScore},        {"damage", s.damageScore},       {"air", s.airScore},
            {"flip", s.flipScore},          {"bonebreak", s.boneBreakScore}, {"vehicle", s.vehicleScore},
            {"dismember", s.dismemberScore}};
        round["airTime"] = d ? d->TotalAirTime : 0.0f;
        round["flips"] = d ? d->TotalFlipCount : 0.0f;
        round["brokenParts"] = d ? d->listBreakPart : std::vector<std::string>{};
        round["tornParts"] = d ? d->listTearedPart : std::vector<std::string>{};
        round["vehicleBreaks"] = v ? v->totalBreaks : 0;
        round["gripSeconds"] = d ? d->gripSeconds : 0.0f;
        nlohmann::json perState = nlohmann::json::object();
        for (int i = 0; i < 5; ++i) {
            const auto s = static_cast<DOLL_SIMULATE_STATE>(i);
            perState[dollStateName(s)] = d ? d->stateSeconds[static_cast<std::size_t>(i)] : 0.0f;
        }
        round["dollStateSeconds"] = perState;
        round["hipTurns"] = d ? d->hipTurns : 0.0f;
        round["maxHipSpin"] = d ? d->maxHipSpin : 0.0f;
        round["kitUses"] = gc->stats.kitUses;
        round["blasts"] = gc->stats.blasts;
        endTime = engine::Time::time();
        endStep = engine::Time::physicsStepCount();
    };
    engine::Subscription atEnd = gc->OnStateChange.subscribe([&](GAMESTATE s) {
        if (s == GAMESTATE::POSTGAME) capture();
    });

    app.runHeadless(
        [&] {
            GameController* live = GameController::instance.get();
            if (!live || live->State() == GAMESTATE::POSTGAME) return true;
            script.beforeFrame();
            const double t = engine::Time::time() - launchTime;
            while (nextEject < ejects.size() && t >= ejects[nextEject]) {
                live->Eject();
                ++nextEject;
            }
            while (nextKit < kits.size() && t >= kits[nextKit]) {
                // As a player can: only while the use-kit button shows.
                if (!live->useKitButton || live->useKitButton->activeSelf()) live->UseKit();
                ++nextKit;
            }
            while (nextShot < shots.size() && t >= shots[nextShot].first) {
                shotFailed = !app.saveScreenshot(shots[nextShot].second) || shotFailed;
                ++nextShot;
            }
            return false;
        },
        kMaxFrames);

    result.reachedPostgame = gc == GameController::instance.get() && gc->State() == GAMESTATE::POSTGAME;
    // The round's coins are credited when the end screen has counted them up; play on until it
    // offers its buttons, so that a picture of the last frame shows the finished screen.
    engine::Ref<EndgameUIController> endgame;
    if (result.reachedPostgame) endgame = gc->scene().findObjectOfType<EndgameUIController>();
    if (endgame) {
        app.runHeadless([&] { return !endgame || endgame->finished(); }, kCountUpFrames);
        app.runHeadless({}, kSettleFrames);
    }
    // Times past the end of the round show its last frame.
    for (; nextShot < shots.size(); ++nextShot)
        shotFailed = !app.saveScreenshot(shots[nextShot].second) || shotFailed;
    if (!o.screenshot.empty()) shotFailed = !app.saveScreenshot(o.screenshot) || shotFailed;
    if (shotFailed) engine::Log::error("a screenshot could not be written");
    result.screenshotFailed = shotFailed;
    if (!result.reachedPostgame) capture();

    nlohmann::json out;
    out["level"] = o.level;
    out["doll"] = o.doll;
    out["vehicle"] = o.vehicle;
    out["kit"] = o.kit;
    out["pose"] = poseName;
    out["power"] = o.power;
    out["seed"] = o.app.seed;
    nlohmann::json props = nlohmann::json::object();
    if (const Level* level = gc == GameController::instance.get() ? gc->currentLevel.get() : nullptr)
        for (std::size_t i = 0; i < level->placers.size(); ++i) {
            const PropPlacer* slot = level->placers[i].get();
            const Prop* prop = slot ? slot->currentProp.get() : nullptr;
            props[std::to_string(i)] = prop ? prop->id : -1;
        }
    out["props"] = props;
    out["states"] = states;
    for (auto it = round.begin(); it != round.end(); ++it) out[it.key()] = it.value();
    out["gameSeconds"] = endTime - launchTime;
    out["steps"] = endStep - launchStep;
    PlayerPersistentData* player = PlayerPersistentData::instance();
    const bool levelLive = gc == GameController::instance.get() && gc->currentLevel;
    const int levelID = levelLive ? gc->currentLevel->levelID : o.level;
    out["coinsEarned"] = endgame && endgame->coinsCredited() ? endgame->coinEarnedAmount : 0;
    out["coins"] = player ? player->Coin() : 0;
    out["bestScore"] = player ? player->getBestScore(levelID) : 0;
    out["newBest"] = endgame && endgame->bestScore;
    out["mission"] = missionJson(levelLive ? gc->currentLevel->specialUnlock : UnlockMission());
    out["achievements"] = achievementsJson(*data);
    // A save that had to wait gets one more try before the round says whether its progress was kept.
    engine::SettingsStore& saves = engine::Settings::store();
    out["saved"] = saves.flush() && saves.allSaved();
    ReplayRecord record = setup;
    record.pose = steps;
    record.inputs = acted;
    out["replayCode"] = replayEncodable(record) ? encodeReplay(record) : "";
    if (!o.clip.empty() && !saveRoundClip(gc == GameController::instance.get() ? gc : nullptr, o.clip))
        result.screenshotFailed = true;
    result.json = std::move(out);
    return result;
}

} // namespace game
