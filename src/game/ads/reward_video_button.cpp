#include "game/ads/reward_video_button.h"

#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ads/ad_texts.h"
#include "game/ads/open_ad.h"

#include <cmath>

namespace game {

void RewardVideoButton::onEnable() {
    shownWait_ = -1;
    refresh();
}

void RewardVideoButton::update() {
    // The wait is counted in whole seconds; four looks a second keep the number on time without
    // asking the host (and its store) every frame.
    if (engine::Time::realtimeSinceStartup() >= nextCheck_) refresh();
}

void RewardVideoButton::refresh() {
    nextCheck_ = engine::Time::realtimeSinceStartup() + 0.25;
    const long long wait = static_cast<long long>(std::ceil(OpenAD::Instance().videoWait(placement)));
    if (wait == shownWait_) return;
    shownWait_ = wait;
    if (auto* button = object().getComponent<engine::Button>()) button->setInteractable(wait == 0);
    if (!label) return;
    const LanguagePack* texts = AdTexts::pack();
    if (!texts) return;
    const LanguagePack& pack = *texts;
    label->setText(wait == 0 ? pack[key] : formatText(pack["videowait"], {wait / 60, wait % 60}));
}

} // namespace game
