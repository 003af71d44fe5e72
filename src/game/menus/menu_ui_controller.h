#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Grid;
class Label;
class ScrollView;
class Sprite;
class Template;
class Widget;
} // namespace engine

namespace game {

class AchievementItem;
class GameFlowData;
class LevelItemUI;
class MenuShopUI;
class PlayerPersistentData;

// The menu scene's controller: the main menu's buttons, the level list, the achievements panel,
// buying levels with coins and starting a level. One lives in the menu scene.
class MenuUIController : public engine::Component {
public:
    // The panel that says the coins do not suffice: the child "NotEnough" of the root "UI Root".
    static inline engine::Ref<engine::SceneObject> NotEnoughPanel;

    GameFlowData* gameFlowData = nullptr;
    PlayerPersistentData* playerPersistentData = nullptr;
    engine::Ref<engine::SceneObject> levelPanel, menuPanel;
    engine::Ref<engine::ScrollView> levelScrollview;
    engine::Ref<engine::Grid> levelGrid;
    std::shared_ptr<const engine::Template> levelItemPrefab;
    // The pending level purchase.
    std::string mString;
    int mPrice = 0;
    engine::Ref<LevelItemUI> mProccessing;
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::Sprite> sprSound, sprSlow;
    engine::Ref<engine::Grid> gridButton;
    // Built by the first ShowLevels of the scene.
    std::optional<std::vector<engine::Ref<LevelItemUI>>> lstLevelItem;
    engine::Ref<engine::SceneObject> panelAchie;
    engine::Ref<engine::ScrollView> scrollViewAchie;
    engine::Ref<engine::Grid> gridAchie;
    std::shared_ptr<const engine::Template> achieItemPrefab;
    std::vector<engine::Ref<AchievementItem>> listAchieItems;
    engine::Ref<engine::Label> comptetedStats;
    engine::Ref<engine::Widget> completedAmount;

    // The desktop's own: the remove-ads button (hidden: there are no adverts to remove), the
    // confirmations of the data reset and of quitting, and the item shop's panel.
    engine::Ref<engine::SceneObject> removeAdsButton;
    engine::Ref<engine::SceneObject> panelReset, panelQuit;
    engine::Ref<MenuShopUI> itemShop;

    // How the program ends when the player quits from the menu; set by the run that owns the window.
    static inline std::function<void()> quitGame;

    // Sprites of the option buttons, on and off.
    static constexpr const char* kSoundOn = "btn_tieng_bat";
    static constexpr const char* kSoundOff = "btn_tieng_tat";
    static constexpr const char* kSlowOn = "btn_oc_sen";
    static constexpr const char* kSlowOff = "ocsen";
    // Width of the completion bar per percent.
    static constexpr int kBarTenthsPerPercent = 82;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    void ShowLevels();
    void HideLevels();
    void CheckUnlockLevels();
    void ShowConfirmUnlock(const std::string& mapString, int price, LevelItemUI* levelItemUI);
    void unlock();
    void HideConfirmUnlock();
    void LoadLevel(std::shared_ptr<const engine::Template> lv, bool isFreeTrial);
    void Sound();
    void Slow();
    void ShowAchie();
    void UpdateAchie();
    void HideAchie();
    void PurchaseNoAds();
    void Zhuxiao();
    void Share() {}
    void WatchAdsFreeCoin() {}

    // Desktop: the data reset and quitting ask first; the host's answer to the reset brings a fresh
    // menu; Esc closes what is open, and on the main menu asks to quit.
    void AskReset();
    void HideReset();
    void CleanPackageData_CallBack();
    void AskQuit();
    void HideQuit();
    void Quit();
    void ShowShop();
    void HideShop();
    void back();

    // The achievements' statistics: the percentage, rounded to the nearest (halves to even); the
    // summary "{0}/{1} ({2}%)" followed by the pack's "achievementsearned"; the bar's width.
    static int completedPercent(int count, int total);
    static std::string completedText(int count, int total, const std::string& earned);
    static int completedBarWidth(int percent);

    bool levelsShown() const { return levelPanel && levelPanel->activeSelf(); }

private:
    void unlockItem(const std::string& itemString, int price, LevelItemUI* mapItemUI);
    void showOptions();
    void setStatistics();
    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
    bool shopShown() const;
    engine::Subscription achievementUpdates_;
    engine::Subscription settingsChanges_;
};

} // namespace game
