#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class Label;
}

namespace game {

class ShopCoinUI;

// One pack of the coin shop. Every pack is paid for by watching a video and pays the same amount
// (ShopCoinUI::kCoinsPerVideo); `coin` and `price` are only what the pack shows, the price an English
// text shown in the player's language when the packs translate it.
class ShopCoinItem : public engine::Component {
public:
    int id = 0;
    int coin = 0;
    std::string price;
    std::string sku;
    engine::Ref<engine::Label> lbCoin;
    engine::Ref<engine::Label> lbPrice;
    engine::Ref<ShopCoinUI> shopCoinUI;

    void awake() override;
    void start() override;

    void clickItem();
    void AddCoin_CallBack();
};

} // namespace game
