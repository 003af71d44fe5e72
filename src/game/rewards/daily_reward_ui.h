#pragma once

#include "engine/core/component.h"

#include <optional>

namespace game {

// The login reward of the menu scene: when it first becomes active it checks the day (granting the
// day's free spin once) and holds the day index on offer until it is collected.
class DailyRewardUI : public engine::Component {
public:
    // The menu scene's live panel, if one is loaded.
    static DailyRewardUI* current();

    void awake() override;
    void start() override;
    void onDestroy() override;

    void CheckDaily();
    // Pays the offered day; the coins paid, or nothing when no day was on offer.
    std::optional<int> CollectReward();

    // The day index offered when the menu started; nothing once collected or when none was.
    std::optional<int> checkOrder;
    // What the menu started with, kept after a collect (the headless report shows both).
    std::optional<int> offeredAtStart;
    bool checked = false;
};

} // namespace game
