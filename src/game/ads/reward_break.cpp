#include "game/ads/reward_break.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"

#include <cmath>

namespace game {

void RewardBreak::start() {
    registerMessage("Skip", [this] { Skip(); });
    startSequence(run());
}

engine::Task RewardBreak::run() {
    for (float left = seconds; left > 0.0f; left -= 1.0f) {
        if (countdown) countdown->setText(std::to_string(static_cast<int>(std::ceil(left))));
        co_await engine::waitRealSeconds(std::min(1.0f, left));
    }
    finish(true);
}

void RewardBreak::Skip() { finish(false); }

void RewardBreak::finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    object().destroy();
    if (done) done(watched);
}

void RewardBreak::present(const engine::Placement& placement, std::function<void(bool watched)> done) {
    engine::SceneManager* scenes = engine::SceneManager::active();
    auto tmpl = engine::Resources::tryLoadTemplate("ui/reward_break");
    if (!scenes || !tmpl) {
        engine::Log::warn("the reward break screen is missing; {} is not available", placement.method);
        return;
    }
    try {
        engine::SceneObject& o = engine::instantiate(*tmpl, scenes->current());
        auto* rb = o.getComponent<RewardBreak>();
        if (!rb) {
            o.destroy();
            return;
        }
        rb->done = std::move(done);
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
    }
}

} // namespace game
