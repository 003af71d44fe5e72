/*
 * Shows the player's coin balance and opens the shop panel when a price is not covered. awake()
 * claims the single instance and registers the button messages; start() shows the current amount
 * and subscribes to its changes. A video reward is added to the player data, and the label follows
 * through the change event and showCoin().
 */
#include "game/menus/shop_coin_ui.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/ads/open_ad.h"
#include "game/progression/player_persistent_data.h"

namespace game {

PlayerPersistentData* ShopCoinUI::pData() { return PlayerPersistentData::instance(); }

void ShopCoinUI::awake() {
    if (!claimInstance()) return;
    enrol(*this);
    // Climbs to the topmost ancestor, so the whole tree around the display outlives a scene
    // change.
    engine::SceneObject* root = &object();
    while (root->parentObject()) root = root->parentObject();
    root->dontDestroyOnLoad();
    registerMessage("showShop", [this] { showShop(); });
    registerMessage("hideShop", [this] { hideShop(); });
    registerMessage("AddcoinVideo", [this] { AddcoinVideo(); });
    registerMessage("AddcoinVideo_CallBack", [this] { AddcoinVideo_CallBack(); });
}

void ShopCoinUI::onDestroy() { releaseInstance(); }

void ShopCoinUI::start() {
    // The early return in awake() does not keep start() from running, so an instance that lost the
    // claim is stopped here again.
    if (SingleInstance::instance.get() != this) return;
    PlayerPersistentData* p = pData();
    if (!p) {
        engine::Log::warn("the coin display found no player data; it shows nothing");
        return;
    }
    showCoin(p->Coin());
    // The subscription ends with this object; a holder that is gone first takes its event with it.
    coinChanges_ = p->OnCoinChange.subscribe([this](int amount) { showCoin(amount); });
}

// A balance equal to the price is enough: 500 coins cover a price of 500, while 499 open the shop.
// Missing player data counts as not enough.
bool ShopCoinUI::CheckEnoughCoin(int price) {
    PlayerPersistentData* p = pData();
    const bool enough = p && p->Coin() >= price;
    if (!enough) showShop();
    return enough;
}

void ShopCoinUI::AddcoinVideo() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("WatchVidoeAddcoinVideo_CallBack", {}, &object());
}

void ShopCoinUI::AddcoinVideo_CallBack() {
    if (PlayerPersistentData* p = pData()) p->addCoin(kCoinsPerVideo);
}

void ShopCoinUI::showShop() {
    if (panelShopCoin) panelShopCoin->setActive(true);
}

void ShopCoinUI::hideShop() {
    if (panelShopCoin) panelShopCoin->setActive(false);
}

void ShopCoinUI::setBalanceShown(bool on) {
    if (balance) balance->setActive(on);
}

void ShopCoinUI::showCoin(int amount) {
    if (!lbCoin) return;
    lbCoin->setText(std::to_string(amount));
    // Rewinding first makes the animation run from its beginning on each change, even if the last
    // one is still playing.
    if (auto* t = lbCoin->object().getComponent<engine::TweenPosition>()) {
        t->resetToBeginning();
        t->playForward();
    }
    if (auto* t = lbCoin->object().getComponent<engine::TweenRotation>()) {
        t->resetToBeginning();
        t->playForward();
    }
}

} // namespace game
