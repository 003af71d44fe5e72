#include "game/ads/reward_break.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ads/ad_texts.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
std::string text(const std::string& key) {
    const LanguagePack* pack = AdTexts::pack();
    return pack ? (*pack)[key] : std::string();
}
long long wholeSecondsLeft(float seconds) {
    return static_cast<long long>(std::ceil(std::max(0.0f, seconds)));
}
} // namespace

void RewardBreak::start() {
    registerMessage("Skip", [this] { Skip(); });
    show();
    startSequence(run());
}

engine::Task RewardBreak::run() {
    // Whole real seconds, so the numbers on screen tick with the clock; the skip moment falls on
    // one of them when it is a whole number, and is still honoured to the frame when it is not.
    while (elapsed_ < seconds) {
        const float toSkip = skipAfter - elapsed_;
        float step = std::min(1.0f, seconds - elapsed_);
        if (toSkip > 0.0f) step = std::min(step, toSkip);
        co_await engine::waitRealSeconds(step);
        elapsed_ += step;
        show();
    }
    finish(true);
}

void RewardBreak::show() {
    if (countdown) countdown->setText(std::to_string(wholeSecondsLeft(seconds - elapsed_)));
    if (skipButton) skipButton->setInteractable(canSkip());
    if (skipLabel)
        skipLabel->setText(canSkip() ? text("skip")
                                     : formatText(text("skipin"), {wholeSecondsLeft(skipAfter - elapsed_)}));
}

void RewardBreak::Skip() {
    if (canSkip()) finish(false);
}

void RewardBreak::onDestroy() {
    // Taken off screen some other way (a scene change): the host hears of it as an unpaid break,
    // so it does not wait for this one for ever.
    if (finished_) return;
    finished_ = true;
    if (done) done(false);
}

void RewardBreak::finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    object().destroy();
    if (done) done(watched);
}

bool RewardBreak::present(const engine::Placement& placement, std::function<void(bool watched)> done) {
    engine::SceneManager* scenes = engine::SceneManager::active();
    auto tmpl = engine::Resources::tryLoadTemplate("ui/reward_break");
    if (!scenes || !tmpl) {
        engine::Log::warn("the reward break screen is missing; {} is not available", placement.method);
        return false;
    }
    try {
        engine::SceneObject& o = engine::instantiate(*tmpl, scenes->current());
        auto* rb = o.getComponent<RewardBreak>();
        if (!rb) {
            engine::Log::warn("the reward break screen has no RewardBreak; {} is not available",
                              placement.method);
            o.destroy();
            return false;
        }
        rb->done = std::move(done);
        return true;
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
        return false;
    }
}

} // namespace game
