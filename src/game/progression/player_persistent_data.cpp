#include "game/progression/player_persistent_data.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings.h"
#include "game/common/sound_option.h"
#include "game/progression/game_flow_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace game {

namespace {

constexpr char kCoin[] = "Coin";
constexpr char kSpin[] = "Spin";
constexpr char kSound[] = "Sound";
constexpr char kSlow[] = "Slow";
constexpr char kCanShowAd[] = "CanShowAd";
constexpr char kShopItemOwned[] = "ShopItemOwned";
constexpr char kBestScore[] = "BestScore";
constexpr char kDailyReward[] = "DailyReward";

engine::SettingsStore& store() { return engine::Settings::store(); }

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// A decimal integer with white space allowed around it. Values past the 32-bit range read as its
// nearest end: scores are written as 64-bit numbers but only ever read as 32-bit ones.
std::optional<int> parseInt(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct BestEntry {
    int level = 0;
    int score = 0;
};

// Nothing in the game writes an entry it cannot read back; one that does not parse was altered
// outside the game. It is skipped when looking up, kept as it is when the list is written again (so
// nothing is lost), and reported once.
std::optional<BestEntry> parseBestEntry(const std::string& entry) {
    const std::size_t colon = entry.find(':');
    std::optional<int> level, score;
    if (colon != std::string::npos) {
        level = parseInt(std::string_view(entry).substr(0, colon));
        score = parseInt(std::string_view(entry).substr(colon + 1));
    }
    if (level && score) return BestEntry{*level, *score};
    static std::set<std::string> reported;
    if (reported.insert(entry).second)
        engine::Log::warn("the stored best score \"{}\" is not \"level:score\"; it is kept but ignored",
                          entry);
    return std::nullopt;
}

std::vector<std::string> bestScoresIn(const engine::SettingsStore& s) {
    return split(s.getString(kBestScore, kDefaultBestScore), '-');
}

std::vector<std::string> ownedIn(const engine::SettingsStore& s) {
    std::vector<std::string> owned;
    for (std::string& token : split(s.getString(kShopItemOwned, kDefaultShopItemOwned), '-')) {
        // The game never writes an empty token; one left by an outside edit owns nothing.
        if (token.empty()) continue;
        if (std::find(owned.begin(), owned.end(), token) == owned.end()) owned.push_back(std::move(token));
    }
    return owned;
}

// The balance as a change sees it, with the same repair as Coin: a negative balance counts as 0.
int balanceIn(const engine::SettingsStore& s) { return std::max(0, s.getInt(kCoin, 0)); }

// Runs a read-modify-write of the player's data as one transaction of the store, so another copy
// of the game writing the same save cannot slip in between the read and the write, and returns
// what it found. The store runs the change at least once before update returns (again on a later
// retry when the save had to wait), so its result is always filled in.
template <typename Result, typename Fn> Result change(Fn fn) {
    auto result = std::make_shared<Result>();
    store().update([fn, result](engine::SettingsStore& s) { *result = fn(s); });
    return *result;
}

} // namespace

std::string unlockMissionKey(std::string_view categoryWord, int id) {
    return "UnlockMission:" + std::string(categoryWord) + ":" + std::to_string(id);
}

void PlayerPersistentData::awake() {
    if (!claimInstance()) return;
    // Only a root survives a scene load; the holder may sit below the run's systems object.
    engine::SceneObject* root = &object();
    while (root->parentObject()) root = root->parentObject();
    root->dontDestroyOnLoad();
}

void PlayerPersistentData::onDestroy() { releaseInstance(); }

int PlayerPersistentData::Coin() const {
    const int coin = store().getInt(kCoin, 0);
    if (coin >= 0) return coin;
    store().update([](engine::SettingsStore& s) {
        if (s.getInt(kCoin, 0) < 0) s.setInt(kCoin, 0);
    });
    return 0;
}

void PlayerPersistentData::setCoin(int value) {
    const CoinStep step = change<CoinStep>([value](engine::SettingsStore& s) {
        const CoinStep seen{balanceIn(s), value};
        s.setInt(kCoin, value);
        return seen;
    });
    announce(step);
}

void PlayerPersistentData::addCoin(int amount) {
    const CoinStep step = change<CoinStep>([amount](engine::SettingsStore& s) {
        const int before = balanceIn(s);
        const long long sum = static_cast<long long>(before) + amount;
        const CoinStep seen{before,
                            static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()))};
        s.setInt(kCoin, seen.after);
        return seen;
    });
    announce(step);
}

void PlayerPersistentData::announce(const CoinStep& step) {
    const long long gain = step.after > step.before ? static_cast<long long>(step.after) - step.before : 0;
    if (GameFlowData* data = GameFlowData::instance()) data->UpdateAchievement(7, gain);
    if (OnCoinChange.subscriberCount() > 0) OnCoinChange.raise(step.after);
}

int PlayerPersistentData::Spin() const { return store().getInt(kSpin, 0); }
void PlayerPersistentData::setSpin(int value) { store().setInt(kSpin, value); }
int PlayerPersistentData::CanShowAd() const { return store().getInt(kCanShowAd, 1); }
void PlayerPersistentData::setCanShowAd(int value) { store().setInt(kCanShowAd, value); }
// Read where the rest of the game reads it, so the menu and the sounds never disagree.
bool PlayerPersistentData::Sound() const { return soundOption(); }
void PlayerPersistentData::setSound(bool on) { store().setInt(kSound, on ? 1 : 0); }
bool PlayerPersistentData::Slow() const { return store().getInt(kSlow, 1) == 1; }
void PlayerPersistentData::setSlow(bool on) { store().setInt(kSlow, on ? 1 : 0); }
std::string PlayerPersistentData::DailyReward() const {
    return store().getString(kDailyReward, kDefaultDailyReward);
}
void PlayerPersistentData::setDailyReward(const std::string& value) {
    store().setString(kDailyReward, value);
}
int PlayerPersistentData::RateTheGame() const { return store().getInt("RateTheGame", 0); }
int PlayerPersistentData::StarterPackPurchased() const { return store().getInt("StarterPackPurchased", 0); }
int PlayerPersistentData::PurchasedChristmast() const { return store().getInt("PurchasedChristmast", 0); }
int PlayerPersistentData::RewardedLevelPlayToday() const {
    return store().getInt("RewardedLevelPlayToday", 0);
}

std::vector<std::string> PlayerPersistentData::BestScore() const { return bestScoresIn(store()); }

void PlayerPersistentData::setBestScoreList(const std::vector<std::string>& entries) {
    store().setString(kBestScore, join(entries, '-'));
}

int PlayerPersistentData::getBestScore(int levelID) const {
    for (const std::string& entry : BestScore())
        if (auto e = parseBestEntry(entry); e && e->level == levelID) return e->score;
    return 0;
}

bool PlayerPersistentData::setBestScore(int levelID, std::int64_t score) {
    return change<bool>([levelID, score](engine::SettingsStore& s) {
        std::vector<std::string> entries = bestScoresIn(s);
        const std::string updated = std::to_string(levelID) + ":" + std::to_string(score);
        for (std::string& entry : entries) {
            const auto e = parseBestEntry(entry);
            if (!e || e->level != levelID) continue;
            if (e->score >= score) return false;
            entry = updated;
            s.setString(kBestScore, join(entries, '-'));
            return true;
        }
        entries.push_back(updated);
        s.setString(kBestScore, join(entries, '-'));
        return true;
    });
}

std::vector<std::string> PlayerPersistentData::listShopItemOwned() const { return ownedIn(store()); }

void PlayerPersistentData::unlockItem(const std::string& stringData) {
    store().update([stringData](engine::SettingsStore& s) {
        std::string text;
        for (const std::string& token : ownedIn(s)) text += token + "-";
        text += stringData;
        s.setString(kShopItemOwned, text);
    });
}

bool PlayerPersistentData::hasShopItem(const std::string& itemString, int id) const {
    if (id == -1 || UnlockAll) return true;
    const auto owned = listShopItemOwned();
    return std::find(owned.begin(), owned.end(), itemString) != owned.end();
}

bool PlayerPersistentData::checkBuy(int price) {
    const std::optional<CoinStep> step = change<std::optional<CoinStep>>([price](engine::SettingsStore& s) {
        const int balance = balanceIn(s);
        if (balance < price) return std::optional<CoinStep>();
        s.setInt(kCoin, balance - price);
        return std::optional<CoinStep>(CoinStep{balance, balance - price});
    });
    if (!step) return false;
    announce(*step);
    return true;
}

bool PlayerPersistentData::buyItem(int price, const std::string& token) {
    const std::optional<CoinStep> step =
        change<std::optional<CoinStep>>([price, token](engine::SettingsStore& s) {
            const int balance = balanceIn(s);
            const std::vector<std::string> tokens = ownedIn(s);
            // Bought meanwhile (another copy of the game, a second press): it is the player's
            // already and costs nothing more.
            if (std::find(tokens.begin(), tokens.end(), token) != tokens.end())
                return std::optional<CoinStep>(CoinStep{balance, balance});
            if (balance < price) return std::optional<CoinStep>();
            s.setInt(kCoin, balance - price);
            std::string text;
            for (const std::string& owned : tokens) text += owned + "-";
            s.setString(kShopItemOwned, text + token);
            return std::optional<CoinStep>(CoinStep{balance, balance - price});
        });
    if (!step) return false;
    announce(*step);
    return true;
}

bool PlayerPersistentData::payAlong(int amount,
                                    const std::function<bool(engine::SettingsStore&)>& alongside) {
    const std::optional<CoinStep> step =
        change<std::optional<CoinStep>>([amount, alongside](engine::SettingsStore& s) {
            if (!alongside(s)) return std::optional<CoinStep>();
            const int before = balanceIn(s);
            const long long sum = static_cast<long long>(before) + amount;
            const CoinStep seen{
                before, static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()))};
            s.setInt(kCoin, seen.after);
            return std::optional<CoinStep>(seen);
        });
    if (!step) return false;
    if (PlayerPersistentData* holder = instance())
        holder->announce(*step);
    else if (GameFlowData* data = GameFlowData::instance())
        data->UpdateAchievement(7, std::max(0, step->after - step->before));
    return true;
}

} // namespace game
