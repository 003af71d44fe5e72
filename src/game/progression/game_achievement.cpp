/*
 * Keeps achievement progress as "progress:state" text in the settings store and turns it back into
 * numbers. Reads parse the stored text afresh, while a change reads the record, alters it and
 * writes it back inside one store update, so the half it does not touch survives. Progress counts
 * in state 0, stops once the threshold moves the record to state 1, and collection moves it to
 * state 2. Descriptions come from the language pack chosen by the catalogue holder.
 */
#include "game/progression/game_achievement.h"

#include "engine/core/log.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "game/common/language_pack.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

namespace game {

namespace {

constexpr std::string_view kTestDescription = "Test Description";

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be one number that fits T: " 12 " gives 12, while "12x", an empty
// text and a value out of range give nothing.
template <typename T> std::optional<T> parseNumber(std::string_view text) {
    text = trimmed(text);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing key reads as the default record. Damaged text is only reported here; it stays in the
// store until storeRecord next replaces it.
AchievementRecord recordIn(const engine::SettingsStore& s, const std::string& key) {
    const std::string text = s.getString(key, kDefaultAchievementRecord);
    bool damaged = false;
    AchievementRecord r = parseAchievementRecord(text, &damaged);
    if (damaged) {
        // Told once per key and text: the panel reads the record every frame it is open.
        static std::set<std::string> told;
        if (told.insert(key + "=" + text).second)
            engine::Log::warn("the stored achievement \"{}\" reads \"{}\", which is not \"progress:state\"; "
                              "it counts as progress {} in state {} until it is next written",
                              key, text, r.progress, r.state);
    }
    return r;
}

void storeRecord(engine::SettingsStore& s, const std::string& key, const AchievementRecord& r) {
    s.setString(key, formatAchievementRecord(r));
}

const LanguagePack* chosenPack() {
    const GameFlowData* data = GameFlowData::instance();
    return data ? &data->selectedLangpack : nullptr;
}

} // namespace

AchievementRecord parseAchievementRecord(std::string_view text, bool* damaged) {
    AchievementRecord r;
    bool bad = false;
    const std::size_t colon = text.find(':');
    // Without a colon substr takes the whole text, so "7" reads as progress 7 and state 0, marked
    // damaged; "12:5" keeps the 12 and also falls back to state 0.
    const std::string_view progress = text.substr(0, colon);
    const std::string_view state =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (auto p = parseNumber<std::int64_t>(progress); p && *p >= 0)
        r.progress = *p;
    else
        bad = true;
    if (auto st = parseNumber<int>(state); st && *st >= 0 && *st <= 2)
        r.state = *st;
    else
        bad = true;
    if (damaged) *damaged = bad;
    return r;
}

std::string formatAchievementRecord(const AchievementRecord& record) {
    return std::to_string(record.progress) + ":" + std::to_string(record.state);
}

GameAchievement::GameAchievement(int achieID, int achieAmount, int achieReward, std::string achiePref)
    : achieID(achieID), achieAmount(achieAmount), achieReward(achieReward), achiePref(std::move(achiePref)) {}

// The position in the table is the category id: 0 gives "completedismount" and 9
// "purchasecointime", so inserting a key in the middle would shift the ids after it. Other ids
// give an empty key.
std::string_view GameAchievement::descriptionKey(int achieID) {
    static constexpr std::string_view keys[] = {
        "completedismount", "scorepoints",       "breakbonetimes", "dismemberparts",  "onairfor",
        "doflips",          "breakvehicleparts", "earncoins",      "watchvideostime", "purchasecointime"};
    if (achieID < 0 || achieID >= static_cast<int>(std::size(keys))) return {};
    return keys[achieID];
}

std::string GameAchievement::achieDesc(const LanguagePack& pack) const {
    const std::string_view key = descriptionKey(achieID);
    return key.empty() ? std::string(kTestDescription) : pack[key];
}

std::string GameAchievement::achieDesc() const {
    // Without a catalogue holder an empty pack stands in, so the lookup still has something to
    // read from.
    const LanguagePack* pack = chosenPack();
    return achieDesc(pack ? *pack : LanguagePack());
}

std::string GameAchievement::detailDesc(const LanguagePack& pack) const {
    return formatText(achieDesc(pack), {achieAmount});
}

std::string GameAchievement::detailDesc() const { return formatText(achieDesc(), {achieAmount}); }

AchievementRecord GameAchievement::record() const { return recordIn(engine::Settings::store(), achiePref); }

std::int64_t GameAchievement::currentPlayingAmount() const { return record().progress; }

int GameAchievement::currentState() const { return record().state; }

void GameAchievement::setCurrentPlayingAmount(std::int64_t value) {
    engine::Settings::store().update([key = achiePref, value](engine::SettingsStore& s) {
        // Starts from the stored record so the state is kept; the threshold is not compared here,
        // only in applyUpdate.
        AchievementRecord r = recordIn(s, key);
        r.progress = value;
        storeRecord(s, key, r);
    });
}

void GameAchievement::setCurrentState(int value) {
    engine::Settings::store().update([key = achiePref, value](engine::SettingsStore& s) {
        AchievementRecord r = recordIn(s, key);
        r.state = value;
        storeRecord(s, key, r);
    });
}

// With a threshold of 10, a stored 8 plus 5 becomes 13 and state 1; the next call returns early
// and leaves 13 in place. A negative amount lowers progress, but not below 0.
void GameAchievement::applyUpdate(engine::SettingsStore& s, std::int64_t amount) const {
    AchievementRecord r = recordIn(s, achiePref);
    if (r.state != 0) return;
    // Held at the top of the range rather than wrapping into a negative progress.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - r.progress;
    // The comparison comes before the addition because signed overflow is undefined; r.progress is
    // 0 or more after parsing, so the subtraction above cannot overflow.
    r.progress = amount > room ? std::numeric_limits<std::int64_t>::max()
                               : std::max<std::int64_t>(0, r.progress + amount);
    if (r.progress >= achieAmount) r.state = 1;
    storeRecord(s, achiePref, r);
}

void GameAchievement::UpdateAchievement(std::int64_t amount) const {
    engine::Settings::store().update(
        [self = *this, amount](engine::SettingsStore& s) { self.applyUpdate(s, amount); });
}

void GameAchievement::TakeReward() const {
    const std::string key = achiePref;
    PlayerPersistentData::payAlong(achieReward, [key](engine::SettingsStore& s) {
        // The record is read inside the step handed to the payment, so the test for state 2 and
        // the write of it belong together.
        AchievementRecord r = recordIn(s, key);
        if (r.state == 2) return false;
        r.state = 2;
        storeRecord(s, key, r);
        return true;
    });
}

} // namespace game
