#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include "game/rewards/daily_reward.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Grid;
class Label;
class SceneObject;
class Sprite;
} // namespace engine

namespace game {

// The login reward of the menu scene: when it first becomes active it checks the day (granting the
// day's free spin once) and holds the day index on offer until it is collected.
class DailyRewardUI;

// One day tile of the panel.
class LoginItem : public engine::Component {
public:
    engine::Ref<engine::Label> lbDay, lbCoin;
    engine::Ref<engine::Sprite> sprName;
    engine::Ref<DailyRewardUI> menu;

    void awake() override;
    void setItem(int coin, int day, int today);
    void ClickItem();
};

class DailyRewardUI : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loginRewardPanel;
    std::vector<engine::Ref<LoginItem>> listLoginItem;
    engine::Ref<engine::SceneObject> collectButton;
    // The doubled collection, paid when a rewarded break ran to its end; shown with collect.
    engine::Ref<engine::SceneObject> doubleButton;
    // The row of buttons, centred again when the collect buttons come or go.
    engine::Ref<engine::Grid> buttonRow;

    // The menu scene's live panel, if one is loaded.
    static DailyRewardUI* current();

    void awake() override;
    void start() override;
    void onDestroy() override;

    void CheckDaily();
    // Fills the tiles and opens the panel (also bound to the menu's daily button, which re-opens it).
    void ShowDailyLoginReward();
    void OpenGift() { ShowDailyLoginReward(); }
    void HideDailyPanel();
    // Pays the offered day; the coins paid, or nothing when no day was on offer.
    std::optional<int> CollectReward();
    // Asks the host for the rewarded break that doubles the day's coins.
    void CollectX2Reward();
    // The break ran to its end: twice the day's coins, if the day is still on offer.
    std::optional<int> CollectX2Reward_CallBack();

    static constexpr const char* kDoublePlacement = "WatchVideoDoubleDaily";

    // The day index offered when the menu started; nothing once collected or when none was.
    std::optional<int> checkOrder;
    // What the menu started with, kept after a collect (the headless report shows both).
    std::optional<int> offeredAtStart;
    bool checked = false;

private:
    std::optional<int> collect(int times);
    // The coins of the six days; nothing when the table is broken (then nothing is offered, and the
    // record is left as it is for a game whose table reads).
    std::optional<DailyRewards> rewards_;
};

} // namespace game
