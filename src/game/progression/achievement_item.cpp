/*
 * Fills one row of the achievements panel from a stored record and handles its button. SetItem()
 * remembers the id and sets texts, icon, bar and button from the record's state; TakePrize() later
 * uses that id to collect and switches the button to its completed look. Widget references that
 * are not set are skipped.
 */
#include "game/progression/achievement_item.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/progression/achievement_icons.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
std::string packText(std::string_view key) {
    // Without game data the key itself is shown in place of the translation.
    const GameFlowData* data = GameFlowData::instance();
    return data ? data->selectedLangpack[key] : std::string(key);
}
} // namespace

void AchievementItem::awake() {
    registerMessage("TakePrize", [this] { TakePrize(); });
}

int AchievementItem::progressWidth(long long progress, int threshold) {
    // The cast keeps the fraction that integer division would drop: 25 of 100 gives 96. A
    // threshold of 0 or less counts as reached and fills the bar.
    const double ratio = threshold > 0 ? static_cast<double>(progress) / threshold : 1.0;
    return static_cast<int>(std::nearbyint(kProgressWidth * std::clamp(ratio, 0.0, 1.0)));
}

void AchievementItem::SetItem(const GameAchievement& gAchie) {
    const AchievementRecord r = gAchie.record();
    id = gAchie.achieID;
    if (lbDesc) lbDesc->setText(gAchie.detailDesc());
    if (lbPrize) lbPrize->setText(std::to_string(gAchie.achieReward));
    if (sprIcon) {
        // The icons have to be in the atlas before the sprite is given one of their names.
        ensureAchievementIcons();
        sprIcon->setSpriteName("achie" + std::to_string(gAchie.achieID));
        sprIcon->makePixelPerfect();
    }
    std::string buttonText, buttonSprite;
    switch (r.state) {
    case 0:
        buttonText = std::to_string(r.progress) + "/" + std::to_string(gAchie.achieAmount);
        buttonSprite = "btn_xam";
        break;
    case 1:
        buttonText = packText("collect");
        buttonSprite = "btn_xanh_duong";
        break;
    default:
        buttonText = packText("completed");
        buttonSprite = "btn_xanh";
        break;
    }
    if (lbButton) lbButton->setText(buttonText);
    if (achiButton) achiButton->setSpriteName(buttonSprite);
    // State 1 alone accepts a press, so neither an unfinished nor a collected achievement can
    // trigger TakePrize() through the button.
    if (buttonCol) buttonCol->setHitAreaEnabled(r.state == 1);
    if (prog)
        prog->setSize({static_cast<float>(progressWidth(r.progress, gAchie.achieAmount)), prog->size().y});
    transform().setLocalScale({1.0f, 1.0f, 1.0f});
}

void AchievementItem::TakePrize() {
    if (GameFlowData* data = GameFlowData::instance()) data->TakeAchievement(id);
    // The row is updated directly, without another SetItem(); text and sprite match that method's
    // default case.
    if (lbButton) lbButton->setText(packText("completed"));
    if (achiButton) achiButton->setSpriteName("btn_xanh");
    if (buttonCol) buttonCol->setHitAreaEnabled(false);
}

} // namespace game
