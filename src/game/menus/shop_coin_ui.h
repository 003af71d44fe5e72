#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/common/single_instance.h"
#include "game/progression/coin_check.h"

#include <vector>

namespace engine {
class Label;
}

namespace game {

class PlayerPersistentData;
class ShopCoinItem;

// The coin balance on screen in both scenes, and the coin shop that opens whenever a purchase
// fails for lack of coins. Every coin purchase of the game asks CheckEnoughCoin first.
class ShopCoinUI : public CoinCheck, public SingleInstance<ShopCoinUI> {
public:
    // The registered one; when none is registered, the first one found in the loaded scene.
    // (The registered handle itself is `SingleInstance<ShopCoinUI>::instance`.)
    static ShopCoinUI* instance() { return lookup(); }
    static PlayerPersistentData* pData();

    // Amount paid out by a completed coin video, whichever pack asked for it.
    static constexpr int kCoinsPerVideo = 15000;

    engine::Ref<engine::Label> lbCoin;
    engine::Ref<engine::SceneObject> balance;
    engine::Ref<engine::SceneObject> panelShopCoin;
    std::vector<engine::Ref<ShopCoinItem>> listShopCoinItem;

    void awake() override;
    void onDestroy() override;
    void start() override;

    // Whether the balance covers the price; opens the shop when it does not. Never spends.
    bool CheckEnoughCoin(int price) override;
    void AddcoinVideo();
    void AddcoinVideo_CallBack();
    void showShop();
    void hideShop();
    // The settings card grows with the interface size up to the whole screen; the balance, drawn
    // over every scene, would sit on its rows.
    void setBalanceShown(bool on);

private:
    void showCoin(int amount);

    engine::Subscription coinChanges_;
};

} // namespace game
