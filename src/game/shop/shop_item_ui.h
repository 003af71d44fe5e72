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

class IngameShopUI;
class PlayerPersistentData;

// One row of the in-round selection list: the item's picture, name and price, a lock while the
// item is not owned, and a price button that turns grey while the balance does not exceed the price.
class ShopItemUI : public engine::Component {
public:
    PlayerPersistentData* playerPersistentData = nullptr;
    int id = 0;
    int price = 0;
    engine::Ref<engine::Label> labelName, labelPrice;
    engine::Ref<engine::Sprite> sprItem;
    engine::Ref<engine::Sprite> sprPrice;
    engine::Ref<engine::SceneObject> locker;
    SHOP_TYPE t = SHOP_TYPE::DOLL;
    engine::Ref<IngameShopUI> ingameShopUI;
    std::string itemString;

    void awake() override;

    void setItem(int id, const std::string& name, int price, SHOP_TYPE t, IngameShopUI* shop);
    void unlock();
    void clickItem();

    bool locked() const { return locker && locker->activeSelf(); }

private:
    void applyPriceRule(int balance);
    engine::Subscription coinChanges_;
};

} // namespace game
