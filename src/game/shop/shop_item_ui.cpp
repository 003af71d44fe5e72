#include "game/shop/shop_item_ui.h"

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/progression/player_persistent_data.h"
#include "game/shop/ingame_shop_ui.h"

namespace game {

void ShopItemUI::awake() {
    registerMessage("clickItem", [this] { clickItem(); });
}

void ShopItemUI::setItem(int itemId, const std::string& name, int itemPrice, SHOP_TYPE kind,
                         IngameShopUI* shop) {
    playerPersistentData = PlayerPersistentData::instance();
    id = itemId;
    price = itemPrice;
    t = kind;
    ingameShopUI = shop;
    if (labelName) labelName->setText(name);
    if (labelPrice) labelPrice->setText(std::to_string(price));
    if (sprItem) {
        sprItem->setSpriteName(std::string(picturePrefix(t)) + std::to_string(id));
        sprItem->makePixelPerfect();
    }
    itemString = std::string(shopTypeName(t)) + std::to_string(id);
    coinChanges_ = {};
    if (id == -1) {
        // The empty choice is always there to take: no lock, no price.
        if (locker) locker->setActive(false);
        return;
    }
    PlayerPersistentData* p = playerPersistentData;
    if (locker) locker->setActive(!(p && p->hasShopItem(itemString, id)));
    applyPriceRule(p ? p->Coin() : 0);
    if (p) coinChanges_ = p->OnCoinChange.subscribe([this](int balance) { applyPriceRule(balance); });
}

void ShopItemUI::applyPriceRule(int balance) {
    if (sprPrice) sprPrice->setSpriteName(price < balance ? "btn_xanh" : "btn_xam");
}

void ShopItemUI::unlock() {
    if (locker) locker->setActive(false);
}

void ShopItemUI::clickItem() {
    IngameShopUI* shop = ingameShopUI.get();
    if (!shop) return;
    PlayerPersistentData* p = PlayerPersistentData::instance();
    const bool owned = id == -1 || (p && p->hasShopItem(itemString, id));
    if (owned)
        shop->useItem(id, t);
    else
        shop->showUnlockDiaglog(itemString, price, this);
}

} // namespace game
