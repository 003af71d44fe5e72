/*
 * Shows a mission's text, its reward and whether it is done, and slides the panel in and out.
 * ShowMission fills the labels and plays the tween forward; TweenBack starts a delayed slide back,
 * and hideMission slides back at once. Each stops the pending delay before it moves the panel or
 * starts a new wait, so an old timer cannot hide a newer mission.
 */
#include "game/progression/panel_mission.h"

#include "engine/tasks/task.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/common/language_pack.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/unlock_mission.h"

namespace game {

namespace {
const engine::Color kDoneColor = engine::Color::rgb255(50, 187, 143);
const engine::Color kOpenColor = engine::Color::rgb255(50, 50, 50);
} // namespace

std::string PanelMission::rewardText(const UnlockMission& um, const GameFlowData& data,
                                     const LanguagePack& pack) {
    std::string text = pack["rewardtext"] + ":";
    const std::vector<CatalogueEntry>* pool = nullptr;
    switch (um.unlockType) {
    case SHOP_TYPE::DOLL: pool = &data.dollPoolPrefab; break;
    case SHOP_TYPE::VEHICLE: pool = &data.vehiclePoolPrefab; break;
    case SHOP_TYPE::KIT: pool = &data.kitPoolPrefab; break;
    case SHOP_TYPE::PROP: pool = &data.propPoolPrefab; break;
    case SHOP_TYPE::LEVEL:
        for (const LevelEntry& l : data.levelList)
            if (l.levelID == um.unlockSID) text += " " + pack.itemName(l.levelName);
        return text;
    // For coins unlockSID is the amount, not an id: 500 gives the reward label, a colon, "500" and
    // the coin word.
    case SHOP_TYPE::COIN: return text + std::to_string(um.unlockSID) + " " + pack["coinamount"];
    }
    // An id that matches nothing leaves just the label and the colon.
    if (pool)
        for (const CatalogueEntry& e : *pool)
            if (e.id == um.unlockSID) text += pack.itemName(e.itemName);
    return text;
}

void PanelMission::ShowMission(const UnlockMission& um) {
    if (um.missionType == MissionType::None) return;
    const GameFlowData* data = GameFlowData::instance();
    static const LanguagePack none;
    const LanguagePack& pack = data ? data->selectedLangpack : none;
    if (lbDesc) lbDesc->setText(um.ToString(pack));
    const bool done = um.doneMission();
    if (lbReward) {
        lbReward->setText(data ? rewardText(um, *data, pack) : pack["rewardtext"] + ":");
        lbReward->setColor(done ? kDoneColor : kOpenColor);
    }
    if (tickicon) tickicon->setActive(done);
    pending_.stop();
    if (tweener) tweener->playForward();
}

void PanelMission::TweenBack() {
    pending_.stop();
    // self comes in as a parameter and not a capture: the coroutine keeps its parameters across
    // the wait, while the lambda object is gone once this statement ends.
    pending_ = startSequence([](PanelMission* self) -> engine::Task {
        co_await engine::waitSeconds(self->stayTime);
        if (self->tweener) self->tweener->playReverse();
    }(this));
}

void PanelMission::hideMission() {
    pending_.stop();
    if (tweener && shown()) tweener->playReverse();
}

// Needs the forward direction plus either an enabled tween or a factor above 0, so a panel that
// has just begun to slide in, still at factor 0, already counts as shown.
bool PanelMission::shown() const {
    return tweener && tweener->forward() && (tweener->enabled() || tweener->factor() > 0.0f);
}

} // namespace game
