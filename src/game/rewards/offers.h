#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace game {

class GameFlowData;

// One offer pack of the menu, as content/rewards/offers.json gives it.
struct OfferDef {
    std::string id;                  // "starter", "holiday": how panels, tools and logs name it
    std::string key;                 // the player's flag, 1 once the pack was granted
    std::string placement;           // the host's purchase step that sells it
    std::vector<std::string> grants; // item tokens ("DOLL3", "LEVEL18"), in grant order
};

// Throws engine::ContentError naming the fault: a pack without id, flag, placement or grants; two
// packs sharing an id or a flag; a flag that is another of the player's keys; a token that is not a
// category word followed by a plain id.
std::vector<OfferDef> readOffers(const nlohmann::json& doc);
std::vector<OfferDef> loadOffers();
const OfferDef* findOffer(const std::vector<OfferDef>& offers, std::string_view id);

// A token's category word and id ("LEVEL", 18); nothing for anything else.
struct ItemToken {
    std::string word;
    int id = 0;
};
std::optional<ItemToken> parseItemToken(std::string_view token);
// Whether the catalogue holds what the token names, so that a pack can name levels still to come.
bool catalogueHas(const GameFlowData& data, std::string_view token);

bool offerBought(const engine::SettingsStore& store, const OfferDef& offer);

struct OfferGrant {
    std::vector<std::string> granted; // in the pack's order
    std::vector<std::string> skipped; // named by the pack, missing from the catalogue
};
// Grants the pack and records it in one transaction of the store: nothing when it was granted
// already, also by another copy of the game sharing the save.
std::optional<OfferGrant> grantOffer(engine::SettingsStore& store, const OfferDef& offer,
                                     const std::function<bool(std::string_view)>& exists);
// A pack bought before the game had everything it names (levels still to come) grants what has
// arrived since: returns the tokens newly owned, nothing for a pack not bought. One transaction.
std::vector<std::string> grantArrivedItems(engine::SettingsStore& store, const OfferDef& offer,
                                           const std::function<bool(std::string_view)>& exists);

} // namespace game
