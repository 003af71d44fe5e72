#include "game/menus/shop_coin_item.h"

#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "game/ads/open_ad.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/player_persistent_data.h"

namespace game {

void ShopCoinItem::awake() {
    registerMessage("clickItem", [this] { clickItem(); });
    registerMessage("AddCoin_CallBack", [this] { AddCoin_CallBack(); });
}

void ShopCoinItem::start() {
    if (lbCoin) lbCoin->setText("+" + std::to_string(coin));
    if (lbPrice) lbPrice->setText(price);
}

void ShopCoinItem::clickItem() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("WatchVideoAddCoin", {}, &object());
}

void ShopCoinItem::AddCoin_CallBack() {
    if (PlayerPersistentData* p = ShopCoinUI::pData()) p->addCoin(ShopCoinUI::kCoinsPerVideo);
}

} // namespace game
