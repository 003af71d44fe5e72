#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/progression/shop_type.h"

#include <optional>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace game {

class PlayerPersistentData;

// What an entry of either item shop (the menu's, the in-round list) shows of its item: picture,
// name and price, a lock while it is not owned, and a price button that turns grey while the
// balance does not exceed the price, kept in step with the balance.
class ShopEntry : public engine::Component {
public:
    PlayerPersistentData* playerPersistentData = nullptr;
    int id = 0;
    int price = 0;
    engine::Ref<engine::Label> labelName, labelPrice;
    engine::Ref<engine::Sprite> sprItem;
    engine::Ref<engine::Sprite> sprPrice;
    engine::Ref<engine::SceneObject> locker;
    SHOP_TYPE t = SHOP_TYPE::DOLL;
    std::string itemString;

    void awake() override;

    bool locked() const { return locker && locker->activeSelf(); }
    virtual void clickItem() = 0;

protected:
    // Shows the item and follows the balance. Returns whether the player owns it, or nothing for
    // the empty choice (id -1), which is always there to take: no lock, no price.
    std::optional<bool> fill(int itemId, const std::string& name, int itemPrice, SHOP_TYPE kind);

private:
    void applyPriceRule(int balance);
    engine::Subscription coinChanges_;
};

} // namespace game
