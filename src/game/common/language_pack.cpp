/*
 * Turns a JSON file of texts into a lookup table and picks which language to use. Loading never
 * throws for a missing, unreadable or malformed pack: each trouble is added to the caller's list,
 * and the gaps are filled from a fallback pack when there is one. A locale string, such as
 * systemLanguage() returns, is reduced by packForLanguage() to one of five short names. Texts with
 * numbered places are filled in afterwards by formatText(), which works on any string and knows
 * nothing of packs.
 */
#include "game/common/language_pack.h"

#include "engine/content/content_error.h"
#include "engine/content/resources.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>

namespace game {

std::string LanguagePack::operator[](std::string_view key) const {
    // The map's std::less<> lets find() take the string_view as it is, without building a
    // std::string for each lookup.
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second;
}

std::string LanguagePack::itemName(const std::string& english) const {
    auto it = texts_.find(english);
    // An entry that is present but empty counts as untranslated here, whereas operator[] returns
    // it as the empty text.
    return it == texts_.end() || it->second.empty() ? english : it->second;
}

LanguagePack LanguagePack::parse(std::string_view text, const std::string& name, const LanguagePack* fallback,
                                 std::vector<std::string>& problems) {
    std::map<std::string, std::string, std::less<>> texts;
    // Stays null if parsing throws. The function then carries on with no texts, so every required
    // key is reported as lacking and taken from the fallback.
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        problems.push_back(name + " does not parse: " + e.what());
    }
    // The null test keeps a failed parse, already reported above, from being reported a second
    // time as not being an object.
    if (!json.is_null() && !json.is_object()) problems.push_back(name + " is not a JSON object of texts");
    if (json.is_object())
        for (const auto& [key, value] : json.items()) {
            // A member of another type is dropped, so if its key is a required one it is also
            // listed as lacking below and can still get the fallback's text.
            if (value.is_string())
                texts.emplace(key, value.get<std::string>());
            else
                problems.push_back(name + ": \"" + key + "\" is not a text");
        }
    std::string missing;
    for (const std::string& key : languageKeys()) {
        // Presence is what counts: a required key with an empty text is neither reported nor
        // replaced.
        if (texts.count(key)) continue;
        // Collected into one message in the order of languageKeys(), so a pack without "best" and
        // "pause" gives a single problem ending in "lacks best, pause".
        missing += (missing.empty() ? "" : ", ") + key;
        if (fallback && fallback->has(key)) texts.emplace(key, (*fallback)[key]);
    }
    // Reported even when the fallback filled every gap, so an incomplete translation shows up
    // although the game has texts to display.
    if (!missing.empty()) problems.push_back(name + " lacks " + missing);
    // Item names the pack does not translate stay English through itemName().
    return LanguagePack(std::move(texts));
}

// When the file cannot be had at all, the whole fallback is copied, item names included. A file
// that is read takes over only the keys of languageKeys(), so its untranslated item names remain
// English.
LanguagePack LanguagePack::load(const std::string& path, const LanguagePack* fallback,
                                std::vector<std::string>& problems) {
    const std::string name = "content/" + path;
    // Asked first so that a file that is absent and one that fails to load give different
    // messages.
    if (!engine::Resources::exists(path)) {
        problems.push_back(name + " is missing");
        return fallback ? *fallback : LanguagePack();
    }
    std::string text;
    try {
        text = engine::Resources::loadText(path);
    } catch (const engine::ContentError&) {
        problems.push_back(name + " cannot be read");
        return fallback ? *fallback : LanguagePack();
    }
    return parse(text, name, fallback, problems);
}

const std::vector<std::string>& languageKeys() {
    // Built once and then shared. A key added here is from then on reported for each pack that
    // lacks it, so the packs need the new text as well.
    static const std::vector<std::string> keys = {"score",
                                                  "best",
                                                  "dismount",
                                                  "ready",
                                                  "reset",
                                                  "clearprop",
                                                  "pause",
                                                  "tomenu",
                                                  "resume",
                                                  "dismountcomplete",
                                                  "coinearned",
                                                  "damagescore",
                                                  "airtimescore",
                                                  "flipscore",
                                                  "bonebreakingscore",
                                                  "vehiclebreakingscore",
                                                  "dismemberscore",
                                                  "again",
                                                  "tolevels",
                                                  "eject",
                                                  "usekit",
                                                  "doll",
                                                  "vehicle",
                                                  "prop",
                                                  "kit",
                                                  "nextpose",
                                                  "taptostart",
                                                  "shopcoin",
                                                  "dailyloginreward",
                                                  "achievements",
                                                  "achievementsearned",
                                                  "selectlevel",
                                                  "selectdoll",
                                                  "selectvehicle",
                                                  "selectkit",
                                                  "selectprop",
                                                  "none",
                                                  "today",
                                                  "day",
                                                  "collect",
                                                  "completed",
                                                  "completedismount",
                                                  "scorepoints",
                                                  "breakbonetimes",
                                                  "dismemberparts",
                                                  "onairfor",
                                                  "doflips",
                                                  "breakvehicleparts",
                                                  "earncoins",
                                                  "watchvideostime",
                                                  "purchasecointime",
                                                  "rewardtext",
                                                  "coinamount",
                                                  "unlockmissionscore",
                                                  "unlockmissionscorewithvehicle"};
    return keys;
}

// With "{0} / {1}" and the arguments 3 and 10 the result is "3 / 10". Arguments the format does
// not mention are ignored, while a "{2}" with only two arguments makes fmt throw, and the raw
// format comes back.
std::string formatText(const std::string& format, const std::vector<long long>& args) {
    // The number of arguments is known only at run time, so they are gathered in a dynamic store
    // instead of being passed to fmt::format directly.
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (long long a : args) store.push_back(a);
    try {
        return fmt::vformat(format, store);
    } catch (const fmt::format_error&) {
        return format;
    }
}

std::string packForLanguage(std::string_view locale) {
    std::string lang;
    for (char c : locale) {
        // The first character that is not a letter ends the language part: "de_DE.UTF-8" stops at
        // the underscore and leaves "de". The cast matters because isalpha and tolower are
        // undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The whole part must match, not just its beginning. "pt_BR" gives "pt" and "C" gives "c";
    // neither is in the list, so both end up as "en", as does an empty locale.
    for (const char* known : {"de", "it", "ru", "es"})
        if (lang == known) return lang;
    return "en";
}

std::string systemLanguage() {
    // Listed by precedence, as in POSIX: LC_ALL overrides the others and LANG is the last resort.
    // A variable set to nothing is passed over, so an empty LC_ALL still lets LANG=it_IT.UTF-8
    // decide.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

} // namespace game
