#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace game {

class LanguagePack;

// What an achievement keeps in the store under its own key: "progress:state".
struct AchievementRecord {
    std::int64_t progress = 0;
    int state = 0; // 0 counting, 1 threshold reached, 2 reward collected
    bool operator==(const AchievementRecord&) const = default;
};

// Reads a stored record. Each half is read on its own, so a record damaged outside the game keeps
// whatever of it still reads: a progress that is not a number reads as 0, a state that is not 0, 1
// or 2 reads as 0 (counting). `damaged` tells whether anything had to be replaced.
AchievementRecord parseAchievementRecord(std::string_view text, bool* damaged = nullptr);
std::string formatAchievementRecord(const AchievementRecord& record);

// One long-term goal of the achievements panel. Its progress lives in the settings store under
// `achiePref`; nothing is cached, so every copy of the record sees the same progress.
class GameAchievement {
public:
    GameAchievement() = default;
    GameAchievement(int achieID, int achieAmount, int achieReward, std::string achiePref);

    int achieID = 0;       // the category, and the id by which reports and collection address it
    int achieAmount = 1;   // threshold
    int achieReward = 0;   // coins paid on collection
    std::string achiePref; // store key, unique per achievement

    // The language-pack key of a category's description; empty for ids without one.
    static std::string_view descriptionKey(int achieID);
    // The description in the chosen pack ("Test Description" for ids without one).
    std::string achieDesc() const;
    std::string achieDesc(const LanguagePack& pack) const;
    // The description with the threshold put in for {0}.
    std::string detailDesc() const;
    std::string detailDesc(const LanguagePack& pack) const;

    // The stored record, read once.
    AchievementRecord record() const;
    std::int64_t currentPlayingAmount() const;
    void setCurrentPlayingAmount(std::int64_t value);
    int currentState() const;
    void setCurrentState(int value);

    // Adds progress while counting; reaching the threshold moves it to state 1 and stops it there.
    void UpdateAchievement(std::int64_t amount) const;
    // Pays the reward into the coin balance and marks it collected, both in one write of the store.
    // A record that is already collected pays nothing: a reward is paid once.
    void TakeReward() const;

    // The store side of UpdateAchievement, for use inside a transaction of the store.
    void applyUpdate(engine::SettingsStore& store, std::int64_t amount) const;
};

} // namespace game
