#include "game/menus/shop_coin_item.h"

#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "game/ads/open_ad.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

namespace game {

void ShopCoinItem::awake() {
    registerMessage("clickItem", [this] { clickItem(); });
    registerMessage("AddCoin_CallBack", [this] { AddCoin_CallBack(); });
}

void ShopCoinItem::start() {
    if (lbCoin) lbCoin->setText("+" + std::to_string(coin));
    // The price is authored in English and shown in the player's language when the pack has it.
    const GameFlowData* data = GameFlowData::instance();
    if (lbPrice) lbPrice->setText(data ? data->selectedLangpack.itemName(price) : price);
}

void ShopCoinItem::clickItem() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("WatchVideoAddCoin", {}, &object());
}

void ShopCoinItem::AddCoin_CallBack() {
    if (PlayerPersistentData* p = ShopCoinUI::pData()) p->addCoin(ShopCoinUI::kCoinsPerVideo);
}

} // namespace game
