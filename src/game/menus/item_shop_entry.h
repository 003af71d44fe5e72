#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/progression/shop_type.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace game {

class MenuShopUI;
class PlayerPersistentData;

// One entry of the menu's item shop: the item's picture, name and price, a lock while it is not
// owned, and a price button that turns grey while the balance does not exceed the price. Pressing
// a locked entry buys it; an owned one ignores presses.
class ShopItemMenu : public engine::Component {
public:
    PlayerPersistentData* playerPersistentData = nullptr;
    int id = 0;
    int price = 0;
    engine::Ref<engine::Label> labelName, labelPrice;
    engine::Ref<engine::Sprite> sprItem;
    engine::Ref<engine::Sprite> sprPrice;
    engine::Ref<engine::SceneObject> locker;
    SHOP_TYPE t = SHOP_TYPE::DOLL;
    engine::Ref<MenuShopUI> shopUI;
    std::string itemString;
    // Shown instead of the lock and price once the item is owned; its scale tween and its sound,
    // if it has them, play when the player buys the item (the sound only with the Sound option on).
    engine::Ref<engine::SceneObject> ownedMark;

    void awake() override;

    void setItem(int id, const std::string& name, int price, SHOP_TYPE t, MenuShopUI* shop);
    void unlock();
    void clickItem();

    bool locked() const { return locker && locker->activeSelf(); }

private:
    void showOwned(bool owned);
    void applyPriceRule(int balance);
    engine::Subscription coinChanges_;
};

} // namespace game
