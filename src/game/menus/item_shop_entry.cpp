#include "game/menus/item_shop_entry.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/tween.h"
#include "game/menus/item_shop.h"
#include "game/progression/player_persistent_data.h"

namespace game {

void ShopItemMenu::setItem(int itemId, const std::string& name, int itemPrice, SHOP_TYPE kind,
                           MenuShopUI* shop) {
    shopUI = shop;
    showOwned(fill(itemId, name, itemPrice, kind).value_or(true));
}

void ShopItemMenu::showOwned(bool owned) {
    if (locker) locker->setActive(!owned);
    if (ownedMark) ownedMark->setActive(owned);
}

void ShopItemMenu::unlock() {
    showOwned(true);
    // A purchase is a moment: the mark pops in where the price was, with the coins' sound.
    if (!ownedMark) return;
    if (auto* pop = ownedMark->getComponent<engine::TweenScale>()) {
        pop->resetToBeginning();
        pop->playForward();
    }
    PlayerPersistentData* p = PlayerPersistentData::instance();
    if (auto* chime = ownedMark->getComponent<engine::AudioSource>(); chime && p && p->Sound()) chime->play();
}

void ShopItemMenu::clickItem() {
    MenuShopUI* shop = shopUI.get();
    if (!shop || id == -1) return;
    PlayerPersistentData* p = PlayerPersistentData::instance();
    if (p && p->hasShopItem(itemString, id)) {
        // Bought since the tab opened (in another copy of the game): show it as it is.
        showOwned(true);
        return;
    }
    shop->showUnlockDiaglog(itemString, price, this);
}

} // namespace game
