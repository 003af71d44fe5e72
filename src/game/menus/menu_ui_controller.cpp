/*
 * Runs the menu scene: button messages registered in awake() lead to methods that switch panels,
 * change options, buy levels and start rounds. The level list and the achievements are built from
 * the game flow data when first shown, and their entries are kept and refreshed afterwards. Coins,
 * owned levels and options live in the player's persistent data, and the panels only mirror them.
 * A chosen level is passed to the gameplay scene through the flow data. Most references are
 * checked before use, so a menu without some of its panels still works.
 */
#include "game/menus/menu_ui_controller.h"
#include "game/common/back_out.h"
#include "game/common/game_settings.h"

#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/host/host_activity.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/ads/open_ad.h"
#include "game/common/language_pack.h"
#include "game/menus/item_shop.h"
#include "game/menus/level_item_ui.h"
#include "game/menus/level_pictures.h"
#include "game/menus/load_ui_async.h"
#include "game/menus/menu_sprites.h"
#include "game/progression/achievement_item.h"
#include "game/progression/coin_check.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <algorithm>
#include <cmath>

namespace game {

void MenuUIController::awake() {
    ensureMenuSprites();
    // The lookup includes inactive objects, so the panel is found while it is still hidden.
    NotEnoughPanel = scene().findIncludingInactive("UI Root/NotEnough");
    gameFlowData = GameFlowData::instance();
    playerPersistentData = PlayerPersistentData::instance();
    // There are no adverts on the desktop, so there is nothing to remove.
    if (removeAdsButton) removeAdsButton->setActive(false);
    showOptions();
    // The names are the messages that buttons and the host send, so renaming one here cuts off its
    // sender even though the code still builds.
    const std::pair<const char*, void (MenuUIController::*)()> ops[] = {
        {"ShowLevels", &MenuUIController::ShowLevels},
        {"HideLevels", &MenuUIController::HideLevels},
        {"Sound", &MenuUIController::Sound},
        {"Slow", &MenuUIController::Slow},
        {"ShowAchie", &MenuUIController::ShowAchie},
        {"HideAchie", &MenuUIController::HideAchie},
        {"unlock", &MenuUIController::unlock},
        {"HideConfirmUnlock", &MenuUIController::HideConfirmUnlock},
        {"PurchaseNoAds", &MenuUIController::PurchaseNoAds},
        {"Zhuxiao", &MenuUIController::Zhuxiao},
        {"Share", &MenuUIController::Share},
        {"WatchAdsFreeCoin", &MenuUIController::WatchAdsFreeCoin},
        {"AskReset", &MenuUIController::AskReset},
        {"HideReset", &MenuUIController::HideReset},
        {"CleanPackageData_CallBack", &MenuUIController::CleanPackageData_CallBack},
        {"AskQuit", &MenuUIController::AskQuit},
        {"HideQuit", &MenuUIController::HideQuit},
        {"Quit", &MenuUIController::Quit},
        {"ShowShop", &MenuUIController::ShowShop},
        {"HideShop", &MenuUIController::HideShop},
        {"back", &MenuUIController::back}};
    // The member pointer is copied into the lambda, since the table is a local that is gone once
    // awake() returns.
    for (const auto& entry : ops) registerMessage(entry.first, [this, op = entry.second] { (this->*op)(); });
}

void MenuUIController::start() {
    if (gridButton) gridButton->reposition();
    // The shop's template lies outside this scene's file: it learns here which panel it covers.
    if (MenuShopUI* shop = itemShop.get()) shop->menuPanel = menuPanel;
    if (gameFlowData)
        achievementUpdates_ = gameFlowData->OnAchievementUpdate.subscribe([this] {
            // A hidden panel can skip the update because ShowAchie() refreshes existing entries
            // whenever it opens.
            if (shown(panelAchie)) UpdateAchie();
        });
    // The settings screen shares the slow-motion option with the snail button.
    settingsChanges_ = GameSettings::OnChange().subscribe([this](const SettingsValues& v) {
        if (sprSlow) sprSlow->setSpriteName(v.slow ? kSlowOn : kSlowOff);
    });
    // A round left through "Levels" comes back to the list.
    if (gameFlowData && gameFlowData->loadLevelsList) ShowLevels();
}

void MenuUIController::showOptions() {
    // Without persistent data both options count as on.
    const PlayerPersistentData* p = playerPersistentData;
    const bool sound = p ? p->Sound() : true;
    const bool slow = p ? p->Slow() : true;
    if (bgMusic) {
        if (sound)
            bgMusic->play();
        else
            bgMusic->stop();
    }
    if (sprSound) sprSound->setSpriteName(sound ? kSoundOn : kSoundOff);
    if (sprSlow) sprSlow->setSpriteName(slow ? kSlowOn : kSlowOff);
}

// ---- the level list -------------------------------------------------------------------------------

void MenuUIController::ShowLevels() {
    OpenAD::Instance().YSAD("ShowLevelsAD");
    if (menuPanel) menuPanel->setActive(false);
    if (levelPanel) levelPanel->setActive(true);
    // Entries already under the grid mean the list was built earlier; it is then shown again as it
    // was, with its scroll position.
    if (!levelGrid || !levelGrid->object().children().empty()) return;
    // From here on the list counts as built, even if it stays empty because the catalogue or the
    // template is missing.
    lstLevelItem.emplace();
    GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    if (!data || !levelItemPrefab) {
        engine::Log::error("the level list has no {}", data ? "entry template" : "catalogue");
        return;
    }
    // The pictures are drawn before any entry is made, so they are in the atlas by the time the
    // entries are filled in.
    LevelPictures::ensure(*data);
    for (const LevelEntry& level : data->levelList) {
        // A level whose template does not build is told in the log when its picture is drawn.
        if (level.price < 0 || !level.prefab) continue;
        engine::SceneObject& entry = engine::instantiate(*levelItemPrefab, scene(), &levelGrid->object());
        LevelItemUI* item = entry.getComponent<LevelItemUI>();
        if (!item) {
            engine::Log::error("the level list's entry template has no LevelItemUI");
            entry.setActive(false);
            entry.destroy();
            continue;
        }
        item->setItem(level.levelID, data->selectedLangpack.itemName(level.levelName), level.price, this,
                      level.prefab);
        entry.transform().setLocalScale(glm::vec3(1.0f));
        lstLevelItem->emplace_back(item);
    }
    // The grid is laid out once, after all entries exist, and only then is the view moved to its
    // start.
    levelGrid->reposition();
    if (levelScrollview) levelScrollview->resetToStart();
}

void MenuUIController::HideLevels() {
    if (menuPanel) menuPanel->setActive(true);
    if (levelPanel) levelPanel->setActive(false);
}

void MenuUIController::CheckUnlockLevels() {
    // Before the first ShowLevels() there are no entries to check. Entries that have since been
    // destroyed give a null reference and are skipped.
    if (!lstLevelItem) return;
    for (const auto& item : *lstLevelItem)
        if (LevelItemUI* entry = item.get()) entry->ReCheckItem();
}

// Buys at once when the coins suffice; no question comes in between. With a price of 500 and a
// balance of 300 it returns early and the pending purchase keeps its former values.
void MenuUIController::ShowConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI) {
    CoinCheck* coins = CoinCheck::instance();
    PlayerPersistentData* p = playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    // Without a coin shop on screen the balance alone decides.
    const bool enough = coins ? coins->CheckEnoughCoin(price) : (p && p->Coin() >= price);
    if (!enough) return;
    // The purchase is remembered so that unlock() can try it again. Repeating one that succeeded
    // costs nothing, because unlockItem() checks ownership first.
    mProccessing = levelItemUI;
    mString = mapString;
    mPrice = price;
    unlockItem(mString, mPrice, levelItemUI);
}

void MenuUIController::unlock() {
    // An empty name means no purchase has got past the coin check yet.
    if (mString.empty()) return;
    unlockItem(mString, mPrice, mProccessing.get());
}

void MenuUIController::HideConfirmUnlock() {}

// Ownership is checked before paying, and the entry is unlocked only after buyItem() has
// succeeded, so a failed payment leaves it locked. The entry may be null: the purchase then goes
// through with id 0 and no entry is updated.
void MenuUIController::unlockItem(const std::string& itemString, int price, LevelItemUI* mapItemUI) {
    PlayerPersistentData* p = playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    if (!p) return;
    // Paying and owning are one step of the store: a level is never paid for twice, nor paid for and
    // lost, also when another copy of the game spends the same coins.
    if (p->hasShopItem(itemString, mapItemUI ? mapItemUI->id : 0) || !p->buyItem(price, itemString)) return;
    if (mapItemUI) mapItemUI->unlock();
}

void MenuUIController::LoadLevel(std::shared_ptr<const engine::Template> lv, bool isFreeTrial) {
    // Undoes whatever speed the menu was running at; the 0.02 s step makes 50 physics steps per
    // second at normal time.
    engine::Time::setTimeScale(1.0f);
    engine::Time::setFixedDeltaTime(0.02f);
    GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    // The choice must be stored before the load starts, because the new scene has no other link to
    // this menu.
    if (data) {
        data->levelPrefab = std::move(lv);
        data->isFreeTrial = isFreeTrial;
    }
    if (LoadUIAsync::instance)
        LoadUIAsync::instance->LoadGameplay();
    else if (auto* scenes = engine::SceneManager::active())
        scenes->loadSceneAsync("gameplay");
}

// The achievement callback captures this controller, so its subscription is given up when the
// controller goes.
void MenuUIController::onDestroy() { achievementUpdates_ = {}; }

// ---- options --------------------------------------------------------------------------------------

void MenuUIController::Sound() {
    PlayerPersistentData* p = playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    if (!p) return;
    p->setSound(!p->Sound());
    // Music and icon are both brought in line with the value just stored.
    showOptions();
}

void MenuUIController::Slow() {
    PlayerPersistentData* p = playerPersistentData ? playerPersistentData : PlayerPersistentData::instance();
    if (!p) return;
    p->setSlow(!p->Slow());
    // Only the icon is set here; going through showOptions() would also call play() on music that
    // is already running.
    if (sprSlow) sprSlow->setSpriteName(p->Slow() ? kSlowOn : kSlowOff);
}

// ---- achievements ---------------------------------------------------------------------------------

int MenuUIController::completedPercent(int count, int total) {
    // An empty pool counts as 0 percent and avoids a division by zero. Otherwise 1 of 8 is 12.5
    // and gives 12, while 3 of 8 is 37.5 and gives 38.
    if (total <= 0) return 0;
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(count) * 100.0 / static_cast<double>(total)));
}

std::string MenuUIController::completedText(int count, int total, const std::string& earned) {
    // The pack's text is joined on before formatting, so placeholders inside it would be filled as
    // well. With 3 of 8 the result starts with "3/8 (38%)".
    return formatText("{0}/{1} ({2}%)" + earned, {count, total, completedPercent(count, total)});
}

// Integer division drops the remainder: 38 percent gives 3116 / 10 = 311, and 100 percent gives
// 8200 / 10 = 820.
int MenuUIController::completedBarWidth(int percent) {
    // Whole tenths, so that a full bar is the full 820 and not one short of it, as 100 × 8.2 in
    // floating point would be.
    return percent * kBarTenthsPerPercent / 10;
}

void MenuUIController::setStatistics() {
    const GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    if (!data) return;
    const int count = data->CountComplete();
    const int total = static_cast<int>(data->achievementPool.size());
    if (comptetedStats)
        comptetedStats->setText(completedText(count, total, data->selectedLangpack["achievementsearned"]));
    if (completedAmount) {
        const float width = static_cast<float>(completedBarWidth(completedPercent(count, total)));
        // Only the width follows the percentage; the height stays as the scene set it.
        completedAmount->setSize({width, completedAmount->size().y});
    }
}

void MenuUIController::ShowAchie() {
    if (panelAchie) panelAchie->setActive(true);
    const GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    // The first opening builds the entries, later ones only refill them. Without a grid neither
    // happens, and the panel just opens.
    if (gridAchie && !gridAchie->object().children().empty()) {
        UpdateAchie();
    } else if (gridAchie && data) {
        setStatistics();
        if (!achieItemPrefab) engine::Log::error("the achievements panel has no entry template");
        for (const GameAchievement& a : data->achievementPool) {
            if (!achieItemPrefab) break;
            engine::SceneObject& entry = engine::instantiate(*achieItemPrefab, scene(), &gridAchie->object());
            AchievementItem* item = entry.getComponent<AchievementItem>();
            if (!item) {
                engine::Log::error("the achievements panel's entry template has no AchievementItem");
                entry.setActive(false);
                entry.destroy();
                // Every entry comes from the same template, so the next one would fail in the same
                // way; stopping here logs the error once.
                break;
            }
            item->SetItem(a);
            // Entries are stored in the order of the pool, which UpdateAchie() relies on when it
            // pairs the two by index.
            listAchieItems.emplace_back(item);
        }
        gridAchie->reposition();
    }
    if (scrollViewAchie) scrollViewAchie->resetToStart();
}

void MenuUIController::UpdateAchie() {
    setStatistics();
    const GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    if (!data) return;
    // The shorter length is the limit, since building may have stopped early and left fewer
    // entries than achievements.
    const std::size_t n = std::min(listAchieItems.size(), data->achievementPool.size());
    for (std::size_t i = 0; i < n; ++i)
        if (AchievementItem* item = listAchieItems[i].get()) item->SetItem(data->achievementPool[i]);
}

void MenuUIController::HideAchie() {
    if (panelAchie) panelAchie->setActive(false);
}

// ---- desktop decisions ----------------------------------------------------------------------------

void MenuUIController::PurchaseNoAds() {
    // Nothing sells the removal on the desktop; this is what a purchase would complete with.
    if (PlayerPersistentData* p = PlayerPersistentData::instance()) p->setCanShowAd(0);
    if (gridButton) gridButton->reposition();
}

void MenuUIController::AskReset() {
    if (panelReset) panelReset->setActive(true);
}

void MenuUIController::HideReset() {
    if (panelReset) panelReset->setActive(false);
}

void MenuUIController::Zhuxiao() {
    HideReset();
    // The host gets this object as the receiver of its answer, which arrives as the
    // "CleanPackageData_CallBack" message registered in awake(). The menu is reloaded there and
    // not here, once the data has been cleared.
    engine::HostActivity::call("CleanPackageData", &object());
}

void MenuUIController::CleanPackageData_CallBack() {
    // The store is empty now: a fresh menu reads it from the start, and whatever shows the balance
    // across scenes (the coin display) hears that it changed.
    if (gameFlowData) gameFlowData->loadLevelsList = false;
    if (PlayerPersistentData* p = PlayerPersistentData::instance()) p->OnCoinChange.raise(p->Coin());
    if (LoadUIAsync::instance)
        LoadUIAsync::instance->LoadMenu();
    else if (auto* scenes = engine::SceneManager::active())
        scenes->loadSceneAsync("menu");
}

void MenuUIController::AskQuit() {
    if (panelQuit) panelQuit->setActive(true);
}

void MenuUIController::HideQuit() {
    if (panelQuit) panelQuit->setActive(false);
}

void MenuUIController::Quit() {
    HideQuit();
    // The hook is empty until the run sets it; until then this only closes the question.
    if (quitGame) quitGame();
}

bool MenuUIController::shopShown() const { return itemShop && itemShop->isOpen(); }

void MenuUIController::ShowShop() {
    // The shop opens on its doll section each time, whatever was shown before.
    if (MenuShopUI* shop = itemShop.get()) shop->open(SHOP_TYPE::DOLL);
}

void MenuUIController::HideShop() {
    if (MenuShopUI* shop = itemShop.get()) shop->hide();
}

// Closes one thing per call, with the questions tested before the panels they can cover. With the
// quit question open over the achievements, the first call closes the question, the second the
// panel, and the third asks to quit again.
void MenuUIController::back() {
    if (shown(panelQuit))
        HideQuit();
    else if (shown(panelReset))
        HideReset();
    else if (shopShown())
        HideShop();
    else if (shown(panelAchie))
        HideAchie();
    else if (levelsShown())
        HideLevels();
    else
        AskQuit();
}

void MenuUIController::update() {
    const engine::Input* in = engine::Input::current();
    // Reacts to the press of Escape or the pad's B button, and does nothing when there is no
    // input.
    if (!in || !(in->keyDown(engine::KeyCode::Escape) || in->keyDown(engine::KeyCode::PadB))) return;
    // The settings screen lies over every panel and closes first.
    if (!BackOutPanel::backOut()) back();
}

} // namespace game
