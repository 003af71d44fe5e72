#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/menus/shop_entry.h"

#include <string>

namespace game {

class MenuShopUI;

// One entry of the menu's item shop. Pressing a locked entry buys it; an owned one ignores presses.
class ShopItemMenu : public ShopEntry {
public:
    engine::Ref<MenuShopUI> shopUI;
    // Shown instead of the lock and price once the item is owned; its scale tween and its sound,
    // if it has them, play when the player buys the item (the sound only with the Sound option on).
    engine::Ref<engine::SceneObject> ownedMark;

    void setItem(int id, const std::string& name, int price, SHOP_TYPE t, MenuShopUI* shop);
    void unlock();
    void clickItem() override;

private:
    void showOwned(bool owned);
};

} // namespace game
