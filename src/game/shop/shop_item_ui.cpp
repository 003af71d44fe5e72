/*
 * Connects one row to its list: filling the row decides whether the lock shows, and a press either
 * uses the item or tries to buy it.
 */
#include "game/shop/shop_item_ui.h"

#include "game/progression/player_persistent_data.h"
#include "game/shop/ingame_shop_ui.h"

namespace game {

void ShopItemUI::setItem(int itemId, const std::string& name, int itemPrice, SHOP_TYPE kind,
                         IngameShopUI* shop) {
    ingameShopUI = shop;
    // When fill gives no answer, the row counts as owned and shows no lock.
    const bool owned = fill(itemId, name, itemPrice, kind).value_or(true);
    if (locker) locker->setActive(!owned);
}

void ShopItemUI::unlock() {
    if (locker) locker->setActive(false);
}

void ShopItemUI::clickItem() {
    IngameShopUI* shop = ingameShopUI.get();
    if (!shop) return;
    PlayerPersistentData* p = PlayerPersistentData::instance();
    // Looked up at each press instead of read from the lock, so an item bought while the list is
    // open counts.
    const bool owned = id == -1 || (p && p->hasShopItem(itemString, id));
    if (owned)
        shop->useItem(id, t);
    else
        shop->showUnlockDiaglog(itemString, price, this);
}

} // namespace game
