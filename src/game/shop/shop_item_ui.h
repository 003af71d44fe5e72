#pragma once

#include "engine/core/ref.h"
#include "game/menus/shop_entry.h"

#include <string>

namespace game {

class IngameShopUI;

// One row of the in-round selection list. Pressing an owned row (or the empty choice) takes it;
// pressing a locked one offers to buy it.
class ShopItemUI : public ShopEntry {
public:
    engine::Ref<IngameShopUI> ingameShopUI;

    void setItem(int id, const std::string& name, int price, SHOP_TYPE t, IngameShopUI* shop);
    void unlock();
    void clickItem() override;
};

} // namespace game
