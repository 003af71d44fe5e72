#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/common/single_instance.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace game {

// One stored key of the player's data: its name, the kind of entry and what an absent key reads as.
struct StoredKey {
    enum class Kind { Integer, Float, String };
    std::string_view key;
    Kind kind;
    std::string_view fallback; // the default, written as the store would hold it
};

// Every key the game keeps in the settings store. Keys made per achievement ("0:0" by default) and
// per unlock mission ("UnlockMission:" + category + ":" + id, integer 0) are formed by their owners.
inline constexpr StoredKey kStoredKeys[] = {
    {"Coin", StoredKey::Kind::Integer, "0"},
    {"Spin", StoredKey::Kind::Integer, "0"},
    {"Sound", StoredKey::Kind::Integer, "1"},
    {"Slow", StoredKey::Kind::Integer, "1"},
    {"CanShowAd", StoredKey::Kind::Integer, "1"},
    {"ShopItemOwned", StoredKey::Kind::String, "LEVEL0-DOLL0"},
    {"BestScore", StoredKey::Kind::String, " 0:0"},
    {"DailyReward", StoredKey::Kind::String, "2017:12:20:-1"},
    {"RateTheGame", StoredKey::Kind::Integer, "0"},
    {"StarterPackPurchased", StoredKey::Kind::Integer, "0"},
    {"PurchasedChristmast", StoredKey::Kind::Integer, "0"},
    {"RewardedLevelPlayToday", StoredKey::Kind::Integer, "0"},
    // The settings screen's options (common/game_settings.h); a key binding absent means the default key.
    {"MasterVolume", StoredKey::Kind::Float, "1"},
    {"EffectsVolume", StoredKey::Kind::Float, "1"},
    {"MusicVolume", StoredKey::Kind::Float, "0.7"},
    {"UiScale", StoredKey::Kind::Float, "1"},
    {"Fullscreen", StoredKey::Kind::Integer, "0"},
    {"Gore", StoredKey::Kind::Integer, "1"},
    {"PauseOnFocusLoss", StoredKey::Kind::Integer, "1"},
    {"KeyLaunch", StoredKey::Kind::String, ""},
    {"KeyPause", StoredKey::Kind::String, ""},
    {"KeyReset", StoredKey::Kind::String, ""},
    {"KeyEject", StoredKey::Kind::String, ""},
    {"KeyUseKit", StoredKey::Kind::String, ""},
    {"KeyHideUi", StoredKey::Kind::String, ""},
};
inline constexpr std::string_view kDefaultShopItemOwned = "LEVEL0-DOLL0";
// The leading space is part of the default and reads as level 0.
inline constexpr std::string_view kDefaultBestScore = " 0:0";
inline constexpr std::string_view kDefaultDailyReward = "2017:12:20:-1";
inline constexpr std::string_view kDefaultAchievementRecord = "0:0";
// "UnlockMission:DOLL:3" and the like: the qualifying rounds of a level's unlock mission.
std::string unlockMissionKey(std::string_view categoryWord, int id);

// Everything the player keeps between runs. Nothing is cached: every property goes to the settings
// store on every access, so all scenes see one truth and a crash loses at most the write in flight.
// Every read-modify-write (a credit, a purchase, a best score, an unlock) is one transaction of the
// store, so two copies of the game sharing a save never lose each other's progress.
// One holder lives for the whole run; only its event subscriptions belong to the object.
class PlayerPersistentData : public engine::Component, public SingleInstance<PlayerPersistentData> {
public:
    // The registered holder; when none is registered, the first one found in the loaded scene.
    // (The registered handle itself is `SingleInstance<PlayerPersistentData>::instance`.)
    static PlayerPersistentData* instance() { return lookup(); }

    engine::Event<int> OnCoinChange;
    // Every item and level counts as owned. Content sets it; a shipping build leaves it false.
    bool UnlockAll = false;

    void awake() override;
    void onDestroy() override;

    // A negative stored balance is repaired to 0 in the store on read.
    int Coin() const;
    // Stores, then reports the gain (0 when the balance drops) as coins earned and raises OnCoinChange.
    void setCoin(int value);
    // setCoin(Coin + amount), held below the top of the 32-bit range instead of wrapping.
    void addCoin(int amount);
    int Spin() const;
    void setSpin(int value);
    int CanShowAd() const;
    void setCanShowAd(int value);
    bool Sound() const;
    void setSound(bool on);
    bool Slow() const;
    void setSlow(bool on);
    std::string DailyReward() const;
    void setDailyReward(const std::string& value);
    // Flags written by other features; plain integers with their defaults.
    int RateTheGame() const;
    int StarterPackPurchased() const;
    int PurchasedChristmast() const;
    int RewardedLevelPlayToday() const;

    // The best-score list as stored, entry by entry ("3:500").
    std::vector<std::string> BestScore() const;
    void setBestScoreList(const std::vector<std::string>& entries);
    int getBestScore(int levelID) const;
    // Stores the score when it beats the level's stored best (or the level has none); true if stored.
    bool setBestScore(int levelID, std::int64_t score);

    // The owned tokens in order, each once.
    std::vector<std::string> listShopItemOwned() const;
    void unlockItem(const std::string& stringData);
    bool hasShopItem(const std::string& itemString, int id) const;
    // Pays the price when the balance covers it.
    bool checkBuy(int price);
    // Pays the price and adds the token in one transaction, so the coins are never taken without
    // the item (a crash between the two) and a purchase retried after another copy of the game spent
    // the coins grants nothing. A token owned already is not paid for again (true, nothing spent).
    // False when the balance does not cover the price.
    bool buyItem(int price, const std::string& token);
    // Credits `amount` coins and makes the writes of `alongside` in the same transaction of the
    // store (an achievement marked collected with its reward, a mission's count with its coins), so a
    // crash or a second copy of the game can never see one without the other. `alongside` decides
    // from what it reads whether to pay: it returns false to pay nothing (its own writes stand either
    // way). It may run more than once
    // (a retried save). Then reports the gain and raises OnCoinChange on the registered holder, if
    // any. True when paid.
    static bool payAlong(int amount, const std::function<bool(engine::SettingsStore&)>& alongside);

private:
    struct CoinStep {
        int before = 0;
        int after = 0;
    };
    // Reports the gain as coins earned and raises OnCoinChange, once the balance is stored.
    void announce(const CoinStep& step);
};

} // namespace game
