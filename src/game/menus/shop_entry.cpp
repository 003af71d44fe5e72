/*
 * Fills a shop entry with one item's name, price and picture, then recolours the price button
 * whenever the coin balance changes.
 */
#include "game/menus/shop_entry.h"

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/progression/player_persistent_data.h"

namespace game {

void ShopEntry::awake() {
    registerMessage("clickItem", [this] { clickItem(); });
}

std::optional<bool> ShopEntry::fill(int itemId, const std::string& name, int itemPrice, SHOP_TYPE kind) {
    playerPersistentData = PlayerPersistentData::instance();
    id = itemId;
    price = itemPrice;
    t = kind;
    if (labelName) labelName->setText(name);
    if (labelPrice) labelPrice->setText(std::to_string(price));
    if (sprItem) {
        sprItem->setSpriteName(std::string(picturePrefix(t)) + std::to_string(id));
        sprItem->makePixelPerfect();
    }
    itemString = std::string(shopTypeName(t)) + std::to_string(id);
    // Dropped before the early return, so an entry refilled with the empty choice no longer reacts
    // to the balance for its former item.
    coinChanges_ = {};
    if (id == -1) return std::nullopt;
    PlayerPersistentData* p = playerPersistentData;
    applyPriceRule(p ? p->Coin() : 0);
    if (p) coinChanges_ = p->OnCoinChange.subscribe([this](int balance) { applyPriceRule(balance); });
    return p && p->hasShopItem(itemString, id);
}

// At a price of 500, a balance of 500 still gives grey and 501 gives green.
void ShopEntry::applyPriceRule(int balance) {
    if (sprPrice) sprPrice->setSpriteName(price < balance ? "btn_xanh" : "btn_xam");
}

} // namespace game
