/*
 * Fills and runs one entry of the level list. setItem() sets the name, price, picture and lock,
 * then subscribes to the coin balance so that the price button follows it. A press asks the
 * player's data whether the level is owned and has the menu either load it or offer the purchase,
 * while the video path loads it as a trial.
 */
#include "game/menus/level_item_ui.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/host/host_activity.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/ads/open_ad.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

namespace game {

void LevelItemUI::awake() {
    registerMessage("clickItem", [this] { clickItem(); });
    registerMessage("watchVideoFreeTrial", [this] { watchVideoFreeTrial(); });
    registerMessage("LevelVideo_CallBack", [this] { LevelVideo_CallBack(); });
}

// The subscribed callback holds a bare pointer to this entry, so it must be dropped before the
// entry goes.
void LevelItemUI::onDestroy() { coinChanges_ = {}; }

std::string LevelItemUI::pictureName(int levelID) {
    return levelID == 999 ? "startlevel" : "level" + std::to_string(levelID);
}

void LevelItemUI::setItem(int levelID, const std::string& name, int levelPrice, MenuUIController* menu,
                          std::shared_ptr<const engine::Template> lv) {
    playerPersistentData = PlayerPersistentData::instance();
    id = levelID;
    price = levelPrice;
    if (labelName) labelName->setText(name);
    if (labelPrice) labelPrice->setText(std::to_string(price));
    menuUI = menu;
    if (sprItem) {
        sprItem->setSpriteName(pictureName(id));
        sprItem->makePixelPerfect();
        // Read after makePixelPerfect(), so the scale is worked out from the picture's own size. A
        // height of 160 gives 120 / 160 = 0.75, while one of 100 stays at 1 and is not enlarged.
        const float height = sprItem->size().y;
        sprItem->transform().setLocalScale(
            glm::vec3(height > kPictureHeight ? kPictureHeight / height : 1.0f));
    }
    // id and itemString must be set before ReCheckItem(), since owned() looks the level up by
    // both.
    itemString = "LEVEL" + std::to_string(id);
    connectingLevelPrefab = std::move(lv);
    ReCheckItem();
    PlayerPersistentData* p = playerPersistentData;
    // The subscription reports later changes only, so the present balance is applied by hand.
    // Dropping the old subscription first keeps a refilled entry from holding on to it when there
    // is no player data.
    applyCoinRule(p ? p->Coin() : 0);
    coinChanges_ = {};
    if (p) coinChanges_ = p->OnCoinChange.subscribe([this](int balance) { applyCoinRule(balance); });
}

bool LevelItemUI::owned() const {
    const PlayerPersistentData* p =
        playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    return p && p->hasShopItem(itemString, id);
}

void LevelItemUI::applyCoinRule(int balance) {
    // A balance equal to the price is enough: at price 500, 499 gives "btn_xam" and 500 gives
    // "btn_xanh".
    if (sprPrice) sprPrice->setSpriteName(balance < price ? "btn_xam" : "btn_xanh");
}

void LevelItemUI::ReCheckItem() {
    const bool isOwned = owned();
    if (locker) locker->setActive(!isOwned);
    showBest(isOwned);
}

void LevelItemUI::showBest(bool isOwned) {
    if (!labelBest) return;
    const PlayerPersistentData* p =
        playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    const int best = p ? p->getBestScore(id) : 0;
    // A best score of 0 counts as none, so the label stays hidden even on an owned level.
    labelBest->object().setActive(isOwned && best > 0);
    const GameFlowData* data = GameFlowData::instance();
    labelBest->setText((data ? data->selectedLangpack["best"] : std::string("Best")) + ": " +
                       std::to_string(best));
}

// Does not ask whether the level is owned, so it should be called only once the purchase has gone
// through; ReCheckItem() is the one that asks.
void LevelItemUI::unlock() {
    if (locker) locker->setActive(false);
    showBest(true);
}

void LevelItemUI::clickItem() {
    OpenAD::Instance().YSAD("clickItemAD");
    MenuUIController* menu = menuUI.get();
    if (!menu) return;
    // Ownership is asked afresh at the press and not read from the lock, which may be out of date
    // or absent.
    if (owned())
        menu->LoadLevel(connectingLevelPrefab, false);
    else
        menu->ShowConfirmUnlock(itemString, price, this);
}

void LevelItemUI::watchVideoFreeTrial() {
    engine::Log::info("AD");
    engine::HostActivity::call("LevelVideo", &object());
}

void LevelItemUI::LevelVideo_CallBack() {
    // Passes true where a press on an owned level passes false; the level stays locked, as nothing
    // is bought on this path.
    if (MenuUIController* menu = menuUI.get()) menu->LoadLevel(connectingLevelPrefab, true);
}

} // namespace game
