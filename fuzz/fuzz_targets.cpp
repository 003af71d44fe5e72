/*
 * Turns raw bytes into a settings entry, a language pack, a template or a command line, runs the
 * game's own code on it and traps when a result breaks a rule. The owned-item, best-score and
 * achievement targets share one player object and one in-memory store that live for the whole
 * process. Each of these writes its input under its key before the stored value is used, so the
 * key never starts with what an earlier input left, though coins carry over.
 */
#include "fuzz_targets.h"

#include "engine/audio/audio_source.h"
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/store/settings.h"
#include "engine/ui/ui_components.h"
#include "game/common/language_pack.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_achievement.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace crashfuzz {
namespace {

std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Fuzzing runs millions of inputs: the messages of rejected ones are not read.
void quiet() {
    static const bool done = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)done;
}

// One holder of the player's data over an in-memory store, for the whole run.
game::PlayerPersistentData& player() {
    static engine::Scene* scene = [] {
        quiet();
        // The store moves to memory before the scene and the player component exist, so nothing
        // they read or write can reach a real save.
        engine::Settings::useInMemory();
        return new engine::Scene("fuzz");
    }();
    static game::PlayerPersistentData* holder =
        &scene->createObject("PlayerData").addComponent<game::PlayerPersistentData>();
    return *holder;
}

void registerEverything() {
    static const bool done = [] {
        quiet();
        engine::registerPhysicsComponents();
        engine::registerRenderComponents();
        engine::registerUiComponents();
        engine::registerAudioComponents();
        game::registerGameComponents();
        game::registerMenuComponents();
        return true;
    }();
    (void)done;
}

} // namespace

int ownedItems(const std::uint8_t* data, std::size_t size) {
    game::PlayerPersistentData& p = player();
    engine::Settings::store().setString("ShopItemOwned", text(data, size));
    const auto owned = p.listShopItemOwned();
    for (const auto& token : owned)
        if (!p.hasShopItem(token, 0)) __builtin_trap(); // every listed token is owned
    p.hasShopItem("DOLL0", 0);
    p.hasShopItem("", -1);
    // Adding to a list that may be garbage must still work: the item has to be found straight
    // afterwards, whatever text was stored.
    p.unlockItem("VEHICLE3");
    if (!p.hasShopItem("VEHICLE3", 3)) __builtin_trap();
    return 0;
}

int bestScores(const std::uint8_t* data, std::size_t size) {
    game::PlayerPersistentData& p = player();
    engine::Settings::store().setString("BestScore", text(data, size));
    p.BestScore();
    // The last level is the largest int, where adding one would overflow. Results are dropped, as
    // this target looks for crashes and not for wrong scores.
    for (int level : {0, 1, 3, -1, 2147483647}) p.getBestScore(level);
    p.setBestScore(3, 500);
    p.setBestScore(0, 9'000'000'000LL);
    p.getBestScore(3);
    return 0;
}

// The shipped amounts; the record, not the coins, is what this target is about.
const game::DailyRewards kDailyCoins{100, 200, 300, 500, 800, 1500};

int dailyRecord(const std::uint8_t* data, std::size_t size) {
    const std::string stored = text(data, size);
    // What reads at all reads as a real day and an index of the cycle, and writes back as itself.
    if (const std::optional<game::DailyRecord> r = game::parseDailyRecord(stored)) {
        if (r->index < -1 || r->index >= game::kDailyCycle || r->date.month < 1 || r->date.month > 12 ||
            r->date.day < 1 || r->date.day > 31)
            __builtin_trap();
        // The parser may accept just the one spelling that the formatter writes: if it took a
        // record with extra spaces, say, the text written back would differ and trap here.
        if (game::formatDailyRecord(*r) != stored) __builtin_trap();
    }
    engine::SettingsStore& store = engine::Settings::store();
    store.setString(game::kDailyRewardKey, stored);
    game::checkDaily(store);
    if (game::collectDaily(store, kDailyCoins) &&
        !game::parseDailyRecord(store.getString(game::kDailyRewardKey)))
        __builtin_trap(); // a collect always leaves a record that reads back
    // Runs whether or not the collect above paid, so a refused first collect must be refused
    // again.
    if (game::collectDaily(store, kDailyCoins)) __builtin_trap(); // and nothing more to pay that day
    return 0;
}

int achievementRecord(const std::uint8_t* data, std::size_t size) {
    game::PlayerPersistentData& p = player();
    const std::string stored = text(data, size);
    bool damaged = false;
    const game::AchievementRecord read = game::parseAchievementRecord(stored, &damaged);
    if (read.progress < 0 || read.state < 0 || read.state > 2) __builtin_trap();
    // What the game writes always reads back as itself.
    if (game::parseAchievementRecord(game::formatAchievementRecord(read)) != read) __builtin_trap();

    engine::Settings::store().setString("FuzzAchievement", stored);
    const game::GameAchievement a(1, 1000, 25, "FuzzAchievement");
    a.currentPlayingAmount();
    a.UpdateAchievement(999);
    const game::AchievementRecord advanced = a.record();
    if (advanced.state < read.state) __builtin_trap(); // states only move forward
    // Progress is compared only while the state is still 0; a record that has moved on is not held
    // to its old number.
    if (advanced.state == 0 && advanced.progress < read.progress) __builtin_trap();
    bool rewritten = false;
    game::parseAchievementRecord(engine::Settings::store().getString("FuzzAchievement"), &rewritten);
    if (read.state == 0 && rewritten) __builtin_trap(); // an update leaves a good record
    // The largest signed 64-bit value: adding it to a progress above 0 would overflow, yet it must
    // bring a record in state 0 far enough for the reward below to be taken.
    a.UpdateAchievement(9'223'372'036'854'775'807LL);
    const int before = p.Coin();
    a.TakeReward();
    if (a.currentState() != 2) __builtin_trap();
    a.TakeReward(); // a second collection pays nothing
    // Both collections are measured together against the coins read before them. With 100 coins
    // and a record not yet in state 2 the total must be 125; with 2147483640 the sum 2147483665 is
    // made in 64 bits and capped at 2147483647.
    if (p.Coin() != (read.state == 2 ? before : std::min<long long>(before + 25LL, 2147483647LL)))
        __builtin_trap();
    return 0;
}

int languagePack(const std::uint8_t* data, std::size_t size) {
    quiet();
    // Static, because each pack is parsed with its address: it is built once and outlives them.
    static const game::LanguagePack fallback(
        {{"score", "Score"}, {"day", "Day"}, {"doflips", "Do {0} flips"}});
    std::vector<std::string> problems;
    const game::LanguagePack pack =
        game::LanguagePack::parse(text(data, size), "fuzz.json", &fallback, problems);
    for (const std::string& key : game::languageKeys()) {
        game::formatText(pack[key], {10, 3, 30});
        // With no values even {0} has nothing to stand for, and that must be survived too.
        game::formatText(pack[key], {});
    }
    pack.itemName("Bicycle");
    return 0;
}

int contentTemplate(const std::uint8_t* data, std::size_t size) {
    registerEverything();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text(data, size));
    } catch (const nlohmann::json::exception&) {
        return 0; // what the content loader reports as "not valid JSON"
    }
    // Only a content error counts as an answer; another exception type leaves the function and
    // shows up as a failure.
    try {
        auto t = engine::Template::parse(json, "fuzz.json");
        engine::buildProblem(*t);
    } catch (const engine::ContentError&) {
        // a content error with its message is the expected answer to a broken file
    }
    return 0;
}

int commandLine(const std::uint8_t* data, std::size_t size) {
    quiet();
    std::vector<std::string> args{"crashdoll"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // The bytes a, 0, b give the arguments a and b, while a, 0 gives a and an empty one.
    if (!current.empty() || (size > 0 && data[size - 1] == 0)) args.push_back(current);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not grow or change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    game::GameOptions options;
    game::parseGameOptions(static_cast<int>(args.size()), argv.data(), options);
    return 0;
}

// Names must match exactly, and a caller has to test for null before calling the result.
Entry find(std::string_view name) {
    if (name == "owned_items") return ownedItems;
    if (name == "best_scores") return bestScores;
    if (name == "achievement_record") return achievementRecord;
    if (name == "daily_record") return dailyRecord;
    if (name == "language_pack") return languagePack;
    if (name == "content_template") return contentTemplate;
    if (name == "command_line") return commandLine;
    return nullptr;
}

} // namespace crashfuzz
