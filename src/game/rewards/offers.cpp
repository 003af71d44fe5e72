/*
 * Reads the offer packs from content, checks them, and grants them into the player's save. Two
 * stored values carry the result: the pack's own flag, and ShopItemOwned, a list of tokens joined
 * by dashes. grantOffer sets the flag and adds the items; grantArrivedItems works only on packs
 * whose flag is set and adds what was missing before. Both go through addPackItems inside a store
 * transaction, and the caller's `exists` test decides which tokens can be given yet.
 */
#include "game/rewards/offers.h"

#include "engine/content/content_error.h"
#include "engine/content/field_reader.h"
#include "engine/content/resources.h"
#include "engine/store/settings_store.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

namespace game {
namespace {

constexpr char kOffersFile[] = "rewards/offers.json";
// No word is the start of another, so parseItemToken can settle on the first that matches. A new
// word must keep this true and needs its own case in catalogueHas.
constexpr std::string_view kWords[] = {"DOLL", "VEHICLE", "KIT", "PROP", "LEVEL"};

// Drops empty pieces, so stray dashes do no harm: "DOLL1--KIT2-" gives DOLL1 and KIT2.
std::vector<std::string> splitOwned(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t dash = text.find('-');
        if (dash != 0) out.emplace_back(text.substr(0, dash));
        // No dash left means the piece just added was the last one.
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
    }
    return out;
}

} // namespace

std::optional<ItemToken> parseItemToken(std::string_view token) {
    for (std::string_view word : kWords) {
        if (!token.starts_with(word)) continue;
        // "LEVEL18" gives 18 and "KIT0" gives 0, while "KIT02" and "KIT" are refused. Nine digits
        // at most keeps the value within a 32-bit int, 999999999 being the largest. One spelling
        // per id matters because owned tokens are compared as text.
        const std::string_view digits = token.substr(word.size());
        // Plain decimal digits: no sign (from_chars would take "-1"), no leading zero.
        if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        int id = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        return ItemToken{std::string(word), id};
    }
    return std::nullopt;
}

std::vector<OfferDef> readOffers(const nlohmann::json& doc) {
    const engine::FieldReader root(doc, kOffersFile, "");
    root.allowOnly({"comment", "offers"});
    std::vector<OfferDef> offers;
    // Gathered across all packs to catch repeats: insert reports false in `second` when the value
    // was there already.
    std::set<std::string> ids, keys;
    for (const engine::FieldReader& o : root.objects("offers")) {
        o.allowOnly({"id", "key", "placement", "grants"});
        OfferDef def{o.string("id"), o.string("key"), o.string("placement"), o.strings("grants")};
        if (def.id.empty()) o.fail("id", "must not be empty");
        if (!ids.insert(def.id).second) o.fail("id", "\"" + def.id + "\" is another pack's too");
        if (def.placement.empty()) o.fail("placement", "must name the host's purchase step");
        // The flag lives among the player's keys: one of them (the coins, the owned list) would be
        // overwritten with 1 by the grant.
        const bool playerKey = std::any_of(std::begin(kStoredKeys), std::end(kStoredKeys),
                                           [&](const StoredKey& k) { return k.key == def.key; });
        if (def.key.empty()) o.fail("key", "must not be empty");
        // The two names let through are pack flags themselves, so writing 1 to them destroys
        // nothing.
        if (playerKey && def.key != "StarterPackPurchased" && def.key != "PurchasedChristmast")
            o.fail("key", "\"" + def.key + "\" holds other player data");
        // With a shared flag, granting one pack would mark the other as bought.
        if (!keys.insert(def.key).second) o.fail("key", "\"" + def.key + "\" is another pack's too");
        if (def.grants.empty()) o.fail("grants", "must name at least one item");
        // Checked at load because a misspelt token would otherwise look like an item still to come
        // and be skipped at each grant.
        for (const std::string& token : def.grants)
            if (!parseItemToken(token))
                o.fail("grants",
                       "\"" + token + "\" is not DOLL, VEHICLE, KIT, PROP or LEVEL followed by an id");
        offers.push_back(std::move(def));
    }
    return offers;
}

std::vector<OfferDef> loadOffers() { return readOffers(engine::Resources::loadJson(kOffersFile)); }

// The pointer refers into `offers` and is valid only while that vector lives unchanged; a caller
// that needs the pack for longer copies it.
const OfferDef* findOffer(const std::vector<OfferDef>& offers, std::string_view id) {
    for (const OfferDef& o : offers)
        if (o.id == id) return &o;
    return nullptr;
}

bool catalogueHas(const GameFlowData& data, std::string_view token) {
    const std::optional<ItemToken> t = parseItemToken(token);
    if (!t) return false;
    if (t->word == "LEVEL")
        return std::any_of(data.levelList.begin(), data.levelList.end(),
                           [&](const LevelEntry& l) { return l.levelID == t->id; });
    // The last branch stands for PROP: parseItemToken yields only the five words, and LEVEL has
    // returned above.
    const std::vector<CatalogueEntry>* pool = t->word == "DOLL"      ? &data.dollPoolPrefab
                                              : t->word == "VEHICLE" ? &data.vehiclePoolPrefab
                                              : t->word == "KIT"     ? &data.kitPoolPrefab
                                                                     : &data.propPoolPrefab;
    return getPrefab(*pool, t->id) != nullptr;
}

bool offerBought(const engine::SettingsStore& store, const OfferDef& offer) {
    // A flag never written reads as 0, so the pack counts as not bought; no value but 1 counts as
    // bought.
    return store.getInt(offer.key, 0) == 1;
}

namespace {
// Adds to the player's owned list what the pack names and the catalogue has, each token once.
OfferGrant addPackItems(engine::SettingsStore& s, const OfferDef& offer,
                        const std::function<bool(std::string_view)>& exists) {
    OfferGrant grant;
    // A save without the list starts from the default one, which is then written back with the
    // additions, so the default items are not lost.
    std::string text = s.getString("ShopItemOwned", kDefaultShopItemOwned);
    std::vector<std::string> owned = splitOwned(text);
    for (const std::string& token : offer.grants) {
        if (!exists(token)) {
            grant.skipped.push_back(token);
            continue;
        }
        // Counts as granted even when owned already: with "DOLL1" stored and a pack of DOLL1 and
        // KIT2, both are listed here while the text becomes "DOLL1-KIT2".
        grant.granted.push_back(token);
        if (std::find(owned.begin(), owned.end(), token) != owned.end()) continue;
        text += text.empty() ? token : "-" + token;
        // Keeps the lookup in step with the text, so a token the pack names twice is stored once.
        owned.push_back(token);
    }
    s.setString("ShopItemOwned", text);
    return grant;
}
} // namespace

std::optional<OfferGrant> grantOffer(engine::SettingsStore& store, const OfferDef& offer,
                                     const std::function<bool(std::string_view)>& exists) {
    auto result = std::make_shared<std::optional<OfferGrant>>();
    store.update([&offer, &exists, result](engine::SettingsStore& s) {
        // Cleared first so that, should the store run the function again, nothing from the earlier
        // run is returned.
        result->reset();
        // Tested inside the transaction: a check made before it could be outdated by another copy
        // granting the same pack.
        if (offerBought(s, offer)) return;
        *result = addPackItems(s, offer, exists);
        // Written in the same transaction as the items, so the flag and the list are saved
        // together.
        s.setInt(offer.key, 1);
    });
    return *result;
}

std::vector<std::string> grantArrivedItems(engine::SettingsStore& store, const OfferDef& offer,
                                           const std::function<bool(std::string_view)>& exists) {
    auto added = std::make_shared<std::vector<std::string>>();
    store.update([&offer, &exists, added](engine::SettingsStore& s) {
        added->clear();
        if (!offerBought(s, offer)) return;
        // Must be read before addPackItems changes the list, as its `granted` also holds tokens
        // owned earlier. For a pack of DOLL3 and LEVEL18 bought when only the doll existed,
        // `granted` later holds both, `before` holds DOLL3, and LEVEL18 alone is returned.
        const std::vector<std::string> before =
            splitOwned(s.getString("ShopItemOwned", kDefaultShopItemOwned));
        for (const std::string& token : addPackItems(s, offer, exists).granted)
            if (std::find(before.begin(), before.end(), token) == before.end()) added->push_back(token);
    });
    return *added;
}

} // namespace game
